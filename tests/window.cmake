quorrel_add_test(tst_logtext SOURCES tst_logtext.cpp LIBS window)
quorrel_add_test(tst_frmbot SOURCES tst_frmbot.cpp LIBS testsupport)
quorrel_add_test(tst_frmbotsocket SOURCES tst_frmbotsocket.cpp LIBS testsupport)
quorrel_add_test(tst_sending SOURCES tst_sending.cpp LIBS testsupport)
quorrel_add_test(tst_settings SOURCES tst_settings.cpp LIBS testsupport)

# The keychain test talks to a real Secret Service.
quorrel_add_test_executable(tst_keychain SOURCES tst_keychain.cpp LIBS testsupport)
quorrel_add_keychain_test(tst_keychain tst_keychain)

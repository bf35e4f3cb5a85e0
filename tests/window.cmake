quorrel_add_test(tst_frmbot SOURCES tst_frmbot.cpp testbot.h loopbackserver.h LIBS window)
quorrel_add_test(tst_frmbotsocket SOURCES tst_frmbotsocket.cpp testbot.h loopbackserver.h
    LIBS window)
quorrel_add_test(tst_settings SOURCES tst_settings.cpp testbot.h LIBS window)

# The keychain test talks to a real Secret Service.
add_executable(tst_keychain tst_keychain.cpp testbot.h loopbackserver.h)
target_link_libraries(tst_keychain PRIVATE Qt6::Test window)
target_include_directories(tst_keychain PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
quorrel_add_keychain_test(tst_keychain tst_keychain)

quorrel_add_test(tst_logtext SOURCES tst_logtext.cpp LIBS window)
quorrel_add_test(tst_linkfinder SOURCES tst_linkfinder.cpp LIBS window)
quorrel_add_test(tst_logstyles SOURCES tst_logstyles.cpp LIBS window)
quorrel_add_test(tst_frmbot SOURCES tst_frmbot.cpp LIBS testsupport)
quorrel_add_test(tst_chatlog SOURCES tst_chatlog.cpp LIBS testsupport)
quorrel_add_test(tst_entryline SOURCES tst_entryline.cpp LIBS testsupport)
quorrel_add_test(tst_messagealert SOURCES tst_messagealert.cpp LIBS testsupport)
quorrel_add_test(tst_mention SOURCES tst_mention.cpp LIBS window)
quorrel_add_test(tst_frmbotsocket SOURCES tst_frmbotsocket.cpp LIBS testsupport)
quorrel_add_test(tst_sending SOURCES tst_sending.cpp LIBS testsupport)
quorrel_add_test(tst_settings SOURCES tst_settings.cpp LIBS testsupport)

# The keychain test talks to a real Secret Service.
quorrel_add_test_executable(tst_keychain SOURCES tst_keychain.cpp LIBS testsupport)
quorrel_add_keychain_test(tst_keychain tst_keychain)

# The window connected before the keychain has answered: a Secret Service that answers late,
# each case on a bus of its own.
quorrel_add_test_executable(tst_keychainrace SOURCES tst_keychainrace.cpp LIBS testsupport)
quorrel_add_slow_keychain_test(tst_keychainrace_late tst_keychainrace ARGS loginWaitsForALateAnswer)
quorrel_add_slow_keychain_test(tst_keychainrace_never tst_keychainrace
    ARGS loginGivenUpWithoutAnAnswer)
quorrel_add_slow_keychain_test(tst_keychainrace_channel tst_keychainrace
    ARGS loginGivenUpEmptiesTheChannel)
quorrel_add_test(tst_userlist SOURCES tst_userlist.cpp LIBS testsupport)
quorrel_add_test(tst_find SOURCES tst_find.cpp LIBS testsupport)
quorrel_add_test(tst_findbar SOURCES tst_findbar.cpp LIBS testsupport)
quorrel_add_test(tst_logfile SOURCES tst_logfile.cpp LIBS testsupport)
quorrel_add_test(tst_sendhistory SOURCES tst_sendhistory.cpp LIBS window)
quorrel_add_test(tst_whisperline SOURCES tst_whisperline.cpp LIBS window)
quorrel_add_test(tst_ignorelist SOURCES tst_ignorelist.cpp LIBS window)
quorrel_add_test(tst_namecompleter SOURCES tst_namecompleter.cpp LIBS window)
quorrel_add_test(tst_entrykeys SOURCES tst_entrykeys.cpp LIBS window)
quorrel_add_test(tst_tabcompletion SOURCES tst_tabcompletion.cpp LIBS testsupport)
quorrel_add_test(tst_ignoring SOURCES tst_ignoring.cpp LIBS testsupport)
quorrel_add_test(tst_statusline SOURCES tst_statusline.cpp LIBS window)
quorrel_add_test(tst_accessibility SOURCES tst_accessibility.cpp LIBS testsupport)

# Desktop notifications against a stand-in notification service on a session bus of the test's
# own, which starts nothing by itself, so no notification daemon of the machine's is reached.
add_library(notificationstandin STATIC support/notificationstandin.h support/notificationstandin.cpp)
target_include_directories(notificationstandin PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(notificationstandin PUBLIC Qt6::DBus)
quorrel_add_test_executable(tst_desktopnotifier SOURCES tst_desktopnotifier.cpp
    LIBS window notificationstandin)
add_test(NAME tst_desktopnotifier COMMAND dbus-run-session
    --config-file=${CMAKE_CURRENT_SOURCE_DIR}/support/privatebus.conf -- $<TARGET_FILE:tst_desktopnotifier>)
set_tests_properties(tst_desktopnotifier PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 120)
quorrel_add_test(tst_logmenu SOURCES tst_logmenu.cpp LIBS testsupport)

# The window's notifications, on such a bus of the test's own as well, against a loopback gateway.
quorrel_add_test_executable(tst_windownotifications SOURCES tst_windownotifications.cpp
    LIBS testsupport notificationstandin)
add_test(NAME tst_windownotifications COMMAND dbus-run-session
    --config-file=${CMAKE_CURRENT_SOURCE_DIR}/support/privatebus.conf
    -- $<TARGET_FILE:tst_windownotifications>)
set_tests_properties(tst_windownotifications PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 120)
quorrel_add_test(tst_logfollow SOURCES tst_logfollow.cpp LIBS testsupport)
quorrel_add_test(tst_logstyling SOURCES tst_logstyling.cpp LIBS testsupport)
quorrel_add_test(tst_loglinks SOURCES tst_loglinks.cpp LIBS testsupport)

# Not a test: the plugin that shows any Qt program in a dark palette, for looking at the window.
add_library(quorreldarkpalette MODULE darkpalette.cpp darkpalette.json)
target_link_libraries(quorreldarkpalette PRIVATE window)
set_target_properties(quorreldarkpalette PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/plugins/generic)

quorrel_add_test(tst_frmbot SOURCES tst_frmbot.cpp testbot.h loopbackserver.h LIBS window)
quorrel_add_test(tst_frmbotsocket SOURCES tst_frmbotsocket.cpp testbot.h loopbackserver.h
    LIBS window)
quorrel_add_test(tst_settings SOURCES tst_settings.cpp testbot.h LIBS window)

# The keychain test talks to a real Secret Service: gnome-keyring's, started unlocked on a
# session bus that lives as long as the test, with its keyring in a folder that goes with it.
add_executable(tst_keychain tst_keychain.cpp testbot.h loopbackserver.h)
target_link_libraries(tst_keychain PRIVATE Qt6::Test window)
target_include_directories(tst_keychain PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME tst_keychain
    COMMAND dbus-run-session -- sh -c [[
        export XDG_DATA_HOME="$(mktemp -d)" XDG_RUNTIME_DIR="$(mktemp -d)"
        printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null
        "$0"; rc=$?
        rm -rf "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
        exit $rc]] $<TARGET_FILE:tst_keychain>)
set_tests_properties(tst_keychain PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)

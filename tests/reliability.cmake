# A broken or hostile gateway against the real window, on the loopback interface.
quorrel_add_test(tst_hostile SOURCES tst_hostile.cpp hostilegateway.h testbot.h LIBS window)
# Faults the fuzzers found, as plain cases.
quorrel_add_test(tst_fuzzfindings SOURCES tst_fuzzfindings.cpp LIBS gateway)

# The password never leaves the login: without a keychain service (the bus points nowhere) and,
# as a second run, with a Secret Service of the test's own, as in window.cmake.
quorrel_add_test(tst_secrets SOURCES tst_secrets.cpp hostilegateway.h testbot.h LIBS window)
add_test(NAME tst_secrets_keychain
    COMMAND dbus-run-session -- sh -c [[
        export XDG_DATA_HOME="$(mktemp -d)" XDG_RUNTIME_DIR="$(mktemp -d)"
        printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null
        "$0"; rc=$?
        rm -rf "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
        exit $rc]] $<TARGET_FILE:tst_secrets>)
set_tests_properties(tst_secrets_keychain PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORREL_TEST_KEYCHAIN=1" TIMEOUT 120)

# A broken or hostile gateway against the real window, on the loopback interface.
quorrel_add_test(tst_hostile SOURCES tst_hostile.cpp LIBS testsupport)

# The password never leaves the login: without a keychain service (the bus points nowhere) and,
# as a second run, with a Secret Service of the test's own.
quorrel_add_test(tst_secrets SOURCES tst_secrets.cpp LIBS testsupport)
quorrel_add_keychain_test(tst_secrets_keychain tst_secrets ENVIRONMENT QUORREL_TEST_KEYCHAIN=1)
# A lost connection made again by itself, with the waits of a test's own.
quorrel_add_test(tst_reconnect SOURCES tst_reconnect.cpp LIBS testsupport)
# A gateway that vanishes without a word, in a network namespace of the test's own; it needs
# root, ip and nft, and says why it skips where it cannot have them.
quorrel_add_test(tst_deadlink SOURCES tst_deadlink.cpp LIBS testsupport)
# The network's return ends a waiting reconnect: Qt's NetworkManager backend against a stand-in
# on a system bus of the test's own; and, in a run of its own, nothing changes where no backend
# loads.
find_package(Qt6 REQUIRED COMPONENTS DBus)
quorrel_add_test_executable(tst_networkreturn SOURCES tst_networkreturn.cpp
    LIBS testsupport Qt6::DBus)
add_test(NAME tst_networkreturn COMMAND tst_networkreturn withoutABackendNothingChanges)
add_test(NAME tst_networkreturn_networkmanager
    COMMAND dbus-run-session -- sh -c
        [[DBUS_SYSTEM_BUS_ADDRESS="$DBUS_SESSION_BUS_ADDRESS" exec "$0" networkComingBackEndsTheWait]]
        $<TARGET_FILE:tst_networkreturn>)
set_tests_properties(tst_networkreturn PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
set_tests_properties(tst_networkreturn_networkmanager PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUORREL_TEST_NETWORK_BUS=1" TIMEOUT 120)

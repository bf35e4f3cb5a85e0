# Quorrel's command line, read on its own and given to the program itself, which runs as a
# separate process: without a display where none is needed, on the loopback interface to connect.
quorrel_add_test(tst_commandline SOURCES tst_commandline.cpp LIBS commandline gatewaytestsupport)
target_compile_definitions(tst_commandline PRIVATE
    QUORREL_PATH="$<TARGET_FILE:quorrel>" QUORREL_VERSION="${PROJECT_VERSION}")
add_dependencies(tst_commandline quorrel)

# Profiles and the lock that keeps one Quorrel per profile, held by other processes: the test
# run again as a holder, and the program itself.
quorrel_add_test(tst_profile SOURCES tst_profile.cpp LIBS profilelock window)
target_compile_definitions(tst_profile PRIVATE QUORREL_PATH="$<TARGET_FILE:quorrel>")
add_dependencies(tst_profile quorrel)

# The whole program against the local gateway as a separate process.
quorrel_add_test(tst_endtoend SOURCES tst_endtoend.cpp localgatewayfixture.h LIBS testsupport)
target_compile_definitions(tst_endtoend PRIVATE
    LOCALGATEWAY_PATH="$<TARGET_FILE:quorrel-localgateway>")
add_dependencies(tst_endtoend quorrel-localgateway)
# Back in the channel after the local gateway went away and came back.
quorrel_add_test(tst_rejoin SOURCES tst_rejoin.cpp localgatewayfixture.h LIBS testsupport)
target_compile_definitions(tst_rejoin PRIVATE
    LOCALGATEWAY_PATH="$<TARGET_FILE:quorrel-localgateway>")
add_dependencies(tst_rejoin quorrel-localgateway)

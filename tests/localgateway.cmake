# The local gateway is tested as the separate process that Quorrel and ./run talk to.
if(TARGET quorrel-localgateway)
    quorrel_add_test(tst_localgateway SOURCES tst_localgateway.cpp localgatewayfixture.h LIBS Qt6::Network)
    target_compile_definitions(tst_localgateway PRIVATE
        LOCALGATEWAY_PATH="$<TARGET_FILE:quorrel-localgateway>")
    add_dependencies(tst_localgateway quorrel-localgateway)
    # Its flood rule on its own, with a clock the test holds.
    quorrel_add_test(tst_floodrule SOURCES tst_floodrule.cpp
        ${PROJECT_SOURCE_DIR}/localgateway/floodrule.h ${PROJECT_SOURCE_DIR}/localgateway/floodrule.cpp)
    target_include_directories(tst_floodrule PRIVATE ${PROJECT_SOURCE_DIR}/localgateway)
endif()

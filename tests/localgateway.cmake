# The local gateway is tested as the separate process that Quorrel and ./run talk to.
if(TARGET quorrel-localgateway)
    # Logging in and out, what it relays between users, and its limits.
    foreach(theme login chat limits)
        set(name tst_localgateway${theme})
        quorrel_add_test(${name} SOURCES ${name}.cpp localgatewayfixture.h LIBS Qt6::Network)
        target_compile_definitions(${name} PRIVATE
            LOCALGATEWAY_PATH="$<TARGET_FILE:quorrel-localgateway>")
        add_dependencies(${name} quorrel-localgateway)
    endforeach()
    # Its flood rule on its own, with a clock the test holds.
    quorrel_add_test(tst_floodrule SOURCES tst_floodrule.cpp LIBS localgateway)
endif()

quorrel_add_test(tst_frmbot SOURCES tst_frmbot.cpp testbot.h loopbackserver.h LIBS window)
quorrel_add_test(tst_frmbotsocket SOURCES tst_frmbotsocket.cpp testbot.h loopbackserver.h
    LIBS window)

quorrel_add_test(tst_splittext SOURCES tst_splittext.cpp LIBS gateway)
quorrel_add_test(tst_receive SOURCES tst_receive.cpp recordingview.h LIBS gateway)
quorrel_add_test(tst_lineframer SOURCES tst_lineframer.cpp LIBS gateway)

quorrel_add_test(tst_winsock SOURCES tst_winsock.cpp loopbackserver.h recordingview.h LIBS gateway)

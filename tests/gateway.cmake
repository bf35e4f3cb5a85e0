quorrel_add_test(tst_splittext SOURCES tst_splittext.cpp LIBS gateway)
quorrel_add_test(tst_leadingnumericvalue SOURCES tst_leadingnumericvalue.cpp LIBS gateway)
quorrel_add_test(tst_receive SOURCES tst_receive.cpp LIBS gateway recordingview)
quorrel_add_test(tst_lineframer SOURCES tst_lineframer.cpp LIBS gateway)
quorrel_add_test(tst_gatewayreader SOURCES tst_gatewayreader.cpp LIBS gateway recordingview)

quorrel_add_test(tst_winsock SOURCES tst_winsock.cpp LIBS gatewaytestsupport)
quorrel_add_test(tst_sendqueue SOURCES tst_sendqueue.cpp LIBS gatewaytestsupport)
quorrel_add_test(tst_reconnectpolicy SOURCES tst_reconnectpolicy.cpp LIBS gateway)
# The connection's life without a window, against a loopback gateway.
quorrel_add_test(tst_gatewayclient SOURCES tst_gatewayclient.cpp LIBS gatewaytestsupport client)

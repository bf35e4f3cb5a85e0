# Faults the fuzzers found, as plain cases.
quorrel_add_test(tst_fuzzfindings SOURCES tst_fuzzfindings.cpp LIBS gateway)

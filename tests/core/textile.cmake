# The textile order records and their requests against the back-office test peer.
velmo_add_test(tst_textileorders SOURCES tst_textileorders.cpp LIBS velmo_core velmo_test_support TIMEOUT 60)

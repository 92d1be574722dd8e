# Session tests: credentials, documents-folder files, stored session, fonts, token refresh.
velmo_add_test(tst_authmanager SOURCES tst_authmanager.cpp LIBS velmo_core)
velmo_add_test(tst_documentfiles SOURCES tst_documentfiles.cpp LIBS velmo_core)

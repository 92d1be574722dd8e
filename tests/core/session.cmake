# Session tests: credentials, documents-folder files, stored session, fonts, token refresh.
find_package(Qt6 REQUIRED COMPONENTS Gui)
velmo_add_test(tst_authmanager SOURCES tst_authmanager.cpp LIBS velmo_core)
velmo_add_test(tst_documentfiles SOURCES tst_documentfiles.cpp LIBS velmo_core)
velmo_add_test(tst_fontdownloader SOURCES tst_fontdownloader.cpp LIBS velmo_core velmo_test_support Qt6::HttpServer)
velmo_add_test(tst_tokenrefresher SOURCES tst_tokenrefresher.cpp LIBS velmo_core velmo_test_support)
velmo_add_test(tst_appsingleton SOURCES tst_appsingleton.cpp LIBS velmo_core)

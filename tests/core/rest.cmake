velmo_add_test(tst_loginresult SOURCES tst_loginresult.cpp LIBS velmo_core_base)
velmo_add_test(tst_networkmanager SOURCES tst_networkmanager.cpp
    LIBS velmo_core velmo_test_support TIMEOUT 60)
# The shared REST client and its network thread end with the application object.
velmo_add_test(tst_networkmanagerexit SOURCES tst_networkmanagerexit.cpp
    LIBS velmo_core velmo_test_support TIMEOUT 30)
# Endless answers at once against a server of its own (a child process, so that its
# bytes are not counted), with the resident-memory helper.
velmo_add_test(tst_answermemory SOURCES tst_answermemory.cpp LIBS velmo_core TIMEOUT 120)

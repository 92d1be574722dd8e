# The shared preview scenes and the device location of the forms.
velmo_add_test(tst_reverselocationmanager SOURCES preview/tst_reverselocationmanager.cpp
    LIBS velmo_app velmo_test_support TIMEOUT 30)
velmo_add_test(tst_webpreviewviewcontroller SOURCES preview/tst_webpreviewviewcontroller.cpp
    LIBS velmo_app velmo_test_support TIMEOUT 30)
velmo_add_test(tst_dateselectorviewcontroller SOURCES preview/tst_dateselectorviewcontroller.cpp
    LIBS velmo_app TIMEOUT 30)
velmo_add_test(tst_themeview SOURCES preview/tst_themeview.cpp
    LIBS velmo_app velmo_test_support TIMEOUT 30)

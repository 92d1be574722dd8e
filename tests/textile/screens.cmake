# The textile screens, offscreen, against the back-office peer with the sample catalogue
# and real order folders.
set(textile_screen_fixture screens/TextileScreenFixture.cpp screens/TextileScreenFixture.h
    TextileSampleOrder.cpp TextileSampleOrder.h)
velmo_add_test(tst_textilesending SOURCES screens/tst_textilesending.cpp ${textile_screen_fixture}
    LIBS velmo_textile velmo_test_session TIMEOUT 90)
velmo_add_test(tst_textileconfiguration SOURCES screens/tst_textileconfiguration.cpp ${textile_screen_fixture}
    LIBS velmo_textile velmo_test_session TIMEOUT 90)
velmo_add_test(tst_textilemenu SOURCES screens/tst_textilemenu.cpp ${textile_screen_fixture}
    LIBS velmo_textile velmo_test_session TIMEOUT 90)

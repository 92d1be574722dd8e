# Launch and login: first-screen roads, session files, login screen, opened URLs,
# the form base and the one-instance socket. The keychain tests need the test command
# (scripts/test), which runs them against a real gnome-keyring.
velmo_add_test(tst_launch_urlparser SOURCES launch/tst_urlparser.cpp LIBS velmo_app TIMEOUT 30)
velmo_add_test(tst_launch_urlschemeserver SOURCES launch/tst_urlschemeserver.cpp LIBS velmo_app TIMEOUT 60)
velmo_add_test(tst_launch_formkeyboard SOURCES launch/tst_formkeyboard.cpp LIBS velmo_app TIMEOUT 60)
velmo_add_test(tst_launch_appdelegate
    SOURCES launch/tst_appdelegate.cpp launch/LaunchFixture.cpp launch/LaunchFixture.h
    LIBS velmo_app velmo_test_support TIMEOUT 120)
velmo_add_test(tst_launch_login
    SOURCES launch/tst_login.cpp launch/LaunchFixture.cpp launch/LaunchFixture.h
    LIBS velmo_app velmo_test_support TIMEOUT 120)

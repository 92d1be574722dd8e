# The home area: the home screen against the back-office peer, its grid, its logout with
# the real keychain, and the profile screen.
set(home_fixture home/HomeTestFixture.cpp home/HomeTestFixture.h)
velmo_add_test(tst_welcomeviewcontroller SOURCES home/tst_welcomeviewcontroller.cpp ${home_fixture}
    LIBS velmo_app velmo_test_session TIMEOUT 120)
velmo_add_test(tst_homebuttons SOURCES home/tst_homebuttons.cpp ${home_fixture}
    LIBS velmo_app velmo_test_session TIMEOUT 60)
velmo_add_test(tst_homelogout SOURCES home/tst_homelogout.cpp ${home_fixture}
    LIBS velmo_app velmo_test_session velmo_test_systemd TIMEOUT 90)
# It plays the user's systemd manager on the test bus.
set_tests_properties(tst_homelogout PROPERTIES RESOURCE_LOCK systemd_user_manager)
velmo_add_test(tst_profileinformation SOURCES home/tst_profileinformation.cpp ${home_fixture}
    LIBS velmo_app velmo_test_session TIMEOUT 60)
velmo_add_test(tst_framecoalescedcount SOURCES home/tst_framecoalescedcount.cpp LIBS velmo_app TIMEOUT 30)

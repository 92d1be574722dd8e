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
# The run command's back office as the program it is: its login check.
velmo_add_test(tst_launch_backofficelogin SOURCES launch/tst_backofficelogin.cpp LIBS velmo_core TIMEOUT 60)
add_dependencies(tst_launch_backofficelogin velmo-backoffice)
target_compile_definitions(tst_launch_backofficelogin PRIVATE
    VELMO_BACKOFFICE_BINARY="$<TARGET_FILE:velmo-backoffice>"
    VELMO_BACKOFFICE_DATA="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
# Qt's own texts in Spanish (needs Debian's qt6-translations-l10n, which scripts/setup installs).
velmo_add_test(tst_launch_translations SOURCES launch/tst_translations.cpp LIBS velmo_app TIMEOUT 30)

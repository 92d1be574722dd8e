# The silent re-login through the REST client itself; the keychain is the real Secret
# Service, so run it with scripts/test.
velmo_add_test(tst_silentrelogin SOURCES tst_silentrelogin.cpp LIBS velmo_core velmo_test_support TIMEOUT 60)

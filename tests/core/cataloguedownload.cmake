# The catalogue download: decoded off the main thread, its bytes stored as received, and a
# kill right after it still leaving an offline start (child processes of the test).
velmo_add_test(tst_cataloguedownload
    SOURCES tst_cataloguedownload.cpp
        ${PROJECT_SOURCE_DIR}/bench/LargeCatalogue.cpp ${PROJECT_SOURCE_DIR}/bench/LargeCatalogue.h
    LIBS velmo_core velmo_test_support TIMEOUT 120)

# The back-office program's sample answers, read by the records that decode them.
velmo_add_test(tst_backofficesamples SOURCES tst_backofficesamples.cpp LIBS velmo_core)
target_compile_definitions(tst_backofficesamples PRIVATE
    VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
# The back-office program itself (tools/, configured after the tests), started as the
# run command starts it.
velmo_add_test(tst_backofficedemo SOURCES tst_backofficedemo.cpp LIBS velmo_core Qt6::Network TIMEOUT 120)
add_dependencies(tst_backofficedemo velmo-backoffice)
target_compile_definitions(tst_backofficedemo PRIVATE
    VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data"
    VELMO_BACKOFFICE_ASSETS="${PROJECT_SOURCE_DIR}/tools/backoffice/assets"
    VELMO_BACKOFFICE_PROGRAM="$<TARGET_FILE:velmo-backoffice>")

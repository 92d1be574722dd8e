# The back-office program's sample answers, read by the records that decode them.
velmo_add_test(tst_backofficesamples SOURCES tst_backofficesamples.cpp LIBS velmo_core)
target_compile_definitions(tst_backofficesamples PRIVATE
    VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")

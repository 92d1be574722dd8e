# The sheet being edited, drafts named by date, and the list of drafts and sent sheets.
set(sellingsheet_fixture ${CMAKE_CURRENT_SOURCE_DIR}/SellingSheetFixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/SellingSheetFixture.h)
velmo_add_test(tst_sellingsheetstore SOURCES list/tst_sellingsheetstore.cpp LIBS velmo_storage TIMEOUT 30)
velmo_add_test(tst_sellingsheetlist SOURCES list/tst_sellingsheetlist.cpp ${sellingsheet_fixture}
    LIBS velmo_sellingsheet velmo_test_session TIMEOUT 120)
target_compile_definitions(tst_sellingsheetlist PRIVATE
    VELMO_BACKOFFICE_SAMPLES="${PROJECT_SOURCE_DIR}/tools/backoffice/data")
target_include_directories(tst_sellingsheetlist PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

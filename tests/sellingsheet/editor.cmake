# The sheet's check and the three-page editor with the module editor.
set(sellingsheet_editor_fixture ${CMAKE_CURRENT_SOURCE_DIR}/SellingSheetFixture.cpp ${CMAKE_CURRENT_SOURCE_DIR}/SellingSheetFixture.h)
velmo_add_test(tst_sellingsheetvalidation SOURCES editor/tst_sellingsheetvalidation.cpp LIBS velmo_sellingsheet
    TIMEOUT 30)
velmo_add_test(tst_sellingsheeteditor SOURCES editor/tst_sellingsheeteditor.cpp ${sellingsheet_editor_fixture}
    LIBS velmo_sellingsheet velmo_test_session TIMEOUT 120)
target_include_directories(tst_sellingsheeteditor PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

# The shared table view: section headers and scrolling to a row.
velmo_add_test(tst_shared_tableview SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shared/tst_tableview.cpp LIBS velmo_app TIMEOUT 30)

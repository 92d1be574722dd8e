# The shared table view: section headers and scrolling to a row.
velmo_add_test(tst_shared_tableview SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shared/tst_tableview.cpp LIBS velmo_app TIMEOUT 30)
# Long lists: cells only for the rows in view, reused as the list scrolls.
velmo_add_test(tst_shared_tablereuse SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shared/tst_tablereuse.cpp LIBS velmo_app TIMEOUT 30)
# Pictures of scrolling cells, read off the main thread.
velmo_add_test(tst_shared_cellpictures SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shared/tst_cellpictures.cpp
    LIBS velmo_app velmo_test_support TIMEOUT 30)
# Long collections: cells only for the items in view, reused as they scroll.
velmo_add_test(tst_shared_collectionreuse SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shared/tst_collectionreuse.cpp
    LIBS velmo_app TIMEOUT 30)

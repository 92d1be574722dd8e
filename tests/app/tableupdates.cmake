# The table view's row insertions, deletions and reloads taking effect in one update.
velmo_add_test(tst_shared_tableviewupdates SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/shared/tst_tableviewupdates.cpp
    LIBS velmo_app TIMEOUT 30)

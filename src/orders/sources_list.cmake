# The orders screen: its saved list (order files merged with the cloud drafts), its sent
# list with the counters, the cells of both tables and the sync-state help.
list(APPEND SECTION_SOURCES
    list/SavedOrderRow.cpp list/SavedOrderRow.h
    list/LocalOrderRows.cpp list/LocalOrderRows.h
    list/OrdersTableCells.cpp list/OrdersTableCells.h
    list/SyncHelpView.cpp list/SyncHelpView.h
    list/AllOrdersManagementViewController.cpp list/AllOrdersManagementViewController.h
    list/AllOrdersTables.cpp
    list/OrdersScenes.cpp)
list(APPEND SECTION_SCENES registerOrdersScenes)

# The orders screen: its saved list (order files merged with the cloud drafts), its sent
# list with the counters and what narrows it (the search, the three quick filters), a
# sent order's link and claim, the cells of both tables and the sync-state help.
list(APPEND SECTION_SOURCES
    list/SavedOrderRow.cpp list/SavedOrderRow.h
    list/LocalOrderRows.cpp list/LocalOrderRows.h
    list/OrdersTableCells.cpp list/OrdersTableCells.h
    list/SyncHelpView.cpp list/SyncHelpView.h
    list/OrdersScreenViews.cpp list/OrdersScreenViews.h
    list/SavedOrdersList.cpp list/SavedOrdersList.h
    list/SentOrdersList.cpp list/SentOrdersList.h
    list/AllOrdersManagementViewController.cpp list/AllOrdersManagementViewController.h
    list/OrdersScenes.cpp)
list(APPEND SECTION_SCENES registerOrdersScenes)

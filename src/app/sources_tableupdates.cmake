# The table view's row updates (insertions, deletions and reloads in one update).
list(APPEND VELMO_APP_SOURCES shared/TableViewUpdates.cpp)

# The table view's row updates (insertions, deletions and reloads in one update).
list(APPEND VELMO_APP_SOURCES shared/TableViewUpdates.cpp)
# Its editing mode: reorder handles and the moves they make.
list(APPEND VELMO_APP_SOURCES shared/TableViewEditing.cpp)

# The volume editor of a price row.
list(APPEND SECTION_SOURCES volume/VolumeEditorViewController.cpp volume/VolumeEditorViewController.h)

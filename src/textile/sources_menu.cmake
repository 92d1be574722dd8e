# The textile section menu, which embeds one section screen at a time, and the editing
# state every section reads.
list(APPEND SECTION_SOURCES
    TextileScenes.h
    menu/TextileMenuViewController.cpp menu/TextileMenuViewController.h
    menu/TextileMenuScenes.cpp)
list(APPEND SECTION_LIBS velmo_textile_editing)
list(APPEND SECTION_SCENES registerTextileMenuScenes)

# The sheet being edited, and the list of drafts and sent sheets with its actions.
list(APPEND SECTION_SOURCES
    model/StyleSingleton.cpp model/StyleSingleton.h
    list/MyTypeCell.cpp list/MyTypeCell.h
    list/SellingSheetOrderListManagerViewController.cpp list/SellingSheetOrderListManagerViewController.h
    list/SellingSheetListScenes.cpp)
list(APPEND SECTION_LIBS velmo_platform_images)
list(APPEND SECTION_SCENES registerSellingSheetListScenes)

# The style step of a brochure order: the screen, its styles, numbers, cover logos and
# attribute rows, and the picture preview.
list(APPEND SECTION_SOURCES
    style/ContentViews.cpp style/ContentViews.h
    style/AttributeCells.cpp style/AttributeCells.h
    style/BrochureImagePreviewViewController.cpp style/BrochureImagePreviewViewController.h
    style/BrochureStyleSelectorViewController.cpp style/BrochureStyleSelectorViewController.h
    style/StyleCarousel.cpp style/StyleCarousel.h
    style/StyleQuantities.cpp style/StyleQuantities.h
    style/CoverLogoPickers.cpp style/CoverLogoPickers.h
    style/StyleAttributeTable.cpp style/StyleAttributeTable.h
    style/StyleScenes.cpp)
list(APPEND SECTION_SCENES registerBrochureStyleScenes)
list(APPEND SECTION_LIBS velmo_platform_images)

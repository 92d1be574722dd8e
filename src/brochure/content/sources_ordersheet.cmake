# The order-sheet section of a brochure order: the carousel of order sheets (or none)
# and the logos of the brands printed on the chosen one.
list(APPEND SECTION_SOURCES
    ordersheet/BrandLogoCell.cpp ordersheet/BrandLogoCell.h
    ordersheet/BrochureOrderSheetViewController.cpp ordersheet/BrochureOrderSheetViewController.h
    ordersheet/OrderSheetScenes.cpp)
list(APPEND SECTION_SCENES registerBrochureOrderSheetScenes)

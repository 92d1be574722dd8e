# What the user does with a sent order beyond copying it: narrow the sent list (the
# search and the three quick filters), open the order's document link, and claim.
list(APPEND SECTION_SOURCES
    aftersales/AllOrdersFilters.cpp
    aftersales/ClaimOrderViewController.cpp aftersales/ClaimOrderViewController.h
    aftersales/AfterSalesScenes.cpp)
list(APPEND SECTION_SCENES registerAfterSalesScenes)

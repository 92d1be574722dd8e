# The claim of a sent order.
list(APPEND SECTION_SOURCES
    aftersales/ClaimOrderViewController.cpp aftersales/ClaimOrderViewController.h
    aftersales/AfterSalesScenes.cpp)
list(APPEND SECTION_SCENES registerAfterSalesScenes)

# The brands-and-products section of a brochure order: the brands of the brochure kind
# with their serving formats, the filter bar, the count against the kind's limits and
# the form for a brand the catalogue lacks.
list(APPEND SECTION_SOURCES
    products/ProductListRules.cpp products/ProductListRules.h
    products/PriorityBrandSelectorView.cpp products/PriorityBrandSelectorView.h
    products/BrochureProductListViewController.cpp products/BrochureProductListViewController.h
    products/ProductListScenes.cpp
    products/BrochureProductListTable.cpp
    products/BrochureProductListNewBrand.cpp)
list(APPEND SECTION_SCENES registerBrochureProductListScenes)

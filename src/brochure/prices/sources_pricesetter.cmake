# The price step: the rows of the chosen formats with their prices, the highlight, the
# blackboard's own lines and the price file.
list(APPEND SECTION_SOURCES
    pricesetter/PriceSetterProductRow.cpp pricesetter/PriceSetterProductRow.h
    pricesetter/PriceSetterCells.cpp pricesetter/PriceSetterCells.h
    pricesetter/BrochurePriceSetterViewController.cpp pricesetter/BrochurePriceSetterViewController.h
    pricesetter/BrochurePriceSetterRows.cpp
    pricesetter/BrochurePriceSetterActions.cpp
    pricesetter/BrochurePriceSetterHighlight.cpp
    pricesetter/BrochurePriceSetterBlackboard.cpp
    pricesetter/BrochurePriceSetterRecommendation.cpp
    PriceSetterScenes.cpp)
list(APPEND SECTION_SCENES registerBrochurePriceSetterScenes)
# The price file opens through the document cache.
list(APPEND SECTION_LIBS velmo_storage)

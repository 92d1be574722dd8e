# The price step: the screen, and the parts it hands its views to: the price table of the
# chosen formats, the highlight, the blackboard's own lines and the price guidance, with
# what they decide without widgets beside them.
list(APPEND SECTION_SOURCES
    pricesetter/PriceSetterProductRow.cpp pricesetter/PriceSetterProductRow.h
    pricesetter/PriceSetterSettings.cpp pricesetter/PriceSetterSettings.h
    pricesetter/PriceSetterHighlightRules.cpp pricesetter/PriceSetterHighlightRules.h
    pricesetter/PriceSetterBlackboardRules.cpp pricesetter/PriceSetterBlackboardRules.h
    pricesetter/PriceSetterCells.cpp pricesetter/PriceSetterCells.h
    pricesetter/PriceSetterPriceTable.cpp pricesetter/PriceSetterPriceTable.h
    pricesetter/PriceSetterHighlight.cpp pricesetter/PriceSetterHighlight.h
    pricesetter/PriceSetterBlackboard.cpp pricesetter/PriceSetterBlackboard.h
    pricesetter/PriceSetterPriceGuidance.cpp pricesetter/PriceSetterPriceGuidance.h
    pricesetter/BrochurePriceSetterViewController.cpp pricesetter/BrochurePriceSetterViewController.h
    PriceSetterScenes.cpp)
list(APPEND SECTION_SCENES registerBrochurePriceSetterScenes)
# The price file opens through the document cache.
list(APPEND SECTION_LIBS velmo_storage)

# The promotion record the picker lists and the order form fills, and where a confirmed
# promotion goes on a brochure menu.
list(APPEND SECTION_SOURCES
    entry/PromotionListEntry.cpp entry/PromotionListEntry.h
    entry/MenuPromotionPlacement.cpp entry/MenuPromotionPlacement.h)

# The promotion record the picker lists and the order form fills.
list(APPEND SECTION_SOURCES
    entry/PromotionListEntry.cpp entry/PromotionListEntry.h)

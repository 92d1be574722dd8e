# The poster promotion picker (grid, classification and brand carousels) and the picture
# preview of the order form.
list(APPEND SECTION_SOURCES
    picker/PromotionStyleSelectorViewController.cpp picker/PromotionStyleSelectorViewController.h
    picker/PromotionImagePreviewViewController.cpp picker/PromotionImagePreviewViewController.h
    picker/PickerScenes.cpp)
list(APPEND SECTION_SCENES registerPromotionPickerScenes)

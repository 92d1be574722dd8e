# The poster promotion order form and its inputs.
list(APPEND SECTION_SOURCES
    form/PromotionViewController.cpp form/PromotionViewController.h)
list(APPEND SECTION_SCENES registerPromotionFormScenes)

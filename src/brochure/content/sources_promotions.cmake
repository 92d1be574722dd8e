# The poster promotions placed on a brochure menu; adding and changing one goes through the
# poster promotion picker and form in their menu mode, which the program links beside
# this library (the poster section builds on the brochure screens, not the other way).
list(APPEND SECTION_SOURCES
    promotions/BrochurePromotionViewController.cpp promotions/BrochurePromotionViewController.h
    promotions/PromotionsScenes.cpp
    promotions/MenuPromotionPicker.h)
list(APPEND SECTION_SCENES registerBrochurePromotionScenes)

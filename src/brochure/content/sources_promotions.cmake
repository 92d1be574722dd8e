# The poster promotions placed on a brochure menu; adding and changing one goes through the
# poster promotion picker and form in their menu mode.
list(APPEND SECTION_SOURCES
    promotions/BrochurePromotionViewController.cpp promotions/BrochurePromotionViewController.h)
list(APPEND SECTION_LIBS velmo_promotion)
list(APPEND SECTION_SCENES registerBrochurePromotionScenes)

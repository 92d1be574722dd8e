# The poster promotion order form and its inputs.
list(APPEND SECTION_SOURCES
    form/PromotionViewController.cpp form/PromotionViewController.h
    form/PromotionFormScenes.cpp
    form/PromotionOrderSending.cpp form/PromotionFormInputs.cpp
    form/PromotionFormCells.cpp form/PromotionFormCells.h
    form/InputViewTextField.cpp form/InputViewTextField.h)
list(APPEND SECTION_LIBS velmo_brochure_editing velmo_brochure_content)
list(APPEND SECTION_SCENES registerPromotionFormScenes)

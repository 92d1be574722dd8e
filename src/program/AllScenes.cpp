#include "program/AllScenes.h"

// Each area's registrars, defined in its *Scenes.cpp (or beside its screen).
// The app: home, launch and login, previews, shared screens.
void registerHomeScenes();
void registerLaunchScenes();
void registerPreviewScenes();
void registerSharedScenes();
// The brochure flow: its configuration section and its menu with the send screen.
void registerBrochureConfigurationScenes();
void registerBrochureMenuScenes();
// The brochure's content and price sections.
void registerBrochureOrderSheetScenes();
void registerBrochurePennantScenes();
void registerBrochureProductListScenes();
void registerBrochurePromotionScenes();
void registerBrochureStyleScenes();
void registerBrochureDrinkScenes();
void registerBrochurePriceSetterScenes();
// The orders screen and what is done with a sent order.
void registerAfterSalesScenes();
void registerDemandQrScenes();
void registerOrdersScenes();
// The textile screens, and the hand-over of a saved textile order from the orders list.
void registerTextileConfigurationScenes();
void registerTextileMenuScenes();
void registerTextileProductsScenes();
void installTextileOrderEditing();
void registerTextileSendScenes();
// The selling sheets, the poster promotions and the activations.
void registerSellingSheetEditorScenes();
void registerSellingSheetListScenes();
void registerPromotionFormScenes();
void registerPromotionPickerScenes();
void registerActivationChoiceScenes();
void registerActivationElementsScenes();
void registerActivationSendScenes();

void registerAllScenes()
{
    registerHomeScenes();
    registerLaunchScenes();
    registerPreviewScenes();
    registerSharedScenes();

    registerBrochureConfigurationScenes();
    registerBrochureMenuScenes();

    registerBrochureOrderSheetScenes();
    registerBrochurePennantScenes();
    registerBrochureProductListScenes();
    registerBrochurePromotionScenes();
    registerBrochureStyleScenes();
    registerBrochureDrinkScenes();
    registerBrochurePriceSetterScenes();

    registerAfterSalesScenes();
    registerDemandQrScenes();
    registerOrdersScenes();

    registerTextileConfigurationScenes();
    registerTextileMenuScenes();
    registerTextileProductsScenes();
    // The orders screen opens a saved textile order through this loader; the orders
    // library cannot reach the textile editing state itself (textile builds on orders).
    installTextileOrderEditing();
    registerTextileSendScenes();

    registerSellingSheetEditorScenes();
    registerSellingSheetListScenes();
    registerPromotionFormScenes();
    registerPromotionPickerScenes();
    registerActivationChoiceScenes();
    registerActivationElementsScenes();
    registerActivationSendScenes();
}

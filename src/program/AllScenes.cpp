/*
 * Runs the registrars of the app's sections one after another; no result passes between the calls
 * and no state is kept here. A new section's registrar needs its header among these includes and a
 * call in the function.
 */
#include "program/AllScenes.h"

// Each section's registrars, defined in its *Scenes.cpp (or beside its screen).
#include "activation/ActivationScenes.h"
#include "app/AppScenes.h"
#include "brochure/content/BrochureContentScenes.h"
#include "brochure/flow/BrochureFlowScenes.h"
#include "brochure/prices/BrochurePricesScenes.h"
#include "orders/OrdersScenes.h"
#include "promotion/PromotionScenes.h"
#include "sellingsheet/SellingSheetScenes.h"
#include "textile/TextileScenes.h"

// The program calls this when the QApplication exists and this copy is settled as the one to run,
// before it makes the delegate and the window. A headless background run branches off earlier, so
// it registers no scenes.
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
    registerTextileSendScenes();

    registerSellingSheetEditorScenes();
    registerSellingSheetListScenes();
    registerPromotionFormScenes();
    registerPromotionPickerScenes();
    registerActivationChoiceScenes();
    registerActivationElementsScenes();
    registerActivationSendScenes();
}

#include "brochure/prices/BrochurePricesScenes.h"

#include "brochure/flow/menu/SerializeAutoSave.h"
#include "brochure/prices/pricesetter/BrochurePriceSetterViewController.h"
#include "brochure/prices/volume/VolumeEditorViewController.h"
#include "platform/ui/Storyboard.h"

// The price step of the brochure menu and its volume editor, under their class names
// in "Brochures".
void registerBrochurePriceSetterScenes()
{
    Storyboard::registerScene<BrochurePriceSetterViewController>(BrochureScenes::storyboardName,
                                                                 storyboardIdentifier(BrochureSection::priceSetter));
    Storyboard::registerScene<VolumeEditorViewController>(BrochureScenes::storyboardName,
                                                          QStringLiteral("VolumeEditorViewController"));
}

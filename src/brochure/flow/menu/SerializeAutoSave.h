#pragma once

#include <QString>

#include <optional>

// What a section screen of a brochure order offers the menu that hosts it: storing the
// screen's current inputs into the shared editing state, so that nothing typed is lost
// when the user moves to another section or leaves the menu.
class SerializeAutoSave {
public:
    virtual ~SerializeAutoSave() = default;
    virtual void saveSelectionsToOrder() = 0;
};

// The sections of a brochure order, each a scene of the "Brochures" storyboard named
// after its screen's class.
enum class BrochureSection {
    configuration = 0,
    style = 1,
    productList = 2,
    drinkList = 3,
    priceSetter = 4,
    orderSheet = 5,
    send = 6,
    promotion = 7,
    orderPennant = 8,
    pennantBrand = 9,
};

namespace BrochureScenes {
inline const QString storyboardName = QStringLiteral("Brochures");
// The menu of a brochure order, under its class name.
inline const QString menuIdentifier = QStringLiteral("BrochureMenuViewController");
}

// The storyboard identifier of a section's scene.
QString storyboardIdentifier(BrochureSection section);

// Builds the order of the shared editing state as a cloud save (unchecked), without the
// customer's logo picture, and writes it to the documents file "temporalBrochure".
// True when the file was written; a failure is logged by the file layer.
bool serializeTemporalBrochure();

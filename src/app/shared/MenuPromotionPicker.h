#pragma once

#include "model/orders/MenuPromotion.h"
#include "model/catalogue/Brochures.h"
#include "platform/ui/Storyboard.h"

#include <QList>
#include <QString>

#include <optional>

// What the menu's promotions list asks of the poster promotion picker. The poster section
// and the brochure screens link neither the other, so the list opens the picker by its
// scene, hands it the menu through this interface, and hears it come back through
// backToMenuSegue once the order form has put a promotion on the menu.
class MenuPromotionPicker {
public:
    static inline const QString storyboardIdentifier = QStringLiteral("PromotionStyleSelectorViewController");
    static inline const QString backToMenuSegue = QStringLiteral("backVelmoSegue");

    // The menu the picker chooses for.
    struct Menu {
        // The promotion of the menu being changed; none when one is added.
        std::optional<MenuPromotion> menuPromotion;
        // The menu's main language; none while the order has none yet.
        std::optional<Brochures::Language> language;
        QList<qint64> promotionSelectIds;
        // The brands chosen for the menu.
        QList<qint64> menuBrandSelectIds;
    };

    virtual ~MenuPromotionPicker() = default;
    // Sets the picker to choose a promotion for `menu` (before it loads).
    virtual void chooseForMenu(const Menu &menu) = 0;
};

#pragma once

#include "model/brochure/MenuPromotion.h"
#include "platform/ui/ViewController.h"
#include "promotion/entry/PromotionListEntry.h"

#include <optional>

// The order form of one poster promotion, presented by the picker's "carteleriaSegue".
// In order mode it places or previews a poster order; in menu mode it appends the
// promotion, with the values given, to the brochure being edited.
class PromotionViewController : public ViewController {
    Q_OBJECT
public:
    static QString storyboardName() { return QStringLiteral("Main"); }
    static QString storyboardIdentifier() { return QStringLiteral("PromotionViewController"); }

    explicit PromotionViewController(QWidget *parent = nullptr);

    // Set by the picker before the form is shown.
    std::optional<PromotionListEntry> promotionSelected;
    bool byMenuOrder = false;
    std::optional<MenuPromotion> menuPromotion;
};

void registerPromotionFormScenes();

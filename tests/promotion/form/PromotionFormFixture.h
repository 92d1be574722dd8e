#pragma once

// What the promotion form tests set up: the back-office peer on 127.0.0.1 with the REST
// client pointed at it, a session in the poster section whose login asks for the customer
// code, an empty brochure being edited (reached through the program's links between the
// sections), the recording alert presenter, a decided connection and a recorded image
// loader; and a promotion of our own to fill in.

#include "model/orders/MenuPromotion.h"
#include "platform/ui/AppWindow.h"
#include "promotion/entry/PromotionListEntry.h"
#include "support/PeerSessionFixture.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

#include <memory>

class PromotionViewController;
class QLineEdit;
class ViewController;

struct PromotionFormFixture : PeerSessionFixture {
    // Ids of the promotion's attributes.
    static constexpr qint64 priceId = 1;
    static constexpr qint64 hourId = 2;
    static constexpr qint64 dayId = 3;
    static constexpr qint64 pictureId = 4;
    static constexpr qint64 logoId = 8;
    // Rows of the attribute table once the logo attribute is taken out.
    static constexpr int priceRow = 0;
    static constexpr int hourRow = 1;
    static constexpr int dayRow = 2;
    static constexpr int pictureRow = 3;

    // The preview hands what it cannot show to the browser: recorded in `opener`.
    // The images the form asked for: the cache key of each, in order.
    std::shared_ptr<QStringList> loadedImages;

    std::unique_ptr<AppWindow> window;
    QPointer<ViewController> root;

    bool setUp();
    void tearDown();

    static QString sendPath() { return endpointPath(QStringLiteral("promotionOrderSendURL")); }
    static QString customersPath() { return endpointPath(QStringLiteral("getCustomerDataFromOrvoCodeURL")); }

    // "Partido + caña": formats A3 (support type 1) and Lona (2), languages Castellano
    // (default) and Català, a price of at most 5 characters, an hour, a weekday list whose
    // values have the positions 3, 1, 2, a picture, the logo; shown on the online menu.
    static PromotionListEntry promotion(bool withLogo = true);

    // A form for `entry`, presented over a window's root screen and on screen.
    PromotionViewController *open(const PromotionListEntry &entry, bool byMenuOrder = false,
                                  const std::optional<MenuPromotion> &menuPromotion = std::nullopt);

    // Types `text` into a field as a person does (each character through its filter),
    // then ends the edit.
    static void type(PromotionViewController *form, QLineEdit *field, const QString &text);
    static QLineEdit *attributeField(PromotionViewController *form, int row);
    static void switchFormat(PromotionViewController *form, int row, bool on);
};

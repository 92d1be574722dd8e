/*
 * Holds a fetched order as plain nested values that are filled from the top down, each record by
 * its own static reader and none with a writer. A std::optional member marks a key that may be
 * missing, and a plain member one that the readers require, apart from the four Tmp flags. Several
 * menu lists borrow their element types from SaveBrochuresOrder, which ties the two headers
 * together. Defaults are what a member holds before reading and say nothing about the answer.
 */
#pragma once

// The server's copy of one sent brochure order, fetched by its id so that it can be
// opened for editing or kept as a draft. Only ever read; its key table is the server's
// own and differs from the order request's.
//
//   RetrieveBrochureOrderListResponse
//     Order                              "order"
//       OrderLine                        "orderLines"
//       Beer                             "beer" (one object: the menu settings)
//         LogoTypes                      "menuStyleLogos"
//         Brand                          "brands"
//           ProductPrice                 "products"
//             Price                      "prices"
//       Drink                            "drinks"
//         OtherProduct                   "otherProducts"
//           Price                        "prices"

#include "core/base/ApplicationKinds.h"
#include "core/base/JsonKeyTable.h"
#include "core/base/PriceType.h"
#include "model/catalogue/HashedResource.h"
#include "model/catalogue/Product.h"
#include "model/orders/Customer.h"
#include "model/orders/MenuPromotion.h"
#include "model/orders/SaveBrochuresOrder.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// No equality operator is declared, so two fetched orders cannot be compared directly as two
// SaveBrochuresOrder values can.
struct RetrieveBrochureOrderListResponse {
    struct Order {
        // A line holds a price column and a quantity, and nothing that ties it to a brand or a
        // product.
        struct OrderLine {
            PriceType priceId = PriceType::main;
            qint64 quantity = 0;

            static JsonResult<OrderLine> fromJson(const QJsonValue &json);
        };

        // Most choices are kept as ids and not as resolved objects; the brands are the main
        // exception and come with their products. An unset id means that none was given, so
        // replacing it with 0 would lose that difference.
        struct Beer {
            // The position is data of its own: the list stays in the order received and is not
            // sorted by it here.
            struct LogoTypes {
                qint64 id = 0;
                qint64 position = 0;

                static JsonResult<LogoTypes> fromJson(const QJsonValue &json);
            };

            struct Brand {
                struct ProductPrice {
                    struct Price {
                        qint64 id = 0; // a price column's raw value, any integer accepted
                        double price = 0;

                        static JsonResult<Price> fromJson(const QJsonValue &json);
                    };

                    // This id names the product, while Price::id above names a price column.
                    qint64 id = 0;
                    std::optional<qint64> typeId;
                    std::optional<double> factorCorrrection;
                    QString icon;
                    HashedResource image;
                    HashedResource imageThumb;
                    qint64 position = 0;
                    bool showOnSellingSheet = false;
                    bool showOnBrochures = false;
                    bool isBottle = false;
                    bool isHighlightable = false;
                    bool showInPennant = false;
                    qint64 positionHighlightable = 0;
                    // The box count and the box image are optional separately, so one can be set
                    // without the other.
                    std::optional<qint64> bottlesPerBox;
                    std::optional<HashedResource> bottleBoxImage;
                    double minimalPrice = 0;
                    double priceMaximumAvise = 0;
                    bool isVolumeEditable = false;
                    // Test that a limit is set before comparing. An empty std::optional counts as
                    // less than any value, so a volume of 33 would compare as greater than an
                    // unset maximum.
                    std::optional<qint64> minimumVolume;
                    std::optional<qint64> maximumVolume;
                    std::optional<double> price;
                    std::optional<qint64> volume;
                    QList<Price> prices;

                    static JsonResult<ProductPrice> fromJson(const QJsonValue &json);
                };

                qint64 id = 0;
                ApplicationFather applicationFather = ApplicationFather::orderBeer;
                qint64 position = 0;
                std::optional<QString> name;
                std::optional<QString> nameSanitice;
                std::optional<QString> description;
                bool withLogo = false;
                // A true withLogo does not promise an image, since the flag is required and the
                // image is not.
                std::optional<HashedResource> image;
                std::optional<qint64> bitterness;
                // There are two empty states here: unset when no list was given, and an empty list
                // when one was given without entries.
                std::optional<QList<qint64>> pairings;
                std::optional<QString> pairingsLabel;
                // These are two independent flags, so the type allows both to be true or both to
                // be false; do not take one as the opposite of the other.
                bool isMain = false;
                bool isSecondary = false;
                bool useColorTypology = false;
                std::optional<Product::Category> category;
                QList<ProductPrice> products;

                static JsonResult<Brand> fromJson(const QJsonValue &json);
            };

            qint64 id = 0;
            qint64 typeId = 0; // a plain number, not a brochure kind
            std::optional<qint64> styleId;
            std::optional<qint64> styleDigitalId;
            std::optional<qint64> stylePennantId;
            std::optional<qint64> orderSheetId;
            std::optional<qint64> pennantBrandId;
            QList<LogoTypes> menuStyleLogos;
            bool showQr = false;
            qint64 language1Id = 0;
            // The first language is required and the second is not, so a menu in one language
            // leaves this unset.
            std::optional<qint64> language2Id;
            std::optional<qint64> productFeaturedId;
            std::optional<qint64> featuredBrandId;
            std::optional<qint64> menuFormatPrintId;
            // These three fields are spelt like their JSON keys. SaveBrochuresOrder::Menu uses
            // other names for its blackboard fields, and its blackboard format is called
            // orientation, so match them by meaning when copying.
            std::optional<qint64> blackboard_format_type_id;
            std::optional<qint64> blackboard_format_id;
            std::optional<qint64> blackboard_type_id;
            QList<Brand> brands;
            // The promotions, pennant products, blackboard products and style attributes have the
            // same element types as in SaveBrochuresOrder::Menu, so they can be copied over as
            // they are. Brands and logos have types of their own and need converting field by
            // field.
            QList<MenuPromotion> promotions;
            QList<SaveBrochuresOrder::Menu::ProductPennant> productPennant;
            std::optional<QList<SaveBrochuresOrder::Menu::BlackboardProduct>> blackboardProducts;
            std::optional<qint64> formatVisualizeId;
            std::optional<qint64> wineFormatVisualizeId;
            std::optional<qint64> brandQrId;
            std::optional<qint64> brandQrTypeId;
            std::optional<qint64> brandQrTableQuantity;
            std::optional<qint64> brandQrCircleQuantity;
            std::optional<qint64> brandQrTacoQuantity;
            std::optional<qint64> brandQrMetaQuantity;
            // These three are plain flags, whereas SaveBrochuresOrder::Menu holds them as optional
            // ones; a fetched order has no state for "not chosen".
            bool showQrOtherMenu = false;
            bool withoutPriceBeer = false;
            bool withoutPricePennant = false;
            std::optional<qint64> menuHolderQuantity;
            std::optional<QList<SaveBrochuresOrder::Menu::MenuStyleAttribute>> menuStyleAttributes;

            static JsonResult<Beer> fromJson(const QJsonValue &json);
        };

        // A drink here is a group with a name and a position, and the single products are in
        // otherProducts. Both levels have a position, and neither list is sorted by it here.
        struct Drink {
            struct OtherProduct {
                struct Price {
                    PriceType id = PriceType::main;
                    // A plain number, unlike the optional value in SaveBrochuresOrder's drink
                    // prices, so 0 is the amount read and cannot mean "no price".
                    double price = 0;
                    QString formatName;

                    static JsonResult<Price> fromJson(const QJsonValue &json);
                };

                std::optional<qint64> id;
                std::optional<QString> name;
                std::optional<QString> description;
                qint64 position = 0;
                QList<Price> prices;

                static JsonResult<OtherProduct> fromJson(const QJsonValue &json);
            };

            std::optional<qint64> id;
            std::optional<QString> name;
            qint64 position = 0;
            std::optional<QString> description;
            QList<OtherProduct> otherProducts;

            static JsonResult<Drink> fromJson(const QJsonValue &json);
        };

        qint64 id = 0;
        QString token;
        QDateTime date;
        QString type;
        // The beer default holds until "tipoId" has been read, so do not use it to tell whether an
        // order was loaded.
        BrochureType typeId = BrochureType::beer;
        std::optional<QString> pdv;
        QString state;
        // The state comes as a text and as a number, read from separate keys and not checked
        // against each other.
        qint64 stateId = 0;
        QList<OrderLine> orderLineList;
        // Held by value and required, so there is no unset state to test for, unlike drinkList
        // below.
        Beer beerList;
        std::optional<QList<Drink>> drinkList;
        std::optional<QString> filename;
        bool includeDigitalBrochure = false;
        bool includeDigitalBrochureTmp = false; // not in the answer: always false
        bool printDigitalBrochure = false;
        bool printDigitalBrochureTmp = false; // not in the answer: always false
        bool includePaperBrochure = false;
        bool includePaperBrochureTmp = false; // not in the answer: always false
        bool withPennant = false;
        bool withPennantTmp = false; // not in the answer: always false
        bool printedMyself = false;

        static JsonResult<Order> fromJson(const QJsonValue &json);
    };

    // 0 is also the value before reading, so check that the JsonResult succeeded before looking at
    // the code.
    qint64 code = 0;
    QString errorMessage;
    Customer customerInformation;
    Order orderInformation;

    static JsonResult<RetrieveBrochureOrderListResponse> fromJson(const QJsonValue &json);
};

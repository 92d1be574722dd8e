#pragma once

// A brochure order as one JSON object: the body of the order post and the whole content
// of a draft or outbox file. The nested records follow the object's shape:
//
//   SaveBrochuresOrder
//     OrderLine                        "order_lines"
//     Menu                             "menu"
//       SelectedLogoIdentifiers        "bottles"
//       MenuStyleAttribute             "menu_style_attributes"
//       BeerBrand                      "items"
//         Beer                         "sub_items"
//           SubItemPrice               "sub_item_prices"
//       OtherDrinkCategory             "other_drinks"
//         OtherDrink                   "other_products"
//           SubItemPrice               "sub_item_prices"
//       ProductPennant                 "product_pennant"
//       BlackboardProduct              "blackboard_products"

#include "core/base/ApplicationKinds.h"
#include "core/base/JsonKeyTable.h"
#include "core/base/OrderRequestType.h"
#include "core/base/OrderStates.h"
#include "core/base/PriceType.h"
#include "model/orders/Customer.h"
#include "model/orders/MenuPromotion.h"

#include <QList>
#include <QString>

#include <optional>

struct SaveBrochuresOrder {
    struct OrderLine {
        PriceType priceIdentifier = PriceType::main;
        qint64 quantity = 0;

        static constexpr bool jsonKeyTableOnly = true;
        static JsonResult<OrderLine> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    struct Menu {
        struct SelectedLogoIdentifiers {
            qint64 id = 0;
            qint64 position = 0;

            static constexpr bool jsonKeyTableOnly = true;
            static JsonResult<SelectedLogoIdentifiers> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };

        struct MenuStyleAttribute {
            qint64 attributeId = 0;
            qint64 menuStyleId = 0;
            std::optional<QString> value;
            std::optional<qint64> valueListId;

            static constexpr bool jsonKeyTableOnly = true;
            static JsonResult<MenuStyleAttribute> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };

        struct BeerBrand {
            struct Beer {
                struct SubItemPrice {
                    qint64 id = 0; // a price column's raw value, kept as a plain number
                    double price = 0;

                    static constexpr bool jsonKeyTableOnly = true;
                    static JsonResult<SubItemPrice> fromJson(const QJsonValue &json);
                    QJsonObject toJson() const;
                };

                std::optional<qint64> id;
                std::optional<qint64> productType;
                bool isNew = false;
                std::optional<qint64> volume; // centilitres
                QList<SubItemPrice> prices;

                static constexpr bool jsonKeyTableOnly = true;
                static JsonResult<Beer> fromJson(const QJsonValue &json);
                QJsonObject toJson() const;
            };

            std::optional<qint64> brand;
            std::optional<qint64> segment;
            std::optional<qint64> typology;
            std::optional<qint64> taste;
            std::optional<qint64> subTypology;
            std::optional<qint64> age;
            std::optional<QString> name;
            std::optional<QString> description;
            QList<Beer> beers;

            static constexpr bool jsonKeyTableOnly = true;
            static JsonResult<BeerBrand> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };

        struct OtherDrinkCategory {
            struct OtherDrink {
                struct SubItemPrice {
                    PriceType identifier = PriceType::main;
                    std::optional<double> value;
                    QString formatName;

                    static constexpr bool jsonKeyTableOnly = true;
                    static JsonResult<SubItemPrice> fromJson(const QJsonValue &json);
                    QJsonObject toJson() const;
                };

                std::optional<qint64> id; // 0 or less for a drink the user added
                std::optional<QString> name;
                qint64 position = 0;
                std::optional<QString> description;
                QList<SubItemPrice> prices;

                static constexpr bool jsonKeyTableOnly = true;
                static JsonResult<OtherDrink> fromJson(const QJsonValue &json);
                QJsonObject toJson() const;
            };

            std::optional<qint64> id; // 0 or less for a category the user added
            std::optional<QString> name;
            qint64 position = 0;
            std::optional<QString> description;
            QList<OtherDrink> elements;

            static constexpr bool jsonKeyTableOnly = true;
            static JsonResult<OtherDrinkCategory> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };

        struct ProductPennant {
            std::optional<qint64> product;
            std::optional<qint64> position;

            static constexpr bool jsonKeyTableOnly = true;
            static JsonResult<ProductPennant> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };

        struct BlackboardProduct {
            QString name;
            std::optional<QString> format;
            std::optional<double> price;

            static constexpr bool jsonKeyTableOnly = true;
            static JsonResult<BlackboardProduct> fromJson(const QJsonValue &json);
            QJsonObject toJson() const;
        };

        BrochureType orderType = BrochureType::beer;
        std::optional<qint64> style;
        std::optional<qint64> styleDigital;
        std::optional<qint64> stylePennant;
        std::optional<qint64> orderSheetIdentifier;
        std::optional<qint64> pennantBrandId;
        std::optional<qint64> formatVisualizeId;
        std::optional<qint64> wineFormatVisualizeId;
        std::optional<qint64> highlightedProductIdentifier;
        std::optional<qint64> featuredBrandId;
        std::optional<qint64> menuFormatPrintId;
        std::optional<qint64> orientation; // the blackboard format
        std::optional<qint64> blackboardFormatTypeId;
        std::optional<qint64> blackboardTypeId;
        qint64 language1Id = 0; // 0 while no language is chosen
        std::optional<qint64> language2Id;
        std::optional<qint64> brandQrId;
        std::optional<qint64> brandQrTypeId;
        std::optional<qint64> brandQrTableQuantity;
        std::optional<qint64> brandQrCircleQuantity;
        std::optional<qint64> brandQrTacoQuantity;
        std::optional<qint64> brandQrMetaQuantity;
        std::optional<bool> showQrOtherMenu;
        std::optional<bool> withoutPriceBeer;
        std::optional<bool> withoutPricePennant;
        std::optional<qint64> menuHolderQuantity;
        std::optional<QList<MenuStyleAttribute>> menuStyleAttributes;
        Customer customer;
        QList<BeerBrand> beerBrands;
        std::optional<QList<SelectedLogoIdentifiers>> selectedLogoIdentifiersList;
        std::optional<QList<OtherDrinkCategory>> otherDrinks;
        std::optional<QList<MenuPromotion>> promotions;
        std::optional<QList<ProductPennant>> productPennant;
        std::optional<QList<BlackboardProduct>> blackboardProducts;

        static constexpr bool jsonKeyTableOnly = true;
        static JsonResult<Menu> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    std::optional<qint64> sourceIdentifier;
    OrderRequestType save = OrderRequestType::sendToPrint;
    QList<OrderLine> orderLines;
    Menu menu;
    std::optional<QString> filename;
    std::optional<qint64> orderIdentifier;
    // What a new editing state starts with; a file that lacks the flags reads all eight as true.
    bool includeDigitalBrochure = true;
    bool includeDigitalBrochureTmp = true;
    bool printDigitalBrochure = true;
    bool printDigitalBrochureTmp = true;
    bool withPennant = false;
    bool includePaperBrochure = false;
    bool includePaperBrochureTmp = false;
    bool withPennantTmp = false;
    bool printedMyself = false;
    // The key of the order the file holds (see OrderKey); absent in older files.
    std::optional<QString> idempotencyKey;
    std::optional<OrderSyncState> syncState; // in memory only, never written

    // Read straight from a file's bytes: the orders screen reads hundreds of them.
    static constexpr bool jsonKeyTableOnly = true;
    static JsonResult<SaveBrochuresOrder> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;

    // Two orders are equal when their compact encodings are the same bytes, so every
    // written field counts and `syncState` does not. An order that cannot be encoded
    // (a price that is not a finite number) equals no order, itself included.
    bool operator==(const SaveBrochuresOrder &other) const;
};

// The comparison behind the equality operator, by name: true when both orders encode to
// the same compact bytes.
bool saveBrochuresOrderEncodedEquals(const SaveBrochuresOrder &left, const SaveBrochuresOrder &right);

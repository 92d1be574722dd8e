#pragma once

// The brochure order being composed while the user moves through the brochure screens.
// It keeps only identifiers of catalogue elements, the user's own texts and numbers and
// the prices and drinks typed for the menu. Every catalogue look-up goes through the
// catalogue source it was made with, at the moment it runs: a newer catalogue download
// or an order written against an older one never lets a stale identifier out.
//
// Main thread only, like the screens that use it; only the first creation of the shared
// instance is safe against a race.

#include "core/base/ApplicationKinds.h"
#include "core/base/LoginResult.h"
#include "core/base/OrderKey.h"
#include "core/base/OrderRequestType.h"
#include "model/orders/Customer.h"
#include "model/orders/MenuPromotion.h"
#include "core/base/PriceType.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "model/catalogue/ApplicationInformation.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

// Where the editing state reads the catalogue, the open section and the login answer. The
// app wires it to the session state; a test fills it with its own. Any function may be
// empty or answer nothing: that reads as "no catalogue" / "no section open" / "no login".
struct BrochureCatalogueSource {
    std::function<const ApplicationInformation *()> catalogue;
    std::function<std::optional<SectionIdentifier>()> section;
    std::function<const LoginResult *()> login;

    const ApplicationInformation *applicationInformation() const { return catalogue ? catalogue() : nullptr; }
    std::optional<SectionIdentifier> actualSection() const { return section ? section() : std::nullopt; }
    const LoginResult *loginResult() const { return login ? login() : nullptr; }

    // The app's wiring: the session's catalogue, open section and login answer, read at
    // each look-up (AppSingleton::shared()).
    static BrochureCatalogueSource session();
};

// What a selectable product tile asks of whoever owns the selection.
class SelectHighlightCheckerDelegate {
public:
    virtual ~SelectHighlightCheckerDelegate() = default;
    // Whether the request to (de)select the format was accepted.
    virtual bool selectProduct(bool select, qint64 productIdentifier, qint64 brandIdentifier) = 0;
    // Whether the format is selected; nothing when the catalogue lacks it.
    virtual std::optional<bool> isProductFormatSelected(qint64 productIdentifier, qint64 brandIdentifier) const = 0;
};

class BrochureIntermediateData : public SelectHighlightCheckerDelegate {
public:
    // One entry of the drink list, a category or a product. Shared: the operations hand
    // out the stored objects, and a change through a handed-out entry changes the order.
    class BeverageIdentifier {
    public:
        BeverageIdentifier(qint64 identifier, bool isCategory, QString name, qint64 position,
                           std::optional<QString> description, std::optional<double> price1,
                           std::optional<double> price2, std::optional<QString> formatName)
            : identifier(identifier), isCategory(isCategory), name(std::move(name)), position(position),
              description(std::move(description)), price1(price1), price2(price2), formatName(std::move(formatName))
        {
        }

        qint64 identifier;
        bool isCategory;
        QString name;
        qint64 position;
        std::optional<QString> description;
        std::optional<double> price1;
        std::optional<double> price2;
        std::optional<QString> formatName;
    };
    using BeverageRef = std::shared_ptr<BeverageIdentifier>;

    struct ProductFormatIdentifier {
        QString formatName;
        bool operator==(const ProductFormatIdentifier &) const = default;
    };

    // A main value with an optional second one: the two languages, the two brochure counts.
    struct MainAndSecondary {
        qint64 main = 0;
        std::optional<qint64> secondary;
        bool operator==(const MainAndSecondary &) const = default;
    };

    struct LogoIdentifiers {
        qint64 firstIdentifier = 0;
        qint64 secondIdentifier = 0;
        qint64 thirdIdentifier = 0;
        qint64 firstPosition = 0;
        qint64 secondPosition = 0;
        qint64 thirdPosition = 0;
        bool operator==(const LogoIdentifiers &) const = default;
    };
    // The three cover-logo pickers as the user last left them on the style page, empty
    // ones and sets that do not fit included, with the style they were picked for: the
    // page shows them again. Only a complete set that fits becomes the order's cover
    // logos (selectedLogoIdentifiers); the rest stays here and nowhere else.
    struct CoverLogoPicks {
        qint64 styleIdentifier = 0;
        std::array<std::optional<qint64>, 3> logoIdentifiers;
        bool operator==(const CoverLogoPicks &) const = default;
    };

    using BrandSelection = QHash<qint64, QList<qint64>>;
    using BrandPriceTable = QHash<qint64, QHash<qint64, QHash<PriceType, double>>>;

    // A fresh order; its net prices come from the documents file "netPrices".
    explicit BrochureIntermediateData(BrochureCatalogueSource source);

    // --- The shared instance -------------------------------------------------------------
    // The current order. The first read creates one (once, even if two threads race).
    static std::shared_ptr<BrochureIntermediateData> shared();
    static void installShared(std::shared_ptr<BrochureIntermediateData> order);
    // Starting or opening an order: a freshly made instance replaces the current one and is
    // returned. Screens that kept the old one keep working on it.
    static std::shared_ptr<BrochureIntermediateData> replaceSharedWithFresh();
    // The catalogue source every shared instance made from now on uses: the session's
    // unless a test gives its own.
    static void setSharedCatalogueSource(BrochureCatalogueSource source);
    // The documents file in which the brochure screens keep the order being composed.
    static QString autoSaveFileName() { return QStringLiteral("temporalBrochure"); }

    // --- Loading, validating and building the request ------------------------------------
    // Fills this order from a stored one, as far as the current catalogue still knows its
    // elements; deletes the auto-save file "temporalBrochure" first. Meant for a fresh
    // instance: on one that holds an order, the stored order is merged in.
    void loadOrder(const SaveBrochuresOrder &order);
    // The order as the working file keeps it: the request of a cloud save, unchecked,
    // with the placing's key. Nothing without an open brochure type.
    std::optional<SaveBrochuresOrder> makeWorkingOrder();
    // Takes the order back from the working file after a restart: loadOrder, and the
    // placing's key it was kept with, so that it is the same order.
    void resumeOrder(const SaveBrochuresOrder &order);
    // The Spanish sentences of every problem that blocks the request, in check order; empty
    // when the order may go. Refreshes `brochureTypeParameters` from the catalogue and may
    // clear a highlighted brand the catalogue no longer has.
    QStringList validationErrors(OrderRequestType requestType);
    // The highlighted brand while the catalogue has it; clears it otherwise (not without a
    // catalogue, where nothing can be told).
    std::optional<qint64> checkHighlightedBrand();
    // Prices above the advised maximum of their format, one text each; they do not block.
    QStringList brandFormatWarnings() const;
    // The order request, or nothing when it cannot be built: validation fails (when asked
    // to validate), no brochure section is open, or the catalogue lacks the open type or
    // its parameters. Clears a highlighted brand the catalogue does not know.
    std::optional<SaveBrochuresOrder> makeSaveBrochuresOrder(OrderRequestType requestType, bool validate);

    // --- Stored fields, in declaration order ---------------------------------------------
    std::optional<qint64> sourceIdentifier;
    std::optional<Customer> customerInformation;
    std::optional<QString> supportComment;
    std::optional<qint64> selectedMenuFormatPrintIdentifier;
    std::optional<qint64> selectedFormatIdentifier;
    std::optional<qint64> selectedFormatTypeIdentifier;
    std::optional<qint64> selectedBlackboardTypeIdentifier;
    std::optional<PriceType> selectedSecondPriceIdentifier;
    std::optional<MainAndSecondary> selectedLanguageIdentifiers;
    std::optional<MainAndSecondary> selectedNumberOfBrochures;
    std::optional<qint64> selectedStyleIdentifier;
    std::optional<qint64> selectedStyleDigitalIdentifier;
    std::optional<qint64> selectedStylePennantIdentifier;
    std::optional<qint64> selectedOrderSheetIdentifier;
    std::optional<qint64> selectedPennantBrandIdentifier;
    std::optional<LogoIdentifiers> selectedLogoIdentifiers;
    std::optional<CoverLogoPicks> coverLogoPicks;
    BrandSelection selectedBrands;
    std::optional<qint64> highlightedBrand;
    BrandSelection highlightedBrands;
    BrandPriceTable brandPrices;
    QHash<qint64, QHash<qint64, double>> netPrices;
    QHash<qint64, QHash<qint64, std::optional<qint64>>> brandVolumes;
    QHash<qint64, QHash<qint64, bool>> newProducts;
    QHash<qint64, QSet<qint64>> selectedBeverages;
    QHash<qint64, QSet<QString>> selectedProductFormat;
    QList<BeverageRef> beverageCategoryInformation;
    QList<BeverageRef> beverageProductInformation;
    QList<MenuPromotion> promotions;
    QList<SaveBrochuresOrder::Menu::ProductPennant> productPennant;
    QList<SaveBrochuresOrder::Menu::BlackboardProduct> blackboardProducts;
    bool defaultHighlightedElementVisited = false;
    std::optional<QString> fileName;
    std::optional<qint64> orderIdentifier;
    // The key of placing this order (see OrderKey), made when the order is started and
    // kept in the working file, so that a placing whose answer was lost, repeated after
    // a restart, is the same order. Once an answer takes or refuses it, on whatever road,
    // the next placing goes under the next key (OrderHandOver::currentPlacingKey).
    QString placingKey = OrderKey::make();
    bool includeDigitalBrochure = true;
    bool includeDigitalBrochureTmp = true;
    bool printDigitalBrochure = true;
    bool printDigitalBrochureTmp = true;
    bool includePaperBrochure = false;
    bool includePaperBrochureTmp = false;
    bool withPennant = false;
    bool withPennantTmp = false;
    bool printedMyself = false;
    std::optional<qint64> selectedBrandQrIdentifier;
    std::optional<qint64> selectedBrandQrTypeIdentifier;
    std::optional<qint64> selectedQuantityQr;
    std::optional<qint64> selectedQuantityQrCircular;
    std::optional<qint64> selectedQuantityQrTaco;
    std::optional<qint64> selectedQuantityQrMeta;
    bool showQrOtherMenu = false;
    std::optional<qint64> selectedFormatVisualizeId;
    std::optional<qint64> selectedWineFormatVisualizeId;
    std::optional<QList<SaveBrochuresOrder::Menu::MenuStyleAttribute>> valuesMenuStyleAttributes;
    bool withoutPriceBeer = false;
    bool withoutPricePennant = false;
    std::optional<qint64> menuHolderQuantity;
    std::optional<Brochures::Type::Parameters> brochureTypeParameters;
    bool showMessageOptionUploadMenu = false;

    // --- Catalogue selections (each setter stores only what the catalogue has) -----------
    bool selectLanguages(qint64 main, std::optional<qint64> secondary);
    std::optional<MainAndSecondary> selectedLanguages() const;
    // The counts as stored, whatever the catalogue says now; kept with the selections,
    // though no screen reads it.
    std::optional<MainAndSecondary> numberOfBrochures() const;
    bool selectStyle(std::optional<qint64> identifier);
    bool selectStyleDigital(std::optional<qint64> identifier);
    bool selectPennantBrand(std::optional<qint64> identifier);
    std::optional<qint64> selectedStyle() const;
    std::optional<qint64> selectedStyleDigital() const;
    std::optional<qint64> selectedStylePennant() const;
    std::optional<qint64> selectedOrderSheet() const;
    std::optional<qint64> selectedPennantBrand() const;
    std::optional<qint64> selectedBrandQr() const;
    bool selectBrandQr(const std::optional<Brochures::BrandQr> &brandQr);
    std::optional<qint64> selectedBrandQrType() const;
    bool selectBrandQrType(const std::optional<Brochures::BrandQrType> &brandQrType);
    std::optional<qint64> selectedFormatVisualize() const;
    std::optional<qint64> selectedWineFormatVisualize() const;
    bool selectLogos(qint64 firstIdentifier, qint64 secondIdentifier, qint64 thirdIdentifier,
                     qint64 firstPosition, qint64 secondPosition, qint64 thirdPosition);
    std::optional<LogoIdentifiers> selectedLogos() const;
    std::optional<PriceType> selectedSecondPriceType() const;
    bool selectMenuFormatPrint(qint64 identifier);
    std::optional<bool> isMenuFormatPrintSelected(qint64 identifier) const;
    bool selectBlackboardFormatType(qint64 identifier);
    std::optional<bool> isBlackboardFormatTypeSelected(qint64 identifier) const;
    std::optional<Brochures::BlackboardFormatType> selectedBlackboardFormatType() const;
    bool selectBlackboardFormat(qint64 identifier);
    // As stored, without a look at the catalogue; kept with the selections, though no
    // screen reads it.
    std::optional<qint64> selectedBlackboardFormatIdentifier() const { return selectedFormatIdentifier; }
    bool selectBlackboardType(qint64 identifier);
    // How many brands a menu of the open brochure type may carry; `defaultValue` where the
    // type sets no limit.
    qint64 lowerSelectionLimit(qint64 defaultValue) const;
    qint64 upperSelectionLimit(qint64 defaultValue) const;

    // --- The selection narrowed to the application of the open brochure type -------------
    std::pair<BrandSelection, BrandPriceTable> selectionsForBrochureType() const;
    BrandSelection highlightedBrandsForBrochureType(const BrandSelection &highlighted) const;

    // --- Beer products and the highlight --------------------------------------------------
    bool selectProduct(bool select, qint64 productIdentifier, qint64 brandIdentifier) override;
    std::optional<bool> isProductFormatSelected(qint64 productIdentifier, qint64 brandIdentifier) const override;
    // (changed, previous/requested brand, previous/requested product)
    std::tuple<bool, std::optional<qint64>, std::optional<qint64>>
    updateHighlightedProducts(bool highlight, qint64 productIdentifier, qint64 brandIdentifier);
    bool setHighlightedBrand(bool highlight, std::optional<qint64> brandIdentifier);
    std::optional<bool> isProductHighlighted(qint64 productIdentifier, qint64 brandIdentifier) const;
    // The catalogue brands with selected formats, highest position first.
    QList<Product> selectedProducts() const;

    // --- Prices, net prices, volumes, new-product marks -----------------------------------
    bool setPrice(double price, PriceType column, qint64 productIdentifier, qint64 brandIdentifier);
    std::optional<double> price(PriceType column, qint64 productIdentifier, qint64 brandIdentifier) const;
    bool setNetPrice(double netPrice, qint64 productIdentifier, qint64 brandIdentifier);
    std::optional<double> netPrice(qint64 productIdentifier, qint64 brandIdentifier) const;
    bool setVolume(std::optional<qint64> volume, qint64 productIdentifier, qint64 brandIdentifier);
    std::optional<qint64> volume(qint64 productIdentifier, qint64 brandIdentifier) const;
    bool setNewProductFlag(bool isNew, qint64 productIdentifier, qint64 brandIdentifier);
    std::optional<bool> newProductFlag(qint64 productIdentifier, qint64 brandIdentifier) const;
    // Moves every sale price to the new second column, or clears it; all or nothing.
    bool selectSecondPriceType(std::optional<PriceType> column);

    // --- Other drinks ---------------------------------------------------------------------
    bool selectBeverage(bool select, qint64 categoryIdentifier, qint64 productIdentifier, bool isCategory,
                        const std::optional<QString> &formatName);
    void setSelectedBeverages(const QList<std::pair<BeverageRef, QList<BeverageRef>>> &selection);
    QList<std::pair<qint64, QString>> selectedBeverageFormats(qint64 categoryIdentifier) const;
    QList<BeverageRef> customBeverages(qint64 categoryIdentifier, bool isCategory) const;
    BeverageRef addBeverage(const QString &name, qint64 parentIdentifier, bool isCategory);
    BeverageRef beverageInformation(qint64 categoryIdentifier, qint64 productIdentifier, bool isCategory,
                                    const std::optional<QString> &formatName) const;
    bool setBeverageDescription(const QString &description, qint64 identifier, bool isCategory);
    bool setBeveragePrice(PriceType priceType, qint64 productIdentifier, std::optional<double> price,
                          const QString &formatName);

private:
    const ApplicationInformation *catalogue() const { return m_source.applicationInformation(); }
    const Brochures *brochures() const;
    std::optional<BrochureType> openBrochureType() const;
    const Brochures::Type *openBrochureTypeRecord() const;
    const Product *catalogueBrand(qint64 brandIdentifier) const;
    // The catalogue format of a brand, or null: first brand with the id, first format with the id.
    const Product::ProductFormat *catalogueFormat(qint64 productIdentifier, qint64 brandIdentifier) const;
    bool offersPriceColumn(PriceType column) const;
    template <class Map>
    Map narrowedToOpenBrochureType(const Map &map) const;
    QList<SaveBrochuresOrder::Menu::BeerBrand> requestBeerBrands(const BrandPriceTable &prices) const;
    QList<SaveBrochuresOrder::Menu::OtherDrinkCategory> requestOtherDrinks(OrderRequestType requestType) const;
    void loadOtherDrinks(const QList<SaveBrochuresOrder::Menu::OtherDrinkCategory> &categories);

    const Brochures::Drink *catalogueDrinkCategory(qint64 categoryIdentifier) const;
    const Brochures::Drink::Product *catalogueDrinkProduct(qint64 categoryIdentifier, qint64 productIdentifier) const;
    void ensureCategoryEntry(qint64 categoryIdentifier);
    void ensureFormatEntry(qint64 categoryIdentifier, qint64 productIdentifier, const QString &formatName);
    void forgetBeverageProduct(qint64 productIdentifier);

    BrochureCatalogueSource m_source;
};

// Two drink names are one name when they match ignoring accents and letter case.
bool isSameBeverageName(const QString &left, const QString &right);

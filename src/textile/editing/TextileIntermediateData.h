#pragma once

// The textile order being composed while the user moves through the textile screens:
// the garment being chosen, the cart of one brand with its units per size, the colour
// remembered per garment, the font and text to print, the customer, and the file name
// and server identifier of the order. It keeps identifiers only; every catalogue look-up
// reads the session's catalogue (its textile part) at the moment it runs, and with no
// catalogue or no textile part every look-up finds nothing.
//
// Main thread only, like the screens that use it.

#include "core/base/OrderKey.h"
#include "core/base/OrderRequestType.h"
#include "core/base/TripleTuple.h"
#include "model/orders/SaveTextileOrder.h"
#include "model/catalogue/Textile.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class TextileIntermediateData {
public:
    // One cart line: one garment (brand, format, gender) in one colour.
    struct UniqueItem {
        qint64 brandIdentifier = 0;
        qint64 formatIdentifier = 0;
        qint64 genderIdentifier = 0;
        qint64 colorIdentifier = 0;

        bool operator==(const UniqueItem &) const = default;
    };
    struct SizeQuantity {
        qint64 sizeIdentifier = 0;
        quint64 quantity = 0;

        bool operator==(const SizeQuantity &) const = default;
    };
    struct CartLine {
        UniqueItem item;
        QList<SizeQuantity> sizes;

        bool operator==(const CartLine &) const = default;
    };
    // A cart line resolved against the catalogue: its first article and its sizes in
    // the catalogue's size order.
    struct CartItem {
        Textile::Item item;
        QList<SizeQuantity> sizes;
    };
    using FormatAndGender = std::pair<qint64, qint64>;

    std::optional<qint64> selectedBrandIdentifier;
    std::optional<FormatAndGender> selectedFormatAndGenderIdentifier;
    std::optional<qint64> selectedColorIdentifier;
    QHash<qint64, quint64> selectedSizes;
    QList<CartLine> order;
    std::optional<QString> orderComment;
    std::optional<qint64> typographyIdentifier;
    std::optional<QString> customizedText;
    QHash<TripleTuple<qint64>, qint64> selectedColors;
    std::optional<SaveTextileOrder::Customer> customer;
    std::optional<QString> filename;
    std::optional<qint64> orderIdentifier;
    // The key of placing this order (see OrderKey), made when the order is started: a
    // placing whose answer was lost, tapped again, is the same order. Once an answer takes
    // or refuses it, on whatever road, the next placing goes under the next key
    // (OrderHandOver::currentPlacingKey).
    QString placingKey = OrderKey::make();

    TextileIntermediateData() = default;

    // --- The shared instance ---------------------------------------------------------
    // Made empty on first use; replaced by a fresh one on the menu's reset and when a
    // saved order is opened for editing. Screens read it anew each time they use it.
    static std::shared_ptr<TextileIntermediateData> shared();
    static void installShared(std::shared_ptr<TextileIntermediateData> order);
    static std::shared_ptr<TextileIntermediateData> replaceSharedWithFresh();

    // --- Checks and the request --------------------------------------------------------
    // Everything that stops the order from being sent, as the Spanish texts, in order.
    QStringList validationErrors() const;
    // The order for one request type; nothing when `validate` is asked and a check
    // fails, or when no textile section is open (the order has no section to name).
    std::optional<SaveTextileOrder> makeSaveTextileOrder(OrderRequestType type, bool validate) const;

    // --- Loading -------------------------------------------------------------------------
    // Takes over a stored or fetched order: its cart (lines whose article the catalogue
    // no longer holds are left out), customer, text, font, comment, file name and server
    // identifier. Selections and remembered colours stay.
    void loadOrder(const SaveTextileOrder &saved);

    // --- The garment being chosen ------------------------------------------------------------
    std::optional<qint64> selectedBrand() const;
    bool selectBrand(std::optional<qint64> brandIdentifier);
    std::optional<FormatAndGender> selectedFormatAndGender() const;
    bool selectFormatAndGender(std::optional<FormatAndGender> formatAndGender);
    std::optional<qint64> selectedColor() const;
    bool selectColor(std::optional<qint64> colorIdentifier);
    bool setSizeQuantity(quint64 units, qint64 sizeIdentifier);
    std::optional<QHash<qint64, quint64>> sizesForSelection() const;

    // --- The cart ------------------------------------------------------------------------
    // Sets (replaces) the units of one article; 0 takes its size out of the cart.
    bool addItem(quint64 quantity, qint64 textileId);
    // Nothing as soon as one size of a line has no article in the catalogue.
    std::optional<QList<CartItem>> cartItems() const;
    static bool lineMatchesArticle(const UniqueItem &line, const Textile::Item &article);
    static UniqueItem uniqueItem(const Textile::Item &article);
    // Removes the first line of that garment with all its sizes; false when none.
    bool removeLine(const UniqueItem &line);

    // --- Remembered colours and the font -----------------------------------------------------
    bool rememberColor(qint64 colorIdentifier, qint64 brandIdentifier, qint64 formatIdentifier, qint64 genderIdentifier);
    std::optional<qint64> rememberedColor(qint64 brandIdentifier, qint64 formatIdentifier, qint64 genderIdentifier) const;
    bool selectTypography(qint64 typographyIdentifier);
    std::optional<qint64> selectedTypography() const;

    // The textile part of the session's catalogue, or null.
    static const Textile *catalogue();
    // Units of every size of every line.
    quint64 totalUnits() const;

private:
    static bool anyArticle(const std::function<bool(const Textile::Item &)> &matches);
};

inline size_t qHash(const TextileIntermediateData::UniqueItem &item, size_t seed = 0) noexcept
{
    return qHashMulti(seed, item.brandIdentifier, item.formatIdentifier, item.genderIdentifier, item.colorIdentifier);
}

/*
 * Holds the textile order being edited as one shared object: the customer, the text and font, the
 * current product selection and the cart. Product and font choices are checked against the
 * catalogue when set and again when read, so a choice the catalogue has since lost reads as none.
 * A cart line stands for a garment (brand, format, gender, colour) with its sizes and quantities;
 * cartItems() and makeSaveTextileOrder() match it to catalogue articles. A saved order comes in
 * through loadOrder() and goes out through makeSaveTextileOrder(), which can run
 * validationErrors() first.
 */
#include "textile/editing/TextileIntermediateData.h"

#include "session/AppSingleton.h"


#include <algorithm>
#include <limits>

namespace {

// The one place the shared pointer lives. As a local static it is created on first use, so it does
// not depend on the initialisation order of other files.
std::shared_ptr<TextileIntermediateData> &sharedSlot()
{
    static std::shared_ptr<TextileIntermediateData> current;
    return current;
}

const Textile::Item *articleWithIdentifier(const Textile &textile, qint64 identifier)
{
    for (const Textile::Item &item : textile.items) {
        if (item.identifier == identifier)
            return &item;
    }
    return nullptr;
}

// An article is one garment in one size, so the line's four identifiers need the size beside them
// to name a single article.
const Textile::Item *articleOfLine(const Textile &textile, const TextileIntermediateData::UniqueItem &line,
                                   qint64 sizeIdentifier)
{
    for (const Textile::Item &item : textile.items) {
        if (TextileIntermediateData::lineMatchesArticle(line, item) && item.sizeIdentifier == sizeIdentifier)
            return &item;
    }
    return nullptr;
}

bool hasSize(const Textile &textile, qint64 sizeIdentifier)
{
    return std::any_of(textile.sizes.begin(), textile.sizes.end(),
                       [sizeIdentifier](const Textile::Size &size) { return size.identifier == sizeIdentifier; });
}

// Absent and empty count the same here; checks that must tell them apart test the optional
// directly.
bool isEmptyText(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

} // namespace

// --- the shared instance ------------------------------------------------------------

std::shared_ptr<TextileIntermediateData> TextileIntermediateData::shared()
{
    auto &slot = sharedSlot();
    // Created on demand, so callers get a usable object even before any order was started or
    // loaded.
    if (!slot)
        slot = std::make_shared<TextileIntermediateData>();
    return slot;
}

// Installing a null pointer empties the slot, and the next shared() call then starts a blank
// order.
void TextileIntermediateData::installShared(std::shared_ptr<TextileIntermediateData> order)
{
    sharedSlot() = std::move(order);
}

// Whoever still holds the old pointer keeps the old order alive and would go on editing it, so
// screens have to ask shared() again after this.
std::shared_ptr<TextileIntermediateData> TextileIntermediateData::replaceSharedWithFresh()
{
    auto fresh = std::make_shared<TextileIntermediateData>();
    installShared(fresh);
    return fresh;
}

// The pointer leads into the application information held by AppSingleton. It is fetched anew for
// each operation here and must not be kept beyond a change of that information.
const Textile *TextileIntermediateData::catalogue()
{
    const auto &information = AppSingleton::shared().applicationInformation;
    if (!information || !information->textile)
        return nullptr;
    return &*information->textile;
}

// Without a catalogue the answer is false, so the setters built on this reject every value and the
// getters report no choice.
bool TextileIntermediateData::anyArticle(const std::function<bool(const Textile::Item &)> &matches)
{
    const Textile *textile = catalogue();
    return textile && std::any_of(textile->items.begin(), textile->items.end(), matches);
}

// The size is left out on purpose: all sizes of one garment match the same line.
bool TextileIntermediateData::lineMatchesArticle(const UniqueItem &line, const Textile::Item &article)
{
    return article.brandIdentifier == line.brandIdentifier && article.typeIdentifier == line.formatIdentifier
           && article.genderIdentifier == line.genderIdentifier && article.colorIdentifier == line.colorIdentifier;
}

TextileIntermediateData::UniqueItem TextileIntermediateData::uniqueItem(const Textile::Item &article)
{
    // The values are given by position, so their order must follow the members of UniqueItem; the
    // article's type is what the line calls format.
    return UniqueItem{article.brandIdentifier, article.typeIdentifier, article.genderIdentifier, article.colorIdentifier};
}

// Counts pieces, not lines: a garment with 2 of one size and 3 of another, plus a second garment
// with 4, gives 9.
quint64 TextileIntermediateData::totalUnits() const
{
    quint64 total = 0;
    for (const CartLine &line : order) {
        for (const SizeQuantity &size : line.sizes)
            total += size.quantity;
    }
    return total;
}

// --- selection ------------------------------------------------------------------------

std::optional<qint64> TextileIntermediateData::selectedBrand() const
{
    // The stored identifier is not cleared when the catalogue lacks it, only hidden, so it counts
    // again if a later catalogue has the brand.
    if (!selectedBrandIdentifier)
        return std::nullopt;
    const qint64 brand = *selectedBrandIdentifier;
    if (!anyArticle([brand](const Textile::Item &item) { return item.brandIdentifier == brand; }))
        return std::nullopt;
    return brand;
}

// Choosing a brand, even the current one again, starts the rest of the selection over, because
// format, colour and sizes depend on it. An unknown brand changes nothing.
bool TextileIntermediateData::selectBrand(std::optional<qint64> brandIdentifier)
{
    if (!brandIdentifier) {
        // Only the brand itself is cleared. The format and colour stay stored but read as none,
        // since their getters need a brand.
        selectedBrandIdentifier.reset();
        return true;
    }
    const qint64 brand = *brandIdentifier;
    if (!anyArticle([brand](const Textile::Item &item) { return item.brandIdentifier == brand; }))
        return false;
    selectedBrandIdentifier = brand;
    selectedFormatAndGenderIdentifier.reset();
    selectedColorIdentifier.reset();
    selectedSizes.clear();
    return true;
}

std::optional<TextileIntermediateData::FormatAndGender> TextileIntermediateData::selectedFormatAndGender() const
{
    if (!selectedBrandIdentifier || !selectedFormatAndGenderIdentifier)
        return std::nullopt;
    const qint64 brand = *selectedBrandIdentifier;
    const FormatAndGender pair = *selectedFormatAndGenderIdentifier;
    // The pair has to exist together in one article of the brand; a format and a gender that occur
    // only in different articles do not count.
    if (!anyArticle([&](const Textile::Item &item) {
            return item.brandIdentifier == brand && item.typeIdentifier == pair.first
                   && item.genderIdentifier == pair.second;
        }))
        return std::nullopt;
    return pair;
}

bool TextileIntermediateData::selectFormatAndGender(std::optional<FormatAndGender> formatAndGender)
{
    if (!formatAndGender) {
        selectedFormatAndGenderIdentifier.reset();
        return true;
    }
    // A format can be judged only within a brand, so the brand must be chosen first.
    if (!selectedBrandIdentifier)
        return false;
    const qint64 brand = *selectedBrandIdentifier;
    const FormatAndGender pair = *formatAndGender;
    if (!anyArticle([&](const Textile::Item &item) {
            return item.brandIdentifier == brand && item.typeIdentifier == pair.first
                   && item.genderIdentifier == pair.second;
        }))
        return false;
    selectedFormatAndGenderIdentifier = pair;
    // The colour belonged to the former format and gender and may not exist for the new pair.
    selectedColorIdentifier.reset();
    return true;
}

// The colour holds only as the last part of a full garment: brand, format, gender and colour must
// meet in one article.
std::optional<qint64> TextileIntermediateData::selectedColor() const
{
    if (!selectedBrandIdentifier || !selectedFormatAndGenderIdentifier || !selectedColorIdentifier)
        return std::nullopt;
    const UniqueItem wanted{*selectedBrandIdentifier, selectedFormatAndGenderIdentifier->first,
                            selectedFormatAndGenderIdentifier->second, *selectedColorIdentifier};
    if (!anyArticle([&](const Textile::Item &item) { return lineMatchesArticle(wanted, item); }))
        return std::nullopt;
    return *selectedColorIdentifier;
}

bool TextileIntermediateData::selectColor(std::optional<qint64> colorIdentifier)
{
    if (!colorIdentifier) {
        selectedColorIdentifier.reset();
        return true;
    }
    // The order of calls is brand, then format and gender, then colour; each step is refused while
    // an earlier one is open.
    if (!selectedBrandIdentifier || !selectedFormatAndGenderIdentifier)
        return false;
    const UniqueItem wanted{*selectedBrandIdentifier, selectedFormatAndGenderIdentifier->first,
                            selectedFormatAndGenderIdentifier->second, *colorIdentifier};
    if (!anyArticle([&](const Textile::Item &item) { return lineMatchesArticle(wanted, item); }))
        return false;
    selectedColorIdentifier = *colorIdentifier;
    // Quantities entered for the former colour must not carry over to the new one.
    selectedSizes.clear();
    return true;
}

// Keeps the quantity in the selection only; the cart changes through addItem(). The size must be
// in the catalogue's size list, but no check is made that the chosen garment comes in it. Zero is
// stored like any other number.
bool TextileIntermediateData::setSizeQuantity(quint64 units, qint64 sizeIdentifier)
{
    const Textile *textile = catalogue();
    if (!textile || !hasSize(*textile, sizeIdentifier))
        return false;
    selectedSizes.insert(sizeIdentifier, units);
    return true;
}

std::optional<QHash<qint64, quint64>> TextileIntermediateData::sizesForSelection() const
{
    if (!selectedBrandIdentifier || !selectedFormatAndGenderIdentifier)
        return std::nullopt;
    const Textile *textile = catalogue();
    if (!textile)
        return std::nullopt;
    // A single size that the catalogue's list lacks makes the whole answer empty, rather than
    // giving part of the quantities.
    for (auto it = selectedSizes.cbegin(); it != selectedSizes.cend(); ++it) {
        if (!hasSize(*textile, it.key()))
            return std::nullopt;
    }
    // The cart has the first say: if it holds a line of the chosen brand, format and gender, the
    // quantities come from there. The entered ones are returned when no line matches or when the
    // cart cannot be matched to the catalogue.
    const auto cart = cartItems();
    if (!cart)
        return selectedSizes;
    for (const CartItem &entry : *cart) {
        if (entry.item.brandIdentifier == *selectedBrandIdentifier
            && entry.item.typeIdentifier == selectedFormatAndGenderIdentifier->first
            && entry.item.genderIdentifier == selectedFormatAndGenderIdentifier->second) {
            QHash<qint64, quint64> sizes;
            for (const SizeQuantity &size : entry.sizes)
                sizes.insert(size.sizeIdentifier, size.quantity);
            return sizes;
        }
    }
    return selectedSizes;
}

// --- the cart -------------------------------------------------------------------------

bool TextileIntermediateData::addItem(quint64 quantity, qint64 textileId)
{
    // Sets the quantity of one article in the cart; it replaces and does not add. With 2 of S and
    // 5 of M in the line, a call with 3 for M leaves 2 of S and 3 of M.
    const Textile *textile = catalogue();
    const Textile::Item *article = textile ? articleWithIdentifier(*textile, textileId) : nullptr;
    if (!article)
        return false;
    // A cart holds one brand only. The check runs before anything is changed, so a refused article
    // leaves the cart as it was, and it applies to a quantity of zero too.
    for (const CartLine &line : std::as_const(order)) {
        if (line.item.brandIdentifier != article->brandIdentifier)
            return false;
    }
    const UniqueItem key = uniqueItem(*article);
    qsizetype index = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (order.at(i).item == key) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        // The line is made before the quantity is looked at. With zero for a garment not in the
        // cart, it is added here and removed again below, and the call still succeeds.
        order.append(CartLine{key, {}});
        index = order.size() - 1;
    }
    CartLine &line = order[index];
    // All entries of the size go, not just the first, because loadOrder() can leave several
    // entries of one size in a line.
    line.sizes.removeIf([article](const SizeQuantity &size) { return size.sizeIdentifier == article->sizeIdentifier; });
    if (quantity == 0) {
        // A line that lost its last size must go, since its garment would otherwise stay in the
        // cart with no units. The reference to the line is not used after this.
        if (line.sizes.isEmpty())
            order.removeAt(index);
    } else {
        line.sizes.append(SizeQuantity{article->sizeIdentifier, quantity});
    }
    return true;
}

std::optional<QList<TextileIntermediateData::CartItem>> TextileIntermediateData::cartItems() const
{
    const Textile *textile = catalogue();
    // An empty cart needs no catalogue to be described, so it gives an empty list. A filled one
    // cannot be matched and gives no value, which lets callers tell "nothing in it" from "not
    // known".
    if (!textile)
        return order.isEmpty() ? std::optional<QList<CartItem>>(QList<CartItem>()) : std::nullopt;
    QList<CartItem> items;
    for (const CartLine &line : order) {
        for (const SizeQuantity &size : line.sizes) {
            // One size without an article makes the whole result empty, so callers never see a
            // cart with entries silently missing.
            if (!articleOfLine(*textile, line.item, size.sizeIdentifier))
                return std::nullopt;
        }
        // The line is represented by the first catalogue article of its garment. That article's
        // own size is incidental; the sizes ordered are in the list beside it.
        const Textile::Item *first = nullptr;
        for (const Textile::Item &item : textile->items) {
            if (lineMatchesArticle(line.item, item)) {
                first = &item;
                break;
            }
        }
        if (!first)
            return std::nullopt; // a line without sizes names no article at all
        // Sizes the catalogue's size list lacks have no position: they go last.
        const auto position = [textile](qint64 sizeIdentifier) -> qint64 {
            for (const Textile::Size &size : textile->sizes) {
                if (size.identifier == sizeIdentifier)
                    return size.position;
            }
            return std::numeric_limits<qint64>::max();
        };
        QList<SizeQuantity> sizes = line.sizes;
        // Sorted on a copy, so the cart keeps its own order. If the catalogue lists S, M, L and
        // the cart holds L then S, the result is S, L; equal positions keep their cart order.
        std::stable_sort(sizes.begin(), sizes.end(), [&](const SizeQuantity &left, const SizeQuantity &right) {
            return position(left.sizeIdentifier) < position(right.sizeIdentifier);
        });
        items.append(CartItem{*first, sizes});
    }
    return items;
}

bool TextileIntermediateData::removeLine(const UniqueItem &line)
{
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (order.at(i).item == line) {
            order.removeAt(i);
            return true;
        }
    }
    return false;
}

// --- remembered colours and font ------------------------------------------------------------

bool TextileIntermediateData::rememberColor(qint64 colorIdentifier, qint64 brandIdentifier, qint64 formatIdentifier,
                                            qint64 genderIdentifier)
{
    // Remembers a colour per brand, format and gender, apart from the current selection, so
    // selectBrand() and selectFormatAndGender() do not clear it. Only a colour in which the
    // garment exists is accepted.
    const UniqueItem wanted{brandIdentifier, formatIdentifier, genderIdentifier, colorIdentifier};
    if (!anyArticle([&](const Textile::Item &item) { return lineMatchesArticle(wanted, item); }))
        return false;
    selectedColors.insert(TripleTuple<qint64>{brandIdentifier, formatIdentifier, genderIdentifier}, colorIdentifier);
    return true;
}

std::optional<qint64> TextileIntermediateData::rememberedColor(qint64 brandIdentifier, qint64 formatIdentifier,
                                                               qint64 genderIdentifier) const
{
    // Looks for the garment in any colour first, so a colour remembered for a garment that left
    // the catalogue is not returned.
    if (!anyArticle([&](const Textile::Item &item) {
            return item.brandIdentifier == brandIdentifier && item.typeIdentifier == formatIdentifier
                   && item.genderIdentifier == genderIdentifier;
        }))
        return std::nullopt;
    const auto found = selectedColors.constFind(TripleTuple<qint64>{brandIdentifier, formatIdentifier, genderIdentifier});
    if (found == selectedColors.cend())
        return std::nullopt;
    return *found;
}

bool TextileIntermediateData::selectTypography(qint64 identifier)
{
    const Textile *textile = catalogue();
    if (!textile
        || std::none_of(textile->typographies.begin(), textile->typographies.end(),
                        [identifier](const Textile::Typography &font) { return font.identifier == identifier; }))
        return false;
    typographyIdentifier = identifier;
    return true;
}

std::optional<qint64> TextileIntermediateData::selectedTypography() const
{
    // The font may have been loaded with a saved order without any check, so it is compared with
    // the catalogue on reading.
    const Textile *textile = catalogue();
    if (!typographyIdentifier || !textile)
        return std::nullopt;
    const qint64 identifier = *typographyIdentifier;
    if (std::none_of(textile->typographies.begin(), textile->typographies.end(),
                     [identifier](const Textile::Typography &font) { return font.identifier == identifier; }))
        return std::nullopt;
    return identifier;
}

// --- loading ----------------------------------------------------------------------------------

void TextileIntermediateData::loadOrder(const SaveTextileOrder &saved)
{
    // Without a catalogue no line can be matched to a garment, so the cart loads empty while the
    // comment, font, text and customer still come in.
    const Textile *textile = catalogue();
    QList<CartLine> cart;
    if (textile) {
        // Lines of one garment gather in the order their first line came; entries are
        // not merged, so two lines of one article give two entries of one size.
        for (const SaveTextileOrder::Order::OrderLine &orderLine : saved.orderInformation.orderLines) {
            const Textile::Item *article = articleWithIdentifier(*textile, orderLine.textileId);
            // An article the catalogue no longer has is dropped from the cart without notice.
            if (!article)
                continue;
            const UniqueItem key = uniqueItem(*article);
            auto line = std::find_if(cart.begin(), cart.end(), [&key](const CartLine &l) { return l.item == key; });
            if (line == cart.end()) {
                cart.append(CartLine{key, {}});
                // Appending can move the list's storage and invalidate the iterator, so it is
                // taken anew from the end.
                line = cart.end() - 1;
            }
            line->sizes.append(SizeQuantity{article->sizeIdentifier, orderLine.quantity});
        }
    }
    // The cart is replaced as a whole, not added to. Its lines were not put through addItem(), so
    // the one-brand rule is not checked here.
    order = cart;
    orderComment = saved.orderInformation.orderComment;
    typographyIdentifier = saved.orderInformation.typographyId;
    customizedText = saved.orderInformation.message;
    customer = saved.customer;
    filename = saved.filename;
    // Kept, so that a draft the server holds is placed as that order, not a second one.
    orderIdentifier = saved.orderIdentifier;
}

// --- checks and the request --------------------------------------------------------------------

QStringList TextileIntermediateData::validationErrors() const
{
    QStringList errors;
    // Messages are collected rather than stopping at the first, so the user sees all of them at
    // once. Without a customer a single message stands for all the customer fields.
    if (!customer) {
        errors.append(QStringLiteral("El cliente no es válido"));
    } else {
        if (isEmptyText(customer->orvo))
            errors.append(QStringLiteral("Debe rellenar primero el código cliente."));
        // An absent name passes and only a present, empty one is reported, unlike the code, email
        // and telephone, which are required either way. The same holds for the contact name.
        if (customer->name && customer->name->isEmpty())
            errors.append(QStringLiteral("Debe rellenar primero el nombre del establecimiento."));
        if (customer->contactName && customer->contactName->isEmpty())
            errors.append(QStringLiteral("Debe introducir un nombre de contacto."));
        if (isEmptyText(customer->email))
            errors.append(QStringLiteral("Debe introducir un email."));
        if (isEmptyText(customer->telephone))
            errors.append(QStringLiteral("Debe introducir un teléfono."));
    }
    const Textile *textile = catalogue();
    // Without a catalogue the default limits of Textile::Validations apply, so the text and cart
    // checks still run.
    const Textile::Validations limits = textile ? textile->validations : Textile::Validations{};
    if (!isEmptyText(customizedText)) {
        if (!limits.messageFits(*customizedText))
            errors.append(QStringLiteral("El texto a mostrar debe de tener una longitud máxima de ")
                          + QString::number(limits.maximumNumberOfCharactersForMessage));
    } else {
        errors.append(QStringLiteral("Debe rellenar el texto a mostrar"));
    }
    if (!limits.cartMeetsMinimum(qint64(totalUnits())))
        errors.append(QStringLiteral("El carrito debe contener al menos ") + QString::number(limits.minimumOrderAmount)
                      + QStringLiteral(" artículos."));
    // Uses the checked getter, so a font that the catalogue has dropped is reported just like no
    // font at all.
    if (!selectedTypography())
        errors.append(QStringLiteral("Seleccione una tipografía válida"));
    return errors;
}

std::optional<SaveTextileOrder> TextileIntermediateData::makeSaveTextileOrder(OrderRequestType type, bool validate) const
{
    // Without validation an incomplete order can be built too. The checks are skipped altogether
    // in that case, and the caller gets no word of what is lacking.
    if (validate && !validationErrors().isEmpty())
        return std::nullopt;
    // The request must name its section, so there is no order without one, whether or not
    // validation was asked for.
    const std::optional<ApplicationType> section = AppSingleton::shared().actualApplicationType;
    if (!section)
        return std::nullopt;
    SaveTextileOrder built;
    built.save = type;
    built.orderInformation.message = customizedText.value_or(QString());
    built.orderInformation.applicationType = *section;
    // The stored identifier goes out as it is; only with validation is it known to be in the
    // catalogue.
    built.orderInformation.typographyId = typographyIdentifier;
    built.orderInformation.orderComment = orderComment;
    if (const Textile *textile = catalogue()) {
        for (const CartLine &line : order) {
            // The garment's articles are gathered once per line, so each size below searches a few
            // entries and not the whole catalogue. The pointers lead into the catalogue and serve
            // only within this loop.
            QList<const Textile::Item *> matching;
            for (const Textile::Item &item : textile->items) {
                if (lineMatchesArticle(line.item, item))
                    matching.append(&item);
            }
            // Each size becomes an order line of its own: a garment with 2 of S and 3 of M gives
            // two, each with the identifier of its article.
            for (const SizeQuantity &size : line.sizes) {
                const auto article = std::find_if(matching.begin(), matching.end(), [&size](const Textile::Item *item) {
                    return item->sizeIdentifier == size.sizeIdentifier;
                });
                // A size the catalogue no longer holds has no article to send: left out.
                if (article != matching.end())
                    built.orderInformation.orderLines.append(
                        SaveTextileOrder::Order::OrderLine{(*article)->identifier, size.quantity});
            }
        }
    }
    if (customer) {
        built.customer = customer;
    } else {
        // Reached only without validation, since a missing customer counts as an error. Name and
        // contact name are set to present but empty texts; the other members keep their defaults.
        SaveTextileOrder::Customer blank;
        blank.name = QString();
        blank.contactName = QString();
        built.customer = blank;
    }
    // Together with loadOrder() this carries the file name and order identifier through editing
    // unchanged.
    built.filename = filename;
    built.orderIdentifier = orderIdentifier;
    return built;
}

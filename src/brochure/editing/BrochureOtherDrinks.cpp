// The other drinks of the menu: categories and, in each, products offered in one or more
// formats, from the catalogue or typed by the user (negative identifiers). The entries
// handed out are the stored objects themselves.

#include "brochure/editing/BrochureIntermediateData.h"

#include "brochure/editing/DrinkList.h"

#include <QLocale>

#include <algorithm>

using BeverageRef = BrochureIntermediateData::BeverageRef;

namespace {

// Decomposition splits an accented letter into its base letter and a non-spacing mark, and the
// loop drops the mark: "Café" becomes "cafe". A letter without such a decomposition, like "ø",
// stays as it is. Lower case follows the default locale, so a folded name should only be compared
// with one folded under the same locale.
QString withoutDiacritics(const QString &name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (character.category() != QChar::Mark_NonSpacing)
            folded.append(character);
    }
    return QLocale().toLower(folded);
}

// Each call makes a new object. It becomes part of the state only when the caller appends it to
// one of the two information lists; until then, changes to it stay outside the state.
BeverageRef makeEntry(qint64 identifier, bool isCategory, const QString &name, qint64 position,
                      const std::optional<QString> &description, std::optional<double> price1 = std::nullopt,
                      std::optional<double> price2 = std::nullopt,
                      const std::optional<QString> &formatName = std::nullopt)
{
    return std::make_shared<BrochureIntermediateData::BeverageIdentifier>(identifier, isCategory, name, position,
                                                                          description, price1, price2, formatName);
}

// A stored entry takes from the catalogue what it lacks, and keeps it from then on.
BeverageRef completedFromCatalogue(const BeverageRef &stored, const BeverageRef &fromCatalogue)
{
    // The catalogue copy is handed out without being stored, so a caller that edits it changes
    // nothing in the state.
    if (!stored)
        return fromCatalogue;
    if (fromCatalogue) {
        // Only unset fields are filled, so a description or price the user has set wins over the
        // catalogue. Name and position are not touched. A typed product has no catalogue entry,
        // which is why its product-level entry keeps its missing format name; ensureFormatEntry
        // and customBeverages recognise it by that.
        if (!stored->description)
            stored->description = fromCatalogue->description;
        if (!stored->price1)
            stored->price1 = fromCatalogue->price1;
        if (!stored->price2)
            stored->price2 = fromCatalogue->price2;
        if (!stored->formatName)
            stored->formatName = fromCatalogue->formatName;
    }
    return stored;
}

// The order of the list matters: where several entries match, such as the formats of one product,
// the one stored earliest is returned. The result is null when none matches.
BeverageRef firstWith(const QList<BeverageRef> &entries, const std::function<bool(const BeverageRef &)> &matches)
{
    for (const auto &entry : entries) {
        if (matches(entry))
            return entry;
    }
    return nullptr;
}

} // namespace

// The comparison addBeverage uses to find a drink that already exists under the typed name. "CAFE"
// and "Café" are the same, but spaces count, so "Tea " and "Tea" differ.
bool isSameBeverageName(const QString &left, const QString &right)
{
    return withoutDiacritics(left) == withoutDiacritics(right);
}

// The pointer leads into the catalogue's own list and must not be kept beyond a change of that
// list. It is null without a catalogue as well as for an unknown identifier, so callers need only
// one test.
const Brochures::Drink *BrochureIntermediateData::catalogueDrinkCategory(qint64 categoryIdentifier) const
{
    const Brochures *part = brochures();
    if (!part)
        return nullptr;
    for (const auto &category : part->drinks) {
        if (category.id == categoryIdentifier)
            return &category;
    }
    return nullptr;
}

// Looks only inside the given category; a product the catalogue lists under a different category
// is not found through this one.
const Brochures::Drink::Product *BrochureIntermediateData::catalogueDrinkProduct(qint64 categoryIdentifier,
                                                                                 qint64 productIdentifier) const
{
    const Brochures::Drink *category = catalogueDrinkCategory(categoryIdentifier);
    if (!category)
        return nullptr;
    for (const auto &product : category->products) {
        if (product.id == productIdentifier)
            return &product;
    }
    return nullptr;
}

// The selection is the gate: a category that is not selected, or a product missing from its set,
// gives null even if an entry is stored for it. Past the gate the stored entry is preferred and
// completed from the catalogue, and a fresh catalogue copy serves when nothing is stored. Callers
// get the stored object itself, so writing to it changes the state.
BeverageRef BrochureIntermediateData::beverageInformation(qint64 categoryIdentifier, qint64 productIdentifier,
                                                          bool isCategory,
                                                          const std::optional<QString> &formatName) const
{
    const auto selected = selectedBeverages.constFind(categoryIdentifier);
    if (selected == selectedBeverages.constEnd())
        return nullptr;

    if (isCategory) {
        BeverageRef fromCatalogue;
        if (const auto *category = catalogueDrinkCategory(categoryIdentifier))
            fromCatalogue = makeEntry(category->id, true, category->name, category->position, category->description);
        const BeverageRef stored = firstWith(beverageCategoryInformation, [categoryIdentifier](const BeverageRef &entry) {
            return entry->identifier == categoryIdentifier;
        });
        return completedFromCatalogue(stored, fromCatalogue);
    }

    if (!selected->contains(productIdentifier))
        return nullptr;
    BeverageRef fromCatalogue;
    // The catalogue's prices are left out on purpose of the call: the copy has none, so completing
    // a stored entry cannot bring back a price that was cleared with setBeveragePrice.
    if (const auto *product = catalogueDrinkProduct(categoryIdentifier, productIdentifier))
        fromCatalogue = makeEntry(product->id, false, product->name, product->position, product->description,
                                  std::nullopt, std::nullopt, product->formatName);
    // With a format name only the entry of exactly that format matches. Without one, the first
    // entry of the product does, be it the product-level entry or that of some format.
    const BeverageRef stored = firstWith(beverageProductInformation, [&](const BeverageRef &entry) {
        return entry->identifier == productIdentifier && (!formatName || entry->formatName == formatName);
    });
    return completedFromCatalogue(stored, fromCatalogue);
}

// Keeps the list at one entry per category by adding only when none is stored. A category the
// catalogue does not know gets an empty name and the highest position among the selected
// categories: with positions 2 and 5 it is 5, and with no others it is 0.
void BrochureIntermediateData::ensureCategoryEntry(qint64 categoryIdentifier)
{
    if (firstWith(beverageCategoryInformation,
                  [categoryIdentifier](const BeverageRef &entry) { return entry->identifier == categoryIdentifier; }))
        return;
    if (const auto *category = catalogueDrinkCategory(categoryIdentifier)) {
        beverageCategoryInformation.append(
            makeEntry(category->id, true, category->name, category->position, category->description));
        return;
    }
    qint64 position = 0;
    for (auto key = selectedBeverages.cbegin(); key != selectedBeverages.cend(); ++key) {
        if (const auto information = beverageInformation(key.key(), 0, true, std::nullopt))
            position = std::max(position, information->position);
    }
    beverageCategoryInformation.append(makeEntry(categoryIdentifier, true, QString(), position, std::nullopt));
}

// Looks for the data of a new format in a fixed order: an existing entry, the catalogue, the
// product-level entry of a typed product, and last a nameless entry at the highest position in
// use. New entries start without prices; setBeveragePrice fills them in later.
void BrochureIntermediateData::ensureFormatEntry(qint64 categoryIdentifier, qint64 productIdentifier,
                                                 const QString &formatName)
{
    // An entry is identified by product and format alone, without the category. Categories that
    // list the same product therefore share its entries and prices.
    if (firstWith(beverageProductInformation, [&](const BeverageRef &entry) {
            return entry->identifier == productIdentifier && entry->formatName == formatName;
        }))
        return;
    if (const auto *product = catalogueDrinkProduct(categoryIdentifier, productIdentifier)) {
        beverageProductInformation.append(makeEntry(product->id, false, product->name, product->position,
                                                    product->description, std::nullopt, std::nullopt, formatName));
        return;
    }
    // A typed product: its product-level entry is the template of its formats.
    if (const auto typed = firstWith(beverageProductInformation, [productIdentifier](const BeverageRef &entry) {
            return entry->identifier == productIdentifier && !entry->formatName;
        })) {
        beverageProductInformation.append(makeEntry(productIdentifier, false, typed->name, typed->position,
                                                    typed->description, std::nullopt, std::nullopt, formatName));
        return;
    }
    qint64 position = 0;
    for (auto category = selectedBeverages.cbegin(); category != selectedBeverages.cend(); ++category) {
        for (const qint64 product : *category) {
            if (const auto information = beverageInformation(category.key(), product, false, std::nullopt))
                position = std::max(position, information->position);
        }
    }
    beverageProductInformation.append(
        makeEntry(productIdentifier, false, QString(), position, std::nullopt, std::nullopt, std::nullopt, formatName));
}

// Drops the product-level entry, the entries of all formats and the format set together. The
// category sets are not touched, and since entries are shared between categories, the caller must
// first make sure that no selected category still lists the product.
void BrochureIntermediateData::forgetBeverageProduct(qint64 productIdentifier)
{
    beverageProductInformation.removeIf(
        [productIdentifier](const BeverageRef &entry) { return entry->identifier == productIdentifier; });
    selectedProductFormat.remove(productIdentifier);
}

// Covers four cases: selecting or dropping a category, and selecting or dropping a product.
// Selecting a product requires a format name; dropping one without a format name removes it with
// all its formats. A call that finds nothing to do returns false and leaves the state alone.
bool BrochureIntermediateData::selectBeverage(bool select, qint64 categoryIdentifier, qint64 productIdentifier,
                                              bool isCategory, const std::optional<QString> &formatName)
{
    if (isCategory) {
        if (select) {
            // Selecting a category again must not reach the insert below, which would replace its
            // set of products with an empty one.
            if (selectedBeverages.contains(categoryIdentifier))
                return false;
            selectedBeverages.insert(categoryIdentifier, {});
            ensureCategoryEntry(categoryIdentifier);
            return true;
        }
        if (!selectedBeverages.contains(categoryIdentifier))
            return false;
        // The category is taken out of the map before its products are examined; otherwise the
        // search for other categories listing a product would find this one, and nothing would be
        // forgotten.
        const QSet<qint64> products = selectedBeverages.take(categoryIdentifier);
        // The answer reports a product that had no entry at all (an out-of-step order),
        // but nothing of the category's products is left behind either way: every entry
        // and format set goes, unless another selected category still lists the product.
        const bool answer = removeBeveragesWithIdentifiers(true, products, *this);
        for (const qint64 product : products) {
            const bool elsewhere = std::any_of(selectedBeverages.cbegin(), selectedBeverages.cend(),
                                               [product](const QSet<qint64> &set) { return set.contains(product); });
            if (!elsewhere)
                forgetBeverageProduct(product);
        }
        return answer;
    }

    if (select) {
        if (!formatName)
            return false;
        const auto category = selectedBeverages.constFind(categoryIdentifier);
        // Only the full combination of category, product and format counts as already selected. A
        // further format of a selected product passes this test and is added to its set.
        if (category != selectedBeverages.constEnd() && category->contains(productIdentifier)
            && selectedProductFormat.value(productIdentifier).contains(*formatName))
            return false;
        if (category == selectedBeverages.constEnd()) {
            selectedBeverages.insert(categoryIdentifier, {productIdentifier});
            selectedProductFormat.insert(productIdentifier, {*formatName});
        } else {
            selectedBeverages[categoryIdentifier].insert(productIdentifier);
            selectedProductFormat[productIdentifier].insert(*formatName);
        }
        ensureCategoryEntry(categoryIdentifier);
        ensureFormatEntry(categoryIdentifier, productIdentifier, *formatName);
        return true;
    }

    auto category = selectedBeverages.find(categoryIdentifier);
    if (category == selectedBeverages.end() || !category->contains(productIdentifier))
        return false;
    if (!formatName) {
        beverageProductInformation.removeIf(
            [productIdentifier](const BeverageRef &entry) { return entry->identifier == productIdentifier; });
        category->remove(productIdentifier);
        selectedProductFormat.remove(productIdentifier);
    } else {
        // Only the entry of this one format goes; the product-level entry of a typed product
        // stays. With two formats, dropping the first keeps the product in its category, and
        // dropping the second takes the product out too.
        beverageProductInformation.removeIf([&](const BeverageRef &entry) {
            return entry->identifier == productIdentifier && entry->formatName == formatName;
        });
        auto formats = selectedProductFormat.find(productIdentifier);
        if (formats != selectedProductFormat.end())
            formats->remove(*formatName);
        if (formats == selectedProductFormat.end() || formats->isEmpty())
            category->remove(productIdentifier);
    }
    // A category emptied by dropping its last product is deselected with it, whereas one selected
    // on its own may stand with an empty set. The iterator is invalid after the erase, so the
    // lines below work from the product identifier alone.
    if (category->isEmpty())
        selectedBeverages.erase(category);
    const auto formats = selectedProductFormat.constFind(productIdentifier);
    if (formats != selectedProductFormat.constEnd() && formats->isEmpty())
        selectedProductFormat.remove(productIdentifier);
    return true;
}

// Replaces the sets of identifiers and nothing else: format sets and information entries stay as
// they are, and the caller has to keep them in step. Null categories are skipped along with their
// products, null products singly. If a category occurs twice, the later one replaces the earlier.
void BrochureIntermediateData::setSelectedBeverages(const QList<std::pair<BeverageRef, QList<BeverageRef>>> &selection)
{
    selectedBeverages.clear();
    for (const auto &[category, products] : selection) {
        if (!category)
            continue;
        QSet<qint64> identifiers;
        for (const auto &product : products) {
            if (product)
                identifiers.insert(product->identifier);
        }
        selectedBeverages.insert(category->identifier, identifiers);
    }
}

// Gives one pair for each format of each product, so a product with two formats appears twice and
// a product without a format not at all. An unselected category gives an empty list.
QList<std::pair<qint64, QString>> BrochureIntermediateData::selectedBeverageFormats(qint64 categoryIdentifier) const
{
    QList<std::pair<qint64, QString>> pairs;
    const auto category = selectedBeverages.constFind(categoryIdentifier);
    if (category == selectedBeverages.constEnd())
        return pairs;
    for (const qint64 product : sortedIdentifiers(*category)) {
        for (const QString &format : sortedNames(selectedProductFormat.value(product)))
            pairs.append({product, format});
    }
    return pairs;
}

// For categories the identifier is ignored and the typed entries are returned whether selected or
// not. For products the category must be selected, and only product-level entries count, so a
// typed product with three formats is listed once. Without a catalogue, no entry can be recognised
// as coming from it, and all pass as custom.
QList<BeverageRef> BrochureIntermediateData::customBeverages(qint64 categoryIdentifier, bool isCategory) const
{
    const Brochures *part = brochures();
    const auto isCatalogueCategory = [part](qint64 identifier) {
        return part && std::any_of(part->drinks.cbegin(), part->drinks.cend(),
                                   [identifier](const Brochures::Drink &drink) { return drink.id == identifier; });
    };
    // Searches the products of all catalogue categories, so a product that the catalogue lists
    // under another category is not taken for a typed one.
    const auto isCatalogueProduct = [part](qint64 identifier) {
        if (!part)
            return false;
        for (const auto &drink : part->drinks) {
            for (const auto &product : drink.products) {
                if (product.id == identifier)
                    return true;
            }
        }
        return false;
    };

    QList<BeverageRef> custom;
    if (isCategory) {
        for (const auto &entry : beverageCategoryInformation) {
            if (!isCatalogueCategory(entry->identifier))
                custom.append(entry);
        }
        return custom;
    }
    const auto category = selectedBeverages.constFind(categoryIdentifier);
    if (category == selectedBeverages.constEnd())
        return custom;
    for (const auto &entry : beverageProductInformation) {
        if (category->contains(entry->identifier) && !isCatalogueProduct(entry->identifier) && !entry->formatName)
            custom.append(entry);
    }
    return custom;
}

// Looks for the name in the catalogue first, then among the stored entries, and creates a typed
// entry only when both fail. A catalogue match is returned as a copy and is neither stored nor
// selected; selectBeverage has to follow. A new typed category is stored but not selected, while a
// new typed product joins its parent's set at once.
BeverageRef BrochureIntermediateData::addBeverage(const QString &name, qint64 parentIdentifier, bool isCategory)
{
    const Brochures *part = brochures();
    // An empty list stands in for a missing catalogue, so the loops below need no null test.
    const QList<Brochures::Drink> catalogueDrinks = part ? part->drinks : QList<Brochures::Drink>();

    if (isCategory) {
        for (const auto &category : catalogueDrinks) {
            if (isSameBeverageName(category.name, name))
                return makeEntry(category.id, true, category.name, category.position, category.description);
        }
        if (const auto stored = firstWith(beverageCategoryInformation,
                                          [&name](const BeverageRef &entry) { return isSameBeverageName(entry->name, name); }))
            return stored;

        // Starting from 0 keeps new identifiers negative: with only positive ones present the
        // first typed category becomes -1, and after -1 and -2 comes -3. The largest position
        // starts unset, so that the first position seen is taken as it is, even a negative one.
        qint64 smallest = 0;
        std::optional<qint64> largest;
        const auto take = [&](qint64 identifier, qint64 position) {
            smallest = std::min(smallest, identifier);
            largest = std::max(largest.value_or(position), position);
        };
        for (const auto &category : catalogueDrinks)
            take(category.id, category.position);
        for (const qint64 key : sortedIdentifiers(QSet<qint64>(selectedBeverages.keyBegin(), selectedBeverages.keyEnd()))) {
            if (const auto information = beverageInformation(key, 0, true, std::nullopt))
                take(information->identifier, information->position);
        }
        // Typed categories that are not selected yet count for the identifier too, so two
        // of them never share one.
        for (const auto &entry : beverageCategoryInformation)
            smallest = std::min(smallest, entry->identifier);
        // A new entry goes after the last one: a largest position of 4 gives 5. With no positions
        // at all, or none above 0, it starts at 1.
        const qint64 position = (!largest || *largest < 1) ? 1 : *largest + 1;
        auto entry = makeEntry(smallest - 1, true, name, position, std::nullopt);
        beverageCategoryInformation.append(entry);
        return entry;
    }

    // Only a catalogue category can have catalogue products, so a typed parent skips this search.
    // Names are compared within the parent alone; the same name under another category does not
    // stop a new product from being made.
    if (parentIdentifier >= 1) {
        for (const auto &category : catalogueDrinks) {
            if (category.id != parentIdentifier)
                continue;
            for (const auto &product : category.products) {
                // Unlike the copies made by beverageInformation, this one carries the catalogue's
                // prices, and it has no format name.
                if (isSameBeverageName(product.name, name))
                    return makeEntry(product.id, false, product.name, product.position, product.description,
                                     product.price1, product.price2, std::nullopt);
            }
            break;
        }
    }
    const auto parent = selectedBeverages.constFind(parentIdentifier);
    if (parent != selectedBeverages.constEnd()) {
        for (const qint64 product : sortedIdentifiers(*parent)) {
            if (const auto found = firstWith(beverageProductInformation, [&](const BeverageRef &entry) {
                    return entry->identifier == product && isSameBeverageName(entry->name, name);
                }))
                return found;
        }
    }

    // Identifiers and positions are gathered over all categories, not just the parent. Format sets
    // and product entries are looked up by the product identifier alone, so two typed products in
    // different categories must not share a number.
    qint64 smallest = 0;
    std::optional<qint64> largest;
    const auto take = [&](qint64 identifier, qint64 position) {
        smallest = std::min(smallest, identifier);
        largest = std::max(largest.value_or(position), position);
    };
    for (const auto &category : catalogueDrinks) {
        for (const auto &product : category.products)
            take(product.id, product.position);
    }
    for (const qint64 key : sortedIdentifiers(QSet<qint64>(selectedBeverages.keyBegin(), selectedBeverages.keyEnd()))) {
        for (const auto &[product, format] : selectedBeverageFormats(key)) {
            if (const auto information = beverageInformation(key, product, false, format))
                take(information->identifier, information->position);
        }
    }
    // A typed product without a format yet yields no pair in the loop above. Its stored entry is
    // counted here, so if -1 was just added, the next product gets -2 and not -1 again.
    for (const auto &entry : beverageProductInformation)
        smallest = std::min(smallest, entry->identifier);
    const qint64 position = (!largest || *largest < 1) ? 1 : *largest + 1;
    const qint64 identifier = smallest - 1;
    // If the parent was not selected, the index operator first creates its set, so adding a
    // product also selects the category.
    selectedBeverages[parentIdentifier].insert(identifier);
    // The entry has no format name, which makes it the template that ensureFormatEntry copies for
    // each format selected later.
    auto entry = makeEntry(identifier, false, name, position, std::nullopt);
    beverageProductInformation.append(entry);
    return entry;
}

// An identifier from 1 upwards must exist in the catalogue as the kind asked for; typed ones skip
// that check. For a category, false also means that no entry is stored. For a product the answer
// is true once the check is passed, even if no stored entry matched.
bool BrochureIntermediateData::setBeverageDescription(const QString &description, qint64 identifier, bool isCategory)
{
    if (identifier >= 1) {
        const Brochures *part = brochures();
        bool known = false;
        if (part) {
            for (const auto &category : part->drinks) {
                if (isCategory && category.id == identifier)
                    known = true;
                if (!isCategory) {
                    for (const auto &product : category.products)
                        known = known || product.id == identifier;
                }
            }
        }
        if (!known)
            return false;
    }
    if (isCategory) {
        const auto entry = firstWith(beverageCategoryInformation,
                                     [identifier](const BeverageRef &stored) { return stored->identifier == identifier; });
        if (!entry)
            return false;
        entry->description = description;
        return true;
    }
    // The description is repeated in the product-level entry and in that of each format, so all of
    // them are updated. Otherwise the text shown would depend on which entry a lookup happens to
    // find first.
    for (const auto &entry : beverageProductInformation) {
        if (entry->identifier == identifier)
            entry->description = description;
    }
    return true;
}

// Prices belong to a product and format, so the format must have been selected before; the
// product-level entry does not match, and without a match the answer is false. Passing no price
// clears the stored one.
bool BrochureIntermediateData::setBeveragePrice(PriceType priceType, qint64 productIdentifier,
                                                std::optional<double> price, const QString &formatName)
{
    const auto entry = firstWith(beverageProductInformation, [&](const BeverageRef &stored) {
        return stored->identifier == productIdentifier && stored->formatName == formatName;
    });
    if (!entry)
        return false;
    // An entry has room for two prices only: any type other than main goes into price2. The entry
    // does not record which type that was; requestOtherDrinks labels it with the second price type
    // selected at the time.
    if (priceType == PriceType::main)
        entry->price1 = price;
    else
        entry->price2 = price;
    return true;
}

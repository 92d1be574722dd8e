/*
 * Shows the drinks of the shared brochure order as a table with one section per category. Within a
 * section, entries of the same name form a group: a product row, then a format row for each entry.
 * The table is its own data source and delegate, and works out the list anew from the editing
 * state at each query, so it must be reloaded when that state changes. rowPosition turns a row
 * into a group and an offset, and cellForRowAt turns those into an entry index for productCell or
 * formatCell.
 */
#include "brochure/prices/drinks/BeveragesTableView.h"

#include "app/kit/SharedStyle.h"
#include "brochure/editing/DrinkList.h"
#include "session/AppSingleton.h"
#include "platform/ui/ViewTags.h"

#include <algorithm>

#include <QLineEdit>
#include <QLabel>

using BeverageRef = BrochureIntermediateData::BeverageRef;

namespace {

DrinkList currentDrinkList()
{
    return selectedCategoriesWithProducts(*BrochureIntermediateData::shared());
}

// The distinct names of the entries, exactly as written, in order of first appearance.
QStringList distinctNames(const QList<BeverageRef> &entries)
{
    QStringList names;
    for (const BeverageRef &entry : entries) {
        if (!names.contains(entry->name))
            names.append(entry->name);
    }
    return names;
}

} // namespace

BeveragesTableView::BeveragesTableView(QWidget *parent) : TableView(parent)
{
    setObjectName(QStringLiteral("selectedProductsTable"));
    setUpTable();
}

void BeveragesTableView::setUpTable()
{
    // Without a catalogue the limits are not set here, and the cells then get no length limit.
    if (const auto &catalogue = AppSingleton::shared().applicationInformation)
        validations = catalogue->validations;
    registerCell<BeveragesTableViewCellHeader>(cellHeaderIdentifier());
    registerCell<BeveragesTableViewCell>(cellIdentifier());
    dataSource = this;
    delegate = this;
}

QList<BeverageRef> BeveragesTableView::sectionEntries(int section)
{
    const DrinkList list = currentDrinkList();
    // A section out of range counts as empty, so callers get no entries rather than an invalid
    // access.
    return section >= 0 && section < list.size() ? list.at(section).second : QList<BeverageRef>();
}

QList<int> BeveragesTableView::entryCountsBySection()
{
    QList<int> counts;
    for (const DrinkListElement &element : currentDrinkList())
        counts.append(int(element.second.size()));
    return counts;
}

int BeveragesTableView::numberOfSections(TableView *)
{
    return int(currentDrinkList().size());
}

int BeveragesTableView::numberOfRowsInSection(TableView *, int section)
{
    const QList<BeverageRef> entries = sectionEntries(section);
    // One row per entry plus one product row per distinct name: entries A, A, B make 3 + 2 = 5
    // rows.
    return int(entries.size() + distinctNames(entries).size());
}

// Returns the group's number and the offset within it, where -1 means the product row and 0
// onwards its format rows. For entries A, A, B, row 3 starts with k = 2, which is not below A's
// count of 2, so k drops by 3 to -1 and the result is group 1, offset -1. Row 5 runs past both
// groups and gives nothing.
std::optional<std::pair<int, int>> BeveragesTableView::rowPosition(const QList<BeverageRef> &entries, int row)
{
    const QStringList names = distinctNames(entries);
    int k = row - 1;
    for (int group = 0; group < names.size(); ++group) {
        const int count = int(std::count_if(entries.cbegin(), entries.cend(),
                                            [&](const BeverageRef &entry) { return entry->name == names.at(group); }));
        if (k < count)
            return std::pair{group, k};
        // The extra 1 accounts for the product row of the group just passed.
        k -= count + 1;
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> BeveragesTableView::rowPosition(int section, int row)
{
    return rowPosition(sectionEntries(section), row);
}

TableViewCell *BeveragesTableView::cellForRowAt(TableView *, const IndexPath &indexPath)
{
    const QList<BeverageRef> entries = sectionEntries(indexPath.section);
    const auto position = rowPosition(entries, indexPath.row);
    if (!position)
        return nullptr;
    const auto [group, offset] = *position;
    const QString name = distinctNames(entries).at(group);
    // Entries of one name need not be neighbours, so the offset counts matches only. For A, B, A,
    // row 2 is group 0, offset 1, and the walk ends at entry index 2.
    int place = -1;
    for (int index = 0; index < entries.size(); ++index) {
        if (entries.at(index)->name != name)
            continue;
        // The first entry with the name stands for the whole product.
        if (offset < 0)
            return productCell(indexPath.section, index);
        if (++place == offset)
            return formatCell(index, indexPath.section);
    }
    return nullptr;
}

BeveragesTableViewCell *BeveragesTableView::productCell(int section, int entryIndex)
{
    auto *cell = qobject_cast<BeveragesTableViewCell *>(
        dequeueReusableCell(cellIdentifier(), IndexPath{section, entryIndex}));
    if (!cell)
        return nullptr;
    const QList<BeverageRef> entries = sectionEntries(section);
    if (entryIndex < 0 || entryIndex >= entries.size())
        return cell;
    cell->parentScreen = parentScreen;
    cell->secondaryPriceCurrencyTextField->hide();
    cell->setProduct(entries.at(entryIndex));
    // Emptied after setProduct, so that nothing it or an earlier use of the cell wrote there
    // remains; format and prices belong to the format rows.
    cell->formatLabel->setText(QString());
    cell->firstPriceCurrencyTextField->setText(QString());
    cell->secondaryPriceCurrencyTextField->setText(QString());
    // A reused row may have been a format row: a product row's price fields take no
    // part in the walk from price to price.
    ViewTags::setTag(cell->firstPriceCurrencyTextField, 0);
    ViewTags::setTag(cell->secondaryPriceCurrencyTextField, 0);
    cell->descriptionLimitLength =
        validations ? std::optional<qint64>(validations->productDescription) : std::nullopt;
    // formatCell disables this field, and a reused cell would otherwise stay locked.
    cell->descriptionTextField->setEnabled(true);
    cell->deleteButtonDelegateMethod = productDeleteButtonDelegateMethod;
    cell->modifyPriceDelegateMethod = productModifyPriceDelegateMethod;
    cell->descriptionButtonDelegateMethod = productDescriptionButtonDelegateMethod;
    return cell;
}

BeveragesTableViewCell *BeveragesTableView::formatCell(int entryIndex, int section)
{
    auto *cell = qobject_cast<BeveragesTableViewCell *>(
        dequeueReusableCell(cellIdentifier(), IndexPath{section, entryIndex}));
    if (!cell)
        return nullptr;
    const QList<BeverageRef> entries = sectionEntries(section);
    if (entryIndex < 0 || entryIndex >= entries.size())
        return cell;
    cell->parentScreen = parentScreen;
    const bool twoPrices = pricesNames.size() >= 2;
    cell->secondaryPriceCurrencyTextField->setVisible(twoPrices);
    const QList<int> counts = entryCountsBySection();
    int global = entryIndex;
    // Entries of the earlier sections are added, so tags run on through the whole table instead of
    // restarting in each section.
    for (int before = 0; before < section && before < counts.size(); ++before)
        global += counts.at(before);
    const int step = twoPrices ? 2 : 1;
    // With two prices, each entry takes two consecutive tags. After a section of three entries,
    // entry 1 of the next has global 4 and gets cellOffset + 8 and cellOffset + 9; with one price
    // its only tag is cellOffset + 4.
    ViewTags::setTag(cell->firstPriceCurrencyTextField, cellOffset + global * step);
    ViewTags::setTag(cell->secondaryPriceCurrencyTextField, twoPrices ? cellOffset + 1 + 2 * global : 0);
    const BeverageRef &entry = entries.at(entryIndex);
    cell->setProduct(entry);
    // The product row above already shows name and description, so a format row blanks both and
    // does not let the description be edited.
    cell->nameLabel->setText(QStringLiteral(" "));
    cell->descriptionTextField->setText(QString());
    cell->descriptionTextField->setEnabled(false);
    // Deleting here goes to the format's own handler, whereas a price change uses the same handler
    // as the product row.
    cell->deleteButtonDelegateMethod = formatDeleteButtonDelegateMethod;
    cell->modifyPriceDelegateMethod = productModifyPriceDelegateMethod;
    return cell;
}

TableViewCell *BeveragesTableView::viewForHeaderInSection(TableView *, int section)
{
    const DrinkList list = currentDrinkList();
    if (section < 0 || section >= list.size())
        return nullptr;
    // A header belongs to no row, hence the -1.
    auto *header = qobject_cast<BeveragesTableViewCellHeader *>(
        dequeueReusableCell(cellHeaderIdentifier(), IndexPath{section, -1}));
    if (!header)
        return nullptr;
    header->parentScreen = parentScreen;
    header->modifyDescriptionDelegateMethod = categoryDescriptionModified;
    header->deleteButtonDelegateMethod = categoryDeleteButtonDelegateMethod;
    header->descriptionLimitLength =
        validations ? std::optional<qint64>(validations->categoryDescription) : std::nullopt;
    header->setCategory(list.at(section).first);
    return header;
}

std::optional<int> BeveragesTableView::heightForHeaderInSection(TableView *, int)
{
    return 35;
}

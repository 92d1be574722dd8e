/*
 * Shows an editable table of priced formats with PVP, net price, margin and percentage, and keeps
 * the four figures of a row consistent while they are typed. viewDidLoad prepares the ordered
 * brands, and viewWillAppear builds productsPerBrand from the current order; the cells are filled
 * from that list. Each figure field carries a tag that encodes its row and column, by which the
 * editing methods find the figure to change, so list and tags must stay in step: after a sort the
 * table is reloaded. Typed net prices go to actualOrder, and prepareForSegue hands the net prices
 * over to be saved.
 */
#include "brochure/prices/profit/BrochureProfitAccountViewController.h"

#include "app/kit/EditFilters.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/TableColumns.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/NetPricesFile.h"
#include "core/base/AppFormatter.h"
#include "session/AppSingleton.h"
#include "platform/ui/ViewTags.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using ProfitDirection = ProfitAccountOrderings::Direction;
namespace ProfitOrderings = ProfitAccountOrderings;

namespace {
// These names serve both to look up the image and as the value of a heading's imageName property.
const QString profitSortBoth = QStringLiteral("sort_both");
const QString profitSortAscendant = QStringLiteral("sort_ascendant");
const QString profitSortDescendant = QStringLiteral("sort_descendant");

// Brand, format, then the four figures: the headings and every row share them.
const TableColumns &profitColumns()
{
    // Built once, on the first call, and then shared. The six entries match the six widgets handed
    // to apply() in the cell and to makeHeadingRow() in loadView, so a new column has to be added
    // in all three places.
    static const TableColumns columns({{0, 1}, {0, 1}, {110, 0}, {110, 0}, {110, 0}, {110, 0}});
    return columns;
}

// Builds one editable figure. The four figures of a row come from here, the percentage included,
// so they share the alignment, the height and the numeric check on typing.
RoundedUITextField *makeFigureField(QWidget *parent, const QString &name)
{
    auto *field = new RoundedUITextField(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setMinimumHeight(SharedStyle::fingerSize);
    field->setShouldChangeText(EditFilters::numericCheck(&EditFilters::parseDoubleWithFormatter));
    return field;
}

QLabel *makeProfitLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // A long brand or format name takes a second line rather than being cut.
    label->setWordWrap(true);
    return label;
}
}

ProfitAccountCell::ProfitAccountCell(QWidget *parent) : TableViewCell(parent)
{
    // The placeholder row uses this label; here the six columns take its place.
    textLabel()->hide();
    brandNameLabel = makeProfitLabel(this, QStringLiteral("brandNameLabel"));
    productNameLabel = makeProfitLabel(this, QStringLiteral("productNameLabel"));
    pvpTextField = makeFigureField(this, QStringLiteral("pvpTextField"));
    netPriceTextField = makeFigureField(this, QStringLiteral("netPriceTextField"));
    marginTextField = makeFigureField(this, QStringLiteral("marginTextField"));
    // Despite its name this is an editable field like the other three: a typed percentage gives a
    // new PVP and margin.
    manginPerCentLabel = makeFigureField(this, QStringLiteral("manginPerCentLabel"));
    // The cast is unchecked, so this relies on the base cell having installed a QHBoxLayout.
    profitColumns().apply(static_cast<QHBoxLayout *>(layout()),
                          {brandNameLabel, productNameLabel, pvpTextField, netPriceTextField, marginTextField,
                           manginPerCentLabel});
}

BrochureProfitAccountViewController::BrochureProfitAccountViewController(QWidget *parent)
    : FormKeyboardViewController(parent)
{
    setObjectName(QStringLiteral("BrochureProfitAccountViewController"));
}

void BrochureProfitAccountViewController::loadView()
{
    SharedStyle::applyDarkScreen(this);
    auto *outer = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    auto *caption = new QLabel(QStringLiteral("Cuenta de explotación"), this);
    caption->setObjectName(QStringLiteral("titleLabel"));
    title->addWidget(caption, 1);
    closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    SharedStyle::backButton(closeButton);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    title->addWidget(closeButton);
    outer->addLayout(title);
    // Leaving goes through a segue, so that prepareForSegue runs and the net prices are saved on
    // the way out.
    connect(closeButton, &QPushButton::clicked, this, [this] { performSegue(closeSegueIdentifier, this); });

    const auto makeHeader = [this](const QString &name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setFlat(true);
        // Right to left puts the sort icon after the text instead of before it.
        button->setLayoutDirection(Qt::RightToLeft);
        setSortImage(button, profitSortBoth);
        return button;
    };
    sortByBrandNameButton = makeHeader(QStringLiteral("sortByBrandNameButton"), QStringLiteral("Marca"));
    sortByProducFormatButton = makeHeader(QStringLiteral("sortByProducFormatButton"), QStringLiteral("Formato"));
    sortByPriceButton = makeHeader(QStringLiteral("sortByPriceButton"), QStringLiteral("PVP"));
    sortByNetPriceButton = makeHeader(QStringLiteral("sortByNetPriceButton"), QStringLiteral("Precio neto"));
    sortByMarginButton = makeHeader(QStringLiteral("sortByMarginButton"), QStringLiteral("Margen"));
    sortByMarginPercentButton = makeHeader(QStringLiteral("sortByMarginPercentButton"), QStringLiteral("% Margen"));
    connect(sortByBrandNameButton, &QPushButton::clicked, this, [this] { orderByBrandName(); });
    connect(sortByProducFormatButton, &QPushButton::clicked, this, [this] { sortByFormatName(); });
    connect(sortByPriceButton, &QPushButton::clicked, this, [this] { orderByPVP(); });
    connect(sortByNetPriceButton, &QPushButton::clicked, this, [this] { orderByNetprice(); });
    connect(sortByMarginButton, &QPushButton::clicked, this, [this] { sortedByMargin(); });
    connect(sortByMarginPercentButton, &QPushButton::clicked, this, [this] { sortedByMarginPercent(); });

    // The table is created before the heading row because makeHeadingRow() takes it as an
    // argument; the layout still receives the heading first, so it stands above.
    profitAccountTable = new TableView(this);
    profitAccountTable->setObjectName(QStringLiteral("profitAccountTable"));
    profitAccountTable->registerCell<ProfitAccountCell>(ProfitAccountCell::reuseIdentifier());
    // The row for an empty list: numberOfRowsInSection then reports one row instead of none, and
    // cellForRowAt asks for this identifier.
    profitAccountTable->registerCell(placeholderIdentifier, [] {
        auto *cell = new TableViewCell;
        cell->textLabel()->setText(QStringLiteral("No hay productos con precio"));
        cell->textLabel()->setAlignment(Qt::AlignCenter);
        return cell;
    });
    outer->addWidget(profitColumns().makeHeadingRow(profitAccountTable,
                                                    {sortByBrandNameButton, sortByProducFormatButton, sortByPriceButton,
                                                     sortByNetPriceButton, sortByMarginButton, sortByMarginPercentButton},
                                                    this));
    outer->addWidget(profitAccountTable, 1);
}

// Sets the icon and records its name on the button, where it can be read back. A null button is
// ignored, which covers a QPointer whose widget is gone.
void BrochureProfitAccountViewController::setSortImage(QPushButton *button, const QString &name)
{
    if (!button)
        return;
    button->setProperty("imageName", name);
    button->setIcon(QIcon(SharedImages::named(name)));
}

void BrochureProfitAccountViewController::viewDidLoad()
{
    FormKeyboardViewController::viewDidLoad();
    QList<Product> brands;
    if (const auto &information = AppSingleton::shared().applicationInformation)
        brands = information->products;
    // The sort works on a copy, so the application's own product list keeps its order. Brands with
    // a higher position come first, and the stable sort by PVP in viewWillAppear keeps that order
    // among formats of equal price.
    std::stable_sort(brands.begin(), brands.end(), [](const Product &a, const Product &b) { return a.position > b.position; });
    brandsList = brands;
    // Until viewWillAppear fills productsPerBrand, the data source answers with the placeholder
    // row.
    profitAccountTable->dataSource = this;
    profitAccountTable->delegate = this;
}

// Rebuilds the rows from the order each time the screen appears. Of the typed figures only net
// prices are written to the order, so a typed PVP, margin or percentage lives in its row and gives
// way to the order's figures on the next appearance.
void BrochureProfitAccountViewController::viewWillAppear()
{
    FormKeyboardViewController::viewWillAppear();
    actualOrder = BrochureIntermediateData::shared();
    QList<ProfitAccountEntry> entries;
    QList<ProfitAccountRow> rows;
    for (const Product &brand : brandsList.value_or(QList<Product>())) {
        for (const Product::ProductFormat &format : brand.productList) {
            const auto price = actualOrder->price(PriceType::main, format.id, brand.id);
            // A format without a sale price, or with a price of 0, gets no row, which also keeps
            // the opening percentage from being divided by 0.
            if (!price || *price == 0)
                continue;
            // The values must follow the order of the fields in ProfitAccountEntry. The name shown
            // for a format is taken from its icon, and the position is that of the brand, so all
            // formats of a brand share it.
            const ProfitAccountEntry entry{format.id, brand.id, format.icon, brand.name, brand.position};
            entries.append(entry);
            rows.append(ProfitAccountRow::make(entry, *price, actualOrder->netPrice(format.id, brand.id)));
        }
    }
    productsPerBrandsFiltered = entries;
    // The screen opens with the highest PVP first. sortByPvpStatus is not touched here, so from
    // its initial 0 the first press on the PVP heading turns the list to ascending.
    ProfitOrderings::byRetailPrice(rows, ProfitDirection::descending);
    productsPerBrand = rows;
    setSortImage(sortByPriceButton, profitSortDescendant);
    profitAccountTable->reloadData();
}

int BrochureProfitAccountViewController::numberOfRowsInSection(TableView *, int)
{
    const qsizetype rows = productsPerBrand ? productsPerBrand->size() : 0;
    return rows == 0 ? 1 : int(rows);
}

TableViewCell *BrochureProfitAccountViewController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    const int n = productsPerBrand ? int(productsPerBrand->size()) : 0;
    if (n == 0)
        return table->dequeueReusableCell(placeholderIdentifier, indexPath);
    auto *cell = qobject_cast<ProfitAccountCell *>(table->dequeueReusableCell(ProfitAccountCell::reuseIdentifier(), indexPath));
    const int i = indexPath.row;
    // The cast gives null for a cell of another type, and an index outside the list returns the
    // cell without filling it.
    if (!cell || i < 0 || i >= n)
        return cell;
    const ProfitAccountRow &row = productsPerBrand->at(i);
    const AppFormatter &formatter = AppFormatter::shared();
    cell->brandNameLabel->setText(row.brandName);
    cell->productNameLabel->setText(row.productName);
    cell->pvpTextField->setText(formatter.currencyFormatter.string(row.retailPrice));
    cell->netPriceTextField->setText(formatter.currencyFormatter.string(row.netPrice));
    cell->marginTextField->setText(formatter.currencyFormatter.string(row.margin));
    cell->manginPerCentLabel->setText(formatter.numberFormatter.string(row.marginPercent) + QLatin1Char('%'));
    // A tag packs the place as column * n + row, with n the number of rows: for 5 rows, the margin
    // (column 2) of row 3 gets 2 * 5 + 3 = 13. rowAndColumnOf unpacks it with the current n, so a
    // change in the number of rows needs a reload.
    ViewTags::setTag(cell->pvpTextField, i);
    ViewTags::setTag(cell->netPriceTextField, n + i);
    ViewTags::setTag(cell->marginTextField, 2 * n + i);
    ViewTags::setTag(cell->manginPerCentLabel, 3 * n + i);
    for (QLineEdit *field : {static_cast<QLineEdit *>(cell->pvpTextField.data()), static_cast<QLineEdit *>(cell->netPriceTextField.data()),
                             static_cast<QLineEdit *>(cell->marginTextField.data()), static_cast<QLineEdit *>(cell->manginPerCentLabel.data())}) {
        // A cell can be dequeued again, so the mark keeps returnPressed from being connected twice
        // for the same field. It is also what isFigureField looks for.
        if (field->property("profitField").toBool())
            continue;
        field->setProperty("profitField", true);
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textFieldShouldReturn(field); });
    }
    return cell;
}

// Accepts a field only if it lies inside the table and was marked by cellForRowAt. Other text
// inputs, and a null field, fail here, and the editing methods leave their text alone.
bool BrochureProfitAccountViewController::isFigureField(const QLineEdit *field) const
{
    return field && profitAccountTable && profitAccountTable->isAncestorOf(field) && field->property("profitField").toBool();
}

namespace {
// The text a field holds when it was entered: left as it is, the field changes nothing.
const char *const editStartProperty = "profitEditStart";

// Columns 0 to 3 mean the same here, in the tags and in ProfitAccountRow::apply(), so the three
// must change together. The default case stands for column 3, the percentage.
double figureOf(const ProfitAccountRow &row, int column)
{
    switch (column) {
    case 0:
        return row.retailPrice;
    case 1:
        return row.netPrice;
    case 2:
        return row.margin;
    default:
        return row.marginPercent;
    }
}

// A figure as the row shows it: money, or the percentage with its sign.
QString shownFigure(int column, double value)
{
    const AppFormatter &formatter = AppFormatter::shared();
    if (column == 3)
        return formatter.numberFormatter.string(value) + QLatin1Char('%');
    return formatter.currencyFormatter.string(value);
}

// A figure ready to be typed over: a plain decimal number without sign.
QString editedFigure(double value)
{
    return AppFormatter::shared().numberFormatter.string(value);
}
}

// Reverses the tag set in cellForRowAt: with 5 rows, tag 13 gives column 13 / 5 = 2 and row 13 -
// 10 = 3. An empty list is turned away first, because n would be 0 and the division undefined.
std::optional<std::pair<int, int>> BrochureProfitAccountViewController::rowAndColumnOf(const QLineEdit *field) const
{
    if (!isFigureField(field) || !productsPerBrand || productsPerBrand->isEmpty())
        return std::nullopt;
    const int n = int(productsPerBrand->size());
    const int tag = ViewTags::tag(field);
    const int column = tag / n;
    const int row = tag - column * n;
    // Integer division rounds towards zero, so with 5 rows a tag of -3 gives column 0 and row -3,
    // while a tag of 20 gives column 4. Both are rejected before the row can be used as an index.
    if (tag < 0 || column > 3 || row < 0 || row >= n)
        return std::nullopt;
    return std::make_pair(row, column);
}

// Swaps the formatted figure for a plain number and remembers that text, so that
// textFieldDidEndEditing can tell a typed change from a mere visit. The field becomes
// activeTextInput even when it is not a figure, and prepareForSegue uses it to end a running edit.
void BrochureProfitAccountViewController::textFieldDidBeginEditing(QLineEdit *field)
{
    activeTextInput = field;
    if (!isFigureField(field))
        return;
    // The figure is taken from the row rather than read back from the text: the
    // percentage is shown with its sign, which no money reader takes.
    QString plain;
    if (const auto place = rowAndColumnOf(field)) {
        plain = editedFigure(figureOf(productsPerBrand->at(place->first), place->second));
    } else {
        const AppFormatter &formatter = AppFormatter::shared();
        // Without a row to ask, the text itself is read as money; text that cannot be read becomes
        // 0.
        plain = editedFigure(formatter.currencyFormatter.number(field->text()).value_or(0));
    }
    field->setText(plain);
    field->setProperty(editStartProperty, plain);
}

// Takes the typed figure into the row, has apply() recompute the others and shows all four again.
// The row keeps its place even if the new figure no longer fits the current ordering, since no
// sort runs here.
void BrochureProfitAccountViewController::textFieldDidEndEditing(QLineEdit *field)
{
    const auto place = rowAndColumnOf(field);
    if (!place)
        return;
    const auto [row, column] = *place;
    const QVariant started = field->property(editStartProperty);
    // An invalid QVariant removes the dynamic property, so an end of editing without a new start
    // finds no start text and changes nothing.
    field->setProperty(editStartProperty, QVariant());
    ProfitAccountRow &changed = (*productsPerBrand)[row];
    // A field entered and left as it was changes nothing: a figure shown rounded is not
    // taken back rounded, and the other figures are not recomputed from it.
    if (started.isValid() && field->text() != started.toString()) {
        // Text that does not read as a number counts as 0, and that 0 is applied like a typed one.
        const double value = AppFormatter::shared().numberFormatter.number(field->text()).value_or(0);
        // Only column 1 reaches the order. A typed margin or percentage leaves the net price as it
        // is and moves the PVP instead, so there is nothing to store for them.
        if (column == 1 && actualOrder)
            actualOrder->setNetPrice(value, changed.productIdentifier, changed.brandIdentifier);
        changed.apply(column, value);
    }
    // Runs even when nothing changed: the field was given a plain number on entry and needs its
    // currency or percent form back.
    showFigures(row);
}

// Refreshes one row in place instead of reloading the table. If the row has no cell of this type
// nothing is written; its figures stay in the list for cellForRowAt to show.
void BrochureProfitAccountViewController::showFigures(int row)
{
    if (!productsPerBrand || row < 0 || row >= productsPerBrand->size())
        return;
    auto *cell = qobject_cast<ProfitAccountCell *>(profitAccountTable->cellForRowAt({0, row}));
    if (!cell)
        return;
    const ProfitAccountRow &figures = productsPerBrand->at(row);
    // Listed in column order, so that the loop index can be passed to figureOf() and
    // shownFigure().
    const QLineEdit *fields[] = {cell->pvpTextField, cell->netPriceTextField, cell->marginTextField,
                                 cell->manginPerCentLabel};
    for (int column = 0; column < 4; ++column) {
        auto *target = const_cast<QLineEdit *>(fields[column]);
        if (!target)
            continue;
        const double value = figureOf(figures, column);
        // The focus may already be in a field of this row (Tab): it shows the new
        // figure ready to be typed over, and leaving it untouched keeps that figure.
        if (target->hasFocus()) {
            const QString plain = editedFigure(value);
            target->setText(plain);
            target->setProperty(editStartProperty, plain);
        } else {
            target->setText(shownFigure(column, value));
        }
    }
}

// Return only gives up the focus; the figure itself is taken in textFieldDidEndEditing.
bool BrochureProfitAccountViewController::textFieldShouldReturn(QLineEdit *field)
{
    field->clearFocus();
    return true;
}

void BrochureProfitAccountViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    FormKeyboardViewController::prepareForSegue(segue, sender);
    // A field still being edited gives its figure first.
    if (auto *field = qobject_cast<QLineEdit *>(activeTextInput.data()); field && field->hasFocus())
        field->clearFocus();
    // Read after the focus has been cleared, so that a net price stored at the end of that edit is
    // among those saved.
    saveNetPrices(BrochureIntermediateData::shared()->netPrices);
}

void BrochureProfitAccountViewController::reloadRowsOfTable()
{
    profitAccountTable->reloadData();
}

// --- Sorting ---------------------------------------------------------------------------------

void BrochureProfitAccountViewController::orderByBrandName()
{
    // Successive presses run through a cycle of three: brand name ascending, brand and format name
    // descending, then brand position. The sort works on a copy that is stored back only if a list
    // existed, so an unset list stays unset.
    QList<ProfitAccountRow> rows = productsPerBrand.value_or(QList<ProfitAccountRow>());
    switch (sortByBrandStatus) {
    case 0:
        // Compares the brand alone, so the formats of one brand keep the order they had before the
        // press.
        ProfitOrderings::byBrandName(rows, ProfitDirection::ascending);
        setSortImage(sortByBrandNameButton, profitSortAscendant);
        sortByBrandStatus = 1;
        break;
    case 1:
        ProfitOrderings::byBrandAndFormatName(rows, ProfitDirection::descending);
        setSortImage(sortByBrandNameButton, profitSortDescendant);
        sortByBrandStatus = 2;
        break;
    default:
        // Formats of one brand have equal positions, so among themselves they stay as the previous
        // sort left them.
        ProfitOrderings::byPosition(rows, ProfitDirection::ascending);
        setSortImage(sortByBrandNameButton, profitSortBoth);
        sortByBrandStatus = 0;
        break;
    }
    if (productsPerBrand)
        productsPerBrand = rows;
    reloadRowsOfTable();
    for (QPushButton *other : {sortByPriceButton.data(), sortByNetPriceButton.data(), sortByMarginButton.data(),
                               sortByMarginPercentButton.data()})
        setSortImage(other, profitSortBoth);
}

// The same cycle of three on the format name: state 0 sorts ascending, 1 descending, and 2 goes
// back to the brand positions.
void BrochureProfitAccountViewController::sortByFormatName()
{
    QList<ProfitAccountRow> rows = productsPerBrand.value_or(QList<ProfitAccountRow>());
    switch (sortByProductFormatStatus) {
    case 0:
        ProfitOrderings::byProductName(rows, ProfitDirection::ascending);
        setSortImage(sortByProducFormatButton, profitSortAscendant);
        sortByProductFormatStatus = 1;
        break;
    case 1:
        ProfitOrderings::byProductName(rows, ProfitDirection::descending);
        setSortImage(sortByProducFormatButton, profitSortDescendant);
        sortByProductFormatStatus = 2;
        break;
    default:
        ProfitOrderings::byPosition(rows, ProfitDirection::ascending);
        setSortImage(sortByProducFormatButton, profitSortBoth);
        sortByProductFormatStatus = 0;
        break;
    }
    if (productsPerBrand)
        productsPerBrand = rows;
    reloadRowsOfTable();
}

namespace {
// A number column: ascending from state 0, descending from state 1. The margin columns
// show their images the other way round.
template <class Sort>
void toggleNumberColumn(std::optional<QList<ProfitAccountRow>> &rows, int &state, Sort sort, bool reversedImages,
                        QString &image)
{
    // The state tells what the next press does, so the direction alternates from press to press.
    // It moves on even when there is no list to sort.
    const bool ascending = state == 0;
    if (rows)
        sort(*rows, ascending ? ProfitDirection::ascending : ProfitDirection::descending);
    // An ascending PVP gives true != false and so the ascendant image; an ascending margin gives
    // true != true and so the descendant one.
    image = ascending != reversedImages ? profitSortAscendant : profitSortDescendant;
    state = ascending ? 1 : 0;
}
}

// The helper is a free function and cannot call the private setSortImage, so it hands the image
// name back to be set here.
void BrochureProfitAccountViewController::orderByPVP()
{
    QString image;
    toggleNumberColumn(productsPerBrand, sortByPvpStatus, &ProfitOrderings::byRetailPrice, false, image);
    // The reload has to follow the sort: it gives the cells the figures and tags of the new row
    // order.
    reloadRowsOfTable();
    setSortImage(sortByPriceButton, image);
    for (QPushButton *other : {sortByNetPriceButton.data(), sortByMarginButton.data(), sortByMarginPercentButton.data()})
        setSortImage(other, profitSortBoth);
}

// Rows without a known net price hold 0 here, so in ascending order they come ahead of the
// positive prices.
void BrochureProfitAccountViewController::orderByNetprice()
{
    QString image;
    toggleNumberColumn(productsPerBrand, sortByNetPriceStatus, &ProfitOrderings::byNetPrice, false, image);
    reloadRowsOfTable();
    setSortImage(sortByNetPriceButton, image);
    for (QPushButton *other : {sortByPriceButton.data(), sortByMarginButton.data(), sortByMarginPercentButton.data()})
        setSortImage(other, profitSortBoth);
}

// Works like orderByPVP with the images reversed: the first press sorts the margins ascending and
// shows the descendant image.
void BrochureProfitAccountViewController::sortedByMargin()
{
    QString image;
    toggleNumberColumn(productsPerBrand, sortByMarginStatus, &ProfitOrderings::byMargin, true, image);
    reloadRowsOfTable();
    setSortImage(sortByMarginButton, image);
    for (QPushButton *other : {sortByPriceButton.data(), sortByNetPriceButton.data(), sortByMarginPercentButton.data()})
        setSortImage(other, profitSortBoth);
}

// A row opened without a net price has a percentage of 0, so ascending order places it after the
// losses and before the gains.
void BrochureProfitAccountViewController::sortedByMarginPercent()
{
    QString image;
    toggleNumberColumn(productsPerBrand, sortByMarginPercentStatus, &ProfitOrderings::byMarginPercent, true, image);
    reloadRowsOfTable();
    setSortImage(sortByMarginPercentButton, image);
    for (QPushButton *other : {sortByPriceButton.data(), sortByNetPriceButton.data(), sortByMarginButton.data()})
        setSortImage(other, profitSortBoth);
}

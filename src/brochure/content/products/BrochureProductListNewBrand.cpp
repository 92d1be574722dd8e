// The new-brand form of the brands-and-products section: a brand the catalogue lacks,
// typed by the user, joins the session's catalogue with identifiers below every negative
// one there and one format per product type of the brochure kind.

#include "brochure/content/products/BrochureProductListViewController.h"

#include "app/kit/RoundedUITextField.h"
#include "app/kit/RoundedUITextView.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/SharedViews.h"
#include "brochure/editing/NameNormalization.h"
#include "brochure/editing/UserCreatedBrands.h"
#include "session/AppSingleton.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString attentionTitle = QStringLiteral("Atención");

// Gives a copy of the entry, or nothing when the list is unset or the row lies outside it. A
// picker with no rows or no selection therefore ends as an empty optional, which createNewBrandBtn
// treats like a field not filled in.
template <class Entry>
std::optional<Entry> entryAtRow(const std::optional<QList<Entry>> &entries, int row)
{
    if (!entries || row < 0 || row >= entries->size())
        return std::nullopt;
    return entries->at(row);
}

// Returns the name of the first entry with the identifier, or an empty string when the list is
// unset or has no such entry.
template <class Entry>
QString nameWithIdentifier(const std::optional<QList<Entry>> &entries, qint64 identifier)
{
    if (entries) {
        for (const Entry &entry : *entries) {
            if (entry.id == identifier)
                return entry.name;
        }
    }
    return {};
}

}

void BrochureProductListViewController::buildNewBrandForm()
{
    // The panel is the parent of every widget of the form, so they are hidden, shown and destroyed
    // with it; the members only point to them.
    auto *panel = new RoundedUIView(this);
    panel->setObjectName(QStringLiteral("formAddNewBrandView"));
    panel->setBackgroundColor(SharedStyle::panelColor());
    formAddNewBrandView = panel;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(24, 20, 24, 20);

    auto *title = new QLabel(QStringLiteral("Añadir marca nueva"), panel);
    SharedStyle::heading(title);
    column->addWidget(title);

    column->addWidget(new QLabel(QStringLiteral("Nombre de la marca *"), panel));
    brandNameTextField = new RoundedUITextField(panel);
    brandNameTextField->setObjectName(QStringLiteral("brandNameTextField"));
    brandNameTextField->setMinimumHeight(SharedStyle::fingerSize);
    ViewTags::setTag(brandNameTextField, 1);
    column->addWidget(brandNameTextField);
    column->addWidget(new QLabel(QStringLiteral("Descripción"), panel));
    brandDescriptionTextView = new RoundedUITextView(panel);
    brandDescriptionTextView->setObjectName(QStringLiteral("brandDescriptionTextView"));
    brandDescriptionTextView->setFixedHeight(70);
    ViewTags::setTag(brandDescriptionTextView, 2);
    column->addWidget(brandDescriptionTextView);

    auto *pickers = new QGridLayout;
    // Each row holds the address of a picker member, so the loop below can create the picker and
    // store it where the picker methods expect it. Those methods tell the pickers apart by
    // comparing with these members, so a new picker needs a row here and a branch in both
    // numberOfRowsInComponent and titleForRow.
    const struct {
        QPointer<PickerView> *outlet;
        const char *name;
        QString caption;
    } fields[] = {
        {&brandSegmentPicker, "brandSegmentPicker", QStringLiteral("Segmento *")},
        {&brandTypologyPicker, "brandTypologyPicker", QStringLiteral("Tipología *")},
        {&brandSubTipologyPicker, "brandSubTipologyPicker", QStringLiteral("Subtipología")},
        {&brandTastePicker, "brandTastePicker", QStringLiteral("Sabor *")},
        {&brandAgePicker, "brandAgePicker", QStringLiteral("Edad")},
    };
    // The grid column of the field: caption in row 0, picker beneath it in row 1.
    int place = 0;
    for (const auto &field : fields) {
        auto *picker = new PickerView(panel);
        picker->setObjectName(QString::fromLatin1(field.name));
        picker->setMinimumHeight(150);
        *field.outlet = picker;
        pickers->addWidget(new QLabel(field.caption, panel), 0, place);
        pickers->addWidget(picker, 1, place);
        ++place;
    }
    column->addLayout(pickers, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    closeFormNewBrandButton = new RoundedUIButton(QStringLiteral("Cancelar"), panel);
    closeFormNewBrandButton->setObjectName(QStringLiteral("closeFormNewBrandButton"));
    createNewBrandButton = new RoundedUIButton(QStringLiteral("Añadir marca"), panel);
    SharedStyle::primaryButton(createNewBrandButton);
    createNewBrandButton->setObjectName(QStringLiteral("createNewBrandButton"));
    buttons->addWidget(closeFormNewBrandButton);
    buttons->addWidget(createNewBrandButton);
    column->addLayout(buttons);

    connect(closeFormNewBrandButton, &QPushButton::clicked, this, [this] { closeFormNewBrandBtn(); });
    connect(createNewBrandButton, &QPushButton::clicked, this, [this] { createNewBrandBtn(); });
    connect(brandNameTextField, &QLineEdit::returnPressed, this, [this] { textFieldShouldReturn(brandNameTextField); });
}

// Moves the focus on from the given field among the fields of its parent; a null field is ignored.
// The return value is the same in every case and the returnPressed connection drops it.
bool BrochureProductListViewController::textFieldShouldReturn(QLineEdit *field)
{
    if (field)
        Alerts::focusNextTextField(field->parentWidget(), field);
    return false;
}

int BrochureProductListViewController::numberOfComponents(PickerView *)
{
    return 1;
}

int BrochureProductListViewController::numberOfRowsInComponent(PickerView *picker, int)
{
    // Generic because the lists hold different entry types; an unset list counts as empty.
    auto count = [](const auto &list) { return list ? int(list->size()) : 0; };
    if (picker == brandTastePicker)
        return count(brandTasteList);
    if (picker == brandTypologyPicker)
        return count(brandTypologyList);
    if (picker == brandSubTipologyPicker)
        return count(brandSubTypologyList) + 1;
    if (picker == brandAgePicker)
        return count(brandAgeList) + 1;
    if (picker == brandSegmentPicker)
        return count(brandSegmentList);
    return 0;
}

QString BrochureProductListViewController::titleForRow(PickerView *picker, int row, int)
{
    // Bounds are checked here, so a row that no longer fits its list gives an empty title instead
    // of reading past the end.
    auto nameAt = [](const auto &list, int index) {
        return list && index >= 0 && index < list->size() ? list->at(index).name : QString();
    };
    if (picker == brandTastePicker)
        return nameAt(brandTasteList, row);
    if (picker == brandTypologyPicker)
        return nameAt(brandTypologyList, row);
    if (picker == brandSubTipologyPicker)
        return row == 0 ? unselectedString : nameAt(brandSubTypologyList, row - 1);
    if (picker == brandAgePicker)
        return row == 0 ? unselectedString : nameAt(brandAgeList, row - 1);
    if (picker == brandSegmentPicker)
        return nameAt(brandSegmentList, row);
    return QStringLiteral("Nothing to show");
}

QWidget *BrochureProductListViewController::viewForRow(PickerView *picker, int row, int component, QWidget *reusing)
{
    // Reuses the label the picker hands back; a null or different widget makes the cast fail and a
    // new label is made.
    auto *label = qobject_cast<QLabel *>(reusing);
    if (!label)
        label = SharedStyle::pickerRowLabel();
    label->setText(titleForRow(picker, row, component));
    return label;
}

// The identifier goes through by reference, so whatever the shared rule writes to it reaches the
// caller and holds for the next format in its loop.
Product::ProductFormat BrochureProductListViewController::makeNewBrandFormat(const Brochures::ProductType &productType,
                                                                            std::optional<qint64> segmentIdentifier,
                                                                            std::optional<qint64> tasteIdentifier,
                                                                            qint64 &formatIdentifier) const
{
    return ProductListRules::makeNewBrandFormat(productType, segmentIdentifier, tasteIdentifier, formatIdentifier);
}

// Compares only the three required parts of the category; subtype and age play no role. A brand
// without a category matches nothing.
bool BrochureProductListViewController::isSameBrandCategory(const Product &brand, qint64 segmentId, qint64 typologyId,
                                                            qint64 tasteId)
{
    return brand.category && brand.category->segmentId == segmentId && brand.category->typologyId == typologyId
           && brand.category->tasteId == tasteId;
}

void BrochureProductListViewController::createNewBrandBtn()
{
    // Everything is read from the form first, and nothing is changed until all checks have passed.
    // Each early return leaves the form open with the user's input in it.
    const auto typology = entryAtRow(brandTypologyList, brandTypologyPicker->selectedRowInComponent(0));
    const auto taste = entryAtRow(brandTasteList, brandTastePicker->selectedRowInComponent(0));
    const auto segment = entryAtRow(brandSegmentList, brandSegmentPicker->selectedRowInComponent(0));
    const int subTypologyRow = brandSubTipologyPicker->selectedRowInComponent(0);
    // Row 0 means nothing chosen and must not reach the list; row 3 stands for entry 2.
    const auto subTypology = subTypologyRow > 0 ? entryAtRow(brandSubTypologyList, subTypologyRow - 1) : std::nullopt;
    const int ageRow = brandAgePicker->selectedRowInComponent(0);
    const auto age = ageRow > 0 ? entryAtRow(brandAgeList, ageRow - 1) : std::nullopt;
    const QString name = brandNameTextField->text();
    const QString description = brandDescriptionTextView->toPlainText();

    if (!typology || !taste || !segment || name.isEmpty()) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), this, attentionTitle,
                                   QStringLiteral("Se han de informar todos los campos obligatorios *"));
        return;
    }
    // A brand counts as a duplicate when a listed one has the same segment, typology, taste and
    // exactly the same name, upper and lower case included. Two brands that differ only in subtype
    // or age are thus duplicates too. With brandsList unset the loop does not run.
    for (qsizetype row = 0; brandsList && row < brandsList->size(); ++row) {
        const Product &shown = brandsList->brand(row);
        if (isSameBrandCategory(shown, segment->id, typology->id, taste->id) && shown.name == name) {
            Alerts::showOneButtonAlert(AlertPresenter::shared(), this, attentionTitle,
                                       QStringLiteral("Este producto ya está añadido a la Carta"));
            return;
        }
    }
    // Taken by reference, so that the append further down reaches the session's own catalogue and
    // not a copy. Without a catalogue or a brochure kind the method ends with no message.
    auto &information = AppSingleton::shared().applicationInformation;
    if (!information || !informationBrochureType)
        return;

    const QString categoryLabel = nameWithIdentifier(brandSegmentList, segment->id) + QStringLiteral(" - ")
                                  + nameWithIdentifier(brandTypologyList, typology->id) + QStringLiteral(" - ")
                                  + nameWithIdentifier(brandTasteList, taste->id);
    // Both identifiers are read before the brand joins the catalogue.
    qint64 formatIdentifier = ProductListRules::lowestNegativeFormatIdentifier(information->products);
    // One format is made for each product type, in list order, all sharing the identifier
    // variable. With no product types the list stays empty and the brand is still created.
    QList<Product::ProductFormat> formats;
    for (const Brochures::ProductType &productType : productTypeList.value_or(QList<Brochures::ProductType>()))
        formats.append(makeNewBrandFormat(productType, segment->id, taste->id, formatIdentifier));
    // One below the value returned by the rule: if that is -4, the new brand gets -5. The
    // identifier is kept in a variable because the new row is looked up by it at the end.
    const qint64 brandIdentifier = ProductListRules::lowestNegativeBrandIdentifier(information->products) - 1;

    Product brand;
    brand.id = brandIdentifier;
    brand.applicationFather = informationBrochureType->applicationFather;
    brand.name = name;
    brand.nameSanitice = sanitizedBrandName(name);
    brand.description = description;
    // One past the number of brands now listed: 12 brands give position 13, and an unset list
    // gives 1.
    brand.position = brandsList ? brandsList->size() + 1 : 1;
    brand.withLogo = false;
    brand.pairings = QList<qint64>();
    brand.isMain = false;
    brand.isSecondary = true;
    brand.useColorTypology = false;
    Product::Category category;
    category.categoryLabelAll = categoryLabel;
    category.categoryLabel = categoryLabel;
    category.propertyId = userCreatedBrandProperty;
    category.segmentId = segment->id;
    category.typologyId = typology->id;
    category.tasteId = taste->id;
    // Subtype and age stay unset in the category when the user left their pickers on the first
    // row.
    if (subTypology)
        category.subTypologyId = subTypology->id;
    if (age)
        category.ageId = age->id;
    brand.category = category;
    brand.productList = formats;
    // Has to come before the list is rebuilt below, so that the rebuild can take in the new brand.
    information->products.append(brand);

    // Both lists start again from the full set, which drops any filtering from brandsList; the
    // filter's delegate is therefore asked to apply its filters once more after the reload.
    unfilteredBrandsList = preparedOrBuiltBrandList(informationBrochureType->applicationFather);
    brandsList = unfilteredBrandsList;
    // The row heights belong to the list just replaced, so they are reset before the table
    // reloads.
    resetRowHeightsProportions();
    reloadBrandsTable();
    if (priorityBrandsFilter && priorityBrandsFilter->delegate)
        priorityBrandsFilter->delegate->applyFilters();
    veloView->hide();
    formAddNewBrandView->hide();

    // The brand is searched by identifier because sorting and filters decide where it lands, or
    // whether it is listed at all. If it is not found, the table does not scroll.
    for (qsizetype index = 0; brandsList && index < brandsList->size(); ++index) {
        if (brandsList->id(index) != brandIdentifier)
            continue;
        // Each brand is a section of the table, so the brand at index 6 is reached through section
        // 6, row 0.
        const int section = int(index);
        QPointer<TableView> table = brandsTableView;
        // A zero timer runs once control is back in the event loop, after the reload and the
        // hiding of the form have been handled here. Should this screen be destroyed first, the
        // timer does not fire, and the QPointer covers a table deleted on its own.
        QTimer::singleShot(0, this, [table, section] {
            if (table)
                table->scrollToRow(IndexPath{section, 0}, TableView::ScrollPosition::top, true);
        });
        break;
    }
}

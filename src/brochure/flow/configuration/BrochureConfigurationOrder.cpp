// Putting the order into the configuration form and reading the form back.
#include "brochure/flow/configuration/BrochureConfigurationViewController.h"

#include "brochure/flow/tiles/TileAppearance.h"
#include "model/orders/CustomerLogo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using S = BrochureConfigurationViewController;
using FieldOf = std::function<RoundedUITextField *(const S &)>;

// A field of the form itself, or of its point of sale.
FieldOf own(RoundedUITextField *S::*field)
{
    // Only the member pointer is captured; the widget is looked up on the screen passed in at each
    // call. That lets one static table serve every instance of the form.
    return [field](const S &screen) { return screen.*field; };
}
FieldOf pointOfSale(RoundedUITextField *CustomerBlock::*field)
{
    // Goes through customerBlock at the call, so the block must exist before a binding is used,
    // not when the table is built.
    return [field](const S &screen) { return screen.customerBlock->*field; };
}

// The sixteen text fields and their customer fields, in the order the form shows them.
struct TextBinding {
    FieldOf field;
    // Read the customer's value; write one back (an absent value where the record allows it).
    std::function<std::optional<QString>(const Customer &)> read;
    std::function<void(Customer &, const QString &)> write;
};

// Binds a field to an optional member of the customer. Writing stores the text even when it is
// empty: a value that was absent shows as an empty field and is saved as a present, empty text.
template <class Member>
TextBinding optionalText(FieldOf field, Member member)
{
    return {std::move(field), [member](const Customer &c) { return c.*member; },
            [member](Customer &c, const QString &text) { c.*member = text; }};
}

// Restoring and saving both walk this one table, so a field cannot be read from one member and
// written to another by the two directions. A new text field needs one entry here, and a line in
// fillFromCustomer, which keeps its own list.
const QList<TextBinding> &textBindings()
{
    static const QList<TextBinding> bindings{
        optionalText(pointOfSale(&CustomerBlock::orvoTextField), &Customer::orvo),
        {pointOfSale(&CustomerBlock::establishmentNameTextField),
         [](const Customer &c) { return std::optional<QString>(c.name); },
         [](Customer &c, const QString &text) { c.name = text; }},
        optionalText(pointOfSale(&CustomerBlock::contactNameTextField), &Customer::contact),
        optionalText(pointOfSale(&CustomerBlock::contactEmailTextField), &Customer::email),
        optionalText(pointOfSale(&CustomerBlock::contactTelephoneTextField), &Customer::telephone),
        optionalText(pointOfSale(&CustomerBlock::provinceTextField), &Customer::placeProvinceName),
        optionalText(pointOfSale(&CustomerBlock::municipalityTextField), &Customer::placeLocality),
        optionalText(pointOfSale(&CustomerBlock::postalCodeTextField), &Customer::placePostalCode),
        optionalText(own(&S::localPhoneTextField), &Customer::localPhone),
        optionalText(own(&S::webSiteTextField), &Customer::url),
        optionalText(own(&S::facebookTextField), &Customer::facebook),
        optionalText(own(&S::twitterTextField), &Customer::twitter),
        optionalText(own(&S::instagramTextField), &Customer::instagram),
        optionalText(own(&S::firstFreeTextField), &Customer::freeText1),
        optionalText(own(&S::secondFreeTextField), &Customer::freeText2),
        optionalText(own(&S::thirdFreeTextField), &Customer::freeText3),
    };
    return bindings;
}

// A row outside the picker, such as the -1 rowOf gives for an unknown identifier, leaves the
// current choice alone.
void selectRow(QComboBox *picker, int row)
{
    if (picker && row >= 0 && row < picker->count())
        picker->setCurrentIndex(row);
}

// The picker's row when it lies inside a list of `size` entries.
std::optional<int> selectedRow(const QComboBox *picker, qsizetype size)
{
    if (!picker)
        return std::nullopt;
    const int row = picker->currentIndex();
    // The row is checked against the list and not the picker's own count, since callers index the
    // list with it. An empty picker reports -1 and gives nothing.
    if (row < 0 || row >= size)
        return std::nullopt;
    return row;
}

template <class List, class Id>
int rowOf(const List &list, const Id &id)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].id == id)
            return i;
    }
    return -1;
}

// Brings the tiles of a row in line with the order. Tiles without an identifier are passed over,
// and so is a tile for which `answer` gives nothing: it keeps its present look.
template <class Tile, class Answer>
void repaintTiles(QWidget *row, Answer answer)
{
    for (Tile *tile : TileAppearance::tilesOf<Tile>(row)) {
        if (!tile->identifier)
            continue;
        if (const std::optional<bool> selected = answer(*tile->identifier)) {
            tile->isSelected = *selected;
            tile->updateAppearance();
        }
    }
}

}

// Copies the order into the form's widgets, and also settles the order's own digital and paper
// flags on the way. Without an order the form stays as it is.
void BrochureConfigurationViewController::restoreSelectionsFromOrder()
{
    const auto current = order();
    if (!current)
        return;

    if (const auto languages = current->selectedLanguages(); languages && languagesBrochuresList) {
        selectRow(firstLanguagePicker, rowOf(*languagesBrochuresList, languages->main));
        if (languages->secondary) {
            // The second picker has one row before the languages, so list entry 2 sits at row 3.
            // The check on `row` matters: an unknown language would turn -1 into row 0 and select
            // that first row.
            const int row = rowOf(*languagesBrochuresList, *languages->secondary);
            if (row >= 0)
                selectRow(secondLanguagePicker, row + 1);
        }
    }

    if (secondPriceTextIsSelectedSwitch) {
        const auto secondPrice = current->selectedSecondPriceType();
        // The switch goes on only when the stored price type is among the brochure's prices. One
        // that is not there leaves it off, and the next save then clears it from the order.
        const int row = (secondPrice && brochure) ? rowOf(brochure->prices, *secondPrice) : -1;
        secondPriceTextIsSelectedSwitch->setChecked(row >= 0);
        if (row >= 0)
            selectRow(priceTypePicker, row);
    }

    const std::optional<Customer> &customer = current->customerInformation;
    // Without a customer every field is emptied rather than skipped, so texts of an earlier order
    // do not linger.
    for (const TextBinding &binding : textBindings()) {
        QLineEdit *field = binding.field(*this);
        field->setText(customer ? binding.read(*customer).value_or(QString()) : QString());
    }

    showLogoOf(customer ? customer->imageLogo : std::nullopt);

    if (showMenuFormatPrint)
        repaintTiles<SelectableMenuFormatPrint>(menuFormatPrintElementsRowStack,
                                                [&](qint64 id) { return current->isMenuFormatPrintSelected(id); });
    if (isBlackboardKind()) {
        repaintTiles<SelectableFormatType>(blackboardFormatTypeElementsRowStack,
                                           [&](qint64 id) { return current->isBlackboardFormatTypeSelected(id); });
        buildOrientationTiles(current->selectedFormatTypeIdentifier);
        reloadBlackboardTypePicker(current->selectedFormatTypeIdentifier);
    } else {
        orientationPaneStackView->setHidden(true);
    }

    includeQRSwitch->setChecked(current->showQrOtherMenu);

    // The Tmp flags hold what was chosen and stay unchanged; the flags without Tmp are worked out
    // from them. Without a digital menu both digital flags become false and paper becomes true,
    // whatever was chosen. With one, paper can be false only if allowSelectingPaperBrochure is set
    // and includePaperBrochureTmp is false.
    current->includeDigitalBrochure = current->includeDigitalBrochureTmp && withDigitalMenu;
    current->printDigitalBrochure = current->printDigitalBrochureTmp && withDigitalMenu;
    current->includePaperBrochure = current->includePaperBrochureTmp || !withDigitalMenu || !allowSelectingPaperBrochure;
    const bool material = brochureTypeParameters && brochureTypeParameters->withDigitalMenuMaterial;
    const bool allowDigital = brochureTypeParameters && brochureTypeParameters->allowSelectDigitalBrochure;
    paperBrochureSwitch->setChecked(current->includePaperBrochure);
    digitalBrochureSwitch->setChecked(current->includeDigitalBrochure);
    digitalBrochureDemandSwitch->setChecked(material && current->printDigitalBrochure);
    // Reads the two switches set just above, so it has to follow them.
    digitalBrouchureDemandStackView->setHidden(
        !(allowDigital && paperBrochureSwitch->isChecked() && digitalBrochureSwitch->isChecked()));

    if (brochureTypeParameters && brochure) {
        if (const auto id = current->selectedFormatVisualize(); brochureTypeParameters->withMenuFormat && id)
            selectRow(menuFormatVisualizePicker, rowOf(brochure->menuFormatVisualize, *id));
        if (const auto id = current->selectedWineFormatVisualize(); brochureTypeParameters->withMenuFormatWine && id)
            selectRow(menuWineFormatVisualizePicker, rowOf(brochure->menuWineFormatVisualize, *id));
    }

    // Kept in members because no widget shows them; saveSelectionsToOrder puts them back into the
    // customer.
    priorityBrandIdentifiers = customer ? customer->priorityBrandIdentifiers : std::nullopt;
    priorityProductIdentifiers = customer ? customer->priorityProductIdentifiers : std::nullopt;
}

// Reads the form back into the order. Where a picker has no usable row, the order mostly keeps its
// earlier value; the customer, in contrast, is replaced as a whole. The paper and digital flags
// are not written here.
void BrochureConfigurationViewController::saveSelectionsToOrder()
{
    const auto current = order();
    if (!current)
        return;

    // Starts from an empty record, so whatever is not copied from the old customer, the members or
    // the form is gone after the save. A new customer value without a text field must be carried
    // over here, as commentImageLogo is.
    Customer record;
    if (current->customerInformation)
        record.commentImageLogo = current->customerInformation->commentImageLogo;
    record.priorityBrandIdentifiers = priorityBrandIdentifiers;
    record.priorityProductIdentifiers = priorityProductIdentifiers;

    if (languagesBrochuresList) {
        const auto &languages = *languagesBrochuresList;
        // Both languages are stored together: without a valid main row, the secondary choice is
        // not saved either.
        if (const auto main = selectedRow(firstLanguagePicker, languages.size())) {
            std::optional<qint64> secondary;
            const int row = secondLanguagePicker->currentIndex();
            // Row 0 means no second language; row 3 is list entry 2, the reverse of the shift made
            // when restoring.
            if (row > 0 && row - 1 < languages.size())
                secondary = languages[row - 1].id;
            current->selectLanguages(languages[*main].id, secondary);
        }
    }

    // An unset permission counts as refused. Refused or switched off, the stored price type is
    // cleared; switched on but without a brochure or a valid row, the earlier one stays.
    if (!isSecondPriceTypeInputAllowed.value_or(false) || !secondPriceTextIsSelectedSwitch
        || !secondPriceTextIsSelectedSwitch->isChecked()) {
        current->selectSecondPriceType(std::nullopt);
    } else if (brochure) {
        if (const auto row = selectedRow(priceTypePicker, brochure->prices.size()))
            current->selectSecondPriceType(brochure->prices[*row].id);
    }

    if (brochureTypeParameters && brochure) {
        if (brochureTypeParameters->withMenuFormat) {
            if (const auto row = selectedRow(menuFormatVisualizePicker, brochure->menuFormatVisualize.size()))
                current->selectedFormatVisualizeId = brochure->menuFormatVisualize[*row].id;
        }
        if (brochureTypeParameters->withMenuFormatWine) {
            if (const auto row = selectedRow(menuWineFormatVisualizePicker, brochure->menuWineFormatVisualize.size()))
                current->selectedWineFormatVisualizeId = brochure->menuWineFormatVisualize[*row].id;
        }
    }

    if (isBlackboardKind()) {
        // With no types to choose from, the stored type is cleared. Otherwise the row is an index
        // into the filtered list, so the filter must still be the one the picker was filled from.
        if (blackboardTypesFilter.isEmpty())
            current->selectedBlackboardTypeIdentifier = std::nullopt;
        else if (const auto row = selectedRow(blackboardTypePicker, blackboardTypesFilter.size()))
            current->selectBlackboardType(blackboardTypesFilter[*row].id);
    }

    current->showQrOtherMenu = includeQRSwitch->isChecked();

    for (const TextBinding &binding : textBindings())
        binding.write(record, binding.field(*this)->text());

    // The record is new, so a form without a picture saves a customer without a logo.
    if (const QImage logo = logoPicture(); !logo.isNull())
        record.imageLogo = customerLogoText(logo);

    // Last, because the old customer is still read at the top and the record is complete only now.
    current->customerInformation = record;
}

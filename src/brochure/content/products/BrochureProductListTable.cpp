// The brand table of the brands-and-products section (a category header and one brand
// cell per brand), the choice of a format and the count of chosen brands in the header.

#include "brochure/content/products/BrochureProductListViewController.h"

#include "app/kit/HexColor.h"
#include "brochure/flow/tiles/BrandSelectorCell.h"
#include "core/base/AppFormatter.h"
#include "session/AppSingleton.h"

#include <QLabel>
#include <QLayout>

#include <cmath>

namespace {

// Either colour may be absent as a string or not turn into a colour; both cases leave the palette
// entry as it was. The caller therefore has to give the label its plain palette first, as
// viewForHeaderInSection does.
void paintHeader(QLabel *label, const std::optional<QString> &textColor, const std::optional<QString> &backgroundColor)
{
    QPalette colours = label->palette();
    if (const auto colour = textColor ? colorWithHexString(*textColor) : std::nullopt)
        colours.setColor(QPalette::WindowText, *colour);
    if (const auto colour = backgroundColor ? colorWithHexString(*backgroundColor) : std::nullopt) {
        colours.setColor(QPalette::Window, *colour);
        // A label fills its Window colour only with this switched on. Without a background colour
        // it stays off, as the caller left it.
        label->setAutoFillBackground(true);
    }
    label->setPalette(colours);
}

}

// Each brand is a section with a single row, so a section number is also the index into brandsList
// and brandRowHeightsProportions. The list counted is the filtered one.
int BrochureProductListViewController::numberOfSections(TableView *)
{
    return brandsList ? int(brandsList->size()) : 0;
}

int BrochureProductListViewController::numberOfRowsInSection(TableView *, int)
{
    return 1;
}

QWidget *BrochureProductListViewController::viewForHeaderInSection(TableView *table, int section)
{
    if (!brandsList || section < 0 || section >= brandsList->size())
        return nullptr;
    const Product &brand = brandsList->brand(section);
    TableViewCell *header = table->dequeueReusableCell(headerIdentifier);
    QLabel *label = header->textLabel();
    // A reused header starts from the plain look, so one brand's colours never stay on the next.
    label->setPalette(palette());
    label->setAutoFillBackground(false);
    label->setContentsMargins(8, 0, 8, 0);
    header->layout()->setContentsMargins(0, 0, 0, 0);
    // A brand without a category still gets a header, with a dash and the plain look, because this
    // return skips paintHeader.
    if (!brand.category) {
        label->setText(QStringLiteral("-"));
        return header;
    }
    label->setText(brand.category->categoryLabelAll.value_or(QString()));
    const Brochures::LabelColours colours = Brochures::categoryLabelColours(
        brand, brandTypologyList.value_or(QList<Brochures::BrandTipology>()),
        brandTasteList.value_or(QList<Brochures::BrandTaste>()));
    paintHeader(label, colours.textColor, colours.backgroundColor);
    return header;
}

std::optional<int> BrochureProductListViewController::heightForHeaderInSection(TableView *, int)
{
    return 30;
}

TableViewCell *BrochureProductListViewController::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    TableViewCell *dequeued = table->dequeueReusableCell(BrandSelectorCell::reuseIdentifier(), indexPath);
    auto *cell = qobject_cast<BrandSelectorCell *>(dequeued);
    if (!cell || !brandsList || indexPath.section >= brandsList->size())
        return dequeued;
    cell->userPriorityProducts = userPriorityProducts;
    cell->selectAndHighlightDelegate = this;
    cell->showPriorityBadge = userPriorityBrands && userPriorityBrands->contains(brandsList->id(indexPath.section));
    // The factors are those heightForRowAt stored for this section. If it has not run since the
    // last reset, or the section lies past the end of the list, the cell gets {1.0, 1.0}.
    cell->rowHeightsMultiplier = brandRowHeightsProportions.value(indexPath.section, {1.0, 1.0});
    // Only the cells in view hold a brand of their own.
    cell->brand = brandsList->at(indexPath.section);
    cell->configure();
    return cell;
}

// Besides answering the height, this stores the row's factors for cellForRowAt, so the height has
// to be asked before the cell is made for both to agree.
std::optional<int> BrochureProductListViewController::heightForRowAt(TableView *, const IndexPath &indexPath)
{
    if (!brandsList || indexPath.section < 0 || indexPath.section >= brandsList->size())
        return std::nullopt;
    const ProductListRules::RowHeight row = ProductListRules::brandRowHeight(*brandsList, indexPath.section);
    if (indexPath.section < brandRowHeightsProportions.size())
        brandRowHeightsProportions[indexPath.section] = row.factors;
    return int(std::lround(row.height));
}

// The order decides whether the choice stands. The header is recounted only after an accepted
// change; a refusal, or having no order yet, returns false and leaves it alone.
bool BrochureProductListViewController::selectProduct(bool select, qint64 productIdentifier, qint64 brandIdentifier)
{
    if (!actualOrder)
        return false;
    const bool accepted = actualOrder->selectProduct(select, productIdentifier, brandIdentifier);
    if (accepted)
        updateSelectionSummary();
    return accepted;
}

void BrochureProductListViewController::updateSelectionSummary()
{
    const AppSingleton &session = AppSingleton::shared();
    const QList<Product> catalogueBrands =
        session.applicationInformation ? session.applicationInformation->products : QList<Product>();
    // The count runs over the unfiltered list, so searching or filtering the table does not change
    // how many brands the header says are chosen.
    const int count = ProductListRules::countChosenBrands(
        unfilteredBrandsList.value_or(ProductListRules::BrandList()), catalogueBrands,
        actualOrder ? actualOrder->selectedBrands : BrochureIntermediateData::BrandSelection());
    brandsSelectedList.clear();
    currentNumberOfSelections = count;
    currentProductsSelectedLabel->setText(AppFormatter::shared().integerFormatter.string(double(count)));
    // viewDidLoad sets the maximum only once it has found the brochure kind. Without one the
    // number is still shown, but there is nothing to measure the bar against.
    if (!maximumNumberOfBrands)
        return;
    progressBar->setProgress(ProductListRules::selectionProgress(count, *maximumNumberOfBrands));

    const std::optional<BrochureType> kind = session.actualSection ? session.actualSection->brochureType() : std::nullopt;
    if (!kind)
        return;
    // Other kinds accept a range, both ends included: with a minimum of 5 and a maximum of 10, a
    // count of 4 or 11 is outside while 5 and 10 are within.
    if (*kind != BrochureType::chalkboard) {
        const bool outside = count < minimumNumberOfProducts.value_or(0) || count > *maximumNumberOfBrands;
        progressBar->setProgressTintColor(outside ? ProductListRules::outsideLimitsColour()
                                                  : ProductListRules::withinLimitsColour());
        return;
    }
    QString sentence = ProductListRules::allowedCountsSentence(numberOfFormatsToSelect);
    const std::optional<qint64> formatType = actualOrder ? actualOrder->selectedFormatTypeIdentifier : std::nullopt;
    if (formatType && session.applicationInformation && session.applicationInformation->brochures) {
        for (const auto &entry : session.applicationInformation->brochures->blackboardFormatTypes) {
            if (entry.id == *formatType && entry.withFeaturedBrand) {
                sentence += ProductListRules::featuredBrandSentence;
                break;
            }
        }
    }
    setOfBrandsChoicesLabel->setText(sentence);
    // A chalkboard accepts listed counts, not a range: with 4 and 6 allowed, 5 gets the outside
    // colour although it lies between them.
    progressBar->setProgressTintColor(numberOfFormatsToSelect.contains(qint64(count))
                                          ? ProductListRules::withinLimitsColour()
                                          : ProductListRules::outsideLimitsColour());
}

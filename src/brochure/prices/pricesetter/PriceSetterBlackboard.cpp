/*
 * Keeps a blackboard's own lines in step with their table, the line count and the progress bar.
 * The list is optional: with no list the table has no rows, while an empty list gives one
 * placeholder row. The header buttons sort the list in place, the form adds or replaces a line,
 * and a confirmed alert removes one; each of these then reloads the table, which asks this object
 * for its rows and cells. Counting the rows also sets the table's height, written through pointers
 * into the screen's layout values. The views have to be attached first, because most methods use
 * them unchecked.
 */
#include "brochure/prices/pricesetter/PriceSetterBlackboard.h"

#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "brochure/prices/pricesetter/PriceSetterBlackboardRules.h"
#include "brochure/prices/pricesetter/PriceSetterHighlight.h"
#include "brochure/prices/pricesetter/PriceSetterPriceTable.h"
#include "brochure/prices/pricesetter/PriceSetterSettings.h"
#include "core/base/AppFormatter.h"
#include "platform/ui/AlertPresenter.h"
#include "platform/ui/Alerts.h"
#include "platform/ui/ViewTags.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>

using Direction = PriceSetterOrderings::Direction;
namespace Orderings = PriceSetterOrderings;
namespace SortImages = PriceSetterSortImages;

PriceSetterBlackboard::PriceSetterBlackboard(const PriceSetterSettings &settings, const PriceSetterPriceTable &prices,
                                             const PriceSetterHighlight &highlight, QObject *parent)
    : QObject(parent), m_settings(settings), m_prices(prices), m_highlight(highlight)
{
}

void PriceSetterBlackboard::attach(const Views &views)
{
    m_views = views;
    for (QPushButton *button : {views.headerProductBlackboadBtn, views.headerFormatBlackboadBtn, views.headerPriceBlackboadBtn})
        SortImages::show(button, SortImages::both);
    connect(views.addNewBlackboardProductButton, &QPushButton::clicked, this, [this] { addNewBlackboardProductBtn(); });
    connect(views.headerProductBlackboadBtn, &QPushButton::clicked, this, [this] { orderTableRowsByProductBlackboard(); });
    connect(views.headerFormatBlackboadBtn, &QPushButton::clicked, this, [this] { orderTableRowsByFormatBlackboard(); });
    connect(views.headerPriceBlackboadBtn, &QPushButton::clicked, this, [this] { orderTableRowsByPriceBlackboard(); });
    connect(views.closeFormNewBlackboardButton, &QPushButton::clicked, this, [this] { closeFormNewBrandBtn(); });
    connect(views.createNewBlackboardProductButton, &QPushButton::clicked, this,
            [this] { createNewBlackboardProductBtn(); });
    // From here the table asks this object for rows, and counting them writes through the view
    // pointers, so the views are stored before this.
    views.blackboardProductTable->dataSource = this;
}

void PriceSetterBlackboard::showLines(const QList<Line> &lines)
{
    // Even an empty list counts as a list from here on, so the table shows its placeholder row
    // instead of none.
    blackboardProducts = lines;
    m_views.blackboardProductCountLabel->setText(QStringLiteral("(%1)").arg(blackboardProducts->size()));
    updateBlackboardProgress();
    m_views.blackboardProductTable->reloadData();
}

void PriceSetterBlackboard::updateBlackboardProgress()
{
    // With the list disabled nothing is updated, and the format model read further down is never
    // touched.
    if (!m_settings.isBlackboardProductListEnabled())
        return;
    const qint64 lines = blackboardProducts ? blackboardProducts->size() : 0;
    m_views.blackboardProductCountLabel->setText(QStringLiteral("(%1)").arg(lines));
    // The progress counts the price table's rows as well as the lines, while the label in brackets
    // counts the lines alone: 3 lines and 5 price rows show "(3)" and a current value of 8.
    const qint64 count = lines + m_prices.rowCount();
    m_views.progressBarCurrentLabel->setText(QString::number(count));
    const auto progress = PriceSetterBlackboardRules::progress(count, *m_settings.blackboardFormatModel);
    blackboardProgress = progress.fraction;
    // The bar works in thousandths: a fraction of 0.4 sets 400, and 1.3 is held at 1000. The
    // stored fraction stays unclamped.
    m_views.blackboardProgressBar->setValue(qBound(0, int(blackboardProgress * 1000.0f), 1000));
    // The colour follows the rules' own verdict, not the bar's fill, so a full bar can be either
    // green or red.
    blackboardProgressTint = progress.inside ? SharedStyle::highlightGreen() : QColor(Qt::red);
    QPalette palette = m_views.blackboardProgressBar->palette();
    palette.setColor(QPalette::Highlight, blackboardProgressTint);
    m_views.blackboardProgressBar->setPalette(palette);
}

// --- Heights --------------------------------------------------------------------------------

void PriceSetterBlackboard::applyBlackboardHeights()
{
    if (m_views.blackboardProductTable)
        m_views.blackboardProductTable->setFixedHeight(qMax(0, *m_views.blackboardProductHeight));
    // The room kept under the blackboard's lines while the highlight carousel shows.
    if (m_views.blackboardProductStackView && m_views.blackboardProductStackView->layout()) {
        // The current margins are read back first so that only the bottom one changes.
        QMargins margins = m_views.blackboardProductStackView->layout()->contentsMargins();
        margins.setBottom(qMax(0, *m_views.blackBoardBottomPadding));
        m_views.blackboardProductStackView->layout()->setContentsMargins(margins);
    }
}

// Without price rows the height is 200 and the remembered height is left alone. With rows the
// remembered one returns, or 200 if none was set: after a landscape count stored 250, losing the
// rows gives 200 and regaining them gives 250.
void PriceSetterBlackboard::priceRowsCounted(bool hasRows)
{
    if (!hasRows) {
        *m_views.blackboardProductHeight = 200;
    } else {
        if (!blackBoardHeightMutant)
            blackBoardHeightMutant = 200;
        *m_views.blackboardProductHeight = *blackBoardHeightMutant;
    }
    applyBlackboardHeights();
}

int PriceSetterBlackboard::numberOfRowsInSection(TableView *, int)
{
    int rows = 0;
    if (blackboardProducts) {
        // An unset orientation callback counts as portrait, giving 310.
        blackBoardHeightMutant = isLandscape && isLandscape() ? 250 : 310;
        *m_views.blackboardProductHeight = *blackBoardHeightMutant;
        // The single row of an empty list is the placeholder that cellForRowAt returns under the
        // same condition; the two must agree.
        rows = blackboardProducts->isEmpty() ? 1 : int(blackboardProducts->size());
    } else {
        // A board without lines of its own keeps room for the highlight carousel.
        const bool carouselHidden =
            !m_views.productsHighlightableCarousel || m_views.productsHighlightableCarousel->isHidden();
        // With a highlight kind, the height is 80 when nothing is offered or the carousel is
        // hidden, and 200 otherwise. With no kind, the last remembered height stays, or 0 if there
        // was none.
        if (m_settings.typeFeature != PriceSetterFeatureType::empty)
            blackBoardHeightMutant = m_highlight.offeredCount() == 0 || carouselHidden ? 80 : 200;
        *m_views.blackboardProductHeight = blackBoardHeightMutant.value_or(0);
        *m_views.blackBoardBottomPadding = carouselHidden ? 0 : 85;
    }
    applyBlackboardHeights();
    return rows;
}

TableViewCell *PriceSetterBlackboard::cellForRowAt(TableView *table, const IndexPath &indexPath)
{
    const int r = indexPath.row;
    if (!blackboardProducts || blackboardProducts->isEmpty())
        return table->dequeueReusableCell(PriceSetterPlaceholders::withoutBlackboardProducts, indexPath);
    auto *cell = qobject_cast<BlackboardProductTableViewCell *>(
        table->dequeueReusableCell(BlackboardProductTableViewCell::reuseIdentifier(), indexPath));
    // A row outside the list gets its cell back unfilled, so the list is never read past its end.
    if (!cell || r < 0 || r >= blackboardProducts->size())
        return cell;
    const auto &line = blackboardProducts->at(r);
    ViewTags::setTag(cell, r);
    cell->delegate = this;
    cell->productLabel->setText(line.name);
    // A missing format or price writes empty text, which also clears what a reused cell showed
    // before.
    cell->formatLabel->setText(line.format.value_or(QString()));
    cell->priceLabel->setText(line.price ? AppFormatter::shared().currencyFormatter.string(*line.price) : QString());
    // The buttons carry the row as their tag, so tags are only right until the list changes;
    // sorting, adding and deleting all reload the table to renew them.
    ViewTags::setTag(cell->deleteProductButton, r);
    ViewTags::setTag(cell->editProductButton, r);
    return cell;
}

// --- Sorting the lines ---------------------------------------------------------------------------

namespace {
// Sorts by `sort` in the direction the header's state gives, advances the state, and
// shows the header's new image; the two other headers show none.
template <class Sort>
void sortLines(std::optional<QList<PriceSetterBlackboard::Line>> &lines, int &state, Sort sort, QPushButton *header,
               std::initializer_list<QPushButton *> others)
{
    // State 0 means the next press sorts ascending. Presses on one header therefore alternate
    // ascending, descending, ascending, and its state is kept while other headers are used.
    const bool ascending = state == 0;
    // Without a list there is nothing to sort, but the state and the image still advance.
    if (lines)
        sort(*lines, ascending ? Direction::ascending : Direction::descending);
    state = ascending ? 1 : 0;
    SortImages::show(header, ascending ? SortImages::ascendant : SortImages::descendant);
    for (QPushButton *other : others)
        SortImages::show(other, SortImages::both);
}
}

void PriceSetterBlackboard::orderTableRowsByProductBlackboard()
{
    sortLines(blackboardProducts, sortedByBlackboardProductButtonStatus, &Orderings::blackboardByName,
              m_views.headerProductBlackboadBtn, {m_views.headerFormatBlackboadBtn, m_views.headerPriceBlackboadBtn});
    m_views.blackboardProductTable->reloadData();
}

void PriceSetterBlackboard::orderTableRowsByFormatBlackboard()
{
    sortLines(blackboardProducts, sortedByBlackboardFormatButtonStatus, &Orderings::blackboardByFormat,
              m_views.headerFormatBlackboadBtn, {m_views.headerProductBlackboadBtn, m_views.headerPriceBlackboadBtn});
    m_views.blackboardProductTable->reloadData();
}

void PriceSetterBlackboard::orderTableRowsByPriceBlackboard()
{
    sortLines(blackboardProducts, sortedByBlackboardPriceButtonStatus, &Orderings::blackboardByPrice,
              m_views.headerPriceBlackboadBtn, {m_views.headerProductBlackboadBtn, m_views.headerFormatBlackboadBtn});
    m_views.blackboardProductTable->reloadData();
}

// --- The form and the buttons of a line ------------------------------------------------------------

void PriceSetterBlackboard::placeForm()
{
    QWidget *veil = m_views.veloView;
    QWidget *form = m_views.formAddNewBlackboardProductView;
    QWidget *screen = m_views.screen;
    if (!veil || !form || !screen)
        return;
    veil->setGeometry(screen->rect());
    // Leaves 20 on each side up to a width of 480: a screen of 400 gives 360, one of 1000 gives
    // 480.
    const int formWidth = qMin(screen->width() - 40, 480);
    // The hinted height limits how low the form may start: on a screen 600 high, a form of 400
    // with a spacing of 313.5 starts at 200. A form taller than the screen starts at 0.
    const QSize hint = form->sizeHint();
    // The form's top follows the spacing the orientation chose, kept inside the screen.
    const int top = qBound(0, int(*m_views.topSpacingNewBlackboard), qMax(0, screen->height() - hint.height()));
    form->setGeometry((screen->width() - formWidth) / 2, top, formWidth, hint.height());
    // The order matters: the veil rises over the screen's views, then the form over the veil.
    veil->raise();
    form->raise();
}

void PriceSetterBlackboard::showForm()
{
    m_views.veloView->show();
    m_views.formAddNewBlackboardProductView->show();
    placeForm();
}

void PriceSetterBlackboard::addNewBlackboardProductBtn()
{
    // Without an edit tag, saving appends a new line instead of replacing one.
    blackboardProductEditTag.reset();
    m_views.newProductTextField->clear();
    m_views.newFormatTextField->clear();
    m_views.newPriceTextField->clear();
    *m_views.topSpacingNewBlackboard = isLandscape && isLandscape() ? 70 : 313.5;
    showForm();
}

void PriceSetterBlackboard::editBlackboardProduct(int line)
{
    if (!blackboardProducts || line < 0 || line >= blackboardProducts->size())
        return;
    // The index tells createNewBlackboardProductBtn which line to replace.
    blackboardProductEditTag = line;
    const auto &product = blackboardProducts->at(line);
    m_views.newProductTextField->setText(product.name);
    m_views.newFormatTextField->setText(product.format.value_or(QString()));
    // The plain number formatter is used, not the currency one of the cells, because saving parses
    // this field with the same formatter.
    m_views.newPriceTextField->setText(
        product.price ? AppFormatter::shared().numberFormatter.string(*product.price) : QString());
    showForm();
}

// Only hides the form. The texts and the edit tag stay, and both ways of opening it set them anew.
void PriceSetterBlackboard::closeFormNewBrandBtn()
{
    m_views.veloView->hide();
    m_views.formAddNewBlackboardProductView->hide();
}

void PriceSetterBlackboard::deleteBlackboardProduct(int line)
{
    if (!blackboardProducts || line < 0 || line >= blackboardProducts->size())
        return;
    const auto product = blackboardProducts->at(line);
    QString message = QStringLiteral("¿Desea borrar ") + product.name;
    // A line "Agua" with format "33 cl" asks "¿Desea borrar Agua - 33 cl?"; without a format the
    // dash is dropped too.
    if (product.format && !product.format->isEmpty())
        message += QStringLiteral(" - ") + *product.format;
    message += QLatin1Char('?');
    QPointer<PriceSetterBlackboard> self(this);
    AlertPresenter::shared().showAlert(
        m_views.screen, QStringLiteral("Atención"), message, QStringLiteral("No"), QStringLiteral("Sí"), {},
        [self, line](const AlertTap &tap) {
            // The answer comes later, when this object may be gone or the list shorter, so both
            // are checked again. Any button but the destructive one leaves the list as it is.
            if (!self || tap.buttonIndex != AlertPresenter::destructiveButtonIndex || !self->blackboardProducts
                || line >= self->blackboardProducts->size())
                return;
            self->blackboardProducts->removeAt(line);
            self->m_views.blackboardProductTable->reloadData();
            self->updateBlackboardProgress();
        });
}

void PriceSetterBlackboard::createNewBlackboardProductBtn()
{
    const QString name = m_views.newProductTextField->text();
    const QString format = m_views.newFormatTextField->text();
    const QString priceText = m_views.newPriceTextField->text();
    // Without validations both limits are passed as 0.
    const qint64 nameLimit = m_settings.validations ? m_settings.validations->blackboardProductNameLength : 0;
    const qint64 formatLimit = m_settings.validations ? m_settings.validations->blackboardFormatNameLength : 0;
    // A refusal returns before anything is changed or hidden, so the form stays open with its
    // texts and edit tag.
    if (const auto refusal = PriceSetterBlackboardRules::lineRefusal(name, format, nameLimit, formatLimit)) {
        Alerts::showOneButtonAlert(AlertPresenter::shared(), m_views.screen, QStringLiteral("Atención"), *refusal);
        return;
    }
    Line product;
    product.name = name;
    // The format is what the field holds, empty included: the line is sent with it.
    product.format = format;
    product.price = AppFormatter::shared().numberFormatter.number(priceText);
    // The first line saved on a board without a list creates one, which also moves the row count
    // to its list heights.
    if (!blackboardProducts)
        blackboardProducts = QList<Line>();
    // The tag must still fall inside the list: with 3 lines, tag 2 replaces the last one, while
    // tag 3 or no tag appends.
    if (blackboardProductEditTag && *blackboardProductEditTag >= 0 && *blackboardProductEditTag < blackboardProducts->size())
        (*blackboardProducts)[*blackboardProductEditTag] = product;
    else
        blackboardProducts->append(product);
    m_views.blackboardProductTable->reloadData();
    updateBlackboardProgress();
    closeFormNewBrandBtn();
}

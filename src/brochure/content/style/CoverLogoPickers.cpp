/*
 * Fills three pickers with the logos that both the style shown and the order's brands allow, and
 * carries the picks to and from the order. Row 0 of a picker means no logo, so row n is the logo
 * at index n - 1 of logosForCurrentStyle(). That list is worked out again on each call from the
 * style, the catalogue logos and the brand ids, so when one of these changes the pickers need
 * reloadPickers() before their rows are selected or read. attach() has to come before the pickers
 * are used, as it stores the views and the style callback the rest depends on.
 */
#include "brochure/content/style/CoverLogoPickers.h"

#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "brochure/content/style/ContentViews.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "model/catalogue/ByPosition.h"

#include <QLabel>

CoverLogoPickers::CoverLogoPickers(QObject *parent) : QObject(parent) {}

// The three pickers are used at once, so they must exist by now. The count label and the hideable
// views are checked wherever they are used and may be null.
void CoverLogoPickers::attach(const Views &views, std::function<std::optional<Brochures::Style>()> currentStyle)
{
    m_views = views;
    m_currentStyle = std::move(currentStyle);
    for (PickerView *picker : m_views.pickers) {
        picker->dataSource = this;
        picker->delegate = this;
    }
}

// For each logo id of the style, takes the first catalogue logo that has this id and a brand of
// the order. An id with no such logo is skipped, so the result can be shorter than the style's own
// list, or empty.
QList<Brochures::Logo> CoverLogoPickers::logosForCurrentStyle() const
{
    const auto style = m_currentStyle();
    if (!style)
        return {};
    QList<Brochures::Logo> logos;
    for (qint64 identifier : style->logotypeIdentifiers) {
        for (const auto &logo : catalogueLogos) {
            if (logo.id == identifier && menuBrandSelectIds.contains(logo.brandId)) {
                logos.append(logo);
                break;
            }
        }
    }
    // Picker rows are indexes into this sorted list, so code that turns a row into a logo has to
    // go through this method and not the style's raw ids.
    return sortedByPosition(logos);
}

// Gives nullopt without a style, for a style with no logo block, and for a block id that the
// loaded types do not hold.
std::optional<Brochures::BottleandlogoType> CoverLogoPickers::bottleAndLogoTypeForCurrentStyle() const
{
    const auto style = m_currentStyle();
    if (!style || !style->bottleandlogoTypeId)
        return std::nullopt;
    for (const auto &type : bottleandlogoTypes) {
        if (type.id == *style->bottleandlogoTypeId)
            return type;
    }
    return std::nullopt;
}

int CoverLogoPickers::brandsWithLogoForCurrentStyle() const
{
    // Brands are counted once however many logos they have: logos of brands 7, 7 and 9 count as 2.
    QList<qint64> brands;
    for (const Brochures::Logo &logo : logosForCurrentStyle())
        if (!brands.contains(logo.brandId))
            brands.append(logo.brandId);
    return int(brands.size());
}

QString CoverLogoPickers::logoCountText(int brandsWithLogo)
{
    QString text = QStringLiteral("Marcas con logotipo: el estilo necesita %1 y el pedido tiene %2.")
                       .arg(coverLogoPositions)
                       .arg(brandsWithLogo);
    // With 2 brands the text says that 3 are needed and 2 are there, and asks for 1 more; from 3
    // upwards this sentence is left out.
    if (brandsWithLogo < coverLogoPositions)
        text += QStringLiteral(" Añada %1 más en “Marcas”.").arg(coverLogoPositions - brandsWithLogo);
    return text;
}

void CoverLogoPickers::reloadPickers()
{
    for (PickerView *picker : m_views.pickers)
        picker->reloadAllComponents();
}

void CoverLogoPickers::showLogoSelector()
{
    const auto type = bottleAndLogoTypeForCurrentStyle();
    // Without a logo block the views stay as they are, shown or hidden; putting them out of sight
    // is the work of hideLogoSelector().
    if (!type)
        return;
    logoSelectorHeightConstraint = int(type->heightSampleApp);
    // The catalogue's height for the block, but never more than the pickers and the brand
    // under each take (a taller block pushes them past the window's bottom), nor so little
    // that a brand is cut.
    for (const auto &view : std::as_const(m_views.logoSelectorHideableViews)) {
        if (!view)
            continue;
        // The larger of the two hints is the upper limit, so it cannot fall below the lower limit
        // given to qBound.
        const int fits = qMax(view->minimumSizeHint().height(), view->sizeHint().height());
        // With a minimum hint of 50 and a size hint of 200, a catalogue height of 300 becomes 200,
        // 120 stays 120, and 40 is raised to 60.
        view->setFixedHeight(qBound(view->minimumSizeHint().height(), qMax(60, logoSelectorHeightConstraint), fits));
    }
    m_views.logoSelectorRequiredLabel->show();
    m_views.logoSelectorLabel->show();
    m_views.logoSelectorRequiredLabel->setText(type->isRequired ? QStringLiteral("* Obligatorio.")
                                                                : QStringLiteral("Opcional."));
    // Beside the pickers, what the order lacks: the send screen only says that the style
    // needs logos, not that a brand is missing in "Marcas".
    if (m_views.logoCountLabel) {
        m_views.logoCountLabel->setText(logoCountText(brandsWithLogoForCurrentStyle()));
        m_views.logoCountLabel->show();
    }
    for (const auto &view : std::as_const(m_views.logoSelectorHideableViews))
        if (view)
            view->show();
}

void CoverLogoPickers::hideLogoSelector()
{
    m_views.logoSelectorRequiredLabel->hide();
    m_views.logoSelectorLabel->hide();
    if (m_views.logoCountLabel)
        m_views.logoCountLabel->hide();
    for (const auto &view : std::as_const(m_views.logoSelectorHideableViews))
        if (view)
            view->hide();
}

// Tries the order's set of three logos first and the picks kept for the page second. The pickers
// must already be loaded for the current style, because rows are chosen by index in its list.
void CoverLogoPickers::restoreFromOrder(const BrochureIntermediateData &order)
{
    const QList<Brochures::Logo> offered = logosForCurrentStyle();
    auto indexOf = [&offered](qint64 identifier) {
        for (int index = 0; index < offered.size(); ++index)
            if (offered.at(index).id == identifier)
                return index;
        return -1;
    };
    if (const auto logos = order.selectedLogos()) {
        const int first = indexOf(logos->firstIdentifier);
        const int second = indexOf(logos->secondIdentifier);
        const int third = indexOf(logos->thirdIdentifier);
        // The set is used only if all three logos are still on offer. If one has gone, for
        // instance because its brand left the order, the kept picks are tried instead.
        if (first >= 0 && second >= 0 && third >= 0) {
            const int rows[] = {first, second, third};
            for (int k = 0; k < 3; ++k) {
                // The +1 steps over the row for no logo: the logo at index 0 is row 1.
                m_views.pickers[k]->selectRow(rows[k] + 1, 0);
                m_views.labels[k]->setText(offered.at(rows[k]).brand);
            }
            return;
        }
    }
    const auto style = m_currentStyle();
    const auto &picks = order.coverLogoPicks;
    // Picks belong to one style. Those made for another are ignored and the pickers keep their
    // rows.
    if (!style || !picks || picks->styleIdentifier != style->id)
        return;
    for (int k = 0; k < 3; ++k) {
        const std::optional<qint64> &picked = picks->logoIdentifiers.at(k);
        const int row = picked ? indexOf(*picked) : -1;
        if (row >= 0) {
            m_views.pickers[k]->selectRow(row + 1, 0);
            m_views.labels[k]->setText(offered.at(row).brand);
        } else if (!picked) {
            m_views.pickers[k]->selectRow(0, 0);
            m_views.labels[k]->setText(QStringLiteral("--"));
        }
    }
}

void CoverLogoPickers::saveToOrder(BrochureIntermediateData &order, std::optional<qint64> styleIdentifier)
{
    const int r1 = m_views.pickers[0]->selectedRowInComponent(0);
    const int r2 = m_views.pickers[1]->selectedRowInComponent(0);
    const int r3 = m_views.pickers[2]->selectedRowInComponent(0);
    const QList<Brochures::Logo> logos = logosForCurrentStyle();
    auto picked = [&logos](int row) -> std::optional<qint64> {
        // Row 2 gives the logo at index 1; row 0, -1 for no selection and a row past the end of
        // the list all give nullopt.
        return row > 0 && row - 1 < logos.size() ? std::optional<qint64>(logos.at(row - 1).id) : std::nullopt;
    };
    // Every pick is kept for the page, whether or not the three make a set.
    if (styleIdentifier)
        order.coverLogoPicks = BrochureIntermediateData::CoverLogoPicks{*styleIdentifier, {picked(r1), picked(r2), picked(r3)}};
    // A picker on row 0 passes this test, and its position goes to selectLogos() as -1. This
    // method does not itself check that the three make a complete set.
    if (r1 != -1 && r2 != -1 && r3 != -1 && !logos.isEmpty()) {
        auto identifier = [&picked](int row) -> qint64 { return picked(row).value_or(-1); };
        order.selectLogos(identifier(r1), identifier(r2), identifier(r3), 1, 2, 3);
    }
}

// --- pickers -------------------------------------------------------------------------

QLabel *CoverLogoPickers::labelOfPicker(const PickerView *picker) const
{
    // Pickers and labels pair up by index. A picker that is none of the three gives null, which
    // didSelectRow() takes as nothing to do.
    for (int k = 0; k < 3; ++k) {
        if (picker == m_views.pickers[k])
            return m_views.labels[k];
    }
    return nullptr;
}

// Without a style there are no rows, not even the one for no logo; a style with 4 logos on offer
// has 5.
int CoverLogoPickers::numberOfRowsInComponent(PickerView *, int)
{
    // The first row stands for no logo.
    return m_currentStyle() ? int(logosForCurrentStyle().size()) + 1 : 0;
}

QString CoverLogoPickers::titleForRow(PickerView *, int row, int)
{
    if (row == 0)
        return QStringLiteral("Sin logotipo");
    const QList<Brochures::Logo> logos = logosForCurrentStyle();
    // The list is worked out again here and may be shorter than when the picker counted its rows,
    // hence the check.
    return row - 1 < logos.size() ? logos.at(row - 1).brand : QString();
}

QWidget *CoverLogoPickers::viewForRow(PickerView *, int row, int, QWidget *reusing)
{
    // A recycled view serves only if it is a picture label like those made here; otherwise a new
    // one is created.
    auto *view = qobject_cast<FittedPictureLabel *>(reusing);
    if (!view)
        view = new FittedPictureLabel;
    view->setMinimumHeight(SharedStyle::fingerSize);
    if (row == 0) {
        view->setPixmap(SharedImages::named(QStringLiteral("without_logo")));
        return view;
    }
    const QList<Brochures::Logo> logos = logosForCurrentStyle();
    if (row - 1 < logos.size())
        ContentViews::loadImage(view, logos.at(row - 1).image);
    return view;
}

// Changes only the brand name under the picker. The pick reaches the order later, when
// saveToOrder() reads the selected rows.
void CoverLogoPickers::didSelectRow(PickerView *picker, int row, int)
{
    QLabel *label = labelOfPicker(picker);
    if (!label)
        return;
    if (row == 0) {
        label->setText(QStringLiteral("--"));
        return;
    }
    const QList<Brochures::Logo> logos = logosForCurrentStyle();
    if (row - 1 < logos.size())
        label->setText(logos.at(row - 1).brand);
}

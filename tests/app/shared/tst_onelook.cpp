// One look across the app: every screen, opened through the app's own scene factory (and
// the sections through their menus, tapped as a person does) in the 1024×768 window,
// against the back-office peer with the sample catalogue. On each: every text reads on
// what it is drawn on (measured on the painted window, not on the palette), the window
// keeps its size, and every text button is one of the two named buttons. Check boxes and
// radio buttons are read by their boxes too. What a finger taps is at least 44×44 px
// where it can be hit, a picker shows five rows where it has the room, every text is in
// the app's typeface (or one the catalogue names for it), every title has the heading's
// look, and a chosen item is marked in the one selection colour.
#include "../../brochure/flow/menu/EveryScene.h"
#include "../../brochure/flow/menu/FlowTestFixture.h"

#include "app/kit/CollectionView.h"
#include "app/kit/PickerView.h"
#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/flow/menu/BrochureMenuViewController.h"
#include "session/AppSingleton.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "textile/menu/TextileMenuViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QAccessible>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTest>

#include <cmath>

namespace {
enum class Section { none, brochure, textile, sellingSheet, poster, activations };

// What a person reads: labels, check boxes, radio buttons and push buttons with text.
QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// Where the widget draws its text.
QRect textArea(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->contentsRect();
    if (qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(widget);
        const bool radio = qobject_cast<const QRadioButton *>(widget);
        return widget->style()->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents,
                                               &option, widget);
    }
    return widget->rect().adjusted(4, 4, -4, -4);
}

// The box a check box or radio button is ticked in; empty for other widgets.
QRect indicatorArea(const QWidget *widget)
{
    const bool radio = qobject_cast<const QRadioButton *>(widget);
    if (!radio && !qobject_cast<const QCheckBox *>(widget))
        return {};
    QStyleOptionButton option;
    option.initFrom(widget);
    return widget->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                           &option, widget);
}

bool dimmed(const QWidget *widget)
{
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(at->graphicsEffect());
        if (effect && effect->isEnabled() && effect->opacity() < 1.0)
            return true;
    }
    return false;
}

double luminance(QRgb colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (qMax(first, second) + 0.05) / (qMin(first, second) + 0.05);
}

// The contrast of a text with what it stands on, as painted: the commonest colour of the
// text's area is its background, the pixel that stands out most from it the text.
double paintedContrast(const QImage &shot, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xFF000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = qMax(best, contrast(background, it.key()));
    return best;
}

// What a finger can hit on a tablet, either way.
constexpr int fingerSize = 44;
// The least box of a check box or radio button that reads as something to tap (the
// control around it, caption included, takes the tap and is a finger's size).
constexpr int smallestBox = 24;

// What a person taps: buttons of every kind, fields, pickers' boxes, the cells of a
// collection and the scroll bars a finger drags.
bool isTappable(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const CollectionViewCell *>(widget) || qobject_cast<const QScrollBar *>(widget);
}

// Where a tap lands on the widget: its rectangle as far as the ancestors show it,
// in the widget's own coordinates. A scrolled list clips its rows on purpose; a row
// there is measured whole.
QRect hitArea(const QWidget *widget)
{
    QRect area = widget->rect();
    QPoint offset(0, 0);
    for (const QWidget *at = widget; at->parentWidget() && !at->isWindow(); at = at->parentWidget()) {
        offset += at->pos();
        const QWidget *parent = at->parentWidget();
        if (qobject_cast<const QAbstractScrollArea *>(parent->parentWidget())
            && static_cast<const QAbstractScrollArea *>(parent->parentWidget())->viewport() == parent)
            break;
        area &= parent->rect().translated(-offset);
    }
    return area;
}

// Whether a colour is the app's mark of a chosen item: the hue of the highlight green
// and of the fill of a chosen row, however antialiasing blends it with what is around.
bool isSelectionColour(QRgb pixel)
{
    const int hue = QColor::fromRgb(pixel).hsvHue();
    const auto near = [hue](const QColor &colour) { return qAbs(hue - colour.hsvHue()) <= 15; };
    return near(SharedStyle::highlightGreen()) || near(SharedStyle::selectionColor());
}

// A vivid colour: what marks something (grey, white and black do not).
bool isVivid(QRgb pixel)
{
    const QColor colour = QColor::fromRgb(pixel);
    return colour.hsvSaturationF() > 0.45 && colour.valueF() > 0.35;
}

// Enough for text at a glance (the WCAG ratio for large text and controls); dark on dark
// and light on light measure near 1.
constexpr double readable = 3.0;
}

class TestOneLook : public QObject {
    Q_OBJECT

    FlowTestFixture fixture;
    std::unique_ptr<AppWindow> window;

    // The texts of the window a person sees, and the boxes of its check boxes and radio
    // buttons, that do not stand out from their background.
    QStringList unreadableTexts() const
    {
        const QImage shot = window->grab().toImage();
        const QRect inside = shot.rect();
        QStringList found;
        const auto measure = [&](QWidget *widget, const QRect &local, const QString &what) {
            const QRect area = QRect(widget->mapTo(window.get(), local.topLeft()), local.size()).intersected(inside);
            if (area.width() < 4 || area.height() < 4)
                return;
            // Only what is on top: a veil or a sheet over the text hides it on purpose.
            QWidget *top = window->childAt(area.center());
            if (!top || (top != widget && !widget->isAncestorOf(top)))
                return;
            const double ratio = paintedContrast(shot, area);
            if (ratio < readable)
                found.append(QStringLiteral("%1 %2 (%3:1, %4×%5)")
                                 .arg(QString::fromLatin1(widget->metaObject()->className()), what)
                                 .arg(ratio, 0, 'f', 2)
                                 .arg(area.width())
                                 .arg(area.height()));
        };
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !widget->isEnabled() || dimmed(widget))
                continue;
            const QString text = textOf(widget).trimmed();
            if (!text.isEmpty())
                measure(widget, textArea(widget), QLatin1Char('"') + text.left(40) + QLatin1Char('"'));
            if (const QRect box = indicatorArea(widget); !box.isEmpty())
                measure(widget, box, QStringLiteral("box of \"%1\"").arg(text.left(40)));
        }
        return found;
    }

    // Text buttons that draw a look of their own instead of one of the named buttons. A
    // flat button is a link, drawn as its text alone (which the contrast check reads).
    QStringList buttonsOfAnotherLook() const
    {
        QStringList found;
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (button->text().trimmed().isEmpty() || !button->isVisible() || button->isFlat())
                continue;
            const SharedStyle::Named name = SharedStyle::styleName(button);
            if (name != SharedStyle::Named::primaryButton && name != SharedStyle::Named::secondaryButton)
                found.append(button->text());
        }
        return found;
    }

    // Tappable controls a finger misses: smaller than 44×44 px, or cut by what holds them.
    static bool insideA(const QWidget *widget, const char *className)
    {
        for (const QWidget *at = widget->parentWidget(); at; at = at->parentWidget())
            if (at->inherits(className))
                return true;
        return false;
    }

    QStringList smallTargets() const
    {
        QStringList found;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!isTappable(widget) || !widget->isVisible() || !widget->isEnabled() || !onTop(widget))
                continue;
            // The drinks' category band is 35 px high, as its screen's own rules give it:
            // its field and remover are as high as the band lets them be.
            if (insideA(widget, "BeveragesTableViewCellHeader"))
                continue;
            QSize hit = hitArea(widget).size();
            // A field's action button takes the taps the field hands it around its picture.
            if (auto *field = qobject_cast<RoundedUITextField *>(widget->parentWidget());
                field && field->actionButton() == widget)
                hit = (field->actionHitArea() & hitArea(field).translated(0, 0)).size();
            if (hit.width() < fingerSize || hit.height() < fingerSize)
                found.append(QStringLiteral("%1 \"%2\" %3×%4")
                                 .arg(QString::fromLatin1(widget->metaObject()->className()), describe(widget))
                                 .arg(hit.width())
                                 .arg(hit.height()));
        }
        // The box of a check box or radio button is what a person sees to tap: not a dot.
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            const QRect box = indicatorArea(widget);
            if (box.isEmpty() || !widget->isVisible() || !onTop(widget))
                continue;
            if (box.width() < smallestBox || box.height() < smallestBox)
                found.append(QStringLiteral("box of \"%1\" %2×%3").arg(describe(widget)).arg(box.width()).arg(box.height()));
        }
        for (PickerView *picker : window->findChildren<PickerView *>()) {
            if (!picker->isVisible() || !onTop(picker))
                continue;
            for (int component = 0; component < picker->numberOfComponents(); ++component) {
                QListWidget *column = picker->column(component);
                for (int row = 0; row < column->count(); ++row) {
                    const int height = column->visualItemRect(column->item(row)).height();
                    if (height < fingerSize) {
                        found.append(QStringLiteral("row %1 of picker %2: %3 px high")
                                         .arg(row)
                                         .arg(picker->objectName())
                                         .arg(height));
                        break;
                    }
                }
            }
        }
        return found;
    }

    // Pickers that show fewer than five rows (or all of them, when they have fewer) where
    // the screen has room for more below or above them.
    QStringList shortPickers() const
    {
        QStringList found;
        for (PickerView *picker : window->findChildren<PickerView *>()) {
            if (!picker->isVisible() || !onTop(picker))
                continue;
            for (int component = 0; component < picker->numberOfComponents(); ++component) {
                QListWidget *column = picker->column(component);
                const int wanted = qMin(5, column->count());
                if (wanted == 0)
                    continue;
                const int rowHeight = qMax(1, column->sizeHintForRow(0));
                const int shown = column->viewport()->height() / rowHeight;
                if (shown < wanted)
                    found.append(QStringLiteral("picker %1 shows %2 of %3 rows")
                                     .arg(picker->objectName())
                                     .arg(shown)
                                     .arg(column->count()));
            }
        }
        return found;
    }

    // Texts drawn in another typeface than the app's: the app's own texts take its font, and
    // only a text whose face the catalogue names (a typography's sample, a brand's badge)
    // keeps that face.
    QStringList textsInAnotherFace() const
    {
        const QString appFamily = QFontInfo(SharedStyle::appFont(17)).family();
        QStringList found;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !onTop(widget) || textOf(widget).trimmed().isEmpty())
                continue;
            if (SharedStyle::hasCatalogueFace(widget))
                continue;
            const QString family = QFontInfo(widget->font()).family();
            if (family != appFamily)
                found.append(QStringLiteral("\"%1\" in %2").arg(describe(widget), family));
        }
        return found;
    }

    // Titles that do not have the heading's look: a large text of the screen's own is a
    // heading, drawn as every other one.
    QStringList titlesOfAnotherLook() const
    {
        const QFont heading = SharedStyle::headingFont();
        QStringList found;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (!label->isVisible() || !onTop(label) || label->text().trimmed().isEmpty()
                || SharedStyle::hasCatalogueFace(label) || inside<CarouselView>(label) || inside<PickerView>(label)
                || !label->text().contains(QRegularExpression(QStringLiteral("\\p{L}"))))
                continue;
            const QFont font = label->font();
            const bool large = QFontInfo(font).pixelSize() >= 20;
            const bool named = SharedStyle::styleName(label) == SharedStyle::Named::heading;
            if (!large && !named)
                continue;
            if (!named || QFontInfo(font).pixelSize() != QFontInfo(heading).pixelSize()
                || font.bold() != heading.bold()
                || label->palette().color(QPalette::WindowText) != SharedStyle::textColor())
                found.append(QStringLiteral("%1 \"%2\" %3 px%4")
                                 .arg(label->objectName(), label->text().left(40))
                                 .arg(QFontInfo(font).pixelSize())
                                 .arg(font.bold() ? QStringLiteral(" bold") : QString()));
        }
        return found;
    }

    // Chosen items (a checked button, a selected cell) framed or filled in another vivid
    // colour than the app's selection colour, read on the painted window along the item's
    // edge, where a frame or a fill shows and a picture inside does not.
    QStringList choicesOfAnotherColour() const
    {
        const QImage shot = window->grab().toImage();
        QStringList found;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !onTop(widget))
                continue;
            const auto *button = qobject_cast<const QAbstractButton *>(widget);
            const auto *cell = qobject_cast<const CollectionViewCell *>(widget);
            const bool chosen = (button && button->isCheckable() && button->isChecked()
                                 && !qobject_cast<const QCheckBox *>(widget)
                                 && !qobject_cast<const QRadioButton *>(widget))
                || (cell && cell->isSelected());
            if (!chosen)
                continue;
            const QRect area = QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()).intersected(shot.rect());
            int other = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    // The edge: four pixels in from any side.
                    if (x - area.left() >= 4 && area.right() - x >= 4 && y - area.top() >= 4 && area.bottom() - y >= 4)
                        continue;
                    const QRgb pixel = shot.pixel(x, y);
                    if (isVivid(pixel) && !isSelectionColour(pixel))
                        ++other;
                }
            }
            if (other > 8)
                found.append(QStringLiteral("%1 \"%2\" (%3 px)")
                                 .arg(QString::fromLatin1(widget->metaObject()->className()), describe(widget))
                                 .arg(other));
        }
        return found;
    }

    // Texts cut by the box they are drawn in: a label's line wider than the label (or its
    // wrapped lines taller), a button's caption and icon wider than the button.
    QStringList cutTexts() const
    {
        QStringList found;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !onTop(widget) || dimmed(widget))
                continue;
            const QString text = textOf(widget);
            if (text.trimmed().isEmpty())
                continue;
            const QFontMetrics metrics(widget->font());
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
                    continue;
                const QRect box = label->contentsRect();
                const bool cut = label->wordWrap()
                    ? label->heightForWidth(label->width()) > label->height() + 1
                    : metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft, text).width() > box.width() + 1;
                if (cut)
                    found.append(QStringLiteral("label \"%1\"").arg(text.left(40)));
            } else if (auto *button = qobject_cast<QPushButton *>(widget)) {
                const QSize needed = button->sizeHint();
                // The caption alone (and its icon) must fit: the hint's room around it
                // may be given up.
                const int caption = metrics.horizontalAdvance(text)
                    + (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
                if (caption > button->width() - 8 && needed.width() > button->width())
                    found.append(QStringLiteral("button \"%1\" %2 of %3 px").arg(text.left(40)).arg(button->width()).arg(needed.width()));
            }
        }
        return found;
    }

    // Texts and buttons that stand partly or wholly outside what holds them: past the
    // window's edge or cut by a panel. A scrolled list clips its rows on purpose.
    QStringList clippedWidgets() const
    {
        QStringList found;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || textOf(widget).trimmed().isEmpty())
                continue;
            if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QPushButton *>(widget))
                continue;
            QRect shown = hitArea(widget);
            // A list scrolls its rows into view up and down, never sideways when it has no
            // scroll bar that way: what its view cuts at the side stays cut.
            for (const QWidget *at = widget->parentWidget(); at; at = at->parentWidget()) {
                const auto *scroll = qobject_cast<const QAbstractScrollArea *>(at->parentWidget());
                if (scroll && scroll->viewport() == at && !scroll->horizontalScrollBar()->isVisible()) {
                    const QRect inView = QRect(widget->mapTo(at, QPoint(0, 0)), widget->size());
                    if (inView.left() < 0 || inView.right() > at->width() - 1)
                        shown = QRect(shown.x(), shown.y(), 0, shown.height());
                    break;
                }
            }
            if (shown != widget->rect())
                found.append(QStringLiteral("%1 \"%2\" %3×%4 shows %5×%6")
                                 .arg(QString::fromLatin1(widget->metaObject()->className()), describe(widget))
                                 .arg(widget->width())
                                 .arg(widget->height())
                                 .arg(shown.width())
                                 .arg(shown.height()));
        }
        return found;
    }

    // Controls a screen reader cannot name: a button that draws only a picture, a search
    // field whose only caption is its placeholder (gone once the person types).
    QStringList unnamedControls() const
    {
        QStringList found;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !widget->isEnabled() || !onTop(widget))
                continue;
            const auto *button = qobject_cast<const QAbstractButton *>(widget);
            const auto *field = qobject_cast<const QLineEdit *>(widget);
            const bool pictureOnly = button && button->text().trimmed().isEmpty() && !button->icon().isNull();
            const bool searchField = field && !field->placeholderText().isEmpty() && isSearch(field);
            if (!pictureOnly && !searchField)
                continue;
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                found.append(QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                             describe(widget)));
        }
        return found;
    }

    // "Cerrar" buttons that are not at the top right of what they close: in the right half
    // of their screen or panel, and nothing of it stands wholly above them, nor wholly to
    // their right.
    QStringList waysOutOutOfPlace() const
    {
        QStringList found;
        for (QAbstractButton *close : window->findChildren<QAbstractButton *>()) {
            if (close->text() != QStringLiteral("Cerrar") || !close->isVisible() || !onTop(close))
                continue;
            QWidget *holder = close->parentWidget();
            const QRect place = close->geometry();
            if (place.center().x() < holder->width() / 2) {
                found.append(QStringLiteral("\"Cerrar\" of %1 at its left").arg(holder->objectName()));
                continue;
            }
            for (QWidget *other : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (other == close || !other->isVisible() || other->isWindow() || other->rect().isEmpty())
                    continue;
                const QRect there = other->geometry();
                if (there.bottom() < place.top() || there.left() > place.right()) {
                    found.append(QStringLiteral("\"Cerrar\" of %1 below or left of %2 \"%3\"")
                                     .arg(holder->objectName(), QString::fromLatin1(other->metaObject()->className()),
                                          describe(other)));
                    break;
                }
            }
        }
        return found;
    }

    // A field that searches: it says so, or it stands on a screen for searching.
    static bool isSearch(const QLineEdit *field)
    {
        if (field->placeholderText().startsWith(QStringLiteral("Buscar"))
            || field->objectName().contains(QStringLiteral("search"), Qt::CaseInsensitive))
            return true;
        for (const QWidget *at = field->parentWidget(); at; at = at->parentWidget()) {
            if (QString::fromLatin1(at->metaObject()->className()).contains(QStringLiteral("Search")))
                return true;
        }
        return false;
    }

    // Whether what the person sees at the widget's centre is the widget (or inside it),
    // not a veil or a sheet over it.
    bool onTop(QWidget *widget) const
    {
        const QRect area = QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()).intersected(window->rect());
        if (area.isEmpty())
            return false;
        QWidget *top = window->childAt(area.center());
        return top && (top == widget || widget->isAncestorOf(top));
    }

    // Whether the widget stands inside a widget of kind T: a carousel's captions are its
    // items' names and a picker's rows its choices, each drawn as its own look says.
    template <typename T>
    static bool inside(const QWidget *widget)
    {
        for (const QWidget *at = widget->parentWidget(); at; at = at->parentWidget()) {
            if (qobject_cast<const T *>(at))
                return true;
        }
        return false;
    }

    static QString describe(const QWidget *widget)
    {
        const QString text = textOf(widget).trimmed();
        if (!text.isEmpty())
            return text.left(40);
        if (const auto *field = qobject_cast<const QLineEdit *>(widget))
            return field->placeholderText().isEmpty() ? widget->objectName() : field->placeholderText();
        if (!widget->toolTip().isEmpty())
            return widget->toolTip();
        return widget->objectName();
    }

    // What a screen lays out when it appears shows on the next turns of the loop.
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }

    static void enter(Section section)
    {
        AppSingleton &session = AppSingleton::shared();
        switch (section) {
        case Section::none:
        case Section::brochure:
            break;
        case Section::textile:
            session.actualApplicationType = ApplicationType::textil;
            session.actualSection = SectionIdentifier::Textile(ApplicationType::textil);
            break;
        case Section::sellingSheet:
            session.actualSection = SectionIdentifier::SellingSheet();
            break;
        case Section::poster:
            session.actualApplicationType = ApplicationType::carteleria;
            session.actualSection = SectionIdentifier::Promotion(PromotionType::carteleria);
            break;
        case Section::activations:
            session.actualSection = SectionIdentifier::Activations();
            break;
        }
    }

    // The order the brochure sections show: formats of two brands with their prices, a
    // second price, a print format and both the paper and the digital brochure.
    static bool fillTheBrochure()
    {
        auto order = BrochureIntermediateData::shared();
        const auto &catalogue = AppSingleton::shared().applicationInformation;
        if (!catalogue || !catalogue->brochures || catalogue->brochures->menuFormatPrints.isEmpty())
            return false;
        for (const auto &[brand, format] : {std::pair<qint64, qint64>{1, 101}, {1, 103}, {3, 301}}) {
            if (!order->selectProduct(true, format, brand))
                return false;
        }
        // The sample catalogue has no digital style: one like the first paper style.
        auto &brochures = *AppSingleton::shared().applicationInformation->brochures;
        Brochures::Style digital = brochures.styles.first();
        digital.id = 999;
        digital.typeId = qint64(BrochureType::digital);
        brochures.styles.append(digital);
        order->selectSecondPriceType(PriceType::night);
        order->selectPennantBrand(1);
        order->selectMenuFormatPrint(catalogue->brochures->menuFormatPrints.first().id);
        order->includePaperBrochure = true;
        order->includeDigitalBrochure = true;
        // A wine of the catalogue in "Otras bebidas", so that its list has rows to remove.
        if (!order->selectBeverage(true, 1, 1, false, QStringLiteral("Copa")))
            return false;
        return true;
    }

private slots:
    void init()
    {
        QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
        window = appWindowWithEveryScene();
        QVERIFY(fillTheBrochure());
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fixture.tearDown();
    }

    void everyScreenReadsAtAGlance_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<QString>("storyboard");
        QTest::addColumn<QString>("identifier");
        // A section of the screen's menu to tap, or -1.
        QTest::addColumn<int>("menuPosition");
        // Then the widgets of these names, tapped one after the other, to reach a screen
        // shown from there or to choose something on it; or none.
        QTest::addColumn<QString>("thenTap");

        const auto add = [](const char *row, Section section, const QString &storyboard, const QString &identifier,
                            int position = -1, const QString &thenTap = QString()) {
            QTest::newRow(row) << int(section) << storyboard << identifier << position << thenTap;
        };
        const QString main = QStringLiteral("Main");
        const QString brochures = QStringLiteral("Brochures");
        add("login", Section::none, main, QStringLiteral("LoginViewController"));
        add("home", Section::none, main, QStringLiteral("MainNavigationControllerIdentifier"));
        add("profile", Section::none, main, QStringLiteral("ProfileInformationViewControllerIdentifier"));
        add("manuals", Section::none, main, QStringLiteral("TutorialesController"));
        add("suggestion mailbox", Section::none, main, QStringLiteral("SuggestonMailboxViewController"));
        add("customer search", Section::none, main, QStringLiteral("CustomerSearchViewController"));
        add("orders", Section::none, main, QStringLiteral("AllOrdersControllerIdentifier"));
        add("orders: claim", Section::none, main, QStringLiteral("ClaimOrderViewController"));
        add("orders: QR again", Section::none, main, QStringLiteral("DemandBrandQrController"));
        add("web preview", Section::none, main, QStringLiteral("WebPreviewViewController"));
        add("picture preview", Section::none, main, QStringLiteral("ThemeView"));

        const QString menu = QStringLiteral("BrochureMenuViewController");
        add("brochure: configuration", Section::brochure, brochures, menu,
            BrochureMenuViewController::configurationPosition);
        add("brochure: brands", Section::brochure, brochures, menu, BrochureMenuViewController::productListPosition);
        add("brochure: new brand form", Section::brochure, brochures, menu,
            BrochureMenuViewController::productListPosition, QStringLiteral("addNewBrandButton"));
        add("brochure: prices", Section::brochure, brochures, menu, BrochureMenuViewController::priceSetterPosition);
        add("brochure: digital style", Section::brochure, brochures, menu,
            BrochureMenuViewController::digitalStylePosition);
        add("brochure: paper style", Section::brochure, brochures, menu, BrochureMenuViewController::ownStylePosition);
        add("brochure: other drinks", Section::brochure, brochures, menu, BrochureMenuViewController::drinkListPosition);
        add("brochure: order sheet", Section::brochure, brochures, menu, BrochureMenuViewController::orderSheetPosition);
        add("brochure: send", Section::brochure, brochures, menu, BrochureMenuViewController::sendPosition);
        add("brochure: send, order data", Section::brochure, brochures, menu, BrochureMenuViewController::sendPosition,
            QStringLiteral("infoOrderButton"));
        add("brochure: promotions", Section::brochure, brochures, menu, BrochureMenuViewController::promotionPosition);
        add("brochure: pennants", Section::brochure, brochures, menu,
            BrochureMenuViewController::orderPennantPosition);
        add("brochure: brand pennant", Section::brochure, brochures, menu,
            BrochureMenuViewController::pennantBrandPosition);
        add("brochure: volume editor", Section::brochure, brochures, menu, BrochureMenuViewController::priceSetterPosition,
            QStringLiteral("editVolumeButton"));
        add("brochure: profit account", Section::brochure, brochures, menu, BrochureMenuViewController::priceSetterPosition,
            QStringLiteral("profitAccountButton"));

        const QString textile = QStringLiteral("TextileMenuViewController");
        add("textile: form", Section::textile, main, textile, TextileMenuViewController::configurationPosition);
        add("textile: form, a typography chosen", Section::textile, main, textile,
            TextileMenuViewController::configurationPosition, QStringLiteral("fontCollectionView:0"));
        add("textile: garments", Section::textile, main, textile, TextileMenuViewController::productListPosition);
        add("textile: cart", Section::textile, main, textile, TextileMenuViewController::sendPosition);

        add("selling sheets", Section::sellingSheet, main, QStringLiteral("SellingSheetOrderListManagerViewController"));
        add("selling sheet: style", Section::sellingSheet, main, QStringLiteral("carouselController"));
        add("selling sheet: data", Section::sellingSheet, main, QStringLiteral("dataView"));
        add("selling sheet: modules", Section::sellingSheet, main, QStringLiteral("modulesController"));
        add("selling sheet: module", Section::sellingSheet, main, QStringLiteral("modulesController"), -1,
            QStringLiteral("newModuleButton"));

        add("posters", Section::poster, main, QStringLiteral("PromotionStyleSelectorViewController"));
        add("poster form", Section::poster, main, QStringLiteral("PromotionViewController"));

        add("activations", Section::activations, main, QStringLiteral("ActivationsBrandSelectionViewController"));
        add("activation form", Section::activations, main, QStringLiteral("ActivationsSendViewController"));
        add("activation form, a day chosen", Section::activations, main, QStringLiteral("ActivationsSendViewController"),
            -1, QStringLiteral("calendarView:30"));
        add("activation types", Section::activations, main, QStringLiteral("ActivationsBrandSelectionViewController"),
            -1, QStringLiteral("brandButton_1"));
        add("activation elements, one chosen", Section::activations, main,
            QStringLiteral("ActivationsBrandSelectionViewController"), -1,
            QStringLiteral("brandButton_1,activationButton_1,nextButton,imagesCollectionView:0"));
    }

    void everyScreenReadsAtAGlance()
    {
        QFETCH(int, section);
        QFETCH(QString, storyboard);
        QFETCH(QString, identifier);
        QFETCH(int, menuPosition);
        QFETCH(QString, thenTap);
        enter(Section(section));

        ViewController *screen = Storyboard(storyboard).instantiateViewController(identifier);
        QVERIFY(screen);
        window->rootViewController()->present(screen);
        QPushButton *sectionButton = nullptr;
        if (auto *brochureMenu = qobject_cast<BrochureMenuViewController *>(screen); brochureMenu && menuPosition >= 0)
            sectionButton = brochureMenu->menuButton(menuPosition);
        if (auto *textileMenu = qobject_cast<TextileMenuViewController *>(screen); textileMenu && menuPosition >= 0)
            sectionButton = textileMenu->menuButton(menuPosition);
        if (menuPosition >= 0) {
            QVERIFY(sectionButton);
            QVERIFY(sectionButton->isVisibleTo(screen));
            QTest::mouseClick(sectionButton, Qt::LeftButton);
        }
        settle();
        // Each step of the path: the widget of that name the person sees, or the n-th
        // button or cell inside it ("name:n").
        for (const QString &step : thenTap.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = step.section(QLatin1Char(':'), 0, 0);
            const int index = step.contains(QLatin1Char(':')) ? step.section(QLatin1Char(':'), 1).toInt() : -1;
            QWidget *target = nullptr;
            // A screen shown after an answer of the back office: at most a few seconds
            // (a step that never shows is told below, by its name).
            static_cast<void>(QTest::qWaitFor([&] {
                for (QWidget *candidate : window->findChildren<QWidget *>(name)) {
                    if (!candidate->isVisible())
                        continue;
                    // Below the fold of a long form: scrolled to, as a person does.
                    if (!onTop(candidate)) {
                        for (QWidget *at = candidate->parentWidget(); at; at = at->parentWidget()) {
                            if (auto *scroll = qobject_cast<QScrollArea *>(at)) {
                                scroll->ensureWidgetVisible(candidate, 0, 0);
                                break;
                            }
                        }
                        settle();
                    }
                    if (onTop(candidate))
                        target = candidate;
                }
                return target != nullptr;
            }, 5000));
            if (target && index >= 0) {
                QList<QWidget *> inside;
                for (QWidget *child : target->findChildren<QWidget *>()) {
                    if (child->isVisible() && child->isEnabled()
                        && (qobject_cast<QAbstractButton *>(child) || qobject_cast<CollectionViewCell *>(child)))
                        inside.append(child);
                }
                target = inside.value(index);
            }
            QVERIFY2(target, qPrintable(step));
            QTest::mouseClick(target, Qt::LeftButton);
            settle();
        }
        QCOMPARE(window->size(), AppWindow::defaultSize);
        // Every measure at once, so that one run shows all a screen misses.
        const std::pair<const char *, QStringList> findings[] = {
            {"unreadable", unreadableTexts()},         {"buttons of another look", buttonsOfAnotherLook()},
            {"targets under a finger", smallTargets()}, {"short pickers", shortPickers()},
            {"another face", textsInAnotherFace()},    {"titles of another look", titlesOfAnotherLook()},
            {"cut", cutTexts()},                       {"chosen in another colour", choicesOfAnotherColour()},
            {"clipped", clippedWidgets()},             {"unnamed", unnamedControls()},
            {"ways out out of place", waysOutOutOfPlace()}};
        QStringList failures;
        for (const auto &[what, found] : findings) {
            if (!found.isEmpty())
                failures.append(QStringLiteral("%1: %2").arg(QString::fromLatin1(what), found.join(QStringLiteral("; "))));
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    }

    // The keyboard's focus, moved with Tab as a person does, is seen on the dark screen: a
    // ring around the control that stands out from what was drawn there before (3:1).
    void keyboardFocusIsSeen_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("text");
        const QString home = QStringLiteral("MainNavigationControllerIdentifier");
        const QString login = QStringLiteral("LoginViewController");
        QTest::newRow("login: a link") << login << QStringLiteral("QPushButton") << QStringLiteral("Nuevo usuario");
        QTest::newRow("suggestion mailbox: a button") << QStringLiteral("SuggestonMailboxViewController")
                                                      << QStringLiteral("QPushButton") << QStringLiteral("Cerrar");
        QTest::newRow("home: a section tile") << home << QStringLiteral("QToolButton") << QString();
        QTest::newRow("login: the primary button") << login << QStringLiteral("QPushButton") << QStringLiteral("Entrar");
        QTest::newRow("login: a check box") << login << QStringLiteral("QCheckBox") << QStringLiteral("Recordar contraseña");
    }

    void keyboardFocusIsSeen()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, className);
        QFETCH(QString, text);
        ViewController *screen = Storyboard(QStringLiteral("Main")).instantiateViewController(identifier);
        QVERIFY(screen);
        window->rootViewController()->present(screen);
        settle();
        QWidget *target = nullptr;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            const auto *button = qobject_cast<const QAbstractButton *>(widget);
            if (widget->inherits(qPrintable(className)) && QString::fromLatin1(widget->metaObject()->className()) == className
                && widget->isVisible() && onTop(widget) && (widget->focusPolicy() & Qt::TabFocus)
                && (text.isEmpty() || (button && button->text() == text))) {
                target = widget;
                break;
            }
        }
        QVERIFY2(target, qPrintable(className + QLatin1Char(' ') + text));
        const QRect area = QRect(target->mapTo(window.get(), QPoint(0, 0)), target->size()).adjusted(-4, -4, 4, 4)
                               .intersected(window->rect());
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        if (QApplication::focusWidget() == target)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        const QImage before = window->grab().toImage().copy(area);
        // At most once round the screen's controls.
        for (int press = 0; press < 200 && QApplication::focusWidget() != target; ++press)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        settle();
        const QImage after = window->grab().toImage().copy(area);
        QCOMPARE(after.size(), before.size());
        int marked = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (contrast(after.pixel(x, y), before.pixel(x, y)) >= readable)
                    ++marked;
        // A ring round the control: at least its width and height in pixels that changed.
        const int ring = target->width() + target->height();
        QVERIFY2(marked >= ring, qPrintable(QStringLiteral("%1 px stand out, %2 wanted").arg(marked).arg(ring)));
    }

    // Pickers a screen stacks (the cover logos of three brands, the pennant's eight places)
    // and the captions under them are whole on the screen, scrolled to as a person does,
    // each picker showing all its rows.
    void stackedPickersShowWhole_data()
    {
        QTest::addColumn<int>("menuPosition");
        QTest::addColumn<QStringList>("names");
        QStringList logos;
        for (const QString &place : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")})
            logos << place + QStringLiteral("BrandPicker") << place + QStringLiteral("BrandLabel");
        QStringList places;
        for (int place = 1; place <= 8; ++place)
            places << QStringLiteral("product%1Picker").arg(place, 2, 10, QLatin1Char('0'));
        QTest::newRow("cover logos of three brands") << int(BrochureMenuViewController::ownStylePosition) << logos;
        QTest::newRow("pennant places") << int(BrochureMenuViewController::orderPennantPosition) << places;
    }

    void stackedPickersShowWhole()
    {
        QFETCH(int, menuPosition);
        QFETCH(QStringList, names);
        QVERIFY(BrochureIntermediateData::shared()->selectProduct(true, 201, 2));
        ViewController *screen = Storyboard(QStringLiteral("Brochures")).instantiateViewController(
            QStringLiteral("BrochureMenuViewController"));
        QVERIFY(screen);
        window->rootViewController()->present(screen);
        auto *menu = qobject_cast<BrochureMenuViewController *>(screen);
        QVERIFY(menu);
        QPushButton *section = menu->menuButton(menuPosition);
        QVERIFY(section);
        QTest::mouseClick(section, Qt::LeftButton);
        settle();
        for (const QString &name : names) {
            QWidget *widget = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((widget = window->findChild<QWidget *>(name)) && widget->isVisible(), 5000);
            for (QWidget *at = widget->parentWidget(); at; at = at->parentWidget()) {
                if (auto *scroll = qobject_cast<QScrollArea *>(at)) {
                    scroll->ensureWidgetVisible(widget, 0, 0);
                    break;
                }
            }
            settle();
            const QRect shown = QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
            // Inside every widget that holds it, a scrolled view included.
            bool whole = true;
            for (QWidget *at = widget->parentWidget(); at && at != window.get(); at = at->parentWidget())
                whole = whole && at->rect().contains(QRect(widget->mapTo(at, QPoint(0, 0)), widget->size()));
            QVERIFY2(whole && window->rect().contains(shown) && hitArea(widget) == widget->rect() && onTop(widget),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4×%5, shows %6 px high")
                                    .arg(name)
                                    .arg(shown.x())
                                    .arg(shown.y())
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(hitArea(widget).height())));
            if (auto *picker = qobject_cast<PickerView *>(widget)) {
                QListWidget *column = picker->column(0);
                QVERIFY(column->count() >= 3);
                for (int row = 0; row < column->count(); ++row)
                    QVERIFY2(column->viewport()->rect().contains(column->visualItemRect(column->item(row))),
                             qPrintable(QStringLiteral("row %1 of %2").arg(row).arg(picker->objectName())));
            }
        }
    }
};

QTEST_MAIN(TestOneLook)
#include "tst_onelook.moc"

/*
 * Draws the app's controls on top of Fusion: buttons and line edits as pills, check boxes and
 * radio buttons with a dark mark on green. What it does not handle goes to the base style. The
 * sizes and rectangles it reports belong with that drawing: sizeFromContents() adds room for the
 * round ends and keeps a minimum touch size, and subElementRect() keeps a field's text away from
 * its ends. isFilled() decides both the green fill and the dark caption, so the two stay in step.
 */
#include "app/shared/AppStyle.h"

#include "app/shared/SectionButton.h"
#include "app/shared/SharedStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>

namespace {
// Extra room at either end of a pill's caption, beyond Fusion's own margin.
constexpr int pillCaptionRoom = 4;
// Room at either end of a pill field's text.
constexpr int pillTextInset = 6;

QPainterPath roundedPath(const QRectF &area, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    return path;
}

// Paints a rounded box whose outline lies wholly inside `area`. The painter's state is saved and
// restored, because the same painter goes on to draw other elements.
void drawPill(QPainter *painter, const QRect &area, const QColor &fill, const QColor &outline, qreal outlineWidth)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the path moves in by half the outline's width and its
    // radius shrinks by as much. A box 40 high with a radius of 20 and an outline of 1 gets a path
    // 39 high with a radius of 19.5, still a full half circle at each end.
    const qreal inset = outlineWidth / 2;
    const QRectF shape = QRectF(area).adjusted(inset, inset, -inset, -inset);
    const QPainterPath path = roundedPath(shape, AppStyle::cornerRadius(area.height()) - inset);
    if (fill.alpha() > 0)
        painter->fillPath(path, fill);
    if (outlineWidth > 0) {
        painter->setPen(QPen(outline, outlineWidth));
        painter->drawPath(path);
    }
    painter->restore();
}

void drawTick(QPainter *painter, const QRectF &box, const QColor &colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The stroke grows with the box but does not go below 1.5: a box 14 wide gives 2, one 7 wide
    // gives 1.5.
    QPen pen(colour, qMax(1.5, box.width() / 7));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    QPainterPath tick;
    // The points are fractions of the box, so the tick scales with it. In a 20 x 20 box at the
    // origin it runs from (4.4, 10.4) through (8.4, 14.4) to (15.6, 6).
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
    painter->drawPath(tick);
    painter->restore();
}

// A check box's or radio button's box: a light outline on the field fill, the green
// fill with a dark mark when it is on.
void drawIndicator(QPainter *painter, const QStyleOption *option, bool round)
{
    const bool enabled = option->state & QStyle::State_Enabled;
    // A partly checked box counts as on for its colours; the mark drawn further down tells it
    // apart, a bar instead of a tick.
    const bool on = option->state & (QStyle::State_On | QStyle::State_NoChange);
    QColor green = SharedStyle::highlightGreen();
    if (!enabled)
        green = green.darker(220);
    const QColor outline = on ? green : (enabled ? SharedStyle::secondaryTextColor() : QColor(0x66, 0x66, 0x66));
    const QColor fill = on ? green : option->palette.color(QPalette::Base);
    // Moved in by half of the 1.5 outline, so the stroke is not cut off at the edge of the
    // option's rectangle.
    const QRectF box = QRectF(option->rect).adjusted(0.75, 0.75, -0.75, -0.75);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(outline, 1.5));
    painter->setBrush(fill);
    if (round)
        painter->drawEllipse(box);
    else
        painter->drawRoundedRect(box, 3, 3);
    painter->restore();
    if (!on)
        return;
    if (round) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::black);
        const qreal dot = box.width() * 0.4;
        painter->drawEllipse(box.center(), dot / 2, dot / 2);
        painter->restore();
    } else if (option->state & QStyle::State_NoChange) {
        // A bar 2 high across the middle half of the box: from 5 to 15 in a box 20 wide.
        painter->fillRect(QRectF(box.left() + box.width() * 0.25, box.center().y() - 1, box.width() * 0.5, 2),
                          Qt::black);
    } else {
        drawTick(painter, box, Qt::black);
    }
}
}

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("velmo"));
}

QPalette AppStyle::standardPalette() const
{
    return SharedStyle::palette();
}

// If the finger size were 44, a height of 30 would give a radius of 15 and a height of 100 a
// radius of 22.
qreal AppStyle::cornerRadius(int height)
{
    // A pill up to a finger's height; a taller box (a two-line caption, a text area)
    // keeps the ends of a finger-high pill.
    return qMin(height, SharedStyle::fingerSize) * 0.5;
}

// A primary button is filled in whatever state it is, a SectionButton only while it is on. Without
// an option the state is unknown, so a SectionButton then counts as not filled.
bool AppStyle::isFilled(const QWidget *button, const QStyleOption *option)
{
    if (SharedStyle::styleName(button) == SharedStyle::Named::primaryButton)
        return true;
    return qobject_cast<const SectionButton *>(button) && option && (option->state & State_On);
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    switch (element) {
    case PE_PanelButtonCommand: {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        // A flat button has no panel until it is pressed or switched on. This comes before the
        // filled case, so a flat primary button shows no green either while it is up.
        if (button && (button->features & QStyleOptionButton::Flat) && !(option->state & (State_Sunken | State_On)))
            return;
        const bool enabled = option->state & State_Enabled;
        const bool down = option->state & State_Sunken;
        const bool hovered = enabled && (option->state & State_MouseOver);
        if (isFilled(widget, option)) {
            QColor green = SharedStyle::highlightGreen();
            // The order ranks the states: disabled goes before pressed, and pressed before
            // hovered. darker(220) divides the brightness by 2.2 and darker(125) by 1.25, while
            // lighter(108) multiplies it by 1.08.
            if (!enabled)
                green = green.darker(220);
            else if (down)
                green = green.darker(125);
            else if (hovered)
                green = green.lighter(108);
            drawPill(painter, option->rect, green, green, 1.0);
            return;
        }
        QColor fill = option->palette.color(QPalette::Button);
        // A button that is on without being filled looks the same as one held down, and hovering
        // does not change it.
        if (down || (option->state & State_On))
            fill = option->palette.color(QPalette::Midlight);
        else if (hovered)
            fill = fill.lighter(125);
        drawPill(painter, option->rect, fill, option->palette.color(QPalette::Mid), 1.0);
        return;
    }
    case PE_PanelLineEdit: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // A field without a frame, such as the one inside a spin box, goes to the base style, so
        // that no second pill appears within its surroundings.
        if (!frame || frame->lineWidth <= 0)
            break;
        const bool focused = (option->state & State_HasFocus) && (option->state & State_Enabled);
        const QColor outline = focused ? SharedStyle::highlightGreen() : option->palette.color(QPalette::Mid);
        drawPill(painter, option->rect, option->palette.color(QPalette::Base), outline, 1.0);
        return;
    }
    case PE_FrameLineEdit:
        // The pill above is the field's frame.
        return;
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
        drawIndicator(painter, option, false);
        return;
    case PE_IndicatorRadioButton:
        drawIndicator(painter, option, true);
        return;
    default:
        break;
    }
    // Reached by the elements not handled above and by the frameless line edits that left the
    // switch early.
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    if (element == CE_PushButtonLabel && isFilled(widget, option)) {
        // Dark text on the green fill.
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            // The base style takes the caption's colour from the option's palette, so the colour
            // is changed in a copy; the caller's option and the widget's own palette stay
            // untouched.
            QStyleOptionButton onGreen = *button;
            const QColor text = (option->state & State_Enabled) ? QColor(Qt::black) : QColor(0x33, 0x33, 0x33);
            onGreen.palette.setColor(QPalette::ButtonText, text);
            QProxyStyle::drawControl(element, &onGreen, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                 const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_PushButton:
        // Added before the minimum is applied, so the room counts towards it. A Fusion width of 60
        // becomes 68; a width of 20 becomes 28 and is then raised to the finger size if that is
        // larger.
        result.rwidth() += 2 * pillCaptionRoom;
        result = result.expandedTo(QSize(SharedStyle::fingerSize, SharedStyle::fingerSize));
        break;
    // Whatever a finger taps is at least its size; a check box's or radio button's
    // caption is part of what takes the tap.
    case CT_ToolButton:
    case CT_ComboBox:
    case CT_LineEdit:
    case CT_SpinBox:
    case CT_CheckBox:
    case CT_RadioButton:
        result = result.expandedTo(QSize(SharedStyle::fingerSize, SharedStyle::fingerSize));
        break;
    default:
        break;
    }
    return result;
}

QRect AppStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    // A check box or radio button takes a tap anywhere on it, caption and room around
    // the box included.
    if ((element == SE_CheckBoxClickRect || element == SE_RadioButtonClickRect) && option)
        return option->rect;
    QRect result = QProxyStyle::subElementRect(element, option, widget);
    if (element == SE_LineEditContents) {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        // The same condition as for drawing the pill in drawPrimitive(), so a frameless field
        // keeps the base style's text area. A framed one loses 6 at each end: 100 wide becomes 88.
        if (frame && frame->lineWidth > 0)
            result.adjust(pillTextInset, 0, -pillTextInset, 0);
    }
    return result;
}

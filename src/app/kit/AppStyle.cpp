#include "app/kit/AppStyle.h"

#include "app/kit/SectionButton.h"
#include "app/kit/SharedStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleFactory>
#include <QHash>
#include <QList>
#include <QStyleOption>

#include <utility>

namespace {
// Extra room at either end of a pill's caption, beyond Fusion's own margin.
constexpr int pillCaptionRoom = 4;
// Room at either end of a pill field's text.
constexpr int pillTextInset = 6;
// The keyboard focus mark: thick enough to be seen across the room on the dark screen.
constexpr qreal focusRingWidth = 2.5;
// The box a check box or radio button draws: large enough to be seen as something a finger
// taps (the whole control, caption included, takes the tap and is a finger's size).
constexpr int indicatorSize = 28;

// Whether the control has the keyboard focus and the person is moving it with the
// keyboard: a tap leaves no mark on what it tapped.
bool keyboardFocusShown(const QStyleOption *option)
{
    return option && (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange)
        && (option->state & QStyle::State_Enabled);
}

QPainterPath roundedPath(const QRectF &area, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(area, radius, radius);
    return path;
}

void drawPill(QPainter *painter, const QRect &area, const QColor &fill, const QColor &outline, qreal outlineWidth)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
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
    QPen pen(colour, qMax(1.5, box.width() / 7));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    QPainterPath tick;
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
    const bool on = option->state & (QStyle::State_On | QStyle::State_NoChange);
    QColor green = SharedStyle::highlightGreen();
    if (!enabled)
        green = green.darker(220);
    const QColor outline = on ? green : (enabled ? SharedStyle::secondaryTextColor() : QColor(0x66, 0x66, 0x66));
    const QColor fill = on ? green : option->palette.color(QPalette::Base);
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
        painter->fillRect(QRectF(box.left() + box.width() * 0.25, box.center().y() - 1, box.width() * 0.5, 2),
                          Qt::black);
    } else {
        drawTick(painter, box, Qt::black);
    }
}
}

namespace {

// Fusion keeps the pictures it draws scroll bars, pickers and other controls with in Qt's
// pixmap cache, under a name made of the control, its state, its size and its palette's
// cache key; and every screen made anew has palettes of its own (each sets its dark one),
// with new cache keys even where the colours are the same. So a screen drew none of the
// pictures the screen before it left, and this Qt's pixmap cache never lets go of a
// name once its picture has gone (emptied or full, it keeps every name it was given): a
// few hundred bytes more at every change of screen, for the life of the program. Fusion
// is handed, instead, one palette of each set of colours, the first met, so that the
// same control looks up the same name on every screen.
class SharedPalettes {
public:
    static SharedPalettes &shared()
    {
        static SharedPalettes palettes;
        return palettes;
    }

    // The palette of these colours that Fusion is handed; the style draws on the main
    // thread only.
    const QPalette &of(const QPalette &palette)
    {
        const qint64 key = palette.cacheKey();
        if (const auto known = m_byKey.constFind(key); known != m_byKey.cend())
            return m_palettes.at(*known);
        qsizetype index = 0;
        while (index < m_palettes.size() && !(m_palettes.at(index) == palette))
            ++index;
        if (index == m_palettes.size()) {
            // A few sets of colours are all the app has; a bound keeps a mistake small.
            if (m_palettes.size() == mostPalettes) {
                m_palettes.removeFirst();
                m_byKey.clear();
                index = m_palettes.size();
            }
            m_palettes.append(palette);
        }
        // Palettes come and go with their widgets: the keys met are forgotten now and then.
        if (m_byKey.size() >= mostKeys)
            m_byKey.clear();
        m_byKey.insert(key, index);
        return m_palettes.at(index);
    }

    qsizetype count() const { return m_palettes.size(); }

private:
    static constexpr qsizetype mostPalettes = 64;
    static constexpr qsizetype mostKeys = 1024;
    QList<QPalette> m_palettes;
    QHash<qint64, qsizetype> m_byKey;
};

// The option Fusion is handed carries the shared palette of its colours while the
// control is drawn, and its own again afterwards. The options are the callers' own
// objects, made for this one call.
class WithSharedPalette {
public:
    explicit WithSharedPalette(const QStyleOption *option)
    {
        if (!option)
            return;
        const QPalette &shared = SharedPalettes::shared().of(option->palette);
        if (shared.cacheKey() == option->palette.cacheKey())
            return;
        m_option = const_cast<QStyleOption *>(option);
        m_own = std::exchange(m_option->palette, shared);
    }
    ~WithSharedPalette()
    {
        if (m_option)
            m_option->palette = std::move(m_own);
    }
    WithSharedPalette(const WithSharedPalette &) = delete;
    WithSharedPalette &operator=(const WithSharedPalette &) = delete;

private:
    QStyleOption *m_option = nullptr;
    QPalette m_own;
};
}

AppStyle::AppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
    setObjectName(QStringLiteral("velmo"));
}

QPalette AppStyle::standardPalette() const
{
    return SharedStyle::palette();
}

qreal AppStyle::cornerRadius(int height)
{
    // A pill up to a finger's height; a taller box (a two-line caption, a text area)
    // keeps the ends of a finger-high pill.
    return qMin(height, SharedStyle::fingerSize) * 0.5;
}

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
        if (button && (button->features & QStyleOptionButton::Flat) && !(option->state & (State_Sunken | State_On)))
            return;
        const bool focusShown = keyboardFocusShown(option);
        const bool enabled = option->state & State_Enabled;
        const bool down = option->state & State_Sunken;
        const bool hovered = enabled && (option->state & State_MouseOver);
        if (isFilled(widget, option)) {
            QColor green = SharedStyle::highlightGreen();
            if (!enabled)
                green = green.darker(220);
            else if (down)
                green = green.darker(125);
            else if (hovered)
                green = green.lighter(108);
            drawPill(painter, option->rect, green, green, 1.0);
            // On the green fill the focus ring is dark, as its caption is, just inside the edge.
            if (focusShown)
                drawPill(painter, option->rect.adjusted(3, 3, -3, -3), Qt::transparent, Qt::black, focusRingWidth);
            return;
        }
        QColor fill = option->palette.color(QPalette::Button);
        if (down || (option->state & State_On))
            fill = option->palette.color(QPalette::Midlight);
        else if (hovered)
            fill = fill.lighter(125);
        drawPill(painter, option->rect, fill,
                 focusShown ? SharedStyle::highlightGreen() : option->palette.color(QPalette::Mid),
                 focusShown ? focusRingWidth : 1.0);
        return;
    }
    case PE_FrameFocusRect: {
        // A push button's ring is its outline (above), a link's a pill round it (see
        // drawControl); everything else gets a green ring that reads on the dark screen, where Fusion's tint of the
        // selection colour does not.
        if (!keyboardFocusShown(option))
            return;
        if (qobject_cast<const QPushButton *>(widget))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(SharedStyle::highlightGreen(), focusRingWidth));
        painter->setBrush(Qt::NoBrush);
        const qreal inset = focusRingWidth / 2;
        painter->drawRoundedRect(QRectF(option->rect).adjusted(inset, inset, -inset, -inset), 6, 6);
        painter->restore();
        return;
    }
    case PE_PanelLineEdit: {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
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
    const WithSharedPalette shared(option);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void AppStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    if (element == CE_PushButtonLabel && isFilled(widget, option)) {
        // Dark text on the green fill.
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            QStyleOptionButton onGreen = *button;
            const QColor text = (option->state & State_Enabled) ? QColor(Qt::black) : QColor(0x33, 0x33, 0x33);
            onGreen.palette.setColor(QPalette::ButtonText, text);
            QProxyStyle::drawControl(element, &onGreen, painter, widget);
            return;
        }
    }
    if (element == CE_PushButtonBevel && keyboardFocusShown(option)) {
        // A link draws no pill of its own, and Fusion marks a button's focus only on its
        // pill: the keyboard's focus on a link is a green pill round it.
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (button && (button->features & QStyleOptionButton::Flat) && !(option->state & (State_Sunken | State_On)))
            drawPill(painter, option->rect, Qt::transparent, SharedStyle::highlightGreen(), focusRingWidth);
    }
    const WithSharedPalette shared(option);
    QProxyStyle::drawControl(element, option, painter, widget);
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const WithSharedPalette shared(option);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    // A scroll bar is dragged with a finger too: its track and its arrows are a finger wide.
    case PM_ScrollBarExtent:
        return SharedStyle::fingerSize;
    case PM_ScrollBarSliderMin:
        return SharedStyle::fingerSize;
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return indicatorSize;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                 const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_PushButton:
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
        if (frame && frame->lineWidth > 0)
            result.adjust(pillTextInset, 0, -pillTextInset, 0);
    }
    return result;
}

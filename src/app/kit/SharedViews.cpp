/*
 * Paints the rounded, bordered shapes behind the app's views, buttons and labels, and builds small
 * composite widgets from them. The border's colour and width live in dynamic properties of the
 * widget, while radius, corners and fill come from the widget's own state. Layout passes set
 * radius and width, and painting later reads them through paintLayer, which builds the outline
 * with layerPath. Setters only store a value and ask for a repaint, so nothing is drawn outside a
 * paint event.
 */
#include "app/kit/SharedViews.h"

#include "app/kit/AppStyle.h"
#include "app/kit/SharedStyle.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {
// Between a rounded button's icon and its title.
constexpr int iconTitleGap = 4;
// Kept as properties rather than members, so that ViewBorder works on a button or a label as well
// as on a LayerView.
constexpr const char *borderColorProperty = "borderColor";
constexpr const char *borderWidthProperty = "borderWidth";

// Walks the outline clockwise from the top left. A corner outside the mask gets an offset of 0 and
// no arc, so the two edges meet there in a point.
QPainterPath layerPath(const QRectF &box, qreal radius, int corners)
{
    QPainterPath path;
    // Half the shorter side is the limit, or the arcs of two corners would overlap: a 100 by 30
    // box asked for 22.5 gets 15.
    const qreal r = qMin(radius, qMin(box.width(), box.height()) / 2);
    // Also taken for an empty box, whatever radius was asked for.
    if (r <= 0) {
        path.addRect(box);
        return path;
    }
    const auto rounded = [corners](int corner) { return (corners & corner) != 0; };
    path.moveTo(box.left() + (rounded(CornerMask::topLeft) ? r : 0), box.top());
    path.lineTo(box.right() - (rounded(CornerMask::topRight) ? r : 0), box.top());
    // Qt counts angles anticlockwise from three o'clock, so 90 is the top of the circle and a
    // sweep of -90 runs clockwise to its right side. The other corners start at 0, 270 and 180 in
    // the same way.
    if (rounded(CornerMask::topRight))
        path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(box.right(), box.bottom() - (rounded(CornerMask::bottomRight) ? r : 0));
    if (rounded(CornerMask::bottomRight))
        path.arcTo(QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(box.left() + (rounded(CornerMask::bottomLeft) ? r : 0), box.bottom());
    if (rounded(CornerMask::bottomLeft))
        path.arcTo(QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.lineTo(box.left(), box.top() + (rounded(CornerMask::topLeft) ? r : 0));
    if (rounded(CornerMask::topLeft))
        path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    path.closeSubpath();
    return path;
}

// Fill and border of a layered widget, drawn before its content.
void paintLayer(QWidget *widget, QPainter &painter, const std::optional<QColor> &fill, qreal radius, int corners)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = ViewBorder::borderWidth(widget);
    // The pen is centred on the path. Without the inset, half of the border would fall outside the
    // widget and be cut off; a width of 1 moves the path in by 0.5.
    const qreal inset = width / 2;
    const QPainterPath path = layerPath(QRectF(widget->rect()).adjusted(inset, inset, -inset, -inset), radius, corners);
    if (fill)
        painter.fillPath(path, *fill);
    const QColor border = ViewBorder::borderColor(widget);
    // The width has to be tested: Qt draws a pen of width 0 as a one-pixel line, not as nothing.
    if (width > 0 && border.alpha() > 0) {
        painter.setPen(QPen(border, width));
        painter.drawPath(path);
    }
}

// Replaces a width that was set before, unlike RoundedUIView, which keeps it.
void roundedLayout(LayerView *view, int corners)
{
    view->setCornerRadius(22.5);
    ViewBorder::setBorderWidth(view, 1.0);
    view->setMaskedCorners(corners);
}
}

void removeAllArrangedSubviews(QLayout *stack)
{
    if (!stack)
        return;
    // The first item is taken each time because the rest move up; takeAt gives null once the
    // layout is empty.
    while (QLayoutItem *item = stack->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // The widget leaves its parent at once but is destroyed only when control returns to
            // the event loop, so this may run inside a signal handler of one of these widgets.
            // Without a parent, deleteLater is what frees it.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands the item to the caller. Deleting it does not delete the widget it held.
        delete item;
    }
}

SimpleImageCollectionViewCell::SimpleImageCollectionViewCell(QWidget *parent) : CollectionViewCell(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    imageView = new QLabel(this);
    imageView->setObjectName(QStringLiteral("imageView"));
    imageView->setAlignment(Qt::AlignCenter);
    layout->addWidget(imageView);
}

QColor ViewBorder::borderColor(const QWidget *view)
{
    // A widget without the property, or a null one, gives transparent, which paintLayer takes as
    // no border.
    const QVariant value = view ? view->property(borderColorProperty) : QVariant();
    return value.canConvert<QColor>() ? value.value<QColor>() : QColor(Qt::transparent);
}

void ViewBorder::setBorderColor(QWidget *view, const QColor &color)
{
    if (!view)
        return;
    view->setProperty(borderColorProperty, color);
    view->update();
}

qreal ViewBorder::borderWidth(const QWidget *view)
{
    // Gives 0, and so no border, for a null widget or one whose width was never set.
    return view ? view->property(borderWidthProperty).toReal() : 0;
}

void ViewBorder::setBorderWidth(QWidget *view, qreal width)
{
    if (!view)
        return;
    view->setProperty(borderWidthProperty, width);
    // Qt does not repaint for a changed dynamic property, so the setter has to ask for it.
    view->update();
}

LayerView::LayerView(QWidget *parent) : QWidget(parent) {}

void LayerView::setBackgroundColor(const std::optional<QColor> &color)
{
    // Without a colour no fill is painted, and what lies behind the view shows through.
    m_backgroundColor = color;
    update();
}

void LayerView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void LayerView::setMaskedCorners(int corners)
{
    m_maskedCorners = corners;
    update();
}

void LayerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void LayerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintLayer(this, painter, m_backgroundColor, m_cornerRadius, m_maskedCorners);
}

// A width set to 0 reads the same as no width, so such a view gets the thin border as well. To
// show none, leave the border's colour transparent.
void RoundedUIView::layoutSubviews()
{
    setCornerRadius(22.5);
    // A width a layout gave the view stays; only a view without one gets the thin border.
    if (ViewBorder::borderWidth(this) == 0)
        ViewBorder::setBorderWidth(this, 1.0);
}

void TopRoundedUIView::layoutSubviews()
{
    roundedLayout(this, CornerMask::topLeft | CornerMask::topRight);
}

void BottomRoundedUIView::layoutSubviews()
{
    roundedLayout(this, CornerMask::bottomLeft | CornerMask::bottomRight);
}

RoundedUIButton::RoundedUIButton(QWidget *parent) : QPushButton(parent)
{
    SharedStyle::secondaryButton(this);
    // The colour is copied once, here; a later palette change does not reach the border.
    ViewBorder::setBorderColor(this, palette().color(QPalette::Mid));
}

RoundedUIButton::RoundedUIButton(const QString &title, QWidget *parent) : RoundedUIButton(parent)
{
    setText(title);
}

// Gives the pill shape: a button 44 high gets a radius of 22, which layerPath cuts to 21.5 because
// the border's inset leaves a path 43 high.
void RoundedUIButton::layoutSubviews()
{
    m_cornerRadius = height() * 0.5;
    m_titleInsets = QMargins(20, 5, 20, 5);
    ViewBorder::setBorderWidth(this, 1.0);
}

// The 40 and 10 are the title insets of layoutSubviews, left plus right and top plus bottom, and
// must change with them. A 60 by 18 title with a 24 by 24 icon asks for 60 + 24 + 4 + 40 = 128 by
// 34, and the height is then raised to 44.
QSize RoundedUIButton::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    // A picture wider than it is high fills only the width of the icon's box.
    const QSize icon = this->icon().isNull() ? QSize() : this->icon().actualSize(iconSize());
    // The gap the painting leaves between the icon and the title counts too.
    const int gap = !this->icon().isNull() && !this->text().isEmpty() ? iconTitleGap : 0;
    return QSize(text.width() + icon.width() + gap + 40, qMax(text.height(), icon.height()) + 10).expandedTo(QSize(SharedStyle::fingerSize, SharedStyle::fingerSize));
}

void RoundedUIButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    layoutSubviews();
}

// QPushButton's own painting is not called, so the shape, the icon and the title all come from
// here.
void RoundedUIButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A primary button is filled with the highlight green under dark text, as the app's
    // style draws its other primary buttons.
    const bool filled = AppStyle::isFilled(this, nullptr);
    QColor fill = isDown() ? palette().color(QPalette::Midlight) : palette().color(QPalette::Button);
    if (filled) {
        fill = SharedStyle::highlightGreen();
        // Disabled is tested before pressed. The green's brightness of 255 drops to about 116 when
        // disabled and to 204 when pressed.
        fill = !isEnabled() ? fill.darker(220) : isDown() ? fill.darker(125) : fill;
    }
    paintLayer(this, painter, fill, m_cornerRadius, CornerMask::all);
    const QRect content = rect().marginsRemoved(m_titleInsets);
    QRect textArea = content;
    if (!icon().isNull()) {
        // The picture at the size it is drawn (a wide one is lower than the icon's box),
        // centred on the title's line, the picture and the title together in the middle.
        const QSize side = icon().actualSize(iconSize());
        const QPixmap pixmap = icon().pixmap(side, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const int title = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + iconTitleGap;
        // In a button 200 wide the content runs from 20 to 179 with its centre at 99. A 24 wide
        // icon and a 60 wide title with its gap give x = 99 - 88 / 2 = 55, and the title starts at
        // 83. The qMax keeps a long title from pushing the icon out on the left.
        const int x = qMax(content.left(), content.center().x() - (side.width() + title) / 2);
        const QRect target(QPoint(x, content.center().y() - side.height() / 2), side);
        painter.drawPixmap(target, pixmap);
        // setLeft leaves the right edge where it is, so the width has to be set after it. A title
        // too long for the content is then cut at the content's right edge.
        textArea.setLeft(x + side.width() + iconTitleGap);
        textArea.setWidth(qMax(0, title - iconTitleGap));
        if (content.right() < textArea.right())
            textArea.setRight(content.right());
    }
    // paintLayer may leave the border's pen on the painter, so the text needs its own.
    if (filled)
        painter.setPen(isEnabled() ? QColor(Qt::black) : QColor(0x33, 0x33, 0x33));
    else
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

RoundedUILabel::RoundedUILabel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

RoundedUILabel::RoundedUILabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
}

// Sets no colour: the border stays invisible until one is given through ViewBorder.
void RoundedUILabel::layoutSubviews()
{
    m_cornerRadius = height() * 0.5;
    ViewBorder::setBorderWidth(this, 1.5);
}

void RoundedUILabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    layoutSubviews();
}

void RoundedUILabel::paintEvent(QPaintEvent *event)
{
    {
        // The block ends this painter before QLabel opens its own, as a widget can have only one
        // active painter at a time.
        QPainter painter(this);
        paintLayer(this, painter, std::nullopt, m_cornerRadius, CornerMask::all);
    }
    QLabel::paintEvent(event);
}

NamedImageView::NamedImageView(QWidget *parent) : LayerView(parent)
{
    setObjectName(QStringLiteral("NamedImageView"));
    auto *layout = new QVBoxLayout(this);
    cardImage = new QLabel(this);
    cardImage->setObjectName(QStringLiteral("cardImage"));
    cardImage->setAlignment(Qt::AlignCenter);
    // The picture keeps its own size and proportions; the stretch of 1 below gives its label the
    // height that the caption leaves over.
    cardImage->setScaledContents(false);
    cardLabel = new QLabel(this);
    cardLabel->setObjectName(QStringLiteral("cardLabel"));
    cardLabel->setAlignment(Qt::AlignCenter);
    cardLabel->setWordWrap(true);
    layout->addWidget(cardImage, 1);
    layout->addWidget(cardLabel);
}

SelectableCircleUIView::SelectableCircleUIView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SelectableCircleUIView"));
    ringView = new LayerView(this);
    ringView->setObjectName(QStringLiteral("ringView"));
    ViewBorder::setBorderWidth(ringView, 2.0);
    // Created after the ring, so it is stacked above it.
    backCircleView = new LayerView(this);
    backCircleView->setObjectName(QStringLiteral("backCircleView"));
    setMinimumSize(24, 24);
}

void SelectableCircleUIView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The ring fills the swatch; the filled circle sits inside it with a gap.
    const int side = qMin(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    ringView->setGeometry(square);
    // A 60 by 40 swatch gives a square of 40 at x = 10, a gap of 5 and a circle of 30. At the
    // minimum of 24 the gap is 3, which still clears the ring's border of 2.
    const int gap = qMax(3, side / 8);
    backCircleView->setGeometry(square.adjusted(gap, gap, -gap, -gap));
}

std::optional<QColor> SelectableCircleUIView::color() const
{
    return backCircleView->backgroundColor();
}

void SelectableCircleUIView::setColor(const std::optional<QColor> &color)
{
    backCircleView->setBackgroundColor(color);
}

std::optional<QColor> SelectableCircleUIView::ringColor() const
{
    // Always holds a value: a ring without a colour gives transparent, whereas color() can be
    // empty.
    return ViewBorder::borderColor(ringView);
}

void SelectableCircleUIView::setRingColor(const std::optional<QColor> &color)
{
    ViewBorder::setBorderColor(ringView, color.value_or(QColor(Qt::transparent)));
}

// Works from the current heights of both views, so it has to run after resizeEvent has placed
// them, and again after a change of size.
void SelectableCircleUIView::updateCornerRadius()
{
    ringView->setCornerRadius(ringView->height() * 0.5);
    backCircleView->setCornerRadius(backCircleView->height() * 0.5);
}

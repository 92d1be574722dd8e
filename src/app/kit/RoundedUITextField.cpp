#include "app/kit/RoundedUITextField.h"

#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "platform/ui/ViewTags.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>
#include <QValidator>

namespace {
// A validator that only says yes or no: the field's edit filters judge whole texts.
class TextCheckValidator : public QValidator {
public:
    TextCheckValidator(std::function<bool(const QString &)> check, QObject *parent)
        : QValidator(parent), m_check(std::move(check))
    {
    }
    State validate(QString &input, int &) const override
    {
        return !m_check || m_check(input) ? Acceptable : Invalid;
    }

private:
    std::function<bool(const QString &)> m_check;
};
}

RoundedUITextField *makeFormField(QWidget *parent, const QString &name, int tag)
{
    auto *field = new RoundedUITextField(parent);
    field->setObjectName(name);
    field->setMinimumHeight(SharedStyle::fingerSize);
    ViewTags::setTag(field, tag);
    return field;
}

RoundedUITextField::RoundedUITextField(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only the base is set here, so every other colour still follows the screen.
    QPalette see = palette();
    see.setBrush(QPalette::Base, Qt::transparent);
    setPalette(see);
    // A style sheet on any screen around the field would have Qt fill the field's square
    // itself, over the pill; one of its own keeps the square clear.
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    SharedStyle::field(this);
    connect(this, &QLineEdit::textChanged, this, [this] { layoutSubviews(); });
    layoutSubviews();
}

void RoundedUITextField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    layoutSubviews();
}

void RoundedUITextField::layoutSubviews()
{
    m_cornerRadius = height() * 0.5;
    m_borderWidth = 0.5;
    updateActionButton();
    applyTextMargins();
    update();
}

void RoundedUITextField::updateActionButton()
{
    const QPixmap image = SharedImages::named(buttonImageName);
    if (image.isNull() || text().isEmpty()) {
        if (m_actionButton)
            m_actionButton->deleteLater();
        m_actionButton = nullptr;
        return;
    }
    if (!m_actionButton) {
        m_actionButton = new QToolButton(this);
        m_actionButton->setObjectName(QStringLiteral("actionButton"));
        m_actionButton->setAutoRaise(true);
        m_actionButton->setCursor(Qt::ArrowCursor);
        // Tapping the button must not take the focus from the field.
        m_actionButton->setFocusPolicy(Qt::NoFocus);
        // It draws only a cross: a screen reader says what it does.
        m_actionButton->setAccessibleName(QStringLiteral("Borrar el texto"));
        connect(m_actionButton, &QToolButton::clicked, this, &RoundedUITextField::buttonTapped);
    }
    m_actionButton->setIcon(QIcon(image));
    const int h = height();
    const int side = qRound(h * 0.5);
    m_actionButton->setIconSize(QSize(side, side));
    // Its centre sits 0.4 of the height from the right end, half-way down; the field
    // takes a tap a finger's size around it for it (actionHitArea).
    const QPoint centre(qRound(width() - 0.4 * h), qRound(h * 0.5));
    m_actionButton->setGeometry(centre.x() - side / 2, centre.y() - side / 2, side, side);
    m_actionButton->show();
}

QRect RoundedUITextField::actionHitArea() const
{
    if (!m_actionButton)
        return {};
    const QRect button = m_actionButton->geometry();
    const int side = qMax(button.width(), SharedStyle::fingerSize);
    QRect area(0, 0, side, side);
    area.moveCenter(button.center());
    // Inside the field: pushed in from its right end and top rather than cut.
    area.moveRight(qMin(area.right(), width() - 1));
    area.moveTop(qMax(0, qMin(area.top(), height() - side)));
    return area & rect();
}

void RoundedUITextField::mousePressEvent(QMouseEvent *event)
{
    m_pressedOnAction = actionHitArea().contains(event->position().toPoint());
    if (m_pressedOnAction) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void RoundedUITextField::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressedOnAction) {
        m_pressedOnAction = false;
        event->accept();
        if (actionHitArea().contains(event->position().toPoint()))
            buttonTapped();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void RoundedUITextField::buttonTapped()
{
    const bool blocked = blockSignals(true);
    setText(QString());
    blockSignals(blocked);
    layoutSubviews();
    if (buttonAction)
        buttonAction();
}

QRect RoundedUITextField::textRectForBounds(const QRect &bounds) const
{
    // The clear button shows whenever the field holds text, edited or not: the text at
    // the right end (a price's "€") keeps clear of it as it does while being edited.
    return editingRectForBounds(bounds);
}

QRect RoundedUITextField::editingRectForBounds(const QRect &bounds) const
{
    const int shrink = m_actionButton ? m_actionButton->width() + 20 : 20;
    QRect area(bounds.x() + 10, bounds.y(), bounds.width() - shrink, bounds.height());
    // In a tall field the button reaches further in than its width: the text stops short of it.
    if (m_actionButton && area.right() >= bounds.x() + m_actionButton->x())
        area.setRight(bounds.x() + m_actionButton->x() - 1);
    return area;
}

void RoundedUITextField::applyTextMargins()
{
    const QRect bounds = rect();
    const QRect area = hasFocus() ? editingRectForBounds(bounds) : textRectForBounds(bounds);
    setTextMargins(area.left() - bounds.left(), 0, bounds.right() - area.right(), 0);
}

void RoundedUITextField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    applyTextMargins();
}

void RoundedUITextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    applyTextMargins();
}

void RoundedUITextField::paintEvent(QPaintEvent *event)
{
    // The field's own square panel is transparent (see the constructor); the pill takes
    // the fill a text field would have here.
    const QBrush fill = m_backgroundColor       ? QBrush(*m_backgroundColor)
                        : parentWidget()        ? parentWidget()->palette().base()
                                                : QApplication::palette().base();
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal inset = m_borderWidth / 2;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_cornerRadius, m_cornerRadius);
        painter.fillPath(path, fill);
        // Half a point is one device pixel on the tablet: never thinner than a pixel here.
        painter.setPen(QPen(palette().color(QPalette::Mid), qMax(1.0, m_borderWidth)));
        painter.drawPath(path);
    }
    QLineEdit::paintEvent(event);
}

void RoundedUITextField::setBackgroundColor(const std::optional<QColor> &color)
{
    m_backgroundColor = color;
    update();
}

void RoundedUITextField::setShouldChangeText(std::function<bool(const QString &)> check)
{
    if (const QValidator *old = validator())
        const_cast<QValidator *>(old)->deleteLater();
    setValidator(check ? new TextCheckValidator(std::move(check), this) : nullptr);
}

QColor placeholderColor(const QLineEdit *field)
{
    if (!field || field->placeholderText().isEmpty())
        return QColor(Qt::transparent);
    return field->palette().color(QPalette::PlaceholderText);
}

void setPlaceholderColor(QLineEdit *field, const QColor &color)
{
    if (!field || field->placeholderText().isEmpty())
        return;
    QPalette colours = field->palette();
    colours.setColor(QPalette::PlaceholderText, color);
    field->setPalette(colours);
}

QColor RoundedUITextField::placeholderColor() const
{
    return ::placeholderColor(this);
}

void RoundedUITextField::setPlaceholderColor(const QColor &color)
{
    ::setPlaceholderColor(this, color);
}

#include "orders/list/SyncHelpView.h"

#include "app/kit/SharedStyle.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/ui/KeyboardScope.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
struct HelpEntry {
    const char *icon;
    const char *title;
    const char *text;
};

const HelpEntry helpEntries[] = {
    {"icon_order_sync", "Sincronizado", "El pedido está guardado en este dispositivo y también en la nube."},
    {"icon_order_save_local", "Guardado local", "El pedido sólo está guardado en este dispositivo."},
    {"icon_order_cloud", "En la nube", "El borrador está en la nube; al editarlo se descarga al dispositivo."},
    {"icon_order_pending_send", "Pendiente de envío",
     "El pedido se hizo sin conexión y espera a ser enviado desde esta lista."},
};
}

SyncHelpView::SyncHelpView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("syncHelpView"));
}

void SyncHelpView::buildContent()
{
    // Made when it first opens: most visits to the orders screen never open the help,
    // and its labels, fonts and icons would all be made before the screen's first paint.
    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("roundedView"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#roundedView { background-color: #2A2A2A; border-radius: 16px; }"
                                        "#roundedView QLabel { color: white; }"));
    // As wide as it may be, so that the wrapped explanations get the height they need.
    panel->setFixedWidth(640);
    QSizePolicy wrapping = panel->sizePolicy();
    wrapping.setHeightForWidth(true);
    panel->setSizePolicy(wrapping);
    auto *content = new QVBoxLayout(panel);
    content->setContentsMargins(SharedStyle::pageMargins);

    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Estados de los pedidos guardados"), panel);
    title->setObjectName(QStringLiteral("helpTitleLabel"));
    // The panel's title, drawn as every title of the app.
    SharedStyle::heading(title);
    auto *close = new QPushButton(QStringLiteral("Cerrar"), panel);
    SharedStyle::backButton(close);
    close->setObjectName(QStringLiteral("helpCloseButton"));
    head->addWidget(title, 1);
    head->addWidget(close);
    content->addLayout(head);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    int row = 0;
    for (const HelpEntry &entry : helpEntries) {
        auto *icon = new QLabel(panel);
        icon->setFixedSize(32, 32);
        OrdersLook::setImage(icon, QLatin1String(entry.icon), 32);
        auto *name = new QLabel(QString::fromUtf8(entry.title), panel);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        auto *text = new QLabel(QString::fromUtf8(entry.text), panel);
        text->setWordWrap(true);
        grid->addWidget(icon, row, 0, 2, 1, Qt::AlignTop);
        grid->addWidget(name, row, 1);
        grid->addWidget(text, row + 1, 1);
        row += 2;
    }
    content->addLayout(grid);
    outer->addWidget(panel, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    roundedView = panel;
    closeButton = close;
    connect(close, &QPushButton::clicked, this, [this] { hideNotifications(); });
    // Open, it lies over the whole screen: its "Cerrar" takes the focus, and Return on it
    // or Escape closes it.
    KeyboardScope::pressOnReturn(close);
    KeyboardScope::pressOnEscape(this, close);
    KeyboardScope::ownWhileShown(this);
}

void SyncHelpView::openHelpModalButton()
{
    if (!roundedView)
        buildContent();
    transition(true);
}

void SyncHelpView::hideNotifications()
{
    transition(false);
}

void SyncHelpView::tapOutside(const QPoint &location)
{
    // Without its panel the tap cannot be judged: it counts as outside.
    if (roundedView && roundedView->geometry().contains(location))
        return;
    transition(false);
}

void SyncHelpView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        tapOutside(event->position().toPoint());
    QWidget::mouseReleaseEvent(event);
}

void SyncHelpView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 160));
}

void SyncHelpView::setRestingGeometry(const QRect &rest)
{
    const bool open = isOpen();
    m_rest = rest;
    // An open pop-up stays open over the new size: one move up by the new height.
    if (open) {
        m_translation = -qreal(rest.height());
        if (m_animation)
            m_animation->stop();
        m_shown = m_translation;
    }
    place(m_shown);
}

void SyncHelpView::transition(bool open)
{
    m_translation = open ? m_translation - qreal(height()) : 0.0;
    if (m_animation)
        m_animation->stop();
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(transitionMs);
    animation->setStartValue(m_shown);
    animation->setEndValue(m_translation);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) { place(value.toReal()); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SyncHelpView::place(qreal shownTranslation)
{
    m_shown = shownTranslation;
    setGeometry(m_rest.translated(0, qRound(shownTranslation)));
    setVisible(shownTranslation != 0.0);
    if (isVisible())
        raise();
}

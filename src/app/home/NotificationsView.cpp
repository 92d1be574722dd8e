/*
 * Shows the user's notifications in a framed list over a dimmed backdrop and slides the panel in
 * and out. reloadData builds one cell widget per entry of notificationsList, so it has to be
 * called again after that list changes. Sliding only animates the shared
 * notificationViewTopConstraint; this code never moves the widget itself, which is left to whoever
 * follows the constant. An offset of 0 is the open position, and one screen height down is the
 * hidden one.
 */
#include "app/home/NotificationsView.h"

#include "app/home/LayoutConstraint.h"
#include "app/kit/SharedStyle.h"
#include "platform/ui/KeyboardScope.h"
#include "platform/images/ImageDownloader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

NotificationTableCell::NotificationTableCell(QWidget *parent) : QWidget(parent)
{
    setObjectName(reuseIdentifier());
    auto *layout = new QHBoxLayout(this);
    notificationImage = new QLabel(this);
    notificationImage->setObjectName(QStringLiteral("notificationImage"));
    notificationImage->setFixedSize(64, 64);
    // Stretches a picture of whatever size to the fixed 64 × 64 square, without keeping its
    // proportions.
    notificationImage->setScaledContents(true);
    auto *texts = new QVBoxLayout;
    notificationTitleLabel = new QLabel(this);
    notificationTitleLabel->setObjectName(QStringLiteral("notificationTitleLabel"));
    QFont bold = notificationTitleLabel->font();
    bold.setBold(true);
    notificationTitleLabel->setFont(bold);
    notificationTitleLabel->setWordWrap(true);
    notificationDescriptionLabel = new QLabel(this);
    notificationDescriptionLabel->setObjectName(QStringLiteral("notificationDescriptionLabel"));
    notificationDescriptionLabel->setWordWrap(true);
    texts->addWidget(notificationTitleLabel);
    texts->addWidget(notificationDescriptionLabel);
    layout->addWidget(notificationImage, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
}

NotificationsView::NotificationsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notificationsView"));
    frameView = new QWidget(this);
    frameView->setObjectName(QStringLiteral("notificationsFrameView"));
    // Without a filled background the dimming painted by paintEvent would show through the frame.
    frameView->setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    // The margins leave a border around the frame in which the dimmed backdrop stays visible.
    outer->setContentsMargins(80, 60, 80, 60);
    outer->addWidget(frameView);

    auto *frame = new QVBoxLayout(frameView);
    auto *header = new QHBoxLayout;
    titleLabel = new QLabel(frameView);
    titleLabel->setObjectName(QStringLiteral("notificationsTitleLabel"));
    // The panel's title, drawn as every title of the app.
    SharedStyle::heading(titleLabel);
    closeButton = new QToolButton(frameView);
    closeButton->setObjectName(QStringLiteral("hideNotificationsButton"));
    closeButton->setText(QStringLiteral("Cerrar"));
    SharedStyle::backButton(closeButton);
    header->addWidget(titleLabel, 1);
    header->addWidget(closeButton);
    frame->addLayout(header);
    tableView = new QListWidget(frameView);
    tableView->setObjectName(QStringLiteral("tableView"));
    tableView->setSelectionMode(QAbstractItemView::NoSelection);
    frame->addWidget(tableView, 1);

    connect(closeButton, &QToolButton::clicked, this, [this] { hideNotifications(); });
    // Over the whole home screen while it shows: its "Cerrar" takes the focus, and no key
    // reaches the section buttons behind it.
    KeyboardScope::ownWhileShown(this);
    KeyboardScope::pressOnReturn(closeButton);
    // "Cerrar" is the panel's cancel button.
    KeyboardScope::pressOnEscape(this, closeButton);
}

int NotificationsView::numberOfRowsInSection(int) const
{
    return notificationsList ? int(notificationsList->size()) : 0;
}

// Returns a new cell without a parent, which the caller has to take over, or null when there is no
// list or the row lies outside it. A missing description or image leaves that label as it was
// created.
NotificationTableCell *NotificationsView::cellForRow(int row) const
{
    if (!notificationsList || row < 0 || row >= notificationsList->size())
        return nullptr;
    const UserNotification &notification = notificationsList->at(row);
    auto *cell = new NotificationTableCell;
    cell->notificationTitleLabel->setText(notification.title);
    if (notification.description)
        cell->notificationDescriptionLabel->setText(*notification.description);
    if (notification.image) {
        const QUrl url(*notification.image, QUrl::StrictMode);
        // A relative text such as "pic.png" is a valid QUrl but has no scheme, so validity alone
        // would let it through to the loader.
        if (url.isValid() && !url.scheme().isEmpty())
            ImageLoading::setImage(cell->notificationImage.data(), ImageLoading::resourceForUrl(url));
    }
    return cell;
}

void NotificationsView::reloadData()
{
    tableView->clear();
    // The row stays within the list's bounds, so cellForRow does not return null here.
    for (int row = 0; row < numberOfRowsInSection(0); ++row) {
        NotificationTableCell *cell = cellForRow(row);
        auto *item = new QListWidgetItem(tableView);
        // The list does not size a row after its item widget, so the height the cell needs is
        // passed on by hand.
        item->setSizeHint(cell->sizeHint());
        // The list takes ownership of the cell, and the clear() above deletes the cells of the
        // previous load.
        tableView->setItemWidget(item, cell);
    }
}

void NotificationsView::hideNotifications()
{
    // Without a screenHeight callback the panel's own height serves as the distance.
    slideTo(screenHeight ? screenHeight() : qreal(height()));
}

void NotificationsView::setPanelHidden(bool hidden)
{
    slideTo(hidden ? (screenHeight ? screenHeight() : qreal(height())) : 0.0);
}

// Animates the constant from its present value to offset; without a constraint there is nothing to
// move and the call does nothing.
void NotificationsView::slideTo(qreal offset)
{
    if (!notificationViewTopConstraint)
        return;
    // Two animations must not write the same constant at once. The start value is read after the
    // stop, so a reversed slide goes on from where the panel is: halted at 300 on its way to 800,
    // it runs from 300 back to 0.
    if (m_animation)
        m_animation->stop();
    auto *animation = new QPropertyAnimation(notificationViewTopConstraint.data(), "constant", this);
    animation->setDuration(slideDurationMs);
    animation->setStartValue(notificationViewTopConstraint->constant());
    animation->setEndValue(offset);
    m_animation = animation;
    // The animation deletes itself when it ends or is stopped, so it must not be used after that.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void NotificationsView::mousePressEvent(QMouseEvent *event)
{
    // The position is in the panel's own coordinates, also when the press comes up from a child
    // that ignored it.
    emit tapped(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void NotificationsView::paintEvent(QPaintEvent *)
{
    // A dimmed backdrop, so the panel reads as lying over the home screen.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
}

#pragma once

#include "core/base/LoginResult.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class LayoutConstraint;
class QLabel;
class QListWidget;
class QPropertyAnimation;
class QToolButton;

// One row of the notifications panel.
class NotificationTableCell : public QWidget {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("NotificationCellIdentifier"); }

    explicit NotificationTableCell(QWidget *parent = nullptr);

    QPointer<QLabel> notificationTitleLabel;
    QPointer<QLabel> notificationDescriptionLabel;
    QPointer<QLabel> notificationImage;
};

// The sliding panel of the home screen with the user's notifications. It slides by
// animating the home screen's top constraint: the screen height hides it below the
// screen, 0 shows it.
class NotificationsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int slideDurationMs = 500;

    explicit NotificationsView(QWidget *parent = nullptr);

    QPointer<QListWidget> tableView;
    QPointer<LayoutConstraint> notificationViewTopConstraint;
    std::optional<QList<UserNotification>> notificationsList = QList<UserNotification>{};

    // The visible frame inside the panel and its title, which the home screen uses.
    QPointer<QWidget> frameView;
    QPointer<QLabel> titleLabel;
    QPointer<QToolButton> closeButton;

    // The height the panel hides at; the home screen passes its own.
    std::function<qreal()> screenHeight;

    void hideNotifications();
    void setPanelHidden(bool hidden);

    int numberOfRowsInSection(int section) const;
    NotificationTableCell *cellForRow(int row) const;
    // Rebuilds the rows from notificationsList.
    void reloadData();

signals:
    // A press on the panel, in the panel's coordinates.
    void tapped(const QPoint &location);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void slideTo(qreal offset);

    QPointer<QPropertyAnimation> m_animation;
};

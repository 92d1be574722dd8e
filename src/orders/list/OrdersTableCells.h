#pragma once

#include "app/kit/TableView.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

// A row of the saved-orders table: one draft, outbox file or cloud draft.
class SavedOrdersCell : public TableViewCell {
    Q_OBJECT
public:
    explicit SavedOrdersCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("DraftNormalCellIdentifier"); }

    QPointer<QLabel> stateIcon;
    QPointer<QLabel> dateLabel;
    QPointer<QLabel> fileNameLabel;
    QPointer<QLabel> numberLabel;
    QPointer<QLabel> typeLabel;
    QPointer<QLabel> pointOfSaleLabel;
    QPointer<QLabel> statusLabel;
    QPointer<QPushButton> sendButton;
    QPointer<QPushButton> editButton;
    QPointer<QPushButton> deleteButton;
};

// A row of the sent-orders table: one order the server has received.
class SentOrdersCell : public TableViewCell {
    Q_OBJECT
public:
    explicit SentOrdersCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("SentOrderCellIdentifier"); }

    QPointer<QLabel> imageIncidence;
    QPointer<QPushButton> orderNumber;
    QPointer<QLabel> orderDateLabel;
    QPointer<QLabel> orderTypeLabel;
    QPointer<QLabel> orderPVDLabel;
    QPointer<QLabel> orderStatusLabel;
    QPointer<QPushButton> copyOrderButton;
    QPointer<QPushButton> claimOrderButton;
    QPointer<QPushButton> demandQrOrderButton;
};

// The single rows of the two tables when they have nothing to list.
class DraftEmptyCell : public TableViewCell {
    Q_OBJECT
public:
    explicit DraftEmptyCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("DraftEmptyCellIdentifier"); }
};

class SentEmptyCell : public TableViewCell {
    Q_OBJECT
public:
    explicit SentEmptyCell(QWidget *parent = nullptr);
    static QString reuseIdentifier() { return QStringLiteral("SentEmptyCellIdentifier"); }
};

namespace OrdersLook {
// "#FFB600": waiting (saved locally, without confirmation).
QColor waitingColor();
// "#FF4A4A": pending send, cancelled.
QColor alertColor();
// Red 0.3, green 1.0, blue 0.53: every other state.
QColor doneColor();
// The label's text colour, as the cells set it.
QColor textColor(const QLabel *label);
void setTextColor(QLabel *label, const QColor &color);
// Shows the app's picture `name` and remembers the name (tests read it back).
void setImage(QLabel *label, const QString &name, int size);
QString imageName(const QLabel *label);
// A row's date as both tables show it ("dd-MM-yyyy").
QString dayText(const QDateTime &date);
// Code and name joined by a blank, trimmed at both ends; never absent.
QString trimmedJoin(const std::optional<QString> &code, const std::optional<QString> &name);
}

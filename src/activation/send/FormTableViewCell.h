#pragma once

#include "app/kit/TableView.h"

#include <QPointer>

class QLabel;
class QPushButton;
class RoundedUITextField;

// A row of the event form: a caption over a text field. The form fills it and handles
// the field; the cell has no behaviour of its own.
class FormTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("FormTableViewCellIdentifier"); }

    explicit FormTableViewCell(QWidget *parent = nullptr);

    QPointer<QLabel> fieldLabel;
    QPointer<RoundedUITextField> fieldContentTextField;
};

// The address row of the event form: a caption over a button that shows the address
// and starts the address search.
class AddressTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    static QString reuseIdentifier() { return QStringLiteral("LocationViewCellIdentifier"); }

    explicit AddressTableViewCell(QWidget *parent = nullptr);

    QPointer<QPushButton> addressButton;
    QPointer<QLabel> fieldLabel;
};

#pragma once

#include "app/kit/PickerView.h"
#include "app/kit/TableView.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

// The three rows of an attribute table: a typed answer, a choice from a list and an
// attached image. They have no behaviour of their own; the screen that shows them
// answers their field and picker and tags their controls with the row.
class AttributesTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit AttributesTableViewCell(QWidget *parent = nullptr);
    QPointer<QLabel> nameLabel;
    QPointer<QLineEdit> inputTextField;
};

class PickerAttributeTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit PickerAttributeTableViewCell(QWidget *parent = nullptr);
    QPointer<QLabel> nameLabel;
    QPointer<PickerView> elementPickerView;
};

class ImageAttributeTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit ImageAttributeTableViewCell(QWidget *parent = nullptr);
    QPointer<QLabel> nameLabel;
    QPointer<QPushButton> attachLogoImageButton;
    QPointer<QLabel> attachLogoLabel;
    QPointer<QLabel> imageLogo;
    QPointer<QPushButton> removeImageLogoButton;
};

#include "app/shared/AttributeCells.h"

#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *nameLabelFor(QWidget *cell)
{
    auto *label = new QLabel(cell);
    label->setObjectName(QStringLiteral("nameLabel"));
    label->setWordWrap(true);
    return label;
}

// The default cell's own text label is not used by these rows.
QVBoxLayout *rowLayout(TableViewCell *cell)
{
    if (cell->textLabel())
        cell->textLabel()->hide();
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (auto *outer = qobject_cast<QBoxLayout *>(cell->layout())) {
        // A name above a full-height field fits the row's 68 points.
        outer->setContentsMargins(16, 4, 16, 4);
        outer->addLayout(layout, 1);
    }
    return layout;
}
}

AttributesTableViewCell::AttributesTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    QVBoxLayout *layout = rowLayout(this);
    nameLabel = nameLabelFor(this);
    inputTextField = new RoundedUITextField(this);
    inputTextField->setObjectName(QStringLiteral("inputTextField"));
    inputTextField->setMinimumHeight(SharedStyle::fingerSize);
    layout->addWidget(nameLabel);
    layout->addWidget(inputTextField);
    setFixedHeight(68);
}

PickerAttributeTableViewCell::PickerAttributeTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    QVBoxLayout *layout = rowLayout(this);
    nameLabel = nameLabelFor(this);
    elementPickerView = new PickerView(this);
    elementPickerView->setObjectName(QStringLiteral("elementPickerView"));
    layout->addWidget(nameLabel);
    layout->addWidget(elementPickerView, 1);
    setFixedHeight(114);
}

ImageAttributeTableViewCell::ImageAttributeTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    QVBoxLayout *layout = rowLayout(this);
    nameLabel = nameLabelFor(this);
    layout->addWidget(nameLabel);
    auto *row = new QHBoxLayout;
    attachLogoImageButton = new QPushButton(QStringLiteral("Adjuntar"), this);
    attachLogoImageButton->setObjectName(QStringLiteral("attachLogoImageButton"));
    attachLogoLabel = new QLabel(this);
    attachLogoLabel->setObjectName(QStringLiteral("attachLogoLabel"));
    imageLogo = new QLabel(this);
    imageLogo->setObjectName(QStringLiteral("imageLogo"));
    imageLogo->setFixedSize(32, 32);
    imageLogo->setScaledContents(true);
    removeImageLogoButton = new QPushButton(QStringLiteral("Quitar"), this);
    removeImageLogoButton->setObjectName(QStringLiteral("removeImageLogoButton"));
    row->addWidget(attachLogoImageButton);
    row->addWidget(attachLogoLabel, 1);
    row->addWidget(imageLogo);
    row->addWidget(removeImageLogoButton);
    layout->addLayout(row);
    setFixedHeight(68);
}

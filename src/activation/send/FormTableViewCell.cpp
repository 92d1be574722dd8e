/*
 * Builds the two rows of the event form, each a caption stacked above one control. Both
 * constructors get their column from rowLayout, then add the caption before the control, which
 * fixes the order on screen. The widgets are children of the cell and go with it, and no signals
 * are connected here.
 */
#include "activation/send/FormTableViewCell.h"

#include "app/kit/RoundedUITextField.h"
#include "app/kit/SharedStyle.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The cell's own layout, below the default text label that every cell has.
QVBoxLayout *rowLayout(TableViewCell *cell)
{
    // Hidden so that the default label takes no space beside the caption.
    if (cell->textLabel())
        cell->textLabel()->hide();
    auto *layout = new QVBoxLayout;
    layout->setSpacing(4);
    // A cell that already has a box layout keeps it, and the column joins it with stretch 1 to
    // take the spare room. The cast also gives null when there is no layout at all, and the column
    // then becomes the cell's own.
    if (auto *row = qobject_cast<QBoxLayout *>(cell->layout()))
        row->addLayout(layout, 1);
    else
        cell->setLayout(layout);
    return layout;
}
}

FormTableViewCell::FormTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    QVBoxLayout *column = rowLayout(this);
    fieldLabel = new QLabel(this);
    fieldLabel->setWordWrap(true);
    fieldLabel->setObjectName(QStringLiteral("fieldLabel"));
    fieldContentTextField = new RoundedUITextField(this);
    fieldContentTextField->setObjectName(QStringLiteral("fieldContentTextField"));
    fieldContentTextField->setMinimumHeight(SharedStyle::fingerSize);
    column->addWidget(fieldLabel);
    column->addWidget(fieldContentTextField);
}

AddressTableViewCell::AddressTableViewCell(QWidget *parent) : TableViewCell(parent)
{
    QVBoxLayout *column = rowLayout(this);
    fieldLabel = new QLabel(this);
    fieldLabel->setWordWrap(true);
    fieldLabel->setObjectName(QStringLiteral("fieldLabel"));
    addressButton = new QPushButton(this);
    addressButton->setObjectName(QStringLiteral("addressButton"));
    addressButton->setMinimumHeight(SharedStyle::fingerSize);
    // A long address is cut rather than widening the form.
    addressButton->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(fieldLabel);
    column->addWidget(addressButton);
}

#include "sellingsheet/list/MyTypeCell.h"

#include "app/shared/SharedStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
UIButtonIndexPath *rowButton(QWidget *cell, const char *name, const QString &title)
{
    auto *button = new UIButtonIndexPath(title, cell);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(SharedStyle::fingerSize);
    return button;
}
}

MyTypeCell::MyTypeCell(Kind kind, QWidget *parent) : TableViewCell(parent)
{
    auto *row = qobject_cast<QHBoxLayout *>(layout());
    textLabel()->hide();
    row->setSpacing(10);

    orderDate = new QLabel(this);
    orderDate->setObjectName(QStringLiteral("orderDate"));
    orderDate->setMinimumWidth(150);
    row->addWidget(orderDate);
    orderDescription = new QLabel(this);
    orderDescription->setObjectName(QStringLiteral("orderDescription"));
    orderDescription->setWordWrap(true);
    // Room for a draft's name on a line or two, beside the row's buttons.
    orderDescription->setMinimumWidth(220);
    row->addWidget(orderDescription, 1);

    viewButton = rowButton(this, "viewButton", QStringLiteral("Ver"));
    row->addWidget(viewButton);
    if (kind == Kind::draft) {
        editButton = rowButton(this, "editButton", QStringLiteral("Editar"));
        row->addWidget(editButton);
        sendButton = rowButton(this, "sendButton", QStringLiteral("Enviar"));
        row->addWidget(sendButton);
    }
    copyButton = rowButton(this, "copyButton", QStringLiteral("Copiar"));
    row->addWidget(copyButton);
    removeButton = rowButton(this, "removeButton", kind == Kind::draft ? QStringLiteral("Borrar")
                                                                       : QStringLiteral("Anular"));
    row->addWidget(removeButton);
    setMinimumHeight(56);
}

WithoutElementsCell::WithoutElementsCell(QWidget *parent) : TableViewCell(parent)
{
    textLabel()->setText(QStringLiteral("No hay hojas"));
    textLabel()->setAlignment(Qt::AlignCenter);
    textLabel()->setEnabled(false);
    setMinimumHeight(56);
}

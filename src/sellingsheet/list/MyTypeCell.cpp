/*
 * Lays out the two kinds of row in the selling-sheet table: one that shows a sheet with its
 * buttons, and one that says a section has none. The constructors make the widgets and fix their
 * layout once. Name, date and each button's index path are filled in later by the table's data
 * source, which also connects the clicks. A cell can therefore be reused for another row of its
 * kind.
 */
#include "sellingsheet/list/MyTypeCell.h"

#include "app/kit/SharedStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// The index path stays unset here, and the button acts on no row until the data source gives it
// one.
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
    // The cell builds inside the horizontal layout its base class has set up, so that layout must
    // exist before this point.
    auto *cellRow = qobject_cast<QHBoxLayout *>(layout());
    textLabel()->hide();

    // The name on a line of its own, the row's whole width (a draft's five buttons leave it
    // too little beside them): a copy and its original differ by their names' ends. The
    // date and the buttons on the line below.
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    orderDescription = new QLabel(this);
    orderDescription->setObjectName(QStringLiteral("orderDescription"));
    orderDescription->setWordWrap(true);
    lines->addWidget(orderDescription);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    orderDate = new QLabel(this);
    orderDate->setObjectName(QStringLiteral("orderDate"));
    QPalette dateColours = orderDate->palette();
    dateColours.setColor(QPalette::WindowText, SharedStyle::secondaryTextColor());
    orderDate->setPalette(dateColours);
    row->addWidget(orderDate, 1);

    viewButton = rowButton(this, "viewButton", QStringLiteral("Ver"));
    row->addWidget(viewButton);
    // A sent row skips these two, so their pointers stay null and code that walks over the buttons
    // has to test them.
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
    lines->addLayout(row);
    cellRow->addLayout(lines, 1);
    setMinimumHeight(56);
}

WithoutElementsCell::WithoutElementsCell(QWidget *parent) : TableViewCell(parent)
{
    textLabel()->setText(QStringLiteral("No hay hojas"));
    textLabel()->setAlignment(Qt::AlignCenter);
    textLabel()->setEnabled(false);
    setMinimumHeight(56);
}

/*
 * Builds the row widgets of the saved and sent order tables, the rows shown when a table is empty,
 * and the colours, icons and text formats used with them. The two full-row constructors hide the
 * base cell's own text label, create their children and hand them to a column set shared by all
 * cells of that table; the empty rows write in the base label instead. Text labels start blank and
 * no button is connected here, so the code that fills a row does both through the public pointers.
 * Text colours are kept in each label's palette and icon names in a dynamic property, from which
 * they can be read back.
 */
#include "orders/list/OrdersTableCells.h"

#include "app/kit/HexColor.h"
#include "app/kit/SharedImages.h"
#include "app/kit/SharedStyle.h"
#include "app/kit/TableColumns.h"
#include "core/base/AppFormatter.h"

#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QLabel *cellLabel(QWidget *cell, const char *name)
{
    auto *label = new QLabel(cell);
    label->setObjectName(QLatin1String(name));
    // Without selectable text or links, the label lets mouse presses through to the cell.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    // A long name or state ("Pendiente de envío") takes a second line rather than being cut.
    label->setWordWrap(true);
    return label;
}

QPushButton *cellButton(QWidget *cell, const char *name, const QString &title)
{
    auto *button = new QPushButton(title, cell);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel *iconLabel(QWidget *cell, const char *name)
{
    auto *label = new QLabel(cell);
    label->setObjectName(QLatin1String(name));
    // As high as the first column is wide (28), which leaves two pixels around a 24-pixel icon.
    label->setFixedHeight(28);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Every row of a list has the same columns, whatever it shows or hides, so the dates,
// numbers and states of all rows stand under one another.
const TableColumns &savedColumns()
{
    // The date always has the same length: its column fits it, so no row cuts it.
    static const TableColumns columns({{28, 0},
                                       {TableColumns::textWidth(QStringLiteral("00-00-0000")), 0},
                                       {0, 4},
                                       {0, 2},
                                       {0, 4},
                                       {0, 4},
                                       {0, 4},
                                       {TableColumns::buttonWidth(QStringLiteral("Enviar")), 0},
                                       {TableColumns::buttonWidth(QStringLiteral("Editar")), 0},
                                       {TableColumns::buttonWidth(QStringLiteral("Borrar")), 0}});
    // Built on the first call, from a cell's constructor, so the texts are measured once and not
    // per row.
    return columns;
}

// Entries pair by position with the widgets passed to apply() in SentOrdersCell: adding, removing
// or moving a column means changing both lists.
const TableColumns &sentColumns()
{
    static const TableColumns columns({{28, 0},
                                       {90, 0},
                                       {0, 2},
                                       {0, 3},
                                       {0, 4},
                                       {0, 3},
                                       {TableColumns::buttonWidth(QStringLiteral("Copiar")), 0},
                                       {TableColumns::buttonWidth(QStringLiteral("Reclamar")), 0},
                                       {TableColumns::buttonWidth(QStringLiteral("Pedir QR")), 0}});
    return columns;
}

void showEmptyText(TableViewCell *cell, const QString &text)
{
    cell->textLabel()->setText(text);
    cell->textLabel()->setAlignment(Qt::AlignCenter);
    // palette() gives a read-only reference, so a copy is changed and set back.
    QPalette colours = cell->textLabel()->palette();
    colours.setColor(QPalette::WindowText, QColor(0x9A, 0x9A, 0x9A));
    cell->textLabel()->setPalette(colours);
}
}

SavedOrdersCell::SavedOrdersCell(QWidget *parent) : TableViewCell(parent)
{
    textLabel()->hide();
    stateIcon = iconLabel(this, "stateIcon");
    dateLabel = cellLabel(this, "dateLabel");
    fileNameLabel = cellLabel(this, "fileNameLabel");
    numberLabel = cellLabel(this, "numberLabel");
    typeLabel = cellLabel(this, "typeLabel");
    pointOfSaleLabel = cellLabel(this, "pointOfSaleLabel");
    statusLabel = cellLabel(this, "statusLabel");
    // savedColumns() measures this same caption for the button's column, so a new caption has to
    // be changed there too.
    sendButton = cellButton(this, "sendButton", QStringLiteral("Enviar"));
    editButton = cellButton(this, "editButton", QStringLiteral("Editar"));
    deleteButton = cellButton(this, "deleteButton", QStringLiteral("Borrar"));
    // The base cell must have installed a horizontal box layout by now: the cast gives null for
    // any other kind.
    savedColumns().apply(qobject_cast<QHBoxLayout *>(layout()),
                         {stateIcon, dateLabel, fileNameLabel, numberLabel, typeLabel, pointOfSaleLabel, statusLabel,
                          sendButton, editButton, deleteButton});
}

SentOrdersCell::SentOrdersCell(QWidget *parent) : TableViewCell(parent)
{
    textLabel()->hide();
    imageIncidence = iconLabel(this, "imageIncidence");
    OrdersLook::setImage(imageIncidence, QStringLiteral("icon_order_incidence"), 24);
    // A flat button looks like plain text yet can be clicked; its caption, the number, comes
    // later.
    orderNumber = cellButton(this, "orderNumber", QString());
    orderNumber->setFlat(true);
    orderDateLabel = cellLabel(this, "orderDateLabel");
    orderTypeLabel = cellLabel(this, "orderTypeLabel");
    orderPVDLabel = cellLabel(this, "orderPVDLabel");
    orderStatusLabel = cellLabel(this, "orderStatusLabel");
    copyOrderButton = cellButton(this, "copyOrderButton", QStringLiteral("Copiar"));
    claimOrderButton = cellButton(this, "claimOrderButton", QStringLiteral("Reclamar"));
    demandQrOrderButton = cellButton(this, "demandQrOrderButton", QStringLiteral("Pedir QR"));
    sentColumns().apply(qobject_cast<QHBoxLayout *>(layout()),
                        {imageIncidence, orderNumber, orderDateLabel, orderTypeLabel, orderPVDLabel, orderStatusLabel,
                         copyOrderButton, claimOrderButton, demandQrOrderButton});
}

DraftEmptyCell::DraftEmptyCell(QWidget *parent) : TableViewCell(parent)
{
    showEmptyText(this, QStringLiteral("No hay pedidos guardados."));
}

SentEmptyCell::SentEmptyCell(QWidget *parent) : TableViewCell(parent)
{
    showEmptyText(this, QStringLiteral("No hay pedidos enviados."));
}

namespace OrdersLook {

QColor waitingColor()
{
    // A string that does not parse would give an invalid QColor.
    return colorWithHexString(QStringLiteral("#FFB600")).value_or(QColor());
}

QColor alertColor()
{
    return colorWithHexString(QStringLiteral("#FF4A4A")).value_or(QColor());
}

QColor doneColor()
{
    return SharedStyle::highlightGreen();
}

QColor textColor(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText);
}

// Sets the colour for the active, inactive and disabled states alike, so textColor() reads the
// same value back whichever state the label is in.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
}

void setImage(QLabel *label, const QString &name, int size)
{
    // Every row of both lists shows one of a few icons: each is scaled once, not per row
    // at every opening.
    static QHash<QPair<QString, int>, QPixmap> scaled;
    const QPair<QString, int> key(name, size);
    auto found = scaled.constFind(key);
    if (found == scaled.cend()) {
        const QPixmap picture = SharedImages::named(name);
        // A 48 by 32 picture at size 24 becomes 24 by 16, keeping its proportions. A missing
        // picture is stored unscaled as a null pixmap, so it is not looked up again.
        found = scaled.insert(key, picture.isNull() ? picture
                                                    : picture.scaled(size, size, Qt::KeepAspectRatio,
                                                                     Qt::SmoothTransformation));
    }
    label->setPixmap(*found);
    label->setProperty("imageName", name);
}

// Empty for a label that setImage() has never been given.
QString imageName(const QLabel *label)
{
    return label->property("imageName").toString();
}

}

QString OrdersLook::dayText(const QDateTime &date)
{
    DateFormatter &formatter = AppFormatter::shared().genericDateFormatter;
    // The formatter is shared and held by reference, so the format is set before each use.
    formatter.setDateFormat(QStringLiteral("dd-MM-yyyy"));
    return formatter.string(date);
}

QString OrdersLook::trimmedJoin(const std::optional<QString> &code, const std::optional<QString> &name)
{
    // "12" and "Bar Pepe" give "12 Bar Pepe"; with no code, trimming removes the leading blank,
    // and with neither the result is empty.
    return (code.value_or(QString()) + QLatin1Char(' ') + name.value_or(QString())).trimmed();
}

#include "orders/list/OrdersTableCells.h"

#include "app/shared/HexColor.h"
#include "app/shared/SharedImages.h"
#include "app/shared/SharedStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
QLabel *cellLabel(QWidget *cell, const char *name, int stretch, QBoxLayout *row)
{
    auto *label = new QLabel(cell);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(40);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    row->addWidget(label, stretch);
    return label;
}

QPushButton *cellButton(QWidget *cell, const char *name, const QString &title, QBoxLayout *row)
{
    auto *button = new QPushButton(title, cell);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    row->addWidget(button);
    return button;
}

QLabel *iconLabel(QWidget *cell, const char *name, QBoxLayout *row)
{
    auto *label = new QLabel(cell);
    label->setObjectName(QLatin1String(name));
    label->setFixedSize(28, 28);
    label->setAlignment(Qt::AlignCenter);
    row->addWidget(label);
    return label;
}

void showEmptyText(TableViewCell *cell, const QString &text)
{
    cell->textLabel()->setText(text);
    cell->textLabel()->setAlignment(Qt::AlignCenter);
    QPalette colours = cell->textLabel()->palette();
    colours.setColor(QPalette::WindowText, QColor(0x9A, 0x9A, 0x9A));
    cell->textLabel()->setPalette(colours);
}
}

SavedOrdersCell::SavedOrdersCell(QWidget *parent) : TableViewCell(parent)
{
    auto *row = qobject_cast<QHBoxLayout *>(layout());
    textLabel()->hide();
    stateIcon = iconLabel(this, "stateIcon", row);
    dateLabel = cellLabel(this, "dateLabel", 2, row);
    fileNameLabel = cellLabel(this, "fileNameLabel", 4, row);
    numberLabel = cellLabel(this, "numberLabel", 2, row);
    typeLabel = cellLabel(this, "typeLabel", 3, row);
    pointOfSaleLabel = cellLabel(this, "pointOfSaleLabel", 4, row);
    statusLabel = cellLabel(this, "statusLabel", 3, row);
    sendButton = cellButton(this, "sendButton", QStringLiteral("Enviar"), row);
    editButton = cellButton(this, "editButton", QStringLiteral("Editar"), row);
    deleteButton = cellButton(this, "deleteButton", QStringLiteral("Borrar"), row);
}

SentOrdersCell::SentOrdersCell(QWidget *parent) : TableViewCell(parent)
{
    auto *row = qobject_cast<QHBoxLayout *>(layout());
    textLabel()->hide();
    imageIncidence = iconLabel(this, "imageIncidence", row);
    OrdersLook::setImage(imageIncidence, QStringLiteral("icon_order_incidence"), 24);
    orderNumber = cellButton(this, "orderNumber", QString(), row);
    orderNumber->setFlat(true);
    orderNumber->setMinimumWidth(80);
    orderDateLabel = cellLabel(this, "orderDateLabel", 2, row);
    orderTypeLabel = cellLabel(this, "orderTypeLabel", 3, row);
    orderPVDLabel = cellLabel(this, "orderPVDLabel", 4, row);
    orderStatusLabel = cellLabel(this, "orderStatusLabel", 3, row);
    copyOrderButton = cellButton(this, "copyOrderButton", QStringLiteral("Copiar"), row);
    claimOrderButton = cellButton(this, "claimOrderButton", QStringLiteral("Reclamar"), row);
    demandQrOrderButton = cellButton(this, "demandQrOrderButton", QStringLiteral("Pedir QR"), row);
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

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
}

void setImage(QLabel *label, const QString &name, int size)
{
    const QPixmap picture = SharedImages::named(name);
    label->setPixmap(picture.isNull() ? picture
                                      : picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    label->setProperty("imageName", name);
}

QString imageName(const QLabel *label)
{
    return label->property("imageName").toString();
}

}

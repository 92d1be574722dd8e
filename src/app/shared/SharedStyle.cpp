#include "app/shared/SharedStyle.h"

#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QWidget>

QColor SharedStyle::highlightGreen()
{
    return QColor::fromRgbF(0.3f, 1.0f, 0.53f, 1.0f);
}

void SharedStyle::applyDarkScreen(QWidget *screen)
{
    QPalette colours = screen->palette();
    colours.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    colours.setColor(QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
    colours.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    colours.setColor(QPalette::Text, Qt::white);
    colours.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
    colours.setColor(QPalette::ButtonText, Qt::white);
    colours.setColor(QPalette::PlaceholderText, QColor(0x9A, 0x9A, 0x9A));
    colours.setColor(QPalette::Highlight, highlightGreen().darker(180));
    screen->setPalette(colours);
    screen->setAutoFillBackground(true);
}

QFont SharedStyle::pickerRowFont()
{
    QFont font(QStringLiteral("Montserrat"), 17);
    font.setPixelSize(17);
    return font;
}

QLabel *SharedStyle::pickerRowLabel()
{
    auto *label = new QLabel;
    label->setFont(pickerRowFont());
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colours);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

/*
 * Stacks a picture button over a wrapped, centred title and sizes the picture from the one width
 * given to setButtonWidth.
 */
#include "app/home/WelcomeButton.h"

#include "platform/ui/KeyboardScope.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

WelcomeButton::WelcomeButton(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WelcomeButton"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    button = new QToolButton(this);
    button->setObjectName(QStringLiteral("button"));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    KeyboardScope::pressOnReturn(button);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addWidget(label);
}

void WelcomeButton::setButtonWidth(int width)
{
    setFixedWidth(width);
    // Two thirds of the width, held between 24 and 160: 150 gives 100, 30 gives 24 instead of 20,
    // and 300 gives 160 instead of 200.
    const int side = qBound(24, width * 2 / 3, 160);
    button->setIconSize(QSize(side, side));
    button->setFixedSize(width, side + 8);
}

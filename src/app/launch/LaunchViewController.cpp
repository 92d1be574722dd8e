/*
 * Builds a static waiting screen, with the app's name above a busy bar, entirely in the
 * constructor; it starts no work itself.
 */
#include "app/launch/LaunchViewController.h"

#include "app/kit/SharedStyle.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

LaunchViewController::LaunchViewController(QWidget *parent)
    : ViewController(parent)
{
    setObjectName(QStringLiteral("LaunchViewController"));
    SharedStyle::applyDarkScreen(this);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    titleLabel = new QLabel(QStringLiteral("Velmo Pedidos"), this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = titleLabel->font();
    // Scaled from the inherited font, so 12 points become 30.
    font.setPointSizeF(font.pointSizeF() * 2.5);
    font.setBold(true);
    titleLabel->setFont(font);
    layout->addWidget(titleLabel);
    auto *busy = new QProgressBar(this);
    busy->setRange(0, 0); // no known end: the login answer decides
    busy->setTextVisible(false);
    busy->setMaximumWidth(240);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    // Matches the stretch at the top, and the two together keep the name and the bar vertically
    // centred.
    layout->addStretch(1);
}

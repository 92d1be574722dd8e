/*
 * Arranges the section buttons in centred rows and rebuilds those rows when the width changes.
 * Both setWelcomeButtons and resizeEvent end in layoutSubviews, which compares the current width
 * with frameWidth, the width of the last layout, and derives columns, rows and button width from
 * it. The buttons are held through guarded pointers, so one deleted elsewhere drops out of
 * welcomeButtons instead of dangling.
 */
#include "app/home/ButtonsContainerView.h"

#include <cmath>
#include <utility>

#include <QDebug>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "app/home/WelcomeButton.h"

ButtonsContainerView::ButtonsContainerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("buttonsContainer"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addStretch(1);
    m_stack = new QVBoxLayout;
    m_stack->setSpacing(10);
    outer->addLayout(m_stack);
    outer->addStretch(1);
}

int ButtonsContainerView::columnsFor(int total, bool landscape)
{
    if (landscape)
        return total >= 13 ? 5 : 4;
    return total >= 16 ? 4 : 3;
}

double ButtonsContainerView::buttonWidthFor(double frameWidth, int columns, double separation)
{
    // With 5 columns, a gap of 20 and a width of 1000 there are 6 gaps, edges included: (1000 −
    // 120) / 5 = 176. Without columns the result is 0 rather than a division by zero.
    if (columns <= 0)
        return 0.0;
    return (frameWidth - separation * (columns + 1)) / columns;
}

bool ButtonsContainerView::isLandscape() const
{
    const QWidget *top = window();
    return top && top->width() > top->height();
}

void ButtonsContainerView::setWelcomeButtons(const QList<WelcomeButton *> &buttons)
{
    // A button found in both lists is kept; the others go through deleteLater, so they stay alive
    // until control is back in the event loop.
    for (const QPointer<WelcomeButton> &old : std::as_const(m_buttons)) {
        if (old && !buttons.contains(old.data()))
            old->deleteLater();
    }
    m_buttons.clear();
    for (WelcomeButton *button : buttons) {
        button->setParent(this);
        button->hide();
        m_buttons.append(button);
    }
    // A new list is laid out at once, whatever the width: otherwise the grid would keep
    // showing the sections of the previous login answer until the window is resized.
    frameWidth = 0.0;
    layoutSubviews();
}

QList<WelcomeButton *> ButtonsContainerView::welcomeButtons() const
{
    QList<WelcomeButton *> buttons;
    for (const QPointer<WelcomeButton> &button : m_buttons) {
        if (button)
            buttons.append(button);
    }
    return buttons;
}

void ButtonsContainerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void ButtonsContainerView::layoutSubviews()
{
    const QList<WelcomeButton *> buttons = welcomeButtons();
    total = int(buttons.size());
    if (frameWidth == double(width()))
        return;
    frameWidth = width();

    // Take the rows apart; the buttons themselves stay.
    while (QLayoutItem *item = m_stack->takeAt(0)) {
        // Deleting a widget's layout item leaves the widget itself alive, which is why the buttons
        // survive; the row is its own layout item and is freed below.
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0))
                delete inner;
        }
        delete item;
    }
    m_rowSizes.clear();

    columns = columnsFor(total, isLandscape());
    // Rounded up: 14 buttons in 5 columns make (14 + 4) / 5 = 3 rows, the last holding 14 % 5 = 4.
    // No buttons make no rows.
    rows = (total + columns - 1) / columns;
    // buttonWidth() reads frameWidth and columns, so both must be set before this.
    const int width = qMax(1, int(std::floor(buttonWidth())));
    for (int r = 0; r < rows; ++r) {
        const bool last = r == rows - 1;
        const int inRow = last && total % columns != 0 ? total % columns : columns;
        auto *row = new QHBoxLayout;
        row->setSpacing(int(horizontalSeparation));
        row->addStretch(1);
        for (int c = 0; c < inRow; ++c) {
            WelcomeButton *button = buttons.at(r * columns + c);
            button->setButtonWidth(width);
            row->addWidget(button);
            button->show();
        }
        row->addStretch(1);
        m_stack->addLayout(row);
        m_rowSizes.append(inRow);
    }
}

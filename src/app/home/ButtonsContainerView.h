#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class WelcomeButton;
class QVBoxLayout;

// The grid of the home screen's section buttons. It lays them out itself: rows of
// `columns` buttons, centred, the last row holding what is left; every button is
// (width − gap × (columns + 1)) / columns wide. Columns follow the orientation: 3 in
// portrait (4 from 16 buttons on), 4 in landscape (5 from 13 buttons on).
class ButtonsContainerView : public QWidget {
    Q_OBJECT
public:
    explicit ButtonsContainerView(QWidget *parent = nullptr);

    int total = 15;
    int columns = 1;
    int rows = 1;
    double frameWidth = 0.0;
    double horizontalSeparation = 20.0;

    // Takes the buttons (the previous ones are deleted) and lays them out anew.
    void setWelcomeButtons(const QList<WelcomeButton *> &buttons);
    QList<WelcomeButton *> welcomeButtons() const;

    // Lays the grid out when the width changed since the last layout.
    void layoutSubviews();

    static int columnsFor(int total, bool landscape);
    static double buttonWidthFor(double frameWidth, int columns, double separation);
    double buttonWidth() const { return buttonWidthFor(frameWidth, columns, horizontalSeparation); }
    // Landscape when the window is wider than high; square or unknown counts as portrait.
    bool isLandscape() const;
    // The buttons of each row of the last layout, for the screen's tests.
    QList<int> rowSizes() const { return m_rowSizes; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QPointer<WelcomeButton>> m_buttons;
    QVBoxLayout *m_stack = nullptr;
    QList<int> m_rowSizes;
};

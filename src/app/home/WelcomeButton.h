#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

// One section button of the home screen: the section's picture as a button with its
// title under it.
class WelcomeButton : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeButton(QWidget *parent = nullptr);

    QPointer<QToolButton> button;
    QPointer<QLabel> label;

    // The grid gives every button of a row the same width; the picture keeps its aspect.
    void setButtonWidth(int width);
};

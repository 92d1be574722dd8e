#pragma once

#include <QWidget>

class QLayout;

// The veil a screen lays over its content while it waits: it catches every click.
class VeilView : public QWidget {
    Q_OBJECT
public:
    explicit VeilView(QWidget *parent = nullptr);

    // Puts `content` and a hidden veil on top of it into `screen`; answers the veil.
    static VeilView *install(QWidget *screen, QWidget *content);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QLayout;

// The veil a screen lays over its content while it waits. While it shows, what it covers
// (the widgets beside it in its parent that show at that moment) takes no input at all: the veil catches every
// click, holds the keyboard focus and swallows every key, and the covered widgets are
// disabled, so that neither a click nor Space or Return on a focused button can start
// a second request under it. Hiding it gives everything back as it was.
class VeilView : public QWidget {
    Q_OBJECT
public:
    explicit VeilView(QWidget *parent = nullptr);

    // Puts `content` and a hidden veil on top of it into `screen`; answers the veil.
    static VeilView *install(QWidget *screen, QWidget *content);
    // How every screen shows and hides its veil (none: nothing to do): shown, it lies on
    // top of what it covers.
    static void setShown(QWidget *veil, bool shown);

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void cover();
    void uncover();

    bool m_covering = false;
    // The widgets this veil disabled, to enable again: one the screen had disabled itself
    // stays as the screen left it.
    QList<QPointer<QWidget>> m_disabled;
    QPointer<QWidget> m_focusBefore;
};

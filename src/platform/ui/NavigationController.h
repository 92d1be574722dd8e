#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>

class QLabel;
class QStackedWidget;
class QToolButton;

// A stack of screens with a bar on top (back button, title). Only the top screen is
// shown; pushing and popping run the hooks of the screen that leaves and the one that
// comes (willDisappear, willAppear, didDisappear, didAppear) while the stack itself is
// on screen. A screen that leaves the stack is deleted later.
class NavigationController : public ViewController {
    Q_OBJECT
public:
    explicit NavigationController(ViewController *rootViewController = nullptr, QWidget *parent = nullptr);

    void pushViewController(ViewController *screen);
    // False when only the root is left (the root is never popped).
    bool popViewController();
    // False when `screen` is not on the stack.
    bool popToViewController(ViewController *screen);
    // Replaces the whole stack; screens not in `screens` are deleted later.
    void setViewControllers(const QList<ViewController *> &screens);
    void setRootViewController(ViewController *screen) { setViewControllers({screen}); }

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    ViewController *rootViewController() const;

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden);
    // The bar's controls, for tests and for screens that restyle them.
    QToolButton *backButton() const { return m_backButton; }
    QLabel *titleLabel() const { return m_titleLabel; }

protected:
    QList<ViewController *> childrenForAppearance() const override;

private:
    void updateBar();
    void adopt(ViewController *screen);
    void release(ViewController *screen);
    bool isLive() const;

    QList<QPointer<ViewController>> m_stack;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_bar = nullptr;
    QToolButton *m_backButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    bool m_barHidden = false;
};

#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QStackedLayout;

// The app's one window: tablet-shaped (1024×768 landscape unless told otherwise;
// screens never grow it), holding the root screen and, above it, one layer per presented screen.
// The root appears when the window is shown and disappears when it is hidden.
class AppWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize defaultSize{1024, 768};

    explicit AppWindow(QWidget *parent = nullptr);
    ~AppWindow() override;

    // Installs `root` (the window takes it). The previous root disappears, is deleted
    // later, and so is everything it presented.
    void setRootViewController(ViewController *root);
    ViewController *rootViewController() const { return m_root; }

    // The window that shows `widget`, or null.
    static AppWindow *of(const QWidget *widget);

    // Keeps the window at `size` as a tablet's screen stays: equal minimum and maximum
    // sizes for the window manager, no maximise button, and a maximised or full-screen
    // state that a window manager sets all the same is undone.
    void keepFixedSize(QSize size = defaultSize);
    bool keepsFixedSize() const { return m_fixedSize.isValid(); }
    // Gives this window the size rule of `other` (a window that replaces it).
    void takeSizeRuleOf(const AppWindow &other);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class ViewController;
    struct Layer {
        QPointer<QWidget> host;
        QPointer<ViewController> screen;
    };

    void addPresentationLayer(ViewController *screen);
    void removePresentationLayer(ViewController *screen);
    void raiseOpenAlerts();
    // The screens a person can see now: the top layers down to the first full-screen
    // one, and the root when nothing full-screen covers it.
    QList<ViewController *> visibleScreens() const;

    QStackedLayout *m_layers = nullptr;
    QPointer<ViewController> m_root;
    QList<Layer> m_presentations;
    QSize m_fixedSize;
};

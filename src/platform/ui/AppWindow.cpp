#include "platform/ui/AppWindow.h"

#include "platform/ui/KeyboardScope.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHideEvent>
#include <QPainter>
#include <QStackedLayout>

namespace {
// The dimmed backdrop of a page sheet: the presenter stays visible behind it.
class SheetBackdrop : public QWidget {
public:
    explicit SheetBackdrop(QWidget *parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 90));
    }
};
}

AppWindow::AppWindow(QWidget *parent)
    : QWidget(parent)
    , m_layers(new QStackedLayout(this))
{
    m_layers->setStackingMode(QStackedLayout::StackAll);
    m_layers->setContentsMargins(0, 0, 0, 0);
    // A screen with a large minimum size must fit the window (scrolling or wrapping), never
    // grow it: on a screen as wide as the window its buttons would end up off-screen.
    m_layers->setSizeConstraint(QLayout::SetNoConstraint);
    resize(defaultSize);
}

AppWindow::~AppWindow() = default;

void AppWindow::keepFixedSize(QSize size)
{
    m_fixedSize = size;
    // New flags hide a shown window; it comes back as it was.
    const bool shown = isVisible();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size);
    if (shown)
        show();
}

void AppWindow::takeSizeRuleOf(const AppWindow &other)
{
    if (other.keepsFixedSize())
        keepFixedSize(other.m_fixedSize);
}

void AppWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !keepsFixedSize())
        return;
    const Qt::WindowStates grown = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(windowState() & grown))
        return;
    // Undone once the window manager has finished with the change it asked for.
    QMetaObject::invokeMethod(
        this,
        [this, grown] {
            setWindowState(windowState() & ~grown);
            resize(m_fixedSize);
        },
        Qt::QueuedConnection);
}

AppWindow *AppWindow::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *window = qobject_cast<AppWindow *>(const_cast<QWidget *>(w)))
            return window;
    }
    return nullptr;
}

void AppWindow::setRootViewController(ViewController *root)
{
    ViewController *old = m_root;
    if (old == root)
        return;
    const bool live = isVisible();

    // Nothing the old root presented may stay above the new one.
    if (old && old->outermostViewController()->m_presented)
        old->outermostViewController()->dismissPresented({});

    if (root && live)
        root->loadViewIfNeeded();
    if (live) {
        if (old)
            old->beginAppearanceTransition(false);
        if (root)
            root->beginAppearanceTransition(true);
    }
    if (root) {
        m_layers->insertWidget(0, root);
        root->show();
    }
    m_root = root;
    if (m_presentations.isEmpty() && root)
        m_layers->setCurrentWidget(root);
    raiseOpenAlerts();
    if (live) {
        if (old)
            old->endAppearanceTransition();
        if (root)
            root->endAppearanceTransition();
    }
    if (old) {
        m_layers->removeWidget(old);
        old->setParent(nullptr);
        old->deleteLater();
    }
}

void AppWindow::addPresentationLayer(ViewController *screen)
{
    QWidget *host = nullptr;
    if (screen->modalPresentationStyle() == ModalPresentationStyle::FullScreen) {
        host = new QWidget(this);
        // A full-screen screen hides what it covers, also where it draws nothing itself.
        host->setAutoFillBackground(true);
        auto *layout = new QGridLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen, 0, 0);
    } else {
        host = new SheetBackdrop(this);
        auto *layout = new QGridLayout(host);
        layout->addWidget(screen, 1, 1);
        layout->setRowStretch(0, 1);
        layout->setRowStretch(1, 10);
        layout->setRowStretch(2, 1);
        layout->setColumnStretch(0, 1);
        layout->setColumnStretch(1, 5);
        layout->setColumnStretch(2, 1);
        screen->setAutoFillBackground(true);
    }
    host->setObjectName(QStringLiteral("presentationLayer"));
    // The screens under it stay shown (and a full-screen one only hides them by its fill):
    // the presented screen keeps the keyboard from them. The layer itself holds the focus
    // as it opens; Tab goes on to the screen's controls.
    host->setFocusPolicy(Qt::ClickFocus);
    KeyboardScope::ownWhileShown(host);
    // Held by the layer, which every key inside it reaches, the focus on the layer's own
    // too.
    KeyboardScope::pressOnEscape(host, screen->sheetCancelButton());
    screen->show();
    m_layers->addWidget(host);
    m_layers->setCurrentWidget(host);
    m_presentations.append(Layer{host, screen});
    raiseOpenAlerts();
}

void AppWindow::removePresentationLayer(ViewController *screen)
{
    for (qsizetype i = 0; i < m_presentations.size(); ++i) {
        if (m_presentations.at(i).screen != screen)
            continue;
        QWidget *host = m_presentations.at(i).host;
        m_presentations.removeAt(i);
        // The layer goes first, so the focus goes back to where it was before it showed.
        if (host)
            host->hide();
        screen->hide();
        screen->setParent(nullptr);
        if (host) {
            m_layers->removeWidget(host);
            host->deleteLater();
        }
        break;
    }
    if (!m_presentations.isEmpty() && m_presentations.last().host)
        m_layers->setCurrentWidget(m_presentations.last().host);
    else if (m_root)
        m_layers->setCurrentWidget(m_root);
    // Making a layer current raises it: an alert the screen coming back put up as it
    // appeared again (before its cover went) stays in front of it.
    raiseOpenAlerts();
}

void AppWindow::raiseOpenAlerts()
{
    // An alert still open stays above whatever was shown after it.
    for (QWidget *alert : findChildren<QWidget *>(QStringLiteral("alertDialog"), Qt::FindDirectChildrenOnly)) {
        if (alert->isVisible())
            alert->raise();
    }
}

QList<ViewController *> AppWindow::visibleScreens() const
{
    QList<ViewController *> result;
    for (qsizetype i = m_presentations.size() - 1; i >= 0; --i) {
        ViewController *screen = m_presentations.at(i).screen;
        if (!screen)
            continue;
        result.append(screen);
        if (screen->modalPresentationStyle() == ModalPresentationStyle::FullScreen)
            return result;
    }
    if (m_root)
        result.append(m_root);
    return result;
}

void AppWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const QList<ViewController *> screens = visibleScreens();
    for (ViewController *screen : screens)
        screen->beginAppearanceTransition(true);
    for (ViewController *screen : screens)
        screen->endAppearanceTransition();
    // Showing a window activates its own layout only; what its screens' widgets asked of
    // their layouts (on appearing, too) waits in the queue, behind the display server's
    // first expose of the window mapped next. The first frame would show the screen laid
    // out for a moment, its lists then moving and painting again; settled before the
    // window is mapped, the first frame is the one that stays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void AppWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    const QList<ViewController *> screens = visibleScreens();
    for (ViewController *screen : screens)
        screen->beginAppearanceTransition(false);
    for (ViewController *screen : screens)
        screen->endAppearanceTransition();
}

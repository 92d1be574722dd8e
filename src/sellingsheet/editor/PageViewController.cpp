/*
 * Shows one page of a list at a time and turns to a neighbour on a drag, a swipe gesture, a click
 * on the dots, a button or a key. These routes all end in showNextPage or showPreviousPage, which
 * look up the neighbour and hand it to moveTo. Pages off screen wait in a hidden store widget, and
 * moveTo brings the one to be shown into the host. The dots hold their own copy of the page count
 * and index, which the controller pushes to them; they report back only the direction of a click.
 */
#include "sellingsheet/editor/PageViewController.h"

#include "app/kit/SharedStyle.h"

#include <QGestureEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSwipeGesture>
#include <QVBoxLayout>

namespace {
// Pixels. The size hint, the painting and the click test all compute with these two, so a click is
// judged against the dots as drawn.
constexpr int dotSize = 10;
constexpr int dotGap = 12;
}

PageControl::PageControl(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageControl"));
    setCursor(Qt::PointingHandCursor);
}

// Pulls the current page into the new range: with page 4 current, a count of 3 makes it 2. The
// inner qMax keeps the upper bound at 0 when there are no pages, as qBound needs a maximum not
// below its minimum.
void PageControl::setNumberOfPages(int count)
{
    m_count = qMax(0, count);
    m_current = qBound(0, m_current, qMax(0, m_count - 1));
    updateGeometry();
    update();
}

void PageControl::setCurrentPage(int page)
{
    m_current = qBound(0, page, qMax(0, m_count - 1));
    update();
}

// One slot of 22 pixels per page, so three pages ask for 66 by 26. Without pages the width is
// still one slot.
QSize PageControl::sizeHint() const
{
    return QSize(qMax(1, m_count) * (dotSize + dotGap), dotSize + 16);
}

void PageControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Gaps lie only between dots: three take 3 * 10 + 2 * 12 = 54 pixels, centred in whatever
    // width the widget was given.
    const int width = m_count * dotSize + qMax(0, m_count - 1) * dotGap;
    int x = (this->width() - width) / 2;
    const int y = (height() - dotSize) / 2;
    for (int page = 0; page < m_count; ++page) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(page == m_current ? QColor(Qt::white) : QColor(255, 255, 255, 90));
        painter.drawEllipse(QRect(x, y, dotSize, dotSize));
        x += dotSize + dotGap;
    }
}

void PageControl::mouseReleaseEvent(QMouseEvent *event)
{
    const int width = m_count * dotSize + qMax(0, m_count - 1) * dotGap;
    // The same row geometry as in paintEvent. In a widget 66 wide with three dots the row starts
    // at 6, so the middle dot has its centre at 6 + 22 + 5 = 33: a click at 32 steps back, one at
    // 33 or beyond steps forward. The distance from the dot plays no part.
    const int currentCentre = (this->width() - width) / 2 + m_current * (dotSize + dotGap) + dotSize / 2;
    emit stepRequested(event->position().x() < currentCentre ? -1 : 1);
}

PageViewController::PageViewController(QWidget *parent) : ViewController(parent)
{
    SharedStyle::applyDarkScreen(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_host = new QWidget(this);
    m_host->setObjectName(QStringLiteral("pageHost"));
    auto *hostLayout = new QVBoxLayout(m_host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_host, 1);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(12, 4, 12, 6);
    m_previousButton = new QPushButton(QStringLiteral("‹ Anterior"), this);
    m_previousButton->setObjectName(QStringLiteral("previousPageButton"));
    m_previousButton->setToolTip(QStringLiteral("Página anterior (Ctrl+RePág)"));
    m_pageControl = new PageControl(this);
    m_nextButton = new QPushButton(QStringLiteral("Siguiente ›"), this);
    SharedStyle::primaryButton(m_nextButton);
    m_nextButton->setObjectName(QStringLiteral("nextPageButton"));
    m_nextButton->setToolTip(QStringLiteral("Página siguiente (Ctrl+AvPág)"));
    footer->addStretch(1);
    footer->addWidget(m_previousButton);
    footer->addWidget(m_pageControl);
    footer->addWidget(m_nextButton);
    footer->addStretch(1);
    layout->addLayout(footer);
    connect(m_previousButton, &QPushButton::clicked, this, [this] { showPreviousPage(); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { showNextPage(); });
    // From anywhere on the screen, a text field included: the keys browsers use for tabs.
    auto *previousKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp), this);
    // Focus is often in a field of the page; with the plain widget context the key would work only
    // while this screen itself had the focus.
    previousKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previousKey, &QShortcut::activated, this, [this] { showPreviousPage(); });
    auto *nextKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    nextKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(nextKey, &QShortcut::activated, this, [this] { showNextPage(); });
    // No pages are held yet, so this disables both buttons.
    updatePageButtons();
    // Parent of the pages that are off screen: being hidden, it keeps them from being drawn while
    // they still have an owner.
    m_store = new QWidget(this);
    m_store->hide();
    connect(m_pageControl, &PageControl::stepRequested, this, [this](int step) {
        if (step < 0)
            showPreviousPage();
        else
            showNextPage();
    });
    // Without this Qt delivers no swipe gestures to event().
    grabGesture(Qt::SwipeGesture);
}

// Takes the pages over, skipping null entries, and shows the first one left. The page on screen is
// taken down before the list is cleared, while m_current still leads to it.
void PageViewController::setViewControllers(const QList<ViewController *> &pages)
{
    if (ViewController *shown = currentViewController()) {
        shown->removeFromParentViewController();
        shown->setParent(m_store);
    }
    m_pages.clear();
    for (ViewController *page : pages) {
        if (!page)
            continue;
        page->setParent(m_store);
        m_pages.append(page);
    }
    // With -1 moveTo finds no page leaving and accepts index 0, which it could otherwise take for
    // the page already shown.
    m_current = -1;
    m_pageControl->setNumberOfPages(int(m_pages.size()));
    if (!m_pages.isEmpty())
        moveTo(m_pages.first());
    // moveTo has done this when there is a page; for an empty list this call is what disables the
    // buttons.
    updatePageButtons();
}

// The neighbours come from virtual functions, so an override of those also decides which button is
// enabled.
void PageViewController::updatePageButtons()
{
    ViewController *shown = currentViewController();
    m_previousButton->setEnabled(shown && viewControllerBefore(shown));
    m_nextButton->setEnabled(shown && viewControllerAfter(shown));
}

// A page deleted elsewhere leaves a null QPointer and is skipped here, so positions in the result
// can then differ from currentIndex().
QList<ViewController *> PageViewController::viewControllers() const
{
    QList<ViewController *> pages;
    for (const QPointer<ViewController> &page : m_pages) {
        if (page)
            pages.append(page);
    }
    return pages;
}

ViewController *PageViewController::currentViewController() const
{
    return m_current >= 0 && m_current < m_pages.size() ? m_pages.at(m_current).data() : nullptr;
}

ViewController *PageViewController::viewControllerBefore(ViewController *page) const
{
    const qsizetype index = m_pages.indexOf(page);
    // indexOf gives -1 for a page not held, so this one test rules out both that case and the
    // first page.
    return index > 0 ? m_pages.at(index - 1).data() : nullptr;
}

ViewController *PageViewController::viewControllerAfter(ViewController *page) const
{
    const qsizetype index = m_pages.indexOf(page);
    return index >= 0 && index + 1 < m_pages.size() ? m_pages.at(index + 1).data() : nullptr;
}

bool PageViewController::showNextPage()
{
    ViewController *next = viewControllerAfter(currentViewController());
    if (!next)
        return false;
    moveTo(next);
    return true;
}

bool PageViewController::showPreviousPage()
{
    ViewController *previous = viewControllerBefore(currentViewController());
    if (!previous)
        return false;
    moveTo(previous);
    return true;
}

void PageViewController::moveTo(ViewController *page)
{
    const qsizetype index = m_pages.indexOf(page);
    if (index < 0 || index == m_current)
        return;
    // The page that leaves writes what it holds before the next one reads it.
    if (ViewController *leaving = currentViewController()) {
        leaving->removeFromParentViewController();
        leaving->setParent(m_store);
    }
    // Changed only now, because currentViewController() above needed the old index to find the
    // page that leaves.
    m_current = int(index);
    addChildViewController(page, m_host);
    // Qt hides a widget when its parent changes, so a page coming from the store has to be shown
    // again.
    page->show();
    m_pageControl->setCurrentPage(m_current);
    m_pageControl->raise();
    updatePageButtons();
}

bool PageViewController::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        auto *gestures = static_cast<QGestureEvent *>(event);
        // Only the finished state turns a page, so one swipe moves one page however many updates
        // it sends. A finished vertical swipe is consumed without moving.
        if (auto *swipe = static_cast<QSwipeGesture *>(gestures->gesture(Qt::SwipeGesture));
            swipe && swipe->state() == Qt::GestureFinished) {
            if (swipe->horizontalDirection() == QSwipeGesture::Left)
                showNextPage();
            else if (swipe->horizontalDirection() == QSwipeGesture::Right)
                showPreviousPage();
            return true;
        }
    }
    return ViewController::event(event);
}

void PageViewController::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position().toPoint();
    ViewController::mousePressEvent(event);
}

void PageViewController::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressAt) {
        // The drag must cover 80 pixels across and more than twice its height: (-90, 40) turns to
        // the next page, as 90 > 80, while (-90, 45) does nothing, as 90 is not above 90.
        const QPoint travel = event->position().toPoint() - *m_pressAt;
        m_pressAt.reset();
        // A drag to the left brings the next page in, as a finger pushing the page away.
        if (qAbs(travel.x()) >= swipeDistance && qAbs(travel.x()) > 2 * qAbs(travel.y())) {
            if (travel.x() < 0)
                showNextPage();
            else
                showPreviousPage();
        }
    }
    ViewController::mouseReleaseEvent(event);
}

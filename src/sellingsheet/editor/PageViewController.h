#pragma once

#include "platform/ui/ViewController.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;
class QStackedLayout;

// The dots under a paged screen: one per page, the current one filled. A click left of
// the current dot turns back one page, right of it forward one.
class PageControl : public QWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_count; }
    void setNumberOfPages(int count);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    QSize sizeHint() const override;

signals:
    void stepRequested(int step); // -1 back, +1 forward

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_count = 0;
    int m_current = 0;
};

// A screen that shows one of its pages at a time and moves between neighbours when the
// user swipes (a horizontal drag, or a swipe gesture on a touch screen), taps the dots,
// clicks the previous and next page buttons beside them or presses Ctrl+PgUp/Ctrl+PgDown
// (a desktop has no finger to swipe with: the buttons say that there are more pages). Only the page on screen is a child for the appearance hooks: moving on makes the
// page that leaves disappear first, then the next one appear, so each page can write
// its part of a shared state when it leaves and read it when it comes.
class PageViewController : public ViewController {
    Q_OBJECT
public:
    explicit PageViewController(QWidget *parent = nullptr);

    // The pages, kept (and owned) until this screen goes; the first is shown.
    void setViewControllers(const QList<ViewController *> &pages);
    QList<ViewController *> viewControllers() const;
    ViewController *currentViewController() const;
    int currentIndex() const { return m_current; }

    // The neighbours of a page; none past either end and none for a page not held.
    virtual ViewController *viewControllerBefore(ViewController *page) const;
    virtual ViewController *viewControllerAfter(ViewController *page) const;

    // One page forward or back; false when there is no page there.
    bool showNextPage();
    bool showPreviousPage();

    PageControl *pageControl() const { return m_pageControl; }
    // Beside the dots; each is disabled where there is no page to go to.
    QPushButton *previousPageButton() const { return m_previousButton; }
    QPushButton *nextPageButton() const { return m_nextButton; }

    // How far a drag must travel across the screen to turn the page.
    static constexpr int swipeDistance = 80;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void moveTo(ViewController *page);
    void updatePageButtons();

    QWidget *m_host = nullptr;
    QWidget *m_store = nullptr;
    PageControl *m_pageControl = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QList<QPointer<ViewController>> m_pages;
    int m_current = -1;
    std::optional<QPoint> m_pressAt;
};

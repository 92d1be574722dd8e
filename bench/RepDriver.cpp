/*
 * Drives the app's widgets from coroutines on its own event loop and times what they paint. A
 * script awaits Steps and Untils: an Until that isn't met at once leaves a Waiter behind, which
 * resumes the script from a queued event. One event filter on the application feeds the
 * EventStamps and the time of the last paint, and all these times come from nowMs(), so they can
 * be subtracted from each other. The timed steps make their stamp first, then act, then wait for
 * the frame to end. The filter's stamps, the mouse time and the watched animation owners are
 * unlocked shared state, meant for the main thread.
 */
#include "RepDriver.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVarLengthArray>
#include <QWheelEvent>
#include <QWindow>

#include <cstdio>
#include <ctime>
#include <vector>

// What QTest itself delivers its events through: straight into the window, as the window
// system does, so the window finds the widget under the point.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow *window, QEvent::Type type, int key, Qt::KeyboardModifiers mods,
                                    const QString &text, bool autorep, ushort count);

namespace rep {

namespace {
// The clock starts at its first use, so its times mean something only as differences within this
// process.
const QElapsedTimer &clock()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started;
}

// Sees every event of the main thread's objects, for the stamps.
class Watch : public QObject {
public:
    // Shared with the EventStamps, which add their state when made and take it out when destroyed.
    std::vector<std::shared_ptr<EventStamp::State>> stamps;
    double lastPaint = 0;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // Noted for any object's paint, before the widget check below and even when no stamp is
        // waiting.
        if (type == QEvent::Paint)
            lastPaint = nowMs();
        if (stamps.empty() || !watched->isWidgetType())
            return false;
        // Every event of the app passes here: nothing is copied unless a stamp matches.
        QVarLengthArray<std::shared_ptr<EventStamp::State>, 4> matched;
        for (const std::shared_ptr<EventStamp::State> &state : stamps) {
            if (!state->seen && state->type == type && state->matches(static_cast<QWidget *>(watched)))
                matched.append(state);
        }
        // A stamp's callback may make or drop stamps.
        for (const std::shared_ptr<EventStamp::State> &state : matched) {
            // Set before the callback runs, so a stamp fires once only, even if the callback
            // causes another matching event.
            state->seen = true;
            state->at = nowMs();
            if (type == QEvent::Paint) {
                // The stamp may be gone by the time the queued call runs, and the weak pointer
                // turns that into a no-op.
                std::weak_ptr<EventStamp::State> weak = state;
                // The filter runs before the widget has handled its paint event. A queued call
                // can't run until control is back in the event loop, so frameEnd takes in the
                // painting itself.
                QMetaObject::invokeMethod(
                    qApp,
                    [weak] {
                        if (const auto alive = weak.lock()) {
                            alive->frameDone = true;
                            alive->frameEnd = nowMs();
                        }
                    },
                    Qt::QueuedConnection);
            }
            // `seen` and `at` are already set for the callback, but `frameDone` is not. `matched`
            // keeps the state alive even if the callback destroys its stamp.
            if (state->onSeen)
                state->onSeen();
        }
        return false;
    }
};

Watch &watch()
{
    // Made and installed on first use, so the application object must exist by then. Paints before
    // that first use are not recorded.
    static Watch *instance = [] {
        auto *made = new Watch;
        qApp->installEventFilter(made);
        return made;
    }();
    return *instance;
}

// The return type of a coroutine nobody awaits: it starts at once, and its frame frees itself at
// the end because neither end suspends.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
};

// `make` and `done` are taken by value so that they live in this coroutine's frame. A Step made by
// a capturing lambda reads its captures through that lambda, which must therefore outlive the
// Step's suspensions.
Detached runDetached(std::function<Step()> make, std::function<void(bool)> done)
{
    const bool answer = co_await make();
    done(answer);
}

// One timestamp runs on through all taps, so mouse events carry rising times whichever widget they
// go to.
int &mouseTime()
{
    static int timestamp = 1000;
    return timestamp;
}
}

double nowMs()
{
    return double(clock().nsecsElapsed()) / 1e6;
}

double wallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void report(const char *key, double value)
{
    std::printf("%s %.6f\n", key, value);
    std::fflush(stdout);
}

void note(const QString &text)
{
    std::printf("# %s\n", qPrintable(text));
    std::fflush(stdout);
}

// The step begins inside this call and runs to its first suspension before run() returns. A step
// that never suspends has `done` called before the return as well.
void run(std::function<Step()> step, std::function<void(bool)> done)
{
    runDetached(std::move(step), std::move(done));
}

// --- waiting ------------------------------------------------------------------------

void keepPictureOfWindows(const QString &what)
{
    const QString folder = qEnvironmentVariable("VELMO_BENCH_SHOTS");
    if (folder.isEmpty())
        return;
    // Windows are numbered from 0 and spaces become underscores: "a frame of the list" is saved as
    // a_frame_of_the_list-0.png.
    int n = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, QString(what).replace(u' ', u'_')).arg(n++));
    }
}

namespace {
// Polls a condition on behalf of one suspended coroutine. It is made with new and owned by nobody:
// finish() queues its deletion, whether the condition came true or the deadline passed.
class Waiter : public QObject {
public:
    Waiter(std::function<bool()> done, bool *timedOut, std::coroutine_handle<> waiting, const QString &what,
           int timeoutMs, int everyMs)
        : m_done(std::move(done)), m_timedOut(timedOut), m_waiting(waiting)
    {
        // A cheap check runs whenever the loop is about to sleep (with the gap probe's timer,
        // a thousand times a second); a dear one only on its own tick.
        if (everyMs == 0) {
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                    [this] { check(); });
        }
        // Without an interval of its own, a cheap check still gets this 20 ms tick, which wakes a
        // loop that would otherwise sleep on after the condition has changed.
        m_tick.setInterval(everyMs > 0 ? everyMs : 20);
        connect(&m_tick, &QTimer::timeout, this, [this] { check(); });
        m_tick.start();
        m_deadline.setSingleShot(true);
        // The time-out flag lies in the awaited Until, which stays in the suspended coroutine's
        // frame. It must be set before the coroutine resumes, since await_resume() reads it for
        // the answer.
        connect(&m_deadline, &QTimer::timeout, this, [this, what] {
            note(QStringLiteral("gave up waiting for %1").arg(what));
            keepPictureOfWindows(what);
            *m_timedOut = true;
            finish();
        });
        m_deadline.start(timeoutMs);
    }

private:
    void check()
    {
        if (!m_finished && m_done())
            finish();
    }
    void finish()
    {
        // Deletion is only queued below, so a check or the deadline could still come in before it.
        // The flag keeps the coroutine from being resumed twice.
        if (m_finished)
            return;
        m_finished = true;
        m_tick.stop();
        m_deadline.stop();
        disconnect(QAbstractEventDispatcher::instance(), nullptr, this, nullptr);
        // The script goes on in an event of its own, never inside the dispatcher's signal.
        QMetaObject::invokeMethod(
            qApp,
            [self = this, waiting = m_waiting] {
                // The handle was copied into the lambda, so the waiter can go first. Resuming may
                // run the script a long way, even to its end.
                delete self;
                waiting.resume();
            },
            Qt::QueuedConnection);
    }

    std::function<bool()> m_done;
    bool *m_timedOut;
    std::coroutine_handle<> m_waiting;
    QTimer m_tick;
    QTimer m_deadline;
    bool m_finished = false;
};
}

Until::Until(QString what, std::function<bool()> done, int timeoutMs, int everyMs)
    : m_what(std::move(what)), m_done(std::move(done)), m_timeoutMs(timeoutMs), m_everyMs(everyMs)
{
}

// Reached only when await_ready() found the condition false. The waiter gets its own copy of the
// condition but writes the time-out flag straight into this object.
void Until::await_suspend(std::coroutine_handle<> waiting)
{
    new Waiter(m_done, &m_timedOut, waiting, m_what, m_timeoutMs, m_everyMs);
}

Until until(const QString &what, std::function<bool()> done, int timeoutMs, int everyMs)
{
    return Until(what, std::move(done), timeoutMs, everyMs);
}

// --- stamps and gaps ----------------------------------------------------------------

EventStamp::EventStamp(QEvent::Type type, std::function<bool(QWidget *)> matches, std::function<void()> onSeen)
    : m_state(std::make_shared<State>())
{
    m_state->type = type;
    m_state->matches = std::move(matches);
    m_state->onSeen = std::move(onSeen);
    // From here on the filter can match this stamp, so it must be made before the action whose
    // event it is to catch.
    watch().stamps.push_back(m_state);
}

EventStamp::~EventStamp()
{
    auto &stamps = watch().stamps;
    std::erase(stamps, m_state);
}

double lastPaintMs()
{
    return watch().lastPaint;
}

struct GapProbe::Timer {
    QTimer timer;
};

GapProbe::GapProbe() : m_timer(std::make_unique<Timer>())
{
    m_timer->timer.setTimerType(Qt::PreciseTimer);
    m_timer->timer.setInterval(1);
    // An idle loop gives gaps of about 1 ms. A handler that blocks the thread for 35 ms delays the
    // next tick by as much, so a gap of roughly 35 ms is noted and kept in the list.
    QObject::connect(&m_timer->timer, &QTimer::timeout, [this] {
        const double now = nowMs();
        const double gap = now - m_last;
        m_longest = std::max(m_longest, gap);
        if (gap > 20)
            m_gaps.append(gap);
        m_last = now;
    });
}

// Defined here because unique_ptr needs the complete Timer to delete it, and the header only
// declares that type.
GapProbe::~GapProbe() = default;

// Resets only the reference time: the longest gap and the list carry over from earlier recordings.
void GapProbe::start()
{
    m_last = nowMs();
    m_recording = true;
    m_timer->timer.start();
}

void GapProbe::stop()
{
    if (!m_recording)
        return;
    // The gap that is under way when the window closes counts too.
    const double gap = nowMs() - m_last;
    m_longest = std::max(m_longest, gap);
    if (gap > 20)
        m_gaps.append(gap);
    m_recording = false;
    m_timer->timer.stop();
}

// The list holds only gaps over 20 ms, so the count is complete only for limits of 20 or more.
// Gaps of 25 and 60 give 1 for a limit of 50.
int GapProbe::countOver(double ms) const
{
    return int(std::count_if(m_gaps.begin(), m_gaps.end(), [ms](double gap) { return gap > ms; }));
}

// --- widgets ------------------------------------------------------------------------

QList<QWidget *> shownWidgets()
{
    // A window comes before its descendants. A shown dialog with a parent can appear twice, as a
    // window and as its parent's child, which doesn't matter to a search for the first match.
    QList<QWidget *> shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        shown.append(window);
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (child->isVisible())
                shown.append(child);
        }
    }
    return shown;
}

QWidget *shownNamed(const QString &objectName)
{
    for (QWidget *widget : shownWidgets()) {
        if (widget->objectName() == objectName)
            return widget;
    }
    return nullptr;
}

QWidget *shownButton(const QString &text)
{
    // Several buttons may bear the same text, for instance on a covered screen, so a tappable one
    // wins. Otherwise the first match is returned, and a caller can wait for it to be uncovered.
    QWidget *found = nullptr;
    for (QWidget *widget : shownWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (!button || !(button->text() == text || (button->text().isEmpty() && button->toolTip() == text)))
            continue;
        if (tappable(button))
            return button;
        if (!found)
            found = button;
    }
    return found;
}

bool within(const QWidget *widget, const QString &ancestorName)
{
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        if (up->objectName() == ancestorName)
            return true;
    }
    return false;
}

bool showsRows(const QWidget *widget, const QString &listName)
{
    // Set by the widget itself or any parent up to and including the list, so a cell's inner
    // widgets count as the cell.
    bool inCell = false;
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        inCell = inCell || up->inherits("TableViewCell");
        if (up->objectName() == listName) {
            if (inCell)
                return true;
            // A Qt item view (the list itself, or one inside it) paints its rows on its viewport.
            const auto *view = qobject_cast<const QAbstractItemView *>(widget->parentWidget());
            // Only the viewport passes, so a repaint of the view's header or scroll bar isn't
            // taken for rows, nor is an empty list painting its background.
            return view && view->viewport() == widget && view->model() && view->model()->rowCount() > 0;
        }
    }
    return false;
}

bool tappable(const QWidget *widget)
{
    if (!widget || !widget->isVisible() || !widget->isEnabled() || !widget->window()->isVisible())
        return false;
    const QWidget *window = widget->window();
    // childAt() gives the topmost child at the point. A label inside a button still counts as the
    // button, while an overlay that isn't part of it makes the answer false.
    const QWidget *hit = window->childAt(widget->mapTo(window, widget->rect().center()));
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

bool inView(const QWidget *widget)
{
    if (!widget || !widget->isVisible() || !widget->window()->isVisible())
        return false;
    const QWidget *window = widget->window();
    return window->rect().contains(widget->mapTo(window, widget->rect().center()));
}

// `find` runs afresh at each check, so a widget that was rebuilt meanwhile is picked up. `found`
// must outlive the wait, and after a time-out it holds the last result, possibly null. The 20 ms
// interval keeps the widget search from running whenever the loop goes idle.
Until untilTappable(const QString &what, std::function<QWidget *()> find, QWidget **found, int timeoutMs)
{
    return until(
        what,
        [find = std::move(find), found] {
            *found = find();
            return tappable(*found);
        },
        timeoutMs, 20);
}

QPoint inWindow(const QWidget *widget, QPoint point)
{
    if (point.x() < 0)
        point = widget->rect().center();
    return widget->mapTo(widget->window(), point);
}

// Needs a widget whose window has been shown, since the events go to its native window handle. A
// negative x stands for the centre, whatever y is.
void tap(QWidget *widget, QPoint point)
{
    if (point.x() < 0)
        point = widget->rect().center();
    QWindow *window = widget->window()->windowHandle();
    const QPointF local = widget->mapTo(widget->window(), point);
    const QPointF global = widget->mapToGlobal(point);
    int &time = mouseTime();
    // The move comes first, so the pointer is at the spot before the press. The button state is
    // the one after each event: left for the press, none for the release. From 1000 the times are
    // 1020, 1040 and 1060, and the next tap starts from 2060.
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, {}, time += 20);
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                        time += 20);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        time += 20);
    // Far apart, so that two taps are never a double click.
    time += 1000;
}

void type(QWidget *window, const QString &text)
{
    QWindow *handle = window->window()->windowHandle();
    // The key code comes from the Latin-1 form of the character, while the event's text carries
    // the character itself.
    for (const QChar character : text) {
        const int key = QTest::asciiToKey(character.toLatin1());
        qt_handleKeyEvent(handle, QEvent::KeyPress, key, {}, QString(character), false, 1);
        qt_handleKeyEvent(handle, QEvent::KeyRelease, key, {}, QString(character), false, 1);
    }
}

void wheel(QWidget *widget, bool down)
{
    const QPoint centre = widget->rect().center();
    // One notch is an angle of 120, negative for down. Unlike a tap, the event goes straight to
    // the widget, so nothing lying over it can catch it.
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

namespace {
// The pointers turn null when an owner is destroyed, so owners need no removal and animating()
// skips the dead ones.
QList<QPointer<QObject>> &animationOwners()
{
    static QList<QPointer<QObject>> owners;
    return owners;
}
}

void watchAnimationsOf(QObject *owner)
{
    animationOwners().append(owner);
}

// The three sources may overlap, which does no harm because one running animation is enough.
// Animations under a hidden window count only if the application or a watched owner also holds
// them.
bool animating()
{
    QList<QAbstractAnimation *> animations = qApp->findChildren<QAbstractAnimation *>();
    for (const QPointer<QObject> &owner : animationOwners()) {
        if (owner)
            animations += owner->findChildren<QAbstractAnimation *>();
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            animations += window->findChildren<QAbstractAnimation *>();
    }
    return std::any_of(animations.begin(), animations.end(),
                       [](const QAbstractAnimation *animation) { return animation->state() == QAbstractAnimation::Running; });
}

// With the last paint at 1000 ms and no animation running, the wait ends at the first check after
// 1150 ms. Each new paint starts those 150 ms over.
Until settled(int timeoutMs)
{
    watch();
    return until(
        QStringLiteral("the screen to come to rest"),
        [] { return !animating() && nowMs() - lastPaintMs() > 150; }, timeoutMs, 20);
}

// --- yardsticks ---------------------------------------------------------------------

namespace {
QStandardItemModel *rowsModel(int rows, int columns, QObject *parent)
{
    auto *model = new QStandardItemModel(rows, columns, parent);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            model->setItem(row, column, new QStandardItem(QStringLiteral("Fila %1, columna %2").arg(row).arg(column)));
    }
    return model;
}
}

Step plainTable(int rows, int columns, double *ms)
{
    auto window = std::make_unique<QWidget>();
    QTableView *view = nullptr;
    // Made before the view exists, hence the null test and the capture by reference. It has to be
    // in place before show() so that the first paint isn't missed.
    EventStamp painted(QEvent::Paint, [&view](QWidget *widget) { return view && widget == view->viewport(); });
    // The time from here covers making the view, filling its model, layout and painting, but not
    // the empty window made above.
    const double started = nowMs();
    window->resize(1024, 768);
    view = new QTableView(window.get());
    view->setModel(rowsModel(rows, columns, view));
    view->setGeometry(window->rect());
    window->show();
    const bool done = co_await until(QStringLiteral("the plain table's first paint"), [&painted] { return painted.frameDone(); });
    *ms = done ? painted.frameEnd() - started : -1;
    window.reset();
    // Lets the window's removal die down, so that its repaints don't fall into the next
    // measurement.
    co_await settled();
    co_return done;
}

QRect pageTrack(QScrollBar *bar, bool down)
{
    // The option is filled by hand because the scroll bar's own initStyleOption() is protected.
    // The style works out the track from these values, so they must match the bar's current state.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                        down ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage, bar);
}

QPoint pagePoint(QScrollBar *bar, bool down)
{
    return pageTrack(bar, down).center();
}

namespace {
// From `act` until something inside `area` has painted and its frame is out; -1 when
// nothing painted (the list was at its end already).
Step timedFrame(QAbstractScrollArea *area, std::function<void()> act, double *ms)
{
    // The list's scroll bars lie inside `area` too, so a repaint of theirs also ends the wait.
    EventStamp painted(QEvent::Paint,
                       [area](QWidget *widget) { return widget == area || area->isAncestorOf(widget); });
    const double started = nowMs();
    act();
    const bool done = co_await until(QStringLiteral("a frame of the list"), [&painted] { return painted.frameDone(); },
                                     2000);
    *ms = done ? painted.frameEnd() - started : -1;
    co_return done;
}
}

Step scrollThrough(QAbstractScrollArea *area, int notches, Scrolled *scrolled)
{
    QScrollBar *bar = area->verticalScrollBar();
    // A range of 0 to 1000 with a page step of 300 gives 1299 / 300 = 4, plus 1 makes 5. The inner
    // max() avoids dividing by a page step of 0.
    scrolled->pages = (bar->maximum() - bar->minimum() + bar->pageStep() - 1) / std::max(1, bar->pageStep()) + 1;
    auto take = [scrolled](double ms) {
        if (ms < 0)
            return;
        scrolled->longest = std::max(scrolled->longest, ms);
        ++scrolled->frames;
    };
    double ms = 0;
    for (int notch = 0; notch < notches && bar->value() < bar->maximum(); ++notch) {
        co_await timedFrame(area, [area] { wheel(area->viewport(), true); }, &ms);
        take(ms);
    }
    // Twice the page count caps the taps, so the loop ends even if a tap doesn't move the bar or
    // the list grows as it scrolls.
    for (int page = 0; page < 2 * scrolled->pages && bar->value() < bar->maximum(); ++page) {
        // The point is worked out again for each tap, because the handle moves and the track
        // beside it changes.
        co_await timedFrame(area, [bar] { tap(bar, pagePoint(bar, true)); }, &ms);
        take(ms);
    }
    for (int page = 0; page < 2 * scrolled->pages && bar->value() > bar->minimum(); ++page) {
        co_await timedFrame(area, [bar] { tap(bar, pagePoint(bar, false)); }, &ms);
        take(ms);
    }
    // The answer is whether the list got back to its top, not whether each action painted in time.
    co_return bar->value() == bar->minimum();
}

Step plainTableScrolled(int rows, int columns, int notches, double *longest)
{
    auto window = std::make_unique<QWidget>();
    window->resize(1024, 768);
    auto *view = new QTableView(window.get());
    view->setModel(rowsModel(rows, columns, view));
    view->setGeometry(window->rect());
    window->show();
    // The first paint and layout are over before scrolling starts, so they aren't timed and the
    // scroll bar has its range.
    co_await settled();
    Scrolled scrolled;
    const bool done = co_await scrollThrough(view, notches, &scrolled);
    *longest = scrolled.longest;
    window.reset();
    co_await settled();
    co_return done;
}

} // namespace rep

#pragma once

// What a benchmark needs to drive the app as a rep does, from inside the app's own process
// (bench_rep): scripts that wait on the app's own event loop (C++20 coroutines, so no
// nested event loop ever runs), taps and typing delivered through the window as the
// window system delivers them, stamps of the events the rep sees (a list painted, the veil
// hidden), the longest main-thread gaps, and the plain Qt yardsticks.
//
// Widgets are found as a rep finds them: shown, by their visible text or object name,
// never through a screen's members; a tap waits until nothing covers its target.

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractScrollArea;
class QScrollBar;

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace rep {

// Milliseconds on the driver's monotonic clock.
double nowMs();
// The wall clock in seconds: the picture server's log stamps its requests with it.
double wallSeconds();

// "key value" on stdout, what bench/run reads; "# text" lines are notes it passes on.
void report(const char *key, double value);
void note(const QString &text);

// --- scripts ------------------------------------------------------------------------

// A step of a script: a coroutine that answers true when it got through. It starts when
// awaited; `co_await step` gives its answer.
class Step {
public:
    struct promise_type {
        bool value = false;
        std::coroutine_handle<> continuation;
        Step get_return_object() { return Step(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct Final {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> handle) noexcept
            {
                const std::coroutine_handle<> next = handle.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        Final final_suspend() noexcept { return {}; }
        void return_value(bool answer) { value = answer; }
        void unhandled_exception() { std::terminate(); }
    };

    explicit Step(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}
    Step(Step &&other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Step(const Step &) = delete;
    ~Step()
    {
        if (m_handle)
            m_handle.destroy();
    }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> waiting) noexcept
    {
        m_handle.promise().continuation = waiting;
        return m_handle;
    }
    bool await_resume() const { return m_handle.promise().value; }

private:
    std::coroutine_handle<promise_type> m_handle;
};

// Runs `step` to its end on the event loop, then calls `done` with its answer.
void run(std::function<Step()> step, std::function<void(bool)> done);

// Suspends until `done` holds: checked each time the event loop is about to sleep (and
// every 20 ms), or, for a check that costs, only every `everyMs`. Resumes with false (and
// a note) after `timeoutMs`.
class Until {
public:
    Until(QString what, std::function<bool()> done, int timeoutMs, int everyMs);
    bool await_ready() { return m_done(); }
    void await_suspend(std::coroutine_handle<> waiting);
    bool await_resume() const { return !m_timedOut; }

private:
    QString m_what;
    std::function<bool()> m_done;
    int m_timeoutMs;
    int m_everyMs;
    bool m_timedOut = false;
};
Until until(const QString &what, std::function<bool()> done, int timeoutMs = 60000, int everyMs = 0);

// --- what the rep sees ---------------------------------------------------------------

// When the first event of `type` after its making reaches a widget that `matches` (the
// app's event filter sees every widget's events). For a paint it also tells when that
// frame had been painted and flushed: the next turn of the event loop after it.
class EventStamp {
public:
    EventStamp(QEvent::Type type, std::function<bool(QWidget *)> matches, std::function<void()> onSeen = {});
    ~EventStamp();
    EventStamp(const EventStamp &) = delete;

    bool seen() const { return m_state->seen; }
    double at() const { return m_state->at; }
    bool frameDone() const { return m_state->frameDone; }
    double frameEnd() const { return m_state->frameEnd; }

    struct State {
        QEvent::Type type;
        std::function<bool(QWidget *)> matches;
        std::function<void()> onSeen;
        bool seen = false;
        double at = 0;
        bool frameDone = false;
        double frameEnd = 0;
    };

private:
    std::shared_ptr<State> m_state;
};

// When the last paint of any widget happened, on the driver's clock.
double lastPaintMs();

// The longest gaps between turns of the main thread's event loop: a 1 ms timer that
// notes how late it comes while it records.
class GapProbe {
public:
    GapProbe();
    ~GapProbe();
    void start();
    void stop();
    bool recording() const { return m_recording; }
    double longestMs() const { return m_longest; }
    int countOver(double ms) const;
    // The gaps over 20 ms, in order.
    const QList<double> &longGaps() const { return m_gaps; }

private:
    struct Timer;
    std::unique_ptr<Timer> m_timer;
    bool m_recording = false;
    double m_last = 0;
    double m_longest = 0;
    QList<double> m_gaps;
};

// --- widgets ---------------------------------------------------------------------------

// Every widget shown in a shown window, the windows' own included.
QList<QWidget *> shownWidgets();
// The shown widget named so, or null.
QWidget *shownNamed(const QString &objectName);
// The shown button whose text (or, for an icon button, tool tip) is `text`, or null.
QWidget *shownButton(const QString &text);
// Whether `widget` is `ancestor` or inside it.
bool within(const QWidget *widget, const QString &ancestorName);
// Whether `widget`, painted, shows rows of the list named `listName`: one of its cells (a
// TableViewCell or inside one), or the viewport of an item view with rows.
bool showsRows(const QWidget *widget, const QString &listName);

// Shown, enabled and not covered at its centre by anything outside it.
bool tappable(const QWidget *widget);
// Shown with its centre inside its window (a panel slid out of the window is not), covered
// or not.
bool inView(const QWidget *widget);
// Until what `find` gives is tappable; `*found` holds it then.
Until untilTappable(const QString &what, std::function<QWidget *()> find, QWidget **found, int timeoutMs = 60000);
// A tap at `point` of `widget` (its centre by default): press and release through its window.
void tap(QWidget *widget, QPoint point = QPoint(-1, -1));
// `text` typed into whatever holds the focus in `window`, key by key.
void type(QWidget *window, const QString &text);
// A notch of the mouse wheel down (or up) over `widget` (a list's viewport).
void wheel(QWidget *widget, bool down);
// Where a tap at `point` of `widget` lands in its window.
QPoint inWindow(const QWidget *widget, QPoint point = QPoint(-1, -1));

// With VELMO_BENCH_SHOTS, a picture of each shown window in that folder, named for `what`.
void keepPictureOfWindows(const QString &what);

// True while an animation runs in a shown window, among the application's children or
// those of an object given to watchAnimationsOf (a screen's transition).
bool animating();
void watchAnimationsOf(QObject *owner);
// Until no animation runs and nothing has painted for a while: a screen at rest.
Until settled(int timeoutMs = 15000);

// The yardstick of a list screen: a plain QTableView of `rows` rows of `columns` texts,
// made, filled and shown in a new window until painted. -1 when it never painted.
Step plainTable(int rows, int columns, double *ms);
// The same table scrolled as scrollThrough does; its longest frame.
Step plainTableScrolled(int rows, int columns, int notches, double *longest);

// The stretch of `bar`'s track below (or above) its handle, where a tap turns a page.
QRect pageTrack(QScrollBar *bar, bool down);
// The middle of it.
QPoint pagePoint(QScrollBar *bar, bool down);
// Scrolls `area` as a rep skims a list: `notches` wheel notches down (fewer at the end),
// then a page at a time (taps on the scroll bar's track) to the end and back to the top.
// Each action is timed until the list has painted; `longest` is the longest of them,
// `frames` their count. `pages` is how many page taps the list takes from the top to
// the end.
struct Scrolled {
    double longest = 0;
    int frames = 0;
    int pages = 0;
};
Step scrollThrough(QAbstractScrollArea *area, int notches, Scrolled *scrolled);

} // namespace rep

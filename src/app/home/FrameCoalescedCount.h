#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <utility>

// A count shown on the veil (images fetched, orders sent) that may change hundreds of
// times a second: it is shown at most once a frame of the count, the latest count of the
// frame, and the last one (done reaching total) at once, so it never lands after the next
// step's text. A frame of the count is a tenth of a second: as often as a reader takes a
// number in, and each count shown repaints the see-through veil and the screen under it,
// which in a chain upload of quick answers cost the chain more than its own work.
//
// A count that must wait is shown from a timer, never from inside the report: between
// two shown counts the event loop has turned at least once, so the window has painted the
// first before the second replaces it, however long a turn takes on a loaded machine.
class FrameCoalescedCount : public QObject {
public:
    using Show = std::function<void(qsizetype done, qsizetype total)>;
    static constexpr qint64 frameMs = 100;

    explicit FrameCoalescedCount(Show show, QObject *parent = nullptr);

    // Shows the count at once and starts a frame; a count still waiting is dropped.
    void showNow(qsizetype done, qsizetype total);
    // The latest count: at once when it is the last or no frame is running, else at the
    // frame's end (whichever count is the latest then).
    void report(qsizetype done, qsizetype total);
    // Forgets the waiting count and the running frame (a new run starts).
    void reset();
    bool isWaiting() const { return m_timer.isActive(); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // What is left of the running frame, in whole milliseconds (0 when it is over).
    qint64 restOfFrameMs() const;

    Show m_show;
    QBasicTimer m_timer;
    QElapsedTimer m_shown;
    std::pair<qsizetype, qsizetype> m_waiting{0, 0};
};

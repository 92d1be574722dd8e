/*
 * Limits how often a changing count reaches the callback. The timer and the clock m_shown work as
 * a pair: report parks a count in m_waiting while a frame runs, and timerEvent hands over whatever
 * is parked there once the frame is over.
 */
#include "app/home/FrameCoalescedCount.h"

#include <QTimerEvent>

FrameCoalescedCount::FrameCoalescedCount(Show show, QObject *parent) : QObject(parent), m_show(std::move(show))
{
}

void FrameCoalescedCount::showNow(qsizetype done, qsizetype total)
{
    m_timer.stop();
    // The frame starts before the callback runs, so the time the callback takes counts towards it.
    m_shown.start();
    m_show(done, total);
}

void FrameCoalescedCount::report(qsizetype done, qsizetype total)
{
    if (done >= total || !m_shown.isValid()) {
        showNow(done, total);
        return;
    }
    m_waiting = {done, total};
    if (!m_timer.isActive())
        m_timer.start(int(restOfFrameMs()), Qt::PreciseTimer, this);
}

void FrameCoalescedCount::reset()
{
    m_timer.stop();
    m_shown.invalidate();
}

qint64 FrameCoalescedCount::restOfFrameMs() const
{
    const qint64 restNs = frameMs * 1'000'000 - m_shown.nsecsElapsed();
    // Rounded up, so that the timer does not aim short of the frame's end: 400,000 ns left become
    // 1 ms, not 0.
    return restNs > 0 ? (restNs + 999'999) / 1'000'000 : 0;
}

void FrameCoalescedCount::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // A timer may come a little early: the frame is kept all the same.
    if (const qint64 rest = restOfFrameMs(); rest > 0) {
        m_timer.start(int(rest), Qt::PreciseTimer, this);
        return;
    }
    const auto [done, total] = m_waiting;
    showNow(done, total);
}

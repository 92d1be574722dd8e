// The veil's counts: at most one a frame, never shown from inside a report, the last at once.
#include "app/home/FrameCoalescedCount.h"

#include <QCoreApplication>
#include <QTest>

class TestFrameCoalescedCount : public QObject {
    Q_OBJECT

private slots:
    void aBurstShowsItsLatestCountOnALaterTurn();
    void theLastCountGoesAtOnceAndDropsTheWaitingOne();
    void aNewRunForgetsTheWaitingCount();
};

namespace {
struct Shown {
    QList<std::pair<qsizetype, qsizetype>> counts;
    FrameCoalescedCount::Show show()
    {
        return [this](qsizetype done, qsizetype total) { counts.append({done, total}); };
    }
};
}

void TestFrameCoalescedCount::aBurstShowsItsLatestCountOnALaterTurn()
{
    Shown shown;
    FrameCoalescedCount count(shown.show());
    count.showNow(0, 1000);
    // A warm cache reports hundreds of counts without the event loop turning: none of
    // them is shown there, even once the frame is over.
    for (qsizetype done = 1; done < 500; ++done)
        count.report(done, 1000);
    QTest::qSleep(int(FrameCoalescedCount::frameMs) + 5);
    for (qsizetype done = 500; done < 999; ++done)
        count.report(done, 1000);
    QCOMPARE(shown.counts.size(), 1);
    QVERIFY(count.isWaiting());
    // The next turn shows the latest, once.
    QTRY_COMPARE_WITH_TIMEOUT(shown.counts.size(), 2, 1000);
    QCOMPARE(shown.counts.last(), (std::pair<qsizetype, qsizetype>{998, 1000}));
    QVERIFY(!count.isWaiting());
    // A count within the next frame waits for the frame to end, then shows.
    count.report(999 - 1, 1000);
    count.report(999, 1000);
    QCOMPARE(shown.counts.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(shown.counts.size(), 3, 1000);
    QCOMPARE(shown.counts.last(), (std::pair<qsizetype, qsizetype>{999, 1000}));
}

void TestFrameCoalescedCount::theLastCountGoesAtOnceAndDropsTheWaitingOne()
{
    Shown shown;
    FrameCoalescedCount count(shown.show());
    // No frame running: the first count goes at once.
    count.report(1, 3);
    QCOMPARE(shown.counts.size(), 1);
    count.report(2, 3);
    QVERIFY(count.isWaiting());
    count.report(3, 3);
    QCOMPARE(shown.counts, (QList<std::pair<qsizetype, qsizetype>>{{1, 3}, {3, 3}}));
    QVERIFY(!count.isWaiting());
    // The dropped count never lands after the last.
    QTest::qWait(3 * FrameCoalescedCount::frameMs);
    QCOMPARE(shown.counts.size(), 2);
}

void TestFrameCoalescedCount::aNewRunForgetsTheWaitingCount()
{
    Shown shown;
    FrameCoalescedCount count(shown.show());
    count.showNow(0, 10);
    count.report(4, 10);
    count.reset();
    QVERIFY(!count.isWaiting());
    // The new run's first count goes at once; the old one never shows.
    count.report(1, 5);
    QTest::qWait(3 * FrameCoalescedCount::frameMs);
    QCOMPARE(shown.counts, (QList<std::pair<qsizetype, qsizetype>>{{0, 10}, {1, 5}}));
}

QTEST_GUILESS_MAIN(TestFrameCoalescedCount)
#include "tst_framecoalescedcount.moc"

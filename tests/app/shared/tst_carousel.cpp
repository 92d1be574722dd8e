/*
 * Drives a CarouselView through code scrolls, clicks, arrow keys and reloads, and checks what it
 * reports back. One recorder acts as data source and delegate, so the item count, the options and
 * the counters of calls sit in one place and are compared with the view's own signals. Before each
 * test the recorder is reset and a carousel is shown with item 0 current and centred at x = 200.
 * Spies are made before the scroll they watch, and the slides need the event loop, which the waits
 * run.
 */
#include "app/shared/CarouselView.h"
#include "CarouselTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// A carousel of numbered labels that records what the carousel tells and asks.
class CarouselRecorder : public CarouselDataSource, public CarouselDelegate {
public:
    int count = 5;
    bool wrap = false;
    QList<int> asked;          // indexes the carousel asked a view for
    QList<bool> askedReusing;  // whether it offered a view to reuse then
    int changes = 0;
    int scrolls = 0;
    int rests = 0;

    int numberOfItemsInCarousel(CarouselView *) override { return count; }
    QWidget *viewForItemAt(CarouselView *, int index, QWidget *reusing) override
    {
        asked.append(index);
        askedReusing.append(reusing != nullptr);
        // Handing on `reusing` lets a reloaded item keep its widget, which the pointer comparison
        // in reloadingOneItemAsksForThatItemOnly() relies on.
        return numberedLabel(reusing, index, 80);
    }
    void carouselCurrentItemIndexDidChange(CarouselView *) override { ++changes; }
    qreal valueForOption(CarouselView *, CarouselOption option, qreal defaultValue) override
    {
        // Options other than wrap get the carousel's own default back, so wrapping is the one
        // option a test can vary.
        return option == CarouselOption::wrap ? (wrap ? 1.0 : 0.0) : defaultValue;
    }
    void carouselDidScroll(CarouselView *) override { ++scrolls; }
    void carouselDidEndScrollingAnimation(CarouselView *) override { ++rests; }
};

class CarouselTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window;
    CarouselView *carousel = nullptr;
    CarouselRecorder recorder;

    // The centre of the item view at `index`, in carousel coordinates.
    int centreX(int index) const
    {
        // The index must have a loaded view, as the pointer is used unchecked. A view 80 wide at x
        // = 160 gives 160 + 40 = 200, the middle of the row.
        const QWidget *view = carousel->itemViewAtIndex(index);
        return view->x() + view->width() / 2;
    }

private slots:
    void init()
    {
        // Puts back the count and wrap that an earlier test may have changed, before
        // showCarousel() uses the recorder.
        recorder = CarouselRecorder();
        carousel = showCarousel(window, recorder);
        // Changes reported while the carousel was being set up are dropped, so a count of 1 in a
        // test stands for its own scroll.
        recorder.changes = 0;
    }
    void cleanup() { window.reset(); }

    void animatedScrollSlidesAndComesToRestOnce()
    {
        QSignalSpy scrolled(carousel, &CarouselView::scrolled);
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        carousel->scrollToItemAtIndex(2, true);
        // The new item is current at once; the row still shows the old one in the middle.
        QCOMPARE(carousel->currentItemIndex(), 2);
        QCOMPARE(recorder.changes, 1);
        QVERIFY(carousel->isScrolling());
        QVERIFY(carousel->itemViewAtIndex(0)->isVisible());
        QCOMPARE(centreX(0), 200);
        QVERIFY(rest.wait(2000));
        QCOMPARE(rest.size(), 1);
        QCOMPARE(rest.first().first().toInt(), 2);
        QCOMPARE(recorder.rests, 1);
        // The number of steps depends on timing, so one is enough, but the delegate and the signal
        // must have been told equally often.
        QVERIFY(scrolled.size() >= 1);
        QCOMPARE(recorder.scrolls, int(scrolled.size()));
        QVERIFY(!carousel->isScrolling());
        QCOMPARE(centreX(2), 200);
        QCOMPARE(recorder.changes, 1);
    }

    void scrollWithoutAnimationNeverComesToRest()
    {
        QSignalSpy scrolled(carousel, &CarouselView::scrolled);
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        carousel->scrollToItemAtIndex(3, false);
        QCOMPARE(carousel->currentItemIndex(), 3);
        QCOMPARE(centreX(3), 200);
        QCOMPARE(recorder.changes, 1);
        // The one-argument form is the same plain scroll.
        carousel->scrollToItemAtIndex(1);
        QCOMPARE(carousel->currentItemIndex(), 1);
        // Waits longer than a whole slide takes, so that a late rest would still show up in the
        // counts below.
        QTest::qWait(CarouselView::scrollDurationMs + 150);
        QCOMPARE(rest.size(), 0);
        QCOMPARE(scrolled.size(), 0);
        QCOMPARE(recorder.rests, 0);
    }

    void animatedScrollToTheCurrentItemStillComesToRest()
    {
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        carousel->scrollToItemAtIndex(0, true);
        QVERIFY(rest.wait(2000));
        QCOMPARE(rest.first().first().toInt(), 0);
        // Item 0 was current already, so the rest arrives without a change of index.
        QCOMPARE(recorder.changes, 0);
    }

    void aSecondScrollReplacesTheFirst()
    {
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        carousel->scrollToItemAtIndex(4, true);
        carousel->scrollToItemAtIndex(1, true);
        QVERIFY(rest.wait(2000));
        // Leaves time for the slide to item 4 to end as well: had it gone on beside the second
        // one, the spy would hold two rests.
        QTest::qWait(CarouselView::scrollDurationMs + 100);
        QCOMPARE(rest.size(), 1);
        QCOMPARE(rest.first().first().toInt(), 1);
        QCOMPARE(centreX(1), 200);

        // A plain scroll during a slide ends it without a rest.
        rest.clear();
        carousel->scrollToItemAtIndex(3, true);
        carousel->scrollToItemAtIndex(2, false);
        QVERIFY(!carousel->isScrolling());
        QTest::qWait(CarouselView::scrollDurationMs + 150);
        QCOMPARE(rest.size(), 0);
        QCOMPARE(centreX(2), 200);
    }

    void personMoves_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("scrollEnabled");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("restsAt"); // -1: no rest
        QTest::newRow("tap on the next item") << "tap 1" << true << 1 << 1;
        QTest::newRow("tap on the current item") << "tap 0" << true << 0 << 0;
        QTest::newRow("right arrow") << "right" << true << 1 << 1;
        // Wrapping is off, so there is nothing before item 0: the index stays, yet a rest at 0 is
        // still expected.
        QTest::newRow("left arrow at the first item") << "left" << true << 0 << 0;
        QTest::newRow("tap while scrolling is off") << "tap 1" << false << 0 << -1;
        QTest::newRow("tap on the current item while off") << "tap 0" << false << 0 << -1;
        QTest::newRow("arrow while scrolling is off") << "right" << false << 0 << -1;
    }
    void personMoves()
    {
        QFETCH(QString, move);
        QFETCH(bool, scrollEnabled);
        QFETCH(int, current);
        QFETCH(int, restsAt);
        carousel->setScrollEnabled(scrollEnabled);
        QCOMPARE(carousel->isScrollEnabled(), scrollEnabled);
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        // The word after the space is the item to click: "tap 1" gives index 1.
        if (move.startsWith("tap"))
            QTest::mouseClick(carousel->itemViewAtIndex(move.section(' ', 1).toInt()), Qt::LeftButton);
        else
            QTest::keyClick(carousel, move == "right" ? Qt::Key_Right : Qt::Key_Left);
        QCOMPARE(carousel->currentItemIndex(), current);
        if (restsAt < 0) {
            QTest::qWait(CarouselView::scrollDurationMs + 150);
            QCOMPARE(rest.size(), 0);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(rest.size(), 1, 2000);
            QCOMPARE(rest.first().first().toInt(), restsAt);
        }
        // Code still scrolls while a person cannot.
        carousel->scrollToItemAtIndex(3);
        QCOMPARE(carousel->currentItemIndex(), 3);
    }

    void wrappingSlidesTheShortWayAndEndsInRange()
    {
        recorder.wrap = true;
        // Reloads so that the carousel works with the new wrap answer.
        carousel->reloadData();
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        // One step before item 0 of five is -1 + 5 = 4, and both the index and the rest must say
        // 4, not -1.
        carousel->scrollToItemAtIndex(-1, true);
        QCOMPARE(carousel->currentItemIndex(), 4);
        // Going back one step, item 4 comes in from the left of the middle.
        QVERIFY(centreX(4) < 200);
        QVERIFY(rest.wait(2000));
        QCOMPARE(rest.first().first().toInt(), 4);
        QCOMPARE(centreX(4), 200);
    }

    void reloadingOneItemAsksForThatItemOnly()
    {
        QWidget *before = carousel->itemViewAtIndex(2);
        recorder.asked.clear();
        recorder.askedReusing.clear();
        carousel->reloadItemAtIndex(2);
        QCOMPARE(recorder.asked, QList<int>({2}));
        QCOMPARE(recorder.askedReusing, QList<bool>({true}));
        QCOMPARE(carousel->itemViewAtIndex(2), before);
        // Valid indexes run from 0 to 4, so 5 and -1 are ignored and the list of asked items stays
        // as it was.
        carousel->reloadItemAtIndex(5, true);
        carousel->reloadItemAtIndex(-1);
        QCOMPARE(recorder.asked, QList<int>({2}));
        QCOMPARE(carousel->numberOfItems(), 5);
    }

    void anEmptyCarouselIgnoresEverything()
    {
        recorder.count = 0;
        carousel->reloadData();
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        carousel->scrollToItemAtIndex(1, true);
        carousel->reloadItemAtIndex(0);
        QTest::keyClick(carousel, Qt::Key_Right);
        // -1 stands for no current item, and neither the scroll nor the key may change it.
        QCOMPARE(carousel->currentItemIndex(), -1);
        QVERIFY(!carousel->isScrolling());
        QTest::qWait(CarouselView::scrollDurationMs + 100);
        QCOMPARE(rest.size(), 0);
    }
};

QTEST_MAIN(CarouselTest)
#include "tst_carousel.moc"

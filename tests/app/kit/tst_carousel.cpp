#include "app/kit/CarouselView.h"
#include "CarouselTestSupport.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// A carousel of numbered labels that records what the carousel tells and asks.
class CarouselRecorder : public CarouselDataSource, public CarouselDelegate {
public:
    int count = 5;
    bool wrap = false;
    // The ring the screens ask for: half a turn, items 9/5 of their width apart.
    bool ring = false;
    // Item 0 as wide as the carousel, with nothing drawn but its number (a "none" card).
    bool wideFirst = false;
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
        QLabel *label = numberedLabel(reusing, index, wideFirst && index == 0 ? 400 : 80);
        // The cards have a background of their own; the wide first item only its text.
        label->setAutoFillBackground(!(wideFirst && index == 0));
        return label;
    }
    void carouselCurrentItemIndexDidChange(CarouselView *) override { ++changes; }
    qreal valueForOption(CarouselView *, CarouselOption option, qreal defaultValue) override
    {
        if (option == CarouselOption::wrap)
            return wrap ? 1.0 : 0.0;
        if (ring && option == CarouselOption::arc)
            return M_PI;
        if (ring && option == CarouselOption::spacing)
            return defaultValue * (wideFirst ? 0.7 : 9.0 / 5.0);
        return defaultValue;
    }
    void carouselDidScroll(CarouselView *) override { ++scrolls; }
    void carouselDidEndScrollingAnimation(CarouselView *) override { ++rests; }
};

class TestCarousel : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window;
    CarouselView *carousel = nullptr;
    CarouselRecorder recorder;

    // The centre of the item view at `index`, in carousel coordinates.
    int centreX(int index) const
    {
        const QWidget *view = carousel->itemViewAtIndex(index);
        return view->x() + view->width() / 2;
    }

    void makeRotary()
    {
        recorder.wrap = true;
        recorder.ring = true;
        carousel->type = CarouselView::Type::rotary;
        carousel->perspective = -0.01;
        carousel->reloadData();
    }

    // Clicks where a person would: on the widget the window shows at `at`.
    void clickCarouselAt(const QPoint &at)
    {
        QWidget *target = carousel->childAt(at);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(carousel, at));
    }

private slots:
    void init()
    {
        recorder = CarouselRecorder();
        carousel = showCarousel(window, recorder);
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
        QCOMPARE(recorder.changes, 0);
    }

    void aSecondScrollReplacesTheFirst()
    {
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        carousel->scrollToItemAtIndex(4, true);
        carousel->scrollToItemAtIndex(1, true);
        QVERIFY(rest.wait(2000));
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
        carousel->reloadData();
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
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
        carousel->reloadItemAtIndex(5, true);
        carousel->reloadItemAtIndex(-1);
        QCOMPARE(recorder.asked, QList<int>({2}));
        QCOMPARE(carousel->numberOfItems(), 5);
    }

    void theRingDrawsTheCurrentItemInFront_data()
    {
        QTest::addColumn<int>("current");
        QTest::newRow("first") << 0;
        QTest::newRow("middle") << 2;
        QTest::newRow("last, its neighbour wrapped round") << 4;
    }
    void theRingDrawsTheCurrentItemInFront()
    {
        QFETCH(int, current);
        makeRotary();
        carousel->scrollToItemAtIndex(current);
        QWidget *front = carousel->itemViewAtIndex(current);
        QWidget *before = carousel->itemViewAtIndex((current + 4) % 5);
        QWidget *after = carousel->itemViewAtIndex((current + 1) % 5);
        QCOMPARE(carousel->visibleItemViews(), (QList<QWidget *>{before, front, after}));
        // In front: whole, in the middle, over its neighbours.
        QCOMPARE(centreX(current), 200);
        QCOMPARE(carousel->drawnScaleOfItemView(front), 1.0);
        QCOMPARE(carousel->itemViewAtPosition(QPoint(200, 50)), front);
        QCOMPARE(carousel->childAt(QPoint(200, 50)), front);
        // Behind it on either side: smaller, alike, closer in than a flat row puts them
        // and peeking out past its edges.
        const qreal scale = carousel->drawnScaleOfItemView(after);
        QVERIFY2(scale > 0.5 && scale < 0.9, qPrintable(QString::number(scale)));
        QVERIFY(qFuzzyCompare(carousel->drawnScaleOfItemView(before), scale));
        QCOMPARE(centreX((current + 1) % 5) - 200, 200 - centreX((current + 4) % 5));
        QVERIFY(centreX((current + 1) % 5) < 200 + 80 * 9 / 5);
        QVERIFY(centreX((current + 1) % 5) + 80 * scale / 2 > 240);
        const CarouselView::ItemPlacement placement = carousel->placementForItemOffset(1);
        QVERIFY(placement.depth < 0);
        QCOMPARE(carousel->placementForItemOffset(0).depth, 0.0);
        QVERIFY(placement.scale < 1.0);
        QVERIFY(carousel->placementForItemOffset(-1.5).scale < carousel->placementForItemOffset(-1).scale);
    }

    void aTapOnTheRingGoesToTheItemDrawnThere()
    {
        makeRotary();
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        QWidget *after = carousel->itemViewAtIndex(1);
        const qreal scale = carousel->drawnScaleOfItemView(after);
        const QRect box = after->geometry();
        // The corner of its box, beside the front item but outside the smaller drawing:
        // nothing is drawn there, so nothing is tapped.
        clickCarouselAt(QPoint(box.right() - 1, box.top() + 1));
        QCOMPARE(carousel->currentItemIndex(), 0);
        QTest::qWait(CarouselView::scrollDurationMs + 100);
        QCOMPARE(rest.size(), 0);
        // Where it is drawn, right of the front item: it becomes current and slides to
        // the front, as in the flat row.
        const int drawnRight = int(box.center().x() + box.width() * scale / 2);
        clickCarouselAt(QPoint(drawnRight - 3, box.center().y()));
        QCOMPARE(carousel->currentItemIndex(), 1);
        QVERIFY(carousel->isScrolling());
        QVERIFY(rest.wait(2000));
        QCOMPARE(rest.first().first().toInt(), 1);
        QCOMPARE(carousel->childAt(QPoint(200, 50)), after);
        QCOMPARE(carousel->drawnScaleOfItemView(after), 1.0);
        // A tap on the front one comes to rest on it.
        rest.clear();
        clickCarouselAt(QPoint(200, 50));
        QCOMPARE(rest.size(), 1);
        QCOMPARE(carousel->currentItemIndex(), 1);
        // The left neighbour, wrapped round from the end when the first is current.
        carousel->scrollToItemAtIndex(0);
        QWidget *last = carousel->itemViewAtIndex(4);
        QVERIFY(last->isVisible());
        clickCarouselAt(QPoint(int(last->geometry().center().x() - 80 * scale / 2) + 3, 50));
        QCOMPARE(carousel->currentItemIndex(), 4);
    }

    void aSeeThroughFrontItemLetsTapsReachTheItemsBehind()
    {
        // As the order sheet has it: a none card and two sheets, close together.
        recorder.wideFirst = true;
        recorder.count = 3;
        makeRotary();
        carousel->perspective = -0.001;
        carousel->layoutItems();
        QWidget *front = carousel->itemViewAtIndex(0);
        QWidget *after = carousel->itemViewAtIndex(1);
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        // The wide item covers the whole carousel but draws nothing over its neighbour.
        const QPoint onNeighbour = after->geometry().center();
        QVERIFY(front->geometry().contains(onNeighbour));
        clickCarouselAt(onNeighbour);
        QCOMPARE(carousel->currentItemIndex(), 1);
        QVERIFY(rest.wait(2000));
        QCOMPARE(rest.first().first().toInt(), 1);
    }

    void anEmptyCarouselIgnoresEverything()
    {
        recorder.count = 0;
        carousel->reloadData();
        QSignalSpy rest(carousel, &CarouselView::cameToRest);
        carousel->scrollToItemAtIndex(1, true);
        carousel->reloadItemAtIndex(0);
        QTest::keyClick(carousel, Qt::Key_Right);
        QCOMPARE(carousel->currentItemIndex(), -1);
        QVERIFY(!carousel->isScrolling());
        QTest::qWait(CarouselView::scrollDurationMs + 100);
        QCOMPARE(rest.size(), 0);
    }
};

QTEST_MAIN(TestCarousel)
#include "tst_carousel.moc"

/*
 * Checks what a carousel reports and how it fades items, using four numbered labels. One recorder
 * supplies the labels, answers the option queries and logs taps and index changes; each test
 * drives the carousel by mouse, key or call, then reads that log or the opacity of the item views.
 * The recorder outlives each window, so it is reset before a new carousel is built on it.
 */
#include "app/kit/CarouselView.h"
#include "app/kit/SharedStyle.h"
#include "CarouselTestSupport.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QTest>

// What a carousel tells a delegate that tells a tap from a move, and how it fades the
// neighbours of its current item when asked to.
class OptionsRecorder : public CarouselDataSource, public CarouselDelegate {
public:
    QList<int> taps;
    // One entry per index change, holding isScrolling() as it was inside the callback; reading it
    // after the call could not show what a delegate sees at that moment.
    QList<bool> scrollingAtChange;
    bool fade = true;

    int numberOfItemsInCarousel(CarouselView *) override { return 4; }
    QWidget *viewForItemAt(CarouselView *, int index, QWidget *reusing) override
    {
        return numberedLabel(reusing, index, 60);
    }
    void carouselCurrentItemIndexDidChange(CarouselView *carousel) override
    {
        scrollingAtChange.append(carousel->isScrolling());
    }
    void carouselDidSelectItemAtIndex(CarouselView *, int index) override { taps.append(index); }
    qreal valueForOption(CarouselView *, CarouselOption option, qreal defaultValue) override
    {
        // The carousel's defaults, with or without the neighbours faded to 0.6.
        SharedStyle::CarouselArrangement arrangement;
        // The arrangement is built anew on each query, so flipping `fade` takes effect the next
        // time the carousel asks.
        if (fade)
            arrangement.neighbourAlpha = 0.6;
        return arrangement.option(option, defaultValue);
    }
};

class TestCarouselOptions : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> window;
    // Owned by `window` through its parent, so it dangles from cleanup() until the next init().
    CarouselView *carousel = nullptr;
    OptionsRecorder recorder;

    static qreal opacity(QWidget *view)
    {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
        // A view without an opacity effect is drawn opaque, hence 1.0 rather than a failure.
        return effect ? effect->opacity() : 1.0;
    }

private slots:
    void init()
    {
        recorder = OptionsRecorder();
        carousel = showCarousel(window, recorder);
        // Drops any change told while the items were loading, so tests count only their own.
        recorder.scrollingAtChange.clear();
    }
    void cleanup() { window.reset(); }

    void aTapIsToldAndItsSlideCountsAsScrolling()
    {
        QTest::mouseClick(carousel->itemViewAtIndex(1), Qt::LeftButton);
        QCOMPARE(recorder.taps, QList<int>{1});
        QCOMPARE(carousel->currentItemIndex(), 1);
        QCOMPARE(recorder.scrollingAtChange, QList<bool>{true});
        QTRY_VERIFY_WITH_TIMEOUT(!carousel->isScrolling(), 2000);
    }

    void aKeyMoveIsThePersonsOwn()
    {
        carousel->setFocus();
        QTest::keyClick(carousel, Qt::Key_Right);
        QVERIFY(recorder.taps.isEmpty());
        QCOMPARE(carousel->currentItemIndex(), 1);
        QCOMPARE(recorder.scrollingAtChange, QList<bool>{false});
        QVERIFY(!carousel->isScrolling());
    }

    void codeScrollsCountAsScrollingOnlyWhenAnimated()
    {
        carousel->scrollToItemAtIndex(2, false);
        carousel->scrollToItemAtIndex(0, true);
        // Starting at item 0, going to 2 and back makes both calls real changes. The extra
        // parentheses keep the macro from splitting the list at its comma.
        QCOMPARE(recorder.scrollingAtChange, (QList<bool>{false, true}));
        QTRY_VERIFY_WITH_TIMEOUT(!carousel->isScrolling(), 2000);
    }

    void neighboursFadeAsTheOptionsSay()
    {
        carousel->scrollToItemAtIndex(1, false);
        QCOMPARE(opacity(carousel->itemViewAtIndex(1)), 1.0);
        QVERIFY(qFuzzyCompare(opacity(carousel->itemViewAtIndex(0)), 0.6));
        QVERIFY(qFuzzyCompare(opacity(carousel->itemViewAtIndex(2)), 0.6));
        // Half-way through a slide the fade is half-way too.
        QVERIFY(qFuzzyCompare(carousel->alphaForItemOffset(0.5), 0.8));
        // A carousel told not to fade draws every item opaque.
        carousel->fadesItems = false;
        carousel->layoutItems();
        QCOMPARE(opacity(carousel->itemViewAtIndex(0)), 1.0);
        QCOMPARE(opacity(carousel->itemViewAtIndex(2)), 1.0);
        // Without fade options nothing fades.
        carousel->fadesItems = true;
        recorder.fade = false;
        // Changing the recorder's answer alone redraws nothing; the new layout applies it.
        carousel->layoutItems();
        QCOMPARE(opacity(carousel->itemViewAtIndex(0)), 1.0);
    }

    void reloadingOneItemAsksForItAgain()
    {
        QWidget *before = carousel->itemViewAtIndex(2);
        carousel->reloadItemAtIndex(2, true);
        // The same widget comes back because numberedLabel() refills the label offered for reuse.
        QCOMPARE(carousel->itemViewAtIndex(2), before);
        // Valid indexes are 0 to 3, so 7 must be ignored and leave the count at 4.
        carousel->reloadItemAtIndex(7, true);
        QCOMPARE(carousel->numberOfItems(), 4);
    }
};

QTEST_MAIN(TestCarouselOptions)
#include "tst_carouseloptions.moc"

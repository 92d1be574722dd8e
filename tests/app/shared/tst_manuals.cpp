/*
 * Shows the manuals screen in a window against a catalogue the test fills itself, and checks how
 * the manuals are sorted, grouped by type, laid out and opened. A fresh fixture is started before
 * each test and filled with six unsorted manuals. Tests that need other manuals change the
 * catalogue first and then call open(), which shows and sizes the screen. From there they scroll
 * the type carousel or pick cells, and read back the screen's own lists and widgets.
 */
#include "ScreenFixture.h"

#include "app/shared/TutorialesController.h"

#include "app/AppScenes.h"
#include "app/preview/WebPreviewViewController.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/UrlOpener.h"

#include <QLabel>
#include <QTest>

namespace {
// Everything but type and position is built from the name, so a test can tell which manual it got:
// "v2" has the cache key "thumb-v2" and a page ending in /pages/v2.
ApplicationInformation::Manual manual(const QString &type, qint64 position, const QString &name)
{
    ApplicationInformation::Manual m;
    m.type = type;
    m.label = name;
    m.position = position;
    m.thumb.cacheKey = QStringLiteral("thumb-") + name;
    m.thumb.downloadURL = QUrl(QStringLiteral("http://127.0.0.1:9/thumbs/") + name + QStringLiteral(".png"));
    m.video.downloadURL = QUrl(QStringLiteral("http://127.0.0.1:9/videos/") + name + QStringLiteral(".mp4"));
    m.videoToken.downloadURL = QUrl(QStringLiteral("https://127.0.0.1:9/pages/") + name);
    return m;
}

// An absent list gives no names, just as an empty one does, so a comparison with expected names
// fails instead of throwing.
QStringList labels(const std::optional<QList<ApplicationInformation::Manual>> &manuals)
{
    QStringList names;
    for (const auto &m : manuals.value_or(QList<ApplicationInformation::Manual>()))
        names.append(m.label);
    return names;
}
}

class TestManuals : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScreenFixture> fixture;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();

    TutorialesController *open()
    {
        auto *screen = new TutorialesController;
        fixture->show(screen);
        fixture->window->resize(1024, 768);
        return screen;
    }

private slots:
    void init()
    {
        fixture = std::make_unique<ScreenFixture>();
        // A failed start returns from init() here, and Qt Test then skips the test function.
        QVERIFY(fixture->start());
        registerPreviewScenes();
        // A page that is no document goes to the browser: here, to a recording opener.
        UrlOpener::installShared(opener);
        // Positions 1 and 2 occur more than once and the entries are out of order, so both the
        // sort and its handling of ties show in the result.
        fixture->catalogue().manuals = {
            manual("video", 3, "v3"), manual("video", 1, "v1"), manual("Video", 1, "V1"),
            manual("pdf", 2, "p2a"), manual("video", 2, "v2"), manual("pdf", 2, "p2b"),
        };
    }
    void cleanup()
    {
        fixture.reset();
        UrlOpener::installShared(nullptr);
    }

    void listsByTypeInPositionOrder()
    {
        TutorialesController *screen = open();
        // Types in the order they first appear among the sorted manuals; letter case counts.
        QCOMPARE(screen->manualTypes, std::optional<QStringList>(QStringList({"video", "Video", "pdf"})));
        // Equal positions keep the catalogue's order: v1 before V1 at 1, then p2a, v2, p2b at 2.
        QCOMPARE(labels(screen->unfilteredManuales), QStringList({"v1", "V1", "p2a", "v2", "p2b", "v3"}));
        // Before any scrolling the first type is the chosen one; V1 is left out because its type
        // differs in case.
        QCOMPARE(labels(screen->manuales), QStringList({"v1", "v2", "v3"}));
        QCOMPARE(screen->collectionTutorialImages->visibleCells().size(), 3);

        QCOMPARE(screen->typeCarousel->numberOfItems(), 3);
        auto *label = qobject_cast<QLabel *>(screen->typeCarousel->itemViewAtIndex(2));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("pdf"));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
        QVERIFY(label->wordWrap());
        QVERIFY(QTest::qWaitForWindowExposed(fixture->window.get()));
        // The width is polled because layout may settle after the window is exposed. The product
        // is cut to whole pixels.
        QTRY_COMPARE_WITH_TIMEOUT(label->width(), int(screen->typeCarousel->width() * 0.25), 2000);
        QCOMPARE(label->height(), screen->typeCarousel->height());
        // Three labels side by side, the current one in the middle, 1.25 widths apart.
        const QList<QWidget *> shown = screen->typeCarousel->visibleItemViews();
        QCOMPARE(shown.size(), 3);
        // The first item stands in the middle, so the view to its left can only come from wrapping
        // round.
        QCOMPARE(shown.at(1), screen->typeCarousel->itemViewAtIndex(0));
        // Positions are whole pixels but 1.25 widths may not be: a 250 px label gives 312.5, hence
        // the tolerance of one.
        QVERIFY(qAbs(shown.at(2)->x() - shown.at(1)->x() - label->width() * 1.25) <= 1);

        screen->typeCarousel->scrollToItemAtIndex(2);
        // Compared straight after the scroll, so the filter has to follow the carousel without
        // waiting for the event loop.
        QCOMPARE(labels(screen->manuales), QStringList({"p2a", "p2b"}));
        QCOMPARE(screen->collectionTutorialImages->visibleCells().size(), 2);
        // The carousel wraps round: one past the last is the first again.
        screen->typeCarousel->scrollToItemAtIndex(3);
        QCOMPARE(labels(screen->manuales), QStringList({"v1", "v2", "v3"}));
    }

    void thumbnailsAreAskedOfTheImageCache()
    {
        // No loader of a test's own: the app's image cache is what fills the cells.
        TutorialesController *screen = open();
        auto *cell = qobject_cast<ManualCellImageCarousel *>(screen->collectionTutorialImages->cellForItemAt({0, 1}));
        QVERIFY(cell);
        // Compares the key that was asked for, so no download has to finish.
        QCOMPARE(ImageLoading::requestedKey(cell->imageView), QStringLiteral("thumb-v2"));
    }

    void tappingAThumbnailOpensItsPage()
    {
        TutorialesController *screen = open();
        CollectionViewCell *third = screen->collectionTutorialImages->cellForItemAt({0, 2});
        QVERIFY(third);
        QTest::mouseClick(third, Qt::LeftButton);
        auto *preview = qobject_cast<WebPreviewViewController *>(screen->presentedViewController());
        QVERIFY(preview);
        // The page comes from videoToken, not from the video's own download address.
        QCOMPARE(preview->previewUrl(), std::optional<QUrl>(QUrl(QStringLiteral("https://127.0.0.1:9/pages/v3"))));
        QCOMPARE(screen->manualSelected->label, QStringLiteral("v3"));
    }

    void aPageThatIsNoWebAddressDoesNotOpen()
    {
        // Position 0 sorts it ahead of v1, which makes it the first cell of the first type.
        ApplicationInformation::Manual local = manual("video", 0, "local");
        local.videoToken.downloadURL = QUrl(QStringLiteral("file:///etc/passwd"));
        fixture->catalogue().manuals.prepend(local);
        TutorialesController *screen = open();
        screen->collectionTutorialImages->selectItem({0, 0});
        // Proves the selection was taken, so the missing preview below is not just a missed tap.
        QCOMPARE(screen->manualSelected->label, QStringLiteral("local"));
        QVERIFY(!screen->presentedViewController());
    }

    void gridHasTwoColumnsAndThreeRows()
    {
        // Positions from 10 up put this type after the other three, at carousel index 3. Nine
        // manuals are more than the six cells of one page.
        for (int i = 0; i < 9; ++i)
            fixture->catalogue().manuals.append(manual("guía", 10 + i, QString::number(i)));
        TutorialesController *screen = open();
        QVERIFY(QTest::qWaitForWindowExposed(fixture->window.get()));
        screen->typeCarousel->scrollToItemAtIndex(3);
        QCOMPARE(screen->manuales->size(), 9);
        CollectionView *grid = screen->collectionTutorialImages;
        const QSizeF item = grid->collectionViewLayout()->itemSize;
        const qreal spacing = grid->collectionViewLayout()->minimumInteritemSpacing;
        // Two spacings come off the width before halving: 1000 px with a spacing of 10 gives 490.
        QCOMPARE(item.width(), (grid->width() - 2 * spacing) * 0.5);
        QCOMPARE(item.height(), (grid->height() - grid->collectionViewLayout()->minimumLineSpacing) / 3);
        const QRect first = grid->cellForItemAt({0, 0})->geometry();
        const QRect second = grid->cellForItemAt({0, 1})->geometry();
        // Cells fill row by row, so the third starts the second row under the first.
        const QRect third = grid->cellForItemAt({0, 2})->geometry();
        QCOMPARE(second.y(), first.y());
        QVERIFY(second.x() > first.x());
        QVERIFY(third.y() > first.y());
        QCOMPARE(third.x(), first.x());
    }

    void noManualsOpenAnEmptyScreenThatCloses()
    {
        fixture->catalogue().manuals.clear();
        bool closed = false;
        // The hook is returned by reference, so the test can put its own callback where the close
        // button finds it.
        TutorialesController::showMainScreen() = [&closed] { closed = true; };
        TutorialesController *screen = open();
        QCOMPARE(screen->typeCarousel->numberOfItems(), 0);
        QCOMPARE(screen->collectionTutorialImages->visibleCells().size(), 0);
        QTest::mouseClick(screen->closeButton.data(), Qt::LeftButton);
        QVERIFY(closed);
        TutorialesController::showMainScreen() = {};
    }
};

// Supplies main() with a QApplication; the moc output is included below because the Q_OBJECT class
// is declared in a source file.
QTEST_MAIN(TestManuals)
#include "tst_manuals.moc"

// Pictures of scrolling cells: read and decoded off the main thread from the image cache
// on a real disk folder, downloaded from the back-office peer on 127.0.0.1 when missing,
// and never set over a newer request of the same label.
#include "app/kit/CellPictures.h"
#include "app/kit/FittedPictureLabel.h"
#include "backofficepeer/BackofficePeer.h"
#include "platform/images/ImageCache.h"
#include "platform/images/ImageDownloader.h"
#include "support/TestImages.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

class TestCellPictures : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BackofficePeer> m_peer;

    ImageResource resource(const QString &key) const
    {
        return ImageResource{key, m_peer->url(QStringLiteral("/images/") + key + QStringLiteral(".png"))};
    }
    // A picture that lies in the cache's folder only, as after a restart.
    void putOnDisk(const QString &key, QColor colour)
    {
        QVERIFY(ImageCache::shared().store(key, TestImages::png(colour, 64)));
        ImageCache::shared().clearMemory();
    }
    static QColor colourOf(const QLabel &label) { return label.pixmap().toImage().pixelColor(1, 1); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_peer = std::make_unique<BackofficePeer>();
        QVERIFY(m_peer->start());
        ImageCache::installShared(std::make_unique<ImageCache>(m_dir->filePath(QStringLiteral("ImageCache"))));
        CellPictures::clearReady();
    }
    void cleanup()
    {
        QTRY_COMPARE_WITH_TIMEOUT(CellPictures::pending(), 0, 5000);
        ImageDownloader::shared().cancelAll();
        ImageCache::installShared(nullptr);
        m_peer.reset();
        m_dir.reset();
    }

    void aPictureOnDiskIsDecodedOffTheMainThreadThenKeptReady()
    {
        putOnDisk(QStringLiteral("thumb-1"), Qt::blue);
        QLabel label;
        CellPictures::setImage(&label, resource(QStringLiteral("thumb-1")));
        // Nothing was read on the main thread: the picture comes a moment later.
        QVERIFY(label.pixmap().isNull());
        QCOMPARE(CellPictures::requestedKey(&label), QStringLiteral("thumb-1"));
        QTRY_VERIFY_WITH_TIMEOUT(!label.pixmap().isNull(), 5000);
        QCOMPARE(colourOf(label), QColor(Qt::blue));
        QVERIFY(m_peer->requests().isEmpty());

        // Shown before: another cell gets it at once, also with the cache's memory empty.
        ImageCache::shared().clearMemory();
        QLabel other;
        CellPictures::setImage(&other, resource(QStringLiteral("thumb-1")));
        QVERIFY(!other.pixmap().isNull());
        QCOMPARE(CellPictures::pending(), 0);
    }

    void aMissingPictureIsDownloadedAndStored()
    {
        m_peer->script(QStringLiteral("/images/thumb-2.png"),
                       ScriptedAnswer::of(200, TestImages::png(Qt::green, 32), "image/png"));
        QLabel first;
        QLabel second;
        CellPictures::setImage(&first, resource(QStringLiteral("thumb-2")));
        CellPictures::setImage(&second, resource(QStringLiteral("thumb-2")));
        QTRY_VERIFY_WITH_TIMEOUT(!first.pixmap().isNull() && !second.pixmap().isNull(), 5000);
        QCOMPARE(colourOf(second), QColor(Qt::green));
        // Two labels, one download.
        QCOMPARE(m_peer->requestsTo(QStringLiteral("/images/thumb-2.png")).size(), 1);
        QVERIFY(ImageCache::shared().contains(QStringLiteral("thumb-2")));
    }

    void aFailedDownloadLeavesNoPicture()
    {
        m_peer->script(QStringLiteral("/images/thumb-3.png"), ScriptedAnswer::json(404, "{}"));
        QLabel label;
        CellPictures::setImage(&label, resource(QStringLiteral("thumb-3")));
        QTRY_COMPARE_WITH_TIMEOUT(CellPictures::pending(), 0, 5000);
        QVERIFY(label.pixmap().isNull());
    }

    // A cell reused for another row asks again before the first answer came.
    void theNewerRequestWins_data()
    {
        QTest::addColumn<QString>("later");
        QTest::addColumn<bool>("shown");
        QTest::newRow("another picture") << "thumb-b" << true;
        QTest::newRow("no picture") << "" << false;
    }
    void theNewerRequestWins()
    {
        QFETCH(QString, later);
        QFETCH(bool, shown);
        putOnDisk(QStringLiteral("thumb-a"), Qt::red);
        putOnDisk(QStringLiteral("thumb-b"), Qt::yellow);
        QLabel label;
        CellPictures::setImage(&label, resource(QStringLiteral("thumb-a")));
        CellPictures::setImage(&label, later.isEmpty() ? ImageResource{} : resource(later));
        QTRY_COMPARE_WITH_TIMEOUT(CellPictures::pending(), 0, 5000);
        QCOMPARE(CellPictures::requestedKey(&label), later);
        QCOMPARE(label.pixmap().isNull(), !shown);
        if (shown)
            QCOMPARE(colourOf(label), QColor(Qt::yellow));
    }

    // More pictures than the store may hold: it keeps the latest within its budget, every
    // label keeps its own, and what the store read is not held in the image cache too.
    void theStoreHoldsWhatItMay()
    {
        // 512×512 pictures of 1 MiB each once decoded: a dozen is twice what the store may hold.
        const qint64 pictureBytes = 512 * 512 * 4;
        const int count = int(2 * CellPictures::budgetBytes() / pictureBytes);
        QVERIFY(count >= 4);
        std::vector<std::unique_ptr<QLabel>> labels;
        for (int index = 0; index < count; ++index) {
            const QString key = QStringLiteral("big-%1").arg(index);
            QVERIFY(ImageCache::shared().store(key, TestImages::png(QColor::fromHsv(index * 20, 255, 255), 512)));
            labels.push_back(std::make_unique<QLabel>());
            CellPictures::setImage(labels.back().get(), resource(key));
            QTRY_COMPARE_WITH_TIMEOUT(CellPictures::pending(), 0, 5000);
        }
        for (const auto &label : labels)
            QVERIFY(!label->pixmap().isNull());
        QVERIFY2(CellPictures::readyBytes() <= CellPictures::budgetBytes(),
                 qPrintable(QStringLiteral("%1 > %2").arg(CellPictures::readyBytes()).arg(CellPictures::budgetBytes())));
        QVERIFY(CellPictures::readyCount() < count);
        QVERIFY(CellPictures::readyCount() >= int(CellPictures::budgetBytes() / pictureBytes) - 1);
        QCOMPARE(ImageCache::shared().memoryBytes(), 0);

        // The latest is ready for another cell at once; the first one was let go and is read again.
        QLabel latest;
        CellPictures::setImage(&latest, resource(QStringLiteral("big-%1").arg(count - 1)));
        QVERIFY(!latest.pixmap().isNull());
        QLabel first;
        CellPictures::setImage(&first, resource(QStringLiteral("big-0")));
        QVERIFY(first.pixmap().isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!first.pixmap().isNull(), 5000);
        QVERIFY(m_peer->requests().isEmpty());
    }

    // A picture is kept no larger than its label can draw it: a fitted picture label of a
    // fixed height gets it scaled down to that height on the reader, never up; a label
    // that draws the picture as it is, or a fitted one with no bound, gets it whole.
    void aPictureIsKeptNoLargerThanItsLabelDrawsIt_data()
    {
        QTest::addColumn<bool>("fittedLabel");
        QTest::addColumn<QSize>("labelMost");
        QTest::addColumn<int>("side");
        QTest::addColumn<QSize>("kept");
        const QSize none(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        QTest::newRow("fitted, fixed height") << true << QSize(QWIDGETSIZE_MAX, 40) << 512 << QSize(40, 40);
        QTest::newRow("fitted, fixed size, width bounds") << true << QSize(30, 80) << 512 << QSize(30, 30);
        QTest::newRow("fitted, smaller than its label") << true << QSize(QWIDGETSIZE_MAX, 120) << 64 << QSize(64, 64);
        QTest::newRow("fitted, unbounded") << true << none << 512 << QSize(512, 512);
        QTest::newRow("plain label of a fixed height") << false << QSize(QWIDGETSIZE_MAX, 40) << 512 << QSize(512, 512);
    }
    void aPictureIsKeptNoLargerThanItsLabelDrawsIt()
    {
        QFETCH(bool, fittedLabel);
        QFETCH(QSize, labelMost);
        QFETCH(int, side);
        QFETCH(QSize, kept);
        QVERIFY(ImageCache::shared().store(QStringLiteral("sized"), TestImages::png(Qt::darkBlue, side)));
        ImageCache::shared().clearMemory();
        std::unique_ptr<QLabel> label(fittedLabel ? new FittedPictureLabel : new QLabel);
        label->setMaximumSize(labelMost);
        CellPictures::setImage(label.get(), resource(QStringLiteral("sized")));
        QTRY_VERIFY_WITH_TIMEOUT(!label->pixmap().isNull(), 5000);
        QCOMPARE(label->pixmap().size(), kept);
        QCOMPARE(colourOf(*label), QColor(Qt::darkBlue));
        QCOMPARE(CellPictures::readyBytes(), qint64(kept.width()) * kept.height() * 4);
    }

    // One picture drawn at two heights is kept at both; each label gets its own, and a
    // third label of either height gets it from the store at once.
    void onePictureAtTwoSizesIsTwoEntries()
    {
        putOnDisk(QStringLiteral("two-sizes"), Qt::darkRed);
        FittedPictureLabel small;
        small.setFixedHeight(20);
        FittedPictureLabel large;
        large.setFixedHeight(50);
        CellPictures::setImage(&small, resource(QStringLiteral("two-sizes")));
        CellPictures::setImage(&large, resource(QStringLiteral("two-sizes")));
        QTRY_VERIFY_WITH_TIMEOUT(!small.pixmap().isNull() && !large.pixmap().isNull(), 5000);
        QCOMPARE(small.pixmap().size(), QSize(20, 20));
        QCOMPARE(large.pixmap().size(), QSize(50, 50));
        QCOMPARE(CellPictures::readyCount(), 2);
        FittedPictureLabel another;
        another.setFixedHeight(50);
        CellPictures::setImage(&another, resource(QStringLiteral("two-sizes")));
        QCOMPARE(another.pixmap().size(), QSize(50, 50));
    }

    // The screen that showed them closes: the store is emptied, and a read still under
    // way reaches its label without filling the store again.
    void theStoreGivesItBack()
    {
        putOnDisk(QStringLiteral("thumb-5"), Qt::magenta);
        putOnDisk(QStringLiteral("thumb-6"), Qt::darkGreen);
        QLabel shown;
        CellPictures::setImage(&shown, resource(QStringLiteral("thumb-5")));
        QTRY_VERIFY_WITH_TIMEOUT(!shown.pixmap().isNull(), 5000);
        QCOMPARE(CellPictures::readyCount(), 1);

        QLabel late;
        CellPictures::setImage(&late, resource(QStringLiteral("thumb-6")));
        CellPictures::giveBack();
        QCOMPARE(CellPictures::readyCount(), 0);
        QCOMPARE(CellPictures::readyBytes(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(CellPictures::pending(), 0, 5000);
        QCOMPARE(colourOf(late), QColor(Qt::darkGreen));
        QCOMPARE(CellPictures::readyCount(), 0);

        // Asked for again afterwards, pictures are read and kept as before.
        QLabel again;
        CellPictures::setImage(&again, resource(QStringLiteral("thumb-5")));
        QTRY_VERIFY_WITH_TIMEOUT(!again.pixmap().isNull(), 5000);
        QCOMPARE(CellPictures::readyCount(), 1);
    }

    void aLabelGoneMeanwhileIsSkipped()
    {
        putOnDisk(QStringLiteral("thumb-4"), Qt::cyan);
        auto label = std::make_unique<QLabel>();
        CellPictures::setImage(label.get(), resource(QStringLiteral("thumb-4")));
        label.reset();
        QTRY_COMPARE_WITH_TIMEOUT(CellPictures::pending(), 0, 5000);
        QLabel later;
        CellPictures::setImage(&later, resource(QStringLiteral("thumb-4")));
        QVERIFY(!later.pixmap().isNull());
    }
};

QTEST_MAIN(TestCellPictures)
#include "tst_cellpictures.moc"

// The app's queue for work off the main thread, beside the painting that Qt's raster
// engine shares out over Qt's own thread pool.
#include "platform/foundation/GlobalQueue.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>

class TestGlobalQueue : public QObject {
    Q_OBJECT

private slots:
    void aFrameIsNotHeldByTheQueuesJobs()
    {
        // Every thread of the queue busy with a job that lasts, and one more waiting.
        const int jobs = qMax(2, QThread::idealThreadCount()) + 1;
        QSemaphore release;
        std::atomic<int> ended{0};
        for (int i = 0; i < jobs; ++i) {
            GlobalQueue::start([&] {
                release.tryAcquire(1, 5000);
                ++ended;
            });
        }
        QThread::msleep(50);

        // A see-through veil over a whole window: Qt splits a fill this large over its
        // own pool and waits for the pieces.
        QImage window(1024, 768, QImage::Format_ARGB32_Premultiplied);
        window.fill(Qt::white);
        QElapsedTimer painting;
        painting.start();
        QPainter painter(&window);
        painter.fillRect(window.rect(), QColor(0, 0, 0, 110));
        painter.end();
        const qint64 took = painting.elapsed();
        const int endedBeforeThePaint = ended;

        release.release(jobs);
        QVERIFY(GlobalQueue::waitForDone(10000));
        QCOMPARE(ended.load(), jobs);
        QCOMPARE(endedBeforeThePaint, 0);
        QVERIFY2(took < 2000, qPrintable(QStringLiteral("the fill took %1 ms").arg(took)));
        QCOMPARE(window.pixelColor(512, 384), QColor(145, 145, 145));
    }
};

QTEST_GUILESS_MAIN(TestGlobalQueue)
#include "tst_globalqueue.moc"

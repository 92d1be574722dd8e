/*
 * Checks the texts of the app's notification names and the helpers that post and read their
 * payloads. The delivery tests register a lambda with the shared NotificationCenter, post, and
 * then compare what the lambda wrote into local variables. No event loop runs between the post and
 * the comparison, so these tests pass only when observers are called before post returns.
 */
#include "core/base/AppNotifications.h"

#include "platform/foundation/NotificationCenter.h"

#include <QTest>
#include <QThread>

class TestAppNotifications : public QObject {
    Q_OBJECT

private slots:
    void namesAreTheirTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        using namespace AppNotification;
        // Each row spells the text out a second time, so changing the text behind a constant fails
        // here even when posters and observers still agree with each other.
        QTest::newRow("URLSchemeOpened") << URLSchemeOpened << "URLSchemeOpened";
        QTest::newRow("UploadOrder") << UploadOrder << "UploadOrder";
        QTest::newRow("UploadingOrderChangedProgress") << UploadingOrderChangedProgress << "UploadingOrderChangedProgress";
        QTest::newRow("UpdatingResourcesDidEnd") << UpdatingResourcesDidEnd << "UpdatingResourcesDidEnd";
        QTest::newRow("NeedToUpdateResources") << NeedToUpdateResources << "NeedToUpdateResources";
        QTest::newRow("VisibilityVeilView") << VisibilityVeilView << "VisibilityVeilView";
        QTest::newRow("ShowPreferredBrandsBanner") << ShowPreferredBrandsBanner << "ShowPreferredBrandsBanner";
        QTest::newRow("PreferredBrandsBannerClosed") << PreferredBrandsBannerClosed << "PreferredBrandsBannerClosed";
        QTest::newRow("ReloadOrders") << ReloadOrders << "ReloadOrders";
    }
    void namesAreTheirTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(name, text);
    }

    void progressCarriesDoneAndTotal()
    {
        QObject context;
        QList<std::pair<int, int>> seen;
        NotificationCenter::shared().addObserver(AppNotification::UploadingOrderChangedProgress, &context,
                                                 [&](const Notification &n) {
                                                     // QVERIFY returns from the lambda alone. On failure
                                                     // nothing is appended, so the list comparison after
                                                     // the loop fails too.
                                                     QVERIFY(n.userInfo.isEmpty());
                                                     if (auto p = AppNotification::uploadingOrderProgress(n))
                                                         seen.append(*p);
                                                 });
        for (int done = 1; done <= 3; ++done)
            AppNotification::postUploadingOrderChangedProgress(done, 3);
        QCOMPARE(seen, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    }

    void veilCarriesShow()
    {
        QObject context;
        QList<bool> seen;
        NotificationCenter::shared().addObserver(AppNotification::VisibilityVeilView, &context, [&](const Notification &n) {
            // An absent value is recorded as false, so it is the true from the first post that
            // shows the value was carried.
            seen.append(AppNotification::veilShouldShow(n).value_or(false));
            QVERIFY(!n.object.isValid());
        });
        AppNotification::postVisibilityVeilView(true);
        AppNotification::postVisibilityVeilView(false);
        QCOMPARE(seen, (QList<bool>{true, false}));
        NotificationCenter::shared().post(AppNotification::ReloadOrders);
        // The ! asks whether the optional is empty, not whether its value is false: a notification
        // without a payload must read as no value.
        QVERIFY(!AppNotification::veilShouldShow(Notification{AppNotification::VisibilityVeilView, {}, nullptr, {}}));
    }

    void observersRunOnThePostingThread()
    {
        QObject context;
        QThread *deliveredOn = nullptr;
        NotificationCenter::shared().addObserver(AppNotification::UpdatingResourcesDidEnd, &context,
                                                 [&](const Notification &) { deliveredOn = QThread::currentThread(); });
        // context lives in the test's thread, which runs no event loop, so a queued delivery would
        // leave deliveredOn null.
        QThread *worker = QThread::create([] { NotificationCenter::shared().post(AppNotification::UpdatingResourcesDidEnd); });
        worker->start();
        QVERIFY(worker->wait(5000));
        // wait() has returned, so the worker's write to deliveredOn is finished before it is read
        // here.
        QCOMPARE(deliveredOn, worker);
        // Deleted after the comparison, which still needs the pointer, and after wait(), because a
        // QThread must not be destroyed while it runs.
        delete worker;
    }
};

QTEST_GUILESS_MAIN(TestAppNotifications)
#include "tst_appnotifications.moc"

/*
 * Runs the shared OrderSyncManager against a scripted HTTP peer and checks what an upload leaves
 * behind: the requests received, the draft on disk, the editing state in memory, the recorded
 * notifications and the armed background task. A typical test scripts the peer's answer, saves a
 * draft, attaches a spy to uploadFinished, starts the upload and waits for the signal before it
 * looks at the results. Tests that need other timings install their own shared manager first,
 * because a spy stays bound to the instance it was created on. The fixture that holds the peer,
 * the scheduler and the notification center is rebuilt around every data row, so rows share no
 * peer state.
 */
#include "storage/OrderSyncManager.h"

#include "SyncTestFixture.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "core/base/AppNotifications.h"
#include "session/NetworkManager.h"
#include "session/SessionEnd.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/http/HttpSession.h"
#include "platform/usernotifications/RecordingNotificationCenter.h"
#include "storage/BrochureSyncNotifications.h"
#include "storage/BrochureSyncTask.h"
#include "storage/OrderAccounts.h"
#include "storage/DraftSyncRecords.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

// addColumn and QFETCH carry values in QVariant, so the type must be known to the meta-type system
// before aSaveWithoutAnAnswerIsAskedAgainAtOnce can use it as a column.
Q_DECLARE_METATYPE(ScriptedAnswer)

using Dir = OrderDiskManager::DirectoryName;
namespace N = BrochureSyncNotifications;

namespace {
// Serves as the order's name, the draft's name and, with ".qzd" added, the file name under which
// the sync records know the draft.
const QString barPepe = QStringLiteral("Bar Pepe");

// Counts "ReloadOrders" for as long as it lives.
struct ReloadOrdersCounter {
    // Registered as the observer's context. Being a QObject it also makes the struct non-copyable,
    // so the captured this cannot end up pointing at a former copy.
    QObject context;
    int count = 0;
    ReloadOrdersCounter()
    {
        NotificationCenter::shared().addObserver(AppNotification::ReloadOrders, &context,
                                                 [this](const Notification &) { ++count; });
    }
};
}

// The immediate upload of a draft the user saved and synced: its own session against
// the peer, the draft and editing state taking the id, the two notifications, and
// what a tap on them does.
class TestOrderSyncManager : public QObject {
    Q_OBJECT

private:
    // Held by pointer because one test object serves the whole run, while the fixture must be
    // built and destroyed around each row.
    std::unique_ptr<SyncTestFixture> m_fixture;

    // Looked up at each call instead of being kept: several tests call installShared, after which
    // a stored reference would still name the former manager.
    OrderSyncManager &manager() { return OrderSyncManager::shared(); }

    // Starts the upload of `order` and waits for it to end; its outcome.
    std::optional<bool> syncAndWait(const SaveBrochuresOrder &order,
                                    std::shared_ptr<BrochureIntermediateData> editingState = {})
    {
        // The spy must exist before the upload starts. Note that wait() counts only signals that
        // arrive after it is entered, so this helper relies on uploadFinished coming through the
        // event loop and not from inside syncPendingBrochureOrder.
        QSignalSpy finished(&manager(), &OrderSyncManager::uploadFinished);
        manager().syncPendingBrochureOrder(order, editingState ? editingState : m_fixture->editingState());
        // A timeout gives nullopt, which keeps "never ended" apart from "ended without success":
        // callers compare with std::optional(false), and a hung upload then fails the test.
        if (!finished.wait(10000))
            return std::nullopt;
        return finished.first().first().toBool();
    }

    // In the order they were added, which the tests rely on when they read the queued notice first
    // and the result last.
    QList<NotificationRequest> notifications() const { return m_fixture->recordingCenter()->addedRequests(); }

private slots:
    // Must come before any fixture touches the disk, so that paths taken from QStandardPaths lead
    // to the test locations and not to the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // QTest calls this before every data row as well as every plain test. A failed check here
    // keeps the test function from running on a half-built fixture.
    void init()
    {
        m_fixture = std::make_unique<SyncTestFixture>();
        QString error;
        QVERIFY2(m_fixture->setUp(&error), qPrintable(error));
    }
    // Destroys the old fixture before the next is built. Left to the assignment in init, the new
    // one would be constructed while the old one was still alive.
    void cleanup() { m_fixture.reset(); }

    // The rows vary two things: whether the order has a name, and so a draft on disk, and whether
    // the shared editing state is swapped while the answer is on its way.
    void anOnlineUploadRewritesTheDraftAndNotifies_data()
    {
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<bool>("editingStateReplaced");
        QTest::newRow("named draft") << std::optional(barPepe) << false;
        QTest::newRow("another order opened meanwhile") << std::optional(barPepe) << true;
        QTest::newRow("order without a name") << std::optional<QString>() << false;
    }
    void anOnlineUploadRewritesTheDraftAndNotifies()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(bool, editingStateReplaced);
        // Only the row that swaps the editing state delays the answer, by 300, so that the swap
        // takes place before the id arrives.
        m_fixture->acceptSaves(42, editingStateReplaced ? 300 : 0);
        const SaveBrochuresOrder order = SyncTestFixture::order(name);
        if (name)
            QVERIFY(SyncTestFixture::saveDraft(*name, order));
        // Read before the upload, to show later that rewriting the draft with its id does not give
        // it a new creation date. Without a name there is no draft to ask.
        const QDateTime created = name ? OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(Dir::draft).first().creationDate
                                       : QDateTime();

        QSignalSpy finished(&manager(), &OrderSyncManager::uploadFinished);
        manager().syncPendingBrochureOrder(order, m_fixture->editingState());
        std::shared_ptr<BrochureIntermediateData> other;
        // The upload was handed the state that was current when it started; from here on the
        // shared state is another one.
        if (editingStateReplaced)
            other = BrochureIntermediateData::replaceSharedWithFresh();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().first().toBool(), true);

        // One POST, as a save in the cloud, with the client's headers and token.
        const auto posts = m_fixture->peer().requestsTo(SyncTestFixture::savePath);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().method, QByteArray("POST"));
        QCOMPARE(posts.first().jsonBody().value(QStringLiteral("save")).toInt(), 3);
        QCOMPARE(posts.first().header("Authorization"), std::optional<QByteArray>("Bearer " + SyncTestFixture::token));
        QVERIFY(posts.first().header("version").has_value());
        QVERIFY(posts.first().header("compilation").has_value());

        if (name) {
            // The expected draft is the saved order with nothing but the id changed, so a field
            // lost or altered by the rewrite fails the comparison.
            SaveBrochuresOrder expected = order;
            expected.orderIdentifier = 42;
            QCOMPARE(SyncTestFixture::loadDraft(*name), std::optional(expected));
            QCOMPARE(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(Dir::draft).first().creationDate,
                     created);
        } else {
            // An accepted order without a name has no draft to rewrite, and the upload must not
            // create one.
            QVERIFY(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(Dir::draft).isEmpty());
        }
        // With the state swapped, the id 42 may reach neither the fixture's state nor the one the
        // swap returned; otherwise an unrelated order would carry the uploaded order's number.
        // Without a swap, the state takes 42.
        QCOMPARE(m_fixture->editingState()->orderIdentifier, editingStateReplaced ? std::nullopt : std::optional<qint64>(42));
        if (other)
            QCOMPARE(other->orderIdentifier, std::nullopt);

        // A missing name is replaced only in the visible text. The user info below leaves the name
        // key out instead of carrying the substitute.
        const QString shownName = name.value_or(QStringLiteral("sin nombre"));
        const auto added = notifications();
        // The queued notice is added even though the peer is reachable, so a successful upload
        // gives two notifications, in this order.
        QCOMPARE(added.size(), 2);
        QCOMPARE(added[0].content.title, QStringLiteral("Borrador Encolado"));
        QCOMPARE(added[0].content.body, QStringLiteral("Su pedido %1 se sincronizará con la nube cuando tenga conexión a internet.")
                                            .arg(shownName));
        // With no order id in it, the queued notice opens nothing when tapped, as the "queued,
        // tapped" row further down shows.
        QVERIFY(added[0].content.userInfo.isEmpty());
        QVERIFY(added[0].content.categoryIdentifier.isEmpty());
        QCOMPARE(added[1].content.title, QStringLiteral("Pedido guardado"));
        QCOMPARE(added[1].content.body, QStringLiteral("Su pedido %1 se ha sincronizado.").arg(shownName));
        // The id goes in as a number, since the tap handling ignores one stored as text.
        QVariantMap userInfo{{N::orderIdKey, qint64(42)}};
        if (name)
            userInfo.insert(N::orderNameKey, *name);
        QCOMPARE(added[1].content.userInfo, userInfo);
        QCOMPARE(added[1].content.categoryIdentifier, QStringLiteral("orderBrochureResponse"));
        for (const auto &request : added) {
            QVERIFY(request.content.defaultSound);
            QCOMPARE(request.trigger, std::optional(TimeIntervalNotificationTrigger{1.0}));
        }
        // Responses are addressed by identifier, so the two notices need different ones for a tap
        // to reach the right one.
        QVERIFY(added[0].identifier != added[1].identifier);

        // The identifier must match the one in the second notice's content: it is what ties the
        // "show" action to that notification.
        const NotificationCategory category{QStringLiteral("orderBrochureResponse"),
                                            {NotificationAction{QStringLiteral("show"), QStringLiteral("Ver pedido"),
                                                                NotificationActionOption::foreground}},
                                            {},
                                            {}};
        QCOMPARE(m_fixture->recordingCenter()->notificationCategories(), QList<NotificationCategory>{category});
        QCOMPARE(m_fixture->recordingCenter()->delegate(), static_cast<UserNotificationCenterDelegate *>(&manager()));
        // Once the upload is over, the id is present and holds the invalid value, which is not the
        // same as an empty optional.
        QCOMPARE(manager().backgroundTaskID(), std::optional<qint64>(OrderSyncManager::invalidBackgroundTask));
        QCOMPARE(manager().uploadsUnderWay(), 0);
    }

    void anUnacceptedUploadLeavesTheDraftForTheTask_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // No answer said what became of the upload: it stays sent, not confirmed, and the
        // next one asks again under its key.
        QTest::addColumn<bool>("unconfirmed");
        // Nothing reaches the peer on this row, so nothing is in doubt. The status and body
        // columns are placeholders here, as the offline branch scripts no answer.
        QTest::newRow("offline") << true << 0 << QByteArray() << false;
        QTest::newRow("refused") << false << 500 << QByteArray("{\"msg\":\"No\"}") << true;
        QTest::newRow("validation errors") << false << 422 << QByteArray("{\"errors\":{\"menu\":[\"Falta\"]}}")
                                           << false;
        // The server's word, without a number: settled, and the draft waits for the task.
        QTest::newRow("accepted without id") << false << 200 << QByteArray("{}") << false;
        // Valid JSON with status 200, yet an array where an object is expected: it neither
        // confirms nor refuses the order, so the upload counts as unconfirmed.
        QTest::newRow("answer not an answer") << false << 200 << QByteArray("[1,2]") << true;
    }
    void anUnacceptedUploadLeavesTheDraftForTheTask()
    {
        QFETCH(bool, offline);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, unconfirmed);
        if (offline) {
            // Waits for a connection that does not come within its time.
            OrderSyncManager::Options options;
            // With a retry every 50 ms, about six tries fit into the 300 ms limit, and the upload
            // gives up well within the ten seconds syncAndWait allows.
            options.resourceTimeoutMs = 300;
            options.connectionRetryMs = 50;
            OrderSyncManager::installShared(std::make_unique<OrderSyncManager>(options));
            m_fixture->goOffline();
        } else
            m_fixture->peer().script(SyncTestFixture::savePath, ScriptedAnswer::json(status, body));
        const SaveBrochuresOrder order = SyncTestFixture::order(barPepe);
        QVERIFY(SyncTestFixture::saveDraft(barPepe, order));
        // Raw bytes are compared instead of the decoded order, so even a rewrite that decodes to
        // the same order but is laid out differently would be caught.
        QFile file(SyncTestFixture::draftPath(barPepe));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        // Closed so that no handle is open on the draft during the upload, and so that the second
        // open reads the file by its path from the start.
        file.close();

        // Taken before the call, so the delay measured below includes the time the upload itself
        // spends before the task is armed.
        const QDateTime called = QDateTime::currentDateTimeUtc();
        QCOMPARE(syncAndWait(order), std::optional(false));

        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        // A failed upload adds no notice of its own; only the queued one from its start is there.
        QCOMPARE(notifications().size(), 1);
        QCOMPARE(notifications().first().content.title, QStringLiteral("Borrador Encolado"));
        QCOMPARE(m_fixture->editingState()->orderIdentifier, std::nullopt);
        QCOMPARE(manager().backgroundTaskID(), std::optional<qint64>(OrderSyncManager::invalidBackgroundTask));
        const QString fileName = barPepe + QStringLiteral(".qzd");
        // The doubt is recorded for a file name, extension included, together with the draft's
        // key, so both are needed to ask for it.
        QCOMPARE(DraftSyncRecords().isUnconfirmed(fileName, *DraftSyncRecords().draftKey(fileName)), unconfirmed);

        // The task is armed for a run one second on, with a network.
        const auto pending = m_fixture->scheduler().pendingTaskRequests();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.first().identifier, QStringLiteral("com.Velmo.brochures"));
        QVERIFY(pending.first().requiresNetworkConnectivity);
        QVERIFY(pending.first().earliestBeginDate.has_value());
        // The bounds leave room for the upload's own time. If the task is armed after the 300 ms
        // offline wait, the delay is about 300 + 1000 = 1300 ms, between 900 and 3000.
        const qint64 delay = called.msecsTo(*pending.first().earliestBeginDate);
        QVERIFY2(delay >= 900 && delay <= 3000, qPrintable(QString::number(delay)));
    }

    // The send screen's own save went out and no answer said what became of it: the upload
    // it then hands the draft to posts it again at once under the draft's key. A back
    // office that honours the key takes it once, and the draft has its number within the
    // moment the server accepts.
    void aSaveWithoutAnAnswerIsAskedAgainAtOnce_data()
    {
        // The first answer varies, but each row leaves the client without a word on the order. The
        // last two wrap an answer numbered 61, so there the peer has an order number to give that
        // the client never sees.
        QTest::addColumn<ScriptedAnswer>("first");
        const ScriptedAnswer numbered = ScriptedAnswer::json(200, "{\"order_id\":61}");
        QTest::newRow("server error") << ScriptedAnswer::json(500, "{\"msg\":\"Error\"}");
        QTest::newRow("too many requests") << ScriptedAnswer::json(429, "{}");
        QTest::newRow("answer lost") << ScriptedAnswer::dropped(numbered);
        QTest::newRow("gateway gave up") << ScriptedAnswer::behindGateway(numbered, 504);
    }
    void aSaveWithoutAnAnswerIsAskedAgainAtOnce()
    {
        QFETCH(ScriptedAnswer, first);
        // Lets the peer recognise a repeated key; the count of orders taken below depends on it.
        m_fixture->peer().honourIdempotencyKeys();
        // The 61 is the number the draft must end with. The 62 is a tripwire: it comes third in
        // the script, so it would show up only if more answers were drawn than the two posts
        // account for.
        m_fixture->peer().script(SyncTestFixture::savePath,
                                 {first, ScriptedAnswer::json(200, "{\"order_id\":61}"),
                                  ScriptedAnswer::json(200, "{\"order_id\":62}")});
        SaveBrochuresOrder order = SyncTestFixture::order(barPepe);
        order.save = OrderRequestType::saveCloud;
        QVERIFY(SyncTestFixture::saveDraft(barPepe, order));

        // As the send screen does: its save, and on its failure the upload.
        QSignalSpy finished(&manager(), &OrderSyncManager::uploadFinished);
        bool failed = false;
        // The order is captured by value because the callback runs later. Capturing the flag by
        // reference is enough, since the function stays in finished.wait until the upload is over.
        OrderSyncManager::uploadSavedDraft(
            order, [](const SaveBrochuresOrderResponse &) {},
            [this, &failed, order](const NetworkError &, const std::optional<QStringList> &) {
                failed = true;
                manager().syncPendingBrochureOrder(order, m_fixture->editingState());
            },
            [] {});
        QVERIFY(finished.wait(10000));
        // The upload is started only from the failure callback, so this confirms that the second
        // post follows a failed save.
        QVERIFY(failed);
        QCOMPARE(finished.first().first().toBool(), true);

        const auto posts = m_fixture->peer().requestsTo(SyncTestFixture::savePath);
        QCOMPARE(posts.size(), 2);
        // An equal, non-empty key on both posts is what makes the second one a repeat instead of a
        // second order.
        const std::optional<QByteArray> key = posts.first().header("Idempotency-Key");
        QVERIFY(key && !key->isEmpty());
        QCOMPARE(posts.last().header("Idempotency-Key"), key);
        QCOMPARE(m_fixture->peer().ordersTaken(SyncTestFixture::savePath), 1);
        QCOMPARE(SyncTestFixture::loadDraft(barPepe)->orderIdentifier, std::optional<qint64>(61));
        QCOMPARE(m_fixture->editingState()->orderIdentifier, std::optional<qint64>(61));
        // Once the number is known, the key must no longer be marked as unconfirmed, or a later
        // upload would go on treating the order as in doubt.
        QVERIFY(!DraftSyncRecords().isUnconfirmed(barPepe + QStringLiteral(".qzd"), QString::fromUtf8(*key)));
        const auto added = notifications();
        // Both notices belong to the upload; the failed save before it adds none.
        QCOMPARE(added.size(), 2);
        QCOMPARE(added.last().content.title, QStringLiteral("Pedido guardado"));
        QCOMPARE(added.last().content.userInfo.value(N::orderIdKey), QVariant(qint64(61)));
    }

    // The back office out of reach when the upload starts (its port refuses): the upload
    // waits for it and posts once it is there, within its time. Unless another account
    // has logged in meanwhile: the draft, set aside with its account's orders, never goes
    // under the new account's token; nor after a logout, under no token.
    void anUploadWaitsForTheBackOffice_data()
    {
        // An empty value means the account stays the same. Either of the others must end the
        // upload without a request.
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("the same account") << QString();
        QTest::newRow("another account logged in meanwhile") << "another login";
        QTest::newRow("logged out meanwhile") << "logout";
    }
    void anUploadWaitsForTheBackOffice()
    {
        QFETCH(QString, meanwhile);
        const bool otherAccountMeanwhile = !meanwhile.isEmpty();
        OrderSyncManager::Options options;
        options.connectionRetryMs = 50;
        OrderSyncManager::installShared(std::make_unique<OrderSyncManager>(options));
        const QString ana = QStringLiteral("ana@velmo.es");
        // The orders on disk and the token are given to the same account before the draft is
        // saved, so that the later login or logout is a real change of owner.
        QVERIFY(OrderAccounts().takeOver(ana));
        NetworkManager::shared().setAccessTokenAccount(ana);
        // A failed check returns from the function at once, as does the early return below, so the
        // token account and the folder of set-aside orders are cleared by a guard. Otherwise they
        // would carry over into the next row.
        const auto cleanUp = qScopeGuard([] {
            NetworkManager::shared().setAccessTokenAccount(std::nullopt);
            QDir(OrderAccounts::waitingFolder()).removeRecursively();
        });
        m_fixture->goOffline();
        const SaveBrochuresOrder order = SyncTestFixture::order(barPepe);
        QVERIFY(SyncTestFixture::saveDraft(barPepe, order));
        QSignalSpy finished(&manager(), &OrderSyncManager::uploadFinished);
        QSignalSpy waiting(&manager(), &OrderSyncManager::waitingForConnection);
        manager().syncPendingBrochureOrder(order, m_fixture->editingState());
        // Waits until the manager reports that it is waiting, so that the change of account falls
        // after the upload has started and before it could post.
        QTRY_VERIFY_WITH_TIMEOUT(waiting.size() >= 1, 5000);
        QCOMPARE(finished.size(), 0);
        if (meanwhile == QLatin1String("another login")) {
            const QString bea = QStringLiteral("bea@velmo.es");
            QVERIFY(OrderAccounts().takeOver(bea));
            NetworkManager::shared().setAccessTokenAccount(bea);
        } else if (meanwhile == QLatin1String("logout")) {
            endSession();
        }

        // A second peer takes the very port the upload has been trying, so a later retry finds it
        // without a new call to the manager.
        BackofficePeer back;
        QVERIFY(back.start(m_fixture->offlinePort()));
        back.script(SyncTestFixture::savePath, ScriptedAnswer::json(200, "{\"order_id\":71}"));
        QVERIFY(finished.wait(10000));
        // After a change of account the upload still ends, with false, instead of waiting on; the
        // request count at the new peer shows that nothing was posted.
        QCOMPARE(finished.first().first().toBool(), !otherAccountMeanwhile);
        QCOMPARE(back.requestsTo(SyncTestFixture::savePath).size(), otherAccountMeanwhile ? 0 : 1);
        // The draft has been set aside with its account's orders, so the checks below, which
        // dereference the loaded draft, apply only to the unchanged account.
        if (otherAccountMeanwhile)
            return;
        QCOMPARE(SyncTestFixture::loadDraft(barPepe)->orderIdentifier, std::optional<qint64>(71));
        QCOMPARE(notifications().last().content.title, QStringLiteral("Pedido guardado"));
    }

    // The mark that keeps the draft's key cannot be written (its place on the disk is
    // taken by a folder): neither the send screen's save nor the upload goes out, the
    // draft stays as it was, and the save says so. Once the mark can be written, the
    // next upload goes.
    void noUploadGoesOutWithoutItsMark_data()
    {
        // The same obstacle is met on both ways out: the save made directly by the send screen,
        // and the upload through syncPendingBrochureOrder.
        QTest::addColumn<bool>("sendScreen");
        QTest::newRow("send screen's save") << true;
        QTest::newRow("upload") << false;
    }
    void noUploadGoesOutWithoutItsMark()
    {
        QFETCH(bool, sendScreen);
        m_fixture->acceptSaves(81);
        const SaveBrochuresOrder order = SyncTestFixture::order(barPepe);
        QVERIFY(SyncTestFixture::saveDraft(barPepe, order));
        const QString mark = QDir(DraftSyncRecords().draftsFolder())
                                 .filePath(OrderDiskManager::syncRecordsFolderName() + QStringLiteral("/")
                                           + barPepe + QStringLiteral(".qzd.sent"));
        // mkpath creates the records folder if needed and then a folder named "Bar Pepe.qzd.sent"
        // where the mark file belongs, so opening that path as a file to write fails.
        QVERIFY(QDir().mkpath(mark));

        if (sendScreen) {
            std::optional<QStringList> messages;
            bool failed = false;
            OrderSyncManager::uploadSavedDraft(
                order, [](const SaveBrochuresOrderResponse &) {},
                [&](const NetworkError &, const std::optional<QStringList> &shown) {
                    failed = true;
                    messages = shown;
                },
                [] {});
            // This path reports through its callbacks and not through uploadFinished, so the flag
            // is polled instead of a spy.
            QTRY_VERIFY_WITH_TIMEOUT(failed, 5000);
            QCOMPARE(messages, std::optional<QStringList>(QStringList{
                                   QStringLiteral("Su pedido se encuentra guardado en local, pero no se ha podido "
                                                  "sincronizar.")}));
        } else {
            QCOMPARE(syncAndWait(order), std::optional(false));
            // The upload path leaves the draft to the background task, as it does after other
            // failures.
            QCOMPARE(m_fixture->scheduler().pendingTaskRequests().size(), 1);
        }
        // The peer was set to accept with 81, so an empty list means that the attempt stopped
        // before anything was sent.
        QVERIFY(m_fixture->peer().requestsTo(SyncTestFixture::savePath).isEmpty());
        QCOMPARE(SyncTestFixture::loadDraft(barPepe), std::optional(order));

        // Removes the blocking folder itself as well as its contents, which frees the path for the
        // mark file.
        QVERIFY(QDir(mark).removeRecursively());
        QCOMPARE(syncAndWait(order), std::optional(true));
        // The peer counts requests over the whole test, so a total of 1 also confirms that the
        // blocked attempt sent nothing.
        QCOMPARE(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 1);
        QCOMPARE(SyncTestFixture::loadDraft(barPepe)->orderIdentifier, std::optional<qint64>(81));
    }

    void notificationsNotAllowedDoNotStopTheUpload_data()
    {
        // Provisional permission is treated like a refusal here: none of the three statuses lets a
        // notice through.
        QTest::addColumn<NotificationAuthorizationStatus>("status");
        QTest::newRow("denied") << NotificationAuthorizationStatus::denied;
        QTest::newRow("not determined") << NotificationAuthorizationStatus::notDetermined;
        QTest::newRow("provisional") << NotificationAuthorizationStatus::provisional;
    }
    void notificationsNotAllowedDoNotStopTheUpload()
    {
        QFETCH(NotificationAuthorizationStatus, status);
        m_fixture->recordingCenter()->setAuthorizationStatus(status);
        m_fixture->acceptSaves(9);
        const SaveBrochuresOrder order = SyncTestFixture::order(barPepe);
        QVERIFY(SyncTestFixture::saveDraft(barPepe, order));
        QCOMPARE(syncAndWait(order), std::optional(true));
        // Neither the queued notice nor the result is added, while the draft still gets its id.
        QVERIFY(notifications().isEmpty());
        QCOMPARE(SyncTestFixture::loadDraft(barPepe)->orderIdentifier, std::optional<qint64>(9));
    }

    // The draft is read again when the answer comes: what the user saved meanwhile
    // stays, with the id added.
    void anEditSavedDuringTheUploadIsKept()
    {
        // The delay of 400 leaves time to save an edit between the request's arrival and its
        // answer.
        m_fixture->acceptSaves(77, 400);
        const SaveBrochuresOrder order = SyncTestFixture::order(barPepe);
        QVERIFY(SyncTestFixture::saveDraft(barPepe, order));
        QSignalSpy finished(&manager(), &OrderSyncManager::uploadFinished);
        manager().syncPendingBrochureOrder(order, m_fixture->editingState());
        // Once the request is at the peer, its body can no longer pick up the edit. Saving earlier
        // would not prove that the draft is read again when the answer comes.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 1, 5000);

        SaveBrochuresOrder edited = order;
        // One nested field and one flag change, so a rewrite made from the order that was posted
        // would lose both. The draft keeps its name although the customer's name changes, so the
        // same file is overwritten.
        edited.menu.customer.name = QStringLiteral("Bar Pepe (terraza)");
        edited.printedMyself = !order.printedMyself;
        QVERIFY(SyncTestFixture::saveDraft(barPepe, edited));
        QVERIFY(finished.wait(10000));

        SaveBrochuresOrder expected = edited;
        expected.orderIdentifier = 77;
        QCOMPARE(SyncTestFixture::loadDraft(barPepe), std::optional(expected));
    }

    // Two uploads under way at once each end on their own session: the first to end
    // does not cut the other's request, and a request of another screen meanwhile
    // goes through the client's own session.
    void overlappingUploadsDoNotCutEachOther()
    {
        int served = 0;
        m_fixture->peer().setFallback([&served](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            if (request.path != SyncTestFixture::savePath)
                return ScriptedAnswer::json(200, "{\"msg\":\"ok\"}");
            // A's answer is held back by 600 and B's by 50. A arrives first and gets 101, B gets
            // 102, and B's answer is due while A's request is still open.
            const bool first = request.jsonBody().value(QStringLiteral("name_archive_tablet")).toString() == QStringLiteral("A");
            return ScriptedAnswer::json(200, "{\"order_id\":" + QByteArray::number(100 + ++served) + "}",
                                        first ? 600 : 50);
        });
        QVERIFY(SyncTestFixture::saveDraft(QStringLiteral("A"), SyncTestFixture::order(QStringLiteral("A"))));
        QVERIFY(SyncTestFixture::saveDraft(QStringLiteral("B"), SyncTestFixture::order(QStringLiteral("B"))));

        QSignalSpy finished(&manager(), &OrderSyncManager::uploadFinished);
        manager().syncPendingBrochureOrder(SyncTestFixture::order(QStringLiteral("A")), m_fixture->editingState());
        // A must already be at the peer when B starts; otherwise the two might not overlap at all.
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 1, 5000);
        manager().syncPendingBrochureOrder(SyncTestFixture::order(QStringLiteral("B")), m_fixture->editingState());
        QCOMPARE(manager().uploadsUnderWay(), 2);
        const http::Session *clientSession = NetworkManager::shared().sessionManager();

        // Waits for both signals without fixing which comes first, and each must report success.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
        QCOMPARE(finished[0].first().toBool(), true);
        QCOMPARE(finished[1].first().toBool(), true);
        QVERIFY(SyncTestFixture::loadDraft(QStringLiteral("A"))->orderIdentifier.has_value());
        QVERIFY(SyncTestFixture::loadDraft(QStringLiteral("B"))->orderIdentifier.has_value());
        QCOMPARE(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 2);
        // The same object as during the uploads: neither of them put its own session in the
        // client's place.
        QCOMPARE(NetworkManager::shared().sessionManager(), clientSession);
        QVERIFY(clientSession->configuration().identifier.isEmpty());
    }

    // The app's background time runs out before the answer: the upload is given up
    // as expired, and the answer that still comes rewrites the draft and notifies.
    void anAnswerAfterExpiryStillRewritesTheDraft()
    {
        // The background time is cut to 100 while the answer takes 500, so expiry comes well
        // before the answer.
        OrderSyncManager::installShared(std::make_unique<OrderSyncManager>(OrderSyncManager::Options{100}));
        m_fixture->acceptSaves(55, 500);
        const SaveBrochuresOrder order = SyncTestFixture::order(barPepe);
        QVERIFY(SyncTestFixture::saveDraft(barPepe, order));
        QSignalSpy finished(&manager(), &OrderSyncManager::uploadFinished);
        // Must be registered before the upload starts. QTest also fails the test if the message
        // never appears, so this line checks that the expiry took place.
        QTest::ignoreMessage(QtInfoMsg, "background sync expired");
        manager().syncPendingBrochureOrder(order, m_fixture->editingState());
        QTRY_COMPARE_WITH_TIMEOUT(manager().backgroundTaskID(), std::optional<qint64>(OrderSyncManager::invalidBackgroundTask),
                                  3000);
        // Expiry ends the background task but not the upload: uploadFinished is still to come, and
        // it reports success once the answer is in.
        QCOMPARE(finished.size(), 0);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(SyncTestFixture::loadDraft(barPepe)->orderIdentifier, std::optional<qint64>(55));
        QCOMPARE(notifications().last().content.title, QStringLiteral("Pedido guardado"));
    }

    void aTapOpensTheOrdersOnlyForASyncedOrder_data()
    {
        // A response opens the orders only if it is a tap or the "show" action and the user info
        // holds a numeric id. The last three rows each break one of these conditions.
        QTest::addColumn<QVariantMap>("userInfo");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("opens");
        const QVariantMap synced{{N::orderIdKey, qint64(42)}, {N::orderNameKey, barPepe}};
        QTest::newRow("synced, tapped") << synced << NotificationResponse::defaultActionIdentifier << true;
        QTest::newRow("synced, Ver pedido") << synced << QStringLiteral("show") << true;
        QTest::newRow("synced, dismissed") << synced << NotificationResponse::dismissActionIdentifier << false;
        QTest::newRow("queued, tapped") << QVariantMap() << NotificationResponse::defaultActionIdentifier << false;
        QTest::newRow("id as text") << QVariantMap{{N::orderIdKey, QStringLiteral("42")}}
                                    << NotificationResponse::defaultActionIdentifier << false;
    }
    void aTapOpensTheOrdersOnlyForASyncedOrder()
    {
        QFETCH(QVariantMap, userInfo);
        QFETCH(QString, action);
        QFETCH(bool, opens);
        ReloadOrdersCounter reloads;
        RecordingNotificationCenter *center = m_fixture->recordingCenter();
        // Set by hand because no upload runs in this test; in the upload tests the manager is
        // found as the delegate afterwards.
        center->setDelegate(&manager());
        center->addNotificationRequest(N::makeLocalNotificationRequest(QStringLiteral("t"), QStringLiteral("b"), userInfo));

        // The identifier is read back from the recorded request, as the test does not choose it.
        // The response is expected to be delivered on every row, so only the reload count tells
        // them apart.
        QVERIFY(center->respond(center->addedRequests().first().identifier, action));
        // The screen itself is opened through the app delegate's opener (the orders
        // navigation test); here the lists are told to reload.
        QCOMPARE(reloads.count, opens ? 1 : 0);
    }

    // From the current editing state: an order that cannot be built (no brochure
    // section open) sends nothing now and leaves the draft to the task; a built one
    // goes as a save in the cloud.
    void theOrderComesFromTheCurrentEditingState()
    {
        // Checked straight after the call with no waiting: when no order can be built, the task is
        // armed at once and no upload begins.
        manager().syncPendingBrochureOrder();
        QCOMPARE(m_fixture->scheduler().pendingTaskRequests().size(), 1);
        QCOMPARE(manager().uploadsUnderWay(), 0);

        m_fixture->acceptSaves(5);
        const SaveBrochuresOrder order = SyncTestFixture::order(barPepe);
        // Stands in for an open brochure section. The order is captured by value because the
        // builder is stored in the manager and called later.
        manager().setOrderBuilder([order] { return std::optional(order); });
        QSignalSpy finished(&manager(), &OrderSyncManager::uploadFinished);
        manager().syncPendingBrochureOrder();
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_fixture->peer().requestsTo(SyncTestFixture::savePath).first().jsonBody().value(QStringLiteral("save")).toInt(), 3);
        // No draft was saved in this test, so the id has only the editing state to go to.
        QCOMPARE(m_fixture->editingState()->orderIdentifier, std::optional<qint64>(5));
    }
};

// Uses a QCoreApplication, which gives the spies and timeouts their event loop without needing a
// display. The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestOrderSyncManager)
#include "tst_ordersyncmanager.moc"

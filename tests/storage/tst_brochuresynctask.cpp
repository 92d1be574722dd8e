#include "storage/BrochureSyncTask.h"

#include "SyncTestFixture.h"
#include "core/base/OrderKey.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/usernotifications/RecordingNotificationCenter.h"
#include "storage/BrochureSyncNotifications.h"
#include "session/NetworkManager.h"
#include "storage/DraftSyncRecords.h"
#include "storage/OrderAccounts.h"
#include "storage/OrderSyncManager.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

Q_DECLARE_METATYPE(ScriptedAnswer)

using Dir = OrderDiskManager::DirectoryName;
namespace N = BrochureSyncNotifications;

namespace {
QStringList sentNames(const QList<RecordedRequest> &requests)
{
    QStringList names;
    for (const auto &request : requests)
        names.append(request.jsonBody().value(QStringLiteral("name_archive_tablet")).toString());
    return names;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
}

// The background task "com.Velmo.brochures" run by the real scheduler against the peer:
// which drafts a run sends, what an accepted draft becomes, and the headless mode.
class TestBrochureSyncTask : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SyncTestFixture> m_fixture;

    BackgroundTaskScheduler &scheduler() { return m_fixture->scheduler(); }

    // Makes the pending sync run due now (the app's own requests wait a second) and
    // launches it; false when the scheduler launched nothing.
    bool launchWhenDue()
    {
        const BackgroundTaskRequest due{BrochureSyncTask::identifier, QDateTime::currentDateTimeUtc().addMSecs(-1), true};
        return scheduler().submit(due) && scheduler().runDueTasks() == 1;
    }

    // Launches the pending sync run once it is due and waits for its end; whether it
    // succeeded (nothing when it did not end in time).
    std::optional<bool> runOnce()
    {
        QSignalSpy finished(&scheduler(), &BackgroundTaskScheduler::taskFinished);
        if (!launchWhenDue() || !finished.wait(10000))
            return std::nullopt;
        return finished.first().at(1).toBool();
    }

    void saveDrafts(const QStringList &names)
    {
        for (const QString &name : names)
            QVERIFY(SyncTestFixture::saveDraft(name, SyncTestFixture::order(name)));
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_fixture = std::make_unique<SyncTestFixture>();
        QString error;
        QVERIFY2(m_fixture->setUp(&error), qPrintable(error));
        BrochureSyncTask::scheduleBrochuresSync();
    }
    void cleanup() { m_fixture.reset(); }

    void aRunWithNothingToSendCompletesAtOnce_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no draft") << QByteArray();
        QTest::newRow("only a draft the server has") << QByteArray("with id");
        QTest::newRow("only a damaged draft") << QByteArray("{\"save\":");
    }
    void aRunWithNothingToSendCompletesAtOnce()
    {
        QFETCH(QByteArray, content);
        if (content == "with id") {
            SaveBrochuresOrder order = SyncTestFixture::order(QStringLiteral("Enviado"));
            order.orderIdentifier = 12;
            QVERIFY(SyncTestFixture::saveDraft(QStringLiteral("Enviado"), order));
        } else if (!content.isEmpty()) {
            QFile file(SyncTestFixture::draftPath(QStringLiteral("Roto")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        m_fixture->acceptSaves(1);
        QCOMPARE(runOnce(), std::optional(true));
        QVERIFY(m_fixture->peer().requestsTo(SyncTestFixture::savePath).isEmpty());
        QVERIFY(m_fixture->recordingCenter()->addedRequests().isEmpty());
        // The run asked for the next one before anything else.
        QCOMPARE(scheduler().pendingTaskRequests().size(), 1);
        if (!content.isEmpty() && content != "with id")
            QVERIFY(QFile::exists(SyncTestFixture::draftPath(QStringLiteral("Roto"))));
    }

    // A draft whose mark that keeps its key cannot be written (its place on the disk is
    // taken by a folder) is not sent by the run; the other draft is, and the next run
    // sends the first once its mark can be written.
    void aDraftWithoutItsMarkWaitsForALaterRun()
    {
        m_fixture->acceptSaves(90);
        saveDrafts({QStringLiteral("A"), QStringLiteral("B")});
        const QString mark = QDir(DraftSyncRecords().draftsFolder())
                                 .filePath(OrderDiskManager::syncRecordsFolderName() + QStringLiteral("/A.qzd.sent"));
        QVERIFY(QDir().mkpath(mark));

        QCOMPARE(runOnce(), std::optional(true));
        auto posts = m_fixture->peer().requestsTo(SyncTestFixture::savePath);
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().jsonBody().value(QStringLiteral("name_archive_tablet")).toString(), QStringLiteral("B"));
        QCOMPARE(SyncTestFixture::loadDraft(QStringLiteral("A"))->orderIdentifier, std::nullopt);
        QCOMPARE(SyncTestFixture::loadDraft(QStringLiteral("B"))->orderIdentifier, std::optional<qint64>(90));

        QVERIFY(QDir(mark).removeRecursively());
        QCOMPARE(runOnce(), std::optional(true));
        posts = m_fixture->peer().requestsTo(SyncTestFixture::savePath);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(SyncTestFixture::loadDraft(QStringLiteral("A"))->orderIdentifier, std::optional<qint64>(91));
    }

    // A run sends the drafts of the orders folder only under the token of the account
    // they belong to; a token no login has named (the system timer's run) becomes theirs,
    // and drafts kept before accounts were recorded go with the login in use.
    void aRunSendsOnlyUnderTheTokenOfTheDraftsAccount_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("tokenAccount");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("tokenAccountAfter");
        const QString ana = QStringLiteral("ana@velmo.es");
        const QString bea = QStringLiteral("bea@velmo.es");
        QTest::newRow("the token's account") << ana << ana << 1 << ana;
        QTest::newRow("another account's token") << ana << bea << 0 << bea;
        QTest::newRow("a token nobody named") << ana << "" << 1 << ana;
        QTest::newRow("drafts kept before accounts were recorded") << "" << bea << 1 << bea;
    }
    void aRunSendsOnlyUnderTheTokenOfTheDraftsAccount()
    {
        QFETCH(QString, owner);
        QFETCH(QString, tokenAccount);
        QFETCH(int, sent);
        QFETCH(QString, tokenAccountAfter);
        saveDrafts({QStringLiteral("A")});
        if (!owner.isEmpty())
            QVERIFY(OrderAccounts().takeOver(owner));
        NetworkManager &client = NetworkManager::shared();
        client.setAccessTokenAccount(tokenAccount.isEmpty() ? std::nullopt : std::optional<QString>(tokenAccount));
        m_fixture->acceptSaves(501);

        QCOMPARE(runOnce(), std::optional(true));
        const auto posts = m_fixture->peer().requestsTo(SyncTestFixture::savePath);
        QCOMPARE(posts.size(), sent);
        for (const RecordedRequest &post : posts)
            QCOMPARE(post.header("Authorization"), QByteArray("Bearer ") + SyncTestFixture::token);
        QCOMPARE(client.accessTokenAccount(), std::optional<QString>(tokenAccountAfter));
        // What was not sent stays, for its account.
        QVERIFY(SyncTestFixture::loadDraft(QStringLiteral("A")));
    }

    void threeDraftsWithoutIdGoTwoPerRun()
    {
        saveDrafts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        SaveBrochuresOrder sent = SyncTestFixture::order(QStringLiteral("D"));
        sent.orderIdentifier = 900;
        QVERIFY(SyncTestFixture::saveDraft(QStringLiteral("D"), sent));
        m_fixture->editingState()->fileName = QStringLiteral("B");
        m_fixture->acceptSaves(501);

        QCOMPARE(runOnce(), std::optional(true));
        const QStringList first = sentNames(m_fixture->peer().requestsTo(SyncTestFixture::savePath));
        QCOMPARE(first.size(), 2);
        QCOMPARE(m_fixture->recordingCenter()->addedRequests().size(), 2);

        QCOMPARE(runOnce(), std::optional(true));
        const auto posts = m_fixture->peer().requestsTo(SyncTestFixture::savePath);
        QCOMPARE(sorted(sentNames(posts)), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        for (const auto &post : posts) {
            QCOMPARE(post.jsonBody().value(QStringLiteral("save")).toInt(), 3);
            QCOMPARE(post.header("Authorization"), std::optional<QByteArray>("Bearer " + SyncTestFixture::token));
        }

        QCOMPARE(runOnce(), std::optional(true));
        QCOMPARE(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 3);

        // Each accepted draft has its id; the draft sent before keeps its own.
        QList<qint64> ids;
        for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            const auto draft = SyncTestFixture::loadDraft(name);
            QVERIFY(draft && draft->orderIdentifier);
            SaveBrochuresOrder expected = SyncTestFixture::order(name);
            expected.orderIdentifier = draft->orderIdentifier;
            QCOMPARE(*draft, expected);
            ids.append(*draft->orderIdentifier);
        }
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, (QList<qint64>{501, 502, 503}));
        QCOMPARE(SyncTestFixture::loadDraft(QStringLiteral("D"))->orderIdentifier, std::optional<qint64>(900));
        QCOMPARE(m_fixture->editingState()->orderIdentifier, SyncTestFixture::loadDraft(QStringLiteral("B"))->orderIdentifier);

        // The task's notification: no category, so no button.
        const auto added = m_fixture->recordingCenter()->addedRequests();
        QCOMPARE(added.size(), 3);
        for (const auto &request : added) {
            QCOMPARE(request.content.title, QStringLiteral("Pedido guardado"));
            QVERIFY(request.content.categoryIdentifier.isEmpty());
            const QString name = request.content.userInfo.value(N::orderNameKey).toString();
            QCOMPARE(request.content.body, QStringLiteral("Su pedido %1 se ha sincronizado.").arg(name));
            QCOMPARE(request.content.userInfo.value(N::orderIdKey).value<qint64>(),
                     *SyncTestFixture::loadDraft(name)->orderIdentifier);
        }
    }

    // The listed draft is what gets the id, even when the name inside it names no file.
    void theListedDraftIsRewrittenWhateverNameItCarries()
    {
        QVERIFY(SyncTestFixture::saveDraft(QStringLiteral("Copia"), SyncTestFixture::order(QStringLiteral("Original"))));
        m_fixture->acceptSaves(61);
        QCOMPARE(runOnce(), std::optional(true));
        QCOMPARE(SyncTestFixture::loadDraft(QStringLiteral("Copia"))->orderIdentifier, std::optional<qint64>(61));
        QCOMPARE(runOnce(), std::optional(true));
        QCOMPARE(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 1);
    }

    void aDraftIsNeverPostedByTwoUploadsAtOnce_data()
    {
        QTest::addColumn<bool>("immediateUploadFirst");
        QTest::newRow("the send screen's upload under way") << true;
        QTest::newRow("the task's upload under way") << false;
    }
    void aDraftIsNeverPostedByTwoUploadsAtOnce()
    {
        QFETCH(bool, immediateUploadFirst);
        const QString pepe = QStringLiteral("Bar Pepe");
        saveDrafts({pepe, QStringLiteral("Otro")});
        m_fixture->acceptSaves(70, 500);
        OrderSyncManager &manager = OrderSyncManager::shared();
        QSignalSpy uploads(&manager, &OrderSyncManager::uploadFinished);
        QSignalSpy runs(&scheduler(), &BackgroundTaskScheduler::taskFinished);

        if (immediateUploadFirst) {
            manager.syncPendingBrochureOrder(SyncTestFixture::order(pepe), m_fixture->editingState());
            QTRY_COMPARE_WITH_TIMEOUT(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 1, 5000);
            BrochureSyncTask::scheduleBrochuresSync();
            QVERIFY(launchWhenDue());
        } else {
            QVERIFY(launchWhenDue());
            QTRY_COMPARE_WITH_TIMEOUT(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 2, 5000);
            manager.syncPendingBrochureOrder(SyncTestFixture::order(pepe), m_fixture->editingState());
        }
        QTRY_COMPARE_WITH_TIMEOUT(uploads.size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(runs.size(), 1, 10000);
        QCOMPARE(runs.first().at(1).toBool(), true);

        const QStringList names = sentNames(m_fixture->peer().requestsTo(SyncTestFixture::savePath));
        QCOMPARE(names.count(pepe), 1);
        QCOMPARE(names.count(QStringLiteral("Otro")), 1);
        QCOMPARE(uploads.first().first().toBool(), immediateUploadFirst);
        QVERIFY(SyncTestFixture::loadDraft(pepe)->orderIdentifier.has_value());
        QVERIFY(SyncTestFixture::loadDraft(QStringLiteral("Otro"))->orderIdentifier.has_value());

        // Later runs find nothing left to send.
        QCOMPARE(runOnce(), std::optional(true));
        QCOMPARE(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 2);
    }

    void refusedDraftsTakeTheirTurn()
    {
        saveDrafts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QFile file(SyncTestFixture::draftPath(QStringLiteral("A")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        m_fixture->peer().script(SyncTestFixture::savePath, ScriptedAnswer::json(500, "{\"msg\":\"Error\"}"));

        // Failed uploads still complete the run.
        QCOMPARE(runOnce(), std::optional(true));
        const QStringList first = sentNames(m_fixture->peer().requestsTo(SyncTestFixture::savePath));
        QCOMPARE(first.size(), 2);
        QCOMPARE(runOnce(), std::optional(true));
        const QStringList second = sentNames(m_fixture->peer().requestsTo(SyncTestFixture::savePath)).mid(2);
        QCOMPARE(second.size(), 2);
        // The draft left out of the first run is in the second, with one tried before.
        QStringList left{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        for (const QString &name : first)
            left.removeOne(name);
        QCOMPARE(left.size(), 1);
        QVERIFY(second.contains(left.first()));
        QVERIFY(first.contains(second.first() == left.first() ? second.last() : second.first()));

        QVERIFY(m_fixture->recordingCenter()->addedRequests().isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void aRunTakesTheLeastRecentlyTriedFirst()
    {
        saveDrafts({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const DraftSyncRecords records;
        records.recordAttempt(QStringLiteral("A.qzd"), now.addSecs(-3600));
        records.recordAttempt(QStringLiteral("B.qzd"), now.addSecs(-7200));
        records.recordAttempt(QStringLiteral("D.qzd"), now.addSecs(-10));
        m_fixture->peer().script(SyncTestFixture::savePath, ScriptedAnswer::json(500, "{\"msg\":\"Error\"}"));
        QCOMPARE(runOnce(), std::optional(true));
        QCOMPARE(sorted(sentNames(m_fixture->peer().requestsTo(SyncTestFixture::savePath))),
                 (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
        QVERIFY(*records.lastAttempt(QStringLiteral("B.qzd")) >= now);
    }

    void oneAcceptedAndOneRefused()
    {
        saveDrafts({QStringLiteral("Bien"), QStringLiteral("Mal")});
        m_fixture->peer().setFallback([](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            if (request.jsonBody().value(QStringLiteral("name_archive_tablet")).toString() == QStringLiteral("Mal"))
                return ScriptedAnswer::json(500, "{\"msg\":\"Error\"}");
            return ScriptedAnswer::json(200, "{\"order_id\":8}");
        });
        QCOMPARE(runOnce(), std::optional(true));
        QCOMPARE(SyncTestFixture::loadDraft(QStringLiteral("Bien"))->orderIdentifier, std::optional<qint64>(8));
        QCOMPARE(SyncTestFixture::loadDraft(QStringLiteral("Mal"))->orderIdentifier, std::nullopt);
        QCOMPARE(m_fixture->recordingCenter()->addedRequests().size(), 1);
    }

    // The server has the order even when the draft could not take its id: no later
    // run posts it again, and one rewrites it once the disk lets it.
    void anAcceptedDraftIsNotSentAgainWhenItsRewriteFailed()
    {
        const QString pepe = QStringLiteral("Bar Pepe");
        saveDrafts({pepe});
        m_fixture->acceptSaves(88);
        OrderDiskManager::setBeforeCommitHookForTesting(
            [](const QString &path) { return !path.endsWith(QStringLiteral("/Bar Pepe.qzd")); });
        QCOMPARE(runOnce(), std::optional(true));
        QCOMPARE(SyncTestFixture::loadDraft(pepe)->orderIdentifier, std::nullopt);
        QCOMPARE(DraftSyncRecords().acceptedIdentifier(pepe + QStringLiteral(".qzd")), std::optional<qint64>(88));
        QCOMPARE(m_fixture->recordingCenter()->addedRequests().size(), 1);

        QCOMPARE(runOnce(), std::optional(true));
        QCOMPARE(SyncTestFixture::loadDraft(pepe)->orderIdentifier, std::nullopt);
        OrderDiskManager::setBeforeCommitHookForTesting({});
        QCOMPARE(runOnce(), std::optional(true));
        QCOMPARE(SyncTestFixture::loadDraft(pepe)->orderIdentifier, std::optional<qint64>(88));
        QCOMPARE(DraftSyncRecords().acceptedIdentifier(pepe + QStringLiteral(".qzd")), std::nullopt);
        QCOMPARE(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 1);

        // A new draft saved under the name later is a new order of its own.
        QVERIFY(OrderDiskManager::shared().deleteOrder<SaveBrochuresOrder>(pepe + QStringLiteral(".qzd"), Dir::draft));
        saveDrafts({pepe});
        QCOMPARE(runOnce(), std::optional(true));
        QCOMPARE(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 2);
    }

    // Time runs out before the answers: the run ends as failed, and the answers that
    // still come rewrite the drafts and tell the user.
    void answersAfterExpiryStillCount()
    {
        m_fixture = std::make_unique<SyncTestFixture>();
        QString error;
        QVERIFY2(m_fixture->setUp(&error, 150), qPrintable(error));
        saveDrafts({QStringLiteral("Tarde")});
        m_fixture->acceptSaves(640, 600);
        QSignalSpy finished(&scheduler(), &BackgroundTaskScheduler::taskFinished);
        QVERIFY(launchWhenDue());
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().at(1).toBool(), false);
        QCOMPARE(finished.first().at(2).toBool(), true);
        QCOMPARE(SyncTestFixture::loadDraft(QStringLiteral("Tarde"))->orderIdentifier, std::nullopt);

        QTRY_COMPARE_WITH_TIMEOUT(SyncTestFixture::loadDraft(QStringLiteral("Tarde"))->orderIdentifier,
                                  std::optional<qint64>(640), 5000);
        QCOMPARE(m_fixture->recordingCenter()->addedRequests().size(), 1);
        QCOMPARE(finished.size(), 1);
    }

    // Every name the store takes leaves room for the files kept beside the draft: it
    // is saved, overwritten, sent once and marked as sent. A longer name is refused;
    // a draft saved under one before (written straight to disk here) moves once under
    // a name that fits and is sent once too.
    void draftNameLengthsAroundTheLimit_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("acceptedByTheStore");
        const auto as = [](qsizetype count) { return QString(count, QLatin1Char('a')); };
        const qsizetype limit = OrderDiskManager::maximumNameLength;
        QTest::newRow("one under the limit") << as(limit - 1) << true;
        QTest::newRow("at the limit") << as(limit) << true;
        QTest::newRow("at the limit in two-byte letters") << QString(limit / 2, QChar(0xF1)) << true;
        QTest::newRow("one over the limit") << as(limit + 1) << false;
        QTest::newRow("one two-byte letter over") << (as(limit - 1) + QChar(0xF1)) << false;
        QTest::newRow("245 bytes") << as(245) << false;
        QTest::newRow("247 bytes") << as(247) << false;
    }
    void draftNameLengthsAroundTheLimit()
    {
        QFETCH(QString, name);
        QFETCH(bool, acceptedByTheStore);
        m_fixture->acceptSaves(300);
        const OrderDiskManager &store = OrderDiskManager::shared();
        const QString fileName = name + QStringLiteral(".qzd");
        SaveBrochuresOrder order = SyncTestFixture::order(name);

        QCOMPARE(store.saveOrder(name, order, Dir::draft), acceptedByTheStore);
        if (acceptedByTheStore) {
            order.withPennant = !order.withPennant;
            QVERIFY(store.overwriteOrder(order, fileName, Dir::draft));
            QCOMPARE(SyncTestFixture::loadDraft(name), std::optional(order));
        } else {
            QVERIFY(!QFile::exists(SyncTestFixture::draftPath(name)));
            QFile legacy(SyncTestFixture::draftPath(name));
            if (!legacy.open(QIODevice::WriteOnly))
                QSKIP("the file system refuses so long a name");
            legacy.write(*encodeJSON(order));
            legacy.close();
        }

        for (int run = 0; run < 3; ++run)
            QCOMPARE(runOnce(), std::optional(true));
        const int posts = int(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size());
        // A legacy draft is found under the name it was moved to.
        const QList<StoredOrderFile> listed = store.listOrderFiles<SaveBrochuresOrder>(Dir::draft);
        QCOMPARE(listed.size(), 1);
        const auto draft = store.loadOrder<SaveBrochuresOrder>(listed.first().fileName, Dir::draft);
        QVERIFY(draft);
        if (acceptedByTheStore) {
            QCOMPARE(posts, 1);
            QCOMPARE(draft->orderIdentifier, std::optional<qint64>(300));
            QCOMPARE(DraftSyncRecords().acceptedIdentifier(fileName), std::nullopt);
            // Once more by hand, as the send screen's upload does.
            QVERIFY(DraftSyncRecords().markSynced(fileName, 301));
            QCOMPARE(SyncTestFixture::loadDraft(name)->orderIdentifier, std::optional<qint64>(301));
        } else {
            QCOMPARE(posts, 1);
            QCOMPARE(draft->orderIdentifier, std::optional<qint64>(300));
        }
    }

    // A draft saved before names were limited, under a name with no room left for its
    // records: under that name it could be sent but never take its id. It moves once
    // under a name within the limit, keeping its content and its creation date, and
    // goes exactly once, whether the runs find it or an immediate upload names it.
    void aLegacyLongDraftIsRenamedAndSentOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("immediateUpload");
        for (const int bytes : {201, 230, 251}) {
            QTest::addRow("%d bytes, three runs", bytes) << QString(bytes, QLatin1Char('b')) << false;
            QTest::addRow("%d bytes, immediate upload then two runs", bytes) << QString(bytes, QLatin1Char('b')) << true;
        }
        // Cut at a whole letter, never inside one.
        QTest::newRow("two-byte letters, three runs") << QString(120, QChar(0xF1)) << false;
    }
    void aLegacyLongDraftIsRenamedAndSentOnce()
    {
        QFETCH(QString, name);
        QFETCH(bool, immediateUpload);
        m_fixture->acceptSaves(400);
        const OrderDiskManager &store = OrderDiskManager::shared();
        const SaveBrochuresOrder order = SyncTestFixture::order(name);
        const QByteArray content = *encodeJSON(order);
        {
            QFile legacy(SyncTestFixture::draftPath(name));
            if (!legacy.open(QIODevice::WriteOnly))
                QSKIP("the file system refuses so long a name");
            legacy.write(content);
        }
        // Its first-save date, as the store kept it then.
        const QDateTime created = QDateTime::currentDateTimeUtc().addDays(-400);
        {
            const QString folder = store.typeFolderPath(Dir::draft, QStringLiteral("SaveBrochuresOrder"));
            QVERIFY(QDir(folder).mkpath(QStringLiteral(".created")));
            QFile record(QDir(folder).filePath(QStringLiteral(".created/") + name + QStringLiteral(".qzd")));
            QVERIFY(record.open(QIODevice::WriteOnly));
            record.write("{\"creationDate\":\"" + created.toString(Qt::ISODateWithMs).toUtf8() + "\"}");
        }
        int runs = 3;
        if (immediateUpload) {
            OrderSyncManager &manager = OrderSyncManager::shared();
            QSignalSpy uploads(&manager, &OrderSyncManager::uploadFinished);
            manager.syncPendingBrochureOrder(order, m_fixture->editingState());
            QVERIFY(uploads.wait(10000));
            QCOMPARE(uploads.first().first().toBool(), true);
            runs = 2;
        }
        for (int run = 0; run < runs; ++run)
            QCOMPARE(runOnce(), std::optional(true));

        QCOMPARE(m_fixture->peer().requestsTo(SyncTestFixture::savePath).size(), 1);
        QVERIFY(!QFile::exists(SyncTestFixture::draftPath(name)));
        const QList<StoredOrderFile> files = store.listOrderFiles<SaveBrochuresOrder>(Dir::draft);
        QCOMPARE(files.size(), 1);
        const StoredOrderFile &moved = files.first();
        QVERIFY(OrderDiskManager::fileNameFits(moved.fileName));
        QVERIFY(name.startsWith(moved.fileName.chopped(4)));
        QCOMPARE(moved.creationDate.toUTC().toString(Qt::ISODateWithMs), created.toString(Qt::ISODateWithMs));
        auto stored = store.loadOrder<SaveBrochuresOrder>(moved.fileName, Dir::draft);
        QVERIFY(stored);
        QCOMPARE(stored->orderIdentifier, std::optional<qint64>(400));
        stored->orderIdentifier.reset();
        QCOMPARE(*stored, order);
    }

    // The send screen's upload ends while a run is still listing the drafts: the run
    // must not post the copy it read before. Many tries, with a folder full enough to
    // make the listing take a while and answers after 0-9 ms, as in the field.
    // An upload that went out and had no answer leaves the draft sent, not confirmed:
    // the upload the send screen starts after its failure asks again at once under the
    // draft's key, and so does the next run while it stays unconfirmed, so a back office
    // that honours it answers as the first time and takes the draft once. A draft written
    // before drafts kept keys goes under the same key at every upload too. A 200 without a
    // number is the server's word: it settles the upload and its key, and the draft, still
    // without a number, goes again at a later upload as another save, under the next key,
    // whichever road sends it.
    void anUnansweredUploadIsAskedAgainUnderItsKey_data()
    {
        QTest::addColumn<bool>("keyed");
        QTest::addColumn<ScriptedAnswer>("first");
        QTest::addColumn<std::optional<qint64>>("settledId");
        // The first answer is about the draft (numbered or not).
        QTest::addColumn<bool>("answered");
        const ScriptedAnswer numbered = ScriptedAnswer::json(200, "{\"order_id\":77}");
        QTest::newRow("answer lost") << true << ScriptedAnswer::dropped(numbered) << std::optional<qint64>(77) << false;
        QTest::newRow("answer lost, draft written before keys")
            << false << ScriptedAnswer::dropped(numbered) << std::optional<qint64>(77) << false;
        QTest::newRow("accepted without a number")
            << true << ScriptedAnswer::json(200, "{}") << std::optional<qint64>() << true;
    }
    void anUnansweredUploadIsAskedAgainUnderItsKey()
    {
        QFETCH(bool, keyed);
        QFETCH(ScriptedAnswer, first);
        QFETCH(std::optional<qint64>, settledId);
        QFETCH(bool, answered);
        m_fixture->peer().honourIdempotencyKeys();
        m_fixture->peer().script(SyncTestFixture::savePath, first);
        const QString name = QStringLiteral("Sin respuesta");
        const QString fileName = name + QStringLiteral(".qzd");
        SaveBrochuresOrder order = SyncTestFixture::order(name);
        if (keyed)
            order.idempotencyKey = OrderKey::make();
        QVERIFY(SyncTestFixture::saveDraft(name, order));

        QCOMPARE(runOnce(), std::optional(true));
        const auto firstPosts = m_fixture->peer().requestsTo(SyncTestFixture::savePath);
        QCOMPARE(firstPosts.size(), 1);
        const QByteArray key = firstPosts.first().header("Idempotency-Key").value_or(QByteArray());
        QVERIFY(!key.isEmpty());
        if (keyed)
            QCOMPARE(key, order.idempotencyKey->toUtf8());
        QCOMPARE(DraftSyncRecords().isUnconfirmed(fileName, QString::fromUtf8(key)), !answered);
        QVERIFY(!SyncTestFixture::loadDraft(name)->orderIdentifier);

        QSignalSpy finished(&OrderSyncManager::shared(), &OrderSyncManager::uploadFinished);
        OrderSyncManager::shared().syncPendingBrochureOrder(order, m_fixture->editingState());
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().first().toBool(), settledId.has_value());
        auto posts = m_fixture->peer().requestsTo(SyncTestFixture::savePath);
        QCOMPARE(posts.size(), 2);
        const QByteArray secondKey = posts.last().header("Idempotency-Key").value_or(QByteArray());
        QCOMPARE(secondKey == key, !answered);
        QCOMPARE(posts.last().repeat, !answered);
        QVERIFY(!posts.last().body.contains("idempotency_key"));
        QCOMPARE(m_fixture->peer().ordersTaken(SyncTestFixture::savePath), answered ? 2 : 1);
        QCOMPARE(SyncTestFixture::loadDraft(name)->orderIdentifier, settledId);
        QVERIFY(!DraftSyncRecords().isUnconfirmed(fileName, QString::fromUtf8(key)));

        // A draft without a number goes again at the next run, after an answer under the
        // next key again; a numbered one is not sent.
        QCOMPARE(runOnce(), std::optional(true));
        posts = m_fixture->peer().requestsTo(SyncTestFixture::savePath);
        QCOMPARE(posts.size(), settledId ? 2 : 3);
        if (answered) {
            const QByteArray thirdKey = posts.last().header("Idempotency-Key").value_or(QByteArray());
            QVERIFY(thirdKey != key && thirdKey != secondKey);
            QVERIFY(!posts.last().repeat);
        } else {
            QCOMPARE(posts.last().header("Idempotency-Key"), key);
        }
        QCOMPARE(m_fixture->peer().ordersTaken(SyncTestFixture::savePath), answered ? 3 : 1);
    }

    void aRunDoesNotPostADraftTheSendScreenPlacedMeanwhile()
    {
        for (int i = 0; i < 300; ++i) {
            SaveBrochuresOrder sent = SyncTestFixture::order(QStringLiteral("Enviado %1").arg(i));
            sent.orderIdentifier = 10000 + i;
            QVERIFY(SyncTestFixture::saveDraft(QStringLiteral("Enviado %1").arg(i), sent));
        }
        auto next = std::make_shared<qint64>(1);
        m_fixture->peer().setFallback([next](const RecordedRequest &request) -> std::optional<ScriptedAnswer> {
            if (request.path != SyncTestFixture::savePath)
                return std::nullopt;
            const qint64 id = (*next)++;
            return ScriptedAnswer::json(200, "{\"order_id\":" + QByteArray::number(id) + "}", int(id % 10));
        });
        OrderSyncManager &manager = OrderSyncManager::shared();
        QSignalSpy uploads(&manager, &OrderSyncManager::uploadFinished);
        QSignalSpy runs(&scheduler(), &BackgroundTaskScheduler::taskFinished);

        const int tries = 40;
        for (int attempt = 0; attempt < tries; ++attempt) {
            const QString name = QStringLiteral("Carrera %1").arg(attempt);
            QVERIFY(SyncTestFixture::saveDraft(name, SyncTestFixture::order(name)));
            BrochureSyncTask::scheduleBrochuresSync();
            QVERIFY(launchWhenDue());
            manager.syncPendingBrochureOrder(SyncTestFixture::order(name), m_fixture->editingState());
            QTRY_COMPARE_WITH_TIMEOUT(uploads.size(), attempt + 1, 10000);
            QTRY_COMPARE_WITH_TIMEOUT(runs.size(), attempt + 1, 10000);
            QVERIFY(SyncTestFixture::loadDraft(name)->orderIdentifier.has_value());
        }
        const QStringList names = sentNames(m_fixture->peer().requestsTo(SyncTestFixture::savePath));
        for (int attempt = 0; attempt < tries; ++attempt)
            QCOMPARE(names.count(QStringLiteral("Carrera %1").arg(attempt)), 1);
        QCOMPARE(names.size(), tries);
    }

};

QTEST_GUILESS_MAIN(TestBrochureSyncTask)
#include "tst_brochuresynctask.moc"

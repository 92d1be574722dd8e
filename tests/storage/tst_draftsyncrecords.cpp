#include "storage/DraftSyncRecords.h"

#include "storage/StoredOrderTypes.h"
#include "support/AbandonedLock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using Dir = OrderDiskManager::DirectoryName;

namespace {
const QString holdClaimFlag = QStringLiteral("--hold-claim");
const QString holdEmptyLockFlag = QStringLiteral("--hold-empty-lock");
const QString draft = QStringLiteral("Bar Pepe.qzd");

// Sets or clears the file's immutable flag: nothing, not even this process, removes it
// meanwhile. False where the file system or the process cannot.
bool setImmutable(const QString &path, bool immutable)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
}

// What the sync keeps beside the drafts: one upload per draft at a time (in this
// process and across processes), the last attempt, the id of an accepted draft, and an
// upload sent but not confirmed.
class TestDraftSyncRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        QDir(OrderDiskManager::shared().ordersDirectoryURL()).removeRecursively();
        OrderDiskManager fresh;
    }

    void oneUploadPerDraftInThisProcess()
    {
        DraftSyncRecords records;
        auto first = records.claim(draft);
        QVERIFY(first);
        QCOMPARE(records.claim(draft), nullptr);
        QVERIFY(DraftSyncRecords().claim(QStringLiteral("Otro.qzd")));
        first.reset();
        QVERIFY(records.claim(draft));
    }

    void oneUploadPerDraftAcrossProcesses()
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {holdClaimFlag});
        QVERIFY(child.waitForStarted(5000));
        QVERIFY(child.waitForReadyRead(5000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("claimed"));
        QCOMPARE(DraftSyncRecords().claim(draft), nullptr);

        // The child ends (as a killed headless run would): its claim goes with it.
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        QVERIFY(DraftSyncRecords().claim(draft));
    }

    // A lock whose owner is gone, left by a kill or a power cut, frees the draft; one
    // just made may still be getting its owner's name and is left alone.
    void abandonedLockIsTakenOver_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("empty, left long ago") << int(AbandonedLock::Kind::emptyAndOld) << true;
        QTest::newRow("owner process ended") << int(AbandonedLock::Kind::deadOwner) << true;
        QTest::newRow("empty, just made") << int(AbandonedLock::Kind::emptyAndFresh) << false;
    }
    void abandonedLockIsTakenOver()
    {
        QFETCH(int, kind);
        QFETCH(bool, takenOver);
        DraftSyncRecords records;
        const QString lockPath = QDir(records.draftsFolder()).filePath(QStringLiteral(".sync/") + draft + ".lock");
        QVERIFY(AbandonedLock::make(lockPath, AbandonedLock::Kind(kind)));
        auto claim = records.claim(draft);
        QCOMPARE(bool(claim), takenOver);
        if (!takenOver)
            return;
        // The lock is this upload's now: another process is kept out again.
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {holdClaimFlag});
        QVERIFY(child.waitForStarted(5000));
        QVERIFY(child.waitForReadyRead(5000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("refused"));
        child.kill();
        QVERIFY(child.waitForFinished(5000));
    }

    // An owner that made its lock file and holds it, but has not written its name yet
    // (stalled, or slow to be scheduled), keeps it however old the file looks; once
    // the owner is gone, the file is taken over.
    void aHeldEmptyLockIsNotTakenOver()
    {
        DraftSyncRecords records;
        const QString lockPath = QDir(records.draftsFolder()).filePath(QStringLiteral(".sync/") + draft + ".lock");
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(), {holdEmptyLockFlag, lockPath});
        QVERIFY(holder.waitForStarted(5000));
        QVERIFY(holder.waitForReadyRead(5000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        QCOMPARE(QFileInfo(lockPath).size(), 0);
        QVERIFY(QFileInfo(lockPath).lastModified().secsTo(QDateTime::currentDateTime()) >= 9);

        QCOMPARE(records.claim(draft), nullptr);
        QVERIFY(QFileInfo::exists(lockPath));

        holder.kill();
        QVERIFY(holder.waitForFinished(5000));
        QVERIFY(records.claim(draft));
    }

    // An owner that has made its lock file but not locked it yet (as Qt's lock files are
    // made), stalled there however long: whoever takes the lock meanwhile, the owner and
    // it never both believe they hold it.
    void aStalledOwnerAndAnotherNeverBothHoldTheLock()
    {
        DraftSyncRecords records;
        const QString lockPath = QDir(records.draftsFolder()).filePath(QStringLiteral(".sync/") + draft + ".lock");
        QVERIFY(QDir().mkpath(QFileInfo(lockPath).absolutePath()));
        const int owner = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
        QVERIFY(owner >= 0);
        timespec times[2];
        ::clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= 10;
        times[1] = times[0];
        QCOMPARE(::futimens(owner, times), 0);

        auto claim = records.claim(draft);
        const bool ownerHolds = ::flock(owner, LOCK_EX | LOCK_NB) == 0;
        ::close(owner);
        QVERIFY2(!(claim && ownerHolds), "two holders of one lock");
        QVERIFY(claim || ownerHolds);
    }

    // The id kept aside for a draft whose record then cannot be removed (a disk that
    // refuses, a file made immutable) is never read as the id of a new draft of the same
    // name: the record names the key of the draft it was given to.
    void aRecordThatCannotGoIsNotTheNewDrafts()
    {
        DraftSyncRecords records;
        SaveBrochuresOrder first;
        first.idempotencyKey = QStringLiteral("k-1");
        QVERIFY(OrderDiskManager::shared().saveOrder(QStringLiteral("Bar Pepe"), first, Dir::draft));
        // The rewrite with the id fails: the id stays aside.
        OrderDiskManager::setBeforeCommitHookForTesting([](const QString &) { return false; });
        QVERIFY(!records.markSynced(draft, 9));
        OrderDiskManager::setBeforeCommitHookForTesting({});
        QCOMPARE(records.acceptedIdentifier(draft), std::optional<qint64>(9));

        const QString accepted = QDir(records.draftsFolder()).filePath(QStringLiteral(".sync/") + draft + ".accepted");
        if (!setImmutable(accepted, true))
            QSKIP("files cannot be made immutable here");
        const bool forgotten = records.forget(draft);
        QVERIFY(OrderDiskManager::shared().deleteOrder<SaveBrochuresOrder>(draft, Dir::draft));
        SaveBrochuresOrder second;
        second.idempotencyKey = QStringLiteral("k-2");
        const bool saved = OrderDiskManager::shared().saveOrder(QStringLiteral("Bar Pepe"), second, Dir::draft);
        const std::optional<qint64> read = records.acceptedIdentifier(draft);
        QVERIFY(QFile::exists(accepted));
        QVERIFY(setImmutable(accepted, false));
        QVERIFY(!forgotten);
        QVERIFY(saved);
        QCOMPARE(read, std::nullopt);
    }

    void namesOutsideTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("climbs out") << QStringLiteral("../x.qzd");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot dot") << QStringLiteral("..");
    }
    void namesOutsideTheFolderAreRefused()
    {
        QFETCH(QString, name);
        DraftSyncRecords records;
        QCOMPARE(records.claim(name), nullptr);
        records.recordAttempt(name);
        QCOMPARE(records.lastAttempt(name), std::nullopt);
        QVERIFY(!records.markSynced(name, 1));
        QVERIFY(QDir(QDir(records.draftsFolder()).filePath(QStringLiteral(".sync"))).entryList(QDir::Files).isEmpty());
    }

    void attemptsAreRemembered()
    {
        DraftSyncRecords records;
        QCOMPARE(records.lastAttempt(draft), std::nullopt);
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-30);
        records.recordAttempt(draft, when);
        QCOMPARE(records.lastAttempt(draft), std::optional(when));
    }

    void markSyncedOfADraftThatIsGoneKeepsNothing()
    {
        DraftSyncRecords records;
        QVERIFY(!records.markSynced(draft, 4));
        QCOMPARE(records.acceptedIdentifier(draft), std::nullopt);
    }

    void markSyncedOfADamagedDraftKeepsTheIdAndTheFile()
    {
        DraftSyncRecords records;
        const QString path = QDir(records.draftsFolder()).filePath(draft);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"save\":");
        file.close();
        QVERIFY(!records.markSynced(draft, 4));
        QCOMPARE(records.acceptedIdentifier(draft), std::optional<qint64>(4));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{\"save\":"));
    }

    // Sent, not confirmed holds for the order it was noted for: a draft saved anew under
    // the name is another order; the server's number, a refusal or a new order settle it.
    void anUnconfirmedUploadIsTheKeysUntilSettled()
    {
        DraftSyncRecords records;
        SaveBrochuresOrder order;
        order.idempotencyKey = QStringLiteral("k-1");
        QVERIFY(OrderDiskManager::shared().saveOrder(QStringLiteral("Bar Pepe"), order, Dir::draft));
        QCOMPARE(records.draftKey(draft), std::optional<QString>(QStringLiteral("k-1")));
        QVERIFY(!records.isUnconfirmed(draft, QStringLiteral("k-1")));
        records.recordUnconfirmed(draft, QStringLiteral("k-1"));
        QVERIFY(records.isUnconfirmed(draft, QStringLiteral("k-1")));
        QVERIFY(!records.isUnconfirmed(draft, QStringLiteral("k-2")));
        QVERIFY(records.markSynced(draft, 9));
        QVERIFY(!records.isUnconfirmed(draft, QStringLiteral("k-1")));

        records.recordUnconfirmed(draft, QStringLiteral("k-1"));
        records.settle(draft);
        QVERIFY(!records.isUnconfirmed(draft, QStringLiteral("k-1")));
        records.recordUnconfirmed(draft, QStringLiteral("k-1"));
        records.forget(draft);
        QVERIFY(!records.isUnconfirmed(draft, QStringLiteral("k-1")));
    }
};

// The child of oneUploadPerDraftAcrossProcesses: claims the draft, says so, and holds
// the claim until it is killed.
static int holdClaim()
{
    QStandardPaths::setTestModeEnabled(true);
    auto claim = DraftSyncRecords().claim(draft);
    std::printf("%s\n", claim ? "claimed" : "refused");
    std::fflush(stdout);
    QTest::qWait(30000);
    return 0;
}

// The child of aHeldEmptyLockIsNotTakenOver: makes the lock file as Qt does, takes its
// lock, and stops before writing its name, with the file dated ten seconds back.
static int holdEmptyLock(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        return 1;
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 10;
    times[1] = times[0];
    if (::futimens(fd, times) != 0)
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    QTest::qWait(30000);
    ::close(fd);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().contains(holdClaimFlag))
        return holdClaim();
    if (const qsizetype at = app.arguments().indexOf(holdEmptyLockFlag); at >= 0)
        return holdEmptyLock(app.arguments().value(at + 1));
    TestDraftSyncRecords test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_draftsyncrecords.moc"

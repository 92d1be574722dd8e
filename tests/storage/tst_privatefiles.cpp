// The files the app writes hold customers' data, tokens and settings: each one is the
// user's alone (0600), in folders no one else may enter (0700).
#include "model/orders/SaveBrochuresOrder.h"
#include "platform/background/BackgroundTask.h"
#include "platform/background/BackgroundTaskScheduler.h"
#include "platform/foundation/StoredSettings.h"
#include "platform/push/PushClient.h"
#include "storage/DraftSyncRecords.h"
#include "storage/OrderDiskManager.h"
#include "storage/StoredOrderTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using Dir = OrderDiskManager::DirectoryName;

namespace {
int modeOf(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

SaveBrochuresOrder sampleOrder(const QString &name)
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/brochure/order_full.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The brochure order of the test data is missing");
    SaveBrochuresOrder order = *decodeJSON<SaveBrochuresOrder>(file.readAll());
    order.filename = name;
    order.orderIdentifier.reset();
    return order;
}
}

class TestPrivateFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("VelmoTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_privatefiles"));
        // Files made under a lax mask show that the app sets the modes itself.
        ::umask(022);
    }

    void draftsTheirRecordsAndFolders()
    {
        QDir(OrderDiskManager::shared().ordersDirectoryURL()).removeRecursively();
        const OrderDiskManager store;
        QVERIFY(store.saveOrder(QStringLiteral("Bar Pepe"), sampleOrder(QStringLiteral("Bar Pepe")), Dir::draft));
        QVERIFY(store.overwriteOrder(sampleOrder(QStringLiteral("Bar Pepe")), QStringLiteral("Bar Pepe.qzd"), Dir::draft));
        const DraftSyncRecords records(store);
        records.recordAttempt(QStringLiteral("Bar Pepe.qzd"));
        QVERIFY(records.markSynced(QStringLiteral("Bar Pepe.qzd"), 5));

        const QString type = store.typeFolderPath(Dir::draft, QStringLiteral("SaveBrochuresOrder"));
        for (const QString &file : {QDir(type).filePath(QStringLiteral("Bar Pepe.qzd")),
                                    QDir(type).filePath(QStringLiteral(".created/Bar Pepe.qzd")),
                                    QDir(type).filePath(QStringLiteral(".sync/Bar Pepe.qzd.attempt"))})
            QVERIFY2(modeOf(file) == 0600, qPrintable(file + QLatin1Char(' ') + QString::number(modeOf(file), 8)));
        QStringList folders{store.ordersDirectoryURL(), type, QDir(type).filePath(QStringLiteral(".created")),
                            QDir(type).filePath(QStringLiteral(".sync"))};
        for (Dir directory : OrderDiskManager::allDirectoryNames())
            for (const QString &kind : OrderDiskManager::orderTypeFolders())
                folders << store.typeFolderPath(directory, kind) << QFileInfo(store.typeFolderPath(directory, kind)).path();
        for (const QString &folder : folders)
            QVERIFY2(modeOf(folder) == 0700, qPrintable(folder + QLatin1Char(' ') + QString::number(modeOf(folder), 8)));
    }

    void settings()
    {
        StoredSettings::setBool(QStringLiteral("loadIntoInitialViewController"), true);
        const QString path = StoredSettings::fileName();
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(modeOf(QFileInfo(path).path()), 0700);
        StoredSettings::remove(QStringLiteral("loadIntoInitialViewController"));
        QCOMPARE(modeOf(path), 0600);
    }

    void backgroundTaskRequests()
    {
        QTemporaryDir dir;
        BackgroundTaskScheduler::Options options;
        options.storagePath = dir.filePath(QStringLiteral("support/BackgroundTaskRequests.json"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("support"))));
        BackgroundTaskScheduler scheduler(options);
        QVERIFY(scheduler.registerForTask(QStringLiteral("com.Velmo.brochures"), [](std::shared_ptr<BackgroundTask>) {}));
        QVERIFY(scheduler.submit({QStringLiteral("com.Velmo.brochures"), QDateTime::currentDateTimeUtc(), true}));
        QCOMPARE(modeOf(options.storagePath), 0600);
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("support"))), 0700);
    }

    void pushRegistration()
    {
        QTemporaryDir dir;
        PushClient client(dir.filePath(QStringLiteral("support")));
        client.configure();
        QVERIFY(client.registrationToken().has_value());
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("support/PushRegistration.json"))), 0600);
        QCOMPARE(modeOf(dir.filePath(QStringLiteral("support"))), 0700);
    }
};

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"

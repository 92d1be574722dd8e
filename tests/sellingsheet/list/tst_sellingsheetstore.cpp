/*
 * Stores selling-sheet orders as drafts through the shared OrderDiskManager and checks the outcome
 * on disk. Each test passes a fixed moment to saveOrderNamedByDate, so the file name is known
 * beforehand, then looks at the returned name, the raw bytes, the reloaded order or the draft
 * listing. The manager and its files outlive a single test, so init() empties the drafts before
 * each one.
 */
#include "core/base/AppFormatter.h"
#include "core/base/JSONCoders.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {
const auto drafts = OrderDiskManager::DirectoryName::draft;

// The accented title takes non-ASCII text through encoding and reloading, and the unset subtitle
// does the same for an empty string.
SellingSheetOrder sheet(const QString &name)
{
    SellingSheetOrder order;
    order.save = true;
    order.orderName = name;
    order.title = QStringLiteral("Título");
    order.subtitle = QString();
    order.emailToSend1 = QStringLiteral("bar@example.com");
    SellingSheetOrder::Item item;
    item.identifier = 1;
    item.productIdentifier1 = 103;
    item.productBox1 = 2;
    item.price = 12;
    order.items = {item};
    return order;
}

QByteArray fileBytes(const QString &fileName)
{
    // The folder comes from the manager itself, so the path follows its layout. A file that cannot
    // be opened gives empty bytes, which then differ from the encoded order.
    QFile file(QDir(OrderDiskManager::shared().typeFolderPath(drafts, QStringLiteral("SellingSheetOrder")))
                   .filePath(fileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// Selling-sheet drafts are named by the moment they are stored, never by the user.
class TestSellingSheetStore : public QObject {
    Q_OBJECT

private slots:
    // Has to run before the first init(), which deletes the drafts it finds: test mode moves the
    // QStandardPaths locations away from the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        // The tests use fixed moments, so a draft left by an earlier run would occupy the same
        // name and make the new store refuse.
        OrderDiskManager &disk = OrderDiskManager::shared();
        for (const StoredOrderFile &file : disk.listOrderFiles<SellingSheetOrder>(drafts))
            disk.deleteOrder<SellingSheetOrder>(file.fileName, drafts);
    }

    void storesUnderTheStampWithCompactContent()
    {
        const QDateTime moment(QDate(2024, 3, 5), QTime(17, 8, 9));
        const SellingSheetOrder order = sheet(QStringLiteral("Hoja"));
        const QString name = OrderDiskManager::shared().saveOrderNamedByDate(order, drafts, moment);
        QCOMPARE(name, QStringLiteral("2024-03-05-17-08-09.qzd"));
        // The shared formatter keeps the format it was given.
        QCOMPARE(AppFormatter::shared().genericDateFormatter.dateFormat(), QStringLiteral("yyyy-MM-dd-HH-mm-ss"));
        const QByteArray bytes = fileBytes(name);
        QCOMPARE(bytes, *encodeJSON(order));
        QVERIFY(!bytes.contains('\n'));
        const auto loaded = OrderDiskManager::shared().loadOrder<SellingSheetOrder>(name, drafts);
        QVERIFY(loaded);
        // "save" is written, never read back.
        SellingSheetOrder expected = order;
        expected.save.reset();
        QCOMPARE(*loaded, expected);
    }

    void aSecondStoreInTheSameSecondIsRefused()
    {
        OrderDiskManager &disk = OrderDiskManager::shared();
        // Starting at 100 ms, the 800 ms added below give 09:30:01.900, still the same second and
        // so the same name.
        const QDateTime moment(QDate(2026, 12, 15), QTime(9, 30, 1, 100));
        const QString first = disk.saveOrderNamedByDate(sheet(QStringLiteral("Primera")), drafts, moment);
        QCOMPARE(first, QStringLiteral("2026-12-15-09-30-01.qzd"));
        const QString second =
            disk.saveOrderNamedByDate(sheet(QStringLiteral("Segunda")), drafts, moment.addMSecs(800));
        QCOMPARE(second, QString());
        // The first sheet is not replaced.
        QCOMPARE(disk.loadOrder<SellingSheetOrder>(first, drafts)->orderName, QStringLiteral("Primera"));
        QCOMPARE(disk.listOrderFiles<SellingSheetOrder>(drafts).size(), 1);
        // The next second is free again.
        QCOMPARE(disk.saveOrderNamedByDate(sheet(QStringLiteral("Tercera")), drafts, moment.addSecs(1)),
                 QStringLiteral("2026-12-15-09-30-02.qzd"));
    }

    void aFailedWriteGivesTheEmptyText()
    {
        OrderDiskManager::setBeforeCommitHookForTesting([](const QString &) { return false; });
        const QString name = OrderDiskManager::shared().saveOrderNamedByDate(
            sheet(QStringLiteral("Hoja")), drafts, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
        // Cleared before the checks, because a failing QCOMPARE leaves the function at once and
        // the static hook would stay set for later tests.
        OrderDiskManager::setBeforeCommitHookForTesting({});
        QCOMPARE(name, QString());
        QVERIFY(OrderDiskManager::shared().listOrderFiles<SellingSheetOrder>(drafts).isEmpty());
    }
};

QTEST_MAIN(TestSellingSheetStore)
#include "tst_sellingsheetstore.moc"

/*
 * Exercises `OrderDiskManager` on a real folder tree, checking its answers against the raw bytes
 * and names found on disk. `init()` empties the orders folder and builds a new manager, so no test
 * sees the files of another. The record type passed to a call picks the type folder and the `Dir`
 * value picks drafts or outbox, which is why most tests need no path except to look behind the
 * manager's back. Interrupted writes are staged through a static hook that runs just before a new
 * file replaces the old one. For a real process death the test program starts itself again, and
 * `main()` sends that child down a separate path before the test framework sees its arguments.
 */
#include "storage/OrderDiskManager.h"

#include "StorageTestOrders.h"
#include "storage/StoredOrderTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cstdlib>

using Dir = OrderDiskManager::DirectoryName;

namespace {
// First argument of the child process started by `crashBeforeCommitLeavesTheOldFile`. `main()`
// compares it literally, so both sides must keep using this constant.
const QString crashChildFlag = QStringLiteral("--crash-while-overwriting");

// A file that cannot be opened gives the same empty array as an empty file. Where that difference
// matters the caller has to check it, as `brochureOrderRoundTrip` does with its fixture.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes straight into the target, truncating what was there, with no temporary file and no
// creation record: this is how tests play a file put there by something other than the manager.
// The file is closed on return, so the bytes are on disk for the next call. A failed check here
// leaves this helper but not the test that called it.
void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The pointer refers into `list`, so it holds only while that list lives unchanged; pass a named
// list, not the temporary result of a listing call. Null means no entry has exactly this file
// name.
const StoredOrderFile *findEntry(const QList<StoredOrderFile> &list, const QString &fileName)
{
    const auto it = std::find_if(list.cbegin(), list.cend(), [&](const auto &e) { return e.fileName == fileName; });
    return it == list.cend() ? nullptr : &*it;
}
}

// The test framework runs the private slots in the order declared, with `init()` and `cleanup()`
// around each data row as well as around each plain test. A slot ending in `_data` fills the table
// of the test with the same name, and the two must keep matching names.
class TestOrderDiskManager : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstUseCreatesTheFolderLayout();
    void restartKeepsFoldersAndFiles();
    void fileHoldsTheCompactJsonOfTheOrder();
    void saveRefusesAnExistingName();
    void overwriteRefusesAMissingFile();
    void nameEndingInTheExtensionGetsItTwice();
    void sameNameInEachFolderAndTypeDoesNotClash();
    void unreadableFileIsNotAnOrder();
    void damagedFileIsListedButNotLoadedAndKept_data();
    void damagedFileIsListedButNotLoadedAndKept();
    void listingKeepsOnlyOrderFiles();
    void listingDatesBeforeAndAfterOverwrite();
    void overwriteKeepsTheDateOfAnOrderWithoutRecord();
    void deleteRemovesTheOrderAndItsDate();
    void theFolderStateChangesWithEveryChangeOfItsFiles();
    void refusedNames_data();
    void refusedNames();
    void namesNotKeptAsTypedAreRefused_data();
    void namesNotKeptAsTypedAreRefused();
    void outboxNamesFillTheFirstGap_data();
    void outboxNamesFillTheFirstGap();
    void interruptedWriteLeavesTheOldFile();
    void crashBeforeCommitLeavesTheOldFile();
    void brochureOrderRoundTrip();
    void sellingSheetSaveListLoad();
    void textileOrderSaveListLoad();
    void newOrderUnderAnOldNameForgetsItsSyncRecords();
    void aRestartSweepsTheWritesAKillLeftBehind();

private:
    // Builds the path a record type uses on disk, for example `draft_orders/SaveBrochuresOrder`
    // under the orders folder for `typeFolder(Dir::draft)`. The default serves
    // `TestBrochureOrder`, which shares its folder with the real `SaveBrochuresOrder`. Nothing is
    // created here, the path is only put together.
    QString typeFolder(Dir directory, const QString &type = QStringLiteral("SaveBrochuresOrder")) const
    {
        return QDir(m_store->ordersDirectoryURL()).filePath(OrderDiskManager::rawValue(directory) + '/' + type);
    }

    // Held by pointer so that a test can put a second manager in its place and so act out a
    // restart of the app. On such an assignment the new manager is built before the old one is
    // destroyed.
    std::unique_ptr<OrderDiskManager> m_store;
    // Both optional fields are empty and so are left out of the JSON: its file reads
    // `{"customer":"Bar Pepe","units":3}`, the text that `namesNotKeptAsTypedAreRefused` writes by
    // hand.
    const TestBrochureOrder m_order{QStringLiteral("Bar Pepe"), 3, std::nullopt, std::nullopt};
};

void TestOrderDiskManager::initTestCase()
{
    // Moves the `QStandardPaths` locations to their test variants. It has to come before the first
    // manager is built, because `init()` then deletes the whole orders folder that the manager
    // reports.
    QStandardPaths::setTestModeEnabled(true);
}

void TestOrderDiskManager::init()
{
    // A short-lived manager is asked for the path, then the folder is removed, and then the
    // manager under test is built, so that it starts from a missing folder and has to create the
    // layout itself. Building `m_store` before the removal would leave it without its folders.
    QDir orders(OrderDiskManager().ordersDirectoryURL());
    QVERIFY(orders.removeRecursively());
    m_store = std::make_unique<OrderDiskManager>();
}

void TestOrderDiskManager::cleanup()
{
    // The hook is static and outlives the manager. A test that fails halfway returns before its
    // own reset, and without this line its hook would go on stopping the writes of the tests after
    // it.
    OrderDiskManager::setBeforeCommitHookForTesting({});
}

void TestOrderDiskManager::firstUseCreatesTheFolderLayout()
{
    QDir orders(m_store->ordersDirectoryURL());
    QCOMPARE(orders.dirName(), QStringLiteral("orders"));
    // Hidden entries are asked for too, so a stray dot file or folder would also fail the
    // comparison.
    QCOMPARE(orders.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"draft_orders", "outbox_orders"}));
    for (const QString directory : {"draft_orders", "outbox_orders"}) {
        QCOMPARE(QDir(orders.filePath(directory)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                             QDir::Name),
                 (QStringList{"SaveBrochuresOrder", "SaveTextileOrder", "SellingSheetOrder"}));
        // Also empty of hidden entries: `.created` and `.sync` must not be there before an order
        // needs them.
        for (const QString type : {"SaveBrochuresOrder", "SaveTextileOrder", "SellingSheetOrder"})
            QVERIFY(QDir(orders.filePath(directory + '/' + type)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    // Comparing addresses shows that both calls give the one object, not two equal ones.
    QCOMPARE(&OrderDiskManager::shared(), &OrderDiskManager::shared());
}

void TestOrderDiskManager::restartKeepsFoldersAndFiles()
{
    QVERIFY(m_store->saveOrder(QStringLiteral("borrador"), m_order, Dir::draft));
    QVERIFY(m_store->saveOrder(QStringLiteral("Sin enviar"), TestTextileOrder{QStringLiteral("polo")}, Dir::outbox));
    const QString path = typeFolder(Dir::draft) + QStringLiteral("/borrador.qzd");
    const QByteArray before = readAll(path);
    // The listing is taken before the restart and compared after it, so a new manager that rebuilt
    // or re-dated its entries would show up here even with the file bytes unchanged.
    const auto listedBefore = m_store->listOrderFiles<TestBrochureOrder>(Dir::draft);

    m_store = std::make_unique<OrderDiskManager>(); // as at the next start of the app

    QCOMPARE(readAll(path), before);
    QCOMPARE(m_store->listOrderFiles<TestBrochureOrder>(Dir::draft), listedBefore);
    QCOMPARE(m_store->loadOrder<TestTextileOrder>(QStringLiteral("Sin enviar.qzd"), Dir::outbox),
             std::optional<TestTextileOrder>(TestTextileOrder{QStringLiteral("polo")}));
}

void TestOrderDiskManager::fileHoldsTheCompactJsonOfTheOrder()
{
    // Fixes the stored format byte for byte, since files written by one run must be read by later
    // ones. Keys come in alphabetical order without spaces, 1 March 2026 at 9:30 becomes
    // `01-03-2026 09:30:00` with the day first, accented letters stay plain UTF-8 instead of
    // escapes, and the empty optional field has no key at all.
    const TestBrochureOrder order{QStringLiteral("Café Ñandú"), 7,
                                  QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0)), std::nullopt};
    QVERIFY(m_store->saveOrder(QStringLiteral("pedido"), order, Dir::draft));
    QCOMPARE(readAll(typeFolder(Dir::draft) + QStringLiteral("/pedido.qzd")),
             QStringLiteral("{\"customer\":\"Café Ñandú\",\"delivery_date\":\"01-03-2026 09:30:00\",\"units\":7}")
                 .toUtf8());
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(QStringLiteral("pedido.qzd"), Dir::draft),
             std::optional<TestBrochureOrder>(order));
}

void TestOrderDiskManager::saveRefusesAnExistingName()
{
    QVERIFY(m_store->saveOrder(QStringLiteral("mío"), m_order, Dir::draft));
    const QString path = typeFolder(Dir::draft) + QStringLiteral("/mío.qzd");
    const QByteArray before = readAll(path);

    // The second order differs in customer and units, so the byte comparison below would reveal a
    // save that reported a refusal but had already written something.
    QVERIFY(!m_store->saveOrder(QStringLiteral("mío"), TestBrochureOrder{QStringLiteral("otro"), 1, {}, {}}, Dir::draft));
    QCOMPARE(readAll(path), before);
    QVERIFY(m_store->orderExists<TestBrochureOrder>(QStringLiteral("mío"), Dir::draft));
}

void TestOrderDiskManager::overwriteRefusesAMissingFile()
{
    // Overwriting is not a way to create an order. The emptiness check counts hidden entries, so a
    // refused call may not leave a temporary file or a `.created` folder behind either.
    QVERIFY(!m_store->overwriteOrder(m_order, QStringLiteral("nada.qzd"), Dir::draft));
    QVERIFY(QDir(typeFolder(Dir::draft)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(!m_store->orderExists<TestBrochureOrder>(QStringLiteral("nada"), Dir::draft));
}

// `saveOrder` and `orderExists` take the bare name and the extension is added whatever the name
// looks like, so `pedido.qzd` is stored as `pedido.qzd.qzd`. Loading, overwriting and deleting
// take the whole file name as the listing gives it. Stripping an extension typed by the user would
// make two different names fall on one file.
void TestOrderDiskManager::nameEndingInTheExtensionGetsItTwice()
{
    QVERIFY(m_store->saveOrder(QStringLiteral("pedido.qzd"), m_order, Dir::draft));
    const auto listed = m_store->listOrderFiles<TestBrochureOrder>(Dir::draft);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().fileName, QStringLiteral("pedido.qzd.qzd"));
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(listed.first().fileName, Dir::draft),
             std::optional<TestBrochureOrder>(m_order));
}

void TestOrderDiskManager::sameNameInEachFolderAndTypeDoesNotClash()
{
    const QString name = QStringLiteral("Sin enviar");
    // Differs from `m_order` in both fields, so a load from the wrong folder cannot pass by giving
    // an equal order.
    const TestBrochureOrder other{QStringLiteral("Bar Luz"), 9, {}, {}};
    QVERIFY(m_store->saveOrder(name, m_order, Dir::draft));
    QVERIFY(m_store->saveOrder(name, other, Dir::outbox));
    QVERIFY(m_store->saveOrder(name, TestTextileOrder{QStringLiteral("gorra")}, Dir::draft));

    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(name + ".qzd", Dir::draft), std::optional(m_order));
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(name + ".qzd", Dir::outbox), std::optional(other));
    QCOMPARE(m_store->loadOrder<TestTextileOrder>(name + ".qzd", Dir::draft),
             std::optional(TestTextileOrder{QStringLiteral("gorra")}));
    // No textile order was put in the outbox, so the name must not show through from the textile
    // drafts or from the brochure outbox.
    QVERIFY(!m_store->orderExists<TestTextileOrder>(name, Dir::outbox));
}

// `orderExists` and `saveOrder` answer different questions about a file without read permission:
// the first says there is no order to use, the second still finds the name taken. A false
// `orderExists` therefore does not mean that a save under the name will succeed.
void TestOrderDiskManager::unreadableFileIsNotAnOrder()
{
    QVERIFY(m_store->saveOrder(QStringLiteral("cerrado"), m_order, Dir::draft));
    QFile file(typeFolder(Dir::draft) + QStringLiteral("/cerrado.qzd"));
    QVERIFY(file.setPermissions(QFileDevice::WriteOwner));
    // Root may read a file whatever its permission bits say, so the situation cannot be set up for
    // that user.
    if (QFileInfo(file).isReadable())
        QSKIP("the file stays readable to this user (running as root)");
    QVERIFY(!m_store->orderExists<TestBrochureOrder>(QStringLiteral("cerrado"), Dir::draft));
    QVERIFY(!m_store->saveOrder(QStringLiteral("cerrado"), m_order, Dir::draft));
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(QStringLiteral("cerrado.qzd"), Dir::draft), std::nullopt);
}

void TestOrderDiskManager::damagedFileIsListedButNotLoadedAndKept_data()
{
    // The rows fail at different stages of reading: no text at all, JSON that stops inside a
    // string, bytes that are no JSON, a valid object with the keys of another record, and valid
    // JSON that is not an object.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << QByteArrayLiteral("{\"customer\":\"Bar Pe");
    // The length is given because the first byte is zero: without it the array would be built as a
    // C string, end at once and repeat the "empty" row.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01qzd", 7);
    QTest::newRow("another record") << QByteArrayLiteral("{\"garment\":\"polo\"}");
    QTest::newRow("array") << QByteArrayLiteral("[1,2,3]");
}

void TestOrderDiskManager::damagedFileIsListedButNotLoadedAndKept()
{
    QFETCH(QByteArray, content);
    const QString path = typeFolder(Dir::draft) + QStringLiteral("/roto.qzd");
    writeRaw(path, content);
    QVERIFY(m_store->saveOrder(QStringLiteral("bueno"), m_order, Dir::draft));

    // Listing goes by file name and does not judge the content, so the damaged file counts beside
    // the good one, 2 in all. Only loading finds the damage, and it must neither delete nor
    // rewrite the file, whose bytes are compared last.
    const auto listed = m_store->listOrderFiles<TestBrochureOrder>(Dir::draft);
    QCOMPARE(listed.size(), 2);
    QVERIFY(findEntry(listed, QStringLiteral("roto.qzd")));
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(QStringLiteral("roto.qzd"), Dir::draft), std::nullopt);
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(QStringLiteral("bueno.qzd"), Dir::draft), std::optional(m_order));
    QCOMPARE(readAll(path), content);
}

void TestOrderDiskManager::listingKeepsOnlyOrderFiles()
{
    QVERIFY(m_store->listOrderFiles<TestBrochureOrder>(Dir::outbox).isEmpty());

    const QString folder = typeFolder(Dir::outbox);
    QVERIFY(m_store->saveOrder(QStringLiteral("uno"), m_order, Dir::outbox));
    QVERIFY(m_store->saveOrder(QStringLiteral(".oculto"), m_order, Dir::outbox));
    // None of these five may be listed: the extension in capitals, another extension, the
    // extension's letters without a dot or a name, the extension followed by something else, and a
    // folder with a fitting name. A name that starts with a dot, such as `.oculto` above, is
    // listed although the file system may treat it as hidden.
    writeRaw(folder + QStringLiteral("/capitales.QZD"), "{}");
    writeRaw(folder + QStringLiteral("/otro.json"), "{}");
    writeRaw(folder + QStringLiteral("/qzd"), "{}");
    writeRaw(folder + QStringLiteral("/uno.qzd.tmp"), "{}");
    QVERIFY(QDir(folder).mkdir(QStringLiteral("carpeta.qzd")));

    auto listed = m_store->listOrderFiles<TestBrochureOrder>(Dir::outbox);
    QStringList names;
    for (const auto &entry : listed) {
        names << entry.fileName;
        QCOMPARE(entry.directory, Dir::outbox);
        QVERIFY(entry.creationDate.isValid());
        QVERIFY(entry.modificationDate.isValid());
    }
    // The test does not count on the order in which the listing gives its entries, so the names
    // are sorted before the comparison.
    names.sort();
    QCOMPARE(names, (QStringList{".oculto.qzd", "uno.qzd"}));
    QVERIFY(m_store->listOrderFiles<TestBrochureOrder>(Dir::draft).isEmpty());
}

void TestOrderDiskManager::listingDatesBeforeAndAfterOverwrite()
{
    QVERIFY(m_store->saveOrder(QStringLiteral("primero"), m_order, Dir::draft));
    // The pauses here and below keep the dates apart. Two saves in quick succession could get the
    // same time, and the strict comparisons would then fail by chance.
    QTest::qSleep(30);
    QVERIFY(m_store->saveOrder(QStringLiteral("segundo"), m_order, Dir::draft));
    const auto before = m_store->listOrderFiles<TestBrochureOrder>(Dir::draft);
    const StoredOrderFile first = *findEntry(before, QStringLiteral("primero.qzd"));
    const StoredOrderFile second = *findEntry(before, QStringLiteral("segundo.qzd"));
    QVERIFY(first.creationDate < second.creationDate);
    // Equality is allowed because a new order may carry the same time for both dates.
    QVERIFY(first.creationDate <= first.modificationDate);

    QTest::qSleep(30);
    const TestBrochureOrder changed{QStringLiteral("Bar Pepe"), 12, std::nullopt, std::nullopt};
    QVERIFY(m_store->overwriteOrder(changed, QStringLiteral("primero.qzd"), Dir::draft));

    const auto after = m_store->listOrderFiles<TestBrochureOrder>(Dir::draft);
    QCOMPARE(after.size(), 2);
    const StoredOrderFile rewritten = *findEntry(after, QStringLiteral("primero.qzd"));
    // The creation date must come back exactly the same although the overwrite puts a new file in
    // place of the old. The modification date moves past that of both earlier files, and the other
    // order's entry does not change at all.
    QCOMPARE(rewritten.creationDate, first.creationDate);
    QVERIFY(rewritten.modificationDate > first.modificationDate);
    QVERIFY(rewritten.modificationDate > second.modificationDate);
    QCOMPARE(*findEntry(after, QStringLiteral("segundo.qzd")), second);
    // The orders screen orders by creation: an edited order keeps its place.
    QVERIFY(rewritten.creationDate < findEntry(after, QStringLiteral("segundo.qzd"))->creationDate);
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(QStringLiteral("primero.qzd"), Dir::draft), std::optional(changed));
}

void TestOrderDiskManager::overwriteKeepsTheDateOfAnOrderWithoutRecord()
{
    // A file that came without a date record (copied in by hand, or from before records
    // existed) is dated by the file system until its first overwrite, and keeps that date.
    const QString path = typeFolder(Dir::draft) + QStringLiteral("/antiguo.qzd");
    writeRaw(path, encodeJSON(m_order).value());
    // No creation record exists yet, so this date comes from the file system. It has to be read
    // before the overwrite, which replaces the file and with it the date the file system knows.
    const QDateTime born = m_store->listOrderFiles<TestBrochureOrder>(Dir::draft).first().creationDate;
    QVERIFY(born.isValid());

    QTest::qSleep(30);
    QVERIFY(m_store->overwriteOrder(TestBrochureOrder{QStringLiteral("nuevo"), 1, {}, {}}, QStringLiteral("antiguo.qzd"),
                                    Dir::draft));
    // Checks that the test proves something: the replaced file is younger than `born`, or the file
    // system keeps no birth time. In both cases the unchanged date below can only come from a
    // record the overwrite made.
    QVERIFY(QFileInfo(path).birthTime() > born || !QFileInfo(path).birthTime().isValid());
    QCOMPARE(m_store->listOrderFiles<TestBrochureOrder>(Dir::draft).first().creationDate, born);
}

// Readers that keep what they read of a folder compare its state to know whether to read
// it again: any change to an order, even to the same bytes, must give a state never seen.
void TestOrderDiskManager::theFolderStateChangesWithEveryChangeOfItsFiles()
{
    const auto state = [this] { return m_store->folderState(Dir::draft, QStringLiteral("SaveBrochuresOrder")); };
    // Holds the states met so far, starting with that of an existing but empty folder. `changed`
    // looks through all of them and not just the last, so a state that returned to an earlier
    // value, say after a deletion, would fail as well.
    QList<OrderFolderState> seen{state()};
    QVERIFY(seen.first().listed);
    QVERIFY(seen.first().files.isEmpty());
    const auto changed = [&](const char *what) {
        const OrderFolderState now = state();
        // Calls the framework's function directly instead of the macro, which would return from
        // the lambda. This way the state is still added after a failure, and `seen.last()` stays
        // the current one for the checks that follow.
        if (seen.contains(now))
            QTest::qFail(qPrintable(QStringLiteral("the state is one seen before after: %1").arg(what)), __FILE__, __LINE__);
        seen.append(now);
    };

    QVERIFY(m_store->saveOrder(QStringLiteral("uno"), m_order, Dir::draft));
    changed("a new order");
    // Listing and reading change nothing.
    QCOMPARE(m_store->listOrderFiles<TestBrochureOrder>(Dir::draft).size(), 1);
    QVERIFY(m_store->loadOrder<TestBrochureOrder>(QStringLiteral("uno.qzd"), Dir::draft));
    QCOMPARE(state(), seen.last());
    // The order is the same, so the new file has the same bytes and size as the old. A state made
    // of names and sizes alone would miss this change.
    QVERIFY(m_store->overwriteOrder(m_order, QStringLiteral("uno.qzd"), Dir::draft));
    changed("the same order written again");
    // By hand, in place, past one tick of the file system's clock.
    QTest::qSleep(20);
    // The argument is read completely before `writeRaw` opens the file and truncates it, so the
    // same bytes go back. File name, size and content all stay as they were, which leaves the
    // file's times to give the change away; hence the pause before it.
    writeRaw(typeFolder(Dir::draft) + QStringLiteral("/uno.qzd"), readAll(typeFolder(Dir::draft) + QStringLiteral("/uno.qzd")));
    changed("the same bytes written in place by another process");
    // The creation record bears the full file name of its order, inside `.created`. Removing it
    // leaves the order file untouched but can change the date a listing shows, so the state must
    // change too.
    QVERIFY(QFile::remove(typeFolder(Dir::draft) + QStringLiteral("/.created/uno.qzd")));
    changed("its creation record removed");
    QVERIFY(m_store->saveOrder(QStringLiteral("dos"), m_order, Dir::draft));
    changed("a second order");
    QVERIFY(m_store->deleteOrder<TestBrochureOrder>(QStringLiteral("uno.qzd"), Dir::draft));
    changed("an order deleted");

    // Records and hidden folders are not among the state's files: after the deletion just the
    // second order remains, with its file name as the first half of the pair.
    QCOMPARE(seen.last().files.size(), 1);
    QCOMPARE(seen.last().files.first().first, QStringLiteral("dos.qzd"));

    // A folder that is gone reports `listed` as false, while the empty folder at the start
    // reported true with no files. Readers can tell "no orders" from "could not look" by this
    // flag.
    QVERIFY(QDir(typeFolder(Dir::draft)).removeRecursively());
    QVERIFY(!state().listed);
}

void TestOrderDiskManager::deleteRemovesTheOrderAndItsDate()
{
    QVERIFY(m_store->saveOrder(QStringLiteral("viejo"), m_order, Dir::outbox));
    const QDateTime firstDate = m_store->listOrderFiles<TestBrochureOrder>(Dir::outbox).first().creationDate;

    QVERIFY(m_store->deleteOrder<TestBrochureOrder>(QStringLiteral("viejo.qzd"), Dir::outbox));
    QVERIFY(!m_store->orderExists<TestBrochureOrder>(QStringLiteral("viejo"), Dir::outbox));
    QVERIFY(m_store->listOrderFiles<TestBrochureOrder>(Dir::outbox).isEmpty());
    // Deleting reports whether there was an order to delete, so a second call for the same name
    // fails just like one for a name never used.
    QVERIFY(!m_store->deleteOrder<TestBrochureOrder>(QStringLiteral("viejo.qzd"), Dir::outbox));
    QVERIFY(!m_store->deleteOrder<TestBrochureOrder>(QStringLiteral("nunca.qzd"), Dir::outbox));

    // Puts the new order clearly later than the first. Had the deletion left the old date record
    // in use, `secondDate` would equal `firstDate`.
    QTest::qSleep(30);
    QVERIFY(m_store->saveOrder(QStringLiteral("viejo"), m_order, Dir::outbox));
    const QDateTime secondDate = m_store->listOrderFiles<TestBrochureOrder>(Dir::outbox).first().creationDate;
    QVERIFY(secondDate > firstDate);

    // Removed by hand, its date record left behind: a new order of that name is dated anew.
    QVERIFY(QFile::remove(typeFolder(Dir::outbox) + QStringLiteral("/viejo.qzd")));
    QTest::qSleep(30);
    QVERIFY(m_store->saveOrder(QStringLiteral("viejo"), m_order, Dir::outbox));
    QVERIFY(m_store->listOrderFiles<TestBrochureOrder>(Dir::outbox).first().creationDate > secondDate);
}

void TestOrderDiskManager::refusedNames_data()
{
    // Names that would leave the type folder or reach into a folder below it, and names with
    // control characters, at the start, in the middle or at the end.
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("dot") << QStringLiteral(".");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("slash") << QStringLiteral("/");
    QTest::newRow("climbs out") << QStringLiteral("../x");
    QTest::newRow("climbs far") << QStringLiteral("../../../../x");
    QTest::newRow("sub folder") << QStringLiteral("a/b");
    QTest::newRow("absolute") << QStringLiteral("/tmp/x");
    QTest::newRow("NUL") << (QStringLiteral("x") + QChar(0) + QStringLiteral("y"));
    QTest::newRow("NUL at the end") << (QStringLiteral("pedido") + QChar(0));
    QTest::newRow("tab") << QStringLiteral("a\tb");
    QTest::newRow("new line") << QStringLiteral("a\nb");
    QTest::newRow("escape") << QStringLiteral("a\x1b[31mb");
    QTest::newRow("delete") << QStringLiteral("a\x7f");
    QTest::newRow("C1 control") << (QStringLiteral("a") + QChar(0x85));
}

void TestOrderDiskManager::refusedNames()
{
    QFETCH(QString, name);
    QVERIFY(!OrderDiskManager::isAcceptableName(name));
    // The same name, with the extension where an operation takes a whole file name.
    QVERIFY(!m_store->saveOrder(name, m_order, Dir::draft));
    QVERIFY(!m_store->orderExists<TestBrochureOrder>(name, Dir::draft));
    // The bare name was refused at the top of the test, so the `continue` can only pass over the
    // form with the extension, and each row tries the three operations at least once.
    for (const QString &fileName : {name, name + QStringLiteral(".qzd")}) {
        if (OrderDiskManager::isAcceptableName(fileName))
            continue; // "." + ".qzd" is an ordinary name
        QVERIFY(!m_store->overwriteOrder(m_order, fileName, Dir::draft));
        QCOMPARE(m_store->loadOrder<TestBrochureOrder>(fileName, Dir::draft), std::nullopt);
        QVERIFY(!m_store->deleteOrder<TestBrochureOrder>(fileName, Dir::draft));
    }

    // Nothing was written anywhere under the orders folder, nor just above it.
    QDir orders(m_store->ordersDirectoryURL());
    // Where two of the rows would land if they got through: `../x` climbs from
    // `SaveBrochuresOrder` to `draft_orders/x.qzd`, and `a/b` would need a folder `a` beside the
    // orders.
    QVERIFY(!QFile::exists(orders.filePath(QStringLiteral("draft_orders/x.qzd"))));
    QVERIFY(!QFile::exists(orders.filePath(QStringLiteral("draft_orders/SaveBrochuresOrder/a"))));
    QVERIFY(QDir(typeFolder(Dir::draft)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A name the file system would keep otherwise than typed (a lone half of a surrogate
// pair has no UTF-8 form), or one that shows otherwise than it reads (the marks that turn
// the text's direction), is no new order's name; an order stored earlier under a name
// with such a mark still lists, opens and goes.
void TestOrderDiskManager::namesNotKeptAsTypedAreRefused_data()
{
    QTest::addColumn<QString>("name");
    // Half a surrogate pair cannot be written as an escape in a string literal, so it is added as
    // a single `QChar`.
    QTest::newRow("lone high surrogate") << (QStringLiteral("pedido") + QChar(0xD83D));
    QTest::newRow("lone low surrogate") << (QChar(0xDE00) + QStringLiteral("pedido"));
    // The mark turns the rest of the text around, so this name, which ends in `gpj.exe`, is shown
    // as `pedidoexe.jpg`.
    QTest::newRow("right-to-left override") << QStringLiteral("pedido\u202Egpj.exe");
    QTest::newRow("left-to-right embedding") << QStringLiteral("a\u202Ab");
    QTest::newRow("right-to-left isolate") << QStringLiteral("a\u2067b\u2069");
    QTest::newRow("right-to-left mark") << QStringLiteral("a\u200Fb");
    QTest::newRow("Arabic letter mark") << QStringLiteral("a\u061Cb");
}

void TestOrderDiskManager::namesNotKeptAsTypedAreRefused()
{
    QFETCH(QString, name);
    // `isAcceptableNewName` is the rule for names about to be created. The end of this test shows
    // that overwriting, loading and deleting do not apply it to files already there.
    QVERIFY(!OrderDiskManager::isAcceptableNewName(name));
    QVERIFY(!m_store->saveOrder(name, m_order, Dir::draft));
    QVERIFY(QDir(typeFolder(Dir::draft)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // An emoji is a whole pair, kept as typed.
    QVERIFY(m_store->saveOrder(QStringLiteral("pedido \U0001F37A"), m_order, Dir::draft));
    QVERIFY(m_store->orderExists<TestBrochureOrder>(QStringLiteral("pedido \U0001F37A"), Dir::draft));

    // A lone surrogate does not survive the trip through UTF-8, so no file can bear that name and
    // the part about orders stored earlier does not apply. The rows with direction marks go on.
    if (QString::fromUtf8(name.toUtf8()) != name)
        return;
    const QString fileName = name + QStringLiteral(".qzd");
    // Written by hand because `saveOrder` has just refused the name. The two missing keys are read
    // as empty optional fields, so the text loads as an order equal to `m_order`.
    writeRaw(QDir(typeFolder(Dir::draft)).filePath(fileName), "{\"customer\":\"Bar Pepe\",\"units\":3}");
    const auto listed = m_store->listOrderFiles<TestBrochureOrder>(Dir::draft);
    QVERIFY(findEntry(listed, fileName));
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(fileName, Dir::draft), std::optional<TestBrochureOrder>(m_order));
    QVERIFY(m_store->overwriteOrder(m_order, fileName, Dir::draft));
    QVERIFY(m_store->deleteOrder<TestBrochureOrder>(fileName, Dir::draft));
}

void TestOrderDiskManager::outboxNamesFillTheFirstGap_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty outbox") << QStringList{} << "Sin enviar";
    QTest::newRow("first taken") << QStringList{"Sin enviar"} << "Sin enviar(1)";
    QTest::newRow("run taken") << QStringList{"Sin enviar", "Sin enviar(1)", "Sin enviar(2)"} << "Sin enviar(3)";
    // The plain name is tried first, then `(1)`, `(2)` and so on until one is free. Here the plain
    // name is taken and `(1)` is not, so `(1)` is used although `(2)` exists.
    QTest::newRow("gap in the middle") << QStringList{"Sin enviar", "Sin enviar(2)"} << "Sin enviar(1)";
    QTest::newRow("first deleted") << QStringList{"Sin enviar(1)", "Sin enviar(2)"} << "Sin enviar";
    // Needs no files of its own: the test saves a draft called `Sin enviar` for every row, and
    // here the outbox is empty beside it.
    QTest::newRow("drafts do not count") << QStringList{} << "Sin enviar";
    // Only the exact spelling counts, so a space before the bracket or a small first letter leaves
    // the plain name free.
    QTest::newRow("other names do not count") << QStringList{"Sin enviar (1)", "sin enviar"} << "Sin enviar";
}

void TestOrderDiskManager::outboxNamesFillTheFirstGap()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    for (const QString &name : existing)
        QVERIFY(m_store->saveOrder(name, m_order, Dir::outbox));
    QVERIFY(m_store->saveOrder(QStringLiteral("Sin enviar"), m_order, Dir::draft));
    // An unreadable file still takes its name: saving under it would be refused.
    QCOMPARE(m_store->firstFreeName<TestBrochureOrder>(QStringLiteral("Sin enviar"), Dir::outbox), expected);

    // `saveUnsentOrder` picks the name itself and returns it without the extension. Nothing is
    // written between the two calls, so it must reach the same name as `firstFreeName`. The
    // listing then grows by exactly one, which shows that no earlier order was replaced.
    QCOMPARE(m_store->saveUnsentOrder(m_order), std::optional<QString>(expected));
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(expected + ".qzd", Dir::outbox), std::optional(m_order));
    QCOMPARE(m_store->listOrderFiles<TestBrochureOrder>(Dir::outbox).size(), existing.size() + 1);
}

void TestOrderDiskManager::interruptedWriteLeavesTheOldFile()
{
    QVERIFY(m_store->saveOrder(QStringLiteral("seguro"), m_order, Dir::draft));
    const QString folder = typeFolder(Dir::draft);
    const QByteArray before = readAll(folder + QStringLiteral("/seguro.qzd"));
    const auto listedBefore = m_store->listOrderFiles<TestBrochureOrder>(Dir::draft);

    // Returning false makes the manager give up at the last step, with the new content prepared
    // but not yet in place. Both the overwrite and the save of a new order must then report
    // failure.
    OrderDiskManager::setBeforeCommitHookForTesting([](const QString &) { return false; });
    QVERIFY(!m_store->overwriteOrder(TestBrochureOrder{QStringLiteral("a medias"), 99, {}, {}}, QStringLiteral("seguro.qzd"),
                                     Dir::draft));
    QVERIFY(!m_store->saveOrder(QStringLiteral("nuevo"), m_order, Dir::draft));
    OrderDiskManager::setBeforeCommitHookForTesting({});

    QCOMPARE(readAll(folder + QStringLiteral("/seguro.qzd")), before);
    QCOMPARE(m_store->listOrderFiles<TestBrochureOrder>(Dir::draft), listedBefore);
    // Files only, so the `.created` folder does not count, but hidden ones do. A temporary file
    // left by either failed write, or a half-made `nuevo.qzd`, would appear here.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"seguro.qzd"});
}

void TestOrderDiskManager::crashBeforeCommitLeavesTheOldFile()
{
    QVERIFY(m_store->saveOrder(QStringLiteral("pedido"), m_order, Dir::draft));
    const QString path = typeFolder(Dir::draft) + QStringLiteral("/pedido.qzd");
    const QByteArray before = readAll(path);
    const auto listedBefore = m_store->listOrderFiles<TestBrochureOrder>(Dir::draft);

    // A second process of this test dies in the middle of overwriting the order.
    QProcess child;
    // The child runs the same executable and turns on the same test mode, so it works on the very
    // folder this test has just filled. Program, flag and file name make the three arguments
    // `main()` looks for.
    child.start(QCoreApplication::applicationFilePath(), {crashChildFlag, QStringLiteral("pedido.qzd")});
    QVERIFY(child.waitForFinished(10000));
    // 3 is the code the hook exits with. It proves that the child died at the commit step; a child
    // that got through the overwrite would end with 0, and the checks below would then say nothing
    // about a crash.
    QCOMPARE(child.exitCode(), 3);

    QCOMPARE(readAll(path), before);
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(QStringLiteral("pedido.qzd"), Dir::draft), std::optional(m_order));
    QCOMPARE(m_store->listOrderFiles<TestBrochureOrder>(Dir::draft), listedBefore);
}

void TestOrderDiskManager::brochureOrderRoundTrip()
{
    // The folder of the fixtures comes from the environment. If the variable is not set the path
    // leads nowhere and `readAll` gives an empty array, which the next line turns into a failure
    // instead of a puzzling decode error.
    const QByteArray fixture = readAll(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/brochure/order_full.json"));
    QVERIFY(!fixture.isEmpty());
    const auto decoded = decodeJSON<SaveBrochuresOrder>(fixture);
    QVERIFY2(decoded.ok(), qPrintable(decoded.error().toString()));
    const SaveBrochuresOrder order = *decoded;

    QCOMPARE(m_store->saveUnsentOrder(order), std::optional<QString>(QStringLiteral("Sin enviar")));
    // The stored file is the plain encoding of the order with nothing added, so the name and the
    // dates of an order live outside its content.
    QCOMPARE(readAll(typeFolder(Dir::outbox) + QStringLiteral("/Sin enviar.qzd")), encodeJSON(order).value());
    QCOMPARE(m_store->loadOrder<SaveBrochuresOrder>(QStringLiteral("Sin enviar.qzd"), Dir::outbox), std::optional(order));
    QCOMPARE(m_store->listOrderFiles<SaveBrochuresOrder>(Dir::outbox).size(), 1);
    // The test record of the same folder reads it as a foreign file: nothing, and it stays.
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(QStringLiteral("Sin enviar.qzd"), Dir::outbox), std::nullopt);
    QVERIFY(m_store->orderExists<SaveBrochuresOrder>(QStringLiteral("Sin enviar"), Dir::outbox));
}

void TestOrderDiskManager::sellingSheetSaveListLoad()
{
    SellingSheetOrder sheet;
    sheet.identifier = 0;
    sheet.orderName = QStringLiteral("Terraza verano");
    sheet.title = QStringLiteral("Cervezas de temporada");
    sheet.subtitle = QStringLiteral("Julio");
    sheet.areTaxesIncluded = true;
    sheet.fromDate = QStringLiteral("2026-07-01");
    sheet.styleIdentifier = 4;
    // Between them the two items have optional fields both filled and empty: the first lacks its
    // text and has the later pair, the second has the text and lacks the pair. A mix-up between an
    // absent value and a zero would break the comparison after loading.
    sheet.items = {SellingSheetOrder::Item{1, std::nullopt, 1, 301, 24, 302, 12, 1.5},
                   SellingSheetOrder::Item{2, QStringLiteral("PROMO"), 2, 303, 6, std::nullopt, std::nullopt, 2.25}};
    const QString name = QStringLiteral("2026-07-01-10-30-00");
    const QString fileName = name + QStringLiteral(".qzd");

    QVERIFY(m_store->saveOrder(name, sheet, Dir::draft));
    QVERIFY(QFile::exists(typeFolder(Dir::draft, QStringLiteral("SellingSheetOrder")) + '/' + fileName));
    QCOMPARE(readAll(typeFolder(Dir::draft, QStringLiteral("SellingSheetOrder")) + '/' + fileName), encodeJSON(sheet).value());
    const auto listed = m_store->listOrderFiles<SellingSheetOrder>(Dir::draft);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().fileName, fileName);
    QCOMPARE(listed.first().directory, Dir::draft);
    QCOMPARE(m_store->loadOrder<SellingSheetOrder>(fileName, Dir::draft), std::optional(sheet));
    // Its folder is its own: the brochure drafts know nothing of it.
    QVERIFY(m_store->listOrderFiles<SaveBrochuresOrder>(Dir::draft).isEmpty());

    // Changes the sheet itself, so the load after the overwrite is compared with the new title and
    // would fail if the old file were still in place.
    sheet.title = QStringLiteral("Cervezas de otoño");
    QVERIFY(m_store->overwriteOrder(sheet, fileName, Dir::draft));
    QCOMPARE(m_store->loadOrder<SellingSheetOrder>(fileName, Dir::draft), std::optional(sheet));
    QVERIFY(m_store->deleteOrder<SellingSheetOrder>(fileName, Dir::draft));
    QVERIFY(m_store->listOrderFiles<SellingSheetOrder>(Dir::draft).isEmpty());
}

void TestOrderDiskManager::textileOrderSaveListLoad()
{
    // Uses the real record with its nested order lines, where other tests use the small
    // `TestTextileOrder`.
    SaveTextileOrder order;
    order.orderInformation.message = QStringLiteral("Feria de abril");
    order.orderInformation.typographyId = 3;
    order.orderInformation.orderLines = {SaveTextileOrder::Order::OrderLine{11, 20}};
    order.filename = QStringLiteral("Camisetas");

    QVERIFY(m_store->saveOrder(QStringLiteral("Camisetas"), order, Dir::outbox));
    QCOMPARE(readAll(typeFolder(Dir::outbox, QStringLiteral("SaveTextileOrder")) + QStringLiteral("/Camisetas.qzd")),
             encodeJSON(order).value());
    const auto listed = m_store->listOrderFiles<SaveTextileOrder>(Dir::outbox);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().fileName, QStringLiteral("Camisetas.qzd"));
    QCOMPARE(m_store->loadOrder<SaveTextileOrder>(QStringLiteral("Camisetas.qzd"), Dir::outbox), std::optional(order));
    QVERIFY(m_store->listOrderFiles<SaveTextileOrder>(Dir::draft).isEmpty());
}

void TestOrderDiskManager::newOrderUnderAnOldNameForgetsItsSyncRecords()
{
    // Records about the sending of an order lie in `.sync` beside it, named after the whole file
    // name plus a suffix, as in `Bar.qzd.accepted`.
    const QString records = typeFolder(Dir::draft) + QStringLiteral("/.sync/");
    // Called twice, because the save in the first half removes the records that the second half
    // needs again. The record of `Otro` belongs to another order and must survive each step.
    const auto plant = [&] {
        QDir().mkpath(records);
        writeRaw(records + QStringLiteral("Bar.qzd.accepted"), "{\"orderId\":5}");
        writeRaw(records + QStringLiteral("Bar.qzd.attempt"), "{}");
        writeRaw(records + QStringLiteral("Otro.qzd.accepted"), "{\"orderId\":6}");
    };
    plant();
    // A new order must not inherit the records of an earlier one with the same name, or it could
    // pass for an order already accepted.
    QVERIFY(m_store->saveOrder(QStringLiteral("Bar"), m_order, Dir::draft));
    QVERIFY(!QFile::exists(records + QStringLiteral("Bar.qzd.accepted")));
    QVERIFY(!QFile::exists(records + QStringLiteral("Bar.qzd.attempt")));
    QVERIFY(QFile::exists(records + QStringLiteral("Otro.qzd.accepted")));

    plant();
    // An overwrite is still the same order, so its records stay; they go when the order is
    // deleted.
    QVERIFY(m_store->overwriteOrder(m_order, QStringLiteral("Bar.qzd"), Dir::draft));
    QVERIFY(QFile::exists(records + QStringLiteral("Bar.qzd.accepted")));
    QVERIFY(m_store->deleteOrder<TestBrochureOrder>(QStringLiteral("Bar.qzd"), Dir::draft));
    QVERIFY(!QFile::exists(records + QStringLiteral("Bar.qzd.accepted")));
    QVERIFY(QFile::exists(records + QStringLiteral("Otro.qzd.accepted")));
    // The records folder is no order file.
    QVERIFY(m_store->listOrderFiles<TestBrochureOrder>(Dir::draft).isEmpty());
}

// The child of crashBeforeCommitLeavesTheOldFile: writes a new order over `fileName` and
// exits hard after the bytes are written but before they replace the file.
static int crashWhileOverwriting(const QString &fileName)
{
    // Has to match `initTestCase`, or the child would look for the order in a different folder
    // from its parent.
    QStandardPaths::setTestModeEnabled(true);
    // `std::_Exit` ends the process without running destructors or exit handlers, so nothing gets
    // the chance to tidy up, much as in a kill. The return type is spelled out because the body
    // returns nothing from which `bool` could be deduced.
    OrderDiskManager::setBeforeCommitHookForTesting([](const QString &) -> bool { std::_Exit(3); });
    OrderDiskManager store;
    store.overwriteOrder(TestBrochureOrder{QStringLiteral("a medias"), 99, {}, {}}, fileName, Dir::draft);
    return 0; // not reached
}

// A kill at the moment an overwrite commits leaves its complete temporary file beside
// the order; the next start removes it, once no live write can be using it. Orders,
// records and locks whose names look alike stay.
void TestOrderDiskManager::aRestartSweepsTheWritesAKillLeftBehind()
{
    // This save also creates the `.created` folder in which one of the files below is placed;
    // `.sync` has to be made by hand.
    QVERIFY(m_store->saveOrder(QStringLiteral("pedido"), m_order, Dir::draft));
    const QDir folder(typeFolder(Dir::draft));
    QVERIFY(folder.mkpath(QStringLiteral(".sync")));
    // Twice the limit in the past, so these files count as stale however long the test takes.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * OrderDiskManager::staleTemporaryFileSeconds);
    const auto place = [&](const QString &relativePath, bool stale) {
        const QString path = folder.filePath(relativePath);
        writeRaw(path, "{}");
        if (stale) {
            QFile file(path);
            // The file is opened again after `writeRaw` has closed it, so that no later write can
            // set the modification time back to now.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
    };
    // A leftover has the name of its target, a dot and six letters or digits. The target may be an
    // order, its creation record or one of its sync records.
    const QStringList swept{QStringLiteral("pedido.qzd.Ab12Cd"), QStringLiteral(".created/pedido.qzd.x9Y8z7"),
                            QStringLiteral(".sync/pedido.qzd.attempt.QwErTy"),
                            QStringLiteral(".sync/pedido.qzd.accepted.123456")};
    // Each of these misses the pattern by a little: the first ends in the extension and so is an
    // order, the second has seven characters at the end, the third has no `.qzd` before them, and
    // the last two are a lock and a record under their own names. They are made just as old as the
    // others, so it is the name alone that keeps them.
    const QStringList kept{QStringLiteral("otro.qzd.Ab12Cd.qzd"), QStringLiteral("notas.qzd.abcdefg"),
                           QStringLiteral("ajeno.Ab12Cd"), QStringLiteral(".sync/pedido.qzd.lock"),
                           QStringLiteral(".sync/pedido.qzd.attempt")};
    for (const QString &path : swept)
        place(path, true);
    for (const QString &path : kept)
        place(path, true);
    // The reverse case: the name fits the pattern and only its recent date keeps the file.
    place(QStringLiteral("reciente.qzd.Zz11Yy"), false); // a write of another process under way

    m_store = std::make_unique<OrderDiskManager>(); // as at the next start of the app

    for (const QString &path : swept)
        QVERIFY2(!QFile::exists(folder.filePath(path)), qPrintable(path));
    for (const QString &path : kept + QStringList{QStringLiteral("reciente.qzd.Zz11Yy")})
        QVERIFY2(QFile::exists(folder.filePath(path)), qPrintable(path));
    QCOMPARE(m_store->loadOrder<TestBrochureOrder>(QStringLiteral("pedido.qzd"), Dir::draft), std::optional(m_order));
}

int main(int argc, char **argv)
{
    // Must exist before either branch: the test needs it for `applicationFilePath()`, and the
    // standard paths depend on the application's name.
    QCoreApplication app(argc, argv);
    // Handled before `qExec`, which would take the flag for an unknown option of its own. Any
    // other arguments go on to the test framework unchanged.
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == crashChildFlag)
        return crashWhileOverwriting(QString::fromLocal8Bit(argv[2]));
    TestOrderDiskManager test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orderdiskmanager.moc"

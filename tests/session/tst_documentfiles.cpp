/*
 * Saves, loads and deletes JSON values in the app's documents folder and checks the results both
 * through the API and straight on disk. Qt's test mode is switched on before the first test, and
 * the folder is removed after each one, so no test sees another's files. Helpers that bypass the
 * API plant raw bytes and read back contents and mode bits. Where the log matters, a LogCapture is
 * created after the setup, so it holds only what the call under test wrote: one line for a failed
 * encoding or a missing file to delete, none for a load that finds nothing usable.
 */
#include "session/DocumentFiles.h"

#include "LogCapture.h"
#include "platform/foundation/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

#include <cmath>
#include <limits>

namespace {
// The defaulted equality compares all three members, so a round trip passes only if the date and
// the state of the optional count survive too.
struct Stamp {
    QString name;
    QDateTime when;
    std::optional<qint64> count;
    bool operator==(const Stamp &) const = default;

    // Every key is read before finish() decides between the filled record and a failure, so this
    // returns a result and not a bare Stamp.
    static JsonResult<Stamp> fromJson(const QJsonValue &json)
    {
        JsonKeyReader in(json);
        Stamp r;
        in.required("name", r.name);
        in.required("when", r.when);
        in.optional("count", r.count);
        return in.finish(std::move(r));
    }
    QJsonObject toJson() const
    {
        JsonKeyWriter out;
        out.required("name", name);
        out.required("when", when);
        out.optional("count", count);
        return out.object();
    }
};

// Joins the name unchecked, so it is meant for plain file names; the tests of refused names build
// their path themselves.
QString pathOf(const QString &name)
{
    return AppPaths::documents() + QLatin1Char('/') + name;
}

// The file's mode bits as the system has them (0600 for owner read and write only).
int modeOf(const QString &name)
{
    // The keyword "struct" is needed because POSIX has a function of the same name. A failed call
    // gives -1, which no mode can equal, so a missing file fails the comparison with 0600.
    struct stat info {};
    if (::stat(QFile::encodeName(pathOf(name)).constData(), &info) != 0)
        return -1;
    // The mask drops the file type and keeps the permission bits: 0100600 for a regular file
    // becomes 0600.
    return int(info.st_mode & 07777);
}

// A file that cannot be opened and an empty one both give an empty array; a test that must tell
// them apart checks existence separately.
QByteArray contentsOf(const QString &name)
{
    QFile file(pathOf(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes past saveToDocuments(), so a test can plant damaged contents. QFile creates no folders,
// so the documents folder must exist by now. The destructor flushes and closes the file on return.
void putFile(const QString &name, const QByteArray &bytes)
{
    QFile file(pathOf(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The time has no milliseconds, since the date text in the file stops at seconds and could not
// bring them back.
const Stamp sample{QStringLiteral("Bar Pepe"), QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), 3};
}

class TestDocumentFiles : public QObject {
    Q_OBJECT

private slots:
    // Has to come before any path is asked for, because cleanup() removes the whole documents
    // folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after each test function and each data row, also after a failed one.
    void cleanup() { QDir(AppPaths::documents()).removeRecursively(); }

    void savedValueReadsBackUnderTheSameName();
    void fileIsCompactJsonWithTheAppsDates();
    void sameNameWithAnExtensionIsAnotherFile();
    void savingReplacesTheWholeFile();
    void filesAreOwnerOnly();
    void unencodableValueLogsAndKeepsTheOldFile();
    void unreadableContentsGiveNothingSilently_data();
    void unreadableContentsGiveNothingSilently();
    void deletingAnExistingFile();
    void deletingAMissingFileLogs();
    void namesThatLeaveTheFolderAreRefused_data();
    void namesThatLeaveTheFolderAreRefused();
};

void TestDocumentFiles::savedValueReadsBackUnderTheSameName()
{
    QVERIFY(saveToDocuments(sample, QStringLiteral("QZLOGINRESULT")));
    const auto loaded = loadDocumentJSON<Stamp>(QStringLiteral("QZLOGINRESULT"));
    QVERIFY(loaded);
    QCOMPARE(*loaded, sample);
}

void TestDocumentFiles::fileIsCompactJsonWithTheAppsDates()
{
    QVERIFY(saveToDocuments(sample, QStringLiteral("temporalBrochure")));
    QVERIFY(QFileInfo::exists(pathOf(QStringLiteral("temporalBrochure"))));
    // QJsonObject keeps its keys sorted, so "count" comes first although toJson() writes it last.
    // The date puts the day first: 4 March 2026 becomes "04-03-2026".
    QCOMPARE(contentsOf(QStringLiteral("temporalBrochure")),
             QByteArray("{\"count\":3,\"name\":\"Bar Pepe\",\"when\":\"04-03-2026 05:06:07\"}"));
}

void TestDocumentFiles::sameNameWithAnExtensionIsAnotherFile()
{
    QVERIFY(saveToDocuments(sample, QStringLiteral("netPrices")));
    LogCapture log;
    // The file "netPrices" exists at this point, so the load misses only if the name is used as
    // given, with no extension added or dropped.
    QVERIFY(!loadDocumentJSON<Stamp>(QStringLiteral("netPrices.json")));
    QVERIFY(log.lines().isEmpty());
}

void TestDocumentFiles::savingReplacesTheWholeFile()
{
    // The long value goes first: if the second save wrote over it without cutting the file, the
    // old tail would remain and spoil the JSON.
    Stamp longer = sample;
    longer.name = QString(500, QLatin1Char('x'));
    QVERIFY(saveToDocuments(longer, QStringLiteral("QZAPPLICATIONINFORMATION")));
    QVERIFY(saveToDocuments(sample, QStringLiteral("QZAPPLICATIONINFORMATION")));
    QCOMPARE(loadDocumentJSON<Stamp>(QStringLiteral("QZAPPLICATIONINFORMATION")), std::optional<Stamp>(sample));
    // The sample takes 58 bytes, the longer value more than 500, so 100 separates the two.
    QVERIFY(contentsOf(QStringLiteral("QZAPPLICATIONINFORMATION")).size() < 100);
}

void TestDocumentFiles::filesAreOwnerOnly()
{
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QVERIFY(saveToDocuments(sample, QStringLiteral("QZLOGINRESULT")));
    QCOMPARE(modeOf(QStringLiteral("QZLOGINRESULT")), 0600);

    // A file left readable by an older version is tightened when it is rewritten.
    putFile(QStringLiteral("QZAPPLICATIONINFORMATION"), "{}");
    // Sets 0644 explicitly, so the starting mode does not depend on the umask of the test run.
    QFile::setPermissions(pathOf(QStringLiteral("QZAPPLICATIONINFORMATION")),
                          ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QVERIFY(saveToDocuments(sample, QStringLiteral("QZAPPLICATIONINFORMATION")));
    QCOMPARE(modeOf(QStringLiteral("QZAPPLICATIONINFORMATION")), 0600);
}

void TestDocumentFiles::unencodableValueLogsAndKeepsTheOldFile()
{
    QVERIFY(saveToDocuments(sample, QStringLiteral("netPrices")));
    const QByteArray before = contentsOf(QStringLiteral("netPrices"));
    LogCapture log;
    QJsonObject prices;
    // JSON has no form for NaN: the object can be built in memory but not written out.
    prices.insert(QStringLiteral("12"), std::numeric_limits<double>::quiet_NaN());
    QVERIFY(!saveToDocuments(QJsonValue(prices), QStringLiteral("netPrices")));
    QCOMPARE(contentsOf(QStringLiteral("netPrices")), before);
    QCOMPARE(log.lines().size(), 1);
    const QString expectedStart = QStringLiteral("Error occurred when serializing file \"")
        + QUrl::fromLocalFile(pathOf(QStringLiteral("netPrices"))).toString() + QStringLiteral("\": \"");
    // Only the fixed start and end of the line are compared; the reason between them is left open,
    // and QVERIFY2 prints the whole line on a mismatch.
    QVERIFY2(log.lines().first().startsWith(expectedStart), qPrintable(log.lines().first()));
    QVERIFY(log.lines().first().endsWith(QStringLiteral("\".")));
}

void TestDocumentFiles::unreadableContentsGiveNothingSilently_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("present");
    // This row and the next carry the same empty bytes; "present" decides whether a file is made
    // at all.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("invalid JSON") << QByteArray("{\"name\":") << true;
    QTest::newRow("another type") << QByteArray("[1,2]") << true;
    // A valid ISO date, but not the day-first form the files use; one bad member is enough to lose
    // the whole record.
    QTest::newRow("wrong date form") << QByteArray("{\"name\":\"a\",\"when\":\"2026-03-04T05:06:07\"}") << true;
}

void TestDocumentFiles::unreadableContentsGiveNothingSilently()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, present);
    if (present)
        putFile(QStringLiteral("temporalBrochure"), contents);
    LogCapture log;
    QVERIFY(!loadDocumentJSON<Stamp>(QStringLiteral("temporalBrochure")));
    QVERIFY(log.lines().isEmpty());
    // A damaged file is left as it was.
    QCOMPARE(QFileInfo::exists(pathOf(QStringLiteral("temporalBrochure"))), present);
}

void TestDocumentFiles::deletingAnExistingFile()
{
    QVERIFY(saveToDocuments(sample, QStringLiteral("temporalBrochure")));
    LogCapture log;
    QVERIFY(deleteDocumentFile(QStringLiteral("temporalBrochure")));
    QVERIFY(!QFileInfo::exists(pathOf(QStringLiteral("temporalBrochure"))));
    QVERIFY(log.lines().isEmpty());
}

void TestDocumentFiles::deletingAMissingFileLogs()
{
    LogCapture log;
    QVERIFY(!deleteDocumentFile(QStringLiteral("temporalBrochure")));
    QCOMPARE(log.lines().size(), 1);
    const QString expectedStart = QStringLiteral("Error occurred when deleting file \"")
        + QUrl::fromLocalFile(pathOf(QStringLiteral("temporalBrochure"))).toString() + QStringLiteral("\": \"");
    QVERIFY2(log.lines().first().startsWith(expectedStart), qPrintable(log.lines().first()));
}

void TestDocumentFiles::namesThatLeaveTheFolderAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << QStringLiteral("../escaped");
    QTest::newRow("subfolder") << QStringLiteral("orders/x");
    // On Unix a backslash is an ordinary character in a file name, yet it is refused like a slash.
    QTest::newRow("backslash") << QStringLiteral("..\\escaped");
    QTest::newRow("dot-dot") << QStringLiteral("..");
    QTest::newRow("empty") << QString();
    // A QString can hold a NUL, but a system path ends at it, so this name would reach the file
    // "a".
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void TestDocumentFiles::namesThatLeaveTheFolderAreRefused()
{
    QFETCH(QString, name);
    LogCapture log;
    QVERIFY(!saveToDocuments(sample, name));
    QVERIFY(!loadDocumentJSON<Stamp>(name));
    QVERIFY(!deleteDocumentFile(name));
    QVERIFY(!QFileInfo::exists(AppPaths::documents() + QStringLiteral("/../escaped")));
    // A folder that does not exist lists as empty too, so this holds whether or not a refused save
    // created the folder.
    QCOMPARE(QDir(AppPaths::documents()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

QTEST_GUILESS_MAIN(TestDocumentFiles)
#include "tst_documentfiles.moc"

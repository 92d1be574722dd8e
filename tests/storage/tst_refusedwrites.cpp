// Every file the app keeps, written once and then again on a disk that refuses the second
// write, full or read-only, for real (a small file system of the test's own): the write
// answers false and the copy written before still loads, as at the next start.
#include "brochure/editing/TemporalBrochureFiles.h"
#include "core/base/LoginResult.h"
#include "session/AppSingleton.h"
#include "session/DocumentFiles.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/StoredSettings.h"
#include "storage/DraftSyncRecords.h"
#include "storage/OrderDiskManager.h"
#include "storage/StoredOrderTypes.h"
#include "support/SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

using Dir = OrderDiskManager::DirectoryName;
using Refusal = SmallDisk::Refusal;

namespace {
const QString readSettingFlag = QStringLiteral("--read-setting");
const QString loginKey = QStringLiteral("loadIntoInitialViewController");

enum class Kept { draftOverwrite, newOutboxOrder, sentMark, logo, workingFile, settings, loginAnswer };

SaveBrochuresOrder brochure(const QString &customer, const std::optional<QString> &logo = std::nullopt)
{
    SaveBrochuresOrder order;
    order.menu.language1Id = 1;
    order.menu.customer.name = customer;
    order.menu.customer.imageLogo = logo;
    return order;
}

LoginResult login(const QString &message)
{
    LoginResult result;
    result.msg = message;
    result.userIdentifier = 7;
    result.showTextile = true;
    return result;
}

// The folder whose disk a kind of file lies on.
QString folderOf(Kept kept)
{
    if (kept == Kept::settings)
        return QFileInfo(StoredSettings::fileName()).absolutePath();
    return AppPaths::documents();
}

// What another start of the app reads of the setting: a process of its own.
QString settingAtTheNextStart(const QString &key)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {readSettingFlag, key});
    if (!child.waitForFinished(10000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}
}

Q_DECLARE_METATYPE(Kept)
Q_DECLARE_METATYPE(Refusal)

class TestRefusedWrites : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void aRefusedWriteAnswersFalseAndKeepsTheCopyBefore_data()
    {
        QTest::addColumn<Kept>("kept");
        QTest::addColumn<Refusal>("refusal");
        const std::pair<const char *, Kept> kinds[] = {
            {"draft overwrite", Kept::draftOverwrite}, {"new outbox order", Kept::newOutboxOrder},
            {".sent mark", Kept::sentMark},             {"logo", Kept::logo},
            {"working file", Kept::workingFile},       {"settings", Kept::settings},
            {"login answer", Kept::loginAnswer}};
        for (const auto &[name, kept] : kinds) {
            QTest::addRow("%s, full disk", name) << kept << Refusal::full;
            QTest::addRow("%s, read-only disk", name) << kept << Refusal::readOnly;
        }
    }

    void aRefusedWriteAnswersFalseAndKeepsTheCopyBefore()
    {
        QFETCH(Kept, kept);
        QFETCH(Refusal, refusal);
        SmallDisk disk(folderOf(kept));
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.why()));
        // The store makes its folders on the small disk.
        const OrderDiskManager store;
        const QString draft = QStringLiteral("borrador.qzd");
        const DraftSyncRecords records(store);
        const QString logoBefore = QStringLiteral("data:image/png;base64,") + QString(30000, QLatin1Char('A'));

        switch (kept) {
        case Kept::draftOverwrite:
        case Kept::sentMark:
            QVERIFY(store.saveOrder(QStringLiteral("borrador"), brochure(QStringLiteral("Antes")), Dir::draft));
            if (kept == Kept::sentMark)
                records.recordUnconfirmed(draft, QStringLiteral("clave-antes"));
            break;
        case Kept::newOutboxOrder:
            QCOMPARE(store.saveUnsentOrder(brochure(QStringLiteral("Antes"))), std::optional<QString>(QStringLiteral("Sin enviar")));
            break;
        case Kept::logo:
        case Kept::workingFile:
            TemporalBrochureFiles::write(
                brochure(QStringLiteral("Antes"), kept == Kept::logo ? std::optional(logoBefore) : std::nullopt));
            QVERIFY(TemporalBrochureFiles::waitForWrites());
            break;
        case Kept::settings:
            QVERIFY(StoredSettings::setBool(loginKey, true));
            break;
        case Kept::loginAnswer:
            QVERIFY(saveToDocuments(login(QStringLiteral("antes")), AppSingleton::loginResultFileName()));
            break;
        }

        QVERIFY2(disk.refuse(refusal), qPrintable(disk.why()));

        switch (kept) {
        case Kept::draftOverwrite:
            QVERIFY(!store.overwriteOrder(brochure(QStringLiteral("Después")), draft, Dir::draft));
            QCOMPARE(store.loadOrder<SaveBrochuresOrder>(draft, Dir::draft).value_or(SaveBrochuresOrder()).menu.customer.name,
                     QStringLiteral("Antes"));
            break;
        case Kept::sentMark:
            records.recordUnconfirmed(draft, QStringLiteral("clave-después"));
            QVERIFY(records.isUnconfirmed(draft, QStringLiteral("clave-antes")));
            QVERIFY(!records.isUnconfirmed(draft, QStringLiteral("clave-después")));
            break;
        case Kept::newOutboxOrder: {
            QCOMPARE(store.saveUnsentOrder(brochure(QStringLiteral("Después"))), std::nullopt);
            const QList<StoredOrderFile> outbox = store.listOrderFiles<SaveBrochuresOrder>(Dir::outbox);
            QCOMPARE(outbox.size(), 1);
            QCOMPARE(store.loadOrder<SaveBrochuresOrder>(outbox.first().fileName, Dir::outbox)
                         .value_or(SaveBrochuresOrder())
                         .menu.customer.name,
                     QStringLiteral("Antes"));
            break;
        }
        case Kept::logo:
        case Kept::workingFile: {
            TemporalBrochureFiles::write(brochure(QStringLiteral("Después"),
                                                  kept == Kept::logo ? std::optional(logoBefore + QLatin1Char('B'))
                                                                     : std::nullopt));
            QVERIFY(!TemporalBrochureFiles::waitForWrites());
            const std::optional<SaveBrochuresOrder> resumed = TemporalBrochureFiles::load();
            QVERIFY(resumed);
            QCOMPARE(resumed->menu.customer.name, QStringLiteral("Antes"));
            QCOMPARE(resumed->menu.customer.imageLogo,
                     kept == Kept::logo ? std::optional(logoBefore) : std::optional<QString>());
            break;
        }
        case Kept::settings:
            QVERIFY(!StoredSettings::setBool(QStringLiteral("needToDownload"), true));
            QCOMPARE(settingAtTheNextStart(loginKey), QStringLiteral("true"));
            break;
        case Kept::loginAnswer:
            QVERIFY(!saveToDocuments(login(QStringLiteral("después")), AppSingleton::loginResultFileName()));
            QCOMPARE(loadDocumentJSON<LoginResult>(AppSingleton::loginResultFileName()),
                     std::optional(login(QStringLiteral("antes"))));
            break;
        }
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (const qsizetype at = app.arguments().indexOf(readSettingFlag); at >= 0) {
        QStandardPaths::setTestModeEnabled(true);
        std::printf("%s\n", StoredSettings::boolValue(app.arguments().value(at + 1)) ? "true" : "false");
        return 0;
    }
    TestRefusedWrites test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_refusedwrites.moc"

// Copying a sent brochure order into a new draft under a typed name.
#include "orders/support/OrdersTestFixture.h"

#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/ui/AppWindow.h"
#include "storage/DraftSyncRecords.h"
#include "storage/StoredOrderTypes.h"

#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using Dir = OrderDiskManager::DirectoryName;

namespace {
// The number in the path is the id of the one row that show() lists, so a request for a different
// order would not be counted under this path. It is built during static initialisation, before
// main has created the application object.
const QString fetchPath = OrdersTestFixture::endpointPath("retrieveBrochureOrderURL/1234");

// Reads the draft from its folder as plain JSON, so the tests see the keys as written on disk and
// not as the app decodes them. A missing file or invalid JSON gives an empty object. A check that
// a key is absent therefore needs something else to show that the file is there.
QJsonObject draftJson(const QString &fileName)
{
    QFile file(OrderDiskManager::shared().typeFolderPath(Dir::draft, "SaveBrochuresOrder") + QLatin1Char('/') + fileName);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QByteArray order1234()
{
    QByteArray order = OrdersTestFixture::sampleAnswer("retrieveBrochureOrderURL");
    // The replacement matches the exact text, including the space after the colon. If the sample
    // were formatted differently nothing would be replaced, without an error, and the order would
    // keep the id 1001.
    order.replace("\"id\": 1001", "\"id\": 1234");
    return order;
}
}

class TestOrdersCopy : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure)); }
    void cleanup()
    {
        // The hook is static state that outlives a test. A failed check returns from the test at
        // once, so the hook is cleared here, where Qt Test comes after a failure too; otherwise
        // the next test's writes would be refused as well.
        OrderDiskManager::setBeforeCommitHookForTesting({});
        // The screen in this window works with the fixture's peer and alerts, so it goes before
        // the fixture is taken down.
        m_window.reset();
        m_fixture.tearDown();
    }

    void offlineNothingIsAsked();
    void aCopyBecomesANewNamedDraft();
    void cancellingTheNameWritesNothing();
    void anExistingNameIsOverwrittenOnlyAfterAYes();
    void aFailedOverwriteAddsNoRow();
    void aNameTheStoreRefusesIsNotCopied();
    void aFailedDownloadCopiesNothing();
    void theNameKeepsToTheOrderNameRules_data();
    void theNameKeepsToTheOrderNameRules();

private:
    // Lists one sent order, number 1234, and nothing else from the server. That is why the tests
    // can take the cell at row 0 without searching for it.
    AllOrdersManagementViewController *show()
    {
        return m_fixture.showOverList(OrdersTestFixture::listAnswer({OrdersTestFixture::brochureRow(1234, 5)}), m_window);
    }
    // Taps the copy button of the first sent order and waits for the name prompt.
    bool askName(AllOrdersManagementViewController *screen)
    {
        auto *cell = qobject_cast<SentOrdersCell *>(screen->sentOrdersTable->cellForRowAt(IndexPath{0, 0}));
        if (!cell)
            return false;
        cell->copyOrderButton->click();
        // The prompt comes after the download, so the event loop has to run until it is open. The
        // title is part of the condition: an error alert opened instead does not count, and the
        // helper returns false after 5 seconds.
        return QTest::qWaitFor([this] {
            return m_fixture.alerts->open() && m_fixture.alerts->open()->title() == QLatin1String("Guardar como");
        }, 5000);
    }
    // Gives one "status|date" entry for each row with this file name, such as "Guardado
    // local|03-05-2024". Comparing the whole list catches a duplicate row as well as a wrong
    // status or date.
    static QStringList rowsNamed(AllOrdersManagementViewController *screen, const QString &fileName)
    {
        QStringList rows;
        for (const SavedOrderRow &row : screen->saved->draftsOrderList) {
            if (row.filename == fileName)
                rows.append(SavedOrdersList::statusText(row.syncState) + QLatin1Char('|')
                            + row.date.toString(QStringLiteral("dd-MM-yyyy")));
        }
        return rows;
    }

    // Declared before the window, so that the window is destroyed first if both are still alive
    // when the test object goes.
    OrdersTestFixture m_fixture;
    std::unique_ptr<AppWindow> m_window;
};

void TestOrdersCopy::offlineNothingIsAsked()
{
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    // The connection is cut once the list is there, because the sent order has to be on the screen
    // before it can be tapped.
    m_fixture.connected = false;
    qobject_cast<SentOrdersCell *>(screen->sentOrdersTable->cellForRowAt(IndexPath{0, 0}))->copyOrderButton->click();
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
    // A request sent by mistake would reach the peer a little later. Without this wait the check
    // below could pass before it arrived.
    QTest::qWait(100);
    QVERIFY(m_fixture.peer->requestsTo(fetchPath).isEmpty());
}

void TestOrdersCopy::aCopyBecomesANewNamedDraft()
{
    m_fixture.peer->script(fetchPath, ScriptedAnswer::json(200, order1234(), 100));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QVERIFY(askName(screen));
    const auto *prompt = m_fixture.alerts->open();
    QCOMPARE(prompt->message(), QStringLiteral("Nombre:"));
    QCOMPARE(prompt->buttonTitles(), (QStringList{"Guardar", "Cancelar"}));
    QCOMPARE(prompt->alert.textFields.size(), 1);
    // The download is over when the name is asked, so the veil must already be off the screen.
    QVERIFY(screen->veloView->isHidden());
    QVERIFY(m_fixture.alerts->tap("Guardar", {"Terraza"}));
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Copiar pedido."));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Su pedido ha sido copiado en local."));

    // The file is read as soon as the success alert is up, with no wait: the draft has to be on
    // disk before the user is told that it was copied.
    const QJsonObject stored = draftJson("Terraza.qzd");
    QCOMPARE(stored.value("order_copy").toInteger(), qint64(1234));
    QCOMPARE(stored.value("save").toInt(), 3);
    QCOMPARE(stored.value("name_archive_tablet").toString(), QStringLiteral("Terraza"));
    // The original's number is kept under "order_copy" alone. With an "id" of its own the copy
    // would look like an order that the server already knows.
    QVERIFY(!stored.contains("id"));
    // The row joins the end of the list, dated as the order it copies.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->saved->draftsOrderList.isEmpty(), 3000);
    QCOMPARE(screen->saved->draftsOrderList.last().filename, QStringLiteral("Terraza.qzd"));
    QCOMPARE(rowsNamed(screen, "Terraza.qzd"), QStringList{"Guardado local|03-05-2024"});
    QVERIFY(screen->veloView->isHidden());
    // Rows of the table follow draftsOrderList, so the cell of the last entry is at size() - 1.
    // The label shows the name without ".qzd".
    auto *cell = qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(
        IndexPath{0, int(screen->saved->draftsOrderList.size()) - 1}));
    QCOMPARE(cell->fileNameLabel->text(), QStringLiteral("Terraza"));
}

void TestOrdersCopy::cancellingTheNameWritesNothing()
{
    m_fixture.peer->script(fetchPath, ScriptedAnswer::json(200, order1234()));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QVERIFY(askName(screen));
    QVERIFY(m_fixture.alerts->tap("Cancelar"));
    QTest::qWait(100);
    // Disk and list are checked apart, since a file could be written without a row being added, or
    // the other way round.
    QVERIFY(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(Dir::draft).isEmpty());
    QVERIFY(screen->saved->draftsOrderList.isEmpty());
}

void TestOrdersCopy::anExistingNameIsOverwrittenOnlyAfterAYes()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Terraza", OrdersTestFixture::brochureOrder(), Dir::draft));
    // The sync kept a number for the old draft that it could not write into it yet.
    OrderDiskManager::setBeforeCommitHookForTesting([](const QString &) { return false; });
    // The hook answers false, so the write into the draft fails and markSynced reports it. The
    // number 999 is then held by the sync records and not by the file, which is the state that the
    // overwrite has to clear up.
    QVERIFY(!DraftSyncRecords().markSynced("Terraza.qzd", 999));
    // Removed before the copy starts; left in place it would make the confirmed overwrite fail
    // too.
    OrderDiskManager::setBeforeCommitHookForTesting({});
    QCOMPARE(DraftSyncRecords().acceptedIdentifier("Terraza.qzd"), std::optional<qint64>(999));
    // An outbox file of that name is no draft.
    QVERIFY(OrdersTestFixture::saveBrochure("Otra", OrdersTestFixture::brochureOrder(), Dir::outbox));

    m_fixture.peer->script(fetchPath, ScriptedAnswer::json(200, order1234()));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QVERIFY(askName(screen));
    QVERIFY(m_fixture.alerts->tap("Guardar", {"Terraza"}));
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Ya existe un archivo con ese nombre. ¿desea sobrescribirlo?"));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{"No", "Sí"}));
    QVERIFY(m_fixture.alerts->tap("No"));
    // The draft saved at the start has no "order_copy", so the absence of the key shows that "No"
    // left the old content in place.
    QVERIFY(!draftJson("Terraza.qzd").contains("order_copy"));

    // "No" ended the first attempt, so the second starts again from the copy button and asks for
    // the name once more.
    QVERIFY(askName(screen));
    QVERIFY(m_fixture.alerts->tap("Guardar", {"Terraza"}));
    QVERIFY(m_fixture.alerts->tap("Sí"));
    QCOMPARE(draftJson("Terraza.qzd").value("order_copy").toInteger(), qint64(1234));
    // The 999 belonged to the draft that has just been replaced. If it stayed on record under this
    // file name, the copy would pass for the server's order 999.
    QVERIFY(!DraftSyncRecords().acceptedIdentifier("Terraza.qzd"));
    // One row of that name, the copy's.
    QCOMPARE(rowsNamed(screen, "Terraza.qzd"), QStringList{"Guardado local|03-05-2024"});
    QVERIFY(screen->veloView->isHidden());

    // "Otra" exists only in the outbox: no question.
    QVERIFY(askName(screen));
    QVERIFY(m_fixture.alerts->tap("Guardar", {"Otra"}));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Su pedido ha sido copiado en local."));
}

void TestOrdersCopy::aFailedOverwriteAddsNoRow()
{
    QVERIFY(OrdersTestFixture::saveBrochure("Terraza", OrdersTestFixture::brochureOrder(), Dir::draft));
    m_fixture.peer->script(fetchPath, ScriptedAnswer::json(200, order1234()));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    const QStringList before = rowsNamed(screen, "Terraza.qzd");
    QCOMPARE(before.size(), 1);
    QVERIFY(askName(screen));
    QVERIFY(m_fixture.alerts->tap("Guardar", {"Terraza"}));
    // Set only now, after the original draft is stored and the question is open, so that the
    // commit refused is the overwrite itself. cleanup() removes it.
    OrderDiskManager::setBeforeCommitHookForTesting([](const QString &) { return false; });
    QVERIFY(m_fixture.alerts->tap("Sí"));
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Copiar pedido."));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("No se ha podido sobrescribir el pedido en local."));
    QTest::qWait(100);
    // Equality with the earlier snapshot covers three outcomes at once: the old row must not
    // vanish, be doubled or take the date of the failed copy.
    QCOMPARE(rowsNamed(screen, "Terraza.qzd"), before);
    QVERIFY(screen->veloView->isHidden());
}

void TestOrdersCopy::aNameTheStoreRefusesIsNotCopied()
{
    m_fixture.peer->script(fetchPath, ScriptedAnswer::json(200, order1234()));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    // An empty name, the parent folder and a name with a path separator: none can be a file name
    // in the draft folder. All are tried on one screen, so each refusal must also leave it ready
    // for the next tap on the copy button.
    for (const QString &name : {QString(), QStringLiteral(".."), QStringLiteral("a/b")}) {
        QVERIFY(askName(screen));
        QVERIFY(m_fixture.alerts->tap("Guardar", {name}));
        QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("No se ha podido copiar el pedido en local."));
        QVERIFY(screen->veloView->isHidden());
    }
    QTest::qWait(100);
    QVERIFY(screen->saved->draftsOrderList.isEmpty());
    // A later copy under a good name still lists its row.
    QVERIFY(askName(screen));
    QVERIFY(m_fixture.alerts->tap("Guardar", {"Bien"}));
    // Exactly one row: the good name is listed, and the three refusals before it left nothing
    // behind that appears late.
    QTRY_COMPARE_WITH_TIMEOUT(screen->saved->draftsOrderList.size(), 1, 3000);
}

void TestOrdersCopy::aFailedDownloadCopiesNothing()
{
    m_fixture.peer->script(fetchPath, ScriptedAnswer::json(404, R"({"msg":"Pedido no encontrado."})"));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    // The button is clicked directly because askName() waits for the name prompt, which a failed
    // download does not reach.
    qobject_cast<SentOrdersCell *>(screen->sentOrdersTable->cellForRowAt(IndexPath{0, 0}))->copyOrderButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("El pedido no se puede replicar"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Pedido no encontrado."));
    QVERIFY(screen->veloView->isHidden());
    QVERIFY(OrderDiskManager::shared().listOrderFiles<SaveBrochuresOrder>(Dir::draft).isEmpty());
}

void TestOrdersCopy::theNameKeepsToTheOrderNameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters, digits, spaces") << QStringLiteral("Terraza 2") << true;
    QTest::newRow("eñe") << QStringLiteral("Año") << false;
    QTest::newRow("accented vowel") << QStringLiteral("Café") << false;
    QTest::newRow("hyphen") << QStringLiteral("Bar-Pepe") << false;
    QTest::newRow("slash") << QStringLiteral("a/b") << false;
    // This row and the next stand on either side of the limit: 200 one-byte letters pass and 201
    // do not.
    QTest::newRow("200 letters") << QString(200, QLatin1Char('a')) << true;
    QTest::newRow("201 letters") << QString(201, QLatin1Char('a')) << false;
}

// The copy's name becomes a draft's file name: the same rules as the brochure's own
// "Guardar como" (letters a to z, digits and spaces, at most 200 bytes), kept while
// typing rather than ending in a failed write.
void TestOrdersCopy::theNameKeepsToTheOrderNameRules()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    m_fixture.peer->script(fetchPath, ScriptedAnswer::json(200, order1234()));
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    QVERIFY(askName(screen));
    const auto *prompt = m_fixture.alerts->open();
    QCOMPARE(prompt->alert.textFields.size(), 1);
    // The field must have a rule installed before the next line can call it.
    QVERIFY(prompt->alert.textFields.first().shouldChange);
    // The rule is given the whole name as the text the field would hold, as if it had been pasted
    // in one go.
    QCOMPARE(prompt->alert.textFields.first().shouldChange(name), accepted);
    // Typing a name that passes keeps it; one that does not leaves the field as it was.
    QVERIFY(m_fixture.alerts->tap("Guardar", {name}));
    if (accepted) {
        QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Su pedido ha sido copiado en local."));
        QTRY_COMPARE_WITH_TIMEOUT(screen->saved->draftsOrderList.size(), 1, 3000);
        // The accepted name reaches the file unchanged apart from the extension: "Terraza 2"
        // becomes "Terraza 2.qzd".
        QCOMPARE(screen->saved->draftsOrderList.first().filename, name + QStringLiteral(".qzd"));
    } else {
        QTest::qWait(50);
        QVERIFY(screen->saved->draftsOrderList.isEmpty());
    }
    QVERIFY(screen->veloView->isHidden());
}

// The class with Q_OBJECT is defined in this source file, so its generated .moc has to be included
// below; without it the test would not link.
QTEST_MAIN(TestOrdersCopy)
#include "tst_orderscopy.moc"

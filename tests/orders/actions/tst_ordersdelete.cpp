// Deleting a saved order from its row: the file on the device, the draft on the server
// (a DELETE with its JSON body), both, and every alert on the way.
#include "orders/support/OrdersTestFixture.h"

#include "orders/actions/SavedOrderRoads.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/ui/AppWindow.h"
#include "storage/StoredOrderTypes.h"

#include <QJsonDocument>
#include <QLabel>
#include <QRandomGenerator>

#include <algorithm>
#include <QPushButton>
#include <QTest>

using Dir = OrderDiskManager::DirectoryName;

namespace {
// The path has no order number in it. The id travels in the JSON body, which is why the tests
// compare bodies and not paths.
const QString deletePath = OrdersTestFixture::endpointPath("deleteOrder");

// Answers of status 200 that confirm no deletion.
constexpr int emptyObjectAnswer = -1;
// These markers are negative so that they can share a list with real HTTP statuses without being
// mistaken for one; answerOf() turns them into answers of status 200.
constexpr int listAnswer = -2;

// Turns one entry of the "answers" column into a scripted answer. The 200 carries a "msg", which
// is what the app takes as proof of the deletion. The 422 carries two reasons under "errors", and
// the alert shows those on two lines in place of its "msg".
ScriptedAnswer answerOf(int status)
{
    switch (status) {
    case emptyObjectAnswer:
        return ScriptedAnswer::json(200, "{}");
    case listAnswer:
        return ScriptedAnswer::json(200, "[1,2,3]");
    case 200:
        return ScriptedAnswer::json(200, R"({"msg":"Borrador eliminado."})");
    case 422:
        return ScriptedAnswer::json(422, R"({"msg":"x","errors":{"a":["Primer motivo."],"b":["Segundo motivo."]}})");
    case 505:
        return ScriptedAnswer::json(505, R"({"msg":"Actualice la aplicación.","update_link":"https://example.com"})");
    default:
        return ScriptedAnswer::json(status, R"({"msg":"Caído."})");
    }
}

// Takes the name without its extension. It looks among the brochure drafts and in the textile
// outbox, the places where show() puts its files, so a file of another kind or folder needs
// another check.
bool fileExists(const QString &name)
{
    const OrderDiskManager &disk = OrderDiskManager::shared();
    return disk.orderExists<SaveBrochuresOrder>(name, Dir::draft) || disk.orderExists<SaveTextileOrder>(name, Dir::outbox);
}
}

// A check inside a helper that answers a screen: a failure ends the helper with null.
#define QVERIFY_RETURN(statement) \
    do { \
        if (!QTest::qVerify(static_cast<bool>(statement), #statement, "", __FILE__, __LINE__)) \
            return nullptr; \
    } while (false)

class TestOrdersDelete : public QObject {
    Q_OBJECT
private slots:
    void init() { QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure)); }
    void cleanup()
    {
        m_window.reset();
        m_fixture.tearDown();
    }

    void aConfirmedDeletionEndsAsTheRowSays_data();
    void aConfirmedDeletionEndsAsTheRowSays();
    void cancellingChangesNothing();
    void aFileThatDoesNotReadIsARowThatBorrarRemoves_data();
    void aFileThatDoesNotReadIsARowThatBorrarRemoves();
    void theDraftKindsAsTheServerNumbersThem_data();
    void theDraftKindsAsTheServerNumbersThem();

private:
    // Prepares a row of each sort before the screen loads: drafts that exist on the device, an
    // outbox file, drafts that exist on the server, and "Sincro", which is in both places under
    // the number 700 and so becomes one synchronised row. "Perdido" is there to have its file
    // removed behind the screen's back.
    AllOrdersManagementViewController *show()
    {
        // A failed save is recorded by the macro and ends this helper, not the test that called
        // it. The callers must therefore check the returned screen before they use it.
        QVERIFY_RETURN(OrdersTestFixture::saveBrochure("Borrador", OrdersTestFixture::brochureOrder(), Dir::draft));
        QVERIFY_RETURN(OrdersTestFixture::saveBrochure("Perdido", OrdersTestFixture::brochureOrder(), Dir::draft));
        QVERIFY_RETURN(OrdersTestFixture::saveBrochure("Sincro", OrdersTestFixture::brochureOrder(700), Dir::draft));
        QVERIFY_RETURN(OrdersTestFixture::saveTextile("Sin enviar", OrdersTestFixture::textileOrder(), Dir::outbox));
        return m_fixture.showOverList(
            OrdersTestFixture::listAnswer({OrdersTestFixture::brochureRow(812, 12, 15, "Vitrina"),
                                           OrdersTestFixture::brochureRow(700, 12, 1, "Sincro")},
                                          {OrdersTestFixture::textileRow(5002, 12, "Polos")}),
            m_window);
    }
    // Finds the row by its file name: with ".qzd" for an order that has a file here, and the plain
    // name for one that is only in the cloud. Null means that the row is not listed, and the tests
    // rely on that to see that it has gone.
    static SavedOrdersCell *cellOf(AllOrdersManagementViewController *screen, const QString &filename)
    {
        for (int i = 0; i < screen->saved->draftsOrderList.size(); ++i) {
            if (screen->saved->draftsOrderList.at(i).filename == filename)
                return qobject_cast<SavedOrdersCell *>(screen->savedOrdersTable->cellForRowAt(IndexPath{0, i}));
        }
        return nullptr;
    }
    // One "file:status" entry per row, in the order of the list, so that comparing two snapshots
    // also notices rows that changed places.
    static QStringList statusesOf(AllOrdersManagementViewController *screen)
    {
        QStringList rows;
        for (const SavedOrderRow &row : screen->saved->draftsOrderList)
            rows.append(row.filename + QLatin1Char(':') + SavedOrdersList::statusText(row.syncState));
        return rows;
    }

    OrdersTestFixture m_fixture;
    std::unique_ptr<AppWindow> m_window;
};

// The "answers" are given by the server in turn. "taps" and "alerts" start after the confirming
// question, with one tap for each alert, and an alert is written as "title|message". "bodies"
// holds the JSON expected from each DELETE. The last two columns say whether the row is still
// listed and whether its file still exists.
void TestOrdersDelete::aConfirmedDeletionEndsAsTheRowSays_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("fileGoneFirst");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("taps");
    QTest::addColumn<QStringList>("alerts");
    QTest::addColumn<QList<QJsonObject>>("bodies");
    QTest::addColumn<bool>("listedAfter");
    QTest::addColumn<bool>("fileAfter");

    const QString exito = QStringLiteral("Éxito|El borrador se ha eliminado en cloud.");
    const QString refused = QStringLiteral("Error|Primer motivo.\nSegundo motivo.");
    const QJsonObject vitrina{{"id", 812}, {"application_type_id", 15}};
    // An order that is only on the device goes without a request and without a further alert, so
    // the next row, offline, ends in the same way.
    QTest::newRow("draft") << "Borrador.qzd" << true << false << QList<int>{} << QStringList{} << QStringList{}
                           << QList<QJsonObject>{} << false << false;
    QTest::newRow("draft offline") << "Borrador.qzd" << false << false << QList<int>{} << QStringList{}
                                   << QStringList{} << QList<QJsonObject>{} << false << false;
    QTest::newRow("textile outbox") << "Sin enviar.qzd" << true << false << QList<int>{} << QStringList{}
                                    << QStringList{} << QList<QJsonObject>{} << false << false;
    // The file is removed after the list was built. The deletion then fails, the alert names the
    // row's status, and the row stays although there is no file.
    QTest::newRow("file already gone") << "Perdido.qzd" << true << true << QList<int>{} << QStringList{"Aceptar"}
                                       << QStringList{"Error|No se ha podido borrar el pedido Guardado local."}
                                       << QList<QJsonObject>{} << true << false;
    // A draft with no file here: the server's confirmation alone removes the row.
    QTest::newRow("cloud vitrina 812") << "Vitrina" << true << false << QList<int>{200} << QStringList{"Aceptar"}
                                       << QStringList{exito} << QList<QJsonObject>{vitrina} << false << false;
    QTest::newRow("cloud textile") << "Polos" << true << false << QList<int>{200} << QStringList{"Aceptar"}
                                   << QStringList{exito}
                                   << QList<QJsonObject>{QJsonObject{{"id", 5002}, {"application_type_id", 8}}}
                                   << false << false;
    // The synchronised draft exists twice. The server is asked first, and the file goes once it
    // has confirmed, with one alert for both.
    QTest::newRow("synced: server, then file")
        << "Sincro.qzd" << true << false << QList<int>{200} << QStringList{"Aceptar"} << QStringList{exito}
        << QList<QJsonObject>{QJsonObject{{"id", 700}, {"application_type_id", 1}}} << false << false;
    // The server's part succeeds and the file's part fails, so there are two alerts, the success
    // first. The row stays because the deletion on the device did not go through.
    QTest::newRow("synced whose file went meanwhile")
        << "Sincro.qzd" << true << true << QList<int>{200} << QStringList{"Aceptar", "Aceptar"}
        << QStringList{exito, "Error|No se ha podido borrar el pedido Sincronizado."}
        << QList<QJsonObject>{QJsonObject{{"id", 700}, {"application_type_id", 1}}} << true << false;
    // The missing connection is told first and the failed deletion after it, each waiting for its
    // own "Aceptar". No request may reach the server.
    QTest::newRow("cloud offline") << "Vitrina" << false << false << QList<int>{} << QStringList{"Aceptar", "Aceptar"}
                                   << QStringList{"Error|No hay conexión a internet.",
                                                  "Error|No se ha podido borrar el pedido En la nube."}
                                   << QList<QJsonObject>{} << true << false;
    // "Intentar de nuevo" sends the same DELETE again, hence the same body twice. The second
    // answer is the 200 that removes the row.
    QTest::newRow("refused, tried again") << "Vitrina" << true << false << QList<int>{422, 200}
                                          << QStringList{"Intentar de nuevo", "Aceptar"}
                                          << QStringList{refused, exito} << QList<QJsonObject>{vitrina, vitrina}
                                          << false << false;
    // "Trabajar en local" gives up on the server. The draft has no file to delete here, so a
    // second alert reports the failure and the row stays.
    QTest::newRow("refused, worked locally")
        << "Vitrina" << true << false << QList<int>{422} << QStringList{"Trabajar en local", "Aceptar"}
        << QStringList{refused, "Error|No se ha podido borrar el pedido En la nube."} << QList<QJsonObject>{vitrina}
        << true << false;
    // A 200 without the server's message deleted nothing known: the file of a
    // synchronised draft stays with its row.
    const QString incident = QStringLiteral(
        "Error|Se ha producido una incidencia. Por favor, póngase en contacto con el equipo de soporte.");
    // Both answers are valid JSON with status 200 and differ only in shape, an object without
    // "msg" and an array. The pair deduces const char * for the texts, so literals of different
    // length still make one list type.
    for (const auto &[name, answer] : {std::pair{"synced, empty answer", emptyObjectAnswer},
                                       std::pair{"synced, list answer", listAnswer}}) {
        QTest::newRow(name) << "Sincro.qzd" << true << false << QList<int>{answer}
                            << QStringList{"Trabajar en local", "Aceptar"}
                            << QStringList{incident, "Error|No se ha podido borrar el pedido Sincronizado."}
                            << QList<QJsonObject>{QJsonObject{{"id", 700}, {"application_type_id", 1}}} << true
                            << true;
    }
    // The 505 asks whether to update, with the server's text as its message. "No" ends the
    // deletion there: one request, no second alert, and the row stays.
    QTest::newRow("update needed") << "Vitrina" << true << false << QList<int>{505} << QStringList{"No"}
                                   << QStringList{"Atención|Actualice la aplicación."} << QList<QJsonObject>{vitrina}
                                   << true << false;
}

void TestOrdersDelete::aConfirmedDeletionEndsAsTheRowSays()
{
    QFETCH(QString, row);
    QFETCH(bool, online);
    QFETCH(bool, fileGoneFirst);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, taps);
    QFETCH(QStringList, alerts);
    QFETCH(QList<QJsonObject>, bodies);
    QFETCH(bool, listedAfter);
    QFETCH(bool, fileAfter);

    QList<ScriptedAnswer> scripted;
    for (int status : answers)
        scripted.append(answerOf(status));
    // Rows that expect no request leave the path without a script.
    if (!scripted.isEmpty())
        m_fixture.peer->script(deletePath, scripted);
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    const QStringList before = statusesOf(screen);
    // Makes sure that the file and the server's row 700 were joined into one. Without that the
    // synchronised cases would run against a row of another status.
    QVERIFY(before.contains(QStringLiteral("Sincro.qzd:Sincronizado")));
    SavedOrdersCell *cell = cellOf(screen, row);
    QVERIFY(cell);
    // "Borrador.qzd" becomes "Borrador", while "Vitrina" has no dot and stays as it is.
    // fileExists() expects this form.
    const QString bareName = row.section(QLatin1Char('.'), 0, 0);
    // This has to come after show(): the row must already be on the screen when its file
    // disappears.
    if (fileGoneFirst) {
        QVERIFY(OrderDiskManager::shared().deleteOrder<SaveBrochuresOrder>(row, Dir::draft));
    }
    // Set after the list has loaded, since the cloud rows come from the server.
    m_fixture.connected = online;
    // The confirming question takes this index among the recorded alerts, so those that belong to
    // the outcome begin one after it.
    const int shownBefore = m_fixture.alerts->count();

    cell->deleteButton->click();
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("¿Desea eliminar el pedido en borrador?"));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{"Cancelar", "Borrar"}));
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Borrar")));
    for (const QString &tap : std::as_const(taps)) {
        // The next alert may depend on an answer from the server, so each tap waits for one to be
        // open.
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
        // While an alert waits for the user, no second one is shown over it.
        QCOMPARE(int(std::count_if(m_fixture.alerts->alerts().cbegin(), m_fixture.alerts->alerts().cend(),
                               [](const RecordingAlertPresenter::Record &r) { return !r.dismissed; })),
                 1);
        QVERIFY2(m_fixture.alerts->tap(tap), qPrintable(tap));
    }
    // Gives an alert that the table does not expect time to appear. One more than "taps" accounts
    // for would be open here.
    QTest::qWait(200);
    QVERIFY(!m_fixture.alerts->open());

    QStringList shown;
    // With no alerts before the tap, the question is at index 0 and the comparison starts at 1.
    for (int i = shownBefore + 1; i < m_fixture.alerts->count(); ++i)
        shown.append(m_fixture.alerts->alerts().at(i).title() + QLatin1Char('|') + m_fixture.alerts->alerts().at(i).message());
    QCOMPARE(shown, alerts);
    QList<QJsonObject> sent;
    for (const RecordedRequest &request : m_fixture.peer->requestsTo(deletePath)) {
        QCOMPARE(request.method, QByteArray("DELETE"));
        sent.append(request.jsonBody());
    }
    // Compares the bodies as compact text, so that a failure prints the JSON that differs.
    // QJsonObject keeps its keys sorted, so the order in which they were inserted does not matter.
    auto json = [](const QList<QJsonObject> &objects) {
        QStringList texts;
        for (const QJsonObject &object : objects)
            texts.append(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
        return texts;
    };
    QCOMPARE(json(sent), json(bodies));
    QCOMPARE(cellOf(screen, row) != nullptr, listedAfter);
    QCOMPARE(fileExists(bareName), fileAfter);
    QVERIFY(screen->veloView->isHidden());
    // Every other row stays, in its order, and the list is not loaded again.
    QStringList others = before;
    // Only a row that should be gone is taken out of the snapshot. The colon closes the name, so a
    // row whose name merely begins in the same way is kept.
    if (!listedAfter)
        others.removeIf([&row](const QString &entry) { return entry.startsWith(row + QLatin1Char(':')); });
    QCOMPARE(statusesOf(screen), others);
    // The one request is the load made by show(). A deletion changes the list in place.
    QCOMPARE(m_fixture.listRequests().size(), 1);
}

void TestOrdersDelete::cancellingChangesNothing()
{
    AllOrdersManagementViewController *screen = show();
    QVERIFY(screen);
    const QStringList before = statusesOf(screen);
    // A draft on the device, one in the cloud and one in both places, since each takes its own way
    // once confirmed.
    for (const QString &row : {QStringLiteral("Borrador.qzd"), QStringLiteral("Vitrina"), QStringLiteral("Sincro.qzd")}) {
        cellOf(screen, row)->deleteButton->click();
        QVERIFY(m_fixture.alerts->tap(QStringLiteral("Cancelar")));
    }
    // Leaves time for a late request or a late change of the list before both are ruled out.
    QTest::qWait(100);
    QCOMPARE(statusesOf(screen), before);
    QVERIFY(m_fixture.peer->requestsTo(deletePath).isEmpty());
    QVERIFY(fileExists("Borrador") && fileExists("Sincro"));
}

void TestOrdersDelete::aFileThatDoesNotReadIsARowThatBorrarRemoves_data()
{
    QTest::addColumn<QString>("typeFolder");
    QTest::addColumn<Dir>("directory");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray brochure = encodeJSON(OrdersTestFixture::brochureOrder(41)).value_or(QByteArray());
    const QByteArray textile = encodeJSON(OrdersTestFixture::textileOrder(42)).value_or(QByteArray());
    // If encoding failed, the cut, zeroed and random variants would all be empty and repeat the
    // "empty" case without anyone noticing.
    QVERIFY(!brochure.isEmpty() && !textile.isEmpty());
    // Makes four unreadable versions of a good file: its first half, zeros and random bytes of the
    // same length, and nothing at all.
    const auto damaged = [](const QByteArray &good) {
        QByteArray random(good.size(), Qt::Uninitialized);
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        // bounded(256) yields 0 to 255, the full range of a byte.
        QRandomGenerator generator(2026);
        for (char &byte : random)
            byte = char(generator.bounded(256));
        return QList<std::pair<const char *, QByteArray>>{{"cut", good.left(good.size() / 2)},
                                                          {"zeroed", QByteArray(good.size(), '\0')},
                                                          {"random", random},
                                                          {"empty", QByteArray()}};
    };
    // Both order types in both folders; with the four kinds of damage this makes 16 rows, named
    // like "brochure draft, cut".
    const struct {
        const char *name;
        QString typeFolder;
        Dir directory;
        QByteArray good;
    } files[] = {
        {"brochure draft", OrderTypeTraits<SaveBrochuresOrder>::folderName(), Dir::draft, brochure},
        {"brochure outbox", OrderTypeTraits<SaveBrochuresOrder>::folderName(), Dir::outbox, brochure},
        {"textile draft", OrderTypeTraits<SaveTextileOrder>::folderName(), Dir::draft, textile},
        {"textile outbox", OrderTypeTraits<SaveTextileOrder>::folderName(), Dir::outbox, textile},
    };
    for (const auto &file : files) {
        for (const auto &[how, bytes] : damaged(file.good))
            QTest::addRow("%s, %s", file.name, how) << file.typeFolder << file.directory << bytes;
    }
}

// A damaged order file is neither hidden nor opened: its row says it cannot be read, with
// its name and date, and "Borrar" removes the file, which stays until then.
void TestOrdersDelete::aFileThatDoesNotReadIsARowThatBorrarRemoves()
{
    QFETCH(QString, typeFolder);
    QFETCH(Dir, directory);
    QFETCH(QByteArray, bytes);

    // Written as raw bytes because the usual save encodes an order and could not produce a damaged
    // file.
    QVERIFY(OrdersTestFixture::writeRawFile(typeFolder, QStringLiteral("Roto.qzd"), bytes, directory));
    // A readable neighbour, which shows that the damage of one file neither hides nor removes
    // another.
    QVERIFY(OrdersTestFixture::saveBrochure("Bueno", OrdersTestFixture::brochureOrder(), Dir::draft));
    const OrderDiskManager &disk = OrderDiskManager::shared();
    // The content cannot supply a date, so the expected one is the file's creation date. It is
    // read before the screen shows the row.
    const std::optional<StoredOrderFile> listed = disk.listedFile(QStringLiteral("Roto.qzd"), directory, typeFolder);
    QVERIFY(listed);
    // The server lists nothing, so both rows come from the disk.
    AllOrdersManagementViewController *screen = m_fixture.showOverList(OrdersTestFixture::listAnswer({}), m_window);
    QVERIFY(screen);

    QCOMPARE(OrdersTestFixture::savedRows(screen), (QStringList{"Guardado local|Bueno|", "Archivo dañado|Roto|"}));
    SavedOrdersCell *cell = cellOf(screen, QStringLiteral("Roto.qzd"));
    QVERIFY(cell);
    QCOMPARE(cell->pointOfSaleLabel->text(), QStringLiteral("No se puede leer este pedido"));
    QCOMPARE(cell->dateLabel->text(), OrdersLook::dayText(listed->creationDate));
    // The date is compared with a fixed format as well as with the app's own helper, so a change
    // of format in the helper does not pass unseen.
    QCOMPARE(cell->dateLabel->text(), listed->creationDate.toString(QStringLiteral("dd-MM-yyyy")));
    // Nothing of it can be opened or sent.
    QVERIFY(cell->editButton->isHidden());
    QVERIFY(cell->sendButton->isHidden());
    QVERIFY(m_fixture.alerts->isEmpty());
    // Listing a damaged file must not clear it away; it is still there until the user confirms.
    QVERIFY(disk.listedFile(QStringLiteral("Roto.qzd"), directory, typeFolder));

    QTest::mouseClick(cell->deleteButton, Qt::LeftButton);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("¿Desea eliminar el pedido en borrador?"));
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Borrar")));
    QTRY_COMPARE_WITH_TIMEOUT(OrdersTestFixture::savedRows(screen), QStringList{"Guardado local|Bueno|"}, 5000);
    QVERIFY(!m_fixture.alerts->open());
    // The confirming question is the only alert of the whole run, so the removal itself is silent.
    QCOMPARE(m_fixture.alerts->count(), 1);
    QVERIFY(!disk.listedFile(QStringLiteral("Roto.qzd"), directory, typeFolder));
    QVERIFY(fileExists(QStringLiteral("Bueno")));
    // The good bytes came from orders numbered 41 and 42, but a file that does not read must not
    // lead to a deletion on the server.
    QVERIFY(m_fixture.peer->requestsTo(deletePath).isEmpty());
}

void TestOrdersDelete::theDraftKindsAsTheServerNumbersThem_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sent");
    // Pairs of the app's kind and the number sent. Most are equal, but 6, 7, 12, 13, 14 and 101
    // change. The mapping must be applied once only: 7 becomes 13, and 13 taken as a kind would
    // become 23. It cannot be reversed either, since 1 and 101 are both sent as 1.
    const QList<std::pair<int, int>> table{{1, 1},   {2, 2},   {3, 3},   {4, 4},   {5, 5},    {6, 11},  {7, 13},
                                           {13, 23}, {15, 15}, {12, 19}, {14, 24}, {100, 100}, {101, 1}};
    for (const auto &[type, sent] : table)
        QTest::addRow("brochure kind %d", type) << type << sent;
}

void TestOrdersDelete::theDraftKindsAsTheServerNumbersThem()
{
    QFETCH(int, type);
    QFETCH(int, sent);
    const auto kind = brochureTypeFromRawValue(type);
    // A number without a kind gives no value, and the next line dereferences it.
    QVERIFY(kind);
    QCOMPARE(SavedOrderRoads::draftApplicationTypeId(SectionIdentifier::Brochure(*kind)), qint64(sent));
    // Textile kinds have numbers of their own. This check does not depend on the row and is
    // repeated with each one.
    QCOMPARE(SavedOrderRoads::draftApplicationTypeId(SectionIdentifier::Textile(ApplicationType::textilWine)),
             qint64(21));
}

QTEST_MAIN(TestOrdersDelete)
#include "tst_ordersdelete.moc"

// The QR re-print demand of a sent order, from its row of the orders screen to the
// server and back.
#include "orders/support/OrdersTestFixture.h"

#include "app/kit/RoundedUITextView.h"
#include "app/kit/SharedViews.h"
#include "session/AppSingleton.h"
#include "orders/OrdersScenes.h"
#include "orders/aftersales/DemandBrandQrController.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "orders/list/OrdersTableCells.h"
#include "platform/images/ImageDownloader.h"
#include "platform/ui/AppWindow.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {
const QString demandPath = OrdersTestFixture::endpointPath("demandBrandQr");

// An empty map doubles as "nothing was sent" in send(), so tests verify that it is not empty
// before they compare values.
QHash<QString, QString> query(const RecordedRequest &request)
{
    QHash<QString, QString> items;
    for (const auto &[name, value] : request.queryItems())
        items.insert(name, value);
    return items;
}

// A reference into the application's shared information, not a copy. Tests change the catalogue
// after init and before they open the demand, so that the screen is built from the changed data.
Brochures &brochures()
{
    return *AppSingleton::shared().applicationInformation->brochures;
}

// Builds a QR with one picture for each id in pictureTypes. An id left out means no picture of
// that type, which is how a test gets an empty carousel item.
Brochures::BrandQr brandQr(const QString &server, qint64 id, qint64 position, const QString &name,
                           ApplicationFather father, const QList<qint64> &pictureTypes)
{
    Brochures::BrandQr qr;
    qr.id = id;
    qr.position = position;
    qr.name = name;
    qr.applicationFather = father;
    for (qint64 type : pictureTypes) {
        Brochures::BrandQrTypeImage picture;
        picture.id = type;
        // Key and address both carry the QR's id and the picture's type: id 6 with type 3 gives
        // "qr-6-3" and "/images/qr_6_3.png". Tests recognise a picture by that key.
        picture.image.cacheKey = QStringLiteral("qr-%1-%2").arg(id).arg(type);
        picture.image.downloadURL = QUrl(server + QStringLiteral("/images/qr_%1_%2.png").arg(id).arg(type));
        qr.types.append(picture);
    }
    return qr;
}

// Searches the subtypes of all QR types and gives null when the id is not there. The pointer leads
// into the live catalogue, so writes through it reach the screen; do not keep it once the lists
// are changed.
Brochures::BrandQrSubtype *subtype(qint64 id)
{
    // Both loops go by reference. With copies, the returned pointer would dangle and edits would
    // be lost.
    for (Brochures::BrandQrType &type : brochures().brandQrTypes) {
        for (Brochures::BrandQrSubtype &entry : type.subtypes) {
            if (entry.id == id)
                return &entry;
        }
    }
    return nullptr;
}

// The section is asked with the picker as an argument, since the same object gives the titles of
// several pickers. A picker without rows yields an empty list.
QStringList titles(DemandBrandQrController *screen, PickerView *picker)
{
    QStringList out;
    for (int row = 0; row < picker->numberOfRowsInComponent(0); ++row)
        out.append(screen->qrSection->titleForRow(picker, row, 0));
    return out;
}

// A sent row of the beer menu kind, with the order's brand QR when given.
QJsonObject qrRow(qint64 id, std::optional<qint64> qrId, std::optional<qint64> qrType,
                  const std::optional<QString> &pointOfSale)
{
    // An argument without a value leaves its key out of the row altogether, which is a different
    // case from sending 0 or an empty text.
    QJsonObject row = OrdersTestFixture::brochureRow(id);
    // Removed first, so that no point of sale given means no "pdv" key, whatever the base row
    // brought.
    row.remove(QStringLiteral("pdv"));
    if (pointOfSale)
        row.insert(QStringLiteral("pdv"), *pointOfSale);
    if (qrId)
        row.insert(QStringLiteral("brand_qr_id"), *qrId);
    if (qrType)
        row.insert(QStringLiteral("brand_qr_type"), *qrType);
    return row;
}
}

class TestDemandBrandQr : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row as well, so catalogue edits are made on a newly set up fixture.
    void init()
    {
        QVERIFY2(m_fixture.setUp(), qPrintable(m_fixture.failure));
        registerDemandQrScenes();
    }
    void cleanup()
    {
        // The window and its screens go before the fixture and the server peer they work with.
        m_window.reset();
        m_fixture.tearDown();
    }

    void theQrButtonHandsItsOrderOver();
    void quantityRowsAndTheUnitsSent_data();
    void quantityRowsAndTheUnitsSent();
    void theQrTypeDecidesWhichUnitsGo_data();
    void theQrTypeDecidesWhichUnitsGo();
    void theCarouselHoldsTheOrdersQrsByPosition();
    void theAnswerShowsAndContinuarReturnsToTheList();
    void aRefusalKeepsTheChoices();
    void anUpdateNeededAnswerHidesTheVeil();
    void missingCatalogueDataSendsNothing_data();
    void missingCatalogueDataSendsNothing();
    void rowsChosenByKeysOrDragAreStoredAndSent_data();
    void rowsChosenByKeysOrDragAreStoredAndSent();

private:
    // The orders screen over `rows` (highest number first) and the QR demand of row `row`.
    DemandBrandQrController *openDemand(const QJsonArray &rows, int row)
    {
        // Shows a new orders screen and then goes through tapDemand. Null stands for any step that
        // failed, and the tests verify the result.
        m_screen = m_fixture.showOverList(OrdersTestFixture::listAnswer(rows), m_window);
        if (!m_screen)
            return nullptr;
        return tapDemand(row);
    }
    // Works on the screen that is already up, so a test can dismiss one demand and open that of
    // another row without building the list again.
    DemandBrandQrController *tapDemand(int row)
    {
        auto *cell = qobject_cast<SentOrdersCell *>(m_screen->sentOrdersTable->cellForRowAt(IndexPath{0, row}));
        // The hidden check is needed because click() also fires on a hidden button as long as it
        // is enabled, which would open a demand the user cannot reach.
        if (!cell || cell->demandQrOrderButton->isHidden())
            return nullptr;
        cell->demandQrOrderButton->click();
        return qobject_cast<DemandBrandQrController *>(m_screen->presentedViewController());
    }
    // The demand of order 1001, whose brand QR is the sample catalogue's QR 1.
    DemandBrandQrController *openOrder1001() { return openDemand({qrRow(1001, 1, 1, QStringLiteral("Bar Pepe"))}, 0); }
    // Sends and answers the one request that went out (none: an empty map).
    QHash<QString, QString> send(DemandBrandQrController *screen)
    {
        // Returns as soon as the request is seen; the answer may still be on its way. The first
        // request is the right one only while a test sends once.
        screen->sendDemandButton->click();
        // Runs the event loop while waiting, which the request needs to go out. After 5 seconds
        // without one, the empty map tells the caller.
        if (!QTest::qWaitFor([this] { return !m_fixture.peer->requestsTo(demandPath).isEmpty(); }, 5000))
            return {};
        return query(m_fixture.peer->requestsTo(demandPath).first());
    }

    // Declared before the window so that, with members destroyed in reverse order, the window goes
    // first.
    OrdersTestFixture m_fixture;
    std::unique_ptr<AppWindow> m_window;
    // Not owned here; set by openDemand, which has to run before tapDemand uses it.
    AllOrdersManagementViewController *m_screen = nullptr;
};

void TestDemandBrandQr::theQrButtonHandsItsOrderOver()
{
    // This order differs in being closed to QR demands by its flag, which is what hides its
    // button.
    QJsonObject closed = qrRow(1002, std::nullopt, std::nullopt, QStringLiteral("La Alameda"));
    closed.insert(QStringLiteral("can_demand_qr"), false);
    // Shown highest number first, so the rows are 1234 at 0, 1002 at 1 and 17 at 2.
    const QJsonArray rows{qrRow(1234, 1, 2, QStringLiteral("Bar Sol")), closed,
                          qrRow(17, std::nullopt, std::nullopt, std::nullopt)};
    DemandBrandQrController *demand = openDemand(rows, 0);
    QVERIFY(demand);
    QCOMPARE(m_screen->sent->demandBrandQrWowTag, 0);
    QCOMPARE(demand->demandBrandQrWowTag, 0);
    QCOMPARE(demand->orderId, qint64(1234));
    // The two ids differ on purpose, type 2 and QR 1, so that swapping them on the way to the
    // demand would show.
    QCOMPARE(demand->brandQrTypeId, std::optional<qint64>(2));
    QCOMPARE(demand->brandQrId, std::optional<qint64>(1));
    QCOMPARE(demand->customerName, QStringLiteral("Bar Sol"));
    QCOMPARE(demand->brochureType, std::optional<BrochureType>(BrochureType::beer));
    QCOMPARE(demand->titleLabel->text(),
             QStringLiteral("Selecciona las unidades que deséas imprimir nuevamente - 1234 - Bar Sol"));
    QVERIFY(demand->commentText->toPlainText().isEmpty());
    demand->dismiss();
    // The demand has to be gone and the reload over before the next tap, as the list loads again
    // when it comes back.
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->presentedViewController(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(m_screen->veloView->isHidden(), 5000);

    // An order that may not demand QR units offers no button.
    QVERIFY(!tapDemand(1));
    // tapDemand gave null without clicking, so the list is still the screen on top.
    QVERIFY(!m_screen->presentedViewController());

    // Neither QR type nor brand QR nor point of sale: 0, none and the empty name.
    demand = tapDemand(2);
    QVERIFY(demand);
    QCOMPARE(m_screen->sent->demandBrandQrWowTag, 2);
    QCOMPARE(demand->orderId, qint64(17));
    // The two absent ids are handed over differently: a missing type becomes 0, while a missing
    // brand QR stays without a value.
    QCOMPARE(demand->brandQrTypeId, std::optional<qint64>(0));
    QCOMPARE(demand->brandQrId, std::nullopt);
    QCOMPARE(demand->customerName, QString());
    // The separators are kept even without a name, so the title ends in "- ".
    QCOMPARE(demand->titleLabel->text(),
             QStringLiteral("Selecciona las unidades que deséas imprimir nuevamente - 17 - "));
    // It starts on the first brand QR.
    QCOMPARE(demand->brandQrCarousel->currentItemIndex(), 0);
    QCOMPARE(demand->brandQrCarouselLabel->text(), QStringLiteral("QR Velmo Especial"));
}

void TestDemandBrandQr::quantityRowsAndTheUnitsSent_data()
{
    QTest::addColumn<qint64>("subtypeId");
    QTest::addColumn<QList<qint64>>("values");
    QTest::addColumn<QStringList>("rowTitles");
    // pickedRow is the row the test chooses, and -1 leaves the picker alone, for pickers that have
    // no rows. "field" names the query item that must carry "units".
    QTest::addColumn<int>("pickedRow");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("units");

    const QList<qint64> table{1, 2, 5};
    // Table and door pickers put a "0" row before the catalogue's values, so row n holds value n -
    // 1: row 3 shows 5, the third value.
    const QStringList tableTitles{"0", "1", "2", "5"};
    QTest::newRow("table, row 0") << qint64(1) << table << tableTitles << 0 << "quantity_qr" << "0";
    QTest::newRow("table, row 5") << qint64(1) << table << tableTitles << 3 << "quantity_qr" << "5";
    QTest::newRow("table without values") << qint64(1) << QList<qint64>() << QStringList{"0"} << 0 << "quantity_qr"
                                          << "0";
    QTest::newRow("door, row 2") << qint64(2) << table << tableTitles << 2 << "quantity_qr_circular" << "2";
    // Taco pickers have no added "0" row, so row 0 is already the first value, 10, and zero units
    // cannot be picked.
    const QList<qint64> taco{10, 20};
    QTest::newRow("taco, first row") << qint64(3) << taco << QStringList{"10", "20"} << 0 << "quantity_qr_taco"
                                     << "10";
    QTest::newRow("taco, second row") << qint64(3) << taco << QStringList{"10", "20"} << 1 << "quantity_qr_taco"
                                      << "20";
    // With no values there is no row to choose, yet the item still goes out, as "0".
    QTest::newRow("taco without values") << qint64(3) << QList<qint64>() << QStringList() << -1
                                         << "quantity_qr_taco" << "0";
    // Follows the taco rule: the first row is the first value, 3, with no "0" before it.
    QTest::newRow("methacrylate, first row") << qint64(4) << QList<qint64>{3} << QStringList{"3"} << 0
                                             << "quantity_qr_methacrylate" << "3";
}

void TestDemandBrandQr::quantityRowsAndTheUnitsSent()
{
    QFETCH(qint64, subtypeId);
    QFETCH(QList<qint64>, values);
    QFETCH(QStringList, rowTitles);
    QFETCH(int, pickedRow);
    QFETCH(QString, field);
    QFETCH(QString, units);

    Brochures::BrandQrSubtype *edited = subtype(subtypeId);
    QVERIFY(edited);
    // Changed before the demand is opened, as the labels and pickers checked below take their
    // content from the catalogue.
    edited->values = values;
    edited->description = QStringLiteral("Unidades de prueba");
    DemandBrandQrController *demand = openOrder1001();
    QVERIFY(demand);

    // Subtypes 1 and 2 belong to QR type 1 (picker row 0), 3 to type 2, 4 to type 3.
    const int typeRow = subtypeId <= 2 ? 0 : int(subtypeId) - 2;
    // The subtype fixes the picker, the label and the type row together. Subtype 3, for example,
    // means the taco controls and type row 1, and subtype 4 the methacrylate ones and row 2.
    PickerView *picker = subtypeId == 1   ? demand->brandQrQuantityTablePicker
                         : subtypeId == 2 ? demand->brandQrQuantityDoorPicker
                         : subtypeId == 3 ? demand->brandQrQuantityTacoPicker
                                          : demand->brandQrQuantityMetaPicker;
    QLabel *label = subtypeId == 1   ? demand->brandQrQuantityTableLabel
                    : subtypeId == 2 ? demand->brandQrQuantityDoorLabel
                    : subtypeId == 3 ? demand->brandQrQuantityTacoLabel
                                     : demand->brandQrQuantityMetaLabel;
    QCOMPARE(label->text(), QStringLiteral("Unidades de prueba"));
    QCOMPARE(titles(demand, picker), rowTitles);
    // The type is chosen first, because it decides which units are shown and sent. For subtype 4
    // the table's type would leave the methacrylate units at 0.
    demand->brandQrTypePicker->pickRow(typeRow, 0);
    // isVisibleTo asks whether the picker's container would show along with the demand, so the
    // check does not depend on the window being on screen.
    QVERIFY(picker->parentWidget()->isVisibleTo(demand));
    if (pickedRow >= 0)
        picker->pickRow(pickedRow, 0);

    const QHash<QString, QString> sent = send(demand);
    // Tells "no request at all" apart from a request with the wrong units.
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.value(field), units);
}

void TestDemandBrandQr::theQrTypeDecidesWhichUnitsGo_data()
{
    QTest::addColumn<int>("typeRow");
    // These columns are the expected query values, kept as text because that is how they arrive.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("door");
    QTest::addColumn<QString>("taco");
    QTest::addColumn<QString>("meta");

    // The sample catalogue: table 10/25/50, door 1/2, taco without values, methacrylate 1.
    QTest::newRow("table and door") << 0 << "1" << "25" << "2" << "0" << "0";
    // No values in the catalogue means "0" here, and the table and door units picked earlier must
    // go out as "0" too.
    QTest::newRow("taco") << 1 << "2" << "0" << "0" << "0" << "0";
    // The units are not picked in this case: the picker rests on its first row, and that row's
    // value, 1, is what goes out.
    QTest::newRow("methacrylate") << 2 << "3" << "0" << "0" << "0" << "1";
}

void TestDemandBrandQr::theQrTypeDecidesWhichUnitsGo()
{
    QFETCH(int, typeRow);
    QFETCH(QString, type);
    QFETCH(QString, table);
    QFETCH(QString, door);
    QFETCH(QString, taco);
    QFETCH(QString, meta);

    DemandBrandQrController *demand = openOrder1001();
    QVERIFY(demand);
    QCOMPARE(titles(demand, demand->brandQrTypePicker), (QStringList{"Mesa y puerta", "Taco", "Meta"}));
    // Table and door units chosen first: they go only with QR type 1.
    demand->brandQrQuantityTablePicker->pickRow(2, 0);
    // Row 2 is the door's second value after the added "0", hence "2"; in the table picker the
    // same row holds "25".
    demand->brandQrQuantityDoorPicker->pickRow(2, 0);
    // Chosen after the units, so for the other two types the screen holds table and door choices
    // that it must leave out.
    demand->brandQrTypePicker->pickRow(typeRow, 0);
    // One type's controls show at a time: table and door share type row 0, taco has row 1 and
    // methacrylate row 2. The three carousels below follow the same rows.
    QCOMPARE(demand->brandQrQuantityTableStack->isVisibleTo(demand), typeRow == 0);
    QCOMPARE(demand->brandQrQuantityDoorStack->isVisibleTo(demand), typeRow == 0);
    QCOMPARE(demand->brandQrQuantityTacoStack->isVisibleTo(demand), typeRow == 1);
    QCOMPARE(demand->brandQrQuantityMetaStack->isVisibleTo(demand), typeRow == 2);
    QCOMPARE(demand->brandQrCarousel->isVisibleTo(demand), typeRow == 0);
    QCOMPARE(demand->brandQrTacoCarousel->isVisibleTo(demand), typeRow == 1);
    QCOMPARE(demand->brandQrMetaCarousel->isVisibleTo(demand), typeRow == 2);

    const QHash<QString, QString> sent = send(demand);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.value("order_id"), QStringLiteral("1001"));
    QCOMPARE(sent.value("brand_qr_id"), QStringLiteral("1"));
    QCOMPARE(sent.value("type"), type);
    // The chosen type's id goes out under two names, and both have to agree.
    QCOMPARE(sent.value("brand_qr_type_id"), type);
    QCOMPARE(sent.value("quantity_qr"), table);
    QCOMPARE(sent.value("quantity_qr_circular"), door);
    QCOMPARE(sent.value("quantity_qr_taco"), taco);
    QCOMPARE(sent.value("quantity_qr_methacrylate"), meta);
    // An empty comment goes out as an empty "comment".
    QVERIFY(sent.contains("comment"));
    // value() gives an empty string for a missing item as well, so the contains check before it is
    // what proves that the item was sent.
    QCOMPARE(sent.value("comment"), QString());
}

void TestDemandBrandQr::theCarouselHoldsTheOrdersQrsByPosition()
{
    // The pictures are fetched from the test's own server peer, so their addresses start with its
    // base address.
    const QString server = m_fixture.peer->baseAddress();
    // Listed out of order and with one wine QR. Keeping the beer ones and sorting by position 1,
    // 2, 3 gives the ids 5, 6, 7. Id 7 has just the type 1 picture, for the empty item checked
    // below.
    brochures().brandQrs = {brandQr(server, 7, 3, QStringLiteral("Tercero"), ApplicationFather::orderBeer, {1}),
                            brandQr(server, 5, 1, QStringLiteral("Primero"), ApplicationFather::orderBeer, {1, 2, 3}),
                            brandQr(server, 9, 0, QStringLiteral("Del vino"), ApplicationFather::orderWine, {1, 2, 3}),
                            brandQr(server, 6, 2, QStringLiteral("Segundo"), ApplicationFather::orderBeer, {1, 2, 3})};
    // The order's QR is 6, the middle one after sorting, so starting on it cannot be mistaken for
    // starting on the first item.
    DemandBrandQrController *demand = openDemand({qrRow(1001, 6, 1, QStringLiteral("Bar Pepe"))}, 0);
    QVERIFY(demand);
    QList<qint64> shown;
    for (const auto &qr : demand->qrSection->brandQrs)
        shown.append(qr.id);
    QCOMPARE(shown, (QList<qint64>{5, 6, 7}));
    QCOMPARE(demand->brandQrCarousel->numberOfItems(), 3);
    // It starts on the order's QR, with its picture of QR type 1.
    QCOMPARE(demand->brandQrCarousel->currentItemIndex(), 1);
    QCOMPARE(demand->brandQrCarouselLabel->text(), QStringLiteral("Segundo"));
    // The key is known as soon as the picture is asked for, so it needs no wait; the picture
    // itself does.
    QCOMPARE(ImageLoading::requestedKey(demand->brandQrCarousel->itemViewAtIndex(1)), QStringLiteral("qr-6-1"));
    auto *picture = qobject_cast<QLabel *>(demand->brandQrCarousel->itemViewAtIndex(1));
    QVERIFY(picture);
    // The download runs through the event loop, so the label gets its pixmap some time after the
    // item is built.
    QTRY_VERIFY_WITH_TIMEOUT(!picture->pixmap().isNull(), 5000);
    // The same QR in another carousel asks for that carousel's type: type 3, so "qr-6-3".
    QCOMPARE(ImageLoading::requestedKey(demand->brandQrMetaCarousel->itemViewAtIndex(1)), QStringLiteral("qr-6-3"));
    // A QR without a picture of the carousel's type shows an empty item.
    QCOMPARE(ImageLoading::requestedKey(demand->brandQrTacoCarousel->itemViewAtIndex(2)), QString());

    // Each carousel keeps its own item: the taco one never moved, and the name stays
    // until a carousel's item changes.
    demand->brandQrTypePicker->pickRow(1, 0);
    QVERIFY(demand->brandQrTacoCarousel->isVisibleTo(demand));
    QCOMPARE(demand->brandQrTacoCarousel->currentItemIndex(), 0);
    QCOMPARE(demand->brandQrCarouselLabel->text(), QStringLiteral("Segundo"));
    // Without animation the move is done when the call returns, and the name can be compared on
    // the next line.
    demand->brandQrTacoCarousel->scrollToItemAtIndex(2, false);
    QCOMPARE(demand->brandQrCarouselLabel->text(), QStringLiteral("Tercero"));
    // The moved carousel also decides which QR is sent: 7, the item at index 2, and no longer the
    // order's own 6.
    QCOMPARE(send(demand).value("brand_qr_id"), QStringLiteral("7"));
}

void TestDemandBrandQr::theAnswerShowsAndContinuarReturnsToTheList()
{
    // The answer carries the order's new state beside the message, with values that the checks
    // below look for on the demand.
    m_fixture.peer->script(demandPath, ScriptedAnswer::json(200, R"({"msg":"Solicitud de QR registrada.",
        "can_demand_qr":false,"order_state_id":5,"order_state_name":"Enviado"})", 200));
    DemandBrandQrController *demand = openOrder1001();
    QVERIFY(demand);
    // The blanks at both ends must reach the server as typed, which would fail if the text were
    // trimmed.
    demand->commentText->setPlainText(QStringLiteral("  Otra vez  "));
    demand->sendDemandButton->click();
    QVERIFY(!demand->veloView->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(query(m_fixture.peer->requestsTo(demandPath).first()).value("comment"), QStringLiteral("  Otra vez  "));
    QVERIFY(demand->veloView->isHidden());
    // Tests that the alert has no title at all, not that its text is empty.
    QVERIFY(!m_fixture.alerts->last().alert.title);
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Solicitud de QR registrada."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Continuar"});
    // The answer's fields are stored on the demand before the alert is answered.
    QCOMPARE(demand->canDemandQr, false);
    QCOMPARE(demand->orderStateId, std::optional<qint64>(5));
    QCOMPARE(demand->orderStateName, std::optional<QString>(QStringLiteral("Enviado")));

    // No more demands allowed, and still back to the list, which loads again.
    const qsizetype loads = m_fixture.listRequests().size();
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Continuar")));
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->presentedViewController(), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fixture.listRequests().size(), loads + 1, 5000);
}

void TestDemandBrandQr::aRefusalKeepsTheChoices()
{
    m_fixture.peer->script(demandPath,
                           ScriptedAnswer::json(422, R"({"msg":"x","errors":{"a":["Uno."],"b":["Dos."]}})"));
    DemandBrandQrController *demand = openOrder1001();
    QVERIFY(demand);
    // Row 2 is not where the picker starts, so finding it again afterwards shows that the refusal
    // did not reset the choices.
    demand->brandQrTypePicker->pickRow(2, 0);
    demand->commentText->setPlainText(QStringLiteral("Urgente"));
    demand->sendDemandButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención."));
    // The single errors are shown, joined by a line break; the general "x" is dropped.
    QCOMPARE(m_fixture.alerts->last().message(), QStringLiteral("Uno.\nDos."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Cancelar"});
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("Cancelar")));
    QVERIFY(demand->veloView->isHidden());
    QCOMPARE(demand->commentText->toPlainText(), QStringLiteral("Urgente"));
    QCOMPARE(demand->brandQrTypePicker->selectedRowInComponent(0), 2);
    // Cancelling closes the alert and leaves the demand in place, unlike "Continuar" after an
    // accepted one.
    QCOMPARE(m_screen->presentedViewController(), demand);
}

void TestDemandBrandQr::anUpdateNeededAnswerHidesTheVeil()
{
    m_fixture.peer->script(demandPath,
                           ScriptedAnswer::json(505, R"({"msg":"Actualice la aplicación.","update_link":"https://x.es"})"));
    DemandBrandQrController *demand = openOrder1001();
    QVERIFY(demand);
    demand->sendDemandButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_fixture.alerts->open(), 5000);
    // This title has no full stop, while that of a refusal reads "Atención."; the comparison is
    // exact.
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención"));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), (QStringList{"No", "Actualizar"}));
    QVERIFY(demand->veloView->isHidden());
    // Declining must leave the screen usable: the veil stays hidden and the back button still
    // works.
    QVERIFY(m_fixture.alerts->tap(QStringLiteral("No")));
    QVERIFY(demand->veloView->isHidden());
    // The user can still leave.
    demand->backButton->click();
    // The back button was pressed through click(), which does nothing on a disabled button, so
    // leaving also shows that it is enabled.
    QTRY_VERIFY_WITH_TIMEOUT(!m_screen->presentedViewController(), 3000);
}

void TestDemandBrandQr::missingCatalogueDataSendsNothing_data()
{
    // The text picks what the test takes away. Values other than "types" and "brochure type" fall
    // to the last branch, so a new case needs a branch of its own.
    QTest::addColumn<QString>("missing");
    QTest::newRow("no allowed QR type") << "types";
    QTest::newRow("no brochure type of the order") << "brochure type";
    QTest::newRow("no brand QR of the order's application") << "brand QRs";
}

void TestDemandBrandQr::missingCatalogueDataSendsNothing()
{
    QFETCH(QString, missing);
    if (missing == QLatin1String("types")) {
        // The beer type stays in the catalogue with an empty list of allowed QR types. Types
        // without parameters are skipped, as there is nothing to empty.
        for (auto &type : brochures().types) {
            if (type.id == BrochureType::beer && type.parameters)
                type.parameters->brandQrTypes = QList<qint64>();
        }
    } else if (missing == QLatin1String("brochure type")) {
        // Here the whole type is gone, so the order's brochure type finds no entry at all.
        brochures().types.removeIf([](const Brochures::Type &type) { return type.id == BrochureType::beer; });
    } else {
        // Only the beer QRs go, the ones a beer order can use; others may stay and must not be
        // taken instead.
        brochures().brandQrs.removeIf(
            [](const Brochures::BrandQr &qr) { return qr.applicationFather == ApplicationFather::orderBeer; });
    }
    // The screen has to open even with the gap in the catalogue, which shows up when sending.
    DemandBrandQrController *demand = openOrder1001();
    QVERIFY(demand);
    demand->sendDemandButton->click();
    // Checked without a wait: the gap is found on the device, and the alert is up when click()
    // returns.
    QVERIFY(m_fixture.alerts->open());
    QCOMPARE(m_fixture.alerts->last().title(), QStringLiteral("Atención."));
    QCOMPARE(m_fixture.alerts->last().buttonTitles(), QStringList{"Cancelar"});
    QVERIFY(demand->veloView->isHidden());
    // Leaves time for a request that went out by mistake to arrive, as its absence cannot be
    // waited for.
    QTest::qWait(100);
    QVERIFY(m_fixture.peer->requestsTo(demandPath).isEmpty());
}

void TestDemandBrandQr::rowsChosenByKeysOrDragAreStoredAndSent_data()
{
    // The same steps run once with the keyboard and once with the mouse, except for the way back
    // to the first type, which uses a key in both.
    QTest::addColumn<bool>("byDrag");
    QTest::newRow("arrow keys") << false;
    QTest::newRow("press, drag, release") << true;
}

// The person's own ways of moving a picker's row, not the screen's helpers: what the
// picker shows is what the screen keeps, switches to and sends.
void TestDemandBrandQr::rowsChosenByKeysOrDragAreStoredAndSent()
{
    QFETCH(bool, byDrag);
    DemandBrandQrController *demand = openOrder1001();
    QVERIFY(demand);
    // The arrow keys need the focus, and the focus needs an active window.
    QTRY_VERIFY_WITH_TIMEOUT(demand->isVisible() && demand->window()->isActiveWindow(), 3000);
    // `from` has to be the row now selected, because the keys step from there: 0 to 2 is two
    // presses of Down. It goes downwards only; with `to` below `from` the key way would press
    // nothing.
    const auto choose = [byDrag](PickerView *picker, int from, int to) {
        QListWidget *column = picker->column(0);
        // visualItemRect is in the viewport's coordinates, which is why the mouse events go to the
        // viewport and not to the list itself.
        const auto centre = [column](int row) { return column->visualItemRect(column->item(row)).center(); };
        if (byDrag) {
            QTest::mousePress(column->viewport(), Qt::LeftButton, {}, centre(from));
            // The pointer moves with the button held and is let go over the target row, so the row
            // under the release is the one that must end up selected.
            QTest::mouseMove(column->viewport(), centre(to));
            QTest::mouseRelease(column->viewport(), Qt::LeftButton, {}, centre(to));
            return;
        }
        column->setFocus(Qt::TabFocusReason);
        for (int row = from; row < to; ++row)
            QTest::keyClick(column, Qt::Key_Down);
    };

    // The sample catalogue's table units: 0, 10, 25, 50.
    choose(demand->brandQrQuantityTablePicker, 0, 2);
    QCOMPARE(demand->brandQrQuantityTablePicker->selectedRowInComponent(0), 2);
    // Type "Meta": its controls show, the table's go.
    choose(demand->brandQrTypePicker, 0, 2);
    // Read back from the picker to show that it took the row; the checks below show that the
    // screen followed.
    QCOMPARE(demand->brandQrTypePicker->selectedRowInComponent(0), 2);
    QVERIFY(demand->brandQrQuantityMetaStack->isVisibleTo(demand));
    QVERIFY(demand->brandQrMetaCarousel->isVisibleTo(demand));
    QVERIFY(!demand->brandQrQuantityTableStack->isVisibleTo(demand));
    QVERIFY(!demand->brandQrCarousel->isVisibleTo(demand));
    // And back to "Mesa y puerta" by keys: the table's units are still the chosen ones.
    demand->brandQrTypePicker->column(0)->setFocus(Qt::TabFocusReason);
    // Home jumps to the first row, a way up that the helper above does not offer.
    QTest::keyClick(demand->brandQrTypePicker->column(0), Qt::Key_Home);
    QVERIFY(demand->brandQrQuantityTableStack->isVisibleTo(demand));
    QVERIFY(!demand->brandQrQuantityMetaStack->isVisibleTo(demand));

    const QHash<QString, QString> sent = send(demand);
    QVERIFY(!sent.isEmpty());
    QCOMPARE(sent.value("type"), QStringLiteral("1"));
    // Row 2 of 0, 10, 25, 50. The units outlived the change to "Meta" and back, so hiding the
    // controls did not reset them.
    QCOMPARE(sent.value("quantity_qr"), QStringLiteral("25"));
}

// Gives this test its own main, apart from the other tests. The moc file below is needed as the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDemandBrandQr)
#include "tst_demandbrandqr.moc"

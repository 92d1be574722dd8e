// The sample back office as the app talks to it: placed orders get numbers of their own
// and show in the sent list, cloud saves show as cloud drafts, fetching by number gives
// that order, and the list's filters filter. Requests go through the app's own client.
#include "DemoBackOffice.h"

#include "core/base/JSONCoders.h"
#include "core/base/NetworkConfiguration.h"
#include "session/NetworkManager.h"
#include "core/base/OrderKey.h"
#include "model/orders/OrderList.h"
#include "model/orders/RetrieveBrochureOrderListResponse.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "model/orders/SaveBrochuresOrderResponse.h"
#include "model/orders/SaveTextileOrder.h"

#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {
const QSet<qint64> sampleNumbers{1001, 1002, 1003, 1004, 2001, 3001, 4001, 5001, 5002, 5101, 5102};

template <class T>
struct Outcome {
    std::optional<T> value;
    QStringList messages;
    bool done = false;
};
}

class TestBackofficeOrders : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void placedOrdersGetNewNumbersAndShowAsTheirs();
    void cloudSavesShowAsCloudDraftsAndDeleteRemovesThem();
    void fetchByNumberGivesThatOrder();
    void everySampleRowFetchesByItsNumber_data();
    void everySampleRowFetchesByItsNumber();
    void filtersFilterTheSentList_data();
    void filtersFilterTheSentList();
    void pendingOrderCopiesPlaceNothingAndEnviarPlacesOnce();
    void aRepeatUnderATakenKeyIsAnsweredAsTheFirst_data();
    void aRepeatUnderATakenKeyIsAnsweredAsTheFirst();
    void claimsAndQrDemandsAreLogged();

private:
    SaveBrochuresOrder brochure(OrderRequestType save, const QString &customer, const std::optional<QString> &orvo,
                                BrochureType type = BrochureType::chalkboard) const;
    qint64 place(const SaveBrochuresOrder &order);
    OrderList list(const QString &orderId = {}, const QString &orvo = {}, const QString &pdv = {},
                   const QString &state = {}, qint64 withoutConfirmation = 0, qint64 withoutCompletion = 0,
                   qint64 currentYear = 0, bool cloud = true);
    template <class T, class Call>
    Outcome<T> wait(Call call);

    std::unique_ptr<DemoBackOffice> backOffice;
    std::unique_ptr<NetworkManager> client;
};

void TestBackofficeOrders::init()
{
    QStandardPaths::setTestModeEnabled(true);
    backOffice = std::make_unique<DemoBackOffice>(DemoBackOffice::Folders{
        QDir(QStringLiteral(VELMO_BACKOFFICE_DATA)), QDir(QStringLiteral(VELMO_BACKOFFICE_ASSETS)),
        QStringLiteral(VELMO_BACKOFFICE_DATA "/../users.json")});
    QVERIFY(backOffice->start(0));
    const NetworkConfiguration &configuration = NetworkConfiguration::loadFromBundle();
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = backOffice->baseAddress() + QUrl(configuration.urls.baseURLDev).path();
    const QJsonObject urls = configuration.urls.toJson();
    for (auto it = urls.begin(); it != urls.end(); ++it)
        endpoints.paths.insert(it.key(), it.value().toString());
    client = std::make_unique<NetworkManager>(endpoints);
}

void TestBackofficeOrders::cleanup()
{
    client.reset();
    backOffice.reset();
}

template <class T, class Call>
Outcome<T> TestBackofficeOrders::wait(Call call)
{
    auto outcome = std::make_shared<Outcome<T>>();
    call([outcome](const T &value) { outcome->value = value, outcome->done = true; },
         [outcome](const NetworkError &, const std::optional<QStringList> &messages) {
             outcome->messages = messages.value_or(QStringList());
             outcome->done = true;
         });
    // Bounded: a request the back office never answers fails the test, it does not hang it.
    if (!QTest::qWaitFor([&] { return outcome->done; }, 5000))
        outcome->messages = QStringList{QStringLiteral("no answer within 5 s")};
    return *outcome;
}

SaveBrochuresOrder TestBackofficeOrders::brochure(OrderRequestType save, const QString &customer,
                                                const std::optional<QString> &orvo, BrochureType type) const
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/brochure/order_full.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto order = decodeJSON<SaveBrochuresOrder>(file.readAll()).toOptional().value_or(SaveBrochuresOrder{});
    order.save = save;
    order.orderIdentifier.reset();
    order.menu.orderType = type;
    order.menu.customer.name = customer;
    order.menu.customer.orvo = orvo;
    order.filename = customer;
    return order;
}

qint64 TestBackofficeOrders::place(const SaveBrochuresOrder &order)
{
    const auto outcome = wait<SaveBrochuresOrderResponse>([&](auto success, auto failure) {
        client->uploadBrochureOrder(order, success, failure);
    });
    return outcome.value ? outcome.value->orderId.value_or(0) : 0;
}

OrderList TestBackofficeOrders::list(const QString &orderId, const QString &orvo, const QString &pdv, const QString &state,
                                   qint64 withoutConfirmation, qint64 withoutCompletion, qint64 currentYear, bool cloud)
{
    const auto outcome = wait<OrderList>([&](auto success, auto failure) {
        client->fetchOrderList(orderId, orvo, pdv, state, withoutConfirmation, withoutCompletion, currentYear, cloud,
                               success, failure);
    });
    return outcome.value.value_or(OrderList{});
}

void TestBackofficeOrders::placedOrdersGetNewNumbersAndShowAsTheirs()
{
    const qint64 first = place(brochure(OrderRequestType::sendToPrint, QStringLiteral("Bar Nuevo"), QStringLiteral("ORV-7")));
    const qint64 second = place(brochure(OrderRequestType::sendToPrint, QStringLiteral("Mesón Dos"), std::nullopt,
                                         BrochureType::beer));
    QVERIFY(first > 0);
    QVERIFY(second > 0);
    QVERIFY(first != second);
    QVERIFY(!sampleNumbers.contains(first));
    QVERIFY(!sampleNumbers.contains(second));

    SaveTextileOrder textile;
    textile.save = OrderRequestType::sendToPrint;
    textile.customer = SaveTextileOrder::Customer{};
    textile.customer->name = QStringLiteral("Camisetas Sol");
    textile.orderInformation.orderLines = {{1, 3}};
    textile.orderInformation.typographyId = 1;
    const auto placedTextile = wait<SaveTextileOrderResponse>([&](auto success, auto failure) {
        client->createTextileOrder(textile, success, failure);
    });
    QVERIFY(placedTextile.value && placedTextile.value->orderId);
    const qint64 third = *placedTextile.value->orderId;
    QVERIFY(third != first && third != second && !sampleNumbers.contains(third));

    const OrderList answer = list();
    QVERIFY(answer.orders);
    // Newest first, each with its own customer, kind and date.
    const OrderList::Order &newest = answer.orders->at(0);
    QCOMPARE(newest.id, second);
    QCOMPARE(newest.pdv, std::optional<QString>(QStringLiteral("Mesón Dos")));
    QCOMPARE(newest.typeId, BrochureType::beer);
    const OrderList::Order &older = answer.orders->at(1);
    QCOMPARE(older.id, first);
    QCOMPARE(older.pdv, std::optional<QString>(QStringLiteral("Bar Nuevo")));
    QCOMPARE(older.clientCode, std::optional<QString>(QStringLiteral("ORV-7")));
    QCOMPARE(older.typeId, BrochureType::chalkboard);
    QCOMPARE(older.stateId, OrderState::withoutConfirm);
    QCOMPARE(older.date.date(), QDate::currentDate());
    QVERIFY(answer.textileOrders);
    QCOMPARE(answer.textileOrders->at(0).id, third);
    QCOMPARE(answer.textileOrders->at(0).pdv, std::optional<QString>(QStringLiteral("Camisetas Sol")));
    // The sample list still has something of each kind; the counter counts what was sent.
    QVERIFY(answer.orders->size() >= 4);
    qsizetype sent = 0;
    for (const OrderList::Order &row : *answer.orders)
        sent += row.stateId != OrderState::cloud;
    for (const OrderList::OrderTextile &row : *answer.textileOrders)
        sent += row.stateId != OrderState::cloud;
    QCOMPARE(answer.summary.total, std::optional<QString>(QString::number(sent)));
}

void TestBackofficeOrders::cloudSavesShowAsCloudDraftsAndDeleteRemovesThem()
{
    const qint64 draft = place(brochure(OrderRequestType::saveCloud, QStringLiteral("Borrador Uno"), std::nullopt));
    QVERIFY(draft > 0 && !sampleNumbers.contains(draft));
    OrderList answer = list();
    QCOMPARE(answer.orders->at(0).id, draft);
    QCOMPARE(answer.orders->at(0).stateId, OrderState::cloud);
    QCOMPARE(answer.orders->at(0).filename, std::optional<QString>(QStringLiteral("Borrador Uno")));
    // The sent-only filters leave cloud drafts out.
    const OrderList sentOnly = list({}, {}, {}, {}, 0, 0, 1, false);
    for (const OrderList::Order &row : *sentOnly.orders)
        QVERIFY(row.stateId != OrderState::cloud);

    const auto deleted = wait<SimpleResponse>([&](auto success, auto failure) {
        client->request<SimpleResponse>(client->endpoints().address(QStringLiteral("deleteOrder")), http::Method::delete_,
                                        http::ParameterEncoding::json,
                                        QVariantMap{{QStringLiteral("id"), draft}, {QStringLiteral("application_type_id"), 5}},
                                        success, failure);
    });
    QVERIFY(deleted.value);
    answer = list();
    for (const OrderList::Order &row : *answer.orders)
        QVERIFY(row.id != draft);
    QVERIFY(backOffice->orders()->log().last().contains(QStringLiteral("deleted")));
}

void TestBackofficeOrders::fetchByNumberGivesThatOrder()
{
    const qint64 number = place(brochure(OrderRequestType::sendToPrint, QStringLiteral("Taberna Elegida"),
                                         QStringLiteral("ORV-55")));
    place(brochure(OrderRequestType::sendToPrint, QStringLiteral("Otra"), std::nullopt));
    const auto fetched = wait<RetrieveBrochureOrderListResponse>([&](auto success, auto failure) {
        client->fetchBrochureOrder(number, success, failure);
    });
    QVERIFY(fetched.value);
    QCOMPARE(fetched.value->orderInformation.id, number);
    QCOMPARE(fetched.value->orderInformation.typeId, BrochureType::chalkboard);
    QCOMPARE(fetched.value->customerInformation.name, QStringLiteral("Taberna Elegida"));
    QCOMPARE(fetched.value->customerInformation.orvo, std::optional<QString>(QStringLiteral("ORV-55")));

    // A textile order comes back with its own customer, text and lines.
    SaveTextileOrder textile;
    textile.save = OrderRequestType::sendToPrint;
    textile.customer = SaveTextileOrder::Customer{};
    textile.customer->name = QStringLiteral("Polos Elegidos");
    textile.orderInformation.message = QStringLiteral("Peña del Sol");
    textile.orderInformation.orderLines = {{2, 5}, {3, 1}};
    textile.orderInformation.typographyId = 1;
    const auto placedTextile = wait<SaveTextileOrderResponse>([&](auto success, auto failure) {
        client->createTextileOrder(textile, success, failure);
    });
    QVERIFY(placedTextile.value && placedTextile.value->orderId);
    const auto fetchedTextile = wait<RetrieveTextileOrderResponse>([&](auto success, auto failure) {
        client->fetchTextileOrder(*placedTextile.value->orderId, success, failure);
    });
    QVERIFY(fetchedTextile.value);
    QCOMPARE(fetchedTextile.value->orderInformation.id, *placedTextile.value->orderId);
    QCOMPARE(fetchedTextile.value->customerInformation->name, std::optional<QString>(QStringLiteral("Polos Elegidos")));
    QCOMPARE(fetchedTextile.value->orderInformation.message, std::optional<QString>(QStringLiteral("Peña del Sol")));
    QCOMPARE(fetchedTextile.value->orderInformation.orderLineList, textile.orderInformation.orderLines);

    // A sample order is the sample; an unknown number is refused with a message.
    const auto sample = wait<RetrieveBrochureOrderListResponse>([&](auto success, auto failure) {
        client->fetchBrochureOrder(1001, success, failure);
    });
    QVERIFY(sample.value);
    QCOMPARE(sample.value->customerInformation.name, QStringLiteral("Bar Pepe"));
    const auto unknown = wait<RetrieveBrochureOrderListResponse>([&](auto success, auto failure) {
        client->fetchBrochureOrder(999999, success, failure);
    });
    QVERIFY(!unknown.value);
    QCOMPARE(unknown.messages, QStringList{QStringLiteral("Pedido no encontrado.")});
}

// "Editar" on a listed row fetches it by number: every sample row, sent or kept in the
// cloud, must come back as a record the app reads whole, whatever the list row leaves out
// (a cloud draft carries no "pendiente" nor "url" in the list), and with the customer the
// row names.
void TestBackofficeOrders::everySampleRowFetchesByItsNumber_data()
{
    QTest::addColumn<bool>("textile");
    QTest::addColumn<qint64>("number");
    QTest::newRow("brochure sent") << false << qint64(1001);
    QTest::newRow("brochure sent without document") << false << qint64(1002);
    QTest::newRow("brochure cloud draft without customer") << false << qint64(1003);
    QTest::newRow("brochure cloud draft") << false << qint64(1004);
    QTest::newRow("textile sent") << true << qint64(5001);
    QTest::newRow("textile cloud draft") << true << qint64(5002);
}

void TestBackofficeOrders::everySampleRowFetchesByItsNumber()
{
    QFETCH(bool, textile);
    QFETCH(qint64, number);
    const OrderList answer = list();
    bool listed = false;
    std::optional<QString> listedOrvo;
    if (textile) {
        for (const OrderList::OrderTextile &row : *answer.textileOrders) {
            if (row.id == number)
                listed = true, listedOrvo = row.orvo;
        }
    } else {
        for (const OrderList::Order &row : *answer.orders)
            listed = listed || row.id == number;
    }
    QVERIFY(listed);
    if (textile) {
        const auto fetched = wait<RetrieveTextileOrderResponse>([&](auto success, auto failure) {
            client->fetchTextileOrder(number, success, failure);
        });
        QVERIFY2(fetched.value, qPrintable(fetched.messages.join(QLatin1Char(' '))));
        QCOMPARE(fetched.value->orderInformation.id, number);
        // The customer is the row's: no code the list does not show.
        QVERIFY(fetched.value->customerInformation);
        QCOMPARE(fetched.value->customerInformation->orvo, listedOrvo);
    } else {
        const auto fetched = wait<RetrieveBrochureOrderListResponse>([&](auto success, auto failure) {
            client->fetchBrochureOrder(number, success, failure);
        });
        QVERIFY2(fetched.value, qPrintable(fetched.messages.join(QLatin1Char(' '))));
        QCOMPARE(fetched.value->orderInformation.id, number);
    }
}

void TestBackofficeOrders::filtersFilterTheSentList_data()
{
    QTest::addColumn<QString>("orvo");
    QTest::addColumn<QString>("pdv");
    QTest::addColumn<qint64>("withoutConfirmation");
    QTest::addColumn<qint64>("withoutCompletion");
    QTest::addColumn<qint64>("currentYear");
    QTest::addColumn<QStringList>("customers");
    // Placed: "Filtro Uno" (ORV-F1) and "Filtro Dos" (no code), both today and unconfirmed.
    QTest::newRow("customer code") << "orv-f1" << "" << qint64(0) << qint64(0) << qint64(0) << QStringList{"Filtro Uno"};
    QTest::newRow("point of sale") << "" << "dos" << qint64(0) << qint64(0) << qint64(0) << QStringList{"Filtro Dos"};
    QTest::newRow("without completion") << "" << "filtro" << qint64(0) << qint64(1) << qint64(0)
                                        << QStringList{"Filtro Dos"};
    QTest::newRow("without confirmation") << "" << "filtro" << qint64(1) << qint64(0) << qint64(0)
                                          << QStringList{"Filtro Dos", "Filtro Uno"};
    QTest::newRow("current year") << "" << "" << qint64(0) << qint64(0) << qint64(1)
                                  << QStringList{"Filtro Dos", "Filtro Uno"};
}

void TestBackofficeOrders::filtersFilterTheSentList()
{
    QFETCH(QString, orvo);
    QFETCH(QString, pdv);
    QFETCH(qint64, withoutConfirmation);
    QFETCH(qint64, withoutCompletion);
    QFETCH(qint64, currentYear);
    QFETCH(QStringList, customers);
    place(brochure(OrderRequestType::sendToPrint, QStringLiteral("Filtro Uno"), QStringLiteral("ORV-F1")));
    place(brochure(OrderRequestType::sendToPrint, QStringLiteral("Filtro Dos"), std::nullopt));
    const OrderList answer = list({}, orvo, pdv, {}, withoutConfirmation, withoutCompletion, currentYear, false);
    QStringList shown;
    for (const OrderList::Order &row : answer.orders.value_or(QList<OrderList::Order>{}))
        shown.append(row.pdv.value_or(QString()));
    QCOMPARE(shown, customers);

    // The order number search finds that order alone.
    const qint64 number = answer.orders->first().id;
    const OrderList byNumber = list(QString::number(number));
    QCOMPARE(byNumber.orders->size(), 1);
    QCOMPARE(byNumber.orders->first().id, number);
}

// The home screen sends a copy of every pending order after each refresh that asks for
// it, and the files stay: a copy places nothing, whatever it holds, and the outbox order
// is placed by its own sending ("Enviar"), under the key its copies carried too, once.
void TestBackofficeOrders::pendingOrderCopiesPlaceNothingAndEnviarPlacesOnce()
{
    SaveBrochuresOrder pending = brochure(OrderRequestType::sendToPrint, QStringLiteral("Sin Red"), std::nullopt);
    pending.idempotencyKey = OrderKey::make();
    const QByteArray json = *encodeToJSONData(pending);
    for (int copy = 0; copy < 3; ++copy) {
        const auto sent = wait<SimpleResponse>([&](auto success, auto failure) {
            client->sendRawOrder(QStringLiteral("Sin enviar.qzd"), json, success, failure);
        });
        QVERIFY(sent.value);
    }
    const SaveBrochuresOrder draft = brochure(OrderRequestType::saveCloud, QStringLiteral("Solo Copia"), std::nullopt);
    const auto copied = wait<SimpleResponse>([&](auto success, auto failure) {
        client->sendRawOrder(QStringLiteral("Solo Copia.qzd"), *encodeToJSONData(draft), success, failure);
    });
    QVERIFY(copied.value);
    auto rowsOf = [this](const QString &customer) {
        int rows = 0;
        const OrderList answer = list();
        for (const OrderList::Order &row : *answer.orders)
            rows += row.pdv == customer;
        return rows;
    };
    QCOMPARE(rowsOf(QStringLiteral("Sin Red")), 0);
    QCOMPARE(rowsOf(QStringLiteral("Solo Copia")), 0);
    // Every copy is in the log; the same copy again is a repeat of its key.
    const QStringList log = backOffice->orders()->log().mid(backOffice->orders()->log().size() - 4);
    QCOMPARE(log.at(0), QStringLiteral("Copy of pending order \"Sin enviar.qzd\" received (key %1); nothing placed")
                            .arg(*pending.idempotencyKey));
    QVERIFY(log.at(1).startsWith(QStringLiteral("Repeat of POST")));
    QVERIFY(log.at(2).startsWith(QStringLiteral("Repeat of POST")));
    QVERIFY(log.at(3).startsWith(QStringLiteral("Copy of draft \"Solo Copia.qzd\"")));

    // "Enviar" twice (the first answer lost on the way, say): one order.
    const qint64 placed = place(pending);
    QVERIFY(placed > 0);
    QCOMPARE(place(pending), placed);
    QCOMPARE(rowsOf(QStringLiteral("Sin Red")), 1);
}

void TestBackofficeOrders::aRepeatUnderATakenKeyIsAnsweredAsTheFirst_data()
{
    QTest::addColumn<bool>("textile");
    QTest::addColumn<OrderRequestType>("save");
    QTest::newRow("brochure placed") << false << OrderRequestType::sendToPrint;
    QTest::newRow("brochure saved in the cloud") << false << OrderRequestType::saveCloud;
    QTest::newRow("textile placed") << true << OrderRequestType::sendToPrint;
    QTest::newRow("textile saved in the cloud") << true << OrderRequestType::saveCloud;
}

void TestBackofficeOrders::aRepeatUnderATakenKeyIsAnsweredAsTheFirst()
{
    QFETCH(bool, textile);
    QFETCH(OrderRequestType, save);
    const QString customer = QStringLiteral("Repetido");
    const QString key = OrderKey::make();
    auto send = [&]() -> qint64 {
        if (!textile) {
            SaveBrochuresOrder order = brochure(save, customer, std::nullopt);
            order.idempotencyKey = key;
            return place(order);
        }
        SaveTextileOrder order;
        order.save = save;
        order.customer = SaveTextileOrder::Customer{};
        order.customer->name = customer;
        order.orderInformation.orderLines = {{1, 3}};
        order.idempotencyKey = key;
        const auto outcome = wait<SaveTextileOrderResponse>([&](auto success, auto failure) {
            client->createTextileOrder(order, success, failure);
        });
        return outcome.value ? outcome.value->orderId.value_or(0) : 0;
    };
    const qint64 first = send();
    QVERIFY(first > 0);
    QCOMPARE(send(), first);
    QCOMPARE(send(), first);
    QVERIFY(backOffice->orders()->log().last().startsWith(QStringLiteral("Repeat of POST")));
    int rows = 0;
    const OrderList answer = list();
    if (textile) {
        for (const OrderList::OrderTextile &row : *answer.textileOrders)
            rows += row.pdv == customer;
    } else {
        for (const OrderList::Order &row : *answer.orders)
            rows += row.pdv == customer;
    }
    QCOMPARE(rows, 1);
    // Another key is another order.
    SaveBrochuresOrder other = brochure(OrderRequestType::sendToPrint, QStringLiteral("Otra clave"), std::nullopt);
    other.idempotencyKey = OrderKey::make();
    QVERIFY(place(other) != first);
}

void TestBackofficeOrders::claimsAndQrDemandsAreLogged()
{
    const auto claimed = wait<MessageResponse>([&](auto success, auto failure) {
        client->claimOrder(1001, QStringLiteral("Faltan cartas"), success, failure);
    });
    QVERIFY(claimed.value);
    QCOMPARE(backOffice->orders()->log().last(), QStringLiteral("Claim on order 1001: Faltan cartas"));
    const auto demanded = wait<DemandBrandQrErrorResponse>([&](auto success, auto failure) {
        client->demandBrandQr(1001, 1, 1, 10, 2, 0, 0, QStringLiteral("Más QR"), success, failure);
    });
    QVERIFY(demanded.value);
    QVERIFY(backOffice->orders()->log().last().startsWith(QStringLiteral("QR demand on order 1001:")));
    QVERIFY(backOffice->orders()->log().last().contains(QStringLiteral("quantity_qr=10")));
}

QTEST_MAIN(TestBackofficeOrders)
#include "tst_backofficeorders.moc"

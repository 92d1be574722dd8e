// A row's guidance button against the back-office peer, with the device's location
// faked: the place confirmation, the typed address and its matches, the failures, the
// veil around every request and wait, and the answer in the price assistant.
#include "PriceSetterFixture.h"

#include "platform/ui/AppWindow.h"

#include "app/location/ReverseLocationManager.h"
#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/prices/assistant/BrochurePriceAssistantViewController.h"
#include "core/base/AppNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/location/PositionSource.h"
#include "platform/location/ReverseGeocoder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// The three entries in "filas" are counted by a test below, so changing their number changes that
// check.
const QByteArray recommendation = R"({"tabla":[["1,80","2,00",null,"120"]],"columnas":["Mín","Media","Máx"],
    "filas":["Caña","Doble","Nº cartas"],"brand_name":"Velmo Especial","product_name":"cana"})";
// Both matches share the street and differ in postal code and city, so the request that follows
// shows which one was picked.
const QByteArray addresses = R"({"addresses":[
    {"full_address":"Calle Mayor 1, 28013 Madrid","zip":"28013","city":"Madrid","latitude":"40.4","longitude":"-3.7"},
    {"full_address":"Calle Mayor 1, 37002 Salamanca","zip":"37002","city":"Salamanca","latitude":"40.9","longitude":"-5.6"}]})";
// The last part of each path is the key the fixture installs as an endpoint; the peer sees it
// behind "/api".
const QString recommendationPath = QStringLiteral("/api/priceRecommendationURL");
const QString searchPath = QStringLiteral("/api/searchMapsURL");
}

class TestPriceRecommendation : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void placeChoiceDecidesWhatIsSent_data();
    void placeChoiceDecidesWhatIsSent();
    void typedAddressIsSearchedAndAMatchPicked();
    void searchWithoutMatchesOffersOnlyCancel();
    void locationServicesOff_data();
    void locationServicesOff();
    void failedLocationOffersARetryWithoutVeil();
    void withoutNetworkNothingIsSent_data();
    void withoutNetworkNothingIsSent();
    void failingRequestsShowTheirTitles_data();
    void failingRequestsShowTheirTitles();
    void brandsOfTheUserOfferNoGuidance();

private:
    // Taps the guidance button of the first row and waits for the place confirmation.
    void askFromFirstRow(const std::optional<QString> &postalCode, const QString &locality);
    // Null until the assistant is the presented controller, which lets the tests poll it while a
    // request is under way.
    BrochurePriceAssistantViewController *assistant() const;

    PriceSetterFixture fixture;
    // Not owned here: the fake belongs to the services handed to the location manager, and the
    // pointer is only good while they live.
    FakePositionSource *source = nullptr;
    std::shared_ptr<FakeReverseGeocoder> geocoder;
    // The veil notifications in order of arrival, true for show and false for hide, so a completed
    // wait reads as true, false.
    QList<bool> veil;
    NotificationCenter::Token veilToken = 0;
};

void TestPriceRecommendation::init()
{
    geocoder = std::make_shared<FakeReverseGeocoder>();
    // The factory has to be in place before the screen makes its location manager. It reads the
    // geocoder when it runs and leaves the new position source where the tests can script it.
    ReverseLocationManager::setServicesFactory([this] {
        auto fake = std::make_unique<FakePositionSource>();
        source = fake.get();
        return ReverseLocationManager::Services{std::move(fake), geocoder};
    });
    QVERIFY2(fixture.setUp(), qPrintable(fixture.failure));
    veil.clear();
    // Registered after the fixture is set up, so the record holds only what happens from here on.
    veilToken = NotificationCenter::shared().addObserver(AppNotification::VisibilityVeilView, nullptr,
                                                         [this](const Notification &notification) {
                                                             // A notification without a value is recorded as a
                                                             // hide.
                                                             veil.append(AppNotification::veilShouldShow(notification).value_or(false));
                                                         });
    // These are the successful answers. A test that needs another one scripts the same path again
    // before it triggers the request.
    fixture.peer->script(recommendationPath, ScriptedAnswer::json(200, recommendation));
    fixture.peer->script(searchPath, ScriptedAnswer::json(200, addresses));
    // Format 101 of brand 1 makes up the first row, and its identifier is the product_id expected
    // in the requests.
    QVERIFY(fixture.choose({{1, 101}}));
    fixture.open();
    // The alert counts in the tests start from zero here, so alerts raised while opening are not
    // included.
    fixture.alerts->clear();
    // The screen makes its manager on first need; made now, its fake takes scripted answers.
    fixture.screen->guidance->locationManager();
    // The pointer is set only when the factory has run, and every test goes on to use it
    // unchecked.
    QVERIFY(source);
}

void TestPriceRecommendation::cleanup()
{
    // The observer goes before the screen does, so nothing posted while closing is recorded.
    NotificationCenter::shared().removeObserver(veilToken);
    fixture.tearDown();
    // The factory captures this object, so it is withdrawn once the screen that could call it is
    // closed.
    ReverseLocationManager::setServicesFactory({});
    // Left as it was, a stale pointer would satisfy the check at the end of the next init even if
    // no new source had been made.
    source = nullptr;
}

void TestPriceRecommendation::askFromFirstRow(const std::optional<QString> &postalCode, const QString &locality)
{
    Placemark placemark;
    // Without a postal code the key is missing altogether, which is not the same as an empty code.
    if (postalCode)
        placemark.addressDictionary.insert(Placemark::zipKey, *postalCode);
    placemark.addressDictionary.insert(Placemark::cityKey, locality);
    // Both the address and the position are scripted before the click, because the click starts
    // the lookup. The place shown comes from the placemark; the coordinate only leads to it.
    geocoder->answers.append(FakeReverseGeocoder::Answer{{placemark}, std::nullopt});
    source->answerWith(QGeoCoordinate(40.42, -3.70));
    QTest::mouseClick(fixture.rows().first()->priceRecommendation, Qt::LeftButton);
    // The lookup finishes over later turns of the event loop, so the confirmation has to be waited
    // for.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->open(), 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("¿Desea utilizar la siguiente ubicación?"));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{QStringLiteral("Sí"), "Especificar", "No"}));
}

BrochurePriceAssistantViewController *TestPriceRecommendation::assistant() const
{
    // A different presented controller also gives null, through the cast, so waiting on this
    // method waits for the assistant itself.
    return fixture.screen ? qobject_cast<BrochurePriceAssistantViewController *>(fixture.screen->presentedViewController())
                          : nullptr;
}

void TestPriceRecommendation::placeChoiceDecidesWhatIsSent_data()
{
    QTest::addColumn<std::optional<QString>>("postalCode");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sentCode");
    QTest::addColumn<QString>("sentLocality");
    // Declining the place does not cancel the guidance: the request still goes out, with both
    // place fields empty.
    QTest::newRow("no place") << std::optional<QString>(QStringLiteral("28013")) << "No" << "28013, Madrid" << ""
                              << "";
    QTest::newRow("the device's place") << std::optional<QString>(QStringLiteral("28013")) << QStringLiteral("Sí")
                                        << "28013, Madrid" << "28013" << "Madrid";
    // With no code the message is the locality alone, without a leading comma, and the code is
    // sent empty.
    QTest::newRow("a place without code") << std::optional<QString>() << QStringLiteral("Sí") << "Madrid" << ""
                                          << "Madrid";
}

void TestPriceRecommendation::placeChoiceDecidesWhatIsSent()
{
    QFETCH(std::optional<QString>, postalCode);
    QFETCH(QString, button);
    QFETCH(QString, shown);
    QFETCH(QString, sentCode);
    QFETCH(QString, sentLocality);
    askFromFirstRow(postalCode, QStringLiteral("Madrid"));
    QCOMPARE(fixture.alerts->last().message(), shown);
    // The first pair belongs to the location lookup, and the veil is already down when the
    // confirmation asks its question.
    QCOMPARE(veil, (QList<bool>{true, false}));
    QVERIFY(fixture.alerts->tap(button));
    QTRY_VERIFY_WITH_TIMEOUT(assistant(), 5000);
    const auto requests = fixture.peer->requestsTo(recommendationPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("POST"));
    // Place fields without a value are sent empty, not dropped, so the request has the same three
    // items in every row.
    QCOMPARE(requests.first().queryItems(),
             (QList<QPair<QString, QString>>{{"placeLocality", sentLocality}, {"placePostalCode", sentCode}, {"product_id", "101"}}));
    // The second pair surrounds the recommendation request, and the veil is gone again once the
    // assistant is up.
    QCOMPARE(veil, (QList<bool>{true, false, true, false}));
    QTRY_COMPARE(assistant()->brandLabel->text(), QStringLiteral("Velmo Especial"));
    // The stored answer keeps all three entries, including the last one, which the assistant does
    // not show as a row title.
    QCOMPARE(fixture.screen->guidance->priceRecommendations->files.size(), 3);
}

void TestPriceRecommendation::typedAddressIsSearchedAndAMatchPicked()
{
    askFromFirstRow(QStringLiteral("28013"), QStringLiteral("Madrid"));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Especificar")));
    // The address prompt opens within the tap itself, so nothing is waited for before reading it.
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Indique la dirección completa (incluyendo número)"));
    QCOMPARE(fixture.alerts->last().alert.textFields.size(), 1);
    QVERIFY(fixture.alerts->tap(QStringLiteral("Usar"), {QStringLiteral("Calle Mayor 1")}));
    // The third alert is the list of matches, after the confirmation and the address prompt.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 3, 5000);
    const auto search = fixture.peer->requestsTo(searchPath);
    QCOMPARE(search.size(), 1);
    // The address travels percent-encoded in the query, a space becoming %20, and the body stays
    // empty.
    QCOMPARE(search.first().query, QByteArray("direction=Calle%20Mayor%201"));
    QCOMPARE(search.first().body, QByteArray());
    // This refers to the most recent alert, so it is read in full before the next tap can bring on
    // another.
    const auto &sheet = fixture.alerts->last();
    QCOMPARE(sheet.alert.style, Alert::Style::ActionSheet);
    QCOMPARE(sheet.title(), QStringLiteral("Seleccione la opción más aproximada"));
    QCOMPARE(sheet.buttonTitles(),
             (QStringList{"Calle Mayor 1, 28013 Madrid", "Calle Mayor 1, 37002 Salamanca", "Cancelar"}));
    // One pair for the location and one for the search; the recommendation has not been requested
    // yet.
    QCOMPARE(veil, (QList<bool>{true, false, true, false}));
    // The second match is picked because it differs from the device's own place. Sending 28013 and
    // Madrid would mean the pick had been ignored.
    QVERIFY(fixture.alerts->tap(QStringLiteral("Calle Mayor 1, 37002 Salamanca")));
    QTRY_VERIFY_WITH_TIMEOUT(assistant(), 5000);
    const auto requests = fixture.peer->requestsTo(recommendationPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().queryItems(),
             (QList<QPair<QString, QString>>{{"placeLocality", "Salamanca"}, {"placePostalCode", "37002"}, {"product_id", "101"}}));
}

void TestPriceRecommendation::searchWithoutMatchesOffersOnlyCancel()
{
    // Takes the place of the two matches scripted in init, and must come before the tap that
    // starts the search.
    fixture.peer->script(searchPath, ScriptedAnswer::json(200, R"({"addresses":[]})"));
    askFromFirstRow(QStringLiteral("28013"), QStringLiteral("Madrid"));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Especificar")));
    // An empty address is searched as it is.
    QVERIFY(fixture.alerts->tap(QStringLiteral("Usar")));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 3, 5000);
    QCOMPARE(fixture.peer->requestsTo(searchPath).first().query, QByteArray("direction="));
    // An empty result still opens the sheet, and its only button is the one that leaves it.
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"Cancelar"});
    QVERIFY(fixture.alerts->tap(QStringLiteral("Cancelar")));
    QCOMPARE(veil.last(), false);
    // Cancelling the sheet ends the whole attempt, unlike "No" in the confirmation, which asks for
    // guidance without a place.
    QVERIFY(fixture.peer->requestsTo(recommendationPath).isEmpty());
}

void TestPriceRecommendation::locationServicesOff_data()
{
    QTest::addColumn<bool>("positionSource");
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("sentCode");
    QTest::addColumn<QString>("sentLocality");
    // The first column tells whether a position can be had. In the rows where it can, the missing
    // geocoder alone blocks the lookup.
    QTest::newRow("no position, Aceptar") << false << "Aceptar" << "" << "";
    QTest::newRow("no position, No") << false << "No" << "" << "";
    QTest::newRow("no position, typed address") << false << "Especificar" << "37002" << "Salamanca";
    QTest::newRow("no geocoder, No") << true << "No" << "" << "";
    // A typed address works without either service, since its code and city come from the picked
    // match.
    QTest::newRow("no geocoder, typed address") << true << "Especificar" << "37002" << "Salamanca";
}

void TestPriceRecommendation::locationServicesOff()
{
    // Without a position (or a service to turn it into an address) the place can still
    // be typed, or left out.
    QFETCH(bool, positionSource);
    QFETCH(QString, road);
    QFETCH(QString, sentCode);
    QFETCH(QString, sentLocality);
    source->enabled = positionSource;
    // Switched off in every row, so the rows differ only in the position source and the button
    // tapped.
    geocoder->available = false;
    QTest::mouseClick(fixture.rows().first()->priceRecommendation, Qt::LeftButton);
    // The availability check answers within the click, so the alert is there without waiting.
    QCOMPARE(fixture.alerts->count(), 1);
    QCOMPARE(fixture.alerts->last().title(), QString());
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No se puede utilizar la ubicación, está deshabilitada."));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"Aceptar", "Especificar", "No"}));
    QCOMPARE(veil, (QList<bool>{true, false}));
    // No position is requested even when the source is enabled, because without the geocoder it
    // could not become an address.
    QCOMPARE(source->requestCount, 0);
    QVERIFY(fixture.alerts->tap(road));
    // "Aceptar" only dismisses the notice, so this row ends here, with no request and no
    // assistant. The other two buttons carry on to the recommendation.
    if (road == QLatin1String("Aceptar")) {
        QVERIFY(!fixture.alerts->open());
        QVERIFY(fixture.peer->requestsTo(recommendationPath).isEmpty());
        QVERIFY(!assistant());
        return;
    }
    if (road == QLatin1String("Especificar")) {
        QCOMPARE(fixture.alerts->last().message(), QStringLiteral("Indique la dirección completa (incluyendo número)"));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Usar"), {QStringLiteral("Calle Mayor 1")}));
        // Counts the notice, the address prompt and the list of matches.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 3, 5000);
        QVERIFY(fixture.alerts->tap(QStringLiteral("Calle Mayor 1, 37002 Salamanca")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(assistant(), 5000);
    const auto requests = fixture.peer->requestsTo(recommendationPath);
    QCOMPARE(requests.size(), 1);
    // "No" sends empty place fields, while the typed address sends the picked match's 37002 and
    // Salamanca.
    QCOMPARE(requests.first().queryItems(),
             (QList<QPair<QString, QString>>{{"placeLocality", sentLocality}, {"placePostalCode", sentCode}, {"product_id", "101"}}));
    QTRY_COMPARE(assistant()->brandLabel->text(), QStringLiteral("Velmo Especial"));
    QCOMPARE(veil.last(), false);
}

void TestPriceRecommendation::failedLocationOffersARetryWithoutVeil()
{
    // The refusal is scripted before the click, so the first lookup fails before any address is
    // looked for.
    source->failWith(LocationError{LocationError::Code::denied, QStringLiteral("denied")});
    QTest::mouseClick(fixture.rows().first()->priceRecommendation, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->open(), 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(fixture.alerts->last().message(),
             QStringLiteral("No se ha podido obtener la localización. Habilite los permisos de ubicación para la app."));
    QCOMPARE(fixture.alerts->last().buttonTitles(), (QStringList{"Reintentar", "Cancelar"}));
    QCOMPARE(veil, (QList<bool>{true, false}));
    Placemark placemark;
    placemark.addressDictionary.insert(Placemark::cityKey, QStringLiteral("Madrid"));
    // The retry needs a successful position and address, and both must be ready before
    // "Reintentar" is tapped.
    geocoder->answers.append(FakeReverseGeocoder::Answer{{placemark}, std::nullopt});
    source->answerWith(QGeoCoordinate(40.42, -3.70));
    QVERIFY(fixture.alerts->tap(QStringLiteral("Reintentar")));
    QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 2, 5000);
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("¿Desea utilizar la siguiente ubicación?"));
    // One request failed and one was repeated, so the retry really asks for the position again
    // instead of reusing a result.
    QCOMPARE(source->requestCount, 2);
    // The repeated request showed no veil; the confirmation hid it again.
    QCOMPARE(veil, (QList<bool>{true, false, false}));
}

void TestPriceRecommendation::withoutNetworkNothingIsSent_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("Sí") << QStringLiteral("Sí");
    QTest::newRow("No") << QStringLiteral("No");
    QTest::newRow("Usar") << QStringLiteral("Usar");
    // "picked" is a marker for the test body, not a button title: it selects the road where the
    // search succeeds and the connection is lost afterwards.
    QTest::newRow("a picked address") << QStringLiteral("picked");
}

void TestPriceRecommendation::withoutNetworkNothingIsSent()
{
    QFETCH(QString, road);
    askFromFirstRow(QStringLiteral("28013"), QStringLiteral("Madrid"));
    if (road == QStringLiteral("Sí") || road == QLatin1String("No")) {
        // The connection is cut after the confirmation and just before the tap that would send, so
        // that tap has to notice it.
        fixture.connected = false;
        QVERIFY(fixture.alerts->tap(road));
    } else {
        QVERIFY(fixture.alerts->tap(QStringLiteral("Especificar")));
        if (road == QLatin1String("Usar")) {
            fixture.connected = false;
            QVERIFY(fixture.alerts->tap(QStringLiteral("Usar"), {QStringLiteral("Calle Mayor 1")}));
        } else {
            QVERIFY(fixture.alerts->tap(QStringLiteral("Usar"), {QStringLiteral("Calle Mayor 1")}));
            QTRY_COMPARE_WITH_TIMEOUT(fixture.alerts->count(), 3, 5000);
            // Cut only now, because the search before it needs the network to produce the matches.
            fixture.connected = false;
            QVERIFY(fixture.alerts->tap(QStringLiteral("Calle Mayor 1, 28013 Madrid")));
        }
    }
    QCOMPARE(fixture.alerts->last().title(), QStringLiteral("Error"));
    QCOMPARE(fixture.alerts->last().message(), QStringLiteral("No hay conexión a internet."));
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    QVERIFY(fixture.peer->requestsTo(recommendationPath).isEmpty());
    // Only the picked road got as far as a search while connected. For "Usar" the connection was
    // gone before the search could be sent.
    QCOMPARE(fixture.peer->requestsTo(searchPath).size(), road == QLatin1String("picked") ? 1 : 0);
    QCOMPARE(veil.last(), false);
}

void TestPriceRecommendation::failingRequestsShowTheirTitles_data()
{
    QTest::addColumn<bool>("searchFails");
    QTest::addColumn<QString>("title");
    QTest::newRow("search") << true << "No se puede obtener una lista de  ubicaciones a partir de la dirección.";
    QTest::newRow("recommendation") << false << "No se han podido obtener respuesta del servicio tarifaguia.";
}

void TestPriceRecommendation::failingRequestsShowTheirTitles()
{
    QFETCH(bool, searchFails);
    QFETCH(QString, title);
    const QByteArray refusal = R"({"errors":["Servicio no disponible"]})";
    // Only the request under test is refused. The other path keeps its successful answer from
    // init.
    fixture.peer->script(searchFails ? searchPath : recommendationPath, ScriptedAnswer::json(500, refusal));
    askFromFirstRow(QStringLiteral("28013"), QStringLiteral("Madrid"));
    if (searchFails) {
        QVERIFY(fixture.alerts->tap(QStringLiteral("Especificar")));
        QVERIFY(fixture.alerts->tap(QStringLiteral("Usar"), {QStringLiteral("Calle Mayor 1")}));
    } else {
        // "No" is the shortest way to a recommendation request, with no search in between.
        QVERIFY(fixture.alerts->tap(QStringLiteral("No")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(fixture.alerts->open(), 5000);
    // The title tells which of the two requests failed, although the peer refuses both with the
    // same body.
    QCOMPARE(fixture.alerts->last().title(), title);
    QCOMPARE(fixture.alerts->last().buttonTitles(), QStringList{"Aceptar"});
    QCOMPARE(veil.last(), false);
    QVERIFY(!assistant());
    // A failed request leaves no stored answer behind, just as it presents no assistant.
    QVERIFY(!fixture.screen->guidance->priceRecommendations);
}

void TestPriceRecommendation::brandsOfTheUserOfferNoGuidance()
{
    // A brand the user added in the product list carries a negative identifier.
    fixture.close();
    // The screen from init is closed before the order behind it is replaced. The fresh order has
    // nothing chosen, so format 101 has to be chosen again below.
    BrochureIntermediateData::replaceSharedWithFresh();
    fixture.addBrand(-7, QStringLiteral("Casera"), 0);
    // The added format's identifier follows from the brand's: -7 × 100 + 1 = -699.
    QVERIFY(fixture.choose({{-7, -699}, {1, 101}}));
    fixture.open();
    const auto rows = fixture.rows();
    // The added brand was chosen first but is shown second, so the row indexes below follow the
    // screen's order and not the order of choosing.
    QCOMPARE(fixture.shownRows(), (QStringList{"Velmo Especial/cana", "Casera/cana"}));
    QCOMPARE(rows.at(0)->priceRecommendationAlpha(), 1.0);
    // Visibility is asked relative to the row, so the result depends on the button and not on
    // whether the window is on screen.
    QVERIFY(rows.at(0)->priceRecommendation->isVisibleTo(rows.at(0)));
    // For the negative identifier the button is both transparent and hidden, and the two are
    // checked separately.
    QCOMPARE(rows.at(1)->priceRecommendationAlpha(), 0.0);
    QVERIFY(!rows.at(1)->priceRecommendation->isVisibleTo(rows.at(1)));
}

QTEST_MAIN(TestPriceRecommendation)
#include "tst_pricerecommendation.moc"

/*
 * Runs NominatimReverseGeocoder against an HTTP peer inside the test process. A test scripts the
 * peer's answer for a path, points the geocoder at the peer's address and asks for a location; the
 * completion made by recordInto copies the result into an Outcome, which the test compares,
 * sometimes along with the request the peer recorded. The reading of address fields is also tested
 * directly on JSON text, without a request. Peers are made anew for each test, so neither scripts
 * nor recorded requests carry over.
 */
#include "backofficepeer/BackofficePeer.h"
#include "platform/location/ReverseGeocoder.h"

#include <QTest>

namespace {

const QGeoCoordinate madrid(40.4168, -3.7038);

struct Outcome {
    bool done = false;
    // Counted apart from `done`, which would look the same after a second completion; the tests
    // expect exactly 1.
    int calls = 0;
    QList<Placemark> placemarks;
    std::optional<LocationError> error;
};

// The completion holds a reference, so the Outcome has to stay alive until the geocoder has
// answered.
ReverseGeocoder::Completion recordInto(Outcome &outcome)
{
    return [&outcome](const QList<Placemark> &placemarks, const std::optional<LocationError> &error) {
        outcome.done = true;
        ++outcome.calls;
        outcome.placemarks = placemarks;
        outcome.error = error;
    };
}

// The literal is broken after \xb1 because a hex escape takes every hex digit that follows:
// "\xb1a" would read the letter a as part of the number. The position differs slightly from
// `madrid`, and state differs from province, so a test can tell which value was used.
const QByteArray madridPlace =
    "{\"place_id\":1,\"lat\":\"40.4167047\",\"lon\":\"-3.7035825\","
    "\"display_name\":\"1, Calle Mayor, Madrid, Comunidad de Madrid, 28001, Espa\xc3\xb1" "a\","
    "\"address\":{\"house_number\":\"1\",\"road\":\"Calle Mayor\",\"city\":\"Madrid\","
    "\"state\":\"Comunidad de Madrid\",\"province\":\"Madrid\",\"postcode\":\"28001\","
    "\"country\":\"Espa\xc3\xb1" "a\",\"country_code\":\"es\"}}";

}

class TestReverseGeocoder : public QObject {
    Q_OBJECT
private:
    BackofficePeer *peer = nullptr;

    Outcome geocode(NominatimReverseGeocoder &geocoder, const QGeoCoordinate &location)
    {
        Outcome outcome;
        geocoder.reverseGeocodeLocation(location, recordInto(outcome));
        // On failure QTRY_VERIFY leaves with a plain return, which a function returning an Outcome
        // does not allow. Inside the lambda it ends only the lambda; the failure is recorded and
        // the Outcome comes back with `done` still false.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 5000); }();
        return outcome;
    }

private slots:
    // QtTest calls this before each test function and again for each data row.
    void init()
    {
        peer = new BackofficePeer(this);
        QVERIFY(peer->start());
    }
    void cleanup()
    {
        delete peer;
        peer = nullptr;
    }

    void foundAddressFillsThePlacemarkKeys()
    {
        peer->script("/geo/reverse", ScriptedAnswer::json(200, madridPlace));
        // The base address has a path of its own, and "reverse" must be added to it: /geo/ becomes
        // /geo/reverse, the path scripted above.
        NominatimReverseGeocoder geocoder(peer->url("/geo/"));
        const Outcome outcome = geocode(geocoder, madrid);

        QCOMPARE(outcome.calls, 1);
        QVERIFY(!outcome.error);
        QCOMPARE(outcome.placemarks.size(), 1);
        const Placemark &placemark = outcome.placemarks.first();
        QCOMPARE(placemark.postalCode().value_or(QString()), QStringLiteral("28001"));
        // The province is preferred to the state, which in this answer is "Comunidad de Madrid".
        QCOMPARE(placemark.administrativeArea().value_or(QString()), QStringLiteral("Madrid"));
        QCOMPARE(placemark.locality().value_or(QString()), QStringLiteral("Madrid"));
        QCOMPARE(placemark.text(Placemark::streetKey).value_or(QString()), QStringLiteral("Calle Mayor"));
        // The service sends "es"; the placemark holds it in capitals.
        QCOMPARE(placemark.text(Placemark::countryCodeKey).value_or(QString()), QStringLiteral("ES"));
        // The place's own position from the answer, not the 40.4168, -3.7038 that was asked for.
        QCOMPARE(placemark.location, QGeoCoordinate(40.4167047, -3.7035825));

        // value(0) gives an empty request when none was recorded, so the checks below fail instead
        // of reading beyond the list.
        const RecordedRequest request = peer->requestsTo("/geo/reverse").value(0);
        QCOMPARE(request.method, QByteArray("GET"));
        const auto query = request.queryItems();
        QVERIFY(query.contains({QStringLiteral("format"), QStringLiteral("jsonv2")}));
        // Coordinates are sent with seven decimals, padded with zeros: 40.4168 becomes 40.4168000.
        QVERIFY(query.contains({QStringLiteral("lat"), QStringLiteral("40.4168000")}));
        QVERIFY(query.contains({QStringLiteral("lon"), QStringLiteral("-3.7038000")}));
        QVERIFY(query.contains({QStringLiteral("addressdetails"), QStringLiteral("1")}));
        // The position goes to the geocoder without anything of the app's server.
        QVERIFY(!request.header("Authorization"));
        QVERIFY(request.header("User-Agent").value_or(QByteArray()).startsWith("VelmoPedidos/"));
    }

    void addressKeys_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("city");
        QTest::addColumn<bool>("hasZip");
        // Without a province the state fills the administrative area, and a town stands in for the
        // missing city.
        QTest::newRow("town and community only")
            << QByteArray("{\"town\":\"Tomelloso\",\"state\":\"Castilla-La Mancha\",\"postcode\":\"13700\"}")
            << "Castilla-La Mancha" << "Tomelloso" << true;
        // A missing postcode must leave the postal code without a value, not with an empty text.
        QTest::newRow("village without postcode")
            << QByteArray("{\"village\":\"Valverde\",\"province\":\"Santa Cruz de Tenerife\"}")
            << "Santa Cruz de Tenerife" << "Valverde" << false;
        // The number 7 is passed over as a city and the municipality taken instead; the postcode
        // 32001 is a number too, so no postal code results.
        QTest::newRow("non-text values are left out")
            << QByteArray("{\"city\":7,\"municipality\":\"Ourense\",\"province\":\"Ourense\",\"postcode\":32001}")
            << "Ourense" << "Ourense" << false;
    }
    void addressKeys()
    {
        QFETCH(QByteArray, address);
        QFETCH(QString, state);
        QFETCH(QString, city);
        QFETCH(bool, hasZip);
        const auto result = NominatimReverseGeocoder::placemarksFromAnswer(
            "{\"lat\":\"1\",\"lon\":\"2\",\"address\":" + address + "}", madrid);
        // The result holds either placemarks or something else; get_if gives null for the latter,
        // and the check below then ends the row.
        const auto *placemarks = std::get_if<QList<Placemark>>(&result);
        QVERIFY(placemarks);
        QCOMPARE(placemarks->size(), 1);
        QCOMPARE(placemarks->first().administrativeArea().value_or(QString()), state);
        QCOMPARE(placemarks->first().locality().value_or(QString()), city);
        QCOMPARE(placemarks->first().postalCode().has_value(), hasZip);
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<int>("code");
        // An answer that finds no address is not a failure: no placemarks and no error. The code 0
        // in this row is never compared.
        QTest::newRow("nothing there") << 200 << QByteArray("{\"error\":\"Unable to geocode\"}") << false << 0;
        // The body is a good place, so only the HTTP status can cause the error here.
        QTest::newRow("server error") << 500 << madridPlace << true << int(LocationError::Code::network);
        QTest::newRow("not json") << 200 << QByteArray("<html></html>") << true
                                  << int(LocationError::Code::geocodeFailed);
        // Valid JSON is not enough: the address has to be an object, and in the next row the
        // answer itself must be one.
        QTest::newRow("no address object") << 200 << QByteArray("{\"address\":\"Madrid\"}") << true
                                           << int(LocationError::Code::geocodeFailed);
        QTest::newRow("a list") << 200 << QByteArray("[]") << true << int(LocationError::Code::geocodeFailed);
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, failed);
        QFETCH(int, code);
        peer->script("/reverse", ScriptedAnswer::json(status, body));
        NominatimReverseGeocoder geocoder(peer->url());
        const Outcome outcome = geocode(geocoder, madrid);
        QCOMPARE(outcome.calls, 1);
        QVERIFY(outcome.placemarks.isEmpty());
        QCOMPARE(outcome.error.has_value(), failed);
        // Without an error the optional is empty and has no code to read.
        if (failed)
            QCOMPARE(int(outcome.error->code), code);
    }

    void slowServiceTimesOut()
    {
        // The answer would be a success but comes after 2000 ms, while the geocoder waits 200.
        // Since geocode() waits up to 5000, a geocoder that ignored its time-out would return the
        // placemark and fail the test.
        peer->script("/reverse", ScriptedAnswer::json(200, madridPlace, 2000));
        NominatimReverseGeocoder geocoder(peer->url(), std::chrono::milliseconds(200));
        const Outcome outcome = geocode(geocoder, madrid);
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->code, LocationError::Code::network);
    }

    // An address counts as available when it is http or https and names a host. No lookup is
    // requested, so the hosts need not exist.
    void availability_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("available");
        QTest::newRow("https") << "https://nominatim.example.org" << true;
        QTest::newRow("http with path") << "http://127.0.0.1:9/geo" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("no host") << "https://" << false;
    }
    void availability()
    {
        QFETCH(QString, address);
        QFETCH(bool, available);
        // With parentheses this line would declare a function taking a parameter named `address`;
        // the braces make it an object.
        NominatimReverseGeocoder geocoder{QUrl(address)};
        QCOMPARE(geocoder.isAvailable(), available);
    }

    void unavailableServiceAnswersWithAnErrorLater()
    {
        NominatimReverseGeocoder geocoder{QUrl()};
        Outcome outcome;
        // Called directly and not through geocode(), which returns only after the wait: the check
        // below has to come between the call and the first turn of the event loop.
        geocoder.reverseGeocodeLocation(madrid, recordInto(outcome));
        QVERIFY(!outcome.done);
        QTRY_VERIFY_WITH_TIMEOUT(outcome.done, 2000);
        QVERIFY(outcome.error);
        QVERIFY(peer->requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReverseGeocoder)
#include "tst_reversegeocoder.moc"

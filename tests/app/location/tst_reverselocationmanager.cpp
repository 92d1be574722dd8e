/*
 * Runs reverse lookups of the current position against a scripted position source, with the
 * geocoding side played either by a local HTTP peer or by a fake geocoder. The lookup tests build
 * a manager with make(), script the source and the answer, send one request and then inspect the
 * pairs that the handler recorded in Calls. The scripts must be in place before the request. Since
 * outcomes may arrive late, the tests first wait for the expected call and then let the event loop
 * run on to catch a repeated one. The last two tests cover how default services and the service
 * address are chosen.
 */
#include "app/location/ReverseLocationManager.h"
#include "backofficepeer/BackofficePeer.h"
#include "platform/foundation/StoredSettings.h"

#include <QTest>

namespace {

const QGeoCoordinate madrid(40.4168, -3.7038);

// The state and the province differ on purpose. The expected proposal "28001, Madrid, Madrid"
// therefore fails if the administrative area is taken from the state, "Comunidad de Madrid".
const QByteArray madridPlace =
    "{\"lat\":\"40.4167\",\"lon\":\"-3.7036\",\"address\":{\"road\":\"Calle Mayor\",\"city\":\"Madrid\","
    "\"state\":\"Comunidad de Madrid\",\"province\":\"Madrid\",\"postcode\":\"28001\",\"country_code\":\"es\"}}";

// One pair is stored per handler call, so the list size is the call count. Both halves of a pair
// can be empty: that is how a lookup that found nothing looks.
struct Calls {
    QList<std::pair<std::optional<Placemark>, std::optional<LocationError>>> received;
};

// Only the city entry is filled, so two placemarks made here can be told apart by locality()
// alone.
Placemark placemarkIn(const QString &city)
{
    Placemark placemark;
    placemark.location = madrid;
    placemark.addressDictionary.insert(Placemark::cityKey, city);
    return placemark;
}

// What the forms show: the three entries joined in that order.
QString proposal(const Placemark &placemark)
{
    // A missing entry becomes an empty string but keeps its separator, so a placemark with just
    // the city Madrid would give ", , Madrid".
    return QStringList{placemark.postalCode().value_or(QString()), placemark.administrativeArea().value_or(QString()),
                       placemark.locality().value_or(QString())}
        .join(QStringLiteral(", "));
}

}

class TestReverseLocationManager : public QObject {
    Q_OBJECT
private:
    BackofficePeer *peer = nullptr;
    // Not owned: the fake is handed to the manager built by make(), so this pointer is good only
    // while that manager lives. The next make() replaces it.
    FakePositionSource *source = nullptr;

    // A manager over a fake position source and `geocoder`; the handler records into `calls`.
    std::unique_ptr<ReverseLocationManager> make(std::shared_ptr<ReverseGeocoder> geocoder, Calls &calls)
    {
        auto fake = std::make_unique<FakePositionSource>();
        // The raw pointer has to be taken before the move below, which leaves `fake` null.
        source = fake.get();
        auto manager = std::make_unique<ReverseLocationManager>(
            ReverseLocationManager::Services{std::move(fake), std::move(geocoder)});
        // The handler keeps a reference to `calls`, so a test must declare its Calls before the
        // manager. Locals are destroyed in reverse order, and the manager then goes first.
        manager->onReverseHandler = [&calls](const std::optional<Placemark> &placemark,
                                             const std::optional<LocationError> &error) {
            calls.received.append({placemark, error});
        };
        return manager;
    }
    // Uses the real geocoder with the peer as its service. The base path /nominatim makes its
    // lookups land on /nominatim/reverse, the path the tests script. The peer must have been
    // started by init().
    std::shared_ptr<ReverseGeocoder> peerGeocoder() const
    {
        return std::make_shared<NominatimReverseGeocoder>(peer->url(QStringLiteral("/nominatim")));
    }
    // Lets late or repeated answers arrive, so a second call would be seen.
    static void settle() { QTest::qWait(100); }

private slots:
    void init()
    {
        // A new peer for each test function and data row starts with no recorded requests, which
        // the exact request counts below rely on.
        peer = new BackofficePeer(this);
        QVERIFY(peer->start());
    }
    void cleanup()
    {
        delete peer;
        peer = nullptr;
        // The factory is static and may hold a reference to a local of the finished test. Clearing
        // it here also works when a failed check left the test early.
        ReverseLocationManager::setServicesFactory({});
    }

    void foundPlacemarkReachesTheHandlerOnce()
    {
        peer->script("/nominatim/reverse", ScriptedAnswer::json(200, madridPlace));
        Calls calls;
        auto manager = make(peerGeocoder(), calls);
        source->answerWith(madrid);
        QVERIFY(manager->requestCurrentPlacemark());
        // Waits for the first call, at most five seconds. The count is compared again after
        // settle(), because this line alone would pass before a second call came in.
        QTRY_COMPARE_WITH_TIMEOUT(calls.received.size(), 1, 5000);
        settle();
        QCOMPARE(calls.received.size(), 1);
        const auto &[placemark, error] = calls.received.first();
        QVERIFY(!error);
        QVERIFY(placemark);
        QCOMPARE(proposal(*placemark), QStringLiteral("28001, Madrid, Madrid"));
        // One request must cost exactly one position fix and one HTTP lookup, not just one handler
        // call.
        QCOMPARE(source->requestCount, 1);
        QCOMPARE(peer->requestsTo("/nominatim/reverse").size(), 1);
    }

    // Either missing half is enough to refuse the request, and the third row makes sure that two
    // missing halves do not behave differently.
    void disabled_data()
    {
        QTest::addColumn<bool>("locationOn");
        QTest::addColumn<bool>("withService");
        QTest::newRow("location services off") << false << true;
        QTest::newRow("no geocoding service") << true << false;
        QTest::newRow("neither") << false << false;
    }
    void disabled()
    {
        QFETCH(bool, locationOn);
        QFETCH(bool, withService);
        Calls calls;
        auto manager = make(withService ? peerGeocoder() : std::make_shared<NominatimReverseGeocoder>(QUrl()), calls);
        // Set after the manager has been built, so the first row passes only if the state is read
        // when the request is made and not in the constructor.
        source->enabled = locationOn;
        source->answerWith(madrid);
        // A refusal is told by the return value alone. The handler stays silent, and neither the
        // source nor the peer is asked.
        QVERIFY(!manager->requestCurrentPlacemark());
        settle();
        QVERIFY(calls.received.isEmpty());
        QCOMPARE(source->requestCount, 0);
        QVERIFY(peer->requests().isEmpty());
    }

    void locationFailureReachesTheHandlerOnce()
    {
        Calls calls;
        auto manager = make(peerGeocoder(), calls);
        source->failWith({LocationError::Code::denied, QStringLiteral("refused")});
        // Still true: the request was accepted, and the failure comes later through the handler.
        // With no position there is nothing to geocode, so the peer must see no request.
        QVERIFY(manager->requestCurrentPlacemark());
        QTRY_COMPARE_WITH_TIMEOUT(calls.received.size(), 1, 5000);
        settle();
        QCOMPARE(calls.received.size(), 1);
        QVERIFY(!calls.received.first().first);
        QCOMPARE(calls.received.first().second->code, LocationError::Code::denied);
        QVERIFY(peer->requests().isEmpty());
    }

    void geocoderOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("withError");
        // Status 200 with an error body counts as a normal answer without a result: the handler
        // gets neither placemark nor error. Status 503 gives no placemark either, but does carry
        // an error.
        QTest::newRow("nothing found, no error") << 200 << QByteArray("{\"error\":\"Unable to geocode\"}") << false;
        QTest::newRow("service failure") << 503 << QByteArray("{}") << true;
    }
    void geocoderOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, withError);
        peer->script("/nominatim/reverse", ScriptedAnswer::json(status, body));
        Calls calls;
        auto manager = make(peerGeocoder(), calls);
        source->answerWith(madrid);
        QVERIFY(manager->requestCurrentPlacemark());
        QTRY_COMPARE_WITH_TIMEOUT(calls.received.size(), 1, 5000);
        settle();
        QCOMPARE(calls.received.size(), 1);
        QVERIFY(!calls.received.first().first);
        QCOMPARE(calls.received.first().second.has_value(), withError);
    }

    void onlyTheFirstOfSeveralPlacemarksIsPassed()
    {
        auto geocoder = std::make_shared<FakeReverseGeocoder>();
        // One scripted answer: a list of two placemarks, followed by an empty error.
        geocoder->answers.append({{placemarkIn(QStringLiteral("Madrid")), placemarkIn(QStringLiteral("Getafe"))}, {}});
        Calls calls;
        auto manager = make(geocoder, calls);
        // Two positions are delivered at once, with Madrid first. Passing on the second one, or
        // both, would show up in askedLocations.
        source->answerWithLocations({QGeoPositionInfo(madrid, QDateTime::currentDateTimeUtc()),
                                     QGeoPositionInfo(QGeoCoordinate(41.38, 2.17), QDateTime::currentDateTimeUtc())});
        QVERIFY(manager->requestCurrentPlacemark());
        QTRY_COMPARE_WITH_TIMEOUT(calls.received.size(), 1, 5000);
        QCOMPARE(calls.received.first().first->locality().value_or(QString()), QStringLiteral("Madrid"));
        // The first location of the list is the one geocoded.
        QCOMPARE(geocoder->askedLocations, QList<QGeoCoordinate>{madrid});
    }

    // An accepted request does not guarantee a handler call: an empty list of positions ends it
    // with no outcome and without asking the geocoder.
    void emptyLocationListIsIgnored()
    {
        auto geocoder = std::make_shared<FakeReverseGeocoder>();
        Calls calls;
        auto manager = make(geocoder, calls);
        source->answerWithLocations({});
        QVERIFY(manager->requestCurrentPlacemark());
        settle();
        QVERIFY(calls.received.isEmpty());
        QVERIFY(geocoder->askedLocations.isEmpty());
    }

    void outcomeWithoutHandlerIsDropped()
    {
        Calls calls;
        auto manager = make(std::make_shared<FakeReverseGeocoder>(), calls);
        // Undoes the handler set by make(), so the first failure has nowhere to go.
        manager->onReverseHandler = nullptr;
        source->failWith({LocationError::Code::locationUnknown, QString()});
        QVERIFY(manager->requestCurrentPlacemark());
        // Lets the first failure be delivered while no handler is set. Without this wait it could
        // reach the handler installed below and be mistaken for the second outcome.
        settle();
        // A handler set afterwards hears only of later requests.
        manager->onReverseHandler = [&calls](const auto &placemark, const auto &error) {
            calls.received.append({placemark, error});
        };
        source->failWith({LocationError::Code::locationUnknown, QString()});
        QVERIFY(manager->requestCurrentPlacemark());
        QTRY_COMPARE_WITH_TIMEOUT(calls.received.size(), 1, 5000);
    }

    void plainManagersTakeTheInstalledServices()
    {
        FakePositionSource *made = nullptr;
        // A manager constructed without services gets them from this factory. Keeping the address
        // of the fake lets the test prove that the manager uses that very object.
        ReverseLocationManager::setServicesFactory([&made] {
            auto fake = std::make_unique<FakePositionSource>();
            made = fake.get();
            // With the source disabled the request below is refused, so the check needs no
            // scripted answer and no waiting.
            fake->enabled = false;
            return ReverseLocationManager::Services{std::move(fake), std::make_shared<FakeReverseGeocoder>()};
        });
        ReverseLocationManager manager;
        QCOMPARE(manager.locationManager(), made);
        QVERIFY(!manager.requestCurrentPlacemark());
    }

    void configuredGeocoderReadsTheServiceSetting()
    {
        const QString key = QString::fromLatin1(ReverseGeocoder::serviceSettingKey);
        // The stored settings outlive this test, so the earlier value is kept and put back. That
        // happens before the first QVERIFY, since a failing check returns from the function at
        // once.
        const QVariant before = StoredSettings::value(key);
        StoredSettings::setValue(key, peer->url(QStringLiteral("/nominatim")).toString());
        auto geocoder = ReverseGeocoder::configured();
        // A stored empty value and a missing key mean different things: the first switches
        // geocoding off, the second falls back to the public service.
        StoredSettings::setValue(key, QString());
        auto switchedOff = ReverseGeocoder::configured();
        StoredSettings::remove(key);
        // Nothing set: the public service (only made here, never asked).
        auto unset = ReverseGeocoder::configured();
        // An invalid value means the key was not set before, and the removal above has already
        // restored that state.
        if (before.isValid())
            StoredSettings::setValue(key, before);
        QVERIFY(geocoder->isAvailable());
        // The cast is unchecked and relies on configured() handing out a NominatimReverseGeocoder.
        QCOMPARE(static_cast<NominatimReverseGeocoder *>(geocoder.get())->serviceAddress(),
                 peer->url(QStringLiteral("/nominatim")));
        QVERIFY(!switchedOff->isAvailable());
        QVERIFY(unset->isAvailable());
        QCOMPARE(static_cast<NominatimReverseGeocoder *>(unset.get())->serviceAddress(),
                 QUrl(QStringLiteral("https://nominatim.openstreetmap.org")));
        QCOMPARE(static_cast<NominatimReverseGeocoder *>(unset.get())->requestURL(QGeoCoordinate(40.4, -3.7)).host(),
                 QStringLiteral("nominatim.openstreetmap.org"));
    }
};

QTEST_GUILESS_MAIN(TestReverseLocationManager)
#include "tst_reverselocationmanager.moc"

/*
 * Checks that a position request is answered later, from the event loop, with either a fix or an
 * error signal. The system source is run once with nothing beneath it and once over
 * QtPositioning's NMEA plugin reading a log written here; the fake source is run from a script.
 * The cases attach their signal spies before they ask, then let the loop turn until an answer is
 * in.
 */
#include "platform/location/PositionSource.h"

#include <QGeoPositionInfoSource>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestPositionSource : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the other cases, so the variable is gone before createSource
    // looks for plugins.
    void initTestCase()
    {
        // QtPositioning hides the plugins that drive real devices from QtTest programs;
        // this test wants the real file-driven one.
        qunsetenv("QT_QTESTLIB_RUNNING");
    }

    void withoutSystemSourceLocationIsOffAndRequestsFail()
    {
        SystemPositionSource source(nullptr, nullptr);
        QVERIFY(!source.locationServicesEnabled());
        QSignalSpy failed(&source, &PositionSource::failed);
        source.requestLocation();
        QCOMPARE(failed.size(), 0); // never inside the call
        QVERIFY(failed.wait(2000));
        QCOMPARE(failed.first().first().value<LocationError>().code, LocationError::Code::locationUnknown);
    }

    // The system source over a recorded satellite log: the real QtPositioning path.
    void systemSourceReportsOneFixFromARecordedLog()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString logPath = folder.filePath(QStringLiteral("fix.nmea"));
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::WriteOnly));
        // Both sentences carry the same time, 10:15:00, and the same coordinates, so the expected
        // position does not depend on which one is used.
        for (int i = 0; i < 3; ++i) {
            log.write("$GPRMC,101500.000,A,4025.008,N,00342.228,W,0.0,0.0,151226,,,A*7C\r\n");
            log.write("$GPGGA,101500.000,4025.008,N,00342.228,W,1,08,0.9,650.0,M,50.0,M,,*4A\r\n");
        }
        // Closing writes out what QFile still buffers; the plugin opens the log by its path and
        // would otherwise find it incomplete.
        log.close();
        QGeoPositionInfoSource *nmea = QGeoPositionInfoSource::createSource(
            QStringLiteral("nmea"), {{QStringLiteral("nmea.source"), logPath}}, nullptr);
        if (!nmea)
            QSKIP("the NMEA position plugin is not installed");
        SystemPositionSource source(nmea, nullptr);
        // Shorter than the 6000 ms wait below, so a source that gets no fix has time to report its
        // own failure.
        source.setUpdateTimeout(std::chrono::milliseconds(5000));
        QVERIFY(source.locationServicesEnabled());
        QSignalSpy updated(&source, &PositionSource::locationsUpdated);
        QSignalSpy failed(&source, &PositionSource::failed);
        source.requestLocation();
        // Either signal ends the wait, so an error shows up in the next check without waiting out
        // the time.
        QTRY_VERIFY_WITH_TIMEOUT(updated.size() + failed.size() > 0, 6000);
        QCOMPARE(failed.size(), 0);
        const auto locations = updated.first().first().value<QList<QGeoPositionInfo>>();
        QCOMPARE(locations.size(), 1);
        // NMEA writes degrees and minutes together: 4025.008 is 40 degrees and 25.008 minutes, 40
        // + 25.008 / 60 = 40.4168, which rounds to 40417 thousandths. 00342.228 W gives -3.7038,
        // so -3704.
        QCOMPARE(qRound(locations.first().coordinate().latitude() * 1000), 40417);
        QCOMPARE(qRound(locations.first().coordinate().longitude() * 1000), -3704);
    }

    void fakeSourceAnswersInScriptOrderLater()
    {
        FakePositionSource source;
        source.answerWith(QGeoCoordinate(1, 2));
        source.failWith({LocationError::Code::denied, QStringLiteral("no")});
        QSignalSpy updated(&source, &PositionSource::locationsUpdated);
        QSignalSpy failed(&source, &PositionSource::failed);
        source.requestLocation();
        source.requestLocation();
        source.requestLocation(); // nothing scripted: no answer
        QCOMPARE(updated.size() + failed.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(updated.size() + failed.size(), 2, 2000);
        QCOMPARE(updated.size(), 1);
        QCOMPARE(failed.first().first().value<LocationError>().code, LocationError::Code::denied);
        // The count includes the request that got no answer.
        QCOMPARE(source.requestCount, 3);
    }
};

QTEST_GUILESS_MAIN(TestPositionSource)
#include "tst_positionsource.moc"

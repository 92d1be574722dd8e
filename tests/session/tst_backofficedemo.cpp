// The sample back office as the run command starts it: every picture, typography,
// document and page address its sample answers name is served with the right type, and
// its customer search finds the sample customers.
#include "core/base/NetworkConfiguration.h"
#include "session/NetworkManager.h"
#include "model/orders/Customer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {
const QString samplesFolder = QStringLiteral(VELMO_BACKOFFICE_SAMPLES);

// A file that cannot be opened gives an empty array, the same as an empty file, so callers notice
// a failure by what they then look for in the bytes.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every http address that a sample answer names, by the sample's file.
QSet<QString> sampleAddresses()
{
    QSet<QString> addresses;
    static const QRegularExpression address(QStringLiteral("\"(http://127\\.0\\.0\\.1:8080/[^\"]+)\""));
    for (const QFileInfo &file : QDir(samplesFolder).entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        const QString text = QString::fromUtf8(readAll(file.filePath()));
        // Samples may name the same address many times, and the set keeps it once, so it is
        // requested once.
        for (const QRegularExpressionMatch &m : address.globalMatch(text))
            addresses.insert(m.captured(1));
    }
    return addresses;
}

// The ending of the path decides the type, with text/html for whatever has none of the five
// endings. A new kind of file needs a branch here and a higher count at the end of
// everyNamedAddressIsServed.
QByteArray expectedType(const QString &path)
{
    if (path.endsWith(QLatin1String(".png")))
        return "image/png";
    if (path.endsWith(QLatin1String(".ttf")))
        return "font/ttf";
    if (path.endsWith(QLatin1String(".otf")))
        return "font/otf";
    if (path.endsWith(QLatin1String(".pdf")))
        return "application/pdf";
    if (path.endsWith(QLatin1String(".token")))
        return "text/plain";
    return "text/html";
}
}

class TestBackofficeDemo : public QObject {
    Q_OBJECT

    QProcess backoffice;
    // Stays 0 until initTestCase has chosen a port; get() builds its addresses from it.
    quint16 port = 0;
    // The back office's cache folder, where its pictures are kept.
    QTemporaryDir cache;
    QNetworkAccessManager network;

    // Sends the request and runs the event loop until the reply has finished, for ten seconds at
    // most. The caller owns the reply. After a timeout it comes back unfinished, without an error
    // of its own, and the caller's checks on status or body have to catch that.
    QNetworkReply *get(const QString &pathAndQuery)
    {
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(pathAndQuery))));
        QSignalSpy done(reply, &QNetworkReply::finished);
        // A reply that has already finished does not signal again, and waiting for it would use up
        // the whole ten seconds.
        if (!reply->isFinished())
            done.wait(10000);
        return reply;
    }

    // The query has to arrive percent-encoded, as it is appended unchanged. An answer that does
    // not decode becomes a one-entry list holding the error, so the comparison in the test prints
    // the reason instead of an empty list.
    QStringList customerNames(const QString &query)
    {
        const QUrl base(NetworkConfiguration::loadFromBundle().urls.baseURLDev);
        // Just the path of the configured base address is used, because host and port are those of
        // the process started here.
        const QString path = base.path() + NetworkConfiguration::loadFromBundle().urls.getCustomerDataFromOrvoCodeURL;
        std::unique_ptr<QNetworkReply> reply(get(path + QLatin1Char('?') + query));
        const JsonResult<QList<Customer>> customers = decodeAnswer<QList<Customer>>(reply->readAll());
        if (!customers.ok())
            return {QStringLiteral("undecodable: ") + customers.error().toString()};
        QStringList names;
        for (const Customer &customer : customers.value())
            names.append(customer.name);
        return names;
    }

private slots:
    void initTestCase()
    {
        QTcpServer probe;
        // Port 0 lets the system pick a free port. The probe has to be closed before the program
        // starts, or the program could not listen on the same port.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
        probe.close();
        // With both channels merged, the wait below finds the word whether the program prints it
        // to standard output or to standard error.
        backoffice.setProcessChannelMode(QProcess::MergedChannels);
        QVERIFY(cache.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The environment must be set before start(). The temporary folder starts empty, so a
        // picture found there later was made during this run.
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        backoffice.setProcessEnvironment(environment);
        backoffice.start(QStringLiteral(VELMO_BACKOFFICE_PROGRAM), {QStringLiteral("--port"), QString::number(port)});
        QVERIFY(backoffice.waitForStarted(10000));
        QByteArray output;
        // Output can arrive in pieces, "liste" and then "ning", so each read is appended before
        // the search. The wait also ends when the process has exited, which the next check then
        // reports without using up the timeout.
        QTRY_VERIFY_WITH_TIMEOUT((output += backoffice.readAll()).contains("listening")
                                     || backoffice.state() != QProcess::Running,
                                 10000);
        QCOMPARE(backoffice.state(), QProcess::Running);
    }

    void cleanupTestCase()
    {
        // Members are destroyed in reverse order, the cache folder before the process, so the
        // program has to be stopped here, before its folder is removed.
        backoffice.kill();
        backoffice.waitForFinished(5000);
    }

    void everyNamedAddressIsServed()
    {
        // The lower limit on the count keeps the loop from passing with nothing to check, as it
        // would if the folder were missing or the expression matched nothing.
        const QSet<QString> addresses = sampleAddresses();
        // The catalogue's pictures, both typographies, its documents and the web pages.
        QVERIFY(addresses.size() > 100);
        QSet<QByteArray> kinds;
        for (const QString &address : addresses) {
            // The samples name port 8080, while the program listens on the chosen one, so the path
            // alone is taken and get() adds the rest.
            const QString path = QUrl(address).path();
            std::unique_ptr<QNetworkReply> reply(get(path));
            const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
            // A reply that timed out has no status; it reads as 0 and fails here.
            QVERIFY2(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200, qPrintable(path));
            // Comparing the beginning lets a parameter follow: "text/html; charset=utf-8" passes
            // for "text/html".
            QVERIFY2(type.startsWith(expectedType(path)), qPrintable(path + QStringLiteral(" ") + QString::fromLatin1(type)));
            const QByteArray body = reply->readAll();
            if (type == "image/png")
                QVERIFY2(body.startsWith("\x89PNG"), qPrintable(path));
            if (type == "application/pdf")
                QVERIFY2(body.startsWith("%PDF-") && body.trimmed().endsWith("%%EOF"), qPrintable(path));
            if (type.startsWith("font/"))
                QVERIFY2(body.size() > 10000, qPrintable(path));
            kinds.insert(expectedType(path));
        }
        // expectedType has six possible results, so six means that each occurred. If no sample
        // named a .token address, the count would be 5.
        QCOMPARE(kinds.size(), 6);
    }

    // The pictures the home screen's refresh fetches (the catalogue's image list of
    // download types 1 and 2) are drawn once, ahead of their requests, and kept; the answer
    // is the kept picture.
    void picturesAreDrawnAheadOnceAndServedAsKept()
    {
        QSet<QString> names;
        const QJsonArray images =
            QJsonDocument::fromJson(readAll(samplesFolder + QStringLiteral("/applicationInformation.json")))
                .object()
                .value(QStringLiteral("images"))
                .toArray();
        for (const QJsonValue &image : images) {
            const int type = image.toObject().value(QStringLiteral("download_type")).toInt();
            if (type == 1 || type == 2)
                names.insert(QUrl(image.toObject().value(QStringLiteral("path")).toString()).fileName());
        }
        // With no names, missing() would be 0 at once and constBegin() below would have nothing to
        // point at.
        QVERIFY(names.size() >= 5);
        const QDir kept(cache.filePath(QStringLiteral("velmo-backoffice/pictures-1")));
        // Kept under its name's hash: a name from a request is never a path of its own.
        const auto fileOf = [&kept](const QString &name) {
            // The hash covers the whole file name with its ending, and .png is then added to the
            // 40 hex digits. This has to match the program's own naming, or the wait below runs
            // out.
            return kept.filePath(QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex())
                                 + QStringLiteral(".png"));
        };
        const auto missing = [&] {
            qsizetype count = 0;
            // The size of an absent file is 0, so a picture not yet there and one still empty both
            // count as missing.
            for (const QString &name : std::as_const(names))
                count += QFileInfo(fileOf(name)).size() > 0 ? 0 : 1;
            return count;
        };
        QTRY_COMPARE_WITH_TIMEOUT(missing(), qsizetype(0), 60000);

        // A set has no defined order, so the picture compared is an arbitrary one.
        const QString name = *names.constBegin();
        const QByteArray keptBytes = readAll(fileOf(name));
        std::unique_ptr<QNetworkReply> reply(get(QStringLiteral("/images/") + name));
        QVERIFY(keptBytes.startsWith("\x89PNG"));
        QCOMPARE(reply->readAll(), keptBytes);
        // The time is read between the two requests, since a second write of the same bytes would
        // show in nothing else compared here.
        const QDateTime written = QFileInfo(fileOf(name)).lastModified();
        std::unique_ptr<QNetworkReply> again(get(QStringLiteral("/images/") + name));
        QCOMPARE(again->readAll(), keptBytes);
        // Served as kept, not drawn and written again.
        QCOMPARE(QFileInfo(fileOf(name)).lastModified(), written);
    }

    void customerSearchFindsSampleCustomers_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("code") << "orvo=ORV-10001" << QStringList{"Bar Sol"};
        QTest::newRow("name, any case") << "name=bar%20sol" << QStringList{"Bar Sol"};
        QTest::newRow("town without accent") << "municipio=coruna" << QStringList{"Restaurante El Puerto"};
        QTest::newRow("postal code") << "zip=28012" << QStringList{"Bar Pepe"};
        QTest::newRow("province") << "address_state_id=6" << QStringList{"La Alameda"};
        QTest::newRow("lookup by code") << "id=ORV-10432" << QStringList{"Bar Pepe"};
        // Sample names beginning with "Bar" include Bar Sol and Bar Pepe, and the town narrows the
        // result to the first.
        QTest::newRow("two fields, both must match") << "name=bar&municipio=sevilla" << QStringList{"Bar Sol"};
        QTest::newRow("empty fields are no filter") << "orvo=&name=&zip=&municipio=Madrid" << QStringList{"Bar Pepe"};
        // An empty list means an answer that decoded and held no customers; a decoding error would
        // give one entry.
        QTest::newRow("nothing found") << "name=Taberna" << QStringList{};
    }

    void customerSearchFindsSampleCustomers()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, names);
        QCOMPARE(customerNames(query), names);
    }

    void aSampleCustomerCarriesPriorityBrands()
    {
        const JsonResult<QList<Customer>> all
            = decodeAnswer<QList<Customer>>(readAll(QStringLiteral(VELMO_BACKOFFICE_ASSETS "/customers.json")));
        // error() is asked for only when decoding failed, since the message may be evaluated even
        // if the check passes.
        QVERIFY2(all.ok(), qPrintable(all.ok() ? QString() : all.error().toString()));
        bool priority = false;
        // One customer with a non-empty list is enough; an unset list and an empty one both count
        // as none.
        for (const Customer &customer : all.value())
            priority = priority || (customer.priorityBrandIdentifiers && !customer.priorityBrandIdentifiers->isEmpty());
        QVERIFY(priority);
    }
};

QTEST_GUILESS_MAIN(TestBackofficeDemo)
#include "tst_backofficedemo.moc"

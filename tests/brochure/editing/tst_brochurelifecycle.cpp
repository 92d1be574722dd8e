// A fresh order, the shared instance and its replacement, and the net-price file.

#include "EditingFixture.h"

#include "brochure/editing/NetPricesFile.h"
#include "session/DocumentFiles.h"

#include <QFile>
#include <QTest>
#include <QThread>

// The tests share two things, the documents folder and the process-wide order. The folder is
// emptied before each test, and the tests that use the shared order end by installing null, so the
// next one does not inherit it.
class TestBrochureLifecycle : public QObject {
    Q_OBJECT

private:
    // Writes the raw bytes without going through saveNetPrices(), so that a test can store content
    // the saver would not produce. The file is closed when the function returns, before an order
    // reads it.
    static void writeNetPricesFile(const QByteArray &bytes)
    {
        QFile file(*documentFilePath(NetPricesFile::fileName()));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    // Qt Test runs this before every test function and every data row, so a net-price file from
    // one case does not reach the next.
    void init() { EditingFixture::clearDocuments(); }

    void freshOrderHoldsTheInitialValues()
    {
        EditingFixture fixture;
        const auto order = fixture.makeOrder();
        QVERIFY(order->selectedBrands.isEmpty());
        QVERIFY(order->brandPrices.isEmpty());
        QVERIFY(order->netPrices.isEmpty());
        QVERIFY(order->selectedBeverages.isEmpty());
        QVERIFY(order->beverageProductInformation.isEmpty());
        QVERIFY(!order->selectedLanguageIdentifiers);
        QVERIFY(!order->selectedSecondPriceIdentifier);
        QVERIFY(order->includeDigitalBrochure && order->includeDigitalBrochureTmp);
        QVERIFY(order->printDigitalBrochure && order->printDigitalBrochureTmp);
        QVERIFY(!order->includePaperBrochure && !order->includePaperBrochureTmp);
        QVERIFY(!order->withPennant && !order->withPennantTmp && !order->printedMyself);
        QVERIFY(!order->defaultHighlightedElementVisited && !order->showMessageOptionUploadMenu);
    }

    void netPricesRoundTripThroughTheDocumentsFile()
    {
        // The table holds a price of zero and a negative brand identifier, and both must come back
        // as entries. The fractions 1.25 and 0.5 are exact in binary, so they can be compared
        // directly.
        const NetPriceTable prices{{1, {{101, 1.25}, {102, 0}}}, {-3, {{7, 0.5}}}};
        QVERIFY(saveNetPrices(prices));
        QCOMPARE(loadNetPrices(), std::optional<NetPriceTable>(prices));

        // The file is an object of objects keyed by decimal identifiers.
        const auto bytes = readDocumentFile(QStringLiteral("netPrices"));
        QVERIFY(bytes);
        const QJsonObject json = QJsonDocument::fromJson(*bytes).object();
        QCOMPARE(json.value("1").toObject().value("101").toDouble(), 1.25);
        QCOMPARE(json.value("-3").toObject().value("7").toDouble(), 0.5);

        // Nothing hands the prices to this order, so the match shows that a new order loads the
        // stored table itself.
        EditingFixture fixture;
        QCOMPARE(fixture.makeOrder()->netPrices, prices);
    }

    // The rows break the format at different depths: the whole document, a brand key, a brand's
    // value and a single price, such as the text "2,5" where a number belongs.
    void damagedNetPricesFileLeavesTheTableEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{\"1\": {\"101\": ");
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("text price") << QByteArray("{\"1\": {\"101\": \"2,5\"}}");
        QTest::newRow("brand key not a number") << QByteArray("{\"uno\": {\"101\": 2}}");
        QTest::newRow("product not an object") << QByteArray("{\"1\": 2}");
    }

    void damagedNetPricesFileLeavesTheTableEmpty()
    {
        QFETCH(QByteArray, content);
        writeNetPricesFile(content);
        EditingFixture fixture;
        const auto order = fixture.makeOrder();
        QVERIFY(order->netPrices.isEmpty());
        // The damaged file is left as it was: nothing is lost by reading it.
        QCOMPARE(*readDocumentFile(QStringLiteral("netPrices")), content);
    }

    void missingNetPricesFileLeavesTheTableEmpty()
    {
        EditingFixture fixture;
        QVERIFY(fixture.makeOrder()->netPrices.isEmpty());
    }

    void replacingTheSharedInstanceLeavesHoldersOnTheOldOne()
    {
        EditingFixture fixture;
        // The installed source refers to the local fixture, so it is taken out again at the end,
        // before the fixture is destroyed.
        BrochureIntermediateData::setSharedCatalogueSource(fixture.source());
        const auto held = BrochureIntermediateData::shared();
        QCOMPARE(BrochureIntermediateData::shared(), held);
        // A first language alone is accepted. It also marks the held order, so the checks below
        // can tell it from the fresh one.
        QVERIFY(held->selectLanguages(1, std::nullopt));

        const auto fresh = BrochureIntermediateData::replaceSharedWithFresh();
        QVERIFY(fresh != held);
        QCOMPARE(BrochureIntermediateData::shared(), fresh);
        QVERIFY(!fresh->selectedLanguageIdentifiers);
        QVERIFY(held->selectedLanguageIdentifiers);
        // The fresh one reads the catalogue through the installed source.
        QVERIFY(fresh->selectLanguages(2, 3));
        BrochureIntermediateData::setSharedCatalogueSource({});
        BrochureIntermediateData::installShared(nullptr);
    }

    void freshSharedInstanceTakesTheStoredNetPrices()
    {
        // The file must exist before the replacement, since the prices are read while the fresh
        // order is made.
        QVERIFY(saveNetPrices({{2, {{201, 0.9}}}}));
        const auto fresh = BrochureIntermediateData::replaceSharedWithFresh();
        QCOMPARE(fresh->netPrices.value(2).value(201), 0.9);
        BrochureIntermediateData::installShared(nullptr);
    }

    void firstReadsFromTwoThreadsShareOneInstance()
    {
        // With no shared instance in place, both threads reach the point where one has to be
        // created.
        BrochureIntermediateData::installShared(nullptr);
        std::shared_ptr<BrochureIntermediateData> fromWorker;
        QThread *worker = QThread::create([&fromWorker] { fromWorker = BrochureIntermediateData::shared(); });
        worker->start();
        // This call comes before the wait so that it can overlap with the worker's. Either thread
        // may be first, and the result must be the same instance.
        const auto fromMain = BrochureIntermediateData::shared();
        // Waiting makes it right to read fromWorker without a lock, as the worker has finished
        // writing it. A QThread must also not be deleted while it runs.
        QVERIFY(worker->wait(5000));
        delete worker;
        QCOMPARE(fromWorker, fromMain);
        BrochureIntermediateData::installShared(nullptr);
    }
};

// The guiless main creates a QCoreApplication, so these tests need no display, but they cannot use
// widgets.
QTEST_GUILESS_MAIN(TestBrochureLifecycle)
#include "tst_brochurelifecycle.moc"

/*
 * Checks how the list of service addresses is decoded, joined into full URLs, written back and
 * loaded from disk. Helpers build a complete list as XML, the tests alter it, and toBinary()
 * recodes it where the binary form matters. Loading happens once per process, so initTestCase()
 * writes the file and sets its directory before any test asks for it. Cases that need another file
 * start this same program as a child process. main() recognises the child by an environment
 * variable and then loads and prints instead of testing.
 */
#include "core/base/NetworkConfiguration.h"
#include "core/base/PropertyList.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <plist/plist.h>

#include <cstdio>

namespace {

using UrlEntries = QList<std::pair<QString, QString>>;

// main() asks whether this is set, not what it holds. Without it a child would run the whole test
// set and start children of its own.
const char *childVariable = "TST_NETWORKCONFIGURATION_CHILD";

// The 29 keys in their exact spelling, with test values.
UrlEntries completeUrls()
{
    const QStringList keys{
        "baseURLDev", "baseURLPro", "firstTimeUserURL", "forgotPasswordURL", "newUserURL", "loginURL",
        "getCustomerDataFromOrvoCodeURL", "appInformationURL", "priceRecommendationURL", "searchMapsURL",
        "profileInformationURL", "sellingSheetOrderListURL", "sellingSheetOrderSendURL",
        "sellingSheetOrderDeleteURL", "promotionOrderSendURL", "saveOrderURL", "retrieveBrochureOrderListURL",
        "retrieveBrochureOrderURL", "activationOrderURL", "activationUserQuota", "sendRawOrder",
        "createTextileOrder", "retrieveTextileOrder", "deleteOrder", "userInformation", "menuMantelOnline",
        "claimOrder", "demandBrandQr", "suggestionMailboxAdd"};
    UrlEntries urls;
    // The values are finished XML elements, tags included, so that a test can put an <integer> or
    // a <dict/> in their place. "loginURL" gets <string>/loginURL</string>; "baseURLDev" gets its
    // bare address here and its tags two lines below.
    for (const QString &key : keys) {
        const QString value = key == u"baseURLDev" ? QStringLiteral("http://127.0.0.1:9/base")
                                                   : QStringLiteral("<string>/%1</string>").arg(key);
        urls.append({key, key == u"baseURLDev" ? QStringLiteral("<string>%1</string>").arg(value) : value});
    }
    return urls;
}

// Neither extraRoot nor the values are escaped: they must be well-formed XML, and extraRoot must
// hold whole pairs of key and value, since it lands directly in the root dictionary.
QByteArray plistXml(const UrlEntries &urls, const QString &extraRoot = {})
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                 "<plist version=\"1.0\"><dict>%1<key>urls</key><dict>")
                      .arg(extraRoot);
    // Passing both texts to one arg() call fills the two places in a single pass, so a percent
    // sign inside a key cannot be taken for a placeholder.
    for (const auto &[key, value] : urls)
        xml += QStringLiteral("<key>%1</key>%2").arg(key, value);
    xml += QStringLiteral("</dict></dict></plist>\n");
    return xml.toUtf8();
}

// Gives an empty array when the XML cannot be parsed; callers that need a real binary list have to
// check for that.
QByteArray toBinary(const QByteArray &xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    if (!root)
        return QByteArray();
    char *bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bin, &length);
    // The bytes are copied here, so the library's buffer and the tree can be freed before
    // returning.
    const QByteArray result(bin, qsizetype(length));
    plist_to_bin_free(bin);
    plist_free(root);
    return result;
}

// A binary list whose text "ñZ" (kept as UTF-16 because of the ñ) has become "ñ" and
// a NUL: what a damaged file can hold and a XML one cannot say.
QByteArray withNulAfterEnye(const QByteArray &binary)
{
    QByteArray damaged = binary;
    // The length of 4 must be given because both patterns begin with a NUL, where a plain C string
    // would end. They are the big-endian UTF-16 units 00F1 and 005A, the second becoming 0000. Old
    // and new are equally long, so the offsets stored in the binary list still fit.
    damaged.replace(QByteArray("\x00\xf1\x00Z", 4), QByteArray("\x00\xf1\x00\x00", 4));
    return damaged;
}

// A short write counts as a failure. The file is closed when the function returns, so its contents
// are on disk for whoever reads it next.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace


class TestNetworkConfiguration : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, as the file in it is read by one test and later
    // overwritten; the directory is removed on destruction.
    QTemporaryDir m_resources;

private slots:
    void initTestCase()
    {
        QVERIFY(m_resources.isValid());
        // Loading is once per process: this process loads the list written here.
        QVERIFY(writeFile(m_resources.filePath("NetworkConfiguration.plist"), plistXml(completeUrls())));
        // Must come before the first loadFromBundle() call, which settles the list for the rest of
        // the process.
        qputenv("VELMO_RESOURCES_DIR", m_resources.path().toUtf8());
    }

    void shippedListIsComplete()
    {
        // Reads the list built into the program as a Qt resource, not the one in the temporary
        // directory.
        QFile shipped(":/resources/NetworkConfiguration.plist");
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const auto configuration = NetworkConfiguration::fromPropertyList(shipped.readAll());
        QVERIFY2(configuration.ok(), qPrintable(configuration.error().toString()));
        const auto &urls = configuration->urls;
        QCOMPARE(urls.baseURLDev, "http://127.0.0.1:8080");
        QCOMPARE(configuration->url(urls.loginURL), QUrl("http://127.0.0.1:8080/api/login"));
        const QJsonObject all = urls.toJson();
        QCOMPARE(all.size(), 29);
        for (auto it = all.begin(); it != all.end(); ++it) {
            QVERIFY2(!it.value().toString().isEmpty(), qPrintable(it.key()));
            if (it.key().startsWith(u"baseURL"))
                continue;
            QVERIFY2(configuration->url(it.value().toString()).path().startsWith(u'/'), qPrintable(it.key()));
            QVERIFY2(configuration->url(it.value().toString()).isValid(), qPrintable(it.key()));
        }
    }

    void decodesPropertyList_data()
    {
        QTest::addColumn<UrlEntries>("urls");
        QTest::addColumn<QString>("extraRoot");
        QTest::addColumn<QString>("errorPath"); // empty: decodes
        const auto complete = completeUrls();
        // This helper and the two below change a copy, so the complete list stays intact for the
        // other rows. The key must be spelt exactly as in completeUrls(); with no match the list
        // comes back unchanged.
        const auto with = [&](const QString &key, const QString &value) {
            auto urls = complete;
            for (auto &entry : urls)
                if (entry.first == key)
                    entry.second = value;
            return urls;
        };
        const auto without = [&](const QString &key) {
            auto urls = complete;
            urls.removeIf([&](const auto &entry) { return entry.first == key; });
            return urls;
        };
        const auto renamed = [&](const QString &key, const QString &spelling) {
            auto urls = complete;
            for (auto &entry : urls)
                if (entry.first == key)
                    entry.first = spelling;
            return urls;
        };
        // Unknown keys must be ignored even if their value is not text, as with the integer here.
        auto extra = complete;
        extra.append(std::pair<QString, QString>("unusedURL", "<string>/x</string>"));
        extra.append(std::pair<QString, QString>("aNumber", "<integer>3</integer>"));

        QTest::newRow("complete") << complete << QString() << QString();
        QTest::newRow("extra keys at both levels") << extra << "<key>other</key><array><true/></array>" << QString();
        // Required means that the key is present with a text; the text may be empty.
        QTest::newRow("empty value") << with("loginURL", "<string></string>") << QString() << QString();
        // "LoginURL" counts as an unknown key and is ignored, so the error names the "loginURL"
        // that is now missing.
        QTest::newRow("other letter case") << renamed("loginURL", "LoginURL") << QString() << "urls.loginURL";
        QTest::newRow("unread baseURLPro still required") << without("baseURLPro") << QString() << "urls.baseURLPro";
        QTest::newRow("unread firstTimeUserURL still required") << without("firstTimeUserURL") << QString() << "urls.firstTimeUserURL";
        QTest::newRow("unread deleteOrder still required") << without("deleteOrder") << QString() << "urls.deleteOrder";
        QTest::newRow("last key missing") << without("suggestionMailboxAdd") << QString() << "urls.suggestionMailboxAdd";
        // In this row and the three below the key is present with another type. None of these is
        // converted to text, and the path names the key just as for a missing one.
        QTest::newRow("integer value") << with("claimOrder", "<integer>7</integer>") << QString() << "urls.claimOrder";
        QTest::newRow("Boolean value") << with("deleteOrder", "<false/>") << QString() << "urls.deleteOrder";
        QTest::newRow("data value") << with("newUserURL", "<data>AAEC</data>") << QString() << "urls.newUserURL";
        QTest::newRow("dictionary value") << with("baseURLDev", "<dict/>") << QString() << "urls.baseURLDev";
    }
    void decodesPropertyList()
    {
        QFETCH(UrlEntries, urls);
        QFETCH(QString, extraRoot);
        QFETCH(QString, errorPath);
        const QByteArray xml = plistXml(urls, extraRoot);
        const QByteArray binary = toBinary(xml);
        // Catches a failed conversion, whose empty array would otherwise be taken for the input
        // under test.
        QVERIFY(binary.startsWith("bplist00"));
        for (const QByteArray &form : {xml, binary}) {
            const auto configuration = NetworkConfiguration::fromPropertyList(form);
            // Covers both outcomes: on success the path is empty, like errorPath. The two forms
            // must report the same path for the same fault.
            QCOMPARE(configuration.error().path, errorPath);
            if (!errorPath.isEmpty())
                continue;
            QCOMPARE(configuration->urls.baseURLDev, "http://127.0.0.1:9/base");
            QCOMPARE(configuration->urls.claimOrder, "/claimOrder");
            QCOMPARE(configuration->urls.toJson().size(), 29);
        }
    }

    void emptyPathGivesTheBase()
    {
        // The replaced text must match what completeUrls() writes, tags included, or the address
        // stays as it was.
        const auto configuration = NetworkConfiguration::fromPropertyList(
            plistXml(completeUrls()).replace("<string>/loginURL</string>", "<string></string>"));
        QVERIFY(configuration.ok());
        QCOMPARE(configuration->url(configuration->urls.loginURL), QUrl("http://127.0.0.1:9/base"));
        // Joined as plain text, with no separator put in or taken out.
        QCOMPARE(configuration->url(configuration->urls.saveOrderURL), QUrl("http://127.0.0.1:9/base/saveOrderURL"));
        QCOMPARE(configuration->url("?x=1"), QUrl("http://127.0.0.1:9/base?x=1"));
    }

    void notAConfiguration_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("errorPath");
        // An empty path stands for a fault in the document as a whole, including a root of the
        // wrong type; a fault at a key is reported under that key.
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("JSON") << QByteArray("{\"urls\":{}}") << QString();
        // 200 bytes end inside the first key under "urls", with the elements around it still open.
        QTest::newRow("cut short") << plistXml(completeUrls()).left(200) << QString();
        // The header is still right, but the trailer at the end of a binary list, which says where
        // its objects are, is gone.
        QTest::newRow("cut short binary") << toBinary(plistXml(completeUrls())).left(60) << QString();
        QTest::newRow("no urls") << QByteArray("<plist version=\"1.0\"><dict><key>url</key><dict/></dict></plist>") << "urls";
        QTest::newRow("urls is an array") << QByteArray("<plist version=\"1.0\"><dict><key>urls</key><array/></dict></plist>") << "urls";
        QTest::newRow("root is an array") << QByteArray("<plist version=\"1.0\"><array/></plist>") << QString();
    }
    void notAConfiguration()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, errorPath);
        const auto configuration = NetworkConfiguration::fromPropertyList(data);
        // Checked first, because an empty path alone does not tell a failure from a success.
        QVERIFY(!configuration.ok());
        QCOMPARE(configuration.error().path, errorPath);
        QVERIFY(!configuration.error().reason.isEmpty());
    }

    void writesWhatItReads()
    {
        const auto configuration = NetworkConfiguration::fromPropertyList(plistXml(completeUrls()));
        QVERIFY(configuration.ok());
        const auto again = NetworkConfiguration::fromPropertyList(configuration->toPropertyList());
        QVERIFY(again.ok());
        // The decoded values are compared, not the bytes, so the written list may be laid out
        // differently.
        QVERIFY(*again == *configuration);
    }

    void loadsOnceFromTheBundle()
    {
        // Given its full size before the threads start: each thread then writes its own element
        // and nothing moves the storage meanwhile.
        QList<const NetworkConfiguration *> seen(8, nullptr);
        QList<QThread *> threads;
        // The index is captured by value, as the loop variable changes and is gone by the time the
        // threads run.
        for (int i = 0; i < seen.size(); ++i)
            threads.append(QThread::create([&seen, i] { seen[i] = &NetworkConfiguration::loadFromBundle(); }));
        for (QThread *thread : threads)
            thread->start();
        for (QThread *thread : threads) {
            // A thread must have ended before it is deleted, and its write to the list must be
            // complete before the comparison below.
            QVERIFY(thread->wait(5000));
            delete thread;
        }
        const NetworkConfiguration &loaded = NetworkConfiguration::loadFromBundle();
        // Addresses are compared, so equal contents in separate objects would not pass.
        for (const NetworkConfiguration *each : seen)
            QCOMPARE(each, &loaded);
        QCOMPARE(loaded.urls.baseURLDev, "http://127.0.0.1:9/base");

        // Within one run the addresses never change.
        QVERIFY(writeFile(m_resources.filePath("NetworkConfiguration.plist"),
                          plistXml(completeUrls()).replace("127.0.0.1:9", "127.0.0.1:10")));
        QCOMPARE(NetworkConfiguration::loadFromBundle().urls.baseURLDev, "http://127.0.0.1:9/base");
    }

    void loadingInAFreshProcess_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("output");
        // The port 10 sets this list apart from the one with port 9 that the parent process wrote.
        QByteArray changed = plistXml(completeUrls());
        changed.replace("127.0.0.1:9", "127.0.0.1:10");
        QTest::newRow("binary form") << toBinary(changed) << true << "http://127.0.0.1:10/base/loginURL";
        QTest::newRow("a key missing")
            << plistXml(completeUrls()).replace("<key>loginURL</key>", "<key>loginUrl</key>") << false
            << "NetworkConfiguration: cannot decode the property list: urls.loginURL: required key absent";
        QTest::newRow("damaged file") << QByteArray("<plist><dict>") << false
                                      << "NetworkConfiguration: cannot decode the property list: not a property list";
        const QString nul = QStringLiteral("NetworkConfiguration: cannot decode the property list: "
                                           "the property list holds a string or key with a NUL character");
        // The damaged entry lies outside "urls" and is not needed, yet it fails the whole list.
        QTest::newRow("a NUL inside a key")
            << withNulAfterEnye(toBinary(plistXml(completeUrls(), QStringLiteral("<key>nota\u00f1Z</key><string>x</string>"))))
            << false << nul;
        QTest::newRow("a NUL inside a string")
            << withNulAfterEnye(toBinary(plistXml(completeUrls(), QStringLiteral("<key>nota</key><string>x\u00f1Z</string>"))))
            << false << nul;
        // Shows that the NUL causes the two failures above, not the ñ or the additional entry.
        QTest::newRow("the same texts undamaged")
            << toBinary(plistXml(completeUrls(), QStringLiteral("<key>nota\u00f1Z</key><string>x\u00f1Z</string>")))
            << true << "http://127.0.0.1:9/base/loginURL";
    }
    void loadingInAFreshProcess()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, loads);
        QFETCH(QString, output);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("NetworkConfiguration.plist"), contents));
        QProcess child;
        // The child keeps the parent's environment, except for the directory set in
        // initTestCase(), which is replaced with this row's own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VELMO_RESOURCES_DIR", dir.path());
        env.insert(childVariable, "1");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(10000));
        // Both streams are joined because the address is printed to standard output, while Qt's
        // fatal messages normally go to standard error.
        const QString out = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
        QVERIFY2(out.contains(output), qPrintable(out));
        // A fatal stop may show as a crash or as a nonzero exit code; either counts as not loaded.
        QCOMPARE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, loads);
    }
};

// Written out instead of using Qt Test's macro, because the child has to branch off before any
// test runs.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(childVariable)) {
        // The loader's own process: prints one derived address, or stops fatally.
        const NetworkConfiguration &configuration = NetworkConfiguration::loadFromBundle();
        std::printf("%s\n", qPrintable(configuration.url(configuration.urls.loginURL).toString()));
        // Zero is what the parent takes as a successful load.
        return 0;
    }
    TestNetworkConfiguration test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_networkconfiguration.moc"

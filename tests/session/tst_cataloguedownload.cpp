// The catalogue download as the home screen runs it: the answer decoded off the main
// thread with the values and error texts of a decode through Qt's tree, its bytes stored
// exactly as received (and nothing stored for an answer that does not decode), no
// re-encoding at a focus loss or the quit, the catalogue read at launch taken for an
// answer of the file's own bytes instead of a second decode, and a process killed right
// after the catalogue arrived still opening offline in the next one.
#include "support/LargeCatalogue.h"

#include "backofficepeer/BackofficePeer.h"
#include "session/AppSingleton.h"
#include "session/CatalogueDownload.h"
#include "session/DocumentFiles.h"
#include "core/base/JSONCoders.h"
#include "session/NetworkManager.h"
#include "model/catalogue/ApplicationInformation.h"
#include "platform/foundation/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <cstdio>

#include <sys/stat.h>

namespace {
const QString catalogueFile = AppSingleton::applicationInformationFileName();
const QString loginFile = AppSingleton::loginResultFileName();
// Set in a child process of this test: "download <base address>" or "offline".
const char *const childVariable = "VELMO_CATALOGUE_CHILD";

NetworkManager::Endpoints endpointsAt(const QString &base)
{
    NetworkManager::Endpoints endpoints;
    endpoints.baseURL = base + QStringLiteral("/api");
    endpoints.paths.insert(QStringLiteral("appInformationURL"), QStringLiteral("/appInformationURL"));
    return endpoints;
}

QByteArray sampleCatalogue()
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The catalogue with one change made to its parsed root.
QByteArray edited(const std::function<void(QJsonObject &)> &edit)
{
    QJsonObject root = QJsonDocument::fromJson(sampleCatalogue()).object();
    edit(root);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// What the answer gave before: Qt's parser, then the records' key tables on its tree.
JsonResult<ApplicationInformation> throughQtsTree(const QByteArray &body)
{
    auto parsed = parseJSON(body);
    if (!parsed.ok())
        return parsed.error();
    return ApplicationInformation::fromJson(*parsed);
}

struct Fetched {
    bool done = false;
    std::optional<ApplicationInformation> catalogue;
    std::optional<http::HttpError> error;
    bool calledOnMainThread = true;
    int kept = 0;
    bool keptOffMainThread = true;
};

void fetch(NetworkManager &client, Fetched &out, KeepReceivedCatalogue keep, HeldCatalogue held = {})
{
    downloadCatalogue(
        client,
        [&out](const ApplicationInformation &catalogue) {
            out.calledOnMainThread = QThread::currentThread() == qApp->thread();
            out.catalogue = catalogue;
            out.done = true;
        },
        [&out](const NetworkError &error, const std::optional<QStringList> &) {
            out.calledOnMainThread = QThread::currentThread() == qApp->thread();
            if (const auto *http = std::get_if<http::HttpError>(&error))
                out.error = *http;
            out.done = true;
        },
        [&out, keep](const QByteArray &bytes, const ApplicationInformation &decoded) {
            ++out.kept;
            out.keptOffMainThread = QThread::currentThread() != qApp->thread();
            keep(bytes, decoded);
        },
        std::move(held));
}

void removeSessionFiles()
{
    QFile::remove(AppPaths::documents() + QLatin1Char('/') + catalogueFile);
    QFile::remove(AppPaths::documents() + QLatin1Char('/') + loginFile);
}

// --- the child processes ----------------------------------------------------------

// Downloads the catalogue as the home screen does after a login, says so on stdout the
// moment the screen would hear it, then waits to be killed.
int downloadThenWait(const QString &base)
{
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    LoginResult login;
    login.msg = QStringLiteral("recién entrado");
    AppSingleton::shared().loginResult = login;
    NetworkManager client(endpointsAt(base));
    downloadCatalogue(
        client,
        [](const ApplicationInformation &catalogue) {
            adoptDownloadedCatalogue(AppSingleton::shared(), catalogue);
            std::printf("arrived\n");
            std::fflush(stdout);
        },
        [](const NetworkError &, const std::optional<QStringList> &) {
            std::printf("failed\n");
            std::fflush(stdout);
        },
        receivedCatalogueKeeper(AppSingleton::shared()));
    return QCoreApplication::exec();
}

// What an offline start reads.
int readStoredSession()
{
    AppSingleton session;
    const bool restored = session.restoreStoredSession();
    std::printf("%d %lld %s\n", restored ? 1 : 0,
                qlonglong(session.applicationInformation ? session.applicationInformation->products.size() : -1),
                qPrintable(session.loginResult ? session.loginResult->msg : QString()));
    return 0;
}
}

class TestCatalogueDownload : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void answerDecodesAsThroughQtsTree_data();
    void answerDecodesAsThroughQtsTree();
    void neitherAFocusLossNorTheQuitEncodesItAgain();
    void aKillRightAfterTheDownloadStillStartsOffline();
    void whatHoldsTheDownloadedBytesIsNotWrittenAgain_data();
    void whatHoldsTheDownloadedBytesIsNotWrittenAgain();
    void theLaunchDecodingIsTakenOnlyForTheFilesOwnBytes_data();
    void theLaunchDecodingIsTakenOnlyForTheFilesOwnBytes();

private:
    std::unique_ptr<BackofficePeer> m_peer;
    std::unique_ptr<NetworkManager> m_client;
};

void TestCatalogueDownload::init()
{
    m_peer = std::make_unique<BackofficePeer>();
    QVERIFY(m_peer->start());
    m_client = std::make_unique<NetworkManager>(endpointsAt(m_peer->baseAddress()));
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    QVERIFY(QDir().mkpath(AppPaths::documents()));
    removeSessionFiles();
}

void TestCatalogueDownload::cleanup()
{
    AppSingleton::waitForStoredSession();
    AppSingleton::installShared(nullptr);
    m_client.reset();
    m_peer.reset();
    removeSessionFiles();
}

void TestCatalogueDownload::answerDecodesAsThroughQtsTree_data()
{
    QTest::addColumn<QByteArray>("body");
    // As the sample file is written: indented, so a re-encoding would give other bytes.
    QTest::newRow("sample") << sampleCatalogue();
    QTest::newRow("large") << generateLargeCatalogue(qEnvironmentVariable("VELMO_TEST_DATA")
                                                     + QStringLiteral("/catalogue/applicationInformation.json"));
    // An escaped key is not for the one-pass reader: the answer goes through Qt's parser.
    QTest::newRow("escaped key") << sampleCatalogue().replace("\"maridaje\"", "\"\\u006daridaje\"");
    QTest::newRow("no validaciones") << edited([](QJsonObject &root) { root.remove(QStringLiteral("validaciones")); });
    QTest::newRow("validaciones null")
        << edited([](QJsonObject &root) { root.insert(QStringLiteral("validaciones"), QJsonValue()); });
    QTest::newRow("a brand's position as text") << edited([](QJsonObject &root) {
        QJsonArray brands = root.value(QStringLiteral("productos")).toArray();
        QJsonObject brand = brands.at(1).toObject();
        brand.insert(QStringLiteral("position"), QStringLiteral("2"));
        brands.replace(1, brand);
        root.insert(QStringLiteral("productos"), brands);
    });
    QTest::newRow("a null image") << edited([](QJsonObject &root) {
        QJsonArray images = root.value(QStringLiteral("images")).toArray();
        images.append(QJsonValue());
        root.insert(QStringLiteral("images"), images);
    });
    QTest::newRow("cut off") << sampleCatalogue().left(sampleCatalogue().size() / 2);
    QTest::newRow("a list, not an object") << QByteArray("[]");
    QTest::newRow("empty") << QByteArray();
}

void TestCatalogueDownload::answerDecodesAsThroughQtsTree()
{
    QFETCH(QByteArray, body);
    body.replace("http://127.0.0.1:8080", m_peer->baseAddress().toUtf8());
    m_peer->script(QStringLiteral("/api/appInformationURL"), ScriptedAnswer::json(200, body));
    // A catalogue stored by an earlier session: only a good answer replaces it.
    const QByteArray earlier = "{\"stored\":\"before\"}";
    QVERIFY(writeDocumentFile(catalogueFile, earlier));

    Fetched fetched;
    fetch(*m_client, fetched, receivedCatalogueKeeper(AppSingleton::shared()));
    QTRY_VERIFY_WITH_TIMEOUT(fetched.done, 30000);
    QVERIFY(fetched.calledOnMainThread);

    const JsonResult<ApplicationInformation> expected = throughQtsTree(body);
    if (expected.ok()) {
        QVERIFY2(fetched.catalogue, fetched.error ? qPrintable(fetched.error->description) : "no catalogue");
        QVERIFY(*fetched.catalogue == expected.value());
        QCOMPARE(fetched.kept, 1);
        QVERIFY(fetched.keptOffMainThread);
        // Exactly the bytes that came, on disk by the time the catalogue is heard of.
        QCOMPARE(readDocumentFile(catalogueFile).value_or(QByteArray()), body);
    } else {
        QVERIFY(!fetched.catalogue);
        QVERIFY(fetched.error);
        QCOMPARE(fetched.error->kind, http::HttpError::Kind::decoding);
        QCOMPARE(fetched.error->description, expected.error().toString());
        QVERIFY(!fetched.error->description.isEmpty());
        QCOMPARE(fetched.kept, 0);
        QCOMPARE(readDocumentFile(catalogueFile).value_or(QByteArray()), earlier);
    }
}

void TestCatalogueDownload::neitherAFocusLossNorTheQuitEncodesItAgain()
{
    QByteArray body = sampleCatalogue();
    body.replace("http://127.0.0.1:8080", m_peer->baseAddress().toUtf8());
    m_peer->script(QStringLiteral("/api/appInformationURL"), ScriptedAnswer::json(200, body));
    AppSingleton &session = AppSingleton::shared();
    LoginResult login;
    login.msg = QStringLiteral("hola");
    session.loginResult = login;

    Fetched fetched;
    fetch(*m_client, fetched, receivedCatalogueKeeper(session));
    QTRY_VERIFY_WITH_TIMEOUT(fetched.done, 30000);
    QVERIFY(fetched.catalogue);
    adoptDownloadedCatalogue(session, *fetched.catalogue);
    // The login answer goes to its file with the catalogue (on the session writer), not
    // only at a focus loss.
    AppSingleton::waitForStoredSession();
    QCOMPARE(decodeJSON<LoginResult>(readDocumentFile(loginFile).value_or(QByteArray())).toOptional(),
             std::optional<LoginResult>(login));

    // The stored bytes are the received ones (indented); a re-encoding would write
    // compact ones.
    QVERIFY(encodeJSON(*fetched.catalogue).value_or(QByteArray()) != body);
    session.saveStoredSessionInBackground();
    AppSingleton::waitForStoredSession();
    QCOMPARE(readDocumentFile(catalogueFile).value_or(QByteArray()), body);
    session.saveStoredSession();
    QCOMPARE(readDocumentFile(catalogueFile).value_or(QByteArray()), body);

    // A catalogue changed in memory is still written (then encoded).
    session.applicationInformation->pairings.clear();
    session.saveStoredSession();
    const auto stored = decodeJSON<ApplicationInformation>(readDocumentFile(catalogueFile).value_or(QByteArray()));
    QVERIFY(stored.ok());
    QVERIFY(stored->pairings.isEmpty());
    QVERIFY(*stored == *session.applicationInformation);
}

namespace {
// The file's inode: a replacing write (a new file renamed over the old) changes it.
ino_t inodeOf(const QString &fileName)
{
    struct stat info = {};
    const std::optional<QString> path = documentFilePath(fileName);
    return path && ::stat(QFile::encodeName(*path).constData(), &info) == 0 ? info.st_ino : 0;
}
}

void TestCatalogueDownload::whatHoldsTheDownloadedBytesIsNotWrittenAgain_data()
{
    QTest::addColumn<bool>("fileHoldsThem");
    QTest::newRow("the file holds them (the start after the one that stored them)") << true;
    QTest::newRow("the file is an older catalogue") << false;
}

void TestCatalogueDownload::whatHoldsTheDownloadedBytesIsNotWrittenAgain()
{
    QFETCH(bool, fileHoldsThem);
    QByteArray body = sampleCatalogue();
    body.replace("http://127.0.0.1:8080", m_peer->baseAddress().toUtf8());
    m_peer->script(QStringLiteral("/api/appInformationURL"), ScriptedAnswer::json(200, body));
    // An older catalogue of the same length as the answer, so only the bytes tell them apart.
    QByteArray older = body;
    older[older.size() - 2] = older.at(older.size() - 2) == ' ' ? '\n' : ' ';
    QVERIFY(writeDocumentFile(catalogueFile, fileHoldsThem ? body : older));
    const ino_t fileBefore = inodeOf(catalogueFile);
    QVERIFY(fileBefore != 0);

    Fetched fetched;
    fetch(*m_client, fetched, receivedCatalogueKeeper(AppSingleton::shared()));
    QTRY_VERIFY_WITH_TIMEOUT(fetched.done, 30000);
    QVERIFY(fetched.catalogue);
    QCOMPARE(fetched.kept, 1);
    QCOMPARE(readDocumentFile(catalogueFile).value_or(QByteArray()), body);
    AppSingleton::waitForStoredSession();
    QCOMPARE(inodeOf(catalogueFile) == fileBefore, fileHoldsThem);
    // The file alone: nothing is written beside it.
    QCOMPARE(QDir(AppPaths::documents()).entryList({catalogueFile + QStringLiteral("*")}, QDir::Files),
             QStringList{catalogueFile});
}

void TestCatalogueDownload::theLaunchDecodingIsTakenOnlyForTheFilesOwnBytes_data()
{
    QTest::addColumn<bool>("launchReadsTheAnswer");
    QTest::addColumn<bool>("answerWrittenBehind");
    QTest::addColumn<bool>("taken");
    QTest::newRow("the file holds the answer's bytes (the start after the one that stored them)")
        << true << false << true;
    QTest::newRow("the file holds another catalogue") << false << false << false;
    // Another catalogue read at launch, then the answer's bytes written over it by
    // someone else: the file holds them, but the value held is not their decoding.
    QTest::newRow("the answer's bytes written behind the session after the launch read") << false << true << false;
}

void TestCatalogueDownload::theLaunchDecodingIsTakenOnlyForTheFilesOwnBytes()
{
    QFETCH(bool, launchReadsTheAnswer);
    QFETCH(bool, answerWrittenBehind);
    QFETCH(bool, taken);
    QByteArray body = sampleCatalogue();
    body.replace("http://127.0.0.1:8080", m_peer->baseAddress().toUtf8());
    m_peer->script(QStringLiteral("/api/appInformationURL"), ScriptedAnswer::json(200, body));
    const QByteArray other = edited([](QJsonObject &root) {
        QJsonArray products = root.value(QStringLiteral("products")).toArray();
        products.removeLast();
        root.insert(QStringLiteral("products"), products);
    });
    const std::optional<ApplicationInformation> answer = throughQtsTree(body).toOptional();
    QVERIFY(answer);
    QVERIFY(throughQtsTree(other).toOptional() != answer);

    QVERIFY(writeDocumentFile(catalogueFile, launchReadsTheAnswer ? body : other));
    AppSingleton &session = AppSingleton::shared();
    session.restoreStoredSession();
    QVERIFY(session.applicationInformation);
    const ApplicationInformation launch = *session.applicationInformation;
    if (answerWrittenBehind)
        QVERIFY(writeDocumentFile(catalogueFile, body));

    Fetched fetched;
    fetch(*m_client, fetched, receivedCatalogueKeeper(session), storedCatalogueDecoding(session));
    QTRY_VERIFY_WITH_TIMEOUT(fetched.done, 30000);
    QVERIFY(fetched.catalogue);
    QVERIFY(*fetched.catalogue == *answer);
    QCOMPARE(fetched.catalogue->products.isSharedWith(launch.products), taken);
    QCOMPARE(fetched.kept, 1);
    QCOMPARE(readDocumentFile(catalogueFile).value_or(QByteArray()), body);

    // Once the answer is stored, its decoding is what the file holds: the next download
    // of the same bytes takes it.
    Fetched again;
    fetch(*m_client, again, receivedCatalogueKeeper(session), storedCatalogueDecoding(session));
    QTRY_VERIFY_WITH_TIMEOUT(again.done, 30000);
    QVERIFY(again.catalogue);
    QVERIFY(again.catalogue->products.isSharedWith(fetched.catalogue->products));
}

void TestCatalogueDownload::aKillRightAfterTheDownloadStillStartsOffline()
{
    QByteArray body = sampleCatalogue();
    body.replace("http://127.0.0.1:8080", m_peer->baseAddress().toUtf8());
    m_peer->script(QStringLiteral("/api/appInformationURL"), ScriptedAnswer::json(200, body));
    const qsizetype brands = throughQtsTree(body)->products.size();

    QProcess download;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("download ") + m_peer->baseAddress());
    download.setProcessEnvironment(environment);
    download.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    download.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(download.waitForStarted(10000));
    // The peer answers from this thread's event loop meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(download.canReadLine() || download.state() == QProcess::NotRunning, 30000);
    const QByteArray said = download.readLine().trimmed();
    download.kill(); // SIGKILL: no focus loss, no quit
    QVERIFY(download.waitForFinished(10000));
    QCOMPARE(said, QByteArray("arrived"));
    QCOMPARE(download.exitStatus(), QProcess::CrashExit);

    QProcess offline;
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("offline"));
    offline.setProcessEnvironment(environment);
    offline.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    offline.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(offline.waitForFinished(30000));
    QCOMPARE(offline.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(offline.readAllStandardOutput().trimmed()),
             QStringLiteral("1 %1 recién entrado").arg(brands));
    QCOMPARE(readDocumentFile(catalogueFile).value_or(QByteArray()), body);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QString child = qEnvironmentVariable(childVariable);
    if (child.startsWith(QLatin1String("download ")))
        return downloadThenWait(child.mid(9));
    if (child == QLatin1String("offline"))
        return readStoredSession();
    TestCatalogueDownload test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cataloguedownload.moc"

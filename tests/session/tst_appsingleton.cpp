// The session state and its two stored files, with the tokens in the real Secret Service.
#include "session/AppSingleton.h"

#include "LogCapture.h"
#include "session/DocumentFiles.h"
#include "platform/foundation/AppBundle.h"
#include "platform/foundation/AppPaths.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/SecretServiceKeychain.h"
#include "support/KeychainSettle.h"
#include "support/KeychainAnswers.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

#include <atomic>

#include <sys/stat.h>

namespace {
// Saves sessions to real files in the documents folder and to a keychain store, restores them, and
// compares the fields, the bytes on disk and the log. A test usually fills one session and reads
// with a second one over the same store and server string, so what the second one holds can only
// have come from disk or keychain. The two files are read before a restore returns, while the
// tokens arrive later, so tests settle the keychain before they compare tokens. A new server
// string for each test keeps keychain items apart, and the cleanup empties the folder for the next
// test.
QString documentPath(const QString &name)
{
    return AppPaths::documents() + QLatin1Char('/') + name;
}

// A file that cannot be opened reads as empty bytes. A check that some text is absent therefore
// needs another one beside it that shows the file was written.
QByteArray contentsOf(const QString &name)
{
    QFile file(documentPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncate makes the new bytes the whole content, and the file is closed when the helper returns,
// so a restore right after it sees them. QVERIFY leaves only this helper: a failed open marks the
// test as failed, but the caller goes on.
void putFile(const QString &name, const QByteArray &bytes)
{
    QFile file(documentPath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Both tokens contain the word TOKEN and the message does not, so one search can look for either
// token while the message shows that the file was really written.
LoginResult sampleLogin()
{
    LoginResult login;
    login.msg = QStringLiteral("Login correcto");
    login.userIdentifier = 42;
    login.token = QStringLiteral("ACCESS-TOKEN-123");
    login.userToken = QStringLiteral("USER-TOKEN-456");
    login.showTextile = true;
    login.sendOrderInformation = false;
    return login;
}

// Decodes the fixture anew on each call, which gives equal but separate values; the test for
// unchanged values relies on that. It ends the run with qFatal because QVERIFY cannot be used in a
// function that returns a value.
ApplicationInformation sampleCatalogue()
{
    QFile file(qEnvironmentVariable("VELMO_TEST_DATA") + QStringLiteral("/catalogue/applicationInformation.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("catalogue fixture missing");
    auto decoded = decodeJSON<ApplicationInformation>(file.readAll());
    if (!decoded.ok())
        qFatal("catalogue fixture does not decode: %s", qPrintable(decoded.error().toString()));
    return std::move(decoded).value();
}

// Catalogues are compared through their JSON, so two of them count as equal when they encode to
// the same bytes.
QByteArray catalogueJson(const ApplicationInformation &catalogue)
{
    return encodeJSON(catalogue).value_or(QByteArray());
}
}

class TestAppSingleton : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithTheAppsVersionAndEmptyFields();
    void savedSessionRestoresWholeWithItsTokens();
    void tokensNeverReachTheFile();
    void restoreReplacesBothFields_data();
    void restoreReplacesBothFields();
    void damagedFilesCountAsAbsent_data();
    void damagedFilesCountAsAbsent();
    void savedFilesDamagedOnTheDiskCountAsAbsent_data();
    void savedFilesDamagedOnTheDiskCountAsAbsent();
    void loginWithoutTokensForgetsStoredTokens();
    void refusingKeychainStillKeepsTokensOutOfTheFile();
    void unchangedValuesAreNotWrittenAgain();
    void backgroundSaveWritesTheSnapshot();
    void readWaitsOnlyForItsOwnFiles_data();
    void readWaitsOnlyForItsOwnFiles();
    void keychainThatDoesNotAnswerHoldsNeitherRestoreNorSave();
    void lateTokensLeaveANewLoginAlone();

private:
    // The server string is copied into the lambda, so a session keeps the one it was made with.
    // Two sessions made in one test share the store and the server but no fields.
    std::unique_ptr<AppSingleton> makeSession() const
    {
        return std::make_unique<AppSingleton>(m_store, [server = m_server] { return server; });
    }

    std::shared_ptr<InternetPasswordStore> m_store;
    std::shared_ptr<InMemoryKeychain> m_held; // released after every test
    QString m_server;
    ApplicationInformation m_catalogue;
};

void TestAppSingleton::initTestCase()
{
    // Test mode sends QStandardPaths to folders of its own. It has to be on before a path is asked
    // for, because the cleanup deletes the whole documents folder.
    QStandardPaths::setTestModeEnabled(true);
    m_catalogue = sampleCatalogue();
}

void TestAppSingleton::init()
{
    m_store = std::make_shared<SecretServiceKeychain>(QStringLiteral("Velmo Pedidos session test"));
    // With a new identifier in the server string, items left by an aborted run are never found by
    // this one.
    m_server = QStringLiteral("https://pedidos.example/api/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void TestAppSingleton::cleanup()
{
    // A test that stopped at a failed check may leave its keychain held, and the work waiting on
    // it could then not settle below.
    if (m_held)
        m_held->hold(false);
    m_held.reset();
    // Queued token writes have to land before the item is removed, or a late one would put it
    // back.
    QVERIFY(settleKeychain());
    KeychainAnswers::remove(*m_store, m_server);
    QDir(AppPaths::documents()).removeRecursively();
}

void TestAppSingleton::startsWithTheAppsVersionAndEmptyFields()
{
    const auto session = makeSession();
    QCOMPARE(session->version, AppBundle::version());
    QCOMPARE(session->compilation, AppBundle::buildNumber());
    QVERIFY(!session->loginResult);
    QVERIFY(!session->applicationInformation);
    QVERIFY(!session->actualSection);
    QVERIFY(!session->actualApplicationType);
    QVERIFY(!session->isSectionDigital);
    QVERIFY(!session->resettingBrochure);
    QVERIFY(!session->appendPromotionToMenu);
    QVERIFY(!session->pushToken);
}

void TestAppSingleton::savedSessionRestoresWholeWithItsTokens()
{
    const auto before = makeSession();
    before->loginResult = sampleLogin();
    before->applicationInformation = m_catalogue;
    // Nothing settles between this save and the restore below: the token read queues behind the
    // token write and so finds the new tokens.
    before->saveStoredSession();

    const auto after = makeSession();
    QVERIFY(after->restoreStoredSession());
    // The files open the session at once; the tokens follow from the keychain.
    QVERIFY(after->loginResult);
    // The answer with the tokens has not been delivered yet. After settling, the whole login is
    // compared, tokens included.
    QVERIFY(!after->loginResult->token);
    QVERIFY(settleKeychain());
    QCOMPARE(after->loginResult, std::optional<LoginResult>(sampleLogin()));
    QVERIFY(after->applicationInformation);
    QCOMPARE(catalogueJson(*after->applicationInformation), catalogueJson(m_catalogue));
}

void TestAppSingleton::tokensNeverReachTheFile()
{
    const auto session = makeSession();
    session->loginResult = sampleLogin();
    session->applicationInformation = m_catalogue;
    session->saveStoredSession();

    const QByteArray file = contentsOf(AppSingleton::loginResultFileName());
    // Shows that the file exists and was read; on empty bytes the four absence checks below would
    // pass without proving anything.
    QVERIFY(file.contains("Login correcto"));
    QVERIFY(!file.contains("ACCESS-TOKEN-123"));
    QVERIFY(!file.contains("USER-TOKEN-456"));
    // The keys have to be missing as well, so a null or blank token in the file fails too.
    QVERIFY(!file.contains("\"token\""));
    QVERIFY(!file.contains("\"user_token\""));
    for (const QString &name : {AppSingleton::loginResultFileName(), AppSingleton::applicationInformationFileName()}) {
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(documentPath(name)).constData(), &info), 0);
        // The mask keeps the setuid, setgid and sticky bits besides the nine permission bits. Only
        // read and write for the owner passes; 0644, for instance, fails.
        QCOMPARE(int(info.st_mode & 07777), 0600);
    }
}

void TestAppSingleton::restoreReplacesBothFields_data()
{
    QTest::addColumn<bool>("loginFile");
    QTest::addColumn<bool>("catalogueFile");
    QTest::newRow("both") << true << true;
    QTest::newRow("only login") << true << false;
    QTest::newRow("only catalogue") << false << true;
    QTest::newRow("neither") << false << false;
}

// The result of a restore and the fields it fills are separate things. With only the login file it
// returns false, yet loginResult is set from that file and applicationInformation is emptied.
void TestAppSingleton::restoreReplacesBothFields()
{
    QFETCH(bool, loginFile);
    QFETCH(bool, catalogueFile);
    if (loginFile)
        QVERIFY(saveToDocuments(sampleLogin(), AppSingleton::loginResultFileName()));
    if (catalogueFile)
        QVERIFY(saveToDocuments(m_catalogue, AppSingleton::applicationInformationFileName()));

    // Values of an earlier login never survive a restore that finds no file.
    const auto session = makeSession();
    LoginResult earlier;
    earlier.msg = QStringLiteral("earlier");
    session->loginResult = earlier;
    session->applicationInformation = m_catalogue;

    QCOMPARE(session->restoreStoredSession(), loginFile && catalogueFile);
    QCOMPARE(bool(session->loginResult), loginFile);
    QCOMPARE(bool(session->applicationInformation), catalogueFile);
    // The message tells the login read from the file from the earlier one set above.
    if (loginFile)
        QCOMPARE(session->loginResult->msg, QStringLiteral("Login correcto"));
}

void TestAppSingleton::damagedFilesCountAsAbsent_data()
{
    QTest::addColumn<QByteArray>("loginBytes");
    QTest::addColumn<QByteArray>("catalogueBytes");
    const QByteArray login = encodeJSON(sampleLogin()).value_or(QByteArray());
    const QByteArray catalogue = catalogueJson(m_catalogue);
    // Half of a JSON object lacks its closing brace, so it does not parse. The other file stays
    // whole, so the row fails through one file only.
    QTest::newRow("truncated login") << login.left(login.size() / 2) << catalogue;
    QTest::newRow("truncated catalogue") << login << catalogue.left(catalogue.size() / 2);
    QTest::newRow("empty files") << QByteArray() << QByteArray();
    // Well-formed JSON that still does not decode, as msg is required.
    QTest::newRow("login without msg") << QByteArray("{\"token\":\"x\"}") << catalogue;
    // The length is given because the first byte is zero, where a plain C string would end. The
    // catalogue is valid JSON here, but an array in place of an object.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\x10", 3) << QByteArray("[]");
}

void TestAppSingleton::damagedFilesCountAsAbsent()
{
    QFETCH(QByteArray, loginBytes);
    QFETCH(QByteArray, catalogueBytes);
    putFile(AppSingleton::loginResultFileName(), loginBytes);
    putFile(AppSingleton::applicationInformationFileName(), catalogueBytes);
    const auto session = makeSession();
    QVERIFY(!session->restoreStoredSession());
    // One of the two may still have loaded, such as the catalogue beside a truncated login; they
    // just must not both be there.
    QVERIFY(!(session->loginResult && session->applicationInformation));
}

void TestAppSingleton::savedFilesDamagedOnTheDiskCountAsAbsent_data()
{
    QTest::addColumn<bool>("loginDamaged");
    QTest::addColumn<bool>("catalogueDamaged");
    QTest::newRow("the login answer cut short") << true << false;
    QTest::newRow("the catalogue cut short") << false << true;
    QTest::newRow("both cut short") << true << true;
}

// The files as the session writes them, then cut short on the disk: what does not decode
// is no stored session, and nothing stands in for it or says so.
void TestAppSingleton::savedFilesDamagedOnTheDiskCountAsAbsent()
{
    QFETCH(bool, loginDamaged);
    QFETCH(bool, catalogueDamaged);
    const auto before = makeSession();
    before->loginResult = sampleLogin();
    before->applicationInformation = m_catalogue;
    before->saveStoredSession();
    // A write still on its way would put the whole file back over the cut one.
    AppSingleton::waitForStoredSession();
    QVERIFY(settleKeychain());
    for (const auto &[damaged, name] : {std::pair{loginDamaged, AppSingleton::loginResultFileName()},
                                        std::pair{catalogueDamaged, AppSingleton::applicationInformationFileName()}}) {
        if (damaged)
            putFile(name, contentsOf(name).left(contentsOf(name).size() / 2));
    }

    // Capture starts after the save and the damage, so the lines counted are those of the restore
    // alone.
    LogCapture log;
    const auto after = makeSession();
    QVERIFY(!after->restoreStoredSession());
    QCOMPARE(bool(after->loginResult), !loginDamaged);
    QCOMPARE(bool(after->applicationInformation), !catalogueDamaged);
    AppSingleton::waitForStoredSession();
    QVERIFY(settleKeychain());
    QCOMPARE(log.lines(), QStringList());
    // Only the two files lie in the folder.
    QCOMPARE(QDir(AppPaths::documents()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// The second save has to take the tokens out of the keychain. If it only skipped the write, the
// restored login would come back with ACCESS-TOKEN-123 from the first save.
void TestAppSingleton::loginWithoutTokensForgetsStoredTokens()
{
    const auto session = makeSession();
    session->loginResult = sampleLogin();
    session->saveStoredSession();

    LoginResult withoutTokens = sampleLogin();
    withoutTokens.token.reset();
    withoutTokens.userToken.reset();
    session->loginResult = withoutTokens;
    session->saveStoredSession();

    const auto restored = makeSession();
    // The result is not checked: without a saved catalogue it is false, though the login itself is
    // restored.
    restored->restoreStoredSession();
    QVERIFY(settleKeychain());
    QCOMPARE(restored->loginResult, std::optional<LoginResult>(withoutTokens));
}

void TestAppSingleton::refusingKeychainStillKeepsTokensOutOfTheFile()
{
    auto memory = std::make_shared<InMemoryKeychain>();
    memory->failWith(KeychainStatus::notAvailable);
    AppSingleton session(memory, [] { return QStringLiteral("https://pedidos.example/api/"); });
    session.loginResult = sampleLogin();

    LogCapture log;
    session.saveStoredSession();
    // Neither the log nor the file may take the tokens in when the keychain turns them down.
    QVERIFY(!log.text().contains(QStringLiteral("TOKEN")));
    QVERIFY(!contentsOf(AppSingleton::loginResultFileName()).contains("TOKEN"));

    QVERIFY(settleKeychain());
    AppSingleton restored(memory, [] { return QStringLiteral("https://pedidos.example/api/"); });
    // False because no catalogue was saved, not because of the keychain; the login below is there,
    // without its tokens.
    QVERIFY(!restored.restoreStoredSession());
    QVERIFY(settleKeychain());
    QVERIFY(restored.loginResult);
    QVERIFY(!restored.loginResult->token);
    QVERIFY(!restored.loginResult->userToken);
}

void TestAppSingleton::unchangedValuesAreNotWrittenAgain()
{
    const auto session = makeSession();
    session->loginResult = sampleLogin();
    session->applicationInformation = m_catalogue;
    session->saveStoredSession();
    // With the files gone, a later save shows whether it wrote: a file that exists again was
    // written, one still missing was taken as unchanged.
    QFile::remove(documentPath(AppSingleton::loginResultFileName()));
    QFile::remove(documentPath(AppSingleton::applicationInformationFileName()));

    session->saveStoredSession();
    QVERIFY(!QFile::exists(documentPath(AppSingleton::loginResultFileName())));
    QVERIFY(!QFile::exists(documentPath(AppSingleton::applicationInformationFileName())));

    // A catalogue replaced by an equal one is still the stored one; a changed one is not.
    session->applicationInformation = sampleCatalogue();
    session->saveStoredSession();
    QVERIFY(!QFile::exists(documentPath(AppSingleton::applicationInformationFileName())));
    // One product fewer is enough to write the catalogue again. The login did not change, so its
    // file stays missing: each file is judged by itself.
    session->applicationInformation->products.removeLast();
    session->saveStoredSession();
    QVERIFY(QFile::exists(documentPath(AppSingleton::applicationInformationFileName())));
    QVERIFY(!QFile::exists(documentPath(AppSingleton::loginResultFileName())));

    // What was read back counts as stored too.
    const auto restored = makeSession();
    QFile::remove(documentPath(AppSingleton::loginResultFileName()));
    // The changed message makes this save write the login file again, so the restore below finds
    // both files.
    session->loginResult->msg = QStringLiteral("otra");
    session->saveStoredSession();
    QVERIFY(restored->restoreStoredSession());
    QFile::remove(documentPath(AppSingleton::loginResultFileName()));
    QFile::remove(documentPath(AppSingleton::applicationInformationFileName()));
    // This session has not saved before, so it can know only from its restore that both values are
    // already stored.
    restored->saveStoredSession();
    QVERIFY(!QFile::exists(documentPath(AppSingleton::loginResultFileName())));
    QVERIFY(!QFile::exists(documentPath(AppSingleton::applicationInformationFileName())));
}

void TestAppSingleton::backgroundSaveWritesTheSnapshot()
{
    const auto session = makeSession();
    session->loginResult = sampleLogin();
    session->applicationInformation = m_catalogue;
    session->saveStoredSessionInBackground();
    // Changing the catalogue after the save started does not change what is written.
    const ApplicationInformation saved = *session->applicationInformation;
    session->applicationInformation->products.clear();
    // The write runs in the background; reading the result without this wait would race with it.
    AppSingleton::waitForStoredSession();
    const auto after = makeSession();
    QVERIFY(after->restoreStoredSession());
    QCOMPARE(catalogueJson(*after->applicationInformation), catalogueJson(saved));
    // The emptied catalogue differs from the written one: the next save writes it.
    session->saveStoredSessionInBackground();
    AppSingleton::waitForStoredSession();
    QVERIFY(after->restoreStoredSession());
    QVERIFY(after->applicationInformation->products.isEmpty());
}

void TestAppSingleton::readWaitsOnlyForItsOwnFiles_data()
{
    QTest::addColumn<bool>("otherFileHeld");
    QTest::addColumn<bool>("catalogueOnItsWay");
    // A screen's file (the brochure working file, say) still being written: the read of
    // the session, at a return to the app, does not wait for it.
    QTest::newRow("another file's write held") << true << false;
    // The catalogue's own write still queued: the read waits for it and reads it.
    QTest::newRow("the catalogue's write queued") << false << true;
}

void TestAppSingleton::readWaitsOnlyForItsOwnFiles()
{
    QFETCH(bool, otherFileHeld);
    QFETCH(bool, catalogueOnItsWay);
    const auto session = makeSession();
    session->loginResult = sampleLogin();
    session->applicationInformation = m_catalogue;
    session->saveStoredSession();

    // The hold gives up on its own after a while, so that a read which waits for it
    // still ends; it is released as soon as the read is back.
    auto gate = std::make_shared<QSemaphore>();
    // Written by the background task and read by the test, hence atomic. The shared pointers let
    // the task keep both objects when a failed check ends the test early.
    auto heldWriteOver = std::make_shared<std::atomic<bool>>(false);
    if (otherFileHeld) {
        AppSingleton::writeInBackground([gate, heldWriteOver] {
            // Waits for the release, at most 20000 milliseconds. A restore that waited for this
            // task would come back after that time and find the flag set.
            gate->tryAcquire(1, 20000);
            *heldWriteOver = true;
        });
    }
    ApplicationInformation changed = m_catalogue;
    changed.products.clear();
    if (catalogueOnItsWay) {
        session->applicationInformation = changed;
        session->saveStoredSessionInBackground();
    }

    const auto restored = makeSession();
    QVERIFY(restored->restoreStoredSession());
    // Taken before the release. Afterwards the held task may finish at any moment, and the flag
    // would no longer tell whether the restore had waited.
    const bool readWhileHeld = !*heldWriteOver;
    gate->release();
    AppSingleton::waitForStoredSession();
    if (otherFileHeld)
        QVERIFY2(readWhileHeld, "the read waited for a write of another file");
    // With the write queued, the expected catalogue is the one without products; the file of the
    // first save would still hold them all and fail here.
    QCOMPARE(catalogueJson(*restored->applicationInformation), catalogueJson(catalogueOnItsWay ? changed : m_catalogue));
}

void TestAppSingleton::keychainThatDoesNotAnswerHoldsNeitherRestoreNorSave()
{
    // A Secret Service waiting for an unlock prompt nobody answers.
    m_held = std::make_shared<InMemoryKeychain>();
    const QString server = QStringLiteral("https://pedidos.example/api/");
    AppSingleton session(m_held, [server] { return server; });
    session.loginResult = sampleLogin();
    session.applicationInformation = m_catalogue;
    // Held before the save, so that both the token write and the token read below are left
    // waiting.
    m_held->hold(true);

    // The held keychain never answers: both come back without it.
    session.saveStoredSession();
    AppSingleton restored(m_held, [server] { return server; });
    QVERIFY(restored.restoreStoredSession());
    // Shows that keychain work is really pending; otherwise the quick returns above would prove
    // nothing.
    QVERIFY(!KeychainQueue::isIdle());
    QVERIFY(!restored.loginResult->token);
    QVERIFY(contentsOf(AppSingleton::loginResultFileName()).contains("Login correcto"));

    // Once the keychain answers, the write lands first and the read brings the tokens.
    m_held->hold(false);
    QVERIFY(settleKeychain());
    QCOMPARE(restored.loginResult, std::optional<LoginResult>(sampleLogin()));
}

void TestAppSingleton::lateTokensLeaveANewLoginAlone()
{
    const auto before = makeSession();
    before->loginResult = sampleLogin();
    before->saveStoredSession();
    // The item has to be in the store before it is copied below, where a missing one would be
    // dereferenced.
    QVERIFY(settleKeychain());

    auto held = std::make_shared<InMemoryKeychain>();
    m_held = held;
    const QString server = m_server;
    // The restored session reads through a held store that then answers with the
    // stored tokens; a login made meanwhile keeps its own.
    held->setRawItem(server, *KeychainAnswers::copy(*m_store, server).item);
    // The item is put in first and the hold comes before the restore, so the token read is certain
    // to be waiting when the new login is set.
    held->hold(true);
    AppSingleton session(held, [server] { return server; });
    // False for want of a catalogue, but the login was restored and its token read is under way.
    QVERIFY(!session.restoreStoredSession());
    LoginResult fresh = sampleLogin();
    fresh.token = QStringLiteral("NEW-LOGIN-TOKEN");
    // Left empty on purpose: a late answer that filled only missing tokens would bring
    // USER-TOKEN-456 in here and fail the comparison.
    fresh.userToken.reset();
    session.loginResult = fresh;
    held->hold(false);
    QVERIFY(settleKeychain());
    QCOMPARE(session.loginResult, std::optional<LoginResult>(fresh));
}

QTEST_GUILESS_MAIN(TestAppSingleton)
#include "tst_appsingleton.moc"

// The remembered login against the real Secret Service of the test command; the
// in-memory store only where the keychain has to refuse.
#include "session/AuthManager.h"

#include "platform/foundation/StoredSettings.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/SecretServiceKeychain.h"

#include "support/CredentialsAnswers.h"

#include <QTest>
#include <QUuid>

namespace {
// Saves, loads, updates, clears and removes a remembered login through the manager, then looks at
// the raw keychain item behind it to see what is really stored. The manager asks a function for
// the server, so a test can switch servers while it runs. The startup flag in the stored settings
// is set before each test, so finding it off later shows that the manager turned it off. One test
// swaps in a store that refuses, and collects the log in this list.
QStringList capturedLog;

// A message handler has to be a plain function, so the list it fills lives at file level. While it
// is installed, messages go to the list and are not printed.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLog.append(message);
}

// Tests read this key with a default of true, so a missing value fails them just as a true one
// does: the flag has to be stored as false.
const QString flagKey = QStringLiteral("loadIntoInitialViewController");
}

class TestAuthManager : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutItemNothingLoadsAndNothingChanges();
    void savedCredentialsLoadBack();
    void storedDataIsSortedPrettyJson();
    void savingOverAnExistingItemUpdatesIt();
    void updateReplacesTheAccount();
    void clearKeepsTheAccountAndBlanksTheSecrets();
    void deleteRemovesTheItemAndTheStartupFlag();
    void undecodableItemCountsAsNoCredentials_data();
    void undecodableItemCountsAsNoCredentials();
    void anotherServerDoesNotSeeTheItem();
    void refusingKeychainReportsAndLogsNoSecret();

private:
    std::shared_ptr<SecretServiceKeychain> m_store;
    QString m_server;
    std::unique_ptr<AuthManager> m_manager;
};

void TestAuthManager::init()
{
    m_store = std::make_shared<SecretServiceKeychain>();
    m_server = QStringLiteral("https://pedidos.example/api/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Reads m_server at each call and keeps no copy, which is what lets a test change the server
    // under an existing manager.
    m_manager = std::make_unique<AuthManager>(m_store, [this] { return m_server; });
    StoredSettings::setBool(flagKey, true);
}

void TestAuthManager::cleanup()
{
    // Removes the item of the server that m_server names now, so a test that changes it has to put
    // it back.
    KeychainAnswers::remove(*m_store, m_server);
}

void TestAuthManager::withoutItemNothingLoadsAndNothingChanges()
{
    QVERIFY(!CredentialsAnswers::load(*m_manager));
    // An update needs an existing item. It reports failure and creates nothing, as the last load
    // confirms.
    QVERIFY(!CredentialsAnswers::update(*m_manager, QStringLiteral("a@velmo.es"),
                                        {QStringLiteral("p"), QStringLiteral("t")}));
    QVERIFY(!CredentialsAnswers::clear(*m_manager, QStringLiteral("a@velmo.es")));
    QVERIFY(!CredentialsAnswers::load(*m_manager));
}

void TestAuthManager::savedCredentialsLoadBack()
{
    // The ñ takes more than one byte in UTF-8, so the text has to survive encoding and decoding.
    const AuthCredentials credentials{QStringLiteral("contraseña 1"), QStringLiteral("token-1")};
    QVERIFY(CredentialsAnswers::save(*m_manager, QStringLiteral("ana@velmo.es"), credentials));
    const auto loaded = CredentialsAnswers::load(*m_manager);
    QVERIFY(loaded);
    QCOMPARE(loaded->account, QStringLiteral("ana@velmo.es"));
    QCOMPARE(loaded->credentials, credentials);
}

void TestAuthManager::storedDataIsSortedPrettyJson()
{
    QVERIFY(CredentialsAnswers::save(*m_manager, QStringLiteral("ana@velmo.es"),
                                     {QStringLiteral("p"), QStringLiteral("t")}));
    const KeychainCopyResult raw = KeychainAnswers::copy(*m_store, m_server);
    QVERIFY(raw.item);
    // The exact bytes count: keys in alphabetical order, an indent of four spaces and a newline at
    // the end.
    QCOMPARE(raw.item->data, QByteArray("{\n    \"password\": \"p\",\n    \"token\": \"t\"\n}\n"));
}

void TestAuthManager::savingOverAnExistingItemUpdatesIt()
{
    QVERIFY(CredentialsAnswers::save(*m_manager, QStringLiteral("old@velmo.es"),
                                     {QStringLiteral("old"), QStringLiteral("t1")}));
    // The account is no part of what identifies the item: another account on the same server
    // replaces the first one, along with its password and token.
    QVERIFY(CredentialsAnswers::save(*m_manager, QStringLiteral("new@velmo.es"),
                                     {QStringLiteral("new"), QStringLiteral("t2")}));
    const auto loaded = CredentialsAnswers::load(*m_manager);
    QVERIFY(loaded);
    QCOMPARE(loaded->account, QStringLiteral("new@velmo.es"));
    QCOMPARE(loaded->credentials.password, QStringLiteral("new"));
    QCOMPARE(loaded->credentials.token, QStringLiteral("t2"));
}

void TestAuthManager::updateReplacesTheAccount()
{
    QVERIFY(CredentialsAnswers::save(*m_manager, QStringLiteral("old@velmo.es"),
                                     {QStringLiteral("p"), QStringLiteral("t")}));
    QVERIFY(CredentialsAnswers::update(*m_manager, QStringLiteral("new@velmo.es"),
                                       {QStringLiteral("p2"), QStringLiteral("t2")}));
    const auto loaded = CredentialsAnswers::load(*m_manager);
    QVERIFY(loaded);
    QCOMPARE(loaded->account, QStringLiteral("new@velmo.es"));
    QCOMPARE(loaded->credentials, (AuthCredentials{QStringLiteral("p2"), QStringLiteral("t2")}));
}

// The item keeps its account with a blank password and token, which is no remembered
// login: nothing loads.
void TestAuthManager::clearKeepsTheAccountAndBlanksTheSecrets()
{
    QVERIFY(CredentialsAnswers::save(*m_manager, QStringLiteral("ana@velmo.es"),
                                     {QStringLiteral("p"), QStringLiteral("t")}));
    QVERIFY(CredentialsAnswers::clear(*m_manager, QStringLiteral("ana@velmo.es")));
    const KeychainCopyResult raw = KeychainAnswers::copy(*m_store, m_server);
    QVERIFY(raw.item);
    QCOMPARE(raw.item->account, QStringLiteral("ana@velmo.es"));
    // Both keys stay, with empty strings. It still decodes, so the load below has to refuse it for
    // being blank.
    QCOMPARE(raw.item->data, QByteArray("{\n    \"password\": \"\",\n    \"token\": \"\"\n}\n"));
    QVERIFY(!CredentialsAnswers::load(*m_manager));
    QCOMPARE(StoredSettings::boolValue(flagKey, true), false);
}

void TestAuthManager::deleteRemovesTheItemAndTheStartupFlag()
{
    QVERIFY(CredentialsAnswers::save(*m_manager, QStringLiteral("ana@velmo.es"),
                                     {QStringLiteral("p"), QStringLiteral("t")}));
    QVERIFY(CredentialsAnswers::remove(*m_manager));
    QVERIFY(!CredentialsAnswers::load(*m_manager));
    QCOMPARE(StoredSettings::boolValue(flagKey, true), false);
    // Tells a removed item from a cleared one, since a load gives nothing for either.
    QCOMPARE(KeychainAnswers::copy(*m_store, m_server).status, KeychainStatus::itemNotFound);
}

void TestAuthManager::undecodableItemCountsAsNoCredentials_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("no token") << QByteArray("{\"password\": \"p\"}");
    // A number is not turned into text: the password 5 makes the item undecodable.
    QTest::newRow("password not text") << QByteArray("{\"password\": 5, \"token\": \"t\"}");
    QTest::newRow("null token") << QByteArray("{\"password\": \"p\", \"token\": null}");
    QTest::newRow("not JSON") << QByteArray("password=p");
    QTest::newRow("empty") << QByteArray();
    // What a logout of earlier versions left: nobody logs in again with it.
    QTest::newRow("no password") << QByteArray("{\"password\": \"\", \"token\": \"t\"}");
}

void TestAuthManager::undecodableItemCountsAsNoCredentials()
{
    QFETCH(QByteArray, data);
    // Added straight to the store, as the manager would only write well-formed data.
    QCOMPARE(KeychainAnswers::add(*m_store, m_server, QStringLiteral("ana@velmo.es"), data), KeychainStatus::success);
    QVERIFY(!CredentialsAnswers::load(*m_manager));
}

void TestAuthManager::anotherServerDoesNotSeeTheItem()
{
    QVERIFY(CredentialsAnswers::save(*m_manager, QStringLiteral("ana@velmo.es"),
                                     {QStringLiteral("p"), QStringLiteral("t")}));
    const QString stored = m_server;
    m_server = stored + QStringLiteral("/other");
    QVERIFY(!CredentialsAnswers::load(*m_manager));
    // Removing under the other server reports failure and leaves the first item alone, which the
    // last load shows.
    QVERIFY(!CredentialsAnswers::remove(*m_manager));
    m_server = stored;
    QVERIFY(CredentialsAnswers::load(*m_manager));
}

void TestAuthManager::refusingKeychainReportsAndLogsNoSecret()
{
    auto memory = std::make_shared<InMemoryKeychain>();
    memory->failWith(KeychainStatus::notAvailable);
    AuthManager manager(memory, [] { return QStringLiteral("https://pedidos.example/api/"); });

    capturedLog.clear();
    // Installed around the two calls only and put back before the checks, because a failed check
    // returns from the test and would leave the handler in place.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const bool saved = CredentialsAnswers::save(manager, QStringLiteral("ana@velmo.es"),
                                                {QStringLiteral("SECRET-PW"), QStringLiteral("SECRET-TK")});
    const bool deleted = CredentialsAnswers::remove(manager);
    qInstallMessageHandler(previous);

    QVERIFY(!saved);
    QVERIFY(!deleted);
    QVERIFY(!CredentialsAnswers::load(manager));
    // The flag goes off even though the keychain refused, so a failed removal does not leave the
    // automatic start on.
    QCOMPARE(StoredSettings::boolValue(flagKey, true), false);
    // The refusal has to be logged; with an empty log the two checks below would pass without
    // proving anything.
    QVERIFY(!capturedLog.isEmpty());
    const QString log = capturedLog.join(QLatin1Char('\n'));
    // Both the password and the token begin with this word, so one search covers them.
    QVERIFY(!log.contains(QStringLiteral("SECRET")));
    QVERIFY(!log.contains(QStringLiteral("ana@velmo.es")));
}

QTEST_GUILESS_MAIN(TestAuthManager)
#include "tst_authmanager.moc"

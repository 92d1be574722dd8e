// The remembered login against the real Secret Service of the test command; the
// in-memory store only where the keychain has to refuse.
#include "session/AuthManager.h"

#include "platform/foundation/StoredSettings.h"
#include "platform/keychain/InMemoryKeychain.h"
#include "platform/keychain/SecretServiceKeychain.h"

#include <QTest>
#include <QUuid>

namespace {
QStringList capturedLog;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedLog.append(message);
}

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
    m_manager = std::make_unique<AuthManager>(m_store, [this] { return m_server; });
    StoredSettings::setBool(flagKey, true);
}

void TestAuthManager::cleanup()
{
    m_store->remove(m_server);
}

void TestAuthManager::withoutItemNothingLoadsAndNothingChanges()
{
    QVERIFY(!m_manager->loadCredentials());
    QVERIFY(!m_manager->updateCredentials(QStringLiteral("a@velmo.es"), {QStringLiteral("p"), QStringLiteral("t")}));
    QVERIFY(!m_manager->clearCredentials(QStringLiteral("a@velmo.es")));
    QVERIFY(!m_manager->loadCredentials());
}

void TestAuthManager::savedCredentialsLoadBack()
{
    const AuthCredentials credentials{QStringLiteral("contraseña 1"), QStringLiteral("token-1")};
    QVERIFY(m_manager->saveCredentials(QStringLiteral("ana@velmo.es"), credentials));
    const auto loaded = m_manager->loadCredentials();
    QVERIFY(loaded);
    QCOMPARE(loaded->account, QStringLiteral("ana@velmo.es"));
    QCOMPARE(loaded->credentials, credentials);
}

void TestAuthManager::storedDataIsSortedPrettyJson()
{
    QVERIFY(m_manager->saveCredentials(QStringLiteral("ana@velmo.es"), {QStringLiteral("p"), QStringLiteral("t")}));
    const KeychainCopyResult raw = m_store->copy(m_server);
    QVERIFY(raw.item);
    QCOMPARE(raw.item->data, QByteArray("{\n    \"password\": \"p\",\n    \"token\": \"t\"\n}\n"));
}

void TestAuthManager::savingOverAnExistingItemUpdatesIt()
{
    QVERIFY(m_manager->saveCredentials(QStringLiteral("old@velmo.es"), {QStringLiteral("old"), QStringLiteral("t1")}));
    QVERIFY(m_manager->saveCredentials(QStringLiteral("new@velmo.es"), {QStringLiteral("new"), QStringLiteral("t2")}));
    const auto loaded = m_manager->loadCredentials();
    QVERIFY(loaded);
    QCOMPARE(loaded->account, QStringLiteral("new@velmo.es"));
    QCOMPARE(loaded->credentials.password, QStringLiteral("new"));
    QCOMPARE(loaded->credentials.token, QStringLiteral("t2"));
}

void TestAuthManager::updateReplacesTheAccount()
{
    QVERIFY(m_manager->saveCredentials(QStringLiteral("old@velmo.es"), {QStringLiteral("p"), QStringLiteral("t")}));
    QVERIFY(m_manager->updateCredentials(QStringLiteral("new@velmo.es"), {QStringLiteral("p2"), QStringLiteral("t2")}));
    const auto loaded = m_manager->loadCredentials();
    QVERIFY(loaded);
    QCOMPARE(loaded->account, QStringLiteral("new@velmo.es"));
    QCOMPARE(loaded->credentials, (AuthCredentials{QStringLiteral("p2"), QStringLiteral("t2")}));
}

// The item keeps its account with a blank password and token, which is no remembered
// login: nothing loads.
void TestAuthManager::clearKeepsTheAccountAndBlanksTheSecrets()
{
    QVERIFY(m_manager->saveCredentials(QStringLiteral("ana@velmo.es"), {QStringLiteral("p"), QStringLiteral("t")}));
    QVERIFY(m_manager->clearCredentials(QStringLiteral("ana@velmo.es")));
    const KeychainCopyResult raw = m_store->copy(m_server);
    QVERIFY(raw.item);
    QCOMPARE(raw.item->account, QStringLiteral("ana@velmo.es"));
    QCOMPARE(raw.item->data, QByteArray("{\n    \"password\": \"\",\n    \"token\": \"\"\n}\n"));
    QVERIFY(!m_manager->loadCredentials());
    QCOMPARE(StoredSettings::boolValue(flagKey, true), false);
}

void TestAuthManager::deleteRemovesTheItemAndTheStartupFlag()
{
    QVERIFY(m_manager->saveCredentials(QStringLiteral("ana@velmo.es"), {QStringLiteral("p"), QStringLiteral("t")}));
    QVERIFY(m_manager->deleteCredentials());
    QVERIFY(!m_manager->loadCredentials());
    QCOMPARE(StoredSettings::boolValue(flagKey, true), false);
    QCOMPARE(m_store->copy(m_server).status, KeychainStatus::itemNotFound);
}

void TestAuthManager::undecodableItemCountsAsNoCredentials_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("no token") << QByteArray("{\"password\": \"p\"}");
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
    QCOMPARE(m_store->add(m_server, QStringLiteral("ana@velmo.es"), data), KeychainStatus::success);
    QVERIFY(!m_manager->loadCredentials());
}

void TestAuthManager::anotherServerDoesNotSeeTheItem()
{
    QVERIFY(m_manager->saveCredentials(QStringLiteral("ana@velmo.es"), {QStringLiteral("p"), QStringLiteral("t")}));
    const QString stored = m_server;
    m_server = stored + QStringLiteral("/other");
    QVERIFY(!m_manager->loadCredentials());
    QVERIFY(!m_manager->deleteCredentials());
    m_server = stored;
    QVERIFY(m_manager->loadCredentials());
}

void TestAuthManager::refusingKeychainReportsAndLogsNoSecret()
{
    auto memory = std::make_shared<InMemoryKeychain>();
    memory->failWith(KeychainStatus::notAvailable);
    AuthManager manager(memory, [] { return QStringLiteral("https://pedidos.example/api/"); });

    capturedLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    const bool saved = manager.saveCredentials(QStringLiteral("ana@velmo.es"), {QStringLiteral("SECRET-PW"), QStringLiteral("SECRET-TK")});
    const bool deleted = manager.deleteCredentials();
    qInstallMessageHandler(previous);

    QVERIFY(!saved);
    QVERIFY(!deleted);
    QVERIFY(!manager.loadCredentials());
    QCOMPARE(StoredSettings::boolValue(flagKey, true), false);
    QVERIFY(!capturedLog.isEmpty());
    const QString log = capturedLog.join(QLatin1Char('\n'));
    QVERIFY(!log.contains(QStringLiteral("SECRET")));
    QVERIFY(!log.contains(QStringLiteral("ana@velmo.es")));
}

QTEST_GUILESS_MAIN(TestAuthManager)
#include "tst_authmanager.moc"

// Runs against the real Secret Service that the test command starts (gnome-keyring in a
// private session bus). Each test case works on servers of its own.
#include "platform/keychain/SecretServiceKeychain.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QUuid>

namespace {
QString freshServer()
{
    return QStringLiteral("https://backoffice.example/api/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}
}

class TestSecretServiceKeychain : public QObject {
    Q_OBJECT

private slots:
    void addThenCopyGivesAccountAndData_data();
    void addThenCopyGivesAccountAndData();
    void addRefusesAnExistingItem();
    void updateReplacesAccountAndData();
    void updateWithoutItemChangesNothing();
    void removeDeletesTheItem();
    void serviceNamesKeepTheirItemsApart();
    void worksFromAnotherThread();
    void itemLivesInTheSecretService();
};

void TestSecretServiceKeychain::addThenCopyGivesAccountAndData_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("json") << QStringLiteral("ana@velmo.es") << QByteArray("{\n    \"password\": \"s3cr3t\",\n    \"token\": \"abc\"\n}");
    QTest::newRow("binary with NUL") << QStringLiteral("bea@velmo.es") << QByteArray("\x00\x01\xff\x00", 4);
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("non-ASCII account") << QStringLiteral("José.Muñoz@velmo.es") << QByteArray("ñ€");
}

void TestSecretServiceKeychain::addThenCopyGivesAccountAndData()
{
    QFETCH(QString, account);
    QFETCH(QByteArray, data);
    SecretServiceKeychain keychain;
    const QString server = freshServer();

    QCOMPARE(keychain.add(server, account, data), KeychainStatus::success);
    const KeychainCopyResult result = keychain.copy(server);
    QCOMPARE(result.status, KeychainStatus::success);
    QVERIFY(result.item);
    QCOMPARE(result.item->account, account);
    QCOMPARE(result.item->data, data);
    QCOMPARE(keychain.remove(server), KeychainStatus::success);
}

void TestSecretServiceKeychain::addRefusesAnExistingItem()
{
    SecretServiceKeychain keychain;
    const QString server = freshServer();
    QCOMPARE(keychain.add(server, QStringLiteral("first@velmo.es"), "one"), KeychainStatus::success);
    QCOMPARE(keychain.add(server, QStringLiteral("second@velmo.es"), "two"), KeychainStatus::duplicateItem);
    const KeychainCopyResult result = keychain.copy(server);
    QVERIFY(result.item);
    QCOMPARE(result.item->account, QStringLiteral("first@velmo.es"));
    QCOMPARE(result.item->data, QByteArray("one"));
    keychain.remove(server);
}

void TestSecretServiceKeychain::updateReplacesAccountAndData()
{
    SecretServiceKeychain keychain;
    const QString server = freshServer();
    QCOMPARE(keychain.add(server, QStringLiteral("old@velmo.es"), "old"), KeychainStatus::success);
    QCOMPARE(keychain.update(server, QStringLiteral("new@velmo.es"), "new"), KeychainStatus::success);
    const KeychainCopyResult result = keychain.copy(server);
    QVERIFY(result.item);
    QCOMPARE(result.item->account, QStringLiteral("new@velmo.es"));
    QCOMPARE(result.item->data, QByteArray("new"));
    keychain.remove(server);
}

void TestSecretServiceKeychain::updateWithoutItemChangesNothing()
{
    SecretServiceKeychain keychain;
    const QString server = freshServer();
    QCOMPARE(keychain.update(server, QStringLiteral("x@velmo.es"), "x"), KeychainStatus::itemNotFound);
    QCOMPARE(keychain.copy(server).status, KeychainStatus::itemNotFound);
}

void TestSecretServiceKeychain::removeDeletesTheItem()
{
    SecretServiceKeychain keychain;
    const QString server = freshServer();
    QCOMPARE(keychain.add(server, QStringLiteral("x@velmo.es"), "x"), KeychainStatus::success);
    QCOMPARE(keychain.remove(server), KeychainStatus::success);
    const KeychainCopyResult result = keychain.copy(server);
    QCOMPARE(result.status, KeychainStatus::itemNotFound);
    QVERIFY(!result.item);
    QCOMPARE(keychain.remove(server), KeychainStatus::itemNotFound);
}

void TestSecretServiceKeychain::serviceNamesKeepTheirItemsApart()
{
    SecretServiceKeychain credentials(QStringLiteral("Velmo Pedidos test A"));
    SecretServiceKeychain session(QStringLiteral("Velmo Pedidos test B"));
    const QString server = freshServer();
    QCOMPARE(credentials.add(server, QStringLiteral("a@velmo.es"), "a"), KeychainStatus::success);
    QCOMPARE(session.copy(server).status, KeychainStatus::itemNotFound);
    QCOMPARE(session.add(server, QStringLiteral("b@velmo.es"), "b"), KeychainStatus::success);
    QCOMPARE(credentials.copy(server).item->data, QByteArray("a"));
    QCOMPARE(session.copy(server).item->data, QByteArray("b"));
    credentials.remove(server);
    session.remove(server);
}

void TestSecretServiceKeychain::worksFromAnotherThread()
{
    SecretServiceKeychain keychain;
    const QString server = freshServer();
    KeychainStatus added = KeychainStatus::failed;
    std::optional<InternetPasswordItem> copied;
    QThread *thread = QThread::create([&] {
        added = keychain.add(server, QStringLiteral("t@velmo.es"), "t");
        copied = keychain.copy(server).item;
    });
    thread->start();
    // The calls are made on the main thread, whose loop turns meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 60000);
    thread->wait();
    delete thread;
    QCOMPARE(added, KeychainStatus::success);
    QVERIFY(copied);
    QCOMPARE(copied->account, QStringLiteral("t@velmo.es"));
    keychain.remove(server);
}

void TestSecretServiceKeychain::itemLivesInTheSecretService()
{
    // Proves the store is the desktop's Secret Service, not a file of QtKeychain's
    // plaintext fallback: the libsecret command-line tool finds the item.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
    if (tool.isEmpty())
        QSKIP("secret-tool is not installed");
    const QString service = QStringLiteral("Velmo Pedidos probe ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SecretServiceKeychain keychain(service);
    const QString server = freshServer();
    QCOMPARE(keychain.add(server, QStringLiteral("p@velmo.es"), "p"), KeychainStatus::success);

    QProcess search;
    search.start(tool, {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"), service});
    QVERIFY(search.waitForFinished(20000));
    const QByteArray listing = search.readAllStandardOutput() + search.readAllStandardError();
    QVERIFY2(listing.contains(server.toUtf8()), listing.constData());
    keychain.remove(server);
}

QTEST_GUILESS_MAIN(TestSecretServiceKeychain)
#include "tst_secretservicekeychain.moc"

// Runs against the real Secret Service that the test command starts (gnome-keyring in a
// private session bus), each call answered through the event loop as the app takes it.
// Each test case works on servers of its own.
#include "platform/keychain/SecretServiceKeychain.h"

#include "support/KeychainAnswers.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

namespace {
// The random UUID makes every call's address new, so an item left behind by an earlier run or by a
// case that stopped halfway cannot turn an add into a duplicate or an expected itemNotFound into a
// hit.
QString freshServer()
{
    return QStringLiteral("https://backoffice.example/api/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}
}

// A failed QCOMPARE or QVERIFY returns from the test function at once, so the removal at the end
// of a case is skipped then. Servers of their own keep such a leftover from reaching the other
// cases.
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
    void itemLivesInTheSecretService();
};

// The rows vary the bytes rather than the calls: line breaks and quotes, bytes that are not text,
// nothing at all, and characters beyond ASCII in both account and data.
void TestSecretServiceKeychain::addThenCopyGivesAccountAndData_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("json") << QStringLiteral("ana@velmo.es") << QByteArray("{\n    \"password\": \"s3cr3t\",\n    \"token\": \"abc\"\n}");
    // The length 4 has to be given: without it QByteArray would stop at the first NUL and the row
    // would hold no bytes. 0xff is never valid in UTF-8, so a store that passed the data through
    // text would give back something else.
    QTest::newRow("binary with NUL") << QStringLiteral("bea@velmo.es") << QByteArray("\x00\x01\xff\x00", 4);
    // QCOMPARE takes a null string or byte array as equal to an empty one, so this row asks for an
    // item that exists with empty contents, not for null to come back as null.
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("non-ASCII account") << QStringLiteral("José.Muñoz@velmo.es") << QByteArray("ñ€");
}

void TestSecretServiceKeychain::addThenCopyGivesAccountAndData()
{
    QFETCH(QString, account);
    QFETCH(QByteArray, data);
    SecretServiceKeychain keychain;
    const QString server = freshServer();

    QCOMPARE(KeychainAnswers::add(keychain, server, account, data), KeychainStatus::success);
    const KeychainCopyResult result = KeychainAnswers::copy(keychain, server);
    QCOMPARE(result.status, KeychainStatus::success);
    // Stops the case when there is no item, so the two lines below never reach into an empty one.
    QVERIFY(result.item);
    QCOMPARE(result.item->account, account);
    QCOMPARE(result.item->data, data);
    QCOMPARE(KeychainAnswers::remove(keychain, server), KeychainStatus::success);
}

// The second add names another account and is refused all the same: within one store the server
// alone identifies an item.
void TestSecretServiceKeychain::addRefusesAnExistingItem()
{
    SecretServiceKeychain keychain;
    const QString server = freshServer();
    QCOMPARE(KeychainAnswers::add(keychain, server, QStringLiteral("first@velmo.es"), "one"), KeychainStatus::success);
    QCOMPARE(KeychainAnswers::add(keychain, server, QStringLiteral("second@velmo.es"),
                                  "two"), KeychainStatus::duplicateItem);
    // The status alone would not show whether the refused add had still written something, so the
    // first account and data are read back.
    const KeychainCopyResult result = KeychainAnswers::copy(keychain, server);
    QVERIFY(result.item);
    QCOMPARE(result.item->account, QStringLiteral("first@velmo.es"));
    QCOMPARE(result.item->data, QByteArray("one"));
    KeychainAnswers::remove(keychain, server);
}

void TestSecretServiceKeychain::updateReplacesAccountAndData()
{
    SecretServiceKeychain keychain;
    const QString server = freshServer();
    QCOMPARE(KeychainAnswers::add(keychain, server, QStringLiteral("old@velmo.es"), "old"), KeychainStatus::success);
    QCOMPARE(KeychainAnswers::update(keychain, server, QStringLiteral("new@velmo.es"), "new"), KeychainStatus::success);
    const KeychainCopyResult result = KeychainAnswers::copy(keychain, server);
    QVERIFY(result.item);
    QCOMPARE(result.item->account, QStringLiteral("new@velmo.es"));
    QCOMPARE(result.item->data, QByteArray("new"));
    KeychainAnswers::remove(keychain, server);
}

void TestSecretServiceKeychain::updateWithoutItemChangesNothing()
{
    SecretServiceKeychain keychain;
    const QString server = freshServer();
    QCOMPARE(KeychainAnswers::update(keychain, server, QStringLiteral("x@velmo.es"),
                                     "x"), KeychainStatus::itemNotFound);
    // An update that created the missing item would be found here, whatever status it had
    // returned.
    QCOMPARE(KeychainAnswers::copy(keychain, server).status, KeychainStatus::itemNotFound);
}

// Removing is not silently repeatable: the first call succeeds, the second reports itemNotFound,
// and a copy in between carries neither a success status nor an item.
void TestSecretServiceKeychain::removeDeletesTheItem()
{
    SecretServiceKeychain keychain;
    const QString server = freshServer();
    QCOMPARE(KeychainAnswers::add(keychain, server, QStringLiteral("x@velmo.es"), "x"), KeychainStatus::success);
    QCOMPARE(KeychainAnswers::remove(keychain, server), KeychainStatus::success);
    const KeychainCopyResult result = KeychainAnswers::copy(keychain, server);
    QCOMPARE(result.status, KeychainStatus::itemNotFound);
    QVERIFY(!result.item);
    QCOMPARE(KeychainAnswers::remove(keychain, server), KeychainStatus::itemNotFound);
}

// Both stores use the same server, so only the service name given to the constructor can tell
// their items apart.
void TestSecretServiceKeychain::serviceNamesKeepTheirItemsApart()
{
    SecretServiceKeychain credentials(QStringLiteral("Velmo Pedidos test A"));
    SecretServiceKeychain session(QStringLiteral("Velmo Pedidos test B"));
    const QString server = freshServer();
    QCOMPARE(KeychainAnswers::add(credentials, server, QStringLiteral("a@velmo.es"), "a"), KeychainStatus::success);
    QCOMPARE(KeychainAnswers::copy(session, server).status, KeychainStatus::itemNotFound);
    // Success, where a shared item would give duplicateItem. The copies below then show that "b"
    // did not replace "a".
    QCOMPARE(KeychainAnswers::add(session, server, QStringLiteral("b@velmo.es"), "b"), KeychainStatus::success);
    QCOMPARE(KeychainAnswers::copy(credentials, server).item->data, QByteArray("a"));
    QCOMPARE(KeychainAnswers::copy(session, server).item->data, QByteArray("b"));
    KeychainAnswers::remove(credentials, server);
    KeychainAnswers::remove(session, server);
}

void TestSecretServiceKeychain::itemLivesInTheSecretService()
{
    // Proves the store is the desktop's Secret Service, not a file of QtKeychain's
    // plaintext fallback: the libsecret command-line tool finds the item.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
    if (tool.isEmpty())
        QSKIP("secret-tool is not installed");
    // A service name of its own for each run, because the search below goes by that name and
    // should list this run's item only.
    const QString service = QStringLiteral("Velmo Pedidos probe ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SecretServiceKeychain keychain(service);
    const QString server = freshServer();
    QCOMPARE(KeychainAnswers::add(keychain, server, QStringLiteral("p@velmo.es"), "p"), KeychainStatus::success);

    QProcess search;
    // The attribute called "server" is searched for the service name, not for the address in the
    // variable `server`: the store files its items under the service name there. The address is
    // looked for in the listing afterwards.
    search.start(tool, {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("server"), service});
    QVERIFY(search.waitForFinished(20000));
    // Both streams are joined, so the check holds whichever of them the tool prints the address
    // on, and a failure shows its error messages too.
    const QByteArray listing = search.readAllStandardOutput() + search.readAllStandardError();
    QVERIFY2(listing.contains(server.toUtf8()), listing.constData());
    KeychainAnswers::remove(keychain, server);
}

QTEST_GUILESS_MAIN(TestSecretServiceKeychain)
#include "tst_secretservicekeychain.moc"

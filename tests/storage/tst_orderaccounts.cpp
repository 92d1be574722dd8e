// Whose the orders on the device are: the orders folder is one account's at a time, the
// others' wait aside, whole, on the real disk, until their account logs in again.
#include "storage/OrderAccounts.h"

#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

using Dir = OrderDiskManager::DirectoryName;

namespace {
const QString ana = QStringLiteral("ana@velmo.es");
const QString bea = QStringLiteral("bea@velmo.es");

SaveBrochuresOrder order(const QString &name)
{
    SaveBrochuresOrder made;
    made.filename = name;
    made.idempotencyKey = QStringLiteral("key-") + name;
    return made;
}

QStringList listed(const OrderDiskManager &store)
{
    QStringList names;
    for (Dir directory : OrderDiskManager::allDirectoryNames()) {
        for (const StoredOrderFile &file : store.listOrderFiles<SaveBrochuresOrder>(directory))
            names.append(file.fileName);
    }
    names.sort();
    return names;
}

QStringList waiting(const OrderAccounts &accounts)
{
    QStringList found;
    for (const OrderAccounts::Waiting &account : accounts.waitingAccounts())
        found.append(account.account + QStringLiteral(": %1").arg(account.orders));
    found.sort();
    return found;
}
}

class TestOrderAccounts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        QVERIFY(QDir(OrderDiskManager().ordersDirectoryURL()).removeRecursively());
        QVERIFY(QDir(OrderAccounts::waitingFolder()).removeRecursively());
        m_store = std::make_unique<OrderDiskManager>();
    }

    void aLoginTakesTheOrdersOfItsAccount_data();
    void aLoginTakesTheOrdersOfItsAccount();
    void eachAccountFindsItsOwnOrdersAgain();

private:
    // Saves the draft `name` and the outbox order `name` + " (salida)" as `account`'s, or
    // unrecorded when `account` is empty.
    void keepOrdersOf(const QString &account, const QString &name)
    {
        if (!account.isEmpty())
            QVERIFY(OrderAccounts(*m_store).takeOver(account));
        QVERIFY(m_store->saveOrder(name, order(name), Dir::draft));
        QVERIFY(m_store->saveOrder(name + QStringLiteral(" (salida)"), order(name), Dir::outbox));
    }

    std::unique_ptr<OrderDiskManager> m_store;
};

void TestOrderAccounts::aLoginTakesTheOrdersOfItsAccount_data()
{
    QTest::addColumn<QString>("before"); // whose the orders are ("" before any record)
    QTest::addColumn<QString>("login");
    QTest::addColumn<QStringList>("listedAfter");
    QTest::addColumn<QStringList>("waitingAfter");

    const QStringList viejo{QStringLiteral("Viejo (salida).qzd"), QStringLiteral("Viejo.qzd")};
    QTest::newRow("kept before accounts were recorded: the next login's") << "" << bea << viejo << QStringList();
    QTest::newRow("the same account, written otherwise") << ana << QStringLiteral(" ANA@Velmo.es") << viejo
                                                          << QStringList();
    QTest::newRow("another account: aside, and an empty folder")
        << ana << bea << QStringList() << QStringList{ana + QStringLiteral(": 2")};
}

void TestOrderAccounts::aLoginTakesTheOrdersOfItsAccount()
{
    QFETCH(QString, before);
    QFETCH(QString, login);
    QFETCH(QStringList, listedAfter);
    QFETCH(QStringList, waitingAfter);
    keepOrdersOf(before, QStringLiteral("Viejo"));

    const OrderAccounts accounts(*m_store);
    QVERIFY(accounts.takeOver(login));
    QVERIFY(accounts.belongTo(login));
    QVERIFY(accounts.belongTo(bea) == OrderAccounts::sameAccount(login, bea));
    QCOMPARE(listed(*m_store), listedAfter);
    QCOMPARE(waiting(accounts), waitingAfter);
    // The folder takes the new account's orders as a first start's would.
    QVERIFY(m_store->saveOrder(QStringLiteral("Nuevo"), order(QStringLiteral("Nuevo")), Dir::draft));
    // The same store object, as the app's shared one, reads what is now in place.
    QCOMPARE(OrderAccounts(OrderDiskManager()).owner().value_or(QString()).trimmed().toLower(),
             login.trimmed().toLower());
}

void TestOrderAccounts::eachAccountFindsItsOwnOrdersAgain()
{
    keepOrdersOf(ana, QStringLiteral("De Ana"));
    keepOrdersOf(bea, QStringLiteral("De Bea"));
    const OrderAccounts accounts(*m_store);
    QCOMPARE(listed(*m_store), (QStringList{QStringLiteral("De Bea (salida).qzd"), QStringLiteral("De Bea.qzd")}));
    QCOMPARE(waiting(accounts), QStringList{ana + QStringLiteral(": 2")});

    // Ana's, records and all, as she left them.
    QVERIFY(accounts.takeOver(ana));
    QCOMPARE(listed(*m_store), (QStringList{QStringLiteral("De Ana (salida).qzd"), QStringLiteral("De Ana.qzd")}));
    QCOMPARE(m_store->loadOrder<SaveBrochuresOrder>(QStringLiteral("De Ana.qzd"), Dir::draft)->idempotencyKey,
             std::optional<QString>(QStringLiteral("key-De Ana")));
    QCOMPARE(waiting(accounts), QStringList{bea + QStringLiteral(": 2")});

    // A change of hands cut short between its two moves (the orders folder made anew and
    // empty at the next start): the account's waiting orders take its place.
    QVERIFY(QDir(m_store->ordersDirectoryURL()).removeRecursively());
    m_store = std::make_unique<OrderDiskManager>();
    QVERIFY(!OrderAccounts(*m_store).owner());
    QVERIFY(OrderAccounts(*m_store).takeOver(bea));
    QCOMPARE(listed(*m_store), (QStringList{QStringLiteral("De Bea (salida).qzd"), QStringLiteral("De Bea.qzd")}));
    QVERIFY(OrderAccounts(*m_store).waitingAccounts().isEmpty());
}

QTEST_GUILESS_MAIN(TestOrderAccounts)
#include "tst_orderaccounts.moc"

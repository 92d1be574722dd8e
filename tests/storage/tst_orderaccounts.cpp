// Whose the orders on the device are: the orders folder is one account's at a time, the
// others' wait aside, whole, on the real disk, until their account logs in again. A change
// of hands cut short anywhere (the states it leaves, built on the disk; a real process
// killed at each of its changes of the file system, or refused them from there on) is
// finished or undone by the next takeover, whoever logs in: nothing lost, nothing of one
// account given to another.
#include "storage/OrderAccounts.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/GlobalQueue.h"
#include "storage/StoredOrderTypes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

using Dir = OrderDiskManager::DirectoryName;

namespace {
const QString ana = QStringLiteral("ana@velmo.es");
const QString bea = QStringLiteral("bea@velmo.es");
const QString cris = QStringLiteral("cris@velmo.es");

// The order in progress: its own file first, then its logo and the logo kept aside.
const QStringList inProgressFiles{QStringLiteral("temporalBrochure"), QStringLiteral("temporalBrochureLogo"),
                                  QStringLiteral("temporalBrochurePreviousLogo")};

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

QString documents()
{
    return AppPaths::documents();
}

QString ordersFolder()
{
    return QDir(documents()).filePath(QStringLiteral("orders"));
}

// Where the app puts an account's orders aside.
QString asidePlace(const QString &account)
{
    const QByteArray digest = QCryptographicHash::hash(account.toLower().toUtf8(), QCryptographicHash::Sha256);
    return QDir(OrderAccounts::waitingFolder()).filePath(QString::fromLatin1(digest.toHex().left(32)));
}

QByteArray inProgressContent(const QString &account, const QString &file)
{
    return (account + QLatin1Char(' ') + file).toUtf8();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool moveTo(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFileInfo::exists(from) && QDir().rename(from, to);
}

// The account's orders as the store lists them.
QStringList ordersNamed(const QString &account)
{
    const QString name = account.section(QLatin1Char('@'), 0, 0);
    return {QStringLiteral("De %1 (salida).qzd").arg(name), QStringLiteral("De %1.qzd").arg(name)};
}

// What is wrong with the device once `login` has taken it over, the orders and orders in
// progress of `accounts` (each with its orders, and with an order in progress when in
// `composing`) on it; empty when nothing.
QString problemsAfterTakeOver(const QString &login, const QStringList &accounts, const QStringList &composing)
{
    QStringList problems;
    const OrderDiskManager store;
    const OrderAccounts taken(store);
    if (!taken.belongTo(login))
        problems.append(QStringLiteral("the orders folder is %1's").arg(taken.owner().value_or(QStringLiteral("nobody"))));
    const QStringList expectedListed = accounts.contains(login) ? ordersNamed(login) : QStringList();
    if (listed(store) != expectedListed)
        problems.append(QStringLiteral("listed: %1").arg(listed(store).join(u", ")));
    for (const QString &file : inProgressFiles) {
        const QString path = QDir(documents()).filePath(file);
        const QByteArray expected = composing.contains(login) ? inProgressContent(login, file) : QByteArray();
        if (contentOf(path) != expected || QFileInfo::exists(path) != !expected.isEmpty())
            problems.append(QStringLiteral("%1 in the documents folder: \"%2\"").arg(file, QString::fromUtf8(contentOf(path))));
        if (QFileInfo::exists(QDir(ordersFolder()).filePath(file)))
            problems.append(QStringLiteral("%1 still inside the orders folder").arg(file));
    }
    // Every other account's orders and order in progress, whole, in a waiting folder of its own.
    QStringList expectedWaiting;
    for (const QString &account : accounts) {
        if (OrderAccounts::sameAccount(account, login))
            continue;
        const int orders = 2 + (composing.contains(account) ? 1 : 0);
        expectedWaiting.append(account + QStringLiteral(": %1").arg(orders));
        QStringList found;
        QStringList inProgressFound;
        QDirIterator places(OrderAccounts::waitingFolder(), QDir::Dirs | QDir::NoDotAndDotDot);
        while (places.hasNext()) {
            const QString place = places.next();
            if (contentOf(QDir(place).filePath(OrderAccounts::recordFileName())).trimmed() != account.toUtf8())
                continue;
            QDirIterator files(place, {QStringLiteral("*.qzd")}, QDir::Files, QDirIterator::Subdirectories);
            while (files.hasNext())
                found.append(QFileInfo(files.next()).fileName());
            for (const QString &file : inProgressFiles) {
                if (contentOf(QDir(place).filePath(file)) == inProgressContent(account, file))
                    inProgressFound.append(file);
            }
        }
        found.sort();
        if (found != ordersNamed(account))
            problems.append(QStringLiteral("%1's waiting orders: %2").arg(account, found.join(u", ")));
        if (inProgressFound != (composing.contains(account) ? inProgressFiles : QStringList()))
            problems.append(QStringLiteral("%1's order in progress aside: %2").arg(account, inProgressFound.join(u", ")));
    }
    expectedWaiting.sort();
    if (waiting(taken) != expectedWaiting)
        problems.append(QStringLiteral("waiting: %1").arg(waiting(taken).join(u", ")));
    return problems.join(u"; ");
}
}

class TestOrderAccounts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        OrderAccounts::setOrderInProgress({inProgressFiles, {}, [this] { ++m_forgotten; }});
    }
    void init()
    {
        QVERIFY(QDir(OrderDiskManager().ordersDirectoryURL()).removeRecursively());
        QVERIFY(QDir(OrderAccounts::waitingFolder()).removeRecursively());
        for (const QString &file : inProgressFiles)
            QFile::remove(QDir(documents()).filePath(file));
        m_store = std::make_unique<OrderDiskManager>();
        m_forgotten = 0;
    }

    void aLoginTakesTheOrdersOfItsAccount_data();
    void aLoginTakesTheOrdersOfItsAccount();
    void eachAccountFindsItsOwnOrdersAgain();
    void theOrderInProgressGoesAndComesWithItsOrders();
    void aChangeCutShortIsFinishedOrUndone_data();
    void aChangeCutShortIsFinishedOrUndone();
    void anOrdersFolderWithoutOrdersKeepsWhatItHolds_data();
    void anOrdersFolderWithoutOrdersKeepsWhatItHolds();
    void aKillAtAnyChangeOfAChangeOfHandsLosesAndMixesNothing_data();
    void aKillAtAnyChangeOfAChangeOfHandsLosesAndMixesNothing();
    void aDiskThatStopsTakingChangesLeavesTheOrdersWholeAndSaysSo_data();
    void aDiskThatStopsTakingChangesLeavesTheOrdersWholeAndSaysSo();
    void theWaitingCountIsMadeOffTheCallingThreadOncePerChange();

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
    // `account` logs in, keeps its orders and composes an order (when `composing`).
    void useAs(const QString &account, bool composing)
    {
        keepOrdersOf(account, QStringLiteral("De ") + account.section(QLatin1Char('@'), 0, 0));
        for (const QString &file : inProgressFiles) {
            if (composing)
                QVERIFY(writeFile(QDir(documents()).filePath(file), inProgressContent(account, file)));
        }
    }
    // The device before the change: Bea's orders (and her order in progress) aside when
    // `beaWaits`, Ana's in use, with her order in progress.
    void deviceBeforeTheChange(bool beaWaits)
    {
        if (beaWaits)
            useAs(bea, true);
        useAs(ana, true);
    }
    // Runs the probe (a start that logs in as `account`) with `environment`; its words.
    QString runProbe(const QString &account, const QStringList &environment, bool *killed);

    std::unique_ptr<OrderDiskManager> m_store;
    int m_forgotten = 0;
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

void TestOrderAccounts::theOrderInProgressGoesAndComesWithItsOrders()
{
    deviceBeforeTheChange(true);
    QVERIFY(OrderAccounts(*m_store).holdsOrderInProgress());
    QCOMPARE(m_forgotten, 1);
    QCOMPARE(problemsAfterTakeOver(ana, {ana, bea}, {ana, bea}), QString());
    // Each change puts one aside and brings the other back, and forgets what memory held.
    QVERIFY(OrderAccounts(*m_store).takeOver(bea));
    QCOMPARE(problemsAfterTakeOver(bea, {ana, bea}, {ana, bea}), QString());
    QCOMPARE(m_forgotten, 2);
    QVERIFY(OrderAccounts(*m_store).takeOver(cris));
    QCOMPARE(problemsAfterTakeOver(cris, {ana, bea}, {ana, bea}), QString());
    QVERIFY(!OrderAccounts(*m_store).holdsOrderInProgress());
    QVERIFY(OrderAccounts(*m_store).takeOver(ana));
    QCOMPARE(problemsAfterTakeOver(ana, {ana, bea}, {ana, bea}), QString());
}

void TestOrderAccounts::aChangeCutShortIsFinishedOrUndone_data()
{
    QTest::addColumn<bool>("beaWaits");
    // How far Ana's change to Bea got: the order in progress's files put with Ana's orders,
    // whether the orders folder went aside, came back as Bea's, and how many of Bea's
    // files went back to the documents folder.
    QTest::addColumn<int>("anasJoined");
    QTest::addColumn<bool>("anasAside");
    QTest::addColumn<bool>("beasInPlace");
    QTest::addColumn<int>("beasBack");
    QTest::addColumn<QString>("login");

    struct Point {
        const char *name;
        bool beaWaits;
        int anasJoined;
        bool anasAside;
        bool beasInPlace;
        int beasBack;
    };
    const Point points[] = {
        {"nothing moved yet", true, 0, false, false, 0},
        {"one file of Ana's order in progress with her orders", true, 1, false, false, 0},
        {"all of Ana's order in progress with her orders", true, 3, false, false, 0},
        {"Ana's orders aside, the orders folder made anew at the start", true, 3, true, false, 0},
        {"Bea's orders in place, her order in progress inside them", true, 3, true, true, 0},
        {"one file of Bea's order in progress back", true, 3, true, true, 1},
        {"the change over", true, 3, true, true, 3},
        {"a fresh folder for Bea made ready", false, 0, false, false, 0},
        {"Ana's orders aside, Bea's fresh folder ready", false, 3, true, false, 0},
        {"Bea's fresh folder in place", false, 3, true, true, 0},
    };
    for (const Point &point : points) {
        for (const QString &login : {ana, bea, cris}) {
            QTest::addRow("%s, then %s logs in", point.name, qPrintable(login))
                << point.beaWaits << point.anasJoined << point.anasAside << point.beasInPlace << point.beasBack << login;
        }
    }
}

void TestOrderAccounts::aChangeCutShortIsFinishedOrUndone()
{
    QFETCH(bool, beaWaits);
    QFETCH(int, anasJoined);
    QFETCH(bool, anasAside);
    QFETCH(bool, beasInPlace);
    QFETCH(int, beasBack);
    QFETCH(QString, login);
    deviceBeforeTheChange(beaWaits);
    const QString orders = ordersFolder();
    // Built by hand as each step leaves it.
    if (!beaWaits) {
        QVERIFY(writeFile(QDir(asidePlace(bea)).filePath(OrderAccounts::recordFileName()), bea.toUtf8()));
    }
    for (int n = 0; n < anasJoined; ++n)
        QVERIFY(moveTo(QDir(documents()).filePath(inProgressFiles.at(n)), QDir(orders).filePath(inProgressFiles.at(n))));
    if (anasAside)
        QVERIFY(moveTo(orders, asidePlace(ana)));
    if (beasInPlace)
        QVERIFY(moveTo(asidePlace(bea), orders));
    for (int n = 0; n < beasBack; ++n)
        QVERIFY(moveTo(QDir(orders).filePath(inProgressFiles.at(n)), QDir(documents()).filePath(inProgressFiles.at(n))));

    // The next start makes the store's folders, then the login takes the orders over.
    m_store = std::make_unique<OrderDiskManager>();
    QVERIFY(OrderAccounts(*m_store).takeOver(login));
    const QStringList accounts = beaWaits ? QStringList{ana, bea} : QStringList{ana};
    QCOMPARE(problemsAfterTakeOver(login, accounts, beaWaits ? QStringList{ana, bea} : QStringList{ana}), QString());
    // And the device goes on changing hands as before.
    for (const QString &next : {bea, ana, cris}) {
        QVERIFY(OrderAccounts(*m_store).takeOver(next));
        QCOMPARE(problemsAfterTakeOver(next, accounts, beaWaits ? QStringList{ana, bea} : QStringList{ana}), QString());
    }
}

void TestOrderAccounts::anOrdersFolderWithoutOrdersKeepsWhatItHolds_data()
{
    QTest::addColumn<QString>("file"); // inside the orders folder
    QTest::newRow("a damaged file") << QStringLiteral("draft_orders/SaveBrochuresOrder/Pedido roto.qzd~");
    QTest::newRow("a sync mark") << QStringLiteral("draft_orders/SaveBrochuresOrder/.sync/Pedido.qzd.accepted");
    QTest::newRow("a creation record") << QStringLiteral("outbox_orders/SaveBrochuresOrder/.created/Pedido.qzd");
    QTest::newRow("a file at the top") << QStringLiteral("notas.txt");
}

void TestOrderAccounts::anOrdersFolderWithoutOrdersKeepsWhatItHolds()
{
    QFETCH(QString, file);
    useAs(bea, false);
    useAs(ana, false);
    // Ana's orders aside, the orders folder made anew, and something in it nobody recorded.
    QVERIFY(moveTo(ordersFolder(), asidePlace(ana)));
    m_store = std::make_unique<OrderDiskManager>();
    const QString path = QDir(ordersFolder()).filePath(file);
    QVERIFY(writeFile(path, "lo que había"));

    QVERIFY(OrderAccounts(*m_store).takeOver(bea));
    QCOMPARE(contentOf(path), QByteArray("lo que había"));
    QVERIFY(OrderAccounts(*m_store).belongTo(bea));
    // Nothing of anyone's lost: Bea's and Ana's orders wait, and come back with their account.
    for (const QString &next : {ana, bea}) {
        QVERIFY(OrderAccounts(*m_store).takeOver(next));
        QCOMPARE(listed(*m_store), ordersNamed(next));
    }
    QDirIterator kept(OrderAccounts::waitingFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bool found = false;
    while (kept.hasNext())
        found = contentOf(kept.next()) == "lo que había" || found;
    QVERIFY2(found, "what the orders folder held is gone");
}

QString TestOrderAccounts::runProbe(const QString &account, const QStringList &environment, bool *killed)
{
    QProcess probe;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("VELMO_PROBE_IN_PROGRESS"), inProgressFiles.join(QLatin1Char(',')));
    for (const QString &setting : environment)
        variables.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    probe.setProcessEnvironment(variables);
    probe.start(QStringLiteral(ORDERACCOUNTS_PROBE),
                {QCoreApplication::organizationName(), QCoreApplication::applicationName(), account});
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished(5000);
    }
    *killed = probe.exitStatus() == QProcess::CrashExit;
    return QString::fromUtf8(probe.readAllStandardOutput() + probe.readAllStandardError());
}

void TestOrderAccounts::aKillAtAnyChangeOfAChangeOfHandsLosesAndMixesNothing_data()
{
    QTest::addColumn<bool>("beaWaits");
    QTest::addColumn<QString>("login");
    for (bool beaWaits : {true, false}) {
        for (const QString &login : {ana, bea, cris}) {
            QTest::addRow("%s, then %s logs in", beaWaits ? "Bea's orders waiting" : "Bea new to the device",
                          qPrintable(login))
                << beaWaits << login;
        }
    }
}

void TestOrderAccounts::aKillAtAnyChangeOfAChangeOfHandsLosesAndMixesNothing()
{
    QFETCH(bool, beaWaits);
    QFETCH(QString, login);
    const QStringList accounts = beaWaits ? QStringList{ana, bea} : QStringList{ana};
    // Killed right before its first change, its second, … until one run ends unkilled.
    for (int at = 1;; ++at) {
        init();
        deviceBeforeTheChange(beaWaits);
        bool killed = false;
        const QString said = runProbe(bea, {QStringLiteral("VELMO_PROBE_KILL_AT=%1").arg(at)}, &killed);
        QVERIFY2(killed || said.startsWith(QLatin1String("taken")), qPrintable(said));
        m_store = std::make_unique<OrderDiskManager>();
        QVERIFY(OrderAccounts(*m_store).takeOver(login));
        const QString problems = problemsAfterTakeOver(login, accounts, accounts);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("killed at change %1: %2").arg(at).arg(problems)));
        if (!killed)
            break;
        QVERIFY2(at < 200, "the change of hands never ended");
    }
}

void TestOrderAccounts::aDiskThatStopsTakingChangesLeavesTheOrdersWholeAndSaysSo_data()
{
    QTest::addColumn<bool>("beaWaits");
    QTest::newRow("Bea's orders waiting") << true;
    QTest::newRow("Bea new to the device") << false;
}

void TestOrderAccounts::aDiskThatStopsTakingChangesLeavesTheOrdersWholeAndSaysSo()
{
    QFETCH(bool, beaWaits);
    const QStringList accounts = beaWaits ? QStringList{ana, bea} : QStringList{ana};
    for (int from = 1;; ++from) {
        init();
        deviceBeforeTheChange(beaWaits);
        bool killed = false;
        const QString said = runProbe(bea, {QStringLiteral("VELMO_PROBE_FAIL_FROM=%1").arg(from)}, &killed);
        QVERIFY2(!killed, qPrintable(said));
        if (said.startsWith(QLatin1String("taken")))
            break;
        QVERIFY2(said.startsWith(QLatin1String("refused")), qPrintable(said));
        // Refused: Ana's orders as they were, or, where they could not be put back, the
        // log says what stayed where.
        const QString asBefore = problemsAfterTakeOver(ana, accounts, accounts);
        const bool told = said.contains(QLatin1String("cannot be put back"))
                          || said.contains(QLatin1String("stays with its account's orders"));
        QVERIFY2(asBefore.isEmpty() || told,
                 qPrintable(QStringLiteral("refused from change %1 without a word: %2 (%3)").arg(from).arg(asBefore, said)));
        // Whoever logs in next, with a disk that takes changes again, finds it whole.
        m_store = std::make_unique<OrderDiskManager>();
        QVERIFY(OrderAccounts(*m_store).takeOver(bea));
        QVERIFY2(problemsAfterTakeOver(bea, accounts, accounts).isEmpty(),
                 qPrintable(QStringLiteral("refused from change %1: %2").arg(from).arg(problemsAfterTakeOver(bea, accounts, accounts))));
        QVERIFY2(from < 200, "the change of hands never ended");
    }
}

void TestOrderAccounts::theWaitingCountIsMadeOffTheCallingThreadOncePerChange()
{
    useAs(ana, true);
    useAs(bea, false);
    // Right after the change a worker counts; the answer comes on this thread, and the
    // count made then is the one every later call takes until the next change.
    QList<OrderAccounts::Waiting> answered;
    bool answeredHere = false;
    QObject receiver;
    OrderAccounts::waitingAccounts(&receiver, [&](const QList<OrderAccounts::Waiting> &waiting) {
        answered = waiting;
        answeredHere = QThread::currentThread() == thread();
    });
    QTRY_VERIFY_WITH_TIMEOUT(!answered.isEmpty(), 10000);
    QVERIFY(answeredHere);
    QCOMPARE(answered, (QList<OrderAccounts::Waiting>{{ana, 3}}));

    // Counted already: the answer comes at once.
    bool atOnce = false;
    OrderAccounts::waitingAccounts(&receiver, [&](const QList<OrderAccounts::Waiting> &) { atOnce = true; });
    QVERIFY(atOnce);

    // Another change: the count follows it.
    QVERIFY(OrderAccounts(*m_store).takeOver(cris));
    answered.clear();
    OrderAccounts::waitingAccounts(&receiver, [&](const QList<OrderAccounts::Waiting> &waiting) { answered = waiting; });
    QTRY_COMPARE_WITH_TIMEOUT(answered.size(), 2, 10000);
    QCOMPARE(waiting(OrderAccounts(*m_store)), (QStringList{ana + QStringLiteral(": 3"), bea + QStringLiteral(": 2")}));

    // A receiver gone before the count ends gets nothing.
    QVERIFY(QDir(OrderAccounts::waitingFolder()).removeRecursively());
    bool late = false;
    {
        QObject gone;
        OrderAccounts::waitingAccounts(&gone, [&](const QList<OrderAccounts::Waiting> &) { late = true; });
    }
    QVERIFY(GlobalQueue::waitForDone(10000));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!late);
    QVERIFY(OrderAccounts(*m_store).waitingAccounts().isEmpty());
}

QTEST_GUILESS_MAIN(TestOrderAccounts)
#include "tst_orderaccounts.moc"

// How the saved list joins the order files with the server's cloud drafts, and the
// order of both lists: rows of the files and an answer in, the listed rows out.
#include "core/base/JSONCoders.h"
#include "orders/list/SavedOrderRow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Dir = OrderDiskManager::DirectoryName;

namespace {
// Defaults to 10:00, an hour after the fixed 09:00 of the server's orders, so a file of the same
// day counts as newer unless a test passes hour 9 to make the dates equal.
const QDateTime may(int day, int hour = 10)
{
    return QDateTime(QDate(2024, 5, day), QTime(hour, 0));
}

// Goes through brochureFileRow instead of filling a row by hand, so the state follows from the
// folder. Without a number the file cannot be paired with a cloud order.
SavedOrderRow brochureFile(const QString &name, Dir dir, std::optional<qint64> number, const QDateTime &date,
                           BrochureType type = BrochureType::beer)
{
    SaveBrochuresOrder order;
    order.orderIdentifier = number;
    order.menu.orderType = type;
    return brochureFileRow(order, name, dir, date);
}

SavedOrderRow textileFile(const QString &name, Dir dir, std::optional<qint64> number, const QDateTime &date)
{
    SaveTextileOrder order;
    order.orderIdentifier = number;
    return textileFileRow(order, name, dir, date);
}

// "<id>/<state>/<type>/<name>/<token>", dated "<day>-05-2024 09:00:00".
QJsonObject server(qint64 id, int state, int type, const QString &name, const QString &token, int day = 1)
{
    // The day is padded to two digits, so day 1 gives "01-05-2024 09:00:00". In these tests state
    // 12 makes an order a cloud draft, which belongs to the saved list, and the other states used
    // make it a sent order.
    return QJsonObject{{"id", id},       {"fecha", QStringLiteral("%1-05-2024 09:00:00").arg(day, 2, 10, QLatin1Char('0'))},
                       {"can_demand_qr", false}, {"tipo", "t"}, {"tipoId", type}, {"estado", "e"},
                       {"estadoId", state}, {"name_archive_tablet", name}, {"token", token}};
}

QJsonObject serverTextile(qint64 id, int state, const QString &name, int day = 1)
{
    return QJsonObject{{"id", id},           {"application_type_id", 8},
                       {"fecha", QStringLiteral("%1-05-2024 09:00:00").arg(day, 2, 10, QLatin1Char('0'))},
                       {"token", "tx"},      {"estado", "e"},
                       {"estadoId", state},  {"name_archive_tablet", name},
                       {"typography_id", 1}};
}

// Writes the orders to JSON text and decodes them again, so the merge gets an answer as the
// decoder builds it. Both list keys are written even when empty; a test for missing lists has to
// decode a text of its own.
OrderList answer(const QJsonArray &brochure, const QJsonArray &textile = {})
{
    const QJsonObject json{{"resumen", QJsonObject{}}, {"pedidos", brochure}, {"pedidos_textil", textile}};
    return decodeJSON<OrderList>(QJsonDocument(json).toJson()).value();
}

QString number(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

// State, name, folder, day, local number, server record ("id:token"), and whether the
// orders inside carry the row's state.
QString describe(const SavedOrderRow &row)
{
    // For example "Sincronizado|Bar Pepe.qzd|draft_orders|9|57|57:c57|" is a synced file of the
    // 9th with number 57, joined to server order 57 with token c57. The last field is empty when
    // the states agree, hence the closing bar.
    QString local = QStringLiteral("-");
    QString remote = QStringLiteral("-");
    bool consistent = true;
    if (row.brochureOrder) {
        local = number(row.brochureOrder->orderIdentifier);
        // The order inside holds its state as an optional, so one that was left unset differs from
        // the row's state and is reported as well.
        consistent = consistent && row.brochureOrder->syncState == row.syncState;
    }
    if (row.textileOrder) {
        local = number(row.textileOrder->orderIdentifier);
        consistent = consistent && row.textileOrder->syncState == row.syncState;
    }
    if (row.brochureServerOrder) {
        remote = QString::number(row.brochureServerOrder->id) + QLatin1Char(':') + row.brochureServerOrder->token;
        consistent = consistent && row.brochureServerOrder->syncState == row.syncState;
    }
    if (row.textileServerOrder) {
        // Textile records are shown by id alone, so 88 and not 88:tx.
        remote = QString::number(row.textileServerOrder->id);
        consistent = consistent && row.textileServerOrder->syncState == row.syncState;
    }
    // A row without a folder has no file on the device and comes from the cloud.
    const QString folder = !row.state ? QStringLiteral("cloud") : OrderDiskManager::rawValue(*row.state);
    return QStringList{rawValue(row.syncState), row.filename, folder, row.date.toString(QStringLiteral("d")), local,
                       remote, consistent ? QString() : QStringLiteral("INCONSISTENT")}
        .join(QLatin1Char('|'));
}
}

// The tests feed mergeOrderList with file rows and a decoded answer and mostly compare describe()
// strings, which show order, pairing and states at once. The large test takes small merges as its
// reference, so it relies on the rules that the table of small cases pins down.
class TestSavedOrderRows : public QObject {
    Q_OBJECT
private slots:
    void mergeListsEachOrderOnce_data()
    {
        QTest::addColumn<QList<SavedOrderRow>>("local");
        QTest::addColumn<QJsonArray>("brochure");
        QTest::addColumn<QJsonArray>("textile");
        QTest::addColumn<QStringList>("expected");

        // The draft takes the server record but keeps its own name and date: the 9th is listed,
        // not the cloud's 20th.
        QTest::newRow("draft 57 with cloud draft 57")
            << QList<SavedOrderRow>{brochureFile("Bar Pepe.qzd", Dir::draft, 57, may(9))}
            << QJsonArray{server(57, 12, 1, "En la nube", "c57", 20)} << QJsonArray{}
            << QStringList{"Sincronizado|Bar Pepe.qzd|draft_orders|9|57|57:c57|"};
        // The second cloud order gets no row of its own either, once a file stands for its number
        // and kind.
        QTest::newRow("two cloud orders with one number: the first is attached")
            << QList<SavedOrderRow>{brochureFile("A.qzd", Dir::draft, 57, may(9))}
            << QJsonArray{server(57, 12, 1, "uno", "first"), server(57, 12, 1, "dos", "second")} << QJsonArray{}
            << QStringList{"Sincronizado|A.qzd|draft_orders|9|57|57:first|"};
        QTest::newRow("a draft without number stays apart")
            << QList<SavedOrderRow>{brochureFile("A.qzd", Dir::draft, std::nullopt, may(9))}
            << QJsonArray{server(57, 12, 1, "nube", "c")} << QJsonArray{}
            << QStringList{"Guardado|A.qzd|draft_orders|9|-|-|", "Nube|nube|cloud|1|-|57:c|"};
        // An outbox order is not joined even though both have 57, so it keeps its pending state
        // and the cloud draft is listed with no local number.
        QTest::newRow("an outbox order with a cloud number stays pending")
            << QList<SavedOrderRow>{brochureFile("Sin enviar.qzd", Dir::outbox, 57, may(9))}
            << QJsonArray{server(57, 12, 1, "nube", "c")} << QJsonArray{}
            << QStringList{"Pendiente de envío|Sin enviar.qzd|outbox_orders|9|57|-|", "Nube|nube|cloud|1|-|57:c|"};
        // The first listed draft stands for the number; B.qzd is left out of the listing, though
        // it is a file of its own.
        QTest::newRow("two drafts of one number: one row")
            << QList<SavedOrderRow>{brochureFile("A.qzd", Dir::draft, 57, may(9)),
                                    brochureFile("B.qzd", Dir::draft, 57, may(8))}
            << QJsonArray{server(57, 12, 1, "nube", "c")} << QJsonArray{}
            << QStringList{"Sincronizado|A.qzd|draft_orders|9|57|57:c|"};
        // Pairing goes by the number alone, so the file takes record 57:c although the kinds
        // differ. Dropping the cloud's row needs the same kind too, so that row stays, marked as
        // synced and with local number 57.
        QTest::newRow("one number, two brochure kinds: both stay")
            << QList<SavedOrderRow>{brochureFile("A.qzd", Dir::draft, 57, may(9))}
            << QJsonArray{server(57, 12, 15, "vitrina", "c")} << QJsonArray{}
            << QStringList{"Sincronizado|A.qzd|draft_orders|9|57|57:c|", "Sincronizado|vitrina|cloud|1|57|57:c|"};
        // With no file of the number, duplicates from the cloud are kept, unlike the two drafts of
        // one number above.
        QTest::newRow("two cloud rows of one number: both stay")
            << QList<SavedOrderRow>{} << QJsonArray{server(57, 12, 1, "uno", "a", 3), server(57, 12, 1, "dos", "b", 2)}
            << QJsonArray{} << QStringList{"Nube|uno|cloud|3|-|57:a|", "Nube|dos|cloud|2|-|57:b|"};
        // Order 89 is in state 3 and so counts as sent, which keeps it out of the saved rows.
        QTest::newRow("a textile draft with its cloud copy")
            << QList<SavedOrderRow>{textileFile("Polos.qzd", Dir::draft, 88, may(9))} << QJsonArray{}
            << QJsonArray{serverTextile(88, 12, "Polos"), serverTextile(89, 3, "enviado")}
            << QStringList{"Sincronizado|Polos.qzd|draft_orders|9|88|88|"};
        // The call may(9, 9) gives 09:00, the very time server() writes, so all four dates are
        // equal and the order of gathering decides.
        QTest::newRow("equal dates keep the gathering order, device rows first")
            << QList<SavedOrderRow>{brochureFile("draft.qzd", Dir::draft, std::nullopt, may(9, 9)),
                                    brochureFile("outbox.qzd", Dir::outbox, std::nullopt, may(9, 9)),
                                    textileFile("polo.qzd", Dir::draft, std::nullopt, may(9, 9))}
            << QJsonArray{server(7, 12, 1, "nube", "c", 9)} << QJsonArray{}
            << QStringList{"Guardado|draft.qzd|draft_orders|9|-|-|", "Pendiente de envío|outbox.qzd|outbox_orders|9|-|-|",
                           "Guardado|polo.qzd|draft_orders|9|-|-|", "Nube|nube|cloud|9|-|7:c|"};
        QTest::newRow("a cloud draft later than every file comes first")
            << QList<SavedOrderRow>{brochureFile("draft.qzd", Dir::draft, std::nullopt, may(9))}
            << QJsonArray{server(7, 12, 1, "", "c", 20)} << QJsonArray{}
            << QStringList{"Nube||cloud|20|-|7:c|", "Guardado|draft.qzd|draft_orders|9|-|-|"};
        // The files as a reading lists them, newest first: the cloud's rows go in among
        // them by date, after a file of the same date, and a paired draft keeps its place.
        QTest::newRow("cloud drafts go in among files listed newest first")
            << QList<SavedOrderRow>{brochureFile("d20.qzd", Dir::draft, std::nullopt, may(20)),
                                    brochureFile("o15.qzd", Dir::outbox, std::nullopt, may(15, 9)),
                                    brochureFile("d10.qzd", Dir::draft, 61, may(10)),
                                    textileFile("t5.qzd", Dir::draft, std::nullopt, may(5))}
            << QJsonArray{server(70, 12, 1, "n25", "a", 25), server(71, 12, 1, "n15", "b", 15),
                          server(61, 12, 1, "n61", "p", 12), server(72, 12, 1, "n1", "c", 1)}
            << QJsonArray{serverTextile(80, 12, "x7", 7)}
            << QStringList{"Nube|n25|cloud|25|-|70:a|", "Guardado|d20.qzd|draft_orders|20|-|-|",
                           "Pendiente de envío|o15.qzd|outbox_orders|15|-|-|", "Nube|n15|cloud|15|-|71:b|",
                           "Sincronizado|d10.qzd|draft_orders|10|61|61:p|", "Nube|x7|cloud|7|-|80|",
                           "Guardado|t5.qzd|draft_orders|5|-|-|", "Nube|n1|cloud|1|-|72:c|"};
        // The files come in as 3, 9, 6 and leave as 9, 6, 3, with the cloud's 5 before the 3. The
        // paired draft is listed under its own 9th, not the cloud's 30th.
        QTest::newRow("files listed in another order are sorted with the cloud's rows")
            << QList<SavedOrderRow>{brochureFile("d3.qzd", Dir::draft, std::nullopt, may(3)),
                                    brochureFile("d9.qzd", Dir::draft, 57, may(9)),
                                    brochureFile("o6.qzd", Dir::outbox, std::nullopt, may(6))}
            << QJsonArray{server(57, 12, 1, "n57", "p", 30), server(58, 12, 1, "n5", "c", 5)} << QJsonArray{}
            << QStringList{"Sincronizado|d9.qzd|draft_orders|9|57|57:p|", "Pendiente de envío|o6.qzd|outbox_orders|6|-|-|",
                           "Nube|n5|cloud|5|-|58:c|", "Guardado|d3.qzd|draft_orders|3|-|-|"};
    }

    void mergeListsEachOrderOnce()
    {
        QFETCH(QList<SavedOrderRow>, local);
        QFETCH(QJsonArray, brochure);
        QFETCH(QJsonArray, textile);
        QFETCH(QStringList, expected);
        QStringList listed;
        for (const SavedOrderRow &row : mergeOrderList(local, answer(brochure, textile)).savedRows)
            listed.append(describe(row));
        QCOMPARE(listed, expected);
    }

    // Five thousand files and 1,600 cloud drafts, made of small pieces whose numbers
    // no other piece uses: the whole merges into what each piece merges into on its own
    // (every pairing, first-of-a-number and duplicate rule taken at that size), newest first.
    void fiveThousandFilesMergeAsEachPieceDoes()
    {
        const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
        QList<SavedOrderRow> local;
        QJsonArray cloudBrochures;
        QJsonArray cloudTextiles;
        QList<std::pair<QDateTime, QString>> expected;
        for (int piece = 0; piece < 2000; ++piece) {
            // One number per piece, from 100000 to 101999, so no pairing can cross from one piece
            // to another.
            const qint64 n = 100000 + piece;
            // Pieces lie a minute apart and their files at most three seconds after it, so file
            // dates do not repeat. Pieces run from oldest to newest, which means the joined files
            // are not in listing order and the merge has to sort them.
            const QDateTime at = start.addSecs(piece * 60);
            const auto dated = [&at](int second) { return at.addSecs(second); };
            QList<SavedOrderRow> own;
            QJsonArray brochures;
            QJsonArray textiles;
            const QString tag = QString::number(piece);
            // Every five pieces bring ten files (1, 2, 2, 2 and 3) and four cloud drafts; 2000
            // pieces therefore make 4000 files, 1200 cloud brochures and 400 cloud textiles.
            switch (piece % 5) {
            case 0: // a draft and its cloud copy
                own << brochureFile("A" + tag, Dir::draft, n, dated(1));
                brochures << server(n, 12, 1, "nube" + tag, "c" + tag);
                break;
            case 1: // two drafts of one number and its cloud copy
                own << brochureFile("A" + tag, Dir::draft, n, dated(2)) << brochureFile("B" + tag, Dir::draft, n, dated(1));
                brochures << server(n, 12, 1, "nube" + tag, "c" + tag);
                break;
            case 2: // an outbox order carrying a cloud number, and a draft without one
                own << brochureFile("S" + tag, Dir::outbox, n, dated(2))
                    << brochureFile("D" + tag, Dir::draft, std::nullopt, dated(1));
                // Not joined to the outbox order, so this cloud draft gets a row of its own; it is
                // the one case of the five that lists a cloud row.
                brochures << server(n, 12, 1, "nube" + tag, "c" + tag);
                break;
            case 3: // a textile draft with its cloud copy, and a brochure of the same number
                own << textileFile("T" + tag, Dir::draft, n, dated(2)) << brochureFile("E" + tag, Dir::draft, n, dated(1));
                textiles << serverTextile(n, 12, "polos" + tag);
                break;
            default: // drafts without a cloud copy
                own << brochureFile("F" + tag, Dir::draft, n, dated(3)) << brochureFile("G" + tag, Dir::outbox, n, dated(2))
                    << brochureFile("H" + tag, Dir::draft, std::nullopt, dated(1));
                break;
            }
            // Cloud rows are dated by the server's day: later than every file of theirs.
            for (const SavedOrderRow &row : mergeOrderList(own, answer(brochures, textiles)).savedRows)
                expected.append({row.date, describe(row)});
            local << own;
            for (const QJsonValue &order : std::as_const(brochures))
                cloudBrochures.append(order);
            for (const QJsonValue &order : std::as_const(textiles))
                cloudTextiles.append(order);
        }
        QCOMPARE(local.size(), 4000);
        // Topped up to five thousand with drafts of numbers of their own.
        for (int extra = 0; local.size() < 5000; ++extra) {
            // These 1000 drafts are numbered from 900000, clear of the pieces' numbers. They start
            // a day before the first piece and go back a second each, so they end up last and in
            // the order they are added.
            const SavedOrderRow row = brochureFile("X" + QString::number(extra), Dir::draft, 900000 + extra,
                                                   start.addDays(-1).addSecs(-extra));
            local << row;
            // Merged alone with an empty answer, so the text holds the state a merge gives to a
            // file without a cloud copy.
            expected.append({row.date, describe(mergeOrderList({row}, answer({})).savedRows.first())});
        }
        // The sort has to be stable: the 400 cloud rows listed by the outbox pieces all carry 1
        // May, 09:00, and must stay in the order of the pieces, which is also their order in the
        // joined answer.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        QStringList wanted;
        for (const auto &[date, text] : std::as_const(expected))
            wanted.append(text);

        const MergedOrderLists merged = mergeOrderList(local, answer(cloudBrochures, cloudTextiles));
        QStringList listed;
        for (const SavedOrderRow &row : merged.savedRows)
            listed.append(describe(row));
        QCOMPARE(listed.size(), wanted.size());
        QCOMPARE(listed, wanted);
    }

    // An answer that pairs no file with the cloud and brings no cloud draft lists the
    // reading's rows themselves: thousands of them are neither copied nor sorted again.
    // Anything it changes gives a listing of its own.
    void anAnswerThatChangesNoRowListsTheReadingsRows_data()
    {
        QTest::addColumn<QList<SavedOrderRow>>("local");
        QTest::addColumn<QJsonArray>("brochure");
        QTest::addColumn<QJsonArray>("textile");
        QTest::addColumn<bool>("sameRows");

        // Dated the 9th, 8th and 7th, so already newest first, which the files must be for their
        // list to come back as it is; the last case below reverses them to break just that.
        const QList<SavedOrderRow> listed{brochureFile("A.qzd", Dir::draft, 57, may(9)),
                                          brochureFile("B.qzd", Dir::outbox, 58, may(8)),
                                          textileFile("C.qzd", Dir::draft, 59, may(7))};
        QTest::newRow("no orders") << listed << QJsonArray{} << QJsonArray{} << true;
        // States 5 and 3 are sent orders, so equal numbers alone change no saved row.
        QTest::newRow("sent orders of the files' numbers")
            << listed << QJsonArray{server(57, 5, 1, "", "s57"), server(58, 3, 1, "", "s58")}
            << QJsonArray{serverTextile(59, 3, "")} << true;
        // The outbox file itself stays as it is, but the cloud draft adds a row, and that already
        // calls for a new list.
        QTest::newRow("a cloud draft of the outbox order's number")
            << listed << QJsonArray{server(58, 12, 1, "nube", "c")} << QJsonArray{} << false;
        // The number of rows stays at three here; the draft's state and server record are what
        // change.
        QTest::newRow("a draft's cloud copy") << listed << QJsonArray{server(57, 12, 1, "nube", "c")} << QJsonArray{}
                                              << false;
        QTest::newRow("a textile draft's cloud copy")
            << listed << QJsonArray{} << QJsonArray{serverTextile(59, 12, "nube")} << false;
        QTest::newRow("files listed oldest first")
            << QList<SavedOrderRow>{listed.at(2), listed.at(1), listed.at(0)} << QJsonArray{} << QJsonArray{} << false;
    }

    void anAnswerThatChangesNoRowListsTheReadingsRows()
    {
        QFETCH(QList<SavedOrderRow>, local);
        QFETCH(QJsonArray, brochure);
        QFETCH(QJsonArray, textile);
        QFETCH(bool, sameRows);
        const MergedOrderLists merged = mergeOrderList(local, answer(brochure, textile));
        // QList shares its data until a copy is written to, so isSharedWith tells whether the very
        // same rows came back. Nothing above may change local, because a write would detach it and
        // the check would fail.
        QCOMPARE(merged.savedRows.isSharedWith(local), sameRows);
        // Newest first either way.
        for (qsizetype at = 1; at < merged.savedRows.size(); ++at)
            QVERIFY(merged.savedRows.at(at - 1).date >= merged.savedRows.at(at).date);
        if (sameRows)
            return;
        QStringList before;
        for (const SavedOrderRow &row : std::as_const(local))
            before.append(describe(row));
        QStringList after;
        for (const SavedOrderRow &row : merged.savedRows)
            after.append(describe(row));
        // Catches a new list made without need: one with the same rows in the same order fails
        // here.
        QVERIFY2(after != before, "the listing shows what the answer changed");
    }

    void sentOrdersGoHighestNumberFirst()
    {
        // Brochures come in as 17, 42, 5, 17 and 3; the 3 is a cloud draft and drops out. Id and
        // token are joined below, so "17a" before "17d" shows that equal numbers were not swapped.
        const MergedOrderLists merged = mergeOrderList(
            {}, answer({server(17, 5, 1, "", "a"), server(42, 2, 1, "", "b"), server(5, 8, 1, "", "c"),
                        server(17, 3, 1, "", "d"), server(3, 12, 1, "", "cloud")},
                       {serverTextile(2, 3, ""), serverTextile(9, 3, "")}));
        QStringList tokens;
        for (const OrderList::Order &order : merged.sentBrochureOrders)
            tokens.append(QString::number(order.id) + order.token);
        // Two orders of one number keep the server's order; a cloud draft is no sent order.
        QCOMPARE(tokens, (QStringList{"42b", "17a", "17d", "5c"}));
        QCOMPARE(merged.sentTextileOrders.size(), 2);
        QCOMPARE(merged.sentTextileOrders.first().id, qint64(9));
    }

    void anAnswerWithoutListsLeavesTheFiles()
    {
        const QList<SavedOrderRow> local{brochureFile("A.qzd", Dir::draft, 57, may(9))};
        // The text has no order lists at all, unlike the empty arrays answer() writes; the merge
        // has to take missing lists as empty.
        const MergedOrderLists merged = mergeOrderList(local, decodeJSON<OrderList>("{\"resumen\":{}}").value());
        QVERIFY(merged.sentBrochureOrders.isEmpty() && merged.sentTextileOrders.isEmpty());
        QCOMPARE(merged.savedRows.size(), 1);
        // Having number 57 does not make a draft synced: without a cloud order it stays saved
        // locally and has no server record.
        QCOMPARE(describe(merged.savedRows.first()), QStringLiteral("Guardado|A.qzd|draft_orders|9|57|-|"));
    }

    void aFileRowTakesItsFolderState()
    {
        // Whatever the file held, its folder decides.
        SaveBrochuresOrder order;
        // A state that contradicts the folder, so the test can tell a replaced state from one that
        // was kept.
        order.syncState = OrderSyncState::synced;
        const SavedOrderRow row = brochureFileRow(order, QStringLiteral("x.qzd"), Dir::draft, may(1));
        QCOMPARE(row.syncState, OrderSyncState::savedLocally);
        // The order inside has to change together with the row; describe() would otherwise report
        // the two as inconsistent.
        QCOMPARE(row.brochureOrder->syncState, std::optional<OrderSyncState>(OrderSyncState::savedLocally));
    }
};

// No widgets are used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSavedOrderRows)
#include "tst_savedorderrows.moc"

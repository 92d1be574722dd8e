/*
 * Runs a table of sheets through validationErrors and compares the whole text it returns. Each row
 * takes the sheet from validSheet, which passes, applies its own change to it and hands it over
 * with optional text limits. The expected text is one line per problem, each ended by a newline,
 * and an empty string means the sheet is valid. The rows cover the edges of the limits, empty
 * fields, the order of the two dates and the e-mails.
 */
#include "sellingsheet/model/SellingSheetValidation.h"

#include <QTest>

namespace {
// A sheet that passes every check: title, name, one e-mail, no dates.
SellingSheetOrder validSheet()
{
    SellingSheetOrder order;
    order.orderName = QStringLiteral("Hoja");
    order.title = QStringLiteral("Título");
    order.emailToSend1 = QStringLiteral("bar@example.com");
    return order;
}

using Change = std::function<void(SellingSheetOrder &)>;
using Limits = std::optional<SellingSheetTextLimits>;
}

// QtTest stores column values in QVariant, so both aliases must be declared as metatypes, at
// global scope, before addColumn and QFETCH use them.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Limits)

class TestSellingSheetValidation : public QObject {
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Limits>("limits");
        QTest::addColumn<QString>("errors");
        // Twenty is the title's limit and ten the subtitle's; the rows below test each at the
        // limit and one past it.
        const Limits twenty = SellingSheetTextLimits{20, 10};
        // An overlong title has a wording of its own that also mentions emptiness; an empty title
        // gives the shorter message seen further down.
        const QString tooLong = QStringLiteral("El título está vacío o se ha excedido el número de caracteres posibles.\n");

        QTest::newRow("a valid sheet") << Change([](SellingSheetOrder &) {}) << twenty << QString();
        // The limit is inclusive: 20 letters against 20 give no error, 21 give one.
        QTest::newRow("title of 20 against 20") << Change([](SellingSheetOrder &o) { o.title = QString(20, u'a'); })
                                                << twenty << QString();
        // Length is counted in visible characters, not in QChars: the row after this one holds 19
        // + 2 = 21 QChars and still passes as 20.
        QTest::newRow("title of 21 against 20") << Change([](SellingSheetOrder &o) { o.title = QString(21, u'a'); })
                                                << twenty << tooLong;
        // Twenty letters as the user sees them, one of them a letter and its accent.
        QTest::newRow("combining accent counts once")
            << Change([](SellingSheetOrder &o) { o.title = QString(19, u'a') + QStringLiteral("e\u0301"); }) << twenty
            << QString();
        QTest::newRow("empty title") << Change([](SellingSheetOrder &o) { o.title.clear(); }) << twenty
                                     << "El título está vacío.\n";
        // Several problems are reported together, and in this order: title, name, e-mails.
        QTest::newRow("empty title, name and e-mails")
            << Change([](SellingSheetOrder &o) {
                   o.title.clear();
                   o.orderName.clear();
                   // An assigned QString() is a present but empty address, unlike the reset() used
                   // below; both must count as no address.
                   o.emailToSend1 = QString();
                   o.emailToSend2 = QString();
                   o.emailToSend3 = QString();
               })
            << twenty
            << "El título está vacío.\nEl nombre de la hoja está vacío.\nIntroduce al menos una dirección de email.\n";
        QTest::newRow("subtitle of 10 against 10")
            << Change([](SellingSheetOrder &o) { o.subtitle = QString(10, u'b'); }) << twenty << QString();
        QTest::newRow("subtitle of 11 against 10")
            << Change([](SellingSheetOrder &o) { o.subtitle = QString(11, u'b'); }) << twenty
            << "Subtítulo demasiado largo.\n";
        // 10 May against 1 May: the start falls after the delivery.
        QTest::newRow("start after delivery") << Change([](SellingSheetOrder &o) {
            o.fromDate = QStringLiteral("2024-05-10");
            o.toDate = QStringLiteral("2024-05-01");
        }) << twenty << "La fecha de inicio es posterior a la de entrega.\n";
        // Equal dates are an error too, with a message different from the one for reversed dates.
        QTest::newRow("start equal to delivery") << Change([](SellingSheetOrder &o) {
            o.fromDate = QStringLiteral("2024-05-10");
            o.toDate = QStringLiteral("2024-05-10");
        }) << twenty << "La fecha de inicio es igual a la de entrega.\n";
        QTest::newRow("start before delivery") << Change([](SellingSheetOrder &o) {
            o.fromDate = QStringLiteral("2024-05-01");
            o.toDate = QStringLiteral("2024-05-10");
        }) << twenty << QString();
        // With one date missing there is nothing to compare, so a start alone is accepted.
        QTest::newRow("delivery empty") << Change([](SellingSheetOrder &o) { o.fromDate = QStringLiteral("2024-05-10"); })
                                        << twenty << QString();
        // Any of the three addresses is enough, and its text is not checked for the form of an
        // e-mail.
        QTest::newRow("one e-mail of any text") << Change([](SellingSheetOrder &o) {
            o.emailToSend1.reset();
            o.emailToSend3 = QStringLiteral("no es una dirección");
        }) << twenty << QString();
        QTest::newRow("three absent e-mails") << Change([](SellingSheetOrder &o) { o.emailToSend1.reset(); }) << twenty
                                              << "Introduce al menos una dirección de email.\n";
        // Without the catalogue's limits no title or subtitle is too long.
        QTest::newRow("no limits") << Change([](SellingSheetOrder &o) {
            o.title = QString(500, u'a');
            o.subtitle = QString(500, u'b');
        }) << Limits() << QString();
        // Missing limits switch off the length checks alone; the check for an empty title does not
        // depend on them.
        QTest::newRow("no limits, empty title still counts")
            << Change([](SellingSheetOrder &o) { o.title.clear(); }) << Limits() << "El título está vacío.\n";
    }

    void messages()
    {
        QFETCH(Change, change);
        QFETCH(Limits, limits);
        QFETCH(QString, errors);
        // A fresh sheet for each row keeps one row's change from reaching the next.
        SellingSheetOrder order = validSheet();
        change(order);
        // The comparison is exact, so an extra message, a missing newline or another order fails
        // the row.
        QCOMPARE(validationErrors(order, limits), errors);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it.
QTEST_MAIN(TestSellingSheetValidation)
#include "tst_sellingsheetvalidation.moc"

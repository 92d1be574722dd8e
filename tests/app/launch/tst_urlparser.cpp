// The query pieces of an opened URL and the values looked up in them.
#include "app/launch/URLParser.h"

#include <QTest>

// Gives whole URLs to URLParser and checks the value found for a name and the list of pieces that
// the query is split into. The lookup test runs once for each row of its _data function, while the
// splitting test reads the variables list directly.
class TestURLParser : public QObject {
    Q_OBJECT

private slots:
    void valuesAreLookedUpAsTheyStand_data();
    void valuesAreLookedUpAsTheyStand();
    void piecesKeepTheirOrderAndSkipEmptyOnes();
};

void TestURLParser::valuesAreLookedUpAsTheyStand_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value"); // invalid: absent

    // A default QVariant is invalid, whereas one holding an empty string is valid, so the two
    // expectations stay distinct.
    const QVariant absent;
    QTest::newRow("login") << "velmopedidos://login?login=ana&token=T" << "login" << QVariant(QStringLiteral("ana"));
    QTest::newRow("token before login") << "velmopedidos://x?token=T&login=ana" << "token" << QVariant(QStringLiteral("T"));
    QTest::newRow("first of two") << "velmopedidos://x?login=a&login=b" << "login" << QVariant(QStringLiteral("a"));
    // A name with nothing after its = gives no value, not an empty string.
    QTest::newRow("empty value") << "velmopedidos://x?login=&token=T" << "login" << absent;
    QTest::newRow("no question mark") << "velmopedidos://login" << "login" << absent;
    // Percent escapes are not decoded: %40 comes back as %40, not as @.
    QTest::newRow("escape kept") << "velmopedidos://x?login=ana%40velmo.es" << "login" << QVariant(QStringLiteral("ana%40velmo.es"));
    QTest::newRow("name alone") << "velmopedidos://x?login&token=T" << "login" << absent;
    QTest::newRow("letter case matters") << "velmopedidos://x?Login=ana" << "login" << absent;
    QTest::newRow("longer name") << "velmopedidos://x?loginx=ana" << "login" << absent;
    QTest::newRow("fragment in last piece") << "velmopedidos://x?token=T#frag" << "token" << QVariant(QStringLiteral("T#frag"));
    // The second ? and the doubled & must not stick to the name that follows them.
    QTest::newRow("runs of separators") << "velmopedidos://x??&&login=ana" << "login" << QVariant(QStringLiteral("ana"));
}

void TestURLParser::valuesAreLookedUpAsTheyStand()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    const URLParser parser{QUrl(url)};
    const std::optional<QString> found = parser.valueForVariable(name);
    // Presence is compared first, so the value is read only when there is one.
    QCOMPARE(found.has_value(), value.isValid());
    if (found)
        QCOMPARE(*found, value.toString());
}

void TestURLParser::piecesKeepTheirOrderAndSkipEmptyOnes()
{
    // Splitting b=2&&a=1& at each & gives b=2, an empty piece, a=1 and another empty piece; the
    // empty ones go and the rest is not sorted.
    QCOMPARE(URLParser(QUrl(QStringLiteral("velmopedidos://x?b=2&&a=1&"))).variables,
             (QStringList{QStringLiteral("b=2"), QStringLiteral("a=1")}));
    QCOMPARE(URLParser(QUrl(QStringLiteral("velmopedidos://x"))).variables, QStringList());
}

QTEST_GUILESS_MAIN(TestURLParser)
#include "tst_urlparser.moc"

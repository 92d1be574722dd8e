// The catalogue's scanner: what it takes on, and that what it takes reads as Qt reads it.
#include "core/base/JsonTree.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// One test runs documents through parse() and sets the resulting tree beside Qt's own reading; the
// other looks at how the nodes are linked and how their texts are stored.
class TestJsonTree : public QObject {
    Q_OBJECT
private slots:
    void scansPlainJsonAsQtReadsIt_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("scanned"); // false: left to Qt's reading
        QTest::newRow("object") << QByteArray("{\"a\":1,\"b\":[true,false,null],\"c\":{\"d\":\"e\"}}") << true;
        QTest::newRow("spaces around everything") << QByteArray(" {\n \"a\" : [ 1 , 2 ] \t}\r\n") << true;
        // 9007199254740993 is 2^53 + 1, the first positive whole number a double cannot hold, and
        // the last entry is the lowest signed 64-bit integer.
        QTest::newRow("numbers") << QByteArray("[0,-1,2.5,-0.0,1e3,9007199254740993,-9223372036854775808]") << true;
        QTest::newRow("escapes in a value") << QByteArray("{\"a\":\"x\\n\\\"\\u00f1\\ud83c\\udf7a\"}") << true;
        QTest::newRow("text beyond ASCII") << QByteArray("{\"a\":\"ca\xc3\xb1\xc3\xb3n\"}") << true;
        QTest::newRow("empty containers") << QByteArray("{\"a\":{},\"b\":[]}") << true;
        // This row and the next are readable JSON, so a false from parse() does not by itself mean
        // a syntax error.
        QTest::newRow("a duplicate key") << QByteArray("{\"a\":1,\"a\":2}") << false;
        QTest::newRow("an escaped key") << QByteArray("{\"\\u0061\":1}") << false;
        // The number is 2^64, one past the largest unsigned 64-bit integer, and still fits a
        // double. 1e400 in the next row exceeds the largest double, about 1.8e308.
        QTest::newRow("an integer beyond 64 bits, as a double") << QByteArray("{\"a\":18446744073709551616}") << true;
        QTest::newRow("a number out of range") << QByteArray("[1e400]") << false;
        QTest::newRow("a syntax error") << QByteArray("{\"a\":1,}") << false;
        QTest::newRow("cut off") << QByteArray("{\"a\":[1,2") << false;
        QTest::newRow("bytes after the document") << QByteArray("{\"a\":1} x") << false;
        // The brackets balance, so the depth of 2000 is what gets this refused.
        QTest::newRow("deep nesting") << QByteArray(2000, '[') + QByteArray(2000, ']') << false;
        QTest::newRow("a control character in a string") << QByteArray("{\"a\":\"x\x01y\"}") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void scansPlainJsonAsQtReadsIt()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, scanned);
        JsonTree tree;
        QCOMPARE(tree.parse(document), scanned);
        if (!scanned)
            return;
        const QJsonDocument qt = QJsonDocument::fromJson(document);
        // The top level is an object or an array; wrapping either in a QJsonValue lets one
        // comparison serve both.
        const QJsonValue expected = qt.isObject() ? QJsonValue(qt.object()) : QJsonValue(qt.array());
        QCOMPARE(tree.toJsonValue(tree.root()), expected);
    }

    // Equal texts of one document are one shared string.
    void equalTextsAreShared()
    {
        JsonTree tree;
        QVERIFY(tree.parse("[\"marca\",\"marca\",\"otra\"]"));
        // The first element sits directly after its array's node, and its siblings are reached
        // through next.
        const quint32 first = tree.root() + 1;
        const quint32 second = tree.node(first).next;
        const quint32 third = tree.node(second).next;
        QCOMPARE(tree.sharedString(first), QStringLiteral("marca"));
        // isSharedWith() compares the storage, not the characters, so two equal but separate
        // copies would fail here.
        QVERIFY(tree.sharedString(first).isSharedWith(tree.sharedString(second)));
        QVERIFY(!tree.sharedString(first).isSharedWith(tree.sharedString(third)));
        QCOMPARE(tree.plainAsciiText(third), QByteArrayView("otra"));
    }
};

QTEST_GUILESS_MAIN(TestJsonTree)
#include "tst_jsontree.moc"

/*
 * Tests the filters first as plain functions, then one of them at work inside a text field. Each
 * table row describes an edit as the current text, the start and length of the part replaced, and
 * the replacement. A single test function picks the filter by its name in the row and compares the
 * answer. The field test sends real key presses, so each character is judged as an edit of its
 * own.
 */
#include "app/kit/EditFilters.h"
#include "app/kit/RoundedUITextField.h"

#include <QTest>

// The edit filters judge the whole text a field would hold after an edit.
class TestEditFilters : public QObject {
    Q_OBJECT

private slots:
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("current");
        QTest::addColumn<int>("location");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("allowed");

        // Emptying a field always passes.
        for (const char *filter : {"alphanumeric", "spanish", "numeric"})
            QTest::addRow("%s: delete last character", filter) << filter << "x" << 0 << 1 << "" << true;

        QTest::newRow("numeric: 3,5") << "numeric" << "" << 0 << 0 << "3,5" << true;
        // "3," is not a finished number but has to pass, or nobody could type 3,5 one key at a
        // time.
        QTest::newRow("numeric: typing the comma") << "numeric" << "3" << 1 << 0 << "," << true;
        QTest::newRow("numeric: a letter") << "numeric" << "3" << 1 << 0 << "a" << false;
        QTest::newRow("numeric: a second comma") << "numeric" << "3,5" << 3 << 0 << "," << false;

        QTest::newRow("alphanumeric: 12 a pasted") << "alphanumeric" << "" << 0 << 0 << "12 a" << true;
        QTest::newRow("alphanumeric: 12-a pasted") << "alphanumeric" << "" << 0 << 0 << "12-a" << false;
        QTest::newRow("alphanumeric: tab") << "alphanumeric" << "ab" << 1 << 0 << "\t" << true;
        QTest::newRow("alphanumeric: no-break space") << "alphanumeric" << "ab" << 1 << 0 << "\u00A0" << true;
        QTest::newRow("alphanumeric: line feed") << "alphanumeric" << "ab" << 1 << 0 << "\n" << false;
        QTest::newRow("alphanumeric: accented letter") << "alphanumeric" << "" << 0 << 0 << "é" << false;
        // Replacing the "a" gives "c-b". The new letter is fine by itself; the hyphen already in
        // the text causes the refusal.
        QTest::newRow("alphanumeric: whole text judged") << "alphanumeric" << "a-b" << 0 << 1 << "c" << false;

        QTest::newRow("spanish: Ñandú") << "spanish" << "" << 0 << 0 << "Ñandú" << true;
        QTest::newRow("spanish: capital E grave") << "spanish" << "Caf" << 3 << 0 << "È" << true;
        QTest::newRow("spanish: the four accents and space") << "spanish" << "" << 0 << 0 << "\u00B4`\u00A8^ 1" << true;
        QTest::newRow("spanish: angle quotes") << "spanish" << "" << 0 << 0 << "«hola»" << false;
        // White space is judged more strictly here than by the alphanumeric filter, which lets a
        // tab and a no-break space through; the plain space passes in both.
        QTest::newRow("spanish: tab") << "spanish" << "a" << 1 << 0 << "\t" << false;
        QTest::newRow("spanish: line feed") << "spanish" << "a" << 1 << 0 << "\n" << false;
        QTest::newRow("spanish: no-break space") << "spanish" << "a" << 1 << 0 << "\u00A0" << false;
        QTest::newRow("spanish: c cedilla") << "spanish" << "" << 0 << 0 << "ç" << false;

        // A range outside the text refuses the edit.
        QTest::newRow("range past the end") << "alphanumeric" << "ab" << 3 << 0 << "c" << false;
        // Position 1 plus length 5 is 6, past the 2 characters there are. Cutting the range down
        // to fit would leave "a", an acceptable text, so the refusal can come only from the range.
        QTest::newRow("range too long") << "spanish" << "ab" << 1 << 5 << "" << false;
        QTest::newRow("negative range") << "numeric" << "1" << -1 << 0 << "2" << false;
    }

    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, current);
        QFETCH(int, location);
        QFETCH(int, length);
        QFETCH(QString, replacement);
        QFETCH(bool, allowed);
        const TextRange range{location, length};
        bool answer = false;
        // Any name other than these two ends in the numeric branch, so a misspelt filter in a row
        // would be judged as numeric without notice.
        if (filter == QLatin1String("alphanumeric"))
            answer = EditFilters::allowsAlphanumericInput(current, range, replacement);
        else if (filter == QLatin1String("spanish"))
            answer = EditFilters::allowsSpanishTextInput(current, range, replacement);
        else
            answer = EditFilters::allowsNumericInput(current, range, replacement, EditFilters::parseDoubleWithFormatter);
        QCOMPARE(answer, allowed);
    }

    // A field with a filter refuses what a person types or pastes when the result fails.
    void fieldRefusesTypedCharacters()
    {
        RoundedUITextField field;
        field.setShouldChangeText(EditFilters::numericCheck(EditFilters::parseDoubleWithFormatter));
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        // The text grows to "3", "3," and "3,5"; the "a" would make "3,5a", which is no number, so
        // that key changes nothing.
        QTest::keyClicks(&field, "3,5a");
        QCOMPARE(field.text(), QStringLiteral("3,5"));
        // Each deletion is checked as well: "3," and "3" must pass on the way, and finally the
        // empty text.
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), QString());
    }
};

QTEST_MAIN(TestEditFilters)
#include "tst_editfilters.moc"

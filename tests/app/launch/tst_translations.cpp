// Qt's standard dialogs speak Spanish once the app has installed Qt's translation.
#include "app/launch/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTest>

// Installs the Spanish translations into the running application, then checks their effect on the
// default locale, on a direct catalogue lookup and on a real dialog button.
class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void standardTextsAreSpanish()
    {
        QVERIFY(installSpanishTranslations(*QCoreApplication::instance()));
        QCOMPARE(QLocale().language(), QLocale::Spanish);
        const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
        // translate() returns its source text when it finds no translation, so getting the key
        // back means the lookup failed.
        QVERIFY2(lookIn != QLatin1String("Look in:"), qPrintable(lookIn));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        // The & marks the shortcut letter and may sit anywhere in the text.
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Cancelar"));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"

/*
 * Makes Spanish the default locale and installs Qt's own Spanish texts in the application.
 */
#include "app/launch/Translations.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installSpanishTranslations(QCoreApplication &app)
{
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    // Set before the load, so the locale stays Spanish even when false is returned.
    QLocale::setDefault(spanish);
    auto *translator = new QTranslator(&app);
    if (!translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qInfo().noquote() << "Qt's Spanish translation is not installed; standard dialogs stay in English";
        // Its parent, the app, would otherwise keep the unused translator until exit.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

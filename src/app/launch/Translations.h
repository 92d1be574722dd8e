#pragma once

class QCoreApplication;

// Puts Qt's own Spanish texts (file chooser, standard buttons, context menus) in place of
// its English ones, and makes Spanish the default locale, so every standard dialog speaks
// the app's language. False when Qt's Spanish translation is not installed: the app then
// runs with Qt's English texts.
bool installSpanishTranslations(QCoreApplication &app);

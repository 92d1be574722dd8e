#pragma once

#include <QPointer>
#include <QString>

class QWidget;
class ViewController;

// What the orders screen lends the parts that act on its lists: itself, over which
// their alerts show and from which their segues start, and its veil.
struct OrdersScreenViews {
    QPointer<ViewController> screen;
    QPointer<QWidget> veloView;

    // The veil covers the screen while a request runs.
    void showVeil(bool shown) const;

    // The two answers to a list or deletion request that failed.
    static inline const QString workLocallyTitle = QStringLiteral("Trabajar en local");
    static inline const QString tryAgainTitle = QStringLiteral("Intentar de nuevo");
};

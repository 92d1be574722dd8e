#pragma once

#include "model/orders/RetrieveBrochureOrderListResponse.h"
#include "model/orders/SaveBrochuresOrder.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The key an order opened from the device is placed under: the key its row's "Enviar"
// places it with, so that either, after a placing whose answer was lost, is the same
// order. An answer that settles it, on either road, moves both on (SettledOrderKeys).
struct OpenedPlacing {
    QString key;
};

// What the orders screen asks of the brochure section, which it does not link: the
// program installs it at start (installSectionLinks), as it installs the textile loader.
// Until then brochure rows do not open and sent orders are not copied.
struct BrochureOrderLink {
    // Puts a fresh brochure order in progress in place of the one there was: opening any
    // saved order starts with it, so nothing of the order left behind mixes in.
    std::function<void()> startFreshOrder;
    // Makes a stored brochure order the order in progress, in a fresh editing state. The
    // brands the user created for the order left behind go first, except `keptBrands`
    // (the ones this order uses). The order in progress is placed under `placing`.
    std::function<void(const SaveBrochuresOrder &order, const QList<qint64> &keptBrands, const OpenedPlacing &placing)>
        openStoredOrder;
    // The same with the server's copy of the order `identifier`, loaded into the order in
    // progress that startFreshOrder made before the download. The catalogue gains the
    // brands of the copy it lacks, after the user's own have gone.
    std::function<void(const RetrieveBrochureOrderListResponse &answer, qint64 identifier,
                       const QList<qint64> &keptBrands)>
        openServerOrder;
    // The server's copy of the sent order `identifier` as an order that can be kept as a
    // draft and edited; the catalogue gains the brands of the copy it lacks.
    std::function<SaveBrochuresOrder(const RetrieveBrochureOrderListResponse &answer, qint64 identifier)>
        editableCopy;
    // The brochure menu's scene, which an opened order is shown in.
    QString menuStoryboard;
    QString menuScene;

    bool installed() const
    {
        return startFreshOrder && openStoredOrder && openServerOrder && editableCopy && !menuStoryboard.isEmpty()
               && !menuScene.isEmpty();
    }

    // The link the program installed (an empty one before).
    static const BrochureOrderLink &current();
    static void install(BrochureOrderLink link);
};

#pragma once

#include "core/orders/ActivationOrder.h"
#include "model/catalogue/ActivationsInformation.h"
#include "platform/ui/ViewController.h"

#include <QList>
#include <QMap>

#include <optional>

// The event form of an activation, opened full screen by the element screen's
// "showSendSceneIdentifier": day, times, address, the point of sale and the activation's
// own fields, then the order is sent. Its back button unwinds to the element screen,
// which keeps what was typed for the next visit.
class ActivationsSendViewController : public ViewController {
    Q_OBJECT
public:
    static QString storyboardName() { return QStringLiteral("Main"); }
    static QString storyboardIdentifier() { return QStringLiteral("ActivationsSendViewController"); }
    inline static const QString unwindSegueIdentifier = QStringLiteral("UnwindSegueIdentifier");

    explicit ActivationsSendViewController(QWidget *parent = nullptr);

    // Handed over by the element screen before the form loads.
    std::optional<ActivationsInformation::Definition> selectedBrandActivation;
    std::optional<ActivationsInformation::Definition::ActivationInformation> selectedActivation;
    QList<ActivationsInformation::Definition::ActivationInformation::Item> selectedItems;
    // Handed over and, at the unwind, handed back: the order kept between visits, the
    // text typed for each extra field (by attribute id) and whether the day is fixed.
    std::optional<ActivationOrder> orderToSend;
    QMap<qint64, QString> attributesToSend;
    bool isDateblocked = false;
};

void registerActivationSendScenes();

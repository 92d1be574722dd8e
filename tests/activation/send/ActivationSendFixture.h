#pragma once

// What the event form tests set up: the back-office peer on 127.0.0.1 with the REST
// client pointed at it, the recording alert presenter and link opener, a decided
// connection, and an activation of our own with two extra fields and two elements.

#include "activation/send/ActivationsSendViewController.h"
#include "platform/ui/AppWindow.h"
#include "support/PeerSessionFixture.h"

#include <QDateTime>
#include <QString>

#include <memory>

class QLineEdit;

struct ActivationSendFixture : PeerSessionFixture {
    using ActivationInformation = ActivationsInformation::Definition::ActivationInformation;

    std::unique_ptr<AppWindow> window;

    bool setUp();
    void tearDown();

    QList<RecordedRequest> requestsTo(const QString &key) const { return peer->requestsTo(endpointPath(key)); }

    // Monday 14 December 2026 at 10:00, the moment the form believes it is.
    static QDateTime now() { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); }

    // "Fiesta de prueba" (id 7, quota 5, one made, lead time 0, relatable, colour
    // #FF4A4A): a required whole-number field "Aforo" (id 11), an optional free-text
    // field "Observaciones" (id 12) and a decimal field "Metros" (id 13); two elements.
    static ActivationInformation activation();

    // A form for `activation`, handed over as the element screen does, shown in a
    // window of its own (loaded, on screen, active).
    ActivationsSendViewController *showForm(const ActivationInformation &activation,
                                            const std::optional<ActivationOrder> &order = std::nullopt,
                                            const QMap<qint64, QString> &attributes = {}, bool dateBlocked = false);

    // The text field of a row, or null.
    static QLineEdit *rowField(ActivationsSendViewController *form, int row);
    // Puts `text` in a row's field (no typing rule) and leaves it, as the user would.
    static void enterText(ActivationsSendViewController *form, int row, const QString &text);
    // Everything the check asks for: a day, both times, the establishment and an address.
    static void completeForm(ActivationsSendViewController *form);
};

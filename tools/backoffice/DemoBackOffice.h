#pragma once

#include "DemoOrders.h"
#include "backofficepeer/BackofficePeer.h"

#include <QDir>
#include <QString>
#include <QThreadPool>

#include <memory>

// The sample back office: the test peer answering every endpoint of the app's shipped
// configuration, the orders through DemoOrders (what it is sent shows again), everything
// else with the file "<configuration key>.json" of the data folder (the catalogue with
// "applicationInformation.json"), and the demo's pictures, fonts, documents and customers.
// It honours "Idempotency-Key": a repeat of a request it has taken (Qt's own resend, an
// upload after a lost answer, a background run) is answered as the first one and takes
// nothing. Listens on 127.0.0.1 only.
class DemoBackOffice {
public:
    struct Folders {
        QDir data;
        QDir assets;
        QString usersFile; // {"users": [{"login", "password", "token"}]}
    };

    explicit DemoBackOffice(Folders folders);
    // Waits for the pictures being drawn ahead; those not begun are dropped.
    ~DemoBackOffice();

    // Port 0 lets the system choose. False when the port cannot be bound. Once listening,
    // it draws the catalogue's pictures ahead, on threads of its own.
    bool start(quint16 port);
    // Until the pictures drawn ahead are all kept; false when `msecs` ran out first.
    bool waitForPictures(int msecs) { return m_drawing.waitForDone(msecs); }
    QString baseAddress() const { return m_peer.baseAddress(); }
    BackofficePeer &peer() { return m_peer; }
    // The orders' state; there once started.
    DemoOrders *orders() { return m_orders.get(); }

private:
    std::optional<ScriptedAnswer> answer(const RecordedRequest &request);

    Folders m_folders;
    BackofficePeer m_peer;
    std::unique_ptr<DemoOrders> m_orders;
    // Draws pictures ahead, beside the server's thread, leaving cores to the app.
    QThreadPool m_drawing;
    QString m_basePath;
    QHash<QString, QString> m_keys; // endpoint path -> configuration key
};

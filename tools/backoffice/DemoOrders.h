#pragma once

#include "backofficepeer/BackofficePeer.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>

// What the sample back office remembers of the orders it is sent while it runs, so that
// a newcomer's work shows as theirs: every placed order gets a new number and stands in
// the sent list with its own customer, kind and date; cloud saves stand there as cloud
// drafts; an order fetched by its number is that order; the list's filters filter; a
// cloud delete removes the draft; the copies of pending orders are logged, and place
// nothing. Memory only: every start begins again from the samples.
class DemoOrders {
public:
    // The sample list (one order of each kind) comes from `data`; the numbers handed out
    // start above every number a sample uses. Links point at `ownAddress`, the samples'
    // "http://127.0.0.1:8080" included.
    DemoOrders(const QDir &data, const QString &ownAddress);

    // Each answers one endpoint's request.
    ScriptedAnswer brochureOrder(const RecordedRequest &request);  // "saveOrderURL"
    ScriptedAnswer textileOrder(const RecordedRequest &request);   // "createTextileOrder"
    ScriptedAnswer rawOrder(const RecordedRequest &request);       // "sendRawOrder"
    ScriptedAnswer orderList(const RecordedRequest &request) const; // "retrieveBrochureOrderListURL"
    ScriptedAnswer fetchBrochureOrder(qint64 id) const;            // "retrieveBrochureOrderURL/<id>"
    ScriptedAnswer fetchTextileOrder(qint64 id) const;             // "retrieveTextileOrder/<id>"
    ScriptedAnswer deleteCloudDraft(const RecordedRequest &request); // "deleteOrder"
    ScriptedAnswer promotionOrder(const RecordedRequest &request);  // "promotionOrderSendURL"
    ScriptedAnswer sellingSheetOrder(const RecordedRequest &request); // "sellingSheetOrderSendURL"
    ScriptedAnswer sellingSheetList() const;                        // "sellingSheetOrderListURL"
    ScriptedAnswer deleteSellingSheet(const RecordedRequest &request); // "sellingSheetOrderDeleteURL"
    // The activation's sample answer with a number of its own.
    ScriptedAnswer activationOrder(const RecordedRequest &request, const QByteArray &sample);
    ScriptedAnswer claim(const RecordedRequest &request);           // "claimOrder"
    ScriptedAnswer demandQr(const RecordedRequest &request);        // "demandBrandQr"

    // A request repeated under a key already taken: answered as the first time.
    void noteRepeat(const RecordedRequest &request);

    // Lines of what was placed, saved, copied, repeated, deleted, claimed and demanded, in order.
    const QStringList &log() const { return m_log; }
    // The time stamped on new orders (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    qint64 newNumber() { return m_nextNumber++; }
    void note(const QString &line);
    QString now() const;
    QString link(const QString &path) const { return m_ownAddress + path; }
    // A sent or cloud row of the brochure list for a brochure order as the app sends it.
    QJsonObject brochureRow(qint64 id, const QJsonObject &order, bool cloud) const;
    QJsonObject textileRow(qint64 id, const QJsonObject &order, bool cloud) const;
    // Places (save 1) or keeps in the cloud (save 3) a brochure order; the answer's body.
    QJsonObject takeBrochureOrder(const QJsonObject &order, const QString &how);
    static qsizetype indexOf(const QJsonArray &rows, qint64 id);

    QString m_ownAddress;
    QJsonObject m_brochureTemplate; // the sample answer of a fetched brochure order
    QJsonObject m_textileTemplate;
    QJsonArray m_brochureRows;      // newest first
    QJsonArray m_textileRows;
    QJsonArray m_sellingSheets;
    QHash<qint64, QJsonObject> m_brochureBodies; // number -> the order as it was sent
    QHash<qint64, QJsonObject> m_textileBodies;
    qint64 m_nextNumber = 1;
    qint64 m_nextPreview = 1;
    QStringList m_log;
    std::function<QDateTime()> m_clock;
};

#pragma once

// The server's addresses, read once per process from the property list
// "NetworkConfiguration.plist" shipped with the app (XML or binary form): a base
// address and the path of every endpoint and web page. The app has no built-in
// fallback: a missing or damaged list stops it at the first use, naming what failed.

#include "core/base/JsonKeyTable.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

struct NetworkConfiguration {
    // Every key is required and must be a string, even those nothing reads
    // (baseURLPro, firstTimeUserURL, deleteOrder); keys match in exact letter case.
    struct ServerURLs {
        QString baseURLDev;
        QString baseURLPro;
        QString firstTimeUserURL;
        QString forgotPasswordURL;
        QString newUserURL;
        QString loginURL;
        QString getCustomerDataFromOrvoCodeURL;
        QString appInformationURL;
        QString priceRecommendationURL;
        QString searchMapsURL;
        QString profileInformationURL;
        QString sellingSheetOrderListURL;
        QString sellingSheetOrderSendURL;
        QString sellingSheetOrderDeleteURL;
        QString promotionOrderSendURL;
        QString saveOrderURL;
        QString retrieveBrochureOrderListURL;
        QString retrieveBrochureOrderURL;
        QString activationOrderURL;
        QString activationUserQuota;
        QString sendRawOrder;
        QString createTextileOrder;
        QString retrieveTextileOrder;
        QString deleteOrder;
        QString userInformation;
        QString menuMantelOnline;
        QString claimOrder;
        QString demandBrandQr;
        QString suggestionMailboxAdd;

        bool operator==(const ServerURLs &) const = default;
        static JsonResult<ServerURLs> fromJson(const QJsonValue &json);
        QJsonObject toJson() const;
    };

    ServerURLs urls;

    bool operator==(const NetworkConfiguration &) const = default;
    static JsonResult<NetworkConfiguration> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;

    // The process-wide configuration, loaded on first use under a once-only guard from
    // the bundle's resource "NetworkConfiguration" of type "plist"; a failure is fatal.
    static const NetworkConfiguration &loadFromBundle();

    // The same reading without the cache or the fatal stop: the configuration in a
    // property list (XML or binary), or the first thing wrong with it.
    static JsonResult<NetworkConfiguration> fromPropertyList(const QByteArray &data);
    // The XML property list of this configuration (for deployments and tests).
    QByteArray toPropertyList() const;

    // The base address followed directly by `path` (one of the fields of `urls`),
    // joined as plain text and then parsed: an empty path gives the base itself.
    QUrl url(const QString &path) const { return QUrl(urls.baseURLDev + path); }
};

#pragma once

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>

#include <optional>

// One message of the login answer, listed in the home screen's notifications panel.
struct UserNotification {
    QString title;
    std::optional<QString> description;
    std::optional<QString> image;

    bool operator==(const UserNotification &) const = default;

    static JsonResult<UserNotification> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

// The answer of the login and of the user-information request: the access token,
// the user's switches for the ordering sections and the home screen's messages.
// A switch without value is not the same as false.
struct LoginResult {
    QString msg;
    std::optional<qint64> userIdentifier;
    std::optional<QString> token;
    std::optional<QString> userToken;
    std::optional<bool> showBeerBrochures;
    std::optional<bool> showBeveragesVitrina;
    std::optional<bool> showBeveragesBrochures;
    std::optional<bool> showFoodBrochures;
    std::optional<bool> showSellingSheet;
    std::optional<bool> showFlyer;
    std::optional<bool> showChalkboard;
    std::optional<bool> showCarteleria;
    std::optional<bool> showActivations;
    std::optional<bool> showTextile;
    std::optional<bool> showVideoBrochure;
    std::optional<bool> showMantelBrochure;
    std::optional<bool> showEncarteBrochure;
    std::optional<bool> sendOrderInformation;
    std::optional<bool> customerCodeBlocked;
    std::optional<bool> customerCodeRequired;
    std::optional<bool> withShowMenuOnline;
    std::optional<bool> appShowWineA4;
    std::optional<bool> appShowWineOrder;
    std::optional<bool> appShowWineTextil;
    std::optional<bool> showLogoXqo;
    std::optional<QList<UserNotification>> notifications;

    bool operator==(const LoginResult &) const = default;

    static JsonResult<LoginResult> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};

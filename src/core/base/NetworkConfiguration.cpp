/*
 * Loads the server addresses from the property list in the app's resources and converts them to
 * and from JSON values. The bytes are first parsed into a JSON value, which the fromJson methods
 * then decode into the nested structs; writing goes the opposite way through toJson.
 * loadFromBundle runs that path once and keeps the result for the process. Errors travel back to
 * the caller as a JsonResult, except under loadFromBundle, where any failure ends the process.
 */
#include "core/base/NetworkConfiguration.h"

#include "core/base/PropertyList.h"
#include "platform/foundation/AppBundle.h"

#include <QDebug>

JsonResult<NetworkConfiguration::ServerURLs> NetworkConfiguration::ServerURLs::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    ServerURLs r;
    // Keys are spelled exactly like the fields. A new address needs a line here and one in toJson:
    // if it is required here but not written there, a list made by toPropertyList could not be
    // read back.
    in.required("baseURLDev", r.baseURLDev);
    in.required("baseURLPro", r.baseURLPro);
    in.required("firstTimeUserURL", r.firstTimeUserURL);
    in.required("forgotPasswordURL", r.forgotPasswordURL);
    in.required("newUserURL", r.newUserURL);
    in.required("loginURL", r.loginURL);
    in.required("getCustomerDataFromOrvoCodeURL", r.getCustomerDataFromOrvoCodeURL);
    in.required("appInformationURL", r.appInformationURL);
    in.required("priceRecommendationURL", r.priceRecommendationURL);
    in.required("searchMapsURL", r.searchMapsURL);
    in.required("profileInformationURL", r.profileInformationURL);
    in.required("sellingSheetOrderListURL", r.sellingSheetOrderListURL);
    in.required("sellingSheetOrderSendURL", r.sellingSheetOrderSendURL);
    in.required("sellingSheetOrderDeleteURL", r.sellingSheetOrderDeleteURL);
    in.required("promotionOrderSendURL", r.promotionOrderSendURL);
    in.required("saveOrderURL", r.saveOrderURL);
    in.required("retrieveBrochureOrderListURL", r.retrieveBrochureOrderListURL);
    in.required("retrieveBrochureOrderURL", r.retrieveBrochureOrderURL);
    in.required("activationOrderURL", r.activationOrderURL);
    in.required("activationUserQuota", r.activationUserQuota);
    in.required("sendRawOrder", r.sendRawOrder);
    in.required("createTextileOrder", r.createTextileOrder);
    in.required("retrieveTextileOrder", r.retrieveTextileOrder);
    in.required("deleteOrder", r.deleteOrder);
    in.required("userInformation", r.userInformation);
    in.required("menuMantelOnline", r.menuMantelOnline);
    in.required("claimOrder", r.claimOrder);
    in.required("demandBrandQr", r.demandBrandQr);
    in.required("suggestionMailboxAdd", r.suggestionMailboxAdd);
    return in.finish(std::move(r));
}

QJsonObject NetworkConfiguration::ServerURLs::toJson() const
{
    JsonKeyWriter out;
    out.required("baseURLDev", baseURLDev);
    out.required("baseURLPro", baseURLPro);
    out.required("firstTimeUserURL", firstTimeUserURL);
    out.required("forgotPasswordURL", forgotPasswordURL);
    out.required("newUserURL", newUserURL);
    out.required("loginURL", loginURL);
    out.required("getCustomerDataFromOrvoCodeURL", getCustomerDataFromOrvoCodeURL);
    out.required("appInformationURL", appInformationURL);
    out.required("priceRecommendationURL", priceRecommendationURL);
    out.required("searchMapsURL", searchMapsURL);
    out.required("profileInformationURL", profileInformationURL);
    out.required("sellingSheetOrderListURL", sellingSheetOrderListURL);
    out.required("sellingSheetOrderSendURL", sellingSheetOrderSendURL);
    out.required("sellingSheetOrderDeleteURL", sellingSheetOrderDeleteURL);
    out.required("promotionOrderSendURL", promotionOrderSendURL);
    out.required("saveOrderURL", saveOrderURL);
    out.required("retrieveBrochureOrderListURL", retrieveBrochureOrderListURL);
    out.required("retrieveBrochureOrderURL", retrieveBrochureOrderURL);
    out.required("activationOrderURL", activationOrderURL);
    out.required("activationUserQuota", activationUserQuota);
    out.required("sendRawOrder", sendRawOrder);
    out.required("createTextileOrder", createTextileOrder);
    out.required("retrieveTextileOrder", retrieveTextileOrder);
    out.required("deleteOrder", deleteOrder);
    out.required("userInformation", userInformation);
    out.required("menuMantelOnline", menuMantelOnline);
    out.required("claimOrder", claimOrder);
    out.required("demandBrandQr", demandBrandQr);
    out.required("suggestionMailboxAdd", suggestionMailboxAdd);
    return out.object();
}

JsonResult<NetworkConfiguration> NetworkConfiguration::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    NetworkConfiguration r;
    // The addresses sit one level down, in a dictionary under "urls", which ServerURLs::fromJson
    // decodes.
    in.required("urls", r.urls);
    return in.finish(std::move(r));
}

QJsonObject NetworkConfiguration::toJson() const
{
    JsonKeyWriter out;
    out.required("urls", urls);
    return out.object();
}

JsonResult<NetworkConfiguration> NetworkConfiguration::fromPropertyList(const QByteArray &data)
{
    // Both stages report through the same kind of result, so a syntax error in the list and a
    // missing key reach the caller alike.
    const auto tree = parsePropertyList(data);
    if (!tree.ok())
        return tree.error();
    // Reached only with a parsed tree, so dereferencing the result is valid here.
    return fromJson(*tree);
}

QByteArray NetworkConfiguration::toPropertyList() const
{
    return xmlPropertyList(QJsonValue(toJson()));
}

namespace {

// Ends the process with a message made of the failed step and its detail, for example
// "NetworkConfiguration: cannot find the resource: ...". Being noreturn, it lets loadOrStop use
// its results after each check without an else branch.
[[noreturn]] void stop(const QString &step, const QString &detail)
{
    // Passing both texts to a single arg() call fills the two places at once, so a "%1" inside a
    // path or an error text is not taken for a placeholder.
    const QString message = QStringLiteral("NetworkConfiguration: cannot %1: %2").arg(step, detail);
    // The message goes in as an argument, not as the format, so a percent sign in it is printed as
    // it stands.
    qFatal("%s", qPrintable(message));
    std::abort(); // qFatal does not return; this keeps the compiler sure of it
}

// Finds, reads and decodes the resource in that order, stopping at the first step that fails, so
// the message names the right cause. It returns only with a complete configuration.
NetworkConfiguration loadOrStop()
{
    const QString name = QStringLiteral("NetworkConfiguration");
    const QString type = QStringLiteral("plist");
    // Checked apart from reading, so that an absent file and an unreadable one give different
    // messages. The read failure below also relies on it when it dereferences the path.
    if (!AppBundle::pathForResource(name, type))
        stop(QStringLiteral("find the resource"), QStringLiteral("NetworkConfiguration.plist is not in the app's resources"));
    const auto data = AppBundle::contentsOfResource(name, type);
    if (!data)
        stop(QStringLiteral("read the resource"), *AppBundle::pathForResource(name, type));
    auto configuration = NetworkConfiguration::fromPropertyList(*data);
    if (!configuration.ok())
        stop(QStringLiteral("decode the property list"), configuration.error().toString());
    // Calling value() on an rvalue lets the configuration be moved out of the result instead of
    // copying every string.
    return std::move(configuration).value();
}

} // namespace

const NetworkConfiguration &NetworkConfiguration::loadFromBundle()
{
    // A function-local static is initialised exactly once, even when several threads
    // ask at the same time; the others wait and see the same value.
    static const NetworkConfiguration configuration = loadOrStop();
    // The reference stays valid until static objects are destroyed at exit, and the object is
    // const, so threads can read it without a lock.
    return configuration;
}

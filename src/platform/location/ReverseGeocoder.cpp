#include "platform/location/ReverseGeocoder.h"

#include "platform/foundation/AppBundle.h"
#include "platform/foundation/StoredSettings.h"
#include "platform/http/HttpSession.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrlQuery>

namespace {

// The first of `names` that the address object holds as a non-empty text.
std::optional<QString> firstText(const QJsonObject &address, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const QJsonValue value = address.value(QLatin1String(name));
        if (value.isString() && !value.toString().isEmpty())
            return value.toString();
    }
    return std::nullopt;
}

}

std::shared_ptr<ReverseGeocoder> ReverseGeocoder::configured()
{
    const QVariant setting = StoredSettings::value(QString::fromLatin1(serviceSettingKey));
    const QString address = setting.isValid() ? setting.toString().trimmed() : QString::fromLatin1(defaultServiceAddress);
    return std::make_shared<NominatimReverseGeocoder>(QUrl(address));
}

NominatimReverseGeocoder::NominatimReverseGeocoder(QUrl serviceAddress, std::chrono::milliseconds timeout,
                                                   QObject *parent)
    : ReverseGeocoder(parent), m_serviceAddress(std::move(serviceAddress))
{
    http::SessionConfiguration configuration;
    configuration.timeout = timeout;
    // Public Nominatim services turn away requests that do not name their program.
    configuration.additionalHeaders = {
        {"User-Agent", QStringLiteral("VelmoPedidos/%1").arg(AppBundle::version()).toUtf8()},
        {"Accept", "application/json"},
    };
    m_session = new http::Session(configuration, this);
}

NominatimReverseGeocoder::~NominatimReverseGeocoder() = default;

bool NominatimReverseGeocoder::isAvailable() const
{
    if (!m_serviceAddress.isValid() || m_serviceAddress.host().isEmpty())
        return false;
    const QString scheme = m_serviceAddress.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QUrl NominatimReverseGeocoder::requestURL(const QGeoCoordinate &location) const
{
    QUrl url = m_serviceAddress;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/reverse"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("lat"), QString::number(location.latitude(), 'f', 7));
    query.addQueryItem(QStringLiteral("lon"), QString::number(location.longitude(), 'f', 7));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("accept-language"), QStringLiteral("es"));
    url.setQuery(query);
    return url;
}

std::variant<QList<Placemark>, LocationError>
NominatimReverseGeocoder::placemarksFromAnswer(const QByteArray &body, const QGeoCoordinate &asked)
{
    const LocationError malformed{LocationError::Code::geocodeFailed,
                                  QStringLiteral("the geocoding service answered no address")};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return malformed;
    const QJsonObject place = document.object();
    // Nothing at that position (the sea, a desert): no address, and no failure either.
    if (place.contains(QLatin1String("error")))
        return QList<Placemark>{};
    const QJsonValue addressValue = place.value(QLatin1String("address"));
    if (!addressValue.isObject())
        return malformed;
    const QJsonObject address = addressValue.toObject();

    Placemark placemark;
    placemark.location = asked;
    bool latOk = false;
    bool lonOk = false;
    const double lat = place.value(QLatin1String("lat")).toString().toDouble(&latOk);
    const double lon = place.value(QLatin1String("lon")).toString().toDouble(&lonOk);
    if (latOk && lonOk && QGeoCoordinate(lat, lon).isValid())
        placemark.location = QGeoCoordinate(lat, lon);

    auto put = [&placemark](const QString &key, const std::optional<QString> &value) {
        if (value)
            placemark.addressDictionary.insert(key, *value);
    };
    put(Placemark::zipKey, firstText(address, {"postcode"}));
    // The forms fill their province field from "State": in Spain that is the province,
    // which the service names apart from the autonomous community.
    put(Placemark::stateKey, firstText(address, {"province", "state", "county"}));
    put(Placemark::cityKey, firstText(address, {"city", "town", "village", "municipality", "hamlet"}));
    put(Placemark::streetKey, firstText(address, {"road", "pedestrian"}));
    put(Placemark::subThoroughfareKey, firstText(address, {"house_number"}));
    put(Placemark::countryKey, firstText(address, {"country"}));
    if (const auto code = firstText(address, {"country_code"}))
        put(Placemark::countryCodeKey, code->toUpper());
    put(Placemark::nameKey, firstText(place, {"display_name", "name"}));
    return QList<Placemark>{placemark};
}

void NominatimReverseGeocoder::reverseGeocodeLocation(const QGeoCoordinate &location, Completion completion)
{
    if (!isAvailable() || !location.isValid()) {
        const LocationError error = !isAvailable()
            ? LocationError{LocationError::Code::network, QStringLiteral("no geocoding service is configured")}
            : LocationError{LocationError::Code::locationUnknown, QStringLiteral("the position is not valid")};
        QTimer::singleShot(0, this, [completion = std::move(completion), error] { completion({}, error); });
        return;
    }
    http::HttpRequest request;
    request.url = requestURL(location);
    request.method = http::Method::get;
    request.acceptableStatusCodes = {200};
    m_session->send(request, [completion = std::move(completion), location](const http::RawResponse &response) {
        if (response.error) {
            qInfo().noquote() << "Reverse geocoding failed:" << response.error->toString();
            completion({}, LocationError{LocationError::Code::network, response.error->toString()});
            return;
        }
        auto result = placemarksFromAnswer(response.body.value_or(QByteArray()), location);
        if (auto *error = std::get_if<LocationError>(&result)) {
            qInfo().noquote() << "Reverse geocoding failed:" << error->description;
            completion({}, *error);
        } else {
            completion(std::get<QList<Placemark>>(result), std::nullopt);
        }
    });
}

void FakeReverseGeocoder::reverseGeocodeLocation(const QGeoCoordinate &location, Completion completion)
{
    askedLocations.append(location);
    if (answers.isEmpty())
        return;
    const Answer answer = answers.takeFirst();
    QTimer::singleShot(0, this, [completion = std::move(completion), answer] {
        completion(answer.error ? QList<Placemark>{} : answer.placemarks, answer.error);
    });
}

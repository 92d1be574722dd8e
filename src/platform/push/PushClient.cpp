#include "platform/push/PushClient.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/CheckedWrite.h"
#include "platform/foundation/PrivateFiles.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUuid>

namespace {
constexpr const char *registrationKey = "registration_token";
constexpr const char *deviceKey = "device_token";
constexpr int deviceTokenBytes = 32;
}

PushClient::PushClient(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
{
}

PushClient &PushClient::shared()
{
    static PushClient *client = new PushClient;
    return *client;
}

QString PushClient::filePath() const
{
    const QString folder = m_folder.isEmpty() ? AppPaths::applicationSupport() : m_folder;
    return QDir(folder).filePath(QString::fromLatin1(fileName));
}

std::optional<PushClient::Registration> PushClient::load() const
{
    QFile file(filePath());
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        qInfo().noquote() << "Push registration unreadable:" << file.errorString();
        return std::nullopt;
    }
    std::optional<Registration> registration = readRegistration(file.readAll());
    if (!registration)
        qInfo().noquote() << "Push registration damaged; a new one is made";
    return registration;
}

std::optional<PushClient::Registration> PushClient::readRegistration(const QByteArray &bytes)
{
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    const QString token = object.value(QLatin1String(registrationKey)).toString();
    const QByteArray device = QByteArray::fromHex(object.value(QLatin1String(deviceKey)).toString().toLatin1());
    if (token.isEmpty() || device.size() != deviceTokenBytes)
        return std::nullopt;
    return Registration{token, device};
}

QByteArray PushClient::registrationText(const Registration &registration)
{
    QJsonObject object;
    object.insert(QLatin1String(registrationKey), registration.registrationToken);
    object.insert(QLatin1String(deviceKey), QString::fromLatin1(registration.deviceToken.toHex()));
    return QJsonDocument(object).toJson();
}

bool PushClient::save(const Registration &registration, QString *error) const
{
    // The device token identifies the device to the push service: the user's alone.
    PrivateFiles::makeFolder(QFileInfo(filePath()).absolutePath());
    CheckedWrite::Options options;
    options.permissions = PrivateFiles::fileMode;
    const CheckedWrite::Outcome written = CheckedWrite::write(filePath(), registrationText(registration), options);
    if (!written)
        *error = written.error;
    return bool(written);
}

PushClient::Registration PushClient::ensured(QString *saveError)
{
    if (std::optional<Registration> kept = load())
        return *kept;
    Registration fresh;
    fresh.registrationToken = QUuid::createUuid().toString(QUuid::WithoutBraces);
    fresh.deviceToken.resize(deviceTokenBytes);
    QRandomGenerator::system()->generate(fresh.deviceToken.begin(), fresh.deviceToken.end());
    if (!save(fresh, saveError))
        qInfo().noquote() << "Could not keep the push registration:" << *saveError;
    return fresh;
}

void PushClient::configure()
{
    QString saveError;
    const Registration registration = ensured(&saveError);
    m_registrationToken = registration.registrationToken;
    m_configured = true;
    const QString token = registration.registrationToken;
    QMetaObject::invokeMethod(this, [this, token] { emit registrationTokenReceived(token); }, Qt::QueuedConnection);
}

void PushClient::registerForRemoteNotifications()
{
    QString saveError;
    const Registration registration = ensured(&saveError);
    if (!saveError.isEmpty()) {
        const QString error = QStringLiteral("The push registration could not be kept: ") + saveError;
        QMetaObject::invokeMethod(
            this, [this, error] { emit didFailToRegisterForRemoteNotifications(error); }, Qt::QueuedConnection);
        return;
    }
    const QByteArray device = registration.deviceToken;
    QMetaObject::invokeMethod(
        this, [this, device] { emit didRegisterForRemoteNotifications(device); }, Qt::QueuedConnection);
}

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

// The push-messaging client. There is no push service on this platform, so the client
// makes its registration token itself, once, and keeps it in the application-support
// folder; the app sends it with every login as its terminal code. Registering for
// remote notifications succeeds locally with a device token that is likewise made once.
// Every answer arrives as a signal on a later turn of the event loop, as the service's
// callbacks would: connect right after configure().
class PushClient : public QObject {
    Q_OBJECT
public:
    static constexpr const char *fileName = "PushRegistration.json";

    // `folder` empty: the application-support folder.
    explicit PushClient(QString folder = {}, QObject *parent = nullptr);

    static PushClient &shared();

    // Loads the kept registration, making (and keeping) it the first time, then
    // delivers registrationTokenReceived.
    void configure();
    bool isConfigured() const { return m_configured; }
    std::optional<QString> registrationToken() const { return m_registrationToken; }

    // Answers with didRegisterForRemoteNotifications, or with
    // didFailToRegisterForRemoteNotifications when the registration cannot be kept.
    void registerForRemoteNotifications();
    // The operating system's device token, handed over by the app.
    void setDeviceToken(const QByteArray &deviceToken) { m_deviceToken = deviceToken; }
    QByteArray deviceToken() const { return m_deviceToken; }

    // What the registration file keeps. Another program of the user can write that file
    // too: reading takes any bytes, and a file that holds no whole registration reads as
    // none (a new one is then made).
    struct Registration {
        QString registrationToken;
        QByteArray deviceToken;

        bool operator==(const Registration &) const = default;
    };
    static std::optional<Registration> readRegistration(const QByteArray &bytes);
    static QByteArray registrationText(const Registration &registration);

signals:
    // An empty token means the client has none.
    void registrationTokenReceived(const QString &token);
    void didRegisterForRemoteNotifications(const QByteArray &deviceToken);
    void didFailToRegisterForRemoteNotifications(const QString &errorDescription);

private:
    QString filePath() const;
    std::optional<Registration> load() const;
    bool save(const Registration &registration, QString *error) const;
    Registration ensured(QString *saveError);

    QString m_folder;
    bool m_configured = false;
    std::optional<QString> m_registrationToken;
    QByteArray m_deviceToken;
};

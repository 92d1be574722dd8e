#pragma once

#include "core/base/ApplicationKinds.h"
#include "core/base/LoginResult.h"
#include "model/catalogue/ApplicationInformation.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class InternetPasswordStore;
class QObject;

// The session: the app's version, the last login answer, this run's e-mail and password,
// the open section, the catalogue, the values of an automatic login and the push token.
// Screens and the REST client share the one instance; every field is theirs to read and
// write, on the main thread.
//
// The login answer and the catalogue also live in the documents folder ("QZLOGINRESULT",
// "QZAPPLICATIONINFORMATION") so the app opens offline with its last login. The login
// answer's two tokens never go into that file: they are kept in a keychain item of their
// own and put back when the session is restored: later, when the keychain answers, so
// that a locked keychain never holds the start.
class AppSingleton {
public:
    AppSingleton();
    // `sessionStore` keeps the tokens of the stored login answer under `server`.
    AppSingleton(std::shared_ptr<InternetPasswordStore> sessionStore, std::function<QString()> server);
    ~AppSingleton();

    static AppSingleton &shared();
    // Tests put a fresh session in place.
    static void installShared(std::unique_ptr<AppSingleton> session);

    static QString loginResultFileName() { return QStringLiteral("QZLOGINRESULT"); }
    static QString applicationInformationFileName() { return QStringLiteral("QZAPPLICATIONINFORMATION"); }

    QString version;
    QString compilation;
    std::optional<LoginResult> loginResult;
    std::optional<QString> userEmail;
    std::optional<QString> userPassword; // this run only, never stored
    std::optional<SectionIdentifier> actualSection;
    std::optional<ApplicationType> actualApplicationType;
    bool isSectionDigital = false;
    bool resettingBrochure = false;
    std::optional<ApplicationInformation> applicationInformation;
    std::optional<QString> autoLoginUser;
    std::optional<QString> autoLoginToken;
    std::optional<QString> pushToken;
    bool appendPromotionToMenu = false;

    // Reads both stored files back, replacing both fields: a file that is missing, does
    // not read or does not decode leaves its field empty, and says nothing. True when
    // both hold a value afterwards.
    // It waits for the writes still on their way to these two files, and for no other.
    // The tokens come from the keychain afterwards, on the main thread.
    bool restoreStoredSession();

    // What the app does when it goes to the background or terminates: writes the files of
    // the login answer and the catalogue that are present, the tokens into the keychain.
    // A value equal to the one last written or read back is not written again: the
    // catalogue is megabytes of JSON, and the app loses the focus often.
    void saveStoredSession() const;
    // The same, with the catalogue encoded and written on a worker from a snapshot, so
    // the main thread does not stall on it. Writes run one at a time, in order.
    void saveStoredSessionInBackground() const;
    // Waits for the writes saveStoredSessionInBackground started (before the app ends),
    // and for those handed to writeInBackground.
    static void waitForStoredSession();
    // Runs `write` on the writer of the session files, after everything handed to it
    // before: for a documents file other than the session's two, which the main thread
    // must not wait for the disk over (a read of the session does not wait for it). The
    // app's termination waits for it (waitForStoredSession) before it ends, and the
    // writer's thread is joined at the end of the program.
    static void writeInBackground(std::function<void()> write);
    // How many times the stored files were read back in this process.
    static int storedSessionReads();

private:
    void saveStoredLogin() const;
    void restoreTokensLater();
    bool catalogueChanged() const;

    std::shared_ptr<InternetPasswordStore> m_sessionStore;
    std::function<QString()> m_server;
    // The values the stored files hold, as far as this session knows.
    mutable std::optional<LoginResult> m_storedLoginResult;
    mutable std::shared_ptr<struct StoredCatalogue> m_storedCatalogue;
    // Guards the keychain's late answers: they are dropped once the session is gone.
    std::unique_ptr<QObject> m_keychainReceiver;
};

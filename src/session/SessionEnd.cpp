#include "session/SessionEnd.h"

#include "session/AppSingleton.h"
#include "session/AuthManager.h"
#include "session/NetworkManager.h"
#include "platform/background/SystemdUserTimer.h"

void endSession()
{
    // Not waited for: the keychain may be locked, and the logout goes on. The setting
    // that would log in again at the next start is written at once.
    AuthManager::shared().deleteCredentials(nullptr, {});
    // Nothing starts the app for a user who has left.
    SystemdUserTimer::shared().remove();
    NetworkManager::shared().endSession();
    AppSingleton &session = AppSingleton::shared();
    session.loginResult.reset();
    session.userEmail.reset();
    session.userPassword.reset();
}

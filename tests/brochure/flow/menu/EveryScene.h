#pragma once

// For the tests that look at the real screens in the app's window (they link every
// section): every scene the program registers in place of the flow fixture's stand-ins,
// a login that shows the beer brochures, and the fixed 1024×768 window with a plain root
// screen, shown.

#include "session/AppSingleton.h"
#include "core/base/LoginResult.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "program/AllScenes.h"

#include <memory>

inline std::unique_ptr<AppWindow> appWindowWithEveryScene()
{
    Storyboard::removeAllScenes();
    registerAllScenes();
    LoginResult login;
    login.showBeerBrochures = true;
    AppSingleton::shared().loginResult = login;
    auto window = std::make_unique<AppWindow>();
    window->setFixedSize(AppWindow::defaultSize);
    window->setRootViewController(new ViewController);
    window->show();
    return window;
}

#pragma once

class NavigationController;

// Registers the launch screen ("LaunchScreen" / "LaunchViewControllerIdentifier") and
// the login ("Main" / "LoginNavigationControllerIdentifier", a stack that opens on the
// login screen, and "Main" / "LoginViewController").
void registerLaunchScenes();

// The stack the login screen opens on, with its bar hidden.
NavigationController *makeLoginNavigationController();

#pragma once

// The registrars of the app: each registers its screens with the Storyboard factory by
// storyboard name and identifier (the program calls them all, src/program/AllScenes.cpp).
void registerHomeScenes();
// The launch screen ("LaunchScreen" / "LaunchViewControllerIdentifier") and the
// login ("Main" / "LoginNavigationControllerIdentifier", a stack that opens on the
// login screen, and "Main" / "LoginViewController").
void registerLaunchScenes();
void registerPreviewScenes();
void registerSharedScenes();

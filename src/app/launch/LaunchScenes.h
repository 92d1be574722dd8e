#pragma once

#include "app/AppScenes.h"

class NavigationController;

// The stack the login screen opens on, with its bar hidden.
NavigationController *makeLoginNavigationController();

#pragma once

// The registrars of the brochure flow: each registers its screens with the Storyboard
// factory by storyboard name and identifier (the program calls them all,
// src/program/AllScenes.cpp).
void registerBrochureConfigurationScenes();
void registerBrochureMenuScenes();

#pragma once

// The registrars of the brochure's price sections: each registers its screens with the
// Storyboard factory by storyboard name and identifier (the program calls them all,
// src/program/AllScenes.cpp).
void registerBrochureDrinkScenes();
void registerBrochurePriceSetterScenes();

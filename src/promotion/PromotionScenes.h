#pragma once

// The registrars of the poster promotions: each registers its screens with the Storyboard
// factory by storyboard name and identifier (the program calls them all,
// src/program/AllScenes.cpp).
void registerPromotionFormScenes();
void registerPromotionPickerScenes();

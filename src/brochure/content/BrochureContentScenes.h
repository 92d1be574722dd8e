#pragma once

// The registrars of the brochure's content sections: each registers its screens with the
// Storyboard factory by storyboard name and identifier (the program calls them all,
// src/program/AllScenes.cpp).
void registerBrochureOrderSheetScenes();
void registerBrochurePennantScenes();
void registerBrochureProductListScenes();
void registerBrochurePromotionScenes();
void registerBrochureStyleScenes();

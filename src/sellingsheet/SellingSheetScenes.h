#pragma once

// The registrars of the selling sheets: each registers its screens with the Storyboard
// factory by storyboard name and identifier (the program calls them all,
// src/program/AllScenes.cpp).
void registerSellingSheetEditorScenes();
void registerSellingSheetListScenes();

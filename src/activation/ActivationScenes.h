#pragma once

// The registrars of the activations: each registers its screens with the Storyboard
// factory by storyboard name and identifier (the program calls them all,
// src/program/AllScenes.cpp).
void registerActivationChoiceScenes();
void registerActivationElementsScenes();
void registerActivationSendScenes();

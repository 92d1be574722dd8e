#pragma once

// Registers every screen of the app with the Storyboard factory, by storyboard name and
// identifier. Called once at start (and by screen tests that need the real scenes).
void registerAppScenes();

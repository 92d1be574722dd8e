#pragma once

// Registers every screen of the app with the Storyboard factory, by storyboard name and
// identifier. Called once at start (and by screen tests that need the real scenes).
void registerAppScenes();

// Registers the scenes of every order section above the app (orders, textile, …). Defined
// in the library velmo_section_scenes (src/CMakeLists.txt), which links those sections; the
// program and the tests that need every scene link it.
void registerSectionScenes();

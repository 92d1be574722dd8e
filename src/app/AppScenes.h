#pragma once

// Registers every screen of the app with the Storyboard factory, by storyboard name and
// identifier. Called once at start (and by screen tests that need the real scenes).
void registerAppScenes();

// Registers the scenes of every order section above the app (orders, textile, …). Defined
// by the program itself, which links those sections; a test registers the sections it
// links through their own registrars.
void registerSectionScenes();

#pragma once

// Registers every scene of the app and of its order sections with the Storyboard factory,
// by storyboard name and identifier (the links between sections: SectionLinks.h). Called
// once at start (and by the screen tests that need the program's own scenes).
void registerAllScenes();

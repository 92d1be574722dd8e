#pragma once

// Registers the screens of a brochure order (the "Brochures" storyboard) with the
// Storyboard factory. Called once at start, beside registerAppScenes().
void registerBrochureFlowScenes();

#pragma once

// Installs the storage's link to the brochure order being composed
// (BrochureInProgress): the uploads of brochure drafts build the order from the shared
// editing state, and the state takes the id the server gives its draft. The program calls
// it once at start.
void installBrochureEditingLink();

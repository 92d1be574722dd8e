#pragma once

#include "model/orders/SellingSheetOrder.h"

#include <QString>

#include <optional>

// The selling sheet the editor works on, shared by the list that opens the editor and
// the editor's pages, which read it when they come on screen and write their fields
// back when they leave. Touched on the main thread only.
class StyleSingleton {
public:
    // Made on first use with nothing in it; lives until the process ends.
    static StyleSingleton &shared();

    // The sheet being edited; absent when no editor is open on one.
    std::optional<SellingSheetOrder> editingOrder;
    // The draft file the sheet came from (with its extension, as listed); absent for a
    // sheet that has no file yet.
    std::optional<QString> orderFilename;
};

#pragma once

#include "core/base/ApplicationKinds.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "orders/list/SavedOrderRow.h"

#include <optional>

// What the orders screen does with a saved row when the person edits or deletes it,
// decided from the row alone (and the connection), without widgets.
namespace SavedOrderRoads {

enum class EditRoad {
    // The order in the row's file opens in its section.
    openLocalBrochure,
    openLocalTextile,
    // The server's copy is fetched first.
    downloadBrochure,
    downloadTextile,
    // Only the server has the order, and there is no connection to fetch it.
    needsConnection,
    none,
};
EditRoad editRoad(const SavedOrderRow &row, bool connected);

struct Deletion {
    enum class Road {
        // The file on the device goes; the server never had the draft.
        localFile,
        // The server's draft goes; there is no file.
        cloudDraft,
        // The server's draft goes, then the file of the synchronised draft.
        cloudDraftThenLocalFile,
        none,
    };
    Road road = Road::none;
    // The server's draft, for the two cloud roads.
    qint64 identifier = 0;
    std::optional<SectionIdentifier> section;
};
Deletion deletion(const SavedOrderRow &row);

// The kind of a cloud draft as its deletion names it ("application_type_id").
qint64 draftApplicationTypeId(const SectionIdentifier &section);

}

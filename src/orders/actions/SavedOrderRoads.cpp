/*
 * Works out from a row what can be done with its order: how it opens, what a deletion must remove,
 * and the number the server knows a draft's kind by. Nothing here touches the disk, the network or
 * a view; the callers carry the decision out. They dereference optional fields of the row on the
 * strength of the road they get, so a condition loosened here needs a check there.
 */
#include "orders/actions/SavedOrderRoads.h"

namespace SavedOrderRoads {

EditRoad editRoad(const SavedOrderRow &row, bool connected)
{
    // A file that does not read holds nothing to open.
    if (row.unreadable)
        return EditRoad::none;
    if (row.isBrochure()) {
        // A brochure with a copy on the device opens from it even when connected; a synchronised
        // textile order is downloaded instead.
        if (row.syncState != OrderSyncState::cloud)
            return EditRoad::openLocalBrochure;
        return connected ? EditRoad::downloadBrochure : EditRoad::needsConnection;
    }
    if (!row.isTextile())
        return EditRoad::none;
    switch (row.syncState) {
    case OrderSyncState::savedLocally:
    case OrderSyncState::pendingToSend:
        // confirmEdit dereferences the textile order on this road without a test of its own.
        return row.textileOrder ? EditRoad::openLocalTextile : EditRoad::none;
    case OrderSyncState::synced:
        // Offline, a synchronised order still opens from the device.
        if (connected)
            return EditRoad::downloadTextile;
        return row.textileOrder ? EditRoad::openLocalTextile : EditRoad::none;
    case OrderSyncState::cloud:
        return connected ? EditRoad::downloadTextile : EditRoad::needsConnection;
    }
    return EditRoad::none;
}

Deletion deletion(const SavedOrderRow &row)
{
    Deletion made;
    if (!row.isBrochure() && !row.isTextile())
        return made;
    if (row.syncState == OrderSyncState::savedLocally || row.syncState == OrderSyncState::pendingToSend) {
        // An unreadable file can still be deleted, though it cannot be opened; without a state its
        // folder is unknown.
        if (row.state && (row.holdsLocalOrder() || row.unreadable))
            made.road = Deletion::Road::localFile;
        return made;
    }
    std::optional<qint64> identifier;
    if (row.isBrochure() && row.brochureServerOrder) {
        identifier = row.brochureServerOrder->id;
        made.section = SectionIdentifier::Brochure(row.brochureServerOrder->typeId);
    } else if (row.isTextile() && row.textileServerOrder) {
        identifier = row.textileServerOrder->id;
        made.section = SectionIdentifier::Textile(row.textileServerOrder->applicationType);
    }
    // A synchronised row without its file has nothing of its own to delete after the draft.
    if (!identifier || !made.section || (row.syncState == OrderSyncState::synced && !row.state)) {
        // The section may have been set just above; cleared, so that a refused row carries no
        // half-filled answer.
        made.section.reset();
        return made;
    }
    made.identifier = *identifier;
    // A synchronised row with draft 42 loses the draft and then its file; a cloud row only the
    // draft.
    made.road = row.syncState == OrderSyncState::synced ? Deletion::Road::cloudDraftThenLocalFile
                                                        : Deletion::Road::cloudDraft;
    return made;
}

// A section with an application type goes out under that type's raw value; the table serves
// brochure kinds. Beer and pennant share 1, so the number cannot be turned back into a kind.
qint64 draftApplicationTypeId(const SectionIdentifier &section)
{
    if (const std::optional<ApplicationType> type = section.applicationType())
        return rawValue(*type);
    const std::optional<BrochureType> kind = section.brochureType();
    if (!kind)
        return 0;
    // The server numbers the drafts' kinds by section, not by brochure kind: the glass
    // case keeps its brochure number and a pennant counts as a beer menu.
    switch (*kind) {
    case BrochureType::beer:
        return 1;
    case BrochureType::beverage:
        return 2;
    case BrochureType::menu:
        return 3;
    case BrochureType::flyer:
        return 4;
    case BrochureType::chalkboard:
        return 5;
    case BrochureType::video:
        return 11;
    case BrochureType::mantel:
        return 13;
    case BrochureType::encarte:
        return 23;
    case BrochureType::vitrina:
        return 15;
    case BrochureType::wineA4:
        return 19;
    case BrochureType::wineOrder:
        return 24;
    case BrochureType::digital:
        return 100;
    case BrochureType::pennant:
        return 1;
    }
    // A kind without a case above would be sent as 0.
    return 0;
}

}

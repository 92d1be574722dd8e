/*
 * Connects the storage layer to the shared brochure editing state through four callbacks. The
 * storage obtains a state from link.current and hands it back to the others, which build the cloud
 * draft, read its name or write its order number.
 */
#include "brochure/handover/BrochureEditingLink.h"

#include "brochure/editing/BrochureIntermediateData.h"
#include "storage/BrochureInProgress.h"

namespace {
// The cast relies on the state being a non-null one from link.current, which wraps a
// BrochureIntermediateData.
BrochureIntermediateData &editingStateOf(const BrochureInProgress::State &state)
{
    return *static_cast<BrochureIntermediateData *>(state.get());
}
}

void installBrochureEditingLink()
{
    BrochureInProgress::Link link;
    link.current = [] { return BrochureInProgress::State(BrochureIntermediateData::shared()); };
    link.cloudDraft = [](const BrochureInProgress::State &state) {
        return editingStateOf(state).makeSaveBrochuresOrder(OrderRequestType::saveCloud, false);
    };
    link.draftName = [](const BrochureInProgress::State &state) { return editingStateOf(state).fileName; };
    link.takeOrderIdentifier = [](const BrochureInProgress::State &state, qint64 orderIdentifier) {
        editingStateOf(state).orderIdentifier = orderIdentifier;
    };
    BrochureInProgress::install(std::move(link));
}

#pragma once

#include "model/orders/SaveBrochuresOrder.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The brochure order being composed, as the storage reaches it. The storage sits below
// the brochure section and never includes it: the section installs this link at program
// start, and the uploads of brochure drafts speak to the editing state only through it.
// Until it is installed there is no order in progress: an upload asked for then builds
// nothing, and an accepted draft gives its id to no editing state.
//
// An editing state is named by a pointer to the section's own object; the storage only
// compares such pointers and hands them back. Main thread only.
namespace BrochureInProgress {

using State = std::shared_ptr<void>;

struct Link {
    // The editing state of the order in progress.
    std::function<State()> current;
    // `state`'s order built as a save in the cloud without validation (the user chose to
    // keep it as it stands); nothing when it cannot be built.
    std::function<std::optional<SaveBrochuresOrder>(const State &state)> cloudDraft;
    // The name of the draft `state` was saved as, if any.
    std::function<std::optional<QString>(const State &state)> draftName;
    // `state` takes the order id the server gave its draft.
    std::function<void(const State &state, qint64 orderIdentifier)> takeOrderIdentifier;
};

// Installs the link (the brochure section, at program start); an empty one takes it away.
void install(Link link);

// The editing state of the order in progress; null without a link.
State current();
// `state`'s order as a save in the cloud; nothing without a link.
std::optional<SaveBrochuresOrder> cloudDraft(const State &state);
// Gives `orderIdentifier` to `state` when it is still the order in progress: an order
// started meanwhile keeps no id of another.
void giveIdentifierIfCurrent(const std::weak_ptr<void> &state, qint64 orderIdentifier);
// Gives `orderIdentifier` to the order in progress when it is the draft `draftName`.
void giveIdentifierToDraft(const QString &draftName, qint64 orderIdentifier);

} // namespace BrochureInProgress

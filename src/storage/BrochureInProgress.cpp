/*
 * Holds one process-wide set of callbacks and routes each call through it, after checking that the
 * callbacks it needs are set. An order id reaches an editing state only if that state is still the
 * current one or carries the draft's name.
 */
#include "storage/BrochureInProgress.h"

namespace BrochureInProgress {

namespace {
Link &installed()
{
    static Link link;
    return link;
}
}

void install(Link link)
{
    installed() = std::move(link);
}

State current()
{
    const Link &link = installed();
    return link.current ? link.current() : State();
}

std::optional<SaveBrochuresOrder> cloudDraft(const State &state)
{
    const Link &link = installed();
    if (!state || !link.cloudDraft)
        return std::nullopt;
    return link.cloudDraft(state);
}

void giveIdentifierIfCurrent(const std::weak_ptr<void> &state, qint64 orderIdentifier)
{
    const Link &link = installed();
    const State held = state.lock();
    // The lock yields null once the state has been destroyed; a live one must still be the very
    // object current() returns.
    if (!held || !link.takeOrderIdentifier || held != current())
        return;
    link.takeOrderIdentifier(held, orderIdentifier);
}

void giveIdentifierToDraft(const QString &draftName, qint64 orderIdentifier)
{
    const Link &link = installed();
    const State state = current();
    if (!state || !link.draftName || !link.takeOrderIdentifier)
        return;
    if (const std::optional<QString> name = link.draftName(state); name && *name == draftName)
        link.takeOrderIdentifier(state, orderIdentifier);
}

} // namespace BrochureInProgress

// What ties the editing state to the session: the shared state object holds the
// catalogue, the open section and the login answer the orders read.

#include "brochure/editing/BrochureIntermediateData.h"
#include "brochure/editing/EditableServerOrder.h"

#include "session/AppSingleton.h"

BrochureCatalogueSource BrochureCatalogueSource::session()
{
    return BrochureCatalogueSource{
        []() -> const ApplicationInformation * {
            const auto &information = AppSingleton::shared().applicationInformation;
            return information ? &*information : nullptr;
        },
        [] { return AppSingleton::shared().actualSection; },
        []() -> const LoginResult * {
            const auto &login = AppSingleton::shared().loginResult;
            return login ? &*login : nullptr;
        }};
}

SaveBrochuresOrder makeEditableOrderFromServerOrder(const RetrieveBrochureOrderListResponse &record,
                                                    qint64 sourceIdentifier)
{
    auto &information = AppSingleton::shared().applicationInformation;
    return makeEditableOrderFromServerOrder(record, sourceIdentifier, information ? &*information : nullptr);
}

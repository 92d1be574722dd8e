#include "program/SectionLinks.h"

#include "brochure/handover/BrochureEditingLink.h"
#include "orders/list/AllOrdersManagementViewController.h"
#include "textile/editing/TextileIntermediateData.h"

void installSectionLinks()
{
    // A saved textile order opened from the orders list becomes the order in progress: a
    // fresh editing state holding it, so nothing of the order left behind mixes in. (The
    // orders section cannot reach the textile editing state itself, nor textile the
    // orders screen: neither section links the other.)
    AllOrdersManagementViewController::setTextileOrderLoader([](const SaveTextileOrder &order) {
        TextileIntermediateData::replaceSharedWithFresh()->loadOrder(order);
    });
    // The uploads of brochure drafts reach the brochure order being composed.
    installBrochureEditingLink();
}

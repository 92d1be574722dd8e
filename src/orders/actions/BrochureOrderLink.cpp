/*
 * Keeps the one link of the process, empty until install replaces it as a whole.
 */
#include "orders/actions/BrochureOrderLink.h"

namespace {
BrochureOrderLink &slot()
{
    static BrochureOrderLink link;
    return link;
}
}

const BrochureOrderLink &BrochureOrderLink::current()
{
    return slot();
}

void BrochureOrderLink::install(BrochureOrderLink link)
{
    slot() = std::move(link);
}

#include "app/shared/RemoteImages.h"

namespace {
RemoteImages::Loader &loader()
{
    static RemoteImages::Loader current;
    return current;
}
}

void RemoteImages::setImage(QLabel *target, const HashedResource &resource)
{
    if (target && loader())
        loader()(target, resource);
}

void RemoteImages::setLoader(Loader newLoader)
{
    loader() = std::move(newLoader);
}

/*
 * Sends a label's picture request to the replaceable loader when one is set, otherwise to the
 * shared image loading.
 */
#include "app/shared/RemoteImages.h"

#include "platform/images/ImageDownloader.h"

namespace {
// Created empty on first use and shared by setImage and setLoader.
RemoteImages::Loader &loader()
{
    static RemoteImages::Loader current;
    return current;
}
}

void RemoteImages::setImage(QLabel *target, const HashedResource &resource)
{
    if (!target)
        return;
    if (loader())
        loader()(target, resource);
    else
        ImageLoading::setImage(target, ImageResource{resource.cacheKey, resource.downloadURL});
}

// Passing an empty function brings the shared loading back.
void RemoteImages::setLoader(Loader newLoader)
{
    loader() = std::move(newLoader);
}

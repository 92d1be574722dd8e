/*
 * Reads and writes the reference to a server file; since equality looks at the hash alone, a
 * reloaded record with a new path still compares equal.
 */
#include "model/catalogue/HashedResource.h"

JsonResult<HashedResource> HashedResource::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    HashedResource r;
    in.required("hash", r.cacheKey);
    in.required("path", r.downloadURL);
    in.required("download_type", r.downloadType);
    return in.finish(std::move(r));
}

QJsonObject HashedResource::toJson() const
{
    JsonKeyWriter out;
    out.required("hash", cacheKey);
    out.required("path", downloadURL);
    out.required("download_type", downloadType);
    return out.object();
}

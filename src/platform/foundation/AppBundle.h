#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The app's shipped resources and identity. Resources are compiled in; when the
// environment variable VELMO_RESOURCES_DIR names a folder, a file of the same name
// there replaces the compiled-in one, so a deployment or a test can ship another
// NetworkConfiguration.plist without a rebuild.
namespace AppBundle {
inline constexpr const char *resourcesOverrideVariable = "VELMO_RESOURCES_DIR";

// Path of resource `name` with extension `type` ("NetworkConfiguration", "plist"), in the
// resources' sub-folder `directory` when one is given ("images", named by the code), or
// nothing when neither the override folder nor the compiled-in resources have it.
std::optional<QString> pathForResource(const QString &name, const QString &type,
                                       const QString &directory = QString());
std::optional<QByteArray> contentsOfResource(const QString &name, const QString &type);

// Marketing version ("1.0.0") and build number ("1"), sent as "version" and "compilation".
QString version();
QString buildNumber();
}

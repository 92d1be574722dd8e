/*
 * Makes screens by looking up a creator under the pair of storyboard name and scene identifier.
 * Two process-wide tables, one for creators and one for preparations, share that key but are
 * filled separately; Storyboard objects hold only a name, so those with the same name see the same
 * scenes. Registration has to come before the lookup.
 */
#include "platform/ui/Storyboard.h"

#include "platform/ui/ViewController.h"

#include <QDebug>
#include <QHash>

namespace {
using SceneKey = std::pair<QString, QString>;

// Being local to the function, the table is built on first use, so it exists however early a scene
// is registered.
QHash<SceneKey, Storyboard::Creator> &scenes()
{
    // Screens are made on the main thread only, so the registry needs no lock.
    static QHash<SceneKey, Storyboard::Creator> registry;
    return registry;
}

QHash<SceneKey, Storyboard::Preparation> &preparations()
{
    static QHash<SceneKey, Storyboard::Preparation> registry;
    return registry;
}
}

Storyboard::Storyboard(QString name)
    : m_name(std::move(name))
{
}

ViewController *Storyboard::instantiateViewController(const QString &identifier) const
{
    // An unknown key yields an empty std::function, which tests false below; calling it would
    // throw.
    const Creator creator = scenes().value(SceneKey{m_name, identifier});
    if (!creator) {
        qWarning().noquote() << "Storyboard" << m_name << "has no scene" << identifier;
        return nullptr;
    }
    return creator();
}

void Storyboard::registerScene(const QString &storyboard, const QString &identifier, Creator creator)
{
    // Registering the same pair again replaces the earlier creator.
    scenes().insert(SceneKey{storyboard, identifier}, std::move(creator));
}

bool Storyboard::hasScene(const QString &storyboard, const QString &identifier)
{
    return scenes().contains(SceneKey{storyboard, identifier});
}

std::shared_ptr<void> Storyboard::prepare(const QString &identifier) const
{
    const Preparation preparation = preparations().value(SceneKey{m_name, identifier});
    // Unlike a missing scene, a missing preparation is normal and is not logged.
    return preparation ? preparation() : nullptr;
}

void Storyboard::registerPreparation(const QString &storyboard, const QString &identifier, Preparation preparation)
{
    preparations().insert(SceneKey{storyboard, identifier}, std::move(preparation));
}

void Storyboard::removeAllScenes()
{
    scenes().clear();
    preparations().clear();
}

#pragma once

#include <QString>

#include <functional>
#include <memory>

class ViewController;

// The scene factory: screens are made by storyboard name and identifier ("Main" /
// "LoginNavigationControllerIdentifier", "Brochures" / a class name), from creators the
// app registers once at start. A new screen has no parent; whoever installs it owns it.
class Storyboard {
public:
    using Creator = std::function<ViewController *()>;
    // Work a scene can do before it is asked for, so that its opening has less to do. What
    // it returns holds the work done; the work is dropped once nobody holds it.
    using Preparation = std::function<std::shared_ptr<void>()>;

    // The storyboard of the app's own screens and of every section's way in.
    static QString mainName() { return QStringLiteral("Main"); }

    explicit Storyboard(QString name);

    QString name() const { return m_name; }

    // A new screen, or null (logged) when the storyboard has no such scene.
    ViewController *instantiateViewController(const QString &identifier) const;
    // The same, or null when the scene is not a T (the made screen is then deleted).
    template <class T>
    T *instantiate(const QString &identifier) const;

    static void registerScene(const QString &storyboard, const QString &identifier, Creator creator);
    template <class T>
    static void registerScene(const QString &storyboard, const QString &identifier)
    {
        registerScene(storyboard, identifier, [] { return new T; });
    }
    static bool hasScene(const QString &storyboard, const QString &identifier);

    // The scene's preparation, run now by whoever expects to open the scene soon; null
    // when the scene registered none.
    std::shared_ptr<void> prepare(const QString &identifier) const;
    static void registerPreparation(const QString &storyboard, const QString &identifier, Preparation preparation);
    // Tests start from an empty factory (no scene, no preparation).
    static void removeAllScenes();

private:
    QString m_name;
};

template <class T>
T *Storyboard::instantiate(const QString &identifier) const
{
    ViewController *screen = instantiateViewController(identifier);
    if (!screen)
        return nullptr;
    if (T *typed = qobject_cast<T *>(screen))
        return typed;
    delete screen;
    return nullptr;
}

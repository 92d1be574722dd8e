#pragma once

#include <QString>

#include <functional>

class ViewController;

// The scene factory: screens are made by storyboard name and identifier ("Main" /
// "LoginNavigationControllerIdentifier", "Brochures" / a class name), from creators the
// app registers once at start. A new screen has no parent; whoever installs it owns it.
class Storyboard {
public:
    using Creator = std::function<ViewController *()>;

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
    // What a scene's screens can have made before the first of them is (fonts measured,
    // icons scaled): the app runs it while it is idle, on the main thread, once.
    static void registerPreparation(const QString &storyboard, const QString &identifier, std::function<void()> prepare);
    // Runs the scene's preparation unless it ran already; nothing without one.
    void prepare(const QString &identifier) const;
    // Tests start from an empty factory.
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

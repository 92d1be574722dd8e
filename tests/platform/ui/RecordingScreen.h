/*
 * Gives the tests a view controller that leaves a trace: each hook overridden here appends one
 * line to a log the test owns, so screens that share a log also show their order relative to each
 * other. prepareForSegue also stores what it was handed and passes a value on to the destination.
 * The overrides do not call the base class.
 */
#pragma once

#include "platform/ui/ViewController.h"

#include <QStringList>

// A screen that writes every hook it receives, as "<name>.<hook>", into a shared log.
class RecordingScreen : public ViewController {
    Q_OBJECT
public:
    RecordingScreen(QString name, QStringList *log)
        : m_name(std::move(name))
        , m_log(log)
    {
        setTitle(m_name);
    }

    QString name() const { return m_name; }
    // What prepareForSegue saw, for the segue tests.
    ViewController *preparedDestination = nullptr;
    QString preparedIdentifier;
    // Starts as true, so a test that finds false knows that prepareForSegue set it.
    bool destinationLoadedWhenPrepared = true;
    QString valueForDestination;
    QString receivedValue;

protected:
    void viewDidLoad() override { record(QStringLiteral("viewDidLoad")); }
    void viewWillAppear() override { record(QStringLiteral("viewWillAppear")); }
    void viewDidAppear() override { record(QStringLiteral("viewDidAppear")); }
    void viewWillDisappear() override { record(QStringLiteral("viewWillDisappear")); }
    void viewDidDisappear() override { record(QStringLiteral("viewDidDisappear")); }
    void prepareForSegue(const StoryboardSegue &segue, QObject *) override
    {
        preparedIdentifier = segue.identifier;
        preparedDestination = segue.destination;
        destinationLoadedWhenPrepared = segue.destination->isViewLoaded();
        // A destination of another class is left without the value.
        if (auto *destination = qobject_cast<RecordingScreen *>(segue.destination))
            destination->receivedValue = valueForDestination;
        record(QStringLiteral("prepareForSegue"));
    }

private:
    void record(const QString &hook)
    {
        if (m_log)
            m_log->append(m_name + QLatin1Char('.') + hook);
    }

    QString m_name;
    // Not owned: it must outlive the screen, or be null to record nothing.
    QStringList *m_log;
};

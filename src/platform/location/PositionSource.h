#pragma once

#include "platform/location/LocationTypes.h"

#include <QGeoPositionInfo>
#include <QList>
#include <QObject>
#include <QPointer>

#include <chrono>

class QGeoPositionInfoSource;

// Where the device's position comes from. One request asks for one position: the
// answer is locationsUpdated (the newest fix first) or failed, on a later turn of the
// event loop of the thread that owns the source.
class PositionSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the device can give a position at all (a positioning service exists and
    // is switched on). Asking it requests nothing.
    virtual bool locationServicesEnabled() const = 0;
    // One position at the best accuracy the device has, no continuous updates.
    virtual void requestLocation() = 0;

signals:
    void locationsUpdated(const QList<QGeoPositionInfo> &locations);
    void failed(const LocationError &error);
};

// The system's positioning service through QtPositioning (GeoClue on the desktop,
// the platform's own service on a phone).
class SystemPositionSource : public PositionSource {
    Q_OBJECT
public:
    // How long one request waits for a fix before it fails.
    static constexpr std::chrono::milliseconds defaultUpdateTimeout{std::chrono::seconds(30)};

    // The system's default source, made when it is first needed: looking for one may
    // talk to a system service, which a screen that never locates need not wait for.
    explicit SystemPositionSource(QObject *parent = nullptr);
    // A given source (taken over; null means the device has none).
    SystemPositionSource(QGeoPositionInfoSource *source, QObject *parent);
    ~SystemPositionSource() override;

    bool locationServicesEnabled() const override;
    void requestLocation() override;
    void setUpdateTimeout(std::chrono::milliseconds timeout) { m_updateTimeout = timeout; }

private:
    QGeoPositionInfoSource *source() const;
    void adopt(QGeoPositionInfoSource *source) const;

    mutable QPointer<QGeoPositionInfoSource> m_source;
    mutable bool m_looked = false;
    std::chrono::milliseconds m_updateTimeout = defaultUpdateTimeout;
};

// A position source that answers what a test tells it to, on a later turn of the event
// loop as a real one does. Each request takes the next scripted answer; without one
// the request stays unanswered.
class FakePositionSource : public PositionSource {
    Q_OBJECT
public:
    struct Answer {
        QList<QGeoPositionInfo> locations;
        std::optional<LocationError> error; // set: the request fails with it
    };

    using PositionSource::PositionSource;

    bool locationServicesEnabled() const override { return enabled; }
    void requestLocation() override;

    // Scripted answers, used up front to back.
    void answerWith(const QGeoCoordinate &coordinate);
    void answerWithLocations(const QList<QGeoPositionInfo> &locations) { answers.append(Answer{locations, {}}); }
    void failWith(const LocationError &error) { answers.append(Answer{{}, error}); }

    bool enabled = true;
    QList<Answer> answers;
    int requestCount = 0;
};

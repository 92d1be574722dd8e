#include "platform/location/PositionSource.h"

#include <QGeoPositionInfoSource>
#include <QTimer>

namespace {

LocationError errorFor(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return {LocationError::Code::denied, QStringLiteral("access to the position was refused")};
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return {LocationError::Code::locationUnknown, QStringLiteral("no position within the time allowed")};
    case QGeoPositionInfoSource::ClosedError:
        return {LocationError::Code::locationUnknown, QStringLiteral("the positioning service closed")};
    case QGeoPositionInfoSource::NoError:
    case QGeoPositionInfoSource::UnknownSourceError:
        break;
    }
    return {LocationError::Code::locationUnknown, QStringLiteral("the positioning service failed")};
}

}

SystemPositionSource::SystemPositionSource(QObject *parent)
    : PositionSource(parent)
{
}

SystemPositionSource::SystemPositionSource(QGeoPositionInfoSource *source, QObject *parent)
    : PositionSource(parent)
{
    m_looked = true;
    adopt(source);
}

SystemPositionSource::~SystemPositionSource() = default;

void SystemPositionSource::adopt(QGeoPositionInfoSource *source) const
{
    m_source = source;
    if (!source)
        return;
    auto *self = const_cast<SystemPositionSource *>(this);
    source->setParent(self);
    QObject::connect(source, &QGeoPositionInfoSource::positionUpdated, self, [self](const QGeoPositionInfo &info) {
        emit self->locationsUpdated({info});
    });
    QObject::connect(source, &QGeoPositionInfoSource::errorOccurred, self, [self](QGeoPositionInfoSource::Error error) {
        emit self->failed(errorFor(error));
    });
}

QGeoPositionInfoSource *SystemPositionSource::source() const
{
    if (!m_looked) {
        m_looked = true;
        adopt(QGeoPositionInfoSource::createDefaultSource(nullptr));
    }
    return m_source;
}

bool SystemPositionSource::locationServicesEnabled() const
{
    QGeoPositionInfoSource *found = source();
    return found && found->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
}

void SystemPositionSource::requestLocation()
{
    QGeoPositionInfoSource *found = source();
    if (!found) {
        // Answer later all the same: callers hear of every request through the signals.
        QTimer::singleShot(0, this, [this] {
            emit failed({LocationError::Code::locationUnknown, QStringLiteral("the device has no positioning service")});
        });
        return;
    }
    // Best accuracy: every method the device has, satellites included.
    found->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    found->setUpdateInterval(0);
    found->requestUpdate(int(m_updateTimeout.count()));
}

void FakePositionSource::answerWith(const QGeoCoordinate &coordinate)
{
    answerWithLocations({QGeoPositionInfo(coordinate, QDateTime::currentDateTimeUtc())});
}

void FakePositionSource::requestLocation()
{
    ++requestCount;
    if (answers.isEmpty())
        return;
    const Answer answer = answers.takeFirst();
    QTimer::singleShot(0, this, [this, answer] {
        if (answer.error)
            emit failed(*answer.error);
        else
            emit locationsUpdated(answer.locations);
    });
}

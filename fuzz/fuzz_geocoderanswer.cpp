// The geocoding service's answer for a position: any bytes give the addresses found
// (one at most, at a valid position) or the failure that says the service answered no
// address, never both.
#include "FuzzCheck.h"

#include "platform/location/ReverseGeocoder.h"

#include <QByteArray>
#include <QGeoCoordinate>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QGeoCoordinate asked(40.4168, -3.7038);
    const auto answer = NominatimReverseGeocoder::placemarksFromAnswer(bytes, asked);
    if (const auto *error = std::get_if<LocationError>(&answer)) {
        VELMO_FUZZ_CHECK(error->code == LocationError::Code::geocodeFailed);
        VELMO_FUZZ_CHECK(!error->description.isEmpty());
        return 0;
    }
    const QList<Placemark> &places = std::get<QList<Placemark>>(answer);
    VELMO_FUZZ_CHECK(places.size() <= 1);
    for (const Placemark &place : places) {
        VELMO_FUZZ_CHECK(place.location.isValid());
        for (auto entry = place.addressDictionary.cbegin(); entry != place.addressDictionary.cend(); ++entry)
            VELMO_FUZZ_CHECK(place.text(entry.key()).has_value());
    }
    return 0;
}

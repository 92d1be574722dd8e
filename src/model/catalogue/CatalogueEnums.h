#pragma once

// The app-wide enumerations that catalogue records hold. They belong to the core
// (ApplicationFather, ApplicationType, BrochureType) and to the price columns
// (PriceType); the catalogue only uses them. Until those headers exist on this
// branch, the stand-ins below keep the model building. They are deliberately
// minimal (cases, raw values, JSON coding) and disappear by themselves once the
// real headers are present.

#include "core/JsonKeyTable.h"

#include <QtGlobal>

#include <initializer_list>
#include <limits>

namespace catalogue_enum_detail {
template <class E>
bool decodeRaw(const QJsonValue &json, E &out, std::initializer_list<qint64> cases)
{
    if (!json.isDouble())
        return false;
    const qint64 raw = json.toInteger(std::numeric_limits<qint64>::min());
    if (raw != json.toInteger(std::numeric_limits<qint64>::max()))
        return false; // a fraction or out of range
    for (qint64 c : cases) {
        if (c == raw) {
            out = E(raw);
            return true;
        }
    }
    return false;
}
}

#if __has_include("core/ApplicationKinds.h")
#include "core/ApplicationKinds.h"
#else
// --- temporary stand-in, replaced by core/ApplicationKinds.h ---------------------
enum class ApplicationFather : qint64 {
    orderBeer = 1,
    carteleria = 2,
    hojaVendedora = 3,
    textil = 4,
    activaciones = 5,
    rrss = 6,
    mercado = 7,
    orderWine = 8,
    carteleriaVine = 9,
    textilWine = 10,
};

enum class ApplicationType : qint64 {
    orderBeer = 1,
    orderDrink = 2,
    orderFood = 3,
    orderFlyer = 4,
    orderChalkboard = 5,
    orderVideo = 11,
    orderMantel = 13,
    encarte = 23,
    orderVitrina = 25,
    orderWineA4 = 19,
    orderWineOrder = 24,
    carteleria = 6,
    rrss = 10,
    carteleriaVino = 20,
    textil = 8,
    textilWine = 21,
    hojaVendedora = 7,
    activaciones = 9,
    mercado = 14,
};

enum class BrochureType : qint64 {
    beer = 1,
    beverage = 2,
    menu = 3,
    flyer = 4,
    chalkboard = 5,
    video = 6,
    mantel = 7,
    encarte = 13,
    vitrina = 15,
    wineA4 = 12,
    wineOrder = 14,
    digital = 100,
    pennant = 101,
};

inline bool jsonDecodeEnum(const QJsonValue &json, ApplicationFather &out)
{
    return catalogue_enum_detail::decodeRaw(json, out, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}
inline QJsonValue jsonEncodeEnum(ApplicationFather value) { return qint64(value); }

inline bool jsonDecodeEnum(const QJsonValue &json, ApplicationType &out)
{
    return catalogue_enum_detail::decodeRaw(json, out,
                                            {1, 2, 3, 4, 5, 11, 13, 23, 25, 19, 24, 6, 10, 20, 8, 21, 7, 9, 14});
}
inline QJsonValue jsonEncodeEnum(ApplicationType value) { return qint64(value); }

inline bool jsonDecodeEnum(const QJsonValue &json, BrochureType &out)
{
    return catalogue_enum_detail::decodeRaw(json, out, {1, 2, 3, 4, 5, 6, 7, 13, 15, 12, 14, 100, 101});
}
inline QJsonValue jsonEncodeEnum(BrochureType value) { return qint64(value); }
#endif

#if __has_include("core/PriceType.h")
#include "core/PriceType.h"
#else
// --- temporary stand-in for the price columns (main 1, terrace 2, table 3, night 5) ---
enum class PriceType : qint64 {
    main = 1,
    terrace = 2,
    table = 3,
    night = 5,
};

inline bool jsonDecodeEnum(const QJsonValue &json, PriceType &out)
{
    return catalogue_enum_detail::decodeRaw(json, out, {1, 2, 3, 5});
}
inline QJsonValue jsonEncodeEnum(PriceType value) { return qint64(value); }
#endif

#pragma once

// The kinds on which the whole app switches: ordering sections (ApplicationType),
// brochure kinds (BrochureType), poster kinds (PromotionType), the parent section of a
// catalogue element (ApplicationFather) and the section that is open (SectionIdentifier).
//
// The first four carry integer raw values, which are what the server and the stored
// files hold; in JSON each is the bare integer. ApplicationType and BrochureType number
// the same brochure kinds differently, so never convert one into the other by number:
// sectionIdentifier() is the only link.

#include "core/base/JsonKeyTable.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// --- ApplicationType -------------------------------------------------------------

enum class ApplicationType {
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

std::optional<ApplicationType> applicationTypeFromRawValue(qint64 raw);
constexpr qint64 rawValue(ApplicationType type) { return qint64(type); }
// The label of the kind's home-screen button; empty for carteleriaVino and mercado.
QString displayName(ApplicationType type);
// The image asset of the kind's home-screen button; empty for carteleriaVino and mercado.
QString imageName(ApplicationType type);
// Every case, in declaration order.
const QList<ApplicationType> &allApplicationTypes();
// The kinds the home screen offers, in the order of its buttons (before the login
// result's switches filter them); carteleriaVino and mercado are never offered.
const QList<ApplicationType> &homeScreenApplicationTypes();
size_t qHash(ApplicationType type, size_t seed = 0) noexcept;
bool jsonDecodeEnum(const QJsonValue &json, ApplicationType &out, JsonError &error);
QJsonValue jsonEncodeEnum(ApplicationType type);

// --- BrochureType ----------------------------------------------------------------

enum class BrochureType {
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

std::optional<BrochureType> brochureTypeFromRawValue(qint64 raw);
constexpr qint64 rawValue(BrochureType type) { return qint64(type); }
// Both wine kinds share one display name.
QString displayName(BrochureType type);
// Every case, in declaration order.
const QList<BrochureType> &allBrochureTypes();
size_t qHash(BrochureType type, size_t seed = 0) noexcept;
bool jsonDecodeEnum(const QJsonValue &json, BrochureType &out, JsonError &error);
QJsonValue jsonEncodeEnum(BrochureType type);

// --- PromotionType ---------------------------------------------------------------

enum class PromotionType {
    carteleria = 1,
    promotion = 2,
    carteleriaVino = 3,
};

std::optional<PromotionType> promotionTypeFromRawValue(qint64 raw);
constexpr qint64 rawValue(PromotionType type) { return qint64(type); }
const QList<PromotionType> &allPromotionTypes();
size_t qHash(PromotionType type, size_t seed = 0) noexcept;
bool jsonDecodeEnum(const QJsonValue &json, PromotionType &out, JsonError &error);
QJsonValue jsonEncodeEnum(PromotionType type);

// --- ApplicationFather -----------------------------------------------------------

// Note the ninth case: carteleriaVine, where the other two types say carteleriaVino.
enum class ApplicationFather {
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

std::optional<ApplicationFather> applicationFatherFromRawValue(qint64 raw);
constexpr qint64 rawValue(ApplicationFather father) { return qint64(father); }
const QList<ApplicationFather> &allApplicationFathers();
size_t qHash(ApplicationFather father, size_t seed = 0) noexcept;
bool jsonDecodeEnum(const QJsonValue &json, ApplicationFather &out, JsonError &error);
QJsonValue jsonEncodeEnum(ApplicationFather father);

// --- SectionIdentifier -----------------------------------------------------------

// The section the user has opened. It never leaves the process: no raw value, no
// hashing, no JSON. Two values are equal when they are the same case carrying the
// same kind.
class SectionIdentifier {
public:
    enum class Case { Brochure, Promotion, Textile, SellingSheet, Activations, rrss };

    static SectionIdentifier Brochure(BrochureType type) { return SectionIdentifier(Case::Brochure, type); }
    static SectionIdentifier Promotion(PromotionType type) { return SectionIdentifier(Case::Promotion, type); }
    static SectionIdentifier Textile(ApplicationType type) { return SectionIdentifier(Case::Textile, type); }
    static SectionIdentifier SellingSheet() { return SectionIdentifier(Case::SellingSheet, std::monostate()); }
    static SectionIdentifier Activations() { return SectionIdentifier(Case::Activations, std::monostate()); }
    static SectionIdentifier rrss() { return SectionIdentifier(Case::rrss, std::monostate()); }

    Case kind() const { return m_case; }
    // The carried kind, for the three cases that carry one.
    std::optional<BrochureType> brochureType() const;
    std::optional<PromotionType> promotionType() const;
    std::optional<ApplicationType> applicationType() const;

    bool operator==(const SectionIdentifier &) const = default;

private:
    using Carried = std::variant<std::monostate, BrochureType, PromotionType, ApplicationType>;
    SectionIdentifier(Case c, Carried carried) : m_case(c), m_carried(carried) {}

    Case m_case;
    Carried m_carried;
};

// The section the home screen opens for a kind; none for carteleriaVino and mercado.
std::optional<SectionIdentifier> sectionIdentifier(ApplicationType type);

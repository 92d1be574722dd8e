/*
 * Gives the application, brochure, promotion and parent enums their case lists, raw-number lookup,
 * hashing and JSON form, and the first two also their Spanish names. Each case list drives its
 * enum's lookup, and that lookup is what JSON decoding is given, so a new enumerator must be added
 * to its list before its number is recognised. The last part links the enums: sectionIdentifier()
 * turns an ApplicationType into a section carrying the matching brochure, promotion or textile
 * kind, which the accessors read back.
 */
#include "core/base/ApplicationKinds.h"

#include "core/base/EnumJson.h"

#include <QHashFunctions>

namespace {

// Searches the list in order and returns the first case whose number equals raw. A number with no
// listed case gives nullopt, so callers never hold an enum value outside the list.
template <class E>
std::optional<E> caseWithRawValue(const QList<E> &cases, qint64 raw)
{
    for (E value : cases) {
        // The case is widened to 64 bits instead of raw being narrowed: cut to 32 bits, 4294967297
        // would become 1 and could match a case by accident.
        if (qint64(value) == raw)
            return value;
    }
    return std::nullopt;
}

} // namespace

// --- ApplicationType -------------------------------------------------------------

const QList<ApplicationType> &allApplicationTypes()
{
    using enum ApplicationType;
    // Order has no effect on lookup, but completeness does: a case left out here is refused by
    // applicationTypeFromRawValue().
    static const QList<ApplicationType> cases{
        orderBeer, orderDrink, orderFood, orderFlyer, orderChalkboard, orderVideo, orderMantel,
        encarte, orderVitrina, orderWineA4, orderWineOrder, carteleria, rrss, carteleriaVino,
        textil, textilWine, hojaVendedora, activaciones, mercado};
    return cases;
}

const QList<ApplicationType> &homeScreenApplicationTypes()
{
    using enum ApplicationType;
    // Here the order matters, as it is separate from that of allApplicationTypes(). It leaves out
    // carteleriaVino and mercado, the same two that have no display name, image or section below.
    static const QList<ApplicationType> order{
        orderBeer, orderVitrina, orderFlyer, orderDrink, orderFood, orderChalkboard, orderMantel,
        orderVideo, encarte, orderWineA4, orderWineOrder, carteleria, rrss, hojaVendedora,
        textil, textilWine, activaciones};
    return order;
}

std::optional<ApplicationType> applicationTypeFromRawValue(qint64 raw)
{
    return caseWithRawValue(allApplicationTypes(), raw);
}

QString displayName(ApplicationType type)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a case is added.
    switch (type) {
    case ApplicationType::orderBeer: return QStringLiteral("Carta de Cervezas");
    case ApplicationType::orderDrink: return QStringLiteral("Carta de Bebidas");
    case ApplicationType::orderFood: return QStringLiteral("Carta de Menú");
    case ApplicationType::orderFlyer: return QStringLiteral("Carta de Cervezas (hoja única)");
    case ApplicationType::orderChalkboard: return QStringLiteral("Pizarra");
    case ApplicationType::orderVideo: return QStringLiteral("Video carta");
    case ApplicationType::orderMantel: return QStringLiteral("Mantelería");
    case ApplicationType::encarte: return QStringLiteral("Encarte de Cervezas");
    case ApplicationType::orderVitrina: return QStringLiteral("Carta Vitrina");
    case ApplicationType::orderWineA4: return QStringLiteral("Carta de Vinos A4");
    case ApplicationType::orderWineOrder: return QStringLiteral("Carta de Vinos");
    case ApplicationType::carteleria: return QStringLiteral("Cartelería Promocional");
    case ApplicationType::rrss: return QStringLiteral("Redes Sociales");
    case ApplicationType::textil: return QStringLiteral("Textil");
    case ApplicationType::textilWine: return QStringLiteral("Textil Vino");
    case ApplicationType::hojaVendedora: return QStringLiteral("Hoja vendedora");
    case ApplicationType::activaciones: return QStringLiteral("Activaciones");
    // These two have no text and fall out to the null QString, so a caller that may meet them
    // should test for an empty name.
    case ApplicationType::carteleriaVino:
    case ApplicationType::mercado:
        break;
    }
    return QString();
}

QString imageName(ApplicationType type)
{
    switch (type) {
    case ApplicationType::orderBeer: return QStringLiteral("cartadecervezas");
    case ApplicationType::orderDrink: return QStringLiteral("cartadebebidas");
    case ApplicationType::orderFood: return QStringLiteral("cartadecomidas");
    case ApplicationType::orderFlyer: return QStringLiteral("flyer");
    case ApplicationType::orderChalkboard: return QStringLiteral("pizarra");
    case ApplicationType::orderVideo: return QStringLiteral("videocarta");
    case ApplicationType::orderMantel: return QStringLiteral("manteleria");
    case ApplicationType::encarte: return QStringLiteral("encarte");
    case ApplicationType::orderVitrina: return QStringLiteral("vitrina");
    case ApplicationType::orderWineA4: return QStringLiteral("order_vino_a4");
    case ApplicationType::orderWineOrder: return QStringLiteral("order_vino_diptico_alto");
    case ApplicationType::carteleria: return QStringLiteral("carteleria");
    case ApplicationType::rrss: return QStringLiteral("rrss");
    case ApplicationType::textil: return QStringLiteral("textil");
    // Wine textiles share the picture of the other textiles; only displayName() tells the two
    // apart.
    case ApplicationType::textilWine: return QStringLiteral("textil");
    case ApplicationType::hojaVendedora: return QStringLiteral("hojavendedora");
    case ApplicationType::activaciones: return QStringLiteral("activaciones");
    case ApplicationType::carteleriaVino:
    case ApplicationType::mercado:
        break;
    }
    return QString();
}

size_t qHash(ApplicationType type, size_t seed) noexcept
{
    // Hashing the number rather than the enum leads to the integer overload instead of back into
    // this function. Equal types give equal hashes for the same seed, as QHash requires.
    return ::qHash(rawValue(type), seed);
}

bool jsonDecodeEnum(const QJsonValue &json, ApplicationType &out, JsonError &error)
{
    // The lookup is passed in so that decoding goes by the same case list as the rest of the code.
    return enumjson::decodeInteger(json, out, error, "ApplicationType", &applicationTypeFromRawValue);
}

QJsonValue jsonEncodeEnum(ApplicationType type)
{
    // Writes the plain number, the form jsonDecodeEnum() looks up again, so changing an
    // enumerator's value changes the meaning of stored or sent JSON.
    return rawValue(type);
}

// --- BrochureType ----------------------------------------------------------------

const QList<BrochureType> &allBrochureTypes()
{
    using enum BrochureType;
    // The cases digital and pennant have no ApplicationType that leads to them in
    // sectionIdentifier().
    static const QList<BrochureType> cases{
        beer, beverage, menu, flyer, chalkboard, video, mantel,
        encarte, vitrina, wineA4, wineOrder, digital, pennant};
    return cases;
}

std::optional<BrochureType> brochureTypeFromRawValue(qint64 raw)
{
    return caseWithRawValue(allBrochureTypes(), raw);
}

QString displayName(BrochureType type)
{
    switch (type) {
    case BrochureType::beer: return QStringLiteral("Carta de Cervezas");
    case BrochureType::beverage: return QStringLiteral("Carta de Bebidas");
    case BrochureType::menu: return QStringLiteral("Carta de Menú");
    case BrochureType::flyer: return QStringLiteral("Hoja única");
    case BrochureType::chalkboard: return QStringLiteral("Pizarra");
    case BrochureType::video: return QStringLiteral("Video Carta");
    case BrochureType::mantel: return QStringLiteral("Mantelería");
    case BrochureType::encarte: return QStringLiteral("Encarte de Cervezas");
    case BrochureType::vitrina: return QStringLiteral("Carta de vitrina");
    // Both wine brochures show the same text, whereas ApplicationType names the A4 one separately,
    // so a displayed name cannot be turned back into a type.
    case BrochureType::wineA4:
    case BrochureType::wineOrder: return QStringLiteral("Carta de vinos");
    case BrochureType::digital: return QStringLiteral("Digital");
    case BrochureType::pennant: return QStringLiteral("Banderines");
    }
    // Every listed case returns above; this is reached only by a value cast from a number that has
    // no enumerator.
    return QString();
}

size_t qHash(BrochureType type, size_t seed) noexcept
{
    return ::qHash(rawValue(type), seed);
}

bool jsonDecodeEnum(const QJsonValue &json, BrochureType &out, JsonError &error)
{
    return enumjson::decodeInteger(json, out, error, "BrochureType", &brochureTypeFromRawValue);
}

QJsonValue jsonEncodeEnum(BrochureType type)
{
    return rawValue(type);
}

// --- PromotionType ---------------------------------------------------------------

const QList<PromotionType> &allPromotionTypes()
{
    using enum PromotionType;
    // The case carteleriaVino can be decoded from its number, but sectionIdentifier() does not
    // produce it from any ApplicationType.
    static const QList<PromotionType> cases{carteleria, promotion, carteleriaVino};
    return cases;
}

std::optional<PromotionType> promotionTypeFromRawValue(qint64 raw)
{
    return caseWithRawValue(allPromotionTypes(), raw);
}

size_t qHash(PromotionType type, size_t seed) noexcept
{
    return ::qHash(rawValue(type), seed);
}

bool jsonDecodeEnum(const QJsonValue &json, PromotionType &out, JsonError &error)
{
    return enumjson::decodeInteger(json, out, error, "PromotionType", &promotionTypeFromRawValue);
}

QJsonValue jsonEncodeEnum(PromotionType type)
{
    return rawValue(type);
}

// --- ApplicationFather -----------------------------------------------------------

const QList<ApplicationFather> &allApplicationFathers()
{
    using enum ApplicationFather;
    // Some names also occur in ApplicationType, but this is a separate enum with its own lookup.
    // Convert between the two case by case, not by casting the number, since nothing here ties
    // their values together.
    static const QList<ApplicationFather> cases{
        orderBeer, carteleria, hojaVendedora, textil, activaciones,
        rrss, mercado, orderWine, carteleriaVine, textilWine};
    return cases;
}

std::optional<ApplicationFather> applicationFatherFromRawValue(qint64 raw)
{
    return caseWithRawValue(allApplicationFathers(), raw);
}

size_t qHash(ApplicationFather father, size_t seed) noexcept
{
    return ::qHash(rawValue(father), seed);
}

bool jsonDecodeEnum(const QJsonValue &json, ApplicationFather &out, JsonError &error)
{
    return enumjson::decodeInteger(json, out, error, "ApplicationFather", &applicationFatherFromRawValue);
}

QJsonValue jsonEncodeEnum(ApplicationFather father)
{
    return rawValue(father);
}

// --- SectionIdentifier -----------------------------------------------------------

std::optional<BrochureType> SectionIdentifier::brochureType() const
{
    // The variant holds one alternative at a time, so get_if gives null for the others. At most
    // one of the three accessors therefore returns a value for a given section.
    if (const auto *type = std::get_if<BrochureType>(&m_carried))
        return *type;
    return std::nullopt;
}

std::optional<PromotionType> SectionIdentifier::promotionType() const
{
    if (const auto *type = std::get_if<PromotionType>(&m_carried))
        return *type;
    return std::nullopt;
}

std::optional<ApplicationType> SectionIdentifier::applicationType() const
{
    // Textile sections are built from an ApplicationType, so this is where a caller learns which
    // of the two textile kinds it has.
    if (const auto *type = std::get_if<ApplicationType>(&m_carried))
        return *type;
    return std::nullopt;
}

// Maps each application to the section that shows it. Brochure applications become a BrochureType,
// posters and social media a PromotionType, and textiles keep their own type. For example,
// orderDrink gives Brochure(beverage), from which brochureType() returns beverage and
// promotionType() returns nullopt.
std::optional<SectionIdentifier> sectionIdentifier(ApplicationType type)
{
    switch (type) {
    case ApplicationType::orderBeer: return SectionIdentifier::Brochure(BrochureType::beer);
    case ApplicationType::orderDrink: return SectionIdentifier::Brochure(BrochureType::beverage);
    case ApplicationType::orderFood: return SectionIdentifier::Brochure(BrochureType::menu);
    case ApplicationType::orderFlyer: return SectionIdentifier::Brochure(BrochureType::flyer);
    case ApplicationType::orderChalkboard: return SectionIdentifier::Brochure(BrochureType::chalkboard);
    case ApplicationType::orderVideo: return SectionIdentifier::Brochure(BrochureType::video);
    case ApplicationType::orderMantel: return SectionIdentifier::Brochure(BrochureType::mantel);
    case ApplicationType::encarte: return SectionIdentifier::Brochure(BrochureType::encarte);
    case ApplicationType::orderVitrina: return SectionIdentifier::Brochure(BrochureType::vitrina);
    case ApplicationType::orderWineA4: return SectionIdentifier::Brochure(BrochureType::wineA4);
    case ApplicationType::orderWineOrder: return SectionIdentifier::Brochure(BrochureType::wineOrder);
    // Names do not line up across the enums here: carteleria maps to promotion, while rrss maps to
    // carteleria. Pairing the two enums by name would open the wrong section.
    case ApplicationType::carteleria: return SectionIdentifier::Promotion(PromotionType::promotion);
    case ApplicationType::rrss: return SectionIdentifier::Promotion(PromotionType::carteleria);
    case ApplicationType::textil: return SectionIdentifier::Textile(ApplicationType::textil);
    case ApplicationType::textilWine: return SectionIdentifier::Textile(ApplicationType::textilWine);
    // This section and the activations one take no argument, as a single application leads to
    // each.
    case ApplicationType::hojaVendedora: return SectionIdentifier::SellingSheet();
    case ApplicationType::activaciones: return SectionIdentifier::Activations();
    case ApplicationType::carteleriaVino:
    case ApplicationType::mercado:
        break;
    }
    // No section exists for carteleriaVino, mercado or an unlisted value, so callers must check
    // the result before using it.
    return std::nullopt;
}

/*
 * Builds a small catalogue in memory and puts it into a new shared session. Types, genders,
 * colours, sizes and fonts are tied to the articles by identifier, so a changed number in one list
 * must be followed in the articles. No article uses gender 2 or size 1, which leaves values that
 * are listed but have no article.
 */
#include "TextileCatalogueFixture.h"

#include "session/AppSingleton.h"

Textile::Item TextileCatalogueFixture::article(qint64 identifier, qint64 brand, qint64 format, qint64 gender,
                                              qint64 color, qint64 size)
{
    Textile::Item item;
    item.identifier = identifier;
    item.position = identifier;
    item.brandIdentifier = brand;
    item.typeIdentifier = format;
    item.genderIdentifier = gender;
    item.colorIdentifier = color;
    item.sizeIdentifier = size;
    // The key follows the identifier: article 11 gets "h-textil_11".
    item.image.cacheKey = QStringLiteral("h-textil_%1").arg(identifier);
    return item;
}

Textile TextileCatalogueFixture::textile()
{
    Textile t;
    t.validations.minimumOrderAmount = 5;
    t.validations.maximumNumberOfCharactersForMessage = 20;
    t.types = {{1, 1, QStringLiteral("Camiseta"), 1, 50}, {2, 2, QStringLiteral("Delantal"), 1, 20}};
    t.genders = {{1, 1, QStringLiteral("Hombre")}, {2, 2, QStringLiteral("Mujer")}};
    t.colors = {{1, 2, QStringLiteral("Rojo"), QStringLiteral("#C8102E")},
                {2, 1, QStringLiteral("Negro"), QStringLiteral("#000000")}};
    // Positions differ from identifiers on purpose of order: by identifier the sizes read L, S, M,
    // by position S, M, L.
    t.sizes = {{1, 3, QStringLiteral("Grande"), QStringLiteral("L")},
               {2, 1, QStringLiteral("Pequeña"), QStringLiteral("S")},
               {3, 2, QStringLiteral("Mediana"), QStringLiteral("M")}};
    Textile::Typography dejavu;
    dejavu.identifier = 1;
    dejavu.position = 2;
    dejavu.postScriptName = QStringLiteral("DejaVuSans");
    Textile::Typography lobster;
    lobster.identifier = 2;
    lobster.position = 1;
    lobster.postScriptName = QStringLiteral("Lobster-Regular");
    t.typographies = {dejavu, lobster};
    // Article 13 alone has colour 2, 14 alone has format 2 and 21 alone is of brand 2, so each of
    // these choices narrows the list to one article.
    t.items = {article(11, 1, 1, 1, 1, 2), article(12, 1, 1, 1, 1, 3), article(13, 1, 1, 1, 2, 2),
               article(14, 1, 2, 1, 1, 3), article(21, 2, 1, 1, 1, 2)};
    return t;
}

void TextileCatalogueFixture::installSession(const Textile *textile, bool withApplicationType)
{
    AppSingleton::installShared(std::make_unique<AppSingleton>());
    AppSingleton &session = AppSingleton::shared();
    ApplicationInformation catalogue;
    // With a null pointer the catalogue is still installed, but its textile part keeps its
    // default.
    if (textile)
        catalogue.textile = *textile;
    session.applicationInformation = catalogue;
    if (withApplicationType) {
        session.actualApplicationType = ApplicationType::textil;
        session.actualSection = SectionIdentifier::Textile(ApplicationType::textil);
    }
}

// Whether the order may be sent: a fixed walk of checks that gathers every problem as a
// Spanish sentence, in check order. Also the non-blocking warnings about prices above
// the advised maximum of their format, which the send screen asks for afterwards.
//
// The maps of the order are walked in ascending key order, so the same order always
// gives the same messages in the same order.

#include "brochure/editing/BrochureIntermediateData.h"

#include "brochure/editing/DrinkList.h"
#include "brochure/editing/IdLookup.h"
#include "brochure/editing/OrderTexts.h"

namespace {

// Gathers the problems of an order into a list of sentences, where an empty list means nothing was
// found. validationErrors first narrows brands, prices and highlights to the open brochure type,
// then checks languages, quantities, customer data, brand counts, drinks, styles and finally
// minimum prices. It is not a pure query: it may replace brochureTypeParameters and, through
// checkHighlightedBrand, clear a stale highlighted brand. brandFormatWarnings walks the same
// narrowed prices against the advised maximum and changes nothing. Both rely on sorted keys and
// columns for a stable message order.
bool isAbsentOrEmpty(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

// QString::number ignores the user's locale, so 1000 appears as 1000 without a group separator.
QString decimal(qint64 value)
{
    return QString::number(value);
}

// The catalogue's name of a price column; the main name when the catalogue has none.
QString priceColumnName(const Brochures *part, PriceType column)
{
    // The catalogue part may be null, in which case the fallback name is used.
    if (part) {
        for (const auto &price : part->prices) {
            if (rawValue(price.id) == rawValue(column))
                return price.name;
        }
    }
    return QStringLiteral("Principal");
}

// QHash has no defined iteration order, so the columns are sorted by their raw value to keep price
// messages in the same order between runs.
QList<PriceType> sortedColumns(const QHash<PriceType, double> &prices)
{
    QList<PriceType> columns = prices.keys();
    std::sort(columns.begin(), columns.end(),
              [](PriceType left, PriceType right) { return rawValue(left) < rawValue(right); });
    return columns;
}

} // namespace

// Returns the highlighted brand while the catalogue has it and erases it otherwise. Without a
// catalogue the answer is empty but the stored brand survives, because its absence cannot be
// established then.
std::optional<qint64> BrochureIntermediateData::checkHighlightedBrand()
{
    if (!catalogue())
        return std::nullopt;
    if (highlightedBrand && catalogueBrand(*highlightedBrand))
        return highlightedBrand;
    highlightedBrand.reset();
    return std::nullopt;
}

// Problems do not stop the walk, so the user sees them together; only an unknown brand or format
// in the closing price check returns early. Checks tied to sendToPrint, such as quantities and
// mandatory customer data, are skipped for other request types.
QStringList BrochureIntermediateData::validationErrors(OrderRequestType requestType)
{
    QStringList errors;
    const bool isSendToPrint = requestType == OrderRequestType::sendToPrint;
    const std::optional<BrochureType> currentBrochureType = openBrochureType();
    // These are filtered copies taken once at the start. Counts and price checks below use them,
    // while the limits on formats per brand go back to the full selectedBrands.
    const auto [typeBrands, typePrices] = selectionsForBrochureType();
    const BrandSelection typeHighlighted = highlightedBrandsForBrochureType(highlightedBrands);
    // Only a chalkboard with a chosen format type can switch the beer checks off.
    bool withBeer = true;
    // Both flags stay true when no format type applies, so a missing choice leaves the checks on.
    bool withFeaturedBrand = true;
    if (const auto formatType = selectedBlackboardFormatType()) {
        withBeer = formatType->withBeer;
        withFeaturedBrand = formatType->withFeaturedBrand;
    }
    const ApplicationInformation *information = catalogue();
    const Brochures *part = brochures();

    if (!includePaperBrochure && !includeDigitalBrochure)
        errors << QStringLiteral("Ha de seleccionar un formato de generación de la Carta (Impresa, Vídeo, Online)");
    if (!selectedLanguages())
        errors << QStringLiteral("Faltan por seleccionar los idiomas");

    // Limits of a newer catalogue apply to an order loaded from an older draft.
    const Brochures::Type *typeRecord = openBrochureTypeRecord();
    // When the catalogue does not describe the open type, the parameters already held by the order
    // stay in force. The quantity, style and print format checks read this member, whereas the
    // brand and drink checks need the catalogue's own record and are skipped without it.
    if (typeRecord && typeRecord->parameters)
        brochureTypeParameters = typeRecord->parameters;

    // Number of printed menus.
    if (includePaperBrochure && currentBrochureType && isSendToPrint && brochureTypeParameters
        && brochureTypeParameters->checkUnitsNumber) {
        const auto &parameters = *brochureTypeParameters;
        // Missing languages also end up here, so such an order gets this sentence as well as the
        // one about languages.
        if (!selectedLanguages() || !selectedNumberOfBrochures) {
            errors << QStringLiteral("No se ha introducido un número de cartas.");
        } else {
            const MainAndSecondary counts = *selectedNumberOfBrochures;
            using Fit = Brochures::Type::Parameters::QuantityFit;
            // The opening sentences end with an open parenthesis, and the limit and closing mark
            // are added here. With a minimum of 10, a count that falls below it gives a sentence
            // ending in "(10).".
            const auto checkCount = [&](qint64 count, const QString &tooFew, const QString &tooMany) {
                switch (parameters.orderQuantityFit(count)) {
                case Fit::belowMinimum:
                    errors << tooFew + decimal(parameters.minimumOrderQuantity) + QStringLiteral(").");
                    break;
                case Fit::aboveMaximum:
                    errors << tooMany + decimal(parameters.maximumOrderQuantity) + QStringLiteral(").");
                    break;
                case Fit::within:
                    break;
                }
            };
            checkCount(counts.main, QStringLiteral("El número de cartas principal es inferior al mínimo permitido ("),
                       QStringLiteral("El número de cartas principal es superior al máximo permitido ("));
            // The secondary count is optional, and it is held to the limits only for types with
            // multiPrices.
            if (parameters.multiPrices && counts.secondary)
                checkCount(*counts.secondary,
                           QStringLiteral("El número de cartas secundario es inferior al mínimo permitido ("),
                           QStringLiteral("El número de cartas secundario es superior al máximo permitido ("));
        }
    }

    // Customer code.
    const LoginResult *login = m_source.loginResult();
    // The code is demanded only when a login result exists and says so; an unset
    // customerCodeRequired counts as not required.
    if (isSendToPrint && login && login->customerCodeRequired.value_or(false)
        && (!customerInformation || isAbsentOrEmpty(customerInformation->orvo)))
        errors << QStringLiteral("El código cliente debe informarse.");

    // Lengths of the customer's texts.
    if (customerInformation && information) {
        const Validations &limits = information->validations;
        // Each row keeps a text beside its limit and the start of its message, so the number
        // quoted is the one tested. The three free texts share one limit. These checks run for any
        // request type.
        const struct {
            const std::optional<QString> &text;
            qint64 limit;
            QString opening;
        } lengthChecks[] = {
            {customerInformation->freeText1, limits.customerFreeText,
             QStringLiteral("El texto libre 1 tiene una longitud mayor a la permitida (")},
            {customerInformation->freeText2, limits.customerFreeText,
             QStringLiteral("El texto libre 2 tiene una longitud mayor a la permitida (")},
            {customerInformation->freeText3, limits.customerFreeText,
             QStringLiteral("El texto libre 3 tiene una longitud mayor a la permitida (")},
            {customerInformation->localPhone, limits.customerLocalPhone,
             QStringLiteral("El teléfono del local tiene una longitud mayor a la permitida (")},
            {customerInformation->url, limits.customerUrl,
             QStringLiteral("La url introducida tiene una longitud mayor a la permitida (")},
            {customerInformation->instagram, limits.customerInstagram,
             QStringLiteral("La dirección de instagram introducida tiene una longitud superior a la permitida (")},
            {customerInformation->twitter, limits.customerTwitter,
             QStringLiteral("El nick de twitter tiene una longitud superior a la permitida (")},
            {customerInformation->facebook, limits.customerFacebook,
             QStringLiteral("La url de facebook tiene una longitud superior a la permitida (")},
        };
        for (const auto &check : lengthChecks) {
            // An absent text passes, since lengths are a separate matter from mandatory fields.
            if (check.text && !Validations::fitsLimit(*check.text, check.limit))
                errors << check.opening + decimal(check.limit) + QStringLiteral(").");
        }
    }

    // Mandatory customer data of a printed order.
    if (isSendToPrint) {
        // The null test comes first in each condition, so an order without customer data reports
        // all four fields as missing instead of dereferencing nothing.
        if (!customerInformation || customerInformation->name.isEmpty())
            errors << QStringLiteral("El nombre del establecimiento es obligatorio.");
        if (!customerInformation || isAbsentOrEmpty(customerInformation->email))
            errors << QStringLiteral("El email es obligatorio.");
        if (!customerInformation || isAbsentOrEmpty(customerInformation->telephone))
            errors << QStringLiteral("El teléfono es obligatorio.");
        if (!customerInformation || isAbsentOrEmpty(customerInformation->contact))
            errors << QStringLiteral("El nombre de contacto es obligatorio.");
    }

    // Brand and format counts, then the drinks, for a type the catalogue describes.
    if (currentBrochureType && typeRecord && typeRecord->parameters) {
        const Brochures::Type::Parameters &parameters = *typeRecord->parameters;
        // Counts brands, not formats. For a type with isHighlightable, the highlighted brand is
        // added on top of its ordinary place: five brands with one of them highlighted count as 6
        // against the limits below.
        qint64 brandCount = typeBrands.size();
        if (parameters.isHighlightable)
            brandCount += typeHighlighted.size();

        if (*currentBrochureType == BrochureType::chalkboard) {
            // The format is null when none was chosen, when there is no catalogue part, or when
            // the chosen one is no longer listed; the three cases share one message.
            const Brochures::BlackBoardFormat *format =
                selectedFormatIdentifier && part ? firstWithId(part->blackboardFormats, *selectedFormatIdentifier)
                                                 : nullptr;
            if (!format) {
                errors << QStringLiteral("Se debe elegir un formato de pizarra.");
            } else {
                // A chalkboard accepts particular brand counts rather than a range. If the format
                // lists 6 and 8, the sentence ends in "6 o 8.".
                if (withBeer && !format->allowsBrandCount(brandCount)) {
                    QStringList allowed;
                    for (const qint64 count : format->numberOfSelectableBrands)
                        allowed << decimal(count);
                    errors << QStringLiteral("El número de marcas seleccionado debe ser ")
                                  + allowed.join(QStringLiteral(" o ")) + QStringLiteral(".");
                }
                // The call also clears a brand that has left the catalogue, but it is not reached
                // when the format type needs no featured brand.
                if (withFeaturedBrand && !checkHighlightedBrand())
                    errors << QStringLiteral("Has de seleccionar una marca destacada.");
            }
        } else {
            // The defaults stand for no limit: a count cannot fall below 0, and 1000000 is far
            // above a real selection. A count equal to either limit passes.
            const qint64 lower = lowerSelectionLimit(0);
            if (brandCount < lower)
                errors << QStringLiteral("El número de marcas seleccionadas es inferior a ") + decimal(lower)
                              + QStringLiteral(".");
            const qint64 upper = upperSelectionLimit(1000000);
            if (brandCount > upper)
                errors << QStringLiteral("El número de marcas seleccionadas es superior a ") + decimal(upper)
                              + QStringLiteral(".");
        }

        if (withBeer) {
            // Every selected brand counts here, not only those of the open type.
            const QList<qint64> brands = sortedKeys(selectedBrands);
            // The minimum is checked for all brands before the maximum, so messages about too few
            // formats come before those about too many. Brands the catalogue lacks are passed
            // over, as there is no name to quote. With a minimum of 2, a brand with one format is
            // reported and one with two is not.
            if (parameters.minFormatSelected) {
                for (const qint64 brandIdentifier : brands) {
                    const Product *brand = catalogueBrand(brandIdentifier);
                    if (brand && selectedBrands.value(brandIdentifier).size() < *parameters.minFormatSelected)
                        errors << QStringLiteral("El número de formatos seleccionado para la marca ") + brand->name
                                      + QStringLiteral(" es inferior al mínimo (")
                                      + decimal(*parameters.minFormatSelected) + QStringLiteral(").");
                }
            }
            if (parameters.maxFormatSelected) {
                for (const qint64 brandIdentifier : brands) {
                    const Product *brand = catalogueBrand(brandIdentifier);
                    if (brand && selectedBrands.value(brandIdentifier).size() > *parameters.maxFormatSelected)
                        errors << QStringLiteral("El número de formatos seleccionados para la marca ") + brand->name
                                      + QStringLiteral(" es superior al máximo (")
                                      + decimal(*parameters.maxFormatSelected) + QStringLiteral(").");
                }
            }
        }

        if (*currentBrochureType == BrochureType::beverage || *currentBrochureType == BrochureType::menu) {
            const auto quoted = [](const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); };
            const QSet<qint64> categoryKeys(selectedBeverages.keyBegin(), selectedBeverages.keyEnd());
            for (const qint64 categoryIdentifier : drinkIdentifiersInOrder(categoryKeys)) {
                // Product 0 with the flag set to true and no format name asks for the category
                // itself; the later call passes false with a real product and format.
                const BeverageRef category = beverageInformation(categoryIdentifier, 0, true, std::nullopt);
                if (!category) {
                    errors << QStringLiteral("Alguna de las categorías de bebidas no ha sido seleccionada correctamente.");
                    // One unresolved category ends the whole drinks walk, so this sentence appears
                    // at most once. An unresolved product further down skips only that format.
                    break;
                }
                // An empty name is a fault only for a category the catalogue does not have, since
                // the user supplies that name.
                if (!catalogueDrinkCategory(category->identifier) && category->name.isEmpty())
                    errors << QStringLiteral("El nombre de una categoría personalizada se encuentra vacío.");
                for (const qint64 productIdentifier : drinkIdentifiersInOrder(selectedBeverages.value(categoryIdentifier))) {
                    // A product can be chosen in several formats, and each is resolved and priced
                    // separately, so one product may give several messages.
                    for (const QString &formatName : sortedNames(selectedProductFormat.value(productIdentifier))) {
                        const BeverageRef entry =
                            beverageInformation(category->identifier, productIdentifier, false, formatName);
                        if (!entry) {
                            errors << QStringLiteral("Alguno de los productos de la categoría ") + quoted(category->name)
                                          + QStringLiteral(" no ha sido seleccionado correctamente.");
                            continue;
                        }
                        if (entry->name.isEmpty())
                            errors << QStringLiteral("El nombre de un producto personalizado en la categoría ")
                                          + quoted(category->name) + QStringLiteral(" se encuentra vacío.");
                        if (!entry->price1)
                            errors << QStringLiteral("El precio principal para el producto ") + quoted(entry->name)
                                          + QStringLiteral(" en la categoría ") + quoted(category->name)
                                          + QStringLiteral(" se encuentra vacío.");
                        // The second price is required only while a second column is both chosen
                        // and still offered by the catalogue.
                        if (selectedSecondPriceType() && !entry->price2)
                            errors << QStringLiteral("El precio secundario para el producto ") + quoted(entry->name)
                                          + QStringLiteral(" en la categoría ") + quoted(category->name)
                                          + QStringLiteral(" se encuentra vacío.");
                    }
                }
            }
        }
    }

    // The printed style and its cover.
    if (includePaperBrochure || (brochureTypeParameters && brochureTypeParameters->allowDigitalPdf)) {
        // The lambda is called on the spot so that its returns leave only the style checks; a
        // plain return would skip the digital style and price checks that follow.
        [&] {
            const auto styleId = selectedStyle();
            if (!styleId) {
                errors << QStringLiteral("No hay ningún estilo seleccionado.");
                return;
            }
            const Brochures::Style *style = part ? firstWithId(part->styles, *styleId) : nullptr;
            if (!style) {
                errors << QStringLiteral(
                    "El estilo no está seleccionado correctamente. Vuelva a estilos y selecciónelo de nuevo.");
                return;
            }
            if (currentBrochureType && style->typeId != rawValue(*currentBrochureType))
                errors << QStringLiteral("El estilo seleccionado no es válido para el tipo de carta que estás generando.");
            // A style that accepts no logos has no cover to check.
            if (style->logotypeIdentifiers.isEmpty())
                return;
            // An empty result means either that no logos were chosen or that the style no longer
            // accepts one of them. It is an error only when the style's cover type is marked as
            // required.
            const auto logos = selectedLogos();
            if (!logos) {
                // The part can be dereferenced here without a test because the style was found
                // through it.
                const Brochures::BottleandlogoType *coverType =
                    style->bottleandlogoTypeId ? firstWithId(part->bottleandlogoTypes, *style->bottleandlogoTypeId)
                                               : nullptr;
                if (coverType && coverType->isRequired)
                    errors << QStringLiteral("El estilo seleccionado requiere de logotipos/botellas para la portada.");
                return;
            }
            const auto &offered = style->logotypeIdentifiers;
            if (offered.contains(logos->firstIdentifier) && offered.contains(logos->secondIdentifier)
                && offered.contains(logos->thirdIdentifier)) {
                // selectLogos accepts repeats, so they are caught here: logos 4, 4 and 7 may all
                // be valid for the style and still give this message.
                if (logos->firstIdentifier == logos->secondIdentifier || logos->firstIdentifier == logos->thirdIdentifier
                    || logos->secondIdentifier == logos->thirdIdentifier)
                    errors << QStringLiteral("Las elementos que aparecen en el diseño de la portada deben mostrar "
                                             "tres referencias diferentes. (Ver pantalla de “Estilo”).");
            } else {
                errors << QStringLiteral("Alguno de los elementos para el estilo son incorrectos. Selecciónelos de nuevo.");
            }
        }();
    }

    // The digital style.
    if (includeDigitalBrochure) {
        // selectedStyleDigital returns only a listed style, so one that has left the catalogue is
        // reported as not selected.
        if (const auto digitalId = selectedStyleDigital()) {
            if (!part || !firstWithId(part->styles, *digitalId))
                errors << QStringLiteral(
                    "El estilo no está seleccionado correctamente. Vuelva a estilos y selecciónelo de nuevo.");
        } else {
            errors << QStringLiteral("No hay ningún estilo online seleccionado.");
        }
    }

    if (includePaperBrochure && brochureTypeParameters && brochureTypeParameters->offersMenuFormatPrints()
        && !selectedMenuFormatPrintIdentifier)
        errors << QStringLiteral("No se ha seleccionado el formato de impresion de la Carta.");

    if (currentBrochureType == BrochureType::chalkboard) {
        // The three chalkboard choices are tested for presence alone and independently, so an
        // untouched chalkboard gives all three messages.
        if (!selectedFormatTypeIdentifier)
            errors << QStringLiteral("No se ha seleccionado el tipo de pizarra.");
        if (!selectedFormatIdentifier)
            errors << QStringLiteral("No se ha seleccionado ninguna orientación para pizarra.");
        if (!selectedBlackboardTypeIdentifier)
            errors << QStringLiteral("No se ha seleccionado formato de impresión de la pizarra.");
    }

    // Minimum prices; a brand or format the catalogue lacks ends the walk.
    if (withBeer && information) {
        // Uses the prices narrowed to the open type, so a low price on a brand of another
        // application does not block this order.
        for (const qint64 brandIdentifier : sortedKeys(typePrices)) {
            const Product *brand = catalogueBrand(brandIdentifier);
            if (!brand) {
                errors << QStringLiteral("No se ha conseguido validar una marca.");
                // Returning here loses no other kind of check, because prices come last, and the
                // problems found so far are kept.
                return errors;
            }
            // On a const Qt map, operator[] returns a copy and inserts nothing; the reference
            // keeps that copy alive for the loop.
            const auto &formats = typePrices[brandIdentifier];
            for (const qint64 productIdentifier : sortedKeys(formats)) {
                const Product::ProductFormat *format = catalogueFormat(productIdentifier, brandIdentifier);
                if (!format) {
                    errors << QStringLiteral("No se ha conseguido validar un formato de una marca.");
                    return errors;
                }
                // The skip comes after the lookup, so a format missing from the catalogue is
                // reported even on a menu without beer prices.
                if (withoutPriceBeer)
                    continue;
                const auto &prices = formats[productIdentifier];
                for (const PriceType column : sortedColumns(prices)) {
                    // A price equal to the minimum passes: with a minimum of 2.5, 2.4 is reported
                    // and 2.5 is not. Each column is tested, so a format can be reported twice.
                    if (prices.value(column) < format->minimalPrice)
                        errors << QStringLiteral("El formato ") + format->icon + QStringLiteral(" para la marca ")
                                      + brand->name + QStringLiteral(" tiene un precio inferior al mínimo (")
                                      + shortestDecimalText(format->minimalPrice)
                                      + QStringLiteral(") en el tipo de precio ") + priceColumnName(part, column);
                }
            }
        }
    }
    return errors;
}

// Takes no request type and does not look at the chalkboard's withBeer flag, so its walk can cover
// prices that validationErrors leaves out. Without a catalogue it returns an empty list.
QStringList BrochureIntermediateData::brandFormatWarnings() const
{
    QStringList warnings;
    const Brochures *part = brochures();
    if (!catalogue() || !part)
        return warnings;
    const BrandPriceTable typePrices = selectionsForBrochureType().second;
    for (const qint64 brandIdentifier : sortedKeys(typePrices)) {
        const Product *brand = catalogueBrand(brandIdentifier);
        if (!brand) {
            warnings << QStringLiteral("No se ha conseguido validar una marca.");
            // As in validationErrors, an unknown brand ends the walk, and the warnings gathered
            // before it are returned with this one last.
            return warnings;
        }
        const auto &formats = typePrices[brandIdentifier];
        for (const qint64 productIdentifier : sortedKeys(formats)) {
            const Product::ProductFormat *format = catalogueFormat(productIdentifier, brandIdentifier);
            if (!format) {
                warnings << QStringLiteral("No se ha conseguido validar un formato de una marca.");
                return warnings;
            }
            if (withoutPriceBeer)
                continue;
            const auto &prices = formats[productIdentifier];
            for (const PriceType column : sortedColumns(prices)) {
                const double price = prices.value(column);
                // Only a price above the advised maximum is mentioned: with an advised 3, a price
                // of 3 is silent and 3.2 gives a line with brand, format, column and price.
                if (format->priceMaximumAvise < price)
                    warnings << brand->name + QStringLiteral(" / ") + format->icon + QStringLiteral(" / ")
                                    + priceColumnName(part, column) + QStringLiteral(" : ") + shortestDecimalText(price)
                                    + QStringLiteral("€");
            }
        }
    }
    return warnings;
}

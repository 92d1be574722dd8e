/*
 * Takes the brands made with the new-brand form out of a catalogue, recognised by the property of
 * their category.
 */
#include "brochure/editing/UserCreatedBrands.h"

#include "session/AppSingleton.h"
#include "model/catalogue/ApplicationInformation.h"

void removeUserCreatedBrands(ApplicationInformation &catalogue, const QList<qint64> &kept)
{
    // A product without a category never counts as user-created, so it stays whatever `kept`
    // holds.
    catalogue.products.removeIf([&kept](const Product &product) {
        return product.category && product.category->propertyId == userCreatedBrandProperty
               && !kept.contains(product.id);
    });
}

void removeUserCreatedBrandsFromSession(const QList<qint64> &kept)
{
    AppSingleton &session = AppSingleton::shared();
    if (session.applicationInformation)
        removeUserCreatedBrands(*session.applicationInformation, kept);
}

#pragma once

// A sent brochure order, as the server keeps it, turned back into an order that can be
// edited or kept as a draft. Brands of the order that the catalogue no longer has are
// added to the catalogue in memory, with formats made from the catalogue's product
// types, so that the copy can still show and select them.

#include "model/catalogue/ApplicationInformation.h"
#include "model/orders/RetrieveBrochureOrderListResponse.h"
#include "model/orders/SaveBrochuresOrder.h"

using ServerBrand = RetrieveBrochureOrderListResponse::Order::Beer::Brand;

// The copy of `record`, which copies or edits the sent order `sourceIdentifier`. The
// catalogue (the session's, may be null) gains the brands it lacks; without a catalogue
// or its brochure part nothing is added and the copy is made all the same.
SaveBrochuresOrder makeEditableOrderFromServerOrder(const RetrieveBrochureOrderListResponse &record,
                                                    qint64 sourceIdentifier, ApplicationInformation *catalogue);
// The same against the session's catalogue (AppSingleton::shared().applicationInformation),
// as the orders list uses it in the answer of the order fetch.
SaveBrochuresOrder makeEditableOrderFromServerOrder(const RetrieveBrochureOrderListResponse &record,
                                                    qint64 sourceIdentifier);

// One brand of the record as a brand of the request, after adding it to the catalogue
// when missing there. The server's formats, volumes and prices are carried as stored;
// new-product marks are not kept by the server and come back false.
SaveBrochuresOrder::Menu::BeerBrand beerBrandFromServerBrand(const ServerBrand &brand,
                                                             const QList<Brochures::ProductType> &productTypes,
                                                             ApplicationInformation *catalogue);

// Appends the brand to the catalogue's products unless a product has its id: one format
// per product type of the brand's application, the server's own where it has one, a
// placeholder otherwise.
void addMissingBrandToCatalogue(const ServerBrand &brand, const QList<Brochures::ProductType> &productTypes,
                                ApplicationInformation *catalogue);

// The format of `brand` for product type `type`. A placeholder takes the identifier below
// `floor` and moves `floor` down, so placeholders never share an identifier.
Product::ProductFormat formatForProductType(const Brochures::ProductType &type, const ServerBrand &brand,
                                            qint64 &floor);

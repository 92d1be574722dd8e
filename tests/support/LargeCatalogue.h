#pragma once

#include <QByteArray>
#include <QString>

// A catalogue of the size a big brewer's back office sends (hundreds of brands with a
// dozen formats each and thousands of images), grown from the sample catalogue so
// that every branch has realistic content. Built in memory on every run.
struct LargeCatalogueShape {
    int brands = 700;
    int formatsPerBrand = 12;
    int prefetchImages = 6000;
};

QByteArray generateLargeCatalogue(const QString &samplePath, const LargeCatalogueShape &shape = {});

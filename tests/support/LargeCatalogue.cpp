#include "LargeCatalogue.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
QJsonObject image(const QString &name, int downloadType = 0)
{
    return QJsonObject{{QStringLiteral("hash"), QStringLiteral("%1-%2").arg(name).arg(qHash(name), 0, 16)},
                       {QStringLiteral("path"), QStringLiteral("http://127.0.0.1:8080/images/%1.png").arg(name)},
                       {QStringLiteral("download_type"), downloadType}};
}

// Copies of a list's entries with fresh ids (and pictures, where the entry has one).
QJsonArray grow(const QJsonArray &seed, int count, const char *idKey = "id")
{
    QJsonArray grown;
    for (int i = 0; i < count; ++i) {
        QJsonObject entry = seed.at(i % seed.size()).toObject();
        entry.insert(QLatin1String(idKey), i + 1);
        if (entry.contains(QLatin1String("image")) && entry.value(QLatin1String("image")).isObject())
            entry.insert(QStringLiteral("image"), image(QStringLiteral("e%1").arg(i)));
        grown.append(entry);
    }
    return grown;
}
}

QByteArray generateLargeCatalogue(const QString &samplePath, const LargeCatalogueShape &shape)
{
    QFile file(samplePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("sample catalogue missing: %s", qPrintable(samplePath));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();

    const QJsonArray seedBrands = root.value(QLatin1String("productos")).toArray();
    const QJsonObject seedFormat = seedBrands.at(0).toObject().value(QLatin1String("productlist")).toArray().at(2).toObject();
    QJsonArray brands;
    for (int b = 0; b < shape.brands; ++b) {
        QJsonObject brand = seedBrands.at(b % 5).toObject();
        brand.insert(QStringLiteral("id"), b + 1);
        brand.insert(QStringLiteral("name"), QStringLiteral("Marca %1").arg(b + 1));
        brand.insert(QStringLiteral("name_sanitice"), QStringLiteral("marca-%1").arg(b + 1));
        brand.insert(QStringLiteral("position"), b + 1);
        brand.insert(QStringLiteral("image"), image(QStringLiteral("marca_%1").arg(b + 1)));
        QJsonArray formats;
        for (int f = 0; f < shape.formatsPerBrand; ++f) {
            QJsonObject format = seedFormat;
            format.insert(QStringLiteral("id"), (b + 1) * 100 + f);
            format.insert(QStringLiteral("type_id"), f % 4 + 1);
            format.insert(QStringLiteral("position"), f + 1);
            format.insert(QStringLiteral("price_minimal"), 1.1 + 0.05 * f);
            format.insert(QStringLiteral("price"), 2.35 + 0.1 * f);
            format.insert(QStringLiteral("image"), image(QStringLiteral("formato_%1_%2").arg(b + 1).arg(f)));
            format.insert(QStringLiteral("image_thumb"), image(QStringLiteral("formato_%1_%2_thumb").arg(b + 1).arg(f)));
            formats.append(format);
        }
        brand.insert(QStringLiteral("productlist"), formats);
        brands.append(brand);
    }
    root.insert(QStringLiteral("productos"), brands);

    QJsonArray images;
    for (int i = 0; i < shape.prefetchImages; ++i)
        images.append(image(QStringLiteral("precarga_%1").arg(i), i % 3 + 1));
    root.insert(QStringLiteral("images"), images);

    QJsonObject brochures = root.value(QLatin1String("cartas")).toObject();
    brochures.insert(QStringLiteral("logos"), grow(brochures.value(QLatin1String("logos")).toArray(), shape.brands));
    brochures.insert(QStringLiteral("brandqrs"), grow(brochures.value(QLatin1String("brandqrs")).toArray(), shape.brands));
    brochures.insert(QStringLiteral("estilos"), grow(brochures.value(QLatin1String("estilos")).toArray(), 300));
    root.insert(QStringLiteral("cartas"), brochures);

    QJsonObject textile = root.value(QLatin1String("textil")).toObject();
    textile.insert(QStringLiteral("textil"), grow(textile.value(QLatin1String("textil")).toArray(), 3000));
    root.insert(QStringLiteral("textil"), textile);

    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

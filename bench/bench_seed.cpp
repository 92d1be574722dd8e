// bench_seed: what bench/run serves and what a rep's device holds before a run.
//
//   bench_seed server <folder> <brands> <send copies: 0|1> <picture server>
// writes a data folder for velmo-backoffice: the sample answers, the large catalogue of
// that many brands with its pictures on the picture server (e.g. http://127.0.0.1:8081),
// the answer of 1,000 sent orders, login answers that ask (or not) for the copy of the
// pending orders; and beside them what the yardsticks need: "picture.png" (what the
// picture server answers for every picture), "pictures.txt" (the addresses the refresh
// fetches, one a line) and "order-body.json" (one pending order as the app posts it).
// Prints the catalogue's size in bytes.
//
//   bench_seed home <unsent orders> <saved orders> [<waiting orders>]
// writes that many brochure orders into the outbox and the drafts of the current HOME, as
// the app stores them; with waiting orders, they are the rep's (demo@velmo.es), and that
// many drafts of another account (otra@velmo.es) wait aside, as a change of account on
// the device left them.

#include "support/LargeCatalogue.h"

#include "core/base/JSONCoders.h"
#include "model/catalogue/ApplicationInformation.h"
#include "model/orders/SaveBrochuresOrder.h"
#include "storage/OrderAccounts.h"
#include "storage/StoredOrderTypes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace {
constexpr int sentOrders = 1000;

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// About the size of a format's thumbnail in the back office, with a gradient so that it
// is not a trivially small file.
QImage picture()
{
    QImage image(160, 160, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 160, 160);
    gradient.setColorAt(0, Qt::darkCyan);
    gradient.setColorAt(1, Qt::darkRed);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    return image;
}

// The answer of the orders list: `count` sent brochure orders grown from the sample's.
QByteArray sentOrdersAnswer(const QByteArray &sample, int count)
{
    QJsonObject answer = QJsonDocument::fromJson(sample).object();
    const QJsonArray seed = answer.value(QLatin1String("pedidos")).toArray();
    QJsonArray orders;
    for (int index = 0; index < count; ++index) {
        QJsonObject order = seed.at(index % seed.size()).toObject();
        order.insert(QStringLiteral("id"), 100000 + index);
        order.insert(QStringLiteral("token"), QStringLiteral("br%1").arg(100000 + index));
        order.insert(QStringLiteral("pdv"), QStringLiteral("Bar %1").arg(index));
        // Sent orders only: drafts kept in the cloud would join the saved list instead.
        order.insert(QStringLiteral("estadoId"), 5);
        order.insert(QStringLiteral("estado"), QStringLiteral("Enviado"));
        orders.append(order);
    }
    answer.insert(QStringLiteral("pedidos"), orders);
    answer.insert(QStringLiteral("pedidos_textil"), QJsonArray());
    answer.insert(QStringLiteral("resumen"), QJsonObject{{QStringLiteral("total"), QString::number(count)},
                                                         {QStringLiteral("sin_confirmar"), QStringLiteral("0")},
                                                         {QStringLiteral("sin_completar"), QStringLiteral("0")}});
    return compact(answer);
}

SaveBrochuresOrder sampleOrder()
{
    auto order = decodeJSON<SaveBrochuresOrder>(readFile(QStringLiteral(VELMO_SAMPLE_ORDER)));
    if (!order.ok())
        qFatal("the sample order does not decode");
    return std::move(order).value();
}

int seedServer(const QString &folder, int brands, bool askForCopies, const QString &pictureServer)
{
    const QDir samples(QStringLiteral(VELMO_BACKOFFICE_SAMPLES));
    QDir().mkpath(folder);
    const QDir out(folder);
    for (const QString &name : samples.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QByteArray bytes = readFile(samples.filePath(name));
        if (name == QLatin1String("loginURL.json") || name == QLatin1String("userInformation.json")) {
            QJsonObject login = QJsonDocument::fromJson(bytes).object();
            login.insert(QStringLiteral("test_send_order_info"), askForCopies);
            bytes = compact(login);
        } else if (name == QLatin1String("retrieveBrochureOrderListURL.json")) {
            bytes = sentOrdersAnswer(bytes, sentOrders);
        }
        if (!writeFile(out.filePath(name), bytes))
            qFatal("cannot write %s", qPrintable(out.filePath(name)));
    }

    LargeCatalogueShape shape;
    shape.brands = brands;
    QByteArray catalogue = generateLargeCatalogue(QStringLiteral(VELMO_SAMPLE_CATALOGUE), shape);
    catalogue.replace("http://127.0.0.1:8080/images/", pictureServer.toUtf8() + "/images/");
    const auto decoded = decodeJSON<ApplicationInformation>(catalogue);
    if (!decoded.ok())
        qFatal("the large catalogue does not decode");
    QByteArray urls;
    for (qint64 type : {HashedResource::prefetchWithProgress, HashedResource::prefetchInBackground}) {
        for (const HashedResource &image : decoded->imagesToPrefetch(type))
            urls += QUrl(image.downloadURL).toString(QUrl::FullyEncoded).toUtf8() + '\n';
    }

    // One pending order as the chain posts it: the stored order's object and its file name.
    QJsonObject body = QJsonDocument::fromJson(encodeJSON(sampleOrder()).value_or(QByteArray())).object();
    body.insert(QStringLiteral("fileName"), QStringLiteral("Pedido 1"));

    if (!writeFile(out.filePath(QStringLiteral("applicationInformation.json")), catalogue)
        || !writeFile(out.filePath(QStringLiteral("pictures.txt")), urls)
        || !picture().save(out.filePath(QStringLiteral("picture.png")), "PNG")
        || !writeFile(out.filePath(QStringLiteral("order-body.json")), compact(body)))
        qFatal("cannot write into %s", qPrintable(folder));
    std::printf("%lld\n", qlonglong(catalogue.size()));
    return 0;
}

int seedHome(int unsent, int saved, int waiting)
{
    const SaveBrochuresOrder order = sampleOrder();
    const OrderDiskManager &disk = OrderDiskManager::shared();
    if (waiting > 0) {
        if (!OrderAccounts(disk).takeOver(QStringLiteral("otra@velmo.es")))
            qFatal("the other account's orders cannot be recorded");
        for (int i = 0; i < waiting; ++i) {
            if (!disk.saveOrder(QStringLiteral("De otra %1").arg(i + 1), order, OrderDiskManager::DirectoryName::draft))
                qFatal("the other account's orders cannot be written");
        }
        if (!OrderAccounts(disk).takeOver(QStringLiteral("demo@velmo.es")))
            qFatal("the other account's orders cannot be put aside");
    }
    for (int i = 0; i < unsent; ++i) {
        if (!disk.saveOrder(QStringLiteral("Pedido %1").arg(i + 1), order, OrderDiskManager::DirectoryName::outbox))
            qFatal("the unsent orders cannot be written");
    }
    for (int i = 0; i < saved; ++i) {
        if (!disk.saveOrder(QStringLiteral("Guardado %1").arg(i + 1), order, OrderDiskManager::DirectoryName::draft))
            qFatal("the saved orders cannot be written");
    }
    return 0;
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The app's own names: its folders under HOME are these.
    QCoreApplication::setOrganizationName(QStringLiteral("Velmo"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmo Pedidos"));
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 6 && arguments.at(1) == QLatin1String("server"))
        return seedServer(arguments.at(2), arguments.at(3).toInt(), arguments.at(4) == QLatin1String("1"),
                          arguments.at(5));
    if ((arguments.size() == 4 || arguments.size() == 5) && arguments.at(1) == QLatin1String("home"))
        return seedHome(arguments.at(2).toInt(), arguments.at(3).toInt(),
                        arguments.size() == 5 ? arguments.at(4).toInt() : 0);
    std::fprintf(stderr, "usage: bench_seed server <folder> <brands> <0|1> <picture server>\n"
                         "       bench_seed home <unsent orders> <saved orders> [<waiting orders>]\n");
    return 2;
}

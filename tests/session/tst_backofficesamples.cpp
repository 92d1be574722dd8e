// The back-office program's sample answers, each read by the record the REST client
// decodes that endpoint's answer into, so a sample can never drift from the model.
#include "core/base/LoginResult.h"
#include "core/base/NetworkConfiguration.h"
#include "session/NetworkManager.h"
#include "session/SearchMapsResponse.h"
#include "core/base/UserProfile.h"
#include "model/catalogue/ApplicationInformation.h"
#include "model/orders/ActivationOrder.h"
#include "model/orders/Customer.h"
#include "model/orders/GenericOrderResponse.h"
#include "model/orders/OrderList.h"
#include "model/orders/PriceRecommendationResponse.h"
#include "model/orders/RetrieveBrochureOrderListResponse.h"
#include "model/orders/SaveBrochuresOrderResponse.h"
#include "model/orders/SaveTextileOrder.h"
#include "model/orders/SellingSheetOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>

namespace {

const QString samplesFolder = QStringLiteral(VELMO_BACKOFFICE_SAMPLES);

// The error of decoding `body` as T, empty when it decodes.
using Decoder = std::function<QString(const QByteArray &body)>;

// Wraps the decoding for one record type in a function of a common signature, so that the table
// below can hold different types side by side. The decoded value is dropped and just the error
// text is kept; since an empty text stands for success, a failure has to bring a text that is not
// empty.
template <JsonRecordOrList T>
Decoder decoderOf()
{
    return [](const QByteArray &body) {
        const JsonResult<T> result = decodeAnswer<T>(body);
        return result.ok() ? QString() : result.error().toString();
    };
}

// By configuration key, the record each endpoint's answer is decoded into.
const QHash<QString, Decoder> &decoders()
{
    // Built at the first call and shared by later ones. The keys have to be spelled as in the
    // configuration's JSON, because everyEndpointHasASample looks them up by those names.
    static const QHash<QString, Decoder> table{
        {"loginURL", decoderOf<LoginResult>()},
        {"userInformation", decoderOf<LoginResult>()},
        {"profileInformationURL", decoderOf<UserProfile>()},
        {"appInformationURL", decoderOf<ApplicationInformation>()},
        {"getCustomerDataFromOrvoCodeURL", decoderOf<QList<Customer>>()},
        {"priceRecommendationURL", decoderOf<PriceRecommendationResponse>()},
        {"retrieveBrochureOrderListURL", decoderOf<OrderList>()},
        {"retrieveBrochureOrderURL", decoderOf<RetrieveBrochureOrderListResponse>()},
        {"claimOrder", decoderOf<MessageResponse>()},
        {"suggestionMailboxAdd", decoderOf<MessageResponse>()},
        {"demandBrandQr", decoderOf<DemandBrandQrErrorResponse>()},
        {"sellingSheetOrderDeleteURL", decoderOf<SimpleResponse>()},
        {"sellingSheetOrderSendURL", decoderOf<GenericOrderResponse>()},
        {"sellingSheetOrderListURL", decoderOf<SellingSheetOrderListResponse>()},
        {"promotionOrderSendURL", decoderOf<GenericOrderResponse>()},
        {"activationOrderURL", decoderOf<SaveBrochuresOrderActivationResponse>()},
        {"activationUserQuota", decoderOf<ActivationsUserQuota>()},
        {"createTextileOrder", decoderOf<SaveTextileOrderResponse>()},
        {"retrieveTextileOrder", decoderOf<RetrieveTextileOrderResponse>()},
        {"sendRawOrder", decoderOf<SimpleResponse>()},
        {"saveOrderURL", decoderOf<SaveBrochuresOrderResponse>()},
        // The cloud delete reads its confirmation from the message.
        {"deleteOrder", decoderOf<MessageResponse>()},
        {"searchMapsURL", decoderOf<SearchMapsResponse>()},
    };
    return table;
}

// Keys of the configuration that name no JSON endpoint: the base addresses and the web
// pages the app opens in its browser view.
const QStringList notEndpoints{"baseURLDev", "baseURLPro", "firstTimeUserURL", "forgotPasswordURL", "newUserURL",
                               "menuMantelOnline"};

// The program answers the catalogue from a file of its own name.
QString keyOfFile(const QString &fileName)
{
    // Only the last ending is removed, so "loginURL.json" gives the key "loginURL".
    const QString base = QFileInfo(fileName).completeBaseName();
    return base == u"applicationInformation" ? QStringLiteral("appInformationURL") : base;
}

// The reverse of keyOfFile. The exception for the catalogue stands in both, and a change to one
// has to be made in the other, or the two tests would disagree on which file belongs to a key.
QString fileOfKey(const QString &key)
{
    return key == u"appInformationURL" ? QStringLiteral("applicationInformation.json") : key + QStringLiteral(".json");
}

} // namespace

class TestBackofficeSamples : public QObject {
    Q_OBJECT

private slots:
    // Makes one row per sample, tagged with its file name, so a failure names the file and a
    // single sample can be run by its tag. Sorting by name keeps the rows in the same order
    // between runs.
    void everySampleDecodes_data()
    {
        QTest::addColumn<QString>("fileName");
        const QStringList files = QDir(samplesFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        // A missing folder lists as empty, without an error, and with no rows no sample would be
        // read at all.
        QVERIFY2(!files.isEmpty(), qPrintable(samplesFolder));
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << file;
    }
    void everySampleDecodes()
    {
        QFETCH(QString, fileName);
        const QString key = keyOfFile(fileName);
        // This check has to come before the decoder is called: for an unknown key value() returns
        // an empty function, and calling that throws.
        QVERIFY2(decoders().contains(key), qPrintable(QStringLiteral("no endpoint answers with %1").arg(fileName)));
        QFile file(QDir(samplesFolder).filePath(fileName));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString error = decoders().value(key)(file.readAll());
        QVERIFY2(error.isEmpty(), qPrintable(fileName + QStringLiteral(": ") + error));
    }

    // Looks from the configuration towards the files, where everySampleDecodes looks from the
    // files towards the table. An address added to the configuration fails here until it has both
    // a sample and a record, or is listed in notEndpoints.
    void everyEndpointHasASample()
    {
        const QJsonObject urls = NetworkConfiguration::loadFromBundle().urls.toJson();
        QStringList missing;
        for (auto it = urls.begin(); it != urls.end(); ++it) {
            if (notEndpoints.contains(it.key()))
                continue;
            // The two checks are independent, so a key lacking both is listed twice, as
            // "claimOrder, claimOrder (no record)" would be. Gaps are collected and reported
            // together after the loop, instead of stopping at the first.
            if (!QFile::exists(QDir(samplesFolder).filePath(fileOfKey(it.key()))))
                missing << it.key();
            if (!decoders().contains(it.key()))
                missing << it.key() + QStringLiteral(" (no record)");
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }
};

// Runs with a core application and no windows, so the test needs no display.
QTEST_GUILESS_MAIN(TestBackofficeSamples)
#include "tst_backofficesamples.moc"

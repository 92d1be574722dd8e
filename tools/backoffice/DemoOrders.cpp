/*
 * Keeps the orders of the sample back office in memory, so that what is sent in shows up again in
 * lists and fetches. The constructor seeds the lists from the sample files; later orders are put
 * at the front of them, and nothing is written back to the files. A brochure or textile order is
 * held twice under one number: a short row for the list and the body as it was sent. The fetch
 * methods look for the row first, then lay row and body over a sample answer. Previews use a
 * counter of their own and leave the lists alone.
 */
#include "DemoOrders.h"

#include "core/base/ApplicationKinds.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace {
// Rows are written with this format and orderList() parses them with it for its year filter, so
// the dates in the sample files have to follow it too.
const QString dateFormat = QStringLiteral("dd-MM-yyyy HH:mm:ss");
constexpr qint64 pendingState = 2; // without confirmation
// The state that marks a draft. Such a row can be saved again under its own number or deleted, is
// listed only on request and stays out of the counters; rows in other states are treated as placed
// orders.
constexpr qint64 cloudState = 12;

// A sample answer, its links moved to this back office's address.
QJsonObject readObject(const QDir &data, const QString &file, const QString &ownAddress)
{
    // A file that cannot be opened or parsed gives an empty object, so the lists taken from it
    // start empty instead of stopping the server.
    QFile sample(data.filePath(file));
    if (!sample.open(QIODevice::ReadOnly))
        return {};
    // The address is replaced in the raw text before parsing, which reaches links at any depth
    // without walking the object.
    return QJsonDocument::fromJson(sample.readAll().replace("http://127.0.0.1:8080", ownAddress.toUtf8())).object();
}

QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

ScriptedAnswer ok(const QJsonObject &body)
{
    return ScriptedAnswer::json(200, bytes(body));
}

ScriptedAnswer message(int status, const QString &text)
{
    return ScriptedAnswer::json(status, bytes(QJsonObject{{QStringLiteral("msg"), text}}));
}

// "save" as the apps send it: a request-type number, or a Boolean (true places).
qint64 saveKind(const QJsonValue &save)
{
    // The callers read the result as 1 to place, 2 for a preview and 3 for a cloud draft. A
    // missing or non-numeric value gives 0, which they do not treat alike: brochure and textile
    // orders place anything that is neither 2 nor 3, while promotion orders and selling sheets
    // give a preview for anything but 1.
    if (save.isBool())
        return save.toBool() ? 1 : 2;
    return save.toInteger(0);
}

bool flagSet(const QHash<QString, QString> &form, const QString &name)
{
    // The value is read as a number: "1" sets the flag, while a missing field, an empty one, "0"
    // or a word such as "true" leaves it off.
    return form.value(name).toLongLong() != 0;
}

bool containsText(const QJsonObject &row, const QString &key, const QString &wanted)
{
    // An empty search text matches every row, including one that lacks the key.
    return wanted.isEmpty() || row.value(key).toString().contains(wanted, Qt::CaseInsensitive);
}

// The largest order number any sample of `data` uses.
qint64 largestSampleNumber(const QDir &data)
{
    qint64 largest = 0;
    // A std::function, because the lambda has to call itself. It counts a numeric "id" or
    // "order_id" at any depth, including ids that belong to something other than an order; that
    // can only push the new numbers higher, never into the samples' range.
    std::function<void(const QJsonValue &)> walk = [&](const QJsonValue &value) {
        if (value.isArray()) {
            for (const QJsonValue &item : value.toArray())
                walk(item);
        } else if (value.isObject()) {
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it) {
                if ((it.key() == QLatin1String("id") || it.key() == QLatin1String("order_id")) && it.value().isDouble())
                    largest = std::max(largest, it.value().toInteger());
                walk(it.value());
            }
        }
    };
    const QStringList files{QStringLiteral("retrieveBrochureOrderListURL.json"),
                            QStringLiteral("sellingSheetOrderListURL.json"), QStringLiteral("saveOrderURL.json"),
                            QStringLiteral("createTextileOrder.json"), QStringLiteral("promotionOrderSendURL.json"),
                            QStringLiteral("sellingSheetOrderSendURL.json"), QStringLiteral("activationOrderURL.json")};
    // Files that cannot be read are skipped. With none readable the result is 0, and the
    // constructor then starts at 1001.
    for (const QString &file : files) {
        QFile sample(data.filePath(file));
        if (sample.open(QIODevice::ReadOnly))
            walk(QJsonDocument::fromJson(sample.readAll()).object());
    }
    return largest;
}
}

// The first new number is the next full thousand plus one. With 45210 as the largest sample
// number, 45210 / 1000 is 45, so numbering starts at (45 + 1) * 1000 + 1 = 46001; with 46000 it
// would start at 47001.
DemoOrders::DemoOrders(const QDir &data, const QString &ownAddress)
    : m_ownAddress(ownAddress), m_clock([] { return QDateTime::currentDateTime(); })
{
    const QJsonObject list = readObject(data, QStringLiteral("retrieveBrochureOrderListURL.json"), ownAddress);
    m_brochureRows = list.value(QStringLiteral("pedidos")).toArray();
    m_textileRows = list.value(QStringLiteral("pedidos_textil")).toArray();
    m_sellingSheets = readObject(data, QStringLiteral("sellingSheetOrderListURL.json"), ownAddress)
                          .value(QStringLiteral("orders"))
                          .toArray();
    // The templates supply the parts of a fetched order that neither its row nor its body holds.
    // The fetch methods work on copies, so the templates stay as loaded.
    m_brochureTemplate = readObject(data, QStringLiteral("retrieveBrochureOrderURL.json"), ownAddress);
    m_textileTemplate = readObject(data, QStringLiteral("retrieveTextileOrder.json"), ownAddress);
    // Round up, so the first new number is plainly not one of the samples'.
    m_nextNumber = (largestSampleNumber(data) / 1000 + 1) * 1000 + 1;
}

void DemoOrders::note(const QString &line)
{
    // The line goes both to the kept log and to the console.
    m_log.append(line);
    qInfo().noquote() << line;
}

QString DemoOrders::now() const
{
    // The time comes from m_clock, as does the year in orderList(), so new rows and the
    // current-year filter agree on what today is.
    return m_clock().toString(dateFormat);
}

// Gives the position of the first row with this number, or -1. A row without a numeric "id" reads
// as 0, which is why the order methods do not search when the request names no number. The
// position holds only until the array changes.
qsizetype DemoOrders::indexOf(const QJsonArray &rows, qint64 id)
{
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows.at(i).toObject().value(QStringLiteral("id")).toInteger() == id)
            return i;
    return -1;
}

// Builds the list row from the order as sent. The customer sits inside "menu" here and its code is
// called "cod_orvo", unlike in textileRow(). Optional columns are left out instead of being stored
// empty, because orderList() and fetchBrochureOrder() act on their absence.
QJsonObject DemoOrders::brochureRow(qint64 id, const QJsonObject &order, bool cloud) const
{
    const QJsonObject menu = order.value(QStringLiteral("menu")).toObject();
    const QJsonObject customer = menu.value(QStringLiteral("customer")).toObject();
    const qint64 kind = menu.value(QStringLiteral("order_type")).toInteger(1);
    // An unknown kind gives no type. Name and number then both fall back, to "Carta" and 1, so
    // that "tipo" and "tipoId" keep describing the same thing.
    const auto type = brochureTypeFromRawValue(kind);
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("fecha"), now()},
                    {QStringLiteral("can_demand_qr"), !cloud && menu.contains(QStringLiteral("brand_qr_id"))},
                    {QStringLiteral("tipo"), type ? displayName(*type) : QStringLiteral("Carta")},
                    {QStringLiteral("tipoId"), type ? kind : qint64(1)},
                    {QStringLiteral("estado"), cloud ? QStringLiteral("Nube") : QStringLiteral("Pendiente")},
                    {QStringLiteral("estadoId"), cloud ? cloudState : pendingState},
                    {QStringLiteral("pendiente"), false},
                    {QStringLiteral("token"), QStringLiteral("br%1").arg(id)}};
    // A draft has no page to open, so its row carries no link.
    if (!cloud)
        row.insert(QStringLiteral("url"), link(QStringLiteral("/web/orders/%1").arg(id)));
    // The order's "brand_qr_type_id" becomes "brand_qr_type" in the row. Both values are copied
    // only for placed orders and only when they are numbers.
    for (const auto &[from, to] : {std::pair{"brand_qr_id", "brand_qr_id"}, std::pair{"brand_qr_type_id", "brand_qr_type"}})
        if (!cloud && menu.value(QLatin1String(from)).isDouble())
            row.insert(QLatin1String(to), menu.value(QLatin1String(from)));
    if (!customer.value(QStringLiteral("name")).toString().isEmpty())
        row.insert(QStringLiteral("pdv"), customer.value(QStringLiteral("name")));
    // toString() gives an empty text for anything that is not a string, so a code sent as a number
    // counts as missing too. A row without "orvo" is one that orderList() reports as not
    // completed.
    if (!customer.value(QStringLiteral("cod_orvo")).toString().isEmpty())
        row.insert(QStringLiteral("orvo"), customer.value(QStringLiteral("cod_orvo")));
    if (order.value(QStringLiteral("name_archive_tablet")).isString())
        row.insert(QStringLiteral("name_archive_tablet"), order.value(QStringLiteral("name_archive_tablet")));
    return row;
}

// The textile counterpart of brochureRow(): the settings are in "order", the customer lies beside
// it at the top level, and its code is already called "orvo". Missing type and typography numbers
// fall back to 8 and 1.
QJsonObject DemoOrders::textileRow(qint64 id, const QJsonObject &order, bool cloud) const
{
    const QJsonObject information = order.value(QStringLiteral("order")).toObject();
    const QJsonObject customer = order.value(QStringLiteral("customer")).toObject();
    QJsonObject row{{QStringLiteral("id"), id},
                    {QStringLiteral("application_type_id"), information.value(QStringLiteral("application_type_id")).toInteger(8)},
                    {QStringLiteral("fecha"), now()},
                    {QStringLiteral("token"), QStringLiteral("tx%1").arg(id)},
                    {QStringLiteral("estado"), cloud ? QStringLiteral("Nube") : QStringLiteral("Pendiente")},
                    {QStringLiteral("estadoId"), cloud ? cloudState : pendingState},
                    {QStringLiteral("pendiente"), false},
                    {QStringLiteral("typography_id"), information.value(QStringLiteral("typography_id")).toInteger(1)}};
    if (!cloud)
        row.insert(QStringLiteral("url"), link(QStringLiteral("/web/orders/%1").arg(id)));
    if (!customer.value(QStringLiteral("name")).toString().isEmpty())
        row.insert(QStringLiteral("pdv"), customer.value(QStringLiteral("name")));
    if (!customer.value(QStringLiteral("orvo")).toString().isEmpty())
        row.insert(QStringLiteral("orvo"), customer.value(QStringLiteral("orvo")));
    if (order.value(QStringLiteral("name_archive_tablet")).isString())
        row.insert(QStringLiteral("name_archive_tablet"), order.value(QStringLiteral("name_archive_tablet")));
    return row;
}

// Does the work for a brochure order that has passed its checks: hands out a preview, stores a
// cloud draft or places an order, and returns the body to answer with. The caller must have made
// sure that "menu" is an object; "how" is used only in the log line.
QJsonObject DemoOrders::takeBrochureOrder(const QJsonObject &order, const QString &how)
{
    const qint64 save = saveKind(order.value(QStringLiteral("save")));
    const QString name = order.value(QStringLiteral("name_archive_tablet")).toString();
    if (save == 2) {
        // A preview takes no order number and leaves no row. The "p" in its name keeps it apart
        // from an order's own file: preview 7 is p7.pdf, order 7 would be 7.pdf.
        const qint64 preview = m_nextPreview++;
        return QJsonObject{{QStringLiteral("url_pdf"), link(QStringLiteral("/web/preview/p%1.pdf").arg(preview))},
                           {QStringLiteral("message"), QStringLiteral("Vista previa lista.")}};
    }
    const bool cloud = save == 3;
    // A draft saved again under its number stays that draft; anything else is a new order.
    const qint64 asked = order.value(QStringLiteral("id")).toInteger(0);
    const qsizetype existing = asked ? indexOf(m_brochureRows, asked) : -1;
    // Only a draft may be replaced. If the number belongs to a placed order, that order stays in
    // the list and the request gets a number of its own.
    const bool existingIsDraft =
        existing >= 0 && m_brochureRows.at(existing).toObject().value(QStringLiteral("estadoId")).toInteger() == cloudState;
    qint64 id = 0;
    // Take draft 46001 with 46005 as the next free number. Sent with save 3, its old row goes and
    // the new one keeps 46001; sent with save 1, the old row goes too, but the order is placed as
    // 46005.
    if (cloud && existingIsDraft) {
        id = asked;
        m_brochureRows.removeAt(existing);
    } else {
        id = newNumber();
        // A cloud draft that is placed is no longer a draft.
        if (!cloud && existingIsDraft)
            m_brochureRows.removeAt(existing);
    }
    // The old row has to be gone by now: putting a row in front shifts the others by one, and
    // "existing" would then point at the wrong one.
    const QJsonObject row = brochureRow(id, order, cloud);
    m_brochureRows.prepend(row);
    // For a draft saved again this replaces the former body, so the next fetch shows the latest
    // state.
    m_brochureBodies.insert(id, order);
    // The texts that come from the user go in with a single arg() call, which replaces its places
    // in one pass: a "%5" inside a customer's name stays text.
    note(QStringLiteral("%1 %2 %3: %4, %5%6")
             .arg(cloud ? QStringLiteral("Cloud draft") : QStringLiteral("Order"))
             .arg(id)
             .arg(how, row.value(QStringLiteral("tipo")).toString(),
                  row.value(QStringLiteral("pdv")).toString(QStringLiteral("sin cliente")),
                  name.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(name)));
    QJsonObject answer{{QStringLiteral("order_id"), id}};
    // A draft is answered with its number alone; page, PDF and message belong to placed orders.
    if (cloud)
        return answer;
    answer.insert(QStringLiteral("url_order"), link(QStringLiteral("/web/orders/%1").arg(id)));
    answer.insert(QStringLiteral("url_pdf"), link(QStringLiteral("/web/preview/%1.pdf").arg(id)));
    answer.insert(QStringLiteral("message"), QStringLiteral("Pedido %1 recibido.").arg(id));
    return answer;
}

ScriptedAnswer DemoOrders::brochureOrder(const RecordedRequest &request)
{
    const QJsonObject order = request.jsonBody();
    // Refused before anything is stored or a number is used up.
    if (!order.value(QStringLiteral("menu")).isObject())
        return message(422, QStringLiteral("Faltan los datos del pedido."));
    // This chooses the word for the log. A preview also arrives here as "placed", but
    // takeBrochureOrder() returns before it logs anything.
    const bool cloud = saveKind(order.value(QStringLiteral("save"))) == 3;
    return ok(takeBrochureOrder(order, cloud ? QStringLiteral("saved") : QStringLiteral("placed")));
}

ScriptedAnswer DemoOrders::rawOrder(const RecordedRequest &request)
{
    QJsonObject order = request.jsonBody();
    // The file name travels beside the order's own fields and is needed only for the log line.
    const QString fileName = order.take(QStringLiteral("fileName")).toString();
    if (!order.value(QStringLiteral("menu")).isObject())
        return message(422, QStringLiteral("Faltan los datos del pedido."));
    // The app sends a copy of every pending order after each refresh that asks for it,
    // and the files stay: an outbox order is placed by its own sending ("Enviar"), a
    // draft reaches the cloud through its own upload. A copy is kept in the log only.
    const bool placing = saveKind(order.value(QStringLiteral("save"))) == 1;
    note(QStringLiteral("Copy of %1 \"%2\" received (key %3); nothing placed")
             .arg(placing ? QStringLiteral("pending order") : QStringLiteral("draft"), fileName,
                  QString::fromLatin1(request.header("Idempotency-Key").value_or("none"))));
    // The empty object carries no "order_id", since no number was given.
    return ok({});
}

void DemoOrders::noteRepeat(const RecordedRequest &request)
{
    // Logs and changes nothing else: the first arrival has already been taken, and storing it
    // again would double the order.
    note(QStringLiteral("Repeat of %1 %2 under key %3; answered as the first time")
             .arg(QString::fromLatin1(request.method), request.path,
                  QString::fromLatin1(request.header("Idempotency-Key").value_or(QByteArray()))));
}

// Follows the same rules as takeBrochureOrder() for previews, drafts and placed orders, on the
// textile rows. Here the check, the storing and the answer are in one method, and the settings are
// expected in "order" instead of "menu".
ScriptedAnswer DemoOrders::textileOrder(const RecordedRequest &request)
{
    const QJsonObject order = request.jsonBody();
    if (!order.value(QStringLiteral("order")).isObject())
        return message(422, QStringLiteral("Faltan los datos del pedido."));
    const qint64 save = saveKind(order.value(QStringLiteral("save")));
    if (save == 2) {
        const qint64 preview = m_nextPreview++;
        return ok(QJsonObject{{QStringLiteral("url_pdf"), link(QStringLiteral("/web/preview/p%1.pdf").arg(preview))}});
    }
    const bool cloud = save == 3;
    const qint64 asked = order.value(QStringLiteral("id")).toInteger(0);
    const qsizetype existing = asked ? indexOf(m_textileRows, asked) : -1;
    const bool existingIsDraft =
        existing >= 0 && m_textileRows.at(existing).toObject().value(QStringLiteral("estadoId")).toInteger() == cloudState;
    // The number survives only when a draft is saved as a draft again. Placing a draft, or naming
    // a number that is unknown or already placed, leads to a new one.
    const qint64 id = cloud && existingIsDraft ? asked : newNumber();
    // The draft's row goes in both cases, saved again or placed, and before the new row is put in
    // front, while the position still holds.
    if (existingIsDraft)
        m_textileRows.removeAt(existing);
    const QJsonObject row = textileRow(id, order, cloud);
    m_textileRows.prepend(row);
    m_textileBodies.insert(id, order);
    note(QStringLiteral("%1 %2 %3: Textil, %4")
             .arg(cloud ? QStringLiteral("Cloud draft") : QStringLiteral("Order"))
             .arg(id)
             .arg(cloud ? QStringLiteral("saved") : QStringLiteral("placed"))
             .arg(row.value(QStringLiteral("pdv")).toString(QStringLiteral("sin cliente"))));
    QJsonObject answer{{QStringLiteral("order_id"), id}};
    if (!cloud) {
        answer.insert(QStringLiteral("url_order"), link(QStringLiteral("/web/orders/%1").arg(id)));
        answer.insert(QStringLiteral("url_pdf"), link(QStringLiteral("/web/preview/%1.pdf").arg(id)));
    }
    return ok(answer);
}

// Answers the order search. Every filter that is given must match, and an empty or missing one
// lets everything through. The filters narrow the two lists, while the summary is counted over all
// placed orders.
ScriptedAnswer DemoOrders::orderList(const RecordedRequest &request) const
{
    QHash<QString, QString> form;
    for (const auto &[name, value] : request.formItems())
        form.insert(name, value);
    const QString orderId = form.value(QStringLiteral("order_id")).trimmed();
    const QString orvo = form.value(QStringLiteral("orvo")).trimmed();
    const QString pdv = form.value(QStringLiteral("pdv")).trimmed();
    const QString state = form.value(QStringLiteral("state_id")).trimmed();
    const bool withoutConfirmation = flagSet(form, QStringLiteral("sin_confirmar"));
    const bool withoutCompletion = flagSet(form, QStringLiteral("sin_completar"));
    const bool currentYear = flagSet(form, QStringLiteral("current_year"));
    const bool cloud = flagSet(form, QStringLiteral("cloud"));
    const int year = m_clock().date().year();

    auto wanted = [&](const QJsonObject &row) {
        const qint64 rowState = row.value(QStringLiteral("estadoId")).toInteger();
        // The cloud flag adds the drafts to the placed orders; it does not hide the placed ones.
        if (rowState == cloudState && !cloud)
            return false;
        // Part of a number is enough: "60" finds 46001.
        if (!orderId.isEmpty() && !QString::number(row.value(QStringLiteral("id")).toInteger()).contains(orderId))
            return false;
        if (!containsText(row, QStringLiteral("orvo"), orvo) || !containsText(row, QStringLiteral("pdv"), pdv))
            return false;
        // The state must match exactly as text. Drafts are exempt, so choosing a state does not
        // hide them once the cloud flag has let them in.
        if (!state.isEmpty() && QString::number(rowState) != state && rowState != cloudState)
            return false;
        // This drops drafts as well, even with the cloud flag set, because their state is 12 and
        // not 2.
        if (withoutConfirmation && rowState != pendingState)
            return false;
        // Without completion: the customer code is still missing.
        if (withoutCompletion && (rowState == cloudState || !row.value(QStringLiteral("orvo")).toString().isEmpty()))
            return false;
        // A date that does not parse gives an invalid date whose year is 0, so such a row drops
        // out when the filter is on.
        if (currentYear
            && QDateTime::fromString(row.value(QStringLiteral("fecha")).toString(), dateFormat).date().year() != year)
            return false;
        return true;
    };
    // Both lists keep the stored order, in which orders received since the start come before the
    // samples, latest first.
    QJsonArray brochures;
    QJsonArray textiles;
    for (const QJsonValue &row : m_brochureRows)
        if (wanted(row.toObject()))
            brochures.append(row);
    for (const QJsonValue &row : m_textileRows)
        if (wanted(row.toObject()))
            textiles.append(row);

    // The counters are the user's, whatever the filters.
    int total = 0;
    int unconfirmed = 0;
    int incomplete = 0;
    // Drafts are skipped here whatever the cloud flag says. Three placed orders, two of them in
    // state 2 and one without a customer code, plus one draft give a total of 3, 2 unconfirmed and
    // 1 incomplete.
    for (const QJsonArray *rows : {&m_brochureRows, &m_textileRows}) {
        for (const QJsonValue &value : *rows) {
            const QJsonObject row = value.toObject();
            const qint64 rowState = row.value(QStringLiteral("estadoId")).toInteger();
            if (rowState == cloudState)
                continue;
            ++total;
            unconfirmed += rowState == pendingState;
            incomplete += row.value(QStringLiteral("orvo")).toString().isEmpty();
        }
    }
    // The counters are sent as strings, not as numbers.
    const QJsonObject summary{{QStringLiteral("total"), QString::number(total)},
                              {QStringLiteral("sin_confirmar"), QString::number(unconfirmed)},
                              {QStringLiteral("sin_completar"), QString::number(incomplete)}};
    return ok(QJsonObject{{QStringLiteral("resumen"), summary},
                          {QStringLiteral("pedidos"), brochures},
                          {QStringLiteral("pedidos_textil"), textiles}});
}

// Builds the full record of one order in layers: the sample answer at the bottom, the list row
// over it, and the body the app sent on top where there is one.
ScriptedAnswer DemoOrders::fetchBrochureOrder(qint64 id) const
{
    // The row decides whether an order exists. A draft that was deleted or placed under a new
    // number is therefore not found, whatever bodies are kept.
    const qsizetype index = indexOf(m_brochureRows, id);
    if (index < 0)
        return message(404, QStringLiteral("Pedido no encontrado."));
    const QJsonObject row = m_brochureRows.at(index).toObject();
    QJsonObject answer = m_brochureTemplate;
    QJsonObject order = answer.value(QStringLiteral("order")).toObject();
    // The sample's own order is answered as it stands.
    if (order.value(QStringLiteral("id")).toInteger() == id)
        return ok(answer);
    // The row's columns replace the sample's. A column the row lacks is removed, as otherwise the
    // sample order's own customer or archive name would appear on this one.
    for (const QString &key : {QStringLiteral("id"), QStringLiteral("token"), QStringLiteral("fecha"),
                               QStringLiteral("tipo"), QStringLiteral("tipoId"), QStringLiteral("estado"),
                               QStringLiteral("estadoId"), QStringLiteral("pdv"), QStringLiteral("name_archive_tablet")}) {
        if (row.contains(key))
            order.insert(key, row.value(key));
        else
            order.remove(key);
    }
    QJsonObject beer = order.value(QStringLiteral("beer")).toObject();
    beer.insert(QStringLiteral("typeId"), row.value(QStringLiteral("tipoId")));
    QJsonObject customer = answer.value(QStringLiteral("customer")).toObject();
    // Bodies exist only for orders received since the start; rows that came from the sample files
    // take the else branch.
    if (const auto body = m_brochureBodies.constFind(id); body != m_brochureBodies.constEnd()) {
        // What the user sent: customer, settings and choices; the catalogue content of the
        // brochure (brands and prices) is the sample's, which this back office keeps in its
        // own form only.
        const QJsonObject menu = body->value(QStringLiteral("menu")).toObject();
        // The customer is replaced as a whole, so no field of the sample's customer mixes with the
        // one that was sent.
        if (menu.value(QStringLiteral("customer")).isObject())
            customer = menu.value(QStringLiteral("customer")).toObject();
        // The pairs map the name used when sending to the one used when fetching, such as
        // "comandero_id" to "orderSheetId". A setting that is missing or not a number keeps the
        // sample's value.
        for (const auto &[from, to] :
             {std::pair{"style", "styleId"}, std::pair{"style_digital_id", "styleDigitalId"},
              std::pair{"style_pennant_id", "stylePennantId"}, std::pair{"comandero_id", "orderSheetId"},
              std::pair{"language1_id", "language1Id"}, std::pair{"language2_id", "language2Id"},
              std::pair{"menu_format_print_id", "menuFormatPrintId"},
              std::pair{"blackboard_format_id", "blackboard_format_id"},
              std::pair{"blackboard_format_type_id", "blackboard_format_type_id"},
              std::pair{"blackboard_type_id", "blackboard_type_id"}}) {
            if (menu.value(QLatin1String(from)).isDouble())
                beer.insert(QLatin1String(to), menu.value(QLatin1String(from)));
        }
        // These switches lie at the top level of the body, beside "menu", and go to the order
        // itself rather than to "beer".
        for (const char *key : {"with_digital_menu", "with_digital_menu_print", "with_default_menu", "with_pennant",
                                "printed_myself"})
            if (body->value(QLatin1String(key)).isBool())
                order.insert(QLatin1String(key), body->value(QLatin1String(key)));
    } else {
        // A row knows no more of its customer than name and code. The other customer fields stay
        // the sample's, but its code is removed when the row has none, so the order still shows as
        // incomplete.
        customer.insert(QStringLiteral("name"), row.value(QStringLiteral("pdv")).toString(QStringLiteral("Sin nombre")));
        if (row.contains(QStringLiteral("orvo")))
            customer.insert(QStringLiteral("cod_orvo"), row.value(QStringLiteral("orvo")));
        else
            customer.remove(QStringLiteral("cod_orvo"));
    }
    // A draft saved before a customer was chosen has none; the record needs a name.
    if (!customer.value(QStringLiteral("name")).isString())
        customer.insert(QStringLiteral("name"), QString());
    // Reading an object out of its parent gives a copy. The changed parts have to be put back from
    // the inside out, "beer" into the order and the order into the answer, or the changes would be
    // lost.
    order.insert(QStringLiteral("beer"), beer);
    answer.insert(QStringLiteral("order"), order);
    answer.insert(QStringLiteral("customer"), customer);
    return ok(answer);
}

// Works like fetchBrochureOrder(), with the textile rows, bodies and template.
ScriptedAnswer DemoOrders::fetchTextileOrder(qint64 id) const
{
    const qsizetype index = indexOf(m_textileRows, id);
    if (index < 0)
        return message(404, QStringLiteral("Pedido no encontrado."));
    const QJsonObject row = m_textileRows.at(index).toObject();
    QJsonObject answer = m_textileTemplate;
    QJsonObject order = answer.value(QStringLiteral("order")).toObject();
    // The sample's own order is answered unchanged here too, provided that the list still has a
    // row for it.
    if (order.value(QStringLiteral("id")).toInteger() == id)
        return ok(answer);
    for (const QString &key : {QStringLiteral("id"), QStringLiteral("application_type_id"), QStringLiteral("token"),
                               QStringLiteral("fecha"), QStringLiteral("estado"), QStringLiteral("estadoId"),
                               QStringLiteral("pdv"), QStringLiteral("url"), QStringLiteral("name_archive_tablet"),
                               QStringLiteral("typography_id")}) {
        if (row.contains(key))
            order.insert(key, row.value(key));
        else
            order.remove(key);
    }
    // A list row may leave "pendiente" out (a cloud draft does), a fetched order always has
    // it: nothing to attend to unless the row says so.
    order.insert(QStringLiteral("pendiente"), row.value(QStringLiteral("pendiente")).toBool(false));
    // The note in the template belongs to the sample order. It comes back below only if this order
    // was sent with a comment of its own.
    order.remove(QStringLiteral("nota"));
    QJsonObject customer = answer.value(QStringLiteral("customer")).toObject();
    if (const auto body = m_textileBodies.constFind(id); body != m_textileBodies.constEnd()) {
        const QJsonObject information = body->value(QStringLiteral("order")).toObject();
        // Both are taken over as they were sent, whatever their type; a missing one leaves the
        // sample's value.
        for (const char *key : {"message", "lines"})
            if (information.contains(QLatin1String(key)))
                order.insert(QLatin1String(key), information.value(QLatin1String(key)));
        // The comment is sent as "orderComment" and fetched as "nota".
        if (information.value(QStringLiteral("orderComment")).isString())
            order.insert(QStringLiteral("nota"), information.value(QStringLiteral("orderComment")));
        if (body->value(QStringLiteral("customer")).isObject())
            customer = body->value(QStringLiteral("customer")).toObject();
    } else {
        // A row from the sample files has no body, so name and code come from the row and the
        // remaining customer fields from the template.
        customer.insert(QStringLiteral("name"), row.value(QStringLiteral("pdv")).toString(QStringLiteral("Sin nombre")));
        if (row.contains(QStringLiteral("orvo")))
            customer.insert(QStringLiteral("orvo"), row.value(QStringLiteral("orvo")));
        else
            customer.remove(QStringLiteral("orvo"));
    }
    answer.insert(QStringLiteral("order"), order);
    answer.insert(QStringLiteral("customer"), customer);
    return ok(answer);
}

ScriptedAnswer DemoOrders::deleteCloudDraft(const RecordedRequest &request)
{
    const qint64 id = request.jsonBody().value(QStringLiteral("id")).toInteger(0);
    // The request does not say which kind of order it means, so both lists are searched. A match
    // that is a placed order is passed over, and unless the other list has a draft with that
    // number the answer is 404: placed orders cannot be deleted this way.
    for (QJsonArray *rows : {&m_brochureRows, &m_textileRows}) {
        const qsizetype index = indexOf(*rows, id);
        if (index >= 0 && rows->at(index).toObject().value(QStringLiteral("estadoId")).toInteger() == cloudState) {
            rows->removeAt(index);
            // The number can have a body in only one of the two stores; removing a missing key
            // does nothing, so there is no need to know which list matched.
            m_brochureBodies.remove(id);
            m_textileBodies.remove(id);
            note(QStringLiteral("Cloud draft %1 deleted").arg(id));
            return message(200, QStringLiteral("Borrador eliminado."));
        }
    }
    return message(404, QStringLiteral("No existe ese borrador en la nube."));
}

ScriptedAnswer DemoOrders::promotionOrder(const RecordedRequest &request)
{
    const QJsonObject order = request.jsonBody();
    // The field only has to be present; its value is not checked against any catalogue.
    if (!order.contains(QStringLiteral("promotion_id")))
        return message(422, QStringLiteral("Faltan los datos del pedido."));
    // Only an explicit 1 or true places the order. Without "save" the value is 0 and the answer is
    // a preview, with no "order_id".
    if (saveKind(order.value(QStringLiteral("save"))) != 1) {
        const qint64 preview = m_nextPreview++;
        return ok(QJsonObject{{QStringLiteral("url"), link(QStringLiteral("/web/preview/p%1.pdf").arg(preview))}});
    }
    // The order gets a number and a log line but no row, so it does not appear in orderList() and
    // cannot be fetched.
    const qint64 id = newNumber();
    note(QStringLiteral("Order %1 placed: cartelería %2, %3")
             .arg(id)
             .arg(order.value(QStringLiteral("promotion_id")).toInteger())
             .arg(order.value(QStringLiteral("customer")).toObject().value(QStringLiteral("name")).toString(
                 QStringLiteral("sin cliente"))));
    return ok(QJsonObject{{QStringLiteral("url"), link(QStringLiteral("/web/preview/%1.pdf").arg(id))},
                          {QStringLiteral("order_id"), id}});
}

// Previews or places a selling sheet. A placed sheet is stored as the body that was sent, with the
// server's own fields added, and that same object is what sellingSheetList() returns.
ScriptedAnswer DemoOrders::sellingSheetOrder(const RecordedRequest &request)
{
    QJsonObject sheet = request.jsonBody();
    if (!sheet.value(QStringLiteral("items")).isArray())
        return message(422, QStringLiteral("Faltan los módulos de la hoja de venta."));
    // As with promotion orders, anything but an explicit placing gives a preview and stores
    // nothing.
    if (saveKind(sheet.value(QStringLiteral("save"))) != 1) {
        const qint64 preview = m_nextPreview++;
        return ok(QJsonObject{{QStringLiteral("url"), link(QStringLiteral("/web/preview/p%1.pdf").arg(preview))}});
    }
    const qint64 id = newNumber();
    // "save" tells how to treat the request and is no part of the sheet. The fields set below
    // overwrite any of the same name in the body, so an "id" sent along does not replace an older
    // sheet: each placing makes a new entry.
    sheet.remove(QStringLiteral("save"));
    sheet.insert(QStringLiteral("id"), id);
    sheet.insert(QStringLiteral("token"), QStringLiteral("ss%1").arg(id));
    sheet.insert(QStringLiteral("created_at"), now());
    sheet.insert(QStringLiteral("url_pdf"), link(QStringLiteral("/web/selling-sheets/%1.pdf").arg(id)));
    m_sellingSheets.prepend(sheet);
    note(QStringLiteral("Order %1 placed: hoja de venta \"%2\"").arg(id).arg(sheet.value(QStringLiteral("name_order")).toString()));
    return ok(QJsonObject{{QStringLiteral("url"), sheet.value(QStringLiteral("url_pdf"))}, {QStringLiteral("order_id"), id}});
}

ScriptedAnswer DemoOrders::sellingSheetList() const
{
    // All sheets are sent without filtering, the most recently placed first.
    return ok(QJsonObject{{QStringLiteral("orders"), m_sellingSheets}});
}

ScriptedAnswer DemoOrders::deleteSellingSheet(const RecordedRequest &request)
{
    QHash<QString, QString> form;
    // Form and query are both read. The query is inserted last, so its "order_id" wins if both
    // carry one.
    for (const auto &[name, value] : request.formItems() + request.queryItems())
        form.insert(name, value);
    // A missing or unreadable number becomes 0, which normally matches no sheet and ends in the
    // 404.
    const qint64 id = form.value(QStringLiteral("order_id")).toLongLong();
    const qsizetype index = indexOf(m_sellingSheets, id);
    if (index < 0)
        return message(404, QStringLiteral("No existe esa hoja de venta."));
    m_sellingSheets.removeAt(index);
    note(QStringLiteral("Selling sheet %1 deleted").arg(id));
    return ok({});
}

// Uses the sample as the base of the answer and sets number and link anew, so two activations do
// not share them. The shape of the request is checked by the caller before it gets here. Like a
// promotion order, an activation is logged but gets no row.
ScriptedAnswer DemoOrders::activationOrder(const RecordedRequest &request, const QByteArray &sample)
{
    QJsonObject answer = QJsonDocument::fromJson(sample).object();
    const qint64 id = newNumber();
    answer.insert(QStringLiteral("order_id"), id);
    answer.insert(QStringLiteral("url"), link(QStringLiteral("/web/preview/%1.pdf").arg(id)));
    const QJsonObject customer = request.jsonBody().value(QStringLiteral("customer")).toObject();
    note(QStringLiteral("Order %1 placed: activación, %2")
             .arg(id)
             .arg(customer.value(QStringLiteral("name")).toString(QStringLiteral("sin cliente"))));
    return ok(answer);
}

ScriptedAnswer DemoOrders::claim(const RecordedRequest &request)
{
    QHash<QString, QString> query;
    // The form is inserted after the query, so its value wins when a name occurs in both.
    for (const auto &[name, value] : request.queryItems() + request.formItems())
        query.insert(name, value);
    // A claim leaves only this line. The number is not looked up, so a claim on an unknown order
    // is accepted as well.
    note(QStringLiteral("Claim on order %1: %2")
             .arg(query.value(QStringLiteral("order_id")), query.value(QStringLiteral("comment"))));
    return message(200, QStringLiteral("Reclamación registrada."));
}

ScriptedAnswer DemoOrders::demandQr(const RecordedRequest &request)
{
    QStringList asked;
    QString order;
    // The order number is set apart for the log, and the other fields are listed as "name=value"
    // in the order they arrive, the query before the form.
    for (const auto &[name, value] : request.queryItems() + request.formItems()) {
        if (name == QLatin1String("order_id"))
            order = value;
        else
            asked.append(name + QLatin1Char('=') + value);
    }
    note(QStringLiteral("QR demand on order %1: %2").arg(order, asked.join(QLatin1Char(' '))));
    // The answer is fixed and the stored row is not touched: the list goes on showing the order's
    // former state, and the demand can be sent again.
    return ok(QJsonObject{{QStringLiteral("msg"), QStringLiteral("Solicitud de QR registrada.")},
                          {QStringLiteral("can_demand_qr"), true},
                          {QStringLiteral("order_state_id"), 5},
                          {QStringLiteral("order_state_name"), QStringLiteral("Enviado")}});
}

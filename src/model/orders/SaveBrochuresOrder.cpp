/*
 * Converts a brochure order to and from JSON and compares two orders through that JSON. fromJson
 * uses one reader throughout and lends it to readBrochureSave and readFlag, which accept the forms
 * found in older files. toJson writes just the current form, so an old file that is read and saved
 * again comes out converted. Equality encodes both orders, so a key added to toJson takes part in
 * the comparison too.
 */
#include "model/orders/SaveBrochuresOrder.h"

#include "core/base/JSONCoders.h"

JsonResult<SaveBrochuresOrder::OrderLine> SaveBrochuresOrder::OrderLine::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    OrderLine r;
    // "price" holds a price column, not an amount.
    in.required("price", r.priceIdentifier);
    in.required("quantity", r.quantity);
    return in.finish(std::move(r));
}

QJsonObject SaveBrochuresOrder::OrderLine::toJson() const
{
    JsonKeyWriter out;
    out.required("price", priceIdentifier);
    out.required("quantity", quantity);
    return out.object();
}

namespace {

// Older files wrote "save" as a Boolean: true meant printing, false a preview.
void readBrochureSave(JsonKeyReader &in, OrderRequestType &save)
{
    if (!in.ok())
        return;
    const QJsonValue value = in.raw("save");
    OrderRequestType requested{};
    JsonError ignored;
    // The current form is tried on the raw value with an error variable of its own, so a failed
    // try does not mark the reader as failed and the Boolean reading can still run.
    if (!value.isUndefined() && !value.isNull()
        && JsonCodec<OrderRequestType>::decode(value, requested, ignored)) {
        save = requested;
        return;
    }
    // The integer reading failed; its error is dropped and the Boolean one reported.
    bool legacy = false;
    in.required("save", legacy);
    // Without this test, a failed read that left legacy at false would be taken for a request for
    // a preview.
    if (in.ok())
        save = legacy ? OrderRequestType::sendToPrint : OrderRequestType::sendPreview;
}

// Files written before a flag existed lack its key; those orders had the feature on.
void readFlag(JsonKeyReader &in, const char *key, bool &flag)
{
    if (!in.ok())
        return;
    const QJsonValue value = in.raw(key);
    if (value.isUndefined() || value.isNull()) {
        // Set outright, because the record's own default may be false, as it is for withPennant. A
        // null counts as a missing key.
        flag = true;
        return;
    }
    // A value that is present gets no such leniency and has to read as a Boolean.
    in.required(key, flag);
}

} // namespace

JsonResult<SaveBrochuresOrder> SaveBrochuresOrder::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SaveBrochuresOrder r;
    in.optional("order_copy", r.sourceIdentifier);
    in.required("menu", r.menu);
    in.required("order_lines", r.orderLines);
    readBrochureSave(in, r.save);
    in.optional("name_archive_tablet", r.filename);
    in.optional("id", r.orderIdentifier);
    readFlag(in, "with_digital_menu", r.includeDigitalBrochure);
    readFlag(in, "with_default_menu", r.includePaperBrochure);
    readFlag(in, "with_pennant", r.withPennant);
    readFlag(in, "includeDigitalBrochureTmp", r.includeDigitalBrochureTmp);
    readFlag(in, "with_digital_menu_print", r.printDigitalBrochure);
    readFlag(in, "printDigitalBrochureTmp", r.printDigitalBrochureTmp);
    readFlag(in, "includePaperBrochureTmp", r.includePaperBrochureTmp);
    readFlag(in, "withPennantTmp", r.withPennantTmp);
    // Read back what the user chose, so that re-sending a stored order does not turn it
    // into false; files written before the key existed had no such choice.
    std::optional<bool> printedMyself;
    in.optional("printed_myself", printedMyself);
    // A missing key means false here, the opposite of the flags read through readFlag.
    r.printedMyself = printedMyself.value_or(false);
    in.optional("idempotency_key", r.idempotencyKey);
    // No key carries the sync state, so a loaded order starts without one.
    r.syncState.reset();
    return in.finish(std::move(r));
}

QJsonObject SaveBrochuresOrder::toJson() const
{
    JsonKeyWriter out;
    out.optional("order_copy", sourceIdentifier);
    out.required("save", save);
    out.required("order_lines", orderLines);
    out.required("menu", menu);
    out.optional("name_archive_tablet", filename);
    out.optional("id", orderIdentifier);
    out.required("with_digital_menu", includeDigitalBrochure);
    out.required("with_digital_menu_print", printDigitalBrochure);
    out.required("with_default_menu", includePaperBrochure);
    out.required("with_pennant", withPennant);
    // The Tmp flags are written as well, so two orders that differ in just one of them are
    // unequal.
    out.required("includeDigitalBrochureTmp", includeDigitalBrochureTmp);
    out.required("printDigitalBrochureTmp", printDigitalBrochureTmp);
    out.required("includePaperBrochureTmp", includePaperBrochureTmp);
    out.required("withPennantTmp", withPennantTmp);
    out.required("printed_myself", printedMyself);
    out.optional("idempotency_key", idempotencyKey);
    return out.object();
}

bool SaveBrochuresOrder::operator==(const SaveBrochuresOrder &other) const
{
    return saveBrochuresOrderEncodedEquals(*this, other);
}

// Each call encodes both orders in full, which is worth remembering before comparing inside a
// loop.
bool saveBrochuresOrderEncodedEquals(const SaveBrochuresOrder &left, const SaveBrochuresOrder &right)
{
    const auto leftBytes = encodeJSON(left);
    if (!leftBytes)
        return false;
    const auto rightBytes = encodeJSON(right);
    if (!rightBytes)
        return false;
    // QJsonObject orders its members by key, so the order of calls in toJson cannot cause a
    // difference. The order inside lists does count: the same two order lines swapped give
    // different bytes.
    return *leftBytes == *rightBytes;
}

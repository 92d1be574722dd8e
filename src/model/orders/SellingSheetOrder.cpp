/*
 * Converts selling sheets, their items and the list answer that wraps them between JSON and C++
 * values. A list is decoded from its orders key, each sheet from its own keys and its items key,
 * and writing follows the same nesting. Reading and writing match key for key except for save,
 * which is written but not read. A sheet that is written and read back therefore does not get its
 * save value back.
 */
#include "model/orders/SellingSheetOrder.h"

// The first product and its box value are required, the second pair is optional. The two halves of
// that pair are read independently, so an item with product2_id but no product2_box decodes; check
// both before treating an item as a two-product one.
JsonResult<SellingSheetOrder::Item> SellingSheetOrder::Item::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Item r;
    in.required("id", r.identifier);
    in.optional("code_promotion", r.promotionCode);
    in.required("position", r.position);
    in.required("product1_id", r.productIdentifier1);
    in.required("product1_box", r.productBox1);
    in.optional("product2_id", r.productIdentifier2);
    in.optional("product2_box", r.productBox2);
    in.required("price", r.price);
    return in.finish(std::move(r));
}

QJsonObject SellingSheetOrder::Item::toJson() const
{
    JsonKeyWriter out;
    out.required("id", identifier);
    out.optional("code_promotion", promotionCode);
    out.required("position", position);
    out.required("product1_id", productIdentifier1);
    out.required("product1_box", productBox1);
    out.optional("product2_id", productIdentifier2);
    out.optional("product2_box", productBox2);
    out.required("price", price);
    return out.object();
}

// Much stricter than the textile request: id, token, created_at, both dates and the flags must be
// present, so a sheet missing just one flag fails instead of getting false. date_from and date_to
// are not compared, so a range that ends before it starts is accepted.
JsonResult<SellingSheetOrder> SellingSheetOrder::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SellingSheetOrder r;
    in.required("id", r.identifier);
    // "save" is a request to the server, not part of a sheet read back.
    in.required("token", r.orderToken);
    in.required("created_at", r.createdAt);
    in.required("style_id", r.styleIdentifier);
    in.required("name_order", r.orderName);
    in.required("title", r.title);
    in.optional("sub_title", r.subtitle);
    in.required("taxes_included", r.areTaxesIncluded);
    in.required("date_from", r.fromDate);
    in.required("date_to", r.toDate);
    in.required("include_logo_xqo", r.isXQOLogoIncluded);
    in.optional("distribution_logo", r.distributionLogo);
    in.optional("distribution_logo_url", r.distributionLogoURL);
    in.optional("free_text", r.freeText);
    in.required("show_one_module_per_page", r.showOneModulePerPage);
    in.optional("url_pdf", r.PDFURL);
    // The three addresses have numbered keys of their own and not an array, so there may be gaps:
    // the second can be set while the first is missing.
    in.optional("email_to_send1", r.emailToSend1);
    in.optional("email_to_send2", r.emailToSend2);
    in.optional("email_to_send3", r.emailToSend3);
    in.required("items", r.items);
    in.optional("idempotency_key", r.idempotencyKey);
    return in.finish(std::move(r));
}

// The token and created_at are written back as they are held, because the reader requires them on
// the next load.
QJsonObject SellingSheetOrder::toJson() const
{
    JsonKeyWriter out;
    out.required("id", identifier);
    // Optional because a sheet that was just read has no save value from its JSON; code that sends
    // the sheet has to set it first.
    out.optional("save", save);
    out.required("token", orderToken);
    out.required("created_at", createdAt);
    out.required("style_id", styleIdentifier);
    out.required("name_order", orderName);
    out.required("title", title);
    out.optional("sub_title", subtitle);
    out.required("taxes_included", areTaxesIncluded);
    out.required("date_from", fromDate);
    out.required("date_to", toDate);
    out.required("include_logo_xqo", isXQOLogoIncluded);
    out.optional("distribution_logo", distributionLogo);
    out.optional("distribution_logo_url", distributionLogoURL);
    out.optional("free_text", freeText);
    out.required("show_one_module_per_page", showOneModulePerPage);
    out.optional("url_pdf", PDFURL);
    out.optional("email_to_send1", emailToSend1);
    out.optional("email_to_send2", emailToSend2);
    out.optional("email_to_send3", emailToSend3);
    out.required("items", items);
    out.optional("idempotency_key", idempotencyKey);
    return out.object();
}

// An answer without the orders key is a failure and not an empty list, so the caller can tell a
// malformed answer from one that holds no sheets.
JsonResult<SellingSheetOrderListResponse> SellingSheetOrderListResponse::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    SellingSheetOrderListResponse r;
    in.required("orders", r.orders);
    return in.finish(std::move(r));
}

// Each sheet goes out through its own toJson, so a save value set on it appears here too and is
// lost when the list is read again.
QJsonObject SellingSheetOrderListResponse::toJson() const
{
    JsonKeyWriter out;
    out.required("orders", orders);
    return out.object();
}

/*
 * Turns the login answer and its notifications from JSON into plain structs and back.
 * UserNotification spells out its keys once for reading and once for writing, while LoginResult
 * keeps one key table, visitLoginResultKeys, that both directions run through. Reading fills a
 * local record and hands it to the reader's finish(), which yields either the record or an error.
 */
#include "core/base/LoginResult.h"

JsonResult<UserNotification> UserNotification::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    UserNotification r;
    in.required("title", r.title);
    in.optional("description", r.description);
    in.optional("image", r.image);
    return in.finish(std::move(r));
}

QJsonObject UserNotification::toJson() const
{
    JsonKeyWriter out;
    out.required("title", title);
    out.optional("description", description);
    out.optional("image", image);
    return out.object();
}

// The key table's own order, which differs from the fields' order.
template <class Visitor, class Record>
static void visitLoginResultKeys(Visitor &&v, Record &r)
{
    // The one required key; the others land in std::optional fields, so an unset switch stays
    // distinct from false.
    v.required("msg", r.msg);
    v.optional("token", r.token);
    v.optional("user_token", r.userToken);
    v.optional("id", r.userIdentifier);
    // Several keys share no wording with their field, as here, where "show_cdc" fills
    // showBeerBrochures, so match them by this table.
    v.optional("show_cdc", r.showBeerBrochures);
    v.optional("app_show_carta_vitrina", r.showBeveragesVitrina);
    v.optional("app_show_carta_bebida", r.showBeveragesBrochures);
    v.optional("app_show_carta_menu", r.showFoodBrochures);
    v.optional("app_show_order_sheet", r.showSellingSheet);
    v.optional("show_flyer", r.showFlyer);
    v.optional("show_pizarra", r.showChalkboard);
    v.optional("show_carteleria", r.showCarteleria);
    v.optional("app_show_activaciones", r.showActivations);
    v.optional("app_show_textil", r.showTextile);
    v.optional("app_show_video_carta", r.showVideoBrochure);
    v.optional("app_show_manteleria", r.showMantelBrochure);
    v.optional("app_show_encarte", r.showEncarteBrochure);
    v.optional("test_send_order_info", r.sendOrderInformation);
    v.optional("customer_code_blocked", r.customerCodeBlocked);
    v.optional("customer_code_required", r.customerCodeRequired);
    v.optional("with_show_menu_online", r.withShowMenuOnline);
    v.optional("show_logo_xqo", r.showLogoXqo);
    v.optional("notificaciones", r.notifications);
    v.optional("app_show_wine_a4", r.appShowWineA4);
    v.optional("app_show_wine_order", r.appShowWineOrder);
    v.optional("app_show_wine_textil", r.appShowWineTextil);
}

JsonResult<LoginResult> LoginResult::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    LoginResult r;
    // Here r is mutable, so Record is LoginResult and the table assigns its fields.
    visitLoginResultKeys(in, r);
    return in.finish(std::move(r));
}

QJsonObject LoginResult::toJson() const
{
    JsonKeyWriter out;
    // In this const method Record deduces to const LoginResult, so the same table can only read
    // the fields.
    visitLoginResultKeys(out, *this);
    return out.object();
}

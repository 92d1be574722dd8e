/*
 * Maps the profile answer onto the structs in two steps, the outer object with its one entry and
 * the customer inside it, each with a key reader of its own. The server's Spanish keys appear only
 * here, so a renamed key is changed in this table alone.
 */
#include "core/base/UserProfile.h"

JsonResult<UserProfile::Customer> UserProfile::Customer::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    Customer r;
    in.optional("name", r.name);
    in.optional("delegacion", r.delegation);
    in.optional("perfil", r.profile);
    in.optional("type", r.type);
    in.optional("zona", r.zone);
    in.optional("email", r.email);
    in.optional("telefono", r.phoneNumber);
    in.optional("direccion1", r.firstDirection);
    in.optional("direccion2", r.secondDirection);
    in.optional("cp", r.postalCode);
    in.optional("municipio", r.municipality);
    in.optional("provincia", r.province);
    // Unlike the contact details, the six budgets and counts must be present: their fields are
    // plain texts, which could not tell a missing key from an empty value.
    in.required("presupuesto", r.brochuresInitialBudget);
    in.required("disponible", r.brochuresAvailableBudget);
    in.required("cartas_realizadas", r.brochureOrdersDone);
    in.required("textil_presupuesto", r.textileInitialBudget);
    in.required("textil_disponible", r.textileAvailableBudget);
    in.required("textil_pedidos", r.textileOrdersDone);
    in.optional("url", r.editUrl);
    return in.finish(std::move(r));
}

JsonResult<UserProfile> UserProfile::fromJson(const QJsonValue &json)
{
    JsonKeyReader in(json);
    UserProfile r;
    in.required("usuario", r.user);
    return in.finish(std::move(r));
}

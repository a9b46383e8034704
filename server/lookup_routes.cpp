/*
 * Answers postal-code and company-number queries from sample JSON compiled into the program, with
 * one shared function that picks the group and the entry.
 */
#include "lookup_routes.h"
#include "json_limits.h"

#include <nlohmann/json.hpp>

#include "text.h"

namespace qv::server {

namespace {

const nlohmann::json& samples()
{
    static const nlohmann::json j = qv::parseJsonOrDiscarded(lookupSamples());
    return j;
}

Reply lookup(RequestContext& ctx, const char* group, const char* key)
{
    std::string value;
    bool found = false;
    // If the key is repeated, its last value wins.
    for (const auto& [k, v] : ctx.filter(0)) {
        if (k == key) {
            value = qv::toUpperAscii(qv::trim(v));
            found = true;
        }
    }
    if (!found || value.empty()) return Reply::readError(std::string(key) + " não informado");
    const nlohmann::json& all = samples();
    // Samples that failed to parse are not an object, so they end here as no records. The value
    // must equal the sample's key after trimming and upper-casing.
    if (!all.is_object() || !all.contains(group) || !all[group].contains(value)) return Reply::noRecords();
    return Reply::json(nlohmann::json::array({all[group][value]}));
}

} // namespace

void registerLookupRoutes(Server& server)
{
    RouteOptions intOnly;
    intOnly.services = {"Int"};
    server.addRoute("GET", "ConsultaCep", Callers::anyUser(), [](RequestContext& ctx) { return lookup(ctx, "cep", "cep"); }, intOnly);
    server.addRoute("GET", "ConsultaCnpj", Callers::anyUser(), [](RequestContext& ctx) { return lookup(ctx, "cnpj", "cnpj"); }, intOnly);
}

} // namespace qv::server

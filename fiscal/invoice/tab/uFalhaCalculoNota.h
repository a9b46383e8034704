// What the user reads when the invoice page cannot be computed: the registration to make and
// where, in the shop's words, instead of the computation's own texts (which name its steps and
// the stored field names, and stay as they are for the log).
#pragma once

#include <set>
#include <string>

// `erro` is the computation's text; `cfopsProcurados` the CFOP candidates the items looked for
// and did not find ("5.102;" texts), when known.
std::string ExplicarFalhaCalculoNota(const std::string& erro, const std::set<std::string>& cfopsProcurados = {});

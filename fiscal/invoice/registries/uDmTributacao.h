// Taxation rules (table 26) and their per-state ICMS items (table 73), on the shared
// registration module. Rules read with "uf=<UF>" in the filter come back with that state's ICMS
// treatment in their rule-level fields.
#pragma once

#include <cstdint>
#include <string>

#include "uDmCadastro.h"

class TDmTributacao : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 26;
    explicit TDmTributacao(QObject* parent = nullptr) : TDmCadastro("Tributacao", kTabela, parent) {}

    // Copies the rule with its items on the server; the copy's reference lands in FRetornoId.
    bool CopiarTributacao(std::int32_t vTributacao);
};

class TDmTributacao_Item : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 73;
    explicit TDmTributacao_Item(QObject* parent = nullptr) : TDmCadastro("Tributacao_Item", kTabela, parent) {}

    // The items of one rule ("tributacao_ref=<rule>"), synchronously.
    bool BuscarDaTributacao(std::int32_t tributacao) { return Buscar("tributacao_ref=" + std::to_string(tributacao) + "&"); }
};

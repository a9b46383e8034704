// The DRE editor's working copy of the model: one row of 13 texts per line (the editor's grid),
// loaded from the server's document, edited row by row, and built back into a TClassDREModelo
// with the save checks. Qt-free; the screen shows the rows and the panel.
//
// Columns: 0 reference, 1 order, 2 level, 3 type, 4 description, 5 origin, 6 nature, 7 product
// mode, 8 details, 9 highlight, 10 base line (as an order), 11 links (references, comma-separated),
// 12 composition (items "<order>:<operation>", comma-separated).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "classDREConfiguracao.h"

class TGradeDRE {
public:
    enum Coluna {
        cRef, cOrdem, cNivel, cTipo, cDescricao, cOrigem, cNatureza, cModoProduto, cDetalhes, cDestaque,
        cBase, cVinculos, cComposicao, kColunas
    };
    using TLinha = std::array<std::string, kColunas>;

    // What the enabling of the line panel allows.
    struct TPainelHabilitado {
        bool Origem, Natureza, ModoProduto, Detalhes, Vinculos, Composicao;
    };

    std::int32_t ModeloRef = 0;              // 0: no stored model
    std::int32_t ProximaRefTemporaria = -1;
    std::string NomeModelo;
    std::string ModeloAtivo = "Sim";
    std::vector<TLinha> Linhas;

    void Limpar();
    // Fills the rows from the server's document (Buscar's answer). Throws std::runtime_error for
    // an answer without a model ("Resposta invalida ...") and nlohmann::json::exception for a
    // line, link or composition of another shape.
    void Carregar(const nlohmann::json& documento);

    std::int32_t ProximaOrdem() const;
    // A new-line default: the next order, level 1, "Detalhe", "PlanoContas", "Receita", "Todos",
    // "Nao", "Nao", base 1.
    TLinha LinhaPadrao() const;
    // Appends a line with the next temporary reference; its index.
    std::size_t NovaLinha();
    void ExcluirLinha(std::size_t indice);

    // A number typed as an order turned into a line reference.
    std::int32_t RefDaOrdem(std::int32_t numero) const;
    // Builds the model; throws std::runtime_error with the first check that fails.
    void MontarModelo(TClassDREModelo& modelo) const;

    // The panel's enabling for a line; with `usuario` a "Subtotal"/"Total" type forces the origin
    // "Composicao" in `linha`.
    static TPainelHabilitado AtualizarCamposLinha(TLinha& linha, bool usuario);
    // The panel applied to a row: what each origin keeps.
    static void AplicarLinha(const TLinha& painel, TLinha& linha);

    // The empty document an answer {} or [] stands for.
    static nlohmann::json DocumentoVazio();
};

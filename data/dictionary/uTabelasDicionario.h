// The table dictionary as data: one row per field, generated at build time from tabelas.tsv
// (tools/gerar_dicionario.cpp). DefBancoDados reads it; nothing else should need to.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::dicionario {

// When a field is shown in list views.
enum class CondicaoApresenta : std::uint8_t {
    Nunca,
    Sempre,
    SalvoEdicao,         // unless the edition code equals valorCondicao
    TotalEstoques,       // when ApresentaTotalEstoques is true
    EstoqueTotalLinha,   // when ApresentaEstoqueTotalLinha, upper-cased, equals valorCondicao
    CustoLinha,          // when ApresentaCustoLinha, upper-cased, equals valorCondicao
};

struct LinhaCampo {
    const char* campo;
    const char* tipo;
    std::int32_t tamanho;
    const char* cabecalho;   // "" when not given (the factory then uses the field name)
    CondicaoApresenta apresenta;
    const char* valorCondicao;
    bool linha2;
    bool virtual_;
    const char* propriedade; // "" when it is the field name
    const char* inicial;
    bool temFonte;
    std::int32_t fonteTamanho;
    std::uint32_t fonteCor;
    bool fonteNegrito;
};

struct LinhaTabela {
    std::int32_t id;
    const char* nome;
    bool cliente;
    std::size_t primeiroCampo;  // index into Campos()
    std::size_t quantidadeCampos;
};

// In the dictionary's creation order (by id, except id 67 between ids 5 and 7).
const LinhaTabela* Tabelas();
std::size_t QuantidadeTabelas();
const LinhaCampo* Campos();
std::size_t QuantidadeCampos();

} // namespace qv::dicionario

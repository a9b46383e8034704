// The lines of one generation, one list per file kind, and the file name of each kind per model.
#pragma once

#include "FscCargaBal.h"

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_set>

namespace cargabal {

// File kinds in the order they are saved.
enum class TTipoArquivo : int {
    Itens,
    Setores,
    InformacaoExtra, // extra information or recipes
    Nutricional,
    ProdutoNutricional,
    ProdutoReceita,
    Taras,
    Fornecedores,
    Fracionadores,
    Extra1,
    Extra2,
    Conservacao,
    Teclas,
    Operadores,
};
inline constexpr int QtdeTiposArquivo = 14;

// The file name of a kind for a model, or nullptr when the model has no file of that kind.
const char* NomeArquivo(TFscCargaBalModelo modelo, TTipoArquivo tipo);

// The lines of one file, kept in the order added. "Unique" lines are checked against a hash set
// of the lines already held, so de-duplication stays linear in the number of lines.
class TArquivoCarga {
public:
    void Adicionar(std::string linha);
    // Adds the line unless an identical one is already there; true when added.
    bool AdicionarUnico(std::string linha);
    // Places the lines of `outro` before the lines held, in their order.
    void InserirNoInicio(const TArquivoCarga& outro);

    bool Vazio() const { return FLinhas.empty(); }
    std::size_t Count() const { return FLinhas.size(); }
    const std::string& operator[](std::size_t i) const { return FLinhas[i]; }

    // Every line followed by CR LF.
    std::string Conteudo() const;

private:
    // A deque keeps its elements in place as lines are added at either end, so the set can
    // refer to them without copies.
    std::deque<std::string> FLinhas;
    std::unordered_set<std::string_view> FUnicas;
    std::size_t FBytes = 0;
};

using TArquivosCarga = std::array<TArquivoCarga, QtdeTiposArquivo>;

inline TArquivoCarga& Arquivo(TArquivosCarga& arquivos, TTipoArquivo tipo)
{
    return arquivos[std::size_t(tipo)];
}

} // namespace cargabal

#include "FscCargaBalArquivos.h"

namespace cargabal {

namespace {

using M = TFscCargaBalModelo;
using T = TTipoArquivo;

bool ToledoMgv(M m)
{
    return m == M::modToledoMGV5 || m == M::modToledoMGV6 || m == M::modToledoMGV7 ||
           m == M::modToledoMGV5Ver1 || m == M::modTriunfoRdc429;
}

} // namespace

const char* NomeArquivo(TFscCargaBalModelo m, TTipoArquivo tipo)
{
    switch (tipo) {
    case T::Itens:
        switch (m) {
        case M::modFilizola: return "CADTXT.TXT";
        case M::modToledo: return "TXITENS.TXT";
        case M::modUrano:
        case M::modUranoS:
        case M::modUranoURF32: return "PRODUTOS.TXT";
        case M::modRamuza: return "RAMUZA_ORIGINAL.TXT";
        default: return ToledoMgv(m) ? "ITENSMGV.TXT" : nullptr;
        }
    case T::Setores:
        if (m == M::modFilizola) return "SETORTXT.TXT";
        return ToledoMgv(m) ? "DEPTO.TXT" : nullptr;
    case T::InformacaoExtra:
        if (m == M::modFilizola) return "REC_ASS.TXT";
        if (m == M::modUranoURF32) return "RECEITAS.TXT";
        return ToledoMgv(m) ? "TXINFO.TXT" : nullptr;
    case T::Nutricional:
        if (m == M::modFilizola) return "NUTRI.TXT";
        if (m == M::modUranoURF32) return "INFORMACOESNUTRICIONAIS.TXT";
        // MGV5 Ver1 fills nutrition records too; it takes the name of the other MGV models.
        return ToledoMgv(m) ? "INFNUTRI.TXT" : nullptr;
    case T::ProdutoNutricional:
        return m == M::modUranoURF32 ? "PRODUTOSINFORMACOESNUTRICIONAIS.TXT" : nullptr;
    case T::ProdutoReceita:
        return m == M::modUranoURF32 ? "PRODUTOSRECEITAS.TXT" : nullptr;
    case T::Taras: return ToledoMgv(m) ? "TARA.TXT" : nullptr;
    case T::Fornecedores: return ToledoMgv(m) ? "TXFORN.TXT" : nullptr;
    case T::Fracionadores: return ToledoMgv(m) ? "FRACIONA.TXT" : nullptr;
    case T::Extra1:
        return ToledoMgv(m) && m != M::modToledoMGV5Ver1 ? "CAMPEXT1.TXT" : nullptr;
    case T::Extra2:
        // Triunfo fills supplementary field 2 as well; it takes the MGV name.
        return ToledoMgv(m) && m != M::modToledoMGV5Ver1 ? "CAMPEXT2.TXT" : nullptr;
    case T::Conservacao: return ToledoMgv(m) ? "CONSERVA.TXT" : nullptr;
    case T::Teclas:
        return ToledoMgv(m) && m != M::modToledoMGV5Ver1 ? "TXTECLAS.TXT" : nullptr;
    case T::Operadores:
        return m == M::modToledoMGV6 || m == M::modToledoMGV7 ? "Opecad.txt" : nullptr;
    }
    return nullptr;
}

void TArquivoCarga::Adicionar(std::string linha)
{
    FBytes += linha.size() + 2;
    FLinhas.push_back(std::move(linha));
}

bool TArquivoCarga::AdicionarUnico(std::string linha)
{
    if (FUnicas.count(linha)) return false;
    FBytes += linha.size() + 2;
    FLinhas.push_back(std::move(linha));
    FUnicas.insert(FLinhas.back());
    return true;
}

void TArquivoCarga::InserirNoInicio(const TArquivoCarga& outro)
{
    for (auto it = outro.FLinhas.rbegin(); it != outro.FLinhas.rend(); ++it) {
        FBytes += it->size() + 2;
        FLinhas.push_front(*it);
    }
}

std::string TArquivoCarga::Conteudo() const
{
    std::string r;
    r.reserve(FBytes);
    for (const auto& l : FLinhas) {
        r += l;
        r += "\r\n";
    }
    return r;
}

} // namespace cargabal

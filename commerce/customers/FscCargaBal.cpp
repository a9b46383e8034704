#include "FscCargaBal.h"

#include "FscCargaBalLeiautes.h"

#include "atomic_file.h"

#include <cstdio>
#include <filesystem>

namespace {

using M = TFscCargaBalModelo;

std::string Aparar(const std::string& s)
{
    std::size_t i = 0, n = s.size();
    while (i < n && static_cast<unsigned char>(s[i]) <= ' ') ++i;
    while (n > i && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
    return s.substr(i, n - i);
}

} // namespace

void TFscCargaBalNutricional::Limpar()
{
    Codigo = 0;
    Qtd = 0;
    PartInteira = 0;
    ValorEnergetico = 0;
    Carboidrato = Proteina = GorduraTotal = GorduraSaturada = GorduraTrans = Fibra = Sodio = Currency();
    UndPorcao = TFscCargaBalNutriUndPorcao::tpGramas;
    PartDecimal = TFscCargaBalNutriPartdecimal::tpPara0;
    MedCaseira = TFscCargaBalNutriMedCaseira::tpColherSopa;
}

std::string TFscCargaBal::ModeloStr() const { return ModeloStr(Modelo); }

std::string TFscCargaBal::ModeloStr(TFscCargaBalModelo AModelo)
{
    switch (AModelo) {
    case M::modFilizola: return "Filizola";
    case M::modToledo: return "Toledo";
    case M::modUrano: return "Urano";
    case M::modUranoS: return "Urano (S)";
    case M::modToledoMGV5: return "Toledo MGV5";
    case M::modToledoMGV6: return "Toledo MGV6";
    case M::modToledoMGV7: return "Toledo MGV7";
    case M::modUranoURF32: return "Urano URF32";
    case M::modRamuza: return "Ramuza";
    case M::modToledoMGV5Ver1: return "Toledo MGV5 Ver1";
    case M::modTriunfoRdc429: return "Triunfo MGV5 Ver2 RDC429";
    }
    return "";
}

void TFscCargaBal::GerarArquivos(const std::string& ADiretorio)
{
    using namespace cargabal;

    if (Aparar(ADiretorio).empty())
        throw EFscCargaBal("Informe o diretório onde serão gerados os arquivos de carga!");
    std::string pasta = ADiretorio;
    for (char& ch : pasta)
        if (ch == '\\') ch = '/';
    std::error_code ec;
    if (!std::filesystem::is_directory(pasta, ec))
        throw EFscCargaBal("Diretorio informado não existe!");
    if (Produtos.Vazio())
        throw EFscCargaBal("Não foram informados os produtos para a geração!");
    const int ordinal = static_cast<int>(Modelo);
    if (ordinal < 0 || ordinal >= FscCargaBalQtdeModelos)
        throw EFscCargaBal("Informe o modelo da balança!");

    // A product code that did not fit the scale's integer code arrives as 0: no scale can look
    // such an item up, so it is refused rather than loaded under code 0.
    for (int i = 0; i < Produtos.Count(); ++i) {
        const auto& item = Produtos.Items(i);
        if (item.Codigo <= 0) {
            TFscCargaBalContexto c;
            c.Modelo = Modelo;
            c.Item = &item;
            c.Recusar("o código do produto na balança deve ser maior que zero.");
        }
    }

    FArquivosGerados.clear();
    TArquivosCarga arquivos;
    const int total = Produtos.Count();
    if (OnProgresso) OnProgresso("Iniciando a geração dos arquivos", 0, total);

    TGeracao g{Modelo, Produtos, Operadores, arquivos, OnProgresso};
    switch (Modelo) {
    case M::modFilizola: GerarFilizola(g); break;
    case M::modUrano:
    case M::modUranoS: GerarUrano(g); break;
    case M::modUranoURF32: GerarUranoURF32(g); break;
    case M::modRamuza: GerarRamuza(g); break;
    default: GerarToledo(g); break;
    }

    if (pasta.back() != '/') pasta += '/';
    for (int k = 0; k < QtdeTiposArquivo; ++k) {
        const auto tipo = static_cast<TTipoArquivo>(k);
        const TArquivoCarga& arquivo = arquivos[std::size_t(k)];
        if (arquivo.Vazio()) continue;
        const char* nome = NomeArquivo(Modelo, tipo);
        if (!nome) throw std::logic_error("Arquivo de carga sem nome para o modelo " + ModeloStr());
        const std::string caminho = pasta + nome;
        qv::writeFileAtomically(caminho, arquivo.Conteudo());
        FArquivosGerados.push_back(caminho);
    }

    if (OnProgresso) OnProgresso("Terminado", total, total);
}

namespace cargabal {

TFscCargaBalContexto TGeracao::Contexto(TTipoArquivo tipo, const TFscCargaBalItem& item) const
{
    TFscCargaBalContexto c;
    c.Modelo = Modelo;
    c.Arquivo = NomeArquivo(Modelo, tipo);
    c.Item = &item;
    return c;
}

TFscCargaBalContexto TGeracao::Contexto(TTipoArquivo tipo, const TFscCargaBalOperador& operador) const
{
    TFscCargaBalContexto c;
    c.Modelo = Modelo;
    c.Arquivo = NomeArquivo(Modelo, tipo);
    c.Operador = &operador;
    return c;
}

void TGeracao::ProgressoProduto(int indice, const TFscCargaBalItem& item) const
{
    if (!Progresso) return;
    char codigo[16];
    std::snprintf(codigo, sizeof codigo, "%6.6d", item.Codigo);
    Progresso(std::string("Gerando produto ") + codigo + " " + item.Descricao, indice, Produtos.Count());
}

void TGeracao::ProgressoOperador(int indice, const TFscCargaBalOperador& operador) const
{
    if (!Progresso) return;
    Progresso("Gerando operador " + operador.Codigo + " " + operador.Nome, indice, Operadores.Count());
}

int AjustarCodigoInformacaoExtra(TFscCargaBalItem& item)
{
    auto& info = item.InformacaoExtra;
    if (QtdeCaracteres(info.Receita, 3) < 3)
        info.Codigo = 0;
    else if (info.Codigo == 0)
        info.Codigo = item.Codigo;
    return info.Codigo;
}

} // namespace cargabal

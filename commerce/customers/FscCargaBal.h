// Load files for shop label scales: the item model, the operator model and the component
// TFscCargaBal that writes, for one scale model, the fixed-width text files the scale reads.
//
// Texts inside are UTF-8; the files are written in Windows-1252, one byte per character, every
// line ending in CR LF, each file replaced atomically (temporary file, then rename).
#pragma once

#include "currency.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Stored and compared by ordinal: keep the order.
enum class TFscCargaBalModelo : int {
    modFilizola,
    modToledo,
    modUrano,
    modUranoS,
    modToledoMGV5,
    modToledoMGV6,
    modToledoMGV7,
    modUranoURF32,
    modRamuza,
    modToledoMGV5Ver1,
    modTriunfoRdc429,
};
inline constexpr int FscCargaBalQtdeModelos = 11;

enum class TFscCargaBalTipoVenda : int { tpvPeso, tpvUnidade, tpvEAN13, tpvEAN13Und };
enum class TFscCargaBalTipoValidade : int { tpvDias, tpvMeses };

enum class TFscCargaBalNutriUndPorcao : int { tpGramas, tpMililitros, tpUnidades };
enum class TFscCargaBalNutriUndPorcao429 : int { tpGramas429, tpMililitros429 };

enum class TFscCargaBalNutriPartdecimal : int { tpPara0, tpPara14, tpPara13, tpPara12, tpPara23, tpPara34 };
enum class TFscCargaBalNutriPartdecimal429 : int {
    tpPara0_429, tpPara14_429, tpPara13_429, tpPara12_429, tpPara23_429, tpPara34_429
};

enum class TFscCargaBalNutriMedCaseira : int {
    tpColherSopa, tpColherCafe, tpColherCha, tpXicara, tpDeXicara, tpUnidade, tpPacote, tpFatia,
    tpFatiaFina, tpPedaco, tpFolha, tpPao, tpBiscoito, tpBisnaguinha, tpDisco, tpCopo, tpPorcao,
    tpTablete, tpSache, tpAlmodega, tpBife, tpFile, tpConcha, tpBala, tpPratoFundo, tpPitada, tpLata
};
enum class TFscCargaBalNutriMedCaseira429 : int {
    tpColherSopa429, tpColherCafe429, tpColherCha429, tpXicara429, tpDeXicara429, tpUnidade429,
    tpPacote429, tpFatia429, tpFatiaFina429, tpPedaco429, tpFolha429, tpPao429, tpBiscoito429,
    tpBisnaguinha429, tpDisco429, tpCopo429, tpPorcao429, tpTablete429, tpSache429, tpAlmodega429,
    tpBife429, tpFile429, tpConcha429, tpBala429, tpPratoFundo429, tpPitada429, tpLata429,
    tpXicaraCha429, tpPratoRaso429
};

struct TFscCargaBalSetor {
    int Codigo = 0;
    std::string Descricao;
};

struct TFscCargaBalNutricional {
    int Codigo = 0;
    std::string Descricao;
    int Qtd = 0; // portion
    TFscCargaBalNutriUndPorcao UndPorcao = TFscCargaBalNutriUndPorcao::tpGramas;
    int PartInteira = 0;
    TFscCargaBalNutriPartdecimal PartDecimal = TFscCargaBalNutriPartdecimal::tpPara0;
    TFscCargaBalNutriMedCaseira MedCaseira = TFscCargaBalNutriMedCaseira::tpColherSopa;
    int ValorEnergetico = 0;
    Currency Carboidrato;
    Currency Proteina;
    Currency GorduraTotal;
    Currency GorduraSaturada;
    Currency GorduraTrans;
    Currency Fibra;
    Currency Sodio;

    // Labelling rules of 2020 (RDC 429).
    bool QtdeAutomaticaPorcao429 = false;
    int QtdePorcEmb429 = 0;
    int QtdePorcao429 = 0;
    TFscCargaBalNutriUndPorcao429 UndPorcao429 = TFscCargaBalNutriUndPorcao429::tpGramas429;
    int PartIntMedidaCaseira429 = 0;
    TFscCargaBalNutriPartdecimal429 PartDecMedidaCaseira429 = TFscCargaBalNutriPartdecimal429::tpPara0_429;
    TFscCargaBalNutriMedCaseira429 MedCaseira429 = TFscCargaBalNutriMedCaseira429::tpColherSopa429;
    int ValorEnergetico429 = 0;
    Currency Carboidrato429;
    double AcucaresTotais429 = 0;
    double AcucaresAdicionados429 = 0;
    double Proteinas429 = 0;
    double GordurasTotais429 = 0;
    double GordurasSaturadas429 = 0;
    double GordurasTrans429 = 0;
    double FibraAlimentar429 = 0;
    double Sodio429 = 0;
    double Lactose429 = 0;
    double Galactose429 = 0;
    int AltoAcucar429 = 0;
    int AltoGordura429 = 0;
    int AltoSodio429 = 0;
    int ImprimeLactoseGalactose = 0;
    double AcucaresAdicionadosEstendido429 = 0;
    double AcucaresTotaisEstendido429 = 0;
    double GordurasTotaisEstendido429 = 0;
    double ProteinasEstendido429 = 0;
    bool ImprimeCamposEstendido = false;

    // Code, portion, whole part, energy and the seven amounts to zero, the three enumerations
    // to their first value.
    void Limpar();
};

struct TFscCargaBalTara {
    int Codigo = 0;
    std::string Descricao;
    Currency Valor;
    int TipoTara = 0;
    Currency ValorMaximoTara;
};

struct TFscCargaBalFornecedor {
    int16_t Codigo = 0;
    std::string Observacao;
    std::string Descricao1, Descricao2, Descricao3, Descricao4, Descricao5;
};

// Fractioner and conservation share one shape.
struct TFscCargaBalFracionador {
    int16_t Codigo = 0;
    std::string Observacao;
    std::string Descricao1, Descricao2, Descricao3;
};
using TFscCargaBalConservacao = TFscCargaBalFracionador;

// Ingredients or recipe.
struct TFscCargaBalInformacaoExtra {
    int Codigo = 0;
    std::string Observacao;
    std::string Receita;
};

struct TFscCargaBalTeclado {
    int Codigo_Teclado = 1;
    int Pagina_Teclado = 1;
    int Tecla = 0;
};

// Supplementary fields 1 and 2.
struct TFscCargaBalExtra {
    int16_t Codigo = 0;
    std::string Observacao;
    std::string Linha1, Linha2, Linha3, Linha4, Linha5;
};

// One product for the scale.
struct TFscCargaBalItem {
    int Codigo = 0;
    std::string Descricao;
    TFscCargaBalTipoVenda Tipo = TFscCargaBalTipoVenda::tpvPeso;
    Currency ValorVenda; // per kilogram or per unit
    int16_t ModeloEtiqueta = 0;
    int16_t Validade = 0;
    TFscCargaBalTipoValidade TipoValidade = TFscCargaBalTipoValidade::tpvDias;
    std::string Lote = "0";
    int CodigoTexto1 = 0;
    int CodigoTexto2 = 0;
    int CodigoTexto3 = 0;
    int CodigoInfoNutr = 0;
    int CodigoTara = 0;
    int16_t CodigoFornecedor = 0;
    int16_t CodigoFracionador = 0;
    int16_t CodigoConservacao = 0;
    int16_t CodigoExtra1 = 0;
    int16_t CodigoExtra2 = 0;
    int16_t ImpValidade = 1;
    int16_t ImpEmbalagem = 1;
    std::string EAN13Fornecedor;

    TFscCargaBalSetor Setor;
    TFscCargaBalNutricional Nutricional;
    TFscCargaBalTara Tara;
    TFscCargaBalFornecedor Fornecedor;
    TFscCargaBalFracionador Fracionador;
    TFscCargaBalConservacao Conservacao;
    TFscCargaBalInformacaoExtra InformacaoExtra;
    TFscCargaBalTeclado Teclado;
    TFscCargaBalExtra Extra1;
    TFscCargaBalExtra Extra2;
};

// One scale operator.
struct TFscCargaBalOperador {
    std::string Codigo;
    std::string Nome;
    std::string Tipo;      // one character
    std::string Bloqueado; // one character
    std::string Senha;
    std::string Logoff;    // one character
    std::string MinutosLogoff;
    std::string NomeCompleto;
    std::string CodigoBarras;
};

// Owning ordered list. Items(i) outside 0..Count()-1 throws std::out_of_range.
template <class T>
class TFscCargaBalLista {
public:
    T& New()
    {
        FItens.push_back(std::make_unique<T>());
        return *FItens.back();
    }
    T& Items(int Index) { return *FItens.at(Checked(Index)); }
    const T& Items(int Index) const { return *FItens.at(Checked(Index)); }
    // Replaces the element at Index by a copy of Valor.
    void SetItems(int Index, const T& Valor) { *FItens.at(Checked(Index)) = Valor; }
    int Count() const { return int(FItens.size()); }
    bool Vazio() const { return FItens.empty(); }
    void Clear() { FItens.clear(); }

private:
    std::size_t Checked(int Index) const
    {
        if (Index < 0 || Index >= Count())
            throw std::out_of_range("Índice fora da faixa (" + std::to_string(Index) + ")");
        return std::size_t(Index);
    }
    std::vector<std::unique_ptr<T>> FItens;
};

using TFscCargaBalItens = TFscCargaBalLista<TFscCargaBalItem>;
using TFscCargaBalOperadores = TFscCargaBalLista<TFscCargaBalOperador>;

// The component's error: bad input, and items or operators the chosen model cannot hold.
class EFscCargaBal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Progress of a generation: a text for the screen, the current step and the total.
using TFscCargaBalProgresso =
    std::function<void(const std::string& Mensagem, int ProgressoAtual, int ProgressoTotal)>;

class TFscCargaBal {
public:
    TFscCargaBalModelo Modelo = TFscCargaBalModelo::modFilizola;
    TFscCargaBalItens Produtos;
    TFscCargaBalOperadores Operadores;
    TFscCargaBalProgresso OnProgresso;

    // Display name of the current model ("" for a value outside the enumeration).
    std::string ModeloStr() const;
    static std::string ModeloStr(TFscCargaBalModelo AModelo);

    // Writes the load files of the current model into ADiretorio, replacing files of the same
    // names. Throws EFscCargaBal when the folder is blank or missing, there are no products, the
    // model is not one of the eleven, or an item or operator holds a value its record cannot
    // carry (named in the message); nothing is written then. A file that cannot be written
    // throws std::system_error; the files saved before it stay and are listed.
    void GerarArquivos(const std::string& ADiretorio);

    // Full paths written by the last generation, in the order written.
    const std::vector<std::string>& ArquivosGerados() const { return FArquivosGerados; }

private:
    std::vector<std::string> FArquivosGerados;
};

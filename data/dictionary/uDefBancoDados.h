// The table dictionary object: the field list of one table, optionally in the column layout
// that the user saved for one screen in Tabela.ini.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ini_file.h"
#include "uDefCampo.h"
#include "uDefTabela.h"

#ifndef QUORVEL_EDICAO
#define QUORVEL_EDICAO "QV"
#endif

// What the shown-when conditions of the dictionary read: the build's edition code and the
// session settings (the shell fills it from its configuration, see DefinirProvedorContextoDicionario).
struct ContextoDicionario {
    std::string Edicao = QUORVEL_EDICAO;
    bool ApresentaTotalEstoques = false;
    std::string ApresentaEstoqueTotalLinha;  // "S" (any case) shows the product list's total stock
    std::string ApresentaCustoLinha;         // "SIM" (any case) shows the product list's cost
};

// Whether the product list shows the all-stocks total column; set by the product screen.
extern bool ApresentaTotalEstoques;

// The context used when a dictionary is built without one: the provider's answer (the
// default context when none is set), with ApresentaTotalEstoques taken from the variable above.
void DefinirProvedorContextoDicionario(std::function<ContextoDicionario()> provedor);
ContextoDicionario ContextoDicionarioAtual();

// Where saved column layouts come from.
class LayoutTabela {
public:
    virtual ~LayoutTabela() = default;
    // The value of a key in a section, letter case of both ignored; empty when absent.
    virtual std::string Ler(const std::string& secao, const std::string& chave) const = 0;
};

// A snapshot of one Tabela.ini file, read when constructed; a missing or unreadable file reads
// as empty.
class LayoutTabelaIni : public LayoutTabela {
public:
    explicit LayoutTabelaIni(const std::filesystem::path& arquivo);
    std::string Ler(const std::string& secao, const std::string& chave) const override;

private:
    qv::IniFile ini_;
};

// The per-user layout file: <user profile>/.Brenvik/Tabela.ini.
std::filesystem::path CaminhoTabelaIni();

// The caption of a field the dictionary gives none: its name in words, as people write them
// ("RazaoSocial" -> "Razão Social", "Tributacao_Ref" -> "Tributação", "TipoTabelaProduto" ->
// "Tipo Tabela Produto").
std::string CabecalhoDoNomeCampo(const std::string& nomeCampo);
// A caption the dictionary gives, as the lists show it: one written like a field name is put in
// words ("DataCadastro" -> "Data Cadastro"), a word written without its accent takes it ("Numeracao
// NF" -> "Numeração NF"), anything else stays as given.
std::string CabecalhoEscrito(const std::string& cabecalho);

class DefBancoDados {
public:
    // Builds the field list of table id `tabela`. With a screen name (`janela` not empty) the
    // layout saved for that screen is applied, read from `layout` or, when none is given, from
    // the file at CaminhoTabelaIni(). An id that names no table gives no fields and Linhas 1.
    DefBancoDados(std::int32_t tabela, const std::string& janela);
    DefBancoDados(std::int32_t tabela, const std::string& janela, const ContextoDicionario& contexto,
                  const LayoutTabela* layout = nullptr);

    std::vector<DefCampo>& ListaCampos() { return listaCampos_; }
    const std::vector<DefCampo>& ListaCampos() const { return listaCampos_; }
    // Every table definition, in creation order (built once for the program).
    static const std::vector<DefTabela>& ListaTabelas();
    // Lines per list item: 2 when any field of the table sits on the second line.
    std::int32_t Linhas() const { return linhas_; }

    // Field factories: width rule and the Linhas flag; empty header = the field name.
    DefCampo CriarCampo(const std::string& cabecalho, const std::string& nomeCampo, const std::string& tipoCampo,
                        const std::string& valorInicial, std::int32_t tamanho, bool apresentaGrid,
                        bool primeiraLinhaGrid, const std::string& nomeNaClasse, std::shared_ptr<DefFont> fonte);
    DefCampo CriarCampoVirtual(const std::string& cabecalho, const std::string& nomeCampo,
                               const std::string& tipoCampo, const std::string& valorInicial, std::int32_t tamanho,
                               bool apresentaGrid, bool primeiraLinhaGrid, const std::string& nomeNaClasse,
                               std::shared_ptr<DefFont> fonte);

    // One saved layout value (section "Tabela_<janela>_<tabela>"); 0 when absent or not a number.
    std::int32_t LerPosicaoCampo(std::int32_t tabela, const std::string& nomeCampo, const std::string& janela) const;
    std::int32_t LerTamanhoCampo(std::int32_t tabela, const std::string& nomeCampo, const std::string& janela) const;

private:
    DefCampo criar(const std::string& cabecalho, const std::string& nomeCampo, const std::string& tipoCampo,
                   const std::string& valorInicial, std::int32_t tamanho, bool apresentaGrid, bool primeiraLinhaGrid,
                   const std::string& nomeNaClasse, bool campoVirtual, std::shared_ptr<DefFont> fonte);
    void adicionarCampos(const DefTabela& tabela, const ContextoDicionario& contexto);
    void aplicarLayout(std::int32_t tabela, const std::string& janela);
    std::int32_t lerValor(std::int32_t tabela, const std::string& chave, const std::string& janela) const;

    std::vector<DefCampo> listaCampos_;
    std::int32_t linhas_ = 1;
    const LayoutTabela* layout_ = nullptr;
    std::unique_ptr<LayoutTabelaIni> layoutArquivo_;
};

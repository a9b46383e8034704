// The consultation screens of the tax code lists (NCM, CEST, revenue natures, municipalities):
// list only, no insert, edit or delete; and the look-ups that search one of the server's search
// fields by its position (the first with codes, the second with names or CSTs).
#pragma once

#include <memory>
#include <string>

#include "uDmCodigosFiscais.h"
#include "uFrmGridPadrao.h"
#include "uFuncoesApoioSistema.h"

class TfrmConsultaFiscal : public TfrmGridPadrao {
    Q_OBJECT
public:
    TDmCodigoFiscal* Dm() const { return dm_.get(); }

    // Reads the rows whose search field at `posicao` (0 = the first) holds `valor` into the list's
    // table and the list, on the first row; false when the read failed (its message shown).
    bool BuscarPorCampo(int posicao, const std::string& valor);
    // Reads the rows of a server filter ("ncmproduto=22030000&") into the list, the first selected.
    bool BuscarFiltro(const std::string& filtro);
    // The server key of the search field at `posicao` ("" when the server lists fewer).
    std::string ChaveFiltro(int posicao);

protected:
    TfrmConsultaFiscal(QWidget* owner, TModoCriacao modo, std::unique_ptr<TDmCodigoFiscal> dm, const std::string& tabela,
                       const QString& titulo, int pagina);
    void VincularCampos() override;
    std::unique_ptr<TDmCodigoFiscal> dm_;
    std::string tabela_;
};

// "Ncm": a filter on "ncm" is sent as "codigo"; pages of 100.
class TfrmNcm : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    // The list's description column: what the picker shows beside the code at 1280x720.
    static constexpr int kLarguraDescricaoNcm = 480;
    explicit TfrmNcm(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    std::string RetornarFiltroTabela(const std::string& campo, const std::string&) override
    {
        return campo == "ncm" ? "codigo" : campo;
    }
};

// "Cest": a filter on "cest" is sent as "codigo"; pages of 100.
class TfrmCest : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    explicit TfrmCest(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    std::string RetornarFiltroTabela(const std::string& campo, const std::string&) override
    {
        return campo == "cest" ? "codigo" : campo;
    }
};

// "NaturezaReceita" ("Natureza Receita"): the look-up of a taxation rule's revenue nature.
class TfrmNaturezaReceita : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    explicit TfrmNaturezaReceita(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    // Shown: the list (narrowed to `vCst` when given) for a pick; silent: the code `vId` searched.
    // The answer's Referencia, Codigo and Descricao come from the row taken.
    void GetApoio(const std::string& vId, const std::string& vCst, TRetornoApoio& Retorno, bool Mostrar);
};

// "Municipio" ("Cidade"): the municipality look-up.
class TfrmMunicipio : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    explicit TfrmMunicipio(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    // Shown: the list from `vNome` (the company's city when blank) for a pick; silent: by code
    // (`vId` without a name) or by name, the row of the state `vUf` preferred. The answer: the
    // row's reference, its state in Codigo, its name in Descricao, its IBGE code in Numero, and in
    // Status every state with a municipality of that name ("MG;SP;").
    void GetApoio(const std::string& vId, const std::string& vNome, TRetornoApoio& Retorno, bool Mostrar,
                  const std::string& vUf);
};

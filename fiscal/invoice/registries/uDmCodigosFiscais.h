// The tax code lists the server keeps, read only (slot 1): NCM (38), CEST (39), revenue natures
// (42) and municipalities (43); and the registrations of intermediaries (48) and invoice
// observations (173), on the shared registration module.
#pragma once

#include <string>

#include "classObsNF.h"
#include "classRegistrosFiscais.h"
#include "uDmCadastro.h"
#include "uDMBase.h"

// A read-only list: GET "<route>/<filter>" (no deleted-row key), synchronous without a success
// callback, asynchronous with one.
class TDmCodigoFiscal : public TDmBase {
    Q_OBJECT
public:
    // The number in tabela is used by Buscar to load and by Tabela() to read, so rota and tabela
    // must describe the same list.
    TDmCodigoFiscal(std::string rota, int tabela, QObject* parent = nullptr)
        : TDmBase("Adm", parent), rota_(std::move(rota)), tabela_(tabela)
    {
    }
    // Filtro is appended as it comes: Buscar("id=5&") on TDmNcm asks for "Ncm/id=5&". The error
    // callback comes first here, but Buscar01 takes the success one first; both are TProc, so
    // swapping them would still compile.
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {})
    {
        return Buscar01(1, tabela_, rota_ + "/" + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true,
                        true);
    }
    // Passes slot 0 and table 0, so this request does not name the list's own slot 1.
    bool BuscarFiltros(const std::string& Tabela) { return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true); }
    // Has to name the same slot and table as Buscar, or it would not reach the rows that search
    // loaded.
    qv::MemTable& Tabela() { return *RTabela(1, tabela_, true); }
    int TabelaDicionario() const { return tabela_; }

private:
    std::string rota_;
    int tabela_;
};

class TDmNcm : public TDmCodigoFiscal {
    Q_OBJECT
public:
    // Being static, the number can be passed to the base constructor before the object is built,
    // and callers can use it without an instance.
    static constexpr int kTabela = 38;
    explicit TDmNcm(QObject* parent = nullptr) : TDmCodigoFiscal("Ncm", kTabela, parent) {}
};

class TDmCest : public TDmCodigoFiscal {
    Q_OBJECT
public:
    static constexpr int kTabela = 39;
    explicit TDmCest(QObject* parent = nullptr) : TDmCodigoFiscal("Cest", kTabela, parent) {}
};

class TDmNaturezaReceita : public TDmCodigoFiscal {
    Q_OBJECT
public:
    static constexpr int kTabela = 42;
    explicit TDmNaturezaReceita(QObject* parent = nullptr) : TDmCodigoFiscal("NaturezaReceita", kTabela, parent) {}
};

class TDmMunicipio : public TDmCodigoFiscal {
    Q_OBJECT
public:
    static constexpr int kTabela = 43;
    explicit TDmMunicipio(QObject* parent = nullptr) : TDmCodigoFiscal("Municipio", kTabela, parent) {}
};

// Derives from TDmCadastro, unlike the lists above, so nothing in TDmCodigoFiscal applies to it.
class TDmIntermediador : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 48;
    explicit TDmIntermediador(QObject* parent = nullptr) : TDmCadastro("Intermediador", kTabela, parent) {}
};

class TDmObsNF : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 173;
    explicit TDmObsNF(QObject* parent = nullptr) : TDmCadastro("ObsNF", kTabela, parent) {}
};

// CFOPs (table 3, slot 1), with the reads the CFOP screen and the fiscal validation need: the
// series (table 4, slot 2), the official operation list (table 41, slot 3) and the tax code
// checks' tables (table 75, slot 4). The series registration has its own module, TDmCfopSMN.
#pragma once

#include <string>

#include "classCfop.h"
#include "uDmCadastro.h"

class TValidacaoFiscal;

class TDmCfop : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 3;
    static constexpr int kTabelaSerie = 4;
    static constexpr int kTabelaOperacao = 41;
    static constexpr int kTabelaCstVerificacao = 75;
    explicit TDmCfop(QObject* parent = nullptr) : TDmCadastro("Cfop", kTabela, parent) {}

    // "CstVerificacao/<filter>" ("campo=CST", "campo=CST_PIS_COFINS" or "campo=CST_IPI")
    // synchronously into slot 4.
    bool BuscarCstVerificacao(const std::string& Filtro);
    // "CfopSMN/<filter>" synchronously into slot 2.
    bool BuscarSMN(const std::string& Filtro);
    // "Operacao/<filter>" (the official list) synchronously into slot 3.
    bool xBuscarOperacao(const std::string& Filtro);

    qv::MemTable& TabelaCstVerificacao() { return *RTabela(4, kTabelaCstVerificacao, true); }
    qv::MemTable& TabelaSerie() { return *RTabela(2, kTabelaSerie, true); }
    qv::MemTable& TabelaOperacao() { return *RTabela(3, kTabelaOperacao, true); }
};

// The series registration ("CfopSMN", table 4, slot 1).
class TDmCfopSMN : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 4;
    explicit TDmCfopSMN(QObject* parent = nullptr) : TDmCadastro("CfopSMN", kTabela, parent) {}

    bool BuscarSMN(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {})
    {
        return Buscar(Filtro, std::move(FuncaoErroBusca), std::move(FuncaoSucessoBusca));
    }
    bool IncluirSMN(TClassCfopSMN& s) { return Incluir(s); }
    bool AlterarSMN(TClassCfopSMN& s) { return Alterar(s); }
    bool ExcluirSMN(const std::string& id) { return Excluir(id); }
};

// Loads the validation with the company's regime and the three code tables read one after the
// other; a failed read leaves its list as it was.
void CarregarValidacaoFiscal(TValidacaoFiscal& validacao, const std::string& SituacaoTributaria);
// The own company's tax regime ("Regime"); empty (the normal regime) when it cannot be read.
std::string RegimeMinhaEmpresa();
// CarregarValidacaoFiscal with the own company's regime.
void CarregarValidacaoFiscalEmpresa(TValidacaoFiscal& validacao);

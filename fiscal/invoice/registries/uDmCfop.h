// CFOPs (table 3). So far only the read of the tax code checks' tables, which loads the fiscal
// validation of the registration screens.
#pragma once

#include <string>

#include "uDmCadastro.h"

class TValidacaoFiscal;

class TDmCfop : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 3;
    static constexpr int kTabelaCstVerificacao = 75;
    explicit TDmCfop(QObject* parent = nullptr) : TDmCadastro("Cfop", kTabela, parent) {}

    // "CstVerificacao/<filter>" ("campo=CST", "campo=CST_PIS_COFINS" or "campo=CST_IPI")
    // synchronously into slot 4.
    bool BuscarCstVerificacao(const std::string& Filtro);
    qv::MemTable& TabelaCstVerificacao() { return *RTabela(4, kTabelaCstVerificacao, true); }
};

// Loads the validation with the company's regime and the three code tables read one after the
// other; a failed read leaves its list as it was.
void CarregarValidacaoFiscal(TValidacaoFiscal& validacao, const std::string& SituacaoTributaria);

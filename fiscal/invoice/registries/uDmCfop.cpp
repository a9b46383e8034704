/*
 * Fetches fiscal reference tables into numbered slots and feeds the tax code validation from them.
 * Each look-up prefixes the caller's filter with its resource name and hands it to Buscar01. The
 * validation loader runs three such reads through one module, then passes the lists on with the
 * company's regime.
 */
#include "uDmCfop.h"

#include <vector>

#include "uDmMinhaEmpresa.h"
#include "uValidacaoFiscal.h"

bool TDmCfop::BuscarCstVerificacao(const std::string& Filtro)
{
    return Buscar01(4, kTabelaCstVerificacao, "CstVerificacao/" + Filtro, {}, {}, true, true);
}

bool TDmCfop::BuscarSMN(const std::string& Filtro) { return Buscar01(2, kTabelaSerie, "CfopSMN/" + Filtro, {}, {}, true, true); }

bool TDmCfop::xBuscarOperacao(const std::string& Filtro)
{
    return Buscar01(3, kTabelaOperacao, "Operacao/" + Filtro, {}, {}, true, true);
}

void CarregarValidacaoFiscal(TValidacaoFiscal& validacao, const std::string& SituacaoTributaria)
{
    TDmCfop dm;
    auto ler = [&dm](const char* campo, std::vector<TLinhaCstVerificacao>& linhas) {
        if (!dm.BuscarCstVerificacao(std::string("campo=") + campo + "&")) return;
        qv::MemTable& t = dm.TabelaCstVerificacao();
        // Rows are copied out before the next read, because all three reads share slot 4.
        for (t.first(); !t.eof(); t.next())
            linhas.push_back({t.field("Cst").asString(), t.field("isAliquota").asString(),
                              t.field("isSubstituicao").asString(), t.field("isReducao").asString()});
    };
    std::vector<TLinhaCstVerificacao> cst, pisCofins, ipi;
    ler("CST", cst);
    ler("CST_PIS_COFINS", pisCofins);
    ler("CST_IPI", ipi);
    // The three lists have the same type, so swapping them would still compile.
    validacao.CarregarDados(SituacaoTributaria, cst, pisCofins, ipi);
}

std::string RegimeMinhaEmpresa()
{
    try {
        TDmMinhaEmpresa dm;
        if (!dm.Buscar("")) return {};
        qv::MemTable& t = dm.Tabela();
        if (!t.active() || t.isEmpty()) return {};
        t.first();
        return t.field("Regime").asString();
    } catch (const std::exception&) {
        return {};   // the read showed its message
    }
}

// Only the regime read is guarded; an exception from the code table reads reaches the caller.
void CarregarValidacaoFiscalEmpresa(TValidacaoFiscal& validacao) { CarregarValidacaoFiscal(validacao, RegimeMinhaEmpresa()); }

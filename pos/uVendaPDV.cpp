/*
 * Adapts the point-of-sale screen's data to the shared qv::registro rules for totals, apportioning
 * and save checks, and turns their results into a value or a message. Stored-sale import checks
 * and filter names are decided here. The functions share no state; in those returning a message,
 * empty text means nothing refused.
 */
#include "uVendaPDV.h"

#include "number_format.h"
#include "uFuncoesAdicionais.h"
#include "text.h"

namespace qv::pdv {

qv::registro::TResultadoTotalRegistro CalcularTotaisVenda(const TEntradaTotaisVenda& e)
{
    // Copied field by field: an input added to TEntradaTotaisVenda has no effect on the total
    // until it is copied here too.
    qv::registro::TEntradaTotalRegistro r;
    r.Produtos = e.Produtos;
    r.Desconto = e.Desconto;
    r.DescontoFinanceiro = e.DescontoFinanceiro;
    r.Juros = e.Juros;
    r.Frete = e.Frete;
    r.Despesas = e.Despesas;
    r.AbaNotaFiscalVisivel = false;   // the sale screen keeps its invoice tab hidden
    r.TotalExibido = e.TotalExibido;
    r.IsReorganizar = e.IsReorganizar;
    r.IsReorganizarAlterarValor = e.IsReorganizarAlterarValor;
    return qv::registro::CalcularTotalRegistro(r);
}

bool RatearVendaPDV(const TListaObjetos<TClassRegistro>& parcelas, TListaObjetos<TClassRegistroItem>& itens,
                    std::string& Erro)
{
    // Cleared first, so a message from an earlier attempt does not outlive a success.
    Erro.clear();
    const auto r = qv::registro::RatearDescontoFreteDespesa(parcelas, itens);
    if (r.Completo()) return true;
    Erro = kMsgDescontoMaior;
    return false;
}

bool OrigemTransferencia(const std::string& Origem)
{
    return qv::toUpperAscii(qv::trim(Origem)) == "TRANSFERENCIA";
}

std::int32_t ReferenciaImportacao(std::int32_t Parcela_Ref, std::int32_t Referencia)
{
    return Parcela_Ref != 0 ? Parcela_Ref : Referencia;
}

std::string VerificarImportacaoVenda(const std::vector<TParcelaImportada>& linhas)
{
    if (linhas.empty() || linhas.front().Referencia <= 0) return kMsgEmUso;
    // Row order decides the message: an executed row ahead of a transfer row answers
    // kMsgExecutada. The invoice link is looked at after the loop, on the first row alone.
    for (const TParcelaImportada& l : linhas) {
        if (OrigemTransferencia(l.Origem)) return kMsgTransferencia;
        if (qv::toUpperAscii(l.Executado) == "SIM") return kMsgExecutada;
    }
    if (linhas.front().NotaFiscal_Ref > 0) return kMsgNotaVinculada;
    return {};
}

std::string CampoFiltroConsultaRegistro(const std::string& Filtro, const std::string& TipoCampo)
{
    if (Filtro == "razaoempresa") return "empresa_Razao";
    if (Filtro == "codempresa") return "empresa_Ref";
    if (Filtro == "tipo") return "tipoRegistro";
    if (Filtro == "tipodoc") return "tipoDocumento_Desc";
    if (Filtro == "numdoc") return "documento";
    // The type is tested before "id" and the fall-through, so a DateTime filter not named above
    // becomes one of these two dates.
    if (TipoCampo == "DateTime") return Filtro == "datavenci;datavencif" ? "vencimento" : "dataCadastro";
    if (Filtro == "id") return "referencia";
    return Filtro;
}

std::string ValidarVendaPDV(const qv::registro::TEntradaGravacao& e, const std::function<bool()>& Servidor)
{
    qv::registro::TEntradaGravacao entrada = e;
    bool creditoFalhou = false;
    // Wraps the caller's reader in the copy to note a failed read; a missing reader counts as
    // failed. If ValidarGravacao never asks for the credit, the flag stays false and Servidor is
    // not called.
    entrada.CreditoUtilizado = [&]() -> std::optional<Currency> {
        std::optional<Currency> usado = e.CreditoUtilizado ? e.CreditoUtilizado() : std::nullopt;
        creditoFalhou = !usado;
        return usado;
    };
    std::string msg = qv::registro::ValidarGravacao(entrada);
    if (creditoFalhou && !(Servidor && Servidor())) {
        // Only the credit message could have replaced an earlier one: keep the order of the
        // later checks, which run only while nothing refused.
        msg = kMsgCreditoSemServidor;
    }
    return msg;
}

qv::registro::TCobrancaAdicional CobrancaDigitada(const std::string& Empresa, const std::string& Valor)
{
    qv::registro::TCobrancaAdicional c;
    const std::string empresa = qv::trim(Empresa);
    if (!empresa.empty()) {
        // Filled counts, whatever was typed; a reference that is a number keeps its value.
        const std::optional<int> n = qv::parseInt32(empresa);
        // "12" gives 12, while "0" or "-3" gives 1; blank text leaves the field's default.
        c.Empresa_Ref = n && *n > 0 ? *n : 1;
    }
    // Read as the input shows it (thousands separators dropped).
    c.Valor = Currency::fromDouble(TFuncoesAdicionais::STR_FLOAT(Valor));
    return c;
}

} // namespace qv::pdv

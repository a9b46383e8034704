/*
 * Holds the table that pairs each settings key with a rule, the function that turns a stored value
 * into the one to save under that rule, and the conversions between the phases text and its list.
 * ValorNormalizado takes the rule rather than the key, so a caller goes through
 * ChavesTelaConfiguracao first. LerFasesPdv and JuntarFasesPdv are opposite directions of one
 * format, and both drop blank phases.
 */
#include "uConfiguracaoChaves.h"

#include "text.h"

const std::vector<TChaveConfiguracao>& ChavesTelaConfiguracao()
{
    using R = TRegraChave;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order of the rows is the order of saving.
    static const std::vector<TChaveConfiguracao> chaves = {
        {"CasasEtiqueta", R::CasasEtiqueta},
        {"TipoImpressaoPDV", R::TipoImpressao},
        {"TipoImpressaoDesktop", R::TipoImpressao},
        {"TipoImpressaoOrcamento", R::TipoImpressao},
        {"NaoPreencherDataSaida", R::SimNao},
        {"PermitirEmpresaSemRestricao", R::SimNao},
        {"PermitirEmpresaDuplicada", R::SimNao},
        {"LiberarCasasValorUnitario", R::SimNao},
        {"PermitirProdutoSemDadosFiscais", R::SimNao},
        {"BloquearVendaEstoqueNegativo", R::SimNao},
        {"InibirCodigoCfop", R::SimNao},
        {"FormaCampo", R::FormaCampo},
        {"TipoBalanca", R::TipoBalanca},
        {"PrioridadeCodigoProduto", R::PrioridadeCodigo},
        {"NaoPreencherFormaPagamentoOBS", R::SimNao},
        {"EnviarEmailNFCe", R::SimNao},
        {"PlanoFidelidade", R::SimNao},
        {"PlanoFidelidadePontosCredito", R::TextoAparado},
        {"PlanoFidelidadePontosDebito", R::TextoAparado},
        {"PreencherNumeroPedidoOBS", R::SimNao},
        {"AdicionaProdutoAutomaticamente", R::SimNaoPadraoSim},
        {"VisualizarPedidoPdf", R::SimNao},
        {"GerarDanfeServidor", R::SimNao},
        {"IncluirObsSTItem", R::SimNao},
        {"IncluirObsSTTotal", R::SimNao},
        {"NFeForcarCFOP5405ST", R::SimNao},
        {"CalcularImpostosVenda", R::SimNao},
        {"ApresentaEstoqueTotalLinha", R::SimNao},
        {"UtilizaNumeroSerie", R::SimNao},
        {"UtilizaDescontoItem", R::SimNao},
        {"ExigirSerieVenda", R::SimNao},
        {"ImpressoraPedido", R::Texto},
        {"CasasDecimaisDanfe", R::CasasDecimaisDanfe},
    };
    return chaves;
}

std::string ValorNormalizado(TRegraChave Regra, const std::string& lido)
{
    // Choices are compared in upper case but with blanks kept: "s" gives "S", while "S " fails the
    // match and takes the rule's fallback. The free text rules return `lido`, so their letter case
    // survives.
    const std::string v = qv::toUpperPt(lido);
    switch (Regra) {
    case TRegraChave::SimNao: return v == "S" ? "S" : "N";
    case TRegraChave::SimNaoPadraoSim: return v == "N" ? "N" : "S";
    case TRegraChave::FormaCampo: return v == "0" || v == "1" || v == "2" ? v : "3";
    case TRegraChave::TipoImpressao: return v == "T" ? "T" : "";
    case TRegraChave::PrioridadeCodigo: return v == "CB" ? "CB" : "";
    // The length is tested before v[0] is read, so an empty value never gets indexed; "c" gives
    // "C", "G" and "AB" give empty.
    case TRegraChave::TipoBalanca: return v.size() == 1 && v[0] >= 'A' && v[0] <= 'F' ? v : "";
    case TRegraChave::CasasEtiqueta: return v == "3" ? "3" : "2";
    // Trimming serves only the blank test; " 3 " is returned with its blanks.
    case TRegraChave::CasasDecimaisDanfe: return qv::trim(lido).empty() ? "2" : lido;
    case TRegraChave::Texto: return lido;
    case TRegraChave::TextoAparado: return qv::trim(lido);
    }
    return lido;
}

std::vector<std::string> LerFasesPdv(const std::string& valor)
{
    std::vector<std::string> fases;
    const std::string v = qv::toUpperPt(valor);
    std::size_t inicio = 0;
    // With "a;b;" the pieces start at 0, 2 and 4; the last is empty and dropped, then `inicio`
    // becomes 5 and the loop ends. Starting at v.size() is still valid for substr.
    while (inicio <= v.size()) {
        std::size_t fim = v.find(';', inicio);
        if (fim == std::string::npos) fim = v.size();
        std::string peca = v.substr(inicio, fim - inicio);
        // The piece is stored untrimmed, so "a; b" yields "A" and " B".
        if (!qv::trim(peca).empty()) fases.push_back(peca);
        inicio = fim + 1;
    }
    return fases;
}

std::vector<std::string> ReorganizarFasesPdv(const std::vector<std::string>& linhas)
{
    std::vector<std::string> fases;
    for (const auto& l : linhas)
        if (!qv::trim(l).empty()) fases.push_back(qv::toUpperPt(l));
    return fases;
}

std::string JuntarFasesPdv(const std::vector<std::string>& linhas)
{
    std::string texto;
    // The rows "novo", " " and "pago" become "NOVO;PAGO;"; no rows give an empty text, which
    // LerFasesPdv reads back as an empty list.
    for (const auto& f : ReorganizarFasesPdv(linhas)) texto += f + ";";
    return texto;
}

/*
 * Keeps the settings as rows in slot 1 and mirrors them into the session object that GetConfig
 * returns. Buscar fills the rows, ObterConfiguracao looks them up and AtualizarConfig copies them
 * across. SetarConfiguracao changes only the table, so an edit reaches the server and the session
 * when Atualizar runs. The lookups and edits move the table's one cursor, which matters to any
 * code walking the same rows. The administration jobs and the support material use slots 2 and 3
 * and do not touch the session.
 */
#include "uDmConfiguracao.h"

#include <cctype>

#include "text.h"
#include "uConfigG.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"

namespace {

std::string maiusculas(const std::string& s) { return qv::toUpperPt(s); }

} // namespace

TDmConfiguracao::TDmConfiguracao(QObject* parent) : TDmBase("Cnf", parent) {}

qv::MemTable& TDmConfiguracao::Tabela() { return *RTabela(1, kTabelaConfig, true); }
qv::MemTable& TDmConfiguracao::TabelaProcesso() { return *RTabela(2, kTabelaProcesso, true); }

bool TDmConfiguracao::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    if (FuncaoSucessoBusca) {
        // The session is refreshed before the caller's callback runs, so that callback already
        // sees the new settings.
        auto sucesso = [this, s = std::move(FuncaoSucessoBusca)] {
            AtualizarConfig();
            s();
        };
        return Buscar01(1, kTabelaConfig, "Configuracao/" + Filtro, sucesso, std::move(FuncaoErroBusca), true, true);
    }
    bool ok = false;
    // In the synchronous form a failed read arrives as ERestConsulta and becomes false; the
    // session then keeps its earlier values.
    try {
        ok = Buscar01(1, kTabelaConfig, "Configuracao/" + Filtro, {}, std::move(FuncaoErroBusca), true, true);
    } catch (const ERestConsulta&) {
        ok = false;
    }
    if (ok) AtualizarConfig();
    return ok;
}

// The first matching row wins, and its value comes back upper-cased, so callers compare against
// "S" or "N" whatever case was stored. An empty result can mean a closed table, an absent key or
// an empty value. The search leaves the cursor on the match, or at the end when there is none.
std::string TDmConfiguracao::ObterConfiguracao(const std::string& Chave)
{
    qv::MemTable& t = Tabela();
    if (!t.active() || t.isEmpty()) return {};
    // The columns found once and each name compared in place (no upper-case copy per row).
    const int descricao = t.field("descricao").index(), conteudo = t.field("conteudo").index();
    for (t.first(); !t.eof(); t.next())
        if (qv::equalsIgnoreCasePt(t.value(descricao).asString(), Chave)) return maiusculas(t.value(conteudo).asString());
    return {};
}

// Updates the row whose name matches, or appends one. An updated row stores the value upper-cased
// and a new row stores it as given; both read the same through ObterConfiguracao, which
// upper-cases on the way out.
void TDmConfiguracao::SetarConfiguracao(const std::string& Chave, const std::string& Valor)
{
    qv::MemTable& t = Tabela();
    if (!t.active()) t.open();
    if (t.state() == qv::MemTable::State::Insert) t.cancel();  // the blank row an empty read leaves
    const std::string chave = maiusculas(Chave);
    for (t.first(); !t.eof(); t.next()) {
        // A blank row left by an empty read is no setting.
        if (maiusculas(t.field("descricao").asString()) == chave && !chave.empty()) {
            t.edit();
            t.field("conteudo").setAsString(maiusculas(Valor));
            t.post();
            return;
        }
    }
    t.append();
    t.field("descricao").setAsString(Chave);
    t.field("conteudo").setAsString(Valor);
    t.post();
}

// The record goes to the "Configuracao" route, while "config" is the name of the slot's table.
bool TDmConfiguracao::Alterar(TClassConfiguracao& Configuracao)
{
    return Alterar01(1, "config", "Configuracao", &Configuracao, {}, {});
}

// With three rows and the second refused, the third is still sent, the session is still refreshed
// and the result is false. A closed table sends nothing and gives true.
bool TDmConfiguracao::Atualizar()
{
    qv::MemTable& t = Tabela();
    bool todos = true;
    if (t.active()) {
        // Alterar may touch the table's current row; walk by record number.
        const int n = t.recordCount();
        for (int i = 1; i <= n; ++i) {
            // Records are numbered from 1, and each pass positions the cursor again instead of
            // relying on where Alterar left it.
            t.moveTo(i);
            TClassConfiguracao c;
            c.Referencia = static_cast<std::int32_t>(t.field("referencia").asInteger());
            c.Descricao = t.field("descricao").asString();
            c.Conteudo = t.field("conteudo").asString();
            if (c.Descricao.empty() && c.Referencia == 0) continue;  // the blank row of an empty read
            if (!Alterar(c)) todos = false;
        }
    }
    // This comes after the loop because its lookups move the same cursor.
    AtualizarConfig();
    return todos;
}

// Does nothing when there is no session object. An absent key reads as empty, so most flags turn
// false and the text settings become empty.
void TDmConfiguracao::AtualizarConfig()
{
    TConfigG* c = GetConfig();
    if (!c) return;
    // Only a value that is exactly S once upper-cased counts as yes: "s" does, "Sim" does not.
    auto sim = [this](const char* chave) { return ObterConfiguracao(chave) == "S"; };
    c->formaCampo = TFuncoesAdicionais::STR_INT(ObterConfiguracao("FormaCampo"));
    c->TipoBalanca = ObterConfiguracao("TipoBalanca");
    c->CasasEtiqueta = ObterConfiguracao("CasasEtiqueta");
    c->TipoImpressaoPDV = ObterConfiguracao("TipoImpressaoPDV");
    c->TipoImpressaoDesktop = ObterConfiguracao("TipoImpressaoDesktop");
    c->TipoImpressaoOrcamento = ObterConfiguracao("TipoImpressaoOrcamento");
    c->PrioridadeCodigoProduto = ObterConfiguracao("PrioridadeCodigoProduto");
    c->OrigemIntegracaoBaseProduto = ObterConfiguracao("OrigemIntegracaoBaseProduto");
    c->OrigemIntegracaoBaseEmpresa = ObterConfiguracao("OrigemIntegracaoBaseEmpresa");
    c->PermitirProdutoSemDadosFiscais = ObterConfiguracao("PermitirProdutoSemDadosFiscais");
    c->BloquearVendaEstoqueNegativo = ObterConfiguracao("BloquearVendaEstoqueNegativo");
    c->ExigirSerieVenda = sim("ExigirSerieVenda");
    // Trimmed before the comparison, unlike the flags read through sim, so a value with
    // surrounding blanks still counts.
    c->NFeForcarCFOP5405ST = qv::trim(ObterConfiguracao("NFeForcarCFOP5405ST")) == "S";
    c->TipoMercadoriaPadraoNF = TFuncoesApoio::TratarStringForcada(ObterConfiguracao("TipoMercadoriaPadraoNF"), 2);
    c->NaoPreencherFormaPagamentoOBS = sim("NaoPreencherFormaPagamentoOBS");
    c->PreencherNumeroPedidoOBS = sim("PreencherNumeroPedidoOBS");
    // On by default: only "N" turns it off, so an absent key leaves it true.
    c->AdicionaProdutoAutomaticamente = ObterConfiguracao("AdicionaProdutoAutomaticamente") != "N";
    c->EtiquetaMargemSuperior = ObterConfiguracao("EtiquetaMargemSuperior");
    c->EtiquetaMargemEsquerda = ObterConfiguracao("EtiquetaMargemEsquerda");
    c->TipoEtiqueta = ObterConfiguracao("TipoEtiqueta");
    c->ExibirPrecoSugerido = sim("ExibirPrecoSugerido");
    c->PermitirAlterarCfopXml = sim("PermitirAlterarCfopXml");
    c->PlanoFidelidade = sim("PlanoFidelidade");
    c->PlanoFidelidadePontosCredito = TFuncoesAdicionais::STR_INT(ObterConfiguracao("PlanoFidelidadePontosCredito"));
    c->PlanoFidelidadePontosDebito = TFuncoesAdicionais::STR_INT(ObterConfiguracao("PlanoFidelidadePontosDebito"));
    // This flag and the next are only ever raised here; any value other than S leaves what the
    // session already holds.
    if (sim("VisualizarPedidoPdf")) c->VisualizarPedidoPdf = true;
    if (sim("GerarDanfeServidor")) c->GerarDanfeServidor = true;
    c->ImpressoraPedido = ObterConfiguracao("ImpressoraPedido");
    c->ApresentaEstoqueTotalLinha = ObterConfiguracao("ApresentaEstoqueTotalLinha");
    c->ExibirImportacaoXmlProduto = sim("ExibirImportacaoXmlProduto");
    c->CalcularImpostosVenda = sim("CalcularImpostosVenda");
    c->FasesPdv = ObterConfiguracao("FasesPdv");
}

// The answer lands in slot 2, which AtualizaTabelas uses too, so read TabelaProcesso before
// starting the other job.
bool TDmConfiguracao::RecalcularEstoque(const std::string& Filtro)
{
    try {
        return Buscar01(2, kTabelaProcesso, "RecalcularEstoqueProcesso/" + Filtro, {}, {}, true, true);
    } catch (const ERestConsulta&) {
        // the read showed its message; the caller says the process did not start
        return false;
    }
}

bool TDmConfiguracao::AtualizaTabelas(const std::string& Filtro)
{
    try {
        return Buscar01(2, kTabelaProcesso, "AtualizaTabelas/" + Filtro, {}, {}, true, true);
    } catch (const ERestConsulta&) {
        // the read showed its message; the caller says the process did not start
        return false;
    }
}

// With a success callback the outcome is reported through the callbacks, and no exception is
// caught here. Without one, a failed read becomes false.
bool TDmConfiguracao::BuscarMaterialSuporte(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    if (FuncaoSucessoBusca)
        return Buscar01(3, kTabelaMaterialSuporte, "MaterialSuporte/" + Filtro, std::move(FuncaoSucessoBusca),
                        std::move(FuncaoErroBusca), true, true);
    try {
        return Buscar01(3, kTabelaMaterialSuporte, "MaterialSuporte/" + Filtro, {}, std::move(FuncaoErroBusca), true,
                        true);
    } catch (const ERestConsulta&) {
        // the read showed its message; the support screen lists no material
        return false;
    }
}

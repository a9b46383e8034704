// The record screen: a sale made from a quote and a purchase made from a purchase order. The
// document is locked while it is imported; its installments and items are read, the new record is
// filled from them, and the save executes the document (uFrmRegistroCompletoEdicao.cpp).
#include "uFrmRegistroCompleto.h"

#include "uComponentes.h"
#include "uDmOrcamentoCompleto.h"
#include "uDmOrdemCompraCompleto.h"
#include "uExibirMensagem.h"
#include "uFrmRegistroComplemento.h"
#include "uLoading.h"

namespace {

// Lock names. CancelarEdicao releases with the same two literals, so a changed spelling here would
// leave a document locked under a name that nobody releases.
const char* tabelaBloqueio(bool orcamento) { return orcamento ? "orcamento" : "OrdemCompra"; }

// Hides the busy overlay however the import ends.
struct TFimImportacao {
    // Runs on every way out of importarDocumento, including the early return for an empty read and
    // an exception from one of the tabs.
    ~TFimImportacao() { TLoading::Hide(); }
};

} // namespace

bool IExecucaoDocumentos::Bloquear(const std::string& Tabela, std::int32_t Referencia)
{
    TDmBase dm("");
    try {
        return dm.BloquearRegistro(Tabela, Referencia, false);
    } catch (const std::exception& e) {
        // Not locked, nothing is imported: the user is told why the button did nothing.
        TExibirMensagem::Exibir(&dm, "Alerta#O documento não pôde ser reservado e não foi importado (<S1>). Tente de novo.",
                                {e.what()});
        return false;
    }
}

void TfrmRegistroCompleto::ImportarOrcamentoEscolhido(std::int32_t OrcamentoRef)
{
    // Zero or a negative reference means that no quote was picked, so the method ends without a
    // message.
    if (OrcamentoRef <= 0) return;
    // The lock comes before the read. From here on, each path that gives up the import has to
    // release it.
    if (!ExecucaoDocumentos().Bloquear(tabelaBloqueio(true), OrcamentoRef)) return;
    CarregarOrcamento(OrcamentoRef);
}

bool TfrmRegistroCompleto::ExecutarOrdemCompra(std::int32_t OrdemCompraRef)
{
    // The reference is tested first, so a reference of zero or less never reaches the lock.
    if (OrdemCompraRef <= 0 || !ExecucaoDocumentos().Bloquear(tabelaBloqueio(false), OrdemCompraRef)) return false;
    show();
    bool inserindo = false;
    // The flag is copied inside the handler, after the click. If the click is left by an
    // exception, the copy is not reached and inserindo stays false.
    ExecutarHandler(this, nullptr, [&] {
        btnInserirClick(lblbtnInserir);
        inserindo = isEmInsersao;
    });
    // The insert did not start, so no record will ever execute the order. The lock taken above is
    // given back here.
    if (!inserindo) {
        ExecucaoDocumentos().Liberar(tabelaBloqueio(false), OrdemCompraRef);
        return false;
    }
    return CarregarOrdemCompra(OrdemCompraRef);
}

bool TfrmRegistroCompleto::CarregarOrcamento(std::int32_t OrcamentoRef)
{
    // While the reads run, the reference waits in the _Temp member: falhaImportacao releases the
    // lock by it, and importarDocumento moves it to its final member at the end.
    FOrcamentoRef_Temp = OrcamentoRef;
    TLoading::Show(parentWidget() ? parentWidget() : this, QStringLiteral("Recuperando Orçamento..."));
    // Kept as a member because the reads may answer after this method has returned, and their
    // callbacks hold a reference to this module.
    if (!DmOrcamentoCompleto) DmOrcamentoCompleto = std::make_unique<TDmOrcamentoCompleto>();
    carregarDocumento(*DmOrcamentoCompleto, "codorcamento=", OrcamentoRef, true);
    return true;
}

bool TfrmRegistroCompleto::CarregarOrdemCompra(std::int32_t OrdemCompraRef)
{
    FOrdemCompraRef_Temp = OrdemCompraRef;
    TLoading::Show(this, QStringLiteral("Recuperando Ordem de Compra..."));
    if (!DmOrdemCompraCompleto) DmOrdemCompraCompleto = std::make_unique<TDmOrdemCompraCompleto>();
    carregarDocumento(*DmOrdemCompraCompleto, "codOrdemCompra=", OrdemCompraRef, false);
    return true;
}

// The installments, then the items, each read answering later; the import runs once both are in.
template <class Dm>
void TfrmRegistroCompleto::carregarDocumento(Dm& dm, const char* chaveItens, std::int32_t Ref, bool orcamento)
{
    const std::string ref = std::to_string(Ref);
    auto falha = [this, orcamento] { falhaImportacao(orcamento); };
    try {
        // For quote 15 this asks "parcela_ref=15" and then "codorcamento=15". The callbacks copy
        // ref and falha because the locals may be gone when the answer comes.
        dm.Buscar(
            "parcela_ref=" + ref,
            [this, &dm, chaveItens, ref, falha, orcamento] {
                // A late answer runs outside the outer try, so the second read needs its own.
                try {
                    dm.BuscarItem(chaveItens + ref, [this, orcamento] { importarDocumento(orcamento); }, falha);
                } catch (const std::exception&) {
                    falha();
                }
            },
            falha);
    } catch (const std::exception&) {
        falha();
    }
}

// A read failed: the document is released (nothing will execute it) and the new record is
// cancelled through the base cancel, which asks first.
void TfrmRegistroCompleto::falhaImportacao(bool orcamento)
{
    TLoading::Hide();
    std::int32_t& temp = orcamento ? FOrcamentoRef_Temp : FOrdemCompraRef_Temp;
    TExibirMensagem::Exibir(this, "Aviso#<S1>", {orcamento ? "Erro ao importar o Orçamento!" : "Erro ao importar a Ordem de Compra!"});
    if (temp > 0) ExecucaoDocumentos().Liberar(tabelaBloqueio(orcamento), temp);
    // Cleared so that a second failure, or the cancel below, does not release the same document
    // again.
    temp = 0;
    ExecutarHandler(this, nullptr, [this] { btnCancelarClick(lblbtnCancelar); });
}

// These two entries only fill the record. The data module must already exist with its tables read,
// since neither locks nor reads anything.
void TfrmRegistroCompleto::ImportarOrcamento() { importarDocumento(true); }

void TfrmRegistroCompleto::ImportarOrdemCompra() { importarDocumento(false); }

void TfrmRegistroCompleto::importarDocumento(bool orcamento)
{
    TFimImportacao fim;
    qv::MemTable& cab = orcamento ? DmOrcamentoCompleto->Tabela() : DmOrdemCompraCompleto->Tabela();
    qv::MemTable& itens = orcamento ? DmOrcamentoCompleto->TabelaItem() : DmOrdemCompraCompleto->TabelaItem();
    std::int32_t& temp = orcamento ? FOrcamentoRef_Temp : FOrdemCompraRef_Temp;
    if (!cab.active() || cab.isEmpty()) {
        // Nothing to import: the document is not kept locked by an empty record.
        if (temp > 0) ExecucaoDocumentos().Liberar(tabelaBloqueio(orcamento), temp);
        temp = 0;
        return;
    }
    qv::MemTable* t = DataSet();
    // A row already in insert or edit is reused; appending again would start a second record.
    if (t && t->active() && t->state() != qv::MemTable::State::Insert && t->state() != qv::MemTable::State::Edit) t->append();
    // Has to come before the filling: it clears the tabs and zeroes FOrcamentoRef and
    // FOrdemCompraRef. That is why the reference is assigned to them only at the end.
    AntesInserirAlterarVisualizar(true, false, false);
    NovoRegistro(orcamento ? "Venda" : "Compra");

    cab.first();
    carregarEmpresa(static_cast<std::int32_t>(InteiroCampo(&cab, "Empresa_Ref")));
    TfrmRegistroComplemento& c = *fRegistroComplemento;
    c.SetDescricao(orcamento ? "Importação de Orçamento" : "Execução de Ordem de Compra");
    c.SetVendedorRef(static_cast<std::int32_t>(InteiroCampo(&cab, "Vendedor_Ref")));
    if (fRegistroProduto) fRegistroProduto->ImportarItensDocumento(itens, orcamento);
    cab.first();
    c.SetObs(TextoCampo(&cab, "Obs"));

    Currency juros, desconto, frete, despesa;
    std::string strJuros, strDesconto;
    // One row per installment, so the amounts are added up: freight of 10,00 and 5,00 gives 15,00.
    // Rows without an installment number are skipped, an absent column counts as zero, and the
    // last non-empty interest or discount text wins.
    for (cab.first(); !cab.eof(); cab.next()) {
        if (cab.fieldIndex("NumeroParcela") < 0 || cab.field("NumeroParcela").isNull()) continue;
        auto dinheiro = [&](const char* campo) { return cab.fieldIndex(campo) >= 0 ? cab.field(campo).asCurrency() : Currency(); };
        juros += dinheiro("Juros");
        desconto += dinheiro("Desconto");
        frete += dinheiro("Frete");
        despesa += dinheiro("Despesa");
        if (!TextoCampo(&cab, "StrJuros").empty()) strJuros = TextoCampo(&cab, "StrJuros");
        if (!TextoCampo(&cab, "StrDesconto").empty()) strDesconto = TextoCampo(&cab, "StrDesconto");
    }
    if (fRegistroParcela)
        fRegistroParcela->ImportarParcelasDocumento(cab, orcamento ? "TipoOrcamento" : "TipoOrdemCompra",
                                                    orcamento ? "ModeloOrcamento" : "ModeloOrdemCompra");
    c.SetJuros(strJuros, juros);
    c.SetDesconto(strDesconto, desconto);
    c.SetFrete(frete);
    c.SetDespesas(despesa);
    CalculoValorTotal(true, false, true);
    // From this point the record owns the document: Gravar executes it and CancelarEdicao releases
    // it. The temporary reference is dropped so that the failure path no longer acts on it.
    if (orcamento) FOrcamentoRef = temp;
    else FOrdemCompraRef = temp;
    temp = 0;
}

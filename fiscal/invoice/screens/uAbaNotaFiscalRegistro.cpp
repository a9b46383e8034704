/*
 * Puts the invoice page inside the record screen. An adapter creates a hidden
 * TfrmRegistroNotaFiscal, lends its main layout widget to the record screen and answers the
 * IAbaNotaFiscal questions from the page's invoice table. For a calculation it copies the items
 * and installments of the sibling tabs into the page's own module, lets the page compute, and
 * brings the item rows back. A second, stateless class asks the server whether a record was
 * executed. InstalarAbaNotaFiscalRegistro registers both.
 */
#include "uAbaNotaFiscalRegistro.h"

#include <QPointer>

#include "uAbasRegistro.h"
#include "uFuncoesAdicionais.h"
#include "uDmRegistroCompleto.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroCompleto.h"
#include "uFrmRegistroNotaFiscal.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"
#include "uRegistroNotaFiscal.h"
#include "text.h"

namespace {

class TAbaNotaFiscalTela : public IAbaNotaFiscal {
public:
    explicit TAbaNotaFiscalTela(TfrmPadrao* dono) : tela_(new TfrmRegistroNotaFiscal(dono, nullptr, TFuncoesAdicionais::AppBaseLocal())), registro_(qobject_cast<TfrmRegistroCompleto*>(dono))
    {
        tela_->hide();
        // With an owner that is not a TfrmRegistroCompleto the cast gave null: the page still
        // exists, but it gets no sibling tabs and no callbacks, and Calcular works on what its own
        // module holds.
        if (!registro_) return;
        TfrmRegistroCompleto* r = registro_;
        tela_->RepasseFrmPadrao(r);
        tela_->RepasseFrmEmpresa(r->fEmpresa);
        tela_->RepasseFrmComplemento(r->fRegistroComplemento);
        // The tab may be absent, and its screen may be of another class, in which case the cast
        // hands over nullptr.
        if (r->fRegistroParcela) tela_->RepasseFrmParcela(qobject_cast<TfrmRegistroParcela*>(r->fRegistroParcela->Tela()));
        if (r->fRegistroProduto) tela_->RepasseFrmProduto(qobject_cast<TfrmRegistroProduto*>(r->fRegistroProduto->Tela()));
        // These three callbacks hold a bare pointer, so they may be called only while the record
        // screen exists. The total callback further down holds a QPointer instead and does nothing
        // once the screen is gone.
        tela_->GravarRegistro = [r](QObject* emitir) { r->btnGravarRegistroClick(emitir); };
        tela_->BoletoVinculado = [r](std::int32_t parcela) { return r->BoletoVinculado(parcela); };
        tela_->ParcelaRef = [r] { return static_cast<std::int32_t>(InteiroCampo(r->DataSet(), "Parcela_Ref")); };
        // Once the page has computed the note, the record's total and its installments follow the
        // note's (the ST, FCP-ST, IPI and charges it adds, the relief it takes off).
        tela_->Logica().CalculoValorTotal = [registro = QPointer<TfrmRegistroCompleto>(r)](bool somenteValores, bool reorganizar,
                                                                                          bool alterarValor) {
            if (registro) registro->CalculoValorTotal(somenteValores, reorganizar, alterarValor);
        };
    }
    ~TAbaNotaFiscalTela() override
    {
        // Principal() lent this widget out, so it may sit under another parent by now. Back under
        // the page, it is destroyed with the page and not with the widget that hosted it. tela_ is
        // null here when the page was destroyed first.
        if (tela_) tela_->lytPrincipal->setParent(tela_);
    }
    TfrmRegistroNotaFiscal* Tela() const { return tela_; }

    QWidget* Principal() override { return tela_->lytPrincipal; }
    bool Visivel() const override { return visivel_; }
    // Showing and hiding only set this flag and touch no widget; the flag also decides in
    // PreencherRegistroNotaFiscal whether the invoice goes into the record.
    void Mostrar() override { visivel_ = true; }
    void Esconder() override { visivel_ = false; }
    void Zerar() override { tela_->Zerar(); }
    void SetVisualizar(bool v) override { tela_->SetVisualizar(v); }
    std::string ModeloNF() const override { return tela_->ModeloNF(); }
    Currency ValorTotal() const override { return Currency::fromDouble(nf().field("ValorTotal").asFloat()); }
    std::int32_t Numero() const override { return static_cast<std::int32_t>(InteiroCampo(&nf(), "Numero")); }
    std::string Serie() const override { return TextoCampo(&nf(), "Serie"); }
    std::string Modelo() const override { return TextoCampo(&nf(), "Modelo"); }
    std::int32_t Complemento_Ref() const override { return static_cast<std::int32_t>(InteiroCampo(&nf(), "Complemento_Ref")); }
    bool NotaReferenciadaVisivel() const override { return tela_->Logica().Estado.NotaFiscalReferenciadaVisivel; }
    std::int32_t NotaReferenciada() const override { return static_cast<std::int32_t>(InteiroCampo(&nf(), "Devolucao_Ref")); }
    bool Emitir() const override { return tela_->isNFEmitir(); }
    void MostrarRecusa(const std::string& Texto) override { tela_->MostrarRecusa({Texto}); }
    void Calcular(const std::string& TipoRegistro, const std::string& ModeloRegistro, const std::string& ModeloNF,
                  std::int32_t EmpresaRef, std::int32_t TransportadoraRef) override
    {
        // The tab works on its own record module: the items and installments of the sibling tabs
        // are copied in, and the item taxes the set-up wrote go back to the items tab.
        TDmRegistroCompleto& dm = *tela_->DmRegistroCompleto;
        // Either pointer is null when the record screen, the tab or the expected screen class is
        // missing; that copy is then skipped.
        auto* produto = registro_ && registro_->fRegistroProduto ? qobject_cast<TfrmRegistroProduto*>(registro_->fRegistroProduto->Tela()) : nullptr;
        auto* parcela = registro_ && registro_->fRegistroParcela ? qobject_cast<TfrmRegistroParcela*>(registro_->fRegistroParcela->Tela()) : nullptr;
        if (produto && produto->TabelaItens().active()) {
            // Leaves any pending edit first, so that the copy is taken from a table at rest.
            produto->TabelaItens().checkBrowseMode();
            dm.TabelaItem().copyFrom(produto->TabelaItens());
            // The entry line the items tab keeps at the end is no item.
            qv::MemTable& i = dm.TabelaItem();
            // remove() brings the following row under the cursor, so next() runs only when a row
            // stays; stepping in both cases would skip the row after each removed one.
            for (i.first(); !i.eof();)
                if (InteiroCampo(&i, "Produto_Ref") <= 0) i.remove();
                else i.next();
        }
        if (parcela && parcela->TabelaParcelas().active()) {
            parcela->TabelaParcelas().checkBrowseMode();
            dm.Tabela().copyFrom(parcela->TabelaParcelas());
        }
        // The table that received the installments also carries the record's type and model, and
        // only its first row gets them. They must be written before the page computes. With no
        // rows, the page gets the two values as arguments alone.
        qv::MemTable& reg = dm.Tabela();
        if (reg.active() && !reg.isEmpty()) {
            reg.first();
            reg.edit();
            reg.field("TipoRegistro").setAsString(TipoRegistro);
            reg.field("ModeloRegistro").setAsString(ModeloRegistro);
            reg.post();
        }
        if (registro_) tela_->SetNomeEmpresa(registro_->EmpresaAtual().RazaoSocial);
        tela_->Calcular(TipoRegistro, ModeloRegistro, ModeloNF, EmpresaRef, TransportadoraRef);
        // Only the items are written back here, after the calculation; the installments are not.
        if (produto && produto->TabelaItens().active()) copiarItens(dm.TabelaItem(), produto->TabelaItens());
    }
    // Only a record saved from its invoice page carries an invoice.
    void PreencherRegistroNotaFiscal(TClassRegistroCompleto& r) override
    {
        if (visivel_) tela_->PreencherRegistroNotaFiscal(r);
    }

private:
    qv::MemTable& nf() const { return tela_->TabelaNF(); }
    // The computed item rows back over the items tab's rows of the same product, in order.
    static void copiarItens(qv::MemTable& origem, qv::MemTable& destino)
    {
        // Pairs of source and destination column, matched by name once before the rows are walked.
        // A column that only the items tab has is not in the list and keeps its value.
        std::vector<std::pair<int, int>> colunas;
        for (int c = 0; c < destino.fieldCount(); ++c) {
            const int o = origem.fieldIndex(destino.fieldDef(c).name);
            if (o >= 0) colunas.emplace_back(o, c);
        }
        origem.first();
        // Rows are paired by position and the product is not compared, so the calculation must
        // keep the order and number of the rows it was given. With 12, 15 and the entry line (0)
        // in the items tab and 12, 15 in the module, the first two rows are filled and the entry
        // line stays as it was.
        for (destino.first(); !destino.eof() && !origem.eof(); destino.next()) {
            if (InteiroCampo(&destino, "Produto_Ref") <= 0) continue;
            destino.edit();
            for (const auto& [o, d] : colunas) destino.setValue(d, origem.value(o));
            destino.post();
            origem.next();
        }
    }
    // Both pointers turn null by themselves when their screen is destroyed, whichever of the tab,
    // the page and the record screen goes first.
    QPointer<TfrmRegistroNotaFiscal> tela_;
    QPointer<TfrmRegistroCompleto> registro_;
    bool visivel_ = false;
};

// Whether a record was executed, from the server's execution proposal of the installment.
class TExecucaoPagamentoServidor : public IExecucaoPagamentoRegistro {
public:
    qv::registro::TLeitura Executado(std::int32_t RegistroRef) override
    {
        using qv::registro::TLeitura;
        TDmRegistroCompleto dm;
        // Falhou covers an invalid reference, a failed read, an empty answer and a missing column,
        // so that "not known" stays apart from "not executed".
        if (RegistroRef <= 0 || !dm.ExecutarPagamentoBuscar("id=" + std::to_string(RegistroRef))) return TLeitura::Falhou;
        qv::MemTable& t = dm.TabelaExecucaoPagamento();
        if (!t.active() || t.isEmpty() || t.fieldIndex("Executado") < 0) return TLeitura::Falhou;
        // Case and outer blanks do not count: " SIM " gives Sim. Other text, an empty field
        // included, gives Nao.
        return qv::toLowerAscii(qv::trim(TextoCampo(&t, "Executado"))) == "sim" ? TLeitura::Sim : TLeitura::Nao;
    }
};

} // namespace

std::shared_ptr<IExecucaoPagamentoRegistro> CriarExecucaoPagamentoServidor()
{
    return std::make_shared<TExecucaoPagamentoServidor>();
}

std::unique_ptr<IAbaNotaFiscal> CriarAbaNotaFiscalRegistro(TfrmPadrao* dono) { return std::make_unique<TAbaNotaFiscalTela>(dono); }

TfrmRegistroNotaFiscal* TelaAbaNotaFiscal(IAbaNotaFiscal* aba)
{
    // A null `aba` passes through the cast and comes back as nullptr too.
    auto* t = dynamic_cast<TAbaNotaFiscalTela*>(aba);
    return t ? t->Tela() : nullptr;
}

void InstalarAbaNotaFiscalRegistro()
{
    // The tab is registered as a function, so each call makes a new one for its owner; the
    // execution read is a single shared object, which works because it keeps nothing between
    // calls.
    DefinirAbaNotaFiscal(CriarAbaNotaFiscalRegistro);
    // A return's invoice refers to another only when that record was not executed: read from the
    // server's execution proposal.
    DefinirExecucaoPagamentoRegistro(CriarExecucaoPagamentoServidor());
}

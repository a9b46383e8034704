// The record screen's items and installments tabs: adapters of the interfaces of
// uAbasRegistro.h over TfrmRegistroProduto and TfrmRegistroParcela.
#include <QLineEdit>

#include "text.h"
#include "uAbasRegistro.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"

namespace {

// Adapter that hands each call of the items interface to a TfrmRegistroProduto it creates and
// keeps hidden. The host shows the panel returned by Principal, not the screen itself. Apart from
// the destructor and part of Focar, the methods use the screen without testing it, so they may be
// called just while the screen lives.
class TAbaItensTela : public IAbaItensRegistro {
public:
    // The screen is built over dono and then linked to both dono and the complement tab before any
    // other method can reach it.
    TAbaItensTela(TfrmPadrao* dono, TfrmRegistroComplemento* complemento) : tela_(new TfrmRegistroProduto(dono))
    {
        tela_->hide();
        tela_->RepasseFrmPadrao(dono);
        tela_->RepasseFrmRegistroComplemento(complemento);
    }
    // The hosted layout goes back to its screen, which frees it.
    ~TAbaItensTela() override
    {
        // tela_ reads null once the screen has been destroyed, for instance together with its
        // owner, and then there is no panel left to hand back.
        if (tela_) tela_->lytPrincipal->setParent(tela_);
    }
    QWidget* Principal() override { return tela_->lytPrincipal; }
    TfrmPadrao* Tela() override { return tela_; }
    void SetTipoModelo(const std::string& t, const std::string& m) override
    {
        tela_->TipoRegistro = t;
        tela_->ModeloRegistro = m;
    }
    void Zerar() override { tela_->Zerar(); }
    void SetVisualizar(bool v) override { tela_->SetVisualizar(v); }
    bool Carregar(std::int32_t ParcelaRef, bool nota) override { return tela_->Carregar(ParcelaRef, nota); }
    bool AchouProduto() const override { return tela_->AchouProduto; }
    Currency ValorTotalProdutos() const override { return tela_->Totais().Produtos; }
    // The screen keeps quantities in its own numeric type; the interface takes a double, so the
    // conversion happens here.
    double QuantidadeTotal() const override { return tela_->Totais().Quantidade.toDouble(); }
    Currency ValorMinimoTotal() const override { return tela_->Totais().ValorMinimo; }
    std::string TipoTributacao() const override { return tela_->RetornoTipoTributacao(); }
    void PreencherRegistroProduto(TClassRegistroCompleto& r) override { tela_->PreencherRegistroProduto(r); }
    // Copies the fields an NF-e item needs from each row of the items table, from first to last.
    // An inactive table gives an empty list, and a row whose Quantidade column TemCampo rejects
    // counts as 0.
    std::vector<qv::registro::TItemNFe55> ItensNFe55() const override
    {
        std::vector<qv::registro::TItemNFe55> itens;
        qv::MemTable& t = tela_->TabelaItens();
        if (!t.active()) return itens;
        // The walk keeps the list where it was.
        const int posicao = t.recNo();
        for (t.first(); !t.eof(); t.next())
            itens.push_back({static_cast<std::int32_t>(InteiroCampo(&t, "Produto_Ref")), TextoCampo(&t, "Status"),
                             TextoCampo(&t, "Operacao"), TextoCampo(&t, "Cst_Pis"), TextoCampo(&t, "Cst_Cofins"),
                             TemCampo(&t, "Quantidade") ? t.field("Quantidade").asFloat() : 0.0});
        // A position of zero or less is no row to return to, so the cursor is moved back just for
        // a positive one.
        if (posicao > 0) t.moveTo(posicao);
        return itens;
    }
    void SetEstoqueReferencia(std::int32_t e, bool validar) override { tela_->SetEstoqueReferencia(e, validar); }
    void SetTabelaProdutoRef(std::int32_t empresa, std::int32_t tabela, bool atualizar) override
    {
        // The interface passes company then price table, while the screen takes price table then
        // company. Both are integers, so a swap here would compile and go unnoticed.
        tela_->SetTabelaProdutoRef(tabela, empresa, atualizar);
    }
    void SetNomeEmpresa(const std::string& nome) override { tela_->SetNomeEmpresa(nome); }
    void BuscarTabelaProduto(std::int32_t tabela) override { tela_->BuscarTabelaProduto(tabela, false); }
    void AdicionarLinhaProduto() override { tela_->AdicionarLinhaProduto(); }
    void Focar() override
    {
        // The cursor is placed just when the product box exists and is enabled, so calling this on
        // a tab that is being viewed does no harm.
        if (tela_->edtProduto && tela_->edtProduto->isEnabled()) tela_->edtProduto->setFocus();
    }
    void ImportarItensDocumento(qv::MemTable& itens, bool orcamento) override
    {
        // The two kinds of source document have separate imports in the screen: true picks the
        // budget, false the purchase order.
        if (orcamento) tela_->ImportarItensOrcamento(itens);
        else tela_->ImportarItensOrdemCompra(itens);
    }

private:
    // QPointer turns null by itself when Qt destroys the screen, which is what lets the destructor
    // tell the two cases apart. The adapter never deletes the screen.
    QPointer<TfrmRegistroProduto> tela_;
};

// The installments counterpart of TAbaItensTela, with the same hidden screen and hosted panel. It
// also keeps the complement tab, because loading and filling a record need it as an argument that
// the interface does not carry.
class TAbaParcelasTela : public IAbaParcelasRegistro {
public:
    TAbaParcelasTela(TfrmPadrao* dono, TfrmRegistroComplemento* complemento)
        : tela_(new TfrmRegistroParcela(dono)), complemento_(complemento)
    {
        tela_->hide();
        tela_->RepasseFrmPadrao(dono);
        tela_->RepasseFrmRegistroComplemento(complemento);
        // The link is made in both directions: the installments screen knows the complement tab,
        // and the complement tab receives the installments screen.
        complemento->RepasseFrmRegistroParcela(tela_);
    }
    ~TAbaParcelasTela() override
    {
        // Same hand-back as in the items adapter: the panel returns to its screen unless the
        // screen has already gone.
        if (tela_) tela_->lytPrincipal->setParent(tela_);
    }
    QWidget* Principal() override { return tela_->lytPrincipal; }
    TfrmPadrao* Tela() override { return tela_; }
    void SetTipoModelo(const std::string& t, const std::string& m) override
    {
        tela_->TipoRegistro = t;
        tela_->ModeloRegistro = m;
    }
    std::string TipoRegistro() const override { return tela_->TipoRegistro; }
    std::string ModeloRegistro() const override { return tela_->ModeloRegistro; }
    void Zerar() override { tela_->Zerar(); }
    void SetVisualizar(bool v) override { tela_->SetVisualizar(v); }
    void SetOrigem(const std::string& o) override { tela_->SetOrigem(o); }
    std::optional<std::int32_t> Carregar(std::int32_t ParcelaRef) override
    {
        // The screen reports the company as a number and failure as a negative one. So -1 becomes
        // an empty optional, while 0 and 12 are returned as they are.
        const int empresa = tela_->Carregar(ParcelaRef, complemento_);
        if (empresa < 0) return std::nullopt;
        return empresa;
    }
    std::int32_t RetornoParcelaRef() const override { return tela_->RetornoParcelaRef(); }
    int QuantidadeParcelas() const override { return tela_->QuantidadeParcelas(); }
    void ReorganizarParcelas(bool SomenteValores, const qv::registro::TTotaisParcelamento& t) override
    {
        // The totals structure is spread into positional arguments, so this order has to follow
        // the parameters of the screen's method.
        tela_->ReorganizarParcelas(SomenteValores, t.Produtos, t.Desconto, t.DescontoFinanceiro, t.Juros, t.Frete, t.Despesa);
    }
    void ReorganizarParcelasImpostosNF(Currency d) override { tela_->ReorganizarParcelasImpostosNF(d); }
    void AtualizarTiposDocumento() override { tela_->AtualizarDados(); }
    void SetEmpresa(const std::string& Nome, const std::string& TipoDocumentoPadrao, const std::string& PrazoPadrao,
                    const std::string& DiaFiado) override
    {
        tela_->SetNomeEmpresa(Nome);
        tela_->SetTipoDocumentoEmpresa(TipoDocumentoPadrao, PrazoPadrao);
        tela_->SetDiaFiado(DiaFiado);
    }
    void SetOrcamentoOrdemCompra(std::int32_t orcamento, std::int32_t ordem) override
    {
        tela_->OrcamentoRef = orcamento;
        tela_->OrdemCompraRef = ordem;
    }
    void PreencherRegistroParcela(TClassRegistroCompleto& r, const std::string& tributacao, std::int32_t empresa) override
    {
        // The interface gives taxation before company; the screen wants the complement tab, then
        // company, then taxation.
        tela_->PreencherRegistroParcela(r, complemento_, empresa, tributacao);
    }
    void ValidarSeriesVenda(TClassRegistroCompleto& r) override { tela_->ValidarSeriesVenda(r, false); }
    bool Gravar(TClassRegistroCompleto& r) override { return tela_->Gravar(r); }
    void Focar() override
    {
        if (tela_->cbxTipoDocumentoDescrIcao) tela_->cbxTipoDocumentoDescrIcao->setFocus();
    }
    // Replaces the installments of this tab with those of another document. campoTipo and
    // campoModelo name the source columns that hold the record's type and model, since these
    // differ from one document to another. The walk leaves an active source at its end.
    void ImportarParcelasDocumento(qv::MemTable& origem, const std::string& campoTipo, const std::string& campoModelo) override
    {
        // The table has to exist before a reference to it is taken on the next line.
        tela_->GarantirTabelaParcelas();
        qv::MemTable& t = tela_->TabelaParcelas();
        t.checkBrowseMode();
        // The old rows go even when the source turns out to be inactive, so that case ends with an
        // empty list.
        t.emptyTable();
        if (origem.active())
            for (origem.first(); !origem.eof(); origem.next()) {
                const int numero = origem.fieldIndex("NumeroParcela");
                // A row without an installment number is not an installment and is left out.
                if (numero < 0 || origem.value(numero).isNull()) continue;
                t.append();
                for (const char* c : {"ValorOriginal", "Valor", "Documento", "Vendedor_Ref", "NumeroParcela", "TipoDocumento_Ref",
                                      "Vencimento", "TipoDocumento_Desc", "Empresa_Razao", "Vendedor_Nome", "Prazo", "Banco_Ref",
                                      "Banco_Desc", "Transportadora_Ref", "Obs", "PlanoContas_Ref", "PlanoContas_Desc"}) {
                    const int i = origem.fieldIndex(c);
                    // A column is copied just when both tables have it, so documents with fewer
                    // columns can be imported; the fields not copied stay as append left them.
                    if (i >= 0 && t.fieldIndex(c) >= 0) t.field(c).setValue(origem.value(i));
                }
                if (origem.fieldIndex(campoTipo) >= 0) t.field("TipoRegistro").setAsString(origem.field(campoTipo).asString());
                if (origem.fieldIndex(campoModelo) >= 0) t.field("ModeloRegistro").setAsString(origem.field(campoModelo).asString());
                t.post();
            }
        // The visible list is rebuilt once, after the last row, and also when nothing was
        // imported.
        tela_->AtualizarListaParcelas();
    }

private:
    QPointer<TfrmRegistroParcela> tela_;
    // Not owned. It must outlive the calls to Carregar and PreencherRegistroParcela, which pass it
    // on.
    TfrmRegistroComplemento* complemento_;
};

} // namespace

// Gives the record screen its two tab builders. They are matched by position, items first and
// installments second, and each call makes a new adapter owned by the caller.
TFabricaAbasRegistro FabricaAbasTelas()
{
    return {[](TfrmPadrao* dono, TfrmRegistroComplemento* c) -> std::unique_ptr<IAbaItensRegistro> {
                return std::make_unique<TAbaItensTela>(dono, c);
            },
            [](TfrmPadrao* dono, TfrmRegistroComplemento* c) -> std::unique_ptr<IAbaParcelasRegistro> {
                return std::make_unique<TAbaParcelasTela>(dono, c);
            }};
}

// TfrmPDV: the point of sale's sale screen. One guided flow of four steps (customer, items,
// order header, installments) over the commercial record's own tabs, which it hosts, chains
// together and never edits itself; a side panel shows the running totals, kept in whole cents;
// the advance button (F2) moves the flow on and, on the installments, saves the sale through the
// installed save (uGravacaoVendaPDV.h). The main menu opens it for a new sale (Zerar) or for a
// stored sale (CarregarRegistro), which stays locked on the server until the next reset.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "currency.h"
#include "uComponentes.h"
#include "uFrmPadrao.h"

class TfrmEmpresa;
class TfrmRegistroProduto;
class TfrmRegistroComplemento;
class TfrmRegistroParcela;
class TfrmRegistroConsulta;
class TDmRegistroCompleto;
class TFuncoesAdicionais;
class TClassRegistroCompleto;
class TImpressaoVenda;
class IAbaNotaFiscal;

class TfrmPDV : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmPDV(QWidget* owner = nullptr);
    ~TfrmPDV() override;

    // ---- the flow ----
    void Zerar();
    void MudarParaEmpresa();
    void MudarParaProduto();
    void MudarParaComplemento();
    void MudarParaParcela();
    void lblLateralAvancarClick(QObject* Sender);
    // Keys routed by the main window (Qt key codes): F2 advances.
    void FormKeyUp(QObject* Sender, int Key);
    void lvwEmpresaKeyUp(QObject* Sender, int Key);
    void lblEmpresaProdutoClick() { MudarParaEmpresa(); }
    void lblProdutoParcelaClick() { MudarParaProduto(); }
    void lblParcelaComplementoClick() { MudarParaComplemento(); }

    // ---- totals (the hosted tabs call it after each change) ----
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override;
    // Spreads the installments' discount, freight and expenses over the items of the record
    // about to be saved; false (with "Desconto maior que o valor dos produtos." shown) when
    // something could not be placed: the save must stop.
    bool RateamentoDesconto_Frete_Despesa(TClassRegistroCompleto& Registro);
    void AtualizarDados() override;

    // ---- stock location ----
    void AtualizarEstoqueProdutos();
    void CarregarEstoquePDV();
    void cbxEstoquePDVChange();

    // ---- stored sale ----
    // Picks a stored sale, locks it for the session user and loads it; a sale that may not be
    // continued here is refused with its alert and leaves an empty new sale.
    void CarregarRegistro();
    // The row the operator picked in the stored-sale list.
    struct TVendaEscolhida {
        std::string Origem;
        std::int32_t Parcela_Ref = 0;
        std::int32_t Referencia = 0;
    };
    // How the sale is picked: by default the pick list shown modally with its quick search
    // ("Data Cadastro" = "2023-06-28"); false when the operator confirmed no row.
    static std::function<bool(TfrmPDV&, TVendaEscolhida&)>& EscolherVenda();
    // What a reset did not manage to release (retried at the next reset).
    const std::vector<std::int32_t>& LiberacoesPendentes() const { return FLiberacoesPendentes; }

    // ---- printing ----
    // The order of a sale saved on the server (reference as text) or offline (local
    // reference), with the report of the order phase when one is given.
    void Imprimir(const std::string& vReferenciaReg, const std::string& vFase);
    void ImprimirRegistroLocal(std::int32_t Referencia, const std::string& vFase);
    TImpressaoVenda* Impressao = nullptr;

    // ---- comanda prompt ("Imprimir Comanda") ----
    // Clears the number, shows the prompt and puts the focus in it.
    void ImprimirComanda();
    // Enter: prints the open comanda of the typed number ("Comanda não encontrada." when it has
    // no item with a quantity, the prompt then stays). Esc: hides the prompt.
    void lblComandaImprimirClick();
    void lblComandaAbortaClick();
    QFrame* rtgComanda = nullptr;
    QLabel *lblComandaTitulo = nullptr, *lblComandaInstrucao = nullptr;
    QLineEdit* edtComanda = nullptr;
    TLabelClicavel *lblComandaAborta = nullptr, *lblComandaImprimir = nullptr;

    // The save overlay "Finalizando Venda.. Aguarde." over the whole sale screen, or hidden.
    void MostrarFinalizacao(bool mostrar);

    // A field of the customer row selected in the first step ("" when none).
    std::string CampoCliente(const std::string& nome);

    // ---- state ----
    Currency TotalVenda() const { return FTotal; }
    const std::string& ChaveVenda() const { return FChaveVenda; }
    std::int32_t ReferenciaLocal() const { return FReferenciaLocal; }
    std::int32_t FEmpresaCodigo = 0;
    std::int32_t RegistroRefImportado = 0;
    double ValorInicialRegistroAtual = 0;
    std::int32_t FEstoqueProdutos = 1;
    // A printout of this screen is running (its own job: a reset never touches it).
    bool isGerandoRelatorio() const;

    // ---- hosted screens ----
    TfrmEmpresa* fEmpresa = nullptr;
    TfrmRegistroProduto* fRegistroProduto = nullptr;
    TfrmRegistroComplemento* fRegistroComplemento = nullptr;
    TfrmRegistroParcela* fRegistroParcela = nullptr;
    TfrmRegistroConsulta* fRegistroConsulta = nullptr;
    // The invoice data that goes with the sale, on the hidden tab tbiNotaFiscal.
    std::unique_ptr<IAbaNotaFiscal> fRegistroNotaFiscal;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompletoValida;

    // ---- components ----
    QTabWidget* tbcDados;
    QWidget *tbiEmpresa, *tbiProduto, *tbiParcela, *tbiComplemento, *tbiNotaFiscal;
    QWidget *lytTbiProduto, *lytTbiComplemento, *lytTbiParcela;
    TLabelClicavel* lblEmpresaAdicionar;   // "Click AQUI ou pressione ENTER para adicionar Empresa"
    TLabelClicavel *lblEmpresaProduto, *lblEmpresaComplemento, *lblEmpresaParcela;
    TLabelClicavel *lblProdutoComplemento, *lblProdutoParcela, *lblParcelaComplemento;
    QComboBox* cbxEstoquePDV;
    QLabel* lblEstoquePDV;
    QFrame *rtgLateral, *rtgInformacao, *rtgLateralAvancar, *rtgFinalizacao;
    TLabelClicavel* lblLateralAvancar;
    QLabel *lblLateralAvancarTecla, *lblFinalizacao;
    QLabel *lblSubTotalValor, *lblDescontoValor, *lblTotalValor, *lblFreteDespValor, *lblJurosValor, *lblVolumesValor,
        *lblDescFinanceiroValor;
    QLabel *lblPedido, *lblDataVenda, *lblVendedor, *lblTipoComissao, *lblRentItem, *lblRentTotal, *lblTipoVenda,
        *lblValorImpostos, *lblValorTotalImpostos;

    // The edition's accent colour and the advance button's colours.
    static QColor CorEdicao();
    static QColor CorAvancar() { return QColor::fromRgba(0xFFB8860Bu); }
    static QColor CorGravar() { return QColor::fromRgba(0xFF556B2Fu); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void DefinirAvancar(const QString& texto, const QColor& cor);
    void AplicarRegraVendedor();
    bool ClienteSelecionado();
    void LiberarImportado();
    // Logs and says which part of the sale (`parte`, in the shop's words) could not be read.
    void AvisarParteNaoCarregada(const std::string& parte, const std::string& motivo);
    void Montar();
    void MontarComanda();

    Currency FTotal;
    bool FCalculando = false;
    std::string FChaveVenda;
    std::int32_t FReferenciaLocal = 0;
    std::vector<std::int32_t> FLiberacoesPendentes;
};

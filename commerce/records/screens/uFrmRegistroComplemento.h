// TfrmRegistroComplemento: the header and complement tab of records, quotes, purchase orders and
// the quick sale. It keeps no record of its own: its owner reads the values through the Retorno*
// functions and writes them through the Set* ones; every change that affects the totals calls
// the owner's CalculoValorTotal. Tabs: "Dados Gerais", "Dados Adicionais" (bag, unloading and
// weighing charges of purchase-side records), "Duplicação" and "Centro de Custo".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classRegistroCentroCusto.h"
#include "currency.h"
#include "datetime.h"
#include "uCadastrosComplemento.h"
#include "uFrmPadrao.h"
#include "uFrmRegistroCentroCustoFrame.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class TDmBanco;
class TDmPlanoContas;
class TDmRegistroCompleto;

class TfrmRegistroComplemento : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmRegistroComplemento(QWidget* owner = nullptr);
    ~TfrmRegistroComplemento() override;

    // ---- values read by the owner
    TDateTime RetornoDataEmissao() const;
    TDateTime RetornoDataPrevisaoEntrega() const;
    TDateTime RetornoCompetencia() const;
    std::string RetornoDescricao() const;
    std::string RetornoDocumento() const;
    std::int32_t RetornoEmpresaRef() const { return Empresa_Ref; }
    Currency RetornoValor() const;
    Currency RetornoJuros() const;
    std::string RetornoStrJuros() const;
    Currency RetornoDesconto() const;
    std::string RetornoStrDesconto() const;
    Currency RetornoDescontoFinanceiro() const;
    Currency RetornoFrete() const;
    Currency RetornoDespesas() const;
    std::int32_t RetornoFreteTipoRef() const;
    std::int32_t RetornoTransportadoraRef() const;
    std::int32_t RetornoVendedorRef() const;
    std::string RetornoTipoComissao() const;
    double RetornoComissaoVendedor() const;
    std::int32_t RetornoVendedorAuxiliarRef() const;
    std::string RetornoTipoComissaoAuxiliar() const;
    double RetornoComissaoVendedorAuxiliar() const;
    std::int32_t RetornoBancoRef() const;
    std::string RetornoBancoDescricao() const;
    std::int32_t RetornoPlanoContasRef() const;
    std::string RetornoPlanoContasDescricao() const;
    std::int32_t RetornoTabelaProdutoRef() const { return TabelaProduto_Ref; }
    std::string RetornoObs() const;
    std::string RetornoOrdemCompra() const;
    std::string RetornoFasePdv() const;
    std::string RetornoTipoDuplicacao() const;
    std::string RetornoMovimentaFinanceiro() const;
    std::string RetornoMovimentaEstoque() const;
    std::int32_t RetornoEstoqueReferencia() const { return FEstoqueReferencia == 0 ? 1 : FEstoqueReferencia; }
    std::int32_t RetornoSacariaEmpresaRef() const;
    Currency RetornoSacariaValor() const;
    std::int32_t RetornoDescargaEmpresaRef() const;
    Currency RetornoDescargaValor() const;
    std::int32_t RetornoBalancaEmpresaRef() const;
    Currency RetornoBalancaValor() const;
    std::string RetornoNumeroParcelasDuplicacao() const;

    // ---- values written by the owner
    void SetDataEmissao(TDateTime Data);
    void SetDataPrevisaoEntrega(TDateTime Data);
    void SetCompetencia(TDateTime Data);
    void SetDescricao(const std::string& Descricao);
    void SetDocumento(const std::string& Documento);
    void SetEmpresaRef(std::int32_t EmpresaRef) { Empresa_Ref = EmpresaRef; }
    void SetValor(Currency Valor);
    void SetJuros(const std::string& StrJuros, Currency Juros);
    void SetDesconto(const std::string& StrDesconto, Currency Desconto);
    void SetDescontoFinanceiro(Currency DescontoFinanceiro);
    void SetFrete(Currency Frete);
    void SetDespesas(Currency Despesa);
    void SetFreteTipoRef(std::int32_t FreteTipoRef);
    void SetTransportadoraRef(std::int32_t TransportadoraRef);
    void SetVendedorRef(std::int32_t VendedorRef);
    void SetVendedorOrcamentoPDV(std::int32_t VendedorRef);
    void SetVendedorAuxiliarRef(std::int32_t VendedorRef);
    void SetBancoRef(std::int32_t BancoRef);
    void SetPlanoContasRef(std::int32_t PlanoContasRef);
    bool SetTabelaProdutoRef(std::int32_t TabelaProdutoRef);
    void SetObs(const std::string& Obs);
    void SetOrdemCompra(const std::string& Valor);
    void SetFasePdv(const std::string& FasePdv);
    void SetTipoDuplicacao(const std::string& TipoDuplicacao);
    void SetPerfilMovimentacao(const std::string& AMovimentaFinanceiro, const std::string& AMovimentaEstoque);
    void SetEstoqueReferencia(std::int32_t AEstoqueRef);
    void SetSacariaEmpresaRef(std::int32_t EmpresaRef);
    void SetSacariaValor(Currency Valor);
    void SetDescargaEmpresaRef(std::int32_t EmpresaRef);
    void SetDescargaValor(Currency Valor);
    void SetBalancaEmpresaRef(std::int32_t EmpresaRef);
    void SetBalancaValor(Currency Valor);
    void SetNumeroParcelasDuplicacao(const std::string& Numero);

    std::int32_t VendedorOrcamentoPDV() const { return FVendedorOrcamentoPDV; }
    // Called whenever the stock location or the movement profile changes.
    std::function<void()> OnEstoqueChange;

    // ---- other operations
    void RepasseFrmPadrao(TfrmPadrao* Funcao) { FfrmPadrao = Funcao; }
    void RepasseFrmRegistroParcela(IAjusteVencimento* Funcao) { FfrmRegistroParcela = Funcao; }
    void RepasseFrmOrcamentoParcela(IAjusteVencimento* Funcao) { FfrmOrcamentoParcela = Funcao; }
    void RepasseFrmOrdemCompraParcela(IAjusteVencimento* Funcao) { FfrmOrdemCompraParcela = Funcao; }
    void SetarFreteExterno(const std::string& TipoRegistro, const std::string& ModeloRegistro, std::int32_t VinculadoRegistro_Ref);
    void SetValorMinimoTotal(Currency ValorMinimo, bool VerificaValorMinimo);
    void SetNomeEmpresa(const std::string& nome);
    void SetVisualizar(bool Visualizar);
    void Zerar();
    void AtualizarDados() override;
    double DescontoMaximoTotal() const { return FDescontoMaximoTotal; }

    // ---- cost centres
    void AdicionarCentroCusto(std::int32_t Referencia, const std::string& Codigo, double Percentual, const std::string& Descricao);
    void lblbtnCentroCustoInserirClick();
    void lblbtnCentroCustoExcluirClick();
    void LimparCentroCusto();
    // The record's stored shares; false (and no share listed) when they could not be read.
    bool CarregarCentroCusto(std::int32_t FRegistroRef);
    // The shares for the save (the caller owns the list); all or nothing: throws
    // std::invalid_argument naming the row whose percentage is no number.
    std::unique_ptr<TListaObjetos<TClassRegistroCentroCusto>> RetornarCentroCusto();
    bool ValidarCentroCustoPercentual(bool isMensagem);
    // The refusal of the first amount input whose text is no number ("24.95" would be read as
    // nothing), naming the input; empty when every one reads.
    std::string RecusaValorDigitado() const;
    std::vector<TRegistroCentroCustoFrame> ListaRegistroCentroCustoFrame;

    // ---- handlers (leaving an input, changing a combo)
    void edtDataEmissaoExit();
    void edtDataPrevisaoEntregaExit();
    void edtValorExit();
    void edtFreteExit();
    void edtDespesaExit();
    void edtStrJurosExit();
    void edtStrDescontoExit();
    void edtDescontoFinanceiroExit();
    void edtDescricaoExit();
    void cbxFreteTipoChange();
    void CalcularFretePorTipo();
    void ConsultarEmpresaAdicional(const std::string& Tipo, bool Silencioso);

    // ---- controls
    QTabWidget* tbcComplemento;
    QDateEdit *edtDataEmissao, *edtDataPrevisaoEntrega, *edtCompetencia;
    QLineEdit *edtDescricao, *edtDocumento, *edtValor, *edtStrJuros, *edtStrDesconto, *edtDescontoFinanceiro, *edtFrete,
        *edtDespesa, *edtOrdemCompra;
    QComboBox *cbxVendedor, *cbxVendedorAuxiliar, *cbxFreteTipo, *cbxTransportadora, *cbxClassificacaoConta, *cbxBanco,
        *cbxFase, *cbxPerfilMovimentacao, *cbxTipoDuplicacao;
    QPlainTextEdit* memObservacao;
    QLineEdit *edtSacariaEmpresa, *edtSacariaRazao, *edtSacariaValor;
    QLineEdit *edtDescargaEmpresa, *edtDescargaRazao, *edtDescargaValor;
    QLineEdit *edtBalancaEmpresa, *edtBalancaRazao, *edtBalancaValor;
    QLineEdit* edtNumeroParcelas;
    QListWidget* lbRegistroCentroCusto;
    QLabel* lblPercentualTotal;
    QWidget *tabDadosGerais, *tabDadosAdicionais, *tabDuplicacao, *tabCentroCusto;

    // Parallel reference lists of the combos.
    std::vector<std::int32_t> RefVendedor, RefClassificacaoConta, RefBanco, RefFreteTipo, RefTransportadora;
    int VendedorPadrao = -1;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;

    // The fill routines of the combos (also used in local base mode on the mirror tables).
    void PreencherVendedores(const std::vector<TVendedorComplemento>& linhas);
    void PreencherPlanoContas();
    void PreencherBancos();
    void PreencherFretesTipo(const std::vector<TOpcaoCadastro>& linhas);
    void PreencherTransportadoras(const std::vector<TOpcaoCadastro>& linhas);
    void CarregarFases();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The screen, built part by part (in this order, by the constructor).
    void criarAbaDadosGerais();
    void criarAbaDadosAdicionais();
    void criarAbaDuplicacao();
    void criarAbaCentroCusto();
    void ligarEntradas();
    // Below 500 pixels of height the content fills the tab; otherwise it is centred at 544 x 509.
    void AjustarLayout();
    void Recalcular();
    void AlterouEstoque();
    QLineEdit* novaEntrada(QWidget* pai, const char* nome, bool moeda, bool percentual);
    Currency valorDe(const QLineEdit* e) const;
    // The amount inputs read by this screen (not bound to a record field), with their captions.
    std::vector<std::pair<QLineEdit*, const char*>> entradasDeValor() const;
    // Said when an amount input is left with a text that is no number ("24.95"): the text stays
    // as typed, for the user to mend; false then.
    bool conferirValorDigitado(QLineEdit* e);
    Currency percentualDe(const QLineEdit* e, Currency base) const;
    void conferirLimiteDesconto(QLineEdit* campo);
    void selecionarPorRef(QComboBox* cbx, const std::vector<std::int32_t>& refs, std::int32_t ref);
    std::int32_t refSelecionada(const QComboBox* cbx, const std::vector<std::int32_t>& refs) const;
    const TVendedorComplemento* vendedor(std::int32_t ref) const;
    void empresaAdicional(const std::string& Tipo, QLineEdit*& codigo, QLineEdit*& razao) const;
    void carregarFretesTipo();
    void carregarPlanoContas();

    TfrmPadrao* FfrmPadrao = nullptr;
    IAjusteVencimento* FfrmRegistroParcela = nullptr;
    IAjusteVencimento* FfrmOrcamentoParcela = nullptr;
    IAjusteVencimento* FfrmOrdemCompraParcela = nullptr;
    std::int32_t FEstoqueReferencia = 1;
    std::int32_t FVendedorOrcamentoPDV = 0;
    std::int32_t TabelaProduto_Ref = 0;
    std::int32_t Empresa_Ref = 0;
    double FDescontoMaximoTotal = 0;
    std::string FTipoRegistro = "C";
    std::string FModeloRegistro = "IT";
    // The class a new record starts with: the first of its kind's, none for a return (a return
    // from a customer is no supplier's bill, a return to a supplier no sale: the user picks it).
    int ClassificacaoInicial() const;
    std::vector<TVendedorComplemento> vendedores_;
    std::unique_ptr<TDmBanco> DmBanco;
    std::unique_ptr<TDmPlanoContas> DmPlanoContas;
};

// TfrmRegistroNotaFiscal: the "Nota Fiscal" page of the commercial record screen. It shows the
// invoice header of the record being edited (inputs bound by name to the record data module's
// invoice row), the state of the invoice set-up logic (TRegistroNotaFiscal: combos, totals,
// volumes), the goods and services totals strips, the observation panel and the issue command
// "Emitir NF" with its restriction panel. It has no tax logic of its own.
//
// The record screen hands it its sibling tabs (RepasseFrm...), runs the set-up through Calcular,
// asks PreencherRegistroNotaFiscal for the invoice before saving, and is pressed by "Emitir NF"
// through GravarRegistro. Stored invoices are shown read-only by CarregarDadosNFGravada.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <string>

#include <QFrame>
#include <QLabel>

#include "uFrmPadrao.h"
#include "uHostNotaFiscal.h"
#include "uVerificacaoRegistro.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QScrollArea;
class QGroupBox;
class QGridLayout;
class TDmRegistroCompleto;
class TRegistroNotaFiscal;
class TClassRegistroCompleto;
class TfrmEmpresa;
class TfrmRegistroComplemento;
class TfrmRegistroParcela;
class TfrmRegistroProduto;
struct TComboAba;
namespace qv {
class MemTable;
}

// The payment execution of a record ("Executado" of its installments), read before an invoice of
// a return may refer to it. Installed by the record screen commands; until then the read
// refuses (TLeitura::Falhou) and the reference is not accepted.
class IExecucaoPagamentoRegistro {
public:
    virtual ~IExecucaoPagamentoRegistro() = default;
    // Sim: the record was executed; Nao: it was not; Falhou: the read did not go through.
    virtual qv::registro::TLeitura Executado(std::int32_t RegistroRef) = 0;
};
void DefinirExecucaoPagamentoRegistro(std::shared_ptr<IExecucaoPagamentoRegistro> execucao);   // nullptr: the default
IExecucaoPagamentoRegistro& ExecucaoPagamentoRegistro();

class TfrmRegistroNotaFiscal : public TfrmPadrao, public IHostNotaFiscal {
    Q_OBJECT
public:
    // `registro`: the record data module whose invoice row, items and installments the tab works
    // on; nullptr makes one owned by the tab. `baseLocal`: the set-up reads the local mirrors.
    explicit TfrmRegistroNotaFiscal(QWidget* owner = nullptr, TDmRegistroCompleto* registro = nullptr, bool baseLocal = false);
    ~TfrmRegistroNotaFiscal() override;

    // ---- hand-over of the sibling screens
    void RepasseFrmPadrao(TfrmPadrao* frm) { FfrmPadrao = frm; }
    void RepasseFrmEmpresa(TfrmEmpresa* frm) { FfrmEmpresa = frm; }
    void RepasseFrmComplemento(TfrmRegistroComplemento* frm) { FfrmComplemento = frm; }
    void RepasseFrmParcela(TfrmRegistroParcela* frm) { fRegistroParcela = frm; }
    void RepasseFrmProduto(TfrmRegistroProduto* frm) { fRegistroProduto = frm; }
    // Another source of the customer row, observation and installments summary than the
    // handed-over screens (a host without them); nullptr: the screens.
    void DefinirHost(IHostNotaFiscal* host) { hostExterno_ = host; }

    // ---- what the owning record screen gives
    // Its save button handler, pressed by "Emitir NF" with the issue label as sender.
    std::function<void(QObject* Sender)> GravarRegistro;
    // Whether an installment of the record has a bank slip in a remittance.
    std::function<qv::registro::TLeitura(std::int32_t ParcelaRef)> BoletoVinculado;
    // The record's Parcela_Ref (its main row); 0 when none.
    std::function<std::int32_t()> ParcelaRef;
    // The server reachability test for model 55; default: the cached test of the session's company.
    std::function<bool()> ServidorAcessivel;

    // ---- state
    TDmRegistroCompleto* DmRegistroCompleto;
    bool IsEmissaoNF = false;
    TRegistroNotaFiscal& Logica() { return *logica_; }
    qv::MemTable& TabelaNF();
    std::string ModeloNF() const;

    // ---- operations of the record and invoice screens
    void Zerar();
    void SetVisualizar(bool Visualizar);
    void HabilitarEmissaoNF(bool Habilitar);
    void SetNomeEmpresa(const std::string& Nome);
    // The set-up, in order; throws with the step's message. The tab shows its state afterwards
    // in every case.
    void Calcular(const std::string& TipoRegistro, const std::string& ModeloRegistro, const std::string& ModeloNF,
                  std::int32_t EmpresaRef, std::int32_t TransportadoraRef);
    // Loads a stored invoice (the row of the invoice list) for viewing; only the first is read.
    void CarregarDadosNFGravada(qv::MemTable* FDSNotaFiscal, qv::MemTable* FDSItem, qv::MemTable* FDSParcelas);
    // Adds the tab's invoice to the record being saved; throws with the message when it cannot
    // (the save then stops: nothing half-filled is sent).
    void PreencherRegistroNotaFiscal(TClassRegistroCompleto& ClassRegistroCompleto);
    void Rectangle1Resize();
    bool isNFEmitir() const;

    // ---- look-ups and checks
    void BuscarIntermediador(bool Mostrar);
    bool BuscarNotaFiscalReferenciada(bool Mostrar);
    void ValidarNotaFiscalDevolucao();
    bool isCreditoReferenciado() const;
    void AdicionarRestricaoNF(const std::string& Texto);
    // The lines in red in the restriction panel, which is shown (what was there before goes).
    void MostrarRecusa(const std::vector<std::string>& Linhas);
    std::vector<std::string> LinhasRestricao() const;

    // ---- handlers
    void lblEmitirNFClick(QObject* Sender);
    void lblbtnRestricaoNFFecharClick();
    void lblbtnObsNFClick();
    void lblIncluirObservacaoNFClick();
    void lblbtnObservacaoNFOKClick();
    void lblbtnObservacaoNFCancelaClick();
    void edtSeguroNotaExit();
    void edtIntermediador_RefExit();
    void Label38Click();
    void Label39Click();

    // Redraws the inputs, combos and totals from the logic's state (and shows its alerts).
    void MostrarEstado();

    // ---- IHostNotaFiscal (the handed-over screens, or the host given)
    bool Cliente(std::int32_t referencia, TClienteNotaFiscal& cliente) override;
    std::string RetornoObs() override;
    void SetObs(const std::string& linha) override;
    std::string ResumoParcelas() override;
    std::int32_t RetornoReferencia() override;

    // ---- components
    QFrame *Rectangle1, *Rectangle3, *rtgEmitirNF, *rtgbtnObsNF;
    QLabel *lblTitulo, *lblDataSaida;
    TLabelClicavel *lblEmitirNF, *lblbtnObsNF;
    QScrollArea* ScrollBox1;
    QLineEdit *edtReferencia, *edtDataCadastro, *edtDataSaida, *edtModelo, *edtSerie, *edtNumero, *edtEmpresa_Ref,
        *edtEmpresa_Desc, *edtSeguroNota, *edtIntermediador_Ref, *edtIntermediador_Desc, *edtNotaFiscalReferenciada,
        *edtVol_Quantidade, *edtVol_Marca, *edtVol_Numeracao, *edtVol_Especie, *edtVol_PesoBruto, *edtVol_PesoLiquido,
        *edtChave;
    QLineEdit *edtCst_Icms_Servico, *edtAliquota_ICMS_Servico, *edtBaseCalculo_Icms_Servico, *edtCst_Pis_Servico,
        *edtAliquota_PIS_Servico, *edtBaseCalculo_PisCofins_Servico, *edtCst_Cofins_Servico, *edtAliquota_COFINS_Servico;
    QComboBox *cbxCfopDescricao, *cbxTipoNotaFiscal, *cbxTipoOperacao, *cbxVeiculo, *cbxFretePorConta,
        *cbxPresencaConsumidor, *cbxTipoConsumidor, *cbxFinalidade, *cbxTipoCredito, *cbxTipoDebito, *cbxCodigo_Consumo,
        *cbxTipo_Ligacao, *cbxGrupo_Tensao, *cbxReterIss, *cbxReterPisCofins;
    QLabel *lblTipoCredito, *lblTipoDebito;
    QGroupBox *GroupBoxServicos, *GroupBoxNFServicos;
    QScrollArea *HorzScrollBoxTotais, *HorzScrollBoxTotaisServico;
    QFrame *pnlTotais, *pnlTotaisServico;
    QLabel *lblTValorTotal, *lblTValor_Total_Produtos, *lblValorIss;
    QFrame* rtgRestricaoNF;
    QListWidget* lvwRestricaoNF;
    TLabelClicavel* lblbtnRestricaoNFFechar;
    QFrame* rtgObservacaoNF;
    QPlainTextEdit* memObservacaoNF;
    TLabelClicavel *lblIncluirObservacaoNF, *lblbtnObservacaoNFOK, *lblbtnObservacaoNFCancela;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void criarTela();   // the parts below, in this order
    void criarBarraTitulo();
    QGridLayout* criarAreaEdicao();
    void criarGrupoVolume(QGridLayout* g);
    void criarGruposServicos(QGridLayout* g);
    void criarFaixasTotais();
    void criarPaineis();
    // The CFOP registry made available (created, then before every record).
    void CarregarCfops();
    QLabel* totalLabel(QWidget* pai, QGridLayout* g, int coluna, const char* legenda, const std::string& nome);
    void ligarCombo(QComboBox* cbx, TComboAba& estado, std::function<void()> handler);
    void mostrarCombo(QComboBox* cbx, const TComboAba& estado);
    void mostrarPainel(QFrame* painel);
    void limparTravas();
    void travar(QWidget* w);
    // Runs a panel button's body once at a time (busy flag on the label's tag).
    void painel(QObject* botao, const std::function<void()>& corpo);
    std::int32_t parcelaRef() const;

    TfrmPadrao* FfrmPadrao = nullptr;
    TfrmEmpresa* FfrmEmpresa = nullptr;
    TfrmRegistroComplemento* FfrmComplemento = nullptr;
    TfrmRegistroParcela* fRegistroParcela = nullptr;
    TfrmRegistroProduto* fRegistroProduto = nullptr;
    IHostNotaFiscal* hostExterno_ = nullptr;
    std::unique_ptr<TDmRegistroCompleto> dmProprio_;
    std::unique_ptr<TRegistroNotaFiscal> logica_;
    std::vector<QWidget*> travados_;   // made read-only by a stored invoice
    std::map<std::string, QLabel*> totais_;
    bool mostrando_ = false;
    std::size_t alertasMostrados_ = 0;
};

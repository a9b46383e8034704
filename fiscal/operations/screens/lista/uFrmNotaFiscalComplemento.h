// TFrmNotaFiscalComplemento: a new NF-e (model "55") tied to an authorised invoice, in two kinds.
// "Nota Fiscal Referenciada" (AbrirNFReferenciada) documents as an NF-e a sale already made with
// an NFC-e: recipient and items copied, items fixed, CFOP 5.929/6.929 by the recipient's state,
// the recipient may be changed through the "Empresa" picker. "Nota Fiscal Complementar"
// (AbrirNFVinculada) complements an NF-e: header and items copied with every amount zeroed, so
// that only the amounts to complement are typed; items may be replaced by one line named after
// a CFOP. Either way "Emitir NF" saves a new record holding the new invoice, asks the server to
// issue and mail it, offers the DANFE, or opens the fiscal log when it was not authorised.
#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "currency.h"
#include "uFrmPadrao.h"

class QVBoxLayout;
class TClassRegistroCompleto;
class TDmCfop;
class TDmRegistroCompleto;
class TDmRegistroFiscal;
class TValidacaoFiscal;

class TFrmNotaFiscalComplemento : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmNotaFiscalComplemento(QWidget* owner = nullptr);
    ~TFrmNotaFiscalComplemento() override;

    // ---- openers: false when the invoice was not found (nothing shown)
    bool AbrirNFReferenciada(std::int32_t RefNf);
    bool AbrirNFVinculada(std::int32_t RefNf);

    void Zerar();
    // Every item's operation: the CFOP for the state of the recipient picked.
    void AjustarCfopNFReferenciada(const std::string& EstadoDestinatario);

    // ---- handlers
    void btnEditEmpresa_RefClick();
    void lblEmitirNFClick();
    void lblbtnIncluirProdutoClick();
    void lblbtnExcluirProdutoClick();
    void lblDadosAuxiliaresClick();
    void lblbtnDadosAuxiliaresFecharClick();
    void edtItemCst_IcmsEnter() { TotalizarNota(); }
    // Enter (13) or 19 released in an item input moves the focus along the item inputs.
    void edtItemKeyUp(QWidget* edt, int Key);
    void edtItemExit(QWidget* edt);

    void TotalizarNota();
    void CalcularTotalItem();

    // The CFOP for a recipient's state: "6.929" for another state than the own, else "5.929".
    static std::string CfopDestinatario(const std::string& Estado, const std::string& UFProprio);

    // ---- data modules and state
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::unique_ptr<TDmCfop> DmCfop;
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
    std::unique_ptr<TValidacaoFiscal> FValidacaoFiscal;
    bool isSimples = false;
    bool IsEmissaoNF = false;
    std::string UFProprio;

    qv::MemTable& Cabecalho();     // the new invoice's header
    qv::MemTable& Itens();         // its item rows
    qv::MemTable& Referenciada();  // the invoice referenced or complemented

    // ---- components
    QLabel* lblTitulo;
    QFrame* rtgTitulo;
    QDateEdit* edtDataCadastro;
    QLineEdit *edtEmpresa_Ref, *edtEmpresa_Desc, *edtModelo, *edtSerie, *edtNumero, *edtChaveReferenciada;
    QToolButton* btnEditEmpresa_Ref;
    QComboBox* cbxCfopDescricao;
    QWidget* pnlCabecalhoItem;
    QTableView* lvwRegistroItem;
    QWidget* rtgItem;   // the item editing area
    QLineEdit *edtItemProduto_Ref, *edtItemProduto_Desc, *edtItemQuantidade, *edtItemValorUnitario, *edtItemValorTotal,
        *edtItemCst_Icms, *edtItemIcms, *edtItemBaseCalculo_Icms, *edtItemValor_Icms;
    QFrame* rtgDadosAuxiliares;
    QLineEdit *edtItemBaseCalculo_Icms_St, *edtItemValor_Icms_St, *edtItemCst_Ipi, *edtItemIpi, *edtItemBaseCalculo_Ipi,
        *edtItemValor_Ipi;
    QPlainTextEdit* edtObs;
    TBotaoComando rtgEmitirNF, btnIncluirProduto, btnExcluirProduto, btnDadosAuxiliares, btnDadosAuxiliaresFechar;
    TLabelClicavel *lblEmitirNF, *lblbtnIncluirProduto, *lblbtnExcluirProduto, *lblDadosAuxiliares,
        *lblbtnDadosAuxiliaresFechar;
    // The totals panel: each value label by its caption ("Valor Total Nota", ...).
    std::map<QString, QLabel*> Totais;

    // How the screen is shown modally (tests replace it; the default shows it in a dialog until
    // it closes).
    static std::function<void(TFrmNotaFiscalComplemento&)>& Mostrar();
    // Closes the screen (the dialog that shows it, or the screen itself).
    void Fechar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The screen, built part by part (in this order, by the constructor).
    void criarTitulo(QWidget* corpo, QVBoxLayout* v);
    void criarCabecalho(QWidget* corpo, QVBoxLayout* v);
    void criarItens(QWidget* corpo, QVBoxLayout* v);
    void criarDadosAuxiliares(QWidget* corpo, QVBoxLayout* v);
    void criarTotais(QWidget* corpo, QVBoxLayout* v);
    void criarBarraEmissao(QWidget* corpo, QVBoxLayout* v);
    void ligarCampos();
    void lerEmpresaPropria();
    bool Abrir(std::int32_t RefNf, bool Referenciada);
    bool LerNotaReferenciada(std::int32_t RefNf);
    void CopiarCabecalho(bool Referenciada);
    // The referenced invoice's items (adjusted) and installments; false, said, when not read.
    bool LerItens(const std::function<void(qv::MemTable&)>& ajustar);
    // Each item row made a new row (no reference, no record) and adjusted; back to the first.
    void AjustarItens(const std::function<void(qv::MemTable&)>& ajustar);
    void MontarListaCfop();
    void CarregarCfopSelecionado();
    // The CFOP row whose code is the combo's (its first seven characters); false when none.
    bool LocalizarCfopCombo();
    bool SelecionarEmpresa();
    std::unique_ptr<TClassRegistroCompleto> MontarRegistroCompleto();
    bool ValidarItem();
    bool GravarRegistro(TClassRegistroCompleto& ORegistroCompleto);
    bool GravarEmitirNota();
    void EnviarEmail(std::int32_t Registro);
    void MostrarItemAtual();
    void HabilitarEdicaoItens(bool sim);
    void HabilitarIncluirCfop(bool sim);
    void FocarItem(QWidget* w);
    std::string ItemCst() const;
    static void PostarSeEditando(qv::MemTable& t);

    QWidget* FDialogo = nullptr;
};

// Registers "Nota Fiscal de Complemento" and "NFe Referenciada a NFCe" on the invoice list: the
// selected invoice is opened in the list's one complement screen, and the list searches again
// once it closes.
void RegistrarNotaFiscalComplemento();

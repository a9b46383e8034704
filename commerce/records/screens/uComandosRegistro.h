// Commands of the record screen that hand a stored record to other parts of the program or act on
// it as a whole: "Emitir Nota Fiscal" (with the server's restriction panel), "Gerar Boleto",
// "Remessa/Retorno Boletos", "Duplicar Registro Selecionado", "Exec./Rec. Data Entrega" and "Imprimir
// Etiqueta". One
// instance per record screen, made on the first command.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <string>

class QDateEdit;
class QFrame;
class QListWidget;
class QWidget;
class TFrmBoleto;
class TfrmRegistroCompleto;
class TfrmRegistroEtiqueta;
class TfrmEntrega;
class TLabelClicavel;
struct TParcelaBoleto;

// The multiple invoice issue screen of the invoice screens ("Emissão Múltipla de Nota Fiscal"): shown
// modally over `dono`; answers whether the whole list is to be searched again. Until it is
// installed the command stays hidden.
using TEmissaoMultiplaNotaFiscal = std::function<bool(QWidget* dono)>;
void DefinirEmissaoMultiplaNotaFiscal(TEmissaoMultiplaNotaFiscal abrir);   // empty: none
bool EmissaoMultiplaNotaFiscalInstalada();

class TComandosRegistro : public QObject {
    Q_OBJECT
public:
    explicit TComandosRegistro(TfrmRegistroCompleto& tela);
    static TComandosRegistro& De(TfrmRegistroCompleto& tela);

    // ---- invoice restrictions
    QFrame* rtgRestricaoNF;
    QListWidget* lvwRestricaoNF;
    TLabelClicavel* lblbtnRestricaoNFFechar;
    // ---- delivery date
    QFrame* rtgDataEntrega;
    QDateEdit* edtExecDataEntrega;
    TLabelClicavel *Label27, *Label28;   // "Cancelar", "Gravar"

    // How the bank-slip screen is shown (tests replace them): one installment's slip, and the
    // remittance and return tabs.
    static std::function<void(TFrmBoleto&, const TParcelaBoleto&)> MostrarEmissaoBoleto;
    static std::function<void(TFrmBoleto&)> MostrarRemessaRetorno;
    // How the label screen is shown for a record (tests replace it; the default opens it modally).
    static std::function<void(TfrmRegistroEtiqueta&, const std::string& Registro_Ref)> MostrarEtiquetas;
    // How the delivery screen is shown for a record (tests replace it; the default opens it modally).
    static std::function<void(TfrmEntrega&, std::int32_t Registro_Ref)> MostrarEntrega;
    // The clinic file the user chooses (tests replace it); empty when cancelled.
    static std::function<std::string(QWidget* dono)> EscolherArquivoClinica;

    void btnEmitirNFClick();
    void AdicionarRestricaoNF(const std::string& texto);
    void lblbtnRestricaoNFFecharClick();
    void lblbtnEmissaoMultiplaNFClick();
    void btnEmitirBoletoClick();
    void lblbtnRemessaRetornoBoletosClick();
    void lblbtnDuplicarRegistroClick();
    void lblDataEntregaClick();
    void Label27Click();
    void Label28Click();
    bool GravarDataEntregaRegistro(double Data);
    void btnImprimirEtiquetaClick();
    // "Executar Desmembramento" / "Executar Receita": the run's screen (IExecucaoProducao), then the
    // outgoing stock transfer it becomes, saved; a recipe's comanda items are closed after it.
    void ExecutarProducao(bool Receita);
    // "Importar Registros Clínica": the whole file checked, then one payment sent per line.
    void lblbtnEmissaoRegistroClinicaClick();
    // "Controle de Entrega": the sale's deliveries, with the row locked while the screen is open.
    void lblbtnEntregaItensClick();
    void ImportarRegistrosClinica();

private:
    // Positions the list's row; false (after the alert) without a valid row.
    bool linhaValida(const char* campo);
    void mostrar(QFrame* painel, bool mostrar);

    TfrmRegistroCompleto& tela_;
};

// Registers the commands with the record screen.
void RegistrarComandosRegistro();

// TfrmExportarXML ("Exportar XML"): writes the stored XML texts of invoices to a folder the user
// picks — the invoice selected in the invoice list with its correction letters, or every invoice
// of a period with their letters and the period's voided ranges — optionally with each invoice's
// DANFE/DANFSe PDF, and mails the written files when asked.
// File names come from server data, so only a 44-digit access key and an all-digit protocol name
// a file; anything else is skipped and named in the end message. Every file is written
// atomically as UTF-8 with its signature, lines ended by CR LF.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDmRepositorioXML;
class TDmCartaCorrecao;
class TDmRegistroFiscal;
class TDmRegistroCompleto;

// The invoice the list hands over (its selected row).
struct TNotaExportarXML {
    std::int32_t Referencia = 0;
    std::string Status;
    std::string Modelo;
    std::string Chave;
    std::int32_t Registro_Ref = 0;
};

class TfrmExportarXML : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExportarXML(QWidget* parent = nullptr);
    ~TfrmExportarXML() override;

    void FormShow();
    void cbxTipoExportacaoChange();
    void btnExportarClick();

    TNotaExportarXML NotaSelecionada;

    QComboBox* cbxTipoExportacao;
    QComboBox* cbxModeloNf;
    QDateEdit* edtDataInicial;
    QDateEdit* edtDataFinal;
    QCheckBox* cbxDanfe;
    QCheckBox* chkEnviarEmailAnexo;
    QProgressBar* pgbProgresso;
    QLabel* lblProgresso;
    QPushButton* btnExportar;
    QPushButton* btnCancelar;

    // The files written by the current export, each once (for the e-mail).
    const std::vector<std::string>& ListaArquivosEmail() const { return FListaArquivosEmail; }

    // The save dialog (tests replace it): the chosen file, empty when cancelled.
    using TPerguntarArquivo = std::function<QString(QWidget* dono, const QString& proposto)>;
    static TPerguntarArquivo& PerguntarArquivo();
    // How the form is shown modally (tests replace it; the default runs exec()).
    static std::function<void(TfrmExportarXML&)>& Mostrar();
    // Called after each invoice of a period (tests look at the progress there).
    std::function<void()> AoAvancar;
    // Sends the written files (tests replace it; unset, the fiscal module asks for the address
    // and mails them).
    std::function<void(const std::vector<std::string>& arquivos)> EnviarEmail;

    // The file a stored text is written to: UTF-8 signature, then each line followed by CR LF.
    static std::string ConteudoArquivo(const std::string& xml);
    // The digits among the 20 characters after the first "<nProt>" (from the 7th character
    // when there is none).
    static std::string NomeInutilizacao(const std::string& xml);
    static bool ChaveValida(const std::string& chave);

private:
    void exportarNotaAtual(bool danfe);
    void exportarPeriodo(bool danfe);
    bool salvarXml(const std::filesystem::path& pasta, const std::string& tipo, const std::string& chave,
                   std::int32_t nota);
    void exportarCartas(std::int32_t nota, const std::filesystem::path& arquivo);
    // False when the PDF was not made (the data module has said why, where it knows).
    bool gerarPdf(const std::string& modelo, std::int32_t registro, const std::filesystem::path& pasta);
    bool gravar(const std::filesystem::path& arquivo, const std::string& xml);
    void habilitar(bool sim);
    std::string fimMensagem() const;

    std::unique_ptr<TDmRepositorioXML> DmRepositorioXml;
    std::unique_ptr<TDmCartaCorrecao> DmCartaCorrecao;
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::vector<std::string> FListaArquivosEmail;
    std::vector<std::string> FIgnorados;
    std::vector<std::string> FSemXml, FSemDanfe;   // keys whose XML or DANFE did not come out
};

// Registers "Exportar XML" on the invoice list (the list's selected row is the invoice).
void RegistrarExportarXML();

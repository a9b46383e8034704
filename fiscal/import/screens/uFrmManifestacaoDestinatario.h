// "Manifestação Destinatário": the NF-e documents suppliers issued against the company as the
// server found them, 50 a page, coloured by the manifestation situation. The server is asked for
// more by access key or from the last NSU, the recipient's manifestation is sent for the selected
// document, and the selected document is imported through the purchase import. Every outcome is
// read back from the company settings the server fills ("UltimoNSU", "MaximoNSU", "RetornoNSU",
// "MensagemNSU") and shown as plain text.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "uComponentes.h"
#include "uFrmGridPadrao.h"

class TDmRegistroFiscal;
class TDmConfiguracao;

class TfrmManifestacaoDestinatario : public TfrmGridPadrao {
    Q_OBJECT
public:
    static constexpr std::int32_t kTabela = 120;   // "ManifestacaoDestinatario"
    explicit TfrmManifestacaoDestinatario(QWidget* owner = nullptr);
    ~TfrmManifestacaoDestinatario() override;

    // Opens the screen made once and reused, with its first page loaded.
    static void Abrir(QWidget* dono);

    // The colour of a situation text (ARGB): by its first two letters in any case.
    static std::uint32_t CorSituacao(const std::string& SitConf);

    // Replaceable user-interface steps (the tests answer them).
    // The justification box: title, prompt, default; a cancelled box answers the default.
    static std::function<std::string(QWidget*, const std::string&, const std::string&, const std::string&)>& PedirTexto();
    // The save dialog for "<key>.xml": the chosen path, "" when cancelled.
    static std::function<std::string(QWidget*, const std::string&)>& EscolherArquivoSalvar();
    // Opens the purchase import with the written file.
    static std::function<void(QWidget*, const std::string&)>& AbrirImportacaoXml();

    void lblbtnConsultaChaveClick();
    void lblbtnConsultarChaveConsultarClick();
    void lblbtnConsultarNSUClick();
    void lblbtnConsultarNSUConsultarClick();
    void lblbtnEnviarManifestacaoClick();
    void cbxEnviarManifestacaoTipoManifestacaoChange();
    void lblbtnEnviarManifestacaoEnviarClick();
    void lblbtnImportarNFClick();
    void lblbtnFecharClick();
    void FecharPainel(QFrame* painel);   // "Cancelar" of a panel

    TBotaoComando btnFechar, btnConsultarNSU, btnConsultaChave, btnEnviarManifestacao, btnImportarNF;
    QFrame *rtgConsultarNSU, *rtgConsultarChave, *rtgEnviarManifestacao;
    QLineEdit *edtConsultarNSUUltNSU, *edtConsultarChave;
    QLabel *lblConsultarNSUStatus, *lblConsultarNSUMaximo, *lblConsultarNSUMensagem;
    QLabel *lblConsultarChaveStatus, *lblConsultarChaveMensagem;
    QLabel *lblEnviarManifestacaoStatus, *lblEnviarManifestacaoMensagem;
    QComboBox* cbxEnviarManifestacaoTipoManifestacao;
    TBotaoComando btnEnviarManifestacaoEnviar;

    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
    std::unique_ptr<TDmConfiguracao> DmConfiguracao;

protected:
    void AoPintarItemSelecionado(TListViewPadrao* lista, QListWidgetItem* item, const std::string& nome) override;

private:
    std::string configuracao(const char* chave);
    void abrirPainel(QFrame* painel);
    std::string chaveAtual();
};

// The purchase import's command "Manifestação Destinatário" on the invoice list.
void RegistrarManifestacaoDestinatario();

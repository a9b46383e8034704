// TfrmMinhaEmpresa ("Minha Empresa"): the own-company row edited in tabs (registration, profile,
// fiscal emission, e-mail sending account, e-commerce, support telephones), with five company
// settings of its own (four NFS-e/DANFE boxes and the CNPJ/CPF list allowed to download the
// company's XML). The row is read when the screen is created and stays in edit while it lives;
// "Gravar" sends the pictures and the row, then (only when the row was saved) the settings keys
// and the telephones, and refreshes the session's company data.
//
// Secrets (e-mail password, certificate password, CSC, PagSeguro token) are typed into password
// inputs and never shown in a message; the certificate is read only from a regular file within
// a size limit.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "uComponentes.h"
#include "uEnderecoCep.h"
#include "uFrmPadrao.h"
#include "ucmdPadrao.h"

class TDmMinhaEmpresa;
class TDmConfiguracao;
class TDmApiExterna;
class TDmToken;

// One authorised support telephone: telephone and name inputs and a tick for deletion.
class TFrmTelefoneSuporteFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFrmTelefoneSuporteFrame(QWidget* parent = nullptr);
    void Iniciar(std::int32_t Referencia, const std::string& Telefone, const std::string& IdMeta,
                 const std::string& Nome);
    bool Check() const { return FCheck; }
    void imgCheckClick();
    std::int32_t GetReferencia() const { return FReferencia; }
    void SetReferencia(std::int32_t r) { FReferencia = r; }
    std::string GetTelefone() const { return edtTelefone->text().toStdString(); }
    std::string GetNome() const { return edtNome->text().toStdString(); }
    std::string GetIdMeta() const { return FIdMeta; }

    QLineEdit *edtTelefone, *edtNome;
    TLabelClicavel* imgCheck;

private:
    std::int32_t FReferencia = 0;
    bool FCheck = false;
    std::string FIdMeta;
    TcmdPadrao* cmd_;
};

class TfrmMinhaEmpresa : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmMinhaEmpresa(QWidget* owner = nullptr);
    ~TfrmMinhaEmpresa() override;

    // The pictures of the row: logo, banners and profile pictures.
    enum class TImagem { Logotipo, Banner1, Banner2, PerfilCapa, PerfilLogo };
    static constexpr qint64 kLimiteImagemPequena = 30720;   // logo and profile pictures
    static constexpr qint64 kLimiteBanner = 409600;
    static constexpr qint64 kLimiteCertificado = 64 * 1024;   // a PFX holds a few kilobytes

    // ---- handlers and routines ----
    void AoCarregarEmpresa();
    void AjusteCampos();
    void cbxTipoEmailChange();
    void chkemail_isSSLChange();
    void cbxUfChange();
    void CarregarImagem(TImagem imagem);                      // the file dialog, then the file
    bool CarregarImagemArquivo(TImagem imagem, const QString& arquivo);
    void ExcluirImagem(TImagem imagem);
    void CarregarImagens();
    void btnArquivoPFXClick();
    bool GravarCertificado(const QString& arquivo);
    void edtCepExit();
    void ValidarCep(const std::string& Cep, bool Preencher);
    std::string CarregarMunicipio(bool Mostrar);
    void SearchEditButton1Click();
    void CarregarEmpresa(bool Mostrar);
    void edtEmpresaPadraoExit();
    void CarregarCnpjCpfAutXml();
    void GridCnpjCpfAutXmlEditingDone(int linha);
    // True when every key reached the server and was read back.
    bool GravarCnpjCpfAutXml();
    void CarregarConfiguracoesNFSe();
    bool GravarConfiguracoesNFSe();
    void CarregarTelefonesSuporte();
    void AdicionarTelefoneSuporte(std::int32_t Referencia, const std::string& Telefone, const std::string& IdMeta,
                                  const std::string& Nome);
    void lblbtnTelefoneSuporteInserirClick();
    void lblbtnTelefoneSuporteExcluirClick();
    // True when every telephone with a number was saved; a refused one does not stop the others.
    bool GravarTelefonesSuporte();
    // Saves everything; true when the row and every part after it were saved (a part that
    // failed is named in the message).
    bool btnGravarClick();
    void btnEmailTesteClick();

    // The provider presets' hosts and the test server's host are settings (group "EMAIL" and
    // "SUPORTE" of Configuracao.ini), with these defaults.
    static std::string HostSmtpProvedor(const std::string& provedor);
    static std::string HostPopProvedor(const std::string& provedor);

    // Replaceable in tests: the file dialogs and the test e-mail address prompt.
    static std::function<QString(QWidget*, const QString& titulo, const QString& filtro)> EscolherArquivo;
    static std::function<std::optional<std::string>(QWidget*)> PedirEmailTeste;

    // ---- components ----
    QTabWidget* tbcPrincipal;
    QWidget *tabCadastro, *tabPerfil, *tabEmissao, *tabEmail, *tabECommerce, *tabSuporte;
    QLineEdit *edtCnpjCpf, *edtRazaoSocial, *edtNomeFantasia, *edtInscEstadual, *edtInscMunicipal, *edtCnae, *edtCep,
        *edtLogradouro, *edtNumero, *edtComplemento, *edtBairro, *edtCidade, *edtTelefone, *edtEmail, *edtResponsavel;
    QComboBox *cbxRegime, *cbxUf;
    QLabel *imgPerfilCapa, *imgPerfilLogo, *imgLogotipo, *imgBanner1, *imgBanner2;
    QLineEdit* edtDescricaoPerfil;
    QCheckBox* chkApresentaPerfilPelmar;
    QComboBox *cbxambiente_NFCeX, *cbxambiente_NFeX, *cbxdanfe_NFCe_A4X, *cbxRegimeEspecialTributacao, *cbxOptanteSN;
    QLineEdit *edtcsc, *edtsequencial_CSC, *edtarquivo_PFX, *edtsenha_PFX, *edtEmpresaPadrao, *edtEmpresaPadraoRazao;
    QCheckBox *chkInformarIMNFSe, *chkNFSeAmbienteNacional, *chkFortesReport, *chkInformarIss;
    QPlainTextEdit* edtObsPadrao;
    QTableWidget* GridCnpjCpfAutXml;
    QComboBox* cbxTipoEmail;
    QCheckBox* chkemail_isSSL;
    QLineEdit *edtemail_HostSMTP, *edtemail_PortSMTP, *edtemail_HostPOP, *edtemail_PortPOP, *edtemail_UserName,
        *edtemail_Password;
    QComboBox* cbxViewPath;
    QLineEdit *edtEmailECommerce, *edtTelefoneECommerce, *edtWhatsApp, *edtHorarioFuncionamento, *edtFaceBook,
        *edtInstagram, *edtEmailPagSeguro, *edtTokenPagSeguro, *edtTag_Manager;
    QListWidget* lstTelefones;
    TLabelClicavel *lblbtnGravar, *lblbtnEmailTeste, *lblbtnTelefoneSuporteInserir, *lblbtnTelefoneSuporteExcluir;

    struct TTelefoneSuporteFrame {
        std::int32_t Referencia = 0;
        TFrmTelefoneSuporteFrame* Frame = nullptr;
    };
    std::vector<TTelefoneSuporteFrame> ListaTelefoneSuporteFrame;

    TDmMinhaEmpresa* DmMinhaEmpresa = nullptr;
    TDmConfiguracao* DmConfiguracao = nullptr;
    TDmApiExterna* DmApiExterna = nullptr;
    TDmToken* DmToken = nullptr;
    std::string RegimeTributarioAnterior;

private:
    // The screen, built part by part (in this order, by the constructor).
    QWidget* criarBarraComandos();   // "Gravar" and the test e-mail command (shown on the e-mail tab)
    void criarAbaCadastro();
    void criarAbaPerfil();
    void criarAbaEmissao();
    void criarAbaEmail(QWidget* botaoEmailTeste);
    void criarAbaECommerce();
    void criarAbaSuporte();
    void criarModulosDados();
    void esconderAbasDaEdicao();   // the tabs an edition or a server does not offer
    QWidget* criarPagina(const char* nome, const char* titulo);   // a scrolled tab of tbcPrincipal
    void criarBotaoBusca(QLineEdit* e, const char* nome, std::function<void()> acao);   // "..." inside `e`
    TLabelClicavel* criarComando(QWidget* pai, QLayout* l, const char* nome, const char* rotulo,
                                 std::function<void()> acao);
    TEnderecoTela endereco();
    qv::MemTable* linha() const;
    int indiceAba(QWidget* pagina) const;
    void editar();
    void gravarCampo(const char* campo, const std::string& valor);
    // The main window's header shows the company's CNPJ/CPF as saved (masked), without a new login.
    void MostrarCnpjNoCabecalho(const std::string& cnpjCpf);
    std::string campo(const char* nome) const;
    QLabel* rotuloImagem(TImagem imagem) const;
    void habilitarHostsEmail(bool habilitar);
    void habilitarGravar(bool habilitar);
    bool linhaCarregada_ = false;
    bool configuracaoLida_ = false;   // the settings' keys were read when the screen opened
};

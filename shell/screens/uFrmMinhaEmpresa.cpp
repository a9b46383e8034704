/*
 * Shows the company's registration in tabs and saves it in several separate steps. The constructor
 * builds the controls and the data modules, then asks for the company row; AoCarregarEmpresa binds
 * the controls to that row and fills what lives outside the bindings: pictures, settings keys and
 * support telephones. Edits gather in the row behind bdsPadrao, which editar puts in edit state,
 * and reach the server only through btnGravarClick. That method checks the documents, sends the
 * row, then the settings and the telephones, and names the parts that failed. linhaCarregada_
 * blocks a save before the first load, and configuracaoLida_ keeps unread settings from being
 * overwritten.
 */
#include "uFrmMinhaEmpresa.h"
#include "uDialogoArquivo.h"

#include "registros_fiscais.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QInputDialog>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>

#include "text.h"
#include "uAmbienteFiscal.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmApiExterna.h"
#include "uDmConfiguracao.h"
#include "uDmMinhaEmpresa.h"
#include "uDmToken.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioSistema.h"
#include "uImagens.h"
#include "uFormulariosGlobais.h"
#include "uFrmPrincipalBase.h"
#include "uLoading.h"
#include "uEnderecoCep.h"
#include "uSeletorTabela.h"
#include "uSubsistemasPendentes.h"

namespace {

QString Q(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Entry 0 stands for no provider: AjusteCampos searches from 1 and cbxTipoEmailChange treats 0 as
// free hosts. The other texts are compared letter by letter in HostSmtpProvedor and
// HostPopProvedor, so a renamed entry must be renamed there too.
const char* const kProvedores[] = {"Não Definido", "Gmail", "Yahoo", "Outlook.com", "Hotmail", "Locaweb"};
const char* const kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
// Pictures larger than this many pixels are not decoded.
constexpr qint64 kPixelsMaximos = 40LL * 1000 * 1000;

// A picture decoded from bytes without decoding more pixels than the limit; null when unreadable.
QImage decodificar(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader leitor(&buffer);
    leitor.setDecideFormatFromContent(true);
    // size() comes from the picture's header, before the pixels are decoded, so a small file that
    // unfolds into a huge picture is refused cheaply. The product is taken in 64 bits: 8000 x 5000
    // is exactly the limit and passes, 8001 x 5000 does not. A picture whose size cannot be told
    // is refused as well.
    const QSize tamanho = leitor.size();
    if (!tamanho.isValid() || qint64(tamanho.width()) * tamanho.height() > kPixelsMaximos) return {};
    return leitor.read();
}

QByteArray bytesCampo(qv::MemTable* t, const char* nome)
{
    // A missing table, a closed one, an unknown field and a null value all give an empty array, so
    // callers need only one test.
    if (!t || !t->active() || t->fieldIndex(nome) < 0) return {};
    const qv::Value v = t->field(nome).value();
    if (v.isNull()) return {};
    const std::string s = v.asString();
    // The length is passed explicitly because picture bytes contain zeros, and the array takes its
    // own copy, since s ends with this function.
    return QByteArray(s.data(), qsizetype(s.size()));
}

std::string configuracao(const char* grupo, const std::string& chave, const char* padrao)
{
    std::string v;
    try {
        // The value is trimmed first, so a setting holding only spaces counts as absent and takes
        // the default below, just as one whose reading throws.
        v = qv::trim(TFuncoesApoioSistema::ResgatarConfiguracao(grupo, chave));
    } catch (const std::exception&) {
        // a setting that cannot be read takes its default
        TFuncoesApoioSistema::GravarLogFalha("TfrmMinhaEmpresa (configuração)");
    }
    return v.empty() ? std::string(padrao) : v;
}

// What differs from picture to picture: the field of the row that holds it, the name shown to the
// user in the delete question, and the largest file accepted, compared with the file's size in
// bytes.
struct TDadosImagem {
    const char* campo;
    const char* texto;
    qint64 limite;
};
TDadosImagem dados(TfrmMinhaEmpresa::TImagem i)
{
    using I = TfrmMinhaEmpresa::TImagem;
    switch (i) {
    case I::Logotipo: return {"Logotipo", "Logotipo", TfrmMinhaEmpresa::kLimiteImagemPequena};
    case I::Banner1: return {"Banner1", "Banner1", TfrmMinhaEmpresa::kLimiteBanner};
    case I::Banner2: return {"Banner2", "Banner2", TfrmMinhaEmpresa::kLimiteBanner};
    case I::PerfilCapa: return {"PerfilCapa", "Capa Perfil", TfrmMinhaEmpresa::kLimiteImagemPequena};
    case I::PerfilLogo: return {"PerfilLogo", "Logo Perfil", TfrmMinhaEmpresa::kLimiteImagemPequena};
    }
    return {"Logotipo", "Logotipo", TfrmMinhaEmpresa::kLimiteImagemPequena};
}

// "30.720 kb" / "409.600 kb": the limit as the message gives it.
std::string textoLimite(qint64 limite)
{
    std::string n = std::to_string(limite);
    // The points go in from right to left, so an insertion never moves a place still to be
    // visited. For 1234567 the first goes in at 4, giving 1234.567, and the next at 1, giving
    // 1.234.567. At i = 0 the loop ends, so 409600 becomes 409.600 with no point in front.
    for (int i = int(n.size()) - 3; i > 0; i -= 3) n.insert(std::size_t(i), ".");
    return n + " kb";
}

} // namespace

// ---------------------------------------------------------------- telephone frame

TFrmTelefoneSuporteFrame::TFrmTelefoneSuporteFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TFrmTelefoneSuporteFrame"));
    cmd_ = new TcmdPadrao(this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 4);
    imgCheck = new TLabelClicavel(QString(), this);
    imgCheck->setObjectName(QStringLiteral("imgCheck"));
    l->addWidget(imgCheck);
    l->addWidget(new QLabel(QStringLiteral("Telefone"), this));
    edtTelefone = new QLineEdit(this);
    edtTelefone->setObjectName(QStringLiteral("edtTelefone"));
    l->addWidget(edtTelefone);
    l->addWidget(new QLabel(QStringLiteral("Nome"), this));
    edtNome = new QLineEdit(this);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    l->addWidget(edtNome, 1);
    connect(imgCheck, &TLabelClicavel::clicked, this, [this] { imgCheckClick(); });
}

void TFrmTelefoneSuporteFrame::Iniciar(std::int32_t Referencia, const std::string& Telefone, const std::string& IdMeta,
                                       const std::string& Nome)
{
    // Reference 0 marks a telephone the server does not hold yet; GravarTelefonesSuporte replaces
    // it with the real one after the first save. The mark for deletion starts cleared whatever the
    // frame showed before.
    FReferencia = Referencia;
    FIdMeta = IdMeta;
    FCheck = false;
    edtTelefone->setText(Q(Telefone));
    edtNome->setText(Q(Nome));
    cmd_->Handlers(edtTelefone).keyUp = [this](QWidget* w, int& k, QChar& c) { cmd_->edtTelefoneKeyUp(w, k, c); };
    cmd_->Handlers(edtTelefone).exit = [this](QWidget* w) { cmd_->edtTelefoneExit(w); };
    setStyleSheet(QStringLiteral("TFrmTelefoneSuporteFrame { border: 1px solid %1; background: #E8F5E9; }")
                      .arg(QColor::fromRgba(TImagens::CorDestaqueEdicao(EdicaoSistema())).name()));
    imgCheck->setText(QStringLiteral("☐"));
}

void TFrmTelefoneSuporteFrame::imgCheckClick()
{
    // The tick only marks the telephone; the deletion itself is done by
    // lblbtnTelefoneSuporteExcluirClick, which reads it through Check().
    FCheck = !FCheck;
    imgCheck->setText(FCheck ? QStringLiteral("☑") : QStringLiteral("☐"));
}

// ---------------------------------------------------------------- replaceable parts and settings

std::function<QString(QWidget*, const QString&, const QString&)> TfrmMinhaEmpresa::EscolherArquivo =
    [](QWidget* pai, const QString& titulo, const QString& filtro) {
        // The leading :: is needed: inside the class's scope the plain name would find this very
        // member instead of the global function. The filter text is cut at each double semicolon,
        // so the certificate's filter becomes two entries.
        return ::EscolherArquivo(pai, TDialogoArquivo::Abrir, titulo, filtro.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    };
std::function<std::optional<std::string>(QWidget*)> TfrmMinhaEmpresa::PedirEmailTeste =
    [](QWidget* pai) -> std::optional<std::string> {
    bool ok = false;
    const QString t = QInputDialog::getText(pai, QStringLiteral("E-mail teste"), QStringLiteral("Digite o e-mail: "),
                                            QLineEdit::Normal, QString(), &ok);
    // Cancel gives no value, while OK on an empty box gives an empty text. btnEmailTesteClick ends
    // quietly on both.
    if (!ok) return std::nullopt;
    return t.toStdString();
};

std::string TfrmMinhaEmpresa::HostSmtpProvedor(const std::string& p)
{
    // The host is also how AjusteCampos recognises the provider of a stored row. If a setting here
    // changes, a row saved with the earlier host no longer matches and shows "Não Definido" with
    // its hosts open for editing. A provider not listed gives an empty host.
    if (p == "Gmail") return configuracao("EMAIL", "SmtpGmail", "smtp.gmail.com");
    if (p == "Yahoo") return configuracao("EMAIL", "SmtpYahoo", "smtp.mail.yahoo.com");
    if (p == "Outlook.com") return configuracao("EMAIL", "SmtpOutlook", "smtp-mail.outlook.com");
    if (p == "Hotmail") return configuracao("EMAIL", "SmtpHotmail", "smtp.live.com");
    if (p == "Locaweb") return configuracao("EMAIL", "SmtpLocaweb", "email-ssl.com.br");
    return {};
}

std::string TfrmMinhaEmpresa::HostPopProvedor(const std::string& p)
{
    if (p == "Gmail") return configuracao("EMAIL", "PopGmail", "pop.gmail.com");
    if (p == "Yahoo") return configuracao("EMAIL", "PopYahoo", "pop.mail.yahoo.com");
    if (p == "Outlook.com") return configuracao("EMAIL", "PopOutlook", "outlook.office365.com");
    if (p == "Hotmail") return configuracao("EMAIL", "PopHotmail", "pop3.live.com");
    // This provider has one host for both directions, so a changed SmtpLocaweb setting changes the
    // incoming host as well.
    if (p == "Locaweb") return HostSmtpProvedor(p);
    return {};
}

// ---------------------------------------------------------------- the screen's parts

namespace {

// An input with its caption in a form.
QLineEdit* CriarTexto(QWidget* pai, QFormLayout* f, const char* nome, const char* rotulo)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(Q(nome));
    f->addRow(Q(rotulo), e);
    return e;
}

// A secret's input: what is typed is never shown.
QLineEdit* CriarSenha(QWidget* pai, QFormLayout* f, const char* nome, const char* rotulo)
{
    QLineEdit* e = CriarTexto(pai, f, nome, rotulo);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

QComboBox* CriarLista(QWidget* pai, QFormLayout* f, const char* nome, const char* rotulo,
                      std::initializer_list<const char*> itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(Q(nome));
    for (const char* i : itens) c->addItem(Q(i));
    f->addRow(Q(rotulo), c);
    return c;
}

QCheckBox* CriarCaixa(QWidget* pai, QFormLayout* f, const char* nome, const char* rotulo)
{
    auto* c = new QCheckBox(Q(rotulo), pai);
    c->setObjectName(Q(nome));
    f->addRow(QString(), c);
    return c;
}

// The framed place of a picture.
QLabel* CriarFigura(QWidget* pai, const char* nome, int largura, int altura)
{
    auto* l = new QLabel(pai);
    l->setObjectName(Q(nome));
    // The size is fixed because pictures are scaled to the label's size: a label that grew with
    // its picture would change the measure for the next one.
    l->setFixedSize(largura, altura);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

QWidget* TfrmMinhaEmpresa::criarPagina(const char* nome, const char* titulo)
{
    // The tab holds the scroll area, not the page that is returned. Code that needs a page's tab
    // must therefore go through indiceAba, since the tab widget does not know the page itself.
    auto* rolagem = new QScrollArea(tbcPrincipal);
    rolagem->setWidgetResizable(true);
    auto* w = new QWidget(rolagem);
    w->setObjectName(Q(nome));
    rolagem->setWidget(w);
    tbcPrincipal->addTab(rolagem, Q(titulo));
    return w;
}

void TfrmMinhaEmpresa::criarBotaoBusca(QLineEdit* e, const char* nome, std::function<void()> acao)
{
    // The button is a child of the input and sits in a layout on it, pushed to the right edge by
    // the stretch. Its cursor is set to the arrow because it would otherwise inherit the text
    // cursor of the input.
    auto* b = new QToolButton(e);
    b->setObjectName(Q(nome));
    b->setText(QStringLiteral("..."));
    b->setCursor(Qt::ArrowCursor);
    auto* l = new QHBoxLayout(e);
    l->setContentsMargins(0, 0, 2, 0);
    l->addStretch(1);
    l->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, b, acao] { Executar(b, acao); });
}

TLabelClicavel* TfrmMinhaEmpresa::criarComando(QWidget* pai, QLayout* l, const char* nome, const char* rotulo,
                                               std::function<void()> acao)
{
    auto b = CriarBotaoComando(pai, Q(nome), QStringLiteral("lbl") + Q(nome), Q(rotulo));
    AjustarBotaoComando(b.rtg, true, 150);
    l->addWidget(b.rtg);
    // The click belongs to the label, not to the frame around it, so the label is what goes to
    // Executar and what callers keep. The action is copied into the connection and may be a
    // temporary.
    connect(b.lbl, &TLabelClicavel::clicked, this, [this, lbl = b.lbl, acao] { Executar(lbl, acao); });
    return b.lbl;
}

QWidget* TfrmMinhaEmpresa::criarBarraComandos()
{
    // This runs before the tab widget is created, which places the bar above the tabs. The test
    // button is returned rather than laid out: criarAbaEmail adds it to its own layout, and that
    // moves it from lytPrincipal to the e-mail page. It also connects lblbtnEmailTeste, so this
    // method must have run by then.
    auto* barra = new QHBoxLayout();
    // The test e-mail command is made here, beside "Gravar", and shown on the e-mail tab.
    auto teste = CriarBotaoComando(lytPrincipal, QStringLiteral("btnEmailTeste"), QStringLiteral("lblbtnEmailTeste"),
                                   QStringLiteral("Enviar e-mail teste"));
    lblbtnEmailTeste = teste.lbl;
    AjustarBotaoComando(teste.rtg, true, 150);
    auto gravar = CriarBotaoComando(lytPrincipal, QStringLiteral("btnGravar"), QStringLiteral("lblbtnGravar"),
                                    QStringLiteral("Gravar"));
    lblbtnGravar = gravar.lbl;
    barra->addStretch(1);
    barra->addWidget(gravar.rtg);
    lytPrincipalLayout->addLayout(barra);
    connect(lblbtnGravar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnGravar, [this] { btnGravarClick(); }); });
    return teste.rtg;
}

void TfrmMinhaEmpresa::criarAbaCadastro()
{
    tabCadastro = criarPagina("tabCadastro", "Cadastro Empresa");
    auto* g = new QHBoxLayout(tabCadastro);
    auto* f1 = new QFormLayout();
    auto* f2 = new QFormLayout();
    g->addLayout(f1, 1);
    g->addLayout(f2, 1);
    edtCnpjCpf = CriarTexto(tabCadastro, f1, "edtCnpjCpf", "Cnpj / Cpf");
    cbxRegime = CriarLista(tabCadastro, f1, "cbxRegime", "Regime Tributário",
                           {"Simples Nacional", "Lucro Real", "Lucro Presumido",
                            "Excesso de sublimite da receita bruta (Simples Nacional)"});
    edtRazaoSocial = CriarTexto(tabCadastro, f1, "edtRazaoSocial", "Razão Social");
    edtNomeFantasia = CriarTexto(tabCadastro, f1, "edtNomeFantasia", "Nome Fantasia");
    edtInscEstadual = CriarTexto(tabCadastro, f1, "edtInscEstadual", "Inscrição Estadual");
    edtInscMunicipal = CriarTexto(tabCadastro, f1, "edtInscMunicipal", "Inscrição Municipal");
    edtCnae = CriarTexto(tabCadastro, f1, "edtCnae", "CNAE");
    edtTelefone = CriarTexto(tabCadastro, f1, "edtTelefone", "Telefone");
    edtEmail = CriarTexto(tabCadastro, f1, "edtEmail", "E-mail");
    edtCep = CriarTexto(tabCadastro, f2, "edtCep", "CEP");
    edtLogradouro = CriarTexto(tabCadastro, f2, "edtLogradouro", "Logradouro");
    edtNumero = CriarTexto(tabCadastro, f2, "edtNumero", "Número");
    edtComplemento = CriarTexto(tabCadastro, f2, "edtComplemento", "Complemento");
    edtBairro = CriarTexto(tabCadastro, f2, "edtBairro", "Bairro");
    edtCidade = CriarTexto(tabCadastro, f2, "edtCidade", "Cidade");
    criarBotaoBusca(edtCidade, "SearchEditButton1", [this] { SearchEditButton1Click(); });
    cbxUf = new QComboBox(tabCadastro);
    cbxUf->setObjectName(QStringLiteral("cbxUf"));
    for (const char* uf : kUfs) cbxUf->addItem(Q(uf));
    f2->addRow(QStringLiteral("Estado"), cbxUf);
    // The regime and the state are the company's own: a row that holds none shows none
    // (and a save keeps none) until the user chooses.
    for (QComboBox* c : {cbxRegime, cbxUf}) {
        TcmdPadrao::MarcarEscolhaSemPadrao(c);
        c->setPlaceholderText(QStringLiteral("Escolha"));
        c->setCurrentIndex(-1);
    }
    edtResponsavel = CriarTexto(tabCadastro, f2, "edtResponsavel", "Responsável");

    // activated is emitted for the user's choice only, so showing a loaded row does not write the
    // state back. editingFinished, used for the postal code, comes with Enter or when the input
    // loses focus.
    connect(cbxUf, &QComboBox::activated, this, [this] { Executar(nullptr, [this] { cbxUfChange(); }); });
    connect(edtCep, &QLineEdit::editingFinished, this, [this] { Executar(nullptr, [this] { edtCepExit(); }); });
    // endereco() hands over the postal code, street, district, city and state controls, so this
    // call must stay after the creation of all of them.
    EsquecerCodigoAoMudarCidade(endereco());
}

void TfrmMinhaEmpresa::criarAbaPerfil()
{
    tabPerfil = criarPagina("tabPerfil", "Perfil Empresa");
    auto* v = new QVBoxLayout(tabPerfil);
    auto* linha = new QHBoxLayout();
    v->addLayout(linha);
    auto* c1 = new QVBoxLayout();
    auto* c2 = new QVBoxLayout();
    linha->addLayout(c1);
    linha->addLayout(c2);
    linha->addStretch(1);
    imgPerfilCapa = CriarFigura(tabPerfil, "imgPerfilCapa", 360, 140);
    c1->addWidget(imgPerfilCapa);
    criarComando(tabPerfil, c1, "btnCarregarPerfilCapa", "Carregar Capa Perfil",
                 [this] { CarregarImagem(TImagem::PerfilCapa); });
    imgPerfilLogo = CriarFigura(tabPerfil, "imgPerfilLogo", 140, 140);
    c2->addWidget(imgPerfilLogo);
    criarComando(tabPerfil, c2, "btnCarregarPerfilLogo", "Carregar Logo Perfil",
                 [this] { CarregarImagem(TImagem::PerfilLogo); });
    auto* f = new QFormLayout();
    v->addLayout(f);
    edtDescricaoPerfil = CriarTexto(tabPerfil, f, "edtDescricaoPerfil", "Descrição Perfil    (90 Caracteres)");
    edtDescricaoPerfil->setMaxLength(90);
    chkApresentaPerfilPelmar = CriarCaixa(tabPerfil, f, "chkApresentaPerfilPelmar", "Apresentar Perfil no Pelmar");
    v->addStretch(1);
}

void TfrmMinhaEmpresa::criarAbaEmissao()
{
    tabEmissao = criarPagina("tabEmissao", "Emissão Nota Fiscal / Registro");
    auto* g = new QHBoxLayout(tabEmissao);
    auto* f1 = new QFormLayout();
    auto* f2 = new QFormLayout();
    g->addLayout(f1, 1);
    g->addLayout(f2, 1);
    // The positions carry the meaning: in both environment lists 0 is production and 1 is
    // homologation, and in the DANFE list 0 is thermal and 1 is A4. AjusteCampos and
    // btnGravarClick translate by index, so reordering these items would change what is saved.
    cbxambiente_NFCeX = CriarLista(tabEmissao, f1, "cbxambiente_NFCeX", "Ambiente NFCe", {"Produção", "Homologação"});
    cbxambiente_NFeX = CriarLista(tabEmissao, f1, "cbxambiente_NFeX", "Ambiente NFe", {"Produção", "Homologação"});
    cbxdanfe_NFCe_A4X = CriarLista(tabEmissao, f1, "cbxdanfe_NFCe_A4X", "DANFE NFCe", {"Térmica", "A4"});
    edtcsc = CriarSenha(tabEmissao, f1, "edtcsc", "CSC NFCe");
    edtsequencial_CSC = CriarTexto(tabEmissao, f1, "edtsequencial_CSC", "Sequencial CSC NFCe");
    edtarquivo_PFX = CriarTexto(tabEmissao, f1, "edtarquivo_PFX", "Arquivo do Certificado Digital");
    // The name cannot be typed: GravarCertificado writes it together with the certificate's bytes,
    // so the two stay a pair.
    edtarquivo_PFX->setReadOnly(true);
    criarBotaoBusca(edtarquivo_PFX, "btnArquivoPFX", [this] { btnArquivoPFXClick(); });
    edtsenha_PFX = CriarSenha(tabEmissao, f1, "edtsenha_PFX", "Senha do Certificado");
    cbxRegimeEspecialTributacao = CriarLista(
        tabEmissao, f1, "cbxRegimeEspecialTributacao", "Regime Especial Tributação (NFSe)",
        {"Nenhum", "1 - Microempresa municipal", "2 - Estimativa", "3 - Sociedade de profissionais", "4 - Cooperativa",
         "5 - Microempresário Individual (MEI)", "6 - Microempresário e Empresa de Pequeno Porte (ME EPP)",
         "7 - Lucro Real", "8 - Lucro Presumido", "9 - Simples Nacional", "10 - Imune",
         "11 - Empresa Individual de Resp. Limitada (EIRELI)", "12 - Empresa de Pequeno Porte (EPP)",
         "13 - Microempresário", "14 - Outros/Sem Vinculo"});
    cbxOptanteSN = CriarLista(tabEmissao, f1, "cbxOptanteSN", "Optante Simples Nacional (NFSe)",
                              {"", "1 - Não Optante", "2 - Optante MEI", "3 - Optante ME EPP"});
    chkInformarIMNFSe = CriarCaixa(tabEmissao, f1, "chkInformarIMNFSe", "Informar Insc. Municipal na  NFSe");
    chkNFSeAmbienteNacional = CriarCaixa(tabEmissao, f1, "chkNFSeAmbienteNacional", "Emitir NFSe em Ambiente Nacional");
    chkFortesReport = CriarCaixa(tabEmissao, f1, "chkFortesReport", "Utilizar Fortes Report no DANFE");
    chkInformarIss = CriarCaixa(tabEmissao, f1, "chkInformarIss", "Informar ISS na Descrição NFSe");
    edtEmpresaPadrao = CriarTexto(tabEmissao, f2, "edtEmpresaPadrao", "Empresa Padrão para os Registros");
    criarBotaoBusca(edtEmpresaPadrao, "btnEditEmpresa_Ref", [this] { CarregarEmpresa(true); });
    edtEmpresaPadraoRazao = CriarTexto(tabEmissao, f2, "edtEmpresaPadraoRazao", "");
    edtEmpresaPadraoRazao->setReadOnly(true);
    edtObsPadrao = new QPlainTextEdit(tabEmissao);
    edtObsPadrao->setObjectName(QStringLiteral("edtObsPadrao"));
    edtObsPadrao->setMaximumHeight(80);
    f2->addRow(QStringLiteral("Observação Padrão para os Registros de Saída"), edtObsPadrao);
    GridCnpjCpfAutXml = new QTableWidget(1, 1, tabEmissao);
    GridCnpjCpfAutXml->setObjectName(QStringLiteral("GridCnpjCpfAutXml"));
    GridCnpjCpfAutXml->setHorizontalHeaderLabels({QStringLiteral("Cnpj / Cpf")});
    GridCnpjCpfAutXml->setMinimumHeight(160);
    f2->addRow(QStringLiteral("Cnpj / Cpf Autorizados a fazer download do XML"), GridCnpjCpfAutXml);

    connect(edtEmpresaPadrao, &QLineEdit::editingFinished, this,
            [this] { Executar(nullptr, [this] { edtEmpresaPadraoExit(); }); });
    // cellChanged also fires when code changes a cell. The methods that fill or clear the grid
    // therefore block its signals, or they would run GridCnpjCpfAutXmlEditingDone on their own
    // writes.
    connect(GridCnpjCpfAutXml, &QTableWidget::cellChanged, this,
            [this](int linha, int) { Executar(nullptr, [this, linha] { GridCnpjCpfAutXmlEditingDone(linha); }); });
}

void TfrmMinhaEmpresa::criarAbaEmail(QWidget* botaoEmailTeste)
{
    tabEmail = criarPagina("tabEmail", "Envio e-mail");
    auto* v = new QVBoxLayout(tabEmail);
    auto* f = new QFormLayout();
    v->addLayout(f);
    cbxTipoEmail = new QComboBox(tabEmail);
    cbxTipoEmail->setObjectName(QStringLiteral("cbxTipoEmail"));
    for (const char* p : kProvedores) cbxTipoEmail->addItem(Q(p));
    f->addRow(QStringLiteral("Provedor de email"), cbxTipoEmail);
    chkemail_isSSL = CriarCaixa(tabEmail, f, "chkemail_isSSL", "Utiliza SSL");
    edtemail_HostSMTP = CriarTexto(tabEmail, f, "edtemail_HostSMTP", "Host SMTP");
    edtemail_PortSMTP = CriarTexto(tabEmail, f, "edtemail_PortSMTP", "Porta SMTP");
    edtemail_HostPOP = CriarTexto(tabEmail, f, "edtemail_HostPOP", "Host POP");
    edtemail_PortPOP = CriarTexto(tabEmail, f, "edtemail_PortPOP", "Porta POP");
    edtemail_UserName = CriarTexto(tabEmail, f, "edtemail_UserName", "Usuário");
    edtemail_Password = CriarSenha(tabEmail, f, "edtemail_Password", "Senha");
    auto* l = new QHBoxLayout();
    l->addWidget(botaoEmailTeste);
    l->addStretch(1);
    v->addLayout(l);
    v->addStretch(1);

    connect(lblbtnEmailTeste, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnEmailTeste, [this] { btnEmailTesteClick(); }); });
    // Like activated, clicked is emitted only for the user's action. Loading a row must not run
    // these handlers, because cbxTipoEmailChange replaces the stored hosts and ports with the
    // provider's.
    connect(cbxTipoEmail, &QComboBox::activated, this, [this] { Executar(nullptr, [this] { cbxTipoEmailChange(); }); });
    connect(chkemail_isSSL, &QCheckBox::clicked, this, [this] { Executar(nullptr, [this] { chkemail_isSSLChange(); }); });
}

void TfrmMinhaEmpresa::criarAbaECommerce()
{
    tabECommerce = criarPagina("tabECommerce", "Integração e-Commerce");
    auto* g = new QHBoxLayout(tabECommerce);
    auto* f = new QFormLayout();
    g->addLayout(f, 1);
    cbxViewPath = CriarLista(tabECommerce, f, "cbxViewPath", "Template e-Commerce", {"View-01", "View-02"});
    edtEmailECommerce = CriarTexto(tabECommerce, f, "edtEmailECommerce", "E-mail");
    edtTelefoneECommerce = CriarTexto(tabECommerce, f, "edtTelefoneECommerce", "Telefone");
    edtWhatsApp = CriarTexto(tabECommerce, f, "edtWhatsApp", "WhatsApp");
    edtHorarioFuncionamento = CriarTexto(tabECommerce, f, "edtHorarioFuncionamento", "Horário de Funcionamento");
    edtFaceBook = CriarTexto(tabECommerce, f, "edtFaceBook", "Facebook");
    edtInstagram = CriarTexto(tabECommerce, f, "edtInstagram", "Instagram");
    edtEmailPagSeguro = CriarTexto(tabECommerce, f, "edtEmailPagSeguro", "E-mail PagSeguro");
    edtTokenPagSeguro = CriarSenha(tabECommerce, f, "edtTokenPagSeguro", "Token PagSeguro");
    edtTag_Manager = CriarTexto(tabECommerce, f, "edtTag_Manager", "Tag Manager");
    auto* imagens = new QGridLayout();
    g->addLayout(imagens, 1);
    imgLogotipo = CriarFigura(tabECommerce, "imgLogotipo", 160, 90);
    imgBanner1 = CriarFigura(tabECommerce, "imgBanner1", 160, 90);
    imgBanner2 = CriarFigura(tabECommerce, "imgBanner2", 160, 90);
    const std::pair<QLabel*, TImagem> figuras[] = {
        {imgLogotipo, TImagem::Logotipo}, {imgBanner1, TImagem::Banner1}, {imgBanner2, TImagem::Banner2}};
    // These names run parallel to figuras and must keep its order. They form both the object names
    // and the captions, as in "btnExcluirBanner2" and "Excluir Banner2".
    const char* nomes[] = {"Logotipo", "Banner1", "Banner2"};
    for (int i = 0; i < 3; ++i) {
        imagens->addWidget(figuras[i].first, i, 0);
        auto* c = new QVBoxLayout();
        imagens->addLayout(c, i, 1);
        // The picture is copied for each turn because the click handlers run long after figuras
        // and the loop are gone.
        const TImagem im = figuras[i].second;
        const std::string n = nomes[i];
        criarComando(tabECommerce, c, ("btnCarregar" + n).c_str(), ("Carregar " + n).c_str(), [this, im] { CarregarImagem(im); });
        criarComando(tabECommerce, c, ("btnExcluir" + n).c_str(), ("Excluir " + n).c_str(), [this, im] { ExcluirImagem(im); });
    }
}

void TfrmMinhaEmpresa::criarAbaSuporte()
{
    tabSuporte = criarPagina("tabSuporte", "Autorização Suporte");
    auto* v = new QVBoxLayout(tabSuporte);
    v->addWidget(new QLabel(QStringLiteral("Telefones Autorizados para Suporte"), tabSuporte));
    lstTelefones = new QListWidget(tabSuporte);
    lstTelefones->setObjectName(QStringLiteral("lstTelefones"));
    // The list's own selection is switched off: what is to be deleted is chosen by the tick in
    // each frame, and two kinds of selection would confuse the user.
    lstTelefones->setSelectionMode(QAbstractItemView::NoSelection);
    v->addWidget(lstTelefones, 1);
    auto* l = new QHBoxLayout();
    v->addLayout(l);
    lblbtnTelefoneSuporteInserir = criarComando(tabSuporte, l, "btnTelefoneSuporteInserir", "Inserir Telefone",
                                                [this] { lblbtnTelefoneSuporteInserirClick(); });
    lblbtnTelefoneSuporteExcluir = criarComando(tabSuporte, l, "btnTelefoneSuporteExcluir", "Excluir Telefone",
                                                [this] { lblbtnTelefoneSuporteExcluirClick(); });
    l->addStretch(1);
}

void TfrmMinhaEmpresa::criarModulosDados()
{
    DmMinhaEmpresa = new TDmMinhaEmpresa(this);
    DmConfiguracao = new TDmConfiguracao(this);
    try {
        configuracaoLida_ = DmConfiguracao->Buscar("");
    } catch (const std::exception& e) {
        TFuncoesApoioSistema::GravarLogLocal(std::string("Configurações da empresa não lidas: ") + e.what());
    }
    if (!configuracaoLida_)
        // The keys' controls show what an absent key shows: a save would put those over the
        // stored ones, so the save leaves them as stored and names them as not saved.
        TExibirMensagem::Exibir(this, "Alerta#As configurações da empresa não foram lidas do servidor: os CNPJ/CPF "
                                      "autorizados a baixar o XML e as opções da NFS-e mostram os valores padrão e não "
                                      "serão gravados. Feche a tela e abra-a de novo.");
    DmApiExterna = new TDmApiExterna(this);
    DmToken = new TDmToken(this);
}

void TfrmMinhaEmpresa::esconderAbasDaEdicao()
{
    const std::string& edicao = EdicaoSistema();
    // A hidden tab keeps its index, its page and its controls, so the code that loads and saves
    // can still use them. The telephone methods ask isTabVisible to know whether they have
    // anything to do.
    auto esconderAba = [this](QWidget* pagina) { tbcPrincipal->setTabVisible(indiceAba(pagina), false); };
    if (edicao == "PM") {
        esconderAba(tabEmissao);
        esconderAba(tabEmail);
        esconderAba(tabECommerce);
    }
    // This edition keeps only the first regime, "Simples Nacional". Item 1 is removed again and
    // again because the rest move up after each removal: four items need three turns.
    if (Imagens && Imagens->RotuloEdicao() == QLatin1String("Solvanta Simples")) {
        while (cbxRegime->count() > 1) cbxRegime->removeItem(1);
        esconderAba(tabECommerce);
        esconderAba(tabPerfil);
    }
    // The support authorisation only against the test server or this machine.
    const std::string base = DmPrincipal ? DmPrincipal->EnderecoServico("Adm") : std::string();
    // An empty text is found inside any address, so the setting is tested for content before it is
    // searched for; otherwise the tab would show on every server. Without DmPrincipal the address
    // itself is empty, nothing is found in it, and the tab is hidden.
    const std::string hostTeste = configuracao("SUPORTE", "HostServidorTeste", "");
    const bool suporte = base.find("127.0.0.1") != std::string::npos || base.find("localhost") != std::string::npos ||
                         (!hostTeste.empty() && base.find(hostTeste) != std::string::npos);
    if (!suporte) esconderAba(tabSuporte);
}

// ---------------------------------------------------------------- creation

TfrmMinhaEmpresa::TfrmMinhaEmpresa(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TfrmMinhaEmpresa"));
    setWindowTitle(QStringLiteral("Minha Empresa"));
    PermissaoAcesso("MinhaEmpresa", nullptr, 0, 0, "", false, false, false, false);
    ApresentarTitulo(QStringLiteral("Minha Empresa"));
    resize(1150, 700);

    // The command bar comes before the tabs for its place on the screen and because criarAbaEmail
    // needs the test button it returns.
    QWidget* botaoEmailTeste = criarBarraComandos();
    tbcPrincipal = new QTabWidget(lytPrincipal);
    tbcPrincipal->setObjectName(QStringLiteral("tbcPrincipal"));
    lytPrincipalLayout->addWidget(tbcPrincipal, 1);
    criarAbaCadastro();
    criarAbaPerfil();
    criarAbaEmissao();
    criarAbaEmail(botaoEmailTeste);
    criarAbaECommerce();
    criarAbaSuporte();

    criarModulosDados();
    tbcPrincipal->setCurrentIndex(0);
    // Until the row arrives the tabs stay hidden and "Gravar" is off, so nothing can be typed into
    // controls that are not bound to a row yet.
    tbcPrincipal->hide();
    habilitarGravar(false);
    esconderAbasDaEdicao();

    // The read is started last because its callback, AoCarregarEmpresa, uses the tabs, the data
    // modules and the visibility decided above.
    DmMinhaEmpresa->Buscar("", [] {}, [this] { AoCarregarEmpresa(); });
}

TfrmMinhaEmpresa::~TfrmMinhaEmpresa() = default;

// ---------------------------------------------------------------- row helpers

qv::MemTable* TfrmMinhaEmpresa::linha() const { return bdsPadrao->DataSet(); }

int TfrmMinhaEmpresa::indiceAba(QWidget* pagina) const
{
    // The page lies inside the scroll area of its tab, so the search is for the tab that contains
    // it. Hidden tabs are counted too: tabEmail is at 3 in every edition. A widget outside the
    // tabs gives -1.
    for (int i = 0; i < tbcPrincipal->count(); ++i)
        if (tbcPrincipal->widget(i)->isAncestorOf(pagina)) return i;
    return -1;
}

void TfrmMinhaEmpresa::editar()
{
    // Only a row at rest is put in edit. While it is already being edited the call does nothing,
    // so it can stand before any write without disturbing changes made earlier.
    if (qv::MemTable* t = linha(); t && t->active() && t->state() == qv::MemTable::State::Browse) t->edit();
}

void TfrmMinhaEmpresa::gravarCampo(const char* nome, const std::string& valor)
{
    qv::MemTable* t = linha();
    // A field the row does not have is passed over in silence, as is a write before the row is
    // loaded. Callers get no sign of it.
    if (!t || !t->active() || t->fieldIndex(nome) < 0) return;
    editar();
    t->field(nome).setAsString(valor);
}

std::string TfrmMinhaEmpresa::campo(const char* nome) const { return TextoCampo(linha(), nome); }

void TfrmMinhaEmpresa::MostrarCnpjNoCabecalho(const std::string& cnpjCpf)
{
    const std::string digitos = TFuncoesApoio::SoNumero(cnpjCpf);
    if (!frmPrincipalBase || digitos.empty()) return;
    QComboBox* cabecalho = frmPrincipalBase->cbxCnpjCpf;
    const int i = cabecalho->currentIndex();
    // With no company chosen in the main window there is no entry to relabel.
    if (i < 0) return;
    // Fewer than 12 digits take the CPF mask and the rest the CNPJ mask, so 11 digits are shown as
    // a CPF and 14 as a CNPJ. Only the text of the current entry changes; the chosen company stays
    // the same.
    const std::string mascarado = digitos.size() < 12 ? TFuncoesApoio::FormatarMascaraEdicao(digitos, "999.999.999-99;0")
                                                      : TFuncoesApoio::FormatarMascaraEdicao(digitos, "99.999.999/9999-99;0");
    cabecalho->setItemText(i, QString::fromStdString(mascarado));
}

QLabel* TfrmMinhaEmpresa::rotuloImagem(TImagem i) const
{
    switch (i) {
    case TImagem::Logotipo: return imgLogotipo;
    case TImagem::Banner1: return imgBanner1;
    case TImagem::Banner2: return imgBanner2;
    case TImagem::PerfilCapa: return imgPerfilCapa;
    case TImagem::PerfilLogo: return imgPerfilLogo;
    }
    return imgLogotipo;
}

void TfrmMinhaEmpresa::habilitarGravar(bool habilitar)
{
    lblbtnGravar->setEnabled(habilitar);
    if (QWidget* rtg = lblbtnGravar->parentWidget()) rtg->setEnabled(habilitar);
}

void TfrmMinhaEmpresa::habilitarHostsEmail(bool habilitar)
{
    // The user name and password are left out on purpose of this group: they are the company's own
    // whichever provider is chosen, so they stay open for typing.
    for (QWidget* w : std::initializer_list<QWidget*>{edtemail_HostSMTP, edtemail_PortSMTP, edtemail_HostPOP,
                                                       edtemail_PortPOP, chkemail_isSSL})
        w->setEnabled(habilitar);
}

// ---------------------------------------------------------------- loading

void TfrmMinhaEmpresa::AoCarregarEmpresa()
{
    tbcPrincipal->show();
    habilitarGravar(true);
    // The table is attached on each load, but the bindings and key handlers below are made once,
    // guarded by linhaCarregada_. That flag is also what allows btnGravarClick to go on.
    bdsPadrao->SetDataSet(&DmMinhaEmpresa->Tabela());
    if (!linhaCarregada_) {
        VincularCamposEdicao(TDmMinhaEmpresa::kTabelaMinhaEmpresa, "", bdsPadrao);
        // These keep the text exactly as typed.
        for (QWidget* w : std::initializer_list<QWidget*>{edtemail_HostSMTP, edtemail_HostPOP, edtemail_Password,
                                                           edtemail_UserName, edtsenha_PFX, edtcsc})
            Controlador()->Handlers(w).exit = nullptr;
        AnexarHandler(edtCnpjCpf, "edtCnpjKeyUp");
        AnexarHandler(edtCep, "edtCepKeyUp");
        for (QLineEdit* e : {edtTelefone, edtWhatsApp, edtTelefoneECommerce}) {
            AnexarHandler(e, "edtTelefoneKeyUp");
            AnexarHandler(e, "edtTelefoneExit");
        }
        for (QLineEdit* e : {edtEmail, edtEmailECommerce, edtEmailPagSeguro}) {
            AnexarHandler(e, "edtEmailKeyDown");
            AnexarHandler(e, "edtEmailExit");
        }
        linhaCarregada_ = true;
    }
    // Kept from the loaded row so that btnGravarClick can tell whether the user changed the regime
    // and warn about the products' tax data.
    RegimeTributarioAnterior = campo("Regime");
    AjusteCampos();
    AtivarDesativarFuncao(true);
    // A stored template that is not in the list leaves the list as it stands.
    const int i = cbxViewPath->findText(Q(campo("ViewPath")));
    if (i >= 0) cbxViewPath->setCurrentIndex(i);
    CarregarImagens();
    CarregarCnpjCpfAutXml();
    CarregarConfiguracoesNFSe();
    CarregarTelefonesSuporte();
}

void TfrmMinhaEmpresa::AjusteCampos()
{
    editar();
    // Anything LerAmbienteFiscal does not read as production is shown as homologation, so an
    // unclear value never appears as production.
    cbxambiente_NFeX->setCurrentIndex(LerAmbienteFiscal(campo("ambiente_NFe")) == TAmbienteFiscal::afProducao ? 0 : 1);
    cbxambiente_NFCeX->setCurrentIndex(LerAmbienteFiscal(campo("ambiente_NFCe")) == TAmbienteFiscal::afProducao ? 0 : 1);
    cbxdanfe_NFCe_A4X->setCurrentIndex(qv::toUpperAscii(campo("danfe_NFCe_A4")) == "S" ? 1 : 0);
    // The hosts start locked and are opened only if no provider matches. A stored host equal to
    // the Gmail one selects entry 1 and returns with them locked; an empty or unknown host reaches
    // the end, selects entry 0 and opens them. The signals are blocked so that setting the list is
    // not taken for a choice.
    habilitarHostsEmail(false);
    const std::string host = campo("email_HostSMTP");
    QSignalBlocker b(cbxTipoEmail);
    for (int i = 1; i < cbxTipoEmail->count(); ++i)
        if (!host.empty() && host == HostSmtpProvedor(cbxTipoEmail->itemText(i).toStdString())) {
            cbxTipoEmail->setCurrentIndex(i);
            return;
        }
    cbxTipoEmail->setCurrentIndex(0);
    habilitarHostsEmail(true);
}

void TfrmMinhaEmpresa::cbxTipoEmailChange()
{
    qv::MemTable* t = linha();
    if (!t || !t->active()) return;
    const std::string p = cbxTipoEmail->currentText().toStdString();
    gravarCampo("tipo_email", p);
    // Going back to no provider keeps the hosts, ports and SSL option as they were and only opens
    // them, so they serve as a start for typing.
    if (cbxTipoEmail->currentIndex() <= 0) {
        habilitarHostsEmail(true);
        return;
    }
    habilitarHostsEmail(false);
    // These fields are written without gravarCampo and so rely on the row being in edit already,
    // which gravarCampo above and AjusteCampos at loading see to.
    t->field("email_HostSMTP").setAsString(HostSmtpProvedor(p));
    t->field("email_PortSMTP").setAsInteger(p == "Locaweb" ? 993 : 587);
    t->field("email_HostPOP").setAsString(HostPopProvedor(p));
    t->field("email_PortPOP").setAsInteger(995);
    t->field("email_isSSL").setAsBoolean(true);
}

void TfrmMinhaEmpresa::chkemail_isSSLChange()
{
    qv::MemTable* t = linha();
    if (!t || !t->active()) return;
    editar();
    t->field("email_isSSL").setAsBoolean(chkemail_isSSL->isChecked());
}

void TfrmMinhaEmpresa::cbxUfChange() { gravarCampo("Uf", cbxUf->currentText().toStdString()); }

// ---------------------------------------------------------------- pictures and certificate

void TfrmMinhaEmpresa::CarregarImagem(TImagem imagem)
{
    // The picker is a replaceable function. If none is set, the result is the same as a cancelled
    // dialog: no file, no message and no change.
    const QString arquivo = EscolherArquivo
                                ? EscolherArquivo(this, QStringLiteral("Imagem"),
                                                  QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif)"))
                                : QString();
    if (arquivo.trimmed().isEmpty()) return;
    CarregarImagemArquivo(imagem, arquivo);
}

bool TfrmMinhaEmpresa::CarregarImagemArquivo(TImagem imagem, const QString& arquivo)
{
    if (arquivo.trimmed().isEmpty()) return false;
    const TDadosImagem d = dados(imagem);
    const QFileInfo info(arquivo);
    // The size is checked before the file is opened, so the user gets the message about the limit
    // without a large file being read. A path that is not a regular file passes by here, leaves
    // bytes empty and ends in the message about an invalid picture.
    if (info.isFile() && info.size() > d.limite) {
        TExibirMensagem::Exibir(this, "Alerta#Não é possível adicionar imagem com mais de <S1>", {textoLimite(d.limite)});
        return false;
    }
    QFile f(arquivo);
    QByteArray bytes;
    // One byte more than the limit is asked for, so a file that grew after the size check shows
    // itself: the result is longer than the limit and is refused instead of being stored cut
    // short.
    if (info.isFile() && f.open(QIODevice::ReadOnly)) bytes = f.read(d.limite + 1);
    const QImage img = bytes.size() > d.limite ? QImage() : decodificar(bytes);
    if (img.isNull()) {
        TExibirMensagem::Exibir(this, "Alerta#Não é possível adicionar imagem: <S1> não é uma imagem válida.",
                                {info.fileName().toStdString()});
        return false;
    }
    QLabel* rotulo = rotuloImagem(imagem);
    rotulo->setPixmap(QPixmap::fromImage(img).scaled(rotulo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The logo and profile pictures are stored as PNG; the banners as the file's bytes.
    if (imagem != TImagem::Banner1 && imagem != TImagem::Banner2) {
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        // The picture is written from the decoded original at full size, not from the preview
        // scaled for the label.
        img.save(&b, "PNG");
        bytes = png;
    }
    qv::MemTable* t = linha();
    if (t && t->active()) {
        editar();
        // The picture goes into the row only and reaches the server with the next "Gravar". If the
        // screen is closed before that, the stored picture is unchanged.
        t->field(d.campo).setValue(qv::Value::bytes(std::string(bytes.constData(), std::size_t(bytes.size()))));
    }
    return true;
}

void TfrmMinhaEmpresa::ExcluirImagem(TImagem imagem)
{
    const TDadosImagem d = dados(imagem);
    // An answer other than yes leaves everything as it was. A confirmed deletion empties the field
    // in the row, and it too takes effect on the server only with the save.
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir o <S1>?", {d.texto}) != mrSim) return;
    qv::MemTable* t = linha();
    if (t && t->active()) {
        editar();
        t->field(d.campo).clear();
    }
    rotuloImagem(imagem)->clear();
}

void TfrmMinhaEmpresa::CarregarImagens()
{
    for (TImagem i : {TImagem::Logotipo, TImagem::Banner1, TImagem::Banner2, TImagem::PerfilCapa, TImagem::PerfilLogo}) {
        QLabel* rotulo = rotuloImagem(i);
        // The label is cleared before the field is looked at, so a company without this picture
        // does not keep showing the one from an earlier load.
        rotulo->clear();
        const QByteArray bytes = bytesCampo(linha(), dados(i).campo);
        if (bytes.isEmpty()) continue;
        const QImage img = decodificar(bytes);
        if (img.isNull()) continue;   // a picture that cannot be read is skipped
        rotulo->setPixmap(QPixmap::fromImage(img).scaled(rotulo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void TfrmMinhaEmpresa::btnArquivoPFXClick()
{
    const QString arquivo =
        EscolherArquivo ? EscolherArquivo(this, QStringLiteral("Certificado Digital"),
                                          QStringLiteral("Certificado Digital (*.pfx *.p12);;Todos os arquivos (*)"))
                        : QString();
    if (arquivo.isEmpty()) return;
    GravarCertificado(arquivo);
}

bool TfrmMinhaEmpresa::GravarCertificado(const QString& arquivo)
{
    // Only a regular file (not a device, pipe or folder), and no larger than a certificate is.
    std::error_code ec;
    const std::filesystem::path caminho = arquivo.toStdString();
    const auto estado = std::filesystem::status(caminho, ec);
    // The size is not asked for if the status already failed. A failure of file_size itself sets
    // ec, which the next test catches, so its error value is never used as a length.
    const auto tamanho = ec ? 0 : std::filesystem::file_size(caminho, ec);
    std::string bytes;
    bool ok = !ec && std::filesystem::is_regular_file(estado) && tamanho > 0 &&
              tamanho <= std::uintmax_t(kLimiteCertificado);
    if (ok) {
        std::ifstream in(caminho, std::ios::binary);
        bytes.resize(std::size_t(tamanho));
        // read() fails if the file gives fewer bytes than its size promised, so a file cut short
        // in the meantime is refused. A row that is not loaded is also treated as a failure, with
        // the same message, before anything is written.
        ok = in.read(bytes.data(), std::streamsize(tamanho)) && linha() && linha()->active();
    }
    if (!ok) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao gravar certificado em repositorio");
        return false;
    }
    editar();
    // The bytes and the name are written together, after all checks have passed, so a refused file
    // leaves the previous certificate whole. Only the file's name is kept, without its folder.
    linha()->field("repositorio_PFX").setValue(qv::Value::bytes(std::move(bytes)));
    linha()->field("arquivo_PFX").setAsString(caminho.filename().string());
    return true;
}

// ---------------------------------------------------------------- postal code, city, default company

void TfrmMinhaEmpresa::edtCepExit() { ValidarCep(edtCep->text().toStdString(), true); }

TEnderecoTela TfrmMinhaEmpresa::endereco()
{
    // Built anew for each use from the controls and two small functions that read and write this
    // screen's row. Those functions hold the screen's pointer, so the result must not outlive the
    // screen. The postal code is read from "Cep" and the municipality code from "Cod_Munic".
    return EnderecoTela(this, edtCep, edtLogradouro, edtBairro, edtCidade, cbxUf, "", "Cep",
                        [this](const char* c) { return campo(c); },
                        [this](const char* c, const std::string& v) { gravarCampo(c, v); }, "Cod_Munic");
}

void TfrmMinhaEmpresa::ValidarCep(const std::string& Cep, bool Preencher)
{
    TratarCepEndereco(endereco(), *DmApiExterna, Cep, true, Preencher, true);
    // Tab from the postal code goes on past the inputs the look-up closes (to the state, then
    // to "Responsável"): the number is what the user types next.
    QWidget* foco = QApplication::focusWidget();
    // The focus is moved only when the street was closed and the focus sits where Tab would have
    // led. If the user clicked elsewhere, on another tab or on "Gravar", it stays there.
    if (Preencher && !edtLogradouro->isEnabled() && edtNumero->isEnabled() &&
        (foco == cbxUf || foco == edtResponsavel || foco == edtLogradouro || foco == edtBairro || foco == edtCidade))
        edtNumero->setFocus(Qt::TabFocusReason);
}

std::string TfrmMinhaEmpresa::CarregarMunicipio(bool Mostrar)
{
    // An empty result means the city was accepted; otherwise it is the text of the complaint.
    // SearchEditButton1Click shows it, and btnGravarClick stops the save on it. Without a session
    // the suggested city is empty.
    return CarregarMunicipioEndereco(endereco(), Mostrar, GetConfig() ? GetConfig()->Cidade : std::string());
}

void TfrmMinhaEmpresa::SearchEditButton1Click()
{
    const std::string r = CarregarMunicipio(true);
    if (!r.empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {r});
}

void TfrmMinhaEmpresa::CarregarEmpresa(bool Mostrar)
{
    qv::MemTable* t = linha();
    if (!t || !t->active()) return;
    nlohmann::json escolhida;
    const std::string codigo = TFuncoesApoio::SoNumero(edtEmpresaPadrao->text().toStdString());
    // With Mostrar the user picks from the list of companies; without it the typed code, reduced
    // to its digits, is looked up by reference.
    const bool achou = Mostrar ? SelecionarLinhaTabela("Empresa", "Empresa", this, "", "", escolhida)
                               : SelecionarLinhaTabela("Empresa", "Empresa", this, "referencia", codigo, escolhida);
    editar();
    if (achou) {
        std::int64_t ref = 0;
        try {
            ref = std::stoll(CampoLinhaTabela(escolhida, "referencia"));
        } catch (...) {
            // a row without a whole reference clears the default company
        }
        t->field("EmpresaPadrao").setAsInteger(ref);
        t->field("EmpresaPadraoRazao").setAsString(CampoLinhaTabela(escolhida, "RazaoSocial"));
    } else if (!Mostrar) {
        // A typed code that is not found sets the company to 0 and empties the name. Closing the
        // list without a choice does not come here, so the company chosen before is kept.
        t->field("EmpresaPadrao").setAsInteger(0);
        t->field("EmpresaPadraoRazao").setAsString("");
    }
}

void TfrmMinhaEmpresa::edtEmpresaPadraoExit()
{
    qv::MemTable* t = linha();
    if (!t || !t->active()) return;
    // Blank and 0 both mean no default company: the field becomes null without a look-up, and the
    // name beside it is emptied.
    if (edtEmpresaPadrao->text().trimmed().isEmpty() || edtEmpresaPadrao->text().trimmed() == QLatin1String("0")) {
        editar();
        t->field("EmpresaPadrao").clear();
        t->field("EmpresaPadraoRazao").setAsString("");
        edtEmpresaPadraoRazao->clear();
        return;
    }
    // The look-up runs only while the row is being edited; leaving the input with the row at rest
    // must not turn it into a changed one.
    if (t->state() != qv::MemTable::State::Browse) CarregarEmpresa(false);
}

// ---------------------------------------------------------------- settings keys

void TfrmMinhaEmpresa::CarregarCnpjCpfAutXml()
{
    // Filling the cells would otherwise run the handler for typed numbers, which checks them and
    // adds rows of its own.
    QSignalBlocker b(GridCnpjCpfAutXml);
    GridCnpjCpfAutXml->clearContents();
    GridCnpjCpfAutXml->setRowCount(1);
    GridCnpjCpfAutXml->setItem(0, 0, new QTableWidgetItem());
    for (int n = 1; n <= 10; ++n) {
        const std::string v = qv::trim(DmConfiguracao->ObterConfiguracao("CnpjCpfAutXml" + std::to_string(n)));
        // Empty keys are skipped, so gaps close up: values in keys 1 and 3 fill rows 0 and 1, and
        // row 2 is left blank for a new number. Ten values fill the grid with no blank row.
        if (v.empty()) continue;
        const int ultima = GridCnpjCpfAutXml->rowCount() - 1;
        GridCnpjCpfAutXml->item(ultima, 0)->setText(Q(v));
        // The grid holds ten numbers at most: the keys read back are the first ten.
        if (GridCnpjCpfAutXml->rowCount() < 10) {
            GridCnpjCpfAutXml->insertRow(ultima + 1);
            GridCnpjCpfAutXml->setItem(ultima + 1, 0, new QTableWidgetItem());
        }
    }
    GridCnpjCpfAutXml->setColumnWidth(0, 300);
}

void TfrmMinhaEmpresa::GridCnpjCpfAutXmlEditingDone(int linha)
{
    // Only the last row is the place for a new number, and only there may the grid grow. Without
    // this test, changing an earlier row would add a blank one each time.
    if (linha != GridCnpjCpfAutXml->rowCount() - 1) return;
    QTableWidgetItem* item = GridCnpjCpfAutXml->item(linha, 0);
    if (!item || item->text().trimmed().isEmpty()) return;
    const std::string v = item->text().trimmed().toStdString();
    if (!TFuncoesApoio::ValidaCNPJ(v) && !TFuncoesApoio::ValidaCPF(v)) {
        TExibirMensagem::Exibir(this, "Alerta#<S1> inválido", {"Cnpj/Cpf"});
        // Emptying the cell is itself a change and would call this handler again, so the signals
        // are blocked while the refused text is removed.
        QSignalBlocker b(GridCnpjCpfAutXml);
        item->setText(QString());
        return;
    }
    if (GridCnpjCpfAutXml->rowCount() >= 10) return;
    {
        QSignalBlocker b(GridCnpjCpfAutXml);
        GridCnpjCpfAutXml->insertRow(linha + 1);
        GridCnpjCpfAutXml->setItem(linha + 1, 0, new QTableWidgetItem());
    }
    // The move to the new row is queued, so it runs after the grid has finished with the cell just
    // edited. By then the grid may have been filled again with fewer rows, which is why the row is
    // checked once more.
    QMetaObject::invokeMethod(
        this, [this, linha] { if (linha + 1 < GridCnpjCpfAutXml->rowCount()) GridCnpjCpfAutXml->setCurrentCell(linha + 1, 0); },
        Qt::QueuedConnection);
}

bool TfrmMinhaEmpresa::GravarCnpjCpfAutXml()
{
    // All ten keys are emptied before the rows are written, so a number removed from the grid does
    // not survive in its key. Row 0 goes to key 1 and row 9 to key 10; a blank row leaves its key
    // empty.
    for (int n = 1; n <= 10; ++n) DmConfiguracao->SetarConfiguracao("CnpjCpfAutXml" + std::to_string(n), "");
    for (int r = 0; r < GridCnpjCpfAutXml->rowCount() && r < 10; ++r) {
        QTableWidgetItem* item = GridCnpjCpfAutXml->item(r, 0);
        if (item && !item->text().trimmed().isEmpty())
            DmConfiguracao->SetarConfiguracao("CnpjCpfAutXml" + std::to_string(r + 1), item->text().trimmed().toStdString());
    }
    const bool enviados = DmConfiguracao->Atualizar();
    // Buscar stands first so that the settings are read back even when sending them failed; the
    // other way round, && would skip it. The result is true only if both worked.
    return DmConfiguracao->Buscar("") && enviados;
}

namespace {
// Ties a check box of the screen to its settings key. Loading and saving walk the same table, so a
// new option needs one entry here to be both shown and stored.
struct TChaveNFSe {
    QCheckBox* TfrmMinhaEmpresa::*caixa;
    const char* chave;
};
const TChaveNFSe kChavesNFSe[] = {{&TfrmMinhaEmpresa::chkNFSeAmbienteNacional, "NFSeAmbienteNacional"},
                                  {&TfrmMinhaEmpresa::chkInformarIMNFSe, "InformarImNFSe"},
                                  {&TfrmMinhaEmpresa::chkInformarIss, "InformarIssNFSe"},
                                  {&TfrmMinhaEmpresa::chkFortesReport, "UtilizarFortesReport"}};
} // namespace

void TfrmMinhaEmpresa::CarregarConfiguracoesNFSe()
{
    for (const TChaveNFSe& c : kChavesNFSe)
        (this->*c.caixa)->setChecked(qv::toUpperAscii(DmConfiguracao->ObterConfiguracao(c.chave)) == "S");
}

bool TfrmMinhaEmpresa::GravarConfiguracoesNFSe()
{
    // The save writes "S" or "N" for each box, so after it no key is absent any more. Loading
    // ticks a box only for "S", in either case; an absent or other value leaves it clear.
    for (const TChaveNFSe& c : kChavesNFSe) DmConfiguracao->SetarConfiguracao(c.chave, (this->*c.caixa)->isChecked() ? "S" : "N");
    const bool enviados = DmConfiguracao->Atualizar();
    return DmConfiguracao->Buscar("") && enviados;
}

// ---------------------------------------------------------------- support telephones

void TfrmMinhaEmpresa::CarregarTelefonesSuporte()
{
    // Where the support tab is hidden nothing is asked of the server, and the list stays empty.
    if (!tbcPrincipal->isTabVisible(indiceAba(tabSuporte))) return;
    lstTelefones->clear();
    // The vector holds plain pointers to frames that belong to the list, so it must be emptied
    // along with the list or it would point to deleted frames.
    ListaTelefoneSuporteFrame.clear();
    try {
        if (!DmMinhaEmpresa->BuscarTelefoneSuporte("")) return;
    } catch (const std::exception&) {
        // the read showed its message; no telephone is listed, and none is then saved over
        return;
    }
    qv::MemTable& t = DmMinhaEmpresa->TabelaTelefones();
    if (!t.active()) return;
    for (t.first(); !t.eof(); t.next()) {
        const auto ref = static_cast<std::int32_t>(InteiroCampo(&t, "referencia"));
        // A row without a positive reference is left out: in a frame, 0 means a new telephone, and
        // the next save would include it again.
        if (ref > 0) AdicionarTelefoneSuporte(ref, TextoCampo(&t, "Telefone"), TextoCampo(&t, "IdMeta"), TextoCampo(&t, "Nome"));
    }
}

void TfrmMinhaEmpresa::AdicionarTelefoneSuporte(std::int32_t Referencia, const std::string& Telefone,
                                                const std::string& IdMeta, const std::string& Nome)
{
    auto* item = new QListWidgetItem(lstTelefones);
    item->setFlags(Qt::ItemIsEnabled);
    auto* frame = new TFrmTelefoneSuporteFrame(lstTelefones);
    frame->Iniciar(Referencia, Telefone, IdMeta, Nome);
    // The list does not measure a widget placed on an item, so the height must be given here, once
    // Iniciar has filled the frame.
    item->setSizeHint(frame->sizeHint());
    lstTelefones->setItemWidget(item, frame);
    // The frames are kept in the same order as the list's rows, and the deletion relies on it to
    // use one index for both. Both must grow and shrink together.
    ListaTelefoneSuporteFrame.push_back({Referencia, frame});
    if (Referencia == 0) frame->edtTelefone->setFocus();
}

void TfrmMinhaEmpresa::lblbtnTelefoneSuporteInserirClick() { AdicionarTelefoneSuporte(0, "", "", ""); }

void TfrmMinhaEmpresa::lblbtnTelefoneSuporteExcluirClick()
{
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir o(s) Telefone(s) selecionado(s)?") != mrSim)
        return;
    std::vector<std::size_t> retirar;
    for (std::size_t i = 0; i < ListaTelefoneSuporteFrame.size(); ++i) {
        TFrmTelefoneSuporteFrame* f = ListaTelefoneSuporteFrame[i].Frame;
        if (!f->Check()) continue;
        // A telephone never saved is simply dropped from the screen. A stored one leaves the list
        // only after the server has deleted it, so a refused deletion stays visible.
        if (f->GetReferencia() <= 0 || DmMinhaEmpresa->ExcluirTelefoneSuporte(std::to_string(f->GetReferencia())))
            retirar.push_back(i);
    }
    if (retirar.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Nenhum Telefone está selecionado.");
        return;
    }
    // The removal goes from the last to the first because each one shifts the rows after it. With
    // rows 1 and 3 marked, 3 goes first and 1 is still in its place.
    for (auto it = retirar.rbegin(); it != retirar.rend(); ++it) {
        delete lstTelefones->takeItem(int(*it));
        ListaTelefoneSuporteFrame.erase(ListaTelefoneSuporteFrame.begin() + std::ptrdiff_t(*it));
    }
}

bool TfrmMinhaEmpresa::GravarTelefonesSuporte()
{
    // With the tab hidden there is nothing to send, and that counts as success, or the save would
    // report telephones the user cannot see.
    if (!tbcPrincipal->isTabVisible(indiceAba(tabSuporte))) return true;
    bool todos = true;
    for (TTelefoneSuporteFrame& e : ListaTelefoneSuporteFrame) {
        // A line without any digit, such as one just inserted and left blank, is passed over
        // without being counted as a failure.
        if (TFuncoesApoio::SoNumero(e.Frame->GetTelefone()).empty()) continue;
        TClassTelefoneSuporte t;
        t.Referencia = e.Frame->GetReferencia();
        t.Telefone = e.Frame->GetTelefone();
        t.Nome = e.Frame->GetNome();
        t.IdMeta = e.Frame->GetIdMeta();
        try {
            if (t.Referencia > 0) {
                if (!DmMinhaEmpresa->AlterarTelefoneSuporte(t)) todos = false;
            } else if (DmMinhaEmpresa->IncluirTelefoneSuporte(t)) {
                // The new reference is kept in the frame and in the list entry, so the next save
                // changes this telephone instead of including it a second time.
                e.Frame->SetReferencia(t.Referencia);
                e.Referencia = t.Referencia;
            } else {
                todos = false;
            }
        } catch (const std::exception& erro) {
            // The save's message names the telephones as not saved; the next ones are still sent.
            TFuncoesApoio::GravarLogLocal("Telefone de suporte " + t.Telefone + " não gravado: " + erro.what());
            todos = false;
        }
    }
    return todos;
}

// ---------------------------------------------------------------- save and test e-mail

bool TfrmMinhaEmpresa::btnGravarClick()
{
    if (!linhaCarregada_) return false;
    // "Gravar" is a label, and clicking it need not take the focus from an input. Dropping the
    // focus makes the input being typed in finish its edit, so its value is in the row before the
    // checks read it.
    if (QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco)) foco->clearFocus();
    habilitarGravar(false);
    TLoading::Show(JanelaPrincipal() ? JanelaPrincipal() : this, QStringLiteral("Gravando..."));
    // The destructor turns the button on again and takes the loading notice away on each way out,
    // early returns and exceptions included. A return added later needs no clean-up of its own.
    struct Fim {
        TfrmMinhaEmpresa* f;
        ~Fim()
        {
            f->habilitarGravar(true);
            TLoading::Hide();
        }
    } fim{this};
    // The first tab is brought forward so that a message about a document refers to a field the
    // user can see.
    tbcPrincipal->setCurrentIndex(0);
    edtCnpjCpf->setFocus();

    // the documents are checked by their digits: a refused one names its field and saves nothing
    const std::string documento = qv::trim(edtCnpjCpf->text().toStdString());
    const std::string digitos = TFuncoesApoio::SoNumero(documento);
    const bool soPontuacao = documento.find_first_not_of("0123456789./- ") == std::string::npos;
    // Fourteen digits are checked as a CNPJ and any other count as a CPF, so 12 digits go to the
    // CPF check. A text with letters is refused even if its digits would pass. An empty document
    // is let through.
    if (!documento.empty() && (!soPontuacao || !(digitos.size() == 14 ? TFuncoesApoio::ValidaCNPJ(digitos)
                                                                       : TFuncoesApoio::ValidaCPF(digitos)))) {
        TExibirMensagem::Exibir(this, "Alerta#<S1> inválido! Verifique a digitação.", {"Cnpj / Cpf"});
        return false;
    }
    const std::string ie = qv::trim(edtInscEstadual->text().toStdString());
    // The number is checked against the rules of the state shown in the list. An empty one passes,
    // for a company without a state registration.
    if (!ie.empty() && !qv::inscricaoEstadualValida(ie, cbxUf->currentText().toStdString())) {
        TExibirMensagem::Exibir(this, "Alerta#<S1> inválida para o estado <S2>! Verifique a digitação.",
                                {"Inscrição Estadual", cbxUf->currentText().toStdString()});
        return false;
    }
    // A city typed by hand (no CEP, or one the look-up did not know) takes its municipality code
    // from the municipality registration before the row is saved.
    if (!qv::trim(campo("Cidade")).empty() && (qv::trim(campo("Cep")).empty() || qv::trim(campo("Cod_Munic")).empty())) {
        const std::string r = CarregarMunicipio(false);
        if (!r.empty()) {
            TExibirMensagem::Exibir(this, "Alerta#Erro ao alterar Dados. <S1>", {r});
            return false;
        }
    }
    // This only warns; the save goes on. A row loaded without a regime gives no warning when the
    // first one is chosen, and a difference in upper or lower case is not a change.
    if (!qv::trim(RegimeTributarioAnterior).empty() &&
        !qv::equalsIgnoreCasePt(qv::trim(RegimeTributarioAnterior), qv::trim(campo("Regime"))))
        TExibirMensagem::Exibir(this, "Alerta#Regime Tributário alterado. A Alteração do regime tributário depende da "
                                      "reconfiguração dos dados tributários do produtos.");
    // These three lists are turned into the stored letters here, the reverse of what AjusteCampos
    // does when it shows them.
    gravarCampo("ambiente_NFe", cbxambiente_NFeX->currentIndex() == 0 ? "P" : "H");
    gravarCampo("ambiente_NFCe", cbxambiente_NFCeX->currentIndex() == 0 ? "P" : "H");
    gravarCampo("danfe_NFCe_A4", cbxdanfe_NFCe_A4X->currentIndex() == 0 ? "N" : "S");

    bool gravado = false;
    try {
        TClassMinhaEmpresa empresa;
        // The object sent is filled from the row, not from the controls, so whatever must be saved
        // has to be in the row by now. An exception counts as a refusal, and nothing after this is
        // sent.
        CarregarObjeto(empresa, TDmMinhaEmpresa::kTabelaMinhaEmpresa, bdsPadrao);
        gravado = DmMinhaEmpresa->Alterar(empresa);
    } catch (const std::exception&) {
        gravado = false;
    }
    if (!gravado) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao alterar Dados. <S1>");
        return false;
    }
    if (TConfigG* c = GetConfig()) {
        // the session's copy of the company's state and regime, which the sale screens read
        c->Uf = qv::toUpperAscii(qv::trim(campo("Uf")));
        c->Regime = qv::trim(campo("Regime"));
    }
    NotificarDadosEmpresaAlterados();   // the screens' cached company data are read again
    MostrarCnpjNoCabecalho(campo("CnpjCpf"));   // as saved
    std::string faltou;
    // Collects the names of the parts that failed, parted by semicolons: settings and telephones
    // failing together are told in one message. A failed part does not stop the following ones.
    const auto anotar = [&faltou](bool gravou, const char* parte) {
        if (!gravou) faltou += (faltou.empty() ? "" : "; ") + std::string(parte);
    };
    // The && keeps the writing from being called at all when the settings were never read; the
    // part is still listed as not saved.
    anotar(configuracaoLida_ && GravarCnpjCpfAutXml(), "CNPJ/CPF autorizados a baixar o XML");
    anotar(configuracaoLida_ && GravarConfiguracoesNFSe(), "opções da NFS-e");
    anotar(GravarTelefonesSuporte(), "telefones de suporte");
    AjusteCampos();
    if (const TConfigG* s = GetConfig()) {
        // The user and password are copied, so the calls below work with the same values whatever
        // they do to the session they come from.
        const std::string usuario = s->Usuario, senha = s->Senha;
        try {
            if (DmToken->Buscar("id=" + std::to_string(s->RefCliente), usuario, {}, {}, senha))
                DmToken->AtualizarConfig(usuario, senha);
        } catch (const std::exception&) {
            // the data are saved; the session's copy is refreshed at the next login
            TFuncoesApoioSistema::GravarLogFalha("TfrmMinhaEmpresa (token)");
        }
    }
    if (!faltou.empty()) {
        TExibirMensagem::Exibir(this,
                                "Alerta#Os dados da empresa foram gravados, mas estes não: <S1>. Confira-os e grave "
                                "de novo; se a falha continuar, verifique a conexão com o servidor.",
                                {faltou});
        // False here does not mean that nothing was saved: the company row is already stored, and
        // only the parts named in the message are missing.
        return false;
    }
    TExibirMensagem::Exibir(this, "Aviso#Dados Cadastro de Empresa gravados com sucesso!");
    return true;
}

void TfrmMinhaEmpresa::btnEmailTesteClick()
{
    // The save comes before the address is asked for, so that e-mail data just typed, once
    // accepted, are stored before the test is sent. The save shows its own messages.
    btnGravarClick();
    const auto endereco = PedirEmailTeste ? PedirEmailTeste(this) : std::nullopt;
    if (!endereco || qv::trim(*endereco).empty()) return;
    if (EmailTesteFiscal().EnviarEmailTeste(qv::trim(*endereco))) {
        TExibirMensagem::Exibir(this, "Aviso#E-mail enviado com sucesso");
        return;
    }
    // A failed test also opens the fiscal log, where the message sends the user for the details.
    TExibirMensagem::Exibir(this, "Alerta#E-mail não foi enviado, consulte o log para mais detalhes");
    EmailTesteFiscal().AbrirLogFiscal();
}

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Empresa");
} // namespace

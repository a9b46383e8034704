/*
 * Shows the recipient manifestation records in a paged list and runs three server operations: a
 * query by NSU, a query by access key and the sending of a manifestation. It also saves a selected
 * invoice's XML and opens the purchase import on it. Each operation has its own panel, opened by
 * abrirPainel and closed by FecharPainel. The answer shown is taken from the settings (RetornoNSU,
 * MensagemNSU), so they are read again after each operation, before the labels are set. Sending
 * and importing act on the list's current row, through chaveAtual.
 */
#include "uFrmManifestacaoDestinatario.h"
#include "uDialogoArquivo.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidgetItem>

#include "atomic_file.h"
#include "paths.h"
#include "text.h"
#include "uApoioTelasImportacao.h"
#include "uComandosTela.h"
#include "uDmConfiguracao.h"
#include "uDmRegistroFiscal.h"
#include "uDmRepositorioXML.h"
#include "uExibirMensagem.h"
#include "uFrmImportacaoXml.h"
#include "uListViewPadrao.h"
#include "uRestCliente.h"

#include <QPointer>

using namespace importacao_telas;

namespace {

// Both an entry of the type list and the text the send compares with to ask for a justification.
// Two separate literals that drifted apart would let this type go out without one.
const char* const kNaoRealizada = "Operação não Realizada";

// Changes the text colour alone, on a copy of the widget's own palette, so its other colours stay
// as they were.
void Pintar(QWidget* w, std::uint32_t cor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgba(cor));
    w->setPalette(p);
}

} // namespace

// Returns a reference to the stored function, so a caller can replace the dialog. The default
// answers a cancelled dialog with padrao, not with an empty text, so a caller cannot tell a cancel
// from an unchanged answer.
std::function<std::string(QWidget*, const std::string&, const std::string&, const std::string&)>&
TfrmManifestacaoDestinatario::PedirTexto()
{
    static std::function<std::string(QWidget*, const std::string&, const std::string&, const std::string&)> pedir =
        [](QWidget* dono, const std::string& titulo, const std::string& texto, const std::string& padrao) {
            bool ok = false;
            const QString r = QInputDialog::getText(dono, Q(titulo), Q(texto), QLineEdit::Normal, Q(padrao), &ok);
            return ok ? S(r) : padrao;
        };
    return pedir;
}

// Replaceable in the same way as PedirTexto. lblbtnImportarNFClick takes an empty answer as "no
// file" and stops.
std::function<std::string(QWidget*, const std::string&)>& TfrmManifestacaoDestinatario::EscolherArquivoSalvar()
{
    static std::function<std::string(QWidget*, const std::string&)> escolher = [](QWidget* dono, const std::string& nome) {
        return S(::EscolherArquivo(dono, TDialogoArquivo::Salvar, QStringLiteral("Salvar XML"),
                                   {QStringLiteral("Arquivos XML (*.xml)")}, Q(nome)));
    };
    return escolher;
}

// The default makes a new import screen for each file and loads the document before the screen is
// shown. The widget passed in is not used: the import screen has no parent.
std::function<void(QWidget*, const std::string&)>& TfrmManifestacaoDestinatario::AbrirImportacaoXml()
{
    static std::function<void(QWidget*, const std::string&)> abrir = [](QWidget*, const std::string& arquivo) {
        auto* tela = new TFrmImportacaoXml(nullptr);
        tela->ImportarXmlManifestacao(arquivo);
        ExibirModalELiberar(tela);
    };
    return abrir;
}

// Picks the colour from the first two letters of the status, in lower case: "Ciência" gives "ci"
// and so orange. An empty or unlisted status is black. The values are ARGB with full opacity and
// repeat those of the legend in the constructor, so a colour has to be changed in both places. The
// prefixes are not those of the legend's labels: green goes with "co", although its label begins
// with "Operação".
std::uint32_t TfrmManifestacaoDestinatario::CorSituacao(const std::string& SitConf)
{
    const std::string p = qv::toLowerPt(SitConf.substr(0, std::min<std::size_t>(SitConf.size(), 2)));
    if (p == "pe") return 0xFFDAA520;
    if (p == "co") return 0xFF008000;
    if (p == "de") return 0xFFA52A2A;
    if (p == "ci") return 0xFFFF8C00;
    if (p == "op") return 0xFFFF0000;
    return 0xFF000000;
}

TfrmManifestacaoDestinatario::TfrmManifestacaoDestinatario(QWidget* owner) : TfrmGridPadrao(owner)
{
    setObjectName(QStringLiteral("TfrmManifestacaoDestinatario"));
    setWindowTitle(QStringLiteral("Manifestação Destinatário"));
    ApresentarTitulo(QStringLiteral("Manifestação Destinatário"));
    // The data modules are made before the rest because Configurar, at the end, is given a raw
    // pointer to the first one; the members keep ownership.
    DmRegistroFiscal = std::make_unique<TDmRegistroFiscal>();
    DmConfiguracao = std::make_unique<TDmConfiguracao>();

    // Command bar and legend above the list.
    auto* barra = new QWidget(lytPrincipal);
    auto* hb = new QHBoxLayout(barra);
    hb->setContentsMargins(4, 2, 4, 2);
    // Makes one command of the bar. The name is used twice with a prefix: "btnFechar" gives the
    // frame "rtgbtnFechar" and the label "lblbtnFechar". acao is a pointer to a member function,
    // called on this screen.
    auto botao = [&](TBotaoComando& b, const char* nome, const char* texto, std::uint32_t cor, auto acao) {
        b = CriarBotaoComando(barra, QStringLiteral("rtg%1").arg(QLatin1String(nome)), QStringLiteral("lbl%1").arg(QLatin1String(nome)),
                              QString::fromUtf8(texto), cor);
        AjustarBotaoComando(b.rtg, true, 170);
        hb->addWidget(b.rtg);
        // The label pointer and the action are captured by value, since the click comes long after
        // this helper's parameters are gone. The action runs through Executar, not directly from
        // the signal.
        connect(b.lbl, &TLabelClicavel::clicked, this, [this, lbl = b.lbl, acao] { Executar(lbl, [this, acao] { (this->*acao)(); }); });
    };
    botao(btnFechar, "btnFechar", "Fechar", 0xFF7F8C8D, &TfrmManifestacaoDestinatario::lblbtnFecharClick);
    botao(btnConsultarNSU, "btnConsultarNSU", "Consultar NF por NSU", 0xFF2980B9,
          &TfrmManifestacaoDestinatario::lblbtnConsultarNSUClick);
    botao(btnConsultaChave, "btnConsultaChave", "Consultar NF por Chave", 0xFF2980B9,
          &TfrmManifestacaoDestinatario::lblbtnConsultaChaveClick);
    botao(btnEnviarManifestacao, "btnEnviarManifestacao", "Enviar Manifestação", 0xFF16A085,
          &TfrmManifestacaoDestinatario::lblbtnEnviarManifestacaoClick);
    botao(btnImportarNF, "btnImportarNF", "Importar NF Selecionada", 0xFF16A085,
          &TfrmManifestacaoDestinatario::lblbtnImportarNFClick);
    hb->addStretch();
    auto* legenda = new QWidget(lytPrincipal);
    auto* hl = new QHBoxLayout(legenda);
    hl->setContentsMargins(4, 0, 4, 0);
    for (const auto& [texto, cor] : std::initializer_list<std::pair<const char*, std::uint32_t>>{
             {"Notas sem Manifestação", 0xFFDAA520}, {"Operação Confirmada", 0xFF008000}, {"Ciência da Operação", 0xFFFF8C00},
             {"Operação não Realizada", 0xFFFF0000}, {"Notas Desconhecidas", 0xFFA52A2A}}) {
        auto* l = new QLabel(QString::fromUtf8(texto), legenda);
        Pintar(l, cor);
        hl->addWidget(l);
    }
    hl->addStretch();
    lytPrincipalLayout->insertWidget(0, barra);
    lytPrincipalLayout->insertWidget(1, legenda);

    // The three panels, hidden until asked for.
    auto painel = [&](QFrame*& f, const char* nome, const char* titulo) -> QGridLayout* {
        f = new QFrame(lytPrincipal);
        f->setObjectName(QLatin1String(nome));
        f->setFrameShape(QFrame::StyledPanel);
        auto* g = new QGridLayout(f);
        g->addWidget(new QLabel(QString::fromUtf8(titulo), f), 0, 0, 1, 4);
        f->setVisible(false);
        // Each panel goes in at position 2, right below the command bar and the legend, and pushes
        // the earlier ones down. From the top the order is therefore sending, key query, NSU
        // query, the reverse of their creation.
        lytPrincipalLayout->insertWidget(2, f);
        return g;
    };
    auto rotulo = [&](QFrame* f, const char* nome) {
        auto* l = new QLabel(f);
        l->setObjectName(QLatin1String(nome));
        l->setTextFormat(Qt::PlainText);   // the server's texts are shown as they are
        l->setMinimumWidth(200);
        return l;
    };
    auto entrada = [&](QFrame* f, const char* nome) {
        auto* e = new QLineEdit(f);
        e->setObjectName(QLatin1String(nome));
        e->setMinimumWidth(360);
        return e;
    };
    // The panels' counterpart of botao. Here the name already carries the "lbl" prefix and is
    // given to the label as it is. Buttons go in row 1 beside the input, and the pair is returned
    // for the one caller that enables and disables its button later.
    auto botaoPainel = [&](QFrame* f, QGridLayout* g, int col, const char* nome, const char* texto, std::function<void()> acao) {
        TBotaoComando b = CriarBotaoComando(f, QStringLiteral("rtg%1").arg(QLatin1String(nome)), QLatin1String(nome),
                                            QString::fromUtf8(texto), 0xFF2980B9);
        AjustarBotaoComando(b.rtg, true, 100);
        g->addWidget(b.rtg, 1, col);
        connect(b.lbl, &TLabelClicavel::clicked, this, [this, lbl = b.lbl, acao] { Executar(lbl, acao); });
        return b;
    };

    // The grid pointer is reused for the three panels in turn, so each block must finish its own
    // panel before the next call of painel.
    QGridLayout* g = painel(rtgConsultarNSU, "rtgConsultarNSU", "Consultar NF por NSU");
    g->addWidget(new QLabel(QStringLiteral("Ultimo NSU"), rtgConsultarNSU), 1, 0);
    edtConsultarNSUUltNSU = entrada(rtgConsultarNSU, "edtConsultarNSUUltNSU");
    g->addWidget(edtConsultarNSUUltNSU, 1, 1);
    botaoPainel(rtgConsultarNSU, g, 2, "lblbtnConsultarNSUConsultar", "Consultar", [this] { lblbtnConsultarNSUConsultarClick(); });
    botaoPainel(rtgConsultarNSU, g, 3, "lblbtnConsultarNSUCancela", "Cancelar", [this] { FecharPainel(rtgConsultarNSU); });
    lblConsultarNSUStatus = rotulo(rtgConsultarNSU, "lblConsultarNSUStatus");
    lblConsultarNSUMaximo = rotulo(rtgConsultarNSU, "lblConsultarNSUMaximo");
    lblConsultarNSUMensagem = rotulo(rtgConsultarNSU, "lblConsultarNSUMensagem");
    g->addWidget(lblConsultarNSUStatus, 2, 0);
    g->addWidget(lblConsultarNSUMaximo, 2, 1);
    g->addWidget(lblConsultarNSUMensagem, 3, 0, 1, 4);

    g = painel(rtgConsultarChave, "rtgConsultarChave", "Consultar NF por Chave");
    g->addWidget(new QLabel(QStringLiteral("Chave"), rtgConsultarChave), 1, 0);
    edtConsultarChave = entrada(rtgConsultarChave, "edtConsultarChave");
    g->addWidget(edtConsultarChave, 1, 1);
    botaoPainel(rtgConsultarChave, g, 2, "lblbtnConsultarChaveConsultar", "Consultar", [this] { lblbtnConsultarChaveConsultarClick(); });
    botaoPainel(rtgConsultarChave, g, 3, "lblbtnConsultarChaveCancela", "Cancelar", [this] { FecharPainel(rtgConsultarChave); });
    lblConsultarChaveStatus = rotulo(rtgConsultarChave, "lblConsultarChaveStatus");
    lblConsultarChaveMensagem = rotulo(rtgConsultarChave, "lblConsultarChaveMensagem");
    g->addWidget(lblConsultarChaveStatus, 2, 0);
    g->addWidget(lblConsultarChaveMensagem, 3, 0, 1, 4);

    g = painel(rtgEnviarManifestacao, "rtgEnviarManifestacao", "Enviar Manifestação");
    g->addWidget(new QLabel(QStringLiteral("Tipo Manifestação"), rtgEnviarManifestacao), 1, 0);
    cbxEnviarManifestacaoTipoManifestacao = new QComboBox(rtgEnviarManifestacao);
    cbxEnviarManifestacaoTipoManifestacao->setObjectName(QStringLiteral("cbxEnviarManifestacaoTipoManifestacao"));
    // Editable, so lblbtnEnviarManifestacaoClick can blank the text; the price is that free text
    // can be typed, which the send has to check.
    cbxEnviarManifestacaoTipoManifestacao->setEditable(true);
    cbxEnviarManifestacaoTipoManifestacao->setMinimumWidth(260);
    cbxEnviarManifestacaoTipoManifestacao->addItems({QString(), QStringLiteral("Confirmação da Operação"),
                                                     QStringLiteral("Ciência da Operação"),
                                                     QStringLiteral("Desconhecimento da Operação"), QString::fromUtf8(kNaoRealizada)});
    g->addWidget(cbxEnviarManifestacaoTipoManifestacao, 1, 1);
    btnEnviarManifestacaoEnviar = botaoPainel(rtgEnviarManifestacao, g, 2, "lblbtnEnviarManifestacaoEnviar", "Enviar",
                                              [this] { lblbtnEnviarManifestacaoEnviarClick(); });
    // Replaces the frame name botaoPainel derived, "rtglblbtnEnviarManifestacaoEnviar".
    btnEnviarManifestacaoEnviar.rtg->setObjectName(QStringLiteral("btnEnviarManifestacaoEnviar"));
    botaoPainel(rtgEnviarManifestacao, g, 3, "lblbtnEnviarManifestacaoCancelar", "Cancelar",
                [this] { FecharPainel(rtgEnviarManifestacao); });
    lblEnviarManifestacaoStatus = rotulo(rtgEnviarManifestacao, "lblEnviarManifestacaoStatus");
    lblEnviarManifestacaoMensagem = rotulo(rtgEnviarManifestacao, "lblEnviarManifestacaoMensagem");
    g->addWidget(lblEnviarManifestacaoStatus, 2, 0);
    g->addWidget(lblEnviarManifestacaoMensagem, 3, 0, 1, 4);
    // Connected after the entries are added and the send button exists: adding the first entry
    // changes the current index, and the handler uses that button. The second signal covers typed
    // text, which need not change the index.
    connect(cbxEnviarManifestacaoTipoManifestacao, &QComboBox::currentIndexChanged, this,
            [this] { cbxEnviarManifestacaoTipoManifestacaoChange(); });
    connect(cbxEnviarManifestacaoTipoManifestacao, &QComboBox::editTextChanged, this,
            [this] { cbxEnviarManifestacaoTipoManifestacaoChange(); });

    // The list is bound to the manifestation table with a fixed condition that leaves out the
    // records marked as deleted.
    Configurar(DmRegistroFiscal.get(), kTabela, 2, "ManifestacaoDestinatario/excluido=false&", "ManifestacaoDestinatario", false,
               false, false, nullptr, true);
    AtivarPaginacao(50);
    CarregarFiltros("ManifestacaoDestinatario", false, false);
}

// Defined here because destroying the unique_ptr members needs the complete data module types,
// which this file includes.
TfrmManifestacaoDestinatario::~TfrmManifestacaoDestinatario() = default;

// Keeps one screen for the whole run. The close command only hides it, so a later call shows the
// same one again and refreshes its list. The QPointer turns null if the screen is destroyed, and
// the next call then makes a new one.
void TfrmManifestacaoDestinatario::Abrir(QWidget* dono)
{
    static QPointer<TfrmManifestacaoDestinatario> tela;
    if (!tela) tela = new TfrmManifestacaoDestinatario(nullptr);
    (void)dono;
    tela->resize(1280, 720);
    tela->show();
    tela->ExecutarBusca();
}

// Callers run DmConfiguracao->Buscar beforehand when they need the state left by the latest
// operation.
std::string TfrmManifestacaoDestinatario::configuracao(const char* chave) { return DmConfiguracao->ObterConfiguracao(chave); }

// Reads the settings before the panel shows. A failed read does not keep the panel closed. The
// HabilitarPaineis(false) here is undone by FecharPainel, so a panel must be closed through that
// method and not by hiding it directly.
void TfrmManifestacaoDestinatario::abrirPainel(QFrame* painel)
{
    try {
        DmConfiguracao->Buscar("");
    } catch (const std::exception&) {
        // The data module showed why; the labels show what the settings hold.
    }
    painel->setVisible(true);
    HabilitarPaineis(false);
}

void TfrmManifestacaoDestinatario::FecharPainel(QFrame* painel)
{
    painel->setVisible(false);
    HabilitarPaineis(true);
    // The list is read again even after a cancel, since the panel may have run operations before
    // it was closed.
    ExecutarBusca();
}

// The access key of the table's current row, or "" when there is no table, it is inactive or
// empty, or it has no such field.
std::string TfrmManifestacaoDestinatario::chaveAtual()
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active() || t->isEmpty() || t->fieldIndex("Chave") < 0) return {};
    return qv::trim(t->field("Chave").asString());
}

void TfrmManifestacaoDestinatario::lblbtnConsultaChaveClick()
{
    lblConsultarChaveStatus->clear();
    lblConsultarChaveMensagem->clear();
    edtConsultarChave->clear();
    abrirPainel(rtgConsultarChave);
}

void TfrmManifestacaoDestinatario::lblbtnConsultarChaveConsultarClick()
{
    const std::string chave = qv::trim(S(edtConsultarChave->text()));
    if (chave.empty()) return;
    // Length and content are both tested: 43 digits fail on size, and 44 characters with one
    // letter fail in the loop. Blanks inside count too, so a key pasted in eleven groups of four
    // (54 characters with the ten blanks) is refused.
    bool digitos = chave.size() == 44;
    for (char c : chave) digitos = digitos && c >= '0' && c <= '9';
    if (!digitos) {
        TExibirMensagem::Exibir(this, "Alerta#A chave de acesso deve ter 44 dígitos.");
        return;
    }
    {
        // The braces end the busy notice as soon as the call returns, before the labels are set.
        // processEvents handles the pending paint events, without which the notice might not
        // appear before the call blocks the window.
        TCarregando carregando(this, QStringLiteral("Buscando Nota..."));
        QApplication::processEvents();
        Ler([&] { return DmRegistroFiscal->BuscarNFeManifestacaoChave(chave); });
    }
    // The query leaves its status and message in the settings, so without this read the labels
    // would still show the previous operation's answer.
    Ler([&] { return DmConfiguracao->Buscar(""); });
    lblConsultarChaveStatus->setText(Q("Status: " + configuracao("RetornoNSU")));
    lblConsultarChaveMensagem->setText(Q(configuracao("MensagemNSU")));
    ExecutarBusca();
}

void TfrmManifestacaoDestinatario::lblbtnConsultarNSUClick()
{
    lblConsultarNSUStatus->clear();
    lblConsultarNSUMaximo->clear();
    lblConsultarNSUMensagem->clear();
    abrirPainel(rtgConsultarNSU);
    // Filled after abrirPainel, which has just read the settings; set earlier, the field could
    // hold the NSU of an older read.
    edtConsultarNSUUltNSU->setText(Q(configuracao("UltimoNSU")));
}

void TfrmManifestacaoDestinatario::lblbtnConsultarNSUConsultarClick()
{
    const std::string nsu = qv::trim(S(edtConsultarNSUUltNSU->text()));
    if (nsu.empty()) return;
    {
        TCarregando carregando(this, QStringLiteral("Buscando Notas..."));
        QApplication::processEvents();
        Ler([&] { return DmRegistroFiscal->BuscarNFeManifestacaoNSU(S(edtConsultarNSUUltNSU->text())); });
    }
    Ler([&] { return DmConfiguracao->Buscar(""); });
    lblConsultarNSUStatus->setText(Q("Status: " + configuracao("RetornoNSU")));
    lblConsultarNSUMaximo->setText(Q("Máximo NSU: " + configuracao("MaximoNSU")));
    lblConsultarNSUMensagem->setText(Q(configuracao("MensagemNSU")));
    // The field moves on to the last NSU now in the settings, so another click on "Consultar"
    // continues from there instead of repeating the same range.
    edtConsultarNSUUltNSU->setText(Q(configuracao("UltimoNSU")));
    ExecutarBusca();
}

void TfrmManifestacaoDestinatario::lblbtnEnviarManifestacaoClick()
{
    lblEnviarManifestacaoStatus->clear();
    lblEnviarManifestacaoMensagem->clear();
    abrirPainel(rtgEnviarManifestacao);
    cbxEnviarManifestacaoTipoManifestacao->setCurrentIndex(0);
    cbxEnviarManifestacaoTipoManifestacao->setEditText(QString());
    // Must come last: the two lines above can fire the change signals, whose handler enables the
    // button. It stays disabled until a type is picked or typed.
    btnEnviarManifestacaoEnviar.rtg->setEnabled(false);
}

void TfrmManifestacaoDestinatario::cbxEnviarManifestacaoTipoManifestacaoChange()
{
    btnEnviarManifestacaoEnviar.rtg->setEnabled(true);
}

void TfrmManifestacaoDestinatario::lblbtnEnviarManifestacaoEnviarClick()
{
    QComboBox* tipo = cbxEnviarManifestacaoTipoManifestacao;
    // In an editable combo box the typed text and the current index can disagree. Text that
    // differs from the entry at that index sends nothing, so "Ciência" typed over another selected
    // entry is ignored.
    if (tipo->currentIndex() < 0 || tipo->currentText() != tipo->itemText(tipo->currentIndex())) return;
    std::string justificativa;
    if (S(tipo->currentText()) == kNaoRealizada) {
        const std::string titulo = "Justificativa da Não Realização da Operação";
        const std::string pedido = "A Justificativa deve conter entre 15 e 255 caracteres";
        // Asked at most twice. With the default dialog, cancelling the first time gives "", which
        // is under 15 and brings the alert and the second request; cancelling again returns the
        // same short text and ends the send. The second request starts from what was typed, so it
        // can be completed.
        justificativa = PedirTexto()(this, titulo, pedido, "");
        if (qv::trim(justificativa).size() < 15) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                    {"A justificativa informada possui menos de 15 caracteres.\rDigite novamente a justificativa."});
            justificativa = PedirTexto()(this, titulo, pedido, justificativa);
            if (qv::trim(justificativa).size() < 15) {
                TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                        {"A justificativa informada possui menos de 15 caracteres.\rOperação cancelada."});
                return;
            }
        }
        if (qv::trim(justificativa).size() > 255) justificativa = justificativa.substr(0, 255);
    }
    const std::string chave = chaveAtual();
    bool enviado = false;
    {
        TCarregando carregando(this, QStringLiteral("Enviando Manifestação..."));
        QApplication::processEvents();
        enviado = Ler([&] { return DmRegistroFiscal->EnviarNFeManifestacao(chave, S(tipo->currentText()), justificativa); });
    }
    // After a successful send the button stays off until the type is changed, which keeps a second
    // click from sending the same manifestation again. After a failure it stays on for another
    // try.
    if (enviado) btnEnviarManifestacaoEnviar.rtg->setEnabled(false);
    Ler([&] { return DmConfiguracao->Buscar(""); });
    lblEnviarManifestacaoStatus->setText(Q("Status: " + configuracao("RetornoNSU")));
    lblEnviarManifestacaoMensagem->setText(Q(configuracao("MensagemNSU")));
    ExecutarBusca();
}

void TfrmManifestacaoDestinatario::lblbtnImportarNFClick()
{
    const std::string chave = chaveAtual();
    if (chave.empty()) return;
    // A read that failed has shown why: no file is written from it.
    if (!Ler([&] { return DmRegistroFiscal->BuscarXMLManifestacaoDestinatario("chave=" + qv::rest::CodificarComponente(chave)); }))
        return;
    const std::string arquivo = EscolherArquivoSalvar()(this, chave + ".xml");
    if (arquivo.empty()) return;
    qv::MemTable& repositorio = *DmRegistroFiscal->RTabela(3, TDmRepositorioXML::kTabelaRepositorio, true);
    std::string xml;
    if (repositorio.active() && !repositorio.isEmpty() && repositorio.fieldIndex("Xml") >= 0) {
        // The read was made for a single access key, so the first row is the one used.
        repositorio.first();
        xml = repositorio.field("Xml").asString();
    }
    // The file starts with the UTF-8 byte order mark, and the loop below ends each line with CR
    // LF, whatever the stored text used. "a\r\nb\nc" becomes "a\r\nb\r\nc\r\n": a CR before the
    // break is dropped first so it isn't doubled, and a last line without a break gets one.
    std::string texto = "\xEF\xBB\xBF";
    std::size_t inicio = 0;
    while (inicio < xml.size()) {
        std::size_t fim = xml.find('\n', inicio);
        // No further break: the rest of the text is the last line, and fim + 1 then goes past the
        // end and stops the loop.
        if (fim == std::string::npos) fim = xml.size();
        std::string linha = xml.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        texto += linha + "\r\n";
        inicio = fim + 1;
    }
    // Written whole or not at all: the import never opens a file cut short.
    try {
        qv::writeFileAtomically(qv::paths::fromText(arquivo), texto);
    } catch (const std::exception&) {
        TExibirMensagem::Exibir(this, "Alerta#Não foi possível gravar o arquivo <S1>. Verifique se a pasta existe e se o usuário pode gravar nela.",
                                {arquivo});
        return;
    }
    // Reached only once the file has been written, because the import reads the document from that
    // path.
    AbrirImportacaoXml()(this, arquivo);
}

void TfrmManifestacaoDestinatario::lblbtnFecharClick() { hide(); }

void TfrmManifestacaoDestinatario::AoPintarItemSelecionado(TListViewPadrao* lista, QListWidgetItem* item, const std::string& nome)
{
    // Other lists and null arguments keep the base colours; SetCorItem is called for this screen's
    // own list alone.
    if (nome != "lvwListagem" || !lista || !item) return;
    // The item's row by its reference (the item's Tag); the dataset's position is left as it was.
    std::string situacao;
    qv::MemTable* t = DataSet();
    if (t && t->active() && t->fieldIndex("SitConf") >= 0 && t->fieldIndex("Referencia") >= 0) {
        const int referencia = TListViewPadrao::TagItem(item);
        // Remembered before locate moves the table. chaveAtual reads the current row, so a
        // position left on the painted item would make the next send or import act on another
        // invoice.
        const std::int64_t atual = t->isEmpty() ? 0 : t->field("Referencia").asInteger();
        if (!t->isEmpty() && atual == referencia) situacao = t->field("SitConf").asString();
        else if (t->locate("Referencia", qv::Value::integer(referencia))) {
            situacao = t->field("SitConf").asString();
            // Puts the table back on the row it had. When the item is already the current row, the
            // branch above reads it without moving at all, and an item whose row is not found
            // keeps an empty status and is painted black.
            t->locate("Referencia", qv::Value::integer(atual));
        }
    }
    TListViewPadrao::SetCorItem(item, CorSituacao(situacao));
}

void RegistrarManifestacaoDestinatario()
{
    // Adds the command to the "NotaFiscal" screen. Registering creates no window: the screen is
    // made by Abrir when the command is first used.
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("Manifestação Destinatário"),
                                        [](QWidget* dono) { TfrmManifestacaoDestinatario::Abrir(dono); }});
}

#include "uFrmNFEmissaoMultipla.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "text.h"
#include "uCamposTela.h"
#include "uComandosRegistro.h"
#include "uRestCliente.h"
#include "uDmBanco.h"
#include "uDmRegistroCompleto.h"
#include "uDmRegistroFiscalServico.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioSistema.h"
#include "uLoading.h"
#include "uTemaClaro.h"

namespace {

std::string iso(const QDateEdit* e) { return Std(e->date().toString(QStringLiteral("yyyy-MM-dd"))); }

std::string texto(qv::MemTable& t, std::string_view c) { return t.fieldIndex(c) >= 0 ? t.field(c).asString() : std::string(); }
std::int32_t inteiro(qv::MemTable& t, std::string_view c)
{
    return t.fieldIndex(c) >= 0 && !t.field(c).isNull() ? static_cast<std::int32_t>(t.field(c).asInteger()) : 0;
}
Currency dinheiro(qv::MemTable& t, std::string_view c)
{
    return t.fieldIndex(c) >= 0 && !t.field(c).isNull() ? t.field(c).asCurrency() : Currency();
}
TDateTime dataDe(qv::MemTable& t, std::string_view c)
{
    return t.fieldIndex(c) >= 0 && !t.field(c).isNull() ? t.field(c).asDateTime() : 0;
}

QComboBox* combo(QWidget* pai, const char* nome, std::initializer_list<const char*> itens, int largura)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(false);
    c->setMinimumWidth(largura);
    for (const char* i : itens) c->addItem(QString::fromUtf8(i));
    return c;
}

QDateEdit* novaData(QWidget* pai, const char* nome)
{
    QDateEdit* d = CriarData(pai, nome);
    d->setMinimumWidth(110);
    return d;
}

QLabel* rotulo(QWidget* pai, const char* texto)
{
    auto* l = new QLabel(QString::fromUtf8(texto), pai);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

std::string dinheiroTexto(Currency c) { return qv::trim(TFuncoesApoio::FormatarValor("#,##0.00", c)); }

} // namespace

std::function<void(TFrmNFEmissaoMultipla&)>& TFrmNFEmissaoMultipla::Mostrar()
{
    static std::function<void(TFrmNFEmissaoMultipla&)> m = [](TFrmNFEmissaoMultipla& f) {
        f.setWindowModality(Qt::ApplicationModal);
        f.show();
        while (f.isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    return m;
}

TFrmNFEmissaoMultipla::TFrmNFEmissaoMultipla(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("FrmNFEmissaoMultipla"));
    setWindowTitle(QString::fromUtf8("Emissão Múltipla de Nota Fiscal"));
    ApresentarTitulo(QString::fromUtf8("Emissão Múltipla de Nota Fiscal"));
    bdsBanco = new TBindSource(this, QStringLiteral("bdsBanco"));

    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), lytPrincipal);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    lblAguarde->setVisible(false);
    lytPrincipalLayout->addWidget(lblAguarde);

    auto botao = [](QWidget* pai, const char* nome, const char* texto, int largura, QRgb cor = 0xFF2980B9) {
        TBotaoComando b = CriarBotaoComando(pai, QStringLiteral("rtg") + QString::fromLatin1(nome),
                                            QStringLiteral("lblbtn") + QString::fromLatin1(nome), QString::fromUtf8(texto), cor);
        AjustarBotaoComando(b.rtg, true, largura);
        return b;
    };

    // ---- filter
    rtgFiltro = new QFrame(lytPrincipal);
    rtgFiltro->setObjectName(QStringLiteral("rtgFiltro"));
    rtgFiltro->setStyleSheet(QStringLiteral("QFrame#rtgFiltro { border: 1px solid %1; border-radius: 4px; }").arg(CorCss(CorDestaqueEdicao())));
    auto* gf = new QGridLayout(rtgFiltro);
    cbxPeriodoFiltro = combo(rtgFiltro, "cbxPeriodoFiltro", {"Vencimento", "Emissão", "Pagamento"}, 120);
    edtFiltroInicial = novaData(rtgFiltro, "edtFiltroInicial");
    edtFiltroFinal = novaData(rtgFiltro, "edtFiltroFinal");
    cbxBancoFiltro = combo(rtgFiltro, "cbxBancoFiltro", {"Todos"}, 260);
    cbxExecutadoFiltro = combo(rtgFiltro, "cbxExecutadoFiltro", {"Não", "Sim"}, 80);
    cbxTipoRegistroFiltro = combo(rtgFiltro, "cbxTipoRegistroFiltro", {"Serviço", "Produto"}, 110);
    btnFiltroExecutar = botao(rtgFiltro, "FiltroExecutar", "Executar Filtro", 120);
    btnMarcarTodos = botao(rtgFiltro, "MarcarTodos", "Marcar Todos", 110);
    btnDesmarcarTodos = botao(rtgFiltro, "DesmarcarTodos", "Desmarcar Todos", 130);
    gf->addWidget(rotulo(rtgFiltro, "Período"), 0, 0);
    gf->addWidget(cbxPeriodoFiltro, 0, 1);
    gf->addWidget(edtFiltroInicial, 0, 2);
    gf->addWidget(rotulo(rtgFiltro, "até"), 0, 3);
    gf->addWidget(edtFiltroFinal, 0, 4);
    gf->addWidget(rotulo(rtgFiltro, "Banco"), 0, 5);
    gf->addWidget(cbxBancoFiltro, 0, 6, 1, 3);
    gf->addWidget(rotulo(rtgFiltro, "Executado"), 1, 0);
    gf->addWidget(cbxExecutadoFiltro, 1, 1);
    gf->addWidget(rotulo(rtgFiltro, "Tipo Registro"), 1, 2, 1, 2);
    gf->addWidget(cbxTipoRegistroFiltro, 1, 4);
    gf->addWidget(btnFiltroExecutar.rtg, 1, 6);
    gf->addWidget(btnMarcarTodos.rtg, 1, 7);
    gf->addWidget(btnDesmarcarTodos.rtg, 1, 8);
    gf->setColumnStretch(9, 1);
    lytPrincipalLayout->addWidget(rtgFiltro);

    // ---- cards
    lbFiltro = new QListWidget(lytPrincipal);
    lbFiltro->setObjectName(QStringLiteral("lbFiltro"));
    lbFiltro->setSelectionMode(QAbstractItemView::NoSelection);
    lbFiltro->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lytPrincipalLayout->addWidget(lbFiltro, 1);

    // ---- totals and commands
    auto* rodape = new QHBoxLayout();
    lblTotalListagem = new QLabel(lytPrincipal);
    lblTotalListagem->setObjectName(QStringLiteral("lblTotalListagem"));
    lblTotalSelecionado = new QLabel(lytPrincipal);
    lblTotalSelecionado->setObjectName(QStringLiteral("lblTotalSelecionado"));
    for (QLabel* l : {lblTotalListagem, lblTotalSelecionado}) l->setMinimumWidth(110);
    rodape->addWidget(new QLabel(QStringLiteral("Total da Listagem:"), lytPrincipal));
    rodape->addWidget(lblTotalListagem);
    rodape->addWidget(new QLabel(QStringLiteral("Total Selecionado:"), lytPrincipal));
    rodape->addWidget(lblTotalSelecionado);
    rodape->addStretch(1);
    btnEmitir = botao(lytPrincipal, "Emitir", "Emitir Notas Fiscais", 170, 0xFF16A085);
    btnRetornar = botao(lytPrincipal, "Retornar", "Retornar", 100);
    rodape->addWidget(btnEmitir.rtg);
    rodape->addWidget(btnRetornar.rtg);
    lytPrincipalLayout->addLayout(rodape);

    lblbtnFiltroExecutar = btnFiltroExecutar.lbl;
    lblbtnMarcarTodos = btnMarcarTodos.lbl;
    lblbtnDesmarcarTodos = btnDesmarcarTodos.lbl;
    lblbtnEmitir = btnEmitir.lbl;
    Label19 = btnRetornar.lbl;
    Label19->setObjectName(QStringLiteral("Label19"));
    connect(lblbtnFiltroExecutar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnFiltroExecutar, [&] { lblbtnFiltroExecutarClick(); }); });
    connect(lblbtnMarcarTodos, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblbtnMarcarTodosClick(); }); });
    connect(lblbtnDesmarcarTodos, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { lblbtnDesmarcarTodosClick(); }); });
    // Guarded against a second run while one goes on.
    connect(lblbtnEmitir, &TLabelClicavel::clicked, this, [this] {
        if (btnEmitir.rtg->isEnabled()) Executar(lblbtnEmitir, [&] { btnEmitirClick(); });
    });
    connect(Label19, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [&] { Label19Click(); }); });
    // The combos take their values from their lists only: typed keys are dropped.
    for (QComboBox* c : {cbxPeriodoFiltro, cbxBancoFiltro, cbxExecutadoFiltro, cbxTipoRegistroFiltro}) c->installEventFilter(this);

    DmRegistro = new TDmRegistroCompleto(this);
    bdsPadraoA->SetDataSet(&DmRegistro->Tabela());
    DmRegistroFiscalServico = new TDmRegistroFiscalServico(this);
    CarregarBancos();
    TotalizarValores();
}

TFrmNFEmissaoMultipla::~TFrmNFEmissaoMultipla()
{
    for (QComboBox* c : {cbxPeriodoFiltro, cbxBancoFiltro, cbxExecutadoFiltro, cbxTipoRegistroFiltro}) c->removeEventFilter(this);
}

bool TFrmNFEmissaoMultipla::eventFilter(QObject* alvo, QEvent* e)
{
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride) &&
        qobject_cast<QComboBox*>(alvo))
        return true;
    return TfrmPadrao::eventFilter(alvo, e);
}

void TFrmNFEmissaoMultipla::CarregarBancos()
{
    if (!DmBanco) {
        DmBanco = new TDmBanco(this);
        bdsBanco->SetDataSet(&DmBanco->Tabela());
    }
    cbxBancoFiltro->clear();
    cbxBancoFiltro->addItem(QStringLiteral("Todos"));
    try {
        if (!DmBanco->Buscar("status=ativo")) return;
    } catch (const std::exception&) {
        return;   // its message was shown; the list keeps "Todos"
    }
    qv::MemTable& t = DmBanco->Tabela();
    for (t.first(); !t.eof(); t.next()) {
        const std::string descricao = qv::trim(texto(t, "descricao"));
        if (descricao.empty()) continue;
        cbxBancoFiltro->addItem(QStr(qv::trim(texto(t, "referencia")) + ":" + descricao));
    }
    cbxBancoFiltro->setCurrentIndex(0);
}

void TFrmNFEmissaoMultipla::Abrir()
{
    btnEmitir.rtg->setEnabled(true);
    TotalizarValores();
    Mostrar()(*this);
}

// ---- list -----------------------------------------------------------------------------------

void TFrmNFEmissaoMultipla::AdicionarItem(std::int32_t Referencia, std::int32_t Empresa_Ref, bool Marcar, TDateTime Emissao,
                                          TDateTime Vencimento, Currency Despesa, Currency Frete, Currency Desconto,
                                          Currency Juros, Currency Valor, const std::string& Executado,
                                          const std::string& Banco_Desc, const std::string& Descricao,
                                          const std::string& Empresa_Razao, const std::string& ModeloRegistro,
                                          const std::string& TipoRegistro, std::int32_t Banco_Ref)
{
    auto* item = new QListWidgetItem();
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::UserRole, Referencia);
    auto* f = new TfrmNFEmissaoMultiplaFrame(lbFiltro);
    f->setProperty("qvReferencia", Referencia);
    f->Iniciar(Referencia, Empresa_Ref, this, Marcar, Emissao, Vencimento, Despesa, Frete, Desconto, Juros, Valor, Executado,
               Banco_Desc, Descricao, Empresa_Razao, ModeloRegistro, TipoRegistro, Banco_Ref);
    item->setSizeHint(f->sizeHint());
    ListaNFEmissaoMultiplaFrame.push_back({Referencia, f});
    lbFiltro->addItem(item);
    lbFiltro->setItemWidget(item, f);
}

TfrmNFEmissaoMultiplaFrame* TFrmNFEmissaoMultipla::LocalizarFrame(std::int32_t Referencia) const
{
    for (const TNFEmissaoMultiplaFrame& p : ListaNFEmissaoMultiplaFrame)
        if (p.Referencia == Referencia) return p.Frame;
    return nullptr;
}

void TFrmNFEmissaoMultipla::LimparLista()
{
    lbFiltro->clear();   // the cards go with their items
    ListaNFEmissaoMultiplaFrame.clear();
    TotalizarValores();
}

bool TFrmNFEmissaoMultipla::TotalizarValores()
{
    Currency total, selecionado;
    bool algum = false;
    for (const TNFEmissaoMultiplaFrame& p : ListaNFEmissaoMultiplaFrame) {
        if (!p.Frame) continue;
        algum = true;
        total += p.Frame->ValorCartao();
        if (p.Frame->Check()) selecionado += p.Frame->ValorCartao();
    }
    fTotalListagem = total;
    fTotalSelecionado = selecionado;
    lblTotalListagem->setText(QStr(dinheiroTexto(total)));
    lblTotalSelecionado->setText(QStr(dinheiroTexto(selecionado)));
    return algum;
}

void TFrmNFEmissaoMultipla::MostrarAguarde()
{
    lblAguarde->setVisible(true);
    auto* efeito = new QGraphicsOpacityEffect(lbFiltro);
    efeito->setOpacity(0.4);
    lbFiltro->setGraphicsEffect(efeito);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmNFEmissaoMultipla::OcultarAguarde()
{
    lblAguarde->setVisible(false);
    lbFiltro->setGraphicsEffect(nullptr);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- filter ---------------------------------------------------------------------------------

std::string TFrmNFEmissaoMultipla::MontarFiltro() const
{
    const QString periodo = cbxPeriodoFiltro->currentText();
    std::string filtro;
    if (periodo == QStringLiteral("Vencimento"))
        filtro = "datavenci=" + iso(edtFiltroInicial) + "&datavencf=" + iso(edtFiltroFinal);
    else if (periodo == QStringLiteral("Pagamento"))
        filtro = "datapagti=" + iso(edtFiltroInicial) + "&datapagtf=" + iso(edtFiltroFinal);
    else
        filtro = "datai=" + iso(edtFiltroInicial) + "&dataf=" + iso(edtFiltroFinal);
    const std::string banco = qv::trim(Std(cbxBancoFiltro->currentText()));
    if (banco != "Todos" && !banco.empty()) filtro += "&banco=" + qv::rest::CodificarComponente(banco);
    filtro += cbxExecutadoFiltro->currentText() == QStringLiteral("Sim") ? "&executado=Sim" : "&executado=Não";
    filtro += cbxTipoRegistroFiltro->currentText() == QString::fromUtf8("Serviço") ? "&tipotributacao=S" : "&tipotributacao=P";
    filtro += "&notafiscalref=0";
    return filtro;
}

void TFrmNFEmissaoMultipla::lblbtnFiltroExecutarClick()
{
    TLoading::Show(this, QStringLiteral("Resgatando registros..."));
    MostrarAguarde();
    struct Fim {
        TFrmNFEmissaoMultipla* f;
        ~Fim()
        {
            TLoading::Hide();
            f->OcultarAguarde();
        }
    } fim{this};
    LimparLista();
    bool lido = false;
    try {
        lido = DmRegistro->Buscar(MontarFiltro());
    } catch (const ERestConsulta&) {
        lido = false;   // the module showed why
    }
    if (lido) {
        qv::MemTable& t = DmRegistro->Tabela();
        const char* emissao = t.fieldIndex("dataCadastro") >= 0 ? "dataCadastro" : "data";
        for (t.first(); !t.eof(); t.next()) {
            if (qv::trim(texto(t, "referencia")).empty()) continue;
            if (texto(t, "tipoRegistro") != "C" || texto(t, "modeloRegistro") != "IT") continue;
            AdicionarItem(inteiro(t, "referencia"), inteiro(t, "empresa_Ref"), false, dataDe(t, emissao), dataDe(t, "vencimento"),
                          dinheiro(t, "despesa"), dinheiro(t, "frete"), dinheiro(t, "desconto"), dinheiro(t, "juros"),
                          dinheiro(t, "valor"), texto(t, "executado"), texto(t, "banco_Desc"), texto(t, "descricao"),
                          texto(t, "empresa_Razao"), texto(t, "modeloRegistro"), texto(t, "tipoRegistro"), inteiro(t, "banco_Ref"));
        }
    }
    if (!TotalizarValores()) TExibirMensagem::Exibir(this, "Alerta#Nenhum registro para emissão de Nota Fiscal localizado.");
}

void TFrmNFEmissaoMultipla::lblbtnMarcarTodosClick()
{
    for (const TNFEmissaoMultiplaFrame& p : ListaNFEmissaoMultiplaFrame)
        if (p.Frame) p.Frame->SCheck();   // a final card stays as it is
    TotalizarValores();
}

void TFrmNFEmissaoMultipla::lblbtnDesmarcarTodosClick()
{
    for (const TNFEmissaoMultiplaFrame& p : ListaNFEmissaoMultiplaFrame)
        if (p.Frame) p.Frame->NCheck();
    TotalizarValores();
}

// ---- issue ----------------------------------------------------------------------------------

bool TFrmNFEmissaoMultipla::EmitirNota(std::int32_t Referencia)
{
    if (Referencia <= 0) return false;
    try {
        return DmRegistroFiscalServico->EnviarNotaFiscalServicoServidor(std::to_string(Referencia));
    } catch (const std::exception& e) {
        // The note's card shows it was not issued; the run goes on with the other notes.
        TFuncoesApoioSistema::GravarLogLocal(std::string("Erro no envio da NFSe: ") + e.what());
        return false;
    }
}

void TFrmNFEmissaoMultipla::btnEmitirClick()
{
    MostrarAguarde();
    struct Fim {
        TFrmNFEmissaoMultipla* f;
        ~Fim() { f->OcultarAguarde(); }
    } fim{this};
    bool selecionado = false;
    for (int i = 0; i < lbFiltro->count(); ++i) {
        TfrmNFEmissaoMultiplaFrame* f = LocalizarFrame(lbFiltro->item(i)->data(Qt::UserRole).toInt());
        if (!f || !f->Check()) continue;
        selecionado = true;
        lbFiltro->scrollToItem(lbFiltro->item(i));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (EmitirNota(f->GetReferencia())) {
            f->SetarEmissao();
            FAtualizaTelaTotal = true;   // any issued invoice changes the record list
        } else {
            f->setarErro("Erro ao Gerar Nota Fiscal.");
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!selecionado) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um boleto válido para processar.");
        return;
    }
    // The run is over: a new filter or run would mix processed and new cards.
    btnEmitir.rtg->setEnabled(false);
    rtgFiltro->setEnabled(false);
    TotalizarValores();
}

// ---- leaving --------------------------------------------------------------------------------

void TFrmNFEmissaoMultipla::Label19Click()
{
    LimparLista();
    close();
}

void TFrmNFEmissaoMultipla::closeEvent(QCloseEvent* e) { TfrmPadrao::closeEvent(e); }

// ---- installation ---------------------------------------------------------------------------

void RegistrarEmissaoMultiplaNotaFiscal()
{
    DefinirEmissaoMultiplaNotaFiscal([](QWidget* dono) {
        TFrmNFEmissaoMultipla f(dono);
        f.Abrir();
        return f.GetAtualizarTelaTotal();
    });
}

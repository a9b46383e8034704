/*
 * Edits one integration and its parameters on top of a generic list/edit screen, whose hooks are
 * overridden here. The parameters live in Parametros; the table and the value field only show
 * them, and parametroAtual_ links the table row to the vector index. A new record starts at the
 * catalogue panel, which locks the save and cancel buttons until an entry is taken or dropped; the
 * option panel uses the same lock. Saving writes the integration first, because the parameters
 * need its reference, and then sends Parametros row by row.
 */
#include "uFrmIntegracao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <exception>

#include "uConfigG.h"
#include "uDmIntegracao.h"
#include "uDmIntegracaoExterno.h"
#include "uExibirMensagem.h"
#include "uFrmIntegracaoLog.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uImagens.h"
#include "uLoading.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A panel over the edit area: a caption, a list and its two commands.
QFrame* Painel(QWidget* pai, const char* nome, const char* titulo, QListWidget*& lista, const char* nomeLista,
               TLabelClicavel*& incluir, TLabelClicavel*& cancelar)
{
    // The object names derive from `nome`: "rtgBase" gives the buttons "rtgBaseIncluir" and
    // "rtgBaseCancelar", with the labels "lblrtgBaseIncluir" and "lblrtgBaseCancelar". The caller
    // receives the list and both labels through the reference parameters.
    auto* p = new QFrame(pai);
    p->setObjectName(QString::fromLatin1(nome));
    p->setFrameShape(QFrame::Box);
    // The selector names this frame because QLabel and QListWidget are QFrames too; a bare QFrame
    // rule would draw the border around them as well.
    p->setStyleSheet(QStringLiteral("QFrame#%1 { border: 2px solid %2; }")
                         .arg(QString::fromLatin1(nome), QColor::fromRgba(TImagens::CorDestaqueEdicao(EdicaoSistema())).name()));
    auto* v = new QVBoxLayout(p);
    v->addWidget(new QLabel(QString::fromUtf8(titulo), p));
    lista = new QListWidget(p);
    lista->setObjectName(QString::fromLatin1(nomeLista));
    v->addWidget(lista, 1);
    auto* l = new QHBoxLayout();
    auto a = CriarBotaoComando(p, QString::fromLatin1(nome) + QStringLiteral("Incluir"),
                               QStringLiteral("lbl") + QString::fromLatin1(nome) + QStringLiteral("Incluir"), QStringLiteral("Incluir"));
    auto b = CriarBotaoComando(p, QString::fromLatin1(nome) + QStringLiteral("Cancelar"),
                               QStringLiteral("lbl") + QString::fromLatin1(nome) + QStringLiteral("Cancelar"), QStringLiteral("Cancelar"));
    l->addStretch(1);
    l->addWidget(a.rtg);
    l->addWidget(b.rtg);
    v->addLayout(l);
    incluir = a.lbl;
    cancelar = b.lbl;
    // Stays out of sight until AntesInserirAlterarVisualizar or btnDadosBuscarClick shows it.
    p->hide();
    return p;
}

} // namespace

// Builds the widgets of the edit area first, then the data modules, one of which Configurar takes,
// and connects the signals last.
TfrmIntegracao::TfrmIntegracao(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmIntegracao"));
    setWindowTitle(QStringLiteral("Configuração Integração"));
    ApresentarTitulo(QStringLiteral("Configuração Integração"));
    QWidget* a = AreaEdicao();
    auto* v = new QVBoxLayout(a);
    auto* f = new QFormLayout();
    v->addLayout(f);
    edtNome = new QLineEdit(a);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtTipo = new QLineEdit(a);
    edtTipo->setObjectName(QStringLiteral("edtTipo"));
    cbxStatus = new QComboBox(a);
    cbxStatus->setObjectName(QStringLiteral("cbxStatus"));
    cbxStatus->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    f->addRow(QStringLiteral("Nome"), edtNome);
    f->addRow(QStringLiteral("Tipo"), edtTipo);
    f->addRow(QStringLiteral("Status"), cbxStatus);
    v->addWidget(new QLabel(QStringLiteral("Parâmetros"), a));
    lvwIntegracaoDados = new QTableWidget(0, 3, a);
    lvwIntegracaoDados->setObjectName(QStringLiteral("lvwIntegracaoDados"));
    lvwIntegracaoDados->setHorizontalHeaderLabels({QStringLiteral("Variável"), QStringLiteral("Valor"), QStringLiteral("Função")});
    lvwIntegracaoDados->horizontalHeader()->setStretchLastSection(true);
    // Cells cannot be typed in: a value changes through edtDadosValor or the option panel, where
    // the rule of the parameter's function applies.
    lvwIntegracaoDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwIntegracaoDados->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwIntegracaoDados->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(lvwIntegracaoDados, 1);
    auto* valor = new QHBoxLayout();
    valor->addWidget(new QLabel(QStringLiteral("Valor"), a));
    edtDadosValor = new QLineEdit(a);
    edtDadosValor->setObjectName(QStringLiteral("edtDadosValor"));
    valor->addWidget(edtDadosValor, 1);
    auto buscar = CriarBotaoComando(a, QStringLiteral("btnDadosBuscar"), QStringLiteral("lblbtnDadosBuscar"), QStringLiteral("Buscar"));
    btnDadosBuscar = buscar.rtg;
    lblbtnDadosBuscar = buscar.lbl;
    valor->addWidget(btnDadosBuscar);
    // Hidden until AplicarRegraParametro meets a parameter whose value comes from options.
    btnDadosBuscar->hide();
    v->addLayout(valor);
    rtgBase = Painel(a, "rtgBase", "Selecione a Integração a Incluir", lvwBase, "lvwBase", lblbtnBaseIncluir, lblbtnBaseCancelar);
    rtgOpcao = Painel(a, "rtgOpcao", "Selecione a opção desejada", lvwOpcao, "lvwOpcao", lblbtnOpcaoIncluir, lblbtnOpcaoCancelar);
    v->addWidget(rtgBase);
    v->addWidget(rtgOpcao);

    btnLogIntegracao = ComandoAcessorio(QStringLiteral("LogIntegracao"), QStringLiteral("Log Integração"));

    // The filter watches both buttons, so that code elsewhere in the screen that enables them
    // cannot undo the lock of an open panel.
    btnGravar->installEventFilter(this);
    btnCancelar->installEventFilter(this);
    DmIntegracao = std::make_unique<TDmIntegracao>();
    DmIntegracaoExterno = std::make_unique<TDmIntegracaoExterno>();
    Configurar(DmIntegracao.get(), TDmIntegracao::kTabelaIntegracao, 1, "Integracao/excluido=false&", "Integracao");
    setIsAcessorio(true);
    pnlAcessorio->setVisible(true);
    CarregarFiltros("Integracao", false, false);

    // Moving to another row loads its value into the edit field; linha is -1 when no row is
    // current, which SelecionarParametro accepts.
    connect(lvwIntegracaoDados, &QTableWidget::currentCellChanged, this,
            [this](int linha, int, int, int) { Executar(nullptr, [this, linha] { SelecionarParametro(linha); }); });
    // textEdited fires for the user's edits and not for setText, so loading a value or writing
    // back the filtered text does not re-enter this handler.
    connect(edtDadosValor, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (parametroAtual_ < 0 || parametroAtual_ >= int(Parametros.size())) return;
        TParametro& p = Parametros[std::size_t(parametroAtual_)];
        QString texto = t;
        // For "INTEIRO" the text is reduced to its digits: "12a" becomes "12". The field is
        // rewritten only when something was dropped, because setText moves the cursor to the end.
        if (p.Funcao == "INTEIRO") {
            texto = Q(TFuncoesApoio::SoNumero(t.toStdString()));
            if (texto != t) edtDadosValor->setText(texto);
        }
        // Parametros is what gets saved; the cell is updated only to match it.
        p.Valor = texto.toStdString();
        if (auto* item = lvwIntegracaoDados->item(parametroAtual_, 1)) item->setText(texto);
    });
    connect(lblbtnDadosBuscar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnDadosBuscar, [this] { btnDadosBuscarClick(); }); });
    connect(lblbtnBaseIncluir, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnBaseIncluir, [this] { lblbtnBaseIncluirClick(); }); });
    connect(lblbtnBaseCancelar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnBaseCancelar, [this] { lblbtnBaseCancelarClick(); }); });
    connect(lblbtnOpcaoIncluir, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnOpcaoIncluir, [this] { lblbtnOpcaoIncluirClick(); }); });
    connect(lblbtnOpcaoCancelar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnOpcaoCancelar, [this] { lblbtnOpcaoCancelarClick(); }); });
    connect(btnLogIntegracao, &TLabelClicavel::clicked, this, [this] { Executar(btnLogIntegracao, [this] { btnLogIntegracaoClick(); }); });
}

// DmIntegracao is destroyed after this body but before the base class part that holds bdsPadrao.
// Detaching the data set here keeps the binding from pointing at a table of a data module that is
// already gone.
TfrmIntegracao::~TfrmIntegracao() { bdsPadrao->SetDataSet(nullptr); }

void TfrmIntegracao::VincularCampos() { VincularCamposEdicao(TDmIntegracao::kTabelaIntegracao, "", bdsPadrao); }

// The flag is set before the buttons change because setEnabled reaches eventFilter at once: with
// the old flag still true, enabling a button would be reverted immediately.
void TfrmIntegracao::habilitarGravarCancelar(bool habilitar)
{
    gravarCancelarBloqueados_ = !habilitar;
    btnGravar->setEnabled(habilitar);
    btnCancelar->setEnabled(habilitar);
}

bool TfrmIntegracao::eventFilter(QObject* o, QEvent* e)
{
    // While a panel waits for a choice, nothing enables "Gravar" and "Cancelar" again.
    if (e->type() == QEvent::EnabledChange && gravarCancelarBloqueados_ && (o == btnGravar || o == btnCancelar)) {
        // setEnabled(false) raises EnabledChange again; that second pass finds the button disabled
        // and does nothing, so the recursion ends there.
        auto* w = static_cast<QWidget*>(o);
        if (w->isEnabled()) w->setEnabled(false);
    }
    return TfrmGridPadrao::eventFilter(o, e);
}

// Each entry to the edit area resets both panels, the lock and the value field, so nothing from an
// earlier edit survives. Editing and viewing then just load the stored parameters; only an
// insertion goes on to the catalogue.
void TfrmIntegracao::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    rtgBase->hide();
    rtgOpcao->hide();
    escolhendoCatalogo_ = false;
    habilitarGravarCancelar(true);
    edtDadosValor->clear();
    if (!inserindo) {
        CarregarParametros(TFuncoesAdicionais::STR_INT(TextoCampo(DataSet(), "referencia")));
        return;
    }
    // Emptied before the read, so a second insertion does not list the catalogue twice.
    lvwBase->clear();
    try {
        if (DmIntegracao->BuscarBase("")) {
            qv::MemTable& b = DmIntegracao->TabelaBase();
            for (b.first(); b.active() && !b.eof(); b.next()) {
                const std::int64_t ref = InteiroCampo(&b, "referencia");
                // Without a positive reference the entry could not be used to look up its default
                // parameters.
                if (ref <= 0) continue;
                auto* item = new QListWidgetItem(Q(TextoCampo(&b, "Nome") + " - " + TextoCampo(&b, "Tipo")), lvwBase);
                // Reference, name and type travel with the item, so the pick does not depend on
                // where the catalogue table's cursor stands.
                item->setData(Qt::UserRole, qlonglong(ref));
                item->setData(Qt::UserRole + 1, Q(TextoCampo(&b, "Nome")));
                item->setData(Qt::UserRole + 2, Q(TextoCampo(&b, "Tipo")));
            }
        }
    } catch (const std::exception&) {
        // the read showed its message; the catalogue shows what was read
        TFuncoesApoioSistema::GravarLogFalha("TfrmIntegracao (catálogo)");
    }
    // Shown even when the read failed or returned nothing; the list is then short or empty, and
    // the panel's cancel leaves the insertion.
    rtgBase->show();
    // A new integration comes from the catalogue first: "Gravar" and "Cancelar" wait for the pick
    // (they stay disabled when the kit lays out its edit commands, see eventFilter).
    escolhendoCatalogo_ = true;
    habilitarGravarCancelar(false);
    if (qv::MemTable* t = DataSet(); t && t->active()) t->field("Status").setAsString("Ativo");
    // Drops the parameters of the record shown before; 0 stands for an integration that has no
    // reference yet.
    CarregarParametros(0);
}

// Replaces Parametros with the stored rows and redraws the table. The vector is emptied before the
// read, so a failed read cannot leave another integration's values on screen to be saved under
// this one. An exception midway keeps the rows already copied.
void TfrmIntegracao::CarregarParametros(std::int32_t Integracao)
{
    Parametros.clear();
    try {
        if (DmIntegracao->BuscarDados("integracao_ref=" + std::to_string(Integracao))) {
            qv::MemTable& d = DmIntegracao->TabelaDados();
            for (d.first(); d.active() && !d.eof(); d.next()) {
                // A row without a variable name is left out of the screen and therefore out of the
                // save.
                if (TextoCampo(&d, "Variavel").empty()) continue;
                Parametros.push_back({static_cast<std::int32_t>(InteiroCampo(&d, "referencia")), TextoCampo(&d, "Variavel"),
                                      TextoCampo(&d, "Valor"), TextoCampo(&d, "Funcao")});
            }
        }
    } catch (const std::exception&) {
        // the read showed its message; the parameters shown are those read
        TFuncoesApoioSistema::GravarLogFalha("TfrmIntegracao (parâmetros)");
    }
    mostrarParametros();
}

void TfrmIntegracao::mostrarParametros()
{
    // Clearing and filling the table would otherwise fire currentCellChanged halfway through.
    // Since the signal is blocked, the first row has to be loaded by the explicit
    // SelecionarParametro(0) below.
    QSignalBlocker b(lvwIntegracaoDados);
    lvwIntegracaoDados->setRowCount(0);
    for (const TParametro& p : Parametros) {
        const int r = lvwIntegracaoDados->rowCount();
        lvwIntegracaoDados->insertRow(r);
        lvwIntegracaoDados->setItem(r, 0, new QTableWidgetItem(Q(p.Variavel)));
        lvwIntegracaoDados->setItem(r, 1, new QTableWidgetItem(Q(p.Valor)));
        lvwIntegracaoDados->setItem(r, 2, new QTableWidgetItem(Q(p.Funcao)));
    }
    parametroAtual_ = -1;
    if (!Parametros.empty()) {
        lvwIntegracaoDados->setCurrentCell(0, 0);
        SelecionarParametro(0);
    } else {
        edtDadosValor->clear();
        AplicarRegraParametro();
    }
}

// A row outside the vector becomes -1, meaning no parameter. With three parameters, 2 selects the
// last one, while 3 and -1 both select none and empty the field.
void TfrmIntegracao::SelecionarParametro(int linha)
{
    parametroAtual_ = (linha >= 0 && linha < int(Parametros.size())) ? linha : -1;
    edtDadosValor->setText(parametroAtual_ >= 0 ? Q(Parametros[std::size_t(linha)].Valor) : QString());
    AplicarRegraParametro();
}

// Funcao decides between three cases: empty allows free text, "INTEIRO" allows typing that the
// textEdited handler reduces to digits, and another name locks the field and shows the search
// button. Having no selected parameter counts as empty.
void TfrmIntegracao::AplicarRegraParametro()
{
    const std::string funcao = parametroAtual_ >= 0 ? Parametros[std::size_t(parametroAtual_)].Funcao : std::string();
    const bool opcoes = !funcao.empty() && funcao != "INTEIRO";
    edtDadosValor->setEnabled(!opcoes);
    btnDadosBuscar->setVisible(opcoes);
}

void TfrmIntegracao::lblbtnBaseIncluirClick()
{
    QListWidgetItem* item = lvwBase->currentItem();
    if (!item) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione a Integração a Incluir.");
        return;
    }
    rtgBase->hide();
    // Cleared together with the lock, because ValidarGravacao returns its refusal message as long
    // as this flag is set.
    escolhendoCatalogo_ = false;
    habilitarGravarCancelar(true);
    // Name and type go into the data set rather than the line edits, since CarregarObjeto later
    // builds the saved object through its binding.
    if (qv::MemTable* t = DataSet(); t && t->active()) {
        t->field("Nome").setAsString(item->data(Qt::UserRole + 1).toString().toStdString());
        t->field("Tipo").setAsString(item->data(Qt::UserRole + 2).toString().toStdString());
    }
    try {
        if (DmIntegracao->BuscarDadosBase("integracao_ref=" + std::to_string(item->data(Qt::UserRole).toLongLong()))) {
            qv::MemTable& d = DmIntegracao->TabelaDadosBase();
            for (d.first(); d.active() && !d.eof(); d.next())
                if (!TextoCampo(&d, "Variavel").empty())
                    Parametros.push_back({0, TextoCampo(&d, "Variavel"), TextoCampo(&d, "Valor"), TextoCampo(&d, "Funcao")});
        }
    } catch (const std::exception&) {
        // the read showed its message; the parameters shown are those read
        TFuncoesApoioSistema::GravarLogFalha("TfrmIntegracao (parâmetros do catálogo)");
    }
    mostrarParametros();
}

// Dropping the catalogue drops the whole insertion: the flag and the lock are released first, then
// the screen's ordinary cancel runs.
void TfrmIntegracao::lblbtnBaseCancelarClick()
{
    escolhendoCatalogo_ = false;
    rtgBase->hide();
    habilitarGravarCancelar(true);
    btnCancelarClick(nullptr);
}

void TfrmIntegracao::btnDadosBuscarClick()
{
    if (parametroAtual_ < 0) return;
    const TParametro& p = Parametros[std::size_t(parametroAtual_)];
    TLoading::Show(this, QStringLiteral("Resgatando Opções..."));
    // The filter is complete before the request starts, and neither callback uses p. Reference 7,
    // name A and function F give "integracaoref=7&nomeintegracao=A&nomefuncao=F".
    const std::string filtro = "integracaoref=" + TextoCampo(DataSet(), "referencia") + "&nomeintegracao=" +
                               TextoCampo(DataSet(), "Nome") + "&nomefuncao=" + p.Funcao;
    DmIntegracaoExterno->BuscarOpcao(
        filtro,
        [this] {
            // On failure the option panel stays closed and the parameter keeps its value.
            TLoading::Hide();
            TExibirMensagem::Exibir(this, "Alerta#Erro ao resgatar opções. Tente novamente.");
        },
        [this] {
            TLoading::Hide();
            lvwOpcao->clear();
            qv::MemTable& o = DmIntegracaoExterno->TabelaOpcao();
            for (o.first(); o.active() && !o.eof(); o.next())
                if (!TextoCampo(&o, "Valor").empty()) lvwOpcao->addItem(Q(TextoCampo(&o, "Valor")));
            rtgOpcao->show();
            // The lock is taken only once the options have arrived; either command of the panel
            // releases it.
            habilitarGravarCancelar(false);
        });
}

void TfrmIntegracao::lblbtnOpcaoIncluirClick()
{
    // Without a chosen option the panel just closes and the value stays as it was.
    if (QListWidgetItem* item = lvwOpcao->currentItem(); item && parametroAtual_ >= 0) {
        TParametro& p = Parametros[std::size_t(parametroAtual_)];
        p.Valor = item->text().toStdString();
        // setText does not emit textEdited, so the vector, the field and the cell are each set by
        // hand here.
        edtDadosValor->setText(item->text());
        if (auto* celula = lvwIntegracaoDados->item(parametroAtual_, 1)) celula->setText(item->text());
    }
    rtgOpcao->hide();
    habilitarGravarCancelar(true);
}

void TfrmIntegracao::lblbtnOpcaoCancelarClick()
{
    rtgOpcao->hide();
    habilitarGravarCancelar(true);
}

bool TfrmIntegracao::GravarParametros(std::int32_t Integracao)
{
    lvwIntegracaoDados->setUpdatesEnabled(false);
    // The destructor turns repainting on again on every way out, early returns and exceptions
    // included; otherwise the table would stay frozen.
    struct Fim {
        QWidget* w;
        ~Fim() { w->setUpdatesEnabled(true); }
    } fim{lvwIntegracaoDados};
    // With five parameters and a failure at the third, the first two are stored and the last two
    // are never sent.
    for (TParametro& p : Parametros) {
        TClassIntegracaoDados d;
        d.Referencia = p.Referencia;
        d.Integracao_Ref = Integracao;
        d.Variavel = p.Variavel;
        d.Valor = p.Valor;
        d.Funcao = p.Funcao;
        d.Status = "Ativo";
        // A failed parameter stops the rest; those already sent stay saved.
        if (d.Referencia <= 0) {
            if (!DmIntegracao->DadosIncluir(d)) return false;
            // Keeps the reference that d carries after the insertion; when it is positive, a
            // repeated save alters this row instead of inserting it again.
            p.Referencia = d.Referencia;
        } else if (!DmIntegracao->DadosAlterar(d)) {
            return false;
        }
    }
    return true;
}

// Incluir runs first because i.Referencia, as it stands after that call, ties the parameters to
// the integration. False can therefore also mean that the integration was stored and a parameter
// was not.
bool TfrmIntegracao::GravarInclusao()
{
    TClassIntegracao i;
    CarregarObjeto(i, TDmIntegracao::kTabelaIntegracao, bdsPadrao);
    if (!DmIntegracao->Incluir(i)) return false;
    return GravarParametros(i.Referencia);
}

// Parameters are sent whether or not they changed, each one inserted or altered according to its
// own reference.
bool TfrmIntegracao::GravarAlteracao()
{
    TClassIntegracao i;
    CarregarObjeto(i, TDmIntegracao::kTabelaIntegracao, bdsPadrao);
    if (!DmIntegracao->Alterar(i)) return false;
    return GravarParametros(i.Referencia);
}

// Backs up the disabled buttons: a save attempted while the catalogue waits gets this message, and
// empty text means there is no objection.
std::string TfrmIntegracao::ValidarGravacao()
{
    return escolhendoCatalogo_ ? "Selecione a Integração a Incluir." : std::string();
}

bool TfrmIntegracao::ExcluirRegistro() { return DmIntegracao->Excluir(TextoCampo(DataSet(), "referencia")); }

// Name and type are read-only in every mode because they come from the catalogue entry. Read-only
// is independent of the enabled state set by AplicarRegraParametro; typing a value needs the field
// both enabled and writable.
void TfrmIntegracao::ConfigurarCamposVisualizacao(bool Visualizar)
{
    edtNome->setReadOnly(true);
    edtTipo->setReadOnly(true);
    edtDadosValor->setReadOnly(Visualizar);
}

// Only "id" is renamed, to the table's own key column "referencia"; other filter names pass
// unchanged.
std::string TfrmIntegracao::RetornarFiltroTabela(const std::string& filtroServidor, const std::string&)
{
    return filtroServidor == "id" ? "referencia" : filtroServidor;
}

void TfrmIntegracao::btnLogIntegracaoClick()
{
    // Runs before the reads below, which take reference, name and type from the data set's current
    // row.
    PosicionaTabelaPrincipal();
    const std::int64_t ref = InteiroCampo(DataSet(), "referencia");
    if (ref <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
        return;
    }
    // Created at the first use and kept as a child for later ones; the QPointer turns null if the
    // dialog is destroyed, and a new one is then made.
    if (!frmIntegracaoLog) frmIntegracaoLog = new TfrmIntegracaoLog(this);
    frmIntegracaoLog->Open(static_cast<std::int32_t>(ref), TextoCampo(DataSet(), "Nome") + " - " + TextoCampo(DataSet(), "Tipo"));
}

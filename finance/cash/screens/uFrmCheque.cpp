/*
 * Enters cheques in batches for one company, and changes, deletes, executes and recovers them one
 * at a time. Inserting uses the tbiIncluir page over TabelaAux, whose rows wait there until
 * GravarInclusao hands them to GravarLote; the other modes use tbiAlterar, bound to the list's
 * dataset. Typed values reach a row when their input is left, so the steps that check, add or
 * store batch rows call enviarEdicaoLote first. Company lookup goes through a replaceable
 * ISeletorEmpresa, which DefinirSeletorEmpresa installs and edtEmpresa_RefExit uses.
 */
#include "uFrmCheque.h"
#include "uCensoImplementacoes.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "text.h"
#include "uDmCadastro.h"
#include "uExibirMensagem.h"
#include "uImplementacaoInstalada.h"
#include "uListViewPadrao.h"

namespace {

// Stands in until another selector is installed. Selecionar shows a message and returns false
// without touching its output arguments, so the caller treats it like a cancelled search;
// Localizar does look the company up.
class TSeletorEmpresaPadrao : public ISeletorEmpresa {
public:
    bool Selecionar(QWidget*, const std::string&, std::int32_t&, std::string&) override
    {
        TExibirMensagem::Exibir(nullptr, "Alerta#A pesquisa de empresas ainda não está disponível. Digite o código da empresa.");
        return false;
    }
    bool Localizar(std::int32_t referencia, std::string& razao) override
    {
        TDmCadastro empresas("Empresa", 7);
        try {
            if (!empresas.Buscar("id=" + std::to_string(referencia)) || empresas.Tabela().isEmpty()) return false;
            // The row must carry the reference asked for, so a search that returned another
            // company is not taken as a match. razao is written only after this check.
            if (empresas.Tabela().field("referencia").asInteger() != referencia) return false;
            razao = empresas.Tabela().field("razaoSocial").asString();
            return true;
        } catch (const std::exception&) {
            // the read showed its message; the typed company is cleared as not found
            return false;
        }
    }
};

// The holder is a function-local static, built on first use. Code that runs while other globals
// are still being initialised can therefore call seletor() without depending on the order of the
// source files.
TImplementacaoInstalada<ISeletorEmpresa, TSeletorEmpresaPadrao>& seletor()
{
    static TImplementacaoInstalada<ISeletorEmpresa, TSeletorEmpresaPadrao> s;
    return s;
}

const char* const kCaracteresConta = "0123456789.-#8";

// Builds an input with its object name and hint. obrigatorio gives it tag 1, and conta attaches
// the character filter. The name must be right, since it is the only thing that tells the batch
// inputs from the single ones for whoever searches by name.
QLineEdit* texto(QWidget* pai, const QString& nome, const char* dica, bool obrigatorio, bool conta = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    SetHint(e, QString::fromUtf8(dica));
    if (obrigatorio) SetTag(e, 1);
    if (conta) {
        // Agency, account and number accept only these characters.
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // Typing 12x-4 leaves 12-4. The input is both sender and context of the connection, so
            // the filter goes away together with it.
            QString limpo;
            for (QChar c : t)
                if (QString::fromLatin1(kCaracteresConta).contains(c)) limpo += c;
            if (limpo != t) e->setText(limpo);
        });
    }
    return e;
}

// The item texts are what the combo shows and are converted as UTF-8, since some of them hold
// accents.
QComboBox* combo(QWidget* pai, const QString& nome, std::initializer_list<const char*> itens, const char* dica, bool obrigatorio)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(nome);
    for (const char* i : itens) c->addItem(QString::fromUtf8(i));
    SetHint(c, QString::fromUtf8(dica));
    if (obrigatorio) SetTag(c, 1);
    return c;
}

} // namespace

// Takes shared ownership of the selector. edtEmpresa_RefExit asks for the current one on each
// call, so a later installation also reaches screens already open.
void DefinirSeletorEmpresa(std::shared_ptr<ISeletorEmpresa> s) { seletor().Definir(std::move(s)); }

// Builds both pages first, then the data module, then the batch model, and connects the signals
// last. The two pages repeat the same fields under different names because each is bound to its
// own table.
TfrmCheque::TfrmCheque(QWidget* owner) : TfrmGridPadrao(owner)
{
    setObjectName(QStringLiteral("frmCheque"));
    setWindowTitle(QStringLiteral("Cadastro Cheque"));
    ApresentarTitulo(QStringLiteral("Cadastro Cheque"));
    tbcDados = new QStackedWidget(AreaEdicao());
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    (new QVBoxLayout(AreaEdicao()))->addWidget(tbcDados);

    // The batch: one company, many cheques.
    tbiIncluir = new QWidget(tbcDados);
    tbiIncluir->setObjectName(QStringLiteral("tbiIncluir"));
    auto* li = new QVBoxLayout(tbiIncluir);
    auto* fi = new QFormLayout();
    auto* empresaLote = new QWidget(tbiIncluir);
    auto* le = new QHBoxLayout(empresaLote);
    le->setContentsMargins(0, 0, 0, 0);
    edtAuxEmpresa_Ref = texto(empresaLote, "edtAuxEmpresa_Ref", "Empresa", true);
    btnEditAuxEmpresa_Ref = CriarBotaoComando(empresaLote, "btnEditAuxEmpresa_Ref", "lblbtnEditAuxEmpresa_Ref", "...");
    AjustarBotaoComando(btnEditAuxEmpresa_Ref.rtg, true, 32);
    edtAuxEmpresa_Razao = texto(empresaLote, "edtAuxEmpresa_Razao", "Razão Social", false);
    // The name is read-only because it follows the code: edtEmpresa_RefExit writes both together.
    edtAuxEmpresa_Razao->setReadOnly(true);
    le->addWidget(edtAuxEmpresa_Ref);
    le->addWidget(btnEditAuxEmpresa_Ref.rtg);
    le->addWidget(edtAuxEmpresa_Razao, 1);
    fi->addRow(QStringLiteral("Empresa"), empresaLote);
    edtAuxAgencia = texto(tbiIncluir, "edtAuxAgencia", "Agência", true, true);
    edtAuxConta = texto(tbiIncluir, "edtAuxConta", "Conta", true, true);
    edtAuxNumero = texto(tbiIncluir, "edtAuxNumero", "Número", true, true);
    edtAuxVencimento = new QDateEdit(QDate::currentDate(), tbiIncluir);
    edtAuxVencimento->setObjectName(QStringLiteral("edtAuxVencimento"));
    edtAuxVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    SetTag(edtAuxVencimento, 1);
    SetHint(edtAuxVencimento, QStringLiteral("Vencimento"));
    edtAuxValor = texto(tbiIncluir, "edtAuxValor", "Valor", true);
    edtAuxObservacao = texto(tbiIncluir, "edtAuxObservacao", "Observação", false);
    cbxAuxStatus = combo(tbiIncluir, "cbxAuxStatus", {"Ativo", "Inativo"}, "Status", true);
    cbxAuxCreditoDebito = combo(tbiIncluir, "cbxAuxCreditoDebito", {"Crédito", "Débito"}, "Crédito/Débito", true);
    // Label and input pairs in display order; the company row is added apart because it holds
    // three widgets.
    const std::pair<const char*, QWidget*> lote[] = {
        {"Agência", edtAuxAgencia}, {"Conta", edtAuxConta}, {"Número", edtAuxNumero}, {"Vencimento", edtAuxVencimento},
        {"Valor", edtAuxValor}, {"Observação", edtAuxObservacao}, {"Status", cbxAuxStatus},
        {"Crédito/Débito", cbxAuxCreditoDebito}};
    for (const auto& [t, w] : lote) fi->addRow(QString::fromUtf8(t), w);
    li->addLayout(fi);
    auto* acoesLote = new QWidget(tbiIncluir);
    auto* la = new QHBoxLayout(acoesLote);
    btnIncluirCheque = CriarBotaoComando(acoesLote, "btnIncluirCheque", "lblbtnIncluirCheque", "Incluir Novo Cheque", 0xFF16A085);
    btnExcluirCheque = CriarBotaoComando(acoesLote, "btnExcluirCheque", "lblbtnExcluirCheque", "Excluir Cheque", 0xFFE74C3C);
    AjustarBotaoComando(btnIncluirCheque.rtg, true, 150);
    AjustarBotaoComando(btnExcluirCheque.rtg, true, 130);
    la->addWidget(btnIncluirCheque.rtg);
    la->addWidget(btnExcluirCheque.rtg);
    la->addStretch(1);
    li->addWidget(acoesLote);
    lvVirtual = new QTableView(tbiIncluir);
    lvVirtual->setObjectName(QStringLiteral("lvVirtual"));
    lvVirtual->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table only displays the batch. Its rows are changed through the inputs above it, so that
    // each value passes through their checks.
    lvVirtual->setEditTriggers(QAbstractItemView::NoEditTriggers);
    li->addWidget(lvVirtual, 1);
    tbcDados->addWidget(tbiIncluir);

    // The single cheque.
    tbiAlterar = new QWidget(tbcDados);
    tbiAlterar->setObjectName(QStringLiteral("tbiAlterar"));
    auto* fa = new QFormLayout(tbiAlterar);
    auto* empresa = new QWidget(tbiAlterar);
    auto* lm = new QHBoxLayout(empresa);
    lm->setContentsMargins(0, 0, 0, 0);
    edtEmpresa_Ref = texto(empresa, "edtEmpresa_Ref", "Empresa", false);
    btnEditEmpresa_Ref = CriarBotaoComando(empresa, "btnEditEmpresa_Ref", "lblbtnEditEmpresa_Ref", "...");
    AjustarBotaoComando(btnEditEmpresa_Ref.rtg, true, 32);
    edtEmpresa_Razao = texto(empresa, "edtEmpresa_Razao", "Razão Social", false);
    edtEmpresa_Razao->setReadOnly(true);
    lm->addWidget(edtEmpresa_Ref);
    lm->addWidget(btnEditEmpresa_Ref.rtg);
    lm->addWidget(edtEmpresa_Razao, 1);
    fa->addRow(QStringLiteral("Empresa"), empresa);
    edtAgencia = texto(tbiAlterar, "edtAgencia", "Agência", false, true);
    edtConta = texto(tbiAlterar, "edtConta", "Conta", false, true);
    edtNumero = texto(tbiAlterar, "edtNumero", "Número", false, true);
    edtVencimento = new QDateEdit(QDate::currentDate(), tbiAlterar);
    edtVencimento->setObjectName(QStringLiteral("edtVencimento"));
    edtVencimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtValor = texto(tbiAlterar, "edtValor", "Valor", false);
    edtObservacao = texto(tbiAlterar, "edtObservacao", "Observação", false);
    cbxStatus = combo(tbiAlterar, "cbxStatus", {"Ativo", "Inativo"}, "Status", false);
    cbxCreditoDebito = combo(tbiAlterar, "cbxCreditoDebito", {"Crédito", "Débito"}, "Crédito/Débito", false);
    const std::pair<const char*, QWidget*> unico[] = {
        {"Agência", edtAgencia}, {"Conta", edtConta}, {"Número", edtNumero}, {"Vencimento", edtVencimento},
        {"Valor", edtValor}, {"Observação", edtObservacao}, {"Status", cbxStatus}, {"Crédito/Débito", cbxCreditoDebito}};
    for (const auto& [t, w] : unico) fa->addRow(QString::fromUtf8(t), w);
    tbcDados->addWidget(tbiAlterar);

    btnExecRecup = CriarBotaoComando(pnlComandos, "btnExecRecup", "lblbtnExecRecup", "Executar Cheque", 0xFF16A085);
    if (pnlComandos->layout()) pnlComandos->layout()->addWidget(btnExecRecup.rtg);
    // Starts switched off, since no cheque is selected yet; AoSelecionarItem turns it on and picks
    // its caption.
    AjustarBotaoComando(btnExecRecup.rtg, false);

    DmCheque = new TDmCheque(this);
    // Deleted cheques stay out of the list.
    Configurar(DmCheque, TDmCheque::kTabela, 1, "Cheque/excluido=false&", "Cheque");
    // bdsPadraoAux must point at TabelaAux before the model is built on it and before inputs are
    // bound to it. The list keeps using bdsPadrao, so typing a batch does not move the list's
    // current row.
    bdsPadraoAux->SetDataSet(&DmCheque->TabelaAux());
    ModeloLote = new TMemTableModel(bdsPadraoAux, this);
    ModeloLote->DefinirColunas({{"numero", QStringLiteral("Número")},
                                {"agencia", QStringLiteral("Agência")},
                                {"conta", QStringLiteral("Conta")},
                                {"vencimento", QStringLiteral("Vencimento")},
                                {"valor", QStringLiteral("Valor"), true}});
    lvVirtual->setModel(ModeloLote);
    CarregarFiltros("Cheque", false, false);
    AnexarHandler(edtAuxValor, "edtCurrencyExit");
    AnexarHandler(edtValor, "edtCurrencyExit");

    // The handler is captured by value, as the temporary passed to ligar is gone by the time of a
    // click.
    auto ligar = [this](TLabelClicavel* l, const std::function<void()>& f) {
        connect(l, &TLabelClicavel::clicked, this, [this, l, f] { ExecutarHandler(this, l, f); });
    };
    ligar(btnIncluirCheque.lbl, [this] { lblbtnIncluirChequeClick(); });
    ligar(btnExcluirCheque.lbl, [this] { lblbtnExcluirChequeClick(); });
    ligar(btnExecRecup.lbl, [this] { lblbtnExecRecupClick(); });
    // The first flag chooses batch or single cheque, the second chooses search or typed code. The
    // same method thus serves the two "..." buttons and the two inputs connected below.
    ligar(btnEditAuxEmpresa_Ref.lbl, [this] { edtEmpresa_RefExit(true, true); });
    ligar(btnEditEmpresa_Ref.lbl, [this] { edtEmpresa_RefExit(false, true); });
    connect(edtAuxEmpresa_Ref, &QLineEdit::editingFinished, this,
            [this] { ExecutarHandler(this, nullptr, [&] { edtEmpresa_RefExit(true, false); }); });
    connect(edtEmpresa_Ref, &QLineEdit::editingFinished, this,
            [this] { ExecutarHandler(this, nullptr, [&] { edtEmpresa_RefExit(false, false); }); });
}

// Ignores the argument: the batch status cannot be chosen by hand in any mode and keeps the value
// that novaLinhaLote put in the row.
void TfrmCheque::ConfigurarCamposVisualizacao(bool) { cbxAuxStatus->setEnabled(false); }

// Binds the same table layout twice. The Aux argument is the part that sets edtAuxAgencia apart
// from edtAgencia, which is why the batch inputs must keep it in their names.
void TfrmCheque::VincularCampos()
{
    VincularCamposEdicao(TDmCheque::kTabela, "", bdsPadrao);
    VincularCamposEdicao(TDmCheque::kTabela, "Aux", bdsPadraoAux);
}

// Starts another batch row. A row still being typed is settled before append, and the new row
// takes its defaults from NovoCheque. It is left unposted so the inputs can fill it;
// GravarInclusao settles the last one.
void TfrmCheque::novaLinhaLote(std::int32_t empresa, const std::string& razao)
{
    qv::MemTable& t = DmCheque->TabelaAux();
    if (!t.active()) t.open();
    t.checkBrowseMode();
    t.append();
    TClassCheque c;
    cheque::NovoCheque(c, qv::now(), empresa, razao);
    t.field("status").setAsString(c.Status);
    t.field("dataCadastro").setAsDateTime(c.DataCadastro);
    t.field("creditoDebito").setAsString(c.CreditoDebito);
    // The due date starts out equal to the registration date, so an untouched input holds the
    // current day.
    t.field("vencimento").setAsDateTime(c.DataCadastro);
    t.field("executado").setAsString(c.Executado);
    // Company 0 means none has been chosen yet, and the two company fields are then left unset.
    if (empresa > 0) {
        t.field("empresa_Ref").setAsInteger(empresa);
        t.field("empresa_Razao").setAsString(razao);
    }
    ModeloLote->Recarregar();
}

// An insertion starts with exactly one blank row: the table is loaded, emptied if active, and
// novaLinhaLote adds the first row. The company inputs are enabled because an earlier batch may
// have left them locked. Other modes load the current cheque into TabelaAux by its reference.
void TfrmCheque::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    if (inserindo) {
        tbcDados->setCurrentWidget(tbiIncluir);
        DmCheque->BuscarAux("id=0");
        qv::MemTable& t = DmCheque->TabelaAux();
        if (t.active()) t.emptyTable();
        novaLinhaLote(0, {});
        edtAuxEmpresa_Ref->setEnabled(true);
        btnEditAuxEmpresa_Ref.rtg->setEnabled(true);
    } else {
        tbcDados->setCurrentWidget(tbiAlterar);
        DmCheque->BuscarAux("id=" + DataSet()->field("referencia").asString());
    }
}

void TfrmCheque::enviarEdicaoLote()
{
    // The focused input's value reaches the row before the row is read.
    if (QWidget* foco = QApplication::focusWidget(); foco && tbiIncluir->isAncestorOf(foco)) {
        // The focus does not really move; the input is just told that it was left, which makes a
        // QLineEdit run its editingFinished step. Tab is given as the reason because that step is
        // skipped when focus is lost to a popup or another window. sendEvent is synchronous, so
        // the handlers have finished when it returns.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(foco, &saida);
    }
}

// The visible page decides which binding is read, so the check always concerns the cheque being
// typed. An empty result means accepted; the rules themselves live in cheque::ValidarGravacao and
// apply equally to batch and single cheque.
std::string TfrmCheque::ValidarGravacao()
{
    const bool lote = tbcDados->currentWidget() == tbiIncluir;
    if (lote) enviarEdicaoLote();
    TClassCheque c;
    CarregarObjeto(c, TDmCheque::kTabela, lote ? bdsPadraoAux : bdsPadrao);
    return cheque::ValidarGravacao(c);
}

std::string TfrmCheque::ValidarAlteracao(bool isAlteracao, bool isExclusao)
{
    (void)isAlteracao;
    // Only Executado is filled in; the other fields of c keep their defaults, so the rule called
    // here can decide on nothing else about the cheque.
    TClassCheque c;
    c.Executado = DataSet()->field("executado").asString();
    return cheque::ValidarAlteracao(c, isExclusao);
}

// Accepts the current row and opens the next one. The cheque rules come first, then the tagged
// inputs; a failure in either leaves the batch as it was, with the same row still open.
void TfrmCheque::lblbtnIncluirChequeClick()
{
    enviarEdicaoLote();
    const std::string erro = ValidarGravacao();
    if (!erro.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {erro});
        return;
    }
    if (!ValidaCamposTag()) return;
    qv::MemTable& t = DmCheque->TabelaAux();
    // Company code and name are read before novaLinhaLote, because append makes the new, still
    // blank row the current one.
    const auto empresa = static_cast<std::int32_t>(t.field("empresa_Ref").asInteger());
    const std::string razao = t.field("empresa_Razao").asString();
    novaLinhaLote(empresa, razao);
    edtAuxEmpresa_Ref->setEnabled(false);   // one company per batch
    btnEditAuxEmpresa_Ref.rtg->setEnabled(false);
    edtAuxNumero->setFocus();
}

// Removes the current batch row. The company is read first, as it goes away with the row.
void TfrmCheque::lblbtnExcluirChequeClick()
{
    qv::MemTable& t = DmCheque->TabelaAux();
    if (!t.active()) return;
    const auto empresa = static_cast<std::int32_t>(t.field("empresa_Ref").asInteger());
    const std::string razao = t.field("empresa_Razao").asString();
    t.remove();
    // The inputs need a row to write to, so an emptied batch gets a new one at once. If the
    // removed row had company 15, the new row keeps it, the company inputs are disabled and the
    // focus goes to the number; with company 0 they are enabled and receive the focus.
    if (t.isEmpty()) {
        novaLinhaLote(empresa, razao);
        const bool semEmpresa = empresa <= 0;
        edtAuxEmpresa_Ref->setEnabled(semEmpresa);
        btnEditAuxEmpresa_Ref.rtg->setEnabled(semEmpresa);
        (semEmpresa ? edtAuxEmpresa_Ref : edtAuxNumero)->setFocus();
    }
    ModeloLote->Recarregar();
}

// Copies each row into an object, stores the batch and fills the table again with what GravarLote
// left in the vector. If three cheques go in and one remains, the table ends with that single row
// and the result is false unless GravarLote reported success. The list is searched again either
// way, so cheques already stored show up.
bool TfrmCheque::GravarInclusao()
{
    enviarEdicaoLote();
    qv::MemTable& t = DmCheque->TabelaAux();
    // The last row may still be open for editing; it is settled before first() starts moving
    // through the table.
    t.checkBrowseMode();
    std::vector<std::unique_ptr<TClassCheque>> lote;
    for (t.first(); !t.eof(); t.next()) {
        auto c = std::make_unique<TClassCheque>();
        CarregarObjeto(*c, TDmCheque::kTabela, bdsPadraoAux);
        lote.push_back(std::move(c));
    }
    // The batch goes through a module of its own: the list's row keeps no key of a cheque that the
    // list would then show twice.
    TDmCheque lote_dm;
    const bool tudo = lote_dm.GravarLote(lote);
    // What could not be stored stays in the batch for another try.
    t.emptyTable();
    for (auto& c : lote) {
        t.append();
        // The object goes back into the freshly appended row, and post closes it before the next
        // append.
        DesCarregarObjeto(*c, TDmCheque::kTabela, bdsPadraoAux);
        t.post();
    }
    ModeloLote->Recarregar();
    edtAuxEmpresa_Ref->setEnabled(true);
    btnEditAuxEmpresa_Ref.rtg->setEnabled(true);
    btnBuscarNovoClick(this);
    return tudo;
}

bool TfrmCheque::GravarAlteracao()
{
    // Reads from bdsPadrao, the binding of the single page, and not from the batch table.
    TClassCheque c;
    CarregarObjeto(c, TDmCheque::kTabela, bdsPadrao);
    return DmCheque->Alterar(c);
}

bool TfrmCheque::ExcluirRegistro() { return DmCheque->Excluir(DataSet()->field("referencia").asString()); }

// The filter key id stands for the column referencia in this table.
std::string TfrmCheque::RetornarFiltroTabela(const std::string& chave, const std::string&)
{
    return chave == "id" ? "referencia" : chave;
}

// Keeps the button in step with the selected cheque. No item, or one without a positive tag,
// switches it off. Otherwise executado Sim turns it into Recuperar Cheque with one colour, and any
// other value into Executar Cheque with another.
void TfrmCheque::AoSelecionarItem(TListViewPadrao*, QListWidgetItem* item, const std::string&)
{
    if (!item || TListViewPadrao::TagItem(item) <= 0) {
        AjustarBotaoComando(btnExecRecup.rtg, false);
        return;
    }
    qv::MemTable* t = DataSet();
    std::string executado;
    if (t && t->active() && t->locate("referencia", qv::Value::integer(TListViewPadrao::TagItem(item))))
        executado = t->field("executado").asString();
    const bool executar = executado != "Sim";
    btnExecRecup.lbl->setText(executar ? QStringLiteral("Executar Cheque") : QStringLiteral("Recuperar Cheque"));
    // The style rule is addressed to #btnExecRecup, so it depends on the object name given when
    // the button was created.
    btnExecRecup.rtg->setStyleSheet(QStringLiteral("#btnExecRecup { background-color: %1; border-radius: 4px; }")
                                        .arg(CorCss(executar ? 0xFF16A085 : 0xFFE67E22)));
    AjustarBotaoComando(btnExecRecup.rtg, true, 140);
}

void TfrmCheque::lblbtnExecRecupClick()
{
    QListWidgetItem* item = lvwListagem->currentItem();
    qv::MemTable* t = DataSet();
    // locate brings the dataset to the selected item's cheque, since the dataset's current row may
    // be another one. If the cheque is not there, nothing happens.
    if (!item || !t || !t->locate("referencia", qv::Value::integer(TListViewPadrao::TagItem(item)))) return;
    const std::string id = t->field("referencia").asString();
    // The stored value decides, not the caption of the button. Either way the user must confirm,
    // and the success message appears only if the module reports true. The search afterwards runs
    // even on failure, so the list shows the stored state.
    if (t->field("executado").asString() == "Não") {
        if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente executar este cheque?") != mrSim) return;
        if (DmCheque->ExecutarCheque(id)) TExibirMensagem::Exibir(this, "Aviso#Cheque executado com sucesso!");
    } else {
        if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente recuperar este cheque?") != mrSim) return;
        if (DmCheque->RecuperarCheque(id)) TExibirMensagem::Exibir(this, "Aviso#Cheque recuperado com sucesso!");
    }
    ExecutarBusca();
}

// Resolves the company for the batch row or the single cheque. A search that picks nothing returns
// early and leaves everything as it was, while a typed code that is not found clears code and
// name.
void TfrmCheque::edtEmpresa_RefExit(bool lote, bool mostrarPesquisa)
{
    QLineEdit* edt = lote ? edtAuxEmpresa_Ref : edtEmpresa_Ref;
    qv::MemTable& t = lote ? DmCheque->TabelaAux() : *DataSet();
    const std::string digitado = qv::trim(Std(edt->text()));
    std::int32_t ref = 0;
    std::string razao;
    bool achou = false;
    if (mostrarPesquisa) {
        achou = seletor().Atual().Selecionar(this, digitado, ref, razao);
        if (!achou) return;
    } else {
        try {
            // An empty text gives 0. Letters alone or a number too large for int make std::stoi
            // throw, which also gives 0, and 0 is never looked up.
            ref = digitado.empty() ? 0 : std::stoi(digitado);
        } catch (const std::exception&) {
            ref = 0;
        }
        achou = ref > 0 && seletor().Atual().Localizar(ref, razao);
    }
    if (!t.active()) return;
    // A table that is merely browsing must enter edit mode before its fields are written, and with
    // no row there is nothing to edit. A batch row that was just appended is already open and
    // skips this step.
    if (t.state() == qv::MemTable::State::Browse) {
        if (t.isEmpty()) return;
        t.edit();
    }
    // Code and name are written together, in the row and on the screen, so a name never stays
    // beside a code it does not belong to.
    t.field("empresa_Ref").setAsInteger(achou ? ref : 0);
    t.field("empresa_Razao").setAsString(achou ? razao : std::string());
    edt->setText(achou ? QString::number(ref) : QString());
    (lote ? edtAuxEmpresa_Razao : edtEmpresa_Razao)->setText(QStr(achou ? razao : std::string()));
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirSeletorEmpresa", [] { return seletor().Instalada(); });
} // namespace

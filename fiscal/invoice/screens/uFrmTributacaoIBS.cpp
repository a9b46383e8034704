/*
 * Edits a taxation rule together with a list of per-state rows, each row a frame with a state,
 * three percentages and a check mark. Opening or cancelling an edit rebuilds the rows from the
 * server through CarregarEstados. Inserting and removing rows changes just the screen, with
 * removed saved rows held in FEstadosExcluidos until the save. Saving writes the rule first,
 * because its reference goes into the rows, then the rows, then the held removals. A row is
 * tracked by one number, positive for a server reference and negative for a row not saved yet,
 * copied in the list item, the frame and the record pairing them.
 */
#include "uFrmTributacaoIBS.h"

#include <tuple>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "datetime.h"
#include "text.h"
#include "uConfigG.h"
#include "uFuncoesAdicionais.h"
#include "uValidacaoTributacao.h"

// ---------------------------------------------------------------- the state row

TFrmTributacaoIBSEstadoFrame::TFrmTributacaoIBSEstadoFrame(QWidget* parent, QPixmap sim, QPixmap nao)
    : QFrame(parent), sim_(std::move(sim)), nao_(std::move(nao))
{
    setObjectName(QStringLiteral("FrmTributacaoIBSEstadoFrame"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    imgCheck = new TLabelClicavel(QString(), this);
    imgCheck->setObjectName(QStringLiteral("imgCheck"));
    imgCheck->setMinimumWidth(20);
    cbxEstado = new QComboBox(this);
    // not "cbxEstado": the rule's own Estado field would bind the inputs of that name
    cbxEstado->setObjectName(QStringLiteral("cbxEstadoLinha"));
    for (const std::string& uf : qv::tributacao::Estados()) cbxEstado->addItem(QString::fromStdString(uf));
    auto entrada = [this](const char* nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    edtAliquota = entrada("edtAliquota");
    edtReducaoBase = entrada("edtReducaoBase");
    edtDiferimento = entrada("edtDiferimento");
    l->addWidget(imgCheck);
    l->addWidget(new QLabel(QStringLiteral("Estado"), this));
    l->addWidget(cbxEstado);
    l->addWidget(new QLabel(QStringLiteral("% IBS"), this));
    l->addWidget(edtAliquota);
    l->addWidget(new QLabel(QStringLiteral("% Redução IBS"), this));
    l->addWidget(edtReducaoBase);
    l->addWidget(new QLabel(QStringLiteral("% Diferimento IBS"), this));
    l->addWidget(edtDiferimento);
    // The check mark is the only way to pick a row, since the list itself is set to NoSelection;
    // lblbtnFiscalTributacao_ItemExcluirClick reads it through Check().
    connect(imgCheck, &TLabelClicavel::clicked, this, [this] { imgCheckClick(); });
    NCheck();
}

// Fills the row from stored or blank values and leaves it unchecked. The state is trimmed and
// upper-cased before the search, so " sp" finds "SP"; text that matches no entry gives index -1,
// which shows the combo blank just like an empty state.
void TFrmTributacaoIBSEstadoFrame::Iniciar(std::int32_t Referencia, const std::string& Estado, double Diferimento,
                                           double ReducaoBase, double Aliquota)
{
    FReferencia = Referencia;
    // The selector carries the object name set in the constructor, and both have to change
    // together. Without the name the border would also reach the labels inside the row, as QLabel
    // derives from QFrame.
    setStyleSheet(QStringLiteral("QFrame#FrmTributacaoIBSEstadoFrame{border:1px solid %1;background:%2;}")
                      .arg(CorCss(0xFFFFD700), CorCss(0xFF008000)));
    // a row without a state shows none, so that saving asks for one
    cbxEstado->setCurrentIndex(cbxEstado->findText(QString::fromStdString(qv::toUpperAscii(qv::trim(Estado)))));
    edtAliquota->setText(QString::fromStdString(TFuncoesAdicionais::yFLOAT_STR(Aliquota)));
    edtReducaoBase->setText(QString::fromStdString(TFuncoesAdicionais::yFLOAT_STR(ReducaoBase)));
    edtDiferimento->setText(QString::fromStdString(TFuncoesAdicionais::yFLOAT_STR(Diferimento)));
    NCheck();
}

void TFrmTributacaoIBSEstadoFrame::SCheck()
{
    FCheck = true;
    imgCheck->setPixmap(sim_);
    // A QLabel holds either a picture or a text, so the text goes in after setPixmap; with no
    // picture loaded the row still shows its mark as "[x]".
    if (sim_.isNull()) imgCheck->setText(QStringLiteral("[x]"));
}

void TFrmTributacaoIBSEstadoFrame::NCheck()
{
    FCheck = false;
    imgCheck->setPixmap(nao_);
    if (nao_.isNull()) imgCheck->setText(QStringLiteral("[ ]"));
}

// ---------------------------------------------------------------- the screen

namespace {

struct Campo {
    const char* nome;
    const char* rotulo;
};

// The rule's own inputs in screen order. nome is the field name, to which the constructor adds
// "edt" to form the object name, so renaming an entry here changes which field the input is bound
// to.
const Campo camposRegra[] = {
    {"ClassTrib", "Classificação Tributária"}, {"Aliquota_CBS", "% CBS"}, {"ReducaoBase_CBS", "% Redução CBS"},
    {"Diferimento_CBS", "% Diferimento CBS"},  {"Cst_IS", "Cst IS"},      {"Aliquota_IS", "% IS"},
    {"cIndOp", "Cod. Operação (cIndOp)"},
};

// Turns a typed percentage into Currency. Text that LerPercentual cannot read becomes 0 with no
// message, so a typing error is no longer visible after this point.
Currency Percentual(const QLineEdit* e)
{
    const auto v = qv::tributacao::LerPercentual(e->text().toStdString());
    return Currency::fromDouble(v ? *v : 0);
}

} // namespace

TfrmTributacaoIBS::TfrmTributacaoIBS(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmTributacaoIBS"));
    setWindowTitle(QStringLiteral("Tributação"));
    ApresentarTitulo(QStringLiteral("Cadastro Tributação IBS/CBS"));
    const TConfigG* config = GetConfig();
    // A missing configuration counts as no integration, and so does an origin made of blanks. With
    // integration on, the rule can be neither included nor altered on this screen.
    const bool integracao = config && !qv::trim(config->OrigemIntegracaoBaseProduto).empty();

    QWidget* a = AreaEdicao();
    auto* raiz = new QVBoxLayout(a);
    lblCarregando = new QLabel(QStringLiteral("Carregando ..."), a);
    lblCarregando->setObjectName(QStringLiteral("lblCarregando"));
    lblCarregando->hide();
    raiz->addWidget(lblCarregando);
    lytPrincipalEdicao = new QWidget(a);
    lytPrincipalEdicao->setObjectName(QStringLiteral("lytPrincipalEdicao"));
    auto* principal = new QVBoxLayout(lytPrincipalEdicao);
    principal->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout();
    edtDescricao = new QLineEdit(lytPrincipalEdicao);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, QStringLiteral("Descrição"));
    g->addWidget(new QLabel(QStringLiteral("Descrição *"), lytPrincipalEdicao), 0, 0);
    g->addWidget(edtDescricao, 0, 1, 1, 3);
    int i = 0;
    for (const Campo& c : camposRegra) {
        auto* e = new QLineEdit(lytPrincipalEdicao);
        e->setObjectName(QString::fromStdString(std::string("edt") + c.nome));
        // Places two label and input pairs per row, below the description in row 0. For example
        // "Diferimento_CBS" has i = 3: row 1 + 3 / 2 = 2 and column 3 % 2 * 2 = 2, so its label is
        // in column 2 and its input in column 3.
        const int linha = 1 + i / 2, coluna = i % 2 * 2;
        g->addWidget(new QLabel(QString::fromUtf8(c.rotulo), lytPrincipalEdicao), linha, coluna);
        g->addWidget(e, linha, coluna + 1);
        ++i;
    }
    principal->addLayout(g);
    auto* grupo = new QGroupBox(QStringLiteral("IBS por Estado"), lytPrincipalEdicao);
    auto* ge = new QVBoxLayout(grupo);
    auto* botoes = new QHBoxLayout();
    // the state rows' commands, drawn as buttons
    for (auto [rotulo, nome, texto] : {std::tuple{&lblbtnFiscalTributacao_ItemInserir, "FiscalTributacao_ItemInserir", "Inserir"},
                                       std::tuple{&lblbtnFiscalTributacao_ItemExcluir, "FiscalTributacao_ItemExcluir", "Excluir"}}) {
        const TBotaoComando b = CriarBotaoComando(grupo, QStringLiteral("btn") + QString::fromLatin1(nome),
                                                  QStringLiteral("lblbtn") + QString::fromLatin1(nome), QString::fromLatin1(texto));
        *rotulo = b.lbl;
        botoes->addWidget(b.rtg);
    }
    botoes->addStretch(1);
    ge->addLayout(botoes);
    lbxEstados = new QListWidget(grupo);
    lbxEstados->setObjectName(QStringLiteral("lbxEstados"));
    lbxEstados->setSelectionMode(QAbstractItemView::NoSelection);
    lbxEstados->setMinimumHeight(160);
    ge->addWidget(lbxEstados);
    principal->addWidget(grupo, 1);
    raiz->addWidget(lytPrincipalEdicao, 1);

    DmTributacaoIBS = std::make_unique<TDmTributacaoIBS>();
    Configurar(DmTributacaoIBS.get(), TDmTributacaoIBS::kTabela, 1, "TributacaoIBS/excluido=false&", "TributacaoIBS", true,
               !integracao, !integracao);
    if (integracao) {
        setIsIncluir(false);
        setIsAlterar(false);
    }
    AtivarPaginacao(50);
    // The second data source shows the state table owned by DmTributacaoIBS, so the module has to
    // exist before this line and the destructor detaches the source again.
    bdsPadraoA->SetDataSet(&DmTributacaoIBS->TabelaEstado());
    connect(lblbtnFiscalTributacao_ItemInserir, &TLabelClicavel::clicked, this, [this] {
        Executar(lblbtnFiscalTributacao_ItemInserir, [this] { lblbtnFiscalTributacao_ItemInserirClickClick(); });
    });
    connect(lblbtnFiscalTributacao_ItemExcluir, &TLabelClicavel::clicked, this, [this] {
        Executar(lblbtnFiscalTributacao_ItemExcluir, [this] { lblbtnFiscalTributacao_ItemExcluirClick(); });
    });
    CarregarFiltros("TributacaoIBS", false, false);
}

TfrmTributacaoIBS::~TfrmTributacaoIBS()
{
    // The data sources are detached while the data module is still alive, so that none is left
    // pointing at a table already destroyed.
    bdsPadraoA->SetDataSet(nullptr);
    bdsPadrao->SetDataSet(nullptr);
}

// Binding goes by object name, which is why the constructor builds the names from the field names
// and why the inputs in the state rows must not take a name the rule also uses.
void TfrmTributacaoIBS::VincularCampos() { VincularCamposEdicao(TDmTributacaoIBS::kTabela, "", bdsPadrao); }

// Gives the server reference of the current rule, or 0 when there is no table, it is closed, or it
// is browsing without a current record. CarregarEstados takes 0 as having no rows to read.
std::int32_t TfrmTributacaoIBS::ReferenciaRegra() const
{
    qv::MemTable* t = DataSet();
    return t && t->active() && (t->recNo() > 0 || t->state() != qv::MemTable::State::Browse)
               ? static_cast<std::int32_t>(t->field("Referencia").asInteger())
               : 0;
}

void TfrmTributacaoIBS::AntesInserirAlterarVisualizar(bool inserindo, bool, bool visualizando)
{
    lblbtnFiscalTributacao_ItemInserir->setEnabled(!visualizando);
    lblbtnFiscalTributacao_ItemExcluir->setEnabled(!visualizando);
    if (inserindo) {
        DataSet()->field("Status").setAsString("Ativo");
        if (DataSet()->fieldIndex("DataCadastro") >= 0) DataSet()->field("DataCadastro").setAsDateTime(qv::now());
    }
    // New rows are numbered downwards from -1, so they cannot clash with the positive server
    // references: two insertions take -1 and -2 and leave -3 for the next. Numbering and held
    // removals are reset before the rows are loaded, so nothing carries over from the rule edited
    // before.
    Sequencia = -1;
    FEstadosExcluidos.clear();
    CarregarEstados();
    // Has to follow CarregarEstados, which creates new frames, and those start enabled.
    for (auto& e : ListaTributacaoIBSEstadoFrame) e->Frame->setEnabled(!visualizando);
}

void TfrmTributacaoIBS::ExibirAguarde()
{
    lblCarregando->show();
    auto* efeito = new QGraphicsOpacityEffect(lytPrincipalEdicao);
    efeito->setOpacity(0.4);
    lytPrincipalEdicao->setGraphicsEffect(efeito);
    // Lets the label and the dimming be painted before the read blocks the window. User input is
    // left out, so a click cannot start another command in the middle of the load.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmTributacaoIBS::OcultarAguarde()
{
    lblCarregando->hide();
    // Passing null makes Qt delete the effect installed by ExibirAguarde, so nothing else has to
    // free it.
    lytPrincipalEdicao->setGraphicsEffect(nullptr);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmTributacaoIBS::LimparEstados()
{
    // The records hold plain pointers to the frames, so they are dropped before the frames are
    // destroyed.
    ListaTributacaoIBSEstadoFrame.clear();
    lbxEstados->clear();   // the frames go with their items
}

void TfrmTributacaoIBS::CarregarEstados()
{
    ExibirAguarde();
    // Takes the waiting display away on whichever return ends the method, including a failed read.
    struct Fim {
        TfrmTributacaoIBS* f;
        ~Fim() { f->OcultarAguarde(); }
    } fim{this};
    // The old rows go before any early return, so a new rule or a failed read leaves an empty list
    // instead of another rule's states.
    LimparEstados();
    const std::int32_t regra = ReferenciaRegra();
    if (regra <= 0) return;
    try {
        if (!DmTributacaoIBS->BuscarEstado("tributacaoibs_ref=" + std::to_string(regra) + "&")) return;
    } catch (const std::exception&) {
        return;   // the read showed its message
    }
    qv::MemTable& t = DmTributacaoIBS->TabelaEstado();
    if (!t.active()) return;
    for (t.first(); !t.eof(); t.next()) {
        // A row with a blank reference is passed over, because the reference is the key that ties
        // item and frame together.
        if (qv::trim(t.field("Referencia").asString()).empty()) continue;
        AdicionarEstadoFrame(static_cast<std::int32_t>(t.field("Referencia").asInteger()), t.field("Estado").asString(),
                             t.field("Diferimento").asCurrency().toDouble(), t.field("ReducaoBase").asCurrency().toDouble(),
                             t.field("Aliquota").asCurrency().toDouble());
    }
}

// Adds one row and stores Referencia in the item data, the frame's tag, the frame itself and the
// record. The copies have to stay equal, since LocalizarEstadoFrame matches item against record;
// GravarEstados renews them together when a new row gets its key.
void TfrmTributacaoIBS::AdicionarEstadoFrame(std::int32_t Referencia, const std::string& Estado, double Diferimento,
                                             double ReducaoBase, double Aliquota)
{
    auto* item = new QListWidgetItem(lbxEstados);
    item->setFlags(Qt::ItemIsEnabled);
    item->setData(Qt::UserRole, Referencia);
    auto* frame = new TFrmTributacaoIBSEstadoFrame(lbxEstados, BmpCheckSim(), BmpCheckNao());
    SetTag(frame, Referencia);
    frame->Iniciar(Referencia, Estado, Diferimento, ReducaoBase, Aliquota);
    // The list does not size an item after its widget, so the height is taken from the frame once
    // it is filled.
    item->setSizeHint(frame->sizeHint());
    lbxEstados->setItemWidget(item, frame);
    auto par = std::make_unique<TTributacaoIBSEstadoFrame>();
    par->Referencia = Referencia;
    par->Frame = frame;
    ListaTributacaoIBSEstadoFrame.push_back(std::move(par));
}

// Finds the record whose number equals the one in the item. Null comes back for a null item or
// when no record matches, and callers skip such a row.
TTributacaoIBSEstadoFrame* TfrmTributacaoIBS::LocalizarEstadoFrame(QListWidgetItem* item)
{
    if (!item) return nullptr;
    const std::int32_t ref = item->data(Qt::UserRole).toInt();
    for (auto& e : ListaTributacaoIBSEstadoFrame)
        if (e->Referencia == ref) return e.get();
    return nullptr;
}

void TfrmTributacaoIBS::lblbtnFiscalTributacao_ItemInserirClickClick()
{
    if (!isEmEdicao && !isEmInsersao) return;
    // The current number is used first and lowered afterwards, so the next inserted row gets a
    // different one.
    AdicionarEstadoFrame(Sequencia, "", 0, 0, 0);
    --Sequencia;
}

void TfrmTributacaoIBS::lblbtnFiscalTributacao_ItemExcluirClick()
{
    if (!isEmEdicao && !isEmInsersao) return;
    lblbtnFiscalTributacao_ItemExcluir->setEnabled(false);
    // Enables the button again on every way out, also when the user answers no.
    struct Fim {
        QWidget* b;
        ~Fim() { b->setEnabled(true); }
    } fim{lblbtnFiscalTributacao_ItemExcluir};
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir os Estados selecionados?") != mrSim) return;
    // Saved rows are deleted on the server only when the rule is saved; "Cancelar" keeps them.
    for (int i = lbxEstados->count() - 1; i >= 0; --i) {
        QListWidgetItem* item = lbxEstados->item(i);
        TTributacaoIBSEstadoFrame* e = LocalizarEstadoFrame(item);
        if (!e || !e->Frame->Check()) continue;
        // A row with a negative number was never on the server and just disappears. For a saved
        // one the state is copied now, while the frame still exists, so that a failed deletion can
        // be reported by state.
        if (e->Referencia > 0) FEstadosExcluidos.emplace_back(e->Referencia, e->Frame->cbxEstado->currentText().toStdString());
        // The number is copied because the erase below destroys the record e points to while the
        // comparison is still running.
        const std::int32_t ref = e->Referencia;
        delete lbxEstados->takeItem(i);   // the frame goes with its item
        ListaTributacaoIBSEstadoFrame.erase(
            std::remove_if(ListaTributacaoIBSEstadoFrame.begin(), ListaTributacaoIBSEstadoFrame.end(),
                           [ref](const auto& p) { return p->Referencia == ref; }),
            ListaTributacaoIBSEstadoFrame.end());
    }
}

// Hands over the rows as typed, in list order. The percentages stay text, since converting them
// with Percentual would already have turned unreadable input into 0.
std::string TfrmTributacaoIBS::ValidarGravacao()
{
    std::vector<qv::tributacao::EstadoIBS> linhas;
    for (int i = 0; i < lbxEstados->count(); ++i)
        if (TTributacaoIBSEstadoFrame* e = LocalizarEstadoFrame(lbxEstados->item(i)))
            linhas.push_back({e->Frame->cbxEstado->currentText().toStdString(), e->Frame->edtAliquota->text().toStdString(),
                              e->Frame->edtReducaoBase->text().toStdString(),
                              e->Frame->edtDiferimento->text().toStdString()});
    return qv::tributacao::ValidarEstadosIBS(linhas);
}

bool TfrmTributacaoIBS::GravarTributacaoIBS()
{
    TClassTributacaoIBS r;
    CarregarObjeto(r, TDmTributacaoIBS::kTabela, bdsPadrao);
    // A rule saved by an earlier attempt whose rows failed is updated, not inserted again.
    const bool ok = r.Referencia > 0 ? DmTributacaoIBS->Alterar(r) : DmTributacaoIBS->Incluir(r);
    if (!ok) return false;
    // The reference is stored before the rows are written. If GravarEstados then fails, the next
    // save finds r.Referencia above 0 and takes Alterar.
    GuardarReferenciaGravada(r.Referencia);
    return GravarEstados(r.Referencia);
}

// Writes every row, then the held removals, and carries on after a failure so that one bad state
// does not hold back the others. Failures are gathered and reported in a single message at the
// end.
bool TfrmTributacaoIBS::GravarEstados(std::int32_t TributacaoIBS)
{
    TDmTributacaoIBS gravador;
    std::vector<std::string> falhas;
    for (int i = 0; i < lbxEstados->count(); ++i) {
        QListWidgetItem* item = lbxEstados->item(i);
        TTributacaoIBSEstadoFrame* e = LocalizarEstadoFrame(item);
        if (!e) continue;
        TFrmTributacaoIBSEstadoFrame* f = e->Frame;
        TClassTributacaoIBS_Estado s;
        s.TributacaoIBS_Ref = TributacaoIBS;
        s.Estado = qv::toUpperAscii(qv::trim(f->cbxEstado->currentText().toStdString()));
        s.Aliquota = Percentual(f->edtAliquota);
        s.ReducaoBase = Percentual(f->edtReducaoBase);
        s.Diferimento = Percentual(f->edtDiferimento);
        s.Status = "Ativo";
        // a new row goes without a key: its screen sequence is no server reference
        s.Referencia = e->Referencia > 0 ? e->Referencia : 0;
        // Decided before the call, because the inclusion may fill s.Referencia and the test after
        // it needs to know what the row was beforehand.
        const bool novo = s.Referencia <= 0;
        bool ok = false;
        try {
            ok = novo ? gravador.IncluirEstado(s) : gravador.AlterarEstado(s);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            falhas.push_back(s.Estado.empty() ? std::string("(sem estado)") : s.Estado);
            continue;
        }
        if (novo && s.Referencia > 0) {
            // the row keeps its key: saving again updates it instead of inserting it twice
            e->Referencia = s.Referencia;
            f->SetReferencia(s.Referencia);
            SetTag(f, s.Referencia);
            // The item must follow the record. If a row numbered -1 were saved as 57 and the item
            // kept -1, LocalizarEstadoFrame would find nothing and later saves, checks and
            // removals would pass the row over.
            item->setData(Qt::UserRole, s.Referencia);
        }
    }
    std::vector<std::pair<std::int32_t, std::string>> pendentes;
    for (const auto& [ref, uf] : FEstadosExcluidos) {
        bool ok = false;
        try {
            ok = gravador.ExcluirEstado(std::to_string(ref));
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            pendentes.emplace_back(ref, uf);
            falhas.push_back("exclusão de " + uf);
        }
    }
    // Only the removals that failed stay held, so saving again retries those and does not repeat
    // the ones already done.
    FEstadosExcluidos = std::move(pendentes);
    if (falhas.empty()) return true;
    std::string lista;
    // Joins the failures with commas: a failed row SP and a failed removal of RJ read "SP,
    // exclusão de RJ".
    for (const std::string& f : falhas) lista += (lista.empty() ? "" : ", ") + f;
    TExibirMensagem::Exibir(this,
                            "Alerta#A tributação foi gravada, mas não foi possível gravar: <S1>. Corrija e grave novamente "
                            "para concluir.",
                            {lista});
    return false;
}

bool TfrmTributacaoIBS::CancelarEdicao()
{
    // the removals held until the save are dropped and the saved rows read again
    FEstadosExcluidos.clear();
    Sequencia = -1;
    // Rebuilding the list also discards rows inserted but not saved and values typed into the
    // saved ones.
    CarregarEstados();
    return true;
}

bool TfrmTributacaoIBS::ExcluirRegistro() { return DmTributacaoIBS->Excluir(DataSet()->field("referencia").asString()); }

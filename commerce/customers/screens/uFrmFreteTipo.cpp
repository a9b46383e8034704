/*
 * Edits freight types together with the districts each one serves, and offers a check of the
 * registered districts. The type is the master record, bound through bdsPadrao; its districts sit
 * in a second table, bound through bdsPadraoA and loaded when a record is opened. Saving writes
 * the type first and then its district rows, which need the type's reference. The check list is a
 * separate dialog with its own data module; it shares no state with the edit screen.
 */
#include "uFrmFreteTipo.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QTime>
#include <QVBoxLayout>

#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uExibirMensagem.h"

namespace {

QLineEdit* Entrada(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

TLabelClicavel* Botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new TLabelClicavel(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

// Check list colours: green for a good result, red for a problem, blue for a title not yet
// checked.
const QColor kVerde(0x00, 0x80, 0x00), kVermelho(0xFF, 0x00, 0x00), kAzul(0x00, 0x00, 0xFF);

} // namespace

TfrmFreteTipo::TfrmFreteTipo(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmFreteTipo"));
    setWindowTitle(QStringLiteral("Controle de Frete"));
    ApresentarTitulo(QStringLiteral("Controle de Frete"));
    QWidget* area = AreaEdicao();
    auto* lv = new QVBoxLayout(area);
    auto* form = new QFormLayout();
    cbxStatus = new QComboBox(area);
    cbxStatus->setObjectName(QStringLiteral("cbxStatus"));
    cbxStatus->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    cbxTipoFrete = new QComboBox(area);
    cbxTipoFrete->setObjectName(QStringLiteral("cbxTipoFrete"));
    // These texts are also data: the record stores them, and "Próprio" is compared literally to
    // decide whether the district panel shows. Changing one here means changing those places too.
    cbxTipoFrete->addItems({QStringLiteral("Retirar na Loja"), QStringLiteral("Próprio")});
    edtDescricao = Entrada(area, "edtDescricao");
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, "Descrição");
    edtReferencia = Entrada(area, "edtReferencia", true);
    edtValorServico = Entrada(area, "edtValorServico");
    AnexarHandler(edtValorServico, "edtCurrencyKeyDown");
    AnexarHandler(edtValorServico, "edtCurrencyExit");
    form->addRow(QStringLiteral("Referência"), edtReferencia);
    form->addRow(QStringLiteral("Status"), cbxStatus);
    form->addRow(QStringLiteral("Descrição"), edtDescricao);
    form->addRow(QStringLiteral("Tipo Frete"), cbxTipoFrete);
    form->addRow(QStringLiteral("Valor Serviço"), edtValorServico);
    lv->addLayout(form);

    // Holds the district inputs, the insert button and the grid, so one call hides or shows them
    // together.
    pnlEndereco = new QFrame(area);
    pnlEndereco->setObjectName(QStringLiteral("pnlEndereco"));
    auto* le = new QVBoxLayout(pnlEndereco);
    auto* fb = new QFormLayout();
    edtBairroBairro = Entrada(pnlEndereco, "edtBairroBairro");
    edtBairroCidade = Entrada(pnlEndereco, "edtBairroCidade");
    edtBairroValorFrete = Entrada(pnlEndereco, "edtBairroValorFrete");
    AnexarHandler(edtBairroValorFrete, "edtCurrencyKeyDown");
    fb->addRow(QStringLiteral("Bairro"), edtBairroBairro);
    fb->addRow(QStringLiteral("Cidade"), edtBairroCidade);
    fb->addRow(QStringLiteral("Valor Frete"), edtBairroValorFrete);
    btnInserirEnd = Botao(pnlEndereco, "btnInserirEnd", QStringLiteral("Inserir"));
    lvwFreteBairro = new QTableView(pnlEndereco);
    lvwFreteBairro->setObjectName(QStringLiteral("lvwFreteBairro"));
    le->addLayout(fb);
    le->addWidget(btnInserirEnd);
    le->addWidget(lvwFreteBairro, 1);
    lv->addWidget(pnlEndereco, 1);

    btnCheckListFrete = ComandoAcessorio(QStringLiteral("CheckListFrete"), QStringLiteral("Check List Frete"));
    btnCadastrarBairrosAusentes = ComandoAcessorio(QStringLiteral("CadastrarBairrosAusentes"), QStringLiteral("Cadastrar Bairros Ausentes"));

    // Both modules are created before the lines below, which hand them or their tables to the grid
    // and the data sources.
    DmFreteTipo = std::make_unique<TDmFreteTipo>();
    DmFreteBairro = std::make_unique<TDmFreteBairro>();
    Configurar(DmFreteTipo.get(), TDmFreteTipo::kTabela, 1, "FreteTipo/excluido=false&", "FreteTipo");
    AtivarPaginacao(50);
    bdsPadraoA->SetDataSet(&Bairros());
    definirGridPadraoTGrid(TDmFreteBairro::kTabela, lvwFreteBairro, bdsPadraoA);
    CarregarFiltros("FreteTipo", false, false);

    // The activated signal fires when the user picks an item, not when code changes the combo.
    // Loading a record therefore does not run this handler, and AntesInserirAlterarVisualizar sets
    // the panel itself.
    connect(cbxTipoFrete, qOverload<int>(&QComboBox::activated), this, [this](int) { cbxTipoFreteClosePopup(); });
    connect(btnInserirEnd, &TLabelClicavel::clicked, this, [this] { Executar(btnInserirEnd, [this] { btnInserirEndClick(); }); });
    connect(btnCheckListFrete, &TLabelClicavel::clicked, this,
            [this] { Executar(btnCheckListFrete, [this] { btnCheckListFreteClick(); }); });
    connect(btnCadastrarBairrosAusentes, &TLabelClicavel::clicked, this,
            [this] { Executar(btnCadastrarBairrosAusentes, [this] { btnCadastrarBairrosAusentesClick(); }); });
}

TfrmFreteTipo::~TfrmFreteTipo()
{
    // Members are destroyed after this body, so both data sources let go of their tables while the
    // data modules still exist.
    bdsPadraoA->SetDataSet(nullptr);
    bdsPadrao->SetDataSet(nullptr);
}

void TfrmFreteTipo::VincularCampos()
{
    // The type's inputs are bound without a prefix and the district inputs with "Bairro", the word
    // they carry after "edt", as in edtBairroCidade.
    VincularCamposEdicao(TDmFreteTipo::kTabela, "", bdsPadrao);
    VincularCamposEdicao(TDmFreteBairro::kTabela, "Bairro", bdsPadraoA);
}

void TfrmFreteTipo::CarregarBairros(std::int64_t freteTipo)
{
    // Type 12 is searched as "fretetiporef=12".
    DmFreteBairro->Buscar("fretetiporef=" + std::to_string(freteTipo));
}

// Prepares the districts and the panel before a record is edited. The last two flags are ignored:
// altering and viewing both load the stored districts. A failed read is logged and not passed on,
// so the type itself can still be opened.
void TfrmFreteTipo::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    qv::MemTable* t = DataSet();
    if (inserindo) {
        t->field("Status").setAsString("Ativo");
        t->field("TipoFrete").setAsString("Retirar na Loja");
        pnlEndereco->hide();
        try {
            // Searches with reference 0, as the new type has no number yet, so the districts of
            // the type opened before are not carried over.
            CarregarBairros(0);
            qv::MemTable& b = Bairros();
            if (!b.active()) b.open();
            b.edit();
            // A row left with nothing but this status is not saved: GravarTabelaFreteBairro skips
            // rows with no city, district or reference.
            b.field("Status").setAsString("Ativo");
        } catch (const std::exception&) {
            // the read showed its message; the new type starts with no districts
            TFuncoesApoioSistema::GravarLogFalha("TfrmFreteTipo (bairros do novo tipo)");
        }
    } else {
        try {
            CarregarBairros(t->field("Referencia").asInteger());
        } catch (const std::exception&) {
            // the read showed its message; the districts list stays empty
            TFuncoesApoioSistema::GravarLogFalha("TfrmFreteTipo.CarregarBairros");
        }
    }
    // Reads the record, not the combo, and runs last, once an insertion has received its default
    // type. "Retirar na Loja" therefore leaves the panel hidden.
    pnlEndereco->setVisible(t->field("TipoFrete").asString() == "Próprio");
}

// Changes just the panel: district rows already typed stay in the table when it is hidden.
void TfrmFreteTipo::cbxTipoFreteClosePopup() { pnlEndereco->setVisible(cbxTipoFrete->currentText() == QStringLiteral("Próprio")); }

// Adds an empty active row for the user to fill in; it is sent to the server when the type is
// saved.
void TfrmFreteTipo::btnInserirEndClick()
{
    qv::MemTable& b = Bairros();
    if (!b.active()) b.open();
    b.append();
    b.field("Status").setAsString("Ativo");
}

// Writes the type before the districts, because they store its reference. For an insertion that is
// the value f holds after Incluir. If the type is refused, no district is sent.
bool TfrmFreteTipo::Gravar(bool inclusao)
{
    TClassFreteTipo f;
    CarregarObjeto(f, TDmFreteTipo::kTabela, bdsPadrao);
    const bool ok = inclusao ? DmFreteTipo->Incluir(f) : DmFreteTipo->Alterar(f);
    if (!ok) return false;
    return GravarTabelaFreteBairro(f.Referencia);
}

bool TfrmFreteTipo::GravarInclusao() { return Gravar(true); }
bool TfrmFreteTipo::GravarAlteracao() { return Gravar(false); }

bool TfrmFreteTipo::GravarTabelaFreteBairro(std::int32_t FreteTipo)
{
    qv::MemTable& b = Bairros();
    // With no district table open there is nothing to write, which counts as success.
    if (!b.active()) return true;
    // Settles a row still being edited before the walk moves away from it.
    b.checkBrowseMode();
    for (b.first(); !b.eof(); b.next()) {
        TClassFreteBairro fb;
        // Reads through bdsPadraoA, that is, from the row the loop stands on; the object is new
        // for each row, so no value carries over from the one before.
        CarregarObjeto(fb, TDmFreteBairro::kTabela, bdsPadraoA);
        // A blank row that nobody filled is no district.
        if (qv::trim(fb.Cidade).empty() && qv::trim(fb.Bairro).empty() && fb.Referencia <= 0) continue;
        if (fb.Status.empty()) fb.Status = "Ativo";
        // City "Campinas" and district "Centro" give "Campinas : Centro". A description the user
        // typed is kept.
        if (fb.Descricao.empty()) fb.Descricao = fb.Cidade + " : " + fb.Bairro;
        // Set on every saved row, whatever it held, so the districts follow the type being saved.
        fb.FreteTipo_Ref = FreteTipo;
        // A reference of zero or less marks a row not yet stored, which is inserted; others are
        // altered. The first refusal ends the loop, and the rows after it are not sent.
        if (!(fb.Referencia <= 0 ? DmFreteBairro->Incluir(fb) : DmFreteBairro->Alterar(fb))) return false;
    }
    return true;
}

bool TfrmFreteTipo::ExcluirRegistro() { return DmFreteTipo->Excluir(DataSet()->field("referencia").asString()); }

void TfrmFreteTipo::btnCadastrarBairrosAusentesClick()
{
    // Any answer other than mrSim leaves without touching the table.
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente cadastrar os bairros ausentes na tabela de frete?") != mrSim)
        return;
    bool ok = false;
    try {
        ok = DmFreteTipo->CadastrarBairrosAusentes();
    } catch (const std::exception&) {
        // Replaces the technical error by a text fit for the user and leaves it to the caller,
        // Executar. A plain false does not throw and gets its message below.
        throw std::runtime_error("Erro ao cadastrar bairros ausentes");
    }
    TExibirMensagem::Exibir(this, ok ? "Alerta#Bairros ausentes cadastrados" : "Alerta#Erro ao cadastrar bairros ausentes");
}

void TfrmFreteTipo::btnCheckListFreteClick()
{
    // Has no owner and lives on the stack; Open returns when the dialog closes, and the dialog is
    // then destroyed.
    TfrmFreteTipoCheckList lista(nullptr);
    lista.Open();
}

// ---- the check list ---------------------------------------------------------------------------

TfrmFreteTipoCheckList::TfrmFreteTipoCheckList(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TfrmFreteTipoCheckList"));
    setWindowTitle(QStringLiteral("Check List Frete"));
    auto* l = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    CornerButton1 = Botao(this, "CornerButton1", QStringLiteral("Iniciar Verificação"));
    CornerButton2 = Botao(this, "CornerButton2", QStringLiteral("Fechar"));
    auto* b = new QHBoxLayout();
    b->addWidget(CornerButton1);
    b->addWidget(CornerButton2);
    l->addWidget(Label1);
    l->addWidget(ListBox1, 1);
    l->addWidget(lblStatus);
    l->addLayout(b);
    resize(640, 420);
    // The check runs through ExecutarHandler, while closing calls its handler directly.
    connect(CornerButton1, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, CornerButton1, [this] { CornerButton1Click(); }); });
    connect(CornerButton2, &TLabelClicavel::clicked, this, [this] { CornerButton2Click(); });
}

// Also needed between two runs: a check appends its duration to Label1 and uses that label's text
// as the log title, so without the reset the old time would end up in the new entries.
void TfrmFreteTipoCheckList::Limpar()
{
    Label1->setText(QStringLiteral("Bairros do Cadastro"));
    Label1->setStyleSheet(QStringLiteral("color: %1;").arg(kAzul.name()));
    ListBox1->clear();
    lblStatus->setText(QStringLiteral("..."));
}

void TfrmFreteTipoCheckList::Open()
{
    Limpar();
    exec();
}

// The check calls processEvents, which would deliver clicks. With the buttons disabled, a second
// check cannot start and the Fechar button cannot act in the middle of the first.
void TfrmFreteTipoCheckList::BloquearTela()
{
    for (QWidget* w : std::initializer_list<QWidget*>{CornerButton1, CornerButton2, ListBox1}) w->setEnabled(false);
}

void TfrmFreteTipoCheckList::LiberarTela()
{
    for (QWidget* w : std::initializer_list<QWidget*>{CornerButton1, CornerButton2, ListBox1}) w->setEnabled(true);
}

// A leading '*' in Procedimento marks a problem: the entry is red and has no time. "*Bairros do
// Cadastro" with "Campinas : Centro" shows those two texts on two lines, star included. Without
// the star the entry is green and its second line starts with the time, as in "14:03:09 - ".
void TfrmFreteTipoCheckList::AdicionaLog(const std::string& Procedimento, const std::string& Resultado)
{
    const bool problema = !Procedimento.empty() && Procedimento[0] == '*';
    const QString segundo = problema ? QString::fromStdString(Resultado)
                                     : QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ") +
                                           QString::fromStdString(Resultado);
    auto* item = new QListWidgetItem(QString::fromStdString(Procedimento) + QStringLiteral("\n") + segundo, ListBox1);
    item->setForeground(problema ? kVermelho : kVerde);
    // Stores the two lines separately as well, so they can be read back without splitting the
    // shown text.
    item->setData(Qt::UserRole, QString::fromStdString(Procedimento));
    item->setData(Qt::UserRole + 1, segundo);
}

// Logs one red entry per district the read returns, or one green entry when there is none, and
// answers whether all is well. A standard exception is logged and answered as false, so the caller
// goes on to unlock the dialog.
bool TfrmFreteTipoCheckList::VerificarBairrosCadastro()
{
    const std::string titulo = Label1->text().toStdString();
    try {
        // Created on the first check and kept for the next ones; the dialog is passed as its
        // owner.
        if (!DmFreteTipo) DmFreteTipo = new TDmFreteValor(this);
        // Turns a refused read into an exception, so both kinds of failure reach the same log
        // entry below.
        if (!DmFreteTipo->CheckListBairros()) throw std::runtime_error("falha na leitura");
        int problemas = 0;
        qv::MemTable& t = DmFreteTipo->Tabela();
        if (t.active())
            for (t.first(); !t.eof(); t.next()) {
                const std::string d = qv::trim(t.field("Descricao").asString());
                // Rows with a blank description are neither logged nor counted as problems.
                if (d.empty()) continue;
                AdicionaLog("*" + titulo, d);
                ++problemas;
            }
        if (problemas == 0) AdicionaLog(titulo, "Todos os bairros cadastrados estão com frete ok");
        return problemas == 0;
    } catch (const std::exception&) {
        AdicionaLog("*" + titulo, "Erro ao consultar bairros cadastrados");
        return false;
    }
}

void TfrmFreteTipoCheckList::CornerButton1Click()
{
    Limpar();
    BloquearTela();
    lblStatus->setText(QStringLiteral("Iniciando Verificação..."));
    // The check runs inside this handler, so the label would not be repainted until the end
    // without these calls.
    QApplication::processEvents();
    lblStatus->setText(QStringLiteral("Verificando Bairros do Cadastro..."));
    QApplication::processEvents();
    QElapsedTimer relogio;
    // Started after the repainting, so the time shown is that of the check alone.
    relogio.start();
    const bool ok = VerificarBairrosCadastro();
    Label1->setStyleSheet(QStringLiteral("color: %1;").arg((ok ? kVerde : kVermelho).name()));
    // Adds the elapsed milliseconds to midnight to get a clock text: 65000 ms shows as "00:01:05".
    const QTime decorrido = QTime(0, 0).addMSecs(static_cast<int>(relogio.elapsed()));
    Label1->setText(Label1->text() + QStringLiteral(" - ") + decorrido.toString(QStringLiteral("hh:mm:ss")));
    lblStatus->setText(QStringLiteral("Verificação Concluída"));
    LiberarTela();
}

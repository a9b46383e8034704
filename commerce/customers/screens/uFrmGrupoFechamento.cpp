/*
 * Builds the form and grid of the closing groups and also serves them as a picker. The constructor
 * makes the widgets first, then Configurar ties them to the data module, and the signals are
 * connected last. A choice in a combo goes through Escolher, which finds its reference in the list
 * kept beside the combo and writes it to the current row. Saving copies that row into a
 * TClassGrupoFechamento and passes it to DmGrupoFechamento. Each combo and its Linhas list must be
 * refilled together, since the choice is looked up by the text shown.
 */
#include "uFrmGrupoFechamento.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpressionValidator>

#include "uFuncoesApoioSistema.h"
#include "classGrupoFechamento.h"
#include "datetime.h"
#include "mem_table.h"
#include "text.h"
#include "uFrmFechamentoCartao.h"
#include "uFuncoesAdicionais.h"
#include "uCamposTela.h"
#include "uSeletorTabela.h"

namespace {

// Adds the validator only when a pattern is given. The edit is the validator's parent, so Qt
// deletes both together.
QLineEdit* Entrada(QWidget* pai, QFormLayout* f, const char* nome, const QString& rotulo, const char* aceitos = nullptr)
{
    QLineEdit* e = CriarCampo(pai, f, nome, rotulo);
    if (aceitos) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(aceitos)), e));
    return e;
}

// The hint goes through fromUtf8 because names such as "Descrição" have accents that a Latin-1
// reading would garble.
void Obrigatorio(QWidget* w, const char* dica)
{
    SetTag(w, 1);
    SetHint(w, QString::fromUtf8(dica));
}

// The rows of a read as (reference, description), those with a description only.
TfrmGrupoFechamento::TLinhas Linhas(qv::MemTable& t, const char* tipoConta = nullptr)
{
    TfrmGrupoFechamento::TLinhas r;
    // A table that is not open gives an empty list, so its fields are never touched and the combo
    // simply ends up without items.
    if (!t.active()) return r;
    for (t.first(); !t.eof(); t.next()) {
        const std::string d = t.field("Descricao").asString();
        if (qv::trim(d).empty()) continue;
        // The null test comes first, so TipoConta is read only when a kind is asked for; banks and
        // document types go without it. The kind is compared trimmed and without regard to case: "
        // efetiva " passes for "Efetiva".
        if (tipoConta && !qv::equalsIgnoreCasePt(qv::trim(t.field("TipoConta").asString()), tipoConta)) continue;
        // The description is kept untrimmed, although the test above trims it, because Escolher
        // compares it with the combo's text as a whole.
        r.emplace_back(t.field("Referencia").asInteger(), d);
    }
    return r;
}

// Fills the combo and selects the item of `referencia` (else the first one, or none).
void Preencher(QComboBox* cbx, const TfrmGrupoFechamento::TLinhas& linhas, std::int64_t referencia, bool primeiroSeNenhum)
{
    // Silences the combo until the function returns, so that no listener takes the clearing or the
    // new index for a choice.
    QSignalBlocker b(cbx);
    cbx->clear();
    int escolhido = -1;
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        cbx->addItem(QString::fromStdString(linhas[i].second));
        // Items are added in list order, so the list index is also the item index. With rows (3,
        // A) and (7, B) a stored 7 selects index 1. A reference of 0 or less matches nothing,
        // which is how a row without a choice arrives here.
        if (linhas[i].first == referencia && referencia > 0) escolhido = static_cast<int>(i);
    }
    // Falls back to the first item only when the caller asks for it; otherwise -1 leaves the combo
    // with nothing selected.
    if (escolhido < 0 && primeiroSeNenhum && cbx->count() > 0) escolhido = 0;
    cbx->setCurrentIndex(escolhido);
}

} // namespace

TfrmGrupoFechamento::TfrmGrupoFechamento(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmGrupoFechamento"));
    setWindowTitle(QStringLiteral("Grupo Fechamento"));
    ApresentarTitulo(QStringLiteral("Grupo Fechamento Cartão"));
    DmGrupoFechamento = std::make_unique<TDmGrupoFechamento>();
    QFormLayout* f = CriarAbaDados(this, tbcDados);
    // The layout's parent widget is the tab page, and the fields must be created on it to appear
    // there.
    QWidget* aba = f->parentWidget();
    edtReferencia = CriarCampo(aba, f, "edtReferencia", QStringLiteral("Referência"), true);
    edtDataCadastro = CriarCampo(aba, f, "edtDataCadastro", QStringLiteral("Data Cadastro"), true);
    cbxStatus = CriarCombo(aba, f, "cbxStatus", QStringLiteral("Status"), {QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    Obrigatorio(cbxStatus, "Status");
    edtDescricao = Entrada(aba, f, "edtDescricao", QStringLiteral("Descrição"));
    edtDescricao->setMaxLength(50);
    Obrigatorio(edtDescricao, "Descrição");
    // Allows digits, commas and dots, and also an empty text: "1.234,56" can be typed, "-3"
    // cannot.
    const char* numeros = "[0-9,.]*";
    edtTaxaAdm = Entrada(aba, f, "edtTaxaAdm", QStringLiteral("% Taxa Administradora"), numeros);
    edtValorAdm = Entrada(aba, f, "edtValorAdm", QStringLiteral("R$ Valor Administradora"), numeros);
    edtTaxaMes = Entrada(aba, f, "edtTaxaMes", QStringLiteral("% Taxa Mensal"), numeros);
    edtTaxaMes2 = Entrada(aba, f, "edtTaxaMes2", QStringLiteral("% Taxa Mensal à partir da 2ª Parcela"), numeros);
    edtPrazo = Entrada(aba, f, "edtPrazo", QStringLiteral("Prazo (Dias)"), numeros);
    Obrigatorio(edtPrazo, "Prazo (Dias)");
    auto* grupo = new QGroupBox(QStringLiteral("Dados da Administradora"), aba);
    auto* fg = new QFormLayout(grupo);
    cbxBanco = CriarCombo(grupo, fg, "cbxBanco", QStringLiteral("Banco"), {});
    cbxTipoDocumento = CriarCombo(grupo, fg, "cbxTipoDocumento", QStringLiteral("Tipo Documento"), {});
    Obrigatorio(cbxTipoDocumento, "Tipo Documento");
    cbxPlanoConta = CriarCombo(grupo, fg, "cbxPlanoConta", QStringLiteral("Plano de Contas"), {});
    // The code, the magnifier and the company name share one form row; only the name stretches,
    // having factor 1.
    auto* linha = new QWidget(grupo);
    auto* h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    edtEmpresa_Ref = new QLineEdit(linha);
    edtEmpresa_Ref->setObjectName(QStringLiteral("edtEmpresa_Ref"));
    // Nine characters keep a typed code at 999999999 or below, which fits in 32 bits.
    edtEmpresa_Ref->setMaxLength(9);
    edtEmpresa_Ref->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]*")), edtEmpresa_Ref));
    Obrigatorio(edtEmpresa_Ref, "Empresa");
    btnEditEmpresa_Ref = new TLabelClicavel(QString(), linha);
    MostrarLupa(btnEditEmpresa_Ref);
    btnEditEmpresa_Ref->setObjectName(QStringLiteral("btnEditEmpresa_Ref"));
    edtEmpresa_Razao = new QLineEdit(linha);
    edtEmpresa_Razao->setObjectName(QStringLiteral("edtEmpresa_Razao"));
    edtEmpresa_Razao->setReadOnly(true);
    h->addWidget(edtEmpresa_Ref);
    h->addWidget(btnEditEmpresa_Ref);
    h->addWidget(edtEmpresa_Razao, 1);
    fg->addRow(QStringLiteral("Empresa"), linha);
    f->addRow(grupo);

    // Needs the data module and the tab, so it comes after both are made.
    Configurar(DmGrupoFechamento.get(), kTabela, 1, "GrupoFechamento/excluido=false&", "GrupoFechamento", true, true, true,
               tbcDados, true);
    AtivarPaginacao(50);
    CarregarFiltros("GrupoFechamento", false, false);
    try {
        // Index 1 is the second search field, so at least two must exist before it is selected and
        // its input created.
        if (cbxCampoPesquisa->count() > 1) {
            cbxCampoPesquisa->setCurrentIndex(1);
            CriarCamposPesquisa(1);
        }
    } catch (...) {
        // the search keeps its first field when the filter rows cannot be used
        TFuncoesApoioSistema::GravarLogFalha("TfrmGrupoFechamento (campo de pesquisa)");
    }

    // activated fires for a choice by the user and not for setCurrentIndex, so filling the combos
    // never writes a reference to the row.
    connect(cbxBanco, &QComboBox::activated, this, [this](int) { Executar(nullptr, [this] { cbxBancoChange(); }); });
    connect(cbxTipoDocumento, &QComboBox::activated, this, [this](int) { Executar(nullptr, [this] { cbxTipoDocumentoChange(); }); });
    connect(cbxPlanoConta, &QComboBox::activated, this, [this](int) { Executar(nullptr, [this] { cbxPlanoContaChange(); }); });
    connect(btnEditEmpresa_Ref, &TLabelClicavel::clicked, this,
            [this] { Executar(btnEditEmpresa_Ref, [this] { btnEditEmpresa_RefClick(); }); });
    // editingFinished comes on Enter and again on loss of focus, whatever the screen's mode, which
    // is why the handler tests for an insert or edit.
    connect(edtEmpresa_Ref, &QLineEdit::editingFinished, this, [this] { Executar(nullptr, [this] { edtEmpresa_RefExit(); }); });
}

TfrmGrupoFechamento::~TfrmGrupoFechamento()
{
    try {
        // Ends an open insert or edit while the data modules still exist; as members they are
        // destroyed only after this body.
        if (isEmInsersao || isEmEdicao) btnCancelarClick(nullptr);
    } catch (...) {
        // a destructor may not raise: the edit is dropped with the screen
        TFuncoesApoioSistema::GravarLogFalha("~TfrmGrupoFechamento");
    }
    // The inherited data source outlives the members of this class, DmGrupoFechamento among them,
    // so it must let go of its table here.
    bdsPadrao->SetDataSet(nullptr);
}

void TfrmGrupoFechamento::VincularCampos() { VincularCamposEdicao(kTabela, "", bdsPadrao); }

// Gives a new row its defaults, opens or locks the status and description, and refills the combos
// last, because their selection is read from the row.
void TfrmGrupoFechamento::AntesInserirAlterarVisualizar(bool inserindo, bool, bool visualizando)
{
    qv::MemTable* t = DataSet();
    if (inserindo) {
        t->field("Status").setAsString("Ativo");
        t->field("DataCadastro").setAsDateTime(qv::now());
    }
    cbxStatus->setEnabled(!visualizando);
    edtDescricao->setReadOnly(visualizando);
    PreencherCombos();
}

// The data modules are made on the first call and reused. Each read replaces its Linhas list and
// then fills the combo from that same list, which keeps items and references in step.
void TfrmGrupoFechamento::PreencherCombos()
{
    qv::MemTable* t = DataSet();
    // Gives 0 when there is no open table, and Preencher treats 0 as no stored choice.
    auto ref = [t](const char* campo) { return t && t->active() ? t->field(campo).asInteger() : 0; };
    if (!DmBanco) DmBanco = std::make_unique<TDmBanco>();
    if (!DmTipoDoc) DmTipoDoc = std::make_unique<TDmTipoDocumento>();
    if (!DmPlanoContas) DmPlanoContas = std::make_unique<TDmPlanoContas>();
    auto ler = [](TDmCadastro& dm, const std::string& filtro, const char* tipoConta = nullptr) {
        try {
            // A refused read and a raised one end alike, in an empty list, so one failing combo
            // does not keep the others from being filled.
            if (!dm.Buscar(filtro)) return TLinhas{};
        } catch (const std::exception&) {
            return TLinhas{};   // the read has shown its message; the choice stays as stored
        }
        return Linhas(dm.Tabela(), tipoConta);
    };
    LinhasBanco = ler(*DmBanco, "status=Ativo");
    Preencher(cbxBanco, LinhasBanco, ref("Banco_Ref"), true);
    LinhasTipoDocumento = ler(*DmTipoDoc, "status=Ativo");
    Preencher(cbxTipoDocumento, LinhasTipoDocumento, ref("TipoDocumento_Ref"), true);
    // The kind is asked for in the query and tested again on the rows returned. Unlike the bank
    // and the document type, an account that is not stored stays unselected instead of showing the
    // first item.
    LinhasPlanoConta = ler(*DmPlanoContas, "status=Ativo&tipoconta=Efetiva", "Efetiva");
    Preencher(cbxPlanoConta, LinhasPlanoConta, ref("Conta_Ref"), false);
}

// Finds the reference by the text shown, not by the item's position. With (4, "Caixa") and (9,
// "Caixa") the row gets 9 whichever of the two was clicked.
void TfrmGrupoFechamento::Escolher(QComboBox* cbx, const TLinhas& linhas, const char* campo)
{
    const std::string texto = cbx->currentText().toStdString();
    std::int64_t escolhido = 0;
    for (const auto& [ref, descricao] : linhas)
        if (!qv::trim(descricao).empty() && descricao == texto) escolhido = ref;   // the last one wins
    // Without a match the row keeps the reference it had.
    if (escolhido <= 0) return;
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    using S = qv::MemTable::State;
    // A field can be written only in an insert or edit; edit() is called from the other states
    // alone, so an insert under way goes on as one.
    if (t->state() != S::Edit && t->state() != S::Insert) t->edit();
    t->field(campo).setAsInteger(escolhido);
}

void TfrmGrupoFechamento::cbxBancoChange() { Escolher(cbxBanco, LinhasBanco, "Banco_Ref"); }
void TfrmGrupoFechamento::cbxTipoDocumentoChange() { Escolher(cbxTipoDocumento, LinhasTipoDocumento, "TipoDocumento_Ref"); }
void TfrmGrupoFechamento::cbxPlanoContaChange() { Escolher(cbxPlanoConta, LinhasPlanoConta, "Conta_Ref"); }

void TfrmGrupoFechamento::btnEditEmpresa_RefClick() { EscolherEmpresa(true); }

void TfrmGrupoFechamento::edtEmpresa_RefExit()
{
    if (isEmInsersao || isEmEdicao) EscolherEmpresa(false);
}

// Serves both the magnifier, which shows the list, and leaving the code field, which looks up the
// typed text silently. On success the reference and the name are written together, so the two
// always describe the same company.
void TfrmGrupoFechamento::EscolherEmpresa(bool mostrar)
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    const std::string digitado = qv::trim(edtEmpresa_Ref->text().toStdString());
    nlohmann::json e;
    if (!SelecionarLinhaPorCodigo("Empresa", "Empresa", this, digitado, mostrar, e)) {
        // A typed code that finds nothing clears the reference and the name, or the row would keep
        // a company the field no longer names. A shown list left without a pick changes nothing.
        if (!mostrar) {
            t->edit();
            t->field("Empresa_Ref").clear();
            t->field("Empresa_Razao").setAsString("");
        }
        return;
    }
    t->edit();
    // The picked row's values arrive as text, so the reference is converted for the integer field.
    t->field("Empresa_Ref").setAsInteger(TFuncoesAdicionais::STR_INT(CampoLinhaTabela(e, "referencia")));
    t->field("Empresa_Razao").setAsString(CampoLinhaTabela(e, "RazaoSocial"));
}

bool TfrmGrupoFechamento::GravarInclusao()
{
    // The object is filled from the row behind the data source, not from the edits, so what has
    // not reached the row is not saved.
    TClassGrupoFechamento g;
    CarregarObjeto(g, kTabela, bdsPadrao);
    return DmGrupoFechamento->Incluir(g);
}

bool TfrmGrupoFechamento::GravarAlteracao()
{
    TClassGrupoFechamento g;
    CarregarObjeto(g, kTabela, bdsPadrao);
    return DmGrupoFechamento->Alterar(g);
}

bool TfrmGrupoFechamento::ExcluirRegistro() { return DmGrupoFechamento->Excluir(DataSet()->field("referencia").asString()); }

std::string TfrmGrupoFechamento::RetornarFiltroTabela(const std::string& campo, const std::string&)
{
    // The search's "nome" is answered by the column "descricao"; other field names pass unchanged.
    return qv::equalsIgnoreCasePt(campo, "nome") ? "descricao" : campo;
}

// ================================================================ the card closing's search

namespace {

// Finds a group either by a typed code or in the shown list. The two outputs count only when the
// result is true. The window is kept between picks.
class TSeletorGrupoFechamento : public ISeletorGrupoFechamento {
public:
    bool Selecionar(QWidget* dono, const std::string& digitado, std::int32_t& referencia, std::string& descricao) override
    {
        const std::string codigo = qv::trim(digitado);
        if (!codigo.empty()) {
            // A typed code is looked up without showing the list.
            const auto n = qv::parseInt32(codigo);
            // Text that is not a number, and a code of 0 or less, is refused without a read and
            // without falling back to the list.
            if (!n || *n <= 0) return false;
            // A data module of its own keeps this look-up from disturbing the rows loaded in the
            // list window.
            TDmGrupoFechamento dm;
            if (!dm.Buscar("id=" + std::to_string(*n)) || dm.Tabela().isEmpty()) return false;
            referencia = static_cast<std::int32_t>(dm.Tabela().field("Referencia").asInteger());
            descricao = dm.Tabela().field("Descricao").asString();
            return referencia > 0;
        }
        // Made on the first pick from the list. The owner may delete the window; QPointer then
        // turns null and the next pick builds a new one.
        if (!tela_) {
            tela_ = new TfrmGrupoFechamento(dono, TModoCriacao::CreateSemLinkDiretoConsulta);
            // With a parent the widget would be drawn inside it; the flag makes it a window of its
            // own.
            tela_->setWindowFlag(Qt::Window, true);
            tela_->resize(900, 600);
        }
        tela_->btnBuscarNovoClick(nullptr);
        if (!tela_->CarregarGridPadrao(false, true, "", "", "", "", false, false)) return false;
        // The pick is the row the grid was left on, so it is read from the window's table.
        qv::MemTable* t = tela_->DataSet();
        if (!t || !t->active() || t->isEmpty()) return false;
        referencia = static_cast<std::int32_t>(t->field("Referencia").asInteger());
        descricao = t->field("Descricao").asString();
        return referencia > 0;
    }

private:
    QPointer<TfrmGrupoFechamento> tela_;
};

} // namespace

void InstalarSeletorGrupoFechamento() { DefinirSeletorGrupoFechamento(std::make_shared<TSeletorGrupoFechamento>()); }

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Empresa");
} // namespace

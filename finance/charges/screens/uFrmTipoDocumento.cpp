/*
 * Edits payment methods on the list-and-edit base TfrmGridPadrao. The combos for the NF-e payment
 * means, card integration and card brand are kept in step with the record by hand: opening a
 * record sets them with sincronizando_ on, which mutes their handlers, and then the handlers run
 * once to settle what is enabled and required. A change of payment means drives the card group,
 * which in turn drives the rule for the acquirer's CNPJ. References to the account, the chart of
 * accounts and the closing group are written to the record along with their descriptions.
 * ValidarGravacao returns the objections to a record, and the save methods hand an object filled
 * from the form to DmTipoDocumento.
 */
#include "uFrmTipoDocumento.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "datetime.h"
#include "uCensoImplementacoes.h"
#include "text.h"
#include "uDiarioRoravIdero.h"
#include "uDmBanco.h"
#include "uDmPlanoContas.h"
#include "uExibirMensagem.h"
#include "uFrmBanco.h"
#include "uFrmFechamentoCartao.h"
#include "uFrmPlanoContas.h"
#include "uFuncoesAdicionais.h"

// Starts empty; the configuration button calls it only once something has been assigned.
std::function<bool(QWidget*, std::int32_t, const std::string&)> TfrmTipoDocumento::AbrirConfiguracao;

namespace {
// The start-up check of installed implementations: the payment service's set-up of a kind.
[[maybe_unused]] const bool kCenso0 =
    RegistrarGancho("TfrmTipoDocumento::AbrirConfiguracao", [] { return static_cast<bool>(TfrmTipoDocumento::AbrirConfiguracao); });
} // namespace

namespace {

// The reference of the row picked on a list screen shown for a pick; "" when none.
std::string EscolherEm(TfrmGridPadrao& tela)
{
    tela.vApoio = true;
    if (!tela.CarregarGridPadrao(false, true, "", "", "", "", false, false)) return {};
    qv::MemTable* t = tela.DataSet();
    // An inactive dataset or one without a current record counts as no pick, just like a load that
    // returned false. The callers then leave the reference already on the form alone.
    if (!t || !t->active() || t->recNo() <= 0) return {};
    return t->field("Referencia").asString();
}

} // namespace

// The default picker, replaceable as a whole. True opens the chart of accounts limited to
// effective accounts, false opens the bank accounts. edtPlanoContas_RefExit still checks the
// account type, because a reference can also be typed.
std::function<std::string(QWidget*, bool)> TfrmTipoDocumento::Pesquisar = [](QWidget* dono, bool planoContas) -> std::string {
    if (planoContas) {
        TfrmPlanoContas tela(dono);
        tela.RestringirContasEfetivas();
        return EscolherEm(tela);
    }
    TfrmBanco tela(dono);
    return EscolherEm(tela);
};

namespace {

// The first two characters of each entry are the code saved in forma_Pgto_NFe. Inicio cuts them
// out and ItemPorInicio finds the entry by them, so the wording after the code can change but the
// code must stay in front.
const char* const kFormasNFe[] = {"01 - Dinheiro", "02 - Cheque", "03 - Cartão de Crédito", "04 - Cartão de Débito",
                                  "05 - Crédito Loja", "10 - Vale Alimentação", "11 - Vale Refeição", "12 - Vale Presente",
                                  "13 - Vale Combustível", "15 - Boleto Bancário", "16 - Depósito Bancário",
                                  "17 - Pagamento Instantâneo (PIX)", "18 - Transferência Bancária",
                                  "19 - Programa de Fidelidade", "20 - PIX Estático", "90 - Sem Pagamento", "99 - Outros"};
// One-character codes, so these are cut and matched with a length of 1 instead of 2.
const char* const kIntegracoes[] = {"1 - Pagamento Integrado", "2 - Pagamento Não Integrado"};
// The first entry starts with two blanks where the others have a code: cut to two characters and
// trimmed, it is stored as an empty brand.
const char* const kBandeiras[] = {"  Sem Bandeira Definida", "01 - Visa", "02 - Mastercard", "03 - American Express",
                                  "04 - Sorocred", "05 - Diners Club", "06 - Elo", "07 - Hipercard", "08 - Aura",
                                  "09 - Cabal", "99 - Outros"};

QLineEdit* Entrada(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    e->setMinimumWidth(80);
    return e;
}

// N is deduced from the table, so an entry added there shows up here with no count to maintain.
// The texts carry accents and are read as UTF-8.
template <std::size_t N>
QComboBox* Lista(QWidget* pai, const char* nome, const char* const (&itens)[N])
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    for (const char* i : itens) c->addItem(QString::fromUtf8(i));
    return c;
}

QCheckBox* Marca(QWidget* pai, const char* nome, const char* texto)
{
    auto* c = new QCheckBox(QString::fromUtf8(texto), pai);
    c->setObjectName(QString::fromLatin1(nome));
    return c;
}

// Cuts before converting to UTF-8, so n counts QString characters and not bytes. A text shorter
// than n comes back whole, and a combo with no selection gives "".
std::string Inicio(const QString& texto, int n) { return texto.left(n).toStdString(); }

// The NF-e payment means that carry the card group: credit and debit cards and the dynamic PIX.
// A static PIX ("20") is paid to a key, with no acquirer, brand or integration to declare.
bool MeioComCartao(const std::string& codigo) { return codigo == "03" || codigo == "04" || codigo == "17"; }

// The item whose first `n` characters are `valor`; -1 when none.
int ItemPorInicio(QComboBox* c, const std::string& valor, int n)
{
    // An empty value matches nothing, not even an item with an empty text, so a record without a
    // code yields -1 and the caller chooses what to show. The first match wins.
    for (int i = 0; i < c->count(); ++i)
        if (!valor.empty() && Inicio(c->itemText(i), n) == valor) return i;
    return -1;
}

} // namespace

// Gathers every objection into one text and returns "" when there is none. It makes no lookup, so
// the caller must supply the bank number. For "Link Cartão Crédito" with no account and 0
// instalments it returns two sentences: one about the missing bank, one about the instalments.
std::string ValidarControleTipoDocumento(const std::string& TipoControle, std::int32_t BancoRef, const std::string& NumeroBanco,
                                         std::int32_t ParcelasCartao)
{
    const std::string tipo = qv::trim(TipoControle);
    // Compared as trimmed text and not as a number: " 461 " matches, "0461" does not.
    const bool asaas = qv::trim(NumeroBanco) == "461";
    std::string r;
    if (tipo == "Link Cartão Crédito") {
        // With no account chosen, only the missing bank is reported; the test of the bank number
        // would add nothing.
        if (BancoRef <= 0) r += "Para utilizar o Link Cartão Crédito é preciso definir um banco. ";
        else if (!asaas) r += "Só é possível utilizar o Link Cartão Crédito com o Banco Asaas. ";
        if (ParcelasCartao <= 0) r += "Para utilizar o Link Cartão Crédito é preciso definir o número de parcelas. ";
    } else if (tipo == "QRCode Pix") {
        if (BancoRef <= 0) r += "Para utilizar o QRCode Pix é preciso definir um banco. ";
        else if (!asaas) r += "Só é possível utilizar o QRCode Pix com o Banco Asaas. ";
    } else if (qv::toLowerAscii(tipo) == "rorav idero") {
        // This kind is recognised in any ASCII letter case, unlike the two above, and asks for an
        // account without looking at its bank number.
        if (BancoRef <= 0) r += "Para utilizar a Rorav Idero e preciso definir a conta de recebimento. ";
        if (ParcelasCartao > 0) r += "Rorav Idero nao permite parcelamento cartao. ";
    } else if (ParcelasCartao > 0) {
        // Reached by each remaining kind, the empty one and "Fiado" included: instalments are
        // refused there, and zero passes.
        r += "O número de parcelas cartão só pode ser utilizado com o Link Cartão Crédito. ";
    }
    return r;
}

// Builds the inputs, connects their signals, and only then creates the data module and configures
// the list with it.
TfrmTipoDocumento::TfrmTipoDocumento(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmTipoDocumento"));
    setWindowTitle(QStringLiteral("Formas de Pagamento"));
    ApresentarTitulo(QStringLiteral("Cadastro Forma de Pagamento"));
    QWidget* a = AreaEdicao();
    auto* colunas = new QHBoxLayout(a);
    auto* f = new QFormLayout;
    auto* g = new QFormLayout;
    colunas->addLayout(f, 1);
    colunas->addLayout(g, 1);
    cbxStatus = new QComboBox(a);
    cbxStatus->setObjectName(QStringLiteral("cbxStatus"));
    cbxStatus->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    edtReferencia = Entrada(a, "edtReferencia", true);
    edtDataCadastro = Entrada(a, "edtDataCadastro", true);
    edtDescricao = Entrada(a, "edtDescricao");
    cbxformaPgtoNFe = Lista(a, "cbxformaPgtoNFe", kFormasNFe);
    cbxCreditoDebito = new QComboBox(a);
    cbxCreditoDebito->setObjectName(QStringLiteral("cbxCreditoDebito"));
    cbxCreditoDebito->addItems({QStringLiteral("Todos"), QStringLiteral("Crédito"), QStringLiteral("Débito")});
    cbxGerarBoleto = new QComboBox(a);
    cbxGerarBoleto->setObjectName(QStringLiteral("cbxGerarBoleto"));
    cbxGerarBoleto->addItems({QStringLiteral("Não"), QStringLiteral("Sim")});
    cbxTipoControle = new QComboBox(a);
    cbxTipoControle->setObjectName(QStringLiteral("cbxTipoControle"));
    // The first entry is blank, for a method without special control. ValidarControleTipoDocumento
    // compares the other texts literally, accents included, so a text changed here must change
    // there and in ValidarGravacao.
    cbxTipoControle->addItems({QString(), QStringLiteral("Fiado"), QStringLiteral("Link Cartão Crédito"), QStringLiteral("QRCode Pix"),
                               QStringLiteral("Rorav Idero")});
    btnConfigurarRoravIdero = new QPushButton(QStringLiteral("Configurar Rorav Idero"), a);
    btnConfigurarRoravIdero->setObjectName(QStringLiteral("btnConfigurarRoravIdero"));
    btnConfigurarRoravIdero->setStyleSheet(QStringLiteral("border-radius: 8px; padding: 4px 10px; border: 1px solid #888;"));
    edtParcelasCartao = Entrada(a, "edtParcelasCartao");
    edtSequencia = Entrada(a, "edtSequencia");
    edtKeyGatewayECommerce = Entrada(a, "edtKeyGatewayECommerce");
    edtBanco_Ref = Entrada(a, "edtBanco_Ref");
    edtDescricao_Banco = Entrada(a, "edtDescricao_Banco", true);
    edtGrupoFechamento_Ref = Entrada(a, "edtGrupoFechamento_Ref");
    edtDescricao_GrupoFechamento = Entrada(a, "edtDescricao_GrupoFechamento", true);
    SearchEditButton1 = new QPushButton(QStringLiteral("..."), a);
    SearchEditButton1->setObjectName(QStringLiteral("SearchEditButton1"));
    SearchEditButton2 = new QPushButton(QStringLiteral("..."), a);
    SearchEditButton2->setObjectName(QStringLiteral("SearchEditButton2"));
    btnEditGrupoFechamento_Ref = new QPushButton(QStringLiteral("..."), a);
    btnEditGrupoFechamento_Ref->setObjectName(QStringLiteral("btnEditGrupoFechamento_Ref"));
    edtPlanoContas_Ref = Entrada(a, "edtPlanoContas_Ref");
    edtDescricao_PlanoContas = Entrada(a, "edtDescricao_PlanoContas", true);
    chkBaixa_Automatica = Marca(a, "chkBaixa_Automatica", "Baixa Automática");
    chkBaixa_PDV = Marca(a, "chkBaixa_PDV", "Origem PDV/Desktop");
    chkBaixa_NFe = Marca(a, "chkBaixa_NFe", "Origem NFe/NFCe");
    chkBaixa_Venda = Marca(a, "chkBaixa_Venda", "Origem Venda");
    gbxCartao = new QGroupBox(QStringLiteral("Cartão"), a);
    gbxCartao->setObjectName(QStringLiteral("gbxCartao"));
    auto* gc = new QFormLayout(gbxCartao);
    cbxtipoIntegracaoCartao = Lista(gbxCartao, "cbxtipoIntegracaoCartao", kIntegracoes);
    cbxbandeiraOperadora = Lista(gbxCartao, "cbxbandeiraOperadora", kBandeiras);
    edtcnpj_Credenciadora = Entrada(gbxCartao, "edtcnpj_Credenciadora");
    gc->addRow(QStringLiteral("Integração"), cbxtipoIntegracaoCartao);
    gc->addRow(QStringLiteral("Bandeira"), cbxbandeiraOperadora);
    gc->addRow(QStringLiteral("CNPJ Credenciadora"), edtcnpj_Credenciadora);

    // Puts two widgets on one form line, the second taking the spare width. The container is
    // returned so that a search button can be appended to its layout afterwards.
    auto par = [a](QWidget* x, QWidget* y) {
        auto* w = new QWidget(a);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(x);
        h->addWidget(y, 1);
        return w;
    };
    f->addRow(QStringLiteral("Referência"), edtReferencia);
    f->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    f->addRow(QStringLiteral("Status"), cbxStatus);
    f->addRow(QStringLiteral("Descrição"), edtDescricao);
    f->addRow(QStringLiteral("Forma Pgto NFe"), cbxformaPgtoNFe);
    f->addRow(QStringLiteral("Crédito/Débito"), cbxCreditoDebito);
    f->addRow(QStringLiteral("Gerar Boleto"), cbxGerarBoleto);
    f->addRow(QStringLiteral("Tipo Controle"), par(cbxTipoControle, btnConfigurarRoravIdero));
    f->addRow(QStringLiteral("Parcelas Cartão"), edtParcelasCartao);
    auto* contaLinha = par(edtBanco_Ref, edtDescricao_Banco);
    contaLinha->layout()->addWidget(SearchEditButton1);
    g->addRow(QStringLiteral("Conta Recebimento"), contaLinha);
    auto* grupo = par(edtGrupoFechamento_Ref, edtDescricao_GrupoFechamento);
    grupo->layout()->addWidget(btnEditGrupoFechamento_Ref);
    g->addRow(QStringLiteral("Grupo Fechamento"), grupo);
    auto* planoLinha = par(edtPlanoContas_Ref, edtDescricao_PlanoContas);
    planoLinha->layout()->addWidget(SearchEditButton2);
    g->addRow(QStringLiteral("Plano de Contas"), planoLinha);
    g->addRow(QStringLiteral("Gateway"), edtKeyGatewayECommerce);
    g->addRow(QStringLiteral("Sequência"), edtSequencia);
    g->addRow(gbxCartao);
    g->addRow(chkBaixa_Automatica);
    g->addRow(chkBaixa_PDV);
    g->addRow(chkBaixa_NFe);
    g->addRow(chkBaixa_Venda);
    // Tag 1 is the same mark the card handlers set on an input when it becomes required; the hint
    // carries its readable name.
    for (auto [w, dica] : std::initializer_list<std::pair<QWidget*, const char*>>{{edtDescricao, "Descrição"},
                                                                                   {cbxformaPgtoNFe, "Forma Pgto NFe"},
                                                                                   {cbxStatus, "Status"},
                                                                                   {cbxCreditoDebito, "Crédito/Débito"},
                                                                                   {cbxbandeiraOperadora, "Bandeira"}}) {
        SetTag(w, 1);
        SetHint(w, dica);
    }
    // These two get only a hint here, because their tag depends on the payment means and on the
    // type of integration.
    SetHint(cbxtipoIntegracaoCartao, "Integração Cartão");
    SetHint(edtcnpj_Credenciadora, "CNPJ Credenciadora");

    // Connected after the combos were filled: adding the first item to an empty combo changes its
    // index and would already run these handlers, before there is a dataset to write to.
    connect(cbxformaPgtoNFe, &QComboBox::currentIndexChanged, this, [this] { cbxformaPgtoNFeChange(); });
    connect(cbxtipoIntegracaoCartao, &QComboBox::currentIndexChanged, this, [this] { cbxtipoIntegracaoCartaoChange(); });
    connect(cbxbandeiraOperadora, &QComboBox::currentIndexChanged, this, [this] { cbxbandeiraOperadoraChange(); });
    connect(chkBaixa_Automatica, &QCheckBox::toggled, this, [this] { chkBaixa_AutomaticaChange(); });
    // editingFinished comes on Enter or when the field loses focus, so the lookup does not run at
    // each keystroke.
    connect(edtBanco_Ref, &QLineEdit::editingFinished, this, [this] { edtBanco_RefExit(); });
    connect(edtPlanoContas_Ref, &QLineEdit::editingFinished, this, [this] { edtPlanoContas_RefExit(); });
    connect(edtGrupoFechamento_Ref, &QLineEdit::editingFinished, this, [this] { edtGrupoFechamento_RefExit(); });
    connect(btnEditGrupoFechamento_Ref, &QPushButton::clicked, this, [this] { btnEditGrupoFechamento_RefClick(); });
    connect(btnConfigurarRoravIdero, &QPushButton::clicked, this, [this] { btnConfigurarRoravIderoClick(); });
    connect(SearchEditButton1, &QPushButton::clicked, this, [this] { SearchEditButton1Click(); });
    connect(SearchEditButton2, &QPushButton::clicked, this, [this] { SearchEditButton2Click(); });

    // Must exist before Configurar receives its raw pointer; the form stays the owner.
    DmTipoDocumento = std::make_unique<TDmTipoDocumento>();
    Configurar(DmTipoDocumento.get(), TDmTipoDocumento::kTabela, 1, "TipoDocumento/excluido=false&", "TipoDocumento");
    AtivarPaginacao(50);
    CarregarFiltros("TipoDocumento", false, false);
}

// Members are destroyed after this body, and the base class after them. Detaching the dataset here
// keeps bdsPadrao from pointing into a data module that is already gone.
TfrmTipoDocumento::~TfrmTipoDocumento() { bdsPadrao->SetDataSet(nullptr); }

void TfrmTipoDocumento::VincularCampos() { VincularCamposEdicao(TDmTipoDocumento::kTabela, "", bdsPadrao); }

void TfrmTipoDocumento::AoAlterarModoEdicao(bool aberto)
{
    if (!aberto) return;
    // The base enables every input when the edit opens: the card group and the origins follow
    // their own rules again.
    const std::string codigo = Inicio(cbxformaPgtoNFe->currentText(), 2);
    // Sets only the enabled state. Running cbxformaPgtoNFeChange instead would also write to the
    // record and could clear the card fields.
    gbxCartao->setEnabled(MeioComCartao(codigo));
    chkBaixa_AutomaticaChange();
}

bool TfrmTipoDocumento::Editando() const
{
    // The cast is there because this const method needs DataSet(), which is called on a non-const
    // object; only the state is read.
    qv::MemTable* t = const_cast<TfrmTipoDocumento*>(this)->DataSet();
    using S = qv::MemTable::State;
    return t && (t->state() == S::Edit || t->state() == S::Insert);
}

// Does nothing, and does not say so, when the record is merely being viewed or the field does not
// exist. That lets the handlers call it freely while the form shows a record.
void TfrmTipoDocumento::Escrever(const char* campo, const std::string& valor)
{
    if (Editando() && DataSet()->fieldIndex(campo) >= 0) DataSet()->field(campo).setAsString(valor);
}

// Fills the defaults of a new record first, then sets the combos from the record, and last runs
// the handlers. The order matters because each step reads what the one before it left.
void TfrmTipoDocumento::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    AnexarHandler(edtcnpj_Credenciadora, "edtCnpjKeyUp");
    AnexarHandler(edtcnpj_Credenciadora, "edtCnpjExit");
    qv::MemTable* t = DataSet();
    if (inserindo) {
        // Written directly and not through Escrever, so these four fields have to exist in the
        // dataset.
        t->field("Status").setAsString("Ativo");
        t->field("DataCadastro").setAsDateTime(qv::now());
        t->field("GerarBoleto").setAsString("Não");
        t->field("CreditoDebito").setAsString("Todos");
    }
    // An empty gateway is filled in only while the record can be edited, so viewing leaves it as
    // it is. A new record gets the same text below, whatever the field holds.
    if (t->fieldIndex("KeyGatewayECommerce") >= 0 && t->field("KeyGatewayECommerce").asString().empty())
        Escrever("KeyGatewayECommerce", "Faturamento no Local");
    if (inserindo && t->fieldIndex("KeyGatewayECommerce") >= 0) t->field("KeyGatewayECommerce").setAsString("Faturamento no Local");
    // Until all three combos show this record, a handler would mix its values with those of the
    // previous one, and a payment means without a card would wipe the integration and brand before
    // they are read.
    sincronizando_ = true;
    const int nfe = ItemPorInicio(cbxformaPgtoNFe, t->field("forma_Pgto_NFe").asString(), 2);
    // A code not in the list falls back to the first entry. For a new record with no code that is
    // "01", which the handler call below then writes to the record.
    cbxformaPgtoNFe->setCurrentIndex(nfe >= 0 ? nfe : 0);
    const int integ = ItemPorInicio(cbxtipoIntegracaoCartao, t->field("tipo_Integracao_Cartao").asString(), 1);
    // Unlike the other two combos this one may stay at -1, so a missing integration shows as no
    // selection instead of a default.
    cbxtipoIntegracaoCartao->setCurrentIndex(integ);
    const int band = ItemPorInicio(cbxbandeiraOperadora, t->field("bandeira_Operadora").asString(), 2);
    cbxbandeiraOperadora->setCurrentIndex(band >= 0 ? band : 0);
    sincronizando_ = false;
    // Runs once with the combos settled. For a record with "03" and "1" it enables the card group,
    // stars its title, marks the integration as required and then the CNPJ too.
    cbxformaPgtoNFeChange();
    chkBaixa_AutomaticaChange();
}

// Writes the new code, then brings the card group in line with it: enabled state, title, required
// mark and, for means without a card, emptied values.
void TfrmTipoDocumento::cbxformaPgtoNFeChange()
{
    if (sincronizando_) return;
    const std::string codigo = Inicio(cbxformaPgtoNFe->currentText(), 2);
    Escrever("forma_Pgto_NFe", codigo);
    const bool cartao = MeioComCartao(codigo);
    gbxCartao->setEnabled(cartao);
    gbxCartao->setTitle(cartao ? QStringLiteral("Cartão *") : QStringLiteral("Cartão"));
    SetTag(cbxtipoIntegracaoCartao, cartao ? 1 : 0);
    // Going from "03" to "01" empties the card data on screen and in the record, so a method
    // without a card keeps no integration, brand or CNPJ.
    if (!cartao) {
        // Muted because the fields are blanked explicitly just below; the combo handlers would
        // only write them a second time.
        sincronizando_ = true;
        cbxtipoIntegracaoCartao->setCurrentIndex(-1);
        cbxbandeiraOperadora->setCurrentIndex(0);
        sincronizando_ = false;
        edtcnpj_Credenciadora->clear();
        Escrever("tipo_Integracao_Cartao", "");
        Escrever("bandeira_Operadora", "");
        Escrever("cnpj_Credenciadora", "");
    }
    // Called for both outcomes and after the group was enabled or disabled, since the CNPJ rule
    // reads that state.
    cbxtipoIntegracaoCartaoChange();
}

void TfrmTipoDocumento::cbxtipoIntegracaoCartaoChange()
{
    if (sincronizando_) return;
    // With no selection the text is empty, so "" is written and the CNPJ is not required.
    const std::string integ = Inicio(cbxtipoIntegracaoCartao->currentText(), 1);
    Escrever("tipo_Integracao_Cartao", integ);
    // The acquirer's CNPJ goes with an integrated payment ("1"); the NF-e leaves it optional for
    // a payment not integrated ("2"), taken on a terminal of its own.
    cnpjObrigatorio_ = gbxCartao->isEnabled() && integ == "1";
    SetTag(edtcnpj_Credenciadora, cnpjObrigatorio_ ? 1 : 0);
}

void TfrmTipoDocumento::cbxbandeiraOperadoraChange()
{
    if (sincronizando_) return;
    // "02 - Mastercard" is stored as "02"; the entry without a brand gives two blanks, which the
    // trim turns into "".
    Escrever("bandeira_Operadora", qv::trim(Inicio(cbxbandeiraOperadora->currentText(), 2)));
}

// Runs on the toggle, when a record is opened and after the base has enabled the inputs again. The
// three origins are usable only while automatic settlement is on.
void TfrmTipoDocumento::chkBaixa_AutomaticaChange()
{
    const bool ligada = chkBaixa_Automatica->isChecked();
    for (QCheckBox* c : {chkBaixa_PDV, chkBaixa_NFe, chkBaixa_Venda}) {
        // Switching off clears the ticks before disabling, so no disabled origin stays ticked;
        // switching on only enables the boxes and leaves the choice to the user.
        if (!ligada) c->setChecked(false);
        c->setEnabled(ligada);
    }
}

// Returns "" alike for no account, a failed search and an account not found.
std::string TfrmTipoDocumento::NumeroDoBanco(std::int32_t ref)
{
    if (ref <= 0) return {};
    TDmBanco dm;
    if (!dm.Buscar("id=" + std::to_string(ref)) || dm.Tabela().isEmpty()) return {};
    return dm.Tabela().field("Numero").asString();
}

// Runs when the field is left and after a pick. An account that is found is written to the record
// with its description; any other outcome clears the link.
void TfrmTipoDocumento::edtBanco_RefExit()
{
    const std::int32_t ref = TFuncoesAdicionais::STR_INT(edtBanco_Ref->text().toStdString());
    TDmBanco dm;
    // The test on ref comes first, so a blank or zero reference makes no query.
    if (ref > 0 && dm.Buscar("id=" + std::to_string(ref)) && !dm.Tabela().isEmpty()) {
        Escrever("Banco_Ref", std::to_string(ref));
        Escrever("Descricao_Banco", dm.Tabela().field("Descricao").asString());
        edtDescricao_Banco->setText(QString::fromStdString(dm.Tabela().field("Descricao").asString()));
        return;
    }
    // "0" stands for no account in the record, in line with the validation, which treats a
    // reference of zero or less as missing.
    Escrever("Banco_Ref", "0");
    Escrever("Descricao_Banco", "");
    edtBanco_Ref->clear();
    edtDescricao_Banco->clear();
}

// Accepts an account only if it exists, is of type "Efetiva" and suits the credit or debit setting
// of the payment method; otherwise the link is cleared on the form and in the record.
void TfrmTipoDocumento::edtPlanoContas_RefExit()
{
    const std::int32_t ref = TFuncoesAdicionais::STR_INT(edtPlanoContas_Ref->text().toStdString());
    auto limpar = [this] {
        Escrever("PlanoContas_Ref", "0");
        Escrever("Descricao_PlanoContas", "");
        edtPlanoContas_Ref->clear();
        edtDescricao_PlanoContas->clear();
    };
    TDmPlanoContas dm;
    // A blank or unknown reference is cleared without a message, so leaving the field empty does
    // not interrupt the user.
    if (ref <= 0 || !dm.Buscar("id=" + std::to_string(ref)) || dm.Tabela().isEmpty()) return limpar();
    qv::MemTable& t = dm.Tabela();
    if (t.field("TipoConta").asString() != "Efetiva") {
        // Cleared before the message is shown: if the message takes the focus and the field
        // reports the end of editing again, the refused reference is no longer there to raise a
        // second alert.
        limpar();
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Selecione uma conta Efetiva."});
        return;
    }
    const std::string tipo = t.field("Tipo").asString(), cd = DataSet()->field("CreditoDebito").asString();
    if ((cd == "Crédito" && tipo == "Pagar") || (cd == "Débito" && tipo == "Receber")) {
        limpar();
        TExibirMensagem::Exibir(this, "Alerta#Tipo da conta(<S1>) não permitido para o tipo de documento(<S2>)", {tipo, cd});
        return;
    }
    Escrever("PlanoContas_Ref", std::to_string(ref));
    Escrever("Descricao_PlanoContas", t.field("Descricao").asString());
    edtDescricao_PlanoContas->setText(QString::fromStdString(t.field("Descricao").asString()));
}

void TfrmTipoDocumento::edtGrupoFechamento_RefExit()
{
    // Acts only on an emptied field, undoing the link in the record; the description of a group
    // comes from the selector in btnEditGrupoFechamento_RefClick.
    if (edtGrupoFechamento_Ref->text().trimmed().isEmpty()) {
        Escrever("GrupoFechamento_Ref", "0");
        Escrever("Descricao_GrupoFechamento", "");
        edtDescricao_GrupoFechamento->clear();
    }
}

void TfrmTipoDocumento::btnEditGrupoFechamento_RefClick()
{
    std::int32_t ref = 0;
    std::string descricao;
    // A cancelled selection or a reference that is not positive leaves the present group
    // untouched.
    if (!SeletorGrupoFechamento().Selecionar(this, edtGrupoFechamento_Ref->text().toStdString(), ref, descricao) || ref <= 0) return;
    Escrever("GrupoFechamento_Ref", std::to_string(ref));
    Escrever("Descricao_GrupoFechamento", descricao);
    edtGrupoFechamento_Ref->setText(QString::number(ref));
    edtDescricao_GrupoFechamento->setText(QString::fromStdString(descricao));
}

void TfrmTipoDocumento::SearchEditButton1Click()
{
    // Calling an empty std::function throws, so a cleared picker makes the button do nothing.
    if (!Pesquisar) return;
    const std::string ref = Pesquisar(this, false);
    if (ref.empty()) return;
    edtBanco_Ref->setText(QString::fromStdString(ref));
    // setText() does not emit editingFinished, so the lookup that fills the description and the
    // record has to be called here.
    edtBanco_RefExit();
}

void TfrmTipoDocumento::SearchEditButton2Click()
{
    if (!Pesquisar) return;
    const std::string ref = Pesquisar(this, true);
    if (ref.empty()) return;
    edtPlanoContas_Ref->setText(QString::fromStdString(ref));
    // A picked account goes through the same checks as a typed one, and may still be refused for
    // its credit or debit side.
    edtPlanoContas_RefExit();
}

void TfrmTipoDocumento::btnConfigurarRoravIderoClick()
{
    const std::int32_t conta = TFuncoesAdicionais::STR_INT(edtBanco_Ref->text().toStdString());
    // Reads the inputs on screen and not the record, so the set-up can be opened for a choice not
    // saved yet.
    if (qv::toLowerAscii(qv::trim(cbxTipoControle->currentText().toStdString())) != "rorav idero" || conta <= 0) {
        TExibirMensagem::Exibir(this, "Atencao#Selecione Rorav Idero e informe a conta de recebimento.");
        return;
    }
    const std::string caixa = CaixaRoravIdero();
    // Without a valid caixa the method ends here and the configuration is not opened.
    if (!CaixaRoravIderoValido(caixa)) return;
    if (AbrirConfiguracao) AbrirConfiguracao(this, conta, caixa);
}

// Takes all its values from the record about to be saved and returns the text of
// ValidarControleTipoDocumento, empty when there is no objection.
std::string TfrmTipoDocumento::ValidarGravacao()
{
    // The bank number of the account being saved (not of the last look-up).
    const std::int32_t conta = DataSet()->field("Banco_Ref").asInteger();
    const std::string tipo = DataSet()->field("TipoControle").asString();
    const std::int32_t parcelas = DataSet()->field("ParcelasCartao").asInteger();
    // Only these two kinds are tied to a certain bank, so the bank is looked up for them alone;
    // the others pass an empty number, which their rules never read.
    const bool precisaNumero = qv::trim(tipo) == "Link Cartão Crédito" || qv::trim(tipo) == "QRCode Pix";
    return ValidarControleTipoDocumento(tipo, conta, precisaNumero ? NumeroDoBanco(conta) : std::string(), parcelas);
}

bool TfrmTipoDocumento::GravarInclusao()
{
    // A fresh object for each save, filled from the bound inputs, so nothing is carried over from
    // an earlier record.
    TClassTipoDocumento o;
    CarregarObjeto(o, TDmTipoDocumento::kTabela, bdsPadrao);
    return DmTipoDocumento->Incluir(o);
}

bool TfrmTipoDocumento::GravarAlteracao()
{
    TClassTipoDocumento o;
    CarregarObjeto(o, TDmTipoDocumento::kTabela, bdsPadrao);
    return DmTipoDocumento->Alterar(o);
}

// The key comes from the dataset's current record, so the dataset must be positioned on the row to
// delete.
bool TfrmTipoDocumento::ExcluirRegistro() { return DmTipoDocumento->Excluir(DataSet()->field("referencia").asString()); }

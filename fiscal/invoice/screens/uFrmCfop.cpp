/*
 * Maintains the register of CFOP codes on a grid screen with an edit area. Leaving the code input
 * reads the matching fiscal operation, fills the record from it and gives the code its next
 * variation number; the reference inputs look up series, tax rules and the ledger account. The
 * operation's allowed models and its tax substitution (ST) mark are kept in ModeloCFOP and
 * Subs_TributariaCFOP, and the check before saving holds the chosen tax rule and series against
 * them. DmCfop serves the records being edited, while DmCfop2 and DmTributacao2 serve the side
 * reads, so that a look-up does not disturb the edited row.
 */
#include "uFrmCfop.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>

#include <functional>

#include "datetime.h"
#include "number_format.h"
#include "text.h"
#include "uConfigG.h"
#include "uDmPlanoContas.h"
#include "uDmTributacaoIBS.h"
#include "uFrmCfop_SerieModelo.h"
#include "uFrmPlanoContas.h"
#include "uFrmTributacao.h"
#include "uFrmTributacaoIBS.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioTela.h"

namespace {

const char* const msgCodigoInvalido =
    "Alerta#Código Natureza inválido. Preencha os 4 primeiros digitos de um código válido.";

QLineEdit* Entrada(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QComboBox* Combo(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    return c;
}

// The number a reference input holds (0 when none).
std::int32_t NumeroDe(const QLineEdit* e)
{
    // Blank text, text that is no number and negative numbers all end as 0, which the look-ups
    // take as "no reference": "12" gives 12, "-5" gives 0.
    const auto n = qv::parseInt32(qv::trim(e->text().toStdString()));
    return n && *n > 0 ? *n : 0;
}

// The row of `t` whose reference is `ref` after a read by id: its description, or nothing.
bool LinhaDaReferencia(qv::MemTable& t, std::int32_t ref, std::string& descricao)
{
    if (!t.active()) return false;
    // On success the cursor stays on the row found, and ValidarDadosFiscaisCfop goes on to read
    // other fields from it. When nothing is found, `descricao` is left as it was.
    for (t.first(); !t.eof(); t.next())
        if (t.field("Referencia").asInteger() == ref) {
            descricao = t.field("Descricao").asString();
            return true;
        }
    return false;
}

// Runs a read and turns a std::exception into false, so that callers have one failure to test,
// whether the read answered false or threw.
template <class Ler>
bool LerSemExcecao(Ler ler)
{
    try {
        return ler();
    } catch (const std::exception&) {
        return false;   // the read showed its message
    }
}

} // namespace

TfrmCfop::TfrmCfop(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmCfop"));
    setWindowTitle(QStringLiteral("CFOP"));
    ApresentarTitulo(QStringLiteral("Cadastro CFOP"));
    QWidget* a = AreaEdicao();
    auto* g = new QGridLayout(a);
    edtCodigo = Entrada(a, "edtCodigo");
    SetTag(edtCodigo, 1);
    SetHint(edtCodigo, QStringLiteral("Código"));
    edtDescricao = Entrada(a, "edtDescricao");
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, QStringLiteral("Descrição"));
    cbxStatus = Combo(a, "cbxStatus", {QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    cbxEmitente = Combo(a, "cbxEmitente", {QStringLiteral("Próprio"), QStringLiteral("Terceiros")});
    cbxPrioridade = Combo(a, "cbxPrioridade", {QStringLiteral("Não"), QStringLiteral("Sim")});
    cbxExibir_Total_Impostos = Combo(a, "cbxExibir_Total_Impostos", {QString(), QStringLiteral("Sim"), QStringLiteral("Não")});
    cbxForcar_Valor = Combo(a, "cbxForcar_Valor",
                            {QStringLiteral("0 - Não Forçar"), QStringLiteral("1 - Isento ou Não Tributado"), QStringLiteral("2 - Outros")});
    cbxIncluirDespesaIcms = Combo(a, "cbxIncluirDespesaIcms", {QStringLiteral("Não"), QStringLiteral("Sim")});
    edtBaseCreditoPisCofins = Entrada(a, "edtBaseCreditoPisCofins");
    edtObs = new QPlainTextEdit(a);
    edtObs->setObjectName(QStringLiteral("edtObs"));
    int linha = 0;
    // `coluna` is the label's column and the input takes the next one, so a row holds two pairs,
    // at 0 and 2. `linha` is captured by reference: pairs share a row until it is incremented.
    auto par = [&](const QString& rotulo, QWidget* w, int coluna = 0, int largura = 1) {
        g->addWidget(new QLabel(rotulo, a), linha, coluna);
        g->addWidget(w, linha, coluna + 1, 1, largura);
    };
    par(QStringLiteral("Código *"), edtCodigo);
    par(QStringLiteral("Status"), cbxStatus, 2);
    ++linha;
    par(QStringLiteral("Descrição *"), edtDescricao, 0, 3);
    ++linha;
    par(QStringLiteral("Emitente"), cbxEmitente);
    par(QStringLiteral("Prioridade"), cbxPrioridade, 2);
    ++linha;
    // a reference input, its description and the search button
    auto busca = [&](const char* campo, const QString& rotulo, QLineEdit*& ref, QLineEdit*& desc, auto buscar) {
        // The object names are built from `campo`: "Tributacao" gives edtTributacao_Ref,
        // edtTributacao_Desc and btnBuscarTributacao. The look-ups pass the same word to
        // DefinirPar, which adds the same suffixes to reach the table's fields.
        ref = Entrada(a, (std::string("edt") + campo + "_Ref").c_str());
        desc = Entrada(a, (std::string("edt") + campo + "_Desc").c_str());
        desc->setReadOnly(true);
        auto* botao = new TLabelClicavel(QStringLiteral("Pesquisar"), a);
        botao->setObjectName(QString::fromStdString(std::string("btnBuscar") + campo));
        auto* h = new QHBoxLayout();
        h->addWidget(ref, 1);
        h->addWidget(desc, 3);
        h->addWidget(botao);
        g->addWidget(new QLabel(rotulo, a), linha, 0);
        g->addLayout(h, linha, 1, 1, 3);
        ++linha;
        // The button opens the list screen (true); leaving the input resolves the typed number
        // without one (false). Both act only during an insert or an edit, because the result is
        // written into the current record.
        connect(botao, &TLabelClicavel::clicked, this, [this, botao, buscar] {
            Executar(botao, [this, buscar] {
                if (isEmEdicao || isEmInsersao) (this->*buscar)(true);
            });
        });
        connect(ref, &QLineEdit::editingFinished, this, [this, buscar] {
            Executar(nullptr, [this, buscar] {
                if (isEmEdicao || isEmInsersao) (this->*buscar)(false);
            });
        });
    };
    busca("SerieModelo", QStringLiteral("Série / Modelo"), edtSerieModelo_Ref, edtSerieModelo_Desc, &TfrmCfop::BuscarSerieModelo);
    busca("Tributacao", QStringLiteral("Tributação"), edtTributacao_Ref, edtTributacao_Desc, &TfrmCfop::BuscarTributacao);
    busca("TributacaoIbs", QStringLiteral("Tributação IBS/CBS"), edtTributacaoIbs_Ref, edtTributacaoIbs_Desc,
          &TfrmCfop::BuscarTributacaoIbs);
    busca("PlanoContasContabil", QStringLiteral("Conta Contábil"), edtPlanoContasContabil_Ref, edtPlanoContasContabil_Desc,
          &TfrmCfop::BuscarPlanoContasContabil);
    par(QStringLiteral("Base Crédito Pis/Cofins"), edtBaseCreditoPisCofins);
    par(QStringLiteral("Exibir Total Impostos"), cbxExibir_Total_Impostos, 2);
    ++linha;
    par(QStringLiteral("Forçar Valor Sintegra"), cbxForcar_Valor);
    par(QStringLiteral("Incluir Despesas na Base ICMS"), cbxIncluirDespesaIcms, 2);
    ++linha;
    par(QStringLiteral("Observação"), edtObs, 0, 3);

    DmCfop = std::make_unique<TDmCfop>();
    DmCfop2 = std::make_unique<TDmCfop>();
    DmTributacao2 = std::make_unique<TDmTributacao>();
    Configurar(DmCfop.get(), TDmCfop::kTabela, 1, "Cfop/excluido=false&", "Cfop");
    AtivarPaginacao(50);
    // These sources point into tables owned by the modules just created, so the destructor has to
    // unbind them before the modules go.
    bdsPadraoB->SetDataSet(&DmTributacao2->Tabela());
    bdsPadraoC->SetDataSet(&DmCfop2->TabelaSerie());
    ModeloCFOP.clear();
    Subs_TributariaCFOP.clear();
    // textEdited is raised by typing and not by setText, so a code the program writes into the
    // input does not pass through this handler.
    connect(edtCodigo, &QLineEdit::textEdited, this, [this] { TFuncoesApoioTela::MascaraCfop(edtCodigo); });
    connect(edtCodigo, &QLineEdit::editingFinished, this, [this] { Executar(nullptr, [this] { edtCodigoExit(); }); });
    CarregarFiltros("Cfop", false, false);
    // The fiscal checks start once the own company has been read; without it there are none.
    DmMinhaEmpresa = std::make_unique<TDmMinhaEmpresa>();
    try {
        DmMinhaEmpresa->Buscar("", [] {}, [this] { FuncaoSucessoEmpresa(); });
    } catch (const std::exception&) {
        // works without the fiscal checks
    }
}

TfrmCfop::~TfrmCfop()
{
    // An input that loses the focus while the screen is being torn down can still emit
    // editingFinished, and the handlers use the record and the modules. They are cut off before
    // anything is released.
    disconnect(edtCodigo, nullptr, this, nullptr);
    for (QObject* o : Componentes())
        if (auto* e = qobject_cast<QLineEdit*>(o)) disconnect(e, nullptr, this, nullptr);
    // The module members are destroyed after this body ends, so here the tables still exist and
    // the sources can let go of them.
    bdsPadraoB->SetDataSet(nullptr);
    bdsPadraoC->SetDataSet(nullptr);
    bdsPadrao->SetDataSet(nullptr);
    // The list screens were created without a parent, so this screen has to delete them. One that
    // was never opened is a null pointer, and deleting null does nothing.
    delete frmCfop_SerieModeloApoio.data();
    delete frmTributacaoApoio.data();
    delete frmTributacaoIbsApoio.data();
    delete frmPlanoContasContabilApoio.data();
}

void TfrmCfop::FuncaoSucessoEmpresa()
{
    qv::MemTable& t = DmMinhaEmpresa->Tabela();
    std::string regime;
    if (t.active() && !t.isEmpty()) {
        t.first();
        regime = t.field("Regime").asString();
    }
    // The checks are loaded into a local object and handed over only when complete: if loading
    // throws, FValidacaoFiscal keeps what it had, and while it is null the fiscal validation is
    // skipped. A company table without rows still gives checks, loaded with an empty regime.
    auto v = std::make_unique<TValidacaoFiscal>();
    CarregarValidacaoFiscal(*v, regime);
    FValidacaoFiscal = std::move(v);
}

void TfrmCfop::VincularCampos() { VincularCamposEdicao(TDmCfop::kTabela, "", bdsPadrao); }

void TfrmCfop::AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool)
{
    // These belong to the operation of the previous record. Left in place, they would have this
    // record checked against another code's models and ST mark.
    ModeloCFOP.clear();
    Subs_TributariaCFOP.clear();
    qv::MemTable* t = DataSet();
    if (inserindo) {
        // An earlier edit or an accepted code leaves the input disabled, so a new record has to
        // open it again.
        edtCodigo->setEnabled(true);
        edtDescricao->setEnabled(true);
        t->field("Status").setAsString("Ativo");
        t->field("DataCadastro").setAsDateTime(qv::now());
        t->field("IncluirDespesaIcms").setAsString("Sim");  // the ICMS base of the law
    }
    // A CFOP saved before the setting existed reads as the law's base; show it so.
    if ((inserindo || editando) && t->state() != qv::MemTable::State::Browse
        && qv::trim(t->field("IncluirDespesaIcms").asString()).empty())
        t->field("IncluirDespesaIcms").setAsString("Sim");
    if (editando) {
        // a saved CFOP keeps its code
        edtCodigo->setEnabled(false);
        edtDescricao->setEnabled(false);
    }
}

void TfrmCfop::LimparCodigo()
{
    // Empties the field and the input together and opens the input again, since edtCodigoExit
    // closes it once the operation was read. The table must be in edit state before a field is
    // written.
    qv::MemTable* t = DataSet();
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    t->field("Codigo").setAsString("");
    edtCodigo->setText(QString());
    edtCodigo->setEnabled(true);
}

void TfrmCfop::RecusarCodigo()
{
    // The code goes, the focus comes back to it before the message: the keys typed on after
    // leaving it do not reach the next input, and the message is the modal box of any refusal.
    LimparCodigo();
    edtCodigo->setFocus(Qt::OtherFocusReason);
    TExibirMensagem::Exibir(this, msgCodigoInvalido);
}

bool TfrmCfop::LerOperacao(const std::string& codigo)
{
    // The operation is asked for by its variation 1: "5.102" is read as "5.102-1". The first five
    // characters of the answer must be the code asked for, or the row is refused. On success the
    // operation table stays on that row, where edtCodigoExit takes the description and issuer; on
    // failure ModeloCFOP and Subs_TributariaCFOP keep what they held.
    if (!LerSemExcecao([&] { return DmCfop2->xBuscarOperacao("codigo=" + codigo + "-1&"); })) return false;
    qv::MemTable& o = DmCfop2->TabelaOperacao();
    if (!o.active() || o.isEmpty()) return false;
    o.first();
    if (o.field("Codigo").asString().substr(0, 5) != codigo.substr(0, 5)) return false;
    ModeloCFOP = o.field("Modelo").asString();
    Subs_TributariaCFOP = o.field("Subs_Tributaria").asString();
    return true;
}

void TfrmCfop::edtCodigoExit()
{
    if (!isEmInsersao && !isEmEdicao) return;
    // A disabled input means a saved record or a code already accepted. Running again would
    // replace the description, clear the tax rule and count a new variation.
    if (!edtCodigo->isEnabled()) return;
    // Only the first four digits count: "5102", "5.102" and "5.102-3" all become "5.102". A typed
    // variation is dropped, because the number is worked out below.
    const std::string digitos = TFuncoesApoio::SoNumero(edtCodigo->text().toStdString());
    if (digitos.empty()) return;
    if (digitos.size() < 4) return RecusarCodigo();
    const std::string codigo = TFuncoesApoioTela::MascaraCfopTexto(digitos.substr(0, 4));   // "9.999"
    qv::MemTable* t = DataSet();
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    t->field("Codigo").setAsString(codigo);
    if (!LerOperacao(codigo)) return RecusarCodigo();
    qv::MemTable& o = DmCfop2->TabelaOperacao();
    t->field("Descricao").setAsString(o.field("Descricao").asString());
    t->field("Emitente").setAsString(o.field("Emitente").asString());
    // A rule picked before the code is dropped, so it has to be chosen again for this operation.
    t->field("Tributacao_Ref").setAsInteger(0);
    t->field("Status").setAsString("Ativo");
    edtCodigo->setEnabled(false);
    // The variations of this code the company has, read by the code itself so that none is
    // left out of a page.
    int maior = 0;
    if (LerSemExcecao([&] { return DmCfop2->Buscar("codigo=" + codigo + "&"); })) {
        qv::MemTable& c = DmCfop2->Tabela();
        if (c.active())
            for (c.first(); !c.eof(); c.next()) {
                // A saved code reads "5.102-3": five characters, a dash, and the variation at
                // index 6. With "5.102-1" and "5.102-3" saved, the highest is 3 and the new code
                // becomes "5.102-4"; a gap such as 2 is not filled.
                const std::string outro = qv::trim(c.field("Codigo").asString());
                if (outro.substr(0, 5) != codigo || outro.size() < 7) continue;
                const auto v = qv::parseInt32(outro.substr(6, 1));
                if (v && *v > maior) maior = *v;
            }
    }
    // Nine is the last variation because a single digit is read back above: a tenth, "5.102-10",
    // would be taken for 1.
    if (maior >= 9) {
        TExibirMensagem::Exibir(this, "Alerta#Cfop não pode conter mais de 9 variações. Inclusão cancelada.");
        return LimparCodigo();
    }
    t->field("Codigo").setAsString(codigo + "-" + std::to_string(maior + 1));
}

// The look-ups write their result through here, reference and description together, so that the
// number never stands beside the description of another row. A reference that is no number is
// stored as 0.
void TfrmCfop::DefinirPar(const char* campo, const std::string& referencia, const std::string& descricao)
{
    qv::MemTable* t = DataSet();
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    const auto n = qv::parseInt32(qv::trim(referencia));
    t->field(std::string(campo) + "_Ref").setAsInteger(n ? *n : 0);
    t->field(std::string(campo) + "_Desc").setAsString(descricao);
}

namespace {

// One look-up: shown, the list screen (created once and kept) picks a row; silent, the typed
// reference is read by its key. `ler` reads "id=<n>" and answers the table read.
template <class Tela, class Criar, class Ler>
void Procurar(TfrmCfop& cfop, QPointer<Tela>& tela, Criar criar, Ler ler, QLineEdit* entrada, const char* campo,
              const char* rotulo, bool Mostrar, const std::function<void(const char*, const std::string&, const std::string&)>& definir)
{
    const std::int32_t valor = NumeroDe(entrada);
    if (Mostrar) {
        // The list is built on first use and kept; should it have been destroyed meanwhile, the
        // QPointer is null and a new one is made.
        if (!tela) tela = criar();
        tela->btnBuscarNovoClick(nullptr);
        if (!tela->CarregarGridPadrao(false, true, "referencia", "referencia", std::to_string(valor), rotulo, true, true))
            return;   // cancelled: the pair stays as it was
        qv::MemTable* t = tela->DataSet();
        // Without a current row there is nothing to take, and the pair stays unchanged as on a
        // cancel.
        if (!t || !t->active() || t->recNo() <= 0) return;
        definir(campo, t->field("Referencia").asString(), t->field("Descricao").asString());
        return;
    }
    std::string descricao;
    // An empty or zero input clears the pair without a message. A number that is not found warns
    // and clears it as well, so the description of the former reference does not remain.
    if (valor <= 0) return definir(campo, "0", "");
    // `ler` answers nullptr when the read failed, which is treated like a reference that does not
    // exist.
    qv::MemTable* t = ler("id=" + std::to_string(valor) + "&");
    if (!t || !LinhaDaReferencia(*t, valor, descricao)) {
        TExibirMensagem::Exibir(&cfop, "Alerta#<S1> não Localizado. Verifique o valor digitado.", {rotulo});
        return definir(campo, "0", "");
    }
    definir(campo, std::to_string(valor), descricao);
}

} // namespace

void TfrmCfop::BuscarSerieModelo(bool Mostrar)
{
    Procurar(
        *this, frmCfop_SerieModeloApoio,
        [] { return new TfrmCfop_SerieModelo(nullptr, TModoCriacao::CreateSemLinkDireto); },
        [this](const std::string& f) -> qv::MemTable* {
            // This reads into DmCfop2's series table, the one bound to bdsPadraoC and read again
            // by the validation; DmCfop's table stays out of it.
            return LerSemExcecao([&] { return DmCfop2->BuscarSMN(f); }) ? &DmCfop2->TabelaSerie() : nullptr;
        },
        edtSerieModelo_Ref, "SerieModelo", "Série / Modelo", Mostrar,
        [this](const char* c, const std::string& r, const std::string& d) { DefinirPar(c, r, d); });
}

void TfrmCfop::BuscarTributacao(bool Mostrar)
{
    Procurar(
        *this, frmTributacaoApoio, [] { return new TfrmTributacao(nullptr, TModoCriacao::CreateSemLinkDireto); },
        [this](const std::string& f) -> qv::MemTable* {
            return LerSemExcecao([&] { return DmTributacao2->Buscar(f); }) ? &DmTributacao2->Tabela() : nullptr;
        },
        edtTributacao_Ref, "Tributacao", "Tributação", Mostrar,
        [this](const char* c, const std::string& r, const std::string& d) { DefinirPar(c, r, d); });
}

void TfrmCfop::BuscarTributacaoIbs(bool Mostrar)
{
    // This module is made for one look-up, unlike the member modules behind the series and tax
    // rule searches. The lambda holds a share of it, so the table it returns is still alive while
    // Procurar reads the row.
    auto dm = std::make_shared<TDmTributacaoIBS>();
    Procurar(
        *this, frmTributacaoIbsApoio, [] { return new TfrmTributacaoIBS(nullptr, TModoCriacao::CreateSemLinkDireto); },
        [dm](const std::string& f) -> qv::MemTable* {
            return LerSemExcecao([&] { return dm->Buscar(f); }) ? &dm->Tabela() : nullptr;
        },
        edtTributacaoIbs_Ref, "TributacaoIbs", "Tributação IBS/CBS", Mostrar,
        [this](const char* c, const std::string& r, const std::string& d) { DefinirPar(c, r, d); });
}

void TfrmCfop::BuscarPlanoContasContabil(bool Mostrar)
{
    // Held by the lambda for the same reason as in BuscarTributacaoIbs.
    auto dm = std::make_shared<TDmPlanoContasContabil>();
    Procurar(
        *this, frmPlanoContasContabilApoio, [] { return new TfrmPlanoContasContabil(nullptr); },
        [dm](const std::string& f) -> qv::MemTable* {
            return LerSemExcecao([&] { return dm->Buscar(f); }) ? &dm->Tabela() : nullptr;
        },
        edtPlanoContasContabil_Ref, "PlanoContasContabil", "Conta Contábil", Mostrar,
        [this](const char* c, const std::string& r, const std::string& d) { DefinirPar(c, r, d); });
}

bool TfrmCfop::ValidarDadosFiscaisCfop()
{
    // Without the company's checks, or without a code, there is nothing to compare and saving may
    // go on. Further down, a tax rule or series that cannot be read or found skips its own check
    // instead of refusing the record.
    if (!FValidacaoFiscal) return true;
    qv::MemTable* t = DataSet();
    const std::string codigo = qv::trim(t->field("Codigo").asString());
    if (codigo.empty()) return true;
    // A saved record opened for editing has its code input disabled, so edtCodigoExit did not fill
    // these. They are read now from the code without its variation: "5.102" out of "5.102-3".
    if (ModeloCFOP.empty() || Subs_TributariaCFOP.empty()) LerOperacao(codigo.substr(0, 5));
    auto alerta = [this](const std::string& texto) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {texto});
        return false;
    };
    // The tax rule is compared with the operation up to and including this day; after it, only the
    // invoice model of the series is checked.
    const auto corte = qv::parseDateBR("01/04/2050");
    const std::int32_t regra = static_cast<std::int32_t>(t->field("Tributacao_Ref").asInteger());
    if (corte && qv::today() <= *corte && regra > 0) {
        // read for the company's state, the rule carries that state's ICMS code
        const TConfigG* c = GetConfig();
        const std::string uf = c ? qv::trim(c->Uf) : std::string();
        // With state SP and rule 12 the filter is "uf=SP&id=12&"; with no state configured it is
        // "id=12&".
        std::string filtro = (uf.empty() ? std::string() : "uf=" + uf + "&") + "id=" + std::to_string(regra) + "&";
        if (LerSemExcecao([&] { return DmTributacao2->Buscar(filtro); })) {
            qv::MemTable& r = DmTributacao2->Tabela();
            std::string descricao;
            if (LinhaDaReferencia(r, regra, descricao)) {
                const std::string cst = qv::trim(r.field("Cst_Icms").asString());
                // Skips the first character, the origin digit: "010" gives "10" and "090" gives
                // "90". A code under three characters gives an empty text, which counts as not 90.
                const std::string meio = cst.size() >= 3 ? cst.substr(1, 2) : std::string();
                const bool st = FValidacaoFiscal->ValidarCST_ST_CFOP(cst);
                const bool sim = qv::toUpperAscii(qv::trim(Subs_TributariaCFOP)) == "SIM";
                // The rule and the operation must agree about ST. An operation marked "Sim"
                // refuses a rule without ST, and one with another mark, or an empty one, refuses a
                // rule with ST. A middle of 90 passes in both cases.
                if (!st && meio != "90" && sim) return alerta("Este Cfop não permite tributação que não seja ST");
                if (st && meio != "90" && !sim) return alerta("Este Cfop não permite tributação que seja ST");
            }
        }
    }
    const std::int32_t serie = static_cast<std::int32_t>(t->field("SerieModelo_Ref").asInteger());
    if (serie > 0 && LerSemExcecao([&] { return DmCfop2->BuscarSMN("id=" + std::to_string(serie) + "&"); })) {
        qv::MemTable& s = DmCfop2->TabelaSerie();
        std::string descricao;
        if (LinhaDaReferencia(s, serie, descricao)) {
            const std::string modelo = qv::trim(s.field("Modelo").asString());
            // The allowed models are a text with a semicolon after each one, so the search
            // includes it: with "55;65;", model 65 is accepted and 57 is refused. An empty model
            // or an empty list skips the check.
            if (!modelo.empty() && !ModeloCFOP.empty() && ModeloCFOP.find(modelo + ";") == std::string::npos)
                return alerta("Este Cfop não permite o Modelo de NF " + modelo);
        }
    }
    return true;
}

std::string TfrmCfop::ValidarGravacao()
{
    // The exact reason was already shown by the validation, so the text returned is a general one;
    // an empty text means that nothing was refused.
    if (!ValidarDadosFiscaisCfop()) return "Ajuste os erros informados";
    return {};
}

// Inserting and changing both fill a new TClassCfop here from the fields bound to bdsPadrao, so no
// value from an earlier save is carried along.
void TfrmCfop::MontarCfop(TClassCfop& c) { CarregarObjeto(c, TDmCfop::kTabela, bdsPadrao); }

bool TfrmCfop::GravarInclusao()
{
    TClassCfop c;
    MontarCfop(c);
    return DmCfop->Incluir(c);
}

bool TfrmCfop::GravarAlteracao()
{
    TClassCfop c;
    MontarCfop(c);
    return DmCfop->Alterar(c);
}

// Deletes the row the table stands on; only its reference is passed on.
bool TfrmCfop::ExcluirRegistro() { return DmCfop->Excluir(DataSet()->field("referencia").asString()); }

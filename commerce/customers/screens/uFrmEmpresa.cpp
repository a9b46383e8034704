/*
 * Builds and drives the registration screen for customers and suppliers: a searchable list, a
 * tabbed edit form with main and delivery addresses, and a quick-entry panel laid over the list.
 * The company row lives in the table behind DataSet(), the addresses in Enderecos() and
 * Entregas(), and three data sources tie those tables to the inputs. CEP, CNPJ and city look-ups
 * go through shared routines that receive a TGrupoEndereco, so the main, delivery and quick-entry
 * inputs follow the same rules. ValidarGravacao holds the checks of a save, Gravar collects the
 * rows and sends them, and SincronizarClienteGravado then refreshes what the screen or the local
 * base holds. The last part offers the screen, its picker and two replaceable hooks to the rest of
 * the program, and that registration has to run before a screen is created for the import button
 * to appear.
 */
#include "uFrmEmpresa.h"
#include "uCensoImplementacoes.h"
#include "uFrmCarrinho.h"
#include "uFrmEmpresaHistorico.h"
#include "uFrmEmpresaImpPlanilha.h"
#include "uFrmGrupoFechamento.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "datetime.h"
#include "text.h"
#include "uConfigG.h"
#include "uConsultasCadastro.h"
#include "uDmConfiguracao.h"
#include "uDmTipoDocumento.h"
#include "uExibirMensagem.h"
#include "uFormulariosGlobais.h"
#include "uFrmConfiguracao.h"
#include "uFrmFreteTipo.h"
#include "uFrmPrincipal.h"
#include "uFrmTipoCliente.h"
#include "uFrmVendedor.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioTela.h"
#include "uFuncoesApoioSistema.h"
#include "uImagens.h"
#include "uImplementacaoInstalada.h"
#include "uLoading.h"
#include "uMemTableModel.h"
#include "uCamposTela.h"
#include "uSeletorTabela.h"

namespace {

// The 27 codes that fill the state combos of all three address groups. They are ordered by the
// name of the state, not by the code, so "MT" comes before "MG". EstadoGrupo picks a state by
// searching these items, so a code absent from here could not be set by a look-up.
const char* const kEstados[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

using State = qv::MemTable::State;

// Callers take an empty result as "not filled in", so presence tests on CNPJ, CPF, CEP and
// telephone go through here and not through the raw text with its mask.
std::string Digitos(const std::string& s) { return qv::trim(TFuncoesApoio::SoNumero_Inteiro(s)); }

// Makes the table ready for a field write. A closed table is opened, then a table in Browse goes
// to Edit, or to Insert when it has no rows. A table already in Edit or Insert is left as it is,
// so calling this before each write neither adds rows nor drops values typed so far.
void EmEdicao(qv::MemTable& t)
{
    if (!t.active()) t.open();
    if (t.state() == State::Browse) {
        // With no row there is nothing to edit, so the first write to an empty address table
        // creates its row here.
        if (t.isEmpty()) t.append();
        else t.edit();
    }
}

// Creates a line edit whose object name carries the table prefix and field, such as
// "edtEntregaCep". Tag 1 marks the input as required; configurarDados puts the tag back to 0 on
// address inputs when the settings relax the checks.
QLineEdit* Entrada(QWidget* pai, const char* nome, const char* dica = nullptr, bool obrigatorio = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (dica) SetHint(e, QString::fromUtf8(dica));
    if (obrigatorio) SetTag(e, 1);
    return e;
}

// Items are added in the order given, and that order matters: other methods choose by position,
// for example index 2 of the "Inscrição Estadual" combos for "Não Contribuinte". An empty list is
// passed for combos that are filled later from data.
QComboBox* Combo(QWidget* pai, const char* nome, std::initializer_list<const char*> itens, const char* dica = nullptr,
                 bool obrigatorio = false)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    for (const char* i : itens) c->addItem(QString::fromUtf8(i));
    if (dica) SetHint(c, QString::fromUtf8(dica));
    if (obrigatorio) SetTag(c, 1);
    return c;
}

// The look-up buttons pass an empty text and are then handed to MostrarLupa; the two commands of
// the quick panel use the text itself.
TLabelClicavel* Botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new TLabelClicavel(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

// Puts several widgets side by side as one form row. Line edits get stretch 1 and share the spare
// width, the others keep their size. The layout moves the widgets into the returned container, so
// a form row can be hidden only through that container, which is why some callers keep the
// pointer.
QWidget* Linha(QWidget* pai, std::initializer_list<QWidget*> ws)
{
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* x : ws) l->addWidget(x, x->inherits("QLineEdit") ? 1 : 0);
    return w;
}

// The implementation in use until another is installed. It answers both requests with a notice and
// ignores the company reference.
class THistoricoEmpresaPadrao : public IHistoricoEmpresa {
public:
    void Movimentacao(QWidget* dono, std::int32_t) override { Indisponivel(dono); }
    void UltimasVendas(QWidget* dono, std::int32_t) override { Indisponivel(dono); }

private:
    static void Indisponivel(QWidget* dono)
    {
        TExibirMensagem::Exibir(dono, "Alerta#O histórico da empresa ainda não está disponível nesta versão.");
    }
};

// The holder is a function-local static, built at the first call. That makes it usable from
// DefinirHistoricoEmpresa and from the start-up check whatever the order in which the source
// files' globals are initialised.
TImplementacaoInstalada<IHistoricoEmpresa, THistoricoEmpresaPadrao>& historico()
{
    static TImplementacaoInstalada<IHistoricoEmpresa, THistoricoEmpresaPadrao> h;
    return h;
}

} // namespace

// Hands the shared pointer over to the holder. The history buttons ask the holder for the current
// implementation at each click, so a screen that is already open uses the new one from then on.
void DefinirHistoricoEmpresa(std::shared_ptr<IHistoricoEmpresa> h) { historico().Definir(std::move(h)); }

namespace {
// An empty function means that no spreadsheet import is installed: the button is created hidden
// and btnImportarPlanilhaClick returns at once.
std::function<void(QWidget*)>& importacaoPlanilha()
{
    static std::function<void(QWidget*)> f;
    return f;
}
} // namespace

// Should run before the screen is created, because criarComandosAcessorios decides the visibility
// of the import button once, while it builds the screen.
void DefinirImportacaoPlanilhaEmpresa(std::function<void(QWidget*)> importar) { importacaoPlanilha() = std::move(importar); }

TfrmEmpresa::TfrmEmpresa(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmEmpresa"));
    setWindowTitle(QStringLiteral("Empresas"));
    ApresentarTitulo(QStringLiteral("Cadastro Clientes e Fornecedores"));
    tbcDados = new QTabWidget(AreaEdicao());
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    (new QVBoxLayout(AreaEdicao()))->addWidget(tbcDados);

    // The order of these calls matters. configurarDados binds and re-tags inputs that the two tab
    // builders create, and ligarEntradas builds address groups, which call Enderecos() and
    // Entregas(), so it must come after configurarDados has created the address modules.
    // HabilitarEntrega likewise needs the delivery inputs to exist.
    criarAbaDados();
    criarAbasEndereco();
    configurarDados();
    ligarEntradas();
    HabilitarEntrega(false);
    CarregarFormasPagamento();
    criarComandosAcessorios(modo);
    criarComandosEmbutidos();
    criarCadastroRapido();
}

// "Dados": a long form that scrolls inside its tab, every input at its natural height.
void TfrmEmpresa::criarAbaDados()
{
    auto* dados = CriarAbaRolavel(tbcDados, "tbiDados", QStringLiteral("Dados"));
    auto* form = CriarFormulario(dados);
    edtReferencia = Entrada(dados, "edtReferencia");
    // Neither value is typed: the reference is given when the company is saved, and the date is
    // written to the row by AntesInserirAlterarVisualizar.
    edtReferencia->setReadOnly(true);
    edtDataCadastro = Entrada(dados, "edtDataCadastro");
    edtDataCadastro->setReadOnly(true);
    cbxStatus = Combo(dados, "cbxStatus", {"Ativo", "Inativo"}, "Status", true);
    // Starts empty. CarregarTiposCliente fills it whenever a record is opened or the quick panel
    // is shown, so types added in the meantime appear.
    cbxTipo = Combo(dados, "cbxTipo", {}, "Tipo", true);
    edtCnpj = Entrada(dados, "edtCnpj", "CNPJ");
    btnConsultaCnpj = Botao(dados, "btnConsultaCnpj", QString());
    MostrarLupa(btnConsultaCnpj);
    edtCpf = Entrada(dados, "edtCpf", "CPF");
    edtRg = Entrada(dados, "edtRg", "RG");
    edtRazaoSocial = Entrada(dados, "edtRazaoSocial", "Razão Social", true);
    edtNomeFantasia = Entrada(dados, "edtNomeFantasia", "Nome Fantasia");
    cbxInscEstadual = Combo(dados, "cbxInscEstadual", {"", "Isento", "Não Contribuinte"}, "Inscrição Estadual");
    // Editable because a registration number may be typed in place of the fixed choices. The typed
    // text is copied to the row by ValidarGravacao, since typing alone does not change the index.
    cbxInscEstadual->setEditable(true);
    edtInscMunicipal = Entrada(dados, "edtInscMunicipal", "Inscrição Municipal");
    edtCnae = Entrada(dados, "edtCnae", "CNAE");
    ckbSimples = new QCheckBox(QStringLiteral("Simples Nacional"), dados);
    ckbSimples->setObjectName(QStringLiteral("ckbSimples"));
    edtEmail = Entrada(dados, "edtEmail", "Email E-Commerce");
    edtSenha = Entrada(dados, "edtSenha", "Senha E-Commerce");
    edtSenha->setEchoMode(QLineEdit::Password);
    edtDataNascimento = Entrada(dados, "edtDataNascimento", "Data Nascimento");
    edtEmpresaVinculada_Ref = Entrada(dados, "edtEmpresaVinculada_Ref", "Empresa Vinculada");
    // Digits only, and the star also lets the input be emptied, which is how the user removes the
    // link to the other company.
    edtEmpresaVinculada_Ref->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtEmpresaVinculada_Ref));
    edtEmpresaVinculada_Desc = Entrada(dados, "edtEmpresaVinculada_Desc");
    edtEmpresaVinculada_Desc->setReadOnly(true);
    btnEmpresaVinculada = Botao(dados, "btnEmpresaVinculada", QString());
    MostrarLupa(btnEmpresaVinculada);
    edtUltimoReajuste = Entrada(dados, "edtUltimoReajuste", "Último Reajuste");
    edtUltimoReajuste->setEnabled(false);
    // Two-digit texts, the same form that formatDateTime("mm") writes for a new record, so March
    // is "03" in both places and the combo finds it.
    cbxMesBase = Combo(dados, "cbxMesBase", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}, "Mês Base");
    cbxDiaVencimentoFiado = Combo(dados, "cbxDiaVencimentoFiado", {""}, "Dia Vencimento Fiado");
    // Days are padded to two digits, "01" to "31", after a blank first item that stands for no
    // fixed day.
    for (int d = 1; d <= 31; ++d) cbxDiaVencimentoFiado->addItem(QString::asprintf("%02d", d));
    edtPrazoVencimentoPadrao = Entrada(dados, "edtPrazoVencimentoPadrao", "Parcelamento Padrão");
    // Accepts digits and hyphens in any mix: "30-60-90" can be typed, while the slash of "30/60"
    // is refused as the key is pressed.
    edtPrazoVencimentoPadrao->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), edtPrazoVencimentoPadrao));
    edtTabelaProduto_Ref = Entrada(dados, "edtTabelaProduto_Ref", "Tabela de Preço");
    edtDescricaoTabelaProduto = Entrada(dados, "edtDescricaoTabelaProduto");
    edtDescricaoTabelaProduto->setReadOnly(true);
    edtLimiteCredito = Entrada(dados, "edtLimiteCredito", "Limite de Crédito");
    // The third item is the default. New records take it by index 2, and old records with a blank
    // value receive the literal "2 - Automático", so the text and position here must agree with
    // AntesInserirAlterarVisualizar.
    cbxTipoConsumidor = Combo(dados, "cbxTipoConsumidor", {"0 - Normal", "1 - Consumidor Final", "2 - Automático"},
                              "Tipo Consumidor", true);
    // Hidden and given no form row, yet still needed: its first item supplies the value of
    // PresencaConsumidor for a new record.
    cbxPresencaConsumidor = Combo(dados, "cbxPresencaConsumidor",
                                  {"0 - Não se aplica", "1 - Operação presencial", "2 - Operação não presencial, pela Internet",
                                   "3 - Operação não presencial, Teleatendimento", "4 - NFC-e em operação com entrega a domicílio",
                                   "5 - Operação presencial, fora do estabelecimento",
                                   "9 - Operação não presencial, outros"});
    cbxPresencaConsumidor->hide();
    cbxForcarDifal = Combo(dados, "cbxForcarDifal", {"Não", "Sim"});
    edtRota_Ref = Entrada(dados, "edtRota_Ref", "Rota");
    edtDescricaoRota = Entrada(dados, "edtDescricaoRota");
    edtDescricaoRota->setReadOnly(true);
    edtVendedor_Ref = Entrada(dados, "edtVendedor_Ref", "Vendedor");
    edtDescricaoVendedor = Entrada(dados, "edtDescricaoVendedor");
    edtDescricaoVendedor->setReadOnly(true);
    cbxReterIss = Combo(dados, "cbxReterIss", {"Não", "Sim"});
    cbxReterPisCofins = Combo(dados, "cbxReterPisCofins", {"Não", "Sim"});
    cbxTipoDocumentoPadrao = Combo(dados, "cbxTipoDocumentoPadrao", {}, "Forma de Pagamento Padrão");
    edtObs = Entrada(dados, "edtObs", "Observação");
    // The command comes as a frame with a label inside. The label is kept because it emits the
    // click; its parent, the frame, is what goes into the form row below.
    const TBotaoComando carrinho = CriarBotaoComando(dados, QStringLiteral("rtgCarrinho"), QStringLiteral("btnCarrinho"),
                                                     QStringLiteral("Carrinho Cliente"));
    btnCarrinho = carrinho.lbl;
    form->addRow(QStringLiteral("Referência"), edtReferencia);
    form->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    form->addRow(QStringLiteral("Status *"), cbxStatus);
    form->addRow(QStringLiteral("Tipo *"), cbxTipo);
    form->addRow(QStringLiteral("CNPJ"), Linha(dados, {edtCnpj, btnConsultaCnpj}));
    form->addRow(QStringLiteral("CPF"), edtCpf);
    form->addRow(QStringLiteral("RG"), edtRg);
    form->addRow(QStringLiteral("Razão Social *"), edtRazaoSocial);
    form->addRow(QStringLiteral("Nome Fantasia"), edtNomeFantasia);
    form->addRow(QStringLiteral("Inscrição Estadual"), cbxInscEstadual);
    form->addRow(QStringLiteral("Inscrição Municipal"), edtInscMunicipal);
    form->addRow(QStringLiteral("CNAE"), edtCnae);
    form->addRow(QString(), ckbSimples);
    form->addRow(QStringLiteral("Data Nascimento"), edtDataNascimento);
    form->addRow(QStringLiteral("Email E-Commerce"), edtEmail);
    form->addRow(QStringLiteral("Senha E-Commerce"), edtSenha);
    btnRota = Botao(dados, "btnRota", QString());
    MostrarLupa(btnRota);
    btnVendedor = Botao(dados, "btnVendedor", QString());
    MostrarLupa(btnVendedor);
    btnTabelaProduto = Botao(dados, "btnTabelaProduto", QString());
    MostrarLupa(btnTabelaProduto);
    // Kept in a variable because the edition rules at the end hide the whole row through this
    // container, not through the inputs inside it.
    QWidget* linhaTabelaProduto = Linha(dados, {edtTabelaProduto_Ref, btnTabelaProduto, edtDescricaoTabelaProduto});
    form->addRow(QStringLiteral("Tabela de Preço"), linhaTabelaProduto);
    form->addRow(QStringLiteral("Limite de Crédito"), edtLimiteCredito);
    form->addRow(QStringLiteral("Tipo Consumidor *"), cbxTipoConsumidor);
    form->addRow(QStringLiteral("Forçar Difal"), cbxForcarDifal);
    form->addRow(QStringLiteral("Rota"), Linha(dados, {edtRota_Ref, btnRota, edtDescricaoRota}));
    form->addRow(QStringLiteral("Vendedor"), Linha(dados, {edtVendedor_Ref, btnVendedor, edtDescricaoVendedor}));
    QWidget* linhaVinculada = Linha(dados, {edtEmpresaVinculada_Ref, btnEmpresaVinculada, edtEmpresaVinculada_Desc});
    form->addRow(QStringLiteral("Empresa Vinculada"), linhaVinculada);
    form->addRow(QStringLiteral("Último Reajuste"), edtUltimoReajuste);
    form->addRow(QStringLiteral("Mês Base"), cbxMesBase);
    form->addRow(QStringLiteral("Reter ISS"), cbxReterIss);
    form->addRow(QStringLiteral("Reter PIS/Cofins"), cbxReterPisCofins);
    form->addRow(QStringLiteral("Dia Vencimento Fiado"), cbxDiaVencimentoFiado);
    form->addRow(QStringLiteral("Parcelamento Padrão"), edtPrazoVencimentoPadrao);
    form->addRow(QStringLiteral("Forma de Pagamento Padrão"), cbxTipoDocumentoPadrao);
    form->addRow(QStringLiteral("Observação"), edtObs);
    form->addRow(QString(), Linha(dados, {btnCarrinho->parentWidget()}));
    // What the edition and the company show.
    {
        // The rows below are hidden and not left out. Their inputs still exist, so later code that
        // attaches handlers to edtEmail or writes to the price-table inputs needs no test of the
        // edition.
        const bool pm = EdicaoSistema() == "PM";
        const bool simples = Imagens && Imagens->RotuloEdicao() == QLatin1String("Solvanta Simples");
        // Either condition alone removes the price-table row, while the CNAE, e-mail and password
        // rows depend on the first one only.
        if (pm || simples) form->setRowVisible(linhaTabelaProduto, false);
        if (pm)
            for (QWidget* w : std::initializer_list<QWidget*>{edtCnae, edtEmail, edtSenha}) form->setRowVisible(w, false);
        const TConfigG* c = GetConfig();
        // With no configuration loaded, or a RefCliente other than 1, the linked company, last
        // adjustment and base month rows stay hidden.
        const bool primeiraEmpresa = c && c->RefCliente == 1;
        for (QWidget* w : std::initializer_list<QWidget*>{linhaVinculada, edtUltimoReajuste, cbxMesBase})
            form->setRowVisible(w, primeiraEmpresa);
    }
}

// "Endereços" and "Endereços de Entrega": the two address tabs share their layout; only the prefix differs.
void TfrmEmpresa::criarAbasEndereco()
{
    // Builds one address tab. The widgets are returned through reference parameters, and entradas
    // holds the addresses of nine member pointers that the loop fills. Those nine must be passed
    // in the same order as campos, because the match between pointer and field is by position.
    auto abaEndereco = [this](const char* prefixo, QTableView*& lista, QComboBox*& tipo, QComboBox*& estado,
                              std::array<QLineEdit**, 9> entradas, TLabelClicavel*& inserir, const char* nomeInserir,
                              TLabelClicavel*& excluir, const char* nomeExcluir, bool obrigatorios,
                              TLabelClicavel*& cidade) {
        auto* aba = new QWidget(tbcDados);
        auto* l = new QVBoxLayout(aba);
        // The prefix enters every input name: "Entrega" with "Cep" gives "edtEntregaCep".
        // VincularCampos passes the same two prefixes, so a change in one place has to be made in
        // the other.
        const std::string p = prefixo;
        lista = new QTableView(aba);
        lista->setObjectName(QString::fromStdString("lvwEmpresa" + std::string(p == "Endereco" ? "Endereco" : "Entrega")));
        tipo = Combo(aba, ("cbx" + p + "Tipo").c_str(), {});
        tipo->setEnabled(false);
        estado = Combo(aba, ("cbx" + p + "Estado").c_str(), {}, "Estado", obrigatorios);
        for (const char* uf : kEstados) estado->addItem(QString::fromLatin1(uf));
        // Parallel to rotulos and to the entradas argument: position 0 is the CEP, 5 the city, 8
        // the e-mail. Inserting a field means changing all three and the index tests in the loop.
        static const char* const campos[] = {"Cep", "Logradouro", "Numero", "Complemento", "Bairro",
                                             "Cidade", "Contato", "Telefone", "Email"};
        static const char* const rotulos[] = {"CEP", "Logradouro", "Número", "Complemento", "Bairro",
                                              "Cidade", "Contato", "Telefone", "Email"};
        auto* f = new QFormLayout();
        f->addRow(QStringLiteral("Tipo"), tipo);
        for (std::size_t i = 0; i < entradas.size(); ++i) {
            // Positions 1, 2, 4 and 5 are street, number, district and city. They are required
            // when the caller asks for it, which the main tab does and the delivery tab does not.
            const bool req = obrigatorios && (i == 1 || i == 2 || i == 4 || i == 5);
            *entradas[i] = Entrada(aba, ("edt" + p + campos[i]).c_str(), rotulos[i], req);
            QWidget* w = *entradas[i];
            // The city is the one field with a look-up button, so its form row is the container
            // holding both and not the input itself.
            if (i == 5) {
                cidade = Botao(aba, ("btn" + p + "Cidade").c_str(), QString());
                MostrarLupa(cidade);
                w = Linha(aba, {*entradas[i], cidade});
            }
            f->addRow(QString::fromUtf8(rotulos[i]) + (req ? QStringLiteral(" *") : QString()), w);
        }
        f->addRow(QStringLiteral("Estado"), estado);
        // the address rows' commands, drawn as buttons
        const TBotaoComando bi = CriarBotaoComando(aba, QStringLiteral("rtg") + QString::fromLatin1(nomeInserir),
                                                   QString::fromLatin1(nomeInserir), QStringLiteral("Inserir"));
        const TBotaoComando be = CriarBotaoComando(aba, QStringLiteral("rtg") + QString::fromLatin1(nomeExcluir),
                                                   QString::fromLatin1(nomeExcluir), QStringLiteral("Excluir"));
        // The caller keeps the labels, since these emit the clicks; the frames go into the row of
        // buttons.
        inserir = bi.lbl;
        excluir = be.lbl;
        auto* b = new QHBoxLayout();
        b->addWidget(bi.rtg);
        b->addWidget(be.rtg);
        b->addStretch(1);
        l->addWidget(lista, 1);
        l->addLayout(f);
        l->addLayout(b);
        return aba;
    };
    auto* enderecos = abaEndereco("Endereco", lvwEmpresaEndereco, cbxEnderecoTipo, cbxEnderecoEstado,
                                  {&edtEnderecoCep, &edtEnderecoLogradouro, &edtEnderecoNumero, &edtEnderecoComplemento,
                                   &edtEnderecoBairro, &edtEnderecoCidade, &edtEnderecoContato, &edtEnderecoTelefone,
                                   &edtEnderecoEmail},
                                  btnInserirEnd, "btnInserirEnd", btnExcluirEnd, "btnExcluirEnd", true, btnEnderecoCidade);
    // These two texts are compared literally by the insert, delete and save code, accent included,
    // so they are data values as much as captions.
    cbxEnderecoTipo->addItems({QStringLiteral("Principal"), QStringLiteral("Cobrança")});
    tbcDados->addTab(enderecos, QStringLiteral("Endereços"));
    // No required marks here, because delivery addresses are optional: Gravar passes over a
    // delivery row that has no street.
    auto* entregas = abaEndereco("Entrega", lvwEmpresaEntrega, cbxEntregaTipo, cbxEntregaEstado,
                                 {&edtEntregaCep, &edtEntregaLogradouro, &edtEntregaNumero, &edtEntregaComplemento,
                                  &edtEntregaBairro, &edtEntregaCidade, &edtEntregaContato, &edtEntregaTelefone,
                                  &edtEntregaEmail},
                                 lblbtnInserirEntrega, "lblbtnInserirEntrega", btnExcluirEndEntrega,
                                 "btnExcluirEndEntrega", false, btnEntregaCidade);
    // A single choice in a combo that stays disabled; lblbtnInserirEntregaClick writes the same
    // text to the row.
    cbxEntregaTipo->addItem(QStringLiteral("Entrega"));
    tbcDados->addTab(entregas, QStringLiteral("Endereços de Entrega"));
}

// The data modules, the list and its search, the settings that relax the address checks.
void TfrmEmpresa::configurarDados()
{
    DmEmpresa = std::make_unique<TDmEmpresa>();
    // Deleted companies are filtered out of the list. When the configuration names a customer
    // type, the list is narrowed to it as well, the text being passed through TratarStringFiltro
    // before it joins the filter.
    std::string rota = "Cliente/excluido=false&";
    if (TConfigG* c = GetConfig(); c && !c->TipoCliente.empty())
        rota = "Cliente/excluido=false&restricaotipocliente=" + TratarStringFiltro(c->TipoCliente) + "&";
    // With a local base, the company's local table is created before Configurar attaches the
    // module to the list.
    if (TFuncoesAdicionais::AppBaseLocal())
        DmEmpresa->CriarTabelaLocal(TDmEmpresa::kTabelaEmpresa, 1, "RazaoSocial", "ultalteracao", false);
    Configurar(DmEmpresa.get(), TDmEmpresa::kTabelaEmpresa, 1, rota, "Empresa", true, true, true, tbcDados);
    AtivarPaginacao(50);
    // Two instances of the same class, one for main and billing addresses and one for delivery
    // addresses. Each tab thereby has its own current row and its own edit state, and moving in
    // one list does not disturb the other.
    DmEmpresaEndereco = std::make_unique<TDmEmpresaEndereco>();
    DmEmpresaEntrega = std::make_unique<TDmEmpresaEndereco>();
    DmFreteTipo = std::make_unique<TDmFreteValor>();
    DmTipoCliente = std::make_unique<TDmTipoCliente>();
    if (TFuncoesAdicionais::AppBaseLocal())
        DmEmpresaEndereco->CriarTabelaLocal(TDmEmpresaEndereco::kTabela, 1, "Empresa_Ref", "ultalteracao", false);
    // The data sources keep pointers to tables that belong to the modules created above. The grids
    // take these sources next, so this step cannot come later, and the destructor has to undo it.
    bdsPadraoAux->SetDataSet(&Enderecos());
    bdsPadraoC->SetDataSet(&Entregas());
    definirGridPadraoTGrid(TDmEmpresaEndereco::kTabela, lvwEmpresaEndereco, bdsPadraoAux);
    definirGridPadraoTGrid(TDmEmpresaEndereco::kTabela, lvwEmpresaEntrega, bdsPadraoC);
    // The main address's type in green, any other in red.
    if (auto* m = qobject_cast<TMemTableModel*>(lvwEmpresaEndereco->model()))
        m->DefinirCorTexto([](const std::string& campo, const qv::Value& v) {
            // Only the type column is coloured. Every other column gets an invalid QColor, which
            // stands for no choice of colour.
            if (!qv::equalsIgnoreCasePt(campo, "Tipo")) return QColor();
            // Compared trimmed and in capitals, so " Principal" and "PRINCIPAL" are both green.
            return qv::toUpperAscii(qv::trim(v.asString())) == "PRINCIPAL" ? QColor::fromRgba(0xFF008000)
                                                                          : QColor::fromRgba(0xFFFF0000);
        });
    try {
        CarregarFiltros("Empresa", false, false);
    } catch (const std::exception&) {
        // The list works without its search options.
    }
    try {
        TDmConfiguracao cfg;
        // When the read returns false, both flags keep the values they already had.
        if (cfg.Buscar("")) {
            // Only an exact "S" relaxes a check. A blank value, "N" or a small "s" gives false.
            PermitirEmpresaSemRestricao = cfg.ObterConfiguracao("PermitirEmpresaSemRestricao") == "S";
            PermitirEmpresaDuplicada = cfg.ObterConfiguracao("PermitirEmpresaDuplicada") == "S";
        }
    } catch (const std::exception&) {
        // Without the settings the stricter checks apply.
    }
    // Has to come after the settings are read. It takes back the required marks that the address
    // tab gave these five inputs, so that the save no longer demands them.
    if (PermitirEmpresaSemRestricao)
        for (QWidget* w : std::initializer_list<QWidget*>{edtEnderecoLogradouro, edtEnderecoNumero, edtEnderecoBairro,
                                                          edtEnderecoCidade, cbxEnderecoEstado})
            SetTag(w, 0);
}

// The handlers of the inputs and look-up buttons of the tabs.
void TfrmEmpresa::ligarEntradas()
{
    // Connects a button to a method without arguments. The button goes along to Executar, as it
    // does for the other command buttons of the screen.
    auto ligar = [this](TLabelClicavel* b, void (TfrmEmpresa::*f)()) {
        connect(b, &TLabelClicavel::clicked, this, [this, b, f] { Executar(b, [this, f] { (this->*f)(); }); });
    };
    ligar(btnInserirEnd, &TfrmEmpresa::btnInserirEndClick);
    ligar(btnExcluirEnd, &TfrmEmpresa::btnExcluirEndClick);
    ligar(lblbtnInserirEntrega, &TfrmEmpresa::lblbtnInserirEntregaClick);
    ligar(btnExcluirEndEntrega, &TfrmEmpresa::btnExcluirEndEntregaClick);
    ligar(btnConsultaCnpj, &TfrmEmpresa::ConsultarCnpj);
    connect(btnRota, &TLabelClicavel::clicked, this, [this] { Executar(btnRota, [this] { SelecionarRota(true); }); });
    connect(btnVendedor, &TLabelClicavel::clicked, this,
            [this] { Executar(btnVendedor, [this] { SelecionarVendedor(true); }); });
    connect(btnTabelaProduto, &TLabelClicavel::clicked, this,
            [this] { Executar(btnTabelaProduto, [this] { SelecionarTabelaProduto(true); }); });
    connect(btnEmpresaVinculada, &TLabelClicavel::clicked, this,
            [this] { Executar(btnEmpresaVinculada, [this] { SelecionarEmpresaVinculada(true); }); });
    // Runs f when the user leaves an input. editingFinished is also emitted when the cursor merely
    // passes through while a record is being viewed, and the selection methods put the row in edit
    // and may clear fields, hence the test for insert or edit.
    auto naSaida = [this](QLineEdit* e, std::function<void()> f) {
        connect(e, &QLineEdit::editingFinished, this, [this, f] {
            Executar(nullptr, [this, &f] {
                if (isEmInsersao || isEmEdicao) f();
            });
        });
    };
    // With false the code typed is looked up without opening a list; an unknown or blank code
    // clears the choice.
    naSaida(edtTabelaProduto_Ref, [this] { SelecionarTabelaProduto(false); });
    naSaida(edtEmpresaVinculada_Ref, [this] { SelecionarEmpresaVinculada(false); });
    naSaida(edtEntregaCep, [this] {
        // A delivery address is open for typing only while it is being inserted. At other times
        // the CEP is disabled and must not start a look-up that would write to a stored row.
        if (!edtEntregaCep->isEnabled()) return;
        ValidarCepEntrega(edtEntregaCep->text().toStdString());
        FocoNumeroDepois(GrupoEntrega());
    });
    // With true the selector may show its list; the same check with false is used during the save.
    ligarCidade(btnEnderecoCidade, [this] { return ValidarCidade(true); });
    // A city or state changed by hand is no longer the municipality whose code the address holds.
    for (const auto& grupo : {&TfrmEmpresa::GrupoPrincipal, &TfrmEmpresa::GrupoEntrega}) {
        // Blanks the municipality code while a record is being inserted or edited. The group is
        // rebuilt at each event from the member pointer, not kept from the time of connecting.
        const auto esquecer = [this, grupo] {
            if (!isEmInsersao && !isEmEdicao) return;
            CodigoGrupo((this->*grupo)(), "");
        };
        const TGrupoEndereco g = (this->*grupo)();
        // textEdited and activated are emitted for changes made by the user and not for setText or
        // setCurrentIndex. A look-up can therefore write the city and state without this handler
        // erasing the code that belongs to them.
        connect(g.Cidade, &QLineEdit::textEdited, this, esquecer);
        connect(g.Estado, &QComboBox::activated, this, esquecer);
    }
    ligarCidade(btnEntregaCidade, [this] { return ValidarCidadeEntrega(true); });
    connect(edtRota_Ref, &QLineEdit::editingFinished, this, [this] {
        Executar(nullptr, [this] {
            if (isEmInsersao || isEmEdicao) SelecionarRota(false);
        });
    });
    connect(edtVendedor_Ref, &QLineEdit::editingFinished, this, [this] {
        Executar(nullptr, [this] {
            if (isEmInsersao || isEmEdicao) SelecionarVendedor(false);
        });
    });
    // Clicking any row of the delivery list ends the typing of a new address and locks the inputs.
    connect(lvwEmpresaEntrega, &QTableView::clicked, this, [this] { Executar(nullptr, [this] { lvwEmpresaEntregaClick(); }); });
    connect(lvwEmpresaEndereco, &QTableView::clicked, this,
            [this](const QModelIndex& i) { Executar(nullptr, [this, i] { SelecionarEndereco(i.row()); }); });
    connect(edtEnderecoCep, &QLineEdit::editingFinished, this, [this] {
        Executar(nullptr, [this] {
            // Without this guard, leaving the CEP while viewing a record would run the look-up and
            // overwrite the stored street, district and city.
            if (!isEmInsersao && !isEmEdicao) return;
            ValidarCep(edtEnderecoCep->text().toStdString(), true);
            FocoNumeroDepois(GrupoPrincipal());
        });
    });
    connect(edtCpf, &QLineEdit::editingFinished, this, [this] { Executar(nullptr, [this] { edtCpfExit(); }); });
    // currentIndexChanged is also emitted when a record is loaded into the combos, so this handler
    // and the next one test for insert or edit themselves.
    connect(cbxReterIss, &QComboBox::currentIndexChanged, this, [this] { Executar(nullptr, [this] { cbxReterIssChange(); }); });
    connect(cbxInscEstadual, &QComboBox::currentIndexChanged, this,
            [this] { Executar(nullptr, [this] { cbxInscEstadualChange(); }); });
    // Any of the three combos triggers the same step, which brings the table of types back to the
    // type of the current record.
    for (QComboBox* c : {cbxTipo, cbxMesBase, cbxDiaVencimentoFiado})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Executar(nullptr, [this] { PosicionarTipoCliente(); }); });
    // Enter in the main city input does what the look-up button beside it does, message included.
    connect(edtEnderecoCidade, &QLineEdit::returnPressed, this, [this] {
        Executar(nullptr, [this] {
            const std::string m = ValidarCidade(true);
            if (!m.empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {m});
        });
    });
}

// A city look-up button: its check, with its message when it refuses.
void TfrmEmpresa::ligarCidade(TLabelClicavel* b, std::function<std::string()> f)
{
    // Connects a city button to a check that returns a message, or an empty text when there is
    // nothing to say. The check is copied into the connection because the caller passes a
    // temporary.
    connect(b, &TLabelClicavel::clicked, this, [this, b, f] {
        Executar(b, [this, &f] {
            const std::string m = f();
            if (!m.empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {m});
        });
    });
}

// Accessory buttons beside the list; "Carrinho Cliente" on the data tab.
void TfrmEmpresa::criarComandosAcessorios(TModoCriacao modo)
{
    btnMovimentacaoEmpresa = ComandoAcessorio(QStringLiteral("MovimentacaoEmpresa"), QStringLiteral("Movimento Empresa"));
    btnImportarPlanilha = ComandoAcessorio(QStringLiteral("ImportarPlanilha"), QStringLiteral("Importar Planilha Empresa"));
    btnUltimasVendas = ComandoAcessorio(QStringLiteral("UltimasVendas"), QStringLiteral("Ultimas Vendas"));
    // Decided once, from whether an import is installed at this moment.
    btnImportarPlanilha->parentWidget()->setVisible(static_cast<bool>(importacaoPlanilha()));
    // The two Create modes listed show the accessory panel. The mode used for pickers is not among
    // them, so a screen opened just to choose a company does not bring it up here.
    if (modo == TModoCriacao::Create || modo == TModoCriacao::CreateSemLinkDireto) {
        pnlAcessorio->show();
        setIsAcessorio(true);
    }
    connect(btnMovimentacaoEmpresa, &TLabelClicavel::clicked, this,
            [this] { Executar(btnMovimentacaoEmpresa, [this] { btnMovimentacaoEmpresaClick(); }); });
    connect(btnImportarPlanilha, &TLabelClicavel::clicked, this,
            [this] { Executar(btnImportarPlanilha, [this] { btnImportarPlanilhaClick(); }); });
    connect(btnUltimasVendas, &TLabelClicavel::clicked, this,
            [this] { Executar(btnUltimasVendas, [this] { lblbtnUltimasVendasClick(); }); });
    connect(btnCarrinho, &TLabelClicavel::clicked, this, [this] { Executar(btnCarrinho, [this] { btnCarrinhoClick(); }); });
}

// The embedded-mode commands, hidden until Zerar shows them.
void TfrmEmpresa::criarComandosEmbutidos()
{
    // Creates one command, returns its frame and label through the references, and leaves it
    // hidden and disabled. Zerar turns both on together when the screen is embedded.
    auto comando = [this](QFrame*& r, TLabelClicavel*& l, const char* nr, const char* nl, const char* texto) {
        auto b = CriarBotaoComando(pnlComandos, QString::fromLatin1(nr), QString::fromLatin1(nl), QString::fromUtf8(texto));
        r = b.rtg;
        l = b.lbl;
        // When the panel has no layout, the frame simply stays a child of it at its own position.
        if (auto* lay = pnlComandos->layout()) lay->addWidget(r);
        AjustarBotaoComando(r, false);
        r->setEnabled(false);
    };
    comando(btnInserirR, lblbtnInserirR, "btnInserirR", "lblbtnInserirR", "Inserir");
    comando(btnMovimento, lblbtnMovimento, "btnMovimento", "lblbtnMovimento", "Movimento");
    comando(btnUltimasVendasR, lblbtnUltimasVendasR, "btnUltimasVendasR", "lblbtnUltimasVendasR", "Ult. Vendas");
    connect(lblbtnInserirR, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnInserirR, [this] { lblbtnInserirRClick(); }); });
    connect(lblbtnMovimento, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnMovimento, [this] { lblbtnMovimentoClick(); }); });
    connect(lblbtnUltimasVendasR, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnUltimasVendasR, [this] { lblbtnUltimasVendasRClick(); }); });
}

// The quick-registration panel over the list.
void TfrmEmpresa::criarCadastroRapido()
{
    // A child of the form itself, placed in no layout. lblbtnInserirRClick gives it the size of
    // the form and raises it above the list each time it opens.
    rtgCadastroRapido = new QFrame(this);
    rtgCadastroRapido->setObjectName(QStringLiteral("rtgCadastroRapido"));
    rtgCadastroRapido->setAutoFillBackground(true);
    auto* fr = new QFormLayout(rtgCadastroRapido);
    // The inputs here get no required marks and are bound to no table. ValidarCadastroRapido
    // checks them and GravarCadastroRapido copies them into the rows.
    cbxRTipo = Combo(rtgCadastroRapido, "cbxRTipo", {});
    edtRCnpj = Entrada(rtgCadastroRapido, "edtRCnpj");
    edtRCpf = Entrada(rtgCadastroRapido, "edtRCpf");
    edtRRazaoSocial = Entrada(rtgCadastroRapido, "edtRRazaoSocial");
    edtRNomeFantasia = Entrada(rtgCadastroRapido, "edtRNomeFantasia");
    edtRRg = Entrada(rtgCadastroRapido, "edtRRg");
    cbxRInscEstadual = Combo(rtgCadastroRapido, "cbxRInscEstadual", {"", "Isento", "Não Contribuinte"});
    cbxRTipoConsumidor = Combo(rtgCadastroRapido, "cbxRTipoConsumidor", {"0 - Normal", "1 - Consumidor Final", "2 - Automático"});
    cbkRSimplesNacional = new QCheckBox(QStringLiteral("Simples Nacional"), rtgCadastroRapido);
    cbkRSimplesNacional->setObjectName(QStringLiteral("cbkRSimplesNacional"));
    edtRCep = Entrada(rtgCadastroRapido, "edtRCep");
    edtRLogradouro = Entrada(rtgCadastroRapido, "edtRLogradouro");
    edtRNumero = Entrada(rtgCadastroRapido, "edtRNumero");
    edtRComplemento = Entrada(rtgCadastroRapido, "edtRComplemento");
    edtRBairro = Entrada(rtgCadastroRapido, "edtRBairro");
    edtRCidade = Entrada(rtgCadastroRapido, "edtRCidade");
    cbxREstado = Combo(rtgCadastroRapido, "cbxREstado", {});
    for (const char* uf : kEstados) cbxREstado->addItem(QString::fromLatin1(uf));
    edtRContato = Entrada(rtgCadastroRapido, "edtRContato");
    edtRTelefone = Entrada(rtgCadastroRapido, "edtRTelefone");
    edtREmail = Entrada(rtgCadastroRapido, "edtREmail");
    lblbtnRGravar = Botao(rtgCadastroRapido, "lblbtnRGravar", QStringLiteral("Gravar"));
    lblbtnRCancelar = Botao(rtgCadastroRapido, "lblbtnRCancelar", QStringLiteral("Cancelar"));
    fr->addRow(QStringLiteral("Tipo"), cbxRTipo);
    btnRConsultaCnpj = Botao(rtgCadastroRapido, "btnRConsultaCnpj", QString());
    MostrarLupa(btnRConsultaCnpj);
    btnRCidade = Botao(rtgCadastroRapido, "btnRCidade", QString());
    MostrarLupa(btnRCidade);
    fr->addRow(QStringLiteral("CNPJ"), Linha(rtgCadastroRapido, {edtRCnpj, btnRConsultaCnpj}));
    fr->addRow(QStringLiteral("CPF"), edtRCpf);
    fr->addRow(QStringLiteral("Nome (Razão Social)"), edtRRazaoSocial);
    fr->addRow(QStringLiteral("Nome Fantasia"), edtRNomeFantasia);
    fr->addRow(QStringLiteral("RG"), edtRRg);
    fr->addRow(QStringLiteral("Inscrição Estadual"), cbxRInscEstadual);
    fr->addRow(QStringLiteral("Tipo Consumidor"), cbxRTipoConsumidor);
    fr->addRow(QString(), cbkRSimplesNacional);
    fr->addRow(QStringLiteral("CEP"), edtRCep);
    fr->addRow(QStringLiteral("Logradouro"), edtRLogradouro);
    fr->addRow(QStringLiteral("Número"), edtRNumero);
    fr->addRow(QStringLiteral("Complemento"), edtRComplemento);
    fr->addRow(QStringLiteral("Bairro"), edtRBairro);
    fr->addRow(QStringLiteral("Cidade"), Linha(rtgCadastroRapido, {edtRCidade, btnRCidade}));
    fr->addRow(QStringLiteral("Estado"), cbxREstado);
    fr->addRow(QStringLiteral("Contato"), edtRContato);
    fr->addRow(QStringLiteral("Telefone"), edtRTelefone);
    fr->addRow(QStringLiteral("Email"), edtREmail);
    fr->addRow(lblbtnRGravar, lblbtnRCancelar);
    rtgCadastroRapido->hide();
    connect(lblbtnRGravar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnRGravar, [this] { lblbtnRGravarClick(); }); });
    connect(lblbtnRCancelar, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnRCancelar, [this] { lblbtnRCancelarClick(); }); });
    // Pairs of input and handler name. The e-mail appears twice because it needs one handler for
    // keys and another for leaving the input.
    for (auto [e, h] : std::initializer_list<std::pair<QLineEdit*, const char*>>{
             {edtRCnpj, "edtCnpjKeyUp"}, {edtRCpf, "edtCpfKeyUp"}, {edtRCep, "edtCepKeyUp"},
             {edtRTelefone, "edtTelefoneKeyUp"}, {edtREmail, "edtEmailKeyDown"}, {edtREmail, "edtEmailExit"}})
        AnexarHandler(e, h);
    connect(btnRConsultaCnpj, &TLabelClicavel::clicked, this,
            [this] { Executar(btnRConsultaCnpj, [this] { ConsultarCnpjCadastroRapido(); }); });
    ligarCidade(btnRCidade, [this] { return ValidarCidadeCadastroRapido(true); });
    // The counterpart of the rule on the address tabs: a city or state changed by hand drops the
    // code. There is no row here, so the code sits in a member and no edit test is needed.
    connect(edtRCidade, &QLineEdit::textEdited, this, [this] { codMunicRapido_.clear(); });
    connect(cbxREstado, &QComboBox::activated, this, [this] { codMunicRapido_.clear(); });
    auto saidaRapido = [this](QLineEdit* e, void (TfrmEmpresa::*f)()) {
        connect(e, &QLineEdit::editingFinished, this, [this, f] { Executar(nullptr, [this, f] { (this->*f)(); }); });
    };
    saidaRapido(edtRCnpj, &TfrmEmpresa::edtRCnpjExit);
    saidaRapido(edtRCpf, &TfrmEmpresa::edtRCpfExit);
    saidaRapido(edtRTelefone, &TfrmEmpresa::edtRTelefoneExit);
    connect(edtRCep, &QLineEdit::editingFinished, this, [this] {
        Executar(nullptr, [this] {
            // Hiding the panel takes the focus from the CEP, and that loss of focus also emits
            // editingFinished. Without this test, cancelling could start a CEP look-up for a panel
            // that is gone.
            if (rtgCadastroRapido->isHidden()) return;
            ValidarCepCadastroRapido(edtRCep->text().toStdString());
            FocoNumeroDepois(GrupoRapido());
        });
    });
}

TfrmEmpresa::~TfrmEmpresa()
{
    // The tables belong to modules that this form owns through unique_ptr and that are destroyed
    // right after this body. Detaching the sources first keeps them from pointing at freed tables
    // during the rest of the teardown.
    bdsPadraoAux->SetDataSet(nullptr);
    bdsPadraoC->SetDataSet(nullptr);
    bdsPadrao->SetDataSet(nullptr);
}

void TfrmEmpresa::VincularCampos()
{
    // The company has no prefix; the two address bindings use the same table name and are told
    // apart by prefix and source. The method is also called after code has written straight to the
    // fields, so that the inputs take up the new values.
    VincularCamposEdicao(TDmEmpresa::kTabelaEmpresa, "", bdsPadrao);
    VincularCamposEdicao(TDmEmpresaEndereco::kTabela, "Endereco", bdsPadraoAux);
    VincularCamposEdicao(TDmEmpresaEndereco::kTabela, "Entrega", bdsPadraoC);
}

// Translates a column of the list into the name used in the filter. The names are tested before
// the type, so a date column falls to "dataCadastro" only if it is none of the three named ones.
// Names that need no translation go back unchanged, and the comparison is case sensitive.
std::string TfrmEmpresa::RetornarFiltroTabela(const std::string& campo, const std::string& tipo)
{
    if (campo == "id") return "referencia";
    if (campo == "razao") return "razaoSocial";
    if (campo == "nome") return "nomeFantasia";
    if (tipo == "DateTime") return "dataCadastro";
    return campo;
}

// The state given to new addresses. The configured value is trimmed and put in capitals, " sp "
// becoming "SP"; with no configuration or a blank value it is "AC", the first item of the list.
std::string TfrmEmpresa::EstadoPadrao() const
{
    const TConfigG* c = GetConfig();
    const std::string uf = c ? qv::toUpperAscii(qv::trim(c->Uf)) : std::string();
    return uf.empty() ? "AC" : uf;
}

// Opens or locks the delivery inputs as one block. They are opened in one place only, the
// insertion of a new delivery address.
void TfrmEmpresa::HabilitarEntrega(bool habilitar)
{
    for (QWidget* w : std::initializer_list<QWidget*>{edtEntregaCep, edtEntregaLogradouro, edtEntregaNumero,
                                                      edtEntregaComplemento, edtEntregaBairro, edtEntregaCidade,
                                                      edtEntregaContato, edtEntregaTelefone, edtEntregaEmail,
                                                      cbxEntregaEstado})
        w->setEnabled(habilitar);
    // Locked in both cases, since a row of this tab has a single possible type.
    cbxEntregaTipo->setEnabled(false);
}

void TfrmEmpresa::ConfigurarCamposVisualizacao(bool Visualizar)
{
    btnInserirEnd->setEnabled(!Visualizar);
    btnExcluirEnd->setEnabled(!Visualizar);
    lblbtnInserirEntrega->setEnabled(!Visualizar);
    // With false nothing is looked up; the call just settles which address inputs are open. If the
    // CEP input is disabled, as when the base class has locked the form, it returns without
    // opening the others.
    ValidarCep(edtEnderecoCep->text().toStdString(), false);
    cbxEnderecoTipo->setEnabled(false);
    HabilitarEntrega(false);
    edtUltimoReajuste->setEnabled(false);
}

// Refills the type combo and selects the type of the current record. It reads that type from the
// row, so the row's Tipo must be set before the call.
void TfrmEmpresa::CarregarTiposCliente()
{
    try {
        DmTipoCliente->Buscar("");
    } catch (const std::exception&) {
        // Without types the list offers "Cliente" and "Fornecedor".
    }
    const std::string atual = DataSet() && DataSet()->active() ? DataSet()->field("Tipo").asString() : std::string();
    // Clearing and refilling would emit currentIndexChanged several times and run
    // PosicionarTipoCliente, which walks the very table this loop is reading.
    cbxTipo->blockSignals(true);
    cbxTipo->clear();
    int pos = 0;
    qv::MemTable& t = DmTipoCliente->Tabela();
    if (t.active())
        for (t.first(); !t.eof(); t.next()) {
            const std::string d = t.field("Descricao").asString();
            // Taken before the item is added, so the count is the index the item is about to get:
            // with two items already there, a match is stored as 2.
            if (d == atual) pos = cbxTipo->count();
            cbxTipo->addItem(QString::fromStdString(d));
        }
    // A shop without types of its own keeps its customers and its suppliers (those an XML import
    // registers) apart by these two.
    if (cbxTipo->count() == 0)
        for (const QString& tipo : {QStringLiteral("Cliente"), QStringLiteral("Fornecedor")}) {
            if (tipo.toStdString() == atual) pos = cbxTipo->count();
            cbxTipo->addItem(tipo);
        }
    // A type that is no longer on the list leaves pos at 0, and the combo shows its first item.
    if (pos >= cbxTipo->count()) pos = 0;
    cbxTipo->setCurrentIndex(pos);
    cbxTipo->blockSignals(false);
}

// Called once, when the screen is built, so a payment form registered later appears in a newly
// created screen. The blank first item allows for no default at all.
void TfrmEmpresa::CarregarFormasPagamento()
{
    cbxTipoDocumentoPadrao->clear();
    cbxTipoDocumentoPadrao->addItem(QString());
    TDmTipoDocumento dm;
    try {
        dm.Buscar("");
    } catch (const std::exception&) {
        return;   // the read has shown its message; only the empty choice is offered, the stored one stays
    }
    qv::MemTable& t = dm.Tabela();
    if (!t.active()) return;
    for (t.first(); !t.eof(); t.next()) {
        const std::string d = qv::trim(t.field("Descricao").asString());
        // Active forms only, whatever the capitals of the status. The trimmed copy serves to skip
        // blank descriptions; the item itself keeps the text as stored, so that it still equals
        // the value saved in a company.
        if (!d.empty() && qv::toUpperAscii(t.field("Status").asString()) == "ATIVO")
            cbxTipoDocumentoPadrao->addItem(QString::fromStdString(t.field("Descricao").asString()));
    }
}

// Loads both address tables for one company; 0 means a record being inserted. The steps are: read,
// move delivery rows out of the main table, put a main row in edit, then read the delivery
// addresses into their own table. Failed reads do not stop the screen from opening.
void TfrmEmpresa::CarregarEnderecos(std::int64_t empresa)
{
    try {
        DmEmpresaEndereco->Buscar("codEmpresa=" + std::to_string(empresa));
    } catch (const std::exception& e) {
        TFuncoesApoioSistema::GravarLogLocal(std::string("TfrmEmpresa.CarregarEnderecos: ") + e.what());
        // For a new record there are no stored addresses to worry about, so the failure goes to
        // the log and the user is not interrupted.
        if (empresa != 0)
            TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                    {std::string("Os endereços deste cadastro não foram lidos do servidor (") + e.what() +
                                     "). Os que já estão gravados continuam no cadastro: abra-o de novo para vê-los."});
    }
    qv::MemTable& a = Enderecos();
    if (!a.active()) a.open();
    // The delivery addresses have their own tab; a read that brings them along leaves them there.
    for (a.first(); !a.eof();) {
        // Either mark is enough to make a row a delivery address. The loop has no step of its own:
        // after remove() the following row has become the current one, so next() is called only
        // for rows that stay. Advancing in both cases would pass over the second of two
        // neighbouring delivery rows.
        if (qv::toUpperAscii(a.field("Status").asString()) == "ENTREGA" || a.field("Tipo").asString() == "Entrega")
            a.remove();
        else
            a.next();
    }
    // A new company starts with one "Principal" row already in insert, so the address tab can be
    // typed in at once.
    if (empresa == 0) {
        EmEdicao(a);
        a.field("Tipo").setAsString("Principal");
        // Filled only when blank, so a state the row already has is kept.
        if (qv::trim(a.field("Estado").asString()).empty()) a.field("Estado").setAsString(EstadoPadrao());
    } else if (a.recordCount() > 0) {
        // The first row goes to edit so that the bound inputs have a row to write to. A company
        // with no stored address is left with an empty table.
        a.first();
        a.edit();
    }
    try {
        DmEmpresaEntrega->BuscarEntrega("codEmpresa=" + std::to_string(empresa) + "&status=entrega");
    } catch (const std::exception& ex) {
        // The tab would look like a customer without delivery addresses: the user is told it is
        // not so. Nothing stored is deleted by saving (only new delivery addresses are sent).
        if (empresa != 0)
            TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                    {std::string("Os endereços de entrega deste cadastro não foram lidos do servidor (") +
                                     ex.what() + "). Os que já estão gravados continuam no cadastro: abra-o de novo para vê-los."});
    }
    qv::MemTable& e = Entregas();
    if (!e.active()) e.open();
    // Positioned but not put in edit: stored delivery addresses are shown here and not changed.
    if (empresa != 0 && e.recordCount() > 0) e.first();
}

// Prepares the form each time a record is opened, for insert, edit or view. The order inside
// counts: defaults go to the row first, then the addresses are loaded, then the types, and the
// inputs that look-ups may have closed are opened last.
void TfrmEmpresa::AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando)
{
    AnexarHandler(edtCnpj, "edtCnpjKeyUp");
    AnexarHandler(edtCnpj, "edtCnpjExit");
    AnexarHandler(edtCpf, "edtCpfKeyUp");
    AnexarHandler(edtCpf, "edtCpfExit");
    AnexarHandler(edtEnderecoCep, "edtCepKeyUp");
    AnexarHandler(edtEnderecoTelefone, "edtTelefoneKeyUp");
    AnexarHandler(edtEnderecoTelefone, "edtTelefoneExit");
    AnexarHandler(edtEnderecoEmail, "edtEmailKeyDown");
    AnexarHandler(edtEnderecoEmail, "edtEmailExit");
    AnexarHandler(edtEmail, "edtEmailKeyDown");
    AnexarHandler(edtEmail, "edtEmailExit");
    lblbtnInserirEntrega->setEnabled(true);
    cbxEnderecoTipo->setEnabled(false);
    HabilitarEntrega(false);
    qv::MemTable* t = DataSet();
    if (inserindo) {
        // These defaults go to the row and not to the inputs, so they are saved even if the user
        // never visits the inputs concerned.
        t->field("Status").setAsString("Ativo");
        t->field("DataCadastro").setAsDateTime(qv::now());
        t->field("Tipo").setAsString("Cliente");
        t->field("InscEstadual").setAsString("Isento");
        t->field("DataNascimento").clear();   // nobody is born on the day of their registration
        // The current month in two digits, which is also the form of the items of cbxMesBase.
        t->field("MesBase").setAsString(qv::formatDateTime("mm", qv::now()));
        t->field("UltimoReajuste").setAsDateTime(qv::now());
        // Taken from the combos by position, so that the stored text is exactly one of the items:
        // here "2 - Automático" and, on the next line, "0 - Não se aplica".
        t->field("TipoConsumidor").setAsString(cbxTipoConsumidor->itemText(2).toStdString());
        t->field("PresencaConsumidor").setAsString(cbxPresencaConsumidor->itemText(0).toStdString());
        CarregarEnderecos(0);
    } else {
        CarregarEnderecos(t->field("Referencia").asInteger());
    }
    // Comes after the default "Cliente" has been written, because the combo selects whatever type
    // the row holds at this point.
    CarregarTiposCliente();
    // The box is no bound input (its name is not the field's): it shows the record's own value,
    // ticked for "S", never the state the last record left it in.
    ckbSimples->setChecked(qv::toUpperAscii(qv::trim(t->field("Simples").asString())) == "S");
    ckbSimples->setEnabled(!visualizando);
    tbcDados->setCurrentIndex(0);   // what is typed first goes to "Dados", whatever tab was used last
    // The address inputs a look-up closed for the last record open again for this one's address.
    if (!visualizando) ValidarCep(Enderecos().field("Cep").asString(), false);
    if (editando) {
        // Records with blank values get the same defaults as new ones, but only when edited;
        // viewing leaves the fields blank.
        if (qv::trim(t->field("Status").asString()).empty()) t->field("Status").setAsString("Ativo");
        if (qv::trim(t->field("TipoConsumidor").asString()).empty())
            t->field("TipoConsumidor").setAsString("2 - Automático");
        if (qv::trim(t->field("PresencaConsumidor").asString()).empty())
            t->field("PresencaConsumidor").setAsString("0 - Não se aplica");
    }
    if (editando || visualizando) {
        const std::string status = t->field("StatusVendedor").asString();
        // A seller counts as inactive when the record has one and the status is anything but
        // "ATIVO", a blank status included. The description then shows the status in brackets, as
        // in "Nome (Inativo)", in red.
        const bool inativo = t->field("Vendedor_Ref").asInteger() > 0 && qv::toUpperAscii(status) != "ATIVO";
        if (inativo)
            t->field("DescricaoVendedor").setAsString(t->field("DescricaoVendedor").asString() + " (" + status + ")");
        // Both colours are set explicitly, because the input keeps the style of the record shown
        // before.
        edtDescricaoVendedor->setStyleSheet(inativo ? QStringLiteral("color: #FF0000") : QStringLiteral("color: #000000"));
    }
}

// Adds an address to the main tab, which holds at most one "Principal" and one "Cobrança". The
// type is not asked for: it follows from what the table already has.
void TfrmEmpresa::btnInserirEndClick()
{
    qv::MemTable& a = Enderecos();
    if (!a.active()) a.open();
    // Ends a pending insert or edit first, so that a row still being typed is counted by the loop
    // below.
    a.checkBrowseMode();
    bool principal = false, cobranca = false;
    // The loop leaves the table past its last row. Remembering the position lets a refusal return
    // the user to the address being viewed; on an empty table there is no position to go back to.
    const auto atual = a.recNo();
    for (a.first(); !a.eof(); a.next()) {
        const std::string tipo = a.field("Tipo").asString();
        principal = principal || tipo == "Principal";
        cobranca = cobranca || tipo == "Cobrança";
    }
    if (atual > 0) a.moveTo(atual);
    if (principal && cobranca) {
        TExibirMensagem::Exibir(this, "Alerta#Permitido somente um endereço de \"Principal\" e um de \"Cobrança\".");
        return;
    }
    a.append();
    // With a "Principal" present the new row is "Cobrança". With none, or with just a "Cobrança",
    // it is "Principal", so the obligatory type is the one that gets filled in.
    a.field("Tipo").setAsString(principal ? "Cobrança" : "Principal");
    a.field("Estado").setAsString(EstadoPadrao());
}

// Moves the form to the address clicked in the list. The pending row is ended before the move, and
// the new one goes to edit only when the record itself is being inserted or edited.
void TfrmEmpresa::SelecionarEndereco(int linha)
{
    qv::MemTable& a = Enderecos();
    if (!a.active() || linha < 0 || linha >= a.recordCount()) return;
    a.checkBrowseMode();
    // The list counts rows from 0 and the table from 1, so a click on list row 0 goes to record 1.
    if (!a.moveTo(linha + 1)) return;
    if (isEmEdicao || isEmInsersao) a.edit();
    // The type stays fixed: "Principal" and "Cobrança" are what the row is.
    cbxEnderecoTipo->setEnabled(false);
    // A look-up for the address shown before may have closed some inputs. Passing false opens them
    // again without looking anything up.
    if (isEmEdicao || isEmInsersao) ValidarCep(a.field("Cep").asString(), false);
}

void TfrmEmpresa::btnExcluirEndClick()
{
    qv::MemTable& a = Enderecos();
    if (!a.active()) return;
    // Judged by the current row, which is the one shown in the inputs. The main address can be
    // changed but not removed.
    if (a.field("Tipo").asString() == "Principal") {
        TExibirMensagem::Exibir(this, "Alerta#Endereço \"Principal\" Obrigatório. Não pode ser excluído.");
        return;
    }
    // A row still in insert has not entered the table yet, so it is cancelled; an existing row is
    // removed.
    if (a.state() == State::Insert) a.cancel();
    else if (!a.isEmpty()) a.remove();
    // Both branches leave the table in insert or edit, so that the bound inputs have a row to
    // write to after the deletion.
    if (a.isEmpty()) a.append();
    else {
        a.first();
        a.edit();
    }
}

// Starts a new delivery address and opens the inputs for it. The insert button stays off until a
// row is clicked or the address is deleted, so one address is typed at a time.
void TfrmEmpresa::lblbtnInserirEntregaClick()
{
    qv::MemTable& e = Entregas();
    if (!e.active()) e.open();
    e.checkBrowseMode();
    e.append();
    // Tipo must not be blank, or Gravar passes over the row. The status is the mark by which
    // CarregarEnderecos recognises a delivery address when it reads the addresses back.
    e.field("Tipo").setAsString("Entrega");
    e.field("Status").setAsString("Entrega");
    e.field("Estado").setAsString(EstadoPadrao());
    lblbtnInserirEntrega->setEnabled(false);
    HabilitarEntrega(true);
}

// Ends the typing of a new delivery address: the inputs close and another address can be inserted.
// Stored delivery addresses are therefore read-only on this screen.
void TfrmEmpresa::lvwEmpresaEntregaClick()
{
    lblbtnInserirEntrega->setEnabled(true);
    HabilitarEntrega(false);
}

// Works like the deletion on the main tab, but with no obligatory type and no replacement row,
// since a company may have no delivery address.
void TfrmEmpresa::btnExcluirEndEntregaClick()
{
    qv::MemTable& e = Entregas();
    if (!e.active()) return;
    if (e.state() == State::Insert) e.cancel();
    else if (!e.isEmpty()) e.remove();
    lblbtnInserirEntrega->setEnabled(true);
    HabilitarEntrega(false);
}

// Bundles the inputs, the table and the messages of one address form for the shared routines. The
// values are given by position, so their order must follow the struct. The flag after the table is
// TravarSempre: false here, so the inputs are locked only right after a look-up and not when an
// address is merely shown.
TfrmEmpresa::TGrupoEndereco TfrmEmpresa::GrupoPrincipal()
{
    return {edtEnderecoCep, edtEnderecoLogradouro, edtEnderecoNumero, edtEnderecoComplemento, edtEnderecoBairro,
            edtEnderecoCidade, edtEnderecoTelefone, cbxEnderecoEstado, &Enderecos(), false,
            "Cidade inválida. Consulte lista de cidades.", "Cidade/Estado inválido. Consulte lista de cidades/estados."};
}

// Same layout for the delivery tab, with TravarSempre true: inputs filled from a CEP are locked
// whichever way the check was called.
TfrmEmpresa::TGrupoEndereco TfrmEmpresa::GrupoEntrega()
{
    return {edtEntregaCep, edtEntregaLogradouro, edtEntregaNumero, edtEntregaComplemento, edtEntregaBairro,
            edtEntregaCidade, edtEntregaTelefone, cbxEntregaEstado, &Entregas(), true,
            "Cídade inválida. Consulte lista de cidades.", "Cídade/Estado inválido. Consulte lista de cidades/estados."};
}

// The quick panel has no table behind it, so the row pointer is null and the shared routines write
// to the inputs alone. The municipality code, which has no input, goes to codMunicRapido_ through
// the last pointer.
TfrmEmpresa::TGrupoEndereco TfrmEmpresa::GrupoRapido()
{
    return {edtRCep,    edtRLogradouro, edtRNumero, edtRComplemento, edtRBairro, edtRCidade, edtRTelefone, cbxREstado, nullptr,
            true,       "Cídade inválida. Consulte lista de cidades.", "Cídade/Estado inválido. Consulte lista de cidades/estados.",
            &codMunicRapido_};
}

// Stores the municipality code wherever the group keeps it: the member behind Codigo, the
// Cod_Munic field of the row, or both if both exist. An empty code means that the city has yet to
// be matched to a municipality.
void TfrmEmpresa::CodigoGrupo(const TGrupoEndereco& g, const std::string& codigo)
{
    if (g.Codigo) *g.Codigo = codigo;
    // Tables without this field are accepted and simply keep no code. A closed table is also left
    // alone and not opened just to hold one.
    if (!g.Linha || !g.Linha->active() || !TemCampo(g.Linha, "Cod_Munic")) return;
    EmEdicao(*g.Linha);
    g.Linha->field("Cod_Munic").setAsString(codigo);
}

// Writes a value to the row and to the input together, so that what is seen and what is saved
// agree. For the quick panel only the input is written.
void TfrmEmpresa::EscreverGrupo(const TGrupoEndereco& g, QLineEdit* e, const char* campo, const std::string& valor)
{
    if (g.Linha) {
        EmEdicao(*g.Linha);
        g.Linha->field(campo).setAsString(valor);
    }
    e->setText(QString::fromStdString(valor));
}

void TfrmEmpresa::EstadoGrupo(const TGrupoEndereco& g, const std::string& uf)
{
    int escolhido = -1;   // the last equal item wins
    for (int i = 0; i < g.Estado->count(); ++i)
        if (qv::toUpperAscii(g.Estado->itemText(i).toStdString()) == qv::toUpperAscii(qv::trim(uf))) escolhido = i;
    // An unknown or blank state changes neither the combo nor the row. On a match the row receives
    // the item's own spelling, so "sp " ends up as "SP".
    if (escolhido < 0) return;
    g.Estado->setCurrentIndex(escolhido);
    if (g.Linha) {
        EmEdicao(*g.Linha);
        g.Linha->field("Estado").setAsString(g.Estado->itemText(escolhido).toStdString());
    }
}

// After a CEP look-up, takes the user to the number, the next thing to type. If the street is
// still empty the focus goes where the user sent it.
void TfrmEmpresa::FocoNumeroDepois(const TGrupoEndereco& g)
{
    if (g.Logradouro->text().trimmed().isEmpty()) return;
    // Queued, because this runs while the CEP input is losing the focus; set directly, the focus
    // could be taken again by the move still in progress. The QPointer covers an input destroyed
    // before the queued call is delivered.
    QMetaObject::invokeMethod(g.Numero, [e = QPointer<QLineEdit>(g.Numero)] {
        if (e) e->setFocus();
    }, Qt::QueuedConnection);
}

// Does two jobs for any address group. With preencher it looks the CEP up and fills street,
// district, city, state and code. Then, in both cases, it decides which of those inputs the user
// may change. With preencher false no service is called.
void TfrmEmpresa::ValidarCepGrupo(const TGrupoEndereco& g, const std::string& Cep, bool preencher)
{
    bool temCep = !Digitos(Cep).empty();
    if (preencher && temCep) {
        try {
            const TEnderecoCep e = ConsultaCadastro().BuscarCep(Cep);
            // An answer without a city is treated like a failed look-up, by jumping to the handler
            // below before anything has been written.
            if (qv::trim(e.Cidade).empty()) throw std::runtime_error("CEP desconhecido");
            EscreverGrupo(g, g.Logradouro, "Logradouro", TFuncoesApoio::TratarStringCompleto(e.Logradouro));
            EscreverGrupo(g, g.Bairro, "Bairro", TFuncoesApoio::TratarStringCompleto(e.Bairro));
            EscreverGrupo(g, g.Cidade, "Cidade", TFuncoesApoio::TratarStringCompleto(e.Cidade));
            EstadoGrupo(g, e.Uf);
            // Written after the city and state it belongs to, so the group never pairs the new
            // code with the old city once this block is done.
            CodigoGrupo(g, qv::trim(TFuncoesApoio::SoNumero(e.CodigoMunicipio)));
        } catch (const std::exception&) {
            // The user is told, and clearing temCep sends the code below to the branch that opens
            // the inputs, so the address can be typed by hand.
            TFuncoesApoioTela::AvisarCepSemEndereco(this, Cep);
            temCep = false;
        }
    } else if (preencher) {
        temCep = false;
    }
    // A disabled CEP means the whole group is closed, for viewing or because no delivery address
    // is being typed. Opening the other inputs here would break that.
    if (!g.Cep->isEnabled()) return;
    // The inputs the look-up filled stay as it filled them.
    if (temCep && (preencher || g.TravarSempre)) {
        // An input is locked when the look-up filled it and left open when it is blank. A CEP that
        // answers with city and state but no street, for instance, locks those two and lets street
        // and district be typed.
        g.Cidade->setEnabled(g.Cidade->text().trimmed().isEmpty());
        g.Logradouro->setEnabled(g.Logradouro->text().trimmed().isEmpty());
        g.Bairro->setEnabled(g.Bairro->text().trimmed().isEmpty());
        g.Estado->setEnabled(g.Estado->currentText().trimmed().isEmpty());
        g.Logradouro->setReadOnly(!g.Logradouro->text().trimmed().isEmpty());
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{g.Cidade, g.Logradouro, g.Bairro, g.Estado}) w->setEnabled(true);
        g.Logradouro->setReadOnly(false);
    }
}

// The main tab lets the caller choose between looking up and just resetting the inputs; the two
// wrappers below it always look up.
void TfrmEmpresa::ValidarCep(const std::string& Cep, bool preencher) { ValidarCepGrupo(GrupoPrincipal(), Cep, preencher); }
void TfrmEmpresa::ValidarCepEntrega(const std::string& Cep) { ValidarCepGrupo(GrupoEntrega(), Cep, true); }
void TfrmEmpresa::ValidarCepCadastroRapido(const std::string& Cep) { ValidarCepGrupo(GrupoRapido(), Cep, true); }

// Fills the company and its main address from the CNPJ typed. Nothing is changed until the user
// has confirmed and an answer with a company name has arrived; after that, what was typed in those
// fields is replaced.
void TfrmEmpresa::ConsultarCnpj()
{
    const std::string cnpj = qv::trim(TFuncoesApoio::SoNumero(edtCnpj->text().toStdString()));
    if (cnpj.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Preencha o CNPJ para consulta dados da empresa.");
        return;
    }
    // Asked before the query, because the answer overwrites names, CNAE and address.
    if (TExibirMensagem::Exibir(this, "Confirma#Confirma alteração de dados da empresa pelo CNPJ?") != mrSim) return;
    TLoading::Show(this, QStringLiteral("Consultando CNPJ..."));
    // Hides the waiting notice from its destructor, so it goes away on the early return, at the
    // normal end and after an exception alike.
    struct Fim {
        ~Fim() { TLoading::Hide(); }
    } fim;
    try {
        const TDadosCnpj d = ConsultaCadastro().ConsultarCnpj(cnpj);
        // An answer without a company name is taken as no data, and the function leaves before the
        // tables are put in edit.
        if (qv::trim(d.RazaoSocial).empty()) {
            SemDadosCnpj(this);
            return;
        }
        qv::MemTable* t = DataSet();
        qv::MemTable& a = Enderecos();
        // Both rows are put in edit before the first write. The address table may be empty at this
        // point, in which case it gets a row.
        EmEdicao(*t);
        EmEdicao(a);
        t->field("RazaoSocial").setAsString(TFuncoesApoio::TratarStringCompleto(d.RazaoSocial));
        t->field("NomeFantasia").setAsString(TFuncoesApoio::TratarStringCompleto(d.NomeFantasia));
        t->field("Cnae").setAsString(d.Cnae);
        PreencherEnderecoCnpj(GrupoPrincipal(), d);
        // The e-mail is blanked and not carried over from the address that has just been replaced.
        a.field("Email").setAsString("");
        // The names and the CNAE were written to the fields alone, so the inputs are bound again
        // to show them.
        VincularCampos();
        TExibirMensagem::Exibir(this, "Alerta#A Consulta de CNPJ não preenhe a INSCRIÇÃO ESTADUAL. Verificar Conteúdo "
                                      "desta Inscrição Estadual.");
        edtCpf->setFocus();
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Consultar CNPJ.\r<S1>", {e.what()});
    }
}

// The same look-up for the quick panel. No row exists at this stage, so the answer goes to the
// inputs and reaches the tables later, through GravarCadastroRapido.
void TfrmEmpresa::ConsultarCnpjCadastroRapido()
{
    const std::string cnpj = qv::trim(TFuncoesApoio::SoNumero(edtRCnpj->text().toStdString()));
    if (cnpj.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Preencha o CNPJ para consulta dados da empresa.");
        return;
    }
    if (TExibirMensagem::Exibir(this, "Confirma#Confirma alteração de dados da empresa pelo CNPJ?") != mrSim) return;
    try {
        const TDadosCnpj d = ConsultaCadastro().ConsultarCnpj(cnpj);
        if (qv::trim(d.RazaoSocial).empty()) {
            SemDadosCnpj(this);
            return;
        }
        edtRRazaoSocial->setText(QString::fromStdString(TFuncoesApoio::TratarStringCompleto(d.RazaoSocial)));
        edtRNomeFantasia->setText(QString::fromStdString(TFuncoesApoio::TratarStringCompleto(d.NomeFantasia)));
        PreencherEnderecoCnpj(GrupoRapido(), d);
        TExibirMensagem::Exibir(this, "Alerta#A Consulta de CNPJ não preenhe a INSCRIÇÃO ESTADUAL. Verificar Conteúdo "
                                      "desta Inscrição Estadual.");
        edtRCpf->setFocus();
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Consultar CNPJ.\r<S1>", {e.what()});
    }
}

// Copies the address part of a CNPJ answer into a group. Fields that are blank in the answer blank
// the inputs too, so no part of the previous address is left mixed with the new one; the state is
// the exception and stays when the answer has no known one.
void TfrmEmpresa::PreencherEnderecoCnpj(const TGrupoEndereco& g, const TDadosCnpj& d)
{
    auto limpo = [](const std::string& s) { return TFuncoesApoio::TratarStringCompleto(s); };
    // The kind of street and its name arrive apart and are joined with a space; trimming removes
    // the leading space when the kind is blank.
    EscreverGrupo(g, g.Logradouro, "Logradouro", limpo(qv::trim(d.TipoLogradouro + " " + d.Logradouro)));
    EscreverGrupo(g, g.Numero, "Numero", limpo(d.Numero));
    EscreverGrupo(g, g.Complemento, "Complemento", limpo(d.Complemento));
    EscreverGrupo(g, g.Bairro, "Bairro", limpo(d.Bairro));
    EscreverGrupo(g, g.Cidade, "Cidade", limpo(d.Municipio));
    EstadoGrupo(g, qv::toUpperAscii(d.Uf));
    // The look-up names the city without its code: the save's check finds it (never the code of
    // the city the address held before).
    CodigoGrupo(g, "");
    // Eight digits, a leading zero restored: "01310-100".
    std::string cep = TFuncoesApoio::SoNumero(d.Cep);
    // A CEP kept as a number loses its leading zero: "1310100" has seven digits, gets one zero in
    // front and is then split five and three. A blank CEP stays blank, and one longer than eight
    // digits is written without the hyphen.
    if (!cep.empty() && cep.size() < 8) cep.insert(0, 8 - cep.size(), '0');
    EscreverGrupo(g, g.Cep, "Cep", cep.size() == 8 ? cep.substr(0, 5) + "-" + cep.substr(5) : cep);
    EscreverGrupo(g, g.Telefone, "Telefone", TFuncoesApoio::MascaraTelefoneStr(d.Telefone));
}

// A CPF belongs to a person, so leaving the input with one filled in sets the state registration
// to "Não Contribuinte" and the consumer type to "1 - Consumidor Final". Choices made earlier in
// those combos are replaced.
void TfrmEmpresa::edtCpfExit()
{
    if (Digitos(edtCpf->text().toStdString()).empty() || (!isEmInsersao && !isEmEdicao)) return;
    try {
        qv::MemTable* t = DataSet();
        EmEdicao(*t);
        // written to the row here: the combos' own change handlers would take the focus from the
        // input the user is moving to (the name typed next would land in a combo)
        const QSignalBlocker b1(cbxInscEstadual), b2(cbxTipoConsumidor);
        // With the signals blocked, cbxInscEstadualChange does not run, so each combo change is
        // followed by an explicit write to the field. Index and itemText must name the same item
        // in each pair.
        cbxInscEstadual->setCurrentIndex(2);
        t->field("InscEstadual").setAsString(cbxInscEstadual->itemText(2).toStdString());
        cbxTipoConsumidor->setCurrentIndex(1);
        t->field("TipoConsumidor").setAsString(cbxTipoConsumidor->itemText(1).toStdString());
    } catch (const std::exception&) {
        // The inputs show the choice; the row keeps what it had.
    }
}

// Refuses to withhold ISS for a company without a municipal registration. The registration is read
// from the row, not from the input.
void TfrmEmpresa::cbxReterIssChange()
{
    if (!isEmInsersao && !isEmEdicao) return;
    if (qv::trim(DataSet()->field("InscMunicipal").asString()).empty() &&
        qv::toUpperAscii(cbxReterIss->currentText().trimmed().toStdString()) == "SIM") {
        TExibirMensagem::Exibir(this, "Alerta#Empresa sem Inscrição Municipal não pode reter ISS.");
        // Going back to "Não" calls this handler again; the second call finds a text other than
        // "SIM" and ends there, so the message appears once.
        cbxReterIss->setCurrentIndex(0);
    }
}

// Copies a choice from the list to the row. A registration number typed into the combo changes no
// index while it is being typed, so it is ValidarGravacao that stores it.
void TfrmEmpresa::cbxInscEstadualChange()
{
    if ((!isEmInsersao && !isEmEdicao) || cbxInscEstadual->currentIndex() < 0) return;
    qv::MemTable* t = DataSet();
    EmEdicao(*t);
    t->field("InscEstadual").setAsString(cbxInscEstadual->currentText().toStdString());
}

// Leaves the table of customer types standing on the type of the current company. The walk stops
// at the first equal description and returns with the table on that row; when none matches, the
// table goes to its first row.
void TfrmEmpresa::PosicionarTipoCliente()
{
    if (cbxTipo->currentIndex() < 0 || !DmTipoCliente) return;
    qv::MemTable& tipos = DmTipoCliente->Tabela();
    qv::MemTable* t = DataSet();
    if (!tipos.active() || !t || !t->active()) return;
    const std::string tipo = t->field("Tipo").asString();
    for (tipos.first(); !tipos.eof(); tipos.next())
        if (tipos.field("Descricao").asString() == tipo) return;
    tipos.first();
}

// Checks the city and state of a group against the municipalities and stores the official name,
// code and state. The result is a message for the user. An empty one means there is nothing to
// report, which covers both an accepted city and a selector that returned false, where the focus
// just goes back to the city.
std::string TfrmEmpresa::ValidarCidadeGrupo(const TGrupoEndereco& g, bool mostrar)
{
    TMunicipioEscolhido m;
    const std::string cidade = g.Cidade->text().trimmed().toStdString();
    const std::string uf = g.Estado->currentText().toStdString();
    if (!SeletorMunicipio().Selecionar(this, cidade, uf, mostrar, m)) {
        g.Cidade->setFocus();
        return {};
    }
    if (!mostrar) {
        // Without a list on show the user has not confirmed the match, so the name found must
        // equal the name typed, capitals apart. With the list, the chosen name replaces the typed
        // one.
        if (qv::toUpperAscii(cidade) != qv::toUpperAscii(m.Nome)) {
            g.Cidade->setFocus();
            return g.CidadeInvalida;
        }
        // Several states may have a city of the same name. The typed state is refused when it
        // differs from the one found and is not among the states listed for that name; with no
        // such list there is nothing to refuse it by.
        if (uf != m.Uf && !m.UfsDoNome.empty() &&
            std::find(m.UfsDoNome.begin(), m.UfsDoNome.end(), uf) == m.UfsDoNome.end()) {
            g.Estado->setFocus();
            return "Estado inválido. Consulte lista de estados para esta cidade.";
        }
    }
    if (g.Linha) EmEdicao(*g.Linha);
    // A blank name from the selector does not wipe the city already typed.
    if (!m.Nome.empty()) EscreverGrupo(g, g.Cidade, "Cidade", m.Nome);
    // The code is the chosen municipality's, never one an earlier CEP look-up left.
    CodigoGrupo(g, qv::trim(TFuncoesApoio::SoNumero(m.Codigo)));
    // Name and code have been stored by now; a municipality without a state still sends the user
    // back to the city with a message.
    if (qv::trim(m.Uf).empty()) {
        g.Cidade->setFocus();
        return g.CidadeEstadoInvalido;
    }
    EstadoGrupo(g, m.Uf);
    return {};
}

std::string TfrmEmpresa::ValidarCidade(bool mostrar) { return ValidarCidadeGrupo(GrupoPrincipal(), mostrar); }
std::string TfrmEmpresa::ValidarCidadeEntrega(bool mostrar) { return ValidarCidadeGrupo(GrupoEntrega(), mostrar); }
std::string TfrmEmpresa::ValidarCidadeCadastroRapido(bool mostrar) { return ValidarCidadeGrupo(GrupoRapido(), mostrar); }

// Checks the full form before a save and returns the reason for refusal, or an empty text. Most
// checks run only while no reason has been found, so the user sees one at a time. On the way it
// ends the pending address edits, completes municipality codes and finally puts the rows back in
// edit.
std::string TfrmEmpresa::ValidarGravacao()
{
    qv::MemTable* t = DataSet();
    // Passed on with the duplicate queries as the record under edit; the quick form, which has no
    // record yet, passes "0" in its place.
    const std::string referencia = edtReferencia->text().trimmed().toStdString();
    const std::string cnpj = Digitos(edtCnpj->text().toStdString());
    const std::string cpf = Digitos(edtCpf->text().toStdString());
    const std::string ie = cbxInscEstadual->currentText().toStdString();
    std::string r;
    if (!PermitirEmpresaSemRestricao && cnpj.empty() && cpf.empty())
        r = "Gravação abortada. Preencha o CNPJ ou o CPF para gravar a empresa";
    if (r.empty() && !PermitirEmpresaDuplicada) {
        // The CPF is queried only if the CNPJ was not found, and documents left blank are not
        // queried at all.
        if (!cnpj.empty() && DmEmpresa->CNPJCPFCadastrado("cnpj=" + cnpj, referencia))
            r = "Gravação abortada. CNPJ já está cadastrado na base de dados.";
        else if (!cpf.empty() && DmEmpresa->CNPJCPFCadastrado("cpf=" + cpf, referencia))
            r = "Gravação abortada. CPF já está cadastrado na base de dados.";
    }
    if (r.empty() && !cnpj.empty() && !cpf.empty())
        r = "Gravação abortada. Não é permitido o preecnhimento de CNPJ e CPF. Deve-se preencher somente um dos dois.";
    if (r.empty() && !cnpj.empty() && qv::trim(ie).empty())
        r = "Gravação abortada. A \"Inscrição Estadual\" deve conter valores \"Isento\", \"Não Contribuinte\" ou a "
            "número da inscrição quando CNPJ preenchido.";
    // "Isento" is accepted in any capitals. "Não Contribuinte" must match exactly, because
    // toUpperAscii deals with ASCII letters only and the "ã" would not change.
    const std::string ieLimpa = qv::trim(ie);
    if (!cnpj.empty() && Digitos(ie).empty() && qv::toUpperAscii(ieLimpa) != "ISENTO" && ieLimpa != "Não Contribuinte")
        r = "Alerta#Cnpj está preenchido e a Inscrição Estadual não está preenchida. Verifique se a empresa possui "
            "Inscrição Estadual.";
    qv::MemTable& a = Enderecos();
    if (r.empty() && a.active()) {
        // The loops below move through the table, so the row being typed has to be ended first for
        // its values to be seen.
        a.checkBrowseMode();
        // The marks of the address page hold for every address: the main one is the page shown
        // when the save checks the marks, another ("Cobrança") is checked here.
        for (a.first(); !a.eof() && r.empty(); a.next()) {
            const std::string tipo = a.field("Tipo").asString();
            // A row without a type is not checked because Gravar does not send it either.
            if (tipo.empty() || tipo == "Principal") continue;
            // Pairs of field name and the label shown to the user. A "Cobrança" address with no
            // number, for example, stops at the second pair and the message asks for "Número" and
            // names the address.
            for (auto [campo, rotulo] : {std::pair{"Logradouro", "Logradouro"}, {"Numero", "Número"}, {"Bairro", "Bairro"},
                                         {"Cidade", "Cidade"}, {"Estado", "Estado"}})
                if (qv::trim(a.field(campo).asString()).empty()) {
                    r = "Gravação abortada. Preencha \"" + std::string(rotulo) + "\" do endereço de \"" + tipo +
                        "\" ou exclua esse endereço.";
                    break;
                }
        }
        // Rows that have a city, a CEP and a municipality code need no check. A blank CEP, or a
        // blank code where the table has such a field, is what calls for one.
        for (a.first(); !a.eof() && r.empty(); a.next())
            if (!qv::trim(a.field("Cidade").asString()).empty() &&
                (qv::trim(a.field("Cep").asString()).empty() ||
                 (TemCampo(&a, "Cod_Munic") && qv::trim(a.field("Cod_Munic").asString()).empty())))
                r = ValidarCidade(false);   // a city typed by hand takes its municipality code here
    }
    // Here the text of the combo is stored, so a registration number typed by hand reaches the row
    // even though no item was chosen.
    if (r.empty() && (isEmInsersao || isEmEdicao) && cbxInscEstadual->currentIndex() >= 0) {
        EmEdicao(*t);
        t->field("InscEstadual").setAsString(ie);
    }
    // The company row goes back to edit whether or not a reason was found, so that after a refusal
    // the user can go on typing.
    EmEdicao(*t);
    // The loops left the address table past its end and out of edit. Back on the first row and in
    // edit, the inputs again show an address and can write to it.
    if (a.active() && !a.isEmpty()) {
        a.first();
        a.edit();
    }
    return r;
}

// Gathers company and addresses into one object and sends it, for insert and change alike;
// inclusao settles the differences. Returns false when the server module refuses, and in that case
// nothing is synchronised.
bool TfrmEmpresa::Gravar(bool inclusao)
{
    // The check box is not bound to the field, so its state is carried over here, just before the
    // row is turned into an object. A table without the field is accepted.
    if (qv::MemTable* t = DataSet(); t && t->fieldIndex("Simples") >= 0) {
        if (t->state() == qv::MemTable::State::Browse) t->edit();
        t->field("Simples").setAsString(ckbSimples->isChecked() ? "S" : "N");
    }
    TClassEmpresaCompleto c;
    // The object is made by the list inside c, and empresa is a reference to it. It is read again
    // after the save, so c has to live until the end of the function.
    auto& empresa = static_cast<TClassEmpresa&>(
        CarregarObjeto(c.ListaEmpresa->Add(), TDmEmpresa::kTabelaEmpresa, bdsPadrao));
    if (inclusao) c.ReferenciaLocal = empresa.ReferenciaLocal;
    qv::MemTable& a = Enderecos();
    if (a.active()) {
        a.checkBrowseMode();
        for (a.first(); !a.eof(); a.next()) {
            const auto dono = a.field("Empresa_Ref").asInteger();
            // An address goes along if it belongs to this company or to none yet. When company 12
            // is saved, rows with Empresa_Ref 12 or 0 are sent and a row of company 15 is left
            // out; rows without a type are left out too.
            if ((dono != empresa.Referencia && dono != 0) || a.field("Tipo").asString().empty()) continue;
            auto& e = static_cast<TClassEmpresaEndereco&>(
                CarregarObjeto(c.ListaEmpresaEndereco->Add(), TDmEmpresaEndereco::kTabela, bdsPadraoAux));
            // Set for each address sent, at a change as well as at an insert, in place of what the
            // row held.
            e.Status = "Ativo";
            e.DataCadastro = qv::now();
            if (!qv::trim(e.Cidade).empty() && !qv::trim(e.Bairro).empty())
                DmFreteTipo->ConsultaFreteValido(e.Cidade, e.Bairro);
        }
    }
    qv::MemTable& en = Entregas();
    if (en.active()) {
        en.checkBrowseMode();
        for (en.first(); !en.eof(); en.next()) {
            // A reference above zero means that the delivery address is already stored, so only
            // new ones are sent. Rows without a type or a street are taken as unfinished and
            // passed over.
            if (en.field("Referencia").asInteger() > 0 || en.field("Tipo").asString().empty() ||
                qv::trim(en.field("Logradouro").asString()).empty())
                continue;
            auto& e = static_cast<TClassEmpresaEndereco&>(
                CarregarObjeto(c.ListaEmpresaEndereco->Add(), TDmEmpresaEndereco::kTabela, bdsPadraoC));
            // For a new company both marks are written here. At a change they come from the row,
            // where lblbtnInserirEntregaClick has put them.
            if (inclusao) {
                e.Tipo = "Entrega";
                e.Status = "Entrega";
            }
            e.DataCadastro = qv::now();
        }
    }
    if (inclusao) {
        // The reference of a new company exists only after the insert, so the synchronisation
        // takes it from the module and not from the object that was sent.
        if (!DmEmpresa->Incluir(c)) return false;
        SincronizarClienteGravado(DmEmpresa->RefRetornoIncluir);
        return true;
    }
    if (!DmEmpresa->Alterar(c)) return false;
    SincronizarClienteGravado(empresa.Referencia);
    return true;
}

bool TfrmEmpresa::GravarInclusao() { return Gravar(true); }
bool TfrmEmpresa::GravarAlteracao() { return Gravar(false); }

bool TfrmEmpresa::ExcluirRegistro() { return DmEmpresa->Excluir(DataSet()->field("Referencia").asString()); }

// Runs after a successful save and returns nothing, because no failure in it may turn the save
// into an error. The sales application rereads the company from the server, an installation with a
// local base copies the saved record into it, and any other has nothing to do.
void TfrmEmpresa::SincronizarClienteGravado(std::int64_t referencia)
{
    const std::string id = std::to_string(referencia);
    qv::MemTable* t = DataSet();
    if (TFuncoesAdicionais::AppTVVenda()) {
        // The sales application shows the saved company as the server now holds it.
        if (t->state() == State::Edit || t->state() == State::Insert) t->cancel();
        try {
            // Company and addresses are read together in one block: if the first read fails the
            // second is not tried.
            DmEmpresa->Buscar("id=" + id);
            DmEmpresaEndereco->Buscar("codEmpresa=" + id);
        } catch (const std::exception& e) {
            // The save has succeeded on the server; the read has shown its message and the screen
            // shows the company as typed until it is opened again.
            TFuncoesApoioSistema::GravarLogLocal("SincronizarClienteGravado>>id=" + id + ">>" + e.what());
        }
        return;
    }
    if (!TFuncoesAdicionais::AppBaseLocal()) return;
    // The company is saved on the server; from here on only the local mirror is brought up to
    // date, and a failure is a warning.
    std::string etapa;
    try {
        // Names the step under way. It is changed before each step, so the log line written on a
        // failure tells how far the synchronisation got.
        etapa = "confirmar referencia local";
        // Without a valid reference none of the reads below could find the company, so the
        // sequence ends here with a warning.
        if (referencia <= 0) throw std::runtime_error("Referencia do cliente gravado nao retornada.");
        if (t->state() == State::Edit || t->state() == State::Insert) {
            // The row typed on the screen takes the server's reference before it is posted; the
            // later search by Referencia depends on it.
            t->field("Referencia").setAsInteger(referencia);
            t->post();
        }
        etapa = "consultar cliente no servidor";
        // A separate module reads the server's copy, so the table shown on the screen is not
        // replaced before the local base has been written.
        TDmEmpresa servidor;
        bool lido = false;
        try {
            lido = servidor.Buscar("id=" + id);
        } catch (const std::exception&) {
            // raised below in the words of the step; the log keeps the read's own reason
            TFuncoesApoioSistema::GravarLogFalha("SincronizarClienteGravado (consultar cliente)");
        }
        if (!lido) throw std::runtime_error("Falha ao consultar o cliente gravado.");
        qv::MemTable& c = servidor.Tabela();
        // A read can succeed and still not bring this company, so the row is searched for by its
        // reference; that also makes it the current one.
        if (!c.active() || !c.locate("Referencia", qv::Value::integer(referencia)))
            throw std::runtime_error("Cliente gravado nao encontrado no retorno.");
        etapa = "gravar cliente no cache";
        DmEmpresa->AplicarPaginaCacheLocal(&c, 1, TDmEmpresa::kTabelaEmpresa);
        etapa = "consultar enderecos no servidor";
        TDmEmpresaEndereco enderecos;
        bool enderecosLidos = false;
        try {
            enderecosLidos = enderecos.Buscar("codEmpresa=" + id);
        } catch (const std::exception&) {
            // raised below in the words of the step; the log keeps the read's own reason
            TFuncoesApoioSistema::GravarLogFalha("SincronizarClienteGravado (consultar endereços)");
        }
        if (!enderecosLidos) throw std::runtime_error("Falha ao consultar os enderecos gravados.");
        etapa = "gravar enderecos no cache";
        qv::MemTable& e = enderecos.Tabela();
        // A company without addresses is no failure. A first row with no reference is no stored
        // address either, and nothing is written to the local base for it.
        if (e.active() && !e.isEmpty()) {
            e.first();
            if (e.field("Referencia").asInteger() > 0)
                DmEmpresaEndereco->AplicarPaginaCacheLocal(&e, 1, TDmEmpresaEndereco::kTabela);
        }
        etapa = "atualizar cliente na tela";
        // If the table on the screen already has the company, locate is enough. Otherwise it is
        // read once more, and only a second miss counts as a failure.
        if (!t->active() || !t->locate("Referencia", qv::Value::integer(referencia))) {
            DmEmpresa->Buscar("id=" + id);
            if (!t->active() || !t->locate("Referencia", qv::Value::integer(referencia)))
                throw std::runtime_error("Cliente nao localizado na base local apos sincronizar.");
        }
        etapa = "atualizar enderecos na tela";
        // The addresses are reloaded last, once the cache has them.
        DmEmpresaEndereco->Buscar("codEmpresa=" + id);
        TFuncoesApoioSistema::GravarLogLocal("SincronizarClienteGravado>>id=" + id + ">>concluido");
    } catch (const std::exception& e) {
        // The log gets the step and the reason, the user just the reason, with the statement that
        // the company is saved on the server, so that nobody types it again.
        TFuncoesApoioSistema::GravarLogLocal("SincronizarClienteGravado>>id=" + id + ">>etapa=" + etapa + ">>" + e.what());
        TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                {std::string("Cliente gravado no servidor. Sincronizacao local pendente: ") + e.what()});
    }
}

// Finds the row for a reference input, by list or by typed code. False means that the user chose
// nothing and the caller must change nothing. True with linha null means that the code gave no row
// and the caller clears the choice. linha points into the picker's table or into dm, so dm must
// outlive its use.
bool TfrmEmpresa::Buscar(TfrmGridPadrao* picker, TDmCadastro& dm, const std::string& codigo, bool mostrar,
                         qv::MemTable*& linha)
{
    linha = nullptr;
    if (mostrar) {
        picker->btnBuscarNovoClick(nullptr);
        // Leaving the list without a choice gives false here, and the row that was chosen before
        // stays as it is.
        if (!picker->CarregarGridPadrao(false, true, "", "", "", "", false, false)) return false;
        linha = picker->DataSet();
        return linha && linha->active() && !linha->isEmpty();
    }
    const std::string c = qv::trim(codigo);
    // Blank, "0" and anything with a character other than a digit are not sent to the server; they
    // all count as no choice.
    if (c.empty() || c == "0" || c.find_first_not_of("0123456789") != std::string::npos) return true;
    try {
        dm.Buscar("id=" + c);
    } catch (const std::exception&) {
        // A failed read is treated like an unknown code.
        return true;
    }
    qv::MemTable& t = dm.Tabela();
    // The row must carry the very code that was asked for. The comparison is between texts, so
    // "007" does not match reference 7 and counts as not found.
    if (t.active() && !t.isEmpty() && std::to_string(t.field("Referencia").asInteger()) == c) linha = &t;
    return true;
}

// Carries the chosen row into the company: reference and description go to the two named fields
// and the reference to the input. A null origin clears all three. descricaoOrigem is there because
// the sources name their description differently, "Descricao" for a route and "Nome" for a seller.
void TfrmEmpresa::AplicarEscolha(qv::MemTable* origem, QLineEdit* codigo, const char* campoRef,
                                 const char* campoDescricao, const char* descricaoOrigem)
{
    qv::MemTable* t = DataSet();
    EmEdicao(*t);
    if (origem) {
        t->field(campoRef).setAsInteger(origem->field("Referencia").asInteger());
        t->field(campoDescricao).setAsString(origem->field(descricaoOrigem).asString());
    } else {
        t->field(campoRef).clear();
        t->field(campoDescricao).setAsString("");
    }
    codigo->setText(origem ? QString::number(origem->field("Referencia").asInteger()) : QString());
}

void TfrmEmpresa::SelecionarRota(bool mostrar)
{
    // The picker is created at the first use and kept as a child of this form for the next ones,
    // even when only a typed code is being looked up.
    if (!frmRotaApoio) frmRotaApoio = new TfrmRota(this, TModoCriacao::CreateSemLinkDiretoConsulta);
    TDmRota dm;
    qv::MemTable* linha = nullptr;
    if (!Buscar(frmRotaApoio, dm, edtRota_Ref->text().toStdString(), mostrar, linha)) return;
    AplicarEscolha(linha, edtRota_Ref, "Rota_Ref", "DescricaoRota", "Descricao");
    // AplicarEscolha fills the code input but not the description, so the caller copies that from
    // the row.
    edtDescricaoRota->setText(QString::fromStdString(DataSet()->field("DescricaoRota").asString()));
}

void TfrmEmpresa::SelecionarVendedor(bool mostrar)
{
    if (!frmVendedorApoio) frmVendedorApoio = new TfrmVendedor(this, TModoCriacao::CreateSemLinkDiretoConsulta);
    TDmVendedor dm;
    qv::MemTable* linha = nullptr;
    if (!Buscar(frmVendedorApoio, dm, edtVendedor_Ref->text().toStdString(), mostrar, linha)) return;
    // Writes the plain name first; the lines below replace it when the seller is inactive, by the
    // same rule AntesInserirAlterarVisualizar uses on opening a record.
    AplicarEscolha(linha, edtVendedor_Ref, "Vendedor_Ref", "DescricaoVendedor", "Nome");
    bool inativo = false;
    if (linha) {
        const std::string status = linha->field("Status").asString();
        inativo = qv::toUpperAscii(status) != "ATIVO";
        if (inativo)
            DataSet()->field("DescricaoVendedor").setAsString(linha->field("Nome").asString() + " (" + status + ")");
    }
    edtDescricaoVendedor->setText(QString::fromStdString(DataSet()->field("DescricaoVendedor").asString()));
    // Set in both cases, so that choosing an active seller after an inactive one brings the black
    // text back.
    edtDescricaoVendedor->setStyleSheet(inativo ? QStringLiteral("color: #FF0000") : QStringLiteral("color: #000000"));
}

// Uses the picker registered under "TabelaProduto" and gets the row as JSON. A typed code that is
// not found, or a blank one, clears the table of the company.
void TfrmEmpresa::SelecionarTabelaProduto(bool mostrar)
{
    qv::MemTable* t = DataSet();
    nlohmann::json linha;
    if (!SelecionarLinhaPorCodigo("TabelaProduto", "Tabela Produto", this, edtTabelaProduto_Ref->text().toStdString(), mostrar,
                                  linha)) {
        if (mostrar) return;   // nothing chosen: nothing changes
        EmEdicao(*t);
        t->field("TabelaProduto_Ref").clear();
        t->field("DescricaoTabelaProduto").setAsString("");
        edtTabelaProduto_Ref->clear();
        edtDescricaoTabelaProduto->clear();
        return;
    }
    EmEdicao(*t);
    // The four writes keep field and input in step, code and description alike; the description
    // has to be copied too because its input is read-only.
    t->field("TabelaProduto_Ref").setAsString(CampoLinhaTabela(linha, "referencia"));
    t->field("DescricaoTabelaProduto").setAsString(CampoLinhaTabela(linha, "Descricao"));
    edtTabelaProduto_Ref->setText(QString::fromStdString(CampoLinhaTabela(linha, "referencia")));
    edtDescricaoTabelaProduto->setText(QString::fromStdString(CampoLinhaTabela(linha, "Descricao")));
}

// Same rules as the price table, through the picker registered as "Empresa", which is the one
// further down in this code. Closing the list without a choice changes nothing, while an unknown
// code removes the link.
void TfrmEmpresa::SelecionarEmpresaVinculada(bool mostrar)
{
    qv::MemTable* t = DataSet();
    nlohmann::json linha;
    const bool achou = SelecionarLinhaPorCodigo("Empresa", "Empresa", this, edtEmpresaVinculada_Ref->text().toStdString(),
                                                mostrar, linha);
    if (!achou && mostrar) return;
    EmEdicao(*t);
    const std::string ref = achou ? CampoLinhaTabela(linha, "referencia") : std::string();
    const std::string razao = achou ? CampoLinhaTabela(linha, "RazaoSocial") : std::string();
    // A missing link is stored as a cleared field and not as an empty text turned into a
    // reference.
    if (ref.empty()) t->field("EmpresaVinculada_Ref").clear();
    else t->field("EmpresaVinculada_Ref").setAsString(ref);
    t->field("EmpresaVinculada_Desc").setAsString(razao);
    edtEmpresaVinculada_Ref->setText(QString::fromStdString(ref));
    edtEmpresaVinculada_Desc->setText(QString::fromStdString(razao));
}

bool TfrmEmpresa::OnlineOuAvisa()
{
    // The first pair of parentheses fetches the installed function and the second calls it. When
    // none is installed the routine is allowed.
    if (!PodeExecutarRotinaOnline() || PodeExecutarRotinaOnline()()) return true;
    TExibirMensagem::Exibir(this, "Alerta#O sistema está rodando offline. Rotina não permitida offline.");
    return false;
}

// Brings the screen back to its starting state: search cleared, list reloaded, and the embedded
// commands shown or hidden.
void TfrmEmpresa::Zerar()
{
    LimparPesquisa();
    btnBuscarClick(nullptr);
    // The screen counts as embedded when its own insert button is not shown. The three commands
    // then take its place; otherwise they are hidden and disabled.
    const bool embutida = !BotaoMostrado(btnInserir);
    for (QFrame* b : {btnInserirR, btnMovimento, btnUltimasVendasR}) {
        AjustarBotaoComando(b, embutida, 85);
        b->setEnabled(embutida);
    }
}

void TfrmEmpresa::SetVisualizar(bool visualizar) { pnlPesquisa->setVisible(!visualizar); }

// Opens the quick panel, after checking the connection and the user's permission to insert. The
// panel starts blank each time.
void TfrmEmpresa::lblbtnInserirRClick()
{
    if (!OnlineOuAvisa()) return;
    if (!cmdPadrao->IsIncluir) {
        TExibirMensagem::Exibir(this, "Alerta#Inclusão não permitida para este usuário. Consulte o Administrador do sistema.");
        return;
    }
    // Off while the panel is open, so that it cannot be opened twice. A successful save and the
    // cancel command turn it on again.
    btnInserirR->setEnabled(false);
    LimparCadastroRapido();
    // The panel is in no layout, so it takes the form's current size here and is raised above the
    // list.
    rtgCadastroRapido->setGeometry(rect());
    rtgCadastroRapido->raise();
    rtgCadastroRapido->show();
    edtRCnpj->setFocus();
}

// Returns the reference of the current company, or 0 after telling the user to choose one. Callers
// test the result and need no message of their own.
std::int32_t TfrmEmpresa::EmpresaSelecionada()
{
    qv::MemTable* t = DataSet();
    const std::int64_t ref = t && t->active() && !t->isEmpty() ? t->field("Referencia").asInteger() : 0;
    if (ref <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
        return 0;
    }
    return static_cast<std::int32_t>(ref);
}

// The embedded variant of the command: the same action, but allowed only while the system is
// online.
void TfrmEmpresa::lblbtnMovimentoClick()
{
    if (OnlineOuAvisa()) btnMovimentacaoEmpresaClick();
}

void TfrmEmpresa::lblbtnUltimasVendasRClick()
{
    if (OnlineOuAvisa()) lblbtnUltimasVendasClick();
}

void TfrmEmpresa::btnMovimentacaoEmpresaClick()
{
    // Runs before the reference is read, since EmpresaSelecionada looks at the table's current
    // row.
    PosicionaTabelaPrincipal();
    if (const auto ref = EmpresaSelecionada()) historico().Atual().Movimentacao(this, ref);
}

void TfrmEmpresa::lblbtnUltimasVendasClick()
{
    PosicionaTabelaPrincipal();
    if (const auto ref = EmpresaSelecionada()) historico().Atual().UltimasVendas(this, ref);
}

void TfrmEmpresa::btnCarrinhoClick()
{
    qv::MemTable* t = DataSet();
    const std::string cnpj = t && t->active() ? qv::trim(t->field("Cnpj").asString()) : std::string();
    const std::string cpf = t && t->active() ? qv::trim(t->field("Cpf").asString()) : std::string();
    // A CNPJ of at least 12 characters comes first, then a CPF of at least 11. The length is that
    // of the text in the row, mask included; anything shorter counts as not filled in, and the
    // cart is not opened.
    const std::string documento = cnpj.size() >= 12 ? cnpj : cpf.size() > 10 ? cpf : std::string();
    if (documento.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Cnpj e Cpf não estão preenchidos. Carrinho não disponível.");
        return;
    }
    // Created once and reused. It belongs to this form, but the window flag gives it a window of
    // its own.
    if (!frmCarrinho) {
        frmCarrinho = new TfrmCarrinho(this);
        frmCarrinho->setWindowFlag(Qt::Window, true);
        frmCarrinho->resize(900, 600);
    }
    // When a MostrarCarrinho function is installed, it decides how the cart is shown; otherwise
    // the cart opens itself for the document.
    if (MostrarCarrinho) MostrarCarrinho(*frmCarrinho, documento);
    else frmCarrinho->Open(documento);
}

void TfrmEmpresa::btnImportarPlanilhaClick()
{
    if (!importacaoPlanilha()) return;
    importacaoPlanilha()(this);
    // The list is searched again after the import, so that companies it added can be seen.
    btnBuscarClick(nullptr);
}

// Puts the quick panel into its starting state. The types are reloaded into the full form's combo
// and copied from there, so both offer the same list and the same selection.
void TfrmEmpresa::LimparCadastroRapido()
{
    CarregarTiposCliente();
    cbxRTipo->clear();
    for (int i = 0; i < cbxTipo->count(); ++i) cbxRTipo->addItem(cbxTipo->itemText(i));
    cbxRTipo->setCurrentIndex(cbxTipo->currentIndex());
    for (QLineEdit* e : {edtRCnpj, edtRCpf, edtRRazaoSocial, edtRNomeFantasia, edtRRg, edtRCep, edtRLogradouro, edtRNumero,
                         edtRComplemento, edtRBairro, edtRCidade, edtRContato, edtRTelefone, edtREmail})
        e->clear();
    // Index 2 is "Não Contribuinte", which passes the check for a registration without a CNPJ; the
    // next line takes "0 - Normal".
    cbxRInscEstadual->setCurrentIndex(2);
    cbxRTipoConsumidor->setCurrentIndex(0);
    cbkRSimplesNacional->setChecked(false);
    // No state selected, so the current text is blank and ValidarCadastroRapido can notice that
    // none was chosen.
    cbxREstado->setCurrentIndex(-1);
    cbxReterIss->setCurrentIndex(0);
    codMunicRapido_.clear();
}

void TfrmEmpresa::edtRCnpjExit()
{
    const std::string texto = edtRCnpj->text().toStdString();
    // Blank is allowed here, because the CPF may be given instead; ValidarCadastroRapido demands
    // one of the two at the save.
    if (Digitos(texto).empty() || TFuncoesApoio::ValidaCNPJ(texto)) return;
    // Cleared before the message opens. If the input finishes editing once more while the message
    // is up, it is blank and the check ends without a second message.
    edtRCnpj->clear();
    TExibirMensagem::Exibir(this, "Alerta#CNPJ inválido! Verifique a digitação.");
}

void TfrmEmpresa::edtRCpfExit()
{
    const std::string texto = edtRCpf->text().toStdString();
    if (Digitos(texto).empty()) return;
    if (!TFuncoesApoio::ValidaCPF(texto)) {
        edtRCpf->clear();
        TExibirMensagem::Exibir(this, "Alerta#CPF inválido! Verifique a digitação.");
        return;
    }
    // A valid CPF brings the same two choices as on the full form. They are set in the combos
    // alone, as the panel has no row to write to.
    cbxRInscEstadual->setCurrentIndex(2);
    cbxRTipoConsumidor->setCurrentIndex(1);
}

void TfrmEmpresa::edtRTelefoneExit()
{
    const std::string d = Digitos(edtRTelefone->text().toStdString());
    // A number with fewer than ten digits gets a warning but stays in the input, and it does not
    // stop the save.
    if (!d.empty() && d.size() < 10) TExibirMensagem::Exibir(this, "Alerta#Número de Telefone inconsistente. Verifique a digitação.");
}

// The quick panel's version of ValidarGravacao, working on the inputs because no row exists yet.
// It returns the reason for refusal or an empty text, and it may fill in the municipality code on
// the way.
std::string TfrmEmpresa::ValidarCadastroRapido()
{
    const std::string cnpj = Digitos(edtRCnpj->text().toStdString());
    const std::string cpf = Digitos(edtRCpf->text().toStdString());
    const std::string ie = qv::trim(cbxRInscEstadual->currentText().toStdString());
    // Stands for the two values that carry no number. As on the full form, "Isento" is accepted in
    // any capitals and "Não Contribuinte" only as written.
    const bool ieLivre = qv::toUpperAscii(ie) == "ISENTO" || ie == "Não Contribuinte";
    std::string r;
    if (edtRRazaoSocial->text().trimmed().isEmpty()) r = "Gravação abortada. Preencha a RAZÃO SOCIAL para gravar a empresa";
    if (r.empty() && !PermitirEmpresaSemRestricao && cnpj.empty() && cpf.empty())
        r = "Gravação abortada. Preencha o CNPJ ou o CPF para gravar a empresa";
    if (r.empty() && !PermitirEmpresaDuplicada) {
        if (!cnpj.empty() && DmEmpresa->CNPJCPFCadastrado("cnpj=" + cnpj, "0"))
            r = "Gravação abortada. CNPJ já está cadastrado na base de dados.";
        else if (!cpf.empty() && DmEmpresa->CNPJCPFCadastrado("cpf=" + cpf, "0"))
            r = "Gravação abortada. CPF já está cadastrado na base de dados.";
    }
    if (r.empty() && !cnpj.empty() && !cpf.empty())
        r = "Gravação abortada. Não é permitido o preecnhimento de CNPJ e CPF. Deve-se preencher somente um dos dois.";
    if (r.empty() && !cnpj.empty() && ie.empty())
        r = "Gravação abortada. A \"Inscrição Estadual\" deve conter valores \"Isento\", \"Não Contribuinte\" ou a "
            "número da inscrição quando CNPJ preenchido.";
    // Stricter than the full form: without a CNPJ, a registration number or a blank is refused and
    // one of the two fixed values has to be chosen.
    if (r.empty() && cnpj.empty() && !ieLivre)
        r = "Gravação abortada. A \"Inscrição Estadual\" somente pode conter os valores \"Isento\" ou \"Não "
            "Contribuinte\" quando CNPJ não preenchido.";
    if (!cnpj.empty() && Digitos(ie).empty() && !ieLivre)
        r = "Alerta#Cnpj está preenchido e a Inscrição Estadual não está preenchida. Verifique se a empresa possui "
            "Inscrição Estadual.";
    // A city typed by hand (no CEP, or one the look-up did not know) takes its municipality code here.
    if (r.empty() && !edtRCidade->text().trimmed().isEmpty() &&
        (edtRCep->text().trimmed().isEmpty() || codMunicRapido_.empty()))
        r = ValidarCidadeCadastroRapido(false);
    if (r.empty() && !PermitirEmpresaSemRestricao) {
        // Input texts paired with their messages, in the order of the form. The texts are read
        // after the city check above, so a name or state it has filled in already counts.
        const std::pair<QString, const char*> exigidos[] = {
            {edtRLogradouro->text(), "Gravação abortada. Preencha o LOGRADOURO para gravar a empresa"},
            {edtRNumero->text(), "Gravação abortada. Preencha o NUMERO para gravar a empresa"},
            {edtRBairro->text(), "Gravação abortada. Preencha o BAIRRO para gravar a empresa"},
            {edtRCidade->text(), "Gravação abortada. Preencha a CIDADE para gravar a empresa"},
            {cbxREstado->currentText(), "Gravação abortada. Preencha o ESTADO para gravar a empresa"}};
        for (const auto& [texto, msg] : exigidos)
            if (texto.trimmed().isEmpty()) {
                r = msg;
                break;
            }
    }
    return r;
}

// Saves the quick panel through the ordinary path: the normal insert opens the rows, the panel's
// values are copied into them, and the normal save checks and sends them. The rules of the full
// form therefore apply here too. Any exception ends in false.
bool TfrmEmpresa::GravarCadastroRapido()
{
    try {
        const std::string tipo = cbxRTipo->currentText().toStdString();
        btnInserirClick(nullptr);
        // The insert may have been refused, in which case there is no new row to fill and the
        // caller reports the failure.
        if (!isEmInsersao) return false;
        rtgEdicao->hide();
        // Tells lblbtnRCancelarClick that there is an open row to cancel. It stays set after a
        // failed save, until a later success or a cancel.
        isRegistroRapidoInsert = true;
        qv::MemTable* t = DataSet();
        auto txt = [](const QString& s) { return s.toStdString(); };
        t->field("Status").setAsString("Ativo");
        t->field("DataCadastro").setAsDateTime(qv::now());
        t->field("Tipo").setAsString(tipo);
        t->field("Cnpj").setAsString(txt(edtRCnpj->text()));
        t->field("Cpf").setAsString(txt(edtRCpf->text()));
        t->field("RazaoSocial").setAsString(txt(edtRRazaoSocial->text()));
        t->field("NomeFantasia").setAsString(txt(edtRNomeFantasia->text()));
        t->field("Rg").setAsString(txt(edtRRg->text()));
        t->field("InscEstadual").setAsString(txt(cbxRInscEstadual->currentText()));
        t->field("TipoConsumidor").setAsString(txt(cbxRTipoConsumidor->currentText()));
        t->field("Simples").setAsString(cbkRSimplesNacional->isChecked() ? "S" : "N");
        qv::MemTable& a = Enderecos();
        // The insert normally leaves a main address in edit already; this also covers a table that
        // is closed or empty.
        EmEdicao(a);
        a.field("Status").setAsString("Ativo");
        a.field("DataCadastro").setAsDateTime(qv::now());
        a.field("Tipo").setAsString("Principal");
        for (auto [campo, e] : std::initializer_list<std::pair<const char*, QLineEdit*>>{
                 {"Cep", edtRCep}, {"Logradouro", edtRLogradouro}, {"Numero", edtRNumero}, {"Complemento", edtRComplemento},
                 {"Bairro", edtRBairro}, {"Cidade", edtRCidade}, {"Contato", edtRContato}, {"Telefone", edtRTelefone},
                 {"Email", edtREmail}})
            a.field(campo).setAsString(txt(e->text()));
        a.field("Estado").setAsString(txt(cbxREstado->currentText()));
        // The code found by a CEP or city look-up was held in the member until now. It has no
        // input, so it is written separately from the list above.
        if (TemCampo(&a, "Cod_Munic")) a.field("Cod_Munic").setAsString(codMunicRapido_);
        // Needed before the save: ValidarGravacao reads CNPJ, CPF and registration from the inputs
        // of the full form, which so far do not show what was written to the rows.
        VincularCampos();
        btnGravarClick(nullptr);
        // btnGravarClick returns no result that is used here; the end of insert mode is what tells
        // that the save went through.
        return !isEmInsersao;
    } catch (const std::exception&) {
        return false;   // the caller says the company was not saved, and the quick form stays open
    }
}

// Checks, saves and closes the panel. On failure the panel stays open with its values, so the user
// can correct them and try again.
void TfrmEmpresa::lblbtnRGravarClick()
{
    const std::string m = ValidarCadastroRapido();
    if (!qv::trim(m).empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {m});
        return;
    }
    if (GravarCadastroRapido()) {
        btnInserirR->setEnabled(true);
        rtgCadastroRapido->hide();
        isRegistroRapidoInsert = false;
    } else {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Erro ao gravar empresa"});
    }
}

void TfrmEmpresa::lblbtnRCancelarClick()
{
    btnInserirR->setEnabled(true);
    rtgCadastroRapido->hide();
    // A row is open only if a save was started and failed. A panel cancelled before that has
    // touched no table, and nothing needs undoing.
    if (isRegistroRapidoInsert) {
        qv::MemTable* t = DataSet();
        if (t->state() == State::Insert) t->cancel();
        isRegistroRapidoInsert = false;
    }
    AlternarModoEdicao(false, false, nullptr);
    // The flags are reset here so that no handler takes the screen to be still inserting or
    // editing.
    isEmInsersao = false;
    isEmEdicao = false;
    lvwListagem->setFocus();
}

// ---- the picker ----

bool SelecionarEmpresa(QWidget*, const std::string& campo, const std::string& valor, nlohmann::json& linha)
{
    // Turns the current row into the JSON that callers of the picker read. The key names are part
    // of the contract: SelecionarEmpresaVinculada asks for "referencia" and "RazaoSocial". A
    // missing, closed or empty table gives false and leaves linha untouched.
    auto responder = [&](qv::MemTable* t) {
        if (!t || !t->active() || t->isEmpty()) return false;
        linha = {{"referencia", t->field("Referencia").asInteger()},
                 {"RazaoSocial", t->field("RazaoSocial").asString()},
                 {"NomeFantasia", t->field("NomeFantasia").asString()},
                 {"Cnpj", t->field("Cnpj").asString()},
                 {"Cpf", t->field("Cpf").asString()}};
        return true;
    };
    // A value means that a code was typed: it is looked up with no window, and a miss gives false.
    // Without a value the list is shown below.
    if (!valor.empty()) {
        // Only the reference can be looked up this way, and the value must be all digits and not
        // "0".
        if (qv::toLowerAscii(campo) != "referencia" || valor.find_first_not_of("0123456789") != std::string::npos ||
            valor == "0")
            return false;
        TDmEmpresa dm;
        try {
            dm.Buscar("id=" + valor);
        } catch (const std::exception&) {
            return false;   // the read has shown its message; the code typed is taken as no company
        }
        qv::MemTable& t = dm.Tabela();
        // The reference read is compared with the value as text, so the answer counts only if it
        // is the company asked for.
        return t.active() && !t.isEmpty() && std::to_string(t.field("Referencia").asInteger()) == valor && responder(&t);
    }
    // One picker serves the whole program and keeps its state between uses. It has no owner, and
    // should it be destroyed the QPointer becomes null and a new one is created at the next call.
    static QPointer<TfrmEmpresa> picker;
    if (!picker) picker = new TfrmEmpresa(nullptr, TModoCriacao::CreateSemLinkDiretoConsulta);
    picker->btnBuscarNovoClick(nullptr);
    if (!picker->CarregarGridPadrao(false, true, "", "", "", "", false, false)) return false;
    return responder(picker->DataSet());
}

// Connects the customer screens to the menu, the pickers and the settings screen. The "Empresa"
// picker registered here is the one the linked-company input uses, and the spreadsheet import must
// be set before a company screen is created for its button to be visible.
void RegistrarTelasClientes()
{
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuEmpresas"), {ClasseTela<TfrmEmpresa>("uFrmEmpresa"), nullptr});
    RegistrarSeletorTabela("Empresa", SelecionarEmpresa);
    InstalarHistoricoEmpresa();
    DefinirImportacaoPlanilhaEmpresa(AbrirEmpresaImpPlanilha);
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuGrupoFechamento"),
                                   {ClasseTela<TfrmGrupoFechamento>("uFrmGrupoFechamento"), nullptr});
    InstalarSeletorGrupoFechamento();
    RegistrarSeletoresCadastrosSimples();
    // The settings screen's buttons.
    const auto lista = TModoTelaConfiguracao::Lista;
    // Each settings button gets a function that creates the screen for the owner it is given, so
    // nothing is built until the screen is wanted.
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnFreteTipo"),
        {[](QWidget* dono) -> QWidget* { return new TfrmFreteTipo(dono, TModoCriacao::CreateSemLinkDireto); }, lista});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnRota"),
        {[](QWidget* dono) -> QWidget* { return new TfrmRota(dono, TModoCriacao::CreateSemLinkDireto); }, lista});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnTipoCliente"),
        {[](QWidget* dono) -> QWidget* { return new TfrmTipoCliente(dono, TModoCriacao::CreateSemLinkDireto); }, lista});
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirHistoricoEmpresa", [] { return historico().Instalada(); });
// Registration happens while the program's globals are initialised, but the function is called
// later and so reports whether an import is installed at that moment. The function-local static
// behind importacaoPlanilha() makes the order of initialisation irrelevant.
[[maybe_unused]] const bool kCenso1 = RegistrarGancho("DefinirImportacaoPlanilhaEmpresa", [] { return static_cast<bool>(importacaoPlanilha()); });
} // namespace

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("TabelaProduto");
// Used by SelecionarEmpresaVinculada; RegistrarTelasClientes supplies the picker under this same
// name.
[[maybe_unused]] const bool kSeletorUsado1 = DeclararSeletorUsado("Empresa");
} // namespace

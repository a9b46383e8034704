/*
 * Edits carriers and their vehicles as two tables, one tab each, that are saved in a single
 * object. The main row is bound through bdsPadrao and the vehicles through bdsPadraoA. The CEP,
 * CNPJ and city look-ups write to the row first and then copy its values to the edits. Cod_Munic
 * belongs to the city and state: changing either by hand empties it, and the CEP look-up or the
 * city selector fills it. ValidarGravacao uses an empty code as a reason to check the city again,
 * and Gravar collects the carrier with its vehicles.
 */
#include "uFrmTransportadora.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "datetime.h"
#include "text.h"
#include "uCamposTela.h"
#include "uConsultasCadastro.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioTela.h"
#include "uLoading.h"

namespace {

// The 26 states and the Federal District, in the order shown. The combo puts a blank item before
// them, so "AC" has index 1.
const char* const kUfs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

QLineEdit* Entrada(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

// Tells a filled number from a mask left empty: "01310-100" has digits, "-" has none.
bool TemDigitos(const std::string& s) { return !TFuncoesApoio::SoNumero(s).empty(); }

std::string Limpo(const std::string& s) { return TFuncoesApoio::TratarString(s); }

} // namespace

TfrmTransportadora::TfrmTransportadora(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmTransportadora"));
    setWindowTitle(QStringLiteral("Transportadora"));
    ApresentarTitulo(QStringLiteral("Cadastro Transportadora"));
    tbcDados = new QTabWidget(AreaEdicao());
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    auto* layoutArea = new QVBoxLayout(AreaEdicao());
    layoutArea->addWidget(tbcDados);

    // the registration's rows scroll inside their tab when the window is short for all of them
    QWidget* dados = CriarAbaRolavel(tbcDados, "tbiDados", QStringLiteral("Dados"));
    QFormLayout* form = CriarFormulario(dados);
    cbxStatus = new QComboBox(dados);
    cbxStatus->setObjectName(QStringLiteral("cbxStatus"));
    cbxStatus->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    SetTag(cbxStatus, 1);
    SetHint(cbxStatus, "Status");
    cbxTipo = new QComboBox(dados);
    cbxTipo->setObjectName(QStringLiteral("cbxTipo"));
    cbxTipo->addItems({QStringLiteral("Próprio"), QStringLiteral("Terceirizado")});
    cbxInscEstadual = new QComboBox(dados);
    cbxInscEstadual->setObjectName(QStringLiteral("cbxInscEstadual"));
    // Editable, because a real registration number is typed here; the two fixed texts are the ones
    // ValidarGravacao compares letter by letter.
    cbxInscEstadual->setEditable(true);
    cbxInscEstadual->addItems({QStringLiteral("Isento"), QStringLiteral("Não Contribuinte")});
    cbxUf = new QComboBox(dados);
    cbxUf->setObjectName(QStringLiteral("cbxUf"));
    // Index 0 is the blank state, which SelecionarUf falls back to for an unknown one.
    cbxUf->addItem(QString());
    for (const char* uf : kUfs) cbxUf->addItem(QString::fromLatin1(uf));
    edtReferencia = Entrada(dados, "edtReferencia", true);
    edtDataCadastro = Entrada(dados, "edtDataCadastro", true);
    edtRazaoSocial = Entrada(dados, "edtRazaoSocial");
    SetTag(edtRazaoSocial, 1);
    SetHint(edtRazaoSocial, "Razão Social");
    edtCnpj = Entrada(dados, "edtCnpj");
    edtCpf = Entrada(dados, "edtCpf");
    edtCep = Entrada(dados, "edtCep");
    edtLogradouro = Entrada(dados, "edtLogradouro");
    edtNumero = Entrada(dados, "edtNumero");
    edtComplemento = Entrada(dados, "edtComplemento");
    edtBairro = Entrada(dados, "edtBairro");
    edtCidade = Entrada(dados, "edtCidade");
    edtContato = Entrada(dados, "edtContato");
    edtTelefone = Entrada(dados, "edtTelefone");
    edtEmail = Entrada(dados, "edtEmail");
    SearchEditButton1 = new TLabelClicavel(QString(), dados);
    MostrarLupa(SearchEditButton1);
    SearchEditButton1->setObjectName(QStringLiteral("SearchEditButton1"));
    SearchEditButton3 = new TLabelClicavel(QString(), dados);
    MostrarLupa(SearchEditButton3);
    SearchEditButton3->setObjectName(QStringLiteral("SearchEditButton3"));
    // Puts a field and its magnifier into one form row; the field takes the free width.
    auto linha = [dados](QWidget* a, QWidget* b) {
        auto* w = new QWidget(dados);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(a, 1);
        l->addWidget(b);
        return w;
    };
    form->addRow(QStringLiteral("Referência"), edtReferencia);
    form->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    form->addRow(QStringLiteral("Status"), cbxStatus);
    form->addRow(QStringLiteral("Tipo"), cbxTipo);
    form->addRow(QStringLiteral("Razão Social"), edtRazaoSocial);
    form->addRow(QStringLiteral("CNPJ"), linha(edtCnpj, SearchEditButton3));
    form->addRow(QStringLiteral("CPF"), edtCpf);
    form->addRow(QStringLiteral("Inscrição Estadual"), cbxInscEstadual);
    form->addRow(QStringLiteral("CEP"), edtCep);
    form->addRow(QStringLiteral("Logradouro"), edtLogradouro);
    form->addRow(QStringLiteral("Número"), edtNumero);
    form->addRow(QStringLiteral("Complemento"), edtComplemento);
    form->addRow(QStringLiteral("Bairro"), edtBairro);
    form->addRow(QStringLiteral("Cidade"), linha(edtCidade, SearchEditButton1));
    form->addRow(QStringLiteral("UF"), cbxUf);
    // A city or state changed by hand is no longer the municipality whose code the row holds.
    const auto esquecerCodigo = [this] {
        qv::MemTable* t = DataSet();
        // Acts only in an insert or edit, so merely viewing a carrier never opens its row for
        // change, and passes over tables without the code column.
        if (!t || !t->active() || t->fieldIndex("Cod_Munic") < 0 || (!isEmInsersao && !isEmEdicao)) return;
        if (t->state() == qv::MemTable::State::Browse) t->edit();
        // With the code empty, ValidarGravacao looks the city up again before the save.
        t->field("Cod_Munic").setAsString("");
    };
    // textEdited and activated fire for the user's input alone. The look-ups fill these widgets
    // with setText and setCurrentIndex, so they do not wipe the code they have just stored.
    connect(edtCidade, &QLineEdit::textEdited, this, esquecerCodigo);
    connect(cbxUf, &QComboBox::activated, this, esquecerCodigo);
    form->addRow(QStringLiteral("Contato"), edtContato);
    form->addRow(QStringLiteral("Telefone"), edtTelefone);
    form->addRow(QStringLiteral("E-mail"), edtEmail);

    auto* veiculos = new QWidget(tbcDados);
    auto* lv = new QVBoxLayout(veiculos);
    auto* fv = new QFormLayout();
    edtVeiculoPlaca = Entrada(veiculos, "edtVeiculoPlaca");
    edtVeiculoUf = Entrada(veiculos, "edtVeiculoUf");
    edtVeiculoCnpj = Entrada(veiculos, "edtVeiculoCnpj");
    edtVeiculoCpf = Entrada(veiculos, "edtVeiculoCpf");
    fv->addRow(QStringLiteral("Placa"), edtVeiculoPlaca);
    fv->addRow(QStringLiteral("UF"), edtVeiculoUf);
    fv->addRow(QStringLiteral("CNPJ"), edtVeiculoCnpj);
    fv->addRow(QStringLiteral("CPF"), edtVeiculoCpf);
    // the vehicle rows' commands, drawn as buttons
    const TBotaoComando inserir = CriarBotaoComando(veiculos, QStringLiteral("rtgVeiculoInserir"),
                                                    QStringLiteral("btnVeiculoInserir"), QStringLiteral("Inserir"));
    const TBotaoComando excluir = CriarBotaoComando(veiculos, QStringLiteral("rtgVeiculoExcluir"),
                                                    QStringLiteral("btnVeiculoExcluir"), QStringLiteral("Excluir"));
    // Only the clickable labels are kept as members; the frames around them go into the layout.
    btnVeiculoInserir = inserir.lbl;
    btnVeiculoExcluir = excluir.lbl;
    auto* botoes = new QHBoxLayout();
    botoes->addWidget(inserir.rtg);
    botoes->addWidget(excluir.rtg);
    botoes->addStretch(1);
    lvwTransportadoraVeiculo = new QTableView(veiculos);
    lvwTransportadoraVeiculo->setObjectName(QStringLiteral("lvwTransportadoraVeiculo"));
    lv->addLayout(fv);
    lv->addLayout(botoes);
    lv->addWidget(lvwTransportadoraVeiculo, 1);
    tbcDados->addTab(veiculos, QStringLiteral("Veículos"));

    // Both modules must exist before Configurar and before the vehicle table is attached below.
    DmTransportadora = std::make_unique<TDmTransportadora>();
    DmTransportadoraVeiculo = std::make_unique<TDmTransportadoraVeiculo>();
    Configurar(DmTransportadora.get(), TDmTransportadora::kTabela, 1, "Transportadora/excluido=false&",
               "Transportadora", true, true, true, tbcDados);
    AtivarPaginacao(50);
    // The grid and the vehicle edits share this source, so choosing a row in the grid changes what
    // the edits show.
    bdsPadraoA->SetDataSet(&Veiculos());
    definirGridPadraoTGrid(TDmTransportadoraVeiculo::kTabela, lvwTransportadoraVeiculo, bdsPadraoA);
    CarregarFiltros("Transportadora", false, false);

    connect(edtCep, &QLineEdit::editingFinished, this, [this] { Executar(nullptr, [this] { edtCepExit(); }); });
    connect(SearchEditButton1, &TLabelClicavel::clicked, this,
            [this] { Executar(SearchEditButton1, [this] { SearchEditButton1Click(); }); });
    connect(SearchEditButton3, &TLabelClicavel::clicked, this,
            [this] { Executar(SearchEditButton3, [this] { SearchEditButton3Click(); }); });
    connect(btnVeiculoInserir, &TLabelClicavel::clicked, this,
            [this] { Executar(btnVeiculoInserir, [this] { btnVeiculoInserirClick(); }); });
    connect(btnVeiculoExcluir, &TLabelClicavel::clicked, this,
            [this] { Executar(btnVeiculoExcluir, [this] { btnVeiculoExcluirClick(); }); });
}

TfrmTransportadora::~TfrmTransportadora()
{
    // Both inherited sources let go of their tables here, because the data modules are destroyed
    // right after this body and the base goes later.
    bdsPadraoA->SetDataSet(nullptr);
    bdsPadrao->SetDataSet(nullptr);
}

void TfrmTransportadora::VincularCampos()
{
    VincularCamposEdicao(TDmTransportadora::kTabela, "", bdsPadrao);
    // The prefix keeps the vehicle's fields apart from the carrier's: both have a UF, a CNPJ and a
    // CPF, and the vehicle's edits are named edtVeiculoUf and so on.
    VincularCamposEdicao(TDmTransportadoraVeiculo::kTabela, "Veiculo", bdsPadraoA);
}

// Translates a search field into a column. The name "razao" is tested first; after it, a field of
// type DateTime means dataCadastro whatever its name.
std::string TfrmTransportadora::RetornarFiltroTabela(const std::string& campo, const std::string& tipo)
{
    if (campo == "razao") return "razaoSocial";
    if (tipo == "DateTime") return "dataCadastro";
    return campo;
}

void TfrmTransportadora::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    AnexarHandler(edtCep, "edtCepKeyUp");
    AnexarHandler(edtTelefone, "edtTelefoneKeyUp");
    AnexarHandler(edtTelefone, "edtTelefoneExit");
    AnexarHandler(edtCnpj, "edtCnpjKeyUp");
    AnexarHandler(edtCnpj, "edtCnpjExit");
    AnexarHandler(edtCpf, "edtCpfKeyUp");
    AnexarHandler(edtCpf, "edtCpfExit");
    AnexarHandler(edtEmail, "edtEmailKeyDown");
    AnexarHandler(edtEmail, "edtEmailExit");
    qv::MemTable* t = DataSet();
    // A new carrier starts with the state registration "Isento", one of the two values accepted
    // while no CNPJ is filled in. Its reference does not exist yet, so vehicles are asked for with
    // 0.
    if (inserindo) {
        t->field("Status").setAsString("Ativo");
        t->field("Tipo").setAsString("Próprio");
        t->field("DataCadastro").setAsDateTime(qv::now());
        t->field("InscEstadual").setAsString("Isento");
        t->field("Uf").setAsString("");
        CarregarVeiculos(0);
    } else {
        CarregarVeiculos(t->field("Referencia").asInteger());
    }
}

// Replaces the vehicle rows with those of the given carrier, 0 standing for one not yet saved, and
// leaves the table open in either case.
void TfrmTransportadora::CarregarVeiculos(std::int64_t transportadora)
{
    try {
        DmTransportadoraVeiculo->Buscar("codTransp=" + std::to_string(transportadora));
    } catch (const std::exception&) {
        // The read showed its message; the list stays empty.
    }
    qv::MemTable& v = Veiculos();
    // After a failed read the table may be closed, yet the grid and the insert command need it
    // open.
    if (!v.active()) v.open();
    // Puts the first vehicle of a stored carrier straight into edit, so its fields can be typed in
    // without a further step.
    if (transportadora > 0 && v.recordCount() > 0) {
        v.first();
        v.edit();
    } else if (v.recordCount() > 0 && v.field("Referencia").asInteger() == 0 && v.state() == qv::MemTable::State::Insert) {
        // For a new carrier, drops a pending blank row, known by reference 0 and the insert state.
        v.cancel();
    }
}

void TfrmTransportadora::ConfigurarCamposVisualizacao(bool Visualizar)
{
    btnVeiculoInserir->setEnabled(!Visualizar);
    btnVeiculoExcluir->setEnabled(!Visualizar);
    // Passing false makes no look-up; it only opens or locks the address fields according to what
    // they hold.
    ValidarCep(edtCep->text().toStdString(), false);
}

void TfrmTransportadora::btnVeiculoInserirClick()
{
    qv::MemTable& v = Veiculos();
    if (!v.active()) v.open();
    // The row stays in insert for the edits to fill. It exists only in this table until Gravar
    // sends it with the carrier.
    v.append();
    v.field("Status").setAsString("Ativo");
}

void TfrmTransportadora::btnVeiculoExcluirClick()
{
    qv::MemTable& v = Veiculos();
    // An empty table has nothing to delete, except when a row is still being inserted, which can
    // be dropped too.
    if (!v.active() || (v.isEmpty() && v.state() != qv::MemTable::State::Insert)) return;
    const std::int64_t ref = v.field("Referencia").asInteger();
    // A reference above 0 means the vehicle is already stored and is deleted through its data
    // module at once, not at the carrier's save. With 0 only the row in the table goes.
    if (ref > 0) DmTransportadoraVeiculo->Excluir(std::to_string(ref));
    v.remove();
    // Another vehicle, if there is one, takes over the edits, again already in edit.
    if (!v.isEmpty()) {
        v.first();
        v.edit();
    }
}

// Sets the combo and the row together. The match ignores case, so "sp" selects "SP" and the row
// gets the item's spelling; an unknown state selects the blank item and stores an empty text.
void TfrmTransportadora::SelecionarUf(const std::string& uf)
{
    const int i = cbxUf->findText(QString::fromStdString(uf), Qt::MatchFixedString);
    cbxUf->setCurrentIndex(i < 0 ? 0 : i);
    qv::MemTable* t = DataSet();
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    t->field("Uf").setAsString(i < 0 ? std::string() : cbxUf->itemText(i).toStdString());
}

void TfrmTransportadora::edtCepExit()
{
    // Leaving the field also fires while a carrier is only viewed, where no look-up may change the
    // row.
    if (!isEmInsersao && !isEmEdicao) return;
    ValidarCep(edtCep->text().toStdString(), true);
}

// Works in two steps. With preencher it looks the CEP up and fills the address; then, in either
// case, it locks the address fields that are filled, or opens them all when there is no usable
// CEP.
void TfrmTransportadora::ValidarCep(const std::string& Cep, bool preencher)
{
    bool temCep = TemDigitos(Cep);
    qv::MemTable* t = DataSet();
    if (preencher && temCep) {
        try {
            const TEnderecoCep e = ConsultaCadastro().BuscarCep(Cep);
            // An answer without a city counts as an unknown CEP and takes the same path as a
            // failed look-up.
            if (qv::trim(e.Cidade).empty()) throw std::runtime_error("CEP desconhecido");
            if (t->state() == qv::MemTable::State::Browse) t->edit();
            t->field("Logradouro").setAsString(Limpo(e.Logradouro));
            t->field("Bairro").setAsString(Limpo(e.Bairro));
            t->field("Cidade").setAsString(Limpo(e.Cidade));
            if (t->fieldIndex("Cod_Munic") >= 0) t->field("Cod_Munic").setAsString(qv::trim(TFuncoesApoio::SoNumero(e.CodigoMunicipio)));
            // The edits take the row's cleaned text. This has to precede the locking below, which
            // judges each field by what its edit shows.
            edtLogradouro->setText(QString::fromStdString(t->field("Logradouro").asString()));
            edtBairro->setText(QString::fromStdString(t->field("Bairro").asString()));
            edtCidade->setText(QString::fromStdString(t->field("Cidade").asString()));
            SelecionarUf(e.Uf);
        } catch (const std::exception&) {
            // The CEP typed stays; the address is typed by hand and its city picked.
            TFuncoesApoioTela::AvisarCepSemEndereco(this, Cep);
            // Clearing temCep opens the address for typing; clearing preencher keeps the branch
            // below from erasing the CEP the user typed.
            temCep = false;
            preencher = false;
        }
    }
    // While the CEP itself is disabled, the state of the address fields is left alone.
    if (!edtCep->isEnabled()) return;
    if (temCep) {
        // Locks what is filled and leaves the rest open. If a CEP brings only city and state,
        // those two are locked while street and district can still be typed.
        edtCidade->setEnabled(edtCidade->text().trimmed().isEmpty());
        edtLogradouro->setEnabled(edtLogradouro->text().trimmed().isEmpty());
        edtBairro->setEnabled(edtBairro->text().trimmed().isEmpty());
        cbxUf->setEnabled(cbxUf->currentText().trimmed().isEmpty());
        edtLogradouro->setReadOnly(!edtLogradouro->text().trimmed().isEmpty());
    } else {
        for (QWidget* w : std::initializer_list<QWidget*>{edtCidade, edtLogradouro, edtBairro, cbxUf}) w->setEnabled(true);
        edtLogradouro->setReadOnly(false);
        // Reached with preencher only when the CEP had no digits, so what is erased is at most
        // leftover mask characters such as "-".
        if (preencher && t && t->active()) {
            if (t->state() == qv::MemTable::State::Browse) t->edit();
            t->field("Cep").setAsString("");
            edtCep->clear();
        }
    }
}

void TfrmTransportadora::SearchEditButton1Click()
{
    // An empty message means there is nothing to tell the user.
    const std::string m = ValidarCidade(true);
    if (!m.empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {m});
}

// Runs the city through the selector and returns a message to show, or an empty text. With mostrar
// the user picks from the list; without it the typed city and state are checked against the result
// before anything is written.
std::string TfrmTransportadora::ValidarCidade(bool mostrar)
{
    TMunicipioEscolhido m;
    const std::string cidade = edtCidade->text().trimmed().toStdString();
    const std::string uf = cbxUf->currentText().toStdString();
    if (!SeletorMunicipio().Selecionar(this, cidade, uf, mostrar, m)) {
        edtCidade->setFocus();
        return {};
    }
    if (!mostrar) {
        // Compared in capitals, so "campinas" agrees with "Campinas"; the row then takes the
        // selector's spelling.
        if (qv::toUpperAscii(cidade) != qv::toUpperAscii(m.Nome)) return "Cídade inválida. Consulte lista de cidades.";
        if (uf != m.Uf && std::find(m.UfsDoNome.begin(), m.UfsDoNome.end(), uf) == m.UfsDoNome.end())
            return "Estado inválido. Consulte lista de estados para esta cidade.";
    }
    qv::MemTable* t = DataSet();
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    t->field("Cidade").setAsString(m.Nome);
    // The code is the chosen municipality's, never one an earlier CEP look-up left.
    if (t->fieldIndex("Cod_Munic") >= 0) t->field("Cod_Munic").setAsString(qv::trim(TFuncoesApoio::SoNumero(m.Codigo)));
    edtCidade->setText(QString::fromStdString(m.Nome));
    if (qv::trim(m.Uf).empty()) return "Cídade/Estado inválido. Consulte lista de cidades/estados.";
    // The state follows the chosen municipality, as the name and the code above do.
    SelecionarUf(m.Uf);
    return {};
}

void TfrmTransportadora::SearchEditButton3Click()
{
    // Checked before asking for confirmation, so the question comes only when there is a number to
    // consult.
    if (!TemDigitos(edtCnpj->text().toStdString())) {
        TExibirMensagem::Exibir(this, "Alerta#Preencha o CNPJ para consulta dados da empresa.");
        return;
    }
    // The answer overwrites name, address and telephone, so the user has to agree first.
    if (TExibirMensagem::Exibir(this, "Confirma#Confirma alteração de dados da empresa pelo CNPJ?") != mrSim) return;
    TLoading::Show(this, QStringLiteral("Consultando CNPJ..."));
    try {
        ConsultarCnpj();
    } catch (...) {
        // The waiting notice must go on this path too, or it would stay over the window.
        // ConsultarCnpj handles standard exceptions itself, so only others get here, and they are
        // passed on.
        TLoading::Hide();
        throw;
    }
    TLoading::Hide();
}

void TfrmTransportadora::ConsultarCnpj()
{
    try {
        // The service gets the digits alone, without the mask's dots, slash and dash.
        const TDadosCnpj d = ConsultaCadastro().ConsultarCnpj(TFuncoesApoio::SoNumero(edtCnpj->text().toStdString()));
        // An answer without a company name counts as no data, and the row is left as it was.
        if (qv::trim(d.RazaoSocial).empty()) {
            SemDadosCnpj(this);
            return;
        }
        qv::MemTable* t = DataSet();
        if (t->state() == qv::MemTable::State::Browse) t->edit();
        t->field("RazaoSocial").setAsString(Limpo(d.RazaoSocial));
        // Trimmed because the type may be missing: "Rua" and "Augusta" give "Rua Augusta", an
        // empty type gives "Augusta" without a leading space.
        t->field("Logradouro").setAsString(Limpo(qv::trim(d.TipoLogradouro + " " + d.Logradouro)));
        t->field("Numero").setAsString(Limpo(d.Numero));
        t->field("Complemento").setAsString(Limpo(d.Complemento));
        t->field("Bairro").setAsString(Limpo(d.Bairro));
        t->field("Cidade").setAsString(Limpo(d.Municipio));
        // Eight digits, leading zeros kept: "01310-100".
        std::string cep = TFuncoesApoio::SoNumero(d.Cep);
        // Zeros lost at the front are put back: "1310100" has seven digits, gets one zero and
        // becomes "01310100". An empty CEP stays empty rather than turning into eight zeros.
        if (!cep.empty() && cep.size() < 8) cep.insert(0, 8 - cep.size(), '0');
        // The dash is set only at exactly eight digits; a longer number is stored as it came.
        t->field("Cep").setAsString(cep.size() == 8 ? cep.substr(0, 5) + "-" + cep.substr(5) : cep);
        t->field("Telefone").setAsString(TFuncoesApoio::MascaraTelefoneStr(d.Telefone));
        SelecionarUf(d.Uf);
        // The edits are refreshed from the row, so they show the cleaned and masked values and not
        // the raw answer.
        for (auto [e, campo] : std::initializer_list<std::pair<QLineEdit*, const char*>>{
                 {edtRazaoSocial, "RazaoSocial"}, {edtLogradouro, "Logradouro"}, {edtNumero, "Numero"},
                 {edtComplemento, "Complemento"}, {edtBairro, "Bairro"}, {edtCidade, "Cidade"}, {edtCep, "Cep"},
                 {edtTelefone, "Telefone"}})
            e->setText(QString::fromStdString(t->field(campo).asString()));
        TExibirMensagem::Exibir(this, "Alerta#A Consulta de CNPJ não preenhe a INSCRIÇÃO ESTADUAL. Verificar Conteúdo "
                                      "desta Inscrição Estadual.");
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Consultar CNPJ.\r<S1>", {e.what()});
    }
}

// Returns the first rule broken as a message, or an empty text when none is. It reads the row
// rather than the edits, as Gravar does.
std::string TfrmTransportadora::ValidarGravacao()
{
    qv::MemTable* t = DataSet();
    const std::string cnpj = t->field("Cnpj").asString(), cpf = t->field("Cpf").asString();
    const std::string ie = qv::trim(t->field("InscEstadual").asString());
    // A table without the code column never counts as lacking the code.
    const bool semCodigo = t->fieldIndex("Cod_Munic") >= 0 && qv::trim(t->field("Cod_Munic").asString()).empty();
    // A filled city is checked only when there is no CEP or no municipality code. An address with
    // both skips the look-up.
    if (!qv::trim(t->field("Cidade").asString()).empty() && (!TemDigitos(t->field("Cep").asString()) || semCodigo)) {
        const std::string m = ValidarCidade(false);
        if (!m.empty()) return m;
    }
    // CNPJ and CPF exclude each other, but leaving both empty passes this test.
    if (TemDigitos(cnpj) && TemDigitos(cpf))
        return "Gravação abortada. Não é permitido o preecnhimento de CNPJ e CPF. Deve-se preencher somente um dos dois.";
    // With a CNPJ, any text is accepted as the state registration as long as it is not blank.
    if (TemDigitos(cnpj) && ie.empty())
        return "Gravação abortada. A \"Inscrição Estadual\" deve conter valores \"Isento\", \"Não Contribuinte\" ou a "
               "número da inscrição quando CNPJ preenchido.";
    // Without a CNPJ only the two fixed texts pass, compared exactly: "Isento" is accepted, while
    // "isento" or a number is refused.
    if (!TemDigitos(cnpj) && ie != "Isento" && ie != "Não Contribuinte")
        return "Gravação abortada. A \"Inscrição Estadual\" somente pode conter os valores \"Isento\" ou \"Não "
               "Contribuinte\" quando CNPJ não preenchido.";
    return {};
}

// Inserting and changing differ only in the last call; the object sent is built the same way, with
// the carrier first and then its vehicles.
bool TfrmTransportadora::Gravar(bool inclusao)
{
    TClassTransportadoraCompleto c;
    CarregarObjeto(c.ListaClassTransportadora->Add(), TDmTransportadora::kTabela, bdsPadrao);
    qv::MemTable& v = Veiculos();
    if (v.active()) {
        // Settles a vehicle row still in insert or edit before the loop starts moving through the
        // table.
        v.checkBrowseMode();
        // CarregarObjeto reads the current row through bdsPadraoA, so the table's own cursor has
        // to visit each vehicle.
        for (v.first(); !v.eof(); v.next()) {
            auto& veiculo = c.ListaClassTransportadoraVeiculo->Add();
            CarregarObjeto(veiculo, TDmTransportadoraVeiculo::kTabela, bdsPadraoA);
            // Overrides the status read from the row, so every vehicle sent is active.
            veiculo.Status = "Ativo";
        }
    }
    return inclusao ? DmTransportadora->Incluir(c) : DmTransportadora->Alterar(c);
}

bool TfrmTransportadora::GravarInclusao() { return Gravar(true); }
bool TfrmTransportadora::GravarAlteracao() { return Gravar(false); }

bool TfrmTransportadora::ExcluirRegistro()
{
    // Takes the key from the current row; the vehicles are not handled here.
    return DmTransportadora->Excluir(DataSet()->field("referencia").asString());
}

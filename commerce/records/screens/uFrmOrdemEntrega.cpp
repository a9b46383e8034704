/*
 * Edits delivery orders on top of the generic grid screen: vehicle, driver and route come from
 * pickers, sale records are added as lines, and two phases can be advanced or taken back. The
 * header lives in the bound dataset, while the lines live in ListaEntregasFrame, whose positions
 * must match the rows of lstEntregas. Opening an order fills both, and gravar builds one object
 * from them and sends it whole. ItensLidos links the two steps: after a failed read it is false
 * and nothing can be saved. RegistrarTelaOrdemEntrega puts the screen in the menu and gives the
 * record screen its check for linked orders.
 */
#include "uFrmOrdemEntrega.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "text.h"
#include "uAbasRegistro.h"
#include "uBindSource.h"
#include "uComponentes.h"
#include "uDmOrdemEntregaCompleto.h"
#include "uExibirMensagem.h"
#include "uFaseOrdemEntrega.h"
#include "uFormulariosGlobais.h"
#include "uFrmPrincipal.h"
#include "uFrmRegistroCompleto.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioSistema.h"
#include "uPainelSobreposto.h"
#include "uSeletorTabela.h"
#include "uTelaRegistro.h"
#include "uLoading.h"
#include "uEmissaoRelatorioServidor.h"

namespace {

// Drops the top byte and pads to six digits: 0xFF16A085 gives "#16a085", and 0xFF00008B gives
// "#00008b", where an unpadded number would give "#8b".
QString cor(std::uint32_t argb) { return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0')); }

std::string textoCampo(const nlohmann::json& j, const char* nome) { return CampoLinhaTabela(j, nome); }

} // namespace

TFrmOrdemEntrega::TFrmOrdemEntrega(QWidget* owner)
    : TfrmGridPadrao(owner), DmOrdemEntregaCompleto(std::make_unique<TDmOrdemEntregaCompleto>())
{
    setObjectName(QStringLiteral("frmOrdemEntrega"));
    auto* raiz = new QVBoxLayout(AreaEdicao());
    auto* form = new QFormLayout();
    // Takes the member pointer by reference, so a single call creates the box, stores it in the
    // member and returns it for the layout.
    auto caixa = [&](QLineEdit*& e, const char* nome, bool leitura = false) {
        e = new QLineEdit(AreaEdicao());
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(leitura);
        e->setMinimumWidth(80);
        return e;
    };
    // One row of reference, "..." button and description. Both boxes are read-only because the
    // picker behind the button sets the two fields together, so a code does not end up beside the
    // description of another row.
    auto par = [&](const QString& rotulo, QLineEdit*& ref, const char* nRef, QPushButton*& b, const char* nb, QLineEdit*& desc,
                   const char* nDesc) {
        auto* h = new QHBoxLayout();
        h->addWidget(caixa(ref, nRef, true));
        b = new QPushButton(QStringLiteral("..."), AreaEdicao());
        b->setObjectName(QString::fromLatin1(nb));
        b->setMinimumWidth(32);
        h->addWidget(b);
        h->addWidget(caixa(desc, nDesc, true), 1);
        form->addRow(rotulo, h);
    };
    form->addRow(QStringLiteral("Data"), caixa(edtDataCadastro, "edtDataCadastro", true));
    edtDataCadastro->setEnabled(false);
    par(QStringLiteral("Veículo"), edtVeiculo_Ref, "edtVeiculo_Ref", btnEditVeiculo_Ref, "btnEditVeiculo_Ref", edtVeiculo_Desc, "edtVeiculo_Desc");
    par(QStringLiteral("Motorista"), edtMotorista_Ref, "edtMotorista_Ref", btnEditMotorista_Ref, "btnEditMotorista_Ref",
        edtMotorista_Desc, "edtMotorista_Desc");
    par(QStringLiteral("Rota"), edtRota_Ref, "edtRota_Ref", btnEditRota_Ref, "btnEditRota_Ref", edtRota_Desc, "edtRota_Desc");
    raiz->addLayout(form);
    auto* pesos = new QHBoxLayout();
    auto peso = [&](QLabel*& l, const char* nome, const QString& rotulo) {
        pesos->addWidget(new QLabel(rotulo, AreaEdicao()));
        // The capacity label is more than a display: AtualizarPesos reads the number back from its
        // text.
        l = new QLabel(QStringLiteral("0.000"), AreaEdicao());
        l->setObjectName(QString::fromLatin1(nome));
        pesos->addWidget(l);
    };
    peso(lblCapacidade, "lblCapacidade", QStringLiteral("Capacidade (Kg)"));
    peso(lblTotalAlocado, "lblTotalAlocado", QStringLiteral("Total Alocado (Kg)"));
    peso(lblResidual, "lblResidual", QStringLiteral("Residual (Kg)"));
    pesos->addStretch(1);
    raiz->addLayout(pesos);
    raiz->addWidget(new QLabel(QStringLiteral("Entregas"), AreaEdicao()));
    lstEntregas = new QListWidget(AreaEdicao());
    lstEntregas->setObjectName(QStringLiteral("lstEntregas"));
    lstEntregas->setMinimumHeight(160);
    raiz->addWidget(lstEntregas, 1);
    auto* botoes = new QHBoxLayout();
    lblbtnEntregasInserir = BotaoPainel(AreaEdicao(), "lblbtnEntregasInserir", QStringLiteral("Inserir Entrega"), "#16A085");
    lblbtnEntregasExcluir = BotaoPainel(AreaEdicao(), "lblbtnEntregasExcluir", QStringLiteral("Excluir Entrega"), "#E67E22");
    lblRepassar = BotaoPainel(AreaEdicao(), "lblRepassar", QStringLiteral("Repassar"), "#E67E22");
    lblbtnEntregue = BotaoPainel(AreaEdicao(), "lblbtnEntregue", QStringLiteral("Entregue"), "#16A085");
    for (TLabelClicavel* b : {lblbtnEntregasInserir, lblbtnEntregasExcluir}) botoes->addWidget(b);
    botoes->addStretch(1);
    for (TLabelClicavel* b : {lblRepassar, lblbtnEntregue}) {
        b->setMinimumWidth(160);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    // Pairs each button with its method, so all of them share one form of handler. b and f are
    // captured by copy, as the list no longer exists when a click comes.
    for (auto [b, f] : std::initializer_list<std::pair<TLabelClicavel*, void (TFrmOrdemEntrega::*)()>>{
             {lblbtnEntregasInserir, &TFrmOrdemEntrega::lblbtnEntregasInserirClick},
             {lblbtnEntregasExcluir, &TFrmOrdemEntrega::lblbtnEntregasExcluirClick},
             {lblRepassar, &TFrmOrdemEntrega::lblRepassarClick},
             {lblbtnEntregue, &TFrmOrdemEntrega::lblbtnEntregueClick}})
        connect(b, &TLabelClicavel::clicked, this, [this, b, f] { Executar(b, [&] { (this->*f)(); }); });
    for (auto [b, f] : std::initializer_list<std::pair<QPushButton*, void (TFrmOrdemEntrega::*)()>>{
             {btnEditVeiculo_Ref, &TFrmOrdemEntrega::btnEditVeiculo_RefClick},
             {btnEditMotorista_Ref, &TFrmOrdemEntrega::btnEditMotorista_RefClick},
             {btnEditRota_Ref, &TFrmOrdemEntrega::btnEditRota_RefClick}})
        connect(b, &QPushButton::clicked, this, [this, b, f] { Executar(b, [&] { (this->*f)(); }); });

    // Printing, from the accessory panel.
    {
        auto b = CriarBotaoComando(pnlComandos, QStringLiteral("btnImprimirRelatorios"), QStringLiteral("lblbtnImprimirRelatorios"),
                                   QStringLiteral("Imprimir Relatórios"));
        btnImprimirRelatorios = b.rtg;
        lblbtnImprimirRelatorios = b.lbl;
        AjustarComandoLongo(btnImprimirRelatorios, lblbtnImprimirRelatorios);
        // Goes in before the layout's last entry, which so stays at the end: with five entries the
        // button takes index 4.
        if (auto* vc = qobject_cast<QVBoxLayout*>(pnlComandos->layout())) vc->insertWidget(vc->count() - 1, btnImprimirRelatorios);
        connect(lblbtnImprimirRelatorios, &TLabelClicavel::clicked, this,
                [this] { Executar(lblbtnImprimirRelatorios, [&] { lblbtnImprimirRelatoriosClick(); }); });
    }
    Impressao = new TEmissaoRelatorioServidor(this);
    // Undoes what lblbtnImprimirRelatoriosClick switched off. As it runs on every outcome, a
    // request that fails to start does not leave the button disabled.
    Impressao->Fim = [this] {
        TLoading::Hide();
        btnImprimirRelatorios->setEnabled(true);
        lblbtnImprimirRelatorios->setEnabled(true);
        HabilitarPaineis(true);
    };

    Configurar(DmOrdemEntregaCompleto.get(), TDmOrdemEntregaCompleto::kTabela, 1, "OrdemEntrega/excluido=false&", "OrdemEntrega");
    ApresentarTitulo(QStringLiteral("Ordem de Entrega"));
    AtivarPaginacao(50);
    CarregarFiltros("OrdemEntrega", false, false);
    // The closing "&" matters: lblbtnEntregasInserirClick appends a further condition straight
    // after it.
    FResourceBuscaPadrao = "Registro/excluido=false&ordementrega=s&";
    // The record picker: the record screen's list restricted to what can go on an order.
    EscolherRegistro = [this](const std::string& recurso, nlohmann::json& linha) {
        // The picker is a local object, so its dataset ends with this call. That is why the chosen
        // row is copied into linha rather than handed out by pointer.
        TfrmRegistroCompleto picker(this);
        picker.Controlador()->FResourceBusca = recurso;
        if (!picker.CarregarGridPadrao(false, true, "", "", "", "Registro", false, false)) return false;
        qv::MemTable* t = picker.DataSet();
        if (!t || !t->active() || t->isEmpty()) return false;
        linha = nlohmann::json::object();
        for (const char* c : {"Referencia", "Volumes", "Peso", "DataPrevisaoEntrega", "Rota", "Endereco"}) linha[c] = TextoCampo(t, c);
        // Replaces the text copied by the loop with the formatDateBR form, the same one
        // CarregarItensOrdem gives to lines read from the server. MontarItens later parses a
        // line's date from this text.
        linha["DataPrevisaoEntrega"] = qv::formatDateBR(t->field("DataPrevisaoEntrega").asDateTime());
        return true;
    };
}

TFrmOrdemEntrega::~TFrmOrdemEntrega() = default;

void TFrmOrdemEntrega::VincularCampos() { VincularCamposEdicao(TDmOrdemEntregaCompleto::kTabela, "", bdsPadrao); }

void TFrmOrdemEntrega::ConfigurarCamposVisualizacao(bool Visualizar)
{
    // The creation date is filled in by the code for a new order, so its box is disabled in every
    // mode, not just when viewing.
    edtDataCadastro->setEnabled(false);
    lstEntregas->setEnabled(!Visualizar);
}

std::string TFrmOrdemEntrega::RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo)
{
    // For a date search the filter key is ignored: the caption chosen in the search box decides
    // between the two date columns.
    if (tipo == "DateTime") return cbxCampoPesquisa->currentText() == QStringLiteral("Data Saida") ? "dataSaida" : "dataCadastro";
    // The order's code is searched by the server key "id" and held in the list as its reference.
    if (qv::toUpperAscii(filtroServidor) == "ID") return "referencia";
    return filtroServidor;
}

void TFrmOrdemEntrega::limparEntregas()
{
    // List and vector are emptied together because row n and entry n are the same delivery, which
    // the removal of lines relies on.
    ListaEntregasFrame.clear();
    lstEntregas->clear();
}

void TFrmOrdemEntrega::adicionarLinha(TLinhaEntrega l)
{
    auto* f = new QFrame();
    f->setStyleSheet(QStringLiteral("QFrame { background: #008000; } QLabel, QCheckBox { color: white; }"));
    auto* h = new QHBoxLayout(f);
    // Set before l is moved into the vector, since lblbtnEntregasExcluirClick finds the marked
    // lines through this pointer.
    l.Check = new QCheckBox(f);
    h->addWidget(l.Check);
    for (const auto& [r, v] : std::vector<std::pair<QString, std::string>>{{QStringLiteral("Registro:"), l.Registro},
                                                                          {QStringLiteral("Volumes:"), l.Volumes},
                                                                          {QStringLiteral("Peso:"), l.Peso},
                                                                          {QStringLiteral("Rota:"), l.Rota},
                                                                          {QStringLiteral("Previsão de Entrega:"), l.Entrega},
                                                                          {QStringLiteral("Endereço:"), l.Endereco}})
        h->addWidget(new QLabel(r + QLatin1Char(' ') + Q(v), f));
    // An item created with the list as parent is appended at the end, just as push_back does
    // below, which keeps positions equal in both.
    auto* item = new QListWidgetItem(lstEntregas);
    item->setSizeHint(f->sizeHint());
    lstEntregas->setItemWidget(item, f);
    ListaEntregasFrame.push_back(std::move(l));
}

void TFrmOrdemEntrega::AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando)
{
    TfrmGridPadrao::AntesInserirAlterarVisualizar(inserindo, editando, visualizando);
    // Removes the lines of the order opened before. A new order has none to read, so the list
    // counts as read; for an existing one CarregarItensOrdem settles the flag again.
    limparEntregas();
    ItensLidos = true;
    qv::MemTable* t = DataSet();
    if (inserindo) {
        t->field("Status").setAsString("Ativo");
        t->field("DataCadastro").setAsDateTime(qv::now());
        t->field("Repassada").setAsString("Não");
        t->field("Efetuada").setAsString("Não");
        // No vehicle is chosen yet. The text has to be set before AtualizarPesos, which takes the
        // capacity from it.
        lblCapacidade->setText(QStringLiteral("0"));
        AtualizarPesos();
        AtualizarFase();
    } else {
        CarregarItensOrdem(static_cast<std::int32_t>(InteiroCampo(t, "Referencia")));
    }
}

// Brings buttons and inputs in line with the two phase fields of the dataset. It has to run after
// each change of Repassada or Efetuada; the rule itself is in FaseOrdemEntrega.
void TFrmOrdemEntrega::AtualizarFase()
{
    qv::MemTable* t = DataSet();
    const qv::pedidos::TFaseOrdemEntrega f = qv::pedidos::FaseOrdemEntrega(TextoCampo(t, "Repassada"), TextoCampo(t, "Efetuada"));
    auto aplicar = [](TLabelClicavel* b, bool visivel, const std::string& texto, std::uint32_t argb) {
        b->setVisible(visivel);
        // The caption is also read back: the click handlers tell from it whether to advance the
        // phase or take it back.
        b->setText(Q(texto));
        b->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 4px;").arg(cor(argb)));
    };
    aplicar(lblRepassar, f.RepassarVisivel, f.RepassarTexto, f.RepassarCor);
    aplicar(lblbtnEntregue, f.EntregueVisivel, f.EntregueTexto, f.EntregueCor);
    for (QWidget* w : std::initializer_list<QWidget*>{btnEditVeiculo_Ref, btnEditMotorista_Ref, btnEditRota_Ref, lblbtnEntregasInserir,
                                                       lblbtnEntregasExcluir, edtVeiculo_Ref, edtMotorista_Ref, edtRota_Ref})
        w->setEnabled(f.EdicaoLiberada);
}

void TFrmOrdemEntrega::CarregarItensOrdem(std::int32_t Referencia)
{
    limparEntregas();
    // Set to true again so that an order opened after a failed read can be saved. A reference of 0
    // or less makes no search, and its empty list counts as read.
    ItensLidos = true;
    try {
        if (Referencia > 0 && DmOrdemEntregaCompleto->BuscarItem("codordementrega=" + std::to_string(Referencia))) {
            qv::MemTable& i = DmOrdemEntregaCompleto->TabelaItem();
            for (i.first(); i.active() && !i.eof(); i.next()) {
                if (InteiroCampo(&i, "Referencia") <= 0 || InteiroCampo(&i, "OrdemEntrega_Ref") <= 0) continue;
                TLinhaEntrega l;
                l.Referencia = static_cast<std::int32_t>(InteiroCampo(&i, "Referencia"));
                l.Registro = TextoCampo(&i, "Registro_Ref");
                // Kept as text because picked lines bring text too; both kinds then go through
                // LerValorDigitado in the totals and in the save.
                l.Volumes = TFuncoesAdicionais::yFLOAT_STR(i.field("Volumes").asFloat());
                l.Peso = TFuncoesAdicionais::yFLOAT_STR(i.field("Peso").asFloat());
                const TDateTime d = i.field("DataPrevisaoEntrega").asDateTime();
                // A date below 1 means that no forecast was set. Without the test it would be
                // shown, and later sent, as if it were a real day.
                l.Entrega = d >= 1 ? qv::formatDateBR(d) : std::string();
                l.Rota = TextoCampo(&i, "Rota");
                l.Endereco = TextoCampo(&i, "Endereco");
                adicionarLinha(std::move(l));
            }
        }
    } catch (const std::exception& e) {
        // Lines read so far would look like the whole order: none is shown, and the user is told.
        limparEntregas();
        ItensLidos = false;
        TFuncoesApoioSistema::GravarLogLocal(std::string("TFrmOrdemEntrega.CarregarItensOrdem: ") + e.what());
        TExibirMensagem::Exibir(this, "Alerta#As entregas desta ordem não puderam ser lidas e não são mostradas."
                                      "\rCancele e abra a ordem de novo antes de alterá-la.");
    }
    // An order without a vehicle has no capacity. This comes before AtualizarPesos so that the
    // residual is not worked out from an earlier vehicle's figure.
    if (InteiroCampo(DataSet(), "Veiculo_Ref") <= 0) lblCapacidade->setText(QStringLiteral("0"));
    AtualizarPesos();
    AtualizarFase();
}

// Works from what is on the screen, so it has to be called after each change of the lines or of
// the capacity text. A weight that cannot be read counts as 0 here and lines without a record are
// left out; MontarItens, in contrast, refuses the unreadable weight.
void TFrmOrdemEntrega::AtualizarPesos()
{
    std::vector<double> pesos;
    for (const TLinhaEntrega& l : ListaEntregasFrame)
        if (!qv::trim(l.Registro).empty()) pesos.push_back(TFuncoesApoio::LerValorDigitado(l.Peso).value_or(Currency()).toDouble());
    const auto p = qv::pedidos::PesosOrdemEntrega(
        TFuncoesApoio::LerValorDigitado(lblCapacidade->text().toStdString()).value_or(Currency()).toDouble(), pesos);
    lblTotalAlocado->setText(Q(TFuncoesAdicionais::yFLOAT_STR(p.Alocado)));
    lblResidual->setText(Q(TFuncoesAdicionais::yFLOAT_STR(p.Residual)));
}

void TFrmOrdemEntrega::lblbtnEntregasInserirClick()
{
    const std::int64_t rota = InteiroCampo(DataSet(), "Rota_Ref");
    // With route 7 on the order the search becomes
    // "Registro/excluido=false&ordementrega=s&rotaref=7&"; without a route, records of all routes
    // are offered.
    const std::string recurso = FResourceBuscaPadrao + (rota > 0 ? "rotaref=" + std::to_string(rota) + "&" : std::string());
    nlohmann::json linha;
    if (!EscolherRegistro || !EscolherRegistro(recurso, linha)) return;
    const std::string registro = textoCampo(linha, "Referencia");
    // A record may stand on the order only once. Both sides are the record's reference as text, so
    // a plain comparison is enough.
    for (const TLinhaEntrega& l : ListaEntregasFrame)
        if (l.Registro == registro) {
            TExibirMensagem::Exibir(this, "Alerta#Documento já inserido, selecione outro para inserir.");
            return;
        }
    TLinhaEntrega l;
    // A picked line has no item reference yet and takes the record's, while lines read from the
    // server carry the item's. lblRepassarClick looks for a value above 0 here to tell whether the
    // order has any delivery.
    l.Referencia = TFuncoesAdicionais::STR_INT(registro);
    l.Registro = registro;
    l.Volumes = textoCampo(linha, "Volumes");
    l.Peso = textoCampo(linha, "Peso");
    l.Entrega = textoCampo(linha, "DataPrevisaoEntrega");
    l.Rota = textoCampo(linha, "Rota");
    l.Endereco = textoCampo(linha, "Endereco");
    adicionarLinha(std::move(l));
    AtualizarPesos();
}

// Takes the marked lines off the screen only. The server learns of it when the order is saved, as
// gravar sends the lines that are left.
void TFrmOrdemEntrega::lblbtnEntregasExcluirClick()
{
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir o(s) Documento(s) selecionado(s)?") != mrSim) return;
    std::vector<int> posicoes;
    for (int i = 0; i < static_cast<int>(ListaEntregasFrame.size()); ++i)
        if (ListaEntregasFrame[i].Check->isChecked()) posicoes.push_back(i);
    if (posicoes.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Nenhum Documento está selecionado.");
        return;
    }
    // Runs from the last position to the first so that the remaining positions stay valid. With 1
    // and 3 marked, 3 goes first and 1 has not moved; the other way round, the old 3 would by then
    // be at 2.
    for (auto it = posicoes.rbegin(); it != posicoes.rend(); ++it) {
        // takeItem gives the item up to the caller, so it has to be deleted here.
        delete lstEntregas->takeItem(*it);
        ListaEntregasFrame.erase(ListaEntregasFrame.begin() + *it);
    }
    AtualizarPesos();
}

namespace {

// A picked row into a pair of the order's fields (or both cleared without a pick).
void escolher(TFrmOrdemEntrega& tela, const char* tabela, const char* descricao, const char* campoBusca, const char* campoRef,
              const char* campoDesc, const char* origemDesc, nlohmann::json* linhaEscolhida = nullptr)
{
    nlohmann::json linha;
    const bool escolheu = SelecionarLinhaTabela(tabela, descricao, &tela, campoBusca, "", linha);
    qv::MemTable* t = tela.DataSet();
    // Fields can be set only in an edit or insert state; a dataset that is just being browsed is
    // switched over first, and one already being edited is left alone.
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    // Zero is the value for "none chosen", which the tests on Veiculo_Ref and Rota_Ref elsewhere
    // rely on.
    t->field(campoRef).setAsInteger(escolheu ? TFuncoesAdicionais::STR_INT(CampoLinhaTabela(linha, "referencia")) : 0);
    t->field(campoDesc).setAsString(escolheu ? CampoLinhaTabela(linha, origemDesc) : std::string());
    // Stays null without a pick, which is how btnEditVeiculo_RefClick knows that there is no
    // capacity to read.
    if (linhaEscolhida && escolheu) *linhaEscolhida = linha;
}

} // namespace

void TFrmOrdemEntrega::btnEditVeiculo_RefClick()
{
    nlohmann::json linha;
    // Asks for the whole picked row, because the capacity comes from its CapacidadeKG column and
    // not from the two fields set on the order.
    escolher(*this, "MDFeVeiculo", "Veículo", "descricao", "Veiculo_Ref", "Veiculo_Desc", "Descricao", &linha);
    if (!linha.is_null()) lblCapacidade->setText(Q(CampoLinhaTabela(linha, "CapacidadeKG")));
    AtualizarPesos();
}

void TFrmOrdemEntrega::btnEditMotorista_RefClick()
{
    escolher(*this, "MDFeMotorista", "Motorista", "nome", "Motorista_Ref", "Motorista_Desc", "Nome");
}

void TFrmOrdemEntrega::btnEditRota_RefClick() { escolher(*this, "Rota", "Rota", "Descricao", "Rota_Ref", "Rota_Desc", "Descricao"); }

// Turns the lines into order items and stops at the first one that cannot be read, with the reason
// in Erro. By then o may hold earlier items and a half-filled one, so after false it must be
// thrown away, as gravar does.
bool TFrmOrdemEntrega::MontarItens(TClassOrdemEntregaCompleto& o, std::string& Erro) const
{
    for (const TLinhaEntrega& l : ListaEntregasFrame) {
        if (qv::trim(l.Registro).empty()) continue;
        // A line without a forecast date is sent with the empty date; one that cannot be read
        // is refused, never dropped with the lines after it.
        const auto data = qv::pedidos::DataPrevisaoLinha(l.Entrega);
        if (!data) {
            Erro = "Previsão de entrega inválida no registro " + l.Registro + ": " + l.Entrega;
            return false;
        }
        TClassOrdemEntregaItem& i = o.ListaOrdemEntregaItem->Add();
        i.OrdemEntrega_Ref = l.Referencia;
        i.Registro_Ref = TFuncoesAdicionais::STR_INT(l.Registro);
        i.Rota = l.Rota;
        i.Endereco = l.Endereco;
        // The record's volumes and weight as its list shows them ("1.234,5"), kept exact.
        const auto volumes = TFuncoesApoio::LerValorDigitado(l.Volumes), peso = TFuncoesApoio::LerValorDigitado(l.Peso);
        // Volumes are reported first; a bad weight in the same line is named only once the volumes
        // can be read.
        if (!volumes || !peso) {
            Erro = (!volumes ? "Volumes inválidos no registro " + l.Registro + ": " + l.Volumes
                             : "Peso inválido no registro " + l.Registro + ": " + l.Peso) +
                   ". Corrija o registro e inclua-o de novo na ordem.";
            return false;
        }
        i.Volumes = *volumes;
        i.Peso = *peso;
        i.DataPrevisaoEntrega = *data;
        i.Status = "Ativo";
    }
    return true;
}

bool TFrmOrdemEntrega::gravar(bool inserindo)
{
    // False only after CarregarItensOrdem failed and emptied the list. The empty list then says
    // nothing about the order, and must not be sent as its content.
    if (!ItensLidos) {
        TExibirMensagem::Exibir(this, "Alerta#As entregas desta ordem não foram lidas; gravar agora as apagaria.\r"
                                      "Cancele e abra a ordem de novo.");
        return false;
    }
    TClassOrdemEntregaCompleto o;
    TClassOrdemEntrega& c = o.ListaOrdemEntrega->Add();
    CarregarObjeto(c, TDmOrdemEntregaCompleto::kTabela, bdsPadrao);
    std::string erro;
    if (!MontarItens(o, erro)) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {erro});
        return false;
    }
    // An order whose reference is still 0 has not been given one by the server, so it is sent as a
    // new one even when the save came in as a change.
    const bool novo = inserindo || c.Referencia == 0;
    const bool ok = novo ? DmOrdemEntregaCompleto->Incluir(o) : DmOrdemEntregaCompleto->Alterar(o);
    // The reference given by the server is written back, so the next save of the same order is a
    // change and not a second inclusion. Deletion and printing also take it from this field.
    if (ok && novo) {
        qv::MemTable* t = DataSet();
        if (t->state() == qv::MemTable::State::Browse) t->edit();
        t->field("Referencia").setAsInteger(DmOrdemEntregaCompleto->RefRetornoIncluir);
    }
    return ok;
}

bool TFrmOrdemEntrega::GravarInclusao() { return gravar(true); }
bool TFrmOrdemEntrega::GravarAlteracao() { return gravar(false); }

bool TFrmOrdemEntrega::ExcluirRegistro()
{
    return DmOrdemEntregaCompleto->Excluir(std::to_string(InteiroCampo(DataSet(), "Referencia")));
}

// Sets or takes back one phase with its date and saves at once. Advancing "Repassada" writes "Sim"
// and the present time in DataSaida; going back writes "Não" and 0, the empty date.
void TFrmOrdemEntrega::mudarFase(const char* campo, const char* dataCampo, bool avancar)
{
    qv::MemTable* t = DataSet();
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    t->field(campo).setAsString(avancar ? "Sim" : "Não");
    t->field(dataCampo).setAsDateTime(avancar ? qv::now() : 0);
    // The phase is saved through the screen's own save handler, not by a call of its own.
    // AtualizarFase comes after it, so captions and locked fields are worked out from the dataset
    // as the save leaves it.
    btnGravarClick(nullptr);
    AtualizarFase();
}

void TFrmOrdemEntrega::lblbtnImprimirRelatoriosClick()
{
    if (Impressao->EmAndamento()) return;
    // Comes before the reference is read, because the order printed is the one on the dataset's
    // current row.
    PosicionaTabelaPrincipal();
    qv::MemTable* t = DataSet();
    // No dataset, a closed one and an empty one all give 0, so the single test below covers them
    // together with an order that has no reference yet.
    const std::int64_t ordem = t && t->active() && !t->isEmpty() ? InteiroCampo(t, "Referencia") : 0;
    if (ordem <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
        return;
    }
    // When the screen sits inside a parent, the busy panel is laid over the parent instead of over
    // this screen alone.
    QWidget* sobre = parentWidget() ? parentWidget() : this;
    TLoading::Show(sobre, QStringLiteral("Gerando Relatório..."));
    btnImprimirRelatorios->setEnabled(false);
    lblbtnImprimirRelatorios->setEnabled(false);
    TEmissaoRelatorioServidor::TPedido pedido;
    pedido.Nome = "OrdemEntrega";
    pedido.ReferenciaPadrao = 121;
    pedido.Tabela = "OrdemEntrega";
    pedido.Filtro = "E.Referencia = " + std::to_string(ordem);
    pedido.ReferenciaLocal = DmOrdemEntregaCompleto->RetornarReferenciaLocal();
    // Asks for a prepared report whatever the PDF setting says, so the result is printed here
    // instead of being opened.
    pedido.SempreArquivoLocal = true;
    // The result can be ignored: a failed start has already told the user and called Fim, which
    // enables the button again.
    Impressao->Iniciar(pedido);
}

void TFrmOrdemEntrega::lblRepassarClick()
{
    // Disabled while the question is open and the save runs, so a second click cannot start the
    // change again; each path through the method reaches the line that enables it.
    lblRepassar->setEnabled(false);
    // The direction comes from the caption that AtualizarFase set: "Repassar" advances, and any
    // other text takes the phase back. A new wording in FaseOrdemEntrega has to be repeated here,
    // or the button would only go back.
    const bool avancar = lblRepassar->text() == QStringLiteral("Repassar");
    bool possui = false;
    // Only advancing needs a line with a reference; an order without any can still be taken back.
    for (const TLinhaEntrega& l : ListaEntregasFrame) possui = possui || l.Referencia > 0;
    if (avancar && !possui) {
        TExibirMensagem::Exibir(this, "Alerta#Nenhuma entrega foi incluída.\rOperação abortada.");
    } else if ((avancar ? TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente repassar a entrega?")
                        : TExibirMensagem::Exibir(this, "Confirma#Deseja realmente voltar a fase da entrega?")) == mrSim) {
        mudarFase("Repassada", "DataSaida", avancar);
    }
    lblRepassar->setEnabled(true);
}

void TFrmOrdemEntrega::lblbtnEntregueClick()
{
    lblbtnEntregue->setEnabled(false);
    // Works as in lblRepassarClick: "Entregue" on the button means advance, and another caption
    // means undo. The lines are not looked at here.
    const bool avancar = lblbtnEntregue->text() == QStringLiteral("Entregue");
    if ((avancar ? TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente efetivar a entrega?")
                 : TExibirMensagem::Exibir(this, "Confirma#Deseja realmente voltar a fase da entrega?")) == mrSim)
        mudarFase("Efetuada", "DataChegada", avancar);
    lblbtnEntregue->setEnabled(true);
}

// ---------------------------------------------------------------- registration

namespace {

// The record screen's check: a delivery-order item of the record.
class TItensOrdemEntregaServidor : public IItensOrdemEntrega {
public:
    // Gives three answers, so that a failed search is not taken for "no item": both a false result
    // and an exception give Falhou, and Nao is returned only after a search that worked.
    // ParcelaRef is used as the record's reference in the filter.
    qv::registro::TLeitura ItemVinculado(std::int32_t ParcelaRef) override
    {
        // A data module of its own, so the search does not touch the tables of an order screen
        // that is open.
        TDmOrdemEntregaCompleto dm;
        try {
            if (!dm.BuscarItem("codregistro=" + std::to_string(ParcelaRef))) return qv::registro::TLeitura::Falhou;
        } catch (const std::exception&) {
            return qv::registro::TLeitura::Falhou;
        }
        qv::MemTable& t = dm.TabelaItem();
        for (t.first(); t.active() && !t.eof(); t.next())
            if (InteiroCampo(&t, "Registro_Ref") > 0) return qv::registro::TLeitura::Sim;
        return qv::registro::TLeitura::Nao;
    }
};

} // namespace

void RegistrarTelaOrdemEntrega()
{
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuOrdemEntrega"),
                                   TTelaMenu{ClasseTela<TFrmOrdemEntrega>("uFrmOrdemEntrega"), [](QWidget* w) {
                                                 auto* tela = qobject_cast<TFrmOrdemEntrega*>(w);
                                                 // Searches by itself only while the list is empty
                                                 // and no order is being inserted or edited. A list
                                                 // already loaded is kept, and an edit in progress is
                                                 // not disturbed.
                                                 if (tela && tela->lvwListagem->count() == 0 && !tela->isEmInsersao &&
                                                     !tela->isEmEdicao)
                                                     tela->btnBuscarClick(nullptr);
                                             }});
    DefinirItensOrdemEntrega(std::make_shared<TItensOrdemEntregaServidor>());
}

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("MDFeVeiculo");
// These constants are never read; they exist so that their initialisers run when the program
// starts. The names have to match the tables that the button handlers pass to escolher, so a new
// picker on this screen needs its own line here.
[[maybe_unused]] const bool kSeletorUsado1 = DeclararSeletorUsado("MDFeMotorista");
[[maybe_unused]] const bool kSeletorUsado2 = DeclararSeletorUsado("Rota");
} // namespace

/*
 * Lists manifests and edits one at a time, with its invoices, route states and drivers, and
 * carries it through issue, resending, printing, cancelling and closing. The header lives in the
 * bound data set; the rows live in three QListWidgets, each paralleled by a vector of frame
 * pointers in the same order. Saving and issuing are one step: header and rows are gathered into a
 * TClassMDFeCompleto, stored through DmMDFe, and the resulting reference is sent by DmMDFeFiscal.
 * The accessory actions work on the record selected in the list and decide by its Status what is
 * allowed.
 */
#include "ufrmMDFeCompleto.h"

#include <tuple>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

#include "datetime.h"
#include "text.h"
#include "uConfigG.h"
#include "uExibirMensagem.h"
#include "uFrmConsultaFiscal.h"
#include "uFrmLogMDFe.h"
#include "uFrmMDFeCadastro.h"
#include "uFrmMDFeMotorista.h"
#include "uFrmMDFeVeiculo.h"
#include "uFuncoesApoioTela.h"
#include "uLoading.h"
#include "uMotivoCancelamento.h"
#include "uSeletorTabela.h"

using namespace mdfetela;

namespace {

// A row of the lists that cannot be sent: the save is refused naming it.
class ELinhaInvalida : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A number shown in a row: pt-BR ("1.200,25") or as the server writes it ("1200.25").
double NumeroDaLinha(const std::string& texto, const std::string& linha, const char* campo)
{
    // Blank text counts as zero instead of an error, so an invoice that came without a weight can
    // still be saved.
    const std::string t = qv::trim(texto);
    if (t.empty()) return 0;
    std::string s;
    // A comma anywhere decides what a point means. With one, points are thousands separators and
    // are dropped, so "1.200,25" becomes 1200.25; without one, the point is kept as the decimal
    // mark. A minus sign, a letter or an inner blank is refused at once.
    const bool virgula = t.find(',') != std::string::npos;
    for (char c : t) {
        if (c >= '0' && c <= '9') s += c;
        else if (c == ',') s += '.';
        else if (c == '.' && !virgula) s += '.';
        else if (c == '.' && virgula) continue;
        else throw ELinhaInvalida(linha + ": " + campo + " inválido \"" + t + "\"");
    }
    try {
        std::size_t fim = 0;
        const double v = std::stod(s, &fim);
        // stod stops at the first character it cannot use, so fim catches text such as "1.2.3",
        // which would otherwise pass as 1.2. The exceptions stod throws itself, for a lone "." or
        // a number out of range, end in the same handler, so the caller sees only ELinhaInvalida
        // with the text as it was shown.
        if (fim != s.size() || !std::isfinite(v) || v < 0 || v > 1e12) throw std::invalid_argument(s);
        return v;
    } catch (const std::exception&) {
        throw ELinhaInvalida(linha + ": " + campo + " inválido \"" + t + "\"");
    }
}

// Accepts one to nine digits, so the largest value, 999999999, fits in 32 bits and stol cannot
// overflow. Unlike NumeroDaLinha it refuses blank text; the callers skip blank rows before they
// get here.
std::int32_t InteiroDaLinha(const std::string& texto, const std::string& linha, const char* campo)
{
    const std::string t = qv::trim(texto);
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos)
        throw ELinhaInvalida(linha + ": " + campo + " inválido \"" + t + "\"");
    return static_cast<std::int32_t>(std::stol(t));
}

std::string Texto(QLabel* l) { return l->text().toStdString(); }

// The width of 90 is meant for labels with a text; the constructor narrows the four magnifier
// labels to 24 afterwards.
TLabelClicavel* Comando(QWidget* pai, const QString& texto, const char* nome)
{
    auto* b = new TLabelClicavel(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setMinimumWidth(90);
    b->setStyleSheet(QStringLiteral("color:#1E90FF;font-weight:bold;"));
    return b;
}

} // namespace

// The order of the two dates does not matter, since the absolute difference is taken. A TDateTime
// counts days, so a difference of 1.25 gives 30 hours; a started hour is not counted.
std::int64_t HorasEntre(TDateTime a, TDateTime b)
{
    // A millisecond of slack keeps whole hours whole despite the floating representation.
    return static_cast<std::int64_t>(std::floor(std::abs(b - a) * 24.0 + 1e-6));
}

TfrmMDFeCompleto::TfrmMDFeCompleto(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmMDFeCompleto"));
    setWindowTitle(QStringLiteral("MDFe"));
    ApresentarTitulo(QStringLiteral("MDFe"));
    QWidget* area = AreaEdicao();
    auto* v = new QVBoxLayout(area);
    v->setContentsMargins(4, 4, 4, 4);
    auto* g = new QGridLayout();
    v->addLayout(g);
    edtDataCadastro = Entrada(area, "edtDataCadastro");
    edtNumero = Entrada(area, "edtNumero", 9);
    edtReferencia = Entrada(area, "edtReferencia", 0, true);
    edtSerie = Entrada(area, "edtSerie", 3);
    edtModelo = Entrada(area, "edtModelo", 2);
    edtChave = Entrada(area, "edtChave", 50, true);
    edtVeiculo_Ref = Entrada(area, "edtVeiculo_Ref", 9);
    // Digits only and at most nine of them, so a typed reference always fits a 32-bit integer.
    SomenteCaracteres(edtVeiculo_Ref, QStringLiteral("0123456789"));
    edtVeiculo_Desc = Entrada(area, "edtVeiculo_Desc", 0, true);
    edtVeiculo2_Ref = Entrada(area, "edtVeiculo2_Ref", 9);
    SomenteCaracteres(edtVeiculo2_Ref, QStringLiteral("0123456789"));
    edtVeiculo2_Desc = Entrada(area, "edtVeiculo2_Desc", 0, true);
    edtMunicipio_Embarque = Entrada(area, "edtMunicipio_Embarque", 50);
    SetTag(edtMunicipio_Embarque, 1);
    SetHint(edtMunicipio_Embarque, "Cidade");
    edtMunicipio_Despacho = Entrada(area, "edtMunicipio_Despacho", 50);
    SetTag(edtMunicipio_Despacho, 1);
    SetHint(edtMunicipio_Despacho, "Cidade");
    QStringList ufs;
    for (const char* uf : kUfs) ufs << QString::fromLatin1(uf);
    cbxUf_Embarque = Combo(area, "cbxUf_Embarque", ufs);
    cbxUf_Despacho = Combo(area, "cbxUf_Despacho", ufs);
    btnEditVeiculo_Ref = Comando(area, QString(), "btnEditVeiculo_Ref");
    MostrarLupa(btnEditVeiculo_Ref);
    btnEditVeiculo2_Ref = Comando(area, QString(), "btnEditVeiculo2_Ref");
    MostrarLupa(btnEditVeiculo2_Ref);
    edtEditMunicipio_Embarque = Comando(area, QString(), "edtEditMunicipio_Embarque");
    MostrarLupa(edtEditMunicipio_Embarque);
    edtEditMunicipio_Despacho = Comando(area, QString(), "edtEditMunicipio_Despacho");
    MostrarLupa(edtEditMunicipio_Despacho);
    for (TLabelClicavel* b : {btnEditVeiculo_Ref, btnEditVeiculo2_Ref, edtEditMunicipio_Embarque, edtEditMunicipio_Despacho})
        b->setMinimumWidth(24);
    // Places a caption in the grid. The texts are UTF-8 literals with accents, such as "Série",
    // hence fromUtf8.
    auto rotulo = [&](const char* t, int linha, int coluna) { g->addWidget(new QLabel(QString::fromUtf8(t), area), linha, coluna); };
    rotulo("Data", 0, 0);
    g->addWidget(edtDataCadastro, 0, 1);
    rotulo("Modelo", 0, 2);
    g->addWidget(edtModelo, 0, 3);
    rotulo("Série", 0, 4);
    g->addWidget(edtSerie, 0, 5);
    rotulo("Número", 0, 6);
    g->addWidget(edtNumero, 0, 7);
    rotulo("Referência", 0, 8);
    g->addWidget(edtReferencia, 0, 9);
    rotulo("Chave", 1, 0);
    g->addWidget(edtChave, 1, 1, 1, 9);
    rotulo("Veiculo", 2, 0);
    g->addWidget(edtVeiculo_Ref, 2, 1);
    g->addWidget(btnEditVeiculo_Ref, 2, 2);
    g->addWidget(edtVeiculo_Desc, 2, 3, 1, 3);
    rotulo("Reboque", 2, 6);
    g->addWidget(edtVeiculo2_Ref, 2, 7);
    g->addWidget(btnEditVeiculo2_Ref, 2, 8);
    g->addWidget(edtVeiculo2_Desc, 2, 9);
    rotulo("Cidade Embarque *", 3, 0);
    g->addWidget(edtMunicipio_Embarque, 3, 1, 1, 3);
    g->addWidget(edtEditMunicipio_Embarque, 3, 4);
    rotulo("Estado", 3, 5);
    g->addWidget(cbxUf_Embarque, 3, 6);
    rotulo("Cidade Despacho *", 4, 0);
    g->addWidget(edtMunicipio_Despacho, 4, 1, 1, 3);
    g->addWidget(edtEditMunicipio_Despacho, 4, 4);
    rotulo("Estado", 4, 5);
    g->addWidget(cbxUf_Despacho, 4, 6);

    // Builds one section: a title line with the insert and remove commands above a list. The
    // parameters inserir, excluir and lista are outputs, set to the widgets created here, so the
    // form's members point at them after the call. Sections go into the outer layout in the order
    // of the calls and share the spare height equally.
    auto secao = [&](const char* titulo, const char* nomeLayout, const char* nomeLista, TLabelClicavel*& inserir,
                     const char* textoInserir, const char* nomeInserir, TLabelClicavel*& excluir, const char* textoExcluir,
                     const char* nomeExcluir, QListWidget*& lista) {
        auto* w = new QWidget(area);
        w->setObjectName(QString::fromLatin1(nomeLayout));
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        auto* cab = new QHBoxLayout();
        auto* t = new QLabel(QString::fromUtf8(titulo), w);
        t->setStyleSheet(QStringLiteral("font-weight:bold;"));
        cab->addWidget(t);
        cab->addStretch(1);
        // The tuples hold the addresses of the two label references, so writing through rotulo
        // sets the form's members even though the tuples themselves are copies.
        for (auto [rotulo, texto, nome] : {std::tuple{&inserir, textoInserir, nomeInserir}, std::tuple{&excluir, textoExcluir, nomeExcluir}}) {
            const TBotaoComando b = CriarBotaoComando(w, QStringLiteral("rtg") + QString::fromLatin1(nome), QString::fromLatin1(nome),
                                                      QString::fromUtf8(texto));
            *rotulo = b.lbl;
            cab->addWidget(b.rtg);
        }
        l->addLayout(cab);
        lista = new QListWidget(w);
        lista->setObjectName(QString::fromLatin1(nomeLista));
        // Selection is off because rows are marked through the Check of their own frame, which is
        // what Excluir reads.
        lista->setSelectionMode(QAbstractItemView::NoSelection);
        lista->setMinimumHeight(70);
        l->addWidget(lista, 1);
        v->addWidget(w, 1);
        return w;
    };
    lytDocumentos = secao("Documentos", "lytDocumentos", "lbDocumentos", btnInserirDocumento, "Inserir Documento",
                          "btnInserirDocumento", btnExcluirDocumento, "Excluir Documento", "btnExcluirDocumento", lbDocumentos);
    lytTrajetos = secao("Trajetos", "lytTrajetos", "lbTrajetos", btnInserirTrajeto, "Inserir Trajeto", "btnInserirTrajeto",
                        btnExcluirTrajeto, "Excluir Trajeto", "btnExcluirTrajeto", lbTrajetos);
    lytCondutores = secao("Condutores", "lytCondutores", "lbCondutores", btnInserirCondutor, "Inserir Condutor",
                          "btnInserirCondutor", btnExcluirCondutor, "Excluir Condutor", "btnExcluirCondutor", lbCondutores);
    rtgEmitirNF = new QFrame(area);
    rtgEmitirNF->setObjectName(QStringLiteral("rtgEmitirNF"));
    rtgEmitirNF->setStyleSheet(QStringLiteral("QFrame#rtgEmitirNF{background:#008000;border-radius:4px;}"));
    auto* le = new QHBoxLayout(rtgEmitirNF);
    lblEmitirNF = new TLabelClicavel(QStringLiteral("Emitir MDFe"), rtgEmitirNF);
    lblEmitirNF->setObjectName(QStringLiteral("lblEmitirNF"));
    lblEmitirNF->setStyleSheet(QStringLiteral("color:white;font-weight:bold;"));
    lblEmitirNF->setAlignment(Qt::AlignCenter);
    le->addWidget(lblEmitirNF);
    rtgEmitirNF->setMinimumHeight(34);
    v->addWidget(rtgEmitirNF);

    // The accessory panel's actions.
    lblImprimirDamdfe = ComandoAcessorio(QStringLiteral("ImprimirDamdfe"), QStringLiteral("Imprimir Damdfe"));
    lblReenviarMDFe = ComandoAcessorio(QStringLiteral("ReenviarMDFe"), QStringLiteral("Reenviar MDF-e"));
    lblCancelarMDFe = ComandoAcessorio(QStringLiteral("CancelarMDFe"), QStringLiteral("Cancelar MDF-e"));
    lblLogMDFe = ComandoAcessorio(QStringLiteral("LogMDFe"), QStringLiteral("Log MDF-e"));
    lblEncerrarMDFe = ComandoAcessorio(QStringLiteral("EncerrarMDFe"), QStringLiteral("Encerrar MDFe"));
    lblConsultarMDFe = ComandoAcessorio(QStringLiteral("ConsultarMDFe"), QStringLiteral("Consultar MDF-e Pendente"));

    // Created before Configurar and the binding sources below, which take pointers to the module
    // and its tables.
    DmMDFe = std::make_unique<TDmMDFe>();
    Configurar(DmMDFe.get(), TDmMDFe::kTabela, 1, "MDFe/excluido=false&", "MDFe", true, true, false, nullptr, true);
    setIsAcessorio(true);
    pnlAcessorio->show();
    AtivarPaginacao(50);
    // Tables 2, 3 and 4 hold the invoices, the route states and the drivers of a manifest.
    // CarregarFilhos fills and reads them by the same numbers, so the two places must change
    // together.
    bdsPadraoA->SetDataSet(&DmMDFe->Tabela(2));
    bdsPadraoB->SetDataSet(&DmMDFe->Tabela(3));
    bdsPadraoC->SetDataSet(&DmMDFe->Tabela(4));
    CarregarFiltros("MDFe", modo == TModoCriacao::Create, false);
    DmMDFeFiscal = std::make_unique<TDmMDFeFiscal>();
    DmMDFeFiscal->AbrirArquivo = [](const std::string& arquivo) { TFuncoesApoioTela::Open(arquivo); };
    DmCfop = std::make_unique<TDmCfop>();
    // The log form lives on the stack and is destroyed as soon as Open returns. The failing paths
    // of issue, cancel and close all reach the log through this member.
    AbrirLog = [this](std::int32_t ref) {
        TfrmLogMDFe log(this);
        log.Open(ref);
    };

    // Passes each click through Executar together with the label clicked, whose tag blocks a
    // second entry while the handler runs. The label and the method pointer are captured by copy,
    // because the parameters of ligar are gone by the time a click arrives.
    auto ligar = [this](TLabelClicavel* b, void (TfrmMDFeCompleto::*f)()) {
        connect(b, &TLabelClicavel::clicked, this, [this, b, f] { Executar(b, [this, f] { (this->*f)(); }); });
    };
    ligar(btnInserirDocumento, &TfrmMDFeCompleto::btnInserirDocumentoClick);
    ligar(btnInserirTrajeto, &TfrmMDFeCompleto::btnInserirTrajetoClick);
    ligar(btnInserirCondutor, &TfrmMDFeCompleto::btnInserirCondutorClick);
    ligar(btnExcluirDocumento, &TfrmMDFeCompleto::btnExcluirDocumentoClick);
    ligar(btnExcluirTrajeto, &TfrmMDFeCompleto::btnExcluirTrajetoClick);
    ligar(btnExcluirCondutor, &TfrmMDFeCompleto::btnExcluirCondutorClick);
    ligar(lblImprimirDamdfe, &TfrmMDFeCompleto::lblImprimirDamdfeClick);
    ligar(lblReenviarMDFe, &TfrmMDFeCompleto::lblReenviarMDFeClick);
    ligar(lblCancelarMDFe, &TfrmMDFeCompleto::lblCancelarMDFeClick);
    ligar(lblLogMDFe, &TfrmMDFeCompleto::lblLogMDFeClick);
    ligar(lblEncerrarMDFe, &TfrmMDFeCompleto::lblEncerrarMDFeClick);
    ligar(lblConsultarMDFe, &TfrmMDFeCompleto::lblConsultarMDFeClick);
    // Executar gets no label here; lblEmitirNFClick disables the button itself while it runs.
    connect(lblEmitirNF, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [this] { lblEmitirNFClick(); }); });
    // The city and vehicle handlers take an argument that says which field they serve, so they
    // cannot go through ligar, which accepts only methods without parameters.
    connect(edtEditMunicipio_Embarque, &TLabelClicavel::clicked, this,
            [this] { Executar(edtEditMunicipio_Embarque, [this] { btnEditMunicipioClick(true); }); });
    connect(edtEditMunicipio_Despacho, &TLabelClicavel::clicked, this,
            [this] { Executar(edtEditMunicipio_Despacho, [this] { btnEditMunicipioClick(false); }); });
    connect(btnEditVeiculo_Ref, &TLabelClicavel::clicked, this,
            [this] { Executar(btnEditVeiculo_Ref, [this] { btnEditVeiculoClick(false); }); });
    connect(btnEditVeiculo2_Ref, &TLabelClicavel::clicked, this,
            [this] { Executar(btnEditVeiculo2_Ref, [this] { btnEditVeiculoClick(true); }); });
}

// The binding sources must let go of the tables while DmMDFe still exists, as it is released only
// after this body. The rows go first, while their list widgets are still there.
TfrmMDFeCompleto::~TfrmMDFeCompleto()
{
    LimparListas();
    bdsPadraoA->SetDataSet(nullptr);
    bdsPadraoB->SetDataSet(nullptr);
    bdsPadraoC->SetDataSet(nullptr);
    bdsPadrao->SetDataSet(nullptr);
    // This form was created without a parent, so nothing else frees it; if no city was ever looked
    // up, the pointer is null and the delete does nothing.
    delete frmMunicipio;
}

// ---------------------------------------------------------------------------------------------
// Hooks of the list/edit screen

void TfrmMDFeCompleto::ConfigurarCamposVisualizacao(bool Visualizar)
{
    // A plain save button has no place here, since saving also issues and "Emitir MDFe" is the
    // visible way to do it. The hooks that run on a change of mode each hide the button again, so
    // that it does not come back when the base class switches modes.
    btnGravar->hide();
    // Model, series, number and date are locked in edit mode too: they are filled by
    // AntesInserirAlterarVisualizar or come from the stored record.
    for (QWidget* w : {static_cast<QWidget*>(edtModelo), static_cast<QWidget*>(edtSerie), static_cast<QWidget*>(edtNumero),
                       static_cast<QWidget*>(edtDataCadastro)})
        w->setEnabled(false);
    edtChave->setReadOnly(true);
    // Disabling a section's container also disables its commands and the frames inside, so a
    // manifest being viewed cannot gain or lose rows.
    for (QWidget* w : {lytDocumentos, lytTrajetos, lytCondutores}) w->setEnabled(!Visualizar);
}

void TfrmMDFeCompleto::VincularCampos() { VincularCamposEdicao(TDmMDFe::kTabela, "", bdsPadrao); }

void TfrmMDFeCompleto::AoAlterarModoEdicao(bool) { btnGravar->hide(); }

// Prepares the screen for the record about to be opened. The lists are emptied first in each mode,
// since frames left from the previous manifest would otherwise be saved with this one.
void TfrmMDFeCompleto::AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando)
{
    LimparListas();
    edtModelo->setText(QStringLiteral("58"));
    qv::MemTable* t = DataSet();
    if (inserindo) {
        t->field("Status").setAsString("Pendente");
        t->field("DataCadastro").setAsDateTime(qv::now());
        // Written only when blank, so a state already present in the new record is kept.
        if (t->field("Uf_Embarque").asString().empty()) t->field("Uf_Embarque").setAsString(UfDaEmpresa("MG"));
        if (t->field("Uf_Despacho").asString().empty()) t->field("Uf_Despacho").setAsString(UfDaEmpresa("MG"));
        try {
            // Proposes the number after the last one registered for model 58: a Numeracao_Nf of 41
            // gives 42. When the search returns false, the table is empty or the series is blank,
            // Serie and Numero are left as they are.
            if (DmCfop->BuscarSMN("modelo=58")) {
                qv::MemTable& s = DmCfop->TabelaSerie();
                if (s.active() && s.recordCount() > 0 && !s.field("Serie").asString().empty()) {
                    s.first();
                    t->field("Serie").setAsString(s.field("Serie").asString());
                    t->field("Numero").setAsInteger(s.field("Numeracao_Nf").asInteger() + 1);
                }
            }
        } catch (const std::exception&) {
            // No series registration: the number stays for the server to give.
        }
    } else if (editando || visualizando) {
        // The rows are not part of the bound record, so they are fetched separately by the
        // manifest's reference.
        CarregarFilhos(static_cast<std::int32_t>(t->field("Referencia").asInteger()));
    }
    btnGravar->hide();
}

// Inserting and altering share one routine, which tells them apart by whether ReferenciaAtual is
// zero.
bool TfrmMDFeCompleto::GravarInclusao() { return GravarEEmitirMDFe(); }
bool TfrmMDFeCompleto::GravarAlteracao() { return GravarEEmitirMDFe(); }
bool TfrmMDFeCompleto::ExcluirRegistro() { return true; }

std::string TfrmMDFeCompleto::RetornarFiltroTabela(const std::string& campo, const std::string& tipo)
{
    // The server's key of the reference is "id"; the list orders by the field.
    if (campo == "id") return "referencia";
    // A date search has just two possible targets, and the caption chosen in cbxCampoPesquisa
    // decides between them, not the field name passed in.
    if (tipo != "DateTime") return campo;
    return cbxCampoPesquisa->currentText() == QStringLiteral("Data Saida") ? "dataSaida" : "dataCadastro";
}

// Returns the message that blocks the save, or an empty string when there is nothing to object to.
// The checks run in the order route, invoices, drivers, vehicle, and only the first failure is
// reported.
std::string TfrmMDFeCompleto::ValidarGravacao()
{
    // A route state outside the 27 codes would be refused by the authority: say which row.
    for (std::size_t i = 0; i < ListaMDFeTrajetosFrame.size(); ++i) {
        const std::string uf = qv::trim(ListaMDFeTrajetosFrame[i].Frame->cbxUf->currentText().toStdString());
        // A row without a state is no error, because MontarListaTrajetos leaves it out.
        if (uf.empty()) continue;
        if (std::find(std::begin(kUfs), std::end(kUfs), uf) == std::end(kUfs))
            return "Trajeto " + std::to_string(i + 1) + ": estado \"" + uf + "\" inválido.";
    }
    // A road manifest carries documents, a driver and a traction vehicle: without one the
    // authority refuses it, so the user is told what to add and where a new one is registered.
    auto preenchida = [](QLabel* l) { return !qv::trim(Texto(l)).empty(); };
    // A row counts only when its number is filled, the same test by which MontarListaDocumentos
    // skips rows. A list made up of blank rows is therefore refused here instead of being sent
    // empty; the driver check below works the same way with the code.
    if (std::none_of(ListaMDFeDocumentosFrame.begin(), ListaMDFeDocumentosFrame.end(),
                     [&](const auto& l) { return preenchida(l.Frame->edtNumero); }))
        return "Nenhum documento no MDF-e: clique em \"Inserir Documento\" e escolha a nota fiscal emitida da carga.";
    if (std::none_of(ListaMDFeCondutoresFrame.begin(), ListaMDFeCondutoresFrame.end(),
                     [&](const auto& l) { return preenchida(l.Frame->edtCodigo); }))
        return "Nenhum condutor no MDF-e: clique em \"Inserir Condutor\" e escolha o motorista (um motorista novo se "
               "cadastra com \"Inserir\" na lista que se abre).";
    // Only the traction vehicle is demanded. The trailer in Veiculo2_Ref is not checked, so a
    // manifest may go without one.
    if (DataSet()->field("Veiculo_Ref").asInteger() <= 0)
        return "Nenhum veículo no MDF-e: clique na lupa de \"Veiculo\" e escolha o veículo de tração (um veículo novo se "
               "cadastra com \"Inserir\" na lista que se abre).";
    return {};
}

// Turns down an edit of a manifest already issued, closed or cancelled before the inherited
// handler is reached. The status is compared in upper case, so "Emitida" and "EMITIDA" are treated
// alike. With an empty list or no valid reference the test is skipped and the base class deals
// with the click.
void TfrmMDFeCompleto::btnAlterarClick(QObject* Sender)
{
    qv::MemTable* t = DataSet();
    if (lvwListagem->count() > 0 && t && t->active() && t->recordCount() > 0 && t->field("referencia").asInteger() > 0) {
        // Done before Status is read, so that the status tested belongs to the record chosen in
        // the list.
        PosicionaTabelaPrincipal();
        const std::string s = qv::toUpperAscii(t->field("Status").asString());
        std::string m;
        if (s == "EMITIDA") m = "MDFe Emitida não pode ser alterada.";
        else if (s == "ENCERRADA") m = "MDFe Encerrada não pode ser alterada.";
        else if (s == "CANCELADA") m = "MDFe Cancelada não pode ser alterada.";
        if (!m.empty()) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {m});
            Abort();
        }
    }
    TfrmGridPadrao::btnAlterarClick(Sender);
    btnGravar->hide();
}

// ---------------------------------------------------------------------------------------------
// Rows

template <class F, class Lista>
static F* NovaLinha(QListWidget* lb, Lista& lista, std::int32_t referencia)
{
    // Appends one row to the widget list and to the vector in the same call, which keeps index i
    // the same in both; Excluir depends on that. The item carries no flags because the frame laid
    // over it takes the input.
    auto* item = new QListWidgetItem();
    item->setFlags(Qt::NoItemFlags);
    item->setData(Qt::UserRole, referencia);
    auto* frame = new F(lb);
    frame->setProperty("qvTag", referencia);
    // The item has to be in the list before setItemWidget, which can only place a widget over an
    // item the view already holds.
    lb->addItem(item);
    lb->setItemWidget(item, frame);
    lista.push_back({referencia, frame});
    return frame;
}

void TfrmMDFeCompleto::AdicionarDocumento(std::int32_t Referencia, const std::string& Numero, const std::string& Chave,
                                          const std::string& Peso, const std::string& Valor)
{
    auto* f = NovaLinha<TFrmMDFeDocumentosFrame>(lbDocumentos, ListaMDFeDocumentosFrame, Referencia);
    f->Iniciar(Referencia, Numero, Chave, Peso, Valor);
    // The height is taken after Iniciar, from the frame as filled. Without a size hint the row
    // would get the height of a plain text line and the frame would be cut off.
    lbDocumentos->item(lbDocumentos->count() - 1)->setSizeHint(QSize(0, f->sizeHint().height()));
}

void TfrmMDFeCompleto::AdicionarTrajeto(std::int32_t Referencia, const std::string& Uf)
{
    auto* f = NovaLinha<TFrmMDFeTrajetosFrame>(lbTrajetos, ListaMDFeTrajetosFrame, Referencia);
    f->Iniciar(Referencia, Uf);
    lbTrajetos->item(lbTrajetos->count() - 1)->setSizeHint(QSize(0, f->sizeHint().height()));
}

// Codigo is the driver's reference as text and the part that is saved; Nome is for display only.
void TfrmMDFeCompleto::AdicionarCondutor(std::int32_t Referencia, const std::string& Codigo, const std::string& Nome)
{
    auto* f = NovaLinha<TFrmMDFeCondutoresFrame>(lbCondutores, ListaMDFeCondutoresFrame, Referencia);
    f->Iniciar(Referencia, Codigo, Nome);
    lbCondutores->item(lbCondutores->count() - 1)->setSizeHint(QSize(0, f->sizeHint().height()));
}

// The vectors hold bare pointers to frames that live in the list widgets, so they are emptied
// before those frames are destroyed. Clearing one side alone would break the shared indexes.
void TfrmMDFeCompleto::LimparListas()
{
    ListaMDFeDocumentosFrame.clear();
    ListaMDFeTrajetosFrame.clear();
    ListaMDFeCondutoresFrame.clear();
    lbDocumentos->clear();
    lbTrajetos->clear();
    lbCondutores->clear();
}

void TfrmMDFeCompleto::CarregarFilhos(std::int32_t Referencia)
{
    // Makes a repeated call replace the rows instead of adding them a second time.
    LimparListas();
    const std::string filtro = "codmdfe=" + std::to_string(Referencia);
    // Calls f with the table's cursor on each row in turn, which is why the callbacks below read
    // their fields straight from t. Rows without a positive Referencia or with a null MDFe_Ref are
    // passed over.
    auto linhas = [](qv::MemTable& t, const std::function<void()>& f) {
        if (!t.active()) return;
        for (t.first(); !t.eof(); t.next())
            if (t.field("Referencia").asInteger() > 0 && !t.field("MDFe_Ref").isNull()) f();
    };
    // The three searches are independent: when one returns false its list stays empty and the
    // others are still loaded.
    if (DmMDFe->BuscarItem(filtro)) {
        qv::MemTable& t = DmMDFe->Tabela(2);
        linhas(t, [&] {
            AdicionarDocumento(static_cast<std::int32_t>(t.field("Referencia").asInteger()),
                               std::to_string(t.field("Numero").asInteger()), t.field("Chave").asString(),
                               t.field("Peso").asString(),
                               qv::trim(TFuncoesAdicionais::xFLOAT_STR(t.field("Valor").asCurrency().toDouble(), 15, 2)));
        });
    }
    if (DmMDFe->BuscarPercurso(filtro)) {
        qv::MemTable& t = DmMDFe->Tabela(3);
        linhas(t, [&] { AdicionarTrajeto(static_cast<std::int32_t>(t.field("Referencia").asInteger()), t.field("Uf").asString()); });
    }
    if (DmMDFe->BuscarCondutores(filtro)) {
        qv::MemTable& t = DmMDFe->Tabela(4);
        linhas(t, [&] {
            // The row is tagged with the child record's own reference, but its code is the
            // driver's Motorista_Ref. That code is what MontarListaCondutores sends and what the
            // duplicate test compares.
            AdicionarCondutor(static_cast<std::int32_t>(t.field("Referencia").asInteger()),
                              std::to_string(t.field("Motorista_Ref").asInteger()), t.field("Nome").asString());
        });
    }
}

// Returns the reason an invoice cannot go on the manifest, or an empty string when it can. Case
// and outer blanks are ignored, so " emitida " is accepted. Cancelled, voided and denied invoices
// get a message of their own, because the advice to issue the invoice first would not help there;
// a status outside these, a blank one included, is reported as not yet authorised.
std::string RecusaDocumentoMDFe(const std::string& Numero, const std::string& Status)
{
    // Only an authorised invoice travels: issued here or imported with its authorisation.
    const std::string s = qv::trim(Status);
    const std::string chave = qv::toUpperPt(s);
    if (chave == "EMITIDA" || chave == "IMPORTADA") return {};
    if (chave == "CANCELADA" || chave == "INUTILIZADA" || chave == "DENEGADA")
        return "Alerta#A Nota Fiscal " + Numero + " está " + s +
               " e não pode ser transportada num MDF-e. Escolha uma nota fiscal autorizada (Emitida).";
    return "Alerta#A Nota Fiscal " + Numero + " ainda não foi autorizada" + (s.empty() ? std::string() : " (situação " + s + ")") +
           ": um MDF-e só leva notas fiscais autorizadas. Emita a nota antes ou escolha outra.";
}

void TfrmMDFeCompleto::btnInserirDocumentoClick()
{
    nlohmann::json linha;
    // Leaving the picker without a choice ends the action with the list unchanged.
    if (!SelecionarLinhaTabela("NotaFiscal", "Nota Fiscal", this, "numero", "", linha)) return;
    const std::string chave = CampoLinhaTabela(linha, "Chave");
    if (const std::string recusa = RecusaDocumentoMDFe(CampoLinhaTabela(linha, "numero"), CampoLinhaTabela(linha, "status"));
        !recusa.empty()) {
        TExibirMensagem::Exibir(this, recusa);
        return;
    }
    // Invoices are compared by access key and not by number, since numbers repeat between series
    // and between issuers.
    for (const auto& l : ListaMDFeDocumentosFrame)
        if (Texto(l.Frame->edtChave) == chave) {
            TExibirMensagem::Exibir(this, "Alerta#Documento já inserido, selecione outro para inserir.");
            return;
        }
    double valor = 0;
    try {
        valor = NumeroDaLinha(CampoLinhaTabela(linha, "ValorTotal"), "Nota Fiscal", "valor");
    } catch (const ELinhaInvalida&) {
        // Shown as 0,00: the row then names its value when saved.
    }
    // The weight goes in as picked and is first parsed by MontarListaDocumentos, so an unreadable
    // one is refused at saving, with its row named. The row's reference here is that of the
    // invoice, while CarregarFilhos uses that of the child record; the saving code sends neither.
    AdicionarDocumento(TFuncoesAdicionais::STR_INT(CampoLinhaTabela(linha, "Referencia")), CampoLinhaTabela(linha, "numero"),
                       chave, CampoLinhaTabela(linha, "Vol_PesoBruto"),
                       qv::trim(TFuncoesAdicionais::xFLOAT_STR(valor, 20, 2)));
}

// Starts a row with no state for the user to choose one. If none is chosen, the row is dropped
// when the manifest is saved.
void TfrmMDFeCompleto::btnInserirTrajetoClick() { AdicionarTrajeto(0, ""); }

void TfrmMDFeCompleto::btnInserirCondutorClick()
{
    nlohmann::json linha;
    if (!SelecionarLinhaTabela("MDFeMotorista", "Motorista", this, "", "", linha)) return;
    const std::string ref = CampoLinhaTabela(linha, "referencia");
    // The comparison is on the code as text, which covers drivers loaded with the manifest as well
    // as those added since.
    for (const auto& l : ListaMDFeCondutoresFrame)
        if (Texto(l.Frame->edtCodigo) == ref) {
            TExibirMensagem::Exibir(this, "Alerta#Condutor já inserido, selecione outro para inserir.");
            return;
        }
    AdicionarCondutor(TFuncoesAdicionais::STR_INT(ref), ref, CampoLinhaTabela(linha, "Nome"));
}

// Takes the marked rows out of a list widget and its vector. It works for all three sections
// because their elements each have a Frame with a Check method. The change stays on the screen
// until the manifest is saved.
template <class L>
void TfrmMDFeCompleto::Excluir(L& lista, QListWidget* lb, const char* plural, const char* singular)
{
    if (TExibirMensagem::Exibir(this, std::string("Confirma#Deseja realmente excluir o(s) ") + plural + " selecionado(s)?") != mrSim)
        return;
    std::vector<std::size_t> marcados;
    for (std::size_t i = 0; i < lista.size(); ++i)
        if (lista[i].Frame->Check()) marcados.push_back(i);
    if (marcados.empty()) {
        TExibirMensagem::Exibir(this, std::string("Alerta#Nenhum ") + singular + " está selecionado.");
        return;
    }
    // Goes from the last marked row to the first so that the indexes still to come stay right.
    // With rows 1 and 3 marked, removing 3 leaves 1 in place; removing 1 first would move row 3 to
    // 2, and the wrong row would go.
    for (auto it = marcados.rbegin(); it != marcados.rend(); ++it) {
        // takeItem hands ownership of the item to the caller, so it is deleted here. The vector
        // entry must go in the same pass to keep both sides in step.
        delete lb->takeItem(static_cast<int>(*it));
        lista.erase(lista.begin() + static_cast<std::ptrdiff_t>(*it));
    }
}

void TfrmMDFeCompleto::btnExcluirDocumentoClick() { Excluir(ListaMDFeDocumentosFrame, lbDocumentos, "Documento(s)", "Documento"); }
void TfrmMDFeCompleto::btnExcluirTrajetoClick() { Excluir(ListaMDFeTrajetosFrame, lbTrajetos, "Trajeto(s)", "Trajeto"); }
void TfrmMDFeCompleto::btnExcluirCondutorClick() { Excluir(ListaMDFeCondutoresFrame, lbCondutores, "Condutor(s)", "Condutor"); }

void TfrmMDFeCompleto::btnEditMunicipioClick(bool embarque)
{
    // Created on the first lookup and kept for the later ones, for both cities.
    if (!frmMunicipio) frmMunicipio = new TfrmMunicipio(nullptr, TModoCriacao::CreateSemLinkDireto);
    QLineEdit* cidade = embarque ? edtMunicipio_Embarque : edtMunicipio_Despacho;
    QComboBox* uf = embarque ? cbxUf_Embarque : cbxUf_Despacho;
    TRetornoApoio r;
    // The city typed so far and the state now in the combo are handed to the lookup. When it comes
    // back with Carregar false, both fields keep their contents and the focus returns to the city.
    frmMunicipio->GetApoio("", cidade->text().toStdString(), r, true, uf->currentText().toStdString());
    if (!r.Carregar) {
        cidade->setFocus();
        return;
    }
    qv::MemTable* t = DataSet();
    // Fields are written only while the record is in Edit or Insert state. A record being inserted
    // is left in that state, so it is still a new one afterwards.
    if (t->state() != qv::MemTable::State::Edit && t->state() != qv::MemTable::State::Insert) t->edit();
    // The city comes back in Descricao and its state in Codigo. An empty value leaves its field as
    // it was instead of blanking it.
    if (!r.Descricao.empty()) t->field(embarque ? "Municipio_Embarque" : "Municipio_Despacho").setAsString(r.Descricao);
    if (!r.Codigo.empty()) t->field(embarque ? "Uf_Embarque" : "Uf_Despacho").setAsString(r.Codigo);
}

// Serves the traction vehicle and the trailer alike. Reference and description change together, so
// the text shown always belongs to the reference. Leaving the picker without a choice clears both,
// which is also a way to take a trailer off the manifest.
void TfrmMDFeCompleto::btnEditVeiculoClick(bool reboque)
{
    nlohmann::json linha;
    const bool escolheu = SelecionarLinhaTabela("MDFeVeiculo", "Veiculo", this, "", "", linha);
    qv::MemTable* t = DataSet();
    if (t->state() != qv::MemTable::State::Edit && t->state() != qv::MemTable::State::Insert) t->edit();
    const char* ref = reboque ? "Veiculo2_Ref" : "Veiculo_Ref";
    const char* desc = reboque ? "Veiculo2_Desc" : "Veiculo_Desc";
    if (escolheu) {
        t->field(ref).setAsInteger(TFuncoesAdicionais::STR_INT(CampoLinhaTabela(linha, "referencia")));
        t->field(desc).setAsString(CampoLinhaTabela(linha, "Descricao"));
    } else {
        t->field(ref).clear();
        t->field(desc).clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Saving and issuing

void TfrmMDFeCompleto::MontarListaDocumentos(TListaObjetos<TClassMDFeItem>& lista)
{
    // Zero while the manifest has never been saved, so the rows of a new one go out without a
    // manifest reference.
    const std::int32_t manifesto = ReferenciaAtual();
    for (std::size_t i = 0; i < ListaMDFeDocumentosFrame.size(); ++i) {
        TFrmMDFeDocumentosFrame* f = ListaMDFeDocumentosFrame[i].Frame;
        // Blank rows are skipped but still counted, so the number in a message matches the
        // position on the screen: with row 1 blank, a fault in the next one is reported as
        // "Documento 2".
        if (qv::trim(Texto(f->edtNumero)).empty()) continue;
        const std::string linha = "Documento " + std::to_string(i + 1);
        TClassMDFeItem& d = lista.Add();
        d.MDFe_Ref = manifesto;
        // This conversion and the two below may throw ELinhaInvalida after the row has been added,
        // leaving the list half filled. The caller has to discard the list in that case.
        d.Numero = InteiroDaLinha(Texto(f->edtNumero), linha, "número");
        d.Chave = Texto(f->edtChave);
        d.Valor = Currency::fromDouble(NumeroDaLinha(Texto(f->edtValor), linha, "valor"));
        d.Peso = NumeroDaLinha(Texto(f->edtPeso), linha, "peso");
        d.Status = "Ativo";
    }
}

void TfrmMDFeCompleto::MontarListaTrajetos(TListaObjetos<TClassMDFePercurso>& lista)
{
    const std::int32_t manifesto = ReferenciaAtual();
    for (const auto& l : ListaMDFeTrajetosFrame) {
        const std::string uf = qv::trim(l.Frame->cbxUf->currentText().toStdString());
        // Skips the rows that ValidarGravacao lets through without a state. Nothing is parsed
        // here, so unlike the other two lists this one raises no ELinhaInvalida.
        if (uf.empty()) continue;
        TClassMDFePercurso& p = lista.Add();
        p.MDFe_Ref = manifesto;
        p.Uf = uf;
        p.Status = "Ativo";
    }
}

void TfrmMDFeCompleto::MontarListaCondutores(TListaObjetos<TClassMDFeCondutores>& lista)
{
    const std::int32_t manifesto = ReferenciaAtual();
    for (std::size_t i = 0; i < ListaMDFeCondutoresFrame.size(); ++i) {
        TFrmMDFeCondutoresFrame* f = ListaMDFeCondutoresFrame[i].Frame;
        if (qv::trim(Texto(f->edtCodigo)).empty()) continue;
        TClassMDFeCondutores& c = lista.Add();
        c.MDFe_Ref = manifesto;
        // The code was placed in the frame as text and is turned back into a number here; one that
        // is not made of one to nine digits stops the save with "Condutor" and the row's position.
        c.Motorista_Ref = InteiroDaLinha(Texto(f->edtCodigo), "Condutor " + std::to_string(i + 1), "código");
        c.Status = "Ativo";
    }
}

// The reference of the current record decides between update and insert, so this must run before
// the new reference is written back.
bool TfrmMDFeCompleto::GravarMDFeCompleto(TClassMDFeCompleto& MDFe)
{
    if (ReferenciaAtual() != 0) return DmMDFe->AlterarCompleto(MDFe);
    return DmMDFe->IncluirCompleto(MDFe);
}

// Stores the manifest and then sends it for authorisation. The result tells the base class whether
// the save worked; the outcome of the sending is reported to the user here.
bool TfrmMDFeCompleto::GravarEEmitirMDFe()
{
    qv::MemTable* t = DataSet();
    TClassMDFeCompleto c;
    // The header comes from the bound record and the rows come from the frames, so this is where
    // the two halves of a manifest meet.
    CarregarObjeto(c.ListaClassMDFe->Add(), TDmMDFe::kTabela, bdsPadrao);
    try {
        MontarListaDocumentos(*c.ListaClassMDFeItem);
        MontarListaTrajetos(*c.ListaClassMDFePercurso);
        MontarListaCondutores(*c.ListaClassMDFeCondutores);
    } catch (const ELinhaInvalida& e) {
        // Nothing is sent: a partial list would drop the rows after the faulty one.
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
        return false;
    }
    // Taken before the reference is written back, because from then on ReferenciaAtual no longer
    // tells an insert from an update.
    const bool inserindo = ReferenciaAtual() == 0;
    if (!GravarMDFeCompleto(c)) return false;
    if (inserindo) {
        if (t->state() != qv::MemTable::State::Edit && t->state() != qv::MemTable::State::Insert) t->edit();
        // Lets ReferenciaAtual return the new reference for the sending and printing that follow.
        // It also makes a further save update this manifest instead of creating a second one.
        t->field("referencia").setAsInteger(c.Referencia);
    }
    const std::int32_t ref = ReferenciaAtual();
    // Sending comes after a successful save because it is given nothing but the reference of the
    // stored manifest.
    if (DmMDFeFiscal->EnviarMDFeFSC(std::to_string(ref))) {
        PerguntarImpressao();
    } else {
        TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.");
        AbrirLog(ref);
    }
    // A refused issue keeps the saved manifest.
    return true;
}

void TfrmMDFeCompleto::lblEmitirNFClick()
{
    lblEmitirNF->setEnabled(false);
    rtgEmitirNF->setEnabled(false);
    // The destructor enables the button again on every way out, an exception from btnGravarClick
    // included. Without it, a save that was stopped would leave the button dead.
    struct Reabilitar {
        TfrmMDFeCompleto* f;
        ~Reabilitar()
        {
            f->lblEmitirNF->setEnabled(true);
            f->rtgEmitirNF->setEnabled(true);
        }
    } reabilitar{this};
    // The inherited save handler is used so that the usual save path runs and ends in
    // GravarEEmitirMDFe through GravarInclusao or GravarAlteracao.
    btnGravarClick(lblEmitirNF);
}

// ---------------------------------------------------------------------------------------------
// Actions of the accessory panel

std::int32_t TfrmMDFeCompleto::ReferenciaAtual()
{
    qv::MemTable* t = DataSet();
    // With no usable record the answer is 0, which the saving code takes as a new manifest and
    // RegistroValido as nothing selected. The Insert state is tested as well because a record
    // still being typed may not be in the count yet.
    if (!t || !t->active() || (t->recordCount() == 0 && t->state() != qv::MemTable::State::Insert)) return 0;
    return static_cast<std::int32_t>(t->field("referencia").asInteger());
}

// Has no guard of its own for a missing record. Call it after RegistroValido has passed, as Acao
// arranges when precisaRegistro is true.
std::string TfrmMDFeCompleto::StatusAtual() { return DataSet()->field("Status").asString(); }

bool TfrmMDFeCompleto::RegistroValido()
{
    if (lvwListagem->count() == 0 || ReferenciaAtual() <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
        return false;
    }
    // Comes after the check and before the action's body, so that the Status and reference read
    // there are those of the record selected in the list.
    PosicionaTabelaPrincipal();
    return true;
}

// Shared frame of the accessory actions: the wait message goes up, the record is checked if the
// action needs one, and then the body runs. A body may return early at any point, as the clean-up
// does not depend on reaching the end.
void TfrmMDFeCompleto::Acao(TLabelClicavel* rotulo, bool precisaRegistro, const std::function<void()>& corpo)
{
    // The label's tag guards against re-entry (set by the handler wrapper while it runs).
    (void)rotulo;
    TLoading::Show(parentWidget() ? parentWidget() : lytPrincipal->window(), QStringLiteral("Aguarde..."));
    // Hides the wait message on each exit: a failed record check, the end of the body or an
    // exception.
    struct Saida {
        ~Saida() { TLoading::Hide(); }
    } saida;
    if (precisaRegistro && !RegistroValido()) return;
    corpo();
}

// Used after an authorised sending. The printing takes its reference from the current record, so
// that record must still be the manifest just sent.
void TfrmMDFeCompleto::PerguntarImpressao()
{
    if (TExibirMensagem::Exibir(this, "Confirma#MDFe Autorizada.\rDeseja imprimir o DAMDFe?") == mrSim) ImprimirDamdfe();
}

void TfrmMDFeCompleto::ImprimirDamdfe() { DmMDFeFiscal->GerarPDFMDFeFSCNovo(std::to_string(ReferenciaAtual()), true, ""); }

void TfrmMDFeCompleto::lblImprimirDamdfeClick()
{
    Acao(lblImprimirDamdfe, true, [this] {
        const std::string s = StatusAtual();
        // Cancelled and closed manifests were issued once, so they can still be printed. The
        // comparison is exact as to case, and a status not named in this chain does nothing.
        if (s == "Cancelada" || s == "Emitida" || s == "Encerrada") ImprimirDamdfe();
        else if (s == "Pendente" || s == "Rejeitada" || s.empty())
            TExibirMensagem::Exibir(this, "Alerta#MDFe não pode ser impressa pois não foi emitida");
        else if (s == "Importada")
            TExibirMensagem::Exibir(this, "Alerta#MDFe não pode ser impressa pois foi emitida por outra empresa");
        else if (s == "Offline")
            TExibirMensagem::Exibir(this, "Alerta#MDFe não pode ser impressa pois está em Contingencia Offline");
        else if (s == "Contingencia")
            TExibirMensagem::Exibir(this, "Alerta#MDFe não pode ser impressa pois em Contingencia");
    });
}

void TfrmMDFeCompleto::lblReenviarMDFeClick()
{
    Acao(lblReenviarMDFe, true, [this] {
        const std::string s = StatusAtual();
        // A blank status is treated as pending, here and in the other actions.
        if (!(s == "Pendente" || s == "Rejeitada" || s.empty())) {
            TExibirMensagem::Exibir(this, "Alerta#Só é possível reenviar MDFe Pendente");
            return;
        }
        const std::int32_t ref = ReferenciaAtual();
        if (DmMDFeFiscal->EnviarMDFeFSC(std::to_string(ref))) {
            PerguntarImpressao();
        } else {
            TExibirMensagem::Exibir(this, "Alerta#MDFe não foi autorizada. Consulte o Log para mais detalhes.");
            AbrirLog(ref);
        }
        // The list is reloaded whether or not the sending succeeded, as the status may have
        // changed either way. It comes last because the printing above relies on the current
        // record.
        btnBuscarClick(nullptr);
    });
}

// Goes through permission, status, age and reason in that order; nothing is sent until all four
// have passed.
void TfrmMDFeCompleto::lblCancelarMDFeClick()
{
    Acao(lblCancelarMDFe, true, [this] {
        // There is no separate right to cancel: it follows the user's right to delete on this
        // screen.
        if (!Controlador()->IsExcluir) {
            TExibirMensagem::Exibir(this, "Alerta#Cancelamento de MDFe não permitida para este usuário. Libere a exclusão "
                                          "de MDFe para permitir.");
            return;
        }
        const std::string s = StatusAtual();
        if (s == "Cancelada") {
            TExibirMensagem::Exibir(this, "Alerta#MDFe já está Cancelada");
            return;
        }
        if (s == "Pendente" || s == "Rejeitada" || s.empty()) {
            TExibirMensagem::Exibir(this, "Alerta#MDFe não pode ser cancelada pois não foi emitida.");
            return;
        }
        if (s == "Encerrada") {
            TExibirMensagem::Exibir(this, "Alerta#MDFe já está Encerrada");
            return;
        }
        // Statuses such as "Importada" or "Offline" end here without a message.
        if (s != "Emitida") return;
        // The age is counted from UltimaAlteracao. The question is asked only beyond the limit,
        // because the second condition is evaluated only when the first holds: at 10 hours the
        // action goes on silently, at 30 the user has to confirm.
        if (HorasEntre(DataSet()->field("UltimaAlteracao").asDateTime(), qv::now()) > 24 &&
            TExibirMensagem::Exibir(this, "Confirma#MDFe somente pode ser cancelada até 24 horas da emissão.\r"
                                          "Deseja Cancelar mesmo após 24 horas?") != mrSim)
            return;
        std::string motivo;
        // Closing the dialog without an answer drops the cancellation quietly, while a reason that
        // is too short gets a message. Both happen before anything is sent.
        if (!MotivoCancelamento().Perguntar(this, "Motivo Cancelamento", motivo)) return;
        if (MotivoCancelamentoCurto(motivo)) {
            TExibirMensagem::Exibir(this, kMensagemMotivoCurto);
            return;
        }
        const std::int32_t ref = ReferenciaAtual();
        if (DmMDFeFiscal->CancelarMDFeFSC(std::to_string(ref), motivo)) {
            TExibirMensagem::Exibir(this, "Alerta#MDFe Cancelada");
            btnBuscarClick(nullptr);
        } else {
            TExibirMensagem::Exibir(this, "Alerta#Erro ao cancelar a MDFe");
            // On failure the list is not reloaded; the log of this manifest is opened instead.
            AbrirLog(ref);
        }
    });
}

// Applies the same status tests as cancelling, so only an issued manifest can be closed, but it
// has no time limit and asks for no reason.
void TfrmMDFeCompleto::lblEncerrarMDFeClick()
{
    Acao(lblEncerrarMDFe, true, [this] {
        const std::string s = StatusAtual();
        if (s == "Cancelada") {
            TExibirMensagem::Exibir(this, "Alerta#MDFe já está Cancelada");
            return;
        }
        if (s == "Pendente" || s == "Rejeitada" || s.empty()) {
            TExibirMensagem::Exibir(this, "Alerta#MDFe não pode ser encerrada pois não foi emitida.");
            return;
        }
        if (s == "Encerrada") {
            TExibirMensagem::Exibir(this, "Alerta#MDFe já está Encerrada");
            return;
        }
        if (s != "Emitida") return;
        const std::int32_t ref = ReferenciaAtual();
        if (DmMDFeFiscal->EncerrarMDFeFSC(std::to_string(ref))) {
            TExibirMensagem::Exibir(this, "Alerta#MDFe Encerrada");
            btnBuscarClick(nullptr);
        } else {
            TExibirMensagem::Exibir(this, "Alerta#Erro ao encerrar a MDFe");
            AbrirLog(ref);
        }
    });
}

void TfrmMDFeCompleto::lblLogMDFeClick()
{
    // Any status will do, since a pending or rejected manifest has a log worth reading too; only a
    // valid record is required.
    Acao(lblLogMDFe, true, [this] { AbrirLog(ReferenciaAtual()); });
}

void TfrmMDFeCompleto::lblConsultarMDFeClick()
{
    // No record is needed, because the query takes no reference and is not about the selected
    // manifest.
    Acao(lblConsultarMDFe, false, [this] {
        if (DmMDFeFiscal->ConsultarMDFeFSC())
            TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Consulta MDFe Pendente iniciada"});
        else
            TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Erro na Consulta MDFe Pendente"});
    });
}

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("NotaFiscal");
// These constants exist for the calls in their initialisers, which run during static
// initialisation; their values are not read, hence maybe_unused. The names must be the same as
// those passed to SelecionarLinhaTabela above and to RegistrarSeletorTabela.
[[maybe_unused]] const bool kSeletorUsado1 = DeclararSeletorUsado("MDFeMotorista");
[[maybe_unused]] const bool kSeletorUsado2 = DeclararSeletorUsado("MDFeVeiculo");
} // namespace

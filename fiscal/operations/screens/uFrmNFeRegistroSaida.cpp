/*
 * Edits, sends and cancels the departure date event of one invoice, with optional vehicle plates.
 * Carregar picks the event to show and works out the next sequence number, and CarregarDataSaida
 * fills the widgets and sets the buttons from the stored status. Sending stores the event first,
 * because the send needs its reference, then reads it back; cancelling follows the same send and
 * read-back pattern. The current row of the table in DmNFeRegistroSaida is shared by nearly all
 * methods, so moving it changes which event they act on. The caption of lblStatus serves as the
 * state that the button handlers check.
 */
#include "uFrmNFeRegistroSaida.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "classNFeRegistroSaida.h"
#include "uDmNFeRegistroSaida.h"
#include "uDmRegistroFiscal.h"
#include "uEventoNotaTela.h"
#include "uExibirMensagem.h"
#include "uTextoComum.h"

namespace {

const char* const kUFs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                            "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& q) { return q.toStdString(); }

// Only the letters a to z are raised; other bytes, such as those of accented UTF-8 letters, pass
// unchanged. " Autorizada " becomes "AUTORIZADA".
std::string maiusculasAparadas(const std::string& s)
{
    std::string r = comum::trim(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

QComboBox* comboUF(QWidget* pai, const QString& nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(nome);
    for (const char* uf : kUFs) c->addItem(QString::fromLatin1(uf));
    // Starts with nothing chosen. The current text is then empty, so a plate without a state is
    // stored with an empty UF.
    c->setCurrentIndex(-1);
    return c;
}

QLineEdit* placa(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(9);
    // textEdited fires for typing but not for setText, so the handler does not call itself.
    // setText moves the cursor to the end, hence the saved position; without it, typing in the
    // middle of a plate would jump.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

// A hidden button takes no room and is not shown.
void mostrarBotao(const TBotaoComando& b, bool mostrar)
{
    AjustarBotaoComando(b.rtg, mostrar, 160);
    b.rtg->setVisible(mostrar);
}

} // namespace

TFrmNFeRegistroSaida::TFrmNFeRegistroSaida(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("FrmNFeRegistroSaida"));
    setWindowTitle(QStringLiteral("Data de Saida"));
    // The data module must exist before the next lines, which hand its pointer to the base class
    // and its table to bdsPadrao. The form keeps the ownership.
    DmNFeRegistroSaida = std::make_unique<TDmNFeRegistroSaida>();
    DmRegistroFiscal = std::make_unique<TDmRegistroFiscal>();
    setFDmBase(DmNFeRegistroSaida.get());
    bdsPadrao->SetDataSet(&DmNFeRegistroSaida->Tabela());

    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    const TCabecalhoNota cab = CriarCabecalhoNota(corpo);
    lblNF = cab.lblNF;
    lblCliente = cab.lblCliente;
    lblEmissao = cab.lblEmissao;
    lblStatus = cab.lblStatus;
    v->addLayout(cab.grade);

    auto* f = new QGridLayout();
    edtDataSaida = new QDateEdit(corpo);
    edtDataSaida->setObjectName(QStringLiteral("edtDataSaida"));
    edtDataSaida->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataSaida->setCalendarPopup(true);
    edtHoraSaida = new QTimeEdit(corpo);
    edtHoraSaida->setObjectName(QStringLiteral("edtHoraSaida"));
    edtHoraSaida->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    f->addWidget(new QLabel(QStringLiteral("Data Saida"), corpo), 0, 0);
    f->addWidget(edtDataSaida, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("Hora Saida"), corpo), 0, 2);
    f->addWidget(edtHoraSaida, 0, 3);
    edtPlacaVeiculo = placa(corpo, QStringLiteral("edtPlacaVeiculo"));
    edtPlacaCarreta = placa(corpo, QStringLiteral("edtPlacaCarreta"));
    edtPlacaCarreta2 = placa(corpo, QStringLiteral("edtPlacaCarreta2"));
    cbxPlacaVeiculoUF = comboUF(corpo, QStringLiteral("cbxPlacaVeiculoUF"));
    cbxPlacaCarretaUF = comboUF(corpo, QStringLiteral("cbxPlacaCarretaUF"));
    cbxPlacaCarreta2UF = comboUF(corpo, QStringLiteral("cbxPlacaCarreta2UF"));
    // Each plate field is paired with its state box, so that the loop below lays out the three
    // rows alike.
    const std::pair<const char*, std::pair<QLineEdit*, QComboBox*>> placas[] = {
        {"Placa Veículo", {edtPlacaVeiculo, cbxPlacaVeiculoUF}},
        {"Placa Carreta", {edtPlacaCarreta, cbxPlacaCarretaUF}},
        {"Placa Carreta 2", {edtPlacaCarreta2, cbxPlacaCarreta2UF}}};
    // Row 0 of the grid already holds the date and the time.
    int linha = 1;
    for (const auto& [rotulo, par] : placas) {
        f->addWidget(new QLabel(QString::fromUtf8(rotulo), corpo), linha, 0);
        f->addWidget(par.first, linha, 1);
        f->addWidget(new QLabel(QStringLiteral("UF"), corpo), linha, 2);
        f->addWidget(par.second, linha, 3);
        ++linha;
    }
    v->addLayout(f);
    v->addWidget(new QLabel(QStringLiteral("Atenção: As placas são opcionais"), corpo));
    v->addStretch();
    auto* barra = new QHBoxLayout();
    btnFechar = CriarBotaoComando(corpo, QStringLiteral("btnCancelar"), QStringLiteral("lblbtnCancelar"),
                                  QStringLiteral("Fechar e não gravar"), 0xFFC0392B);
    btnCancelarDataSaida = CriarBotaoComando(corpo, QStringLiteral("btnCancelarDataSaida"), QStringLiteral("lblbtnCancelarDataSaida"),
                                             QStringLiteral("Cancelar Data de Saida"), 0xFFE67E22);
    btnGravar = CriarBotaoComando(corpo, QStringLiteral("btnGravar"), QStringLiteral("lblbtnGravar"),
                                  QStringLiteral("Enviar Data de Saida"), 0xFF27AE60);
    // All three buttons start visible; CarregarDataSaida then shows or hides them according to the
    // status.
    for (TBotaoComando* b : {&btnFechar, &btnCancelarDataSaida, &btnGravar}) {
        AjustarBotaoComando(b->rtg, true, 160);
        barra->addWidget(b->rtg);
    }
    barra->addStretch();
    v->addLayout(barra);
    connect(btnGravar.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnGravar.lbl, [this] { xxbtnGravarClick(); }); });
    connect(btnFechar.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnFechar.lbl, [this] { xxbtnCancelarClick(); }); });
    connect(btnCancelarDataSaida.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnCancelarDataSaida.lbl, [this] { lblbtnCancelarDataSaidaClick(); }); });
}

TFrmNFeRegistroSaida::~TFrmNFeRegistroSaida() = default;

// Prepares the screen without showing it. Besides loading the rows, it leaves the table on the
// event to edit: the last stored one, or a fresh row when that one was cancelled.
void TFrmNFeRegistroSaida::Carregar(const std::string& NF, const std::string& Razao_Social, const std::string& Data_Emissao,
                                    std::int32_t Ref)
{
    NotaFiscal_Ref = Ref;
    SeqEvento = 1;
    qv::MemTable& t = DmNFeRegistroSaida->Tabela();
    DmNFeRegistroSaida->Buscar("notafiscalref=" + std::to_string(Ref));
    if (!t.active()) t.open();
    for (t.first(); !t.eof(); t.next()) {
        const auto seq = static_cast<std::int32_t>(t.field("SequenciaEvento").asInteger());
        // Ends one above the highest sequence found, whatever the row order: rows 1 and 2 give 3,
        // and no rows leave 1.
        if (seq >= SeqEvento) SeqEvento = seq + 1;
    }
    if (!t.isEmpty()) t.last();
    // Status 4 is a cancelled event, which cannot be edited or sent again, so a new row takes its
    // place under the next sequence number. That row has no reference yet, and this is how the
    // rest of the form recognises a new event.
    if (!t.isEmpty() && t.field("StatusRegistro").asInteger() == 4) {
        t.append();
        t.field("SequenciaEvento").setAsInteger(SeqEvento);
        t.post();
    }
    // Reference 0, from an empty table or the row just appended, opens a blank pending event.
    CarregarDataSaida(referenciaAtual());
    lblNF->setText(Q(NF));
    lblCliente->setText(Q(Razao_Social));
    lblEmissao->setText(Q(Data_Emissao));
    RETORNO = 0;
}

void TFrmNFeRegistroSaida::Open(const std::string& NF, const std::string& Razao_Social, const std::string& Data_Emissao,
                                std::int32_t Ref)
{
    Carregar(NF, Razao_Social, Data_Emissao, Ref);
    ExibirTelaModal(*this, FDialogo, QSize(620, 330));
}

// Reads the row the table stands on now, not a remembered value. 0 means that there is no row or
// that the event is not stored yet.
std::int32_t TFrmNFeRegistroSaida::referenciaAtual()
{
    qv::MemTable& t = DmNFeRegistroSaida->Tabela();
    if (!t.active() || t.isEmpty()) return 0;
    return static_cast<std::int32_t>(t.field("Referencia").asInteger());
}

// The state is taken from the visible caption, so the texts painted in CarregarDataSaida must keep
// matching the words compared in the click handlers.
std::string TFrmNFeRegistroSaida::statusAtual() const { return maiusculasAparadas(S(lblStatus->text())); }

void TFrmNFeRegistroSaida::HabilitarCampos(bool habilitar)
{
    for (QWidget* w : std::initializer_list<QWidget*>{edtDataSaida, edtHoraSaida, edtPlacaVeiculo, edtPlacaCarreta,
                                                      edtPlacaCarreta2, cbxPlacaVeiculoUF, cbxPlacaCarretaUF, cbxPlacaCarreta2UF})
        w->setEnabled(habilitar);
}

// Shows the event with the given reference, or a blank one when it is 0 or less. After a send or a
// cancellation it is called again, so that the screen follows what was stored and not what was
// requested.
void TFrmNFeRegistroSaida::CarregarDataSaida(std::int32_t evento)
{
    // The fields stay locked during the read; the switch at the end unlocks them if the status
    // allows editing.
    HabilitarCampos(false);
    qv::MemTable& t = DmNFeRegistroSaida->Tabela();
    const std::int32_t seqNovo = SeqEvento;
    // For a new event nothing is read, so the table keeps the row prepared by Carregar, which
    // GravarDataSaida will complete.
    const bool novo = evento <= 0;
    if (!novo) {
        DmNFeRegistroSaida->Buscar("id=" + std::to_string(evento));
        if (!t.active()) t.open();
        // Stops on the matching row, so that referenciaAtual and MontarObjeto work on this event.
        // If none matches, the table ends at eof and the screen shows a blank pending event.
        for (t.first(); !t.eof(); t.next())
            if (t.field("Referencia").asInteger() == evento) break;
    }
    // A new event (reference 0) reads back as an empty pending one.
    const bool linha = !novo && t.active() && !t.eof() && !t.isEmpty();
    TDateTime data = linha ? t.field("DataSaida").asDateTime() : 0;
    // A missing date arrives as 0, which lies before 1 January 2000, so the fields are proposed
    // with the date and time from Agora. A stored date from 2000 on is kept.
    if (data < qv::encodeDate(2000, 1, 1)) data = Agora();
    const qv::DateParts d = qv::decodeDate(data);
    const qv::TimeParts h = qv::decodeTime(data);
    edtDataSaida->setDate(QDate(d.year, d.month, d.day));
    edtHoraSaida->setTime(QTime(h.hour, h.minute, h.second, h.millisecond));
    // Without a valid row the text is empty, which also wipes what an earlier event left in the
    // widgets.
    const auto texto = [&](const char* campo) { return linha ? Q(t.field(campo).asString()) : QString(); };
    edtPlacaVeiculo->setText(texto("PlacaVeiculo"));
    edtPlacaCarreta->setText(texto("PlacaCarreta"));
    edtPlacaCarreta2->setText(texto("PlacaCarreta2"));
    // An empty or unlisted state is not found and gives -1, which clears the box.
    cbxPlacaVeiculoUF->setCurrentIndex(cbxPlacaVeiculoUF->findText(texto("PlacaVeiculoUF"), Qt::MatchExactly));
    cbxPlacaCarretaUF->setCurrentIndex(cbxPlacaCarretaUF->findText(texto("PlacaCarretaUF"), Qt::MatchExactly));
    cbxPlacaCarreta2UF->setCurrentIndex(cbxPlacaCarreta2UF->findText(texto("PlacaCarreta2UF"), Qt::MatchExactly));
    if (novo) SeqEvento = seqNovo;
    const std::int64_t status = linha ? t.field("StatusRegistro").asInteger() : 0;
    switch (status) {
    // An authorised event is read-only, and cancelling is the one action offered.
    case 3:
        PintarStatus(lblStatus, QStringLiteral("Autorizada"), 0xFF008000);
        HabilitarCampos(false);
        mostrarBotao(btnCancelarDataSaida, true);
        mostrarBotao(btnGravar, false);
        break;
    // A cancelled event is final: neither sending nor cancelling is offered. Carregar starts a new
    // event the next time the screen is loaded.
    case 4:
        PintarStatus(lblStatus, QStringLiteral("Cancelada"), 0xFFFF0000);
        HabilitarCampos(false);
        mostrarBotao(btnCancelarDataSaida, false);
        mostrarBotao(btnGravar, false);
        break;
    // Pending covers both a new event and a stored one with status 0; it can be edited and sent,
    // but there is nothing to cancel yet.
    case 0:
        PintarStatus(lblStatus, QStringLiteral("Pendente"), 0xFFFF0000);
        HabilitarCampos(true);
        mostrarBotao(btnCancelarDataSaida, false);
        mostrarBotao(btnGravar, true);
        break;
    default:
        PintarStatus(lblStatus, QString(), 0xFF000000);
        HabilitarCampos(true);
        break;
    }
}

std::unique_ptr<TClassNFeRegistroSaida> TFrmNFeRegistroSaida::MontarObjeto()
{
    auto o = std::make_unique<TClassNFeRegistroSaida>();
    // The bound row is loaded first and the widget values are assigned afterwards, so what the
    // user typed wins over the stored values. The order must not be reversed.
    CarregarObjeto(*o, TDmNFeRegistroSaida::kTabela, bdsPadrao);
    const QDate d = edtDataSaida->date();
    const QTime h = edtHoraSaida->time();
    o->DataSaida = qv::encodeDateTime(d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second(), h.msec());
    o->PlacaVeiculo = S(edtPlacaVeiculo->text());
    o->PlacaVeiculoUF = S(cbxPlacaVeiculoUF->currentText());
    o->PlacaCarreta = S(edtPlacaCarreta->text());
    o->PlacaCarretaUF = S(cbxPlacaCarretaUF->currentText());
    o->PlacaCarreta2 = S(edtPlacaCarreta2->text());
    o->PlacaCarreta2UF = S(cbxPlacaCarreta2UF->currentText());
    return o;
}

// An exception while building or writing the object becomes a message and a false result, so the
// caller only has to test the return value.
bool TFrmNFeRegistroSaida::AlterarDataSaida()
{
    try {
        auto o = MontarObjeto();
        return DmNFeRegistroSaida->Alterar(*o);
    } catch (const std::exception&) {
        TExibirMensagem::Exibir(this, "Erro ao alterar Data de Saida");
        return false;
    }
}

// GravarDataSaida must have posted the invoice reference and the sequence to the current row
// first, since MontarObjeto takes neither from a widget.
bool TFrmNFeRegistroSaida::IncluirDataSaida()
{
    try {
        auto o = MontarObjeto();
        return DmNFeRegistroSaida->Incluir(*o);
    } catch (const std::exception&) {
        TExibirMensagem::Exibir(this, "Erro ao incluir Data de Saida");
        return false;
    }
}

// Updates the event when the current row already has a reference, and inserts it otherwise. True
// means that the event is stored and can be sent.
bool TFrmNFeRegistroSaida::GravarDataSaida()
{
    // A refused write (reported by the data module) stops here: the send needs the stored event.
    if (referenciaAtual() > 0) return AlterarDataSaida();
    qv::MemTable& t = DmNFeRegistroSaida->Tabela();
    // The table is empty when the invoice has no event yet. Otherwise the current row is the one
    // without reference that Carregar appended after a cancellation, and it is completed instead
    // of adding a second one.
    if (t.isEmpty()) t.append();
    else t.edit();
    t.field("NotaFiscal_Ref").setAsInteger(NotaFiscal_Ref);
    t.field("SequenciaEvento").setAsInteger(SeqEvento);
    t.post();
    // The insert alone is not enough: the row must also have received a reference, because
    // EnviarDataSaida identifies the event by it.
    return IncluirDataSaida() && referenciaAtual() > 0;
}

bool TFrmNFeRegistroSaida::EnviarDataSaida(std::int32_t evento)
{
    return DmRegistroFiscal->EnviarNFeRegistroSaidaFSC(std::to_string(evento));
}

bool TFrmNFeRegistroSaida::CancelarDataSaida(std::int32_t evento)
{
    return DmRegistroFiscal->EnviarCancelarNFeRegistroSaidaFSC(std::to_string(evento));
}

// Confirms, stores, sends and reloads, in that order. An event that is already authorised is left
// alone even if the handler is reached.
void TFrmNFeRegistroSaida::xxbtnGravarClick()
{
    if (statusAtual() == "AUTORIZADA") return;
    // Taken before storing, since a new event gains its reference during the write; it only
    // chooses between the resend and the first-time question.
    const bool existente = referenciaAtual() > 0;
    if (TExibirMensagem::ConfirmarPedido(this, existente ? "Confirma#Deseja reenviar a Data de Saida?"
                                                         : "Confirma#Confirma a gravação da Data de Saida?") != mrSim)
        return;
    if (!GravarDataSaida()) return;
    // Read again after storing, because a new event has a reference only from this point on.
    const std::int32_t evento = referenciaAtual();
    // The return value is not tested here: the reload below reads the stored status, and only an
    // authorised one brings up the notice.
    EnviarDataSaida(evento);
    CarregarDataSaida(evento);
    if (statusAtual() == "AUTORIZADA") TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Registro de Data de Saida Autorizado"});
}

// Works only on an authorised event and only after a yes. As with sending, the notice depends on
// the status read back, so a cancellation that did not take effect shows the event as it stands.
void TFrmNFeRegistroSaida::lblbtnCancelarDataSaidaClick()
{
    if (statusAtual() != "AUTORIZADA") return;
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja cancelar a Data de Saida?") != mrSim) return;
    // The reference is kept in a variable because the reload searches the table again and may move
    // its current row.
    const std::int32_t evento = referenciaAtual();
    CancelarDataSaida(evento);
    CarregarDataSaida(evento);
    if (statusAtual() == "CANCELADA") TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Registro de Data de Saida Cancelado"});
}

void TFrmNFeRegistroSaida::xxbtnCancelarClick()
{
    RETORNO = 0;
    // The cast gives null when there is no dialog, for instance when only Carregar was called, and
    // the click then just resets RETORNO.
    if (auto* d = qobject_cast<QDialog*>(FDialogo)) d->reject();
}

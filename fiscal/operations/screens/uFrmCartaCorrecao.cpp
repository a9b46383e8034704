/*
 * Writes, sends and reprints the correction letters of one invoice. Carregar lists the existing
 * letters under a "new" row; choosing a row either clears the ten fields for a new letter or loads
 * a stored one read-only. Saving a new letter inserts the header first, then the items that need
 * its reference, then transmits it and reloads it to show the resulting status. Three pieces of
 * state link the methods: rtgDados enabled means a new letter is being typed, lblReferencia holds
 * the reference of the letter shown, and SeqEvento the event sequence to use.
 */
#include "uFrmCartaCorrecao.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <stdexcept>

#include "classCartaCorrecao.h"
#include "uDmCartaCorrecao.h"
#include "uDmRegistroFiscal.h"
#include "uEventoNotaTela.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uTextoComum.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& q) { return q.toStdString(); }

// Both the text of the first list row and what ListBox1Click compares with to recognise it.
const char* const kNovaCorrecao = "Nova Correção...";

// The list row of the current letter, such as "12 : " followed by its date. ListBox1Click reads
// the reference back from the part before " : ", so the two must change together.
std::string entradaLista(qv::MemTable& t)
{
    return t.field("Referencia").asString() + " : " + t.field("DataCorrecao").asString();
}

} // namespace

// The position is stored data: index i is saved as Item i + 1 and used again to place the
// correction on loading. Reordering the names would put stored corrections beside the wrong label.
const std::array<const char*, 10>& TFrmCartaCorrecao::Especificacoes()
{
    static const std::array<const char*, 10> e = {
        "Via de Transporte",       "Unidade (Produto)",      "Descrição dos Produtos",  "Nome do Transportador",
        "Endereço do Transportador", "Placa do Veículo",     "Classificação Fiscal",    "Termo de Isenção do IPI",
        "Termo de Isenção do ICMS", "Outros"};
    return e;
}

TFrmCartaCorrecao::TFrmCartaCorrecao(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("FrmCartaCorrecao"));
    setWindowTitle(QStringLiteral("Carta de Correção"));
    DmCartaCorrecao = std::make_unique<TDmCartaCorrecao>();
    setFDmBase(DmCartaCorrecao.get());
    DmCartaCorrecao_Item = std::make_unique<TDmCartaCorrecao_Item>();
    DmRegistroFiscal = std::make_unique<TDmRegistroFiscal>();
    // CarregarObjeto takes its values through these two sources, so they must stay bound to the
    // tables that GravarCarta fills.
    bdsPadrao->SetDataSet(&DmCartaCorrecao->Tabela());
    bdsPadraoAux->SetDataSet(&DmCartaCorrecao_Item->Tabela());

    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    const TCabecalhoNota cab = CriarCabecalhoNota(corpo);
    lblNF = cab.lblNF;
    lblCliente = cab.lblCliente;
    lblEmissao = cab.lblEmissao;
    lblStatus = cab.lblStatus;
    lblReferencia = new QLabel(corpo);
    lblReferencia->setObjectName(QStringLiteral("lblReferencia"));
    cab.grade->addWidget(lblReferencia, 1, 4);
    v->addLayout(cab.grade);

    auto* meio = new QHBoxLayout();
    ListBox1 = new QListWidget(corpo);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMinimumWidth(170);
    ListBox1->setMaximumWidth(220);
    meio->addWidget(ListBox1);
    rtgDados = new QFrame(corpo);
    rtgDados->setObjectName(QStringLiteral("rtgDados"));
    auto* g = new QGridLayout(rtgDados);
    g->addWidget(new QLabel(QStringLiteral("Especificações"), rtgDados), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Correção"), rtgDados), 0, 1);
    // Grid row 0 holds the headings, so field i goes to row i + 1; the object names also run from
    // 1 to 10.
    for (int i = 0; i < 10; ++i) {
        CheckBox[i] = new QCheckBox(QString::fromUtf8(Especificacoes()[i]), rtgDados);
        CheckBox[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        Edit[i] = new QLineEdit(rtgDados);
        Edit[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        g->addWidget(CheckBox[i], i + 1, 0);
        g->addWidget(Edit[i], i + 1, 1);
        connect(CheckBox[i], &QCheckBox::toggled, this, [this] { CheckBox1Change(); });
    }
    g->setColumnStretch(1, 1);
    meio->addWidget(rtgDados, 1);
    v->addLayout(meio, 1);
    auto* aviso = new QLabel(QStringLiteral("Atenção: Somente a última Carta de Correção Eletronica autorizada tem validade, as cartas "
                                            "anteriores são automaticamente canceladas pela Sefaz. Inclua todas as correções no "
                                            "documento atual."),
                             corpo);
    aviso->setWordWrap(true);
    v->addWidget(aviso);
    auto* barra = new QHBoxLayout();
    btnFechar = CriarBotaoComando(corpo, QStringLiteral("btnCancelar"), QStringLiteral("lblbtnCancelar"),
                                  QStringLiteral("Fechar e não gravar"), 0xFFC0392B);
    btnGravar = CriarBotaoComando(corpo, QStringLiteral("btnGravar"), QStringLiteral("lblbtnGravar"),
                                  QStringLiteral("Enviar/Imprimir Correção"), 0xFF27AE60);
    AjustarBotaoComando(btnFechar.rtg, true, 160);
    AjustarBotaoComando(btnGravar.rtg, true, 180);
    barra->addWidget(btnFechar.rtg);
    barra->addWidget(btnGravar.rtg);
    barra->addStretch();
    v->addLayout(barra);
    connect(btnGravar.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnGravar.lbl, [this] { xxbtnGravarClick(); }); });
    connect(btnFechar.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnFechar.lbl, [this] { xxbtnCancelarClick(); }); });
    // currentRowChanged also fires when code moves the selection, which is why the methods that
    // fill or move the list block its signals first.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { Executar(ListBox1, [this] { ListBox1Click(); }); });
}

// Defined here, where the data module types held by the unique_ptr members are complete.
TFrmCartaCorrecao::~TFrmCartaCorrecao() = default;

// Raises SeqEvento above each sequence in the table and never lowers it: starting at 1 with
// letters 1 and 2 stored, it ends at 3. The scan leaves the table's cursor at the end.
void TFrmCartaCorrecao::recalcularSequencia()
{
    qv::MemTable& t = DmCartaCorrecao->Tabela();
    if (!t.active()) return;
    for (t.first(); !t.eof(); t.next()) {
        const auto seq = static_cast<std::int32_t>(t.field("SequenciaEvento").asInteger());
        if (seq >= SeqEvento) SeqEvento = seq + 1;
    }
}

void TFrmCartaCorrecao::Carregar(const std::string& NF, const std::string& Razao_Social, std::int32_t Ref,
                                 const std::string& Emissao)
{
    NotaFiscal_Ref = Ref;
    // Must restart at 1 for each invoice, since recalcularSequencia only goes up and would
    // otherwise continue from the previous invoice.
    SeqEvento = 1;
    qv::MemTable& t = DmCartaCorrecao->Tabela();
    DmCartaCorrecao->Buscar("notafiscalref=" + std::to_string(Ref));
    const QSignalBlocker bloqueio(ListBox1);
    ListBox1->clear();
    ListBox1->addItem(QString::fromUtf8(kNovaCorrecao));
    // The invoice is compared again row by row, so a row of another invoice present in the table
    // is not listed.
    if (t.active())
        for (t.first(); !t.eof(); t.next())
            if (t.field("NotaFiscal_Ref").asInteger() == Ref) ListBox1->addItem(Q(entradaLista(t)));
    recalcularSequencia();
    // The list's signals are blocked here, so ListBox1Click does not run and the fields are
    // cleared by the direct call below.
    ListBox1->setCurrentRow(0);
    LimparTela();
    lblNF->setText(Q(NF));
    lblCliente->setText(Q(Razao_Social));
    lblEmissao->setText(Q(Emissao));
    TextoCorrecao.clear();
}

void TFrmCartaCorrecao::Open(const std::string& NF, const std::string& Razao_Social, std::int32_t Ref, const std::string& Emissao)
{
    Carregar(NF, Razao_Social, Ref, Emissao);
    ExibirTelaModal(*this, FDialogo, QSize(760, 520));
}

void TFrmCartaCorrecao::xxbtnCancelarClick()
{
    // With no dialog open FDialogo is null, the cast gives null and nothing happens.
    if (auto* d = qobject_cast<QDialog*>(FDialogo)) d->reject();
}

// A correction can be typed only while the panel is in editing mode and its own box is ticked; the
// box itself depends on the mode alone.
void TFrmCartaCorrecao::HabilitarCampos()
{
    const bool editando = rtgDados->isEnabled();
    for (int i = 0; i < 10; ++i) {
        CheckBox[i]->setEnabled(editando);
        Edit[i]->setEnabled(editando && CheckBox[i]->isChecked());
    }
}

void TFrmCartaCorrecao::LimparTela()
{
    // Enabled before HabilitarCampos is called at the end, because that method reads the mode from
    // this panel.
    rtgDados->setEnabled(true);
    for (int i = 0; i < 10; ++i) {
        // Without the block, each box cleared would fire toggled and run CheckBox1Change in the
        // middle of the reset.
        const QSignalBlocker b(CheckBox[i]);
        CheckBox[i]->setChecked(false);
        Edit[i]->clear();
    }
    lblReferencia->clear();
    lblStatus->clear();
    HabilitarCampos();
}

std::int32_t TFrmCartaCorrecao::referenciaMostrada() const { return TFuncoesAdicionais::STR_INT(S(lblReferencia->text())); }

void TFrmCartaCorrecao::ListBox1Click()
{
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item) return;
    const std::string texto = S(item->text());
    if (texto == kNovaCorrecao) {
        LimparTela();
        // Showing a stored letter has set SeqEvento to that letter's own number. With letters 1 to
        // 3 stored and letter 1 shown, the scan takes it from 1 up to 4 for the new one.
        recalcularSequencia();
        return;
    }
    // For "12 : ..." pos is 2 and the part taken is "12".
    const auto pos = texto.find(" : ");
    CarregarCarta(TFuncoesAdicionais::STR_INT(texto.substr(0, pos)));
}

// Loads the items of the letter under the table's cursor, so the caller must position it first;
// with no letter at all it searches for reference 0. A false result and an exception end in the
// same error, which the caller receives as an exception.
void TFrmCartaCorrecao::BuscarItens()
{
    qv::MemTable& t = DmCartaCorrecao->Tabela();
    const std::int64_t carta = t.active() && !t.isEmpty() ? t.field("Referencia").asInteger() : 0;
    bool lido = false;
    try {
        lido = DmCartaCorrecao_Item->Buscar("cartacorrecaoref=" + std::to_string(carta));
    } catch (const std::exception&) {
        lido = false;
    }
    if (!lido) throw std::runtime_error("Erro ao buscar Items da Carta de Correção");
}

void TFrmCartaCorrecao::CarregarCarta(std::int32_t ref)
{
    LimparTela();
    // LimparTela has just enabled the panel for editing; a stored letter is shown read-only, and
    // xxbtnGravarClick takes the disabled panel as a resend.
    rtgDados->setEnabled(false);
    qv::MemTable& t = DmCartaCorrecao->Tabela();
    // The letters are read again so that a status changed by a transmission is the one shown.
    DmCartaCorrecao->Buscar("notafiscalref=" + std::to_string(NotaFiscal_Ref));
    if (!t.active()) t.open();
    // Stops with the cursor on the wanted letter, which BuscarItens relies on.
    for (t.first(); !t.eof(); t.next())
        if (t.field("Referencia").asInteger() == ref) break;
    if (!t.eof()) SeqEvento = static_cast<std::int32_t>(t.field("SequenciaEvento").asInteger());
    // A letter that is not found gets status 0 and is shown as pending.
    const std::int64_t status = t.eof() ? 0 : t.field("StatusCorrecao").asInteger();
    BuscarItens();
    qv::MemTable& itens = DmCartaCorrecao_Item->Tabela();
    if (itens.active())
        for (itens.first(); !itens.eof(); itens.next()) {
            const std::int64_t n = itens.field("Item").asInteger();
            // Item is used as an index below, 1 for Edit[0] up to 10 for Edit[9]; a value outside
            // that range would write past the arrays.
            if (n < 1 || n > 10) continue;
            Edit[n - 1]->setText(Q(itens.field("Correcao").asString()));
            const QSignalBlocker b(CheckBox[n - 1]);
            CheckBox[n - 1]->setChecked(true);
        }
    lblReferencia->setText(QString::number(ref));
    // Status 3 is authorised, 0 is pending and any other value is shown as cancelled. The exact
    // word "Autorizada" matters: the print question and the save button both test it.
    if (status == 3) PintarStatus(lblStatus, QStringLiteral("Autorizada"), 0xFF008000);
    else if (status != 0) PintarStatus(lblStatus, QStringLiteral("Cancelada"), 0xFFFF0000);
    else PintarStatus(lblStatus, QStringLiteral("Pendente"), 0xFFFF0000);
    HabilitarCampos();
}

// Builds the text from the ticked fields in the form "name : correction| name : correction" and
// measures it whole. The names, the " : " and the "| " therefore use up the limit along with what
// was typed. A text exactly at the limit passes.
bool TFrmCartaCorrecao::ValidarTamanhoCorrecao()
{
    try {
        TextoCorrecao.clear();
        for (int i = 0; i < 10; ++i) {
            if (!CheckBox[i]->isChecked()) continue;
            if (!TextoCorrecao.empty()) TextoCorrecao += "| ";
            TextoCorrecao += TFuncoesAdicionais::AjusteLinhaSemAcentos(S(CheckBox[i]->text())) + " : " +
                             TFuncoesAdicionais::AjusteLinhaSemAcentos(S(Edit[i]->text()));
        }
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this,
                                "Alerta#O tamanho do texto da correção não pôde ser conferido: <S1>.\rOperacao abortada",
                                {e.what()});
        return false;
    }
    if (comum::contarCaracteres(TextoCorrecao) > kLimiteTexto) {
        TExibirMensagem::Exibir(this, "Alerta#O texto digitado excede o limite de 1000 caracteres.\rOperacao abortada");
        return false;
    }
    return true;
}

// Inserts the letter from the table's current row. Success needs both a true result from Incluir
// and a positive Referencia in the table afterwards, since the items and the transmission are tied
// to that number. Each failure path tells the user and returns false.
bool TFrmCartaCorrecao::IncluirCarta()
{
    try {
        TClassCartaCorrecao o;
        CarregarObjeto(o, TDmCartaCorrecao::kTabela, bdsPadrao);
        if (!DmCartaCorrecao->Incluir(o)) {
            TExibirMensagem::Exibir(this, "Erro ao incluir Carta de Correção");
            return false;
        }
    } catch (const std::exception&) {
        TExibirMensagem::Exibir(this, "Erro ao incluir Carta de Correção");
        return false;
    }
    qv::MemTable& t = DmCartaCorrecao->Tabela();
    if (t.field("Referencia").asInteger() > 0) return true;
    TExibirMensagem::Exibir(this, "Erro ao incluir Carta de Correção");
    return false;
}

// Writes each item of the table under the given letter. A failure is reported and remembered, but
// the loop goes on, so the remaining corrections are still stored; the result is true only if none
// failed.
bool TFrmCartaCorrecao::GravarItens(std::int32_t ref)
{
    qv::MemTable& itens = DmCartaCorrecao_Item->Tabela();
    bool todos = true;
    for (itens.first(); !itens.eof(); itens.next()) {
        try {
            TClassCartaCorrecaoItem o;
            CarregarObjeto(o, TDmCartaCorrecao_Item::kTabela, bdsPadraoAux);
            o.CartaCorrecao_Ref = ref;
            // A box ticked with nothing but blanks beside it is passed over and does not count as
            // a failure.
            if (comum::trim(o.Correcao).empty()) continue;
            // A row without a positive reference is not stored yet and is inserted; the others are
            // updated.
            const bool ok = itens.field("Referencia").asInteger() <= 0 ? DmCartaCorrecao_Item->Incluir(o)
                                                                        : DmCartaCorrecao_Item->Alterar(o);
            if (!ok) throw std::runtime_error("item");
        } catch (const std::exception&) {
            TExibirMensagem::Exibir(this, "Erro ao gravar Item Carta de Correção");
            todos = false;
        }
    }
    return todos;
}

// Stores a new letter and its ticked corrections, in that order because each item carries the
// letter's reference. It leaves that reference in lblReferencia, where xxbtnGravarClick picks it
// up. False means the letter must not be sent, even if part of it has been stored.
bool TFrmCartaCorrecao::GravarCarta()
{
    try {
        TextoCorrecao.clear();
        lblReferencia->clear();
        qv::MemTable& t = DmCartaCorrecao->Tabela();
        if (!t.active()) t.open();
        t.append();
        t.field("DataCorrecao").setAsDateTime(qv::dateOf(Agora()));
        t.field("NotaFiscal_Ref").setAsInteger(NotaFiscal_Ref);
        t.field("SequenciaEvento").setAsInteger(SeqEvento);
        t.post();
        // Without the letter's reference neither its items nor the transmission can follow.
        if (!IncluirCarta()) {
            // The row appended above got no reference, so it is taken out again and does not
            // remain as a letter that was never stored.
            if (t.field("Referencia").asInteger() <= 0) t.remove();
            return false;
        }
        const auto ref = static_cast<std::int32_t>(t.field("Referencia").asInteger());
        // Taken while the cursor is still on the new letter.
        const std::string entrada = entradaLista(t);
        // Leaves the item table loaded for the new letter before the ticked fields are appended to
        // it.
        BuscarItens();
        qv::MemTable& itens = DmCartaCorrecao_Item->Tabela();
        if (!itens.active()) itens.open();
        for (int i = 0; i < 10; ++i) {
            if (!CheckBox[i]->isChecked()) continue;
            itens.append();
            itens.field("Especificacao").setAsString(S(CheckBox[i]->text()));
            itens.field("Correcao").setAsString(S(Edit[i]->text()));
            itens.field("CartaCorrecao_Ref").setAsInteger(ref);
            itens.field("Item").setAsInteger(i + 1);
            itens.post();
        }
        const bool itensGravados = GravarItens(ref);
        // Done even when an item failed: the letter exists by now, so it is shown and listed.
        lblReferencia->setText(QString::number(ref));
        {
            const QSignalBlocker b(ListBox1);
            ListBox1->addItem(Q(entrada));
        }
        // A letter missing one of its corrections is not sent.
        return itensGravados;
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#A Carta de Correção não foi gravada por completo: <S1>", {e.what()});
        return false;
    }
}

// The callers here go by the status that CarregarCarta reads back afterwards, not by this result.
bool TFrmCartaCorrecao::EnviarCarta(std::int32_t ref) { return DmRegistroFiscal->EnviarCartaCorrecaoFSC(std::to_string(ref)); }

bool TFrmCartaCorrecao::ImprimirCarta(std::int32_t ref) { return DmRegistroFiscal->GerarPDFCartaCorrecaoFSCNovo(std::to_string(ref), true); }

// Depends on the status label painted by CarregarCarta, so it must come after that call; any
// status but authorised ends it without a question.
void TFrmCartaCorrecao::perguntarImpressao(std::int32_t ref)
{
    if (comum::trim(S(lblStatus->text())) != "Autorizada") return;
    if (TExibirMensagem::Exibir(this, "Confirma#Carta de Correção Autorizada.\rDeseja imprimir a Carta de Correção?") == mrSim)
        ImprimirCarta(ref);
}

// Reloads the letter shown and offers to print it, without sending anything.
void TFrmCartaCorrecao::AtualizaAutorizado()
{
    const std::int32_t ref = referenciaMostrada();
    CarregarCarta(ref);
    perguntarImpressao(ref);
}

// Three outcomes, chosen by the state of the screen. An authorised letter is only reprinted; an
// enabled panel means a new letter, which is stored, sent and reloaded; a stored letter that is
// not authorised is sent again under its existing reference.
void TFrmCartaCorrecao::xxbtnGravarClick()
{
    // The label is put in capitals before the comparison, so it matches whatever case the status
    // was painted in.
    std::string status = comum::trim(S(lblStatus->text().toUpper()));
    if (status == "AUTORIZADA") {
        if (TExibirMensagem::Exibir(this, "Confirma#Carta de Correção já Autorizada.\rDeseja reimprimir a Carta de Correção?") == mrSim)
            ImprimirCarta(referenciaMostrada());
        return;
    }
    // Also run before a resend, on the corrections loaded from the stored letter.
    if (!ValidarTamanhoCorrecao()) return;
    bool algum = false;
    for (QLineEdit* e : Edit) algum = algum || !e->text().isEmpty();
    if (!algum) {
        TExibirMensagem::Exibir(this, "Alerta#Não existe nenhuma correção preenchida.\rFavor preencher os campos");
        return;
    }
    if (rtgDados->isEnabled()) {
        if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Confirma a gravação da Carta de Correção?") != mrSim) return;
        if (!GravarCarta()) return;
        // Read after GravarCarta, which has put the new letter's reference in the label.
        const std::int32_t ref = referenciaMostrada();
        EnviarCarta(ref);
        {
            const QSignalBlocker b(ListBox1);
            // GravarCarta added the new letter as the last row. Its selection is made with signals
            // blocked, so the letter is loaded once, by the call below, and not a second time by
            // ListBox1Click.
            ListBox1->setCurrentRow(ListBox1->count() - 1);
        }
        CarregarCarta(ref);
        perguntarImpressao(ref);
        return;
    }
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja reenviar a Carta de Correção?") != mrSim) return;
    const std::int32_t ref = referenciaMostrada();
    // Nothing is stored on a resend, so the letter keeps its reference and its sequence.
    EnviarCarta(ref);
    CarregarCarta(ref);
    perguntarImpressao(ref);
}

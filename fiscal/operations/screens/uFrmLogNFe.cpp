/*
 * Reads fiscal log rows through DmLogNFe and shows them as coloured cards in a modal list. Open
 * loads the log of one invoice, while RegistroOpen loads that of a record and can leave the dialog
 * unshown when the rows ask for contingency. Both dim the list, drop the old cards, set
 * FNotaFiscalRefFiltro and read before montarCartoes turns the table rows into cards. The filter
 * and the table in DmLogNFe are shared state, so they must be set before the cards are built.
 */
#include "uFrmLogNFe.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "uDmLogNFe.h"
#include "uDmRepositorioXML.h"
#include "uExibirMensagem.h"

namespace {

// QRgb values are 0xAARRGGBB, so the leading FF means fully opaque; pintar passes the alpha on as
// well.
constexpr QRgb kOuro = 0xFFFFD700;
constexpr QRgb kVerdeAzulado = 0xFF16A085;
constexpr QRgb kVermelho = 0xFFFF0000;

} // namespace

TFrmLogNFeFrame::TFrmLogNFeFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName("TFrmLogNFeFrame");
    auto* externo = new QVBoxLayout(this);
    externo->setContentsMargins(2, 2, 2, 2);
    rtgCampo = new QFrame(this);
    // The object name is what the #rtgCampo selector in pintar matches; renaming it would leave
    // the card without background and border.
    rtgCampo->setObjectName("rtgCampo");
    externo->addWidget(rtgCampo);
    auto* l = new QVBoxLayout(rtgCampo);
    l->setContentsMargins(8, 6, 8, 6);
    auto* linha = new QHBoxLayout;
    // Adds a bold caption and an empty value label side by side and returns the value label, which
    // Iniciar fills later.
    auto legenda = [&](const char* texto, const char* nome, QBoxLayout* onde) {
        auto* t = new QLabel(QString::fromUtf8(texto), rtgCampo);
        t->setStyleSheet("font-weight: bold; color: white;");
        auto* v = new QLabel(rtgCampo);
        v->setObjectName(nome);
        v->setStyleSheet("color: white;");
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        onde->addWidget(t);
        onde->addWidget(v);
        return v;
    };
    edtcstat = legenda("Cod. Sefaz", "edtcstat", linha);
    linha->addSpacing(16);
    edtDataHora = legenda("Data Hora", "edtDataHora", linha);
    linha->addStretch(1);
    l->addLayout(linha);
    auto* rotulo = new QLabel(QStringLiteral("Mensagem"), rtgCampo);
    rotulo->setStyleSheet("font-weight: bold; color: white;");
    l->addWidget(rotulo);
    auto* rolagem = new QScrollArea(rtgCampo);
    // The message label follows the width of the scroll area, so with word wrap and no horizontal
    // bar a long message grows downwards and scrolls vertically.
    rolagem->setWidgetResizable(true);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setStyleSheet("background: transparent;");
    edtMensagem = new QLabel;
    edtMensagem->setObjectName("edtMensagem");
    edtMensagem->setWordWrap(true);
    edtMensagem->setStyleSheet("color: white;");
    edtMensagem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rolagem->setWidget(edtMensagem);
    rolagem->setMinimumHeight(48);
    l->addWidget(rolagem);
    setMinimumHeight(110);
}

void TFrmLogNFeFrame::pintar(QRgb fundo)
{
    // The selector limits the style to the frame itself, so the labels inside get no border of
    // their own. HexArgb writes the alpha first, as style sheets expect: kVerdeAzulado becomes
    // #ff16a085.
    rtgCampo->setStyleSheet(QStringLiteral("#rtgCampo { background-color: %1; border: 2px solid %2; border-radius: 6px; }")
                                .arg(QColor::fromRgba(fundo).name(QColor::HexArgb), QColor::fromRgba(kOuro).name(QColor::HexArgb)));
    // Keeps the plain colour value readable from outside, without parsing the style sheet.
    rtgCampo->setProperty("qvCor", static_cast<uint>(fundo));
}

// Fills the card and puts it back in its normal look, so it also undoes an earlier setarErro. The
// second parameter, the invoice reference, is not used here.
void TFrmLogNFeFrame::Iniciar(std::int32_t Referencia, std::int32_t, TDateTime DataHora, const std::string& Mensagem,
                              std::int32_t cStat)
{
    FReferencia = Referencia;
    // Passing null removes and deletes the opacity effect that setarErro may have installed.
    setGraphicsEffect(nullptr);
    edtcstat->setText(QString::number(cStat));
    edtMensagem->setText(QString::fromStdString(TDmRepositorioXML::LimparTexto(Mensagem)));
    // A date of 0 or less counts as no date and leaves the label blank.
    edtDataHora->setText(QString::fromStdString(DataHora > 0 ? qv::formatDateTimeBR(DataHora) : std::string()));
    pintar(kVerdeAzulado);
}

// Marks the card as failed by fading it to 40% and painting it red. The text of the error is not
// shown, and the state lasts until Iniciar runs again.
void TFrmLogNFeFrame::setarErro(const std::string&)
{
    auto* efeito = new QGraphicsOpacityEffect(this);
    efeito->setOpacity(0.4);
    setGraphicsEffect(efeito);
    pintar(kVermelho);
}

std::function<void(TfrmLogNFe&)>& TfrmLogNFe::Mostrar()
{
    // One function shared by all dialogs: the reference returned lets a caller replace it, and the
    // replacement stays in force for later openings.
    static std::function<void(TfrmLogNFe&)> m = [](TfrmLogNFe& f) { f.exec(); };
    return m;
}

TfrmLogNFe::TfrmLogNFe(QWidget* parent) : QDialog(parent), DmLogNFe(std::make_unique<TDmLogNFe>())
{
    setObjectName("TfrmLogNFe");
    setWindowTitle(QStringLiteral("LogNFe"));
    resize(720, 520);
    auto* l = new QVBoxLayout(this);
    lblCabecalho = new QLabel(QStringLiteral("Log NFe"), this);
    lblCabecalho->setObjectName("lblCabecalho");
    lblCabecalho->setStyleSheet("font-size: 16px; font-weight: bold;");
    l->addWidget(lblCabecalho);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), this);
    lblAguarde->setObjectName("lblAguarde");
    lblAguarde->hide();
    l->addWidget(lblAguarde);
    lbLogNFe = new QListWidget(this);
    lbLogNFe->setObjectName("lbLogNFe");
    lbLogNFe->setSelectionMode(QAbstractItemView::NoSelection);
    lbLogNFe->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lbLogNFe->setMinimumSize(320, 200);
    l->addWidget(lbLogNFe, 1);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName("btnCancelar");
    fechar->setAutoDefault(false);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    l->addWidget(fechar, 0, Qt::AlignRight);
}

TfrmLogNFe::~TfrmLogNFe() = default;

// Enter closes the dialog just as Esc does, because the form only displays data and has nothing to
// confirm.
void TfrmLogNFe::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmLogNFe::aguardar(bool sim)
{
    lblAguarde->setVisible(sim);
    if (sim) {
        // The list takes ownership of the effect, and setting null below deletes it, so no pointer
        // is kept.
        auto* efeito = new QGraphicsOpacityEffect(lbLogNFe);
        efeito->setOpacity(0.4);
        lbLogNFe->setGraphicsEffect(efeito);
        // The read that follows blocks this thread, so pending paint events are handled now to let
        // the waiting state appear. User input is excluded so that no click can start another
        // action halfway through.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        lbLogNFe->setGraphicsEffect(nullptr);
    }
}

namespace {
// An empty log is not shown for one that could not be read.
constexpr const char* kLogNaoLido = "Alerta#O log da NF-e não pôde ser lido do servidor. Tente de novo em instantes.";
} // namespace

void TfrmLogNFe::liberarCartoes()
{
    // Clearing the list also disposes of the card widgets set on its items. ListaLogNFeFrame holds
    // plain pointers to those cards and must be emptied together with it.
    lbLogNFe->clear();
    ListaLogNFeFrame.clear();
}

void TfrmLogNFe::montarCartoes()
{
    try {
        qv::MemTable& t = DmLogNFe->Tabela();
        if (!t.active()) return;
        for (t.first(); !t.eof(); t.next()) {
            const auto ref = static_cast<std::int32_t>(t.field("Referencia").asInteger());
            // Rows without a positive reference get no card.
            if (ref <= 0) continue;
            const auto nota = static_cast<std::int32_t>(t.field("NotaFiscal_Ref").asInteger());
            // A filter of 0 lets every invoice through. With a filter of 7, a row of invoice 9 is
            // skipped and a row of invoice 7 is shown.
            if (FNotaFiscalRefFiltro > 0 && nota != FNotaFiscalRefFiltro) continue;
            auto* item = new QListWidgetItem(lbLogNFe);
            item->setFlags(Qt::NoItemFlags);
            item->setData(Qt::UserRole, ref);
            auto* cartao = new TFrmLogNFeFrame;
            cartao->setProperty("qvReferencia", ref);
            cartao->Iniciar(ref, nota, t.field("DataHora").asDateTime(), t.field("Mensagem").asString(),
                            static_cast<std::int32_t>(t.field("cStat").asInteger()));
            // The height is taken after Iniciar, when the texts are in place. The width of 0 is
            // only a hint; the row height is what the list needs to make room for the card.
            item->setSizeHint(QSize(0, cartao->sizeHint().height()));
            // The list owns the card from here on; the entry added to ListaLogNFeFrame only refers
            // to it.
            lbLogNFe->setItemWidget(item, cartao);
            ListaLogNFeFrame.push_back({ref, cartao});
        }
        // Leaves the table on its first row rather than past the end.
        t.first();
    } catch (const std::exception& e) {
        // The rows after the one that failed are not shown either: the list is said to be partial.
        TExibirMensagem::Exibir(this, "Alerta#O log da NF-e não foi exibido por completo: <S1>", {e.what()});
    }
}

void TfrmLogNFe::Open(std::int32_t NotaFiscal_Ref)
{
    aguardar(true);
    liberarCartoes();
    FNotaFiscalRefFiltro = NotaFiscal_Ref;
    // Only a failed read stops here. When Buscar returns false without LeituraFalhou, the dialog
    // still opens, with an empty list.
    if (!DmLogNFe->Buscar("id=" + std::to_string(NotaFiscal_Ref)) && DmLogNFe->LeituraFalhou()) {
        aguardar(false);
        TExibirMensagem::Exibir(this, kLogNaoLido);
        return;
    }
    montarCartoes();
    // The dimming is lifted before the modal call, which returns only once the dialog is closed.
    aguardar(false);
    Mostrar()(*this);
}

// The caller reads isContingencia and isInutilizada after this returns. They are evaluated only
// when VerificarContingencia is true and the rows were read; otherwise both stay false.
void TfrmLogNFe::RegistroOpen(std::int32_t Registro_Ref, bool VerificarContingencia)
{
    aguardar(true);
    // The rows of a record may belong to several invoices, so the filter left by an earlier Open
    // must be lifted.
    FNotaFiscalRefFiltro = 0;
    isContingencia = false;
    isInutilizada = false;
    liberarCartoes();
    const bool lido = DmLogNFe->RegistroBuscar("id=" + std::to_string(Registro_Ref));
    if (!lido && DmLogNFe->LeituraFalhou()) TExibirMensagem::Exibir(this, kLogNaoLido);
    if (lido) {
        if (VerificarContingencia) {
            const TVerificacaoLogNFe v = TDmLogNFe::Verificar(DmLogNFe->Tabela());
            isContingencia = v.isContingencia;
            isInutilizada = v.isInutilizada;
        }
        // Contingency suppresses the dialog and leaves the next step to the caller. A voided
        // number alone does not: the cards are still shown.
        if (!isContingencia) {
            montarCartoes();
            aguardar(false);
            Mostrar()(*this);
        }
    }
    // Needed for the paths that skipped the dialog, which would otherwise leave the list dimmed;
    // after a shown dialog it changes nothing.
    aguardar(false);
}

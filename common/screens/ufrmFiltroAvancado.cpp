/*
 * Builds an SQL condition from fields and values the user picks in a two-page modal dialog.
 * iniciar loads the table's field definitions and lists the usable ones as tickable frames;
 * lblValoresClick then makes one value frame for each ticked field and turns to the second page.
 * There lblFiltrarClick asks the value frames for their part through CarregarFiltro and joins the
 * parts in FFiltro, which the caller reads with getFiltro after the dialog closes. Both kinds of
 * frame hold plain pointers into the list owned by DefCampos, so that object has to stay in place
 * while the frames are in use.
 */
#include "ufrmFiltroAvancado.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "number_format.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"

namespace {
const QString kDestaque = QStringLiteral("border:1px solid rgba(255,215,0,255);");

// Currency and Double share one path: Iniciar gives them two text boxes and CarregarFiltro turns
// these into a Between range.
bool numero(const std::string& t) { return t == "Currency" || t == "Double"; }
} // namespace

// Copies byte by byte and adds a second quote after each one found, so d'água becomes 'd''água'
// and an empty text becomes ''. This is safe for UTF-8 too, because the quote's byte value does
// not occur inside a multi-byte character.
std::string LiteralSql(const std::string& texto)
{
    std::string r = "'";
    for (char c : texto) {
        r += c;
        if (c == '\'') r += '\'';
    }
    return r + "'";
}

// ---------------------------------------------------------------- field frame

TfrmFiltroAvancadoFrame::TfrmFiltroAvancadoFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("rtgCampo"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 2, 6, 2);
    imgCheck = new TLabelClicavel(QString(), this);
    imgCheck->setObjectName(QStringLiteral("imgCheck"));
    imgCheck->setFixedWidth(49);
    lblNomeCampo = new QLabel(this);
    lblNomeCampo->setObjectName(QStringLiteral("lblNomeCampo"));
    lblNomeCampo->setAlignment(Qt::AlignCenter);
    h->addWidget(imgCheck);
    h->addWidget(lblNomeCampo, 1);
    connect(imgCheck, &TLabelClicavel::clicked, this, [this] { imgCheckClick(); });
}

void TfrmFiltroAvancadoFrame::Iniciar(const DefCampo* DC)
{
    // The pointer is kept, not a copy of the field; CheckDC hands it on to the value page while
    // the box is ticked.
    FDC = DC;
    // The selector names the frame's own object name. QLabel derives from QFrame, so a bare QFrame
    // rule would draw the border around the labels inside as well. The name must match the one set
    // in the constructor.
    setStyleSheet(QStringLiteral("QFrame#rtgCampo{%1}").arg(kDestaque));
    lblNomeCampo->setText(QString::fromStdString(DC->Cabecalho));
    FCheck = false;
    imgCheck->setText(QStringLiteral("☐"));
}

// FCheck is the state that CheckDC reads; the symbol on the label merely mirrors it, so both have
// to change together.
void TfrmFiltroAvancadoFrame::imgCheckClick()
{
    FCheck = !FCheck;
    imgCheck->setText(FCheck ? QStringLiteral("☑") : QStringLiteral("☐"));
}

// ---------------------------------------------------------------- value frame

TfrmFiltroAvancadoValoresFrame::TfrmFiltroAvancadoValoresFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("rtgCampo"));
    setMinimumHeight(76);
    lblNomeCampo = new QLabel(this);
    lblNomeCampo->setObjectName(QStringLiteral("lblNomeCampo"));
    lblNomeCampo->setAlignment(Qt::AlignCenter);
    lblNomeCampo->setGeometry(0, 0, 372, 41);
}

// Creates the editors that suit the field's type and leaves them in edt1 and edt2. CarregarFiltro
// branches on the same type names and casts the editors back, so a type added or changed here
// needs the same change there. A type outside these branches gets no editor and yields no
// condition.
void TfrmFiltroAvancadoValoresFrame::Iniciar(const DefCampo* DC, const std::string& Prefixo)
{
    FDC = DC;
    FPrefixo = Prefixo;
    setStyleSheet(QStringLiteral("QFrame#rtgCampo{%1}").arg(kDestaque));
    lblNomeCampo->setText(QString::fromStdString(DC->Cabecalho));
    QString nome = QString::fromStdString(DC->NomeCampo);
    const std::string& t = DC->TipoCampo;
    auto rotuloA = [&] {
        auto* l = new QLabel(QStringLiteral("a"), this);
        l->setObjectName(QStringLiteral("lblData"));
        l->setGeometry(160, 40, 23, 26);
        l->setAlignment(Qt::AlignCenter);
    };
    if (t == "String" || t == "Integer") {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setGeometry(10, 40, 312, 26);
        e->setPlaceholderText(QStringLiteral("Localizar..."));
        // The dynamic property tells eventFilter which typing rule applies to this box; String
        // boxes carry none and accept whatever is typed.
        if (t == "Integer") e->setProperty("SoDigitos", true);
        e->installEventFilter(this);
        edt1 = e;
    } else if (numero(t)) {
        rotuloA();
        auto* a = new QLineEdit(this);
        a->setObjectName(nome + QStringLiteral("I"));
        a->setGeometry(10, 40, 140, 26);
        auto* b = new QLineEdit(this);
        b->setObjectName(nome + QStringLiteral("F"));
        b->setGeometry(240, 40, 140, 26);
        for (QLineEdit* e : {a, b}) {
            e->setProperty("Numero", true);
            e->installEventFilter(this);
            // textEdited fires for the user's edits, not for setText. Moving the cursor to the end
            // after an edit fits eventFilter, which checks a new key as if it were appended to the
            // text.
            connect(e, &QLineEdit::textEdited, e, [e] { e->setCursorPosition(static_cast<int>(e->text().size())); });
        }
        edt1 = a;
        edt2 = b;
    } else if (t == "DateTime") {
        rotuloA();
        // Both dates start at today, so a date field left untouched still filters on the current
        // day.
        auto* a = new QDateEdit(QDate::currentDate(), this);
        a->setObjectName(nome + QStringLiteral("I"));
        a->setGeometry(10, 40, 140, 26);
        auto* b = new QDateEdit(QDate::currentDate(), this);
        b->setObjectName(nome + QStringLiteral("F"));
        b->setGeometry(240, 40, 140, 26);
        for (QDateEdit* d : {a, b}) d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        edt1 = a;
        edt2 = b;
    }
}

// Sees the events of the text boxes before they do. Returning true swallows a key, so the
// character does not reach the box; returning false or falling through to the base class lets it
// pass.
bool TfrmFiltroAvancadoValoresFrame::eventFilter(QObject* o, QEvent* e)
{
    auto* ed = qobject_cast<QLineEdit*>(o);
    if (ed && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        QString tx = k->text();
        // Backspace, arrows, Tab and similar keys carry no printable text and must get through, or
        // the user could not correct or leave the field.
        if (tx.isEmpty() || !tx.at(0).isPrint()) return false;
        QChar c = tx.at(0);
        if (ed->property("SoDigitos").toBool() && !c.isDigit()) return true;
        if (ed->property("Numero").toBool()) {
            QChar sep = QLatin1Char(qv::formatBR().decimalSeparator);
            // One separator per number: once the text holds a comma or a point, a second of either
            // kind is refused.
            if ((c == QLatin1Char(',') || c == QLatin1Char('.')) &&
                (ed->text().contains(QLatin1Char(',')) || ed->text().contains(QLatin1Char('.'))))
                return true;
            if (!c.isDigit() && c != sep) return true;
            // validating: the integer part is cut to 7 characters (decimals kept)
            QString novo = ed->text() + c;
            // With a comma as separator, 1234567 plus 8 gives eight integer characters and the key
            // is refused, while 1234567 plus a comma leaves seven and passes. Digits after the
            // separator are not counted.
            int p = static_cast<int>(novo.indexOf(sep));
            QString inteiro = p >= 0 ? novo.left(p) : novo;
            if (inteiro.size() > 7) return true;
        }
    }
    // On leaving a numeric box its text is parsed and written back in the common number format. A
    // blank box stays blank, since CarregarFiltro takes a blank end as no filter. The event still
    // goes on to the box afterwards.
    if (ed && ed->property("Numero").toBool() && e->type() == QEvent::FocusOut && !ed->text().trimmed().isEmpty()) {
        double v = TFuncoesAdicionais::STR_FLOAT(ed->text().toStdString());
        ed->setText(QString::fromStdString(TFuncoesAdicionais::xFLOAT_STR(v, 20, 2)).trimmed());
    }
    return QFrame::eventFilter(o, e);
}

// Returns a condition on the prefixed field name, or an empty string when the user left the value
// blank, which lblFiltrarClick skips.
std::string TfrmFiltroAvancadoValoresFrame::CarregarFiltro()
{
    // The box being edited has not had its FocusOut yet, so its number is still unformatted.
    // Sending the event by hand runs it through eventFilter before the text is read. The ancestor
    // test limits this to a box inside this frame.
    if (QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco)) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(foco, &saida);
        QApplication::processEvents();
    }
    if (!FDC) return {};
    const std::string& t = FDC->TipoCampo;
    std::string campo = FPrefixo + FDC->NomeCampo;
    if (t == "String" || t == "Integer") {
        auto* e = qobject_cast<QLineEdit*>(edt1);
        std::string v = e ? e->text().trimmed().toStdString() : std::string();
        // The trimmed copy decides whether the field counts as filled, so a box with nothing but
        // spaces gives no condition. The like pattern below is built from the untrimmed text.
        if (v.empty()) return {};
        if (t == "String") {
            std::string padrao(1, '%');
            padrao += e->text().toStdString();
            padrao += '%';
            return campo + " like " + LiteralSql(padrao);
        }
        // An integer field takes digits only: anything else would become part of the condition.
        if (!qv::parseInt64(v)) return {};
        // The number goes in without quotes, which is why it had to parse as an integer first; the
        // key filter sees typed keys but not pasted text. With prefix p. and field Codigo, 7 gives
        // p.Codigo = 7.
        return campo + " = " + v;
    }
    if (numero(t)) {
        auto* a = qobject_cast<QLineEdit*>(edt1);
        auto* b = qobject_cast<QLineEdit*>(edt2);
        // Both ends are required: a range with one blank box gives no condition rather than an
        // open-ended one.
        if (!a || !b || a->text().trimmed().isEmpty() || b->text().trimmed().isEmpty()) return {};
        // Parses the displayed text and writes it again in the #0.00 pattern for the SQL text, so
        // what the user sees and what the condition holds are formatted separately.
        auto fmt = [](const QString& s) {
            return TFuncoesApoio::FormatarMoeda("#0.00", TFuncoesAdicionais::STR_FLOAT(s.toStdString()));
        };
        return campo + " Between " + fmt(a->text()) + " AND " + fmt(b->text());
    }
    if (t == "DateTime") {
        auto* a = qobject_cast<QDateEdit*>(edt1);
        auto* b = qobject_cast<QDateEdit*>(edt2);
        if (!a || !b) return {};
        // The times stretch the range over whole days, from midnight of the first to the last
        // second of the second. Without them, rows later than midnight on the last day would drop
        // out. The ISO order of the date is independent of the dd/MM/yyyy shown on screen.
        return campo + " Between " + LiteralSql(a->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 00:00:00") +
               " AND " + LiteralSql(b->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + " 23:59:59");
    }
    return {};
}

// ---------------------------------------------------------------- dialog

TfrmFiltroAvancado::TfrmFiltroAvancado(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFiltroAvancado"));
    setWindowTitle(QStringLiteral("Posição Campos"));
    resize(366, 549);
    auto* v = new QVBoxLayout(this);
    auto* rtgTitulo = new QFrame(this);
    rtgTitulo->setObjectName(QStringLiteral("rtgTitulo"));
    rtgTitulo->setStyleSheet(QStringLiteral("QFrame#rtgTitulo{background:white;%1}").arg(kDestaque));
    auto* ht = new QHBoxLayout(rtgTitulo);
    auto* lblTitulo = new QLabel(QStringLiteral("Filtro Avançado"), rtgTitulo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont f = lblTitulo->font();
    f.setPointSize(25);
    lblTitulo->setFont(f);
    ht->addWidget(lblTitulo);
    v->addWidget(rtgTitulo);

    tbcFiltro = new QStackedWidget(this);
    tbcFiltro->setObjectName(QStringLiteral("tbcFiltro"));
    v->addWidget(tbcFiltro, 1);
    // fields page
    auto* tblCampos = new QWidget(tbcFiltro);
    tblCampos->setObjectName(QStringLiteral("tblCampos"));
    auto* vc = new QVBoxLayout(tblCampos);
    auto* rtgPrincipal = new QFrame(tblCampos);
    rtgPrincipal->setObjectName(QStringLiteral("rtgPrincipal"));
    rtgPrincipal->setStyleSheet(QStringLiteral("QFrame#rtgPrincipal{background:white;%1}").arg(kDestaque));
    auto* vp = new QVBoxLayout(rtgPrincipal);
    auto* Label1 = new QLabel(QStringLiteral("Selecione os Campos"), rtgPrincipal);
    Label1->setObjectName(QStringLiteral("Label1"));
    vp->addWidget(Label1);
    lbCampos = new QListWidget(rtgPrincipal);
    lbCampos->setObjectName(QStringLiteral("lbCampos"));
    // Choosing a field is done by the check label inside its frame, so the list's own selection is
    // switched off.
    lbCampos->setSelectionMode(QAbstractItemView::NoSelection);
    vp->addWidget(lbCampos, 1);
    vc->addWidget(rtgPrincipal, 1);
    auto* Label2 = new QLabel(QStringLiteral("Atenção : A Utilização deste filtro anula o filtro básico."), tblCampos);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    vc->addWidget(Label2);
    auto* lytBase = new QWidget(tblCampos);
    lytBase->setObjectName(QStringLiteral("lytBase"));
    auto* hb = new QHBoxLayout(lytBase);
    auto val = CriarBotaoComando(lytBase, QStringLiteral("rtgValores"), QStringLiteral("lblValores"), QStringLiteral("Avançar para Filtro"), 0xFF16A085);
    AjustarBotaoComando(val.rtg, true, 230);
    auto fec = CriarBotaoComando(lytBase, QStringLiteral("rtgFechar"), QStringLiteral("lblFechar"), QStringLiteral("Cancelar"), 0xFFE67E22);
    lblValores = val.lbl;
    lblFechar = fec.lbl;
    hb->addWidget(val.rtg);
    hb->addStretch();
    hb->addWidget(fec.rtg);
    vc->addWidget(lytBase);
    // The order of the addWidget calls fixes the page numbers: this page is 0 and the values page,
    // added later, is 1. iniciar and the click methods use these numbers directly.
    tbcFiltro->addWidget(tblCampos);
    // values page
    auto* tblValores = new QWidget(tbcFiltro);
    tblValores->setObjectName(QStringLiteral("tblValores"));
    auto* vv = new QVBoxLayout(tblValores);
    auto* Label4 = new QLabel(QStringLiteral("Preencha os Valores para Executar Filtro"), tblValores);
    Label4->setObjectName(QStringLiteral("Label4"));
    vv->addWidget(Label4);
    lbValores = new QListWidget(tblValores);
    lbValores->setObjectName(QStringLiteral("lbValores"));
    lbValores->setSelectionMode(QAbstractItemView::NoSelection);
    vv->addWidget(lbValores, 1);
    auto* lytBaseValores = new QWidget(tblValores);
    lytBaseValores->setObjectName(QStringLiteral("lytBaseValores"));
    auto* hv = new QHBoxLayout(lytBaseValores);
    auto fil = CriarBotaoComando(lytBaseValores, QStringLiteral("rtgFiltrar"), QStringLiteral("lblFiltrar"), QStringLiteral("Executar Filtro"), 0xFF16A085);
    AjustarBotaoComando(fil.rtg, true, 150);
    auto vol = CriarBotaoComando(lytBaseValores, QStringLiteral("rtgVoltar"), QStringLiteral("lblVoltar"), QStringLiteral("Retornar"), 0xFFE67E22);
    lblFiltrar = fil.lbl;
    lblVoltar = vol.lbl;
    hv->addWidget(fil.rtg);
    hv->addStretch();
    hv->addWidget(vol.rtg);
    vv->addWidget(lytBaseValores);
    tbcFiltro->addWidget(tblValores);

    connect(lblValores, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, nullptr, [&] { lblValoresClick(); }); });
    connect(lblFechar, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, nullptr, [&] { lblFecharClick(); }); });
    connect(lblFiltrar, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, nullptr, [&] { lblFiltrarClick(); }); });
    connect(lblVoltar, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, nullptr, [&] { lblVoltarClick(); }); });
}

TfrmFiltroAvancado::~TfrmFiltroAvancado() = default;

// Resets the state, loads the fields and blocks in exec until the dialog closes, so the caller can
// read getFiltro straight after it returns.
void TfrmFiltroAvancado::iniciar(std::int32_t DefDbTabela, const std::string& Janela, const std::string& Prefixo)
{
    FFiltro.clear();
    FJanela = Janela;
    FDefDBTabela = DefDbTabela;
    FPrefixo = Prefixo;
    tbcFiltro->setCurrentIndex(0);
    // Frames from here on point into this object's list. A new call replaces the object, and the
    // field list is cleared below before new frames are made.
    DefCampos = std::make_unique<DefBancoDados>(DefDbTabela, Janela);
    if (DefCampos->ListaCampos().empty()) {
        // Without field definitions the dialog is not shown, and the filter stays empty as cleared
        // above.
        TExibirMensagem::Exibir(this, "Definição de Tabela desativada! Definição de banco da dados em branco. O Sistema será fechado!");
        return;
    }
    lbCampos->setUpdatesEnabled(false);
    lbCampos->clear();
    const std::string tipos = "String;Integer;Currency;Double;DateTime";
    const auto& lista = DefCampos->ListaCampos();
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const DefCampo& c = lista[i];
        if (c.CampoVirtual || c.TipoCampo.empty() || tipos.find(c.TipoCampo) == std::string::npos) continue;
        auto* it = new QListWidgetItem(lbCampos);
        it->setFlags(Qt::ItemIsEnabled);
        // Holds the index in ListaCampos, not the row. The two differ as soon as a field is
        // skipped: if field 0 is virtual, row 0 holds 1.
        it->setData(Qt::UserRole, static_cast<int>(i));
        auto* fr = new TfrmFiltroAvancadoFrame(lbCampos);
        fr->Iniciar(&c);
        it->setSizeHint(QSize(100, 48));
        lbCampos->setItemWidget(it, fr);
    }
    lbCampos->setUpdatesEnabled(true);
    exec();
}

// Gives nullptr for a row that does not exist, so callers test the result before using it.
TfrmFiltroAvancadoFrame* TfrmFiltroAvancado::FrameCampo(int i) const
{
    auto* it = lbCampos->item(i);
    return it ? qobject_cast<TfrmFiltroAvancadoFrame*>(lbCampos->itemWidget(it)) : nullptr;
}

TfrmFiltroAvancadoValoresFrame* TfrmFiltroAvancado::FrameValor(int i) const
{
    auto* it = lbValores->item(i);
    return it ? qobject_cast<TfrmFiltroAvancadoValoresFrame*>(lbValores->itemWidget(it)) : nullptr;
}

// Rebuilds the values page from the current ticks, so values typed on an earlier visit are gone.
// With nothing ticked it warns and stays on the fields page.
void TfrmFiltroAvancado::lblValoresClick()
{
    lbValores->clear();
    for (int i = 0; i < lbCampos->count(); ++i) {
        TfrmFiltroAvancadoFrame* fr = FrameCampo(i);
        if (!fr || !fr->CheckDC()) continue;
        auto* it = new QListWidgetItem(lbValores);
        it->setFlags(Qt::ItemIsEnabled);
        it->setData(Qt::UserRole, lbCampos->item(i)->data(Qt::UserRole));
        auto* fv = new TfrmFiltroAvancadoValoresFrame(lbValores);
        fv->Iniciar(fr->CheckDC(), FPrefixo);
        // Matches the minimum height of 76 set in the value frame's constructor; change both
        // together or the editors get clipped.
        it->setSizeHint(QSize(100, 76));
        lbValores->setItemWidget(it, fv);
    }
    if (lbValores->count() == 0) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione o campos do filtro antes de clicar em \"Avançar para Filtro\".");
        return;
    }
    tbcFiltro->setCurrentIndex(1);
}

// Joins the parts of the filled fields; blank ones are passed over, so a partly filled page is
// accepted. An integer 7 on Codigo and a blank text field, with prefix p., give 1=1 and p.Codigo =
// 7.
void TfrmFiltroAvancado::lblFiltrarClick()
{
    // Starting from a condition that is true for every row lets each part be added with the same "
    // and ", with no special case for the first.
    FFiltro = "1=1";
    // FFiltro is not empty even when no field gave a part, so a separate flag records whether
    // there is a real condition.
    bool algum = false;
    for (int i = 0; i < lbValores->count(); ++i) {
        TfrmFiltroAvancadoValoresFrame* fv = FrameValor(i);
        if (!fv) continue;
        std::string parte = fv->CarregarFiltro();
        if (parte.empty()) continue;
        FFiltro += " and " + parte;
        algum = true;
    }
    if (!algum) {
        TExibirMensagem::Exibir(this, "Alerta#Preencha os valores para filtro antes de clicar em \"Avançar para Filtro\". Ou click em \"Retornar\".");
        return;
    }
    accept();
}

// Drops the value frames but leaves the fields page as it was, so the ticks survive and can be
// changed.
void TfrmFiltroAvancado::lblVoltarClick()
{
    tbcFiltro->setCurrentIndex(0);
    lbValores->clear();
}

// Leaves an empty filter, which the caller can tell from an accepted one because that begins with
// 1=1.
void TfrmFiltroAvancado::lblFecharClick()
{
    FFiltro.clear();
    reject();
}

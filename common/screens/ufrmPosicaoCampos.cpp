/*
 * Lets the user reorder a table's grid fields by dragging, change their display size and set the
 * number of records per page, then stores this in an ini file. iniciar loads the fields into
 * DefCampos and makes one frame for each grid field; the frames and TrocarEntradas change those
 * field objects directly. Nothing reaches the file until lblGravarClick, which first takes in
 * pending edits and then writes the positions and sizes. After the dialog closes,
 * RegistrosPaginaFinal and FSairSemAlterar tell the caller the outcome.
 */
#include "ufrmPosicaoCampos.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "ini_file.h"
#include "uExibirMensagem.h"

namespace {
const QString kDestaque = QStringLiteral("border:1px solid rgba(255,215,0,255);");

// Writes the layout file in one save; the error's text when it could not be written, else empty.
std::string gravar(const std::function<void(qv::IniFile&)>& f)
{
    try {
        auto caminho = CaminhoTabelaIni();
        // The folder may not exist before the first save; this does nothing when it is already
        // there.
        std::filesystem::create_directories(caminho.parent_path());
        qv::IniFile ini = qv::IniFile::load(caminho);
        // The changes go into the loaded copy and the save comes after them, so an exception
        // thrown by f ends the attempt before anything is saved.
        f(ini);
        ini.save(caminho);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}
} // namespace

TfrmPosicaoCamposFrame::TfrmPosicaoCamposFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("rtgCampo"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 2, 6, 2);
    lblNomeCampo = new QLabel(this);
    lblNomeCampo->setObjectName(QStringLiteral("lblNomeCampo"));
    h->addWidget(lblNomeCampo, 1);
    lytTamanho = new QWidget(this);
    lytTamanho->setObjectName(QStringLiteral("lytTamanho"));
    auto* ht = new QHBoxLayout(lytTamanho);
    ht->setContentsMargins(0, 0, 0, 0);
    lblTamanho = new QLabel(QStringLiteral("Tamanho"), lytTamanho);
    lblTamanho->setObjectName(QStringLiteral("lblTamanho"));
    edtTamanho = new QLineEdit(lytTamanho);
    edtTamanho->setObjectName(QStringLiteral("edtTamanho"));
    edtTamanho->setFixedWidth(50);
    ht->addWidget(lblTamanho);
    ht->addWidget(edtTamanho);
    h->addWidget(lytTamanho);
    // Both signals lead to the same method: textEdited stores the size with each edit, so a drag
    // or a save finds it up to date, and editingFinished covers Enter and loss of focus.
    connect(edtTamanho, &QLineEdit::textEdited, this, [this] { ExecutarHandler(nullptr, nullptr, [&] { edtTamanhoExit(); }); });
    connect(edtTamanho, &QLineEdit::editingFinished, this, [this] { ExecutarHandler(nullptr, nullptr, [&] { edtTamanhoExit(); }); });
}

void TfrmPosicaoCamposFrame::Iniciar(DefCampo* DC)
{
    FDC = DC;
    setStyleSheet(QStringLiteral("QFrame#rtgCampo{%1}").arg(kDestaque));
    lblNomeCampo->setText(QString::fromStdString(DC->NomeCampo));
    // A field with TamanhoDado 0 has no adjustable size. Its box is hidden and left empty, and
    // edtTamanhoExit copes with that by keeping the stored size.
    if (DC->TamanhoDado != 0) edtTamanho->setText(QString::number(DC->TamanhoApresenta));
    else lytTamanho->hide();
}

// Turns the text into the field's size and writes the accepted value back. With 80 stored, 250
// becomes 200, while an empty or non-numeric text brings back 80.
void TfrmPosicaoCamposFrame::edtTamanhoExit()
{
    if (!FDC) return;
    bool ok = false;
    int v = edtTamanho->text().trimmed().toInt(&ok);
    if (!ok) v = FDC->TamanhoApresenta;
    if (v > 200) v = 200;
    FDC->TamanhoApresenta = v;
    QString t = QString::number(v);
    // setText does not emit textEdited, so writing the corrected value does not call this method
    // again.
    if (edtTamanho->text() != t) edtTamanho->setText(t);
}

TfrmPosicaoCampos::TfrmPosicaoCampos(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmPosicaoCampos"));
    setWindowTitle(QStringLiteral("Posição Campos"));
    resize(420, 560);
    auto* v = new QVBoxLayout(this);
    auto* rtgTitulo = new QFrame(this);
    rtgTitulo->setObjectName(QStringLiteral("rtgTitulo"));
    rtgTitulo->setStyleSheet(QStringLiteral("QFrame#rtgTitulo{%1}").arg(kDestaque));
    auto* lt = new QHBoxLayout(rtgTitulo);
    auto* lblTitulo = new QLabel(QStringLiteral("Configuração Apresentação"), rtgTitulo);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lt->addWidget(lblTitulo);
    v->addWidget(rtgTitulo);
    auto* rtgPrincipal = new QFrame(this);
    rtgPrincipal->setObjectName(QStringLiteral("rtgPrincipal"));
    rtgPrincipal->setStyleSheet(QStringLiteral("QFrame#rtgPrincipal{%1}").arg(kDestaque));
    auto* vp = new QVBoxLayout(rtgPrincipal);
    auto* Label1 = new QLabel(QStringLiteral("Posição e Tamanho Campos"), rtgPrincipal);
    Label1->setObjectName(QStringLiteral("Label1"));
    vp->addWidget(Label1);
    lbCampos = new QListWidget(rtgPrincipal);
    lbCampos->setObjectName(QStringLiteral("lbCampos"));
    lbCampos->setSelectionMode(QAbstractItemView::NoSelection);
    lbCampos->viewport()->installEventFilter(this);
    vp->addWidget(lbCampos, 1);
    v->addWidget(rtgPrincipal, 1);
    rtgConfiguracao = new QFrame(this);
    rtgConfiguracao->setObjectName(QStringLiteral("rtgConfiguracao"));
    auto* hc = new QHBoxLayout(rtgConfiguracao);
    hc->addWidget(new QLabel(QStringLiteral("Número Registros Página"), rtgConfiguracao));
    SpinBox1 = new QSpinBox(rtgConfiguracao);
    SpinBox1->setObjectName(QStringLiteral("SpinBox1"));
    SpinBox1->setRange(0, 100000);
    SpinBox1->installEventFilter(this);
    hc->addWidget(SpinBox1);
    v->addWidget(rtgConfiguracao);
    auto* lytBase = new QWidget(this);
    lytBase->setObjectName(QStringLiteral("lytBase"));
    auto* hb = new QHBoxLayout(lytBase);
    auto g = CriarBotaoComando(lytBase, QStringLiteral("rtgGravar"), QStringLiteral("lblGravar"), QStringLiteral("Gravar"), 0xFF16A085);
    auto f = CriarBotaoComando(lytBase, QStringLiteral("rtgFechar"), QStringLiteral("lblFechar"), QStringLiteral("Cancelar"), 0xFFE67E22);
    lblGravar = g.lbl;
    lblFechar = f.lbl;
    hb->addWidget(g.rtg);
    hb->addStretch();
    hb->addWidget(f.rtg);
    v->addWidget(lytBase);
    connect(lblGravar, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, nullptr, [&] { lblGravarClick(); }); });
    connect(lblFechar, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(this, nullptr, [&] { lblFecharClick(); }); });
}

TfrmPosicaoCampos::~TfrmPosicaoCampos() = default;

void TfrmPosicaoCampos::iniciar(std::int32_t DefDbTabela, const std::string& Janela, std::int32_t RegistrosPagina)
{
    FJanela = Janela;
    FDefDBTabela = DefDbTabela;
    FSairSemAlterar = false;
    // Starts as the value passed in, so the caller reads back its own number unless a save
    // succeeds.
    RegistrosPaginaFinal = RegistrosPagina;
    // Zero or less means the caller has no page size to configure, and the row with the spin box
    // is hidden.
    rtgConfiguracao->setVisible(RegistrosPagina > 0);
    SpinBox1->setValue(RegistrosPagina);
    DefCampos = std::make_unique<DefBancoDados>(DefDbTabela, Janela);
    if (DefCampos->ListaCampos().empty()) {
        TExibirMensagem::Exibir(this, "Definição de Tabela desativada! Definição de banco da dados em branco. O Sistema será fechado!");
        return;
    }
    lbCampos->setUpdatesEnabled(false);
    lbCampos->clear();
    auto& lista = DefCampos->ListaCampos();
    // Numbers the whole list from 1, including fields not shown in the grid. Positions are then
    // unique, and swapping two of them keeps them so.
    for (std::size_t i = 0; i < lista.size(); ++i) lista[i].Posicao = static_cast<std::int32_t>(i + 1);
    // Fields outside the grid get no row but keep their number. With A 1, B 2 hidden and C 3,
    // swapping A and C gives C 1, B 2, A 3.
    for (auto& c : lista)
        if (c.ApresentaGrid) AdicionarCampo(&c);
    lbCampos->setUpdatesEnabled(true);
    exec();
}

void TfrmPosicaoCampos::AdicionarCampo(DefCampo* c)
{
    auto* it = new QListWidgetItem(lbCampos);
    it->setFlags(Qt::ItemIsEnabled);
    // Constructing the item with the list as parent has already appended it, so the count less one
    // is its own row.
    it->setData(Qt::UserRole, lbCampos->count() - 1);
    auto* fr = new TfrmPosicaoCamposFrame(lbCampos);
    fr->setProperty("Tag", lbCampos->count() - 1);
    fr->Iniciar(c);
    it->setSizeHint(QSize(100, 40));
    lbCampos->setItemWidget(it, fr);
}

TfrmPosicaoCamposFrame* TfrmPosicaoCampos::Frame(int i) const
{
    auto* it = lbCampos->item(i);
    return it ? qobject_cast<TfrmPosicaoCamposFrame*>(lbCampos->itemWidget(it)) : nullptr;
}

// Exchanges two fields rather than moving one and shifting the rest: dragging row 0 onto row 3
// leaves rows 1 and 2 alone. The frames stay in their rows and take over each other's field.
// Dropping a row on itself or out of range changes nothing.
void TfrmPosicaoCampos::TrocarEntradas(int de, int para)
{
    if (de == para || de < 0 || para < 0 || de >= lbCampos->count() || para >= lbCampos->count()) return;
    TfrmPosicaoCamposFrame* a = Frame(de);
    TfrmPosicaoCamposFrame* b = Frame(para);
    DefCampo* ca = a->FDC;
    DefCampo* cb = b->FDC;
    // The position in the field object is what gets saved; the order of ListaCampos itself does
    // not change.
    std::swap(ca->Posicao, cb->Posicao);
    // The entries exchange places: each frame now shows the other's field.
    a->FDC = nullptr;
    b->FDC = nullptr;
    // Points a frame at its new field and redraws it. The size box is shown or hidden again
    // because the two fields may differ in TamanhoDado.
    auto reiniciar = [](TfrmPosicaoCamposFrame* f, DefCampo* c) {
        f->FDC = c;
        f->lblNomeCampo->setText(QString::fromStdString(c->NomeCampo));
        f->lytTamanho->setVisible(c->TamanhoDado != 0);
        f->edtTamanho->setText(QString::number(c->TamanhoApresenta));
    };
    reiniciar(a, cb);
    reiniciar(b, ca);
}

bool TfrmPosicaoCampos::eventFilter(QObject* o, QEvent* e)
{
    // Swallows the keys, so the page size is changed with the mouse and not by typing.
    if (o == SpinBox1 && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) return true;
    // A list's mouse events arrive at its viewport, which is why the filter is installed there and
    // the positions fit itemAt directly.
    if (o == lbCampos->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            auto* it = lbCampos->itemAt(m->position().toPoint());
            // Remembers the row where the drag starts; -1 means the press hit no row, and the
            // release then swaps nothing.
            arrastando_ = it ? lbCampos->row(it) : -1;
            for (int i = 0; i < lbCampos->count(); ++i)
                if (auto* f = Frame(i)) f->setWindowOpacity(0.6);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            auto* it = lbCampos->itemAt(m->position().toPoint());
            if (arrastando_ >= 0 && it) TrocarEntradas(arrastando_, lbCampos->row(it));
            arrastando_ = -1;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmPosicaoCampos::lblGravarClick()
{
    // Ends the edit in progress by sending FocusOut by hand, which makes a line edit emit
    // editingFinished.
    if (QWidget* foco = QApplication::focusWidget()) {
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(foco, &saida);
        // The size box sits in lytTamanho, which sits in the frame, so the frame is two parents
        // up. Other focused widgets fail the cast and are passed over.
        if (auto* f = qobject_cast<TfrmPosicaoCamposFrame*>(foco->parentWidget() ? foco->parentWidget()->parentWidget() : nullptr))
            f->edtTamanhoExit();
        QApplication::processEvents();
    }
    for (int i = 0; i < lbCampos->count(); ++i)
        if (auto* f = Frame(i)) f->edtTamanhoExit();
    // The window name and table number keep layouts apart: window X with table 12 gives
    // Tabela_X_12. Code that reads the layout has to build the same name.
    std::string secao = "Tabela_" + FJanela + "_" + std::to_string(FDefDBTabela);
    const std::string erro = gravar([&](qv::IniFile& ini) {
        // Writes two keys per field, such as Descricao for the position and Tam_Descricao for the
        // size, and includes fields that have no row in the dialog.
        for (const DefCampo& c : DefCampos->ListaCampos()) {
            ini.writeInteger(secao, c.NomeCampo, c.Posicao);
            ini.writeInteger(secao, "Tam_" + c.NomeCampo, c.TamanhoApresenta);
        }
        ini.writeInteger("Tabela_RegistrosPagina" + FJanela + "_" + std::to_string(FDefDBTabela), "RegistrosPagina",
                         SpinBox1->value());
    });
    if (!erro.empty()) {
        // Nothing of the layout was written: the editor stays open with what the user set.
        TExibirMensagem::Exibir(this,
                                "Alerta#As posições dos campos não foram gravadas (<S1>). Verifique a permissão da "
                                "pasta <S2> e grave de novo, ou feche sem alterar.",
                                {erro, CaminhoTabelaIni().parent_path().string()});
        return;
    }
    // Reached only after a successful save, so a failed one does not hand the caller a page size
    // that was not stored.
    RegistrosPaginaFinal = SpinBox1->value();
    accept();
}

// The flag tells the caller that nothing was saved. Changes already made to the field objects are
// not undone, but the next iniciar builds DefCampos anew.
void TfrmPosicaoCampos::lblFecharClick()
{
    FSairSemAlterar = true;
    reject();
}

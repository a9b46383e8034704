/*
 * Shows the rows read for one purchase instalment, lets the user choose an action and a new price
 * on each, and sends them one at a time. Open reads the table and CarregarLinhas turns its records
 * into row frames held in Linhas, the list that ticking, bulk actions, validation and sending all
 * walk. From then on the widgets are the source of the data: Registro rebuilds each record from
 * the row's text. Rows the module accepts leave the screen and refused ones stay for another
 * attempt, so Linhas must hold only frames still in use.
 */
#include "uFrmAtualizaPreco.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>

#include "uApoioTelasProduto.h"
#include "uConfigG.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "number_format.h"
#include "uLoading.h"

namespace {

QString dinheiro(double v) { return QString::fromStdString(TFuncoesAdicionais::xFLOAT_STR(v, 12, 2)).trimmed(); }
// An amount as typed or shown (thousands full stops only in their places); 0 when it is none.
Currency deTexto(const QString& s)
{
    // Text that does not parse gives no value and so becomes 0.
    const auto v = qv::parseTypedNumber(s.trimmed().toStdString());
    try {
        return v ? Currency::fromLongDouble(*v) : Currency();
    } catch (const CurrencyOverflow&) {
        // An amount too large for Currency also counts as 0, so ValidarPrecoNovo refuses it like
        // an empty price.
        return Currency();
    }
}

} // namespace

const QStringList& TFrmAtualizaPreco::Acoes()
{
    // The position in this list is the action code: 0 keeps both, 1 updates the cost, 2 the price,
    // 3 both. Iniciar selects 3, ValidarPrecoNovo tests for 2 and 3, and Registro sends the index,
    // so reordering the texts would change what is sent.
    static const QStringList a{QStringLiteral("Manter Custo / Preço"), QStringLiteral("Atualizar Custo"),
                               QStringLiteral("Atualizar Preço"), QStringLiteral("Atualizar Custo / Preço")};
    return a;
}

// Builds the row as a two-line grid, captions above and values below, with the tick box spanning
// both lines in column 0. The figures stay blank until Iniciar fills them.
TfrmAtualizaPrecoFrame::TfrmAtualizaPrecoFrame(QWidget* pai) : QFrame(pai)
{
    setObjectName(QStringLiteral("TfrmAtualizaPrecoFrame"));
    setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(this);
    chkMarcado = new QCheckBox(this);
    chkMarcado->setObjectName(QStringLiteral("chkMarcado"));
    g->addWidget(chkMarcado, 0, 0, 2, 1);
    int col = 1;
    auto rotulo = [&](QLabel*& l, const char* nome, const QString& titulo) {
        g->addWidget(new QLabel(titulo, this), 0, col);
        l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nome));
        g->addWidget(l, 1, col++);
    };
    rotulo(lblProduto, "lblProduto", QStringLiteral("Produto"));
    rotulo(lblTabelaProduto, "lblTabelaProduto", QStringLiteral("Tabela"));
    rotulo(lblDescricao, "lblDescricao", QStringLiteral("Descrição"));
    rotulo(lblCustoAtual, "lblCustoAtual", QStringLiteral("Custo Atual"));
    rotulo(lblCustoNovo, "lblCustoNovo", QStringLiteral("Custo Novo"));
    rotulo(lblAtualizacaoCusto, "lblAtualizacaoCusto", QStringLiteral("% Custo"));
    rotulo(lblPrecoAtual, "lblPrecoAtual", QStringLiteral("Preço Atual"));
    rotulo(lblPrecoSugerido, "lblPrecoSugerido", QStringLiteral("Preço Sugerido"));
    g->addWidget(new QLabel(QStringLiteral("Preço Novo"), this), 0, col);
    edtPrecoNovo = new QLineEdit(this);
    edtPrecoNovo->setObjectName(QStringLiteral("edtPrecoNovo"));
    // Only digits, commas and full stops can be typed, which rules out a minus sign. The pattern
    // does not check their arrangement, so "1,,2" can still be entered and ValidarPrecoNovo has to
    // parse the text.
    edtPrecoNovo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.]*")), edtPrecoNovo));
    g->addWidget(edtPrecoNovo, 1, col++);
    g->addWidget(new QLabel(QStringLiteral("Ação"), this), 0, col);
    cbxAcao = new QComboBox(this);
    cbxAcao->setObjectName(QStringLiteral("cbxAcao"));
    cbxAcao->addItems(TFrmAtualizaPreco::Acoes());
    g->addWidget(cbxAcao, 1, col);
    // FCheck follows the box through this signal, whether the user clicks it or SCheck and NCheck
    // set it; code that needs to tick a row should go through the box and not write FCheck.
    connect(chkMarcado, &QCheckBox::toggled, this, [this](bool v) { FCheck = v; });
}

// Copies the table's current record into the row, so the caller must have placed the table on it.
// Nothing is kept from the table itself, and the cursor may move on afterwards.
void TfrmAtualizaPrecoFrame::Iniciar(std::int32_t Referencia, const qv::MemTable& l)
{
    // The constness is cast away to call field(); the table is only read here.
    auto& t = const_cast<qv::MemTable&>(l);
    FReferencia = Referencia;
    FTabelaProdutoItem_Ref = static_cast<std::int32_t>(t.field("TabelaProdutoItem_Ref").asInteger());
    FProduto_Ref = static_cast<std::int32_t>(t.field("Produto_Ref").asInteger());
    lblProduto->setText(QString::number(FProduto_Ref));
    lblTabelaProduto->setText(QString::fromStdString(t.field("TabelaProduto").asString()));
    lblDescricao->setText(QString::fromStdString(t.field("Descricao").asString()));
    lblCustoAtual->setText(dinheiro(t.field("CustoAtual").asCurrency().toDouble()));
    lblCustoNovo->setText(dinheiro(t.field("CustoNovo").asCurrency().toDouble()));
    lblPrecoAtual->setText(dinheiro(t.field("PrecoAtual").asCurrency().toDouble()));
    lblAtualizacaoCusto->setText(dinheiro(t.field("AtualizacaoCusto").asFloat()));
    lblPrecoSugerido->setText(dinheiro(t.field("PrecoSugerido").asCurrency().toDouble()));
    edtPrecoNovo->setText(dinheiro(t.field("PrecoNovo").asCurrency().toDouble()));
    // A fresh row proposes updating both cost and price, so its new price is subject to validation
    // from the start.
    cbxAcao->setCurrentIndex(3);
    NCheck();
}

void TfrmAtualizaPrecoFrame::SetAcao(int acao)
{
    // A negative index means no choice and leaves the row's action as it was, where passing it on
    // would blank the combo box.
    if (acao >= 0) cbxAcao->setCurrentIndex(acao);
}

void TfrmAtualizaPrecoFrame::SCheck() { chkMarcado->setChecked(true); }
void TfrmAtualizaPrecoFrame::NCheck() { chkMarcado->setChecked(false); }

TFrmAtualizaPreco::TFrmAtualizaPreco(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TFrmAtualizaPreco"));
    setWindowTitle(QStringLiteral("Atualiza Preço"));
    ApresentarTitulo(QStringLiteral("Atualiza Preço"));
    DmAtualizaPreco = std::make_unique<TDmAtualizaPreco>();
    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    lblMensagem = new QLabel(corpo);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    v->addWidget(lblMensagem);
    auto* topo = new QWidget(corpo);
    auto* ht = new QHBoxLayout(topo);
    btnMarcarTodos = CriarBotaoLinha(this, topo, ht, "btnMarcarTodos", QStringLiteral("Marcar Todos"), [this] {
        for (auto* l : Linhas) l->SCheck();
    });
    btnDesmarcarTodos = CriarBotaoLinha(this, topo, ht, "btnDesmarcarTodos", QStringLiteral("Desmarcar Todos"), [this] {
        for (auto* l : Linhas) l->NCheck();
    });
    ht->addWidget(new QLabel(QStringLiteral("Preencher Ação em Todos Marcados"), topo));
    cbxAcaoMarcado = new QComboBox(topo);
    cbxAcaoMarcado->setObjectName(QStringLiteral("cbxAcaoMarcado"));
    cbxAcaoMarcado->addItems(Acoes());
    // Starts with nothing selected, since an action shown here would look as if it had already
    // been applied to the rows.
    cbxAcaoMarcado->setCurrentIndex(-1);
    ht->addWidget(cbxAcaoMarcado);
    ht->addStretch();
    v->addWidget(topo);
    // The activated signal fires on a user's choice even when the same entry is picked again, so
    // one action can be repeated after ticking more rows. Setting the index from code does not
    // trigger it.
    connect(cbxAcaoMarcado, &QComboBox::activated, this, [this](int a) { Executar(nullptr, [this, a] { cbxAcaoMarcadoChange(a); }); });
    auto* rolagem = new QScrollArea(corpo);
    rolagem->setWidgetResizable(true);
    auto* conteudo = new QWidget();
    lytLinhas = new QVBoxLayout(conteudo);
    // The stretch stays as the last layout item and pushes the rows to the top; CarregarLinhas
    // relies on it when it works out where to insert.
    lytLinhas->addStretch();
    rolagem->setWidget(conteudo);
    v->addWidget(rolagem, 1);
    auto* botoes = new QWidget(corpo);
    auto* hb = new QHBoxLayout(botoes);
    hb->addStretch();
    btnGravar = CriarBotaoLinha(this, botoes, hb, "btnGravar", QStringLiteral("Atualizar"), [this] { btnGravarClick(); });
    btnCancelar = CriarBotaoLinha(this, botoes, hb, "btnCancelar", QStringLiteral("Cancelar"), [this] { btnCancelarClick(); });
    v->addWidget(botoes);
    // The table gets its fields from an empty read.
    DmAtualizaPreco->Buscar("parcelaref=0");
    lblMensagem->clear();
}

TFrmAtualizaPreco::~TFrmAtualizaPreco() = default;

void TFrmAtualizaPreco::limparLinhas()
{
    // Deletion waits for the event loop because a row may still be handling an event of its own.
    // The list is cleared at once, so no later loop meets a frame about to go.
    for (auto* l : Linhas) l->deleteLater();
    Linhas.clear();
}

// When modal, the call returns only after the screen is hidden: it keeps processing events while
// the window is visible, sleeping between them. A caller can therefore rely on the user having
// finished. Otherwise the rows are loaded and the window is not shown here.
void TFrmAtualizaPreco::Open(std::int32_t Registro_Ref, bool modal)
{
    DmAtualizaPreco->Buscar("parcelaref=" + std::to_string(Registro_Ref));
    CarregarLinhas();
    if (!modal) return;
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Rebuilds the rows from the table as last read, discarding what was typed or ticked in the old
// ones. A table that is inactive or empty leaves no rows and shows the message that prices are up
// to date.
void TFrmAtualizaPreco::CarregarLinhas()
{
    limparLinhas();
    qv::MemTable& t = DmAtualizaPreco->Tabela();
    bool algumaMudanca = false;
    std::int32_t n = 0;
    if (t.active())
        for (t.first(); !t.eof(); t.next()) {
            auto* f = new TfrmAtualizaPrecoFrame(lytLinhas->parentWidget());
            // Rows are numbered from 1 in table order, and Registro later sends that number as
            // Referencia.
            f->Iniciar(++n, t);
            // Inserting at count() - 1 puts the row just before the stretch: with only the stretch
            // present the count is 1 and the first row goes to index 0.
            lytLinhas->insertWidget(lytLinhas->count() - 1, f);
            Linhas.push_back(f);
            f->edtPrecoNovo->installEventFilter(this);
            // a cost that moved, or a product with no sale price yet (registered by the purchase)
            if (t.field("AtualizacaoCusto").asFloat() != 0 || !(t.field("PrecoAtual").asFloat() > 0)) algumaMudanca = true;
        }
    lblMensagem->setText(algumaMudanca ? QString() : QStringLiteral("Todos os produtos já estão com os preços atualizados."));
}

void TFrmAtualizaPreco::cbxAcaoMarcadoChange(int acao)
{
    for (auto* l : Linhas)
        if (l->Check()) l->SetAcao(acao);
}

// Checks one row's new price and returns false after telling the user why. An unreadable text gets
// its own message; an empty field skips that one, reads as 0 and gets the second, as does "0,00".
bool TFrmAtualizaPreco::ValidarPrecoNovo(TfrmAtualizaPrecoFrame* l)
{
    // Actions 0 and 1 leave the price alone, so whatever is in the field does not matter.
    if (l->GetAcao() != 2 && l->GetAcao() != 3) return true;
    const std::string digitado = l->edtPrecoNovo->text().trimmed().toStdString();
    if (!digitado.empty() && !qv::parseTypedNumber(digitado))
        TExibirMensagem::Exibir(this, "Alerta#" + TFuncoesApoio::RecusaNumeroDigitado("Preço Novo", digitado));
    else if (deTexto(l->edtPrecoNovo->text()) > Currency())
        return true;
    else
        TExibirMensagem::Exibir(this,
                                "Alerta#Não é possível ajustar o preço para 0,00\rFavor preencher o preço com um valor válido "
                                "para o produto: <S1>",
                                {l->lblProduto->text().toStdString() + " - " + l->lblDescricao->text().toStdString()});
    // The focus is moving away while this runs, so taking it back has to wait for the next turn of
    // the event loop. The QPointer covers a row deleted in the meantime.
    QTimer::singleShot(0, l->edtPrecoNovo, [e = QPointer<QLineEdit>(l->edtPrecoNovo)] {
        if (e) e->setFocus();
    });
    return false;
}

bool TFrmAtualizaPreco::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut)
        for (auto* l : Linhas)
            if (o == l->edtPrecoNovo) {
                Executar(nullptr, [this, l] { ValidarPrecoNovo(l); });
                break;
            }
    // The event still goes to the base class, so the field completes its own handling of the lost
    // focus.
    return TfrmPadrao::eventFilter(o, e);
}

// Rebuilds the record from what the row displays, not from the table, whose cursor is no longer on
// this product.
void TFrmAtualizaPreco::Registro(const TfrmAtualizaPrecoFrame& l, TClassAtualizaPreco& r) const
{
    r.TabelaProduto = l.lblTabelaProduto->text().toStdString();
    r.Produto_Ref = l.FProduto_Ref;
    r.Descricao = l.lblDescricao->text().toStdString();
    // The figures travel as shown, with two decimals.
    r.PrecoAtual = deTexto(l.lblPrecoAtual->text());
    r.CustoAtual = deTexto(l.lblCustoAtual->text());
    r.CustoNovo = deTexto(l.lblCustoNovo->text());
    r.PrecoSugerido = deTexto(l.lblPrecoSugerido->text());
    r.AtualizacaoCusto = TFuncoesAdicionais::STR_FLOAT(l.lblAtualizacaoCusto->text().toStdString());
    r.PrecoNovo = deTexto(l.edtPrecoNovo->text());
    r.TabelaProdutoItem_Ref = l.FTabelaProdutoItem_Ref;
    r.PAcao.assign(1, 'S');
    r.Acao = l.GetAcao();
    r.Referencia = l.FReferencia;
    const TConfigG* c = GetConfig();
    // Without a configuration the client reference goes out as 0.
    r.BaseDadosCliente = c ? c->RefCliente : 0;
}

void TFrmAtualizaPreco::btnGravarClick()
{
    // Disabled before the question so that a second click cannot start another sending.
    // EnviarLinhas enables it again only if rows remain; otherwise the screen closes.
    btnGravar.rtg->setEnabled(false);
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Confirma a alteração dos preços?") != mrSim) {
        // Nothing sent: the screen stays open and "Atualizar" can be used again.
        btnGravar.rtg->setEnabled(true);
        return;
    }
    EnviarLinhas(false);
}

void TFrmAtualizaPreco::btnCancelarClick() { EnviarLinhas(true); }

// Sends the rows one by one, and a refusal does not stop those after it. With five rows and two
// refused, three disappear, Linhas keeps two, and the next click sends just those two.
void TFrmAtualizaPreco::EnviarLinhas(bool soUltimoCusto)
{
    TLoading::Show(this, soUltimoCusto ? QStringLiteral("Aguarde...") : QStringLiteral("Gravando..."));
    std::vector<TfrmAtualizaPrecoFrame*> recusadas;
    for (auto* l : Linhas) {
        TClassAtualizaPreco r;
        Registro(*l, r);
        // A refused row has had the module's message; it stays on the screen below.
        const bool ok = soUltimoCusto ? DmAtualizaPreco->AlterarUltimoCusto(r) : DmAtualizaPreco->Alterar(r);
        // Accepted frames are only scheduled for deletion here; their pointers leave Linhas when
        // the refused list replaces it below.
        if (ok) l->deleteLater();
        else recusadas.push_back(l);
    }
    TLoading::Hide();
    Linhas = std::move(recusadas);
    // Also true when there were no rows at all, so either button then simply closes the screen.
    if (Linhas.empty()) {
        close();
        return;
    }
    // Closing now would leave these products with their old figures and nothing to say so: the
    // screen keeps only them, and the same button sends them again.
    std::string produtos;
    for (auto* l : Linhas) {
        // Each product starts with the line break, so the list begins on a new line after the
        // colon in the message.
        produtos += '\r';
        produtos += l->lblProduto->text().toStdString();
        produtos += " - ";
        produtos += l->lblDescricao->text().toStdString();
    }
    btnGravar.rtg->setEnabled(true);
    TExibirMensagem::Exibir(this,
                            soUltimoCusto ? "Alerta#O último custo destes produtos não foi gravado:<S1>\rTecle "
                                            "\"Cancelar\" de novo para gravá-lo."
                                          : "Alerta#Os preços destes produtos não foram alterados:<S1>\rTecle "
                                            "\"Atualizar\" de novo para alterá-los.",
                            {produtos});
}

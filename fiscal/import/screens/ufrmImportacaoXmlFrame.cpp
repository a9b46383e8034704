/*
 * Shows one invoice item as a row of fields and links it to a product of the system. Iniciar fills
 * the row and keeps the invoice's tax values; product, quantity and CFOP changes then rewrite the
 * fields, and Linha reads the result back as text, so the widgets themselves hold the data.
 * Product and taxation records are read through the import screen, whose product table is shared.
 * FImportar tells whether the row still needs a product, and decides what can be edited and the
 * row's colour. Iniciar has to run before any CFOP change, which falls back on the values it
 * keeps.
 */
#include "ufrmImportacaoXmlFrame.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPointer>

#include "text.h"
#include "uApoioTelasProduto.h"
#include "uCamposTela.h"
#include "uDmProduto.h"
#include "uExibirMensagem.h"
#include "uFrmImportacaoXml.h"
#include "uSeletorTabela.h"

namespace {

// Both conversions go through UTF-8, so accented text survives the way in and out of the fields.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A row's combo box, sized as the screen's model combo (a minimum length of contents, whatever
// its items): a combo told to size itself so builds its popup list at once, which for hundreds of
// rows cost more than the rest of each row; the list is now built when the row's popup first opens.
class TComboLinha : public QComboBox {
public:
    TComboLinha(QWidget* pai, QComboBox* modelo) : QComboBox(pai), modelo_(modelo) {}
    QSize sizeHint() const override { return modelo_ ? modelo_->sizeHint() : QComboBox::sizeHint(); }
    QSize minimumSizeHint() const override { return modelo_ ? modelo_->minimumSizeHint() : QComboBox::minimumSizeHint(); }

private:
    // A guarded pointer: if the model combo is destroyed first it turns null, and the size hints
    // fall back to the combo's own.
    QPointer<QComboBox> modelo_;
};

} // namespace

// The combo made here is only measured, so it stays hidden and empty; pai owns it. With this size
// policy its hint comes from six characters of text, and each row's combo can borrow it.
QComboBox* TfrmImportacaoXmlFrame::NovoModeloCombo(QWidget* pai)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QStringLiteral("cbxModeloLinha"));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(6);
    c->hide();
    return c;
}

// Lays the row out as a grid in which linha and coluna act as a cursor shared by the lambdas. A
// field takes two grid rows, title above and value below, which is why the cursor moves down by 2.
// The first three bands each add up to 18 columns (2+6+2+1+6+1 in the first), so a changed span
// has to be made up for in the same band to keep the right edges in line.
TfrmImportacaoXmlFrame::TfrmImportacaoXmlFrame(QWidget* pai, TFrmImportacaoXml* tela) : QFrame(pai), FFrmImportacao(tela)
{
    setObjectName(QStringLiteral("TfrmImportacaoXmlFrame"));
    // Needed for the colour set in pintar: without it the frame would not fill its background from
    // its own palette.
    setAutoFillBackground(true);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(1);
    int linha = 0, coluna = 0;
    // Fonts and colours through the palette and fonts (no style sheets: a load makes hundreds of rows).
    QFont fonteTitulo = font();
    fonteTitulo.setPointSize(9);
    QFont fonteValor = font();
    fonteValor.setBold(true);
    // Leaves coluna where it is, so that the field added next lands under its title; the callers
    // move the column on afterwards.
    auto titulo = [&](const QString& t, int span) {
        auto* l = new QLabel(t, this);
        l->setFont(fonteTitulo);
        g->addWidget(l, linha, coluna, 1, span);
    };
    auto edit = [&](QLineEdit*& e, const char* nome, const QString& t, int span, bool leitura) {
        titulo(t, span);
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(leitura);
        e->setMinimumWidth(40);
        g->addWidget(e, linha + 1, coluna, 1, span);
        coluna += span;
    };
    auto rotulo = [&](QLabel*& e, const char* nome, const QString& t, int span) {
        titulo(t, span);
        e = new QLabel(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFont(fonteValor);
        e->setMinimumWidth(40);
        g->addWidget(e, linha + 1, coluna, 1, span);
        coluna += span;
    };
    auto combo = [&](QComboBox*& c, const char* nome, const QString& t, int span) {
        titulo(t, span);
        // Without an import screen there is no model, and the combo sizes itself from its own
        // hint.
        c = new TComboLinha(this, tela ? tela->ModeloComboLinha() : nullptr);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMinimumWidth(60);
        // Leaves out focus by mouse wheel, so scrolling over the rows does not pull the focus into
        // a combo; the wheel event itself is dropped in eventFilter.
        c->setFocusPolicy(Qt::StrongFocus);
        c->installEventFilter(this);
        g->addWidget(c, linha + 1, coluna, 1, span);
        coluna += span;
    };
    edit(edtCodigoXml, "edtCodigoXml", QStringLiteral("Cod. Xml"), 2, true);
    edit(edtDescricaoXml, "edtDescricaoXml", QStringLiteral("Descrição Xml"), 6, true);
    edit(edtCodigoSistema, "edtCodigoSistema", QStringLiteral("Cod. Sistema"), 2, false);
    btnEditProduto_Ref = new QToolButton(this);
    btnEditProduto_Ref->setObjectName(QStringLiteral("btnEditProduto_Ref"));
    btnEditProduto_Ref->setText(QStringLiteral("..."));
    g->addWidget(btnEditProduto_Ref, linha + 1, coluna++);
    edit(edtDescricaoSistema, "edtDescricaoSistema", QStringLiteral("Descrição Sistema"), 6, true);
    edit(edtUnidade, "edtUnidade", QStringLiteral("Unidade"), 1, true);
    linha += 2;
    coluna = 0;
    edit(edtQuantidade, "edtQuantidade", QStringLiteral("Quantidade"), 2, false);
    rotulo(edtQuantXml, "edtQuantXml", QStringLiteral("Quant. NF"), 1);
    edit(edtValorUnitario, "edtValorUnitario", QStringLiteral("Valor Un."), 2, true);
    rotulo(edtValorUnitarioXml, "edtValorUnitarioXml", QStringLiteral("Valor Un. NF"), 2);
    edit(edtValorTotal, "edtValorTotal", QStringLiteral("Valor Total"), 2, true);
    edit(edtSerie, "edtSerie", QStringLiteral("Serie"), 1, false);
    edit(edtFabricacao, "edtFabricacao", QStringLiteral("Fabricação"), 2, false);
    edit(edtValidade, "edtValidade", QStringLiteral("Validade"), 2, false);
    rotulo(edtNcm, "edtNcm", QStringLiteral("Ncm"), 2);
    rotulo(edtCest, "edtCest", QStringLiteral("Cest"), 2);
    linha += 2;
    coluna = 0;
    combo(cbxTipoItem, "cbxTipoItem", QStringLiteral("Tipo Item"), 3);
    // Kept in the order of TiposItem(), because the result of IndiceTipoItem is used directly as a
    // position in this list.
    for (const std::string& t : importacao::TiposItem()) cbxTipoItem->addItem(Q(t));
    edit(edtTributacao, "edtTributacao", QStringLiteral("Tributação"), 1, false);
    btnEditTributacao = new QToolButton(this);
    btnEditTributacao->setObjectName(QStringLiteral("SearchEditButton1"));
    btnEditTributacao->setText(QStringLiteral("..."));
    g->addWidget(btnEditTributacao, linha + 1, coluna++);
    edit(edtCfopXml, "edtCfopXml", QStringLiteral("Cfop Xml"), 1, true);
    combo(cbxCfop, "cbxCfop", QStringLiteral("Cfop Entrada (referente ao código para entrada da mercadoria)"), 5);
    rotulo(edtCstIcms, "edtCstIcms", QStringLiteral("Cst Icms"), 1);
    rotulo(edtValorIcms, "edtValorIcms", QStringLiteral("Valorl Icms"), 1);
    rotulo(edtValorIcmsSt, "edtValorIcmsSt", QStringLiteral("Valorl Icms St"), 1);
    rotulo(edtCstIpi, "edtCstIpi", QStringLiteral("Cst Ipi"), 1);
    rotulo(edtValorIpi, "edtValorIpi", QStringLiteral("Valor Ipi"), 1);
    rotulo(edtCstPis, "edtCstPis", QStringLiteral("Cst Pis"), 1);
    rotulo(edtValorPis, "edtValorPis", QStringLiteral("Valor Pis"), 1);
    linha += 2;
    coluna = 0;
    rotulo(edtCstCofins, "edtCstCofins", QStringLiteral("Cst Cofins"), 1);
    rotulo(edtValorCofins, "edtValorCofins", QStringLiteral("Valor Cofins"), 1);
    lblMensagem = new QLabel(this);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->hide();
    g->addWidget(lblMensagem, linha + 1, coluna, 1, 6);
    coluna += 6;
    btnProdCadastrar = CriarBotaoComando(this, QStringLiteral("btnProdCadastrar"), QStringLiteral("lblbtnProdCadastrar"),
                                         QStringLiteral("Cadastrar Produto"), 0xFF2980B9);
    g->addWidget(btnProdCadastrar.rtg, linha + 1, coluna, 1, 3);
    for (int c = 0; c < g->columnCount(); ++c) g->setColumnStretch(c, 1);

    // These fields have no signal connected: leaving them and the keys released in them are
    // handled in eventFilter. The combos got the same filter when they were made.
    edtCodigoSistema->installEventFilter(this);
    edtQuantidade->installEventFilter(this);
    edtTributacao->installEventFilter(this);
    connect(btnEditProduto_Ref, &QToolButton::clicked, this,
            [this] { ExecutarHandler(FFrmImportacao, btnEditProduto_Ref, [this] { BuscarProduto(true); }); });
    // Reacts to a choice by the user only. While DefinirCfops or SetarCfop changes the list,
    // FAplicandoCfop is set and the signal is ignored.
    connect(cbxCfop, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!FAplicandoCfop) ExecutarHandler(FFrmImportacao, nullptr, [this] { cbxCfopChange(); });
    });
    connect(btnProdCadastrar.lbl, &TLabelClicavel::clicked, this, [this] {
        ExecutarHandler(FFrmImportacao, btnProdCadastrar.lbl, [this] { FFrmImportacao->CadastrarProdutoAtual(this); });
    });
    connect(btnEditTributacao, &QToolButton::clicked, this,
            [this] { ExecutarHandler(FFrmImportacao, btnEditTributacao, [this] { BuscarTributacao(true); }); });
}

// Fills the whole row from the invoice values and the product data already found for it. The CFOP
// list is not touched here; it comes through DefinirCfops and SetarCfop.
void TfrmImportacaoXmlFrame::Iniciar(int Referencia, bool Importar, const importacao::TValoresItem& v, const std::string& Codigo,
                                     const std::string& Descricao, const std::string& Tributacao, const std::string& TipoItem)
{
    FReferencia = Referencia;
    FImportar = Importar;
    // Kept because the discount has no field in the row, yet edtQuantidadeExit needs it to work
    // out the unit price.
    FDesconto = v.Desconto;
    lblMensagem->hide();
    edtCodigoXml->setText(Q(v.CodigoXml));
    edtDescricaoXml->setText(Q(v.DescricaoXml));
    edtCodigoSistema->setText(Q(Codigo));
    edtDescricaoSistema->setText(Q(Descricao));
    edtUnidade->setText(Q(v.Unidade));
    edtQuantidade->setText(Q(v.Quantidade));
    edtQuantXml->setText(Q(v.QuantXml));
    edtValorUnitario->setText(Q(v.ValorUnitario));
    edtValorUnitarioXml->setText(Q(v.ValorUnitarioXml));
    edtValorTotal->setText(Q(v.ValorTotal));
    edtSerie->setText(Q(v.Serie));
    edtFabricacao->setText(Q(v.Fabricacao));
    edtValidade->setText(Q(v.Validade));
    edtNcm->setText(Q(v.Ncm));
    edtCest->setText(Q(v.Cest));
    edtCfopXml->setText(Q(v.CfopXml));
    edtTributacao->setText(Q(Tributacao));
    edtCstIcms->setText(Q(v.CstIcms));
    edtValorIcms->setText(Q(v.ValorIcms));
    edtValorIcmsSt->setText(Q(v.ValorIcmsSt));
    edtCstIpi->setText(Q(v.CstIpi));
    edtValorIpi->setText(Q(v.ValorIpi));
    edtCstPis->setText(Q(v.CstPis));
    edtValorPis->setText(Q(v.ValorPis));
    edtCstCofins->setText(Q(v.CstCofins));
    edtValorCofins->setText(Q(v.ValorCofins));
    cbxTipoItem->setCurrentIndex(importacao::IndiceTipoItem(TipoItem));
    // The starting point that RestaurarTributacaoXml returns to. The taxation code is the one
    // passed in, not a value of the invoice item. IPI is not kept, since nothing in the row
    // changes it after this.
    FTributacaoXml = Tributacao;
    FCstIcmsXml = v.CstIcms;
    FValorIcmsXml = v.ValorIcms;
    FValorIcmsStXml = v.ValorIcmsSt;
    FCstPisXml = v.CstPis;
    FValorPisXml = v.ValorPis;
    FCstCofinsXml = v.CstCofins;
    FValorCofinsXml = v.ValorCofins;
    // The invoice's ICMS amount, which AplicarTributacao shows again when the chosen taxation has
    // an ICMS rate.
    IcmsAnt = v.ValorIcms;
    SetImportar(Importar);
}

// True means no product is linked: taxation and item type can be edited and the register button is
// offered. False locks them, as the linked product decides both.
void TfrmImportacaoXmlFrame::SetImportar(bool Importar)
{
    FImportar = Importar;
    edtTributacao->setReadOnly(!Importar);
    cbxTipoItem->setEnabled(Importar);
    AjustarBotaoComando(btnProdCadastrar.rtg, Importar, 140);
    pintar();
}

void TfrmImportacaoXmlFrame::pintar()
{
    QPalette p = palette();
    // Red while the row still needs a product, green once it is linked. The labels inherit the
    // white text from this palette.
    p.setColor(QPalette::Window, FImportar ? QColor(0xA0, 0x16, 0x31) : QColor(0x16, 0xA0, 0x85));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
}

void TfrmImportacaoXmlFrame::limparProduto()
{
    edtCodigoSistema->clear();
    edtDescricaoSistema->clear();
    edtTributacao->clear();
    // Forgetting the compared product makes the NCM and CEST warnings appear again if the same
    // product is chosen after the row was emptied.
    FProdutoComparado.clear();
    SetImportar(true);
}

// Links the row to the product with this code, or empties the row when the product cannot be read.
// An NCM or CEST without a value means the picker's list had no such column, and it is then taken
// from the product's record; an empty text counts as a value and is compared as it is.
void TfrmImportacaoXmlFrame::produtoEscolhido(const std::string& Codigo, std::optional<std::string> Ncm,
                                              std::optional<std::string> Cest)
{
    edtCodigoSistema->setText(Q(Codigo));
    if (!FFrmImportacao->LerProduto(Codigo)) {
        limparProduto();
        return;
    }
    // The table belongs to the screen and holds what LerProduto has just read, so its fields are
    // used up here, before another row can have a product read into it.
    qv::MemTable& t = FFrmImportacao->TabelaProduto();
    edtDescricaoSistema->setText(Q(t.field("Descricao").asString()));
    edtTributacao->setText(Q(std::to_string(t.field("Tributacao_Ref").asInteger())));
    cbxTipoItem->setCurrentIndex(importacao::IndiceTipoItem(t.field("TipoItemSped").asString()));
    if (!Ncm) Ncm = t.field("Ncm").asString();
    if (!Cest) Cest = t.field("Cest").asString();
    // Leaving the code field searches the same code again each time, so the warnings are given
    // once per product and not on each exit.
    if (Codigo != FProdutoComparado) {
        // Noted before the messages open: if one of them takes the focus and the code is searched
        // again, the same product does not warn twice.
        FProdutoComparado = Codigo;
        if (*Ncm != S(edtNcm->text()))
            TExibirMensagem::Exibir(this, "Alerta#O Ncm do produto na nota está diferente do Ncm do produto no sistema");
        if (*Cest != S(edtCest->text()))
            TExibirMensagem::Exibir(this, "Alerta#O Cest do produto na nota está diferente do Cest do produto no sistema");
    }
    FFrmImportacao->PreencherCfopItens(FFrmImportacao->IndiceFrame(this), false);
    SetImportar(false);
}

// With Mostrar the user picks from the list, and cancelling puts the previous code back. Without
// it the typed code is searched, and a code that is not found empties the row and leaves it
// waiting for a product.
void TfrmImportacaoXmlFrame::BuscarProduto(bool Mostrar)
{
    const std::string anterior = S(edtCodigoSistema->text());
    edtCodigoSistema->clear();
    nlohmann::json linha;
    if (!SelecionarProdutoItem(this, anterior, Mostrar, linha)) {
        if (Mostrar) edtCodigoSistema->setText(Q(anterior));   // a cancelled pick changes nothing
        else limparProduto();
        return;
    }
    // The picker's row as its list shows it; a list without the NCM or CEST column leaves the
    // comparison to the product's record (read next).
    auto campo = [&](const char* nome) -> std::optional<std::string> {
        // Looks for the key by hand to tell a missing column (no value) from an empty cell ("").
        // Only the key is lowered, so nome has to be given in lower case.
        for (auto it = linha.begin(); it != linha.end(); ++it)
            if (qv::toLowerAscii(it.key()) == nome) return CampoLinhaTabela(linha, nome);
        return std::nullopt;
    };
    produtoEscolhido(CampoLinhaTabela(linha, "referencia"), campo("ncm"), campo("cest"));
}

// An emptied code unlinks the product; any other text is searched without offering the list.
void TfrmImportacaoXmlFrame::edtCodigoSistemaExit()
{
    if (qv::trim(S(edtCodigoSistema->text())).empty()) limparProduto();
    else BuscarProduto(false);
}

// The total and the discount stay fixed and the unit price follows the quantity. When no price can
// be worked out from the texts, the old one stays.
void TfrmImportacaoXmlFrame::edtQuantidadeExit()
{
    if (auto v = importacao::RecalcularValorUnitario(S(edtValorTotal->text()), FDesconto, S(edtQuantidade->text())))
        edtValorUnitario->setText(Q(*v));
}

// Fills the CFOP list together with the taxation of each entry, which share one index. A blank
// CFOP is skipped in both, and a missing taxation becomes empty: CFOPs "1102", "", "1403" with the
// single taxation "5" give two entries, "1102" with "5" and "1403" with "".
void TfrmImportacaoXmlFrame::DefinirCfops(const std::vector<std::string>& Cfops, const std::vector<std::string>& Tributacoes)
{
    // Clearing the list and adding its first item both change the current index; the flag keeps
    // cbxCfopChange from running while the two lists are half built.
    FAplicandoCfop = true;
    cbxCfop->clear();
    cbxCfopTributacao.clear();
    for (std::size_t i = 0; i < Cfops.size(); ++i) {
        if (qv::trim(Cfops[i]).empty()) continue;
        cbxCfop->addItem(Q(Cfops[i]));
        cbxCfopTributacao.push_back(i < Tributacoes.size() ? Tributacoes[i] : std::string());
    }
    // Undoes the selection Qt makes when the first item is added, so no CFOP counts as chosen
    // until SetarCfop or the user picks one. The tax fields are left as they are.
    cbxCfop->setCurrentIndex(-1);
    FAplicandoCfop = false;
}

void TfrmImportacaoXmlFrame::SetarCfop(const std::string& Cfop)
{
    std::vector<std::string> entradas;
    for (int i = 0; i < cbxCfop->count(); ++i) entradas.push_back(S(cbxCfop->itemText(i)));
    const int i = importacao::IndiceCfop(Cfop, entradas);
    FAplicandoCfop = true;
    cbxCfop->setCurrentIndex(i);
    FAplicandoCfop = false;
    // Called directly because the combo gives no signal when the index stays the same, and the
    // signal is held back here anyway. The taxation is thus applied exactly once, even for an
    // unchanged index.
    cbxCfopChange();
}

// Applies the taxation tied to the selected CFOP. With nothing selected, or an entry without a
// taxation, the row goes back to the invoice's values.
void TfrmImportacaoXmlFrame::cbxCfopChange()
{
    const int i = cbxCfop->currentIndex();
    if (i >= 0 && i < int(cbxCfopTributacao.size()) && !qv::trim(cbxCfopTributacao[size_t(i)]).empty()) {
        int ref = 0;
        try {
            // Reads leading digits, so "12 A" gives 12. A text such as "A12", or a number too
            // large for an int, throws and leaves ref at 0, which AplicarTributacao answers by
            // showing the invoice's values.
            ref = std::stoi(cbxCfopTributacao[size_t(i)]);
        } catch (const std::exception&) {
            // a taxation code that is not a number applies no taxation
        }
        AplicarTributacao(ref);
    } else {
        RestaurarTributacaoXml();
    }
}

void TfrmImportacaoXmlFrame::RestaurarTributacaoXml()
{
    edtTributacao->setText(Q(FTributacaoXml));
    edtCstIcms->setText(Q(FCstIcmsXml));
    edtValorIcms->setText(Q(FValorIcmsXml));
    edtValorIcmsSt->setText(Q(FValorIcmsStXml));
    edtCstPis->setText(Q(FCstPisXml));
    edtValorPis->setText(Q(FValorPisXml));
    edtCstCofins->setText(Q(FCstCofinsXml));
    edtValorCofins->setText(Q(FValorCofinsXml));
}

// Puts a taxation's CSTs and amounts over the invoice's values. False means that the code is below
// 1 or was not found, and that the row shows the invoice's values unchanged.
bool TfrmImportacaoXmlFrame::AplicarTributacao(int Tributacao)
{
    // Each taxation starts from the invoice's values. Otherwise, going from one that sets PIS to
    // one with a blank PIS CST would leave the first one's PIS in the row.
    RestaurarTributacaoXml();
    if (Tributacao < 1) return false;
    const TTributacaoLida* t = FFrmImportacao->LerTributacao(Tributacao);
    if (!t) return false;
    edtTributacao->setText(QString::number(t->Referencia));
    // A total that cannot be read as a number counts as 0, which makes the PIS and COFINS amounts
    // 0 as well.
    const double total = importacao::LerNumero(S(edtValorTotal->text())).value_or(0);
    if (!qv::trim(t->CstPis).empty()) {
        edtCstPis->setText(Q(t->CstPis));
        // The rate is a percentage of the item's total: 1.65 on 1000 gives 16.5. COFINS below
        // works the same way.
        edtValorPis->setText(Q(importacao::TextoValor(t->Pis * total / 100)));
    }
    if (!qv::trim(t->CstCofins).empty()) {
        edtCstCofins->setText(Q(t->CstCofins));
        edtValorCofins->setText(Q(importacao::TextoValor(t->Cofins * total / 100)));
    }
    if (!qv::trim(t->CstIcms).empty()) {
        edtCstIcms->setText(Q(t->CstIcms));
        // The ICMS amount is not calculated from the rate: any rate other than 0 keeps the
        // invoice's amount, and 0 shows zero. The ICMS ST amount stays as the invoice has it.
        edtValorIcms->setText(t->Icms != 0 ? Q(IcmsAnt) : QStringLiteral("0,00"));
    }
    return true;
}

// Sets the taxation by hand, from the list or by the code in the field. What it writes lasts until
// the next CFOP change, which starts again from the invoice's values.
void TfrmImportacaoXmlFrame::BuscarTributacao(bool Mostrar)
{
    // A linked row keeps its product's taxation.
    if (!FImportar) return;
    nlohmann::json l;
    if (Mostrar) {
        // Shown for a pick (a code searches silently).
        if (!SelecionarLinhaTabela("Tributacao", "Tributação", this, "referencia", "", l)) return;
    } else if (!SelecionarLinhaPorCodigo("Tributacao", "Tributação", this, S(edtTributacao->text()), false, l)) {
        // A code that is not found empties the field, while a cancelled pick above leaves the
        // fields alone.
        edtTributacao->clear();
        return;
    }
    // Chosen by hand, the registration's entry rates go into the fields as they are.
    edtTributacao->setText(Q(CampoLinhaTabela(l, "referencia")));
    edtCstPis->setText(Q(CampoLinhaTabela(l, "Cst_Pis_Ent")));
    edtValorPis->setText(Q(CampoLinhaTabela(l, "Pis_Ent")));
    edtCstCofins->setText(Q(CampoLinhaTabela(l, "Cst_Cofins_Ent")));
    edtValorCofins->setText(Q(CampoLinhaTabela(l, "Cofins_Ent")));
}

// Takes the row as it stands on screen, edits included. Numbers and dates stay text and nothing is
// checked here; with no CFOP selected, Cfop is empty.
importacao::TLinhaItem TfrmImportacaoXmlFrame::Linha() const
{
    importacao::TLinhaItem l;
    l.CodigoXml = S(edtCodigoXml->text());
    l.CodigoSistema = S(edtCodigoSistema->text());
    l.Quantidade = S(edtQuantidade->text());
    l.ValorUnitario = S(edtValorUnitario->text());
    l.Serie = S(edtSerie->text());
    l.Fabricacao = S(edtFabricacao->text());
    l.Validade = S(edtValidade->text());
    l.Cfop = S(cbxCfop->currentText());
    l.CstIcms = S(edtCstIcms->text());
    l.ValorIcms = S(edtValorIcms->text());
    l.ValorIcmsSt = S(edtValorIcmsSt->text());
    l.CstPis = S(edtCstPis->text());
    l.ValorPis = S(edtValorPis->text());
    l.CstCofins = S(edtCstCofins->text());
    l.ValorCofins = S(edtValorCofins->text());
    l.TipoItem = S(cbxTipoItem->currentText());
    l.Tributacao = S(edtTributacao->text());
    return l;
}

bool TfrmImportacaoXmlFrame::eventFilter(QObject* o, QEvent* e)
{
    // The item type and CFOP lists are stepped with the arrows only: no typing, no wheel.
    if ((o == cbxTipoItem || o == cbxCfop)) {
        if (e->type() == QEvent::Wheel) return true;
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            return k != Qt::Key_Up && k != Qt::Key_Down;
        }
    }
    if (o == edtCodigoSistema) {
        // The search runs before the field handles the event itself, and the event is not
        // consumed, so the focus still moves on normally.
        if (e->type() == QEvent::FocusOut && !edtCodigoSistema->isReadOnly())
            ExecutarHandler(FFrmImportacao, nullptr, [this] { edtCodigoSistemaExit(); });
        if (e->type() == QEvent::KeyRelease) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            // Enter on an empty code does nothing; unlinking the product waits until the field is
            // left.
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && !qv::trim(S(edtCodigoSistema->text())).empty())
                ExecutarHandler(FFrmImportacao, nullptr, [this] { BuscarProduto(false); });
        }
    }
    if (o == edtQuantidade && e->type() == QEvent::FocusOut) ExecutarHandler(FFrmImportacao, nullptr, [this] { edtQuantidadeExit(); });
    if (o == edtTributacao && e->type() == QEvent::KeyRelease && FImportar &&
        static_cast<QKeyEvent*>(e)->text() == QStringLiteral("+")) {
        // On key release the "+" is already in the text, so the field is cleared before the list
        // opens.
        edtTributacao->clear();
        ExecutarHandler(FFrmImportacao, nullptr, [this] { BuscarTributacao(true); });
    }
    if (o == edtTributacao && e->type() == QEvent::FocusOut && !FImportar) {
        // A linked row keeps its product's taxation.
        ExecutarHandler(FFrmImportacao, nullptr, [this] {
            // The taxation is read again from the product's record, replacing whatever the field
            // shows. If the product cannot be read, the text stays.
            if (FFrmImportacao->LerProduto(S(edtCodigoSistema->text())))
                edtTributacao->setText(
                    Q(std::to_string(FFrmImportacao->TabelaProduto().field("Tributacao_Ref").asInteger())));
        });
    }
    // Events not consumed above go on to the widgets, which still need them for their own focus
    // and key handling.
    return QFrame::eventFilter(o, e);
}

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Tributacao");
} // namespace

/*
 * Screen that collects product labels in a memory table and hands them to the report of the chosen
 * label type. A product gets there in two steps: BuscarProduto reads it and raises temProduto_,
 * then edtQuantidadeExit appends one row per unit and lowers the flag. The same two steps serve a
 * user typing in the boxes and Carregar walking the items of a stored record. The grid shows
 * memItem through bdsEtiqueta, and the two delete buttons take rows out of it. Imprimir stores the
 * margins and the type before it prints the rows the table holds.
 */
#include "uFrmRegistroEtiqueta.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "uFuncoesApoioSistema.h"
#include "number_format.h"
#include "text.h"
#include "uFuncoesAdicionais.h"
#include "uBindSource.h"
#include "uComponentes.h"
#include "uConfigG.h"
#include "uDmConfiguracao.h"
#include "uDmProduto.h"
#include "uDmRegistroCompleto.h"
#include "uEtiquetaRegistro.h"
#include "uFrmProduto.h"
#include "uPainelSobreposto.h"
#include "uRelatorio.h"
#include "uTelaRegistro.h"

namespace {

void campo(qv::MemTable& t, const char* nome, qv::FieldType tipo, int tamanho = 0) { t.addField(nome, tipo, tamanho); }

} // namespace

// The order matters here: the label table gets its columns and is opened, then the data source is
// tied to it, and the grid is set up on that source. The settings are read last, because they fill
// boxes that must already exist.
TfrmRegistroEtiqueta::TfrmRegistroEtiqueta(QWidget* owner)
    : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto), DmConfiguracao(std::make_unique<TDmConfiguracao>()),
      DmProduto(std::make_unique<TDmProduto>())
{
    setObjectName(QStringLiteral("frmRegistroEtiqueta"));
    setWindowTitle(QStringLiteral("Imprimir Etiqueta Produto"));
    using F = qv::FieldType;
    // The label's own columns. edtQuantidadeExit fills most of them by copying the product field
    // of the same name, so a column added here stays empty until its name is added to that list
    // too.
    campo(memItem, "referencia", F::Integer);
    campo(memItem, "produto_Ref", F::Integer);
    campo(memItem, "descricao", F::Text, 120);
    campo(memItem, "Custo", F::Money);
    campo(memItem, "Venda", F::Money);
    campo(memItem, "Unidade", F::Text, 10);
    campo(memItem, "Estoque", F::Double);
    campo(memItem, "CodigoBarras", F::Text, 30);
    campo(memItem, "ean", F::Text, 30);
    campo(memItem, "ean_Tributado", F::Text, 30);
    campo(memItem, "Obs", F::Memo);
    campo(memItem, "InfProduto", F::Memo);
    campo(memItem, "FichaTecnica", F::Memo);
    campo(memItem, "PrecoPromocao", F::Money);
    campo(memItem, "Formato", F::Text, 30);
    campo(memItem, "Comprimento", F::Integer);
    campo(memItem, "Largura", F::Integer);
    campo(memItem, "Diametro", F::Integer);
    campo(memItem, "DiasValidade", F::Integer);
    campo(memItem, "Composicao", F::Memo);
    campo(memItem, "DataVenda", F::DateTime);
    campo(memItem, "Peso", F::Double);
    memItem.open();
    bdsEtiqueta = new TBindSource(this, QStringLiteral("bdsEtiqueta"));
    bdsEtiqueta->SetDataSet(&memItem);

    auto* raiz = new QVBoxLayout();
    lytPrincipalLayout->addLayout(raiz, 1);
    auto* grade = new QGridLayout();
    // Creates a box and stores it in the member passed by reference. The label takes the given
    // column and the box the next one, so the columns passed in go in steps of two: column 4 puts
    // the label in 4 and the box in 5.
    auto caixa = [&](QLineEdit*& e, const char* nome, const QString& rotulo, int linha, int coluna, const QString& texto = {}) {
        e = new QLineEdit(texto, lytPrincipal);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMinimumWidth(90);
        grade->addWidget(new QLabel(rotulo, lytPrincipal), linha, coluna);
        grade->addWidget(e, linha, coluna + 1);
    };
    caixa(edtProduto_Ref, "edtProduto_Ref", QStringLiteral("Produto"), 0, 0);
    caixa(edtDescricao, "edtDescricao", QStringLiteral("Descrição"), 0, 2);
    caixa(edtQuantidade, "edtQuantidade", QStringLiteral("Quantidade"), 0, 4, QStringLiteral("1"));
    edtDescricao->setReadOnly(true);
    cbxTipo = new QComboBox(lytPrincipal);
    cbxTipo->setObjectName(QStringLiteral("cbxTipo"));
    for (char c = 'A'; c <= 'J'; ++c) cbxTipo->addItem(QString(QChar::fromLatin1(c)));
    grade->addWidget(new QLabel(QStringLiteral("Tipo Etiqueta"), lytPrincipal), 1, 0);
    grade->addWidget(cbxTipo, 1, 1);
    caixa(edtMargemSuperior, "edtMargemSuperior", QStringLiteral("Margem Superior"), 1, 2);
    caixa(edtMargemEsquerda, "edtMargemEsquerda", QStringLiteral("Margem Esquerda"), 1, 4);
    raiz->addLayout(grade);
    lvwEtiqueta = new QTableView(lytPrincipal);
    lvwEtiqueta->setObjectName(QStringLiteral("lvwEtiqueta"));
    lvwEtiqueta->setMinimumHeight(200);
    raiz->addWidget(lvwEtiqueta, 1);
    definirGridPadraoTGrid(74, lvwEtiqueta, bdsEtiqueta);
    auto* botoes = new QHBoxLayout();
    auto botao = [&](TLabelClicavel*& b, const char* nome, const QString& texto, const char* cor, void (TfrmRegistroEtiqueta::*f)()) {
        b = BotaoPainel(lytPrincipal, nome, texto, cor);
        botoes->addWidget(b);
        // The button and the method pointer are captured by value, since the parameters of this
        // lambda are gone by the time the user clicks.
        connect(b, &TLabelClicavel::clicked, this, [this, b, f] { Executar(b, [&] { (this->*f)(); }); });
    };
    botao(lblbtnProdInserir, "lblbtnProdInserir", QStringLiteral("Inserir Produto"), "#16A085", &TfrmRegistroEtiqueta::btnProdInserirClick);
    botao(lblbtnProdExcluir, "lblbtnProdExcluir", QStringLiteral("Excluir Produto"), "#E67E22", &TfrmRegistroEtiqueta::btnProdExcluirClick);
    botao(lblbtnApagarTodos, "lblbtnApagarTodos", QStringLiteral("Apagar Todos"), "#E67E22", &TfrmRegistroEtiqueta::btnApagarTodosClick);
    botoes->addStretch(1);
    botao(lblbtnFechar, "lblbtnFechar", QStringLiteral("Cancelar"), "#A01631", &TfrmRegistroEtiqueta::btnFecharClick);
    botao(lblbtnImprimir, "lblbtnImprimir", QStringLiteral("Imprimir"), "#2980B9", &TfrmRegistroEtiqueta::btnImprimirClick);
    raiz->addLayout(botoes);
    connect(edtQuantidade, &QLineEdit::editingFinished, this, [this] { Executar(nullptr, [&] { edtQuantidadeExit(); }); });
    connect(edtProduto_Ref, &QLineEdit::editingFinished, this, [this] { Executar(nullptr, [&] { BuscarProduto(false); }); });

    // The company settings, then the margins and type the session keeps.
    try {
        DmConfiguracao->Buscar("");
    } catch (const std::exception&) {
        // the read showed its message; the margins come from the session's settings
        TFuncoesApoioSistema::GravarLogFalha("TfrmRegistroEtiqueta (configuração)");
    }
    // The type is trimmed and put in upper case before it is looked up among the letters A to J: "
    // c " becomes "C" and selects index 2. A type that is not in the box gives -1 and falls back
    // to the first one, A.
    if (const TConfigG* c = GetConfig()) {
        edtMargemSuperior->setText(Q(c->EtiquetaMargemSuperior));
        edtMargemEsquerda->setText(Q(c->EtiquetaMargemEsquerda));
        const int i = cbxTipo->findText(Q(qv::toUpperAscii(qv::trim(c->TipoEtiqueta))));
        cbxTipo->setCurrentIndex(i >= 0 ? i : 0);
    }
    // Default picker: opens the product list on top of this screen and returns the reference of
    // the row it stands on, or 0 when the list reports no choice. BuscarProduto treats 0 as
    // cancelled.
    EscolherProduto = [this]() -> std::int32_t {
        TfrmProduto produto(this);
        if (!produto.CarregarGridPadrao(false, true, "", "", "", "Produto", false, false)) return 0;
        return static_cast<std::int32_t>(InteiroCampo(produto.DataSet(), "Referencia"));
    };
    resize(900, 520);
}

TfrmRegistroEtiqueta::~TfrmRegistroEtiqueta() = default;

// Plays the part of a user for each item: puts the product in its box, sets the quantity, looks
// the product up and leaves the quantity box. Items of 3 and 2 units therefore add five rows. The
// rows are added to those already in memItem, which is not emptied here. A reference that is not a
// positive number adds nothing.
void TfrmRegistroEtiqueta::Carregar(const std::string& Registro_Ref)
{
    const std::int32_t ref = TFuncoesAdicionais::STR_INT(Registro_Ref);
    if (ref <= 0) return;
    TDmRegistroCompleto dm;
    // Today is the date to use when the record cannot be found; the record's DataCadastro replaces
    // it. It has to be settled before the items are walked, because edtQuantidadeExit stamps it on
    // the rows.
    FDataVenda = qv::today();
    if (dm.Buscar("parcela_ref=" + std::to_string(ref)) && dm.Tabela().active() && !dm.Tabela().isEmpty())
        FDataVenda = dm.Tabela().field("DataCadastro").asDateTime();
    if (!dm.BuscarItem("codregistro=" + std::to_string(ref))) return;
    qv::MemTable& itens = dm.TabelaItem();
    if (itens.active())
        for (itens.first(); !itens.eof(); itens.next()) {
            const std::int64_t produto = InteiroCampo(&itens, "Produto_Ref");
            edtProduto_Ref->setText(QString::number(produto));
            if (produto <= 0) continue;
            edtQuantidade->setText(Q(qv::formatGeneral(itens.field("Quantidade").asFloat())));
            BuscarProduto(false);
            // Called by hand because setText from code does not emit editingFinished. If the
            // lookup above failed, temProduto_ is false and this call adds no rows.
            edtQuantidadeExit();
        }
    edtProduto_Ref->clear();
    edtDescricao->clear();
}

void TfrmRegistroEtiqueta::Open(const std::string& Registro_Ref)
{
    Carregar(Registro_Ref);
    // show() returns at once, so the loop after it handles events until the window is no longer
    // visible. That is what makes Open return only when the user has finished.
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// With Mostrar the reference comes from EscolherProduto, otherwise from the text of the product
// box, where text that is not a number reads as 0. A cancelled choice returns before anything is
// touched, so an earlier product stays ready. A failed lookup clears both product boxes.
bool TfrmRegistroEtiqueta::BuscarProduto(bool Mostrar)
{
    std::int32_t ref = 0;
    if (Mostrar) {
        ref = EscolherProduto ? EscolherProduto() : 0;
        if (ref <= 0) return false;
    } else {
        ref = edtProduto_Ref->text().trimmed().toInt();
    }
    // Lowered before the read, so that an exception or a miss cannot leave the previous product
    // ready to be inserted under the new reference.
    temProduto_ = false;
    try {
        // The read counts only if the row that came back carries the reference asked for; an
        // active table with another product in it is treated as not found.
        temProduto_ = ref > 0 && DmProduto->Buscar("id=" + std::to_string(ref)) && (*DmProduto->RTabela(1, TDmProduto::kTabelaProduto, true)).active() &&
                      !(*DmProduto->RTabela(1, TDmProduto::kTabelaProduto, true)).isEmpty() && InteiroCampo(&(*DmProduto->RTabela(1, TDmProduto::kTabelaProduto, true)), "Referencia") == ref;
    } catch (const std::exception&) {
        temProduto_ = false;
    }
    if (!temProduto_) {
        edtProduto_Ref->clear();
        edtDescricao->clear();
        return false;
    }
    edtProduto_Ref->setText(QString::number(ref));
    edtDescricao->setText(Q(TextoCampo(&(*DmProduto->RTabela(1, TDmProduto::kTabelaProduto, true)), "Descricao")));
    return true;
}

void TfrmRegistroEtiqueta::btnProdInserirClick()
{
    if (BuscarProduto(true)) edtQuantidade->setFocus();
}

// Turns the product found last into label rows, one per unit, when the user leaves the quantity
// box. The quantity is normalised and shown again even when there is no product to insert.
void TfrmRegistroEtiqueta::edtQuantidadeExit()
{
    const int quantidade = qv::registro::QuantidadeEtiquetas(edtQuantidade->text().toStdString());
    edtQuantidade->setText(QString::number(quantidade));
    qv::MemTable& p = (*DmProduto->RTabela(1, TDmProduto::kTabelaProduto, true));
    // The flag is checked together with the table, since the product table may still hold a row
    // from an earlier lookup whose labels were already added.
    if (temProduto_ && p.active() && !p.isEmpty() && InteiroCampo(&p, "Referencia") > 0) {
        // A field the product lacks, or cannot give in the label's type, is left empty.
        auto copiar = [&](const char* destino, const char* origem) {
            try {
                if (TemCampo(&p, origem)) memItem.field(destino).setValue(p.field(origem).value());
            } catch (const std::exception&) {
                // a field the product cannot give in the label's type is left empty
                TFuncoesApoioSistema::GravarLogFalha("TfrmRegistroEtiqueta (campo da etiqueta)");
            }
        };
        for (int i = 0; i < quantidade; ++i) {
            memItem.append();
            memItem.field("produto_Ref").setAsInteger(InteiroCampo(&p, "Referencia"));
            for (const char* c : {"Descricao", "Custo", "Venda", "Unidade", "Estoque", "CodigoBarras", "ean", "ean_Tributado", "Obs",
                                  "InfProduto", "FichaTecnica", "PrecoPromocao", "Peso", "Formato", "Comprimento", "Largura",
                                  "Diametro", "DiasValidade", "Composicao"})
                copiar(c, c);
            // FDataVenda is 0 until Carregar has run, so products inserted by hand on a fresh
            // screen get today's date.
            memItem.field("DataVenda").setAsDateTime(FDataVenda > 0 ? FDataVenda : qv::today());
            memItem.post();
        }
    }
    // Qt can emit editingFinished on Enter and again when the box loses focus. With the flag down
    // the second signal adds no rows, so one lookup gives one batch of labels.
    temProduto_ = false;
    edtProduto_Ref->clear();
    edtDescricao->clear();
}

// A row still being edited or inserted is only cancelled, and the table keeps its other rows. In
// browse state the current row is removed.
void TfrmRegistroEtiqueta::btnProdExcluirClick()
{
    if (memItem.state() != qv::MemTable::State::Browse) {
        memItem.cancel();
        return;
    }
    if (!memItem.isEmpty()) memItem.remove();
}

void TfrmRegistroEtiqueta::btnApagarTodosClick()
{
    // Each pass either cancels a pending edit, which brings the next pass to a removal, or removes
    // a row, so the loop ends with an empty table.
    memItem.first();
    while (!memItem.isEmpty()) btnProdExcluirClick();
}

void TfrmRegistroEtiqueta::btnImprimirClick() { Imprimir(); }

void TfrmRegistroEtiqueta::btnFecharClick() { close(); }

// Takes the margins and the type as they stand on the screen and uses the same three values for
// the stored settings and for the session's copy. The report receives the type and the live
// memItem, not a copy of it.
void TfrmRegistroEtiqueta::Imprimir()
{
    const std::string superior = edtMargemSuperior->text().toStdString();
    const std::string esquerda = edtMargemEsquerda->text().toStdString();
    const std::string tipo = cbxTipo->currentText().toStdString();
    // The settings are kept before anything prints.
    DmConfiguracao->SetarConfiguracao("EtiquetaMargemSuperior", superior);
    DmConfiguracao->SetarConfiguracao("EtiquetaMargemEsquerda", esquerda);
    DmConfiguracao->SetarConfiguracao("TipoEtiqueta", tipo);
    // A refused save has had the module's message; these labels print with the margins typed,
    // and the session keeps them until the next login.
    DmConfiguracao->Atualizar();
    if (TConfigG* c = GetConfig()) {
        c->EtiquetaMargemSuperior = superior;
        c->EtiquetaMargemEsquerda = esquerda;
        c->TipoEtiqueta = tipo;
    }
    TRelatorio relatorio(new TDmRelatorio);
    relatorio.Etiqueta_Produto(tipo, &memItem);
}

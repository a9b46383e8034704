/*
 * Lists and edits products. The constructor builds the tabs, points the bind sources at the data
 * module's tables and applies the edition's rules; the base grid screen then works through the
 * overrides here. Opening a record loads its tax rules, pictures, complements and suppliers,
 * leaving certain inputs normalises prices or checks codes, ValidarGravacao returns the text that
 * refuses a save, and gravar stores the product before its pictures and lines. Loading, checking
 * and saving share the product row and the current rows of the two tax rule tables. Tax look-ups
 * and some side buttons run implementations registered from outside.
 */
#include "uFrmProduto.h"

#include "uFuncoesApoioSistema.h"
#include "decimal.h"

#include "uValidadorValor.h"
#include "uCensoImplementacoes.h"
#include "uDialogoArquivo.h"
#include "uCamposTela.h"

#include "registros_fiscais.h"
#include "uLoading.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <functional>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <mutex>

#include "atomic_file.h"
#include "base64.h"
#include "image_header.h"
#include "text.h"
#include "uBindSource.h"
#include "uConfigG.h"
#include "uDefinirCampoMemTable.h"
#include "uExibirMensagem.h"
#include "uFrmKitProduto.h"
#include "uFrmListaCompra.h"
#include "uFrmProdutoPromocao.h"
#include "uFrmProdutoSerie.h"
#include "uFrmTabelaProduto.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uImplementacaoInstalada.h"
#include "uListViewPadrao.h"
#include "uMemTableModel.h"
#include "uRegistroEstoqueSelecao.h"
#include "uSeletorTabela.h"

namespace {

// ---------------------------------------------------------------- the tax registrations' default

class TDadosFiscaisIndisponiveis : public IDadosFiscaisProduto {
public:
    // These answers stand in until an implementation is installed with DefinirDadosFiscaisProduto.
    // The rule lists then stay empty, and a product that carries an NCM or CEST is refused as not
    // registered, unless the configuration permits products without tax data.
    bool BuscarTributacoes(const std::string&, const std::string&, qv::MemTable&) override { return false; }
    bool BuscarTributacoesIBS(qv::MemTable&) override { return false; }
    bool NcmCadastrado(const std::string&) override { return false; }
    bool CestCadastrado(const std::string&) override { return false; }
    bool CstValidoRegime(const std::string&) override { return false; }
    bool SelecionarNcm(QWidget*, std::string&) override { return indisponivel("NCM"); }
    bool SelecionarCest(QWidget*, const std::string&, std::string&) override { return indisponivel("CEST"); }

private:
    // Returns false like a cancelled pick, so the NCM and CEST buttons leave the record as it was
    // after the message.
    static bool indisponivel(const std::string& qual)
    {
        TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uFrmProduto"),
                                "Alerta#A pesquisa de <S1> ainda não está disponível nesta versão.", {qual});
        return false;
    }
};

TImplementacaoInstalada<IDadosFiscaisProduto, TDadosFiscaisIndisponiveis>& dadosFiscais()
{
    // A static local is created at its first use, so code that installs an implementation while
    // other static objects are still being built finds the holder ready.
    static TImplementacaoInstalada<IDadosFiscaisProduto, TDadosFiscaisIndisponiveis> d;
    return d;
}

std::mutex& travaBotoes()
{
    static std::mutex m;
    return m;
}
std::map<std::string, TAcaoBotaoProduto>& acoesBotoes()
{
    // Both users of this map, acaoBotao and RegistrarBotaoProduto, take travaBotoes first; new
    // code that touches it must do the same.
    static std::map<std::string, TAcaoBotaoProduto> m;
    return m;
}
TAcaoBotaoProduto acaoBotao(const std::string& nome)
{
    // The action is returned as a copy and the lock ends with this function, so the action runs
    // unlocked. An action that itself registers a button would otherwise block on the same mutex.
    // An unknown name gives an empty action, which tests as false.
    std::lock_guard g(travaBotoes());
    auto it = acoesBotoes().find(nome);
    return it == acoesBotoes().end() ? TAcaoBotaoProduto{} : it->second;
}

// The side buttons whose screen another part of the program registers, with their captions;
// "Transferir Estoque" checks the stock locations itself and then opens the registered one.
struct TBotaoRegistrado {
    // Object name of the button and at the same time its key in the registry, so
    // RegistrarBotaoProduto must be called with exactly this text.
    const char* nome;
    const char* texto;
};
const TBotaoRegistrado kBotoesRegistrados[] = {
    {"btnMovimentacao", "Movimentação"},
    {"btnAjusteEstoque", "Ajuste de Estoque"},
    {"btnImportarPlanilha", "Importar Planilha"},
    {"btnImportarXmlProduto", "Importar Xml Produto"},
    {"btnExportarBalanca", "Exportar Balança"},
    {"btnXmlPrecoSugerido", "XML Preço Sugerido"},
    {"btnSincronizacaoIntegracao", "Sincronizar Integração"},
};

// The start-up check of installed implementations asks for each of them.
[[maybe_unused]] const bool kCensoBotoes = RegistrarGanchosPorNome(
    "RegistrarBotaoProduto",
    [] {
        // The transfer button is missing from the table because the screen builds it as one of its
        // own, yet its last step is a registered action, so it is added to the check by hand.
        std::vector<std::string> nomes{"btnTransferirEstoque"};
        for (const TBotaoRegistrado& b : kBotoesRegistrados) nomes.emplace_back(b.nome);
        return nomes;
    }(),
    [](const std::string& nome) { return static_cast<bool>(acaoBotao(nome)); });

// The position in this list is the combo's index and the input of tipoProdutoDoItem, so a new
// entry must be added to both. The whole text is stored in TipoItemSped and searched for when a
// record opens; a reworded entry would no longer match the products saved with the earlier
// wording.
const char* const kTiposItemSped[] = {"",
                                      "00 - Mercadoria para Revenda (Venda)",
                                      "01 - Matéria-Prima (Matéria Prima)",
                                      "02 - Embalagem (Consumo)",
                                      "03 - Produto em Processo (Outros)",
                                      "04 - Produto Acabado (Venda)",
                                      "05 - Subproduto (Outros)",
                                      "06 - Produto Intermediário (Outros)",
                                      "07 - Material Uso e Consumo (Consumo)",
                                      "08 - Ativo Imobilizado (Outros)",
                                      "09 - Serviços (Consumo)",
                                      "10 - Outros insumos (Consumo)",
                                      "99 - Outras (Outros)"};

// The product kind of an item type's position.
std::string tipoProdutoDoItem(int indice)
{
    // Index 2, "01 - Matéria-Prima", gives "Matéria Prima", and index 10, "09 - Serviços", gives
    // "Consumo". The blank item 0 falls to "Venda". The results must be spelled like the items of
    // cbxTipoProduto, because AplicarTipoItem looks them up there by text.
    switch (indice) {
    case 1: case 5: return "Venda";
    case 2: return "Matéria Prima";
    case 3: case 8: case 10: case 11: return "Consumo";
    case 4: case 6: case 7: case 9: case 12: return "Outros";
    default: return "Venda";
    }
}

// Returns the frame, which the caller still has to add to its own layout, and hands back through
// grade the empty grid inside it for the inputs.
QFrame* grupo(QWidget* pai, const char* nome, const QString& titulo, QGridLayout*& grade)
{
    auto* g = new QFrame(pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(g);
    v->setContentsMargins(6, 4, 6, 4);
    if (!titulo.isEmpty()) {
        auto* l = new QLabel(titulo, g);
        l->setStyleSheet(QStringLiteral("font-weight:bold;"));
        v->addWidget(l);
    }
    auto* corpo = new QWidget(g);
    grade = new QGridLayout(corpo);
    grade->setContentsMargins(0, 0, 0, 0);
    v->addWidget(corpo);
    return g;
}

// Inputs laid out in rows of `colunas` label/input pairs.
struct TGrade {
    QGridLayout* g;
    int colunas;
    int n = 0;
    QLabel* ultimoRotulo = nullptr;
    // Places a label and its input in the next free pair of cells and returns the input with its
    // own type, so creation and assignment fit in one line. With three pairs to a row, the fifth
    // input (n = 4) goes to row 1, its label in column 2 and the input in column 3.
    template <class W> W* add(W* w, const QString& rotulo, const char* nome)
    {
        w->setObjectName(QString::fromLatin1(nome));
        ultimoRotulo = new QLabel(rotulo, w->parentWidget());
        // aplicarEdicao finds the label of an input it hides by this name, "lbl_" followed by the
        // input's object name.
        ultimoRotulo->setObjectName(QStringLiteral("lbl_") + QString::fromLatin1(nome));
        const int linha = n / colunas, col = (n % colunas) * 2;
        g->addWidget(ultimoRotulo, linha, col);
        g->addWidget(w, linha, col + 1);
        ++n;
        return w;
    }
};

QLineEdit* edt(QWidget* pai) { return new QLineEdit(pai); }

// A required input and the name its message gives it.
void obrigatorio(QWidget* w, const char* nome)
{
    // Tag 1 marks an input as required and 0 lifts that. SelecionarTributacao changes the tag of
    // the NCM as the chosen rule changes, and ValidarGravacao reads the tag of the rule combo.
    SetTag(w, 1);
    SetHint(w, QString::fromUtf8(nome));
}
QLineEdit* edtLeitura(QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    SomenteLeitura(e);
    return e;
}
QComboBox* cbx(QWidget* pai, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->addItems(itens);
    return c;
}

// Amount inputs take only digits and "," (the balance figures also "-"); a pasted amount keeps
// its value without its thousands full stops.
void somenteValor(QLineEdit* e, bool negativo = false)
{
    e->setValidator(new TValidadorValor(e, negativo));
}

std::string aparado(const QString& s) { return qv::trim(s.toStdString()); }

std::int64_t inteiroTexto(const std::string& s)
{
    try {
        // stoll skips leading blanks and stops at the first character that is no digit, so "12 "
        // gives 12. An empty text or one without a number throws, as does a number too large, and
        // all of these end as 0.
        return std::stoll(qv::trim(s));
    } catch (...) {
        return 0;   // no number typed reads as no key, as an empty input does
    }
}

QWidget* rolavel(QTabWidget* tbc, const QString& titulo, const char* nome, QWidget*& conteudo)
{
    auto* sc = new QScrollArea(tbc);
    sc->setWidgetResizable(true);
    sc->setFrameShape(QFrame::NoFrame);
    conteudo = new QWidget();
    conteudo->setObjectName(QString::fromLatin1(nome));
    // The scroll area puts the content inside its viewport, so the tab page is two parents above
    // the content returned here. aplicarEdicao depends on those two steps when it hides a tab.
    sc->setWidget(conteudo);
    tbc->addTab(sc, titulo);
    return conteudo;
}

} // namespace

void DefinirDadosFiscaisProduto(std::shared_ptr<IDadosFiscaisProduto> dados) { dadosFiscais().Definir(std::move(dados)); }

void RegistrarBotaoProduto(const std::string& botao, TAcaoBotaoProduto acao)
{
    // Registering an empty action removes the button's entry. aplicarEdicao reads the registry
    // when it runs, so a button registered after that stays hidden until it runs again, although a
    // click looks the action up afresh.
    std::lock_guard g(travaBotoes());
    if (acao) acoesBotoes()[botao] = std::move(acao);
    else acoesBotoes().erase(botao);
}

// ================================================================ construction

TfrmProduto::TfrmProduto(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmProduto"));
    setWindowTitle(QStringLiteral("Produtos"));
    ApresentarTitulo(QStringLiteral("Cadastro Produtos"));
    DmProduto = std::make_unique<TDmProduto>();
    // The duplicate check of bar codes searches through a module of its own, because a search
    // replaces the rows of the table it fills, and in DmProduto that table holds the product being
    // edited.
    DmProdutoValidaCodigoBarras = std::make_unique<TDmProduto>();
    bdsPadraoAux2 = new TBindSource(this);
    FTributacoes = std::make_unique<qv::MemTable>();
    FTributacoesIBS = std::make_unique<qv::MemTable>();
    std::vector<std::string> msgs;
    // The fields must be defined before the tables are opened. The numbers 26 and 159 return in
    // VincularCampos, which binds the inputs of these same two tables; the pairs have to stay
    // equal.
    DefinirCampoMemTable(26, *FTributacoes, msgs);
    DefinirCampoMemTable(159, *FTributacoesIBS, msgs);
    FTributacoes->open();
    FTributacoesIBS->open();

    auto* v = new QVBoxLayout(AreaEdicao());
    v->setContentsMargins(0, 0, 0, 0);
    tbcDados = new QTabWidget(AreaEdicao());
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    v->addWidget(tbcDados);
    montarDados();
    montarTributario();
    montarEcommerce();
    montarFornecedores();

    // Stock location of the list, above it.
    auto* faixa = new QWidget(lytPrincipal);
    faixa->setObjectName(QStringLiteral("lytEstoqueConsulta"));
    auto* hf = new QHBoxLayout(faixa);
    hf->setContentsMargins(4, 0, 4, 0);
    cbxEstoqueConsulta = new QComboBox(faixa);
    cbxEstoqueConsulta->setObjectName(QStringLiteral("cbxEstoqueConsulta"));
    cbxEstoqueConsulta->setMinimumWidth(220);
    lblEstoqueConsulta = new QLabel(faixa);
    lblEstoqueConsulta->setObjectName(QStringLiteral("lblEstoqueConsulta"));
    hf->addWidget(cbxEstoqueConsulta);
    hf->addWidget(lblEstoqueConsulta);
    hf->addStretch();
    lytPrincipalLayout->insertWidget(lytPrincipalLayout->indexOf(pnlPesquisa) + 1, faixa);
    cbxEstoqueConsulta->installEventFilter(this);
    // This signal also fires while the list is being filled, not just on the user's choice;
    // cbxEstoqueConsultaChange tells the two apart with FCarregandoEstoque.
    connect(cbxEstoqueConsulta, &QComboBox::currentIndexChanged, this,
            [this](int) { Executar(nullptr, [this] { cbxEstoqueConsultaChange(); }); });

    // Total stock overlay.
    rtgEstoqueTotal = new QFrame(lytPrincipal);
    rtgEstoqueTotal->setObjectName(QStringLiteral("rtgEstoqueTotal"));
    rtgEstoqueTotal->setStyleSheet(QStringLiteral("QFrame#rtgEstoqueTotal{background:white;border:2px solid #FFD700;}"));
    auto* ve = new QVBoxLayout(rtgEstoqueTotal);
    lblQuantidadeEstoqueTotal = new QLabel(rtgEstoqueTotal);
    lblQuantidadeEstoqueTotal->setObjectName(QStringLiteral("lblQuantidadeEstoqueTotal"));
    lvwEstoqueTotal = new QTableView(rtgEstoqueTotal);
    lvwEstoqueTotal->setObjectName(QStringLiteral("lvwEstoqueTotal"));
    btnFecharEstoqueTotal = CriarBotaoComando(rtgEstoqueTotal, "btnFecharEstoqueTotal", "lblbtnFecharEstoqueTotal", "Fechar");
    ve->addWidget(lblQuantidadeEstoqueTotal);
    ve->addWidget(lvwEstoqueTotal);
    ve->addWidget(btnFecharEstoqueTotal.rtg);
    // The overlay belongs to no layout and floats over the list at a fixed place, which is why
    // btnEstoqueTotalClick also has to raise it above its siblings.
    rtgEstoqueTotal->setGeometry(40, 60, 520, 320);
    rtgEstoqueTotal->hide();
    connect(btnFecharEstoqueTotal.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(nullptr, [this] { btnFecharEstoqueTotalClick(); }); });

    montarBotoesLaterais();

    // Installed once, here, before the binding installs its own on the same inputs: Qt runs the
    // filter installed last first, so the bound input stores what was typed before this screen's
    // exit handlers read the record (installing this one again would put it ahead).
    for (QWidget* w : {static_cast<QWidget*>(edtCusto), static_cast<QWidget*>(edtVenda),
                       static_cast<QWidget*>(edtPrecoPromocao), static_cast<QWidget*>(edtComissao),
                       static_cast<QWidget*>(edtCodigoBarras), static_cast<QWidget*>(edtEstoque_Minimo),
                       static_cast<QWidget*>(edtEspecificacaoGeral), static_cast<QWidget*>(edtProduto_Ref_Substituto),
                       static_cast<QWidget*>(cbxTributacao), static_cast<QWidget*>(cbxTributacaoIBS)})
        w->installEventFilter(this);

    // Set first, because the list's search address built below by definirRecursoEstoque contains
    // this reference.
    DmProduto->SetEstoqueReferencia(1);
    Configurar(DmProduto.get(), TDmProduto::kTabelaProduto, 1, "Produto/excluido=false&", "Produto", true, true, true,
               tbcDados);
    // Comes after Configurar, which was given the address without a stock location; this call
    // replaces it with the one that names the stock.
    definirRecursoEstoque();
    AtivarPaginacao(50);
    // The bind sources only point at these tables, which belong to this screen or its data module.
    // The destructor detaches them for that reason.
    bdsPadraoAux->SetDataSet(FTributacoes.get());
    bdsPadraoAux2->SetDataSet(FTributacoesIBS.get());
    bdsPadraoA->SetDataSet(Imagens());
    bdsPadraoB->SetDataSet(Complementos());
    bdsPadraoC->SetDataSet(DmProduto->RTabela(8, TDmProduto::kTabelaEstoqueBases, false));
    bdsPadraoD->SetDataSet(Fornecedores());
    definirGridPadraoTGrid(TDmProduto::kTabelaComplemento, lvwProdutoComplemento, bdsPadraoB);
    definirGridPadraoTGrid(TDmProduto::kTabelaEstoqueBases, lvwEstoqueTotal, bdsPadraoC);
    definirGridPadraoTGrid(TDmProduto::kTabelaFornecedor, lvwProdutoFornecedor, bdsPadraoD);
    CarregarFiltros("Produto", false, false);

    if (const TConfigG* c = GetConfig(); c && qv::toUpperAscii(qv::trim(c->PermitirProdutoSemDadosFiscais)) == "S") {
        // These tags undo what obrigatorio set while the tabs were built, so this block must stay
        // after the montar calls. SelecionarTributacao applies the same setting again at each
        // change of rule.
        SetTag(edtNcm, 0);
        SetTag(cbxTributacao, 0);
        SetTag(cbxTributacaoIBS, 0);
    }
    aplicarEdicao();
}

TfrmProduto::~TfrmProduto()
{
    // The tables are destroyed with this class's members, before the base class and the child
    // objects of the window. The bind sources live longer, so without this step they would still
    // point at tables that no longer exist.
    for (TBindSource* b : {bdsPadrao, bdsPadraoAux, bdsPadraoA, bdsPadraoB, bdsPadraoC, bdsPadraoD, bdsPadraoAux2})
        b->SetDataSet(nullptr);
}

void TfrmProduto::montarDados()
{
    QWidget* p = nullptr;
    rolavel(tbcDados, QStringLiteral("Dados"), "tbiDados", p);
    tbiDados = p;
    auto* v = new QVBoxLayout(p);
    auto* corpo = new QWidget(p);
    TGrade g{new QGridLayout(corpo), 3};
    cbxStatus = g.add(cbx(corpo, {"Ativo", "Inativo"}), "Status", "cbxStatus");
    obrigatorio(cbxStatus, "Status");
    edtReferencia = g.add(edtLeitura(corpo), "Código", "edtReferencia");
    edtDataCadastro = g.add(edtLeitura(corpo), "Data Cadastro", "edtDataCadastro");
    edtDescricao = g.add(edt(corpo), "Descrição *", "edtDescricao");
    obrigatorio(edtDescricao, "Descrição");
    edtUnidade = g.add(edt(corpo), "Unidade *", "edtUnidade");
    obrigatorio(edtUnidade, "Unidade");
    edtCodigoBarras = g.add(edt(corpo), "Código de Barras", "edtCodigoBarras");
    edtEan = g.add(edt(corpo), "EAN NFe", "edtEan");
    edtEan_Tributado = g.add(edt(corpo), "EAN Trib NFe", "edtEan_Tributado");
    edtCusto = g.add(edt(corpo), "Custo *", "edtCusto");
    obrigatorio(edtCusto, "Custo");
    edtVenda = g.add(edt(corpo), "Venda *", "edtVenda");
    obrigatorio(edtVenda, "Venda");
    edtMargemPreco = g.add(edtLeitura(corpo), "Margem Preço/Custo %", "edtMargemPreco");
    edtPrecoPromocao = g.add(edt(corpo), "Preço Promoção", "edtPrecoPromocao");
    cbxTipoProduto = g.add(cbx(corpo, {"", "Venda", "Complemento", "Matéria Prima", "Consumo", "Outros"}), "Tipo Produto",
                           "cbxTipoProduto");
    QStringList tipos;
    for (const char* t : kTiposItemSped) tipos << QString::fromUtf8(t);
    // Filled from kTiposItemSped in order, which makes the combo's index usable as an index into
    // that list.
    cbxTipoItemSped = g.add(cbx(corpo, tipos), "Tipo Item SPED *", "cbxTipoItemSped");
    obrigatorio(cbxTipoItemSped, "Tipo Item SPED");
    edtDiasValidade = g.add(edt(corpo), "Dias Validade", "edtDiasValidade");
    edtEstoque_Minimo = g.add(edt(corpo), "Estoque Mínimo", "edtEstoque_Minimo");
    edtComissao = g.add(edt(corpo), "Comissão %", "edtComissao");
    cbxPossuiNumeroSerie = g.add(cbx(corpo, {"Sim", "Não"}), "Possui Número Série", "cbxPossuiNumeroSerie");
    edtPrateleira = g.add(edt(corpo), "Prateleira", "edtPrateleira");
    edtEstoque = g.add(edtLeitura(corpo), "Estoque", "edtEstoque");
    edtEstoque->setToolTip(QStringLiteral("O estoque é lançado em \"Ajuste de Estoque\"."));
    edtEstoque_Inventario = g.add(edtLeitura(corpo), "Estoque Inventário", "edtEstoque_Inventario");
    edtData_Inventario = g.add(edtLeitura(corpo), "Data Inventário", "edtData_Inventario");
    edtCustoUltimaCompra = g.add(edtLeitura(corpo), "Custo Última Compra", "edtCustoUltimaCompra");
    edtCustoMedio = g.add(edtLeitura(corpo), "Custo Médio", "edtCustoMedio");
    edtUltimoReajustePreco = g.add(edtLeitura(corpo), "Último Reajuste Preço", "edtUltimoReajustePreco");
    edtUltimoReajusteCusto = g.add(edtLeitura(corpo), "Último Reajuste Custo", "edtUltimoReajusteCusto");
    for (QLineEdit* e : {edtCusto, edtVenda, edtPrecoPromocao, edtComissao}) somenteValor(e);
    // The required prices got their hint from obrigatorio. These two are optional but need one as
    // well, since the messages about negative amounts name the input by its hint.
    SetHint(edtPrecoPromocao, QStringLiteral("Preço Promoção"));
    SetHint(edtComissao, QStringLiteral("Comissão"));
    // The minimum stock is the one amount on this tab that accepts a minus sign, and it is
    // accordingly absent from CamposValor.
    somenteValor(edtEstoque_Minimo, true);
    v->addWidget(corpo);

    QGridLayout* gg = nullptr;
    grpPrecoSugerido = grupo(p, "grpPrecoSugerido", QStringLiteral("Preço Sugerido (XML)"), gg);
    TGrade gs{gg, 2};
    edtPrecoSugerido = gs.add(edt(grpPrecoSugerido), "Preço Sugerido", "edtPrecoSugerido");
    somenteValor(edtPrecoSugerido);
    edtInicioVigenciaPrecoSugerido = gs.add(edt(grpPrecoSugerido), "Início Vigência", "edtInicioVigenciaPrecoSugerido");
    edtFimVigenciaPrecoSugerido = gs.add(edt(grpPrecoSugerido), "Fim Vigência", "edtFimVigenciaPrecoSugerido");
    edtEspecificacaoGeral = gs.add(edt(grpPrecoSugerido), "Especificação Geral", "edtEspecificacaoGeral");
    v->addWidget(grpPrecoSugerido);

    grpComposicao = grupo(p, "grpComposicao", QStringLiteral("Composição (Baixa de Estoque)"), gg);
    TGrade gc{gg, 3};
    edtProduto_Ref_Substituto = gc.add(edt(grpComposicao), "Produto", "edtProduto_Ref_Substituto");
    edtProduto_Ref_Substituto->setMaxLength(10);
    edtProduto_Ref_Substituto->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+]*")), edtProduto_Ref_Substituto));
    edtQuantidade_Substituto = gc.add(edt(grpComposicao), "Quantidade", "edtQuantidade_Substituto");
    somenteValor(edtQuantidade_Substituto);
    edtDescricao_Substituto = gc.add(edtLeitura(grpComposicao), "Descrição", "edtDescricao_Substituto");
    auto bc = CriarBotaoComando(grpComposicao, "btnProduto_Ref_Substituto", "lblbtnProduto_Ref_Substituto", "...");
    AjustarBotaoComando(bc.rtg, true, 32);
    // The three inputs fill row 0 of a grid with three pairs to a row, so the button takes the
    // first cell of row 1.
    gg->addWidget(bc.rtg, 1, 0);
    connect(bc.lbl, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [this] { btnProduto_Ref_SubstitutoClick(); }); });
    v->addWidget(grpComposicao);
    lblComposicao = new QLabel(QStringLiteral("Composição"), p);
    lblComposicao->setObjectName(QStringLiteral("lblComposicao"));
    edtComposicao = new QLineEdit(p);
    edtComposicao->setObjectName(QStringLiteral("edtComposicao"));
    v->addWidget(lblComposicao);
    v->addWidget(edtComposicao);

    grpComplementos = grupo(p, "grpComplementos", QStringLiteral("Complementos"), gg);
    lvwProdutoComplemento = new QTableView(grpComplementos);
    lvwProdutoComplemento->setObjectName(QStringLiteral("lvwProdutoComplemento"));
    lvwProdutoComplemento->setMinimumHeight(110);
    gg->addWidget(lvwProdutoComplemento, 0, 0, 1, 3);
    btnInserirComplemento = CriarBotaoComando(grpComplementos, "btnInserirComplemento", "lblbtnInserirComplemento", "Inserir");
    btnExcluirComplemento = CriarBotaoComando(grpComplementos, "btnExcluirComplemento", "lblbtnExcluirComplemento", "Excluir");
    gg->addWidget(btnInserirComplemento.rtg, 1, 0);
    gg->addWidget(btnExcluirComplemento.rtg, 1, 1);
    connect(btnInserirComplemento.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnInserirComplemento.lbl, [this] { btnInserirComplementoClick(); }); });
    connect(btnExcluirComplemento.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnExcluirComplemento.lbl, [this] { btnExcluirComplementoClick(); }); });
    v->addWidget(grpComplementos);

    grpPontos = grupo(p, "grpPontos", QStringLiteral("Configuração de Pontuação deste Produto"), gg);
    TGrade gp{gg, 3};
    chkconsiderar_pontos_padrao = gp.add(new QCheckBox(QStringLiteral("Considerar pontos padrão"), grpPontos), "",
                                         "chkconsiderar_pontos_padrao");
    edtPontos_Credito = gp.add(edt(grpPontos), "Pontos Crédito", "edtPontos_Credito");
    // The label made by the last add is kept, because atualizarPontos greys it together with its
    // input. The next add overwrites ultimoRotulo, so it must be read right here.
    lblPontos_Credito = gp.ultimoRotulo;
    lblPontos_Credito->setObjectName(QStringLiteral("lblPontos_Credito"));
    edtPontos_Debito = gp.add(edt(grpPontos), "Pontos Débito", "edtPontos_Debito");
    lblPontos_Debito = gp.ultimoRotulo;
    lblPontos_Debito->setObjectName(QStringLiteral("lblPontos_Debito"));
    // The clicked signal comes from the user's click and not from setChecked, so showing another
    // record does not write the tick back into the row.
    connect(chkconsiderar_pontos_padrao, &QCheckBox::clicked, this,
            [this] { Executar(nullptr, [this] { chkconsiderar_pontos_padraoClick(); }); });
    v->addWidget(grpPontos);
    v->addStretch();
    // Likewise, activated reports a choice made by the user, while the currentIndex changes made
    // when a record opens do not reach this handler.
    connect(cbxTipoItemSped, &QComboBox::activated, this, [this](int) { Executar(nullptr, [this] { cbxTipoItemSpedChange(); }); });
}

void TfrmProduto::montarTributario()
{
    QWidget* p = nullptr;
    rolavel(tbcDados, QStringLiteral("Tributário"), "tbiTributario", p);
    tbiTributario = p;
    auto* v = new QVBoxLayout(p);
    auto* corpo = new QWidget(p);
    auto* gl = new QGridLayout(corpo);
    TGrade g{gl, 2};
    cbxTributacao = g.add(new QComboBox(corpo), "Tributação *", "cbxTributacao");
    obrigatorio(cbxTributacao, "Tributação");
    cbxTributacaoIBS = g.add(new QComboBox(corpo), "Tributação IBS/CBS", "cbxTributacaoIBS");
    edtNcm = g.add(edt(corpo), "NCM", "edtNcm");
    SomenteDigitos(edtNcm, 8);
    obrigatorio(edtNcm, "NCM");
    // the "*" of a required NCM beside its caption, before the input (not after CEST's)
    QLabel* rotuloNcm = g.ultimoRotulo;
    lblNcmObrigatorio = new QLabel(QStringLiteral("*"), corpo);
    lblNcmObrigatorio->setObjectName(QStringLiteral("lblNcmObrigatorio"));
    // The NCM is the third input of a grid with two pairs to a row, so its label stands in row 1,
    // column 0. It is taken out and put back aligned left, which leaves room for the star at the
    // right of the same cell; SelecionarTributacao shows or hides that star.
    gl->removeWidget(rotuloNcm);
    gl->addWidget(rotuloNcm, 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
    gl->addWidget(lblNcmObrigatorio, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    edtCest = g.add(edt(corpo), "CEST", "edtCest");
    SomenteDigitos(edtCest, 7);
    edtRegistroMapa = g.add(edt(corpo), "Registro MAPA", "edtRegistroMapa");
    btnTributarioNcm = CriarBotaoComando(corpo, "btnTributarioNcm", "lblbtnTributarioNcm", "NCM...");
    btnTributarioCest = CriarBotaoComando(corpo, "btnTributarioCest", "lblbtnTributarioCest", "CEST...");
    // Five inputs in two pairs to a row occupy rows 0 to 2, so row 4 is free for the buttons. More
    // inputs in this grid would need the buttons moved down.
    gl->addWidget(btnTributarioNcm.rtg, 4, 0);
    gl->addWidget(btnTributarioCest.rtg, 4, 1);
    connect(btnTributarioNcm.lbl, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [this] { btnTributarioNcmClick(); }); });
    connect(btnTributarioCest.lbl, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [this] { btnTributarioCestClick(); }); });
    connect(cbxTributacao, &QComboBox::currentIndexChanged, this, [this](int) {
        // CarregarTributacoes empties and refills both combos, and each step can change the index.
        // Without the flag every such change would run the selection against a half-filled list;
        // the loader calls it once itself at the end.
        if (!FCarregandoTributacao) Executar(nullptr, [this] { SelecionarTributacao(); });
    });
    connect(cbxTributacaoIBS, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!FCarregandoTributacao) Executar(nullptr, [this] { SelecionarTributacao(); });
    });
    v->addWidget(corpo);

    QGridLayout* gg = nullptr;
    auto* st = grupo(p, "grpSTRetida", QStringLiteral("Dados de ST Retida por Un"), gg);
    TGrade gs{gg, 4};
    edtBC_ST_Ret = gs.add(edt(st), "Base ST por Un", "edtBC_ST_Ret");
    edtICMS_ST_Ret = gs.add(edt(st), "ICMS ST por Un", "edtICMS_ST_Ret");
    edtAliq_ST_Ret = gs.add(edt(st), "Alíq. ST", "edtAliq_ST_Ret");
    edtICMS_Substituto = gs.add(edt(st), "ICMS por Un", "edtICMS_Substituto");
    edtBC_FCP_ST_Ret = gs.add(edt(st), "Base FCP ST", "edtBC_FCP_ST_Ret");
    edtFCP_ST_Ret = gs.add(edt(st), "FCP ST", "edtFCP_ST_Ret");
    edtAliq_FCP_ST_Ret = gs.add(edt(st), "Alíq. FCP ST", "edtAliq_FCP_ST_Ret");
    edtICMS_Efetivo = gs.add(edt(st), "ICMS Efetivo", "edtICMS_Efetivo");
    v->addWidget(st);

    auto* anp = grupo(p, "grpANP", QStringLiteral("Dados ANP"), gg);
    TGrade ga{gg, 3};
    edtCodigo_Anp = ga.add(edt(anp), "Código ANP", "edtCodigo_Anp");
    SomenteDigitos(edtCodigo_Anp, 9);
    edtpercentual_GLP_Petroleo = ga.add(edt(anp), "% Derivado de Petroleo", "edtpercentual_GLP_Petroleo");
    edtpercentual_GLP_GN_Nacional = ga.add(edt(anp), "% de GÁS Natural Nacional", "edtpercentual_GLP_GN_Nacional");
    edtpercentual_GLP_GN_Importado = ga.add(edt(anp), "% de GÁS Natural Importado", "edtpercentual_GLP_GN_Importado");
    edtvalor_KG_GLP = ga.add(edt(anp), "Valor por Kg (s/ICMS)", "edtvalor_KG_GLP");
    v->addWidget(anp);

    auto* med = grupo(p, "grpMedicamento", QStringLiteral("Medicamento"), gg);
    TGrade gm{gg, 3};
    chkMedicamento = gm.add(new QCheckBox(QStringLiteral("Medicamento"), med), "", "chkMedicamento");
    cbxTipoMedicamento = gm.add(cbx(med, {"", "0 - Similar", "1 - Genérico", "2 - Ético ou de Marca"}), "Tipo",
                                "cbxTipoMedicamento");
    edtCodigoAnvisa = gm.add(edt(med), "Código Anvisa", "edtCodigoAnvisa");
    edtCodigoAnvisa->setMaxLength(13);
    cbxRefBaseCalculoSTMedicamento = gm.add(
        cbx(med, {"", "0- Base de cálculo referente ao preço tabelado ou preço máximo sugerido",
                  "1- Base cálculo - Margem de valor agregado", "2- Base de cálculo referente à Lista Negativa",
                  "3- Base de cálculo referente à Lista Positiva", "4- Base de cálculo referente à Lista Neutra"}),
        "Base ST", "cbxRefBaseCalculoSTMedicamento");
    edtValorTabelaMedicamento = gm.add(edt(med), "Valor Tabela", "edtValorTabelaMedicamento");
    edtPrecoMaximoConsumidor = gm.add(edt(med), "Preço Máximo Consumidor", "edtPrecoMaximoConsumidor");
    connect(chkMedicamento, &QCheckBox::clicked, this, [this] { Executar(nullptr, [this] { chkMedicamentoClick(); }); });
    v->addWidget(med);

    auto* ibs = grupo(p, "grpIBSRetido", QStringLiteral("Dados IBS / CBS Retida por Un"), gg);
    TGrade gi{gg, 2};
    edtValorUnit_IBS_MonoRet = gi.add(edt(ibs), "IBS por Un", "edtValorUnit_IBS_MonoRet");
    edtValorUnit_CBS_MonoRet = gi.add(edt(ibs), "CBS por Un", "edtValorUnit_CBS_MonoRet");
    v->addWidget(ibs);
    for (QLineEdit* e : {edtBC_ST_Ret, edtICMS_ST_Ret, edtAliq_ST_Ret, edtICMS_Substituto, edtBC_FCP_ST_Ret, edtFCP_ST_Ret,
                         edtAliq_FCP_ST_Ret, edtICMS_Efetivo, edtpercentual_GLP_Petroleo, edtpercentual_GLP_GN_Nacional,
                         edtpercentual_GLP_GN_Importado, edtvalor_KG_GLP, edtValorTabelaMedicamento,
                         edtPrecoMaximoConsumidor, edtValorUnit_IBS_MonoRet, edtValorUnit_CBS_MonoRet})
        somenteValor(e);

    // The chosen rules' figures, read-only.
    lytTributacaoProduto = grupo(p, "lytTributacaoProduto", QStringLiteral("Tributação do Produto"), gg);
    TGrade gt{gg, 4};
    const std::pair<const char*, const char*> produto[] = {
        {"edtTributarioCst_Icms", "CST ICMS"}, {"edtTributarioIcms", "ICMS"},
        {"edtTributarioCst_Icms_Nao_Contribuinte", "CST ICMS Não Contrib."}, {"edtTributarioIcms_Nao_Contribuinte", "ICMS Não Contrib."},
        {"edtTributarioCst_Ipi", "CST IPI"}, {"edtTributarioIpi", "IPI"}, {"edtTributarioMva", "MVA"},
        {"edtTributarioIcms_St", "ICMS ST"}, {"edtTributarioFcp", "FCP"}, {"edtTributarioFcp_St", "FCP ST"},
        {"edtTributarioCst_Pis_Ent", "CST PIS Ent."}, {"edtTributarioPis_Ent", "PIS Ent."},
        {"edtTributarioCst_Pis_Sai", "CST PIS Saí."}, {"edtTributarioPis_Sai", "PIS Saí."},
        {"edtTributarioCst_Cofins_Ent", "CST COFINS Ent."}, {"edtTributarioCofins_Ent", "COFINS Ent."},
        {"edtTributarioCst_Cofins_Sai", "CST COFINS Saí."}, {"edtTributarioCofins_Sai", "COFINS Saí."}};
    // The inputs are created from the table of names and captions and reached by object name
    // afterwards. The names carry the prefix that VincularCampos passes for their table, so
    // renaming one affects its binding.
    for (const auto& [nome, rotulo] : produto) gt.add(edtLeitura(lytTributacaoProduto), QString::fromUtf8(rotulo), nome);
    // The tax checks read this one input directly, so it is looked up after the loop has created
    // it.
    edtTributarioCst_Icms = lytTributacaoProduto->findChild<QLineEdit*>(QStringLiteral("edtTributarioCst_Icms"));
    v->addWidget(lytTributacaoProduto);
    lytTributacaoServico = grupo(p, "lytTributacaoServico", QStringLiteral("Tributação do Serviço"), gg);
    TGrade gv{gg, 4};
    const std::pair<const char*, const char*> servico[] = {
        {"edtTributarioIss", "ISS"}, {"edtTributarioCstPisServico", "CST PIS"}, {"edtTributarioPisServico", "PIS"},
        {"edtTributarioCstCofinsServico", "CST COFINS"}, {"edtTributarioCofinsServico", "COFINS"},
        {"edtTributarioInss", "INSS"}, {"edtTributarioIr", "IR"}, {"edtTributarioCsll", "CSLL"},
        {"edtTributarioCodigoListaServico", "Lista Serviço"}, {"edtTributarioCodigoTributacao", "Cód. Tributação"},
        {"edtTributarioNbs", "NBS"}};
    for (const auto& [nome, rotulo] : servico) gv.add(edtLeitura(lytTributacaoServico), QString::fromUtf8(rotulo), nome);
    v->addWidget(lytTributacaoServico);
    lytTributacaoIbs = grupo(p, "lytTributacaoIbs", QStringLiteral("Tributação IBS / CBS"), gg);
    TGrade gb{gg, 4};
    const std::pair<const char*, const char*> ibsCampos[] = {
        {"edtTributarioIBSClassTrib", "Class. Trib."}, {"edtTributarioIBSAliquota_CBS", "Alíq. CBS"},
        {"edtTributarioIBSReducaoBase_CBS", "Red. Base CBS"}, {"edtTributarioIBSDiferimento_CBS", "Diferimento CBS"},
        {"edtTributarioIBSAliquotaIBS_Estado", "Alíq. IBS UF"}, {"edtTributarioIBSReducaoBaseIBS_Estado", "Red. Base IBS UF"},
        {"edtTributarioIBSDiferimentoIBS_Estado", "Diferimento IBS UF"}, {"edtTributarioIBSCst_IS", "CST IS"},
        {"edtTributarioIBSAliquota_IS", "Alíq. IS"}, {"edtTributarioIBScIndOp", "Ind. Operação"}};
    for (const auto& [nome, rotulo] : ibsCampos) gb.add(edtLeitura(lytTributacaoIbs), QString::fromUtf8(rotulo), nome);
    v->addWidget(lytTributacaoIbs);
    v->addStretch();
}

void TfrmProduto::montarEcommerce()
{
    QWidget* p = nullptr;
    rolavel(tbcDados, QStringLiteral("E-commerce"), "tbiEcommerce", p);
    tbiEcommerce = p;
    auto* v = new QVBoxLayout(p);
    auto* corpo = new QWidget(p);
    auto* gl = new QGridLayout(corpo);
    TGrade g{gl, 3};
    chkapresentaECommerce = g.add(new QCheckBox(QStringLiteral("Apresenta no E-commerce"), corpo), "", "chkapresentaECommerce");
    chkproduto_Destaque = g.add(new QCheckBox(QStringLiteral("Produto Destaque"), corpo), "", "chkproduto_Destaque");
    // Read-only because the department comes from the picker: btnDepartamentoClick also records
    // that an earlier department was replaced, which typing here would bypass.
    edtDepartamento = g.add(edtLeitura(corpo), "Departamento", "edtDepartamento");
    edtMarca = g.add(edt(corpo), "Marca", "edtMarca");
    edtModelo = g.add(edt(corpo), "Modelo", "edtModelo");
    edtFormato = g.add(edt(corpo), "Formato", "edtFormato");
    edtPeso = g.add(edt(corpo), "Peso", "edtPeso");
    edtComprimento = g.add(edt(corpo), "Comprimento", "edtComprimento");
    edtLargura = g.add(edt(corpo), "Largura", "edtLargura");
    edtDiametro = g.add(edt(corpo), "Diâmetro", "edtDiametro");
    edtObs = g.add(edt(corpo), "Observação", "edtObs");
    edtInfProduto = g.add(edt(corpo), "Informações", "edtInfProduto");
    edtFichaTecnica = g.add(edt(corpo), "Ficha Técnica", "edtFichaTecnica");
    btnDepartamento = CriarBotaoComando(corpo, "btnDepartamento", "lblbtnDepartamento", "Departamento...");
    // Thirteen inputs in three pairs to a row end in row 4, so the button goes to row 5.
    gl->addWidget(btnDepartamento.rtg, 5, 0);
    connect(btnDepartamento.lbl, &TLabelClicavel::clicked, this, [this] { Executar(nullptr, [this] { btnDepartamentoClick(); }); });
    v->addWidget(corpo);
    lvwImagens = new QListWidget(p);
    lvwImagens->setObjectName(QStringLiteral("lvwImagens"));
    lvwImagens->setViewMode(QListView::IconMode);
    lvwImagens->setIconSize(QSize(160, 160));
    lvwImagens->setMinimumHeight(190);
    v->addWidget(lvwImagens);
    auto* bi = new QWidget(p);
    auto* hb = new QHBoxLayout(bi);
    btnAdicionarImagem = CriarBotaoComando(bi, "btnAdicionarImagem", "lblbtnAdicionarImagem", "Adicionar Imagem");
    btnExcluirImagem = CriarBotaoComando(bi, "btnExcluirImagem", "lblbtnExcluirImagem", "Excluir Imagem");
    AjustarBotaoComando(btnAdicionarImagem.rtg, true, 130);
    AjustarBotaoComando(btnExcluirImagem.rtg, true, 130);
    hb->addWidget(btnAdicionarImagem.rtg);
    hb->addWidget(btnExcluirImagem.rtg);
    hb->addStretch();
    v->addWidget(bi);
    v->addStretch();
    connect(btnAdicionarImagem.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnAdicionarImagem.lbl, [this] { btnAdicionarImagemClick(); }); });
    connect(btnExcluirImagem.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnExcluirImagem.lbl, [this] { btnExcluirImagemClick(); }); });
}

void TfrmProduto::montarFornecedores()
{
    QWidget* p = nullptr;
    rolavel(tbcDados, QStringLiteral("Fornecedores"), "tbiFornecedores", p);
    tbiFornecedores = p;
    auto* v = new QVBoxLayout(p);
    lvwProdutoFornecedor = new QTableView(p);
    lvwProdutoFornecedor->setObjectName(QStringLiteral("lvwProdutoFornecedor"));
    v->addWidget(lvwProdutoFornecedor);
    auto* bi = new QWidget(p);
    auto* hb = new QHBoxLayout(bi);
    btnInserirFornecedor = CriarBotaoComando(bi, "btnInserirFornecedor", "lblbtnInserirFornecedor", "Inserir");
    btnExcluirFornecedor = CriarBotaoComando(bi, "btnExcluirFornecedor", "lblbtnExcluirFornecedor", "Excluir");
    hb->addWidget(btnInserirFornecedor.rtg);
    hb->addWidget(btnExcluirFornecedor.rtg);
    hb->addStretch();
    v->addWidget(bi);
    connect(btnInserirFornecedor.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnInserirFornecedor.lbl, [this] { btnInserirFornecedorClick(); }); });
    connect(btnExcluirFornecedor.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnExcluirFornecedor.lbl, [this] { btnExcluirFornecedorClick(); }); });
}

void TfrmProduto::montarBotoesLaterais()
{
    // When the panel has no vertical layout this is null: the buttons are still created, named and
    // connected, but not placed in a layout.
    auto* vc = qobject_cast<QVBoxLayout*>(pnlComandos->layout());
    struct B {
        const char* nome;
        const char* texto;
        std::function<void()> acao;   // empty: the registered screen's
    };
    std::vector<B> botoes = {
        {"btnKitProduto", "Kit Produto", [this] { AbrirLista(frmKitProduto); }},
        {"btnTabelaProduto", "Tabela Preço", [this] { AbrirLista(frmTabelaProduto); }},
        {"btnProdutoSerie", "Série", [this] { btnProdutoSerieClick(); }},
        {"btnPromocao", "Cadastro de Promoção", [this] { btnPromocaoClick(); }},
        {"btnListaCompra", "Lista Compra", [this] { AbrirLista(frmListaCompra); }},
        {"btnDuplicar", "Duplicar", [this] { btnDuplicarClick(); }},
        {"btnEstoqueTotal", "Estoque Total", [this] { btnEstoqueTotalClick(); }},
        {"btnTransferirEstoque", "Transferir Estoque", [this] { btnTransferirEstoqueClick(); }},
    };
    // The registered buttons enter with an empty action, which is what the click handler below
    // uses to tell them from the screen's own.
    for (const TBotaoRegistrado& r : kBotoesRegistrados) botoes.push_back({r.nome, r.texto, {}});
    for (const B& b : botoes) {
        const std::string nome = b.nome;
        auto cmd = CriarBotaoComando(pnlComandos, QString::fromLatin1(b.nome), QStringLiteral("lbl") + QString::fromLatin1(b.nome),
                                     QString::fromUtf8(b.texto), 0xFF16A085);
        // Inserting before the layout's last item keeps the buttons in the order of the list and
        // leaves that item at the end.
        if (vc) vc->insertWidget(vc->count() - 1, cmd.rtg);
        BotoesLaterais[nome] = cmd;
        auto acao = b.acao;
        // Name, action and label are captured by value, because the list of buttons is a local
        // that is gone by the time of a click.
        connect(cmd.lbl, &TLabelClicavel::clicked, this, [this, nome, acao, lbl = cmd.lbl] {
            Executar(lbl, [this, nome, acao] {
                if (acao) {
                    acao();
                    return;
                }
                // Looked up at the click and not when the button is built, so the action
                // registered most recently is the one that runs.
                TAcaoBotaoProduto registrada = acaoBotao(nome);
                if (!registrada) return;
                const std::int32_t ref = ProdutoSelecionado();
                if (ref > 0 || nome == "btnImportarPlanilha" || nome == "btnImportarXmlProduto" ||
                    nome == "btnExportarBalanca" || nome == "btnListaCompra" || nome == "btnTabelaProduto" ||
                    nome == "btnAjusteEstoque")
                    registrada(*this, ref);
            });
        });
    }
}

// Which side buttons show: the screen's own, registered screens, and the edition's rules.
void TfrmProduto::aplicarEdicao()
{
    const TConfigG* c = GetConfig();
    const std::string edicao = EdicaoSistema();
    const bool pm = edicao == "PM";
    const bool qv = edicao == "QV";
    const bool simples = solvantaSimples();
    const bool integracao = c && !c->OrigemIntegracaoBaseProduto.empty();
    const bool exibirSugerido = c && c->ExibirPrecoSugerido;
    auto mostrar = [&](const std::string& nome, bool sim) {
        // A name that has no button is ignored, so the rules below can list buttons without
        // checking for them.
        auto it = BotoesLaterais.find(nome);
        if (it != BotoesLaterais.end()) ExibirComando(it->second.rtg, sim, 120);
    };
    // This pass gives the buttons their starting state; the steps after it only hide. It must run
    // first, or it would show again what a rule has hidden. A registered button with no action
    // stays hidden.
    for (auto& [nome, b] : BotoesLaterais) {
        const bool proprio = nome == "btnDuplicar" || nome == "btnEstoqueTotal" || nome == "btnTransferirEstoque" ||
                             nome == "btnKitProduto" || nome == "btnTabelaProduto" || nome == "btnProdutoSerie" ||
                             nome == "btnPromocao" || nome == "btnListaCompra";
        mostrar(nome, proprio || static_cast<bool>(acaoBotao(nome)));
    }
    if (!(c && c->ExibirImportacaoXmlProduto)) mostrar("btnImportarXmlProduto", false);
    if (!exibirSugerido) mostrar("btnXmlPrecoSugerido", false);
    grpPrecoSugerido->setVisible(exibirSugerido);
    // When the products come from an integration, the buttons that create, copy or import them or
    // build lists from them are hidden here.
    if (integracao)
        for (const char* b : {"btnImportarPlanilha", "btnKitProduto", "btnTabelaProduto", "btnDuplicar", "btnListaCompra",
                              "btnSincronizacaoIntegracao", "btnImportarXmlProduto"})
            mostrar(b, false);
    const char* const quatro[] = {"btnKitProduto", "btnProdutoSerie", "btnSincronizacaoIntegracao", "btnExportarBalanca"};
    if (qv || pm || simples) {
        for (const char* b : quatro) mostrar(b, false);
        mostrar("btnXmlPrecoSugerido", false);
        grpPrecoSugerido->setVisible(false);
    }
    if (pm || simples)
        for (const char* b : {"btnListaCompra", "btnTabelaProduto", "btnXmlPrecoSugerido"}) mostrar(b, false);
    if (pm) {
        // The content widget sits in the viewport of a scroll area, and that area is the tab page,
        // hence the two parents. Hiding the tab keeps its inputs alive, so code that reads them
        // still works.
        tbcDados->setTabVisible(tbcDados->indexOf(tbiTributario->parentWidget()->parentWidget()), false);
        for (QWidget* w : std::initializer_list<QWidget*>{edtEan, edtEan_Tributado, cbxTipoItemSped, edtEstoque,
                                                          edtEstoque_Inventario, edtData_Inventario, edtEstoque_Minimo,
                                                          edtDiasValidade, grpComposicao, grpComplementos, edtComposicao,
                                                          lblComposicao}) {
            w->setVisible(false);
            // TGrade named the labels after their inputs. The group frames and edtComposicao have
            // no label of that kind, so the search returns null for them and nothing more is done.
            if (auto* r = findChild<QLabel*>(QStringLiteral("lbl_") + w->objectName())) r->setVisible(false);
        }
        // In this edition gravar sets the e-commerce flag to true at each save, so the box is
        // closed to the user. ConfigurarCamposVisualizacao closes it again whenever the state of
        // the inputs is set.
        chkapresentaECommerce->setEnabled(false);
    }
    if (simples) {
        for (const char* b : {"btnAjusteEstoque", "btnEstoqueTotal", "btnPromocao", "btnImportarXmlProduto"}) mostrar(b, false);
        grpPrecoSugerido->setVisible(false);
        tbcDados->setTabVisible(tbcDados->indexOf(tbiEcommerce->parentWidget()->parentWidget()), false);
    }
}

namespace {
std::function<QString()>& rotuloEdicao()
{
    static std::function<QString()> f;
    return f;
}
} // namespace

void DefinirRotuloEdicaoProduto(std::function<QString()> rotulo) { rotuloEdicao() = std::move(rotulo); }

namespace {
[[maybe_unused]] const bool kCenso1 = RegistrarGancho("DefinirRotuloEdicaoProduto", [] { return static_cast<bool>(rotuloEdicao()); });
} // namespace

bool TfrmProduto::solvantaSimples() const
{
    // Without a registered label function this is false. The first operand must stay first, since
    // calling an empty std::function throws.
    return rotuloEdicao() && rotuloEdicao()() == QLatin1String("Solvanta Simples");
}

bool TfrmProduto::edicaoPM() const { return EdicaoSistema() == "PM"; }

std::string TfrmProduto::texto(QLineEdit* e) const { return aparado(e->text()); }

void TfrmProduto::AtualizarDados()
{
    // The stock list is loaded only while it is empty, so a later refresh of the screen does not
    // reset the stock location the user picked.
    if (cbxEstoqueConsulta->count() == 0) CarregarEstoques();
}

// ================================================================ event filter

namespace {

// The key presses of the inputs it is installed on, handed to a function (true: taken).
class TFiltroTeclas : public QObject {
public:
    TFiltroTeclas(QObject* dono, std::function<bool(QObject*, QKeyEvent*)> f) : QObject(dono), f_(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The type is tested first, so the cast to QKeyEvent is made for key events alone; other
        // events return false and go on to the next filter.
        return e->type() == QEvent::KeyPress && f_(o, static_cast<QKeyEvent*>(e));
    }

private:
    std::function<bool(QObject*, QKeyEvent*)> f_;
};

} // namespace

bool TfrmProduto::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && (o == cbxEstoqueConsulta || o == cbxTributacao || o == cbxTributacaoIBS)) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Returning true drops the key before the combo or the base filter sees it. Only the up
        // and down arrows pass.
        if (k->key() != Qt::Key_Up && k->key() != Qt::Key_Down) return true;   // picked, never typed
    }
    if (e->type() == QEvent::KeyPress && o == edtProduto_Ref_Substituto) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The Enter key is not taken: the event goes on to the base filter, and the jump to
            // the quantity is queued. It therefore happens after whatever focus change the key
            // itself causes. The guarded pointer covers the input being destroyed before the timer
            // fires.
            QTimer::singleShot(0, edtQuantidade_Substituto, [w = QPointer<QLineEdit>(edtQuantidade_Substituto)] {
                if (w) w->setFocus();
            });
        }
    }
    // Limited to inserting and editing, because the handlers write to the product row, which must
    // stay untouched while a record is just viewed. The event is still handed to the base filter
    // afterwards.
    if (e->type() == QEvent::FocusOut && (isEmInsersao || isEmEdicao)) {
        if (o == edtCusto || o == edtVenda) Executar(nullptr, [this] { edtCustoExit(); });
        else if (o == edtCodigoBarras || o == edtEstoque_Minimo || o == edtEspecificacaoGeral)
            Executar(nullptr, [this] { ValidarCodigoBarras(); });
        else if (o == edtProduto_Ref_Substituto) Executar(nullptr, [this] { edtProduto_Ref_SubstitutoExit(); });
    }
    return TfrmGridPadrao::eventFilter(o, e);
}

// ================================================================ stock location

void TfrmProduto::definirRecursoEstoque()
{
    // Stock location 2 gives "Produto/excluido=false&&estoque_ref=2&". The address ends with "&"
    // so that further conditions can be appended straight after it.
    std::string r = "Produto/excluido=false&&estoque_ref=" + std::to_string(DmProduto->EstoqueReferencia());
    if (r.back() != '&') r += '&';
    setFResourceBusca(r);
}

void TfrmProduto::CarregarEstoques()
{
    // The flag marks index changes made by the loading itself. The small struct resets it when the
    // function is left, also by an exception; a flag stuck at true would make the combo ignore the
    // user from then on.
    FCarregandoEstoque = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FCarregandoEstoque};
    // The current reference of the data module is passed along so that it can be the one selected.
    // SetEstoqueReferencia must therefore hold the wanted stock before this function is called.
    TRegistroEstoqueSelecao::Carregar(this, cbxEstoqueConsulta, lblEstoqueConsulta, DmProduto->EstoqueReferencia(), true);
    auto it = BotoesLaterais.find("btnTransferirEstoque");
    if (it != BotoesLaterais.end())
        ExibirComando(it->second.rtg, TRegistroEstoqueSelecao::QuantidadeAtivos(cbxEstoqueConsulta) > 1, 120);
}

void TfrmProduto::cbxEstoqueConsultaChange()
{
    if (FCarregandoEstoque || !DmProduto) return;
    // Kept so that a failed search can put the stock back; otherwise the combo would name one
    // location while the list showed another.
    const std::int32_t anterior = DmProduto->EstoqueReferencia();
    try {
        DmProduto->SetEstoqueReferencia(TRegistroEstoqueSelecao::Referencia(cbxEstoqueConsulta));
        // Picking the location already in force does no search. For a new one the address is
        // rebuilt first, since the search uses it.
        if (DmProduto->EstoqueReferencia() != anterior) {
            definirRecursoEstoque();
            btnBuscarNovoClick(nullptr);
        }
    } catch (const EAbort&) {
        // An abort goes on to the caller as it is, without the restoring and the message below. It
        // has to be caught ahead of the general handler for that.
        throw;
    } catch (const std::exception& ex) {
        // The old reference is restored before CarregarEstoques runs, because that function
        // reselects the combo from it.
        DmProduto->SetEstoqueReferencia(anterior);
        definirRecursoEstoque();
        try {
            CarregarEstoques();
        } catch (...) {
            // the message below says what failed; the stock list stays as it was
            TFuncoesApoioSistema::GravarLogFalha("TfrmProduto (estoques)");
        }
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {ex.what()});
    }
}

// ================================================================ edit cycle

void TfrmProduto::VincularCampos()
{
    // The product's inputs are bound without a prefix and those of the two rule tables with one,
    // so that fields of equal name in different tables find different inputs.
    VincularCamposEdicao(TDmProduto::kTabelaProduto, "", bdsPadrao);
    VincularCamposEdicao(26, "Tributario", bdsPadraoAux);
    VincularCamposEdicao(159, "TributarioIBS", bdsPadraoAux2);
    // A money input takes no minus: say so instead of dropping it without a word. The key must be
    // seen before the binding's key handler drops it, so this watcher is installed after the
    // binding; it is an object of its own, which leaves the order of the screen's exit handlers
    // (after the binding's) as it is.
    if (!FAvisoNegativo) {
        FAvisoNegativo = new TFiltroTeclas(this, [this](QObject* o, QKeyEvent* k) {
            // Any other key returns false and reaches the binding's handler as usual. A minus in
            // one of the price inputs is taken here and answered with a short notice instead.
            if (k->text() != QStringLiteral("-")) return false;
            for (const auto& [entrada, campo] : CamposValor())
                if (o == entrada) {
                    TLoading::ToastMessage(this, QStringLiteral("Campo %1 não aceita valor negativo.").arg(Hint(entrada)),
                                           TAlinhamentoToast::Bottom, 0xFFB00020, 0xFFFFFFFF, 3);
                    return true;
                }
            return false;
        });
        for (const auto& entrada : CamposValor()) entrada.first->installEventFilter(FAvisoNegativo);
    }
}

void TfrmProduto::AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando)
{
    tbcDados->setCurrentIndex(0);   // what is typed first goes to "Dados", whatever tab was used last
    qv::MemTable* t = DataSet();
    const TConfigG* c = GetConfig();
    grpPontos->setVisible(c && c->PlanoFidelidade);
    if (inserindo) {
        // The defaults go into the row before the combos and rules below are loaded, because those
        // steps read the row and not the screen.
        t->field("Status").setAsString("Ativo");
        t->field("TipoProduto").setAsString("Venda");
        t->field("Datacadastro").setAsDateTime(qv::now());
        t->field("TipoItemSped").setAsString(kTiposItemSped[1]);
        t->field("considerar_pontos_padrao").setAsBoolean(true);
        t->field("PossuiNumeroSerie").setAsString("Não");
    } else if (editando || visualizando) {
        auto vazio = [&](const char* campo) { return qv::trim(t->field(campo).asString()).empty(); };
        // A stored product with a blank value gets the same default a new one would have, and only
        // when it is opened for editing.
        if (editando) {
            if (vazio("TipoProduto")) t->field("TipoProduto").setAsString("Venda");
            if (vazio("TipoItemSped")) t->field("TipoItemSped").setAsString(kTiposItemSped[1]);
            if (vazio("PossuiNumeroSerie")) t->field("PossuiNumeroSerie").setAsString("Não");
        }
    }
    {
        QSignalBlocker b(cbxTipoItemSped);
        // A stored text that equals no item gives -1, which becomes the blank item 0, and
        // AplicarTipoItem then carries that choice into the row. Signals are blocked because the
        // loading below follows in a fixed order anyway.
        const int i = cbxTipoItemSped->findText(QString::fromStdString(t->field("TipoItemSped").asString()));
        cbxTipoItemSped->setCurrentIndex(i < 0 ? 0 : i);
    }
    // Must come before CarregarTributacoes, which decides by the item type whether to ask for
    // service rules.
    AplicarTipoItem();
    CarregarTributacoes();
    // A new product has no key yet, so its pictures and lines are requested with 0, which also
    // replaces the rows left from the product opened before.
    const std::string ref = inserindo ? "0" : std::to_string(t->field("referencia").asInteger());
    CarregarImagens("refProduto=" + ref);
    try {
        DmProduto->BuscarComplemento("produtoref=" + ref);
        DmProduto->BuscarFornecedor("produtoref=" + ref);
    } catch (const std::exception&) {
        // the read showed its message; the lists stay empty
    }
    // Attached again after the reads, so that the grids show the rows just loaded.
    bdsPadraoB->SetDataSet(Complementos());
    bdsPadraoD->SetDataSet(Fornecedores());
    atualizarPontos();
    atualizarMedicamento();
}

void TfrmProduto::ConfigurarCamposVisualizacao(bool Visualizar)
{
    btnAdicionarImagem.rtg->setEnabled(!Visualizar);
    btnExcluirImagem.rtg->setEnabled(!Visualizar);
    qv::MemTable* t = DataSet();
    // A product tied to a price table takes its sale price from there, so the input stays closed
    // even while editing.
    const bool tabela = t && t->active() && t->field("TabelaProduto_Ref").asInteger() > 0;
    edtVenda->setEnabled(!tabela && !Visualizar);
    // The dates of the last price changes and of the inventory are closed in every mode; this runs
    // after the inputs' general state was set, which could have opened them.
    edtUltimoReajustePreco->setEnabled(false);
    edtUltimoReajusteCusto->setEnabled(false);
    edtData_Inventario->setEnabled(false);
    for (QLineEdit* e : lytTributacaoIbs->findChildren<QLineEdit*>()) e->setReadOnly(true);
    if (edicaoPM()) chkapresentaECommerce->setEnabled(false);
}

void TfrmProduto::atualizarPontos()
{
    qv::MemTable* t = DataSet();
    // Own points can be typed only while the standard ones are switched off. With no open row the
    // value counts as false, and the inputs are enabled.
    const bool padrao = t && t->active() && t->field("considerar_pontos_padrao").asBoolean();
    for (QWidget* w : {static_cast<QWidget*>(edtPontos_Credito), static_cast<QWidget*>(edtPontos_Debito),
                       static_cast<QWidget*>(lblPontos_Credito), static_cast<QWidget*>(lblPontos_Debito)})
        w->setEnabled(!padrao);
}

void TfrmProduto::atualizarMedicamento()
{
    qv::MemTable* t = DataSet();
    // The reverse of the points: the medicine inputs open when the tick is set, and without an
    // open row they stay closed.
    const bool med = t && t->active() && t->field("Medicamento").asBoolean();
    for (QWidget* w : {static_cast<QWidget*>(cbxTipoMedicamento), static_cast<QWidget*>(edtValorTabelaMedicamento),
                       static_cast<QWidget*>(cbxRefBaseCalculoSTMedicamento), static_cast<QWidget*>(edtCodigoAnvisa),
                       static_cast<QWidget*>(edtPrecoMaximoConsumidor)})
        w->setEnabled(med);
}

// A tick box's new state into the product row, then the inputs it enables.
void TfrmProduto::marcarCampo(const char* campo, QCheckBox* chk)
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    // The row must be in edit state before a field is set. The two refreshes afterwards read the
    // row and not the box, so they have to follow the assignment.
    t->edit();
    t->field(campo).setAsBoolean(chk->isChecked());
    atualizarMedicamento();
    atualizarPontos();
}

void TfrmProduto::chkMedicamentoClick() { marcarCampo("Medicamento", chkMedicamento); }

void TfrmProduto::chkconsiderar_pontos_padraoClick() { marcarCampo("considerar_pontos_padrao", chkconsiderar_pontos_padrao); }

// ================================================================ item type and rules

void TfrmProduto::AplicarTipoItem()
{
    const int i = cbxTipoItemSped->currentIndex();
    if (i < 0) return;
    try {
        qv::MemTable* t = DataSet();
        if (!t || !t->active()) return;
        t->edit();
        // Choosing index 2 stores "Matéria Prima" as the kind and "01 - Matéria-Prima (Matéria
        // Prima)" as the item type. The kind is derived at each opening and each check before
        // saving, so a different kind picked by hand does not survive.
        const std::string tipo = tipoProdutoDoItem(i);
        t->field("TipoProduto").setAsString(tipo);
        t->field("TipoItemSped").setAsString(kTiposItemSped[i]);
        // The row already holds the kind, so the combo is moved without signals, which keeps the
        // change from being written a second time.
        QSignalBlocker b(cbxTipoProduto);
        cbxTipoProduto->setCurrentIndex(i == 0 ? 0 : cbxTipoProduto->findText(QString::fromStdString(tipo)));
    } catch (const std::exception&) {
        // the combo keeps its choice and the product its type
        TFuncoesApoioSistema::GravarLogFalha("TfrmProduto (tipo do item)");
    }
}

void TfrmProduto::cbxTipoItemSpedChange()
{
    AplicarTipoItem();
    // Services and goods have separate rules, so a new item type needs a new list.
    CarregarTributacoes();
}

void TfrmProduto::CarregarTributacoes()
{
    const TConfigG* c = GetConfig();
    const std::string uf = c ? c->Uf : std::string();
    // The first two characters of the item text are its code: "09 - Serviços (Consumo)" asks for
    // the service rules, and other types send an empty kind.
    const std::string tipo = cbxTipoItemSped->currentText().left(2) == QLatin1String("09") ? "Servico" : "";
    qv::MemTable* t = DataSet();
    // Both stored references are read before the lists are rebuilt; they decide which entry is
    // selected again.
    const std::int64_t ref = t && t->active() ? t->field("Tributacao_Ref").asInteger() : 0;
    const std::int64_t refIBS = t && t->active() ? t->field("TributacaoIBS_Ref").asInteger() : 0;
    FCarregandoTributacao = true;
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FCarregandoTributacao};

    FTributacoes->emptyTable();
    dadosFiscais().Atual().BuscarTributacoes(uf, tipo, *FTributacoes);
    cbxTributacao->clear();
    // The position of the stored rule is noted while the list is filled. When the product has no
    // rule, or its rule is not in the list for this state and type, the first entry is selected.
    int pos = 0, i = 0;
    for (FTributacoes->first(); !FTributacoes->eof(); FTributacoes->next(), ++i) {
        const std::int64_t r = FTributacoes->field("referencia").asInteger();
        cbxTributacao->addItem(QString::fromStdString(std::to_string(r) + " : " + FTributacoes->field("Descricao").asString()));
        if (r == ref) pos = i;
    }
    if (cbxTributacao->count() > 0) cbxTributacao->setCurrentIndex(pos);

    FTributacoesIBS->emptyTable();
    dadosFiscais().Atual().BuscarTributacoesIBS(*FTributacoesIBS);
    cbxTributacaoIBS->clear();
    cbxTributacaoIBS->addItem(QStringLiteral("0:Sem Tributação definida"));
    pos = 0;
    // Entry 0 means no IBS/CBS rule, so the table's rows start at index 1: the rule in the second
    // row becomes entry 2. A reference that is not found leaves entry 0 selected, unlike the list
    // above.
    i = 1;
    for (FTributacoesIBS->first(); !FTributacoesIBS->eof(); FTributacoesIBS->next(), ++i) {
        const std::int64_t r = FTributacoesIBS->field("referencia").asInteger();
        cbxTributacaoIBS->addItem(QString::fromStdString(std::to_string(r) + " : " + FTributacoesIBS->field("Descricao").asString()));
        if (r == refIBS) pos = i;
    }
    cbxTributacaoIBS->setCurrentIndex(pos);
    // Loading is over, so index changes count as the user's again. One explicit call then brings
    // tables, panels and required marks in line with the entries just selected.
    fim.f = false;
    SelecionarTributacao();
}

void TfrmProduto::SelecionarTributacao()
{
    bool servico = false;
    if (cbxTributacao->currentIndex() >= 0) {
        // An entry reads "12 : Description", so the part before the colon gives the reference, 12
        // here. Entries built in another form would break this lookup.
        const std::int64_t r = inteiroTexto(cbxTributacao->currentText().section(QLatin1Char(':'), 0, 0).toStdString());
        // What matters here is moving the table's current row: the read-only figures show it, and
        // gravar stores its reference. A reference that is not in the table leaves the last row
        // current.
        if (!MoverParaInteiro(FTributacoes.get(), "referencia", r)) FTributacoes->last();
        if (!FTributacoes->isEmpty())
            servico = qv::equalsIgnoreCasePt(qv::trim(FTributacoes->field("TipoTributacao").asString()), "Serviço");
    }
    lytTributacaoProduto->setVisible(!servico);
    lytTributacaoServico->setVisible(servico);
    const TConfigG* c = GetConfig();
    const bool semDados = c && qv::toUpperAscii(qv::trim(c->PermitirProdutoSemDadosFiscais)) == "S";
    // Goods need an NCM and services do not. Tag and star are set together so that what is marked
    // and what is enforced agree.
    SetTag(edtNcm, !servico && !semDados ? 1 : 0);
    lblNcmObrigatorio->setVisible(!servico && !semDados);
    if (semDados) {
        SetTag(cbxTributacao, 0);
        SetTag(cbxTributacaoIBS, 0);
    }
    // Covers entry 0 and also -1, an empty combo. The table is not moved in that case, so gravar
    // tests the index too before it reads the table.
    const bool semIBS = cbxTributacaoIBS->currentIndex() <= 0;
    lytTributacaoIbs->setVisible(!semIBS);
    if (!semIBS) {
        const std::int64_t r = inteiroTexto(cbxTributacaoIBS->currentText().section(QLatin1Char(':'), 0, 0).toStdString());
        MoverParaInteiro(FTributacoesIBS.get(), "referencia", r);
    }
}

// ================================================================ checks

std::vector<std::pair<QLineEdit*, std::string>> TfrmProduto::CamposValor() const
{
    // Pairs the price inputs with their field names. The watcher for the minus key and the check
    // in ValidarGravacao both walk this list, so an input added here gets both.
    return {{edtCusto, "Custo"}, {edtVenda, "Venda"}, {edtPrecoPromocao, "PrecoPromocao"}, {edtComissao, "Comissao"}};
}

std::string TfrmProduto::RegraSemIcmsDoEstado()
{
    const TConfigG* c = GetConfig();
    // An empty result means there is nothing to report. isVisibleTo asks whether the goods panel
    // was hidden by a service rule; isVisible would also be false whenever another tab is in
    // front, and the check would then be skipped.
    if (edicaoPM() || cbxTributacao->currentIndex() < 0 || !lytTributacaoProduto->isVisibleTo(tbiTributario) ||
        (c && qv::toUpperAscii(qv::trim(c->PermitirProdutoSemDadosFiscais)) == "S") || !texto(edtTributarioCst_Icms).empty())
        return {};
    const std::string uf = c ? qv::toUpperAscii(qv::trim(c->Uf)) : std::string();
    // The state is checked before the rule, because without it no rule can supply an ICMS code and
    // the advice about the rule would mislead.
    if (uf.empty())
        return "O estado da empresa não está informado, e a regra de tributação traz o ICMS do estado da empresa. "
               "Informe o estado em Minha Empresa e grave o produto de novo.";
    const std::string regra = qv::trim(FTributacoes->field("Descricao").asString());
    return "A regra de tributação \"" + regra + "\" não tem o ICMS do estado " + uf +
           " (o da empresa). Inclua o estado " + uf + " nessa regra em Configurações > Tributação, ou escolha outra "
           "regra na aba \"Tributário\" do produto.";
}

bool TfrmProduto::ValidarDadosFiscais()
{
    const TConfigG* c = GetConfig();
    // The configuration that permits products without tax data switches off all the checks in this
    // function at once.
    if (c && qv::toUpperAscii(qv::trim(c->PermitirProdutoSemDadosFiscais)) == "S") return true;
    auto alerta = [this](const std::string& m, const TSubs& s = {}) {
        TExibirMensagem::Exibir(this, m, s);
        // Returning false from the helper lets each check show its message and refuse in one
        // statement.
        return false;
    };
    try {
        const std::string cst = texto(edtTributarioCst_Icms);
        // Three outcomes: an empty answer means the code does not fit the company's regime, a
        // different one is the form the regime expects, and an equal one passes.
        const std::string aceito = dadosFiscais().Atual().CstNoRegime(cst);
        // the rule's code refused as stored: the message shows the form the regime expects
        if (aceito.empty() || aceito != cst)
            return alerta(aceito.empty() ? "Alerta#CST ICMS inválido para o Regime Tributário"
                                         : "Alerta#CST ICMS inválido para o Regime Tributário: a regra de tributação "
                                           "tem \"<S1>\", o esperado é \"<S2>\" (origem seguida do código).",
                          {cst, aceito});
        // The first digit is the origin of the goods and the rest is the code: "060" gives "60"
        // and "0102" gives "102". A text of one character or none gives an empty code.
        const std::string codigo = cst.size() > 1 ? cst.substr(1, 3) : std::string();
        const std::string cest = texto(edtCest);
        const std::string comCest = ";10;30;60;61;70;201;202;203;500;";
        // The semicolons around the code force a whole match, so "10" is not found inside "102".
        // This list is the one further up plus 90 and 900: with those two a CEST may be given but
        // is not demanded.
        if (std::string(";10;30;60;61;70;201;202;203;500;90;900;").find(";" + codigo + ";") == std::string::npos &&
            !cest.empty())
            return alerta("Alerta#CEST inválido para o CST informado");
        if (!cest.empty() && cest.size() != 7) return alerta("Alerta#CEST inválido para o CST informado");
        const std::string ncm = texto(edtNcm);
        if (ncm.size() != 8) return alerta("Alerta#<S1> inválido", {"NCM"});
        // A code with tax substitution needs a CEST only where the official table lists one for
        // the product's NCM.
        if (comCest.find(";" + codigo + ";") != std::string::npos && cest.empty()) {
            // No value means the table could not be read, and the save is refused, since the need
            // for a CEST is unknown. An empty list means the table has none for this NCM, and the
            // product passes without one.
            const auto listados = dadosFiscais().Atual().CestsDoNcm(ncm);
            if (!listados)
                return alerta("Alerta#Não foi possível ler a tabela CEST para conferir o NCM <S1>. Informe o CEST do produto "
                              "(botão \"CEST...\") ou tente gravar de novo.",
                              {ncm});
            if (!listados->empty()) {
                std::string codigos;
                // The message names at most five codes. With seven listed it shows the first five
                // followed by "...".
                for (std::size_t i = 0; i < listados->size() && i < 5; ++i) codigos += (i ? ", " : "") + (*listados)[i];
                if (listados->size() > 5) codigos += "...";
                return alerta("Alerta#O CST <S1> tem substituição tributária e a tabela CEST lista código para o NCM <S2> "
                              "(<S3>). Informe o CEST do produto: botão \"CEST...\" na aba \"Tributário\".",
                              {cst, ncm, codigos});
            }
        }
        // An empty code is accepted, and otherwise only the lengths 8, 12, 13 and 14. The digits
        // themselves are not examined here.
        auto ean = [](const std::string& e) { return e.empty() || e.size() == 8 || e.size() == 12 || e.size() == 13 || e.size() == 14; };
        if (!ean(texto(edtEan))) return alerta("Alerta#<S1> inválido", {"EAN NFe"});
        if (!ean(texto(edtEan_Tributado))) return alerta("Alerta#<S1> inválido", {"EAN Trib NFe"});
        const std::string anp = texto(edtCodigo_Anp);
        if (!anp.empty() && anp.size() != 9) return alerta("Alerta#<S1> inválido", {"Codigo ANP"});
        if (anp == "210203001") {
            // Compared as exact amounts: summed as doubles, 26,28 + 39,52 + 34,20 misses 100. A
            // text that is no number ("26.28") refuses the save naming its input.
            const std::pair<QLineEdit*, const char*> entradas[] = {
                {edtpercentual_GLP_Petroleo, "% Derivado de Petroleo"}, {edtpercentual_GLP_GN_Nacional, "% de GÁS Natural Nacional"},
                {edtpercentual_GLP_GN_Importado, "% de GÁS Natural Importado"}, {edtvalor_KG_GLP, "Valor por Kg (s/ICMS)"},
                {edtBC_ST_Ret, "Base ST por Un"}, {edtICMS_ST_Ret, "ICMS ST por Un"}, {edtICMS_Substituto, "ICMS por Un"}};
            // All seven inputs are read before any is compared. A text that is no number is
            // therefore reported by the input's name and does not slip into the comparisons below
            // as the zero that value_or supplies.
            for (const auto& [e, legenda] : entradas)
                if (!TFuncoesApoio::LerValorDigitado(texto(e)))
                    return alerta("Alerta#" + TFuncoesApoio::RecusaNumeroDigitado(legenda, texto(e)), {});
            auto valor = [this](QLineEdit* e) { return TFuncoesApoio::LerValorDigitado(texto(e)).value_or(Currency()); };
            const Currency petroleo = valor(edtpercentual_GLP_Petroleo), nacional = valor(edtpercentual_GLP_GN_Nacional),
                           importado = valor(edtpercentual_GLP_GN_Importado);
            if (petroleo <= Currency() || nacional <= Currency() || importado <= Currency())
                return alerta("Alerta#<S1>", {"Para o código ANP 210203001 obrigatório informar os campos: % Derivado de "
                                              "Petroleo, % de GÁS Natural Nacional e % de GÁS Natural Importado."});
            // All three shares are above zero at this point. 60, 20 and 20 pass, while 60, 20 and
            // 19,99 are refused, as the total must be exactly 100.
            if (petroleo + nacional + importado != Currency(100))
                return alerta("Alerta#<S1>", {"Para o código ANP 210203001 obrigatório que a soma dos campos: % Derivado de "
                                              "Petroleo, % de GÁS Natural Nacional e % de GÁS Natural Importado seja igual a 100."});
            if (valor(edtvalor_KG_GLP) <= Currency())
                return alerta("Alerta#<S1>", {"Para o código ANP 210203001 obrigatório informar o campo: Valor por Kg (s/ICMS)."});
            if (valor(edtBC_ST_Ret) <= Currency() || valor(edtICMS_ST_Ret) <= Currency() || valor(edtICMS_Substituto) <= Currency())
                return alerta("Alerta#<S1>", {"Para o código ANP 210203001 é obrigatório informar os campos: Base ST por Un, "
                                              "ICMS ST por Un e ICMS por Un."});
        }
    } catch (const std::exception&) {
        return false;   // the save is refused with "Verifique a digitação dos campos informados."
    }
    return true;
}

bool TfrmProduto::ValidarNcm()
{
    const TConfigG* c = GetConfig();
    const std::string ncm = texto(edtNcm);
    // An empty NCM passes here because ValidarDadosFiscais already demands eight digits; this step
    // only asks whether a given code is in the table.
    if ((c && qv::toUpperAscii(qv::trim(c->PermitirProdutoSemDadosFiscais)) == "S") || ncm.empty()) return true;
    return dadosFiscais().Atual().NcmCadastrado(ncm);
}

bool TfrmProduto::ValidarCest()
{
    // The comparison at position 0 means "starts with", so the codes "090" and "0900" skip the
    // look-up of the CEST, as does an empty CEST.
    const TConfigG* c = GetConfig();
    const std::string cest = texto(edtCest);
    if ((c && qv::toUpperAscii(qv::trim(c->PermitirProdutoSemDadosFiscais)) == "S") || cest.empty() ||
        texto(edtTributarioCst_Icms).rfind("090", 0) == 0)
        return true;
    return dadosFiscais().Atual().CestCadastrado(cest);
}

std::string TfrmProduto::ValidarGravacao()
{
    // Returns an empty text when the save may go on. The checks further down overwrite msg, so
    // with several failures the last one is reported; the missing tax rule cases return at once
    // instead.
    std::string msg;
    // a minus sign is never dropped silently: the amount is refused (read before the inputs refresh)
    std::string negativo;
    qv::MemTable* t = DataSet();
    for (const auto& [e, campo] : CamposValor())
        if (e->text().contains(QLatin1Char('-')) || (TemCampo(t, campo) && t->field(campo).asFloat() < 0))
            negativo = "Campo " + Hint(e).toStdString() + " não aceita valor negativo.";
    // Kind and item type are written to the row again here, so that the values saved match the
    // combo even if its handler did not run.
    AplicarTipoItem();
    // No rule chosen: the rule's codes below would be empty and refused as a wrong ICMS code.
    if (!edicaoPM() && Tag(cbxTributacao) == 1 && cbxTributacao->currentIndex() < 0)
        return cbxTributacao->count() == 0
                   ? "Campo \"Tributação\" não informado: não há regra de tributação cadastrada para a UF da "
                     "empresa. Cadastre uma em Configurações > Tributação e escolha-a na aba \"Tributário\" do produto."
                   : "Campo \"Tributação\" não informado: escolha a regra de tributação na aba \"Tributário\" do produto.";
    // A goods rule holds its ICMS per state: chosen, it brings no ICMS code when it has no row for
    // the company's state (or the company has no state), and that code is not "wrong".
    if (const std::string falta = RegraSemIcmsDoEstado(); !falta.empty()) return falta;
    if (!edicaoPM()) {
        // Service rules hide this panel, which leaves out the tax checks for goods and the zero
        // cost check; the sale price is still required below.
        if (lytTributacaoProduto->isVisibleTo(tbiTributario)) {
            // The function has shown its own message with the exact reason, so only a general text
            // is returned here.
            if (!ValidarDadosFiscais()) msg = "Verifique a digitação dos campos informados.";
            if (t->field("Custo").asCurrency() <= Currency()) msg = "Campo Custo com valor zerado.";
            // a code that was valid once: the user learns the table in force no longer holds it
            if (!ValidarNcm())
                msg = "Código do NCM inválido: " + texto(edtNcm) +
                      " não está na tabela NCM vigente. Escolha o código atual na pesquisa do campo NCM.";
            if (!ValidarCest()) msg = "Código do CEST inválido";
        }
        if (t->field("Venda").asCurrency() <= Currency()) msg = "Campo Venda com valor zerado.";
    }
    // a code of a bar code's length must carry its check digit (shorter codes are the shop's own)
    const std::string barras = qv::trim(t->field("CodigoBarras").asString());
    // Only all-digit codes of 8, or of 12 and more, are tested. "12345" passes as a shop's own
    // code, "1234567890128" passes with its correct check digit 8, and the same code ending in 7
    // is refused.
    const bool soDigitos = !barras.empty() && barras.find_first_not_of("0123456789") == std::string::npos;
    if (soDigitos && (barras.size() == 8 || barras.size() >= 12) && !qv::gtinValido(barras))
        msg = "Código de Barras " + barras + " inválido: o dígito verificador não confere.";
    if (!negativo.empty()) msg = negativo;
    const TConfigG* c = GetConfig();
    if (c && c->PlanoFidelidade && t->field("considerar_pontos_padrao").asBoolean()) {
        // The price is rounded to whole units before points are derived: 49,90 counts as 50. With
        // a debit factor of 10 the product then costs 500 points.
        const std::int64_t venda = static_cast<std::int64_t>(std::llround(t->field("Venda").asCurrency().toDouble()));
        t->edit();
        t->field("pontos_debito").setAsInteger(venda * c->PlanoFidelidadePontosDebito);
        // The credit setting divides: a price of 50 with a setting of 20 earns 2 points, and a
        // price of 5 would give 0 but is lifted to 1. A setting of zero or less gives no points,
        // and testing it first avoids a division by zero.
        if (c->PlanoFidelidadePontosCredito <= 0) t->field("pontos_Credito").setAsInteger(0);
        else t->field("pontos_Credito").setAsInteger(std::max<std::int64_t>(1, venda / c->PlanoFidelidadePontosCredito));
    }
    return msg;
}

// ================================================================ margin, bar code, composition

void TfrmProduto::edtCustoExit()
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active()) return;
    // The cost and the sale price hold what their inputs show (two decimals, half away from
    // zero, as the money mask writes them: a cost typed 20,125 is shown and kept as 20,13), so
    // the margin shown is the one of the prices shown.
    const Currency custo = qv::roundCents(t->field("Custo").asCurrency());
    const Currency venda = qv::roundCents(t->field("Venda").asCurrency());
    auto guardar = [t](const char* campo, Currency v) {
        // An unchanged amount is not written, so merely passing through the input does not put the
        // row into edit state.
        if (t->field(campo).asCurrency() == v) return;
        t->edit();
        t->field(campo).setAsCurrency(v);
    };
    // A price that was not informed stays null; writing the rounded value would turn it into a
    // zero.
    if (!t->field("Custo").isNull()) guardar("Custo", custo);
    if (!t->field("Venda").isNull()) guardar("Venda", venda);
    if (custo == Currency()) return;   // no margin over a zero cost: it keeps its value
    t->edit();
    // Uses the rounded amounts and not the stored ones. The result goes to the row, and the
    // read-only margin input shows it from there.
    t->field("MargemPreco").setAsCurrency(qv::percentOverAsMoney(venda, custo));
}

void TfrmProduto::ValidarCodigoBarras()
{
    const std::string codigo = texto(edtCodigoBarras);
    if (codigo.empty()) return;
    // The search runs in the separate module, so the product on screen stays loaded while its code
    // is looked for.
    DmProdutoValidaCodigoBarras->Buscar("codigobarras=" + codigo);
    qv::MemTable* o = DmProdutoValidaCodigoBarras->RTabela(1, TDmProduto::kTabelaProduto, false);
    if (!o || !o->active()) return;
    for (o->first(); !o->eof(); o->next()) {
        // Rows are compared again for exact equality, so a search that returns similar codes does
        // not cause a false duplicate.
        if (o->field("codigoBarras").asString() != codigo) continue;
        const std::string ref = o->field("referencia").asString();
        // The product's own stored row has the same code and must not count. A new product has no
        // key of its own to match, so any row with the code is a duplicate.
        if (ref == texto(edtReferencia)) continue;
        TExibirMensagem::Exibir(this, "Alerta#Código de Barras não pode ser duplicado. Produto : <S1>.", {ref});
        qv::MemTable* t = DataSet();
        t->edit();
        // Field and input are both emptied, so that the binding cannot write the refused text
        // back. gravar repeats the check before storing.
        t->field("CodigoBarras").setAsString("");
        edtCodigoBarras->clear();
        return;
    }
}

void TfrmProduto::limparComposicao()
{
    qv::MemTable* t = DataSet();
    t->edit();
    // The quantity is left as it is; a caller that wants it emptied does so itself. This function
    // puts the row in edit state, which such a caller may rely on.
    t->field("Produto_Ref_Substituto").clear();
    t->field("Descricao_Substituto").setAsString("");
}

void TfrmProduto::selecionarComposicao(const nlohmann::json& linha)
{
    qv::MemTable* t = DataSet();
    const std::string ref = CampoLinhaTabela(linha, "referencia");
    // A product cannot be its own component, or taking it from stock would refer to itself. The
    // test for an empty key keeps a new product, which has none, from being compared with a line
    // without a key.
    if (ref == texto(edtReferencia) && !ref.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Produto Referenciado deve ser diferente do produto atual. Atualização abortada.");
        limparComposicao();
        t->field("Quantidade_Substituto").clear();
        return;
    }
    t->edit();
    t->field("Produto_Ref_Substituto").setAsInteger(inteiroTexto(ref));
    t->field("Descricao_Substituto").setAsString(CampoLinhaTabela(linha, "Descricao"));
    // One unit is the starting quantity, also when a component with another quantity stood here
    // before.
    t->field("Quantidade_Substituto").setAsFloat(1);
}

void TfrmProduto::edtProduto_Ref_SubstitutoExit()
{
    const std::string codigo = texto(edtProduto_Ref_Substituto);
    if (codigo.empty()) return;
    nlohmann::json linha;
    // A typed code must lead to a line with a key. If the pick fails or is cancelled, the
    // component is cleared, so no unknown code stays behind with an old description.
    if (SelecionarLinhaTabela("Produto", "Produto", this, "referencia", codigo, linha) &&
        !CampoLinhaTabela(linha, "referencia").empty())
        selecionarComposicao(linha);
    else
        limparComposicao();
}

void TfrmProduto::btnProduto_Ref_SubstitutoClick()
{
    nlohmann::json linha;
    // Here a cancelled pick changes nothing, because no new code was typed that could contradict
    // the record.
    if (SelecionarLinhaTabela("Produto", "Produto", this, "", "", linha)) selecionarComposicao(linha);
}

// ================================================================ complements and suppliers

void TfrmProduto::btnInserirComplementoClick()
{
    qv::MemTable* c = Complementos();
    if (!c->active()) c->open();
    c->append();
    nlohmann::json linha;
    if (!SelecionarLinhaTabela("Produto", "Produto", this, "", "", linha)) return;
    const std::string ref = CampoLinhaTabela(linha, "referencia");
    c->edit();
    if (ref == texto(edtReferencia) && !ref.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Produto Referenciado deve ser diferente do produto atual. Atualização abortada.");
        c->field("Produto_Complemento").clear();
        c->field("Descricao").setAsString("");
        return;
    }
    c->field("Produto_Complemento").setAsInteger(inteiroTexto(ref));
    c->field("Descricao").setAsString(CampoLinhaTabela(linha, "Descricao"));
    c->post();
}

void TfrmProduto::btnExcluirComplementoClick()
{
    qv::MemTable* c = Complementos();
    if (!c->active() || c->isEmpty()) return;
    const std::int64_t ref = c->field("Referencia").asInteger();
    // A stored row is deleted in the database first, and if that is refused it also stays in the
    // list. A row with no key was not saved yet and is just removed.
    if (ref > 0 && !DmProduto->ExcluirComplemento(std::to_string(ref))) return;
    c->remove();
    // An empty list gets one blank row again. gravar skips rows that name no product, so the blank
    // one is not stored.
    if (c->isEmpty()) {
        c->append();
        c->post();
    }
    c->first();
    c->edit();
}

void TfrmProduto::btnInserirFornecedorClick()
{
    qv::MemTable* f = Fornecedores();
    if (!f->active()) f->open();
    nlohmann::json linha;
    // The company is picked before the row is added, so a cancelled pick leaves no blank line.
    if (!SelecionarLinhaTabela("Empresa", "Empresa", this, "", "", linha)) return;
    f->append();
    f->field("Fornecedor_Ref").setAsInteger(inteiroTexto(CampoLinhaTabela(linha, "referencia")));
    f->field("Fornecedor_Razao").setAsString(CampoLinhaTabela(linha, "RazaoSocial"));
    f->post();
    f->last();
}

void TfrmProduto::btnExcluirFornecedorClick()
{
    qv::MemTable* f = Fornecedores();
    if (!f->active() || f->isEmpty()) return;
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir o fornecedor selecionado?") != mrSim) return;
    const std::int64_t ref = f->field("Referencia").asInteger();
    // As with the complements, the database comes first for stored rows, and new ones are dropped
    // from the list alone.
    if (ref > 0 && !DmProduto->ExcluirFornecedor(std::to_string(ref))) return;
    f->remove();
    if (f->isEmpty()) {
        f->append();
        f->post();
    }
    f->first();
}

void TfrmProduto::btnDepartamentoClick()
{
    nlohmann::json linha;
    if (!SelecionarLinhaTabela("Departamento", "Departamento", this, "descricao", "", linha)) return;
    const std::string escolhido = CampoLinhaTabela(linha, "Descricao");
    qv::MemTable* t = DataSet();
    t->edit();
    const std::string atual = t->field("Departamento").asString();
    // The flag is raised only when a department that was filled is replaced by another. The first
    // choice, or choosing the same one again, does not raise it, so the old value must be read
    // before the assignment.
    if (!qv::trim(atual).empty() && atual != escolhido) t->field("AlterouDepartamento").setAsBoolean(true);
    t->field("Departamento").setAsString(escolhido);
}

void TfrmProduto::btnTributarioNcmClick()
{
    std::string codigo;
    // Code and row are touched only after a successful pick; the row goes into edit state no
    // earlier.
    if (!dadosFiscais().Atual().SelecionarNcm(this, codigo)) return;
    qv::MemTable* t = DataSet();
    t->edit();
    t->field("Ncm").setAsString(codigo);
}

void TfrmProduto::btnTributarioCestClick()
{
    std::string codigo;
    qv::MemTable* t = DataSet();
    // The product's current NCM is passed to the picker, so the NCM should be chosen before the
    // CEST.
    if (!dadosFiscais().Atual().SelecionarCest(this, t->field("Ncm").asString(), codigo)) return;
    t->edit();
    t->field("Cest").setAsString(codigo);
}

// ================================================================ pictures

void TfrmProduto::CarregarImagens(const std::string& filtro)
{
    lvwImagens->clear();
    try {
        // The list on screen was already emptied, so a failed read shows no pictures rather than
        // those of the product opened before.
        if (!DmProduto->BuscarImagens(filtro)) return;
        qv::MemTable* im = Imagens();
        for (im->first(); !im->eof(); im->next()) {
            const std::string bytes = im->field("Imagem").asString();
            if (bytes.empty()) continue;
            try {
                // The header is read before the bytes reach Qt's decoder, because a small file can
                // announce a huge picture. A refused one is logged and skipped.
                qv::readImageHeader(bytes, kLimitesImagem);
            } catch (const qv::ImageHeaderError& e) {
                // never handed to the decoder; the other pictures still show
                TFuncoesApoioSistema::GravarLogLocal("TfrmProduto: imagem " + im->field("Referencia").asString() +
                                                     " do produto não mostrada: " + e.what());
                continue;
            }
            QPixmap px;
            px.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<uint>(bytes.size()));
            auto* it = new QListWidgetItem(QIcon(px), QString(), lvwImagens);
            // The item carries the key of its stored picture. btnExcluirImagemClick reads it to
            // decide between a deletion in the database and dropping a picture that is not saved
            // yet.
            it->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(im->field("Referencia").asInteger()));
        }
    } catch (...) {
        // the images read so far stay; the others show on the next opening
        TFuncoesApoioSistema::GravarLogFalha("TfrmProduto (imagens)");
    }
}

void TfrmProduto::btnAdicionarImagemClick(const QString& arquivo)
{
    // One picture is allowed, counted on the list shown, so a picture added but not yet saved
    // counts as well.
    if (lvwImagens->count() > 0) {
        TExibirMensagem::Exibir(this, "Alerta#Permitido somente uma imagem por produto. Exclua a imagem atual antes de incluir uma nova.");
        return;
    }
    QString caminho = arquivo;
    if (caminho.isEmpty()) {
        // the kinds whose header is checked before decoding
        caminho = EscolherArquivo(this, TDialogoArquivo::Abrir, QStringLiteral("Imagem do produto"),
                                  {QStringLiteral("Imagens (*.png *.jpg *.jpeg *.gif *.bmp)")});
        if (caminho.isEmpty()) return;
    }
    try {
        // A first look at the size avoids reading a large file at all. The limit is passed again
        // to the read below, which also covers a file that grows between the two steps.
        if (QFileInfo(caminho).size() > kTamanhoMaximoImagem) {
            TExibirMensagem::Exibir(this, "Alerta#Não é possível adicionar imagem com mais de <S1>", {"100 kb"});
            return;
        }
        // The bytes are read once (a device or folder is never read) and their header checked before
        // Qt decodes them: a file that is no picture of the accepted kinds, or one that would
        // decode into a huge picture, is refused first.
        std::string bytes;
        try {
            bytes = qv::readRegularFile(caminho.toStdString(), kTamanhoMaximoImagem);
            // The size and file kind were settled by the read, so this step judges content only.
            // The separate handlers below give each refusal its own message.
            qv::readImageHeader(bytes, kLimitesImagem);
        } catch (const qv::FileTooLargeError&) {
            TExibirMensagem::Exibir(this, "Alerta#Não é possível adicionar imagem com mais de <S1>", {"100 kb"});
            return;
        } catch (const qv::NotARegularFileError& e) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
            return;
        } catch (const qv::ImageHeaderError& e) {
            TExibirMensagem::Exibir(this,
                                    "Alerta#O arquivo escolhido não é uma imagem que o produto aceite: <S1>. Escolha uma "
                                    "imagem PNG, JPEG, GIF ou BMP de até 100 kb e até <S2> pixels de lado.",
                                    {e.what(), std::to_string(kLimitesImagem.maxSide)});
            return;
        }
        // The buffer reads directly from this array and the reader from the buffer, so both must
        // live until the picture is decoded.
        QByteArray lidos(bytes.data(), static_cast<qsizetype>(bytes.size()));
        QBuffer origem(&lidos);
        origem.open(QIODevice::ReadOnly);
        QImageReader leitor(&origem);
        const QByteArray formato = leitor.format();
        QImage imagem = leitor.read();
        // A valid header does not mean that the rest can be decoded, so the result is tested as
        // well.
        if (imagem.isNull()) {
            TExibirMensagem::Exibir(this, "Alerta#O arquivo escolhido não é uma imagem.");
            return;
        }
        QByteArray dados;
        QBuffer buf(&dados);
        buf.open(QIODevice::WriteOnly);
        imagem.save(&buf, formato.isEmpty() ? "PNG" : formato.constData());
        qv::MemTable* im = Imagens();
        if (!im->active()) im->open();
        im->append();
        // Reference 0 marks a picture that waits for the save. gravar sends exactly these rows and
        // uses the product's final key, since a new product has none at this moment.
        im->field("Referencia").setAsInteger(0);
        im->field("RefProduto").setAsInteger(DataSet()->field("referencia").asInteger());
        im->field("Imagem").setValue(qv::Value::bytes(std::string(dados.constData(), static_cast<std::size_t>(dados.size()))));
        im->post();
        auto* it = new QListWidgetItem(QIcon(QPixmap::fromImage(imagem)), QString(), lvwImagens);
        it->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(0));
        it->setData(Qt::UserRole + 1, QVariant::fromValue<qlonglong>(im->recNo()));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, QStringLiteral("Produtos"), QString::fromStdString(e.what()));
    }
}

void TfrmProduto::btnExcluirImagemClick()
{
    QListWidgetItem* it = lvwImagens->currentItem();
    if (!it) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione uma imagem para excluir");
        return;
    }
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente excluir a imagem selecionada?") != mrSim) return;
    const qlonglong ref = it->data(Qt::UserRole).toLongLong();
    qv::MemTable* im = Imagens();
    if (ref <= 0) {
        // The pending row: the one not stored yet.
        for (im->first(); !im->eof();) {
            if (im->field("Referencia").asInteger() <= 0) im->remove();
            else im->next();
        }
        delete it;
        return;
    }
    // The picture leaves the table and the screen only after the database deleted it. Deleting the
    // item also takes it out of the list widget.
    if (DmProduto->ExcluirImagens(std::to_string(ref))) {
        if (MoverParaInteiro(im, "Referencia", ref)) im->remove();
        delete it;
    }
}

// ================================================================ save and delete

bool TfrmProduto::gravar(bool inclusao)
{
    qv::MemTable* t = DataSet();
    t->edit();
    // Takes the rule from the table's current row, which SelecionarTributacao placed there. With
    // no rule available the reference already in the product is kept.
    if (!FTributacoes->isEmpty() && cbxTributacao->currentIndex() >= 0)
        t->field("Tributacao_Ref").setAsInteger(FTributacoes->field("referencia").asInteger());
    // Entry 0 stores 0, meaning no rule. The table's row cannot be used then, as it was not moved
    // for that entry.
    t->field("TributacaoIBS_Ref").setAsInteger(cbxTributacaoIBS->currentIndex() <= 0 || FTributacoesIBS->isEmpty()
                                                   ? 0
                                                   : FTributacoesIBS->field("referencia").asInteger());
    TClassProduto produto;
    CarregarObjeto(produto, TDmProduto::kTabelaProduto, bdsPadrao);
    // When the row has no item type, the text shown in the combo is stored instead.
    if (qv::trim(produto.TipoItemSped).empty()) produto.TipoItemSped = cbxTipoItemSped->currentText().toStdString();
    // This edition hides the choice, so each save marks the product for the e-commerce.
    if (edicaoPM()) produto.ApresentaECommerce = true;
    // A bar code another product took meanwhile is refused here too (the stand-in refuses it as well).
    if (!qv::trim(produto.CodigoBarras).empty()) {
        // ValidarCodigoBarras ran when the input was left, and another user may have saved the
        // same code since. The comparison skips the product's own key.
        DmProdutoValidaCodigoBarras->Buscar("codigobarras=" + qv::trim(produto.CodigoBarras));
        qv::MemTable* o = DmProdutoValidaCodigoBarras->RTabela(1, TDmProduto::kTabelaProduto, false);
        for (o->first(); o->active() && !o->eof(); o->next())
            if (o->field("codigoBarras").asString() == qv::trim(produto.CodigoBarras) &&
                o->field("referencia").asInteger() != produto.Referencia) {
                TExibirMensagem::Exibir(this, "Alerta#Código de Barras não pode ser duplicado. Produto : <S1>.",
                                        {o->field("referencia").asString()});
                return false;
            }
    }
    if (!(inclusao ? DmProduto->Incluir(produto) : DmProduto->Alterar(produto))) return false;
    // Must be read now: IncluirImagens below reports the key of each picture in this same member
    // and would overwrite the product's.
    const std::int32_t ref = inclusao ? DmProduto->RefRetornoIncluir : produto.Referencia;

    bool ok = true;
    qv::MemTable* im = Imagens();
    if (im->active())
        for (im->first(); !im->eof(); im->next()) {
            // Only waiting pictures are sent; stored ones have a key and are left alone.
            if (im->field("Referencia").asInteger() != 0) continue;
            TClassProdutoImagens img;
            img.RefProduto = ref;
            img.Imagem = qv::base64Encode(im->field("Imagem").asString());
            if (!DmProduto->IncluirImagens(img)) {
                ok = false;
                break;
            }
            // Writing the new key into the row turns it into a stored picture, so another save
            // does not send it a second time.
            im->edit();
            im->field("Referencia").setAsInteger(DmProduto->RefRetornoIncluir);
            im->post();
        }
    // A picture that fails ends the save here, before the complements and suppliers are written.
    if (!ok) return false;

    // Complements and suppliers naming a product or company; a failed row shows its message and
    // the walk goes on (they do not fail the save).
    auto gravarLinhas = [&](auto linha, qv::MemTable* t, const char* chave, std::int32_t tabela, TBindSource* bds,
                            auto incluir, auto alterar) {
        if (!t->active()) return;
        for (t->first(); !t->eof(); t->next()) {
            // Skips the blank row kept in an emptied list and rows where nothing was picked.
            if (t->field(chave).asInteger() <= 0) continue;
            // Fills the object from the bind source's current row, so bds must be attached to the
            // very table this loop walks. The product's key and status are then set over it, as a
            // new product's lines do not know the key yet.
            CarregarObjeto(linha, tabela, bds);
            linha.Produto_Ref = ref;
            linha.Status = produto.Status;
            // The two operations come in as member pointers, which lets complements and suppliers
            // share this walk. A line with no key is included and the others are changed.
            if (linha.Referencia <= 0) (DmProduto.get()->*incluir)(linha);
            else (DmProduto.get()->*alterar)(linha);
        }
    };
    // The empty object passed first only fixes the type of the line, and it must match the two
    // member functions and the table number.
    gravarLinhas(TClassProdutoComplemento{}, Complementos(), "Produto_Complemento", TDmProduto::kTabelaComplemento,
                 bdsPadraoB, &TDmProduto::IncluirComplemento, &TDmProduto::AlterarComplemento);
    gravarLinhas(TClassProduto_Fornecedor{}, Fornecedores(), "Fornecedor_Ref", TDmProduto::kTabelaFornecedor, bdsPadraoD,
                 &TDmProduto::IncluirFornecedor, &TDmProduto::AlterarFornecedor);
    return true;
}

bool TfrmProduto::GravarInclusao() { return gravar(true); }
bool TfrmProduto::GravarAlteracao() { return gravar(false); }

bool TfrmProduto::ExcluirRegistro()
{
    return DmProduto->Excluir(std::to_string(DataSet()->field("referencia").asInteger()));
}

std::string TfrmProduto::RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo)
{
    // The date filter works on the registration date; for other kinds the server filter passes
    // through unchanged.
    return tipo == "DateTime" ? "dataCadastro" : filtroServidor;
}

// ================================================================ side buttons

std::int32_t TfrmProduto::ProdutoSelecionado()
{
    qv::MemTable* t = DataSet();
    QListWidgetItem* it = lvwListagem->currentItem();
    // Items without a positive key count as no selection. The user is told here, so callers simply
    // stop on 0.
    if (!it || !t || !t->active() || TListViewPadrao::TagItem(it) <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
        return 0;
    }
    // The list item and the table's row are separate; moving the table makes the later reads of
    // the row concern the product that was picked.
    MoverParaInteiro(t, "referencia", TListViewPadrao::TagItem(it));
    return TListViewPadrao::TagItem(it);
}

template <class Tela> void TfrmProduto::AbrirLista(QPointer<Tela>& tela)
{
    // The window is created at the first use as a child of this screen and kept. The guarded
    // pointer becomes null if it is destroyed, and the next click makes a new one.
    if (!tela) {
        tela = new Tela(this);
        tela->setWindowFlag(Qt::Window, true);
        tela->resize(1000, 680);
    }
    // Runs at each click, not just after creation, so a window that is reused searches again.
    tela->btnBuscarNovoClick(nullptr);
    tela->CarregarGridPadrao(false, true, "", "", "", "", false, false);
}

void TfrmProduto::btnProdutoSerieClick()
{
    const std::int32_t ref = ProdutoSelecionado();
    if (ref <= 0) return;
    if (!frmProdutoSerie) {
        frmProdutoSerie = new TfrmProdutoSerie(this);
        frmProdutoSerie->setWindowFlag(Qt::Window, true);
    }
    // Passed on at each opening, and before the series is selected, because the stock location may
    // have changed since the window was made.
    frmProdutoSerie->SetEstoqueReferencia(DmProduto->EstoqueReferencia());
    frmProdutoSerie->SelecionarSerie(ref);
}

void TfrmProduto::btnPromocaoClick()
{
    if (!frmProdutoPromocao) {
        frmProdutoPromocao = new TfrmProdutoPromocao(this);
        frmProdutoPromocao->setWindowFlag(Qt::Window, true);
        frmProdutoPromocao->resize(900, 680);
    }
    // A true result leads to a new search, so the list shows the prices as they are after the
    // promotions were edited.
    if (frmProdutoPromocao->Abrir()) btnBuscarNovoClick(nullptr);
}

void TfrmProduto::btnEstoqueTotalClick()
{
    const std::int32_t ref = ProdutoSelecionado();
    if (ref <= 0) return;
    // On failure nothing has been shown or disabled yet, so the screen stays usable.
    if (!DmProduto->BuscarEstoqueTotal(std::to_string(ref))) return;
    qv::MemTable* b = DmProduto->RTabela(8, TDmProduto::kTabelaEstoqueBases, false);
    bdsPadraoC->SetDataSet(b);
    double soma = 0;
    // Adds the stock over all locations: 4 in one and 2,5 in another show as 6.5.
    for (b->first(); !b->eof(); b->next()) soma += b->field("Estoque").asFloat();
    lblQuantidadeEstoqueTotal->setText(QString::number(soma, 'g', 15));
    rtgEstoqueTotal->show();
    rtgEstoqueTotal->raise();
    // The overlay is a plain frame and not a modal window, so the panels around it are disabled to
    // keep the selected product from changing meanwhile. btnFecharEstoqueTotalClick enables the
    // same three; both lists must stay equal.
    pnlComandos->setEnabled(false);
    pnlDados->setEnabled(false);
    pnlPesquisa->setEnabled(false);
}

void TfrmProduto::btnFecharEstoqueTotalClick()
{
    rtgEstoqueTotal->hide();
    pnlComandos->setEnabled(true);
    pnlDados->setEnabled(true);
    pnlPesquisa->setEnabled(true);
}

void TfrmProduto::btnDuplicarClick()
{
    const std::int32_t ref = ProdutoSelecionado();
    if (ref <= 0) return;
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Deseja realmente duplicar este produto?") != mrSim) return;
    if (!DmProduto->CopiarProduto(ref)) return;
    // The position is set before the new search, so that the list can return to the copy and not
    // to the original.
    SetarRetornoPosicao(DmProduto->FRetornoId);
    btnBuscarNovoClick(nullptr);
    TExibirMensagem::Exibir(this, "Aviso#Duplicação do produto efetuada com sucesso");
}

void TfrmProduto::btnTransferirEstoqueClick()
{
    // Tested again at the click, since the button's visibility reflects the moment when the stock
    // list was last loaded.
    if (TRegistroEstoqueSelecao::QuantidadeAtivos(cbxEstoqueConsulta) <= 1) {
        TExibirMensagem::Exibir(this, "Aviso#<S1>", {"Cadastre ao menos dois estoques para realizar uma transferencia."});
        return;
    }
    // This action receives the stock location in view as its number, where the other registered
    // buttons get the product's key.
    if (TAcaoBotaoProduto acao = acaoBotao("btnTransferirEstoque")) acao(*this, DmProduto->EstoqueReferencia());
    else TExibirMensagem::Exibir(this, "Alerta#A transferência de estoque ainda não está disponível nesta versão.");
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirDadosFiscaisProduto", [] { return dadosFiscais().Instalada(); });
} // namespace

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("Produto");
// These names must equal the ones passed to SelecionarLinhaTabela in this code: the supplier
// button asks for "Empresa" and the department button for "Departamento".
[[maybe_unused]] const bool kSeletorUsado1 = DeclararSeletorUsado("Empresa");
[[maybe_unused]] const bool kSeletorUsado2 = DeclararSeletorUsado("Departamento");
} // namespace

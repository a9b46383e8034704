/*
 * Exports the products of the store to files that a retail scale can load, with model, unit, kind
 * of sale, department, code column and folder chosen on screen. Opening fills the lists from the
 * server and then selects the choices kept in a per-user INI file, so the lists have to exist
 * before the stored texts are matched against them. An export first saves the choices, then reads
 * the filtered products, turns each row into a scale item and hands the batch to the file writer,
 * whose model comes from the position in the list. A promotion that cannot be read does not stop
 * the run: the product goes out at its normal price and is named in the closing message.
 */
#include "uFrmExportarBalanca.h"
#include "uDialogoArquivo.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "currency.h"
#include "ini_file.h"
#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDefinirCampoMemTable.h"
#include "uDmDepartamento.h"
#include "uDmProduto.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoioSistema.h"
#include "uRespostaServidor.h"
#include "uRestCliente.h"

namespace {

constexpr const char* kSecao = "CONFIG";
const char* const kNenhumProduto = "Alerta#Nenhum produto encontrado com os parâmetros informados.";

// Fills a list with an empty first entry and then each value upper-cased (not trimmed), without
// values that are blank or already listed.
void PreencherLista(QComboBox* lista, qv::MemTable* t, const char* coluna)
{
    // The empty first entry means "no filter": the export leaves a blank unit or department out of
    // its request. A null or inactive table, or one without the column, gives a list with that
    // entry alone. Because values are upper-cased before the duplicate test, "kg" and "KG" end up
    // as one "KG".
    lista->clear();
    lista->addItem(QString());
    if (t && t->active() && t->fieldIndex(coluna) >= 0)
        for (t->first(); !t->eof(); t->next()) {
            const QString v = QString::fromStdString(qv::toUpperPt(t->field(coluna).asString()));
            if (v.trimmed().isEmpty() || lista->findText(v, Qt::MatchExactly) >= 0) continue;
            lista->addItem(v);
        }
    lista->setCurrentIndex(0);
}

// Selects the entry whose text equals the stored value; none when it is not listed.
void Selecionar(QComboBox* lista, const std::string& valor)
{
    // findText gives -1 for a text that is not listed, which clears the selection. For the model
    // this matters later, as the export refuses to run at index -1.
    lista->setCurrentIndex(lista->findText(QString::fromStdString(valor), Qt::MatchExactly));
}

// Makes one labelled row of the form. The combo belongs to its Qt parent, so nobody deletes it by
// hand.
QComboBox* Combo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    form->addRow(rotulo, c);
    return c;
}

} // namespace

// The position of each name is cast straight to TFscCargaBalModelo when exporting, and the name
// itself is what the INI file stores. Reordering or inserting entries must therefore follow the
// enum, and renaming one makes a stored choice no longer match.
const QStringList& TfrmExportarBalanca::Modelos()
{
    static const QStringList modelos = {"Filizola",   "Toledo",     "Urano",      "UranoS", "ToledoMGV5",    "ToledoMGV6",
                                        "ToledoMGV7", "UranoURF32", "Ramuza", "ToledoMGV5Ver1", "TriunfoRdc429"};
    return modelos;
}

// Loading and saving both go through this path, so the two cannot drift apart.
std::filesystem::path TfrmExportarBalanca::ArquivoConfiguracao() { return TFuncoesApoioSistema::PastaUsuario() / "ExpBal.ini"; }

TfrmExportarBalanca::TfrmExportarBalanca(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TfrmExportarBalanca"));
    setWindowTitle(QStringLiteral("Exportar Balança"));
    ApresentarTitulo(QStringLiteral("Exportar Balança"));
    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    auto* form = new QFormLayout();
    v->addLayout(form);
    cbxModelo = Combo(corpo, form, "cbxModelo", QStringLiteral("Modelo da Balança"));
    edtUnidade = Combo(corpo, form, "edtUnidade", QStringLiteral("Unidade"));
    edtVenda = Combo(corpo, form, "edtVenda", QStringLiteral("Tipo de Venda"));
    // The positions carry meaning in MontarItem: 0 and 1 become the label model directly, and 2
    // lets each product's own unit decide. The texts are what the INI file keeps.
    edtVenda->addItems({QStringLiteral("Venda por Peso"), QStringLiteral("Venda por Unidade"),
                        QStringLiteral("Utilizar UN do Produto")});
    edtVenda->setCurrentIndex(2);
    edtDepartamento = Combo(corpo, form, "edtDepartamento", QStringLiteral("Departamento"));
    edtCampo = Combo(corpo, form, "edtCampo", QStringLiteral("Campo de Código"));
    // Only position 1 makes the export take the code from CodigoBarras; any other position, no
    // selection included, uses Referencia.
    edtCampo->addItems({QStringLiteral("Referencia"), QStringLiteral("Codigo de Barras")});
    edtCampo->setCurrentIndex(0);
    auto* linhaPasta = new QWidget(corpo);
    auto* hp = new QHBoxLayout(linhaPasta);
    hp->setContentsMargins(0, 0, 0, 0);
    edtArquivo = new QLineEdit(linhaPasta);
    edtArquivo->setObjectName(QStringLiteral("edtArquivo"));
    hp->addWidget(edtArquivo, 1);
    btnBuscarPlanilha = CriarBotaoComando(linhaPasta, QStringLiteral("btnBuscarPlanilha"), QStringLiteral("lblbtnBuscarPlanilha"),
                                          QStringLiteral("..."));
    hp->addWidget(btnBuscarPlanilha.rtg);
    form->addRow(QStringLiteral("Diretório"), linhaPasta);
    auto* botoes = new QWidget(corpo);
    auto* hb = new QHBoxLayout(botoes);
    btnExportar = CriarBotaoComando(botoes, QStringLiteral("btnExportar"), QStringLiteral("lblbtnExportar"),
                                    QStringLiteral("Exportar Arquivo"));
    btnOk = CriarBotaoComando(botoes, QStringLiteral("btnOk"), QStringLiteral("lblbtnOk"), QStringLiteral("Fechar"));
    hb->addWidget(btnExportar.rtg);
    hb->addWidget(btnOk.rtg);
    hb->addStretch();
    v->addWidget(botoes);
    v->addStretch();

    // The folder picker is kept as a replaceable function, apart from the click that uses it. The
    // text of the input is read at the moment of the call, so the dialog gets what is typed then
    // and not what was there at construction.
    EscolherPasta = [this] {
        return EscolherArquivo(this, TDialogoArquivo::Pasta, QStringLiteral("Selecione o diretório onde serão gerados os arquivos:"),
                               {}, edtArquivo->text());
    };
    connect(btnBuscarPlanilha.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnBuscarPlanilha.lbl, [this] { btnBuscarPlanilhaClick(); }); });
    connect(btnExportar.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnExportar.lbl, [this] { btnExportarClick(); }); });
    connect(btnOk.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnOk.lbl, [this] { btnOkClick(); }); });
}

TfrmExportarBalanca::~TfrmExportarBalanca() = default;

// A read of the "Adm" service with a client of its own, the answer turned into a table (with the
// columns of a dictionary table when one is named). False for a failure status or a request that
// failed.
bool TfrmExportarBalanca::lerTabela(const std::string& recurso, qv::MemTable& tabela, std::int32_t tabelaDicionario)
{
    try {
        if (!DmPrincipal) return false;
        std::unique_ptr<qv::rest::TRestCliente> cliente = DmPrincipal->NovoCliente("Adm");
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Get;
        req.Recurso = recurso;
        const qv::rest::TRestResposta r = cliente->Executar(req);
        if (r.Falhou || !r.Sucesso2xx()) return false;
        // The dictionary's columns first: a member the answer leaves out reads as empty.
        std::vector<std::string> avisos;
        // A dictionary number of 0 skips this step, and the table then has just the columns the
        // answer brings. The units are read that way, which is why PreencherLista tests that its
        // column exists.
        if (tabelaDicionario > 0) DefinirCampoMemTable(tabelaDicionario, tabela, avisos);
        qv::resposta::CarregarJsonEmTabela(r.Corpo, tabela);
        return true;
    } catch (const std::exception& e) {
        // each caller says what could not be read, and no file is written
        TFuncoesApoioSistema::GravarLogLocal("TfrmExportarBalanca (" + recurso + "): " + e.what());
        return false;
    }
}

// Returns false only when the units could not be read, and then the screen is not shown. With
// modal false it fills and selects everything but returns without showing the window; with modal
// true it returns after the window is closed.
bool TfrmExportarBalanca::Open(bool modal)
{
    cbxModelo->clear();
    cbxModelo->addItems(Modelos());
    cbxModelo->setCurrentIndex(0);
    const TConfigG* sessao = GetConfig();
    // Without a session the client number is 0 and the request is still sent.
    const std::string cliente = std::to_string(sessao ? sessao->RefCliente : 0);
    qv::MemTable unidades;
    if (!lerTabela("ProdutoUnidade/" + cliente, unidades)) {
        TExibirMensagem::Exibir(this, kNenhumProduto);
        return false;
    }
    PreencherLista(edtUnidade, &unidades, "unidade");
    TDmDepartamento departamentos;
    // Stays null when the search fails or throws, which PreencherLista accepts. The table belongs
    // to the local departamentos, so the pointer is good only inside this method.
    qv::MemTable* tabelaDepartamentos = nullptr;
    try {
        if (departamentos.Buscar("")) tabelaDepartamentos = &departamentos.Tabela();
    } catch (const std::exception&) {
        // The read showed its message; the list stays with its empty entry.
    }
    PreencherLista(edtDepartamento, tabelaDepartamentos, "Descricao");

    const qv::IniFile ini = qv::IniFile::load(ArquivoConfiguracao());
    Selecionar(cbxModelo, ini.readString(kSecao, "TIPO BALANCA"));
    Selecionar(edtUnidade, ini.readString(kSecao, "UNIDADE"));
    // Kind of sale and code column are changed only when their key exists; otherwise the defaults
    // set in the constructor remain.
    if (auto venda = ini.value(kSecao, "TIPO VENDA")) Selecionar(edtVenda, *venda);
    if (auto campo = ini.value(kSecao, "CAMPO CODIGO")) Selecionar(edtCampo, *campo);
    edtArquivo->setText(QString::fromStdString(ini.readString(kSecao, "ARQUIVO")));
    if (!modal) return true;
    // Qt applies a change of modality only when the window is next shown, so this has to come
    // before show(). The loop below then handles events, sleeping between them, until the window
    // is hidden or closed, for instance by btnOkClick.
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return true;
}

void TfrmExportarBalanca::btnOkClick() { close(); }

void TfrmExportarBalanca::btnBuscarPlanilhaClick()
{
    const QString pasta = EscolherPasta ? EscolherPasta() : QString();
    // An empty result, as from a cancelled dialog or a picker that is not set, keeps the folder
    // already typed.
    if (!pasta.isEmpty()) edtArquivo->setText(pasta);
}

void TfrmExportarBalanca::gravarConfiguracao()
{
    const auto arquivo = ArquivoConfiguracao();
    std::error_code ec;
    // The error code form does not throw, so a folder that cannot be created does not interrupt
    // here.
    std::filesystem::create_directories(arquivo.parent_path(), ec);
    // The existing file is loaded first so that keys this screen does not write survive the save.
    qv::IniFile ini = qv::IniFile::load(arquivo);
    // An INI value ends with its line, so a line break inside a text would cut it short and start
    // a bogus line. Each break becomes a space.
    auto texto = [](const QString& s) {
        std::string t = Std(s);
        for (char& c : t)
            if (c == '\r' || c == '\n') c = ' ';
        return t;
    };
    ini.writeString(kSecao, "TIPO BALANCA", texto(cbxModelo->currentText()));
    ini.writeString(kSecao, "UNIDADE", texto(edtUnidade->currentText()));
    ini.writeString(kSecao, "TIPO VENDA", texto(edtVenda->currentText()));
    ini.writeString(kSecao, "DEPARTAMENTO", texto(edtDepartamento->currentText()));
    ini.writeString(kSecao, "CAMPO CODIGO", texto(edtCampo->currentText()));
    ini.writeString(kSecao, "ARQUIVO", texto(edtArquivo->text()));
    ini.save(arquivo);
}

// Fills one scale item from the current row of Produto. CampoCodigo names the column that gives
// the code. The row cursor is not moved; the caller's loop does that.
void TfrmExportarBalanca::MontarItem(qv::MemTable& Produto, const std::string& CampoCodigo, TFscCargaBalItem& Item)
{
    // With "Utilizar UN do Produto" the product's unit decides: " un " is upper-cased and trimmed
    // to "UN" and gives 1, while "KG" gives 0. For the other choices the position is the label
    // model, and no selection (-1) is raised to 0, sale by weight.
    if (edtVenda->currentIndex() == 2)
        Item.ModeloEtiqueta = qv::trim(qv::toUpperPt(Produto.field("unidade").asString())) == "UN" ? 1 : 0;
    else
        Item.ModeloEtiqueta = static_cast<std::int16_t>(std::max(0, edtVenda->currentIndex()));
    Item.Tipo = Item.ModeloEtiqueta == 0 ? TFscCargaBalTipoVenda::tpvPeso : TFscCargaBalTipoVenda::tpvUnidade;
    // Code and description are set before the promotion is read because the catch below uses both
    // to name the product.
    Item.Codigo = TFuncoesAdicionais::STR_INT(Produto.field(CampoCodigo).asString());
    Item.Descricao = Produto.field("Descricao").asString();
    Currency venda = Produto.field("Venda").asCurrency();
    try {
        // Made for the first product and reused for the rest, with one search per product.
        if (!DmProdutoPromocao) DmProdutoPromocao = std::make_unique<TDmProdutoPromocao>(this);
        if (DmProdutoPromocao->Buscar("codproduto=" + std::to_string(Produto.field("Referencia").asInteger()))) {
            qv::MemTable& p = DmProdutoPromocao->Tabela();
            // Only a promotional price above zero replaces the normal one. A product at 10.00 with
            // a promotion of 7.50 goes out at 7.50; with a promotion of 0.00, or none found, it
            // stays at 10.00.
            if (p.active() && !p.isEmpty() && p.fieldIndex("Venda") >= 0 && p.field("Venda").asCurrency() > Currency())
                venda = p.field("Venda").asCurrency();
        }
    } catch (const std::exception& e) {
        // The file is still written, with the product's own price; the closing message names the
        // product, so that the scale is not loaded believing its promotion is there.
        TFuncoesApoioSistema::GravarLogLocal("TfrmExportarBalanca (promoção do produto " +
                                             std::to_string(Produto.field("Referencia").asInteger()) + "): " + e.what());
        PromocoesNaoLidas.push_back(std::to_string(Item.Codigo) + " - " + Item.Descricao);
    }
    Item.ValorVenda = venda;
    Item.Validade = static_cast<std::int16_t>(Produto.field("DiasValidade").asInteger());
    const std::string composicao = Produto.field("Composicao").asString();
    // A blank composition leaves the extra information of the item untouched. Trimming serves the
    // test only; the text is passed on as stored.
    if (!qv::trim(composicao).empty()) {
        Item.InformacaoExtra.Codigo = 1;
        Item.InformacaoExtra.Observacao.clear();
        Item.InformacaoExtra.Receita = composicao;
    }
    Item.Setor.Codigo = 1;
    Item.Setor.Descricao = "GERAL";
}

void TfrmExportarBalanca::btnExportarClick()
{
    if (qv::trim(Std(edtArquivo->text())).empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Nome do arquivo em branco. Operação abortada.");
        return;
    }
    // Saved before anything is read, so the choices are kept even when the export fails later. The
    // folder is stored as typed, before the adjustment further down.
    gravarConfiguracao();
    // Unit and department are values of the filter: encoded so that "&" or "=" in them stay theirs.
    std::string filtro;
    const std::string unidade = qv::trim(Std(edtUnidade->currentText()));
    const std::string departamento = qv::trim(Std(edtDepartamento->currentText()));
    // Each part brings its own leading "&", so either can be missing. With unit "KG", no
    // department and no session the request is
    // "Produto/excluido=false&unidade=KG&databasecliente=0".
    if (!unidade.empty()) filtro += "&unidade=" + qv::rest::CodificarComponente(unidade);
    if (!departamento.empty()) filtro += "&departamento=" + qv::rest::CodificarComponente(departamento);
    const TConfigG* sessao = GetConfig();
    qv::MemTable produtos;
    if (!lerTabela("Produto/excluido=false" + filtro + "&databasecliente=" + std::to_string(sessao ? sessao->RefCliente : 0),
                   produtos, TDmProduto::kTabelaProduto)) {
        // Not the same as no product: the user would look for a filter that is not wrong.
        TExibirMensagem::Exibir(this, "Alerta#Os produtos não puderam ser lidos do servidor e nenhum arquivo foi gerado.\r"
                                      "Verifique a conexão e tente de novo.");
        return;
    }
    if (!produtos.active() || produtos.isEmpty()) {
        TExibirMensagem::Exibir(this, kNenhumProduto);
        return;
    }
    // The list is a member and outlives the run; without this, products from an earlier export
    // would be named again.
    PromocoesNaoLidas.clear();
    try {
        const std::string campo = edtCampo->currentIndex() == 1 ? "CodigoBarras" : "Referencia";
        // Checked before the cast below, since -1 is not a position in Modelos. The exception
        // lands in the outer catch, which shows its text and leaves the screen open.
        if (cbxModelo->currentIndex() < 0)
            throw EFscCargaBal("Nenhum modelo de balança selecionado.");
        FscCargaBal1.Modelo = static_cast<TFscCargaBalModelo>(cbxModelo->currentIndex());
        // The writer is kept between exports, so the previous batch has to go before the new items
        // are added.
        FscCargaBal1.Produtos.Clear();
        for (produtos.first(); !produtos.eof(); produtos.next()) MontarItem(produtos, campo, FscCargaBal1.Produtos.New());
        try {
            const std::filesystem::path pasta(Std(edtArquivo->text()));
            // A path that is not an existing folder loses its last part, once:
            // "/dados/balanca/carga.txt" becomes "/dados/balanca", and the input shows the result.
            // A text without a separator stays as it is.
            if (!std::filesystem::is_directory(pasta)) {
                const std::string texto = Std(edtArquivo->text());
                const auto corte = texto.find_last_of("/\\");
                if (corte != std::string::npos) edtArquivo->setText(QString::fromStdString(texto.substr(0, corte)));
            }
        } catch (const std::exception&) {
            // Left as typed: the writer says what is wrong with it.
        }
        FscCargaBal1.GerarArquivos(Std(edtArquivo->text()));
        if (PromocoesNaoLidas.empty()) {
            TExibirMensagem::Exibir(this, "Aviso#Arquivo gerado com sucesso!");
        } else {
            std::string nomes;
            // Each name starts with its own line break, so the products stand one per line where
            // the message has <S1>.
            for (const std::string& n : PromocoesNaoLidas) nomes += "\r" + n;
            TExibirMensagem::Exibir(this,
                                    "Alerta#Arquivo gerado, mas a promoção destes produtos não pôde ser lida e eles foram "
                                    "com o preço normal:<S1>\rGere o arquivo de novo antes de carregar a balança.",
                                    {nomes});
        }
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Aviso#Ocorreu o seguinte erro:\r<S1>", {e.what()});
    }
}

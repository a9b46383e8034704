/*
 * Walks a folder of NF-e files and turns each one into supplier, product and link records.
 * ImportarPasta drives the work: CarregarArquivo loads Documento and fills Linhas,
 * CadastrarFornecedor settles vEmpresaNF, then GravarVinculosProdutos writes from those rows. The
 * steps share these members and have to run in that order, because each one reads what the one
 * before it left. A failure in one file becomes text in the summary and the loop goes on to the
 * next file, except for EAbort raised while writing, which leaves the loop.
 */
#include "uFrmImportacaoProdutoXml.h"
#include "uDialogoArquivo.h"
#include "uApoioTelasImportacao.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "text.h"
#include "uBindSource.h"
#include "uDadosNF.h"
#include "uDmEmpresa.h"
#include "uDmImportacaoXml.h"
#include "uDmProduto.h"
#include "uDmTributacao.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uImportacaoFornecedor.h"
#include "uImportacaoXmlProduto.h"
#include "uImportacaoXmlRegras.h"
#include "uLoading.h"

using namespace importacao_telas;

namespace {

// A column that the result set lacks reads as empty text, so callers need not know which optional
// columns a search returns.
std::string Campo(qv::MemTable& t, const char* nome)
{
    return t.fieldIndex(nome) >= 0 ? t.field(nome).asString() : std::string();
}

// Item type given to rows with no supplier link; MontarProdutoNovo receives it as the type of the
// new product.
const char* const kTipoItemNovo = "00 - Mercadoria para Revenda (Venda)";

// Delivers pending events so that the window repaints during the long loops. Clicks are delivered
// too, which is why btnGravarNFClick needs its importando_ guard.
void Bombear() { QApplication::processEvents(); }

} // namespace

// The three counters appear even when they are zero, while the two lists get a heading only when
// they have entries. A file whose supplier failed is counted as read and is also listed as
// ignored, so the counts and the lists can overlap.
std::string TResumoImportacaoProdutoXml::Texto() const
{
    std::string t = "Arquivos lidos: " + std::to_string(ArquivosLidos) + "\nProdutos cadastrados: " +
                    std::to_string(ProdutosCadastrados) + "\nProdutos atualizados: " + std::to_string(ProdutosAtualizados);
    if (!Ignorados.empty()) {
        t += "\nArquivos ignorados:";
        for (const auto& [arquivo, motivo] : Ignorados) t += "\n" + arquivo + ": " + motivo;
    }
    if (!Interrompidos.empty()) {
        t += "\nArquivos importados só em parte (o que veio antes ficou gravado; importe-os de novo depois de corrigir):";
        for (const auto& [arquivo, motivo] : Interrompidos) t += "\n" + arquivo + ": " + motivo;
    }
    return t;
}

// The function lives in a local static, created on the first call and shared by every instance.
// Assigning through the returned reference changes what btnImportarClick calls from then on.
std::function<std::string(QWidget*)>& TFrmImportacaoProdutoXml::EscolherArquivo()
{
    static std::function<std::string(QWidget*)> escolher = [](QWidget* dono) {
        return S(::EscolherArquivo(dono, TDialogoArquivo::Abrir, QStringLiteral("Selecione a NFE"),
                                   {QStringLiteral("Arquivos XML (*.xml *.XML)"), QStringLiteral("Todos os arquivos (*)")}));
    };
    return escolher;
}

void TFrmImportacaoProdutoXml::AbrirImportacao(QWidget* dono)
{
    ExibirModalELiberar(new TFrmImportacaoProdutoXml(nullptr));
    (void)dono;
}

TFrmImportacaoProdutoXml::TFrmImportacaoProdutoXml(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TFrmImportacaoProdutoXml"));
    setWindowTitle(QStringLiteral("Importação de XML"));
    ApresentarTitulo(QStringLiteral("Importação de XML"));
    // DmEmpresa is not created here: BuscarFornecedor creates it at the first look-up.
    // CadastrarFornecedor can use it directly because it calls BuscarFornecedor first.
    DmImportacaoProdutoXml = std::make_unique<TDmImportacaoXml>();
    DmProduto = std::make_unique<TDmProduto>();
    DmTributacao = std::make_unique<TDmTributacao>();

    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    auto* caminho = new QLabel(QStringLiteral("Início >> Opção >> Importação de Produto por XML"), corpo);
    caminho->setObjectName(QStringLiteral("lblCaminho"));
    v->addWidget(caminho);
    auto* h = new QHBoxLayout();
    h->addWidget(new QLabel(QStringLiteral("Diretório"), corpo));
    edtDiretorio = new QLineEdit(corpo);
    edtDiretorio->setObjectName(QStringLiteral("edtDiretorio"));
    edtDiretorio->setMinimumWidth(400);
    h->addWidget(edtDiretorio, 1);
    btnImportar = CriarBotaoComando(corpo, QStringLiteral("btnImportar"), QStringLiteral("lblbtnImportar"),
                                    QStringLiteral("Selecionar Diretório"), 0xFF2980B9);
    AjustarBotaoComando(btnImportar.rtg, true, 150);
    h->addWidget(btnImportar.rtg);
    btnImportarXml = CriarBotaoComando(corpo, QStringLiteral("btnImportarXml"), QStringLiteral("lblbtnImportarXml"),
                                       QStringLiteral("Importar Produtos"), 0xFF16A085);
    AjustarBotaoComando(btnImportarXml.rtg, true, 150);
    h->addWidget(btnImportarXml.rtg);
    v->addLayout(h);
    v->addStretch();
    // Hidden until a folder has been picked; btnImportarClick shows it again.
    btnImportarXml.rtg->setVisible(false);
    connect(btnImportar.lbl, &TLabelClicavel::clicked, this, [this] { Executar(btnImportar.lbl, [this] { btnImportarClick(); }); });
    connect(btnImportarXml.lbl, &TLabelClicavel::clicked, this,
            [this] { Executar(btnImportarXml.lbl, [this] { btnGravarNFClick(); }); });
}

TFrmImportacaoProdutoXml::~TFrmImportacaoProdutoXml() = default;

void TFrmImportacaoProdutoXml::btnImportarClick()
{
    // Hidden before the dialog opens, so a cancelled choice leaves the import unavailable even
    // though the previous folder is still in the field.
    btnImportarXml.rtg->setVisible(false);
    const std::string arquivo = EscolherArquivo()(this);
    if (arquivo.empty()) return;
    // Just the folder of the chosen file is kept. Picking C:\notas\a.xml puts C:\notas in the
    // field, and the import then takes every XML file there, not a.xml alone.
    edtDiretorio->setText(QDir::toNativeSeparators(QFileInfo(Q(arquivo)).absolutePath()));
    btnImportarXml.rtg->setVisible(true);
}

void TFrmImportacaoProdutoXml::btnGravarNFClick()
{
    // The import pumps events, so a second click can arrive while the first one is still running;
    // it returns here instead of starting a nested import.
    if (importando_) return;
    const std::string pasta = qv::trim(S(edtDiretorio->text()));
    if (pasta.empty()) return;
    importando_ = true;
    TResumoImportacaoProdutoXml resumo;
    // Holds a reference to importando_ and clears it on any way out, an exception included.
    // Without it a failed import would leave the button dead until the screen is reopened.
    struct Guarda {
        bool& ativo;
        ~Guarda() { ativo = false; }
    } guarda{importando_};
    {
        // The inner block ends the loading indicator before the summary message is shown. The pump
        // that follows lets the indicator be painted before the first file is read.
        TCarregando carregando(this, QStringLiteral("Importando..."));
        Bombear();
        resumo = ImportarPasta(pasta);
    }
    TExibirMensagem::Exibir(this, "Informação#<S1>", {resumo.Texto()});
}

// Each XML file ends in one of these ways: not loaded, so it goes to Ignorados; loaded without a
// supplier, so it is counted as read and also goes to Ignorados; stopped part-way, so it goes to
// Interrompidos; or finished, so just the counters show it.
TResumoImportacaoProdutoXml TFrmImportacaoProdutoXml::ImportarPasta(const std::string& Pasta)
{
    TResumoImportacaoProdutoXml resumo;
    // "*.xml" in any letter case, in name order.
    const QStringList nomes = QDir(Q(Pasta)).entryList(QDir::Files, QDir::Name);
    for (const QString& nome : nomes) {
        if (!nome.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) continue;
        Bombear();
        const std::string caminho = S(QDir(Q(Pasta)).filePath(nome));
        std::string motivo;
        // Loading can raise on a malformed file. Turning the exception into a reason here keeps
        // one bad file from ending the whole folder.
        try {
            motivo = CarregarArquivo(caminho);
        } catch (const std::exception& e) {
            motivo = std::string("arquivo inválido (") + e.what() + ")";
        }
        if (!motivo.empty()) {
            resumo.Ignorados.emplace_back(S(nome), motivo);
            continue;
        }
        ++resumo.ArquivosLidos;
        // Nothing is written for the items without a supplier, because every link record carries
        // its number.
        if (!CadastrarFornecedor()) {
            resumo.Ignorados.emplace_back(S(nome), "fornecedor " + Empresa_Cnpj + " não localizado nem cadastrado");
            continue;
        }
        std::string parada = GravarVinculosProdutos(resumo);
        // Rows read before an item failed are still written, so a file can have two reasons. With
        // both present the text is the reading failure, "; " and then the writing stop; with just
        // the first, it stands alone and the file still counts as interrupted.
        if (!FalhaItens.empty()) parada = FalhaItens + (parada.empty() ? "" : "; " + parada);
        if (!parada.empty()) resumo.Interrompidos.emplace_back(S(nome), parada);
    }
    return resumo;
}

std::string TFrmImportacaoProdutoXml::CarregarArquivo(const std::string& Caminho)
{
    // Cleared before any check, so a file that is refused leaves no rows or supplier of the
    // previous file behind.
    Linhas.clear();
    Empresa_Cnpj.clear();
    vEmpresaNF.clear();
    if (Caminho.empty()) return "sem arquivo";
    const std::string erro = Documento.Carregar(Caminho);
    // Tested before the error text, so that a CT-e gets its own reason even when Carregar also
    // reported an error.
    if (Documento.IsCTe()) return "CT-e, não é uma NF-e";
    if (!erro.empty() || !Documento.IsNFe()) return "não é uma NF-e";
    Empresa_Cnpj = FormatarDocumentoEmitente(Documento.NFe().Emit.CNPJCPF);
    CarregarItens();
    return "";
}

std::string TFrmImportacaoProdutoXml::FormatarDocumentoEmitente(const std::string& Documento)
{
    return importacao::MascararEmitente(Documento);
}

// Search filters are written as "name=value&", so a description containing "=" or "&" would be cut
// or split. Each such character becomes a two-character mark: "A&B/C" becomes "A!~B!@C". No mark
// contains a character that a later pair replaces, so one pass is enough.
std::string TFrmImportacaoProdutoXml::CodificarFiltroDescricao(std::string Texto)
{
    const std::pair<const char*, const char*> trocas[] = {{"/", "!@"},      {"&", "!~"}, {"\u00e7", "!*"},
                                                         {"\u00e1", "!,"}, {"=", "@|"}, {"%", "|@"}};
    for (const auto& [de, para] : trocas) Texto = qv::replaceAll(Texto, de, para);
    return Texto;
}

// The same digits are tried as CNPJ and, when that gives no row with a positive Referencia, as
// CPF. The false result is kept apart from "not found" so that CadastrarFornecedor does not
// register a supplier again just because the server did not answer.
bool TFrmImportacaoProdutoXml::BuscarFornecedor(std::string& Referencia)
{
    if (!DmEmpresa) DmEmpresa = std::make_unique<TDmEmpresa>();
    Referencia.clear();
    const std::string digitos = TFuncoesApoio::RetirarMascaraCnpjCpf(Empresa_Cnpj);
    if (!Ler([&] { return DmEmpresa->Buscar("cnpj=" + digitos + "&"); })) return false;
    qv::MemTable* t = &DmEmpresa->Tabela();
    if (!TemLinha(*t) || t->field("Referencia").asInteger() < 1) {
        if (!Ler([&] { return DmEmpresa->Buscar("cpf=" + digitos + "&"); })) return false;
        t = &DmEmpresa->Tabela();
    }
    if (TemLinha(*t)) {
        t->first();
        if (t->field("Referencia").asInteger() > 0) Referencia = std::to_string(t->field("Referencia").asInteger());
    }
    return true;
}

// Row positions count from 1 and Det counts from 0: row 3 is Items(2).
const nfe::TDetCollectionItem& TFrmImportacaoProdutoXml::Item(const TLinhaProdutoXml& l)
{
    return Documento.NFe().Det.Items(l.Referencia - 1);
}

// False covers both a failed read and a search with no rows. The filter is passed without its
// closing "&", which is added here.
bool TFrmImportacaoProdutoXml::LerProduto(const std::string& Filtro)
{
    return Ler([&] { return DmProduto->Buscar(Filtro + "&"); }) && TemLinha(*DmProduto->RTabela(1, TDmProduto::kTabelaProduto, true));
}

// Reads whatever row the product table stands on, so the caller must have positioned it.
// CodigoSistema is overwritten as well, and an item type that TiposItem does not list becomes
// empty.
void TFrmImportacaoProdutoXml::TomarProduto(TLinhaProdutoXml& l)
{
    qv::MemTable& p = *DmProduto->RTabela(1, TDmProduto::kTabelaProduto, true);
    l.CodigoSistema = std::to_string(p.field("Referencia").asInteger());
    l.DescricaoSistema = Campo(p, "Descricao");
    l.Tributacao = Campo(p, "Tributacao_Ref");
    const std::string tipo = Campo(p, "TipoItemSped");
    const auto& tipos = importacao::TiposItem();
    l.TipoItem = std::find(tipos.begin(), tipos.end(), tipo) != tipos.end() ? tipo : std::string();
}

// Builds one row per item. An item linked to this supplier takes its product's data; any other is
// marked to be registered, with the default type and the taxation found by its ICMS CST. When that
// search finds nothing, Tributacao stays empty.
void TFrmImportacaoProdutoXml::CarregarItens()
{
    FalhaItens.clear();
    if (!Documento.IsNFe()) return;
    try {
        std::string fornecedor;
        const bool achou = BuscarFornecedor(fornecedor);
        const auto& det = Documento.NFe().Det;
        for (int i = 0; i < det.Count(); ++i) {
            Bombear();
            const nfe::TDetCollectionItem& item = det.Items(i);
            TLinhaProdutoXml l;
            l.Referencia = i + 1;
            l.CodigoXml = item.Prod.cProd;
            l.DescricaoXml = importacao::LimparTexto(item.Prod.xProd).substr(0, 100);
            l.Quantidade = importacao::ValoresItem(item, false).Quantidade;
            // Just the digits are kept, so an item declared "SEM GTIN" gets an empty code and
            // IdentificarProdutos makes no bar code search for it.
            for (char c : item.Prod.cEAN)
                if (c >= '0' && c <= '9') l.CodigoBarras += c;
            l.CstIcms = importacao::CstIcmsItem(item.Imposto.ICMS);
            bool ligado = false;
            if (achou && Inteiro(fornecedor) > 0 &&
                DmImportacaoProdutoXml->xBuscarNFRefProCli(TDmImportacaoXml::FiltroVinculo(fornecedor, item.Prod.cProd))) {
                qv::MemTable& v = DmImportacaoProdutoXml->Tabela();
                if (TemLinha(v) && (v.first(), v.field("Referencia").asInteger() > 0)) {
                    // Set before the product is read: a link whose product cannot be read still
                    // gives the row a code, so the item is not registered a second time.
                    ligado = true;
                    l.CodigoSistema = std::to_string(v.field("Produto_Ref").asInteger());
                    if (LerProduto("id=" + l.CodigoSistema)) TomarProduto(l);
                }
            }
            if (!ligado) {
                l.Importar = true;
                l.TipoItem = kTipoItemNovo;
                if (Ler([&] { return DmTributacao->Buscar("cst=" + l.CstIcms + "&"); }) && TemLinha(DmTributacao->Tabela())) {
                    DmTributacao->Tabela().first();
                    l.Tributacao = Campo(DmTributacao->Tabela(), "Referencia");
                }
            }
            Linhas.push_back(std::move(l));
        }
    } catch (const std::exception& e) {
        // The rows added so far stay, and the summary says the file's items were not all read.
        FalhaItens = "itens lidos até o " + std::to_string(Linhas.size()) + "º (" + e.what() + ")";
    }
}

// Returns early when the issuer is already registered, otherwise builds a supplier from the note's
// issuer data and includes it. On success vEmpresaNF holds the number that the links will use.
bool TFrmImportacaoProdutoXml::CadastrarFornecedor()
{
    // A supplier that cannot be read leaves no supplier: nothing of the previous file is kept.
    vEmpresaNF.clear();
    std::string referencia;
    if (!BuscarFornecedor(referencia)) return false;
    vEmpresaNF = referencia;
    if (!vEmpresaNF.empty()) return true;
    const auto& emi = Documento.NFe().Emit;
    TClassEmpresaCompleto emp;
    // The flag is true when the issuer's document has fewer than 14 letters and digits: an
    // 11-digit CPF gives true, a 14-character CNPJ gives false.
    importacao::MontarFornecedor(emp, Empresa_Cnpj, importacao::SoDigitosLetras(emi.CNPJCPF).size() < 14, emi.xNome,
                                 emi.IE, importacao::OptanteSimples(emi.CRT), emi.EnderEmit, qv::now());
    // An inclusion that answers without a number above zero also counts as a failure, since the
    // links would have no supplier to point to.
    if (!Ler([&] { return DmEmpresa->Incluir(emp); }) || DmEmpresa->RefRetornoIncluir < 1) return false;
    vEmpresaNF = std::to_string(DmEmpresa->RefRetornoIncluir);
    return true;
}

// A row with a product code is updated just when its item has a single-phase class, and is
// otherwise skipped. A row without one is registered and then linked. CadastrarFornecedor must
// have set vEmpresaNF first.
std::string TFrmImportacaoProdutoXml::GravarVinculosProdutos(TResumoImportacaoProdutoXml& Resumo)
{
    std::string onde;
    try {
        for (std::size_t i = 0; i < Linhas.size(); ++i) {
            Bombear();
            TLinhaProdutoXml& l = Linhas[i];
            // Set before the item's first step, so that every return and the catch below can name
            // the item being worked on.
            onde = "parou no item " + std::to_string(i + 1) + " (" + l.DescricaoXml + ")";
            const nfe::TDetCollectionItem& item = Item(l);
            const double quantidade = importacao::LerNumero(l.Quantidade).value_or(0);
            if (!qv::trim(l.CodigoSistema).empty()) {
                if (!isClassTribMonofasico(item.Imposto.IBSCBS.cClassTrib)) continue;
                if (!LerProduto("id=" + std::to_string(Inteiro(l.CodigoSistema))))
                    return onde + ": o produto " + l.CodigoSistema + " não foi lido do servidor";
                // The product object is first filled from the row just read, then changed by
                // AtualizarProdutoDoItem, and only then sent by Alterar. Skipping the load would
                // send a product holding nothing but the item's data.
                TBindSource fonte;
                fonte.SetDataSet(DmProduto->RTabela(1, TDmProduto::kTabelaProduto, true));
                TClassProduto produto;
                Controlador()->CarregarObjeto(produto, TDmProduto::kTabelaProduto, &fonte);
                importacao::AtualizarProdutoDoItem(produto, item, quantidade);
                if (!DmProduto->Alterar(produto, "Importacao XML >> Atualizar IBS/CBS monofasico"))
                    return onde + ": o produto " + l.CodigoSistema + " não foi atualizado";
                ++Resumo.ProdutosAtualizados;
                continue;
            }
            TClassProduto produto;
            importacao::MontarProdutoNovo(produto, item, quantidade, l.Tributacao, l.TipoItem, qv::now());
            if (!DmProduto->Incluir(produto)) return onde + ": o produto não foi cadastrado";
            ++Resumo.ProdutosCadastrados;
            TClassNotaFiscalRefProdCli vinculo;
            vinculo.Empresa_Ref = Inteiro(vEmpresaNF);
            vinculo.Produto_Ref = DmProduto->RefRetornoIncluir;
            vinculo.CodProdutoNf = l.CodigoXml;
            // The row takes the new code before the link is written, so the message about a
            // missing link can name the product.
            l.CodigoSistema = std::to_string(DmProduto->RefRetornoIncluir);
            l.Importar = false;
            if (!DmImportacaoProdutoXml->IncluirNFRefProCli(vinculo))
                return onde + ": o produto " + l.CodigoSistema + " foi cadastrado, mas o vínculo não foi gravado";
            // Run after each registration so that later rows see the new product. If items 1 and 4
            // both carry supplier code A10, registering item 1 gives item 4 the same
            // CodigoSistema, and item 4 then takes the update branch instead of being registered
            // twice.
            IdentificarProdutos();
        }
    } catch (const EAbort&) {
        // An abort is not a reason for the summary: it passes through here and through
        // ImportarPasta, ending the whole folder.
        throw;
    } catch (const std::exception& e) {
        // The pass ends for this file; what was written stays, and the summary names the stop.
        return onde + ": " + e.what();
    }
    return {};
}

// Looks for each row's product by supplier link, then by exact description, then by bar code. A
// row that none of them matches and that has no code yet is set to be registered; its Tributacao
// is left as CarregarItens found it.
void TFrmImportacaoProdutoXml::IdentificarProdutos()
{
    std::string fornecedor;
    if (!BuscarFornecedor(fornecedor)) return;
    for (TLinhaProdutoXml& l : Linhas) {
        Bombear();
        if (!DmImportacaoProdutoXml->xBuscarNFRefProCli(TDmImportacaoXml::FiltroVinculo(fornecedor, l.CodigoXml))) continue;
        qv::MemTable& v = DmImportacaoProdutoXml->Tabela();
        if (TemLinha(v) && (v.first(), v.field("Referencia").asInteger() > 0) && Inteiro(fornecedor) > 0) {
            l.Importar = false;
            if (qv::trim(l.CodigoSistema).empty()) l.CodigoSistema = std::to_string(v.field("Produto_Ref").asInteger());
            if (LerProduto("id=" + l.CodigoSistema)) {
                // TomarProduto replaces CodigoSistema with the number read, so the row's own code
                // is put aside and restored.
                const std::string codigo = l.CodigoSistema;
                TomarProduto(l);
                l.CodigoSistema = codigo;
            }
            continue;
        }
        qv::MemTable& p = *DmProduto->RTabela(1, TDmProduto::kTabelaProduto, true);
        auto procurar = [&](const std::string& filtro, const char* coluna, const std::string& valor) {
            if (!LerProduto(filtro)) return;
            // The search can answer with several products, so the column is compared again here
            // and just an exact match is taken.
            for (p.first(); !p.eof(); p.next())
                if (Campo(p, coluna) == valor) {
                    TomarProduto(l);
                    return;
                }
        };
        procurar("descricao=" + CodificarFiltroDescricao(l.DescricaoXml), "Descricao", l.DescricaoXml);
        const std::string barras = qv::trim(l.CodigoBarras);
        if (qv::trim(l.CodigoSistema).empty() && !barras.empty()) procurar("codigobarras=" + barras, "CodigoBarras", barras);
        if (!qv::trim(l.CodigoSistema).empty()) continue;
        l.Importar = true;
        l.CodigoSistema.clear();
        l.DescricaoSistema.clear();
        l.TipoItem = kTipoItemNovo;
    }
}

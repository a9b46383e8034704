// "Importação de XML" of products: every NF-e file of a folder feeds the product catalogue. The
// issuer is found or registered as a supplier, every item no product stands for is registered
// with its supplier-code link, and matched single-phase items refresh their product's per-unit
// values; no purchase is recorded. The rows of the file being worked on are kept in `Linhas`
// (they are never shown). The import ends with a summary: files read, products registered and
// updated, and every file skipped with why.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>

#include "uComponentes.h"
#include "uDocumentoImportacao.h"
#include "uFrmPadrao.h"

class TDmEmpresa;
class TDmImportacaoXml;
class TDmProduto;
class TDmTributacao;

// One item of the current file.
struct TLinhaProdutoXml {
    int Referencia = 0;      // the item's position in the NF-e, from 1
    bool Importar = false;   // to be registered as a new product
    std::string CodigoXml, CodigoSistema, DescricaoXml, DescricaoSistema, CodigoBarras, Quantidade, CstIcms,
        Tributacao, TipoItem;
};

struct TResumoImportacaoProdutoXml {
    int ArquivosLidos = 0, ProdutosCadastrados = 0, ProdutosAtualizados = 0;
    std::vector<std::pair<std::string, std::string>> Ignorados;   // file name, why
    // Files whose import stopped part-way: what was written before the stop stays (file, why).
    std::vector<std::pair<std::string, std::string>> Interrompidos;
    std::string Texto() const;
};

class TFrmImportacaoProdutoXml : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmImportacaoProdutoXml(QWidget* owner = nullptr);
    ~TFrmImportacaoProdutoXml() override;

    // Modal, then freed (the product list searches again afterwards).
    static void AbrirImportacao(QWidget* dono);
    // The folder dialog; tests replace it ("" = cancelled). Answers a chosen file's path.
    static std::function<std::string(QWidget*)>& EscolherArquivo();

    void btnImportarClick();   // "Selecionar Diretório"
    void btnGravarNFClick();   // "Importar Produtos": the whole folder, then the summary

    TResumoImportacaoProdutoXml ImportarPasta(const std::string& Pasta);
    // One file: "" when its NF-e was loaded, else why it is skipped. A malformed file raises.
    std::string CarregarArquivo(const std::string& Caminho);
    void CarregarItens();   // a row that cannot be read ends the list: FalhaItens says why
    std::string FalhaItens;
    bool CadastrarFornecedor();   // false: the supplier could not be read or registered
    // "" when every row was written; otherwise where and why the pass stopped.
    std::string GravarVinculosProdutos(TResumoImportacaoProdutoXml& Resumo);
    void IdentificarProdutos();
    static std::string CodificarFiltroDescricao(std::string Texto);
    static std::string FormatarDocumentoEmitente(const std::string& Documento);

    QLineEdit* edtDiretorio = nullptr;
    TBotaoComando btnImportar, btnImportarXml;
    std::vector<TLinhaProdutoXml> Linhas;
    std::string Empresa_Cnpj, vEmpresaNF;
    TDocumentoImportacao Documento;

private:
    // The supplier of the current file: true when the look-up answered (Referencia "" = not found).
    bool BuscarFornecedor(std::string& Referencia);
    bool LerProduto(const std::string& Filtro);
    void TomarProduto(TLinhaProdutoXml& l);   // from the product table's current row
    const nfe::TDetCollectionItem& Item(const TLinhaProdutoXml& l);

    std::unique_ptr<TDmImportacaoXml> DmImportacaoProdutoXml;
    std::unique_ptr<TDmEmpresa> DmEmpresa;
    std::unique_ptr<TDmProduto> DmProduto;
    std::unique_ptr<TDmTributacao> DmTributacao;
    bool importando_ = false;
};

// The product record as it travels between the programs and the server, and the records that
// hang off a product (complements, suppliers, pictures), plus the rows of the product
// spreadsheet import. Plain field holders; their JSON follows the field lists below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classBase.h"
#include "classCadastro.h"
#include "currency.h"
#include "datetime.h"

// A product. `Status` is "Ativo" or "Inativo"; `Estoque` is the balance at the stock location
// the read asked for ("estoque_ref").
class TClassProduto : public TClassCadastro {
public:
    // Number and flag members carry an explicit start value because C++ leaves them indeterminate
    // otherwise. Strings start empty by themselves, and Currency members rely on that type's own
    // default construction. Status is not declared here although the class is described by it: it
    // comes with the base.
    std::string Descricao;
    Currency Venda;
    // Quantities are double and most money is Currency, so multiplying a stock by a cost mixes the
    // two types.
    double Estoque = 0;
    double Estoque_Inventario = 0;
    double Estoque_Inventario_Inicial = 0;
    // The purchase suggestion orders the gap between this minimum and the stock: with a minimum of
    // 10 and a stock of 4 it starts at 6.
    double Estoque_Minimo = 0;
    std::string Unidade;
    Currency Custo;
    // Fiscal codes are text, not numbers, so leading zeros survive: "00" would become 0 in an
    // integer and no longer match the code.
    std::string Ncm;
    // The reference and its description are two independent values. Setting one does not refresh
    // the other inside this record.
    std::int32_t Tributacao_Ref = 0;
    std::string Tributacao_Desc;
    std::string Cst_Icms;
    Currency Icms;
    std::string Cst_Ipi;
    Currency Ipi;
    std::string Cest;
    Currency Mva;
    Currency Icms_St;
    std::string CodigoBarras;
    // The eight members from here to ICMS_Efetivo bear the same names as those in
    // TClassDesmembramento, where a break-down spreads the main product's values over its
    // components.
    Currency BC_ST_Ret;
    Currency ICMS_ST_Ret;
    Currency ICMS_Substituto;
    Currency Aliq_ST_Ret;
    Currency BC_FCP_ST_Ret;
    Currency Aliq_FCP_ST_Ret;
    Currency FCP_ST_Ret;
    Currency ICMS_Efetivo;
    // Spelled with a lower-case first letter, unlike UltimaAlteracao in the department, stock
    // location and kit records. C++ treats them as different names, so code shared between records
    // cannot use one spelling for both.
    TDateTime ultimaAlteracao = 0;
    std::string sincronizado;
    // Barcodes stay text for the same reason as the fiscal codes: a leading zero is part of the
    // code.
    std::string ean;
    std::string ean_Tributado;
    std::string codigo_ANP;
    Currency percentual_GLP_Petroleo;
    Currency percentual_GLP_GN_Nacional;
    Currency percentual_GLP_GN_Importado;
    Currency valor_KG_GLP;
    // Holds text, not a reference number like the Tributacao_Ref style of link. TClassDepartamento
    // likewise names its parent by description.
    std::string Departamento;
    // Starts false and is in the field list, so the flag travels with the product and is not just
    // local screen state. Code that changes the department has to set it explicitly, as assigning
    // Departamento does not touch it.
    bool AlterouDepartamento = false;
    // A double, unlike Venda and PrecoSugerido, so comparing it with those prices crosses types
    // and may need rounding first.
    double PrecoPromocao = 0;
    std::string Obs;
    std::string InfProduto;
    std::string FichaTecnica;
    double Peso = 0;
    std::string Formato;
    // Whole numbers, while Peso is a double: assigning a measure of 12.7 to one of these keeps 12.
    std::int32_t Comprimento = 0;
    std::int32_t Largura = 0;
    std::int32_t Diametro = 0;
    std::int32_t TabelaProduto_Ref = 0;
    bool ApresentaECommerce = false;
    std::int32_t Produto_Ref_Substituto = 0;
    double Quantidade_Substituto = 0;
    std::string Descricao_Substituto;
    std::int32_t DiasValidade = 0;
    bool Produto_Destaque = false;
    std::string RegistroMapa;
    std::string TipoProduto;
    std::string DirImagem;
    Currency CustoUltimaCompra;
    Currency CustoMedio;
    std::string Marca;
    std::string Modelo;
    Currency MargemPreco;
    TDateTime UltimoReajustePreco = 0;
    std::string Composicao;
    std::string TipoItemSped;
    Currency PrecoSugerido;
    // The two dates bound the validity of PrecoSugerido. The record only carries them, so code
    // that uses the price compares the dates itself.
    TDateTime InicioVigenciaPrecoSugerido = 0;
    TDateTime FimVigenciaPrecoSugerido = 0;
    std::string EspecificacaoGeral;
    std::int32_t Pontos_Credito = 0;
    std::int32_t Pontos_Debito = 0;
    bool Considerar_Pontos_Padrao = false;
    Currency Comissao;
    std::string PossuiNumeroSerie;
    TDateTime Data_Inventario = 0;
    std::string TipoTributacao;
    double EstoqueTotal = 0;
    double EstoqueBaseTotal = 0;
    TDateTime UltimoReajusteCusto = 0;
    bool Medicamento = false;
    std::string TipoMedicamento;
    Currency ValorTabelaMedicamento;
    std::string RefBaseCalculoSTMedicamento;
    std::string CodigoAnvisa;
    Currency PrecoMaximoConsumidor;
    std::int32_t TributacaoIBS_Ref = 0;
    std::string TributacaoIBS_Desc;
    // IBS is described twice, once for the state and once for the municipality, each with rate,
    // base reduction and deferral. CBS has a single set of the same three values.
    Currency AliquotaIBS_Estado;
    Currency ReducaoBaseIBS_Estado;
    Currency DiferimentoIBS_Estado;
    Currency AliquotaIBS_Municipio;
    Currency ReducaoBaseIBS_Municipio;
    Currency DiferimentoIBS_Municipio;
    Currency Aliquota_CBS;
    Currency ReducaoBase_CBS;
    Currency Diferimento_CBS;
    std::string Cst_IS;
    Currency Aliquota_IS;
    double ValorUnit_IBS_MonoRet = 0;
    double ValorUnit_CBS_MonoRet = 0;
    std::string ClassTrib;
    std::string Prateleira;
    std::string cIndOp;

    // The JSON follows this list, not the declarations above: a member added to the class but not
    // here still compiles, yet is left out of the JSON. TDateTime members go through
    // QV_CAMPO_DATAHORA and the rest through QV_CAMPO, so a new date field needs the date form.
    QV_REGISTRO(TClassProduto, TClassCadastro,
        QV_CAMPO(Descricao),
        QV_CAMPO(Venda),
        QV_CAMPO(Estoque),
        QV_CAMPO(Estoque_Inventario),
        QV_CAMPO(Estoque_Inventario_Inicial),
        QV_CAMPO(Estoque_Minimo),
        QV_CAMPO(Unidade),
        QV_CAMPO(Custo),
        QV_CAMPO(Ncm),
        QV_CAMPO(Tributacao_Ref),
        QV_CAMPO(Tributacao_Desc),
        QV_CAMPO(Cst_Icms),
        QV_CAMPO(Icms),
        QV_CAMPO(Cst_Ipi),
        QV_CAMPO(Ipi),
        QV_CAMPO(Cest),
        QV_CAMPO(Mva),
        QV_CAMPO(Icms_St),
        QV_CAMPO(CodigoBarras),
        QV_CAMPO(BC_ST_Ret),
        QV_CAMPO(ICMS_ST_Ret),
        QV_CAMPO(ICMS_Substituto),
        QV_CAMPO(Aliq_ST_Ret),
        QV_CAMPO(BC_FCP_ST_Ret),
        QV_CAMPO(Aliq_FCP_ST_Ret),
        QV_CAMPO(FCP_ST_Ret),
        QV_CAMPO(ICMS_Efetivo),
        QV_CAMPO_DATAHORA(ultimaAlteracao),
        QV_CAMPO(sincronizado),
        QV_CAMPO(ean),
        QV_CAMPO(ean_Tributado),
        QV_CAMPO(codigo_ANP),
        QV_CAMPO(percentual_GLP_Petroleo),
        QV_CAMPO(percentual_GLP_GN_Nacional),
        QV_CAMPO(percentual_GLP_GN_Importado),
        QV_CAMPO(valor_KG_GLP),
        QV_CAMPO(Departamento),
        QV_CAMPO(AlterouDepartamento),
        QV_CAMPO(PrecoPromocao),
        QV_CAMPO(Obs),
        QV_CAMPO(InfProduto),
        QV_CAMPO(FichaTecnica),
        QV_CAMPO(Peso),
        QV_CAMPO(Formato),
        QV_CAMPO(Comprimento),
        QV_CAMPO(Largura),
        QV_CAMPO(Diametro),
        QV_CAMPO(TabelaProduto_Ref),
        QV_CAMPO(ApresentaECommerce),
        QV_CAMPO(Produto_Ref_Substituto),
        QV_CAMPO(Quantidade_Substituto),
        QV_CAMPO(Descricao_Substituto),
        QV_CAMPO(DiasValidade),
        QV_CAMPO(Produto_Destaque),
        QV_CAMPO(RegistroMapa),
        QV_CAMPO(TipoProduto),
        QV_CAMPO(DirImagem),
        QV_CAMPO(CustoUltimaCompra),
        QV_CAMPO(CustoMedio),
        QV_CAMPO(Marca),
        QV_CAMPO(Modelo),
        QV_CAMPO(MargemPreco),
        QV_CAMPO_DATAHORA(UltimoReajustePreco),
        QV_CAMPO(Composicao),
        QV_CAMPO(TipoItemSped),
        QV_CAMPO(PrecoSugerido),
        QV_CAMPO_DATAHORA(InicioVigenciaPrecoSugerido),
        QV_CAMPO_DATAHORA(FimVigenciaPrecoSugerido),
        QV_CAMPO(EspecificacaoGeral),
        QV_CAMPO(Pontos_Credito),
        QV_CAMPO(Pontos_Debito),
        QV_CAMPO(Considerar_Pontos_Padrao),
        QV_CAMPO(Comissao),
        QV_CAMPO(PossuiNumeroSerie),
        QV_CAMPO_DATAHORA(Data_Inventario),
        QV_CAMPO(TipoTributacao),
        QV_CAMPO(EstoqueTotal),
        QV_CAMPO(EstoqueBaseTotal),
        QV_CAMPO_DATAHORA(UltimoReajusteCusto),
        QV_CAMPO(Medicamento),
        QV_CAMPO(TipoMedicamento),
        QV_CAMPO(ValorTabelaMedicamento),
        QV_CAMPO(RefBaseCalculoSTMedicamento),
        QV_CAMPO(CodigoAnvisa),
        QV_CAMPO(PrecoMaximoConsumidor),
        QV_CAMPO(TributacaoIBS_Ref),
        QV_CAMPO(TributacaoIBS_Desc),
        QV_CAMPO(AliquotaIBS_Estado),
        QV_CAMPO(ReducaoBaseIBS_Estado),
        QV_CAMPO(DiferimentoIBS_Estado),
        QV_CAMPO(AliquotaIBS_Municipio),
        QV_CAMPO(ReducaoBaseIBS_Municipio),
        QV_CAMPO(DiferimentoIBS_Municipio),
        QV_CAMPO(Aliquota_CBS),
        QV_CAMPO(ReducaoBase_CBS),
        QV_CAMPO(Diferimento_CBS),
        QV_CAMPO(Cst_IS),
        QV_CAMPO(Aliquota_IS),
        QV_CAMPO(ValorUnit_IBS_MonoRet),
        QV_CAMPO(ValorUnit_CBS_MonoRet),
        QV_CAMPO(ClassTrib),
        QV_CAMPO(Prateleira),
        QV_CAMPO(cIndOp))
};

// A product offered as complement of another; counts only with Produto_Complemento above 0.
class TClassProdutoComplemento : public TClassBase {
public:
    std::int32_t Produto_Ref = 0;
    // Starts at 0, so a freshly built row does not count as a complement until a product reference
    // is put here.
    std::int32_t Produto_Complemento = 0;
    std::string Descricao;
    Currency Venda;
    // Declared here because this class derives from TClassBase. TClassProduto derives from
    // TClassCadastro and declares no Status of its own.
    std::string Status;
    TDateTime ultimaAlteracao = 0;

    QV_REGISTRO(TClassProdutoComplemento, TClassBase,
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Produto_Complemento),
        QV_CAMPO(Descricao),
        QV_CAMPO(Venda),
        QV_CAMPO(Status),
        QV_CAMPO_DATAHORA(ultimaAlteracao))
};

// A supplier of a product; counts only with Fornecedor_Ref above 0.
class TClassProduto_Fornecedor : public TClassBase {
public:
    std::int32_t Produto_Ref = 0;
    // The default of 0 means a new row names no supplier yet and does not count.
    std::int32_t Fornecedor_Ref = 0;
    std::string Fornecedor_Razao;
    // Held per supplier row, so a product with two suppliers can carry two values here, apart from
    // the single CustoUltimaCompra of the product record.
    Currency UltimoCusto;
    std::string Status;
    TDateTime ultimaAlteracao = 0;

    QV_REGISTRO(TClassProduto_Fornecedor, TClassBase,
        QV_CAMPO(Produto_Ref),
        QV_CAMPO(Fornecedor_Ref),
        QV_CAMPO(Fornecedor_Razao),
        QV_CAMPO(UltimoCusto),
        QV_CAMPO(Status),
        QV_CAMPO_DATAHORA(ultimaAlteracao))
};

// A picture of a product: its bytes as Base64 text.
class TClassProdutoImagens : public TClassBase {
public:
    // Base64 turns every 3 bytes into 4 characters, so a picture of 300,000 bytes makes a string
    // of 400,000. Decode it before treating it as image data.
    std::string Imagem;
    // The product link is called RefProduto here, not Produto_Ref as in the complement and
    // supplier rows. One row holds one picture, so several pictures of a product take several rows
    // with the same value.
    std::int32_t RefProduto = 0;

    QV_REGISTRO(TClassProdutoImagens, TClassBase,
        QV_CAMPO(Imagem),
        QV_CAMPO(RefProduto))
};

// One product row of the spreadsheet import. The JSON keys follow these names exactly, odd
// spellings ("STREtido", "Aliaquota", "COdigo") included: the server knows them so.
class TClassImportaTabela : public TClassBase {
public:
    std::string Descricao;
    std::string Unidade;
    // Cost and price are double in an import row but Currency in TClassProduto, so copying a row
    // into a product converts them.
    double Custo = 0;
    double Venda = 0;
    std::string Ncm;
    std::string Cest;
    std::int32_t RefDadosTributarios = 0;
    std::string CodigoBarras;
    // Seven withheld-tax values start here, against eight in TClassProduto: the import row has no
    // counterpart of ICMS_Efetivo.
    double BaseCalculoSTREtidoAnteriormente = 0;
    double ICMSStRetidoAnteriormente = 0;
    double ICMSSubstituto = 0;
    double AliaquotaSTRetornoAnteriormente = 0;
    double BaseCalculoFCPStRetidoAnteriormente = 0;
    double AliquotaFCPStRetidoAnteriormente = 0;
    double FCPStRetidoAnteriormente = 0;
    std::string CodigoEAN;
    std::string COdigoEANTributado;
    std::string CodigoANP;
    double PercentualGLPPetroleo = 0;
    double PercentualGLPGasNaturalNacional = 0;
    double PercentualGLPGasNaturalImportado = 0;
    double ValorKGGLP = 0;
    std::string CodigoSequencial;
    double EstoqueInicial = 0;
    std::string Departamento;
    double Estoque_Inventario_Inicial = 0;
    std::string TipoItemSped;
    // Text here but a bool in TClassProduto, so the value has to be interpreted and cannot simply
    // be assigned across.
    std::string Medicamento;
    std::string TipoMedicamento;
    Currency ValorTabelaMedicamento;
    std::string RefBaseCalculoSTMedicamento;
    std::string CodigoAnvisa;
    Currency PrecoMaximoConsumidor;
    std::string Marca;
    std::string Prateleira;
    std::int32_t RefDadosTributariosIBS = 0;
    double Peso = 0;

    // Renaming a member together with its entry compiles without complaint but changes the JSON
    // key the server looks for. The row has no TDateTime member, hence no QV_CAMPO_DATAHORA entry.
    QV_REGISTRO(TClassImportaTabela, TClassBase,
        QV_CAMPO(Descricao),
        QV_CAMPO(Unidade),
        QV_CAMPO(Custo),
        QV_CAMPO(Venda),
        QV_CAMPO(Ncm),
        QV_CAMPO(Cest),
        QV_CAMPO(RefDadosTributarios),
        QV_CAMPO(CodigoBarras),
        QV_CAMPO(BaseCalculoSTREtidoAnteriormente),
        QV_CAMPO(ICMSStRetidoAnteriormente),
        QV_CAMPO(ICMSSubstituto),
        QV_CAMPO(AliaquotaSTRetornoAnteriormente),
        QV_CAMPO(BaseCalculoFCPStRetidoAnteriormente),
        QV_CAMPO(AliquotaFCPStRetidoAnteriormente),
        QV_CAMPO(FCPStRetidoAnteriormente),
        QV_CAMPO(CodigoEAN),
        QV_CAMPO(COdigoEANTributado),
        QV_CAMPO(CodigoANP),
        QV_CAMPO(PercentualGLPPetroleo),
        QV_CAMPO(PercentualGLPGasNaturalNacional),
        QV_CAMPO(PercentualGLPGasNaturalImportado),
        QV_CAMPO(ValorKGGLP),
        QV_CAMPO(CodigoSequencial),
        QV_CAMPO(EstoqueInicial),
        QV_CAMPO(Departamento),
        QV_CAMPO(Estoque_Inventario_Inicial),
        QV_CAMPO(TipoItemSped),
        QV_CAMPO(Medicamento),
        QV_CAMPO(TipoMedicamento),
        QV_CAMPO(ValorTabelaMedicamento),
        QV_CAMPO(RefBaseCalculoSTMedicamento),
        QV_CAMPO(CodigoAnvisa),
        QV_CAMPO(PrecoMaximoConsumidor),
        QV_CAMPO(Marca),
        QV_CAMPO(Prateleira),
        QV_CAMPO(RefDadosTributariosIBS),
        QV_CAMPO(Peso))
};

// The rows of one spreadsheet import, sent whole.
class TClassImportaTabelaCompleto : public TClassBase {
public:
    // Created with the object, so rows can be added at once without a null check. The unique_ptr
    // makes this object the list's sole owner: the list is destroyed with it, and the object
    // cannot be copied by the implicit copy operations.
    std::unique_ptr<TListaObjetos<TClassImportaTabela>> ListaClassImportaTabela =
        std::make_unique<TListaObjetos<TClassImportaTabela>>();

    // The list is registered as one field, so the rows travel nested inside this object, each laid
    // out by the field list of TClassImportaTabela.
    QV_REGISTRO(TClassImportaTabelaCompleto, TClassBase,
        QV_CAMPO(ListaClassImportaTabela))
};

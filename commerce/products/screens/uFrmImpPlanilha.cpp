/*
 * Moves products between a spreadsheet and the server by supplying the base import screen with its
 * column layout, row filters, cell checks and server calls. LayoutProdutos is shared by the base,
 * through Layout(), and by the cell checks here, so a column's place in that list is also its
 * place in the sheet. On import, rows with a first cell are checked cell by cell and sent in
 * batches through EnviarLote. On export, LerExportacao asks the data module for the products and
 * TabelaExportacao hands over the module's table, from which rows without a description are
 * dropped.
 */
#include "uFrmImpPlanilha.h"

#include <algorithm>
#include <cctype>

#include "registros_fiscais.h"
#include "text.h"

using C = TConversaoPlanilha;

// The order is a contract with the sheets users already have: entry 0 is column 1, so a new entry
// in the middle would shift all the columns after it. AceitaLinhaImportacao also counts on the
// description staying first.
const TLayoutPlanilha& TfrmImpPlanilha::LayoutProdutos()
{
    // Built once, on the first call. The third text of an entry is the CampoRegistro that
    // ConferirLinhaImportacao compares letter by letter, so the unusual spelling of
    // "COdigoEANTributado" must stay the same in both places.
    static const TLayoutPlanilha layout = {
        {"Descrição", "Descricao", "Descricao", C::TextoLimpo},
        {"Unidade", "Unidade", "Unidade", C::TextoLimpo},
        {"Preço de Custo", "Custo", "Custo", C::Float},
        {"Preço de Venda", "Venda", "Venda", C::Float},
        {"Ncm", "Ncm", "Ncm", C::SoDigitos},
        {"Cest", "Cest", "Cest", C::SoDigitos},
        {"Referencia dos Dados Tributários", "RefDadosTributarios", "RefDadosTributarios", C::Inteiro},
        {"Codigo de Barras", "CodigoBarras", "CodigoBarras", C::TextoLimpo},
        {"Base Cálculo ST Retido Anteriormente", "BaseCalculoSTREtidoAnteriormente", "BaseCalculoSTREtidoAnteriormente", C::Float},
        {"ICMS ST Retido Anteriormente", "ICMSStRetidoAnteriormente", "ICMSStRetidoAnteriormente", C::Float},
        {"ICMS Substituto", "ICMSSubstituto", "ICMSSubstituto", C::Float},
        {"Aliquota ST Retido Anteriormente", "AliaquotaSTRetornoAnteriormente", "AliaquotaSTRetornoAnteriormente", C::Float},
        {"Base Cálculo FCP ST Retido Anteriormente", "BaseCalculoFCPStRetidoAnteriormente", "BaseCalculoFCPStRetidoAnteriormente",
         C::Float},
        {"Aliquota FCP ST Retido Anteriormente", "AliquotaFCPStRetidoAnteriormente", "AliquotaFCPStRetidoAnteriormente", C::Float},
        {"FCP ST Retido Anteriormente", "FCPStRetidoAnteriormente", "FCPStRetidoAnteriormente", C::Float},
        {"Código EAN", "CodigoEAN", "CodigoEAN", C::TextoLimpo},
        {"Código EAN Tributado", "CodigoEANTributado", "COdigoEANTributado", C::TextoLimpo},
        {"Código ANP", "CodigoANP", "CodigoANP", C::TextoLimpo},
        {"Percentual do GLP de Petroleo", "PercentualGLPPetroleo", "PercentualGLPPetroleo", C::Float},
        {"Percentual do GLP de Gás Natural Nacional", "PercentualGLPGasNaturalNacional", "PercentualGLPGasNaturalNacional", C::Float},
        {"Percentual do GLP de Gás Natural Importado", "PercentualGLPGasNaturalImportado", "PercentualGLPGasNaturalImportado",
         C::Float},
        {"Valor por KG do GLP", "ValorKGGLP", "ValorKGGLP", C::Float},
        {"Codigo Sequencial", "CodigoSequencial", "CodigoSequencial", C::TextoLimpo},
        {"Estoque Inicial", "EstoqueInicial", "EstoqueInicial", C::Float},
        {"Departamento", "Departamento", "Departamento", C::TextoLimpo},
        {"Estoque Inventário Inicial", "Estoque_Inventario_Inicial", "Estoque_Inventario_Inicial", C::Float},
        {"Tipo Item Produto", "TipoItemSped", "TipoItemSped", C::TextoLimpo},
        {"Medicamento", "Medicamento", "Medicamento", C::TextoLimpo},
        {"Tipo Medicamento", "TipoMedicamento", "TipoMedicamento", C::TextoLimpo},
        {"Valor Tabela Medicamento", "ValorTabelaMedicamento", "ValorTabelaMedicamento", C::Money},
        {"Base Calculo ST Medicamento", "RefBaseCalculoSTMedicamento", "RefBaseCalculoSTMedicamento", C::TextoLimpo},
        {"Codigo Anvisa", "CodigoAnvisa", "CodigoAnvisa", C::TextoLimpo},
        {"Preço Máximo Consumidor", "PrecoMaximoConsumidor", "PrecoMaximoConsumidor", C::Money},
        {"Prateleira", "Prateleira", "Prateleira", C::TextoLimpo},
        {"Marca", "Marca", "Marca", C::TextoLimpo},
        {"Referencia dos Dados Tributários IBS", "RefDadosTributariosIBS", "RefDadosTributariosIBS", C::Inteiro},
        {"Peso", "Peso", "Peso", C::Float},
    };
    return layout;
}

TfrmImpPlanilha::TfrmImpPlanilha(QWidget* owner)
    : TfrmImpPlanilhaBase(owner, QStringLiteral("Importar Planilha de Produtos"))
{
    setObjectName(QStringLiteral("TfrmImpPlanilha"));
}

TfrmImpPlanilha::~TfrmImpPlanilha() = default;

// Both import and export reach the data module through here, so they share one instance for the
// life of the screen.
TDmProduto& TfrmImpPlanilha::dm()
{
    if (!DmProduto) DmProduto = std::make_unique<TDmProduto>();
    return *DmProduto;
}

// Column 1 is the description. A row whose first cell is empty or holds just blanks is left out,
// whatever its other cells contain.
bool TfrmImpPlanilha::AceitaLinhaImportacao(const qv::Sheet& Folha, std::int32_t Linha) const
{
    return !qv::trim(Folha.rawText(Linha, 1)).empty();
}

// Returns the first problem found in the row, or an empty text when the row passes. The base's
// checks come first, and their message wins.
std::string TfrmImpPlanilha::ConferirLinhaImportacao(const qv::Sheet& Folha, std::int32_t Linha) const
{
    if (std::string r = TfrmImpPlanilhaBase::ConferirLinhaImportacao(Folha, Linha); !r.empty()) return r;
    const TLayoutPlanilha& layout = LayoutProdutos();
    for (std::size_t c = 0; c < layout.size(); ++c) {
        const std::string campo = layout[c].CampoRegistro;
        // Sheet columns count from 1 and the layout from 0: entry 4, "Ncm", is read from column 5.
        const std::string texto = qv::trim(Folha.rawText(Linha, static_cast<std::int32_t>(c + 1)));
        // An empty cell is accepted in this loop, so the checks below apply just to what was
        // filled in.
        if (texto.empty()) continue;
        const std::string coluna = std::string("coluna \"") + layout[c].Titulo + "\": \"" + texto + "\" ";
        const bool soDigitos = texto.find_first_not_of("0123456789") == std::string::npos;
        // codes may come with their dots ("2203.00.00"): the digits count, no letters
        const bool pontuado = texto.find_first_not_of("0123456789.- ") == std::string::npos;
        const std::size_t digitos = static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), ::isdigit));
        // Both conditions are needed: "2203.00.0" has valid characters but 7 digits, while
        // "2203.00.00x" has 8 digits and a letter. Both are refused.
        if (campo == "Ncm" && (!pontuado || digitos != 8)) return coluna + "não tem os 8 dígitos de um NCM";
        if (campo == "Cest" && (!pontuado || digitos != 7)) return coluna + "não tem os 7 dígitos de um CEST";
        // Only all-digit texts of 8 or of 12 and more characters are held to the check digit. A
        // short shop code such as "1234", or one with letters, passes as it is.
        if (campo == "CodigoBarras" && soDigitos && (texto.size() == 8 || texto.size() >= 12) && !qv::gtinValido(texto))
            return coluna + "tem o dígito verificador errado";
        // These two columns take a valid GTIN or the words "SEM GTIN", in capitals or not.
        if ((campo == "CodigoEAN" || campo == "COdigoEANTributado") && qv::toUpperAscii(texto) != "SEM GTIN" &&
            !qv::gtinValido(texto))
            return coluna + "não é um código GTIN válido";
        if (campo == "Medicamento" && qv::toUpperAscii(texto) != "S" && qv::toUpperAscii(texto) != "N") return coluna + "deve ser S ou N";
    }
    return {};
}

// Builds a fresh batch from the given sheet rows and returns the module's result unchanged to the
// base.
std::int32_t TfrmImpPlanilha::EnviarLote(const qv::Sheet& Folha, const std::vector<std::int32_t>& Linhas)
{
    TClassImportaTabelaCompleto lote;
    PreencherLote(*lote.ListaClassImportaTabela, Folha, Linhas);
    return dm().ImportarPlanilha(lote);
}

void TfrmImpPlanilha::LerExportacao(TProc Erro, TProc Sucesso) { dm().ExportarPlanilha(std::move(Erro), std::move(Sucesso)); }

qv::MemTable* TfrmImpPlanilha::TabelaExportacao() { return dm().RTabela(8, 0, true); }

// The column is looked up before it is read, so a table without "Descricao" yields no rows instead
// of a failed field access.
bool TfrmImpPlanilha::AceitaLinhaExportacao(qv::MemTable& Linha) const
{
    return Linha.fieldIndex("Descricao") >= 0 && !qv::trim(Linha.field("Descricao").asString()).empty();
}

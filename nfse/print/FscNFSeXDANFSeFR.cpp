/*
 * Fills a fixed set of in-memory tables from one service invoice (NFS-e), binds them to a
 * band-report template and turns the result into a prepared report or a PDF. The table layouts are
 * declared once as data; a short-lived filler class writes the rows, and the data set class owns
 * the tables that the report reads through raw pointers. Printing follows a strict order: pick the
 * provider, load and bind the template, fill the tables, adjust the template's objects, set the
 * margins, then prepare. The object adjustments read the filled tables, so they cannot run
 * earlier. The tables belong to the driver object and are reused from one invoice to the next,
 * which is why each filling starts by emptying them.
 */
#include "FscNFSeXDANFSeFR.h"

#include "FscDFeReportFortes.h"
#include "FscDFeUtil.h"
#include "FscNFSeConversao.h"
#include "FscNFSeXDANFSeFormatos.h"
#include "FscNFSeXDANFSeRL.h"
#include "FscNFSeXNotasFiscais.h"
#include "FscNFeDatasets.h"
#include "number_format.h"
#include "painter_canvas.h"
#include "paths.h"
#include "report.h"
#include "template_loader.h"
#include "text.h"

// The document model has a field named like a Qt keyword macro.
#ifdef emit
#undef emit
#endif

#include <cmath>
#include <filesystem>

namespace nfse {

namespace fs = std::filesystem;
namespace fmt = danfse;
using qv::FieldType;
using qv::MemTable;
using qv::Value;

namespace {

// One column of a table. For Text the size is a length in characters, and encurtado() uses it as
// the limit when it shortens; the Money, Integer and Blob rows below carry 0.
struct DefCampo {
    const char* nome;
    FieldType tipo;
    int tamanho;
};

// One-letter aliases that keep the long column tables below readable, one brace group per column.
constexpr FieldType T = FieldType::Text;
constexpr FieldType M = FieldType::Money;
constexpr FieldType I = FieldType::Integer;
constexpr FieldType B = FieldType::Blob;

// Columns shared by the Tomador, Intermediario and Destinatario tables. Prestador has its own list
// because it names its document column "Cnpj" instead of "CpfCnpj" and adds "RegimeApuracao".
const std::vector<DefCampo> kPessoa = {
    {"CpfCnpj", T, 18},     {"InscricaoMunicipal", T, 15}, {"InscricaoEstadual", T, 20}, {"RazaoSocial", T, 80},
    {"NomeFantasia", T, 60}, {"Endereco", T, 60},          {"Numero", T, 60},            {"Complemento", T, 60},
    {"Bairro", T, 60},      {"CodigoMunicipio", T, 7},     {"UF", T, 2},                 {"CEP", T, 9},
    {"xMunicipio", T, 60},  {"CodigoPais", T, 4},          {"Telefone", T, 15},          {"Email", T, 60},
};

// Single source for table names, their order and their columns: the constructor of TDatasetsDANFSe
// builds from it and Nomes() lists it. The names are the keys used by the filler's writes and by
// the templates, so a spelling such as "InscicaoEstadual" in Transportadora has to change in all
// those places or in none.
const std::vector<std::pair<std::string, std::vector<DefCampo>>>& Definicoes()
{
    // Built once, on the first call, and copies kPessoa at that moment. The first call must
    // therefore come after this file's namespace-level constants have been initialised.
    static const std::vector<std::pair<std::string, std::vector<DefCampo>>> defs = {
        {"Identificacao",
         {{"id", T, 10}, {"Numero", T, 16}, {"Serie", T, 5}, {"Tipo", T, 1}, {"Competencia", T, 20},
          {"NumeroNFSe", T, 16}, {"NFSeSubstituida", T, 16}, {"DataEmissao", T, 19}, {"dhProc", T, 19},
          {"CodigoVerificacao", T, 50}, {"LinkNFSe", T, 500}, {"tpAmb", T, 1}, {"xtpAmb", T, 11}, {"tpEmit", T, 1},
          {"xtpEmit", T, 25}, {"xsitNFSe", T, 40}, {"xfinNFSe", T, 40}, {"xambGer", T, 25}}},
        {"Prestador",
         {{"Cnpj", T, 18}, {"InscricaoMunicipal", T, 15}, {"InscricaoEstadual", T, 20}, {"RazaoSocial", T, 80},
          {"NomeFantasia", T, 60}, {"Endereco", T, 60}, {"Numero", T, 60}, {"Complemento", T, 60}, {"Bairro", T, 60},
          {"CodigoMunicipio", T, 7}, {"UF", T, 2}, {"CEP", T, 9}, {"xMunicipio", T, 60}, {"CodigoPais", T, 4},
          {"Telefone", T, 15}, {"Email", T, 60}, {"RegimeApuracao", T, 80}}},
        {"Tomador", kPessoa},
        {"Intermediario", kPessoa},
        {"Destinatario", kPessoa},
        {"Servicos",
         {{"ItemListaServico", T, 8}, {"CodigoCnae", T, 15}, {"CodigoNbs", T, 9}, {"CodigoTributacaoMunicipio", T, 20},
          {"Discriminacao", T, 2000}, {"ExigibilidadeISS", T, 40}, {"CodigoMunicipio", T, 60},
          {"MunicipioIncidencia", T, 60}, {"CodigoPais", T, 4}, {"xNomePais", T, 50}, {"xSiglaPais", T, 5},
          {"NumeroProcesso", T, 10}, {"xItemListaServico", T, 170}, {"ResponsavelRetencao", T, 1},
          {"Descricao", T, 80}, {"ValorServicos", M, 0}, {"ValorDeducoes", M, 0}, {"ValorPis", M, 0},
          {"ValorCofins", M, 0}, {"ValorInss", M, 0}, {"ValorIr", M, 0}, {"ValorCsll", M, 0}, {"IssRetido", T, 30},
          {"ValorIss", M, 0}, {"OutrasRetencoes", M, 0}, {"BaseCalculo", M, 0}, {"Aliquota", M, 0},
          {"ValorLiquidoNfse", M, 0}, {"ValorIssRetido", M, 0}, {"DescontoCondicionado", M, 0},
          {"DescontoIncondicionado", M, 0}, {"TotalNota", M, 0}, {"Tributacao", T, 1}, {"OutrosDescontos", M, 0},
          {"DescricaoTotalRetDemo", T, 19}, {"DescriçãoTributosFederais", T, 35}, {"ValorTotalNotaFiscal", M, 0},
          {"xtpBM", T, 40}, {"ValorCargaTributaria", M, 0}, {"PercentualCargaTributaria", M, 0},
          {"FonteCargaTributaria", T, 10}, {"tribISSQN", T, 25}, {"xtpImunidade", T, 40}, {"tpRetISSQN", T, 25},
          {"CST", T, 2}, {"vBCPisCofins", M, 0}, {"pAliqPis", M, 0}, {"pAliqCofins", M, 0},
          {"tpRetPisCofins", T, 1}, {"DescRetPisCofins", T, 40}, {"pTotTribFed", M, 0}, {"vTotTribFed", M, 0},
          {"pTotTribEst", M, 0}, {"vTotTribEst", M, 0}, {"pTotTribMun", M, 0}, {"vTotTribMun", M, 0}}},
        {"ItensServico",
         {{"DiscriminacaoServico", T, 4000}, {"Quantidade", T, 10}, {"ValorUnitario", T, 30}, {"ValorTotal", T, 30},
          {"Tributavel", T, 1}, {"Unidade", T, 3}, {"Aliquota", T, 30}, {"AliquotaISSST", T, 30},
          {"ValorISSST", T, 30}, {"DescontoIncondicionado", T, 30}}},
        {"Parametros",
         {{"ExigibilidadeISS", T, 40}, {"CodigoMunicipio", T, 60}, {"MunicipioIncidencia", T, 60},
          {"xMunicipioIncidencia", T, 60}, {"MunicipioPrestacao", T, 60}, {"OutrasInformacoes", T, 2000},
          {"InformacoesComplementares", T, 1000}, {"CodigoObra", T, 60}, {"Art", T, 60}, {"Imagem", T, 256},
          {"LogoExpandido", T, 1}, {"LogoCarregado", B, 0}, {"imgPrefeitura", T, 256}, {"imgLogoNFSe", T, 256},
          {"LogoPrefExpandido", T, 1}, {"LogoPrefCarregado", B, 0}, {"LogoNFSe", B, 0}, {"Nome_Prefeitura", T, 256},
          {"Mensagem0", T, 60}, {"Sistema", T, 150}, {"Usuario", T, 50}, {"Site", T, 50},
          {"NaturezaOperacao", T, 50}, {"RegimeEspecialTributacao", T, 80}, {"OptanteSimplesNacional", T, 40},
          {"IncentivadorCultural", T, 10}, {"TipoRecolhimento", T, 15}, {"id_sis_legado", I, 0},
          {"ValorCredito", M, 0}}},
        {"Transportadora",
         {{"Cnpj", T, 18}, {"InscicaoEstadual", T, 15}, {"RazaoSocial", T, 80}, {"Placa", T, 7}, {"Endereco", T, 60},
          {"CodigoMunicipio", I, 0}, {"NomeMunicipio", T, 60}, {"Sigla", T, 2}, {"BacenPais", I, 0},
          {"NomePais", T, 60}, {"TipoFrete", I, 0}}},
        {"CondicaoPagamento", {{"Condicao", T, 30}, {"Parcela", T, 10}}},
        {"CondicaoPagamentoParcelas", {{"Condicao", T, 30}, {"Parcela", T, 10}, {"DataVencimento", T, 19}, {"Valor", M, 0}}},
    };
    return defs;
}

// Texts of the document are literal in the band engine: a bracket does not open an expression.
std::string literal(const std::string& s) { return qv::replaceAll(s, "[", "[["); }

// Counts characters, not bytes, in UTF-8 text: continuation bytes have the bit pattern 10xxxxxx
// and are skipped. "ção" takes 5 bytes but counts as 3, so accented text is not shortened too
// early.
std::size_t caracteres(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// A date, or date and time when its hour is not 0; nothing for no date.
std::string DataOuDataHora(TDateTime d)
{
    if (d == 0) return {};
    // The fraction of the day decides whether the time is shown. 0.5 gives 12 hours and prints
    // date and time; half past midnight is about 0.0208, which gives 0.5 hour, and prints the date
    // alone.
    const double fracao = d - std::floor(d);
    return fracao * 24 >= 1 ? fmt::DataHora(d) : fmt::Data(d);
}

// The bytes of a logo setting (the file it names, else its own bytes), size-limited; a logo that
// is no picture gives nothing.
std::string BytesLogo(const std::string& logo)
{
    // The loader delivers its picture into a report object, so a temporary one receives it and
    // just the bytes are kept.
    qv::print::ReportObject o;
    return dfe::TDFeReportFortes::CarregarLogo(o, logo) ? o.imageData : std::string();
}

// Writes one invoice into the tables. It holds references to the driver, the tables and the
// invoice, so it must not outlive them; PreencherDados() creates it for a single call. The invoice
// is taken as non-const because servicos() may store a net value in it.
class Preenchimento {
public:
    Preenchimento(TFscNFSeXDANFSeFR& d, TDatasetsDANFSe& dados, TNFSe& n) : D(d), Dados(dados), N(n)
    {
        // Without an associated component P stays null, and each use of it below is guarded: the
        // columns that need the provider's wording are then left unwritten.
        if (D.FscNFSe()) P = D.FscNFSe()->Provider().get();
        // Read once, here, so D.Provedor must already hold the right provider; Preparar() sets it
        // from the component's configuration before it fills the tables.
        nacional = D.Provedor == TnfseProvedor::proPadraoNacional;
    }

    void preencher()
    {
        // Rows are appended, never replaced, so without this the previous invoice's rows would
        // still stand in front of the new ones, and Campo(), which reads the first row, would
        // return old data.
        Dados.Esvaziar();
        identificacao();
        prestador();
        pessoa("Tomador", N.Tomador.RazaoSocial, N.Tomador.IdentificacaoTomador, N.Tomador.Endereco, N.Tomador.Contato);
        pessoa("Intermediario", N.Intermediario.RazaoSocial, N.Intermediario.Identificacao, N.Intermediario.Endereco,
               N.Intermediario.Contato);
        destinatario();
        servicos();
        itens();
        parametros();
        transportadora();
        condicao();
        parcelas();
    }

private:
    // Starts a new row and leaves it open for writing. The caller has to finish it with post().
    // The tables filled through here get exactly one row per invoice, even when the source data is
    // blank.
    MemTable& abrir(const char* nome)
    {
        MemTable& t = Dados.Tabela(nome);
        t.append();
        return t;
    }

    static void gravar(MemTable& t, const char* campo, const std::string& v) { nfe::GravarTexto(t, campo, v); }

    // A "shortened" text: with the national provider a text longer than its field ends in "...".
    void encurtado(MemTable& t, const char* campo, const std::string& v)
    {
        // The limit comes from the column definition, so changing a size in Definicoes() also
        // changes where the text is cut.
        const int tamanho = t.fieldDef(t.fieldIndex(campo)).size;
        // The test for more than 3 keeps the subtraction below from going negative, which as a
        // size_t would become a huge limit. Example: "Optante - Microempreendedor Individual
        // (MEI)" has 44 characters and its column 40, so the national provider gets it shortened
        // with a limit of 37, leaving 3 for the dots. For other providers the full text is passed
        // on.
        if (nacional && tamanho > 3 && caracteres(v) > std::size_t(tamanho))
            gravar(t, campo, fmt::Encurtar(v, std::size_t(tamanho - 3)));
        else
            gravar(t, campo, v);
    }

    // NaN and infinity have no currency value, so they are stored as an empty Value instead of
    // being converted.
    static void moeda(MemTable& t, const char* campo, double v)
    {
        nfe::GravarCampo(t, campo, std::isfinite(v) ? Value::money(Currency::fromDouble(v)) : Value());
    }

    // The same option governs the RPS number, the invoice number and the replaced invoice's
    // number, so the three always print in the same style.
    std::string numeroDocumento(const std::string& numero) const
    {
        return D.FormatarNumeroDocumentoNFSe ? dfe::FormatarNumeroNFSe(numero) : numero;
    }

    // Any one of four signs is enough: the driver's own flag, a cancellation date, the invoice
    // status or the RPS status. The caller can thus force the mark on an invoice whose data does
    // not yet show the cancellation.
    bool cancelada() const
    {
        return D.Cancelada || N.NfseCancelamento.DataHora != 0 || N.SituacaoNfse == TStatusNFSe::snCancelado ||
               N.StatusRps == TStatusRPS::srCancelado;
    }

    void identificacao()
    {
        MemTable& t = abrir("Identificacao");
        // Plain concatenation with no separator: number "12" and series "A" give "12A".
        gravar(t, "id", N.IdentificacaoRps.Numero + N.IdentificacaoRps.Serie);
        gravar(t, "Numero", numeroDocumento(N.IdentificacaoRps.Numero));
        gravar(t, "Serie", N.IdentificacaoRps.Serie);
        if (N.Competencia != 0) {
            // ISSNet and the national provider show the whole date. For the rest the first three
            // characters are dropped, so a text like 15/03/2024 becomes 03/2024, month and year.
            const bool completa = D.Provedor == TnfseProvedor::proISSNet || nacional;
            gravar(t, "Competencia", completa ? fmt::Data(N.Competencia) : fmt::Data(N.Competencia).substr(3));
        }
        gravar(t, "NFSeSubstituida", numeroDocumento(N.NfseSubstituida));
        gravar(t, "NumeroNFSe", numeroDocumento(N.Numero));
        // An invoice without a number is still an RPS, so the RPS date is shown, without a time.
        // AjustarObjetos() makes the same test on the number to change the caption to "Data do
        // RPS"; the two conditions must stay in step.
        if (N.Numero.empty()) gravar(t, "DataEmissao", N.DataEmissaoRps != 0 ? fmt::Data(N.DataEmissaoRps) : std::string());
        else gravar(t, "DataEmissao", DataOuDataHora(N.DataEmissao));
        gravar(t, "dhProc", DataOuDataHora(N.infNFSe.dhProc));
        gravar(t, "CodigoVerificacao", N.CodigoVerificacao);
        gravar(t, "LinkNFSe", N.Link);
        // Only an explicit snNao counts as homologation; any other value is printed as production.
        // This describes the invoice itself, while the stamp set in AjustarObjetos() follows the
        // component's configured environment.
        const bool homologacao = N.Producao == TnfseSimNao::snNao;
        gravar(t, "tpAmb", homologacao ? "2" : "1");
        gravar(t, "xtpAmb", homologacao ? "Homologação" : "Produção");
        gravar(t, "tpEmit", std::to_string(int(N.tpEmit)));
        switch (N.tpEmit) {
        case TtpEmit::tePrestador: gravar(t, "xtpEmit", "Prestador do Serviço"); break;
        case TtpEmit::teTomador: gravar(t, "xtpEmit", "Tomador do Serviço"); break;
        case TtpEmit::teIntermediario: gravar(t, "xtpEmit", "Intermediário do Serviço"); break;
        }
        // The dash remains for any status code not listed, including 0 when the invoice carries no
        // status.
        const char* sit = "-";
        switch (N.infNFSe.cStat) {
        case 100: sit = "NFS-e autorizada"; break;
        case 101: sit = "NFS-e Subst. autorizada"; break;
        case 102: sit = "NFS-e Des.Jud. ou Adm. autorizada"; break;
        case 201: sit = "NFS-e Cancelada"; break;
        default: break;
        }
        encurtado(t, "xsitNFSe", sit);
        switch (N.IBSCBS.finNFSe) {
        case TfinNFSe::fnfsRegular: encurtado(t, "xfinNFSe", "NFS-e regular"); break;
        case TfinNFSe::fnfsCredito: encurtado(t, "xfinNFSe", "NFS-e crédito"); break;
        case TfinNFSe::fnfsDebito: encurtado(t, "xfinNFSe", "NFS-e débito"); break;
        }
        gravar(t, "xambGer", N.infNFSe.ambGer == TambGer::agPrefeitura ? "Emissor da Prefeitura" : "Emissor Nacional da NFS-e");
        t.post();
    }

    // Shared by the provider, the customer and the intermediary, whose tables all have these
    // columns. It writes into the row the caller has opened and leaves the post() to the caller.
    // Destinatario does not use it because its address has another structure and can be abroad.
    void endereco(MemTable& t, const TEndereco& e)
    {
        gravar(t, "Endereco", e.Endereco);
        gravar(t, "Numero", e.Numero);
        gravar(t, "Complemento", e.Complemento);
        gravar(t, "Bairro", e.Bairro);
        gravar(t, "CodigoMunicipio", e.CodigoMunicipio);
        gravar(t, "UF", e.UF);
        gravar(t, "xMunicipio", e.xMunicipio);
        gravar(t, "CEP", fmt::Cep(e.CEP));
        gravar(t, "CodigoPais", std::to_string(e.CodigoPais));
    }

    void prestador()
    {
        MemTable& t = abrir("Prestador");
        const TDadosPrestador& p = N.Prestador;
        encurtado(t, "RazaoSocial", p.RazaoSocial);
        gravar(t, "NomeFantasia", p.NomeFantasia);
        gravar(t, "Cnpj", fmt::Cnpj(p.IdentificacaoPrestador.CpfCnpj));
        gravar(t, "InscricaoMunicipal", p.IdentificacaoPrestador.InscricaoMunicipal);
        gravar(t, "InscricaoEstadual", fmt::InscricaoEstadual(p.IdentificacaoPrestador.InscricaoEstadual, p.Endereco.UF));
        endereco(t, p.Endereco);
        gravar(t, "Telefone", dfe::FormatarFone(p.Contato.Telefone));
        gravar(t, "Email", p.Contato.Email);
        // The regime has a meaning only for a company opting as osnOptanteMEEPP. For all other
        // options the dash stays, whatever RegimeApuracaoSN holds.
        std::string regime = "-";
        if (N.OptanteSN == TOptanteSN::osnOptanteMEEPP) {
            switch (N.RegimeApuracaoSN) {
            case TRegimeApuracaoSN::raFederaisMunicipalpeloSN: regime = "Federais e Municipal pelo SN"; break;
            case TRegimeApuracaoSN::raFederaisSN: regime = "Federais pelo SN"; break;
            default: regime = "Federais e Municipal fora SN"; break;
            }
        }
        encurtado(t, "RegimeApuracao", regime);
        t.post();
    }

    // The table name is a parameter because Tomador and Intermediario share the kPessoa layout.
    // The row is written even when the invoice has no intermediary; AjustarObjetos() later looks
    // at its "CpfCnpj" to choose the band to show.
    void pessoa(const char* conjunto, const std::string& razao, const TIdentificacao& id, const TEndereco& e,
                const TContato& c)
    {
        MemTable& t = abrir(conjunto);
        encurtado(t, "RazaoSocial", razao);
        gravar(t, "CpfCnpj", fmt::CpfOuCnpj(id.CpfCnpj));
        gravar(t, "InscricaoMunicipal", id.InscricaoMunicipal);
        gravar(t, "InscricaoEstadual", id.InscricaoEstadual);
        endereco(t, e);
        gravar(t, "Telefone", dfe::FormatarFone(c.Telefone));
        gravar(t, "Email", c.Email);
        t.post();
    }

    void destinatario()
    {
        MemTable& t = abrir("Destinatario");
        const TDadosdaPessoa& d = N.IBSCBS.dest;
        encurtado(t, "RazaoSocial", d.xNome);
        gravar(t, "CpfCnpj", fmt::CpfOuCnpj(d.CNPJCPF));
        gravar(t, "InscricaoMunicipal", d.IM);
        gravar(t, "InscricaoEstadual", d.IE);
        gravar(t, "Endereco", d.ender.xLgr);
        gravar(t, "Numero", d.ender.nro);
        gravar(t, "Complemento", d.ender.xCpl);
        gravar(t, "Bairro", d.ender.xBairro);
        gravar(t, "Telefone", dfe::FormatarFone(d.fone));
        gravar(t, "Email", d.email);
        // No reader fills the operation's abroad flag, whose unset value reads "yes": the address
        // abroad is used only when the document carries one.
        const auto& ext = d.ender.endExt;
        // Both conditions are needed. With the flag reading tiSim but country 0 and the three
        // foreign texts empty, the result is false and the domestic address is printed.
        const bool exterior = N.IBSCBS.OperExterior == dfe::TIndicador::tiSim &&
                              (ext.cPais != 0 || !ext.cEndPost.empty() || !ext.xCidade.empty() || !ext.xEstProvReg.empty());
        // The two branches write the same five columns, with "-" where a value does not exist on
        // that side: no municipality code abroad, no country code at home. The foreign postcode is
        // written as it came, without the CEP mask.
        if (exterior) {
            gravar(t, "CEP", d.ender.endExt.cEndPost);
            gravar(t, "UF", d.ender.endExt.xEstProvReg);
            gravar(t, "CodigoMunicipio", "-");
            gravar(t, "xMunicipio", d.ender.endExt.xCidade);
            gravar(t, "CodigoPais", std::to_string(d.ender.endExt.cPais));
        } else {
            gravar(t, "CEP", fmt::Cep(d.ender.endNac.CEP));
            gravar(t, "UF", d.ender.UF);
            gravar(t, "CodigoMunicipio", std::to_string(d.ender.endNac.cMun));
            gravar(t, "xMunicipio", d.ender.DescricaoMunicipio);
            gravar(t, "CodigoPais", "-");
        }
        t.post();
    }

    void servicos()
    {
        MemTable& t = abrir("Servicos");
        TDadosServico& s = N.Servico;
        TValores& v = s.Valores;
        std::string item, xItem;
        // The first item of the list stands for the whole invoice in this single-row table; the
        // full list goes to ItensServico.
        if (s.ItemServico.Count() > 0) {
            item = s.ItemServico.Items(0).ItemListaServico;
            xItem = s.ItemServico.Items(0).xItemListaServico;
        }
        // The test is on the description, but code and description are replaced together so that
        // both come from the same source. An item with a code and no description therefore gives
        // way to the pair stored on the service.
        if (xItem.empty()) {
            item = s.ItemListaServico;
            xItem = s.xItemListaServico;
        }
        gravar(t, "ItemListaServico", item);
        encurtado(t, "xItemListaServico", xItem);
        gravar(t, "CodigoCnae", s.CodigoCnae);
        gravar(t, "CodigoNbs", s.CodigoNBS);
        gravar(t, "CodigoTributacaoMunicipio", s.CodigoTributacaoMunicipio);
        gravar(t, "NumeroProcesso", s.NumeroProcesso);
        gravar(t, "Descricao", s.Descricao);
        const std::string quebra = P ? P->ConfigGeral().QuebradeLinha : std::string();
        // The provider's own line-break mark is turned into a real line break, in any letter case.
        // This happens before the shortening, so the length is measured on the text that will be
        // printed. An empty mark means there is nothing to replace.
        encurtado(t, "Discriminacao", quebra.empty() ? s.Discriminacao : qv::replaceAllIgnoreCase(s.Discriminacao, quebra, "\r\n"));
        gravar(t, "CodigoPais", std::to_string(s.CodigoPais));
        const std::string pais = CodigoPaisToNomePais(s.CodigoPais);
        gravar(t, "xNomePais", pais.empty() ? "-" : pais);
        gravar(t, "xSiglaPais", CodigoPaisToSiglaISO(s.CodigoPais));
        switch (v.tribMun.tpBM) {
        case TtpBM::tbIsencao: encurtado(t, "xtpBM", "Isenção"); break;
        case TtpBM::tbReducaoBCperc: encurtado(t, "xtpBM", "Redução da Base de Cálculo (em porcentagem)"); break;
        case TtpBM::tbReducaoBCvalor: encurtado(t, "xtpBM", "Redução da Base de Cálculo (em valor)"); break;
        case TtpBM::tbAliquota: encurtado(t, "xtpBM", "Alíquota Diferenciada"); break;
        case TtpBM::tbNenhum: encurtado(t, "xtpBM", "-"); break;
        }
        if (P) {
            gravar(t, "ResponsavelRetencao", P->ResponsavelRetencaoToStr(s.ResponsavelRetencao));
            gravar(t, "Tributacao", P->TributacaoToStr(s.Tributacao));
            encurtado(t, "ExigibilidadeISS", P->ExigibilidadeISSDescricao(s.ExigibilidadeISS));
            gravar(t, "IssRetido", P->SituacaoTributariaDescricao(v.IssRetido));
        }
        // Pairs column names with amounts so that one loop writes them. Rates and percentages such
        // as "Aliquota" and "pTotTribFed" go through the same Money type, so they are subject to
        // its precision too. Each name must exist in the "Servicos" definition.
        const std::pair<const char*, double> valores[] = {
            {"ValorServicos", v.ValorServicos}, {"ValorDeducoes", v.ValorDeducoes}, {"ValorPis", v.ValorPis},
            {"ValorCofins", v.ValorCofins}, {"ValorInss", v.ValorInss}, {"ValorIr", v.ValorIr}, {"ValorCsll", v.ValorCsll},
            {"ValorIss", v.ValorIss}, {"OutrasRetencoes", v.OutrasRetencoes}, {"BaseCalculo", v.BaseCalculo},
            {"Aliquota", v.Aliquota}, {"ValorLiquidoNfse", v.ValorLiquidoNfse}, {"ValorIssRetido", v.ValorIssRetido},
            {"DescontoCondicionado", v.DescontoCondicionado}, {"DescontoIncondicionado", v.DescontoIncondicionado},
            {"OutrosDescontos", v.OutrosDescontos}, {"ValorTotalNotaFiscal", v.ValorTotalNotaFiscal},
            {"ValorCargaTributaria", s.ValorCargaTributaria}, {"PercentualCargaTributaria", s.PercentualCargaTributaria},
            {"vBCPisCofins", v.tribFed.vBCPisCofins}, {"pAliqPis", v.tribFed.pAliqPis},
            {"pAliqCofins", v.tribFed.pAliqCofins}, {"pTotTribFed", v.totTrib.pTotTribFed},
            {"vTotTribFed", v.totTrib.vTotTribFed}, {"pTotTribEst", v.totTrib.pTotTribEst},
            {"vTotTribEst", v.totTrib.vTotTribEst}, {"pTotTribMun", v.totTrib.pTotTribMun},
            {"vTotTribMun", v.totTrib.vTotTribMun}};
        for (const auto& [campo, valor] : valores) moeda(t, campo, valor);
        // Withholding of ISS switches both headings between "withheld" and "statement" wording;
        // the amounts themselves do not change.
        const bool retido = v.IssRetido == TnfseSituacaoTributaria::stRetencao;
        gravar(t, "DescricaoTotalRetDemo", retido ? "TOTAL RETENÇÕES" : "TOTAL DEMONSTRATIVO");
        gravar(t, "DescriçãoTributosFederais", retido ? "RETENÇÕES DOS TRIBUTOS FEDERAIS" : "DEMONSTRATIVO DOS TRIBUTOS FEDERAIS");
        gravar(t, "FonteCargaTributaria", s.FonteCargaTributaria);
        switch (v.tribMun.tribISSQN) {
        case TtribISSQN::tiOperacaoTributavel: gravar(t, "tribISSQN", "Operação Tributável"); break;
        case TtribISSQN::tiImunidade: gravar(t, "tribISSQN", "Imunidade"); break;
        case TtribISSQN::tiExportacao: gravar(t, "tribISSQN", "Exportação"); break;
        default: gravar(t, "tribISSQN", "Não Incidência"); break;
        }
        // The reason for immunity is looked up only when the operation is marked as immune;
        // otherwise, and for a kind not listed, the dash is printed. The column holds 40
        // characters, so with the national provider these long sentences reach the report
        // shortened.
        std::string imunidade = "-";
        if (v.tribMun.tribISSQN == TtribISSQN::tiImunidade) {
            switch (v.tribMun.tpImunidade) {
            case TtpImunidade::timPatrimonio:
                imunidade = "Patrimônio, renda ou serviços, uns dos outros (CF/88, art. 150, VI, a)";
                break;
            case TtpImunidade::timTemplos: imunidade = "Templos de qualquer culto (CF/88, art. 150, VI, b)"; break;
            case TtpImunidade::timPatrimonioPartidos:
                imunidade = "Partidos políticos, entidades sindicais, instituições de educação e assistência social "
                            "sem fins lucrativos (CF/88, art. 150, VI, c";
                break;
            case TtpImunidade::timLivros:
                imunidade = "Livros, jornais, periódicos e o papel destinado à sua impressão (CF/88, art. 150, VI, d)";
                break;
            case TtpImunidade::timFonogramas:
                imunidade = "Fonogramas e videofonogramas musicais produzidos no Brasil (CF/88, art. 150, VI, e)";
                break;
            default: break;
            }
        }
        encurtado(t, "xtpImunidade", imunidade);
        switch (v.tribMun.tpRetISSQN) {
        case TtpRetISSQN::trNaoRetido: gravar(t, "tpRetISSQN", "Não Retido"); break;
        case TtpRetISSQN::trRetidoPeloTomador: gravar(t, "tpRetISSQN", "Retido pelo Tomador"); break;
        case TtpRetISSQN::trRetidoPeloIntermediario: gravar(t, "tpRetISSQN", "Retido pelo Intermediário"); break;
        }
        gravar(t, "CST", CSTToStr(v.tribFed.CST));
        gravar(t, "tpRetPisCofins", tpRetPisCofinsToStr(v.tribFed.tpRetPisCofins));
        gravar(t, "DescRetPisCofins", tpRetPisCofinsDescricao(v.tribFed.tpRetPisCofins));

        // Values the city computed stand over the service's.
        TValoresNfse& c = N.ValoresNfse;
        // Must come after the loop above, because it overwrites columns written there. It applies
        // as a block, only when the city's ISS is above zero; an exempt invoice keeps the
        // service's figures.
        if (c.ValorIss > 0) {
            moeda(t, "ValorIss", c.ValorIss);
            moeda(t, "BaseCalculo", c.BaseCalculo);
            // A rate of 0 is taken as not informed, so the service's rate written earlier remains.
            // Example: city ISS 50, base 1000 and rate 0, with a service rate of 5, prints 50,
            // 1000 and 5.
            if (c.Aliquota != 0) moeda(t, "Aliquota", c.Aliquota);
            // A missing net value is taken from the service, or from the calculation base when the
            // service has none above zero: 0 with a service net of 950 gives 950. The result is
            // stored in the invoice as well as in the table, so code that uses the invoice
            // afterwards sees the filled value.
            if (c.ValorLiquidoNfse == 0) c.ValorLiquidoNfse = v.ValorLiquidoNfse > 0 ? v.ValorLiquidoNfse : c.BaseCalculo;
            moeda(t, "ValorLiquidoNfse", c.ValorLiquidoNfse);
        }
        t.post();
    }

    // One row per item, so an invoice without items leaves this table empty. AjustarObjetos()
    // relies on that emptiness when it decides whether "Memo13" is shown.
    void itens()
    {
        MemTable& t = Dados.Tabela("ItensServico");
        // The amounts in this table are text columns, unlike the Money columns of "Servicos", so
        // the formatting has to be done here and not in the template.
        auto duasCasas = [](double v) { return qv::formatFixed(v, 2); };
        for (int i = 0; i < N.Servico.ItemServico.Count(); ++i) {
            const auto& it = N.Servico.ItemServico.Items(i);
            t.append();
            gravar(t, "DiscriminacaoServico", it.Descricao);
            gravar(t, "Quantidade", qv::formatGeneral(it.Quantidade));
            gravar(t, "ValorUnitario", fmt::Valor(it.ValorUnitario));
            gravar(t, "ValorTotal", fmt::Valor(it.ValorTotal));
            // The column has room for one character, so the yes/no wording is cut to its first
            // letter.
            if (P) gravar(t, "Tributavel", fmt::Cortar(P->SimNaoDescricao(it.Tributavel), 1));
            gravar(t, "Unidade", it.Unidade);
            gravar(t, "Aliquota", duasCasas(it.Aliquota));
            gravar(t, "AliquotaISSST", duasCasas(it.AliqISSST));
            gravar(t, "ValorISSST", duasCasas(it.ValorISSST));
            gravar(t, "DescontoIncondicionado", duasCasas(it.DescontoIncondicionado));
            t.post();
        }
    }

    void parametros()
    {
        MemTable& t = abrir("Parametros");
        nfe::GravarCampo(t, "id_sis_legado", Value::integer(N.id_sis_legado));
        encurtado(t, "OutrasInformacoes", N.OutrasInformacoes);
        gravar(t, "InformacoesComplementares", N.InformacoesComplementares);
        if (P) {
            gravar(t, "NaturezaOperacao", P->NaturezaOperacaoDescricao(N.NaturezaOperacao));
            gravar(t, "RegimeEspecialTributacao", P->RegimeEspecialTributacaoDescricao(N.RegimeEspecialTributacao));
            gravar(t, "IncentivadorCultural", P->SimNaoDescricao(N.IncentivadorCultural));
            encurtado(t, "ExigibilidadeISS", P->ExigibilidadeISSDescricao(N.Servico.ExigibilidadeISS));
        }
        switch (N.OptanteSN) {
        case TOptanteSN::osnNaoOptante: encurtado(t, "OptanteSimplesNacional", "Não Optante"); break;
        case TOptanteSN::osnOptanteMEI:
            encurtado(t, "OptanteSimplesNacional", "Optante - Microempreendedor Individual (MEI)");
            break;
        default: encurtado(t, "OptanteSimplesNacional", "Optante - MicroEmpresa EPP"); break;
        }
        gravar(t, "CodigoMunicipio", std::to_string(N.Servico.MunicipioIncidencia));
        // A name made only of spaces counts as missing, hence the trim in the test; a real name is
        // written untrimmed.
        gravar(t, "xMunicipioIncidencia", qv::trim(N.Servico.xMunicipioIncidencia).empty() ? "Nenhum" : N.Servico.xMunicipioIncidencia);
        gravar(t, "TipoRecolhimento", N.TipoRecolhimento);
        gravar(t, "MunicipioPrestacao", N.Servico.MunicipioPrestacaoServico);
        gravar(t, "CodigoObra", N.ConstrucaoCivil.CodigoObra);
        gravar(t, "Art", N.ConstrucaoCivil.Art);
        moeda(t, "ValorCredito", N.ValorCredito);
        // Both flags depend on the same driver option and hold "0" when it is on, "1" when it is
        // off.
        gravar(t, "LogoPrefExpandido", D.ExpandeLogoMarca ? "0" : "1");
        gravar(t, "LogoExpandido", D.ExpandeLogoMarca ? "0" : "1");
        gravar(t, "Nome_Prefeitura", D.Prefeitura);
        // Each entry gives the logo setting, the column that receives its text and the column that
        // receives the picture's bytes. The setting is held by reference, so no possibly large
        // image data is copied into the array.
        const std::tuple<const std::string&, const char*, const char*> logos[] = {
            {D.Logo, "imgPrefeitura", "LogoPrefCarregado"},
            {D.Prestador.Logo, "Imagem", "LogoCarregado"},
            {D.LogoNFSe, "imgLogoNFSe", "LogoNFSe"},
        };
        for (const auto& [logo, texto, bytes] : logos) {
            // A logo that is not configured writes neither column. One that is configured but does
            // not load as a picture still writes its text and leaves the bytes column alone, so
            // printing goes on without the image.
            if (logo.empty()) continue;
            gravar(t, texto, logo);
            const std::string imagem = BytesLogo(logo);
            if (!imagem.empty()) nfe::GravarCampo(t, bytes, Value::bytes(imagem));
        }
        gravar(t, "Sistema", D.Sistema.empty() ? "Emitido por sistema de gestão" : D.Sistema);
        gravar(t, "Usuario", D.Usuario);
        gravar(t, "Site", D.Site);
        std::string mensagem;
        if (cancelada()) mensagem = "CANCELADA";
        // Assigned after the cancellation test on purpose of order: when an invoice is both
        // cancelled and replaced, "SUBSTITUÍDA" is the text that remains. With neither, the column
        // gets an empty text.
        if (!N.NfseSubstituidora.empty() || N.SituacaoNfse == TStatusNFSe::snSubstituido) mensagem = "SUBSTITUÍDA";
        gravar(t, "Mensagem0", mensagem);
        t.post();
    }

    void transportadora()
    {
        MemTable& t = abrir("Transportadora");
        const TDadosTransportadora& r = N.Transportadora;
        gravar(t, "Cnpj", r.xCpfCnpjTrans);
        gravar(t, "InscicaoEstadual", r.xInscEstTrans);
        encurtado(t, "RazaoSocial", r.xNomeTrans);
        gravar(t, "Placa", r.xPlacaTrans);
        gravar(t, "Endereco", r.xEndTrans);
        // This table keeps its municipality and country codes as integers, while the address
        // columns of the people tables hold them as text.
        nfe::GravarCampo(t, "CodigoMunicipio", Value::integer(r.cMunTrans));
        gravar(t, "NomeMunicipio", r.xMunTrans);
        gravar(t, "Sigla", r.xUFTrans);
        nfe::GravarCampo(t, "BacenPais", Value::integer(r.cPaisTrans));
        gravar(t, "NomePais", r.xPaisTrans);
        nfe::GravarCampo(t, "TipoFrete", Value::integer(int(r.vTipoFreteTrans)));
        t.post();
    }

    void condicao()
    {
        MemTable& t = abrir("CondicaoPagamento");
        if (P) gravar(t, "Condicao", P->CondicaoPagToStr(N.CondicaoPagamento.Condicao));
        gravar(t, "Parcela", std::to_string(N.CondicaoPagamento.QtdParcela));
        t.post();
    }

    // One row per instalment. A payment without instalments leaves the table empty, while
    // condicao() always writes its single row with the count.
    void parcelas()
    {
        MemTable& t = Dados.Tabela("CondicaoPagamentoParcelas");
        const auto& ps = N.CondicaoPagamento.Parcelas;
        for (int i = 0; i < ps.Count(); ++i) {
            const auto& p = ps.Items(i);
            t.append();
            if (P) gravar(t, "Condicao", P->CondicaoPagToStr(p.Condicao));
            gravar(t, "Parcela", p.Parcela);
            gravar(t, "DataVencimento", p.DataVencimento != 0 ? fmt::Data(p.DataVencimento) : std::string());
            moeda(t, "Valor", p.Valor);
            t.post();
        }
    }

    TFscNFSeXDANFSeFR& D;
    TDatasetsDANFSe& Dados;
    TNFSe& N;
    // Not owned: a bare pointer taken from the component's smart pointer, valid only as long as
    // the component keeps that provider.
    IFscNFSeXProvider* P = nullptr;
    bool nacional = false;
};

// Shows or hides a band or an object of the template by name; false when there is none.
bool Visibilidade(qv::print::Report& r, const std::string& nome, bool visivel)
{
    // A template may use the same name for a band and an object, so both lookups are made and both
    // are changed.
    bool achou = false;
    if (auto* b = r.findBand(nome)) {
        b->visible = visivel;
        achou = true;
    }
    if (auto* o = r.findObject(nome)) {
        o->visible = visivel;
        achou = true;
    }
    return achou;
}

bool Existe(qv::print::Report& r, const std::string& nome) { return r.findBand(nome) || r.findObject(nome); }

// Reads a column of the first row and moves the table's cursor there. An empty table gives an
// empty text, so callers need no check of their own.
std::string Campo(MemTable& t, const char* campo)
{
    if (t.isEmpty()) return {};
    t.first();
    return t.field(campo).asString();
}

} // namespace

// ------------------------------------------------------------------ data sets

TDatasetsDANFSe::TDatasetsDANFSe()
{
    for (const auto& [nome, campos] : Definicoes()) {
        // Each table lives on the heap so that its address does not change when the vector grows;
        // Vincular() hands these addresses to the report.
        auto t = std::make_unique<MemTable>();
        for (const auto& c : campos) t->addField(c.nome, c.tipo, c.tamanho);
        // The columns are all added before the table is opened, and the tables then stay open for
        // the life of this object.
        t->open();
        tabelas_.emplace_back(nome, std::move(t));
    }
}

const std::vector<std::string>& TDatasetsDANFSe::Nomes()
{
    // Derived from Definicoes() once and kept, so the list follows the order of the definitions
    // and returning a reference is possible.
    static const std::vector<std::string> nomes = [] {
        std::vector<std::string> r;
        for (const auto& d : Definicoes()) r.push_back(d.first);
        return r;
    }();
    return nomes;
}

// Looks the name up without regard to letter case. An unknown name throws instead of returning an
// empty table, so a misspelt name in the filler shows up on the first run.
MemTable& TDatasetsDANFSe::Tabela(const std::string& nome)
{
    for (auto& [n, t] : tabelas_)
        if (qv::equalsIgnoreCasePt(n, nome)) return *t;
    throw std::out_of_range("Conjunto de dados desconhecido: " + nome);
}

// Removes the rows but keeps the table objects, so a report already bound to them stays bound.
void TDatasetsDANFSe::Esvaziar()
{
    for (auto& [n, t] : tabelas_) t->emptyTable();
}

// The report gets raw pointers and no ownership, so this object must outlive any report bound to
// it. Rows written after the binding are seen too, which lets Preparar() bind first and fill
// later.
void TDatasetsDANFSe::Vincular(qv::print::Report& r)
{
    for (auto& [n, t] : tabelas_) r.setDataset(n, t.get());
}

// ------------------------------------------------------------------ driver

std::unique_ptr<qv::print::Report> TFscNFSeXDANFSeFR::CarregarModelo()
{
    if (qv::trim(FastFile).empty()) throw EFscNFSeXDANFSeFR("Caminho do arquivo de impressão do DANFSe não assinalado.");
    auto r = std::make_unique<qv::print::Report>();
    const std::string fim = FastFile.size() >= 4 ? qv::toUpperAscii(FastFile.substr(FastFile.size() - 4)) : std::string();
    if (fim == ".FR3") {
        const fs::path arquivo = qv::paths::fromText(qv::trim(FastFile));
        std::error_code ec;
        // The error_code form does not throw, so an unreachable or malformed path ends in the
        // message below, with the path in it, instead of a file system exception.
        if (!fs::is_regular_file(arquivo, ec))
            throw EFscNFSeXDANFSeFR("Caminho do arquivo de impressão do DANFSe \"" + FastFile + "\" inválido.");
        qv::print::loadTemplate(*r, arquivo);
    } else {
        qv::print::loadTemplateText(*r, FastFile, "modelo do DANFSe");
    }
    dados_.Vincular(*r);
    return r;
}

void TFscNFSeXDANFSeFR::PreencherDados(TNFSe& NFSe) { Preenchimento(*this, dados_, NFSe).preencher(); }

void TFscNFSeXDANFSeFR::AplicarMargens(qv::print::Report& r) const
{
    // Margins left at their defaults keep the template's own.
    auto definir = [](double valor, double padrao, double& margem) {
        // Zero and negative values are ignored as well. With a top margin of 8 the template's own
        // value stays, while 10 replaces it with 10 mm converted to pixels. Setting 8 explicitly
        // has the same effect as not setting it. The tolerance avoids an exact comparison of
        // fractions such as 5.1.
        if (valor > 0 && std::fabs(valor - padrao) > 1e-9) margem = qv::print::mmToPx(valor);
    };
    definir(MargemSuperior, 8, r.page.marginTop);
    definir(MargemInferior, 8, r.page.marginBottom);
    definir(MargemEsquerda, 6, r.page.marginLeft);
    definir(MargemDireita, 5.1, r.page.marginRight);
}

// Changes the loaded template to suit this invoice. It reads the data tables, so PreencherDados()
// must have run for the same invoice, and it must come before prepare(). Templates differ, so
// objects that do not exist are skipped.
void TFscNFSeXDANFSeFR::AjustarObjetos(qv::print::Report& r, TNFSe& N)
{
    // The stub's objects and the homologation stamp (the EL provider's templates handle their own).
    if (Provedor != TnfseProvedor::proEL) {
        for (const char* nome : {"Memo23", "Memo75", "Memo77", "Memo68", "Memo73", "FilhaCanhoto"})
            Visibilidade(r, nome, ImprimeCanhoto);
        // Without a component there is no configured environment to read, and the stamp is hidden.
        const bool homologacao = FscNFSe() && FscNFSe()->Configuracoes().WebServices().AmbienteCodigo() == 2;
        Visibilidade(r, "mHomologacao", homologacao);
    }
    if (N.Numero.empty())
        if (auto* o = r.findObject("Memo12")) o->text = "Data do RPS";
    // Shown when there are no items, or when the template has no "Page2" to carry them.
    Visibilidade(r, "Memo13", dados_.Tabela("ItensServico").isEmpty() || !Existe(r, "Page2"));
    if (auto* qr = r.findObject("imgQrCode")) {
        const std::string link = Campo(dados_.Tabela("Identificacao"), "LinkNFSe");
        qr->visible = !link.empty();
        // The object is turned into a QR code here, whatever kind the template gave it, and is
        // hidden when the invoice has no link. The link passes through literal() so that a bracket
        // in it is not read as an expression.
        qr->kind = qv::print::ObjectKind::QrCode;
        qr->text = literal(link);
    }
    // The switch is made only when the template offers both variants; with just one of them,
    // hiding it could remove the section altogether.
    if (Existe(r, "FilhaSemIntermediario") && Existe(r, "FilhaComIntermediario")) {
        const bool sem = qv::trim(Campo(dados_.Tabela("Intermediario"), "CpfCnpj")).empty();
        Visibilidade(r, "FilhaSemIntermediario", sem);
        Visibilidade(r, "FilhaComIntermediario", !sem);
    }
    if (Existe(r, "FilhaDestinarioTomador") && Existe(r, "FilhaSemDestinatario") && Existe(r, "FilhaComDestinatario")) {
        // All three are hidden first, so that exactly one is visible afterwards. The indicator
        // that customer and recipient are the same wins even if a recipient document is filled in;
        // next comes a recipient with a document, and the last variant covers the rest.
        for (const char* nome : {"FilhaDestinarioTomador", "FilhaSemDestinatario", "FilhaComDestinatario"})
            Visibilidade(r, nome, false);
        if (N.IBSCBS.indDest == TindDest::idTomadorAdquirenteDestinatarioIguais)
            Visibilidade(r, "FilhaDestinarioTomador", true);
        else if (!N.IBSCBS.dest.CNPJCPF.empty())
            Visibilidade(r, "FilhaComDestinatario", true);
        else
            Visibilidade(r, "FilhaSemDestinatario", true);
    }
    // The IBS/CBS texts, the same cells as the national form's.
    for (const auto& [nome, texto] : fmt::ObjetosIBSCBS(fmt::CelulasIBSCBS(N))) {
        // A template without one of these cells is accepted, but a cell of another kind stops the
        // printing with its name in the message, since a text assigned to it would not be a text
        // cell's content.
        auto* o = r.findObject(nome);
        if (!o) continue;
        if (o->kind != qv::print::ObjectKind::Text)
            throw EFscNFSeXDANFSeFR("Conversão de tipo inválida: o objeto \"" + nome + "\" do modelo não é um texto.");
        o->text = literal(texto);
    }
}

// The order of the steps matters. The provider is set first because the filling and the object
// adjustments both depend on it; without a component the value already in Provedor is used.
// Margins are set before prepare(), which works on the page as it stands then.
qv::print::PreparedReport TFscNFSeXDANFSeFR::Preparar(TNFSe& NFSe)
{
    if (FscNFSe()) Provedor = FscNFSe()->Configuracoes().Geral().Provedor;
    auto r = CarregarModelo();
    PreencherDados(NFSe);
    AjustarObjetos(*r, NFSe);
    AplicarMargens(*r);
    qv::print::PreparedReport p = r->prepare();
    p.info.author = Sistema;
    p.info.creator = Sistema;
    p.info.subject = "Nota Fiscal de Serviço Eletrônica";
    return p;
}

// The driver is passed twice because it serves as both of the first two arguments of the shared
// naming function.
std::string TFscNFSeXDANFSeFR::NomeArquivoPDF(const TNFSe& NFSe) { return NomeArquivoPDFDANFSe(*this, *this, NFSe); }

void TFscNFSeXDANFSeFR::ImprimirDANFSePDF(TNFSe& NFSe)
{
    // Cleared first, so that after an exception or the early return below the caller does not find
    // the path of an earlier PDF.
    DefinirArquivoPDF({});
    if (!FscNFSe()) throw EFscNFSeException("Componente FscNFSe não associado.");
    // An empty invoice list ends quietly with no file and no error, even though an invoice was
    // passed in; a missing component, by contrast, throws.
    if (FscNFSe()->NotasFiscais().Count() == 0) return;
    IndexImpressaoIndividual = 1;
    qv::print::PreparedReport p = Preparar(NFSe);
    const fs::path arquivo = dfe::TDFeReportFortes::AjustarFiltroPDF(*this, NomeArquivoPDF(NFSe));
    qv::print::writePdf(p, arquivo);
    // Recorded only after the file has been written, so a non-empty path means that writePdf()
    // returned normally.
    DefinirArquivoPDF(arquivo.string());
}

} // namespace nfse

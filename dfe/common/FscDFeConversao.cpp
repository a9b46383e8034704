/*
 * Turns fiscal-document enum values into the code text of the XML and back, using constant tables
 * in which an enum's numeric value is the position of its code. The common codes go through two
 * small templates that index or scan a table, and macros generate the public functions around
 * them. Event types are encoded from a table here but decoded by parsers registered per document
 * kind, because some event codes belong to several types. That registry is the one piece of
 * mutable state and must be filled before event decoding. Strict decoders reject unknown text by
 * throwing through GerarErroValorInvalido.
 */
#include "FscDFeConversao.h"

#include "text.h"

namespace dfe {

bool MesmoTextoSemCaixa(std::string_view a, std::string_view b) { return qv::equalsIgnoreCasePt(a, b); }

// The strict decoders rely on this never returning: the return after their call is reached only
// with a matched value. DecodificarTipoAmbiente("3"), for example, ends here with
// "TFscTipoAmbiente: 3" at the end of the message.
void GerarErroValorInvalido(std::string_view tipo, std::string_view texto)
{
    // Both views are copied into std::string because a literal and a string_view cannot be joined
    // with +; the exception then no longer depends on the caller's buffers.
    throw EFscException("Valor string inválido para " + std::string(tipo) + ": " + std::string(texto));
}

// --------------------------------------------------------------------------- event types

namespace {

// One row of the event table. The views point at string literals, which live as long as the
// program, so nothing is owned or freed.
struct InfoTipoEvento {
    std::string_view codigo;
    std::string_view nome;
};

// Rows must stay in the order of TFscTipoEvento, since the enum value is the index. Too many rows
// fail to compile, but too few compile and leave empty entries at the end, so the enum,
// kQuantidadeTiposEvento and this list change together. Codes are not unique: "110112" is both
// Encerramento and CancelamentoPorSubstituicao, and "110115" both NaoEmbarque and InclusaoDFe. A
// search by code alone would therefore be ambiguous, which is why decoding also takes the document
// kind.
constexpr InfoTipoEvento kTiposEvento[kQuantidadeTiposEvento] = {
    {"-99999", "NaoMapeado"}, {"110110", "CCe"}, {"110111", "Cancelamento"},
    {"210200", "ManifDestConfirmacao"}, {"210210", "ManifDestCiencia"}, {"210220", "ManifDestDesconhecimento"},
    {"210240", "ManifDestOperNaoRealizada"}, {"110112", "Encerramento"}, {"110113", "EPEC"},
    {"110114", "InclusaoCondutor"}, {"110160", "MultiModal"}, {"310620", "RegistroPassagem"},
    {"510620", "RegistroPassagemBRId"}, {"110140", "EPECNFe"}, {"610600", "RegistroCTe"},
    {"610501", "RegistroPassagemNFeCancelado"}, {"610550", "RegistroPassagemNFeRFID"}, {"610601", "CTeCancelado"},
    {"610611", "MDFeCancelado"}, {"990900", "VistoriaSuframa"}, {"111500", "PedProrrog1"},
    {"111501", "PedProrrog2"}, {"111502", "CanPedProrrog1"}, {"111503", "CanPedProrrog2"},
    {"411500", "EventoFiscoPP1"}, {"411501", "EventoFiscoPP2"}, {"411502", "EventoFiscoCPP1"},
    {"411503", "EventoFiscoCPP2"}, {"610500", "RegistroPassagemNFe"}, {"990910", "ConfInternalizacao"},
    {"000000", "CTeAutorizado"}, {"610610", "MDFeAutorizado"}, {"610110", "PrestDesacordo"}, {"110170", "GTV"},
    {"310610", "MDFeAutorizado2"}, {"110115", "NaoEmbarque"}, {"310611", "MDFeCancelado2"},
    {"610614", "MDFeAutorizadoComCTe"}, {"610510", "RegPasNfeProMDFe"}, {"610514", "RegPasNfeProMDFeCte"},
    {"610554", "RegPasAutMDFeComCte"}, {"610615", "CancelamentoMDFeAutComCTe"}, {"790700", "AverbacaoExportacao"},
    {"240130", "AutCteComplementar"}, {"240131", "CancCteComplementar"}, {"240140", "CTeSubstituicao"},
    {"240150", "CTeAnulacao"}, {"240160", "LiberacaoEPEC"}, {"240170", "LiberacaoPrazoCanc"},
    {"440130", "AutorizadoRedespacho"}, {"440140", "AutorizadoRedespIntermed"},
    {"440150", "AutorizadoSubcontratacao"}, {"440160", "AutorizadoServMultimodal"},
    {"110112", "CancelamentoPorSubstituicao"}, {"110116", "AlteracaoPoltrona"}, {"110180", "ComprEntrega"},
    {"110181", "CancComprEntrega"}, {"110115", "InclusaoDFe"}, {"240140", "AutorizadoSubstituicao"},
    {"240150", "AutorizadoAjuste"}, {"240170", "LiberacaoPrazoCancelado"}, {"110116", "PagamentoOperacao"},
    {"110117", "ExcessoBagagem"}, {"310112", "EncerramentoFisco"}, {"110130", "ComprEntregaNFe"},
    {"110131", "CancComprEntregaNFe"}, {"110150", "AtorInteressadoNFe"}, {"610130", "ComprEntregaCTe"},
    {"610131", "CancComprEntregaCTe"}, {"110117", "ConfirmaServMDFe"}, {"110118", "AlteracaoPagtoServMDFe"},
    {"610111", "CancPrestDesacordo"}, {"110190", "InsucessoEntregaCTe"}, {"110191", "CancInsucessoEntregaCTe"},
    {"110192", "InsucessoEntregaNFe"}, {"110193", "CancInsucessoEntregaNFe"}, {"110750", "ConcFinanceira"},
    {"110751", "CancConcFinanceira"}, {"510630", "RegistroPassagemMDFe"}, {"110001", "CancGenerico"},
    {"112110", "PagIntegLibCredPresAdq"}, {"112120", "ImporALCZFM"},
    {"112130", "PerecPerdaRouboFurtoTranspContratFornec"}, {"112140", "FornecNaoRealizPagAntec"},
    {"211110", "SolicApropCredPres"}, {"211120", "DestItemConsPessoal"},
    {"211124", "PerecPerdaRouboFurtoTranspContratAqu"}, {"211128", "AceiteDebitoApuracaoNotaCredito"},
    {"211130", "ImobilizacaoItem"}, {"211140", "SolicApropCredCombustivel"},
    {"211150", "SolicApropCredBensServicos"}, {"212110", "ManifPedTransfCredIBSSucessao"},
    {"212120", "ManifPedTransfCredCBSSucessao"}, {"112150", "AtualizacaoDataPrevisaoEntrega"},
    {"110300", "VinculoPagamento"}, {"110301", "CancVinculoPgto"}, {"211310", "ApropCredIndNFeABI"},
    {"112320", "DesfazAlienacNFeABI"},
};

// The list is a function-local static, built on the first call, so a registration made from
// another source file's static initializer finds it ready whatever the initialization order.
// Changes to the vector itself are not synchronized.
std::vector<TStrToTpEventoDFe>& registro()
{
    static std::vector<TStrToTpEventoDFe> lista;
    return lista;
}

// Changes only the bytes a to z, so the result does not depend on the locale and the bytes of
// accented UTF-8 letters pass through unchanged.
std::string maiusculas(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return r;
}

} // namespace

// The enum value indexes the table: teCancelamento is 2 and gives "110111". A value cast from a
// number past the table, such as 200, gives an empty string instead of reading out of bounds.
std::string CodificarTipoEvento(TFscTipoEvento tipo)
{
    size_t i = size_t(tipo);
    return i < std::size(kTiposEvento) ? std::string(kTiposEvento[i].codigo) : std::string();
}

// The name comes from the table and can differ from the enumerator: teCancSubst gives
// "CancelamentoPorSubstituicao". Do not derive one from the other.
std::string NomearTipoEvento(TFscTipoEvento tipo)
{
    size_t i = size_t(tipo);
    return i < std::size(kTiposEvento) ? std::string(kTiposEvento[i].nome) : std::string();
}

// Keeps kind names unique in the registry, a rule DecodificarTipoEventoDFe depends on. "nfe" and
// "NFe" both become "NFE", so the second of them is dropped silently, even with a different
// parser.
void RegistrarConversorEvento(TStrToTpEvento parser, std::string_view nomeDFe)
{
    std::string nome = maiusculas(nomeDFe);
    for (const auto& e : registro())
        if (e.NomeDFe == nome) return;
    // Growing the vector may move its elements, so references or iterators taken earlier from
    // ListaConversoresEvento can become invalid here.
    registro().push_back({parser, nome});
}

// Hands the code to the parser registered for the kind, ignoring ASCII letter case in the kind's
// name. When that parser rejects the code, both the flag and the returned value are whatever the
// parser left.
TFscTipoEvento DecodificarTipoEventoDFe(bool& ok, std::string_view codigo, std::string_view nomeDFe)
{
    // Set before the search so that an unknown kind leaves a definite false; no parser runs in
    // that case to set it.
    ok = false;
    TFscTipoEvento result = TFscTipoEvento::teNaoMapeado;
    std::string nome = maiusculas(nomeDFe);
    // The loop has no early exit, but names are unique, so at most one parser is called. An entry
    // with a null parser is skipped and acts like an unknown kind.
    for (const auto& e : registro())
        if (e.NomeDFe == nome && e.StrToTpEventoMethod) result = e.StrToTpEventoMethod(ok, codigo);
    return result;
}

// Returns the live list, not a copy, so later registrations show through the same reference.
const std::vector<TStrToTpEventoDFe>& ListaConversoresEvento() { return registro(); }

// -------------------------------------------------------------------------- common codes

namespace {

// N is deduced from the array, so the bound follows the table. A value past the end gives "",
// which is also the regular code of entries such as tieNenhum; an empty result alone does not
// prove an invalid value.
template <class E, size_t N>
std::string codificarIndexado(E valor, const std::string_view (&tabela)[N])
{
    size_t i = size_t(valor);
    return i < N ? std::string(tabela[i]) : std::string();
}

// Scans from the start with an exact comparison, and the first match wins if a code is repeated.
// Empty text is accepted only by tables holding an "" entry: it decodes to tieNenhum for
// TIndicadorEx but fails for TIndicador.
template <class E, size_t N>
bool tentarIndexado(std::string_view texto, E& valor, const std::string_view (&tabela)[N])
{
    for (size_t i = 0; i < N; ++i) {
        if (tabela[i] == texto) {
            // Position becomes value: "9" is third in the TindIEDest table, so i is 2 and the
            // result is inNaoContribuinte.
            valor = E(i);
            return true;
        }
    }
    // On failure valor is left untouched, so a caller may preset a default and ignore the result.
    return false;
}

} // namespace

// Generates the table, the encoder and the throwing decoder for one enum. It must be expanded
// directly inside namespace dfe so that the functions match the header's declarations. The array
// length comes from the codes listed and is not checked against the enum: a code left off the end
// makes its value encode to "" and its text be rejected. NomeTipo is used only in the error
// message.
#define DFE_DEFINIR_TABELA(Tipo, Stem, NomeTipo, ...)                                   \
    namespace {                                                                          \
    constexpr std::string_view kCodigos##Stem[] = {__VA_ARGS__};                         \
    }                                                                                    \
    std::string Codificar##Stem(Tipo valor) { return codificarIndexado(valor, kCodigos##Stem); } \
    Tipo Decodificar##Stem(std::string_view texto)                                       \
    {                                                                                    \
        Tipo valor{};                                                                    \
        if (!tentarIndexado(texto, valor, kCodigos##Stem)) GerarErroValorInvalido(NomeTipo, texto); \
        return valor;                                                                    \
    }
// Adds the non-throwing decoder to the set above. Which macro is used here must agree with the
// header: types declared there with DFE_DECLARAR_CODIGO_SEM_TENTAR use DFE_DEFINIR_TABELA
// directly.
#define DFE_DEFINIR_CODIGO(Tipo, Stem, NomeTipo, ...)                                   \
    DFE_DEFINIR_TABELA(Tipo, Stem, NomeTipo, __VA_ARGS__)                                \
    bool TentarDecodificar##Stem(std::string_view texto, Tipo& valor)                    \
    {                                                                                    \
        return tentarIndexado(texto, valor, kCodigos##Stem);                             \
    }

// In these lists the order carries the meaning, not the number in the text. TIndicador lists "1"
// before "0" because tiSim precedes tiNao, and the empty code comes last for TOrigemMercadoria and
// TTipoNavegacao, where oeVazio and tnNenhum close the enum.
DFE_DEFINIR_CODIGO(TFscTipoImpressao, TipoImpressao, "TFscTipoImpressao", "0", "1", "2", "3", "4", "5", "6")
DFE_DEFINIR_CODIGO(TFscTipoEmissao, TipoEmissao, "TFscTipoEmissao", "1", "2", "3", "4", "5", "6", "7", "8", "9")
DFE_DEFINIR_CODIGO(TFscTipoAmbiente, TipoAmbiente, "TFscTipoAmbiente", "1", "2")
DFE_DEFINIR_CODIGO(TFscProcessoEmissao, ProcessoEmissao, "TFscProcessoEmissao", "0", "1", "2", "3", "4")
DFE_DEFINIR_CODIGO(TModal, Modal, "TModal", "01", "02", "03", "04", "05", "06")
DFE_DEFINIR_CODIGO(TIndicador, Indicador, "TIndicador", "1", "0")
DFE_DEFINIR_CODIGO(TIndicadorEx, IndicadorEx, "TIndicadorEx", "", "1", "0")
DFE_DEFINIR_CODIGO(TTipoNFe, TipoNFe, "TTipoNFe", "0", "1")
DFE_DEFINIR_CODIGO(TOrigemMercadoria, OrigemMercadoria, "TOrigemMercadoria", "0", "1", "2", "3", "4", "5", "6", "7",
                   "8", "9", "")
DFE_DEFINIR_CODIGO(TCSOSNIcms, CSOSNIcms, "TCSOSNIcms", "", "101", "102", "103", "201", "202", "203", "300", "400",
                   "500", "900")
DFE_DEFINIR_CODIGO(TCSTPis, CSTPis, "TCSTPIS", "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51",
                   "52", "53", "54", "55", "56", "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73",
                   "74", "75", "98", "99")
DFE_DEFINIR_CODIGO(TCSTCofins, CSTCofins, "TCSTCofins", "01", "02", "03", "04", "05", "06", "07", "08", "09", "49",
                   "50", "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64", "65", "66", "67", "70", "71",
                   "72", "73", "74", "75", "98", "99")
DFE_DEFINIR_CODIGO(TTipoRodado, TipoRodado, "TTipoRodado", "00", "01", "02", "03", "04", "05", "06")
DFE_DEFINIR_CODIGO(TTipoCarroceria, TipoCarroceria, "TTipoCarroceria", "00", "01", "02", "03", "04", "05")
DFE_DEFINIR_CODIGO(TtpIntegra, TpIntegra, "TtpIntegra", "", "1", "2")
DFE_DEFINIR_CODIGO(TUnidTransp, UnidTransp, "TUnidTransp", "1", "2", "3", "4", "5", "6", "7")
DFE_DEFINIR_CODIGO(TUnidCarga, UnidCarga, "TUnidCarga", "1", "2", "3", "4")
DFE_DEFINIR_CODIGO(TtpProp, TpProp, "TtpProp", "0", "1", "2")
DFE_DEFINIR_CODIGO(TUnidMed, UnidMed, "TUnidMed", "00", "01", "02", "03", "04", "05")
DFE_DEFINIR_CODIGO(TTipoNavegacao, TipoNavegacao, "TTipoNavegacao", "0", "1", "")
DFE_DEFINIR_CODIGO(TindIEDest, IndIEDest, "TindIEDest", "1", "2", "9")
DFE_DEFINIR_CODIGO(TRegTribISSQN, RegTribISSQN, "TRegTribISSQN", "1", "2", "3", "4", "5", "6", "0")
DFE_DEFINIR_CODIGO(TindIncentivo, IndIncentivo, "TindIncentivo", "1", "2")
DFE_DEFINIR_TABELA(TtpNFDebito, TpNFDebito, "TtpNFDebito", "", "01", "02", "03", "04", "05", "06", "07", "08")
DFE_DEFINIR_CODIGO(TtpEnteGov, TpEnteGov, "TtpEnteGov", "", "1", "2", "3", "4", "5", "6")
DFE_DEFINIR_CODIGO(TtpOperGov, TpOperGov, "TtpOperGov", "", "1", "2", "3", "4")
DFE_DEFINIR_CODIGO(TCSTIBSCBS, CSTIBSCBS, "TCSTIBSCBS", "", "000", "010", "011", "200", "220", "221", "222", "400",
                   "410", "510", "515", "550", "620", "800", "810", "811", "820", "830")
DFE_DEFINIR_CODIGO(TcCredPres, CCredPres, "TcCredPres", "", "01", "02", "03", "04", "05", "06", "07", "08", "09",
                   "10", "11", "12", "13")
DFE_DEFINIR_CODIGO(TIndAceitacao, IndAceitacao, "TIndAceitacao", "0", "1")
DFE_DEFINIR_TABELA(TTpCredPresIBSZFM, TpCredPresIBSZFM, "TTpCredPresIBSZFM", "", "0", "1", "2", "3", "4")
DFE_DEFINIR_TABELA(TtpPagAnt, TpPagAnt, "TtpPagAnt", "", "1", "2", "3")
DFE_DEFINIR_CODIGO(TtpALCZFMCBS, TpALCZFMCBS, "TtpALCZFMCBS", "1", "2")
DFE_DEFINIR_TABELA(TtpRegimeIBSCBS, TpRegimeIBSCBS, "TtpRegimeIBSCBS", "", "1", "2", "3", "4")

// The ICMS situation has a decoding table with distinct keys and an encoding table giving the
// code the XML carries (several values share a code there).
namespace {
// Suffixes such as "10part" and "41rep" keep the keys distinct, so the first-match search can
// reach every value.
constexpr std::string_view kDecodificacaoCSTIcms[] = {
    "", "00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90", "91", "SN", "10part",
    "90part", "41rep", "60rep", "02", "15", "53", "61", "01", "12", "13", "14", "21", "72", "73", "74", "20part", "IP"};
// Same positions as the decoding table, with the suffixes removed and "91" replaced by "90". A
// round trip can therefore change the value: cstPart10 encodes to "10", which decodes to cst10.
constexpr std::string_view kCodificacaoCSTIcms[] = {
    "", "00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90", "90", "SN", "10",
    "90", "41", "60", "02", "15", "53", "61", "01", "12", "13", "14", "21", "72", "73", "74", "20", "IP"};
// Ties the table to the last enumerator. If a value is added after cstICMSPrevisto, this line must
// name the new one, or the check still passes with the table one entry short.
static_assert(std::size(kDecodificacaoCSTIcms) == size_t(TCSTIcms::cstICMSPrevisto) + 1);
// Compares lengths only; matching order between the two tables has to be kept by hand.
static_assert(std::size(kCodificacaoCSTIcms) == std::size(kDecodificacaoCSTIcms));
} // namespace

// Must use the encoding table, or suffixed keys such as "10part" would be returned as codes.
std::string CodificarCSTIcms(TCSTIcms valor) { return codificarIndexado(valor, kCodificacaoCSTIcms); }
bool TentarDecodificarCSTIcms(std::string_view texto, TCSTIcms& valor)
{
    return tentarIndexado(texto, valor, kDecodificacaoCSTIcms);
}
// Written out by hand because the macros use one table for both directions.
TCSTIcms DecodificarCSTIcms(std::string_view texto)
{
    TCSTIcms valor{};
    if (!TentarDecodificarCSTIcms(texto, valor)) GerarErroValorInvalido("TCSTIcms", texto);
    return valor;
}

namespace {
// Follows TSituacaoDFe, so "3" is snCancelado at index 2.
constexpr std::string_view kCodigosSituacaoDFe[] = {"1", "2", "3", "4"};
}
bool TentarDecodificarSituacaoDFe(std::string_view texto, TSituacaoDFe& valor)
{
    return tentarIndexado(texto, valor, kCodigosSituacaoDFe);
}
TSituacaoDFe DecodificarSituacaoDFe(std::string_view texto)
{
    TSituacaoDFe valor{};
    if (!TentarDecodificarSituacaoDFe(texto, valor)) GerarErroValorInvalido("TSituacaoDFe", texto);
    return valor;
}

// Ordered by state name, not by abbreviation (AP comes before AM), so a binary search on Sigla
// would not work. Positions returned by PosicaoUF refer to this order.
const std::array<TUFInfo, 27> TabelaUF = {{
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53}, {"ES", 32}, {"GO", 52},
    {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15}, {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22},
    {"RJ", 33}, {"RN", 24}, {"RS", 43}, {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17},
}};

// Counts from zero: "SP" is the 25th entry and gives 24. Lower-case "sp" is not found.
int PosicaoUF(std::string_view sigla)
{
    for (size_t i = 0; i < TabelaUF.size(); ++i)
        if (TabelaUF[i].Sigla == sigla) return int(i);
    // Callers must test for -1 before indexing TabelaUF, as it would turn into a huge unsigned
    // index.
    return -1;
}

} // namespace dfe

/*
 * Turns the code texts of MDF-e elements into enumeration values, and two enumerations back into a
 * label or a number. The decoders share dfe::DecodificarEnumerado, which gets a code array and a
 * value array paired by position; tabela builds the second from the ordinals, while the event
 * codes bring their own. Adding or moving an enumerator therefore means changing its code array in
 * the same step.
 */
#include "FscMDFeConversao.h"

#include <array>
#include <span>

namespace mdfe {

namespace {

using sv = std::string_view;

// Position i gets the enumerator of ordinal i, so this fits only enumerations that start at 0 and
// have no gaps.
template <class E, size_t N>
constexpr std::array<E, N> ordinais()
{
    std::array<E, N> v{};
    for (size_t i = 0; i < N; ++i) v[i] = E(i);
    return v;
}

// Tables whose codes stand in the enumeration's ordinal order.
template <class E, size_t N>
E tabela(bool& ok, sv texto, const std::array<sv, N>& codigos)
{
    // One array for each pair of E and N, built at compile time. N comes from the code array, and
    // nothing here checks it against the number of enumerators.
    static constexpr std::array<E, N> valores = ordinais<E, N>();
    return dfe::DecodificarEnumerado<E>(ok, texto, std::span<const sv>(codigos), std::span<const E>(valores));
}

constexpr std::array<sv, 3> kTpEmitente{"1", "2", "3"};
constexpr std::array<sv, 4> kModal{"1", "2", "3", "4"};
constexpr std::array<sv, 4> kTransportador{"0", "1", "2", "3"};
constexpr std::array<sv, 2> kRspSeg{"1", "2"};
constexpr std::array<sv, 12> kCarga{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"};
constexpr std::array<sv, 2> kIndPag{"0", "1"};
constexpr std::array<sv, 5> kComp{"01", "02", "03", "04", "99"};
// The empty code is a real entry: an empty text gives tvpNenhum with ok = true, an unknown one the
// same value with ok = false.
constexpr std::array<sv, 5> kTpValePed{"", "01", "02", "03", "04"};
// The position decides, not the number in the code: "10" stands at index 6 and so gives
// tcVeicCom7Eixos.
constexpr std::array<sv, 11> kCategCombVeic{"", "02", "04", "06", "07", "08", "10", "11", "12", "13", "14"};
constexpr std::array<sv, 4> kTpAntecip{"", "0", "1", "2"};
constexpr std::array<sv, 2> kIndAltoDesemp{"1", ""};

using dfe::TFscTipoEvento;
// Paired by index with kEventosValores: "110117" at index 8 gives teConfirmaServMDFe. An entry
// added to one array needs its partner at the same place in the other.
constexpr std::array<sv, 10> kEventos{"-99999", "110111", "110112", "110114", "110115",
                                      "110116", "310112", "510620", "110117", "110118"};
constexpr std::array<TFscTipoEvento, 10> kEventosValores{
    TFscTipoEvento::teNaoMapeado,        TFscTipoEvento::teCancelamento,      TFscTipoEvento::teEncerramento,
    TFscTipoEvento::teInclusaoCondutor,  TFscTipoEvento::teInclusaoDFe,       TFscTipoEvento::tePagamentoOperacao,
    TFscTipoEvento::teEncerramentoFisco, TFscTipoEvento::teRegistroPassagemBRId,
    TFscTipoEvento::teConfirmaServMDFe,  TFscTipoEvento::teAlteracaoPagtoServMDFe};

} // namespace

TTpEmitenteMDFe DecodificarTpEmitente(bool& ok, sv t) { return tabela<TTpEmitenteMDFe>(ok, t, kTpEmitente); }
TModalMDFe DecodificarModal(bool& ok, sv t) { return tabela<TModalMDFe>(ok, t, kModal); }
TTransportadorMDFe DecodificarTransportador(bool& ok, sv t) { return tabela<TTransportadorMDFe>(ok, t, kTransportador); }
TRspSegMDFe DecodificarRspSeg(bool& ok, sv t) { return tabela<TRspSegMDFe>(ok, t, kRspSeg); }
TCarga DecodificarCarga(bool& ok, sv t) { return tabela<TCarga>(ok, t, kCarga); }
TIndPag DecodificarIndPag(bool& ok, sv t) { return tabela<TIndPag>(ok, t, kIndPag); }
TComp DecodificarComp(bool& ok, sv t) { return tabela<TComp>(ok, t, kComp); }
TtpValePed DecodificarTpValePed(bool& ok, sv t) { return tabela<TtpValePed>(ok, t, kTpValePed); }
TcategCombVeic DecodificarCategCombVeic(bool& ok, sv t) { return tabela<TcategCombVeic>(ok, t, kCategCombVeic); }
TtpAntecip DecodificarTpAntecip(bool& ok, sv t) { return tabela<TtpAntecip>(ok, t, kTpAntecip); }
dfe::TIndicador DecodificarIndAltoDesemp(bool& ok, sv t) { return tabela<dfe::TIndicador>(ok, t, kIndAltoDesemp); }

dfe::TFscTipoEvento DecodificarTipoEventoMDFe(bool& ok, sv t)
{
    return dfe::DecodificarEnumerado<TFscTipoEvento>(ok, t, std::span<const sv>(kEventos),
                                                     std::span<const TFscTipoEvento>(kEventosValores));
}

std::string DescreverRspSegMDFe(TRspSegMDFe valor)
{
    switch (valor) {
    case TRspSegMDFe::rsEmitente: return "EMITENTE";
    case TRspSegMDFe::rsTomadorServico: return "TOMADOR SERVICO";
    }
    // Reached only by a value cast from outside the enumeration, since both enumerators return
    // above.
    return "";
}

double ConverterVersaoMDFe(TVersaoMDFe valor)
{
    switch (valor) {
    case TVersaoMDFe::ve100: return 1.0;
    case TVersaoMDFe::ve300: return 3.0;
    }
    return 0.0;
}

} // namespace mdfe

#include "FscCTeConversao.h"

#include <utility>

namespace cte {

namespace {

// Every table below lists its codes in the enumeration's ordinal order, one code per value.
template <class E, size_t N>
constexpr std::array<E, N> ordinais()
{
    std::array<E, N> v{};
    for (size_t i = 0; i < N; ++i) v[i] = E(i);
    return v;
}

template <class E, size_t N>
E tabela(bool& ok, std::string_view texto, const std::array<std::string_view, N>& codigos)
{
    static constexpr std::array<E, N> valores = ordinais<E, N>();
    return dfe::DecodificarEnumerado<E>(ok, texto, std::span<const std::string_view>(codigos),
                                        std::span<const E>(valores));
}

template <class E, size_t N>
E estrito(std::string_view texto, const std::array<std::string_view, N>& codigos, std::string_view tipo)
{
    for (size_t i = 0; i < N; ++i)
        if (codigos[i] == texto) return E(i);
    dfe::GerarErroValorInvalido(tipo, texto);
}

using sv = std::string_view;

constexpr std::array<sv, 7> kTipoCTe{"0", "1", "2", "3", "4", "5", "6"};
constexpr std::array<sv, 9> kTipoServico{"0", "1", "2", "3", "4", "6", "7", "8", "9"};
constexpr std::array<sv, 2> kRetira{"0", "1"};
constexpr std::array<sv, 5> kTomador{"0", "1", "2", "3", "4"};
constexpr std::array<sv, 5> kCRT{"", "1", "2", "3", "4"};
constexpr std::array<sv, 6> kTipoDataPeriodo{"0", "1", "2", "3", "4", "-1"};
constexpr std::array<sv, 6> kTipoHorarioIntervalo{"0", "1", "2", "3", "4", "-1"};
constexpr std::array<sv, 2> kModeloNF{"01", "04"};
constexpr std::array<sv, 5> kTipoDocumento{"00", "10", "59", "65", "99"};
constexpr std::array<sv, 15> kTipoDocumentoAnterior{"00", "01", "02", "03", "04", "05", "06", "07",
                                                    "08", "09", "10", "11", "12", "13", "99"};
constexpr std::array<sv, 2> kTpPrest{"1", "2"};
constexpr std::array<sv, 6> kRspSeg{"0", "1", "2", "3", "4", "5"};
constexpr std::array<sv, 2> kLotacao{"0", "1"};
constexpr std::array<sv, 2> kTipoPropriedade{"P", "T"};
constexpr std::array<sv, 2> kTipoVeiculo{"0", "1"};
constexpr std::array<sv, 3> kTpFretamento{"", "1", "2"};
constexpr std::array<sv, 4> kDirecao{"N", "L", "S", "O"};
constexpr std::array<sv, 4> kTipoTrafego{"0", "1", "2", "3"};
constexpr std::array<sv, 2> kTrafegoMutuo{"1", "2"};
constexpr std::array<sv, 4> kClassDuto{"", "1", "2", "3"};
constexpr std::array<sv, 4> kTpContratacao{"", "1", "2", "3"};
constexpr std::array<sv, 16> kInfManu{"01", "02", "03", "04", "05", "06", "07", "08",
                                      "09", "10", "11", "12", "13", "14", "15", "99"};
constexpr std::array<sv, 5> kUniMed{"1", "2", "3", "4", "5"};
constexpr std::array<sv, 2> kIndNegociavel{"0", "1"};
constexpr std::array<sv, 4> kEspecie{"1", "2", "3", "4"};
constexpr std::array<sv, 2> kTpNumerario{"1", "2"};
constexpr std::array<sv, 6> kTpComp{"1", "2", "3", "4", "5", "6"};

constexpr std::array<sv, 4> kModeloCTe{"57", "64", "67", "57"};
constexpr std::array<TModeloCTe, 4> kModeloCTeValores{TModeloCTe::moCTe, TModeloCTe::moGTVe, TModeloCTe::moCTeOS,
                                                      TModeloCTe::moCTeSimp};

} // namespace

#define CTE_TABELA(Tipo, Stem, Codigos) \
    Tipo Decodificar##Stem(bool& ok, std::string_view texto) { return tabela<Tipo>(ok, texto, Codigos); }

CTE_TABELA(TTipoCTe, TipoCTe, kTipoCTe)
CTE_TABELA(TTipoServico, TipoServico, kTipoServico)
CTE_TABELA(TRetira, Retira, kRetira)
CTE_TABELA(TTomador, Tomador, kTomador)
CTE_TABELA(TCRT, CRT, kCRT)
CTE_TABELA(TTipoDataPeriodo, TipoDataPeriodo, kTipoDataPeriodo)
CTE_TABELA(TTipoHorarioIntervalo, TipoHorarioIntervalo, kTipoHorarioIntervalo)
CTE_TABELA(TTipoDocumento, TipoDocumento, kTipoDocumento)
CTE_TABELA(TTipoDocumentoAnterior, TipoDocumentoAnterior, kTipoDocumentoAnterior)
CTE_TABELA(TtpPrest, TpPrest, kTpPrest)
CTE_TABELA(TRspSeg, RspSeg, kRspSeg)
CTE_TABELA(TLotacao, Lotacao, kLotacao)
CTE_TABELA(TTipoPropriedade, TipoPropriedade, kTipoPropriedade)
CTE_TABELA(TTipoVeiculo, TipoVeiculo, kTipoVeiculo)
CTE_TABELA(TtpFretamento, TpFretamento, kTpFretamento)
CTE_TABELA(TDirecao, Direcao, kDirecao)
CTE_TABELA(TTipoTrafego, TipoTrafego, kTipoTrafego)
CTE_TABELA(TTrafegoMutuo, TrafegoMutuo, kTrafegoMutuo)
CTE_TABELA(TpInfManu, InfManu, kInfManu)
CTE_TABELA(TpUniMed, UniMed, kUniMed)
CTE_TABELA(TindNegociavel, IndNegociavel, kIndNegociavel)
CTE_TABELA(TEspecie, Especie, kEspecie)
CTE_TABELA(TtpNumerario, TpNumerario, kTpNumerario)
CTE_TABELA(TtpComp, TpComp, kTpComp)

#undef CTE_TABELA

TModeloNF DecodificarModeloNF(std::string_view texto) { return estrito<TModeloNF>(texto, kModeloNF, "TModeloNF"); }
TclassDuto DecodificarClassDuto(std::string_view texto)
{
    return estrito<TclassDuto>(texto, kClassDuto, "TclassDuto");
}
TtpContratacao DecodificarTpContratacao(std::string_view texto)
{
    return estrito<TtpContratacao>(texto, kTpContratacao, "TtpContratacao");
}

std::string CodificarModeloCTe(TModeloCTe valor)
{
    return dfe::CodificarEnumerado<TModeloCTe>(valor, std::span<const std::string_view>(kModeloCTe),
                                               std::span<const TModeloCTe>(kModeloCTeValores));
}

double ConverterVersaoCTe(TVersaoCTe valor)
{
    switch (valor) {
    case TVersaoCTe::ve200: return 2.0;
    case TVersaoCTe::ve300: return 3.0;
    case TVersaoCTe::ve400: return 4.0;
    }
    return 0.0;
}

} // namespace cte

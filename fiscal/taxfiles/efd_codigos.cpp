// To-code and from-code conversions of the EFD-Contribuições enumerations.
#include "efd_base.h"

#include <cstdlib>

namespace {

// The code of a value from its table; a value outside the enumeration throws `erro`.
template <class E, std::size_t N>
std::string codigo(E valor, const char* const (&tabela)[N], const char* nome)
{
    auto i = static_cast<std::size_t>(valor);
    if (i >= N)
        throw EFscException(std::string("Valor informado inválido para ser convertido em ") + nome);
    return tabela[i];
}

// The code read as a decimal whole number; nullopt for an empty or non-numeric text.
std::optional<long> numero(const std::string& codigo)
{
    if (codigo.empty())
        return std::nullopt;
    for (char c : codigo)
        if (c < '0' || c > '9')
            return std::nullopt;
    if (codigo.size() > 9)
        return std::nullopt;
    long n = 0;
    for (char c : codigo)
        n = n * 10 + (c - '0');
    return n;
}

std::string formatar(const char* mensagem, const std::string& codigo)
{
    std::string m = mensagem;
    auto p = m.find("%s");
    if (p != std::string::npos)
        m.replace(p, 2, codigo);
    return m;
}

// A value whose ordinal the file gives outside the enumeration.
[[noreturn]] void foraDaEnumeracao(const std::string& codigo, const char* nome)
{
    throw EFscException("Valor informado [" + codigo + "] inválido para " + nome);
}

// Ordinal read as a number: empty or non-numeric -> the first value; outside -> error.
template <class E>
E porOrdinal(const std::string& codigo, int quantidade, const char* nome, int deslocamento = 0)
{
    auto n = numero(codigo);
    if (!n)
        return static_cast<E>(0);
    long ordinal = *n - deslocamento;
    if (ordinal < 0 || ordinal >= quantidade)
        foraDaEnumeracao(codigo, nome);
    return static_cast<E>(ordinal);
}

// First table entry equal to the code; -1 when there is none.
template <std::size_t N>
int procurar(const std::string& codigo, const char* const (&tabela)[N])
{
    // The first character rules out most entries before a whole comparison.
    const char primeiro = codigo.c_str()[0];
    for (std::size_t i = 0; i < N; ++i)
        if (tabela[i][0] == primeiro && codigo == tabela[i])
            return static_cast<int>(i);
    return -1;
}

template <class E, std::size_t N>
E porTabela(const std::string& codigo, const char* const (&tabela)[N], const char* erro)
{
    int i = procurar(codigo, tabela);
    if (i < 0)
        throw EFscException(formatar(erro, codigo));
    return static_cast<E>(i);
}

template <class E, std::size_t N>
E porTabelaOu(const std::string& codigo, const char* const (&tabela)[N], E padrao)
{
    int i = procurar(codigo, tabela);
    return i < 0 ? padrao : static_cast<E>(i);
}

} // namespace


// Enumerations coded by ordinal, read back as a number.
#define EFD_ORDINAL(NOME)                                                                  \
    std::string Codificar##NOME(T##NOME valor) { return codigo(valor, k##NOME##Codigos, "T" #NOME); } \
    T##NOME Decodificar##NOME(const std::string& c)                                        \
    {                                                                                      \
        return porOrdinal<T##NOME>(c, T##NOME##Count, "T" #NOME);                          \
    }

EFD_ORDINAL(FscIndMov)
EFD_ORDINAL(FscTipoEscrit)
EFD_ORDINAL(FscIndOper)
EFD_ORDINAL(FscIndEmit)
EFD_ORDINAL(FscIndTipoOper)
EFD_ORDINAL(FscEmitente)
EFD_ORDINAL(FscDoctoImporta)
EFD_ORDINAL(FscIndMovFisica)
EFD_ORDINAL(FscLocalExecServico)
EFD_ORDINAL(FscIndAJ)
EFD_ORDINAL(FscIndCredOri)
EFD_ORDINAL(FscIndDescCred)
EFD_ORDINAL(FscIndNatDeducao)
EFD_ORDINAL(FscIndTpOperacaoReceita)
EFD_ORDINAL(FscIndRec)
EFD_ORDINAL(FscCodSit)

// Enumerations with a code list; the to-code side is the table, the from-code side varies.
#define EFD_CODIGO(NOME)                                                                   \
    std::string Codificar##NOME(T##NOME valor) { return codigo(valor, k##NOME##Codigos, "T" #NOME); }

std::string CodificarFscVersaoLeiauteSPEDContribuicoes(TFscVersaoLeiauteSPEDContribuicoes valor)
{
    return codigo(valor, kFscVersaoLeiauteSPEDContribuicoesCodigos, "TFscCodVer");
}
TFscVersaoLeiauteSPEDContribuicoes DecodificarFscVersaoLeiauteSPEDContribuicoes(const std::string& c)
{
    static const char* const leitura[] = {"001", "002", "003", "004", "005", "006"};
    static const TFscVersaoLeiauteSPEDContribuicoes valores[] = {
        vlVersao100, vlVersao200, vlVersao201, vlVersao202, vlVersao310, vlVersao320};
    int i = procurar(c, leitura);
    if (i < 0)
        throw EFscException(formatar(
            "Valor informado [%s] deve estar entre ['001', '002', '003', '004', '005', '006']", c));
    return valores[i];
}

EFD_CODIGO(FscIndSitEsp)
TFscIndSitEsp DecodificarFscIndSitEsp(const std::string& c)
{
    if (c.empty())
        return indNenhum;
    return porOrdinal<TFscIndSitEsp>(c, indNenhum, "TFscIndSitEsp");
}

EFD_CODIGO(FscIndNatPJ)
TFscIndNatPJ DecodificarFscIndNatPJ(const std::string& c)
{
    if (c.empty())
        return indNatPJNenhum;
    return porOrdinal<TFscIndNatPJ>(c, indNatPJNenhum, "TFscIndNatPJ");
}

EFD_CODIGO(FscIndAtiv)
TFscIndAtiv DecodificarFscIndAtiv(const std::string& c)
{
    if (c == "9")
        return indAtivoOutros;
    auto n = numero(c);
    if (!n || *n > 4)
        foraDaEnumeracao(c, "TFscIndAtiv");
    return static_cast<TFscIndAtiv>(*n);
}

EFD_CODIGO(FscCodIncTrib)
TFscCodIncTrib DecodificarFscCodIncTrib(const std::string& c)
{
    return porOrdinal<TFscCodIncTrib>(c, TFscCodIncTribCount, "TFscCodIncTrib", 1);
}

EFD_CODIGO(FscIndAproCred)
TFscIndAproCred DecodificarFscIndAproCred(const std::string& c)
{
    return porOrdinal<TFscIndAproCred>(c, TFscIndAproCredCount, "TFscIndAproCred", 1);
}

EFD_CODIGO(FscCodTipoCont)
TFscCodTipoCont DecodificarFscCodTipoCont(const std::string& c)
{
    if (!numero(c))
        foraDaEnumeracao(c, "TFscCodTipoCont");
    return porOrdinal<TFscCodTipoCont>(c, TFscCodTipoContCount, "TFscCodTipoCont", 1);
}

EFD_CODIGO(FscIndRegCum)
TFscIndRegCum DecodificarFscIndRegCum(const std::string& c)
{
    if (c == "9")
        return codRegimeCompetEscritDetalhada;
    return porOrdinal<TFscIndRegCum>(c, 2, "TFscIndRegCum", 1);
}

EFD_CODIGO(FscTipoItem)
TFscTipoItem DecodificarFscTipoItem(const std::string& c)
{
    if (c == "99")
        return tiOutras;
    return porOrdinal<TFscTipoItem>(c, tiOutras, "TFscTipoItem");
}

EFD_CODIGO(FscIndPgto)
TFscIndPgto DecodificarFscIndPgto(const std::string& c)
{
    if (c == "9" || c == "2")
        return tpSemPagamento;
    if (c.empty())
        return tpNenhum;
    auto n = numero(c);
    if (!n || *n > 1)
        foraDaEnumeracao(c, "TFscIndPgto");
    return static_cast<TFscIndPgto>(*n);
}

EFD_CODIGO(FscNatBcCred)
TFscNatBcCred DecodificarFscNatBcCred(const std::string& c)
{
    if (c.empty())
        return bccVazio;
    auto n = numero(c);
    if (!n)
        return bccAqBensRevenda;
    if (*n < 0 || *n >= TFscNatBcCredCount)
        foraDaEnumeracao(c, "TFscNatBcCred");
    return static_cast<TFscNatBcCred>(*n);
}

EFD_CODIGO(FscIndOrigCred)
TFscIndOrigCred DecodificarFscIndOrigCred(const std::string& c)
{
    if (c.empty())
        return opcVazio;
    return porOrdinal<TFscIndOrigCred>(c, opcVazio, "TFscIndOrigCred");
}

EFD_CODIGO(FscIdentBemImob)
TFscIdentBemImob DecodificarFscIdentBemImob(const std::string& c)
{
    auto n = numero(c);
    switch (n.value_or(-1)) {
    case 1: return iocEdificacoesBenfeitorias;
    case 3: return iocInstalacoes;
    case 4: return iocMaquinas;
    case 5: return iocEquipamentos;
    case 6: return iocVeiculos;
    default: return iocOutros;
    }
}

EFD_CODIGO(FscIndUtilBemImob)
TFscIndUtilBemImob DecodificarFscIndUtilBemImob(const std::string& c)
{
    auto n = numero(c).value_or(-1);
    return n >= 1 && n <= 3 ? static_cast<TFscIndUtilBemImob>(n - 1) : ubiOutros;
}

EFD_CODIGO(FscIndNrParc)
TFscIndNrParc DecodificarFscIndNrParc(const std::string& c)
{
    auto n = numero(c).value_or(-1);
    return n >= 1 && n <= 5 ? static_cast<TFscIndNrParc>(n - 1) : inrOutra;
}

EFD_CODIGO(FscIndFrt)
TFscIndFrt DecodificarFscIndFrt(const std::string& c)
{
    if (c == "9")
        return tfSemCobrancaFrete;
    if (c.empty())
        return tfNenhum;
    return porOrdinal<TFscIndFrt>(c, 5, "TFscIndFrt");
}

bool FreteD100TabelaNova(TDateTime inicioPeriodo) { return inicioPeriodo >= qv::encodeDate(2012, 7, 1); }

namespace {
struct FreteAntigo {
    TFscIndFrt valor;
    const char* codigo;
};
constexpr FreteAntigo kFreteAntigo[] = {
    {tfPorContaTerceiros, "0"}, {tfPorContaEmitente, "1"}, {tfPorContaDestinatario, "2"}, {tfSemCobrancaFrete, "9"}};
} // namespace

std::string CodificarFscIndFrtD100(TFscIndFrt valor, TDateTime inicioPeriodo)
{
    if (FreteD100TabelaNova(inicioPeriodo))
        return CodificarFscIndFrt(valor);
    for (const auto& f : kFreteAntigo)
        if (f.valor == valor)
            return f.codigo;
    return "";
}

TFscIndFrt DecodificarFscIndFrtD100(const std::string& c, TDateTime inicioPeriodo)
{
    if (FreteD100TabelaNova(inicioPeriodo))
        return DecodificarFscIndFrt(c);
    if (c.empty())
        return tfNenhum;
    for (const auto& f : kFreteAntigo)
        if (numero(c) == numero(f.codigo))
            return f.valor;
    foraDaEnumeracao(c, "TFscIndFrt");
}

std::string CodificarFscOrigemProcesso(TFscOrigemProcesso valor)
{
    auto i = static_cast<std::size_t>(valor);
    return i < 4 ? kFscOrigemProcessoCodigos[i] : "";
}
TFscOrigemProcesso DecodificarFscOrigemProcesso(const std::string& c)
{
    if (c == "1")
        return opJusticaFederal;
    if (c == "3")
        return opSecexRFB;
    if (c == "9")
        return opOutros;
    return opNenhum;
}

EFD_CODIGO(FscApuracaoIPI)
TFscApuracaoIPI DecodificarFscApuracaoIPI(const std::string& c)
{
    if (c.empty())
        return iaVazio;
    return porOrdinal<TFscApuracaoIPI>(c, iaVazio, "TFscApuracaoIPI");
}

EFD_CODIGO(FscCodSitF)
TFscCodSitF DecodificarFscCodSitF(const std::string& c)
{
    return porTabela<TFscCodSitF>(c, kFscCodSitFCodigos, "Valor informado [%s] deve estar entre (00,02 e 99)");
}

EFD_CODIGO(FscNaturezaFrtContratado)
TFscNaturezaFrtContratado DecodificarFscNaturezaFrtContratado(const std::string& c)
{
    auto n = numero(c).value_or(-1);
    return n >= 0 && n <= 5 && c.size() == 1 ? static_cast<TFscNaturezaFrtContratado>(n) : nfcOutras;
}

EFD_CODIGO(FscNaturezaConta)
TFscNaturezaConta DecodificarFscNaturezaConta(const std::string& c)
{
    return porTabela<TFscNaturezaConta>(c, kFscNaturezaContaCodigos,
                                        "Valor informado [%s] deve estar entre (01,02,03,04,05 e 09)");
}

EFD_CODIGO(FscIndCodIncidencia)
TFscIndCodIncidencia DecodificarFscIndCodIncidencia(const std::string& c)
{
    if (c.empty())
        return codIndiTabNaoTem;
    return porTabelaOu(c, kFscIndCodIncidenciaCodigos, codIndiTabNaoTem);
}

EFD_CODIGO(FscIndCTA)
TFscIndCTA DecodificarFscIndCTA(const std::string& c)
{
    return porTabela<TFscIndCTA>(c, kFscIndCTACodigos, "Valor informado [%s] deve estar entre (S e A)");
}

EFD_CODIGO(FscIndEscrituracao)
TFscIndEscrituracao DecodificarFscIndEscrituracao(const std::string& c)
{
    return c == "2" ? IndEscriIndividualizado : IndEscriConsolidado;
}

EFD_CODIGO(FscCodAj)
TFscCodAj DecodificarFscCodAj(const std::string& c)
{
    return porTabela<TFscCodAj>(c, kFscCodAjCodigos, "Valor informado [%s] deve estar entre (01 a 12, ou 25)");
}

EFD_CODIGO(FscNatCredDesc)
TFscNatCredDesc DecodificarFscNatCredDesc(const std::string& c)
{
    return porTabela<TFscNatCredDesc>(c, kFscNatCredDescCodigos,
                                      "Valor informado [%s] deve estar entre (01,02,03 e 04)");
}

EFD_CODIGO(FscCodCred)
TFscCodCred DecodificarFscCodCred(const std::string& c)
{
    return porTabela<TFscCodCred>(
        c, kFscCodCredCodigos,
        "Valor informado [%s] deve estar entre (101 a 109, 199, 201 a 208 e 299, 301 a 308 e 399)");
}

EFD_CODIGO(FscIndTipCoop)
TFscIndTipCoop DecodificarFscIndTipCoop(const std::string& c)
{
    return porTabela<TFscIndTipCoop>(c, kFscIndTipCoopCodigos,
                                     "Valor informado [%s] deve estar entre (01,02,03,04,05,06 ou 99)");
}

EFD_CODIGO(FscCodCont)
TFscCodCont DecodificarFscCodCont(const std::string& c)
{
    return porTabela<TFscCodCont>(
        c, kFscCodContCodigos,
        "Valor informado [%s] deve estar entre (01,02,03,04,31,32,51,52,53,54,70,71,72 ou 99)");
}

EFD_CODIGO(FscIndNatRetFonte)
TFscIndNatRetFonte DecodificarFscIndNatRetFonte(const std::string& c)
{
    return porTabela<TFscIndNatRetFonte>(c, kFscIndNatRetFonteCodigos,
                                         "Valor informado [%s] deve estar entre (01,02,03,04,05 e 99)");
}

EFD_CODIGO(FscIndOrigemDiversas)
TFscIndOrigemDiversas DecodificarFscIndOrigemDiversas(const std::string& c)
{
    return porTabela<TFscIndOrigemDiversas>(c, kFscIndOrigemDiversasCodigos,
                                            "Valor informado [%s] deve estar entre (01,02,03,04 e 99)");
}

EFD_CODIGO(FscInd_Rec)
TFscInd_Rec DecodificarFscInd_Rec(const std::string& c)
{
    return porTabela<TFscInd_Rec>(c, kFscInd_RecCodigos,
                                  "Valor informado [%s] deve estar entre (01,02,03,04,05 e 99)");
}

EFD_CODIGO(FscTabCodAjBaseCalcContrib)
TFscTabCodAjBaseCalcContrib DecodificarFscTabCodAjBaseCalcContrib(const std::string& c)
{
    return porTabela<TFscTabCodAjBaseCalcContrib>(
        c, kFscTabCodAjBaseCalcContribCodigos, "Valor informado [%s] deve estar entre (01,02,21,25,41 e 42)");
}

EFD_CODIGO(FscIndicadorApropAjuste)
TFscIndicadorApropAjuste DecodificarFscIndicadorApropAjuste(const std::string& c)
{
    return porTabela<TFscIndicadorApropAjuste>(c, kFscIndicadorApropAjusteCodigos,
                                               "Valor informado [%s] deve estar entre (01,02 e 03)");
}

// Tax-situation codes: the first table entry equal to the code, else the empty-code value.
#define EFD_CST(NOME, VAZIO)                                                               \
    EFD_CODIGO(NOME)                                                                       \
    T##NOME Decodificar##NOME(const std::string& c) { return porTabelaOu(c, k##NOME##Codigos, VAZIO); }

EFD_CST(FscCstPisCofins, stpiscofinsNenhum)
EFD_CST(FscCstIpi, stipiVazio)
EFD_CST(FscCstPis, stpisNenhum)
EFD_CST(FscCstCofins, stcofinsNenhum)
EFD_CST(FscCstIcms, sticmsNenhum)

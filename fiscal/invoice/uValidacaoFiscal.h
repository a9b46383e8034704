// Checks of the tax situation codes users type (ICMS CST/CSOSN with the origin digit first,
// IPI CST, PIS/COFINS CST) against the code tables the server publishes, and what each code
// opens (rate, base reduction, ST, deferral, credit-use rate).
#pragma once

#include <string>
#include <vector>

#include "datetime.h"

struct TCST {
    std::string CST;   // without the origin digit ("00", "102")
    bool ICMS = false;
    bool SUBSTITUICAO = false;
    bool REDUCAO = false;
};

struct TCST_IPI {
    std::string CST;
    bool ALIQUOTA = false;
};

struct TCST_PIS_COFINS {
    std::string CST;
    bool ALIQUOTA = false;
};

// One row of the server's code-check table ("CstVerificacao"), flags as texts.
struct TLinhaCstVerificacao {
    std::string Cst;
    std::string isAliquota;
    std::string isSubstituicao;
    std::string isReducao;
};

class TValidacaoFiscal {
public:
    bool IsSimplesNacional = false;
    std::vector<TCST> ListaCST;
    std::vector<TCST_PIS_COFINS> ListaCST_PIS_COFINS;
    std::vector<TCST_IPI> ListaCST_IPI;

    // Loads the regime and the three tables read from the server ("campo=CST",
    // "campo=CST_PIS_COFINS", "campo=CST_IPI"). A later load updates the lists in place.
    void CarregarDados(const std::string& SituacaoTributaria,
                       const std::vector<TLinhaCstVerificacao>& LinhasCST,
                       const std::vector<TLinhaCstVerificacao>& LinhasPisCofins,
                       const std::vector<TLinhaCstVerificacao>& LinhasIPI);

    bool ValidarCST(const std::string& Cst) const;
    // The code's form fits the issuer's regime on the date given (today by default).
    bool ValidarCSTSimples(const std::string& Cst, TDateTime Hoje = qv::today()) const;
    // The ICMS code as the regime takes it: the typed code when it is known and fits the regime;
    // otherwise, when only that form is, the code with the national origin "0" put first (a shop
    // under the Simples Nacional typing "101" for "0101"); empty when neither is.
    std::string CstNoRegime(const std::string& Digitado, TDateTime Hoje = qv::today()) const;
    bool ValidarCST_IPI(const std::string& Cst) const;
    bool ValidarCST_PIS_COFINS(const std::string& Cst) const;
    bool ValidarCST_Reducao(const std::string& Cst) const;
    bool ValidarCST_ST(const std::string& Cst) const;
    bool ValidarCST_ST_CFOP(const std::string& Cst) const;
    bool isICMS(const std::string& Cst) const;
    bool isFCP(const std::string& Cst) const;
    // CST 30, 40, 41 and 50: no ICMS of their own, but the rate of the operation that would have
    // been owed, from which the relief is worked out.
    bool isICMSDesoneracao(const std::string& Cst) const;
    bool isIPI(const std::string& Cst) const;
    bool isPIS_COFINS(const std::string& Cst) const;
    bool isDiferimento(const std::string& Cst) const;
    bool isAproveitamento() const;

private:
    void AdicionarCST(const TCST& cst);
    void AdicionarCST_IPI(const TCST_IPI& cst);
    void AdicionarCST_PIS_COFINS(const TCST_PIS_COFINS& cst);
    const TCST* LocalizarCST(const std::string& cst) const;         // by the code with origin digit
    const TCST_IPI* LocalizarCST_IPI(const std::string& cst) const;
    const TCST_PIS_COFINS* LocalizarCST_PIS_COFINS(const std::string& cst) const;
};

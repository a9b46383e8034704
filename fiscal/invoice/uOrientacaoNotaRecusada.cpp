/*
 * Picks the advice for a refused invoice by searching the authority's reason for key words. Both
 * functions first put the text in capitals without accents, so the words searched for must be
 * written that way too. The tests run from top to bottom and the first match decides, so their
 * order is part of the result.
 */
#include "uOrientacaoNotaRecusada.h"

#include "text.h"

namespace fiscal {

namespace {

bool contem(const std::string& texto, const char* parte) { return texto.find(parte) != std::string::npos; }

} // namespace

bool AutoridadeNaoRespondeu(const std::string& Motivo)
{
    const std::string m = qv::removeAccents(qv::toUpperPt(Motivo));
    // The codes count just at the start and with their space, so a 108 inside the text or a "1080"
    // does not match.
    return contem(m, "PARALISADO") || contem(m, "NAO RESPONDEU") || contem(m, "SEM RESPOSTA") ||
           contem(m, "TEMPO ESGOTADO") || contem(m, "TIMEOUT") || m.rfind("108 ", 0) == 0 || m.rfind("109 ", 0) == 0;
}

std::string OrientacaoNotaRecusada(const std::string& Motivo)
{
    if (AutoridadeNaoRespondeu(Motivo))
        return "A SEFAZ não respondeu: nada precisa ser corrigido na nota, que ficou pendente. Quando o serviço voltar, "
               "consulte-a em Nota Fiscal → \"Consultar Nota Fiscal Pendente\".";
    const std::string m = qv::removeAccents(qv::toUpperPt(Motivo));
    const char* const reenviar = " e reenvie a nota em Nota Fiscal → \"Reenviar NF-e\".";
    // A reason naming both issuer and recipient gets this advice, as it is tested first.
    if (contem(m, "EMITENTE"))
        return std::string("O dado apontado é da sua empresa: corrija-o em Minha Empresa (endereço, cidade, inscrições)") +
               reenviar;
    // An NF-e needs its recipient's document; a sale to a consumer who gives none is an NFC-e.
    if (contem(m, "DESTINATARIO") && (contem(m, "CNPJ") || contem(m, "CPF")) && contem(m, "INVALIDO"))
        return "Sem CPF ou CNPJ do cliente a nota não pode ser uma NF-e (modelo 55): a venda a consumidor sem CPF "
               "é uma NFC-e (modelo 65), emitida pela nota da venda de balcão. Para uma NF-e, informe o CPF ou o "
               "CNPJ no cadastro da empresa cliente (Empresas) e reenvie a nota em Nota Fiscal → \"Reenviar NF-e\".";
    // Takes the recipient reasons left over by the narrower test above, so it must stay below it.
    if (contem(m, "DESTINATARIO"))
        return std::string("O dado apontado é do cliente: corrija-o no cadastro da empresa cliente (Empresas)") + reenviar;
    if (contem(m, "TRANSPORTADOR"))
        return std::string("O dado apontado é da transportadora: corrija-o no cadastro de Transportadoras") + reenviar;
    return std::string("Corrija o que foi apontado") + reenviar;
}

} // namespace fiscal

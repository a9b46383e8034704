/*
 * Decides, from plain values alone, what may be done with an invoice; there is no shared state, so
 * the functions can be called in any order. RegraStatus is the central table, turning a command
 * and a status into go on, refuse with a text, delete or stay silent. The remaining functions
 * judge the deadline, issuer, motive, bank slips and typed range, or pick the picture.
 * ValidarFaixa and RecusaVisualizacao answer with an empty string when there is nothing to object
 * to.
 */
#include "uRegrasNotaFiscalCompleto.h"

#include <cmath>

#include "uTextoComum.h"

namespace qv::notafiscal {

namespace {

// An empty status counts as not issued, so such a row can be voided but not printed, e-mailed or
// cancelled.
bool naoEmitida(const std::string& s) { return s == "Pendente" || s == "Rejeitada" || s.empty(); }

// Trims, then raises ASCII letters only; accented bytes pass through unchanged, which is enough
// for the unaccented words compared here.
std::string maiusculas(const std::string& s)
{
    std::string r = comum::trim(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

TRegraStatus recusa(const char* texto) { return {TAcaoStatus::Recusar, texto}; }

} // namespace

// Statuses are compared exactly, case and blanks included. One that a command does not list ends
// in Nada, so the user sees no message: "Offline" is refused with a text for Imprimir and Cancelar
// but is silent for Email and Inutilizar. A new status needs a line under each command that should
// react to it.
TRegraStatus RegraStatus(TComandoStatus comando, const std::string& s)
{
    const TRegraStatus executar{TAcaoStatus::Executar, {}};
    const TRegraStatus nada{TAcaoStatus::Nada, {}};
    switch (comando) {
    case TComandoStatus::Imprimir:
        if (s == "Cancelada" || s == "Emitida") return executar;
        if (s == "Inutilizada") return recusa("Alerta#Nota Fiscal não pode ser impressa pois está Inutilizada");
        if (naoEmitida(s)) return recusa("Alerta#Nota Fiscal não pode ser impressa pois não foi emitida");
        if (s == "Importada") return recusa("Alerta#Nota Fiscal não pode ser impressa pois foi emitida por outra empresa");
        if (s == "Offline") return recusa("Alerta#Nota Fiscal não pode ser impressa pois está em Contingencia Offline");
        if (s == "Contingencia") return recusa("Alerta#Nota Fiscal não pode ser impressa pois em Contingencia");
        return nada;
    case TComandoStatus::Email:
        if (s == "Cancelada") return recusa("Alerta#Nota Fiscal não pode enviar E-mail pois já está Cancelada");
        if (s == "Inutilizada") return recusa("Alerta#Nota Fiscal não pode enviar E-mail pois está Inutilizada");
        if (naoEmitida(s)) return recusa("Alerta#Nota Fiscal não pode enviar E-mail pois não foi emitida");
        if (s == "Importada") return recusa("Alerta#Nota Fiscal não pode enviar E-mail pois foi emitida por outra empresa");
        if (s == "Emitida") return executar;
        return nada;
    case TComandoStatus::Cancelar:
        if (s == "Cancelada") return recusa("Alerta#Nota Fiscal já está Cancelada");
        if (s == "Inutilizada") return recusa("Alerta#Nota Fiscal já está Inutilizada");
        if (naoEmitida(s)) return recusa("Alerta#Nota Fiscal não pode ser cancelada pois não foi emitida.");
        // An imported invoice was issued by another company, so it is removed here instead of
        // being cancelled.
        if (s == "Importada") return {TAcaoStatus::Excluir, {}};
        if (s == "Offline") return recusa("Alerta#Nota Fiscal emitida offline não pode ser cancelada.");
        if (s == "Contingencia") return recusa("Alerta#Nota Fiscal em contingência não pode ser cancelada.");
        if (s == "Emitida") return executar;
        return nada;
    case TComandoStatus::Inutilizar:
        if (s == "Cancelada") return recusa("Alerta#Nota Fiscal já está Cancelada");
        if (s == "Inutilizada") return recusa("Alerta#Nota Fiscal já está Inutilizada");
        if (naoEmitida(s)) return executar;
        if (s == "Importada") return recusa("Alerta#Nota Fiscal não pode ser inutilizada pois foi emitida por outra empresa");
        if (s == "Emitida") return recusa("Alerta#Nota Fiscal não pode ser inutilizada pois já foi Emitida");
        return nada;
    }
    return nada;
}

TPerguntaPrazo PerguntaPrazoCancelamento(const std::string& modelo, TDateTime autorizacao, TDateTime agora)
{
    // TDateTime differences are in days, so 1.5 means 36 hours; an authorisation later than now
    // gives a negative value and no question.
    const double dias = agora - autorizacao;
    // Whole units passed; a hair of tolerance keeps an exact hour from reading one millisecond short.
    const auto inteiras = [&](double porDia) { return static_cast<long long>(std::floor(dias * porDia + 1e-7)); };
    // The count of completed hours must exceed 24: 24h59 floors to 24 and asks nothing, 25h00
    // asks. Likewise below, 30min59s passes and 31 minutes asks.
    if (inteiras(24.0) > 24 && modelo == "55") return TPerguntaPrazo::Horas24;
    if (inteiras(24.0 * 60.0) > 30 && modelo == "65") return TPerguntaPrazo::Minutos30;
    return TPerguntaPrazo::Nenhuma;
}

const char* TextoPerguntaPrazo(TPerguntaPrazo pergunta)
{
    switch (pergunta) {
    case TPerguntaPrazo::Horas24:
        return "Confirma#Nota Fiscal Eletrônica (impressa) somente pode ser cancelada até 24 horas da emissão.\r"
               "Deseja Cancelar mesmo após 24 horas?";
    case TPerguntaPrazo::Minutos30:
        return "Confirma#Nota Fiscal de Consumidor Eletrônica (impressa) somente pode ser cancelada até 30 minutos da emissão.\r"
               "Deseja Cancelar mesmo após 30 minutos?";
    case TPerguntaPrazo::Nenhuma:
        break;
    }
    return "";
}

// Tells a CPF by its 11 digits, ignoring punctuation; a 14-digit CNPJ is never refused. The state
// is trimmed and upper-cased first, so " mt " also counts as MT.
bool EmissorCpfRecusado(const std::string& cnpjCpf, const std::string& uf)
{
    int digitos = 0;
    for (char c : comum::trim(cnpjCpf))
        if (c >= '0' && c <= '9') ++digitos;
    return digitos == 11 && maiusculas(uf) != "MT";
}

std::string MotivoInutilizacao(const std::string& motivo)
{
    // The length is measured on the trimmed text, so padding with blanks does not reach 15, yet an
    // accepted motive is returned as typed.
    return comum::contarCaracteres(comum::trim(motivo)) < 15 ? std::string(kMotivoInutilizacaoPadrao) : motivo;
}

bool TituloVinculado(const TTituloBoleto& t)
{
    // Zero means no cancellation remittance and a negative number one still to be generated; with
    // a positive number the title no longer counts as linked.
    return t.NumeroRemessa_Cancelamento == 0 || TituloRemessaCancelamentoPendente(t);
}

bool TituloRemessaCancelamentoPendente(const TTituloBoleto& t)
{
    return t.NumeroRemessa_Cancelamento < 0 && t.NumeroRemessa_Cobranca > 0 && comum::trim(t.ClientID).empty();
}

std::string ValidarFaixa(const std::string& inicial, const std::string& final_, std::int32_t& primeiro, std::int32_t& ultimo)
{
    // Rejecting more than nine digits before the loop keeps n within 32 bits: the largest value is
    // 999999999. Leading zeros are accepted, so "007" gives 7.
    const auto numero = [](const std::string& texto, std::int32_t& n) {
        const std::string t = comum::trim(texto);
        if (t.empty() || t.size() > 9) return false;
        n = 0;
        for (char c : t) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        return true;
    };
    // The outputs are written while parsing, so after a refusal they may hold partial values; use
    // them only when the result is empty.
    if (!numero(inicial, primeiro)) return "Alerta#Número Inicial inválido: informe somente dígitos.";
    if (!numero(final_, ultimo)) return "Alerta#Número Final inválido: informe somente dígitos.";
    if (ultimo < primeiro) return "Alerta#O Número Final não pode ser menor que o Número Inicial.";
    return {};
}

int ImagemStatus(const std::string& s, std::int64_t referencia, int atual)
{
    // Tested before the empty status, so a row without a valid reference gets -1 rather than
    // keeping its current picture.
    if (s == "Importada" || referencia <= 0) return -1;
    if (s.empty()) return atual;
    if (s == "Emitida") return 5;
    if (s == "Rejeitada") return 7;
    if (s == "Cancelada") return 8;
    if (s == "Inutilizada") return 9;
    // Any other non-empty status, such as "Pendente" or "Contingencia", shares this picture.
    return 6;
}

std::string RecusaVisualizacao(const std::string& status)
{
    const std::string s = maiusculas(status);
    if (s == "CANCELADA") return "Não é possível visualizar NF Cancelada";
    if (s == "INUTILIZADA") return "Não é possível visualizar NF Inutilizada";
    return {};
}

} // namespace qv::notafiscal

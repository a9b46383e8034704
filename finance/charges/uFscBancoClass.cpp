/*
 * Turns a title into the bar code, digitable line and printed fields of a slip, with default rules
 * that a bank class can replace one by one. MontarCodigoBarras joins bank number, due-date factor,
 * amount and free field, then inserts the general check digit; MontarLinhaDigitavel rearranges
 * that finished code into groups. The check digits run through one shared calculator, fpModulo,
 * which keeps its inputs and results after a call. So a result must be read before the next
 * calculation, and each calculation must set the inputs it depends on.
 */
#include "uFscBancoClass.h"
#include "decimal.h"

#include "uFscBoleto.h"

#include <cmath>

using namespace fscboleto;

TFscBancoClass::TFscBancoClass(TFscBanco* AOwner) : fpBanco(AOwner) {}

// Looked up through fpBanco on each call, so the owner must already have its FscBoleto when an
// operation runs; the constructor only stores the pointer.
TFscBoleto& TFscBancoClass::Boleto() const { return *fpBanco->FscBoleto(); }
TFscCedente& TFscBancoClass::Cedente() const { return Boleto().Cedente(); }

std::string TFscBancoClass::N3() const { return Z(std::to_string(fpNumero), 3); }

// An amount of 1,234.56 becomes 123456 cents and then "0000123456".
std::string TFscBancoClass::ValorCodigoBarras(const TFscTitulo& Titulo)
{
    // Cents, halves to even (the amount already has at most two decimals).
    const int64_t q = qv::Decimal::of(Titulo.ValorDocumento()).centsTiesToEven().raw() / 100;
    // The field has ten digits: a longer amount would be cut and the bar code would ask for a
    // different value.
    if (q > kMaiorValorCodigoBarras)
        throw EFscBoleto("Valor do documento acima do que o código de barras comporta (no máximo 99.999.999,99).");
    return Z(std::to_string(q), 10);
}

// Three digits of bank, "9", four of factor and ten of amount make 18; a free field of 25 brings
// the text to 43, and the general digit makes 44. A free field of another length shifts the
// positions MontarLinhaDigitavel reads.
std::string TFscBancoClass::MontarCodigoBarrasPadrao(const std::string& banco, const TFscTitulo& Titulo,
                                                     const std::string& CampoLivre)
{
    const std::string codigo = banco + "9" + FatorVencimentoCodigoBarras(Titulo.Vencimento()) +
                               ValorCodigoBarras(Titulo) + CampoLivre;
    const std::string dg = DigitoGeralCodigoBarras(codigo);
    // The min keeps substr from throwing when the text has fewer than four characters.
    return codigo.substr(0, 4) + dg + codigo.substr(std::min<size_t>(4, codigo.size()));
}

int TFscBancoClass::Modulo11(const std::string& texto, int pesoFinal)
{
    fpModulo.CalculoPadrao();
    fpModulo.MultiplicadorFinal = pesoFinal;
    fpModulo.Documento = texto;
    fpModulo.Calcular();
    return fpModulo.DigitoFinal;
}

// The remainder is returned as it is, from 0 to 10, so the caller must decide how to print 10.
int TFscBancoClass::Modulo11Resto(const std::string& texto)
{
    fpModulo.CalculoPadrao();
    fpModulo.MultiplicadorInicial = 9;
    fpModulo.MultiplicadorFinal = 2;
    fpModulo.Documento = texto;
    fpModulo.Calcular();
    return fpModulo.ModuloFinal;
}

// Leaves fpModulo on the module-10 formula; the module-11 methods therefore begin with
// CalculoPadrao.
int TFscBancoClass::Modulo10(const std::string& texto)
{
    fpModulo.FormulaDigito = TFscCalcDigFormula::frModulo10;
    fpModulo.MultiplicadorInicial = 1;
    fpModulo.MultiplicadorFinal = 2;
    fpModulo.MultiplicadorAtual = 2;
    fpModulo.Documento = texto;
    fpModulo.Calcular();
    return fpModulo.DigitoFinal;
}

std::string TFscBancoClass::GetLocalPagamento()
{
    return "Pagar preferencialmente nas agencias do " + fpNome;
}

std::string TFscBancoClass::DigitoGeralCodigoBarras(const std::string& CodigoBarras)
{
    fpModulo.CalculoPadrao();
    fpModulo.Documento = CodigoBarras;
    fpModulo.Calcular();
    const int d = fpModulo.DigitoFinal;
    // A result outside 1 to 9 is written as "1", so the general digit is never "0" and stays one
    // character long.
    return (d >= 1 && d <= 9) ? std::to_string(d) : "1";
}

// Days since 2000-07-03 plus 1000, wrapping every 9000 days: 2025-02-21 gives 9999 and 2025-02-22
// gives 1000 again. No due date gives "0000".
std::string TFscBancoClass::FatorVencimentoCodigoBarras(TDateTime Vencimento)
{
    if (Vencimento == 0) return "0000";
    static const int64_t base = int64_t(qv::encodeDate(2000, 7, 3));
    const int64_t dias = int64_t(std::trunc(Vencimento)) - base;
    int64_t fator = (dias % 9000) + 1000;  // remainder takes the sign of the dividend
    // Dates long before the base would turn negative: 1000 days earlier gives 0, and 1001 days
    // earlier gives -1, which is raised to 0.
    if (fator <= 0) fator = 0;
    return Z(std::to_string(fator), 4);
}

std::string TFscBancoClass::TextoBaseDigitoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.Carteira() + Titulo.NossoNumero();
}

// Reads what the last calculation left in fpModulo, so it is meaningful only right after Calcular.
std::string TFscBancoClass::TextoDigitoNossoNumero() { return std::to_string(fpModulo.DigitoFinal); }

std::string TFscBancoClass::DefineCampoLivreCodigoBarras(TFscTitulo&) { return {}; }

void TFscBancoClass::ObterNossoNumeroEDigito(std::string& NossoNumero, std::string& Digito, TFscTitulo& Titulo)
{
    NossoNumero = Titulo.NossoNumero();
    Digito = CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoClass::TextoAceite(const TFscTitulo& Titulo)
{
    return Titulo.Aceite == TFscAceiteTitulo::atSim ? "S" : "N";
}

void TFscBancoClass::EhObrigatorioAgencia()
{
    if (Cedente().Agencia().empty()) throw EFscBoleto("Agência não informada");
}

void TFscBancoClass::EhObrigatorioAgenciaDV()
{
    if (Cedente().AgenciaDigito.empty()) throw EFscBoleto("Dígito da agência não informado");
}

void TFscBancoClass::EhObrigatorioConta()
{
    if (Cedente().Conta().empty()) throw EFscBoleto("Conta não informada");
}

void TFscBancoClass::EhObrigatorioContaDV()
{
    if (Cedente().ContaDigito.empty()) throw EFscBoleto("Dígito da conta não informado");
}

void TFscBancoClass::EhObrigatorioNomeBeneficiario()
{
    if (Cedente().Nome.empty()) throw EFscBoleto("Nome do cedente não informado");
}

// The bank adjusts this through settings and two hooks: a multiplier of 0 keeps the value from
// CalculoPadrao, TextoBaseDigitoNossoNumero supplies the text, and TextoDigitoNossoNumero turns
// the result into the printed digit.
std::string TFscBancoClass::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    fpModulo.CalculoPadrao();
    if (fpModuloMultiplicadorInicial > 0) fpModulo.MultiplicadorInicial = fpModuloMultiplicadorInicial;
    if (fpModuloMultiplicadorFinal > 0) fpModulo.MultiplicadorFinal = fpModuloMultiplicadorFinal;
    if (fpModuloMultiplicadorAtual > 0) fpModulo.MultiplicadorAtual = fpModuloMultiplicadorAtual;
    fpModulo.Documento = TextoBaseDigitoNossoNumero(Titulo);
    fpModulo.Calcular();
    return TextoDigitoNossoNumero();
}

int TFscBancoClass::CalcularTamMaximoNossoNumero(const std::string&, const std::string&, const std::string&)
{
    return fpTamanhoMaximoNossoNum;
}

std::string TFscBancoClass::MontarCodigoBarras(TFscTitulo& Titulo)
{
    return MontarCodigoBarrasPadrao(N3(), Titulo, DefineCampoLivreCodigoBarras(Titulo));
}

std::string TFscBancoClass::MontarCampoNossoNumero(TFscTitulo& Titulo) { return Titulo.NossoNumero(); }

// Groups one to three carry the bank, "9" and the 25 characters of the free field (5 + 10 + 10),
// each closed by its own module-10 digit. The general digit and the factor with the amount follow,
// which makes 47 digits besides dots and spaces.
std::string TFscBancoClass::MontarLinhaDigitavel(const std::string& CodigoBarras, TFscTitulo&)
{
    const std::string& B = CodigoBarras;
    auto digito = [this](const std::string& d) {
        fpModulo.FormulaDigito = TFscCalcDigFormula::frModulo10;
        fpModulo.MultiplicadorInicial = 1;
        fpModulo.MultiplicadorFinal = 2;
        fpModulo.MultiplicadorAtual = 2;
        fpModulo.Documento = d;
        fpModulo.Calcular();
        return std::to_string(fpModulo.DigitoFinal);
    };
    const std::string d1 = M(B, 1, 3) + "9" + M(B, 20, 5);
    const std::string d2 = M(B, 25, 10);
    const std::string d3 = M(B, 35, 10);
    const std::string g1 = M(d1, 1, 5) + "." + M(d1, 6, 4) + digito(d1);
    const std::string g2 = M(d2, 1, 5) + "." + M(d2, 6, 5) + digito(d2);
    const std::string g3 = M(d3, 1, 5) + "." + M(d3, 6, 5) + digito(d3);
    return g1 + " " + g2 + " " + g3 + " " + M(B, 5, 1) + " " + M(B, 6, 14);
}

std::string TFscBancoClass::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

std::string TFscBancoClass::MontarCampoCarteira(TFscTitulo& Titulo) { return Titulo.Carteira(); }

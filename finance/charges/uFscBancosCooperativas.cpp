// Rules of the credit cooperatives (Ailos, CrediSIS, Credisan, Uniprime, Sisprime, Unicred,
// Cresol), of the banks that reuse Bradesco's free field with their own number (Rendimento,
// MoneyPlus, Pine as Bradesco correspondent, BTG Pactual) and of Banco Alfa.
#include "uFscBancos.h"
#include "uFscBoleto.h"

using namespace fscboleto;

// ----- Bradesco layout written out -----------------------------------------------------------

std::string TFscBancoLayoutBradesco::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    // Called for what it leaves in fpModulo, not for its return value. Weights run 2 to 7.
    // Carteira "09" with "00000000002" sums 2 x 2 + 9 x 7 = 67, remainder 1, and gives "P": 11 - 1
    // is 10, which does not fit in one digit.
    Modulo11(Titulo.Carteira() + Titulo.NossoNumero(), 7);
    if (fpModulo.ModuloFinal == 1) return "P";
    return std::to_string(fpModulo.DigitoFinal);
}

std::string TFscBancoLayoutBradesco::AgenciaCampoLivre() { return Z(D(Cedente().Agencia()), 4); }

std::string TFscBancoLayoutBradesco::MontarCodigoBarras(TFscTitulo& Titulo)
{
    // Four of agency, 2 of carteira, 11 of nosso número, 7 of account and the closing "0" make the
    // 25 characters. Carteira and nosso número are joined as they stand, so they must already have
    // their full size.
    const std::string livre = AgenciaCampoLivre() + Titulo.Carteira() + Titulo.NossoNumero() +
                              Z(R(Cedente().Conta(), 7), 7) + "0";
    return MontarCodigoBarrasPadrao(NumeroCodigoBarras(), Titulo, livre);
}

std::string TFscBancoLayoutBradesco::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    // The digit is calculated anew on each call and overwrites what fpModulo held.
    return Titulo.Carteira() + "/" + Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

// Settings only; the operations come from TFscBancoLayoutBradesco.
TFscBancoUniprime::TFscBancoUniprime(TFscBanco* AOwner) : TFscBancoLayoutBradesco(AOwner)
{
    // N3 writes it as "099" at the head of the bar code.
    fpNumero = 99;
    fpDigito = 10;
    fpNome = "Uniprime";
    // This 11 and the carteira size of 2 are what bring the shared free field to 25 characters.
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
}

TFscBancoSisprime::TFscBancoSisprime(TFscBanco* AOwner) : TFscBancoLayoutBradesco(AOwner)
{
    fpNumero = 84;
    fpDigito = 1;
    fpNome = "SISPRIME";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
}

TFscBancoRendimento::TFscBancoRendimento(TFscBanco* AOwner) : TFscBancoLayoutBradesco(AOwner)
{
    fpNumero = 633;
    fpDigito = 2;
    fpNome = "RENDIMENTO";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
}

TFscBancoCresolSCRS::TFscBancoCresolSCRS(TFscBanco* AOwner) : TFscBancoLayoutBradesco(AOwner)
{
    // The bar code starts with 237; 133 is held only as the correspondent number.
    fpNumero = 237;
    fpDigito = 2;
    fpNome = "Bradesco";
    fpTamanhoMaximoNossoNum = 11;
    // Five here, while the free field has room for four, hence the override of AgenciaCampoLivre.
    fpTamanhoAgencia = 5;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
    fpNumeroCorrespondente = 133;
}

std::string TFscBancoCresolSCRS::AgenciaCampoLivre() { return Z(I(Cedente().Agencia()), 4); }

// The agency is printed in the same four-character form that goes into the free field.
std::string TFscBancoCresolSCRS::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    return Z(I(c.Agencia()), 4) + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

// The parent's constructor runs first, so the values here replace those of the 237 issue.
TFscBancoCresol::TFscBancoCresol(TFscBanco* AOwner) : TFscBancoCresolSCRS(AOwner)
{
    fpNumero = 133;
    fpDigito = 3;
    fpNome = "Cresol";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 5;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
    fpCodigosMoraAceitos = "012";
    // Must be cleared explicitly, because the parent constructor has just set it to 133.
    fpNumeroCorrespondente = 0;
    fpLayoutVersaoArquivo = 84;
    fpLayoutVersaoLote = 42;
}

// The carteira is not printed, but the digit still covers it.
std::string TFscBancoCresol::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

// ----- MoneyPlus -----------------------------------------------------------------------------

TFscBancoBradescoMoneyPlus::TFscBancoBradescoMoneyPlus(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 274;
    fpDigito = 7;
    fpNome = "MONEYPLUS";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
    fpLayoutVersaoArquivo = 84;
    fpLayoutVersaoLote = 42;
    fpDensidadeGravacao = "06250";
    // With the final weight below, this makes the inherited CalcularDigitoVerificador use weights
    // 2 to 7, as TFscBancoLayoutBradesco does.
    fpModuloMultiplicadorInicial = 2;
    fpModuloMultiplicadorFinal = 7;
    fpCodParametroMovimento = "MX";
}

// The inherited calculation has just run, so ModuloFinal belongs to this title. Remainder 1
// becomes "P".
std::string TFscBancoBradescoMoneyPlus::TextoDigitoNossoNumero()
{
    return fpModulo.ModuloFinal == 1 ? "P" : std::to_string(fpModulo.DigitoFinal);
}

// The same 4 + 2 + 11 + 7 + 1 characters as in TFscBancoLayoutBradesco; keep the two in step.
std::string TFscBancoBradescoMoneyPlus::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    return Z(D(Cedente().Agencia()), 4) + Titulo.Carteira() + Titulo.NossoNumero() + Z(R(Cedente().Conta(), 7), 7) +
           "0";
}

std::string TFscBancoBradescoMoneyPlus::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.Carteira() + "/" + Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoBradescoMoneyPlus::MontarCampoCodigoCedente(TFscTitulo&)
{
    return R(Cedente().Agencia(), 4) + " / " + L(Cedente().Conta()) + "-" + Cedente().ContaDigito;
}

// ----- BTG Pactual ---------------------------------------------------------------------------

TFscBancoBTGPactual::TFscBancoBTGPactual(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 208;
    fpDigito = 1;
    fpNome = "BTG Pactual";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
    fpTamanhoNumeroDocumento = 20;
    fpDensidadeGravacao = "01600";
    // The initial weight stays at 0, which leaves the one set by CalculoPadrao in force.
    fpModuloMultiplicadorFinal = 7;
    fpLayoutVersaoArquivo = 103;
    fpLayoutVersaoLote = 60;
}

std::string TFscBancoBTGPactual::TextoDigitoNossoNumero()
{
    return fpModulo.ModuloFinal == 1 ? "P" : std::to_string(fpModulo.DigitoFinal);
}

// The agency is joined as stored, so it must already have four characters for the total to reach
// 25.
std::string TFscBancoBTGPactual::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    return Cedente().Agencia() + Z(Is(Titulo.Carteira()), 2) + Titulo.NossoNumero() + R(Cedente().Conta(), 7) + "0";
}

std::string TFscBancoBTGPactual::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    // The carteira takes three places in print but two in the free field.
    return Z(Is(Titulo.Carteira()), 3) + "/" + Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

// Prints the beneficiary code, not the account used in the free field.
std::string TFscBancoBTGPactual::MontarCampoCodigoCedente(TFscTitulo&)
{
    return R(Cedente().Agencia(), 4) + "/" + Cedente().CodigoCedente;
}

// ----- Pine as Bradesco correspondent --------------------------------------------------------

TFscBancoPineBradesco::TFscBancoPineBradesco(TFscBanco* AOwner) : TFscBancoPine(AOwner)
{
    fpNumero = 237;
    fpDigito = 2;
    fpNome = "Bradesco";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 6;
    fpTamanhoCarteira = 2;
    // The TFscBancoPine constructor has already run, so this and the values above replace what it
    // set.
    fCorrespondente = true;
    // Only recorded here; the bar code is headed by N3, which gives "237".
    fpNumeroCorrespondente = 643;
}

// The digit rule of TFscBancoLayoutBradesco repeated, since this class derives from TFscBancoPine
// and cannot inherit it.
std::string TFscBancoPineBradesco::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    Modulo11(Titulo.Carteira() + Titulo.NossoNumero(), 7);
    if (fpModulo.ModuloFinal == 1) return "P";
    return std::to_string(fpModulo.DigitoFinal);
}

std::string TFscBancoPineBradesco::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const std::string livre = Z(D(Cedente().Agencia()), 4) + Titulo.Carteira() + Titulo.NossoNumero() +
                              Z(R(Cedente().Conta(), 7), 7) + "0";
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscBancoPineBradesco::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.Carteira() + "/" + Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoPineBradesco::MontarCampoCodigoCedente(TFscTitulo& Titulo)
{
    // The qualified call skips TFscBancoPine's own override and prints agency and account in the
    // base format.
    return TFscBancoClass::MontarCampoCodigoCedente(Titulo);
}

// ----- Ailos ---------------------------------------------------------------------------------

TFscBancoAilos::TFscBancoAilos(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 85;
    fpDigito = 0;
    fpNome = "AILOS";
    // The printed number is 8 of account with its digit plus 9 of sequence, 17 in all.
    fpTamanhoMaximoNossoNum = 17;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 8;
    fpTamanhoCarteira = 2;
    fpLayoutVersaoArquivo = 87;
    fpLayoutVersaoLote = 45;
}

std::string TFscBancoAilos::GetLocalPagamento()
{
    return "Pagar preferencialmente nas cooperativas do Sistema Ailos.";
}

// The carteira, number and agreement passed in do not matter: the size is fixed. An empty account
// is refused here, since the number could not be formed without it.
int TFscBancoAilos::CalcularTamMaximoNossoNumero(const std::string&, const std::string&, const std::string&)
{
    if (Cedente().Conta().empty()) throw EFscBoleto("Banco Cecred requer que a Conta seja informada.");
    return 17;
}

// No check digit is added; the account in front is what tells one beneficiary's numbers from
// another's.
std::string TFscBancoAilos::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    return Z(Ls(D(c.Conta() + c.ContaDigito)), 8) + Z(Ls(D(Titulo.NossoNumero())), 9);
}

std::string TFscBancoAilos::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // Six of agreement, 8 of account with its digit, 9 of nosso número and 2 of carteira make 25.
    const std::string livre = Z(L(D(c.Convenio)), 6) + Z(I(D(c.Conta() + c.ContaDigito)), 8) +
                              Z(I(D(Titulo.NossoNumero())), 9) + Zr(Titulo.Carteira(), fpTamanhoCarteira);
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscBancoAilos::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    return c.Agencia() + "-" + c.AgenciaDigito + "/" + L(c.Conta()) + "-" + c.ContaDigito;
}

// ----- CrediSIS ------------------------------------------------------------------------------

TFscBancoCredisis::TFscBancoCredisis(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 97;
    fpDigito = 3;
    fpNome = "CrediSIS";
    // Only the title's own sequence; MontarCampoNossoNumero puts 14 more characters before it.
    fpTamanhoMaximoNossoNum = 6;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 12;
    fpTamanhoCarteira = 2;
    fpCodigosMoraAceitos = "123";
}

std::string TFscBancoCredisis::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    // Weights 2 to 9, the default. For "000001" the sum is 1 x 2 = 2 and the digit 11 - 2 = "9".
    Modulo11(Titulo.NossoNumero());
    const int r = fpModulo.ModuloFinal;
    // Remainders 0 and 1 would give 11 and 10, which are not single digits, so they are written as
    // "1" and "0".
    if (r == 0) return "1";
    if (r == 1) return "0";
    return std::to_string(11 - r);
}

std::string TFscBancoCredisis::DigitoDocumentoCedente()
{
    // The same module-11 digit as the nosso número's, over the beneficiary's CPF or CNPJ.
    const std::string documento = D(Cedente().CNPJCPF());
    // Refused before calculating: a digit over an empty text would produce a number that
    // identifies nobody.
    if (documento.empty()) throw EFscBoleto(fpNome + " requer que o CPF/CNPJ do Cedente seja informado.");
    Modulo11(documento);
    const int r = fpModulo.ModuloFinal;
    if (r == 0) return "1";
    if (r == 1) return "0";
    return std::to_string(11 - r);
}

// Bank 3, document digit 1, agency 4, agreement 6 and sequence 6 make 20 characters. The title's
// own check digit is not part of them.
std::string TFscBancoCredisis::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    return N3() + DigitoDocumentoCedente() + Z(D(c.Agencia()), 4) + Z(D(c.Convenio), 6) +
           Z(Is(D(Titulo.NossoNumero())), 6);
}

std::string TFscBancoCredisis::MontarCodigoBarras(TFscTitulo& Titulo)
{
    // Five zeros before the 20-character nosso número complete the 25 of the free field, so a
    // change in the printed number also changes the bar code.
    return MontarCodigoBarrasPadrao(N3(), Titulo, "00000" + MontarCampoNossoNumero(Titulo));
}

std::string TFscBancoCredisis::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    return c.Agencia() + "-" + c.AgenciaDigito + "/" + I(c.Conta()) + "-" + c.ContaDigito;
}

std::string TFscBancoCredisis::MontarCampoCarteira(TFscTitulo& Titulo)
{
    const std::string& mod = Cedente().Modalidade;
    // Without a modalidade the slash is left out too.
    return mod.empty() ? Titulo.Carteira() : Titulo.Carteira() + "/" + mod;
}

// ----- Credisan ------------------------------------------------------------------------------

TFscBancoCredisan::TFscBancoCredisan(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 89;
    fpDigito = 2;
    fpNome = "CREDISANCED";
    fpTamanhoMaximoNossoNum = 7;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 1;
    fpCodigosMoraAceitos = "2";
}

std::string TFscBancoCredisan::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    // The remainder itself is the digit, with no subtraction from 11. For "0000006" the last digit
    // has weight 9: 54 leaves remainder 10, printed as "X".
    const int r = Modulo11Resto(Titulo.NossoNumero());
    return r == 10 ? "X" : std::to_string(r);
}

// Two places in print, against one in the free field.
std::string TFscBancoCredisan::MontarCampoCarteira(TFscTitulo& Titulo) { return Z(Titulo.Carteira(), 2); }

std::string TFscBancoCredisan::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return MontarCampoCarteira(Titulo) + " / " + Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

// Carteira 1, agency 4, modalidade 2, account 7, nosso número 8 and instalment 3 make 25. Titles
// that differ only in the instalment therefore get different bar codes.
std::string TFscBancoCredisan::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    return Z(T(Titulo.Carteira()), 1) + Z(T(c.Agencia()), 4) + Z(T(c.Modalidade), 2) + Z(T(c.Conta()), 7) +
           Z(Titulo.NossoNumero(), 8) + Z(std::to_string(Titulo.Parcela), 3);
}

std::string TFscBancoCredisan::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    return c.Agencia() + "-" + c.AgenciaDigito + "/" + I(c.Conta()) + "-" + c.ContaDigito;
}

// ----- Unicred -------------------------------------------------------------------------------

TFscBancoUnicredRS::TFscBancoUnicredRS(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 91;
    fpDigito = 4;
    fpNome = "UNICRED";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 3;
    fpCodParametroMovimento = "113";
    // Read by the inherited CalcularDigitoVerificador, which then cycles its weights up to 7.
    fpModuloMultiplicadorFinal = 7;
}

// Two characters of the three-place carteira enter the digit, the same two that
// MontarCampoNossoNumero prints.
std::string TFscBancoUnicredRS::TextoBaseDigitoNossoNumero(TFscTitulo& Titulo)
{
    return M(Z(T(Titulo.Carteira()), 3), 2, 2) + Titulo.NossoNumero();
}

// Remainder 1 is written as "0", where the Bradesco layout writes "P".
std::string TFscBancoUnicredRS::TextoDigitoNossoNumero()
{
    return fpModulo.ModuloFinal == 1 ? "0" : std::to_string(fpModulo.DigitoFinal);
}

std::string TFscBancoUnicredRS::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    // Agency 4, account with digit 10, nosso número 10 and check digit 1 make 25. The digit comes
    // through the virtual hooks, so TFscBancoUnicredES gets its own digit from this same code.
    const TFscCedente& c = Cedente();
    return Z(D(c.Agencia()), 4) + Z(R(c.Conta() + c.ContaDigito, 10), 10) + Titulo.NossoNumero() +
           CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoUnicredRS::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return M(Z(T(Titulo.Carteira()), 3), 2, 2) + "/" + Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

TFscBancoUnicredES::TFscBancoUnicredES(TFscBanco* AOwner) : TFscBancoUnicredRS(AOwner)
{
    fpNumero = 136;
    fpDigito = 8;
    fpNome = "UNICRED DO BRASIL";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 10;
    fpTamanhoCarteira = 2;
    fpCodParametroMovimento = "000";
    fpCodigosMoraAceitos = "125";
    // Replaces the 7 set by the parent constructor; without it the digit would cycle its weights
    // too early.
    fpModuloMultiplicadorFinal = 9;
    fpLayoutVersaoArquivo = 85;
    fpLayoutVersaoLote = 44;
}

// The carteira stays out of the digit, and out of the printed number below as well.
std::string TFscBancoUnicredES::TextoBaseDigitoNossoNumero(TFscTitulo& Titulo) { return Titulo.NossoNumero(); }

std::string TFscBancoUnicredES::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

// ----- Banco Alfa ----------------------------------------------------------------------------

TFscBancoAlfa::TFscBancoAlfa(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 25;
    fpDigito = 2;
    fpNome = "BANCO ALFA S.A.";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 5;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
    fpCodParametroMovimento = "32";
    fpModuloMultiplicadorFinal = 7;
}

std::string TFscBancoAlfa::GetLocalPagamento() { return "Pagável em qualquer Banco, mesmo após o vencimento."; }

std::string TFscBancoAlfa::TextoBaseDigitoNossoNumero(TFscTitulo& Titulo)
{
    const std::string& cart = Titulo.Carteira();
    const std::string nn = Z(Titulo.NossoNumero(), 11);
    // These four carteiras enter the digit as "00"; other carteiras enter with their own code.
    if (cart == "11" || cart == "21" || cart == "31" || cart == "41") return "00" + nn;
    return cart + nn;
}

// As in TFscBancoUnicredRS, remainder 1 gives "0".
std::string TFscBancoAlfa::TextoDigitoNossoNumero()
{
    return fpModulo.ModuloFinal == 1 ? "0" : std::to_string(fpModulo.DigitoFinal);
}

void TFscBancoAlfa::ObterNossoNumeroEDigito(std::string& NossoNumero, std::string& Digito, TFscTitulo& Titulo)
{
    // The title's number and a calculated digit are used only when the client issues the slip. In
    // other cases both are zeros.
    if (Cedente().ResponEmissao == TFscResponEmissao::tbCliEmite) {
        NossoNumero = Z(Titulo.NossoNumero(), fpTamanhoMaximoNossoNum);
        Digito = T(Titulo.NossoNumero()).empty() ? "0" : CalcularDigitoVerificador(Titulo);
    } else {
        // As many zeros as the maximum size, 11 here. The max keeps a negative size from turning
        // into a huge size_t.
        NossoNumero = std::string(size_t(std::max(0, CalcularTamMaximoNossoNumero(Titulo.Carteira()))), '0');
        Digito = "0";
    }
}

std::string TFscBancoAlfa::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    std::string nn, dv;
    // Taken from here and not from the title, so a slip the client does not issue carries zeros in
    // the bar code too.
    ObterNossoNumeroEDigito(nn, dv, Titulo);
    const TFscCedente& c = Cedente();
    // Agency 4, carteira 2, number 10, digit 1, account with digit 7 and a closing "0" make 25.
    return Z(I(c.Agencia()), 4) + Z(I(Titulo.Carteira()), 2) + Z(I(nn), 10) + dv +
           Z(R(c.Conta() + c.ContaDigito, 7), 7) + "0";
}

std::string TFscBancoAlfa::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    // Ten places for the number; the digit also covers the carteira, which is not printed here.
    return Z(I(D(Titulo.NossoNumero())), 10) + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoAlfa::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    // The account digit follows the account directly, with no hyphen.
    return Z(I(c.Agencia()), 4) + "/" + Z(I(D(c.Conta())), 7) + c.ContaDigito;
}

// Rules of the large banks: Banco do Brasil, Bradesco and the classes built on it, Itaú,
// Caixa, Santander, Sicoob and Sicredi.
#include "uFscBancos.h"
#include "uFscBoleto.h"

using namespace fscboleto;

namespace {

// Plain whole-text comparison, so a carteira has to match character for character: "17" is found
// in {"17", "18"}, while "017" is not. The lists passed in hold string literals, and nothing is
// copied from them except to compare.
bool umDe(const std::string& x, std::initializer_list<const char*> lista)
{
    for (const char* c : lista)
        if (x == c) return true;
    return false;
}

// Carteiras whose nosso número digit is taken over carteira and number alone.
// TextoBaseDigitoNossoNumero puts agency and account in front for any carteira missing from this
// list, so adding or removing a code changes the printed digit and the bar code of its titles.
const std::initializer_list<const char*> kCarteirasItauSemAgencia = {
    "116", "117", "119", "134", "135", "136", "104", "147", "105",
    "112", "212", "166", "113", "126", "131", "145", "150", "168"};

// Carteiras whose free field follows the bank's 15-position layout (seu número and client code).
const std::initializer_list<const char*> kCarteirasItauQuinzePosicoes = {"107", "122", "142", "143", "196", "198"};

} // namespace

// ----- Banco do Brasil -----------------------------------------------------------------------

TFscBancoBrasil::TFscBancoBrasil(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 1;
    fpDigito = 9;
    fpNome = "Banco do Brasil";
    // No fixed width for this bank: CalcularTamMaximoNossoNumero works it out for each title from
    // carteira, number and convênio, and returns it without storing it in this field.
    fpTamanhoMaximoNossoNum = 0;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 12;
    fpTamanhoCarteira = 2;
    fpCodigosMoraAceitos = "123";
}

// Returns the width of the nosso número, chosen first by the length of the convênio and then by
// carteira. An empty convênio, an empty carteira or a convênio above 7 digits throws. The callers
// compare the result with 17 to tell the free 17-digit number from the layouts that carry the
// convênio in front.
int TFscBancoBrasil::CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string& NossoNumero,
                                                  const std::string& Convenio)
{
    if (Convenio.empty()) throw EFscBoleto(fpNome + " requer que o Convênio do Cedente seja informado.");
    if (Carteira.empty()) throw EFscBoleto(fpNome + " requer que a carteira seja informada antes do Nosso Número.");
    const size_t L = T(Convenio).size();
    if (L > 7)
        throw EFscBoleto(fpNome + ": o Convênio do Cedente \"" + T(Convenio) + "\" tem " + std::to_string(L) +
                         " dígitos, e o banco emite convênios de até 7 dígitos. Confira o Convênio do Cedente.");
    // The number's own digits decide, not the zeros it was padded with: with a 6-digit convênio
    // the short layout holds five digits, with a 7-digit one ten.
    const std::string sig = S(T(NossoNumero));
    // A number that is just zero counts as having no digits. Either way it stays under the limits
    // of 5 and 10 below and gets a short layout.
    const size_t n = (sig == "0") ? 0 : sig.size();
    // Has to run before the width ladder. Convênio of 6 digits, carteira "18" and number 123456: n
    // is 6, above 5, so the width is 17. With 12345 the test fails and the same carteira ends at 5
    // further down, while carteira "16" ends at 11.
    if ((L == 6 && n > 5 && umDe(Carteira, {"16", "18"})) || (L == 7 && n > 10 && umDe(Carteira, {"17", "18"})))
        return 17;
    if (L <= 4) return 7;
    if (L == 5) return 5;
    if (L == 6 && umDe(Carteira, {"12", "15", "17", "18"})) return 5;
    if (L == 6) return 11;
    // Just the 7-digit convênio is left here, since shorter and longer ones have returned or
    // thrown above.
    return 10;
}

// Builds the number as the check digit and the bar code use it, the convênio included. Widths are
// 4 + 7 = 11 for a convênio of up to 4 digits, 6 + 5 = 11 for 5 or 6, and 7 + 10 = 17 for 7.
std::string TFscBancoBrasil::FormataNossoNumero(TFscTitulo& Titulo)
{
    const std::string& C = Cedente().Convenio;
    const std::string& NN = Titulo.NossoNumero();
    const int tam = CalcularTamMaximoNossoNumero(Titulo.Carteira(), NN, C);
    // Tested ahead of the size ladder because a 6-digit convênio also satisfies "<= 6", and that
    // branch would build the 11-position layout instead of leaving the 17 digits whole.
    if (umDe(Titulo.Carteira(), {"16", "18"}) && C.size() == 6 && tam == 17) return Z(NN, 17);
    if (C.size() <= 4) return Z(C, 4) + Z(NN, 7);
    if (C.size() <= 6) return Z(C, 6) + Z(R(NN, 5), 5);
    if (C.size() == 7) return Z(C, 7) + R(NN, 10);
    return NN;
}

// The remainder itself is the digit, not 11 minus it. Remainder 10 does not fit in one position
// and becomes "X". The convênio is part of the text, so the same number under another convênio can
// have another digit.
std::string TFscBancoBrasil::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    const int r = Modulo11Resto(FormataNossoNumero(Titulo));
    return r == 10 ? "X" : std::to_string(r);
}

// Fills the 25 positions of the free field in one of three ways: convênio 6 + number 17 + "21";
// six zeros + 17 + carteira 2; or number 11 + agency 4 + account 8 + carteira 2. The carteira goes
// in as stored and must be two characters, or the total is no longer 25.
std::string TFscBancoBrasil::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const std::string& C = Cedente().Convenio;
    const std::string FNN = FormataNossoNumero(Titulo);
    const int tam = CalcularTamMaximoNossoNumero(Titulo.Carteira(), Titulo.NossoNumero(), C);
    std::string livre;
    // Same condition as in FormataNossoNumero. The two have to change together, otherwise FNN
    // would have one layout and the free field another.
    if (umDe(Titulo.Carteira(), {"16", "18"}) && C.size() == 6 && tam == 17) {
        livre = C + FNN + "21";
    } else {
        if (C.size() == 7) livre = "000000";
        livre += FNN;
        if (C.size() <= 6) livre += Z(D(Cedente().Agencia()), 4) + Z(I(D(Cedente().Conta())), 8);
        livre += Titulo.Carteira();
    }
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscBancoBrasil::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    const std::string& C = Cedente().Convenio;
    const std::string FNN = FormataNossoNumero(Titulo);
    const int tam = CalcularTamMaximoNossoNumero(Titulo.Carteira(), Titulo.NossoNumero(), C);
    // The 17-digit forms are printed without a check digit. No carteira test is needed, because a
    // 6-digit convênio gets width 17 under carteiras "16" and "18" alone.
    if ((C.size() == 6 && tam == 17) || C.size() == 7) return FNN;
    return FNN + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoBrasil::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    return c.Agencia() + "-" + c.AgenciaDigito + "/" + I(c.Conta()) + "-" + c.ContaDigito;
}

// The modalidade follows the carteira when there is one: "17" with modalidade "019" prints
// "17/019", and without it just "17".
std::string TFscBancoBrasil::MontarCampoCarteira(TFscTitulo& Titulo)
{
    const std::string& mod = Cedente().Modalidade;
    return mod.empty() ? Titulo.Carteira() : Titulo.Carteira() + "/" + mod;
}

// ----- Bradesco and its subclasses -----------------------------------------------------------

TFscBancoBradesco::TFscBancoBradesco(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 237;
    fpDigito = 2;
    fpNome = "BRADESCO";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
    fpLayoutVersaoArquivo = 84;
    fpLayoutVersaoLote = 42;
    fpDensidadeGravacao = "06250";
    fpModuloMultiplicadorInicial = 0;
    fpModuloMultiplicadorFinal = 7;
    fpCodParametroMovimento = "MX";
    fpCodigosMoraAceitos = "123";
}

// Reads what the last module calculation left in fpModulo, so it must run right after the one for
// this title. Remainder 1 would give 11 - 1 = 10, which has two digits, and "P" takes its place.
std::string TFscBancoBradesco::TextoDigitoNossoNumero()
{
    return fpModulo.ModuloFinal == 1 ? "P" : std::to_string(fpModulo.DigitoFinal);
}

// Agency 4 + carteira 2 + number 11 + account 7 + "0" = 25 positions. Carteira and number are
// joined as stored, so they must already have their full widths of 2 and 11.
std::string TFscBancoBradesco::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    return Z(D(Cedente().Agencia()), fpTamanhoAgencia) + Titulo.Carteira() + Titulo.NossoNumero() +
           Z(R(Cedente().Conta(), 7), 7) + "0";
}

std::string TFscBancoBradesco::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.Carteira() + "/" + Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

TFscBancoBocomBBM::TFscBancoBocomBBM(TFscBanco* AOwner) : TFscBancoBradesco(AOwner)
{
    // Bradesco's own number, 237, stays in fpNumero from the base constructor. This one is kept
    // apart as the correspondent bank.
    fpNumeroCorrespondente = 107;
    fpDensidadeGravacao = "01600000";
    // Emptied first so that the line added below is the sole instruction of this class, whatever
    // the base constructors put there.
    fpOrientacoesBanco.clear();
    fpOrientacoesBanco.push_back("Crédito cedido ao BANCO BOCOM BBM S/A. Pagamento somente por este boleto.");
}

// Does not call the Bradesco method, so a change to the printed form there does not reach this
// class.
std::string TFscBancoBocomBBM::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.Carteira() + "/" + Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

// Replaces number, digit and name after the Bradesco constructor has run. Widths, file layout,
// accepted mora codes, free field and check digit text stay those of Bradesco.
TFscBancoQITechSCD::TFscBancoQITechSCD(TFscBanco* AOwner) : TFscBancoBradesco(AOwner)
{
    fpNumero = 329;
    fpDigito = 2;
    fpNome = "QI SCD";
    fpModuloMultiplicadorInicial = 0;
    fpModuloMultiplicadorFinal = 7;
    fpCodParametroMovimento = "MX";
}

std::string TFscBancoQITechSCD::GetLocalPagamento() { return "Pagável preferencialmente na QI SCD"; }

// Differs from Bradesco in identity alone; the free field and the printed number are inherited.
TFscBancoUY3::TFscBancoUY3(TFscBanco* AOwner) : TFscBancoBradesco(AOwner)
{
    fpNumero = 457;
    fpDigito = 2;
    fpNome = "UY3";
}

// ----- Itaú ----------------------------------------------------------------------------------

TFscBancoItau::TFscBancoItau(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 341;
    fpDigito = 7;
    fpNome = "BANCO ITAU SA";
    fpTamanhoMaximoNossoNum = 8;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 5;
    fpTamanhoCarteira = 3;
    fpTamanhoNumeroDocumento = 10;
    fpLayoutVersaoArquivo = 40;
    fpLayoutVersaoLote = 30;
    fpDensidadeGravacao = "0";
    fpModuloMultiplicadorInicial = 1;
    fpModuloMultiplicadorFinal = 2;
    fpModuloMultiplicadorAtual = 2;
    fpCodigosMoraAceitos = "123590919305";
}

// Does two jobs: it sets the module 10 formula in the shared fpModulo and returns the text to run
// it on, so the calculation has to come after this call. Agency "0057", account "12345", carteira
// "109" and number "12345678" give "00571234510912345678"; carteira "112" gives just
// "11212345678".
std::string TFscBancoItau::TextoBaseDigitoNossoNumero(TFscTitulo& Titulo)
{
    fpModulo.FormulaDigito = TFscCalcDigFormula::frModulo10;
    const std::string base = Titulo.Carteira() + Z(Titulo.NossoNumero(), fpTamanhoMaximoNossoNum);
    if (umDe(Titulo.Carteira(), kCarteirasItauSemAgencia)) return base;
    return Cedente().Agencia() + Cedente().Conta() + base;
}

// Both layouts add up to 25. The 15-position one is 3 + 8 + 7 + 5 = 23, then a digit and "0"; the
// common one is carteira 3 + number 8 + digit 1 + agency 4 + account 5 + account digit 1 + "000".
std::string TFscBancoItau::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    if (umDe(Titulo.Carteira(), kCarteirasItauQuinzePosicoes)) {
        // Carteira, nosso número, seu número (7), client code (5), their module-10 digit, "0".
        const std::string campo = Titulo.Carteira() + Z(Titulo.NossoNumero(), 8) +
                                  Z(R(D(Titulo.SeuNumero), 7), 7) + Z(R(D(c.CodigoCedente), 5), 5);
        // This digit covers the 23 positions just joined and has nothing to do with the digit
        // printed beside the nosso número.
        return campo + std::to_string(Modulo10(campo)) + "0";
    }
    return Titulo.Carteira() + Z(Titulo.NossoNumero(), 8) + CalcularDigitoVerificador(Titulo) +
           D(c.Agencia() + c.Conta() + c.ContaDigito) + "000";
}

// The second position counts the slash put in by the first: "10912345678" becomes "109/12345678",
// twelve characters, so the hyphen goes in at 13, the end, and the check digit follows it.
// Swapping the two insertions would misplace both marks.
std::string TFscBancoItau::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    std::string x = Titulo.Carteira() + Z(Titulo.NossoNumero(), 8);
    x = Inserir(x, "/", 4);
    x = Inserir(x, "-", 13);
    return x + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoItau::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + "/" + Cedente().Conta() + "-" + Cedente().ContaDigito;
}

// Titles still go out under Itaú's number 341 and with its free field; the name and the
// correspondent number are what changes.
TFscBancoSofisaItau::TFscBancoSofisaItau(TFscBanco* AOwner) : TFscBancoItau(AOwner)
{
    fpNome = "BANCO SOFISA SA";
    fpNumeroCorrespondente = 637;
}

// ----- Caixa ---------------------------------------------------------------------------------

TFscCaixaEconomica::TFscCaixaEconomica(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 104;
    fpDigito = 0;
    fpNome = "Caixa Economica Federal";
    fpTamanhoMaximoNossoNum = 15;
    fpTamanhoAgencia = 5;
    fpTamanhoConta = 10;
    fpTamanhoCarteira = 2;
    fpLayoutVersaoArquivo = 50;
    fpLayoutVersaoLote = 30;
    fpCodigosMoraAceitos = "123";
    fpOrientacoesBanco.clear();
    fpOrientacoesBanco.push_back(
        "SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\n"
        "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 \r\n"
        "Ouvidoria: 0800 725 7474 - www.caixa.gov.br");
}

std::string TFscCaixaEconomica::GetLocalPagamento()
{
    return "Preferencialmente nas Casas Lotéricas até o valor limite";
}

// Any value other than atSim is written as "N".
std::string TFscCaixaEconomica::TextoAceite(const TFscTitulo& Titulo)
{
    return Titulo.Aceite == TFscAceiteTitulo::atSim ? "A" : "N";
}

// Accepts exactly "RG" and "SR". Modalidade and CalcularDigitoVerificador call it first because
// both treat whatever is not "RG" as "SR", and without it a mistyped carteira would come out as a
// valid-looking number.
void TFscCaixaEconomica::ValidarCarteira(const TFscTitulo& Titulo) const
{
    if (Titulo.Carteira() != "RG" && Titulo.Carteira() != "SR")
        throw EFscBoleto("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"");
}

// First digit is the carteira (1 for RG, 2 for SR), second is who issues the boleto (4 for
// tceCedente, 1 otherwise). SR issued by the cedente gives "24".
std::string TFscCaixaEconomica::Modalidade(const TFscTitulo& Titulo) const
{
    ValidarCarteira(Titulo);
    const bool rg = Titulo.Carteira() == "RG";
    if (Titulo.CarteiraEnvio == TFscCarteiraEnvio::tceCedente) return rg ? "14" : "24";
    return rg ? "11" : "21";
}

std::string TFscCaixaEconomica::NossoNumero17(TFscTitulo& Titulo)
{
    return Modalidade(Titulo) + Z(D(Titulo.NossoNumero()), 15);
}

// Spells out the same 17 digits as NossoNumero17 instead of calling it: modalidade 2 + number 15.
// A new modalidade has to be added in both places, since MontarCampoNossoNumero prints one beside
// the other. Remainder 10 becomes "0" here, not a letter.
std::string TFscCaixaEconomica::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    ValidarCarteira(Titulo);
    const std::string texto = std::string(Titulo.Carteira() == "RG" ? "1" : "2") +
                              (Titulo.CarteiraEnvio == TFscCarteiraEnvio::tceCedente ? "4" : "1") +
                              Z(D(Titulo.NossoNumero()), 15);
    const int r = Modulo11Resto(texto);
    return r == 10 ? "0" : std::to_string(r);
}

std::string TFscCaixaEconomica::CodigoCedenteTexto()
{
    // Codes from 1100000 on have seven digits and go into the bar code without a check digit;
    // shorter ones are six digits followed by their digit.
    const std::string cod = D(Cedente().CodigoCedente);
    // The length of the result matters to the caller: MontarCodigoBarras takes seven characters as
    // complete and puts the check digit after six.
    if (S(cod).size() >= 7) return Z(cod, 7);
    return Z(cod, 6);
}

// Runs over the same normalized code that goes into the bar code. MontarCampoCodigoCedente prints
// this digit for seven-digit codes too, although their bar code leaves it out.
std::string TFscCaixaEconomica::CalcularDVCedente()
{
    const int r = Modulo11Resto(CodigoCedenteTexto());
    return r == 10 ? "0" : std::to_string(r);
}

std::string TFscCaixaEconomica::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const std::string nn17 = NossoNumero17(Titulo);
    const std::string cod = CodigoCedenteTexto();
    const std::string codigo = cod.size() == 7 ? cod : Z(cod, 6) + CalcularDVCedente();
    // After the 7 positions of the code, the 17 digits of the number go in rearranged: 3 + 1 + 3 +
    // 1 + 9. The two modalidade digits are placed between the blocks of the number. That makes 24,
    // and the digit below closes the 25.
    std::string livre = codigo + M(nn17, 3, 3) + M(nn17, 1, 1) + M(nn17, 6, 3) + M(nn17, 2, 1) + M(nn17, 9, 9);
    const int r = Modulo11Resto(livre);
    livre += (r == 10 ? "0" : std::to_string(r));
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscCaixaEconomica::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return NossoNumero17(Titulo) + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscCaixaEconomica::MontarCampoCodigoCedente(TFscTitulo&)
{
    return R(Cedente().Agencia(), 4) + "/" + Cedente().CodigoCedente + "-" + CalcularDVCedente();
}

// ----- Santander -----------------------------------------------------------------------------

TFscBancoSantander::TFscBancoSantander(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 33;
    fpDigito = 7;
    fpNome = "BANCO SANTANDER";
    fpTamanhoMaximoNossoNum = 12;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 11;
    fpTamanhoCarteira = 3;
    fpCodigosMoraAceitos = "123456";
    fpLayoutVersaoArquivo = 40;
    fpLayoutVersaoLote = 30;
    fpDensidadeGravacao = "0";
    fpModuloMultiplicadorFinal = 9;
}

std::string TFscBancoSantander::TextoBaseDigitoNossoNumero(TFscTitulo& Titulo)
{
    // The whole number under both remittance layouts: every digit goes into the bar code.
    return Titulo.NossoNumero();
}

// Changes the title as well as reading it: carteiras 4, 5 and 6 are replaced by 102, 101 and 201.
// DefineCampoLivreCodigoBarras calls this method, so building the bar code has the same effect. A
// second call changes nothing more, as the new codes match none of the three.
std::string TFscBancoSantander::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    const std::string c = I(Titulo.Carteira());
    if (c == "4") Titulo.setCarteira("102");
    else if (c == "5") Titulo.setCarteira("101");
    else if (c == "6") Titulo.setCarteira("201");
    std::string r = Z(Titulo.NossoNumero(), 12);
    if (Boleto().Configuracoes.WebService.VersaoDF != "V1") r += " " + CalcularDigitoVerificador(Titulo);
    return r;
}

std::string TFscBancoSantander::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    if (T(Cedente().Modalidade).empty())
        throw EFscBoleto(fpNome + " requer que a Modalidade (carteira de cobrança) do Cedente seja informada.");
    // 1 + 7 + 13 + 1 + 3 = 25 positions. The number comes from the printed field, so a change to
    // that format also reaches the bar code.
    return "9" + Z(T(Cedente().CodigoCedente), 7) + Z(D(MontarCampoNossoNumero(Titulo)), 13) + "0" +
           Z(T(Cedente().Modalidade), 3);
}

std::string TFscBancoSantander::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + "-" + Cedente().AgenciaDigito + "/" + Cedente().CodigoCedente;
}

// Derives from TFscBancoClass, not from TFscBancoSantander, so number, widths and free field are
// repeated here and a change in the Santander class has no effect on this one.
TFscBancoSofisaSantander::TFscBancoSofisaSantander(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 33;
    fpDigito = 7;
    fpNome = "Banco Sofisa";
    fpTamanhoMaximoNossoNum = 12;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 10;
    fpTamanhoCarteira = 4;
    fpNumeroCorrespondente = 637;
}

std::string TFscBancoSofisaSantander::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(Modulo11(Titulo.NossoNumero()));
}

// Same 1 + 7 + 13 + 1 + 3 positions as Santander, but the number and its digit are joined
// directly. The printed field is not used, and the title's carteira is left as it was.
std::string TFscBancoSofisaSantander::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const std::string livre = "9" + Z(T(Cedente().CodigoCedente), 7) +
                              Z(Titulo.NossoNumero() + CalcularDigitoVerificador(Titulo), 13) + "0" +
                              Z(T(Cedente().Modalidade), 3);
    // Written out with its leading zero because fpNumero is the integer 33 and the bank code takes
    // three positions.
    return MontarCodigoBarrasPadrao("033", Titulo, livre);
}

// Rewrites the carteira of the title when it is 4, 5 or 6, so code that reads the carteira
// afterwards sees the three-digit code.
std::string TFscBancoSofisaSantander::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    const std::string c = I(Titulo.Carteira());
    if (c == "4") Titulo.setCarteira("101");
    else if (c == "5") Titulo.setCarteira("102");
    else if (c == "6") Titulo.setCarteira("201");
    return Z(Titulo.NossoNumero(), 12) + " " + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoSofisaSantander::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    // Without an agency digit the agency is dropped too, and the beneficiary code stands alone.
    if (c.AgenciaDigito.empty()) return c.CodigoCedente;
    return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.CodigoCedente;
}

// ----- Sicoob --------------------------------------------------------------------------------

TFscBancoSicoob::TFscBancoSicoob(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 756;
    fpDigito = 0;
    fpNome = "SICOOB";
    fpTamanhoMaximoNossoNum = 9;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 12;
    fpTamanhoCarteira = 1;
    fpCodigosMoraAceitos = "0123";
    fpLayoutVersaoArquivo = 81;
    fpLayoutVersaoLote = 40;
}

// Carteiras 1 to 5 get 7 digits, or 8 under file layout 810; carteira 9 gets 9; others get 7.
int TFscBancoSicoob::CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string&,
                                                  const std::string&)
{
    const int c = std::stoi(I(Carteira));
    int tam = 7;
    if (c >= 1 && c <= 5) tam = fpLayoutVersaoArquivo == 810 ? 8 : 7;
    else if (c == 9) tam = 9;
    // Kept in the field as well as returned, because MontarCampoNossoNumero takes its width from
    // there. It reflects the carteira of the latest call, so this has to run for a title before
    // its number is printed.
    fpTamanhoMaximoNossoNum = tam;
    return tam;
}

// The text has 4 + 10 + 7 = 21 digits, one for each weight (3, 1, 9, 7 repeated). Agency 1, code 5
// and number 1 give 1×7 + 5×1 + 1×3 = 15; 15 % 11 = 4 and 11 - 4 = 7. Remainders 0 and 1 would
// give 11 and 10, and both become "0". Layout 810 has no check digit and gets an empty string.
std::string TFscBancoSicoob::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    if (fpLayoutVersaoArquivo == 810) return {};
    const std::string texto =
        Z(Cedente().Agencia(), 4) + Z(Cedente().CodigoCedente, 10) + Z(T(S(Titulo.NossoNumero())), 7);
    static const std::string pesos = "319731973197319731973";
    int soma = 0;
    for (size_t i = 0; i < texto.size() && i < pesos.size(); ++i)
        soma += (static_cast<unsigned char>(texto[i]) - '0') * (pesos[i] - '0');
    int d = 11 - (soma % 11);
    if (d == 10 || d == 11) d = 0;
    return std::to_string(d);
}

std::string TFscBancoSicoob::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const std::string& cart = Titulo.Carteira();
    if (cart != "1" && cart != "3" && cart != "9")
        throw EFscBoleto("Carteira Inválida.\r\nUtilize \"1\" ou \"3\" ou \"9\".");
    const TFscCedente& c = Cedente();
    // Under layout 810 the digit is empty, so this is the number alone. In both cases eight
    // positions are set aside for it below.
    const std::string nnd = S(Titulo.NossoNumero()) + CalcularDigitoVerificador(Titulo);
    // One layout for every carteira: modalidade, beneficiary code, nosso número with its digit,
    // instalment.
    const std::string cauda = Z(T(c.Modalidade), 2) + Z(T(c.CodigoCedente), 7) + Z(M(nnd, 1, 8), 8) +
                              Z(std::to_string(std::max(Titulo.Parcela, 1)), 3);
    return MontarCodigoBarrasPadrao(N3(), Titulo, Z(cart, 1) + Z(D(c.Agencia()), 4) + cauda);
}

std::string TFscBancoSicoob::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    if (fpLayoutVersaoArquivo == 810) return Titulo.NossoNumero();
    return Z(S(Titulo.NossoNumero()), fpTamanhoMaximoNossoNum) + "-" + CalcularDigitoVerificador(Titulo);
}

// The last character of the code is taken as its digit: "1234567" prints as "123456-7". The empty
// tests keep size() - 1 from wrapping around on an empty code.
std::string TFscBancoSicoob::MontarCampoCodigoCedente(TFscTitulo&)
{
    const std::string& cod = Cedente().CodigoCedente;
    const std::string ultimo = cod.empty() ? "" : cod.substr(cod.size() - 1);
    return Cedente().Agencia() + "/" + cod.substr(0, cod.empty() ? 0 : cod.size() - 1) + "-" + ultimo;
}

// ----- Sicredi -------------------------------------------------------------------------------

TFscBancoSicredi::TFscBancoSicredi(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 748;
    fpDigito = 10;
    fpNome = "Sicredi";
    fpTamanhoMaximoNossoNum = 5;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 5;
    fpTamanhoCarteira = 1;
    fpCodigosMoraAceitos = "ABC0123";
    fpCodigosGeracaoAceitos = "023456789";
    fpLayoutVersaoArquivo = 81;
    fpLayoutVersaoLote = 40;
}

std::string TFscBancoSicredi::GetLocalPagamento()
{
    return "Pagável preferencialmente nas cooperativas de crédito do " + fpNome;
}

// The posto is stored in the agency digit field. One letter anywhere in it gives "00", so "A1"
// becomes "00" while "05" stays. An empty field is returned empty, and the callers set the two
// positions.
std::string TFscBancoSicredi::CodigoPosto()
{
    const std::string& posto = Cedente().AgenciaDigito;
    for (char ch : posto)
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return "00";
    return posto;
}

namespace {
std::string anoDoisDigitos(TDateTime data) { return qv::formatDateTime("yy", data); }
} // namespace

// Agency 4, posto 2, code 5, year 2, generation code 1 and number 5 make 19 digits. The year is
// that of the document date, so moving this date into another year changes both the number and its
// digit.
std::string TFscBancoSicredi::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    const std::string texto = Cedente().Agencia() + Z(D(CodigoPosto()), 2) + Z(Cedente().CodigoCedente, 5) +
                              anoDoisDigitos(Titulo.DataDocumento) + Titulo.CodigoGeracao +
                              R(Titulo.NossoNumero(), 5);
    return std::to_string(Modulo11(texto));
}

// Year, generation code and sequence: a title dated 2024 with generation code "2" and number
// "00001" prints "24/200001-" and its digit.
std::string TFscBancoSicredi::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return anoDoisDigitos(Titulo.DataDocumento) + "/" + Titulo.CodigoGeracao + R(Titulo.NossoNumero(), 5) + "-" +
           CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoSicredi::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const std::string mod = T(Cedente().Modalidade);
    const std::string tipo = mod.empty() ? "1" : mod.substr(0, 1);
    // Positions are 1 + 1 + 9 + 4 + 2 + 5 + 1 + 1 = 24, the nine being year, generation code,
    // number and digit of the printed field. The digit added below covers them all and must come
    // last, as the 25th.
    std::string livre = tipo + "1" + D(MontarCampoNossoNumero(Titulo)) + Z(D(Cedente().Agencia()), 4) +
                        Z(D(CodigoPosto()), 2) + Z(D(Cedente().CodigoCedente), 5) + "1" + "0";
    livre += std::to_string(Modulo11(livre));
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscBancoSicredi::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + "." + Z(D(Cedente().AgenciaDigito), 2) + "." + Z(Cedente().CodigoCedente, 5);
}

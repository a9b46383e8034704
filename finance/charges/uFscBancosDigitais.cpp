// Rules of the banks whose free field is built from agency, carteira and operation codes (ABC
// Brasil, Daycoval, Original, Fibra, Banco Industrial, Sofisa, Pine, Inter) and of the digital
// banks (C6, Pefisa, BS2, Cora, Sulcredi, Vortx, Asaas).
#include "uFscBancos.h"
#include "uFscBoleto.h"
#include "number_format.h"

using namespace fscboleto;

namespace {
// Printed unchanged by ABC Brasil, Daycoval, Fibra and Pefisa, so an edit here changes the payment
// place on the slips of all four banks.
const char* const kPagavelRede = "Pagavel em toda rede bancaria";
// Shared by Original, Banco Industrial and Inter. Sofisa, C6, Cora, Sulcredi, Vortx and Asaas have
// no GetLocalPagamento of their own here.
const char* const kPagavelQualquerBanco = "Pagavel em qualquer banco até o vencimento.";
} // namespace

// ----- ABC Brasil ----------------------------------------------------------------------------

TFscBancoABCBrasil::TFscBancoABCBrasil(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 246;
    fpDigito = 2;
    fpNome = "ABC Brasil";
    // The free field below does not read these sizes: its widths of 4, 3 and 10 are written out
    // again in DefineCampoLivreCodigoBarras and must be changed together with them.
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 8;
    fpTamanhoCarteira = 3;
}

std::string TFscBancoABCBrasil::GetLocalPagamento() { return kPagavelRede; }

// The digit covers agency, carteira and the nosso número taken to 10 positions, but not the
// operation code. The barcode and the printed number both call this method, so they carry the same
// digit.
std::string TFscBancoABCBrasil::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(Modulo10(Cedente().Agencia() + Titulo.Carteira() + Z(Titulo.NossoNumero(), 10)));
}

std::string TFscBancoABCBrasil::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // The boleto free field has exactly 25 positions: 4 for the agency, 3 for the carteira, 7 for
    // the operation, 10 for the nosso número and 1 for the digit. A change to one width has to be
    // made up by another.
    return Z(c.Agencia(), 4) + Z(Titulo.Carteira(), 3) + Z(c.Operacao, 7) + Z(Titulo.NossoNumero(), 10) +
           CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoABCBrasil::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    return c.Agencia() + c.AgenciaDigito + "/" + Titulo.Carteira() + "/" + Z(Titulo.NossoNumero(), 10) + "-" +
           CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoABCBrasil::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + Cedente().AgenciaDigito + "/" + Cedente().CodigoCedente;
}

// ----- Daycoval ------------------------------------------------------------------------------

TFscBancoDaycoval::TFscBancoDaycoval(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 707;
    fpDigito = 2;
    fpNome = "Banco Daycoval";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 3;
    fpTamanhoNumeroDocumento = 10;
}

std::string TFscBancoDaycoval::GetLocalPagamento() { return kPagavelRede; }

// Builds the text the check digit is calculated on. For the carteiras in the list it is carteira
// plus number, 13 characters for a three-digit carteira; for the others the agency goes in front,
// which makes 17 with a four-digit agency.
std::string TFscBancoDaycoval::TextoBaseDigitoNossoNumero(TFscTitulo& Titulo)
{
    static const char* const semAgencia[] = {"116", "117", "119", "134", "135", "136", "104", "147", "105",
                                             "212", "166", "113", "126", "131", "145", "150", "168"};
    const std::string base = Titulo.Carteira() + Z(Titulo.NossoNumero(), 10);
    // The match is on the exact text, so a carteira must be stored in the same three-character
    // form as the list to be recognised.
    for (const char* c : semAgencia)
        if (Titulo.Carteira() == c) return base;
    return Cedente().Agencia() + base;
}

std::string TFscBancoDaycoval::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(Modulo10(TextoBaseDigitoNossoNumero(Titulo)));
}

// Builds the free field here and hands it straight to MontarCodigoBarrasPadrao.
std::string TFscBancoDaycoval::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // Agency, carteira and operation are joined as stored. The field comes to 25 positions when
    // they hold 4, 3 and 7 characters, since the number and its digit add the other 11.
    const std::string livre = c.Agencia() + Titulo.Carteira() + c.Operacao + Z(Titulo.NossoNumero(), 10) +
                              CalcularDigitoVerificador(Titulo);
    // 707 already has the three digits that a barcode reserves for the bank code, so plain
    // to_string is enough here; a shorter number would not be.
    return MontarCodigoBarrasPadrao(std::to_string(fpNumero), Titulo, livre);
}

std::string TFscBancoDaycoval::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    std::string x = Titulo.Carteira() + Z(Titulo.NossoNumero(), 10);
    // The slash must go in first, because the position of the hyphen counts it. With carteira 121
    // and number 0000000123 the text becomes 121/0000000123.
    x = Inserir(x, "/", 4);
    // Three carteira characters, the slash and ten digits come to 14, so position 15 is the end of
    // the text: 121/0000000123- and then the digit. A carteira of another length would move both
    // separators to the wrong place.
    x = Inserir(x, "-", 15);
    return x + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoDaycoval::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    return c.Agencia() + "-" + c.AgenciaDigito + "/" + c.Conta() + "-" + c.ContaDigito;
}

// ----- Original ------------------------------------------------------------------------------

TFscBancoOriginal::TFscBancoOriginal(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 212;
    fpDigito = 7;
    fpNome = "ORIGINAL";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 3;
}

std::string TFscBancoOriginal::GetLocalPagamento() { return kPagavelQualquerBanco; }

// Same recipe as ABC Brasil: agency, carteira and ten-position number, without the operation code.
std::string TFscBancoOriginal::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(Modulo10(Cedente().Agencia() + Titulo.Carteira() + Z(Titulo.NossoNumero(), 10)));
}

std::string TFscBancoOriginal::MontarCodigoBarras(TFscTitulo& Titulo)
{
    auto nn = qv::parseInt64(Titulo.NossoNumero());
    // A number that does not parse, or that equals zero, stops the barcode with an exception. Only
    // this method checks it; MontarCampoNossoNumero still formats such a title.
    if (!nn || *nn == 0) throw EFscBoleto("Banco " + fpNome + ":: Nosso Número não Informado");
    const TFscCedente& c = Cedente();
    // Nothing is widened in this method, so the stored values must already have their full size: 4
    // for agency, 3 for carteira, 7 for operation and 10 for the number. With the digit that gives
    // the 25 positions of the free field.
    const std::string livre =
        c.Agencia() + Titulo.Carteira() + c.Operacao + Titulo.NossoNumero() + CalcularDigitoVerificador(Titulo);
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscBancoOriginal::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    return c.Agencia() + c.AgenciaDigito + "/" + Titulo.Carteira() + "/" + Z(Titulo.NossoNumero(), 10) + "-" +
           CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoOriginal::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + Cedente().AgenciaDigito + "/" + Cedente().CodigoCedente;
}

// ----- Fibra ---------------------------------------------------------------------------------

TFscBancoFibra::TFscBancoFibra(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 224;
    fpDigito = 0;
    fpNome = "FIBRA";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 9;
    fpTamanhoCarteira = 3;
    fpLayoutVersaoArquivo = 22;
    fpLayoutVersaoLote = 0;
    fpDensidadeGravacao.clear();
    fpCodParametroMovimento.clear();
    // Appended to the list rather than assigned, so an instruction already in it is kept.
    fpOrientacoesBanco.push_back("TÍTULO CEDIDO AO BANCO FIBRA SA A SER PAGO APENAS POR ESTE BOLETO.");
}

std::string TFscBancoFibra::GetLocalPagamento() { return kPagavelRede; }

// A numeric carteira is stored padded ("006"), so "6" is compared by value.
std::string TFscBancoFibra::CodigoCarteira(const std::string& Carteira)
{
    // Letter "D" becomes 110 and carteira 6 becomes 121; another value passes through unchanged.
    // The result is what goes into the digit, the barcode and the printed number, while the title
    // keeps its own carteira.
    if (T(Carteira) == "D") return "110";
    if (MesmaCarteira(Carteira, "6")) return "121";
    return Carteira;
}

// Works on the translated carteira, not the stored one. With agency 0001, carteira 6 and number
// 0000000123, the digit is taken over 0001, 121 and 0000000123, the same values that go into the
// free field.
std::string TFscBancoFibra::DigitoFibra(TFscTitulo& Titulo)
{
    return std::to_string(Modulo10(Z(Cedente().Agencia(), 4) + Z(CodigoCarteira(Titulo.Carteira()), 3) +
                                   Z(Titulo.NossoNumero(), 10)));
}

std::string TFscBancoFibra::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // Widths 4 + 3 + 7 + 10 plus one digit fill the 25 positions. The carteira has to go through
    // CodigoCarteira here as well, or the digit would belong to a different text than the one in
    // the barcode.
    return Z(c.Agencia(), 4) + Z(CodigoCarteira(Titulo.Carteira()), 3) + Z(c.Operacao, 7) +
           Z(Titulo.NossoNumero(), 10) + DigitoFibra(Titulo);
}

std::string TFscBancoFibra::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    // The number is printed as stored, while the digit is calculated on its ten-position form.
    return CodigoCarteira(Titulo.Carteira()) + "/" + Titulo.NossoNumero() + "-" + DigitoFibra(Titulo);
}

std::string TFscBancoFibra::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Z(Cedente().Agencia(), 4) + "/" + Z(Cedente().Conta(), 9);
}

// ----- Banco Industrial do Brasil ------------------------------------------------------------

TFscBancoIndustrialBrasil::TFscBancoIndustrialBrasil(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 604;
    fpDigito = 1;
    fpNome = "BCO INDUSTRIAL";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 3;
}

std::string TFscBancoIndustrialBrasil::GetLocalPagamento() { return kPagavelQualquerBanco; }

std::string TFscBancoIndustrialBrasil::CodigoCarteira(const std::string& Carteira)
{
    // Both "D" and carteira 4 lead to 110, and 6 leads to 121. Values with no rule are returned
    // untouched, so 121 and 110 themselves go through as they are.
    if (T(Carteira) == "D" || MesmaCarteira(Carteira, "4")) return "110";
    if (MesmaCarteira(Carteira, "6")) return "121";
    return Carteira;
}

std::string TFscBancoIndustrialBrasil::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(Modulo10(Cedente().Agencia() + Titulo.Carteira() + Z(Titulo.NossoNumero(), 10)));
}

std::string TFscBancoIndustrialBrasil::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // The fixed widths 4 + 3 + 7 + 10 and the final digit make up the 25 positions.
    return Z(c.Agencia(), 4) + Z(CodigoCarteira(Titulo.Carteira()), 3) + Z(c.Operacao, 7) +
           Z(Titulo.NossoNumero(), 10) + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoIndustrialBrasil::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    // Tests the stored text itself, without CodigoCarteira, so just the exact values 121 and 110
    // are printed; anything else, such as "D", raises the exception before a number is built.
    if (Titulo.Carteira() != "121" && Titulo.Carteira() != "110")
        throw EFscBoleto("Carteira Inválida.\r\nUtilize \"121 ou 110\"");
    const TFscCedente& c = Cedente();
    return c.Agencia() + c.AgenciaDigito + "/" + Titulo.Carteira() + "/" + Z(Titulo.NossoNumero(), 10) + "-" +
           CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoIndustrialBrasil::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + Cedente().AgenciaDigito + "/" + Cedente().CodigoCedente;
}

// ----- Sofisa --------------------------------------------------------------------------------

TFscBancoSofisa::TFscBancoSofisa(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 637;
    fpDigito = 9;
    fpNome = "Banco Sofisa";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 10;
    fpTamanhoCarteira = 3;
}

// Own calculation in place of Modulo10. For the text 00011210000000123 the products from the right
// are 6, 2 and 2 for the number, 2, 2 and 2 for the carteira and 1 for the agency: the sum is 17,
// the remainder 7 and the digit 3.
std::string TFscBancoSofisa::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    // Weights 2, 1, 2, ... from the right; every digit of every product is added.
    const std::string x = Z(Cedente().Agencia(), 4) + T(Titulo.Carteira()) + Titulo.NossoNumero();
    int soma = 0, peso = 2;
    // The decrement sits in the test so that an unsigned index can reach position 0 and then stop.
    // An empty text does not enter the loop.
    for (size_t i = x.size(); i-- > 0;) {
        // A product of two digits is split before it is added: 7 times 2 is 14 and adds 1 + 4 = 5.
        // Characters other than digits add nothing.
        if (x[i] >= '0' && x[i] <= '9')
            for (char d : std::to_string((x[i] - '0') * peso)) soma += d - '0';
        // Outside the test for digits on purpose of position: a skipped letter still uses up its
        // weight, so the weights depend on the place from the right and not on how many digits
        // were seen.
        peso = peso == 2 ? 1 : 2;
    }
    const int r = soma % 10;
    // A sum that is a multiple of 10 gives digit 0; without this case the result would be 10,
    // which needs two positions.
    return std::to_string(r == 0 ? 0 : 10 - r);
}

std::string TFscBancoSofisa::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // With a three-character carteira the parts come to 4 + 3 + 7 + 10 + 1 = 25 positions.
    const std::string livre = Z(T(c.Agencia()), 4) + T(Titulo.Carteira()) + Z(c.Operacao, 7) +
                              Z(Titulo.NossoNumero(), 10) + CalcularDigitoVerificador(Titulo);
    // The bank code is written out here, so it has to stay equal to fpNumero.
    return MontarCodigoBarrasPadrao("637", Titulo, livre);
}

// Formats the number and, unlike the same method of the other banks here, also changes the title
// when its carteira has a short code.
std::string TFscBancoSofisa::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    const std::string c = I(Titulo.Carteira());
    // Short codes 1, 4, 5 and 6 are replaced by 121, 101, 102 and 201; other carteiras stay as
    // they are. The new code is written back to the title, so the digit requested below, and later
    // calls on the same title, work with it.
    if (c == "1") Titulo.setCarteira("121");
    else if (c == "4") Titulo.setCarteira("101");
    else if (c == "5") Titulo.setCarteira("102");
    else if (c == "6") Titulo.setCarteira("201");
    const TFscCedente& ced = Cedente();
    return Z(ced.Agencia(), 4) + Z(ced.AgenciaDigito, 1) + "/" + Z(Titulo.Carteira(), 3) + "/" +
           Z(Titulo.NossoNumero(), 10) + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoSofisa::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + Cedente().AgenciaDigito + "/" + Cedente().CodigoCedente;
}

// ----- Pine ----------------------------------------------------------------------------------

TFscBancoPine::TFscBancoPine(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 643;
    fpDigito = 2;
    fpNome = "Pine";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 6;
    fpTamanhoCarteira = 3;
    // Chooses the text in GetLocalPagamento: false gives the general payment text, true the one
    // that names the Bradesco network.
    fCorrespondente = false;
}

std::string TFscBancoPine::GetLocalPagamento()
{
    if (fCorrespondente) return "Pagável preferencialmente na Rede Bradesco ou Bradesco Expresso";
    return "Canais eletrônicos, agências ou correspondentes bancários de todo o BRASIL";
}

// The number goes in as stored, here as well as in the barcode and in the printed field, so all
// three work on the same text. It is not widened to fpTamanhoMaximoNossoNum.
std::string TFscBancoPine::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(Modulo10(Cedente().Agencia() + Titulo.Carteira() + Titulo.NossoNumero()));
}

std::string TFscBancoPine::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // Agency and operation are given fixed widths of 4 and 7, but carteira and number are not:
    // they must arrive with 3 and 10 characters for the field to come to 25 with the digit.
    const std::string livre = Z(D(c.Agencia()), 4) + Titulo.Carteira() + Z(R(c.Operacao, 7), 7) +
                              Titulo.NossoNumero() + CalcularDigitoVerificador(Titulo);
    return MontarCodigoBarrasPadrao(std::to_string(fpNumero), Titulo, livre);
}

std::string TFscBancoPine::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoPine::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + "/" + Cedente().CodigoCedente;
}

// ----- Inter ---------------------------------------------------------------------------------

TFscBancoInter::TFscBancoInter(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 77;
    fpDigito = 9;
    fpNome = "INTER";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 9;
    fpTamanhoCarteira = 3;
    fpCodigosMoraAceitos = "012";
}

std::string TFscBancoInter::GetLocalPagamento() { return kPagavelQualquerBanco; }

// The size depends on the carteira: 11 for 112 and 10 for the rest. The answer is also stored in
// the object, so fpTamanhoMaximoNossoNum reflects the carteira asked about last.
int TFscBancoInter::CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string&, const std::string&)
{
    fpTamanhoMaximoNossoNum = Carteira == "112" ? 11 : 10;
    return fpTamanhoMaximoNossoNum;
}

std::string TFscBancoInter::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    // Asked again on each calculation because the stored size may come from a title with another
    // carteira.
    const int tam = CalcularTamMaximoNossoNumero(Titulo.Carteira());
    return std::to_string(Modulo10(Cedente().Agencia() + Titulo.Carteira() + Z(Titulo.NossoNumero(), tam)));
}

std::string TFscBancoInter::MontarCodigoBarras(TFscTitulo& Titulo)
{
    auto nn = qv::parseInt64(Titulo.NossoNumero());
    // As in Original, a zero or unparsable number ends in an exception, so a barcode is not built
    // without one.
    if (!nn || *nn == 0) throw EFscBoleto("Banco " + fpNome + " Nosso Número não Informado");
    const int tam = CalcularTamMaximoNossoNumero(Titulo.Carteira());
    std::string livre =
        Cedente().Agencia() + Titulo.Carteira() + Z(Cedente().CodigoCedente, 7) + Z(Titulo.NossoNumero(), tam);
    // Carteira 112 gets no extra digit because its number is already one position longer. Both
    // forms end at 25: 4 + 3 + 7 + 11 for 112, and 4 + 3 + 7 + 10 + 1 for the others.
    if (Titulo.Carteira() != "112") livre += CalcularDigitoVerificador(Titulo);
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscBancoInter::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    const int tam = CalcularTamMaximoNossoNumero(Titulo.Carteira());
    const std::string x = Z(Titulo.NossoNumero(), tam);
    // For 112 the digit shown after the hyphen is taken from the 11-position number itself; for
    // the other carteiras it is calculated.
    const std::string digito = Titulo.Carteira() == "112" ? M(x, 11, 1) : CalcularDigitoVerificador(Titulo);
    return Cedente().Agencia() + Cedente().AgenciaDigito + "/" + Titulo.Carteira() + "/" + M(x, 1, 10) + "-" + digito;
}

std::string TFscBancoInter::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + Cedente().AgenciaDigito + "/" + Cedente().Conta();
}

// ----- C6 ------------------------------------------------------------------------------------

TFscBancoC6::TFscBancoC6(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 336;
    fpDigito = 0;
    fpNome = "C6BANK";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 11;
    fpTamanhoCarteira = 2;
    fpLayoutVersaoArquivo = 22;
    fpLayoutVersaoLote = 0;
    fpModuloMultiplicadorInicial = 2;
    fpModuloMultiplicadorFinal = 7;
    fpDensidadeGravacao.clear();
    fpCodParametroMovimento.clear();
    fpCodigosMoraAceitos = "01";
}

std::string TFscBancoC6::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    // The free field ends in 4 when the cedente issues the slip and in 3 for every other setting.
    // Number and carteira are joined as stored, so they need 10 and 2 characters to give 12 + 10 +
    // 2 + 1 = 25.
    return Z(D(Cedente().CodigoCedente), 12) + Titulo.NossoNumero() + Titulo.Carteira() +
           (Cedente().ResponEmissao == TFscResponEmissao::tbCliEmite ? "4" : "3");
}

std::string TFscBancoC6::MontarCampoNossoNumero(TFscTitulo& Titulo) { return Titulo.NossoNumero(); }

std::string TFscBancoC6::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + " / " + L(Cedente().CodigoCedente);
}

// ----- Pefisa --------------------------------------------------------------------------------

TFscBancoPefisa::TFscBancoPefisa(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 174;
    fpDigito = 0;
    fpNome = "PEFISA";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 12;
    fpTamanhoCarteira = 2;
    fpLayoutVersaoArquivo = 22;
    fpLayoutVersaoLote = 0;
    fpModuloMultiplicadorInicial = 2;
    fpModuloMultiplicadorFinal = 7;
    fpDensidadeGravacao.clear();
    fpCodParametroMovimento.clear();
}

std::string TFscBancoPefisa::GetLocalPagamento() { return kPagavelRede; }

// Reads the result left in fpModulo, so a modulo calculation must have run just before it. A final
// modulo of 1 gives the letter "P" in place of a digit; other results use DigitoFinal.
std::string TFscBancoPefisa::TextoDigitoNossoNumero()
{
    return fpModulo.ModuloFinal == 1 ? "P" : std::to_string(fpModulo.DigitoFinal);
}

std::string TFscBancoPefisa::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    // Same layout as C6, 12 + 10 + 2 + 1 positions, but here number and carteira are given their
    // widths explicitly. The nosso número digit is not part of the field.
    return Z(D(Cedente().CodigoCedente), 12) + Z(Titulo.NossoNumero(), 10) + Z(Titulo.Carteira(), 2) +
           (Cedente().ResponEmissao == TFscResponEmissao::tbCliEmite ? "4" : "3");
}

std::string TFscBancoPefisa::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return "0" + Titulo.Carteira() + Titulo.NossoNumero() + " " + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoPefisa::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + "/" + Cedente().CodigoCedente;
}

// ----- BS2 -----------------------------------------------------------------------------------

TFscBancoBS2::TFscBancoBS2(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 218;
    fpDigito = 6;
    fpNome = "Banco Bs2";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 8;
    fpTamanhoCarteira = 2;
    fpCodigosMoraAceitos = "012";
    // Also affects the check digit: while this version is below 6, CalcularDigitoVerificador
    // returns 1 in its special case.
    fpLayoutVersaoArquivo = 1;
}

std::string TFscBancoBS2::GetLocalPagamento() { return "Pagável em qualquer banco, mesmo após vencimento"; }

std::string TFscBancoBS2::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    // Called for its effect on fpModulo, which the next line reads; the two lines have to stay in
    // this order.
    Modulo11(Titulo.NossoNumero());
    const int r = fpModulo.ModuloFinal;
    // Remainders 2 to 10 give 11 minus the remainder: 2 gives 9 and 10 gives 1. Remainders 0 and 1
    // would give 11 and 10, which do not fit in one position, so they take the fixed value below,
    // chosen by layout version.
    if (r > 1) return std::to_string(11 - r);
    return fpLayoutVersaoArquivo < 6 ? "1" : "0";
}

std::string TFscBancoBS2::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return M(Titulo.NossoNumero(), 2, 10) + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoBS2::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    // The printed number, digit included, is reused inside the barcode, so a separator added to
    // MontarCampoNossoNumero would break the field. It must be 11 characters long: 3 + 10 + 11 + 1
    // = 25.
    return "001" + Z(Cedente().CodigoCedente, 10) + MontarCampoNossoNumero(Titulo) + "8";
}

std::string TFscBancoBS2::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + "/" + Cedente().CodigoCedente;
}

// ----- Cora ----------------------------------------------------------------------------------

TFscBancoCora::TFscBancoCora(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 403;
    fpDigito = 9;
    fpNome = "CORA";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 10;
    fpTamanhoCarteira = 2;
}

std::string TFscBancoCora::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    // The first eight characters of the cedente's tax number, which for a CNPJ is its root, go
    // before the nosso número. A shorter tax number does not raise an error in substr but yields a
    // shorter result.
    return LetrasDigitos(Cedente().CNPJCPF()).substr(0, 8) + Titulo.NossoNumero();
}

std::string TFscBancoCora::MontarCodigoBarras(TFscTitulo& Titulo)
{
    // Five zeros, the 18 characters of root and ten-digit number, and a two-character carteira
    // give the 25 positions. The printed number goes in as it is, so it must stay free of
    // separators.
    return MontarCodigoBarrasPadrao(N3(), Titulo, "00000" + MontarCampoNossoNumero(Titulo) + Titulo.Carteira());
}

std::string TFscBancoCora::MontarCampoCodigoCedente(TFscTitulo&) { return Cedente().Agencia(); }

// ----- Sulcredi ------------------------------------------------------------------------------

TFscBancoSulcredi::TFscBancoSulcredi(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 322;
    fpDigito = 0;
    fpNome = "SULCREDI";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 5;
    fpTamanhoCarteira = 2;
    fpDensidadeGravacao.clear();
    fpLayoutVersaoArquivo = 103;
    fpLayoutVersaoLote = 60;
}

// The digit covers the convênio with width 7, the constant "9" and the number with width 11.
// MontarCampoNossoNumero repeats this same text, so both have to change together.
std::string TFscBancoSulcredi::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(Modulo10(Z(T(Cedente().Convenio), 7) + "9" + Z(Titulo.NossoNumero(), 11)));
}

std::string TFscBancoSulcredi::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Z(T(Cedente().Convenio), 7) + "9" + Z(Titulo.NossoNumero(), 11) + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoSulcredi::MontarCodigoBarras(TFscTitulo& Titulo)
{
    std::string nn = MontarCampoNossoNumero(Titulo);
    // Removes every hyphen, because the printed form has one before the digit and the barcode
    // takes none. What is left is 7 + 1 + 11 + 1 = 20 characters.
    std::erase(nn, '-');
    // Those characters are given a width of 23, which with the prefix "01" completes the 25
    // positions.
    return MontarCodigoBarrasPadrao(N3(), Titulo, "01" + Z(nn, 23));
}

std::string TFscBancoSulcredi::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + "/" + Cedente().Conta();
}

// ----- Vortx ---------------------------------------------------------------------------------

TFscBancoVortx::TFscBancoVortx(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 310;
    fpDigito = 7;
    fpNome = "VORTX";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 9;
    fpTamanhoCarteira = 3;
    fpCodigosMoraAceitos = "012";
}

// Uses the value from Modulo11Resto directly, without subtracting it from 11: 7 gives "7". Values
// 0, 10 and 11 give "0".
std::string TFscBancoVortx::DigitoVortx(const std::string& texto)
{
    const int r = Modulo11Resto(texto);
    return (r == 0 || r == 10 || r == 11) ? "0" : std::to_string(r);
}

// The general digit of a boleto barcode may not be 0, so a 0 from DigitoVortx becomes 1. The digit
// of the nosso número does not go through this step and can be 0.
std::string TFscBancoVortx::DigitoGeralCodigoBarras(const std::string& CodigoBarras)
{
    const std::string d = DigitoVortx(CodigoBarras);
    return d == "0" ? "1" : d;
}

std::string TFscBancoVortx::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    // Only the number counts for this digit; agency, account and carteira play no part.
    return DigitoVortx(Z(Is(Titulo.NossoNumero()), 11));
}

std::string TFscBancoVortx::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // Agency 4, account with its digit 10 and number 11 fill the 25 positions, so neither the
    // carteira nor the digit of the nosso número appears in the barcode.
    return Z(Is(c.Agencia()), 4) + Z(Is(c.Conta() + c.ContaDigito), 10) + Z(Is(Titulo.NossoNumero()), 11);
}

std::string TFscBancoVortx::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoVortx::MontarCampoCodigoCedente(TFscTitulo&)
{
    const std::string& cod = Cedente().CodigoCedente;
    // The last character of the cedente code is printed as its digit: 123456 comes out as 12345-6.
    // The test for an empty code is needed because size() - 1 would wrap around and substr would
    // throw; an empty code leaves just the slash and hyphen after the agency.
    const std::string ultimo = cod.empty() ? "" : cod.substr(cod.size() - 1);
    return Z(Is(Cedente().Agencia()), 4) + "/" + cod.substr(0, cod.empty() ? 0 : cod.size() - 1) + "-" + ultimo;
}

// ----- Asaas ---------------------------------------------------------------------------------

TFscBancoAsaas::TFscBancoAsaas(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 461;
    fpDigito = 8;
    fpNome = "ASAAS";
    fpTamanhoMaximoNossoNum = 9;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
}

std::string TFscBancoAsaas::DefineCampoLivreCodigoBarras(TFscTitulo& Titulo)
{
    // The zero filler takes up what the number leaves of 20 positions, here 11 and 9. Changing
    // fpTamanhoMaximoNossoNum therefore keeps the total at 3 + 20 + 2 = 25, given a two-character
    // carteira.
    return "111" + Z("0", 20 - fpTamanhoMaximoNossoNum) + Z(T(Titulo.NossoNumero()), fpTamanhoMaximoNossoNum) +
           Titulo.Carteira();
}

std::string TFscBancoAsaas::MontarCampoNossoNumero(TFscTitulo& Titulo) { return Titulo.NossoNumero(); }

std::string TFscBancoAsaas::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + " / " + S(Cedente().Conta()) + "-" + Cedente().ContaDigito;
}

// ----- Factory -------------------------------------------------------------------------------

std::unique_ptr<TFscBancoClass> CriarBancoClass(TFscTipoCobranca tipo, TFscBanco* banco)
{
    using K = TFscTipoCobranca;
    // Each call creates a new object, owned by the caller through the returned pointer, and passes
    // the bank on to its constructor. A new bank class takes effect for its charge type only once
    // it has a case here.
    switch (tipo) {
    case K::cobBancoDoBrasil: return std::make_unique<TFscBancoBrasil>(banco);
    case K::cobBancoDaAmazonia: return std::make_unique<TFscBancoAmazonia>(banco);
    case K::cobBancoDoNordeste: return std::make_unique<TFscBancoNordeste>(banco);
    case K::cobSantander: return std::make_unique<TFscBancoSantander>(banco);
    case K::cobBanestes: return std::make_unique<TFscBancoBanestes>(banco);
    case K::cobBancoAlfa: return std::make_unique<TFscBancoAlfa>(banco);
    case K::cobBanrisul: return std::make_unique<TFscBanrisul>(banco);
    case K::cobBanese: return std::make_unique<TFscBancoBanese>(banco);
    case K::cobBRB: return std::make_unique<TFscBancoBRB>(banco);
    case K::cobBancoInter: return std::make_unique<TFscBancoInter>(banco);
    // Enumerator and class do not always share a name: this one leads to Sisprime, the next to
    // Ailos, and cobBancoob to Sicoob. Search by enumerator to find the rules that apply.
    case K::cobUniprimeNortePR: return std::make_unique<TFscBancoSisprime>(banco);
    case K::cobBancoCECRED: return std::make_unique<TFscBancoAilos>(banco);
    case K::cobBancoCredisan: return std::make_unique<TFscBancoCredisan>(banco);
    case K::cobUnicredRS: return std::make_unique<TFscBancoUnicredRS>(banco);
    case K::cobCrediSIS: return std::make_unique<TFscBancoCredisis>(banco);
    case K::cobUniprime: return std::make_unique<TFscBancoUniprime>(banco);
    case K::cobCaixaEconomica: return std::make_unique<TFscCaixaEconomica>(banco);
    case K::cobBancoBocomBBM: return std::make_unique<TFscBancoBocomBBM>(banco);
    case K::cobBancoCresol: return std::make_unique<TFscBancoCresol>(banco);
    case K::cobUnicredES: return std::make_unique<TFscBancoUnicredES>(banco);
    case K::cobBancoPefisa: return std::make_unique<TFscBancoPefisa>(banco);
    case K::cobBTGPactual: return std::make_unique<TFscBancoBTGPactual>(banco);
    case K::cobBancoOriginal: return std::make_unique<TFscBancoOriginal>(banco);
    case K::cobBS2: return std::make_unique<TFscBancoBS2>(banco);
    case K::cobBancoFibra: return std::make_unique<TFscBancoFibra>(banco);
    case K::cobBradesco: return std::make_unique<TFscBancoBradesco>(banco);
    case K::cobBancoABCBrasil: return std::make_unique<TFscBancoABCBrasil>(banco);
    case K::cobMoneyPlus: return std::make_unique<TFscBancoBradescoMoneyPlus>(banco);
    case K::cobBancoVortx: return std::make_unique<TFscBancoVortx>(banco);
    case K::cobBancoSulcredi: return std::make_unique<TFscBancoSulcredi>(banco);
    case K::cobBancoQITechSCD: return std::make_unique<TFscBancoQITechSCD>(banco);
    case K::cobBancoC6: return std::make_unique<TFscBancoC6>(banco);
    case K::cobItau: return std::make_unique<TFscBancoItau>(banco);
    case K::cobBancoMercantil: return std::make_unique<TFscBancoMercantil>(banco);
    case K::cobHSBC: return std::make_unique<TFscBancoHSBC>(banco);
    case K::cobBancoCora: return std::make_unique<TFscBancoCora>(banco);
    case K::cobBancoSafra: return std::make_unique<TFscBancoSafra>(banco);
    case K::cobBancoUY3: return std::make_unique<TFscBancoUY3>(banco);
    case K::cobBancoAsaas: return std::make_unique<TFscBancoAsaas>(banco);
    case K::cobBancoIndustrialBrasil: return std::make_unique<TFscBancoIndustrialBrasil>(banco);
    case K::cobBancoRendimento: return std::make_unique<TFscBancoRendimento>(banco);
    case K::cobBancoSofisaItau: return std::make_unique<TFscBancoSofisaItau>(banco);
    case K::cobBancoSofisa: return std::make_unique<TFscBancoSofisa>(banco);
    case K::cobBancoSofisaSantander: return std::make_unique<TFscBancoSofisaSantander>(banco);
    case K::cobBancoPineBradesco: return std::make_unique<TFscBancoPineBradesco>(banco);
    case K::cobBancoPine: return std::make_unique<TFscBancoPine>(banco);
    case K::cobBancoVotorantim: return std::make_unique<TFscBancoVotorantim>(banco);
    case K::cobDaycoval: return std::make_unique<TFscBancoDaycoval>(banco);
    case K::cobCitiBank: return std::make_unique<TFscBancoCitiBank>(banco);
    case K::cobSicred: return std::make_unique<TFscBancoSicredi>(banco);
    case K::cobBancoob: return std::make_unique<TFscBancoSicoob>(banco);
    // A type without a case gets the plain base class instead of an error or a null pointer, so a
    // forgotten case shows up as general rules being applied, not as a failure here.
    default: return std::make_unique<TFscBancoClass>(banco);
    }
}

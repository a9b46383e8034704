// Rules of the banks whose free field is an ASBACE key (Banrisul, BRB, Banestes, Banese) and of
// the other regional banks: Amazônia, Nordeste, Mercantil, HSBC, Citibank, Safra, Votorantim.
#include "uFscBancos.h"
#include "uFscBoleto.h"

#include <cmath>

using namespace fscboleto;

// Returns the two check digits of a key, which must hold digits alone because each character is
// turned into a number by subtracting '0'. Key "00000001": D1 is 10 - 2 = 8; D2 sums 8×2 + 1×3 =
// 19, remainder 8, 11 - 8 = 3, so "83". An empty key gives "00".
std::string CalculaDigitosASBACE(const std::string& chave)
{
    // D1: module 10, weights 2, 1, 2, ... from the right, products of 10 or more less 9.
    int soma = 0, peso = 2;
    for (size_t i = chave.size(); i-- > 0;) {
        int p = (static_cast<unsigned char>(chave[i]) - '0') * peso;
        if (p >= 10) p -= 9;
        soma += p;
        peso = peso == 2 ? 1 : 2;
    }
    // A sum that is a multiple of 10 gives 0; without the test, 10 - 0 would be two digits long.
    int d1 = soma % 10 == 0 ? 0 : 10 - soma % 10;
    // D2: module 11, weights 2 to 7 from the right over key + D1; remainder 1 bumps D1.
    for (;;) {
        const std::string texto = chave + std::to_string(d1);
        soma = 0;
        peso = 2;
        for (size_t i = texto.size(); i-- > 0;) {
            soma += (static_cast<unsigned char>(texto[i]) - '0') * peso;
            peso = peso == 7 ? 2 : peso + 1;
        }
        const int r = soma % 11;
        // Remainder 0 is answered with "0", since 11 - 0 would take two positions.
        if (r == 0) return std::to_string(d1) + "0";
        if (r > 1) return std::to_string(d1) + std::to_string(11 - r);
        // Remainder 1 would make D2 equal to 10, so D1 moves up and the sum is redone. Key "70":
        // D1 is 3, 3×2 + 7×4 = 34, remainder 1; D1 becomes 4, 36 leaves 3, and the result is "48".
        // A step adds 2 to the sum, and going from 9 to 0 takes 18 away, so the next remainder is
        // 3 or 5 and the second pass ends the loop.
        d1 = (d1 + 1) % 10;
    }
}

// ----- Banrisul ------------------------------------------------------------------------------

TFscBanrisul::TFscBanrisul(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 41;
    fpDigito = 8;
    fpNome = "Banrisul";
    fpTamanhoMaximoNossoNum = 8;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 12;
    fpTamanhoCarteira = 1;
    fpLayoutVersaoArquivo = 40;
    fpLayoutVersaoLote = 20;
    fpCodigosMoraAceitos = "0123";
    fpOrientacoesBanco.clear();
    fpOrientacoesBanco.push_back("SAC       BANRISUL - 0800 646 1515\r\nOUVIDORIA BANRISUL - 0800 644 2200");
}

// Used for the 23-position bar code key and also for the eight-digit number alone, as the
// calculation accepts any length.
std::string TFscBanrisul::CalculaDigitosChaveASBACE(const std::string& ChaveASBACESemDigito)
{
    return CalculaDigitosASBACE(ChaveASBACESemDigito);
}

// The key is 1 + 1 + 4 + 7 + 8 + 2 = 23 positions, and its two ASBACE digits complete the 25 of
// the free field. The first position is "2" when the client issues the boleto and "1" otherwise.
std::string TFscBanrisul::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    const std::string tipo = c.ResponEmissao == TFscResponEmissao::tbCliEmite ? "2" : "1";
    // From layout 103 on, a 13-character code carries the agency in its first four positions. The
    // agency already has its own place in the key, so the code is read from the fifth position.
    const std::string codigo = (fpLayoutVersaoArquivo >= 103 && c.CodigoCedente.size() == 13)
                                   ? M(c.CodigoCedente, 5, 13)
                                   : c.CodigoCedente;
    const std::string chave = tipo + "1" + Z(M(T(c.Agencia()), 1, 4), 4) + Z(D(codigo), 7) +
                              Z(Titulo.NossoNumero(), 8) + "40";
    return MontarCodigoBarrasPadrao(Z(std::to_string(fpNumero), 3), Titulo, chave + CalculaDigitosChaveASBACE(chave));
}

std::string TFscBanrisul::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    // Number 1 becomes "00000001" and prints as "00000001.83". The digits depend on the eight
    // positions of the number alone, not on agency or code.
    const std::string nn = Z(Titulo.NossoNumero(), 8);
    return nn + "." + CalculaDigitosChaveASBACE(nn);
}

std::string TFscBanrisul::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    // Same threshold as the ">= 103" of MontarCodigoBarras, and the two should move together. A
    // 13-character code is printed by itself because it includes the agency; a shorter one gets
    // the agency in front.
    if (fpLayoutVersaoArquivo > 102)
        return c.CodigoCedente.size() == 13 ? c.CodigoCedente : c.Agencia() + c.CodigoCedente;
    std::string r = M(c.Agencia(), 1, 4);
    if (!c.AgenciaDigito.empty()) r += "-" + c.AgenciaDigito;
    // Older layouts show seven digits, a hyphen and the last two: "123456789" prints as
    // "1234567-89".
    return r + "/" + M(c.CodigoCedente, 1, 6) + M(c.CodigoCedente, 7, 1) + "-" + M(c.CodigoCedente, 8, 2);
}

// ----- BRB -----------------------------------------------------------------------------------

TFscBancoBRB::TFscBancoBRB(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 70;
    fpDigito = 1;
    fpNome = "BRB";
    fpTamanhoMaximoNossoNum = 12;
    fpTamanhoAgencia = 3;
    fpTamanhoConta = 6;
    fpTamanhoCarteira = 3;
    fpLayoutVersaoArquivo = 75;
}

// Limits the calculation to the 23 positions of the key, so digits already appended to it would
// not enter the sum.
std::string TFscBancoBRB::CalculaDigitosChaveASBACE(const std::string& ChaveASBACESemDigito)
{
    return CalculaDigitosASBACE(M(ChaveASBACESemDigito, 1, 23));
}

// Builds the whole free field, which also supplies the printed number, so a missing modalidade
// throws from MontarCampoNossoNumero as well as from MontarCodigoBarras.
std::string TFscBancoBRB::MontarChaveASBACE(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    if (T(c.Modalidade).empty()) throw EFscBoleto("Campo Modalidade não informado, impossivel continuar.");
    // 3 + 3 + 6 + 1 + 1 + 6 + 3 = 23 positions. Agency 058, account 123456-7, modalidade 1 and
    // number 1 give "00005812345671000001070". The order matters to MontarCampoNossoNumero, which
    // cuts a piece out by position.
    const std::string chave = "000" + Z(D(c.Agencia()), 3) + Z(D(c.Conta()), 6) + Z(c.ContaDigito, 1) +
                              Zrs(T(c.Modalidade), 1) + Z(Is(Titulo.NossoNumero()), 6) +
                              Z(std::to_string(fpNumero), 3);
    return chave + CalculaDigitosChaveASBACE(chave);
}

std::string TFscBancoBRB::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const std::string chave = MontarChaveASBACE(Titulo);
    return MontarCodigoBarrasPadrao("070", Titulo, chave);
}

// Positions 14 to 25 of the key: modalidade 1, number 6, bank 3 and the two digits. For the key
// "00005812345671000001070" the field starts with "1000001070", and the ASBACE digits follow.
// Moving any part of the key moves this cut.
std::string TFscBancoBRB::MontarCampoNossoNumero(TFscTitulo& Titulo) { return M(MontarChaveASBACE(Titulo), 14, 12); }

std::string TFscBancoBRB::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    // The account read as a number, "000,000" with the Brazilian thousands separator.
    const std::string n = Is(c.Conta());
    // The length test comes first because size() is unsigned: for an account of more than six
    // digits, 6 - size() would wrap around to a huge count.
    const std::string digitos = n.size() < 6 ? std::string(6 - n.size(), '0') + n : n;
    std::string conta;
    for (size_t i = 0; i < digitos.size(); ++i) {
        // A dot goes in wherever the digits still to come are a multiple of three: "123456" gives
        // "123.456" and "1234567" gives "1.234.567". The test on i keeps a six-digit account from
        // starting with a dot.
        if (i > 0 && (digitos.size() - i) % 3 == 0) conta += '.';
        conta += digitos[i];
    }
    return "000-" + Z(c.Agencia(), 3) + "." + conta + "-" + Z(c.ContaDigito, 1);
}

// ----- Banestes ------------------------------------------------------------------------------

TFscBancoBanestes::TFscBancoBanestes(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 21;
    fpDigito = 3;
    fpNome = "Banestes";
    fpTamanhoMaximoNossoNum = 8;
    fpTamanhoAgencia = 3;
    fpTamanhoConta = 11;
    fpTamanhoCarteira = 2;
    fpLayoutVersaoArquivo = 40;
    fpLayoutVersaoLote = 40;
    fpCodigosMoraAceitos = "01239";
}

// Number 8 + account 11 + modalidade 1 + bank 3 = 23 positions, plus two digits. A missing
// modalidade counts as "4". Number and account must be stored at full width, since the cut to 8
// and 11 cannot make up for characters that are not there.
std::string TFscBancoBanestes::CalcularCampoASBACE(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    const std::string chave = M(Titulo.NossoNumero(), 1, 8) + M(T(c.Conta()), 1, 11) +
                              (c.Modalidade.empty() ? "4" : c.Modalidade) + Z(std::to_string(fpNumero), 3);
    return chave + CalculaDigitosASBACE(chave);
}

// The second digit is calculated over the number with the first one already attached, so the order
// cannot be swapped.
std::string TFscBancoBanestes::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    const std::string d1 = std::to_string(Modulo11(Titulo.NossoNumero(), 13));
    const std::string d2 = std::to_string(Modulo11(Titulo.NossoNumero() + d1, 13));
    return d1 + d2;
}

// The key is also left in the ASBACE member, which holds that of the latest title whose bar code
// was built.
std::string TFscBancoBanestes::MontarCodigoBarras(TFscTitulo& Titulo)
{
    ASBACE = CalcularCampoASBACE(Titulo);
    return MontarCodigoBarrasPadrao(N3(), Titulo, ASBACE);
}

std::string TFscBancoBanestes::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoBanestes::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + "/" + Cedente().Conta();
}

// ----- Banese --------------------------------------------------------------------------------

TFscBancoBanese::TFscBancoBanese(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 47;
    fpDigito = 7;
    fpNome = "Banese";
    // Nine positions with the check digit included: eight of number and one of digit, as
    // MontarCampoNossoNumero writes them.
    fpTamanhoMaximoNossoNum = 9;
    fpTamanhoAgencia = 2;
    fpTamanhoConta = 9;
    fpTamanhoCarteira = 2;
}

// Runs over 3 positions of agency and 8 of number. The agency has three here, while
// fpTamanhoAgencia, and with it the key, has two.
std::string TFscBancoBanese::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(Modulo11(Z(Cedente().Agencia(), 3) + R(Titulo.NossoNumero(), 8)));
}

// Number and digit without a separator. CalcularCampoASBACE puts this same text into the key, so a
// hyphen added for printing would break the bar code.
std::string TFscBancoBanese::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Z(I(T(Titulo.NossoNumero()) + T(CalcularDigitoVerificador(Titulo))), fpTamanhoMaximoNossoNum);
}

// Agency 2 + account 9 + number 9 + "047" = 23 positions, then the two digits. The agency goes in
// as stored and has to be two characters long.
std::string TFscBancoBanese::CalcularCampoASBACE(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // Eight positions of account followed by the account digit, held to nine. The check digit
    // counts as part of the account in the key.
    const std::string conta = M(T(Z(I(T(c.Conta())), 8) + c.ContaDigito), 1, fpTamanhoConta);
    const std::string chave = T(c.Agencia()) + T(conta) + T(MontarCampoNossoNumero(Titulo)) + "047";
    return chave + CalculaDigitosASBACE(chave);
}

std::string TFscBancoBanese::MontarCodigoBarras(TFscTitulo& Titulo)
{
    // Kept in the member as in Banestes, replaced each time a bar code is built.
    ASBACE = CalcularCampoASBACE(Titulo);
    return MontarCodigoBarrasPadrao(N3(), Titulo, ASBACE);
}

std::string TFscBancoBanese::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + "/" + Z(I(T(Cedente().Conta())), 8) + Cedente().ContaDigito;
}

// ----- Banco da Amazônia ---------------------------------------------------------------------

TFscBancoAmazonia::TFscBancoAmazonia(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 3;
    fpDigito = 5;
    fpNome = "Banco da Amazônia";
    fpTamanhoMaximoNossoNum = 16;
    fpTamanhoAgencia = 3;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 3;
    fpCodigosMoraAceitos = "123";
}

// Carteira "001" has 20 digits whatever the convênio; for the others a convênio of up to 4 digits
// gives 16 and a longer one 10. The convênio is required even for "001", because its test comes
// first. The width is returned without being stored.
int TFscBancoAmazonia::CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string&,
                                                    const std::string& Convenio)
{
    if (Convenio.empty()) throw EFscBoleto("Banco da Amazonia requer que o número do convênio seja informado.");
    if (Carteira == "001") return 20;
    return T(Convenio).size() <= 4 ? 16 : 10;
}

std::string TFscBancoAmazonia::TextoNossoNumero(TFscTitulo& Titulo)
{
    const int tam = CalcularTamMaximoNossoNumero(Titulo.Carteira(), Titulo.NossoNumero(), Cedente().Convenio);
    return Titulo.Carteira() == "001" ? Zrs(Titulo.NossoNumero(), tam) : Z(Titulo.NossoNumero(), tam);
}

// Works on a 16-position number, but the 11 weights reach its first 11 positions alone, so the
// last five do not affect the digit. "1000000000000000" gives a sum of 7 and the digit 11 - 7 = 4.
// Remainder 0 gives "0", and remainder 1, which would be 10, gives "X".
std::string TFscBancoAmazonia::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    const std::string nn = D(Titulo.NossoNumero());
    const std::string x = Titulo.Carteira() == "001" ? Zrs(nn, 16) : Z(nn, 16);
    static const int pesos[11] = {7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9};
    int soma = 0;
    // Characters that are not digits add nothing to the sum but still use up the weight of their
    // position.
    for (size_t i = 0; i < 11 && i < x.size(); ++i)
        if (x[i] >= '0' && x[i] <= '9') soma += (x[i] - '0') * pesos[i];
    const int r = soma % 11;
    if (r == 0) return "0";
    if (r == 1) return "X";
    return std::to_string(11 - r);
}

// Both forms have 25 positions. Carteira "001" is agency 3 + digit 1 + number 7 + due date 6 +
// eight zeros, where 5 March 2024 is "050324". The other is 3 + 1 + convênio 4 + number 16 + "8".
std::string TFscBancoAmazonia::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    std::string livre;
    if (Titulo.Carteira() == "001")
        livre = c.Agencia() + c.AgenciaDigito + R(D(Titulo.NossoNumero()), 7) +
                qv::formatDateTime("ddmmyy", Titulo.Vencimento()) + "00000000";
    else
        livre = Z(D(c.Agencia()), 3) + Z(D(c.AgenciaDigito), 1) + Z(D(c.Convenio), 4) +
                Z(D(Titulo.NossoNumero()), 16) + "8";
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscBancoAmazonia::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    std::string r = TextoNossoNumero(Titulo);
    // The digit is shown for a four-character convênio alone, and not for carteira "001". The
    // other numbers are printed without it.
    if (Cedente().Convenio.size() == 4 && Titulo.Carteira() != "001") r += "." + CalcularDigitoVerificador(Titulo);
    return r;
}

std::string TFscBancoAmazonia::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    return c.Agencia() + "-" + c.AgenciaDigito + " / " + I(c.Conta()) + "-" + c.ContaDigito;
}

// ----- Banco do Nordeste ---------------------------------------------------------------------

TFscBancoNordeste::TFscBancoNordeste(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 4;
    fpDigito = 3;
    fpNome = "Banco do Nordeste";
    fpTamanhoMaximoNossoNum = 7;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 7;
    fpTamanhoCarteira = 2;
}

// Turns the carteira into the operation type used in the free field and on the boleto. A code
// outside the table is returned as it came, so a type such as "21" stored directly still works.
std::string TFscBancoNordeste::CarteiraToTipoOperacao(const std::string& Carteira)
{
    if (Carteira == "01" || Carteira == "04") return "21";
    if (Carteira == "02" || Carteira == "05") return "41";
    if (Carteira == "06") return "31";
    if (Carteira == "I") return "51";
    return Carteira;
}

std::string TFscBancoNordeste::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(Modulo11(Titulo.NossoNumero(), 8));
}

std::string TFscBancoNordeste::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // Agency 4 + account 7 + digit 1 + number 7 + digit 1 + type 2 + "000" = 25. The number is
    // joined as stored and must have its seven digits. A carteira outside the conversion table
    // must itself be two characters.
    const std::string livre = Z(D(c.Agencia()), 4) + Z(D(c.Conta()), 7) + Z(c.ContaDigito, 1) +
                              Titulo.NossoNumero() + CalcularDigitoVerificador(Titulo) +
                              CarteiraToTipoOperacao(Titulo.Carteira()) + "000";
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscBancoNordeste::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoNordeste::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + " / " + Cedente().Conta() + "-" + Cedente().ContaDigito;
}

// Prints the operation type, so it agrees with the bar code: carteira "01" appears as "21".
std::string TFscBancoNordeste::MontarCampoCarteira(TFscTitulo& Titulo)
{
    return CarteiraToTipoOperacao(Titulo.Carteira());
}

// ----- Banco Mercantil -----------------------------------------------------------------------

TFscBancoMercantil::TFscBancoMercantil(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 389;
    fpDigito = 1;
    fpNome = "Banco Mercantil";
    fpTamanhoMaximoNossoNum = 6;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 10;
    fpTamanhoCarteira = 2;
}

// Modalidades that are not two characters long, the empty one included, are replaced by "22".
// CalcularDigitoVerificador and NossoNumeroFormatado both read it here, which keeps the digit and
// the number on the same modalidade.
std::string TFscBancoMercantil::ModalidadeMercantil()
{
    const std::string& m = Cedente().Modalidade;
    return T(m).size() == 2 ? m : "22";
}

std::string TFscBancoMercantil::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(
        Modulo11(Cedente().Agencia() + ModalidadeMercantil() + Titulo.Carteira() + Zr(Titulo.NossoNumero(), 6)));
}

// Agency 4 + modalidade 2 + carteira 2 + number 6 + digit 1 = 15 positions. The digit covers the
// agency too, although the printed number leaves the agency out.
std::string TFscBancoMercantil::NossoNumeroFormatado(TFscTitulo& Titulo)
{
    return Zr(Cedente().Agencia(), 4) + ModalidadeMercantil() + Titulo.Carteira() + Zr(Titulo.NossoNumero(), 6) +
           CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoMercantil::MontarCodigoBarras(TFscTitulo& Titulo)
{
    // 15 + 9 + 1 = 25. The last position tells whether the title has a discount: "2" for zero or
    // less, "0" for a positive amount. Changing the discount therefore changes the bar code.
    const std::string livre = NossoNumeroFormatado(Titulo) + Zr(Cedente().CodigoCedente, 9) +
                              (Titulo.ValorDesconto <= Currency(0) ? "2" : "0");
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscBancoMercantil::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    // Skips the four agency positions and keeps the eleven that follow: modalidade, carteira,
    // number and digit.
    return M(NossoNumeroFormatado(Titulo), 5, 11);
}

std::string TFscBancoMercantil::MontarCampoCodigoCedente(TFscTitulo&)
{
    return Cedente().Agencia() + "-" + Cedente().AgenciaDigito + "/" + Cedente().CodigoCedente;
}

// ----- HSBC ----------------------------------------------------------------------------------

TFscBancoHSBC::TFscBancoHSBC(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 399;
    fpDigito = 9;
    fpNome = "HSBC";
    fpTamanhoMaximoNossoNum = 13;
    fpTamanhoAgencia = 4;
    fpTamanhoConta = 5;
    fpTamanhoCarteira = 3;
}

// A numeric carteira is stored padded ("001"), so codes "1" and "2" are compared by value.
bool TFscBancoHSBC::CarteiraCSB(const std::string& Carteira)
{
    return T(Carteira) == "CSB" || MesmaCarteira(Carteira, "1");
}

int TFscBancoHSBC::CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string&, const std::string&)
{
    // The carteira decides the width, so a blank one is refused before any width is chosen.
    if (T(Carteira).empty())
        throw EFscBoleto("Banco HSBC requer que a carteira seja informada antes do Nosso Número.");
    if (CarteiraCSB(Carteira)) {
        fpTamanhoMaximoNossoNum = 5;
        return 5;
    }
    return fpTamanhoMaximoNossoNum;
}

// Day of the year in three positions and the last digit of the year: 5 March 2024 is day 31 + 29 +
// 5 = 65, so "0654". A zero date, meaning no due date, gives "0000".
std::string TFscBancoHSBC::CodigoData(TDateTime Data)
{
    if (Data == 0) return "0000";
    const qv::DateParts p = qv::decodeDate(Data);
    // The time of day is cut off before subtracting. The difference is 0 on 1 January, and the 1
    // added makes it day 1.
    const int diaDoAno = int(std::trunc(Data) - qv::encodeDate(p.year, 1, 1)) + 1;
    return Z(std::to_string(diaDoAno), 3) + std::to_string(p.year % 10);
}

// Returns three characters: a digit over the number, a fixed "4", and a digit over a sum. The due
// date is part of that sum, so a new due date can change the printed number.
std::string TFscBancoHSBC::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    const std::string nn13 = Z(R(Titulo.NossoNumero(), 13), 13);
    const std::string d1 = std::to_string(Modulo11(nn13));
    // Adds the number with its first two digits, the beneficiary code and the due date as plain
    // integers; 5 March 2024 enters as 50324. The first term has 15 digits, which long long holds
    // with room to spare. std::stoll throws if it is given text that does not begin with a number.
    const long long soma = std::stoll(nn13 + d1 + "4") + std::stoll(Ls(Cedente().CodigoCedente)) +
                           std::stoll(qv::formatDateTime("ddmmyy", Titulo.Vencimento()));
    const std::string d2 = std::to_string(Modulo11(std::to_string(soma)));
    return d1 + "4" + d2;
}

std::string TFscBancoHSBC::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    const std::string& NN = Titulo.NossoNumero();
    if (!CarteiraCSB(Titulo.Carteira())) return NN + "-" + CalcularDigitoVerificador(Titulo);
    // A number of up to 5 characters gets the convênio in front: convênio 12345 and number 00001
    // give "1234500001". A longer one is taken as already carrying it. One digit follows, making
    // 11, the width MontarCodigoBarras counts on.
    const std::string x = NN.size() > 5 ? R(NN, 10) : Z(T(Cedente().Convenio), 5) + R(NN, 5);
    return R(x, 10) + std::to_string(Modulo11(x, 7));
}

// Assembles the 44 positions itself instead of calling MontarCodigoBarrasPadrao. Both free fields
// have 25: 11 + 4 + 5 + 2 + 2 + 1 for the CSB branch and 7 + 13 + 4 + 1 for CNR. Any other
// carteira throws before a bar code is returned.
std::string TFscBancoHSBC::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    const std::string F = FatorVencimentoCodigoBarras(Titulo.Vencimento());
    const std::string V = ValorCodigoBarras(Titulo);
    std::string seq;
    if (CarteiraCSB(Titulo.Carteira()))
        seq = F + V + R(Z(MontarCampoNossoNumero(Titulo), 13), 11) + Z(D(c.Agencia()), 4) + Z(D(c.Conta()), 5) +
              Z(D(c.ContaDigito), 2) + "00" + "1";
    else if (T(Titulo.Carteira()) == "CNR" || MesmaCarteira(Titulo.Carteira(), "2"))
        seq = F + V + Z(T(c.CodigoCedente), 7) + Z(R(Titulo.NossoNumero(), 13), 13) +
              CodigoData(Titulo.Vencimento()) + "2";
    else
        throw EFscBoleto("Carteira Inválida.\r\nUtilize \"CSB\", \"CNR\", \"1\" ou \"2\"");
    // "399" is the bank and "9" the currency. The general digit is taken over the other 43
    // positions and then placed fifth, between this prefix and the due date factor.
    return "3999" + DigitoGeralCodigoBarras("3999" + seq) + seq;
}

std::string TFscBancoHSBC::MontarCampoCodigoCedente(TFscTitulo& Titulo)
{
    // The agency is shown for the CSB carteira alone; the others print just the beneficiary code.
    if (CarteiraCSB(Titulo.Carteira())) return Cedente().Agencia() + "-" + Cedente().CodigoCedente;
    return Cedente().CodigoCedente;
}

// ----- Citibank ------------------------------------------------------------------------------

TFscBancoCitiBank::TFscBancoCitiBank(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 745;
    fpDigito = 5;
    fpNome = "CITIBANK";
    fpTamanhoMaximoNossoNum = 11;
    fpTamanhoAgencia = 5;
    fpTamanhoConta = 12;
    fpTamanhoCarteira = 3;
}

std::string TFscBancoCitiBank::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return std::to_string(Modulo11(Titulo.NossoNumero()));
}

std::string TFscBancoCitiBank::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // The ten-digit "Conta Cosmos" (index, base, sequence, digit) goes in without its index.
    const std::string cosmos = Z(R(D(c.Conta() + c.ContaDigito), 10), 10);
    // 1 + 3 + 9 + 12 = 25 positions. The twelve are the eleven digits of the number and its check
    // digit, so a number stored shorter than eleven would leave the field short.
    const std::string livre = "3" + Z(Titulo.Carteira(), 3) + M(cosmos, 2, 9) +
                              M(Titulo.NossoNumero() + CalcularDigitoVerificador(Titulo), 1, 12);
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

std::string TFscBancoCitiBank::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Titulo.NossoNumero() + "-" + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoCitiBank::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    // Each hyphen appears together with its digit, so an agency or account without one prints with
    // no loose hyphen.
    return R(c.Agencia(), 5) + (T(c.AgenciaDigito).empty() ? "" : "-") + c.AgenciaDigito + "/" + c.Conta() +
           (T(c.ContaDigito).empty() ? "" : "-") + c.ContaDigito;
}

// ----- Safra ---------------------------------------------------------------------------------

TFscBancoSafra::TFscBancoSafra(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 422;
    fpDigito = 7;
    fpNome = "Banco Safra";
    fpTamanhoMaximoNossoNum = 8;
    fpTamanhoAgencia = 5;
    fpTamanhoConta = 8;
    fpTamanhoCarteira = 1;
    fpLayoutVersaoArquivo = 87;
    fpLayoutVersaoLote = 45;
}

// The digit returned by Modulo11 is ignored; the call is there to leave the remainder in fpModulo,
// which has to be read before any other module calculation replaces it. A remainder of 2 gives 11
// - 2 = 9.
std::string TFscBancoSafra::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    // Module 11 (2..9) over the eight digits: remainder 0 gives "1", remainder 1 gives "0".
    Modulo11(Z(R(Titulo.NossoNumero(), 8), 8));
    const int r = fpModulo.ModuloFinal;
    if (r == 0) return "1";
    if (r == 1) return "0";
    return std::to_string(11 - r);
}

std::string TFscBancoSafra::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const TFscCedente& c = Cedente();
    // 1 + 5 + 8 + 1 + 9 + 1 = 25, the nine being the printed number with its digit. That field
    // must stay free of separators, because it goes in here unchanged.
    const std::string livre = "7" + Z(R(c.Agencia(), 5), 5) + T(Z(c.Conta(), 8)) + Z(c.ContaDigito, 1) +
                              MontarCampoNossoNumero(Titulo) + "2";
    return MontarCodigoBarrasPadrao(N3(), Titulo, livre);
}

// Eight digits and their check digit.
std::string TFscBancoSafra::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Z(R(Titulo.NossoNumero(), 8), 8) + CalcularDigitoVerificador(Titulo);
}

std::string TFscBancoSafra::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    return Z(R(c.Agencia(), 5), 5) + " / " + Z(c.Conta(), 8) + Z(c.ContaDigito, 1);
}

// ----- Votorantim ----------------------------------------------------------------------------

TFscBancoVotorantim::TFscBancoVotorantim(TFscBanco* AOwner) : TFscBancoClass(AOwner)
{
    fpNumero = 655;
    fpDigito = 6;
    fpNome = "Banco Votorantim";
    fpTamanhoMaximoNossoNum = 10;
    fpTamanhoAgencia = 5;
    fpTamanhoConta = 10;
    fpTamanhoCarteira = 3;
    fpLayoutVersaoArquivo = 87;
    fpLayoutVersaoLote = 45;
}

// Puts the 44 positions together directly. The header is bank 3 + currency 1 + due date factor 4 +
// value 10, and the free field is convênio 10 + "500" + number 10 + "00" = 25. That makes 43, and
// the general digit completes the code.
std::string TFscBancoVotorantim::MontarCodigoBarras(TFscTitulo& Titulo)
{
    const std::string& conv = Cedente().Convenio;
    // Nine digits of the number are kept and then given ten positions. MontarCampoNossoNumero
    // prints the same nine.
    const std::string resto = "500" + Z(R(Titulo.NossoNumero(), 9), 10) + "00";
    const std::string cabecalho =
        N3() + "9" + FatorVencimentoCodigoBarras(Titulo.Vencimento()) + ValorCodigoBarras(Titulo);
    // The general digit is taken over the sequence with the convênio part trimmed.
    const std::string dg = DigitoGeralCodigoBarras(cabecalho + T(Z(conv, 10)) + resto);
    const std::string codigo = cabecalho + Z(conv, 10) + resto;
    // The general digit belongs in the fifth position, after bank and currency, so the header is
    // split after its fourth character.
    return codigo.substr(0, 4) + dg + codigo.substr(4);
}

// Printed without a check digit; this class calculates none for the number.
std::string TFscBancoVotorantim::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return Z(R(Titulo.NossoNumero(), 9), 9);
}

std::string TFscBancoVotorantim::MontarCampoCodigoCedente(TFscTitulo&)
{
    const TFscCedente& c = Cedente();
    return Z(R(c.Agencia(), 5), 5) + " / " + Z(c.Conta(), 8) + Z(c.ContaDigito, 1);
}

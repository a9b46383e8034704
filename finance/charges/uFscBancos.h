// The rules class of every bank that can issue a slip, and the factory that creates the class
// of a bank kind. Each class sets its bank's settings in its constructor and replaces the
// operations of TFscBancoClass where its bank differs.
#pragma once

#include "uFscBancoClass.h"
#include "uFscBoletoTipos.h"

#include <memory>

// The rules object of a kind; a kind without a class gets the base TFscBancoClass.
std::unique_ptr<TFscBancoClass> CriarBancoClass(TFscTipoCobranca tipo, TFscBanco* banco);

// Each macro declares one override, so a class body reads as the list of operations its bank
// changes. Apart from the two with an empty body, a class that uses one must also define the
// method. The override keyword makes a changed signature in TFscBancoClass fail to compile here.
#define FSC_OP_LOCAL std::string GetLocalPagamento() override;
#define FSC_OP_DIGITOGERAL std::string DigitoGeralCodigoBarras(const std::string& CodigoBarras) override;
// Changes only the text that goes into the check digit; the inherited CalcularDigitoVerificador
// still runs the calculation.
#define FSC_OP_TEXTOBASE std::string TextoBaseDigitoNossoNumero(TFscTitulo& Titulo) override;
// Changes only how the result is written, for banks that print a letter or "0" for a certain
// remainder. It runs after the calculation and reads fpModulo.
#define FSC_OP_TEXTODIGITO std::string TextoDigitoNossoNumero() override;
// Supplies the free field alone; the inherited MontarCodigoBarras adds the header and the general
// digit. The text must be 25 characters long.
#define FSC_OP_CAMPOLIVRE std::string DefineCampoLivreCodigoBarras(TFscTitulo& Titulo) override;
#define FSC_OP_ACEITE std::string TextoAceite(const TFscTitulo& Titulo) override;
// The empty body drops the check, so a beneficiary without an agency digit is accepted.
#define FSC_OP_AGDV void EhObrigatorioAgenciaDV() override {}
// The same for the account digit: a missing one raises no exception.
#define FSC_OP_CONTADV void EhObrigatorioContaDV() override {}
// Replaces the whole calculation. The multiplier settings and the two text hooks then have no
// effect unless the override uses them itself.
#define FSC_OP_DIGITO std::string CalcularDigitoVerificador(TFscTitulo& Titulo) override;
// C++ takes default arguments from the static type of the call, so they are repeated here to let a
// call on the bank class omit them. Keep them equal to those in TFscBancoClass.
#define FSC_OP_TAMMAX                                                                                  \
    int CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string& NossoNumero = "", \
                                     const std::string& Convenio = "") override;
// Replaces the whole assembly, so DefineCampoLivreCodigoBarras is no longer consulted unless the
// override calls it.
#define FSC_OP_CODBARRAS std::string MontarCodigoBarras(TFscTitulo& Titulo) override;
#define FSC_OP_NOSSONUM std::string MontarCampoNossoNumero(TFscTitulo& Titulo) override;
#define FSC_OP_CEDENTE std::string MontarCampoCodigoCedente(TFscTitulo& Titulo) override;
#define FSC_OP_CARTEIRA std::string MontarCampoCarteira(TFscTitulo& Titulo) override;

// ----- Large banks ---------------------------------------------------------------------------

class TFscBancoBrasil : public TFscBancoClass {
public:
    explicit TFscBancoBrasil(TFscBanco* AOwner);
    // Neither the free-field hook nor the digit text hooks are replaced here: the bar code and the
    // digit are overridden whole.
    FSC_OP_DIGITO FSC_OP_TAMMAX FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE FSC_OP_CARTEIRA
private:
    std::string FormataNossoNumero(TFscTitulo& Titulo);
};

// Uses the inherited bar code assembly and digit calculation and fills in their hooks. Three
// classes below derive from it, so a change here reaches them too.
class TFscBancoBradesco : public TFscBancoClass {
public:
    explicit TFscBancoBradesco(TFscBanco* AOwner);
    FSC_OP_TEXTODIGITO FSC_OP_CAMPOLIVRE FSC_OP_NOSSONUM
};

// Keeps Bradesco's free field and digit text; beyond its settings only the printed nosso número
// differs.
class TFscBancoBocomBBM : public TFscBancoBradesco {
public:
    explicit TFscBancoBocomBBM(TFscBanco* AOwner);
    FSC_OP_NOSSONUM
};

// Beyond its settings only the place-of-payment text differs from Bradesco.
class TFscBancoQITechSCD : public TFscBancoBradesco {
public:
    explicit TFscBancoQITechSCD(TFscBanco* AOwner);
    FSC_OP_LOCAL
};

// Differs from Bradesco in the constructor's settings alone.
class TFscBancoUY3 : public TFscBancoBradesco {
public:
    explicit TFscBancoUY3(TFscBanco* AOwner);
};

// The digit calculation itself is inherited, fed with this bank's own base text. No agency digit
// is demanded.
class TFscBancoItau : public TFscBancoClass {
public:
    explicit TFscBancoItau(TFscBanco* AOwner);
    FSC_OP_TEXTOBASE FSC_OP_CAMPOLIVRE FSC_OP_AGDV FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

// Itaú's operations unchanged, with the constructor free to set other values.
class TFscBancoSofisaItau : public TFscBancoItau {
public:
    explicit TFscBancoSofisaItau(TFscBanco* AOwner);
};

// The only class here that replaces TextoAceite.
class TFscCaixaEconomica : public TFscBancoClass {
public:
    explicit TFscCaixaEconomica(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_ACEITE FSC_OP_AGDV FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
    // Check digit of the beneficiary code.
    std::string CalcularDVCedente();
private:
    void ValidarCarteira(const TFscTitulo& Titulo) const;
    std::string Modalidade(const TFscTitulo& Titulo) const;
    std::string NossoNumero17(TFscTitulo& Titulo);
    std::string CodigoCedenteTexto();
};

// The digit and the bar code assembly stay inherited; the base text and the free field are this
// bank's own.
class TFscBancoSantander : public TFscBancoClass {
public:
    explicit TFscBancoSantander(TFscBanco* AOwner);
    FSC_OP_TEXTOBASE FSC_OP_CAMPOLIVRE FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

// Derives straight from TFscBancoClass, unlike TFscBancoSofisaItau, so a change in
// TFscBancoSantander does not reach it.
class TFscBancoSofisaSantander : public TFscBancoClass {
public:
    explicit TFscBancoSofisaSantander(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoSicoob : public TFscBancoClass {
public:
    explicit TFscBancoSicoob(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_TAMMAX FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoSicredi : public TFscBancoClass {
public:
    explicit TFscBancoSicredi(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
private:
    std::string CodigoPosto();
};

// ----- ASBACE-key and regional banks -------------------------------------------------------------

// D1 (module 10) and D2 (module 11 with the retry rule) of an ASBACE key.
std::string CalculaDigitosASBACE(const std::string& chave);

// Overrides no digit operation, so a call to CalcularDigitoVerificador runs the base calculation;
// the digits of the ASBACE key are a separate method.
class TFscBanrisul : public TFscBancoClass {
public:
    explicit TFscBanrisul(TFscBanco* AOwner);
    FSC_OP_AGDV FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
    std::string CalculaDigitosChaveASBACE(const std::string& ChaveASBACESemDigito);
};

class TFscBancoBRB : public TFscBancoClass {
public:
    explicit TFscBancoBRB(TFscBanco* AOwner);
    FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
    std::string MontarChaveASBACE(TFscTitulo& Titulo);
    std::string CalculaDigitosChaveASBACE(const std::string& ChaveASBACESemDigito);
};

// Neither the agency digit nor the account digit is demanded.
class TFscBancoBanestes : public TFscBancoClass {
public:
    explicit TFscBancoBanestes(TFscBanco* AOwner);
    FSC_OP_AGDV FSC_OP_CONTADV FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
    std::string CalcularCampoASBACE(TFscTitulo& Titulo);
    // Kept per rules object, not per title: once a second title is processed, the first one's key
    // is no longer here.
    std::string ASBACE;  // the last key computed
};

// Replaces the same operations as TFscBancoBanestes but shares no code through inheritance, so a
// change in one must be considered for the other.
class TFscBancoBanese : public TFscBancoClass {
public:
    explicit TFscBancoBanese(TFscBanco* AOwner);
    FSC_OP_AGDV FSC_OP_CONTADV FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
    std::string CalcularCampoASBACE(TFscTitulo& Titulo);
    std::string ASBACE;  // the last key computed
};

class TFscBancoAmazonia : public TFscBancoClass {
public:
    explicit TFscBancoAmazonia(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_TAMMAX FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
private:
    std::string TextoNossoNumero(TFscTitulo& Titulo);
};

// One of the few classes that also change the printed carteira.
class TFscBancoNordeste : public TFscBancoClass {
public:
    explicit TFscBancoNordeste(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE FSC_OP_CARTEIRA
    static std::string CarteiraToTipoOperacao(const std::string& Carteira);
};

class TFscBancoMercantil : public TFscBancoClass {
public:
    explicit TFscBancoMercantil(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
private:
    std::string ModalidadeMercantil();
    std::string NossoNumeroFormatado(TFscTitulo& Titulo);
};

class TFscBancoHSBC : public TFscBancoClass {
public:
    explicit TFscBancoHSBC(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_TAMMAX FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
private:
    // Static, so the answer depends on the carteira text and on no setting of the object.
    static bool CarteiraCSB(const std::string& Carteira);
    static std::string CodigoData(TDateTime Data);
};

class TFscBancoCitiBank : public TFscBancoClass {
public:
    explicit TFscBancoCitiBank(TFscBanco* AOwner);
    FSC_OP_AGDV FSC_OP_CONTADV FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoSafra : public TFscBancoClass {
public:
    explicit TFscBancoSafra(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

// The nosso número digit keeps the base rule, adjusted only by what the constructor sets.
class TFscBancoVotorantim : public TFscBancoClass {
public:
    explicit TFscBancoVotorantim(TFscBanco* AOwner);
    FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

// ----- Cooperatives and Bradesco-layout banks ----------------------------------------------------

// Bradesco's free field and nosso-número digit written out by the classes that do not derive
// from TFscBancoBradesco.
class TFscBancoLayoutBradesco : public TFscBancoClass {
public:
    using TFscBancoClass::TFscBancoClass;
    // These build on two hooks, AgenciaCampoLivre and NumeroCodigoBarras, so a derived bank can
    // change one part without rewriting the bar code.
    FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM
protected:
    // Opens the free field and must give four characters: 4 + 2 of carteira + 11 of nosso número +
    // 7 of account + 1 zero make 25.
    virtual std::string AgenciaCampoLivre();
    // The number at the head of the bar code. It follows fpNumero unless a derived class returns
    // another one.
    virtual std::string NumeroCodigoBarras() { return N3(); }
};

class TFscBancoUniprime : public TFscBancoLayoutBradesco {
public:
    explicit TFscBancoUniprime(TFscBanco* AOwner);
};

class TFscBancoSisprime : public TFscBancoLayoutBradesco {
public:
    explicit TFscBancoSisprime(TFscBanco* AOwner);
};

class TFscBancoRendimento : public TFscBancoLayoutBradesco {
public:
    explicit TFscBancoRendimento(TFscBanco* AOwner);
};

// Issues under number 237 and keeps 133 as the correspondent; the agency is the one part of the
// free field it writes differently.
class TFscBancoCresolSCRS : public TFscBancoLayoutBradesco {
public:
    explicit TFscBancoCresolSCRS(TFscBanco* AOwner);
    FSC_OP_CEDENTE
protected:
    std::string AgenciaCampoLivre() override;
};

// The same layout under its own number, 133, with the nosso número printed without the carteira.
class TFscBancoCresol : public TFscBancoCresolSCRS {
public:
    explicit TFscBancoCresol(TFscBanco* AOwner);
    FSC_OP_NOSSONUM
};

// Follows the Bradesco layout through the hooks of TFscBancoClass, not through
// TFscBancoLayoutBradesco, so the same rule lives in two places.
class TFscBancoBradescoMoneyPlus : public TFscBancoClass {
public:
    explicit TFscBancoBradescoMoneyPlus(TFscBanco* AOwner);
    FSC_OP_TEXTODIGITO FSC_OP_CAMPOLIVRE FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

// Both digit checks are dropped; the digit calculation is the base one with its own result text.
class TFscBancoBTGPactual : public TFscBancoClass {
public:
    explicit TFscBancoBTGPactual(TFscBanco* AOwner);
    FSC_OP_TEXTODIGITO FSC_OP_CAMPOLIVRE FSC_OP_AGDV FSC_OP_CONTADV FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

// The maximum nosso número size is overridden to refuse a beneficiary without an account, because
// the printed number begins with it.
class TFscBancoAilos : public TFscBancoClass {
public:
    explicit TFscBancoAilos(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_CONTADV FSC_OP_TAMMAX FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoCredisis : public TFscBancoClass {
public:
    explicit TFscBancoCredisis(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE FSC_OP_CARTEIRA

private:
    // The check digit printed after the bank number: of the beneficiary's CPF/CNPJ.
    std::string DigitoDocumentoCedente();
};

class TFscBancoCredisan : public TFscBancoClass {
public:
    explicit TFscBancoCredisan(TFscBanco* AOwner);
    FSC_OP_CAMPOLIVRE FSC_OP_DIGITO FSC_OP_NOSSONUM FSC_OP_CEDENTE FSC_OP_CARTEIRA
};

// The free field includes the nosso número digit, so the two digit hooks affect the bar code as
// well as the printed field.
class TFscBancoUnicredRS : public TFscBancoClass {
public:
    explicit TFscBancoUnicredRS(TFscBanco* AOwner);
    FSC_OP_TEXTOBASE FSC_OP_TEXTODIGITO FSC_OP_CAMPOLIVRE FSC_OP_NOSSONUM
};

// Inherits the free field and digit text; its base text leaves the carteira out, which changes the
// digit in both the bar code and the printed field.
class TFscBancoUnicredES : public TFscBancoUnicredRS {
public:
    explicit TFscBancoUnicredES(TFscBanco* AOwner);
    FSC_OP_TEXTOBASE FSC_OP_NOSSONUM
};

// The only class here that replaces ObterNossoNumeroEDigito, which is why that override is written
// out and has no macro.
class TFscBancoAlfa : public TFscBancoClass {
public:
    explicit TFscBancoAlfa(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_TEXTOBASE FSC_OP_TEXTODIGITO FSC_OP_CAMPOLIVRE FSC_OP_NOSSONUM FSC_OP_CEDENTE
    void ObterNossoNumeroEDigito(std::string& NossoNumero, std::string& Digito, TFscTitulo& Titulo) override;
};

// ----- Agency-carteira-operation and digital banks -----------------------------------------------

class TFscBancoABCBrasil : public TFscBancoClass {
public:
    explicit TFscBancoABCBrasil(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_CAMPOLIVRE FSC_OP_DIGITO FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

// Replaces the base text and also the whole digit calculation, so the base text counts only where
// that calculation asks for it.
class TFscBancoDaycoval : public TFscBancoClass {
public:
    explicit TFscBancoDaycoval(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_TEXTOBASE FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoOriginal : public TFscBancoClass {
public:
    explicit TFscBancoOriginal(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoFibra : public TFscBancoClass {
public:
    explicit TFscBancoFibra(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_CAMPOLIVRE FSC_OP_AGDV FSC_OP_CONTADV FSC_OP_NOSSONUM FSC_OP_CEDENTE
private:
    static std::string CodigoCarteira(const std::string& Carteira);
    // Not a virtual operation: a call through TFscBancoClass still reaches the inherited
    // CalcularDigitoVerificador.
    std::string DigitoFibra(TFscTitulo& Titulo);
};

class TFscBancoIndustrialBrasil : public TFscBancoClass {
public:
    explicit TFscBancoIndustrialBrasil(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_CAMPOLIVRE FSC_OP_DIGITO FSC_OP_NOSSONUM FSC_OP_CEDENTE
private:
    static std::string CodigoCarteira(const std::string& Carteira);
};

class TFscBancoSofisa : public TFscBancoClass {
public:
    explicit TFscBancoSofisa(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

// Also the parent of the Bradesco correspondent variant, which replaces these operations except
// the place of payment.
class TFscBancoPine : public TFscBancoClass {
public:
    explicit TFscBancoPine(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
    bool Correspondente() const { return fCorrespondente; }
protected:
    // False for the bank's own slips; TFscBancoPineBradesco sets it in its constructor.
    bool fCorrespondente = false;
};

class TFscBancoPineBradesco : public TFscBancoPine {
public:
    explicit TFscBancoPineBradesco(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoInter : public TFscBancoClass {
public:
    explicit TFscBancoInter(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_DIGITO FSC_OP_TAMMAX FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

// The digit calculation is entirely the base one, so the nosso número digit is tuned by settings
// alone.
class TFscBancoC6 : public TFscBancoClass {
public:
    explicit TFscBancoC6(TFscBanco* AOwner);
    FSC_OP_CAMPOLIVRE FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoPefisa : public TFscBancoClass {
public:
    explicit TFscBancoPefisa(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_TEXTODIGITO FSC_OP_CAMPOLIVRE FSC_OP_AGDV FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoBS2 : public TFscBancoClass {
public:
    explicit TFscBancoBS2(TFscBanco* AOwner);
    FSC_OP_LOCAL FSC_OP_CAMPOLIVRE FSC_OP_DIGITO FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoCora : public TFscBancoClass {
public:
    explicit TFscBancoCora(TFscBanco* AOwner);
    FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

class TFscBancoSulcredi : public TFscBancoClass {
public:
    explicit TFscBancoSulcredi(TFscBanco* AOwner);
    FSC_OP_DIGITO FSC_OP_CODBARRAS FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

// The only class here with its own general check digit. MontarCodigoBarrasPadrao calls it through
// the virtual method and inserts the result as it is, so it must be one character long.
class TFscBancoVortx : public TFscBancoClass {
public:
    explicit TFscBancoVortx(TFscBanco* AOwner);
    FSC_OP_DIGITOGERAL FSC_OP_CAMPOLIVRE FSC_OP_DIGITO FSC_OP_NOSSONUM FSC_OP_CEDENTE
private:
    std::string DigitoVortx(const std::string& texto);
};

// The bar code header and the digit calculation are inherited; only the free field and the printed
// fields are its own.
class TFscBancoAsaas : public TFscBancoClass {
public:
    explicit TFscBancoAsaas(TFscBanco* AOwner);
    FSC_OP_CAMPOLIVRE FSC_OP_AGDV FSC_OP_NOSSONUM FSC_OP_CEDENTE
};

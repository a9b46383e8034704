/*
 * Models bank payment slips: a boleto owns one bank, one beneficiary and a list of titles, and
 * links to a printer it does not own. The bank is a facade over a replaceable object holding the
 * chosen bank's rules, and several setters of the beneficiary and the titles ask it for widths and
 * limits. So the bank is best chosen first, then the beneficiary filled in, then titles created,
 * since their constructor reads defaults from both. Printing goes from a title to its boleto,
 * which has the required data checked before it calls the printer.
 */
#include "uFscBoleto.h"
#include "decimal.h"

#include <algorithm>

#include "number_format.h"
#include "uFscBancos.h"
#include "uFscDocumentoCedente.h"

#include <cmath>

using namespace fscboleto;

// ---------------------------------------------------------------------------------------------
// Beneficiary

void TFscCedente::setAgencia(const std::string& valor)
{
    if (valor == fAgencia) return;
    // The raw text is stored first and stays when it is not a number or is zero. Otherwise the
    // number is written back without leading zeros and fitted to the bank's width: "0012" is
    // parsed as 12, and "12" goes on with TamanhoAgencia. The width is read now, so a later change
    // of bank does not refit the stored value.
    fAgencia = valor;
    auto n = qv::parseInt64(T(valor));
    if (n && *n != 0) fAgencia = Z(std::to_string(*n), fpBoleto->Banco().TamanhoAgencia());
}

void TFscCedente::setConta(const std::string& valor)
{
    if (valor == fConta) return;
    // Follows the same path as setAgencia, with the bank's account width.
    fConta = valor;
    auto n = qv::parseInt64(T(valor));
    if (n && *n != 0) fConta = Z(std::to_string(*n), fpBoleto->Banco().TamanhoConta());
}

void TFscCedente::setCNPJCPF(const std::string& valor)
{
    if (valor == fCNPJCPF) return;
    const std::string doc = LetrasDigitos(valor);
    // Input that leaves no letters or digits clears the document instead of failing validation.
    if (doc.empty()) {
        fCNPJCPF.clear();
        return;
    }
    // Eleven characters mean a CPF even when TipoInscricao says otherwise, and a natural person
    // gets the CPF check at any length. All else is checked as a CNPJ of 14.
    const bool cpf = TipoInscricao == TFscPessoa::pFisica || doc.size() == 11;
    // The assignment comes last, so if validation throws, the earlier document is kept.
    fCNPJCPF = cpf ? ValidarFormatarCPFCedente(R(doc, 11)) : ValidarFormatarCNPJCedente(R(doc, 14));
}

// Wraps setCNPJCPF so that a validation error names the document and tells the user where to
// correct it. A blank document is ignored and leaves the current one in place.
void DefinirDocumentoBeneficiario(TFscCedente& cedente, const std::string& documento)
{
    if (T(documento).empty()) return;
    try {
        cedente.setCNPJCPF(documento);
    } catch (const std::exception& e) {
        // Has to match the choice made in setCNPJCPF, or the message would name the wrong kind of
        // document.
        const bool cpf = cedente.TipoInscricao == TFscPessoa::pFisica || LetrasDigitos(documento).size() == 11;
        throw EFscException(std::string(cpf ? "CPF" : "CNPJ") + " da empresa " + T(documento) +
                            " (beneficiário dos boletos): " + e.what() + " Corrija-o no cadastro Minha Empresa.");
    }
}

// ---------------------------------------------------------------------------------------------
// Title

TFscTitulo::TFscTitulo(TFscBoleto* boleto)
    : DataProcessamento(qv::now()),
      LocalPagamento(boleto->Banco().LocalPagamento()),
      CaracTitulo(boleto->Cedente().CaracTitulo),
      CarteiraEnvio(boleto->Cedente().ResponEmissao != TFscResponEmissao::tbCliEmite
                        ? TFscCarteiraEnvio::tceBanco
                        : TFscCarteiraEnvio::tceCedente),
      fpBoleto(boleto)
{
}

// Moving the due date also brings the protest and negativation terms up to date. A date already
// set stays fixed and its day count is recomputed; see recalcular.
void TFscTitulo::setVencimento(TDateTime valor)
{
    if (valor == fVencimento) return;
    fVencimento = valor;
    recalcularProtesto();
    recalcularNegativacao();
}

// Reading can throw, because the bank's rules are run on the stored number. The initial-looking
// value "0" skips that step.
const std::string& TFscTitulo::NossoNumero()
{
    // The maximum is asked for as the bank's rules may refuse the title's data here too; no
    // web-service return ever replaces the stored value in this system.
    if (fNossoNumero != "0")
        fpBoleto->Banco().CalcularTamMaximoNossoNumero(fCarteira, fNossoNumero, fpBoleto->Cedente().Convenio);
    return fNossoNumero;
}

void TFscTitulo::setNossoNumero(const std::string& valor)
{
    const std::string digitos = D(valor);
    // The limit depends on the wallet and the beneficiary's Convenio, so both must be set before
    // the number.
    const int maximo =
        fpBoleto->Banco().CalcularTamMaximoNossoNumero(fCarteira, digitos, fpBoleto->Cedente().Convenio);
    // Length is checked before fitting, so a number that is too long is refused and the stored one
    // stays unchanged.
    if (int(T(digitos).size()) > maximo)
        throw EFscBoleto("Tamanho Máximo do Nosso Número é: " + std::to_string(maximo));
    fNossoNumero = Z(digitos, maximo);
}

// Turns the account's charge settings into amounts and dates on this title. Due date and document
// value must be set beforehand, as the results are computed once here and do not follow later
// changes. For example, 3% a month on 1000.00 gives 3 / 30 / 100 * 1000 = 1.00 per day.
void TFscTitulo::AplicarEncargosConta(const TFscEncargosConta& e)
{
    // The monthly interest percentage as an amount per day, unrounded.
    ValorMoraJuros = e.JurosMes.toDouble() / 30.0 / 100.0 * ValorDocumento().toDouble();
    CodigoMoraJuros = TFscCodigoJuros::cjValorDia;
    ValorDesconto = e.DescontoMes;
    // At least one day is used: with DiasJuros 0, interest and fine start the day after the due
    // date. The discount below likewise ends at least one day before it.
    DataMoraJuros = DataMulta = Vencimento() + std::max(1, e.DiasJuros);
    DataDesconto = Vencimento() - std::max(1, e.DiasDesconto);
    // The discount type counts only when the discount is above zero; a zero discount or another
    // type code means no discount.
    if (ValorDesconto > Currency() && e.TipoDesconto == 0)
        TipoDesconto = TFscTipoDesconto::tdPercentualSobreValorNominalDiaCorrido;
    else if (ValorDesconto > Currency() && e.TipoDesconto == 1)
        TipoDesconto = TFscTipoDesconto::tdPercentualAteDataInformada;
    else
        TipoDesconto = TFscTipoDesconto::tdNaoConcederDesconto;
    PercentualMulta = e.Multa.toDouble();
}

void TFscTitulo::setCarteira(const std::string& valor)
{
    if (valor == fCarteira) return;
    fCarteira = valor;
    auto n = qv::parseInt32(T(valor));
    if (n && *n > 0) fCarteira = Z(std::to_string(*n), fpBoleto->Banco().TamanhoCarteira());
}

// Rounds to whole cents on entry: 10.125 becomes 10.12 and 10.135 becomes 10.14.
void TFscTitulo::setValorDocumento(Currency valor)
{
    // ABNT NBR 5891: above a half up, below down, exactly a half to an even last digit.
    fValorDocumento = qv::Decimal::of(valor).centsTiesToEven();
}

void TFscTitulo::setDiasDeProtesto(int dias)
{
    if (dias == fDiasDeProtesto) return;
    fDiasDeProtesto = dias;
    // Clearing the date makes recalcular derive it from the new day count; with the old date left
    // in place, the count just set would be overwritten.
    fDataProtesto = 0;
    recalcularProtesto();
}

// Only stores the date. The day count is brought in line the next time recalcularProtesto runs,
// for instance when the due date changes.
void TFscTitulo::setDataProtesto(TDateTime data) { fDataProtesto = data; }

void TFscTitulo::setDiasDeNegativacao(int dias)
{
    if (dias == fDiasDeNegativacao) return;
    fDiasDeNegativacao = dias;
    // Cleared for the same reason as the protest date in setDiasDeProtesto.
    fDataNegativacao = 0;
    recalcularNegativacao();
}

void TFscTitulo::setDataNegativacao(TDateTime data) { fDataNegativacao = data; }

namespace {

// Monday to Friday count as working days; holidays are not taken into account.
bool diaUtil(TDateTime d)
{
    const int dow = qv::dayOfWeek(d);  // 1 = Sunday ... 7 = Saturday
    return dow >= 2 && dow <= 6;
}

// Weekdays after `inicio` up to and including `fim`.
int diasUteisEntre(TDateTime inicio, TDateTime fim)
{
    // Dropping the time of day makes the loop count whole dates. From a Friday to the next Monday
    // the result is 1, and an end on or before the start gives 0.
    int64_t a = int64_t(std::trunc(inicio)), b = int64_t(std::trunc(fim));
    int n = 0;
    for (int64_t d = a + 1; d <= b; ++d)
        if (diaUtil(TDateTime(d))) ++n;
    return n;
}

// The counterpart of diasUteisEntre: a Friday plus 1 gives Monday. With zero days the start date
// comes back, even if it falls on a weekend.
TDateTime somarDiasUteis(TDateTime inicio, int dias)
{
    TDateTime d = std::trunc(inicio);
    while (dias > 0) {
        d += 1;
        if (diaUtil(d)) --dias;
    }
    return d;
}

// Keeps a day count and a date in step, with the date taking precedence when both are set. With a
// Friday due date and 3 days, calendar days give Monday and working days give Wednesday. The day
// type is read at this moment, so it should be set before the days or the due date.
void recalcular(TDateTime vencimento, TFscTipoDiasIntrucao tipo, int& dias, TDateTime& data)
{
    // Without a due date nothing can be derived; both values wait until setVencimento calls again.
    if (vencimento <= 0) return;
    if (data != 0) {
        dias = tipo == TFscTipoDiasIntrucao::diUteis
                   ? diasUteisEntre(vencimento, data)
                   : int(std::llabs(int64_t(std::trunc(data)) - int64_t(std::trunc(vencimento))));
    } else if (dias > 0) {
        data = tipo == TFscTipoDiasIntrucao::diUteis ? somarDiasUteis(vencimento, dias)
                                                     : std::trunc(vencimento) + dias;
    }
}

} // namespace

void TFscTitulo::recalcularProtesto()
{
    recalcular(fVencimento, TipoDiasProtesto, fDiasDeProtesto, fDataProtesto);
}

void TFscTitulo::recalcularNegativacao()
{
    recalcular(fVencimento, TipoDiasNegativacao, fDiasDeNegativacao, fDataNegativacao);
}

std::string TFscTitulo::GerarPDF()
{
    if (!fpBoleto->FscBoletoFC()) throw EFscBoleto("Nenhum componente \"FscBoletoFC\" associado");
    // The printer works by position, so the title looks itself up by address. A title that is not
    // in its boleto's list cannot be printed.
    const int indice = fpBoleto->ListadeBoletos.IndexOf(this);
    if (fpBoleto->ListadeBoletos.Count() == 0 || indice < 0)
        throw EFscBoleto("Nenhum Título encontrado na Lista de Boletos");
    return fpBoleto->GerarPDF(indice);
}

// ---------------------------------------------------------------------------------------------
// Bank facade

TFscBanco::TFscBanco(TFscBoleto* AOwner) : fpBoleto(AOwner)
{
    if (!AOwner) throw EFscBoleto("Aowner deve ser do tipo TFscBoleto");
    // Starts with the base rules object, so the forwarding methods have a target before
    // setTipoCobranca picks a bank.
    fBancoClass = std::make_unique<TFscBancoClass>(this);
}

TFscBanco::~TFscBanco() = default;

void TFscBanco::setTipoCobranca(TFscTipoCobranca tipo)
{
    if (tipo == fTipoCobranca) return;
    // A payment place that is still the old bank's default gives way to the new bank's.
    if (fLocalPagamento == fBancoClass->GetLocalPagamento()) fLocalPagamento.clear();
    // Only now may the old rules object go, as the comparison above still needs its default.
    fBancoClass.reset();
    fBancoClass = CriarBancoClass(tipo, this);
    fTipoCobranca = tipo;
    // Called last, so the handler sees the new type and the new rules object.
    if (fpBoleto->OnQuandoAlterarBanco) fpBoleto->OnQuandoAlterarBanco(*this);
}

std::string TFscBanco::LocalPagamento()
{
    // The default is fetched on first use and then kept, which is why setTipoCobranca has to clear
    // it on a change of bank.
    if (fLocalPagamento.empty()) fLocalPagamento = fBancoClass->GetLocalPagamento();
    return fLocalPagamento;
}

void TFscBanco::setLocalPagamento(const std::string& valor)
{
    // Strips trailing blanks and control characters; a text of blanks alone becomes empty and
    // brings the bank's default back on the next read. The cast matters: with a signed char, bytes
    // of accented letters are negative and would be stripped too.
    size_t e = valor.size();
    while (e > 0 && static_cast<unsigned char>(valor[e - 1]) <= ' ') --e;
    fLocalPagamento = valor.substr(0, e);
}

std::string TFscBanco::DigitoTexto() const
{
    const int d = fBancoClass->Digito();
    // A check digit of 10 does not fit in one character and is shown as X.
    return d == 10 ? "X" : std::to_string(d);
}

std::string TFscBanco::CalcularDigitoVerificador(TFscTitulo& Titulo)
{
    return fBancoClass->CalcularDigitoVerificador(Titulo);
}

int TFscBanco::CalcularTamMaximoNossoNumero(const std::string& Carteira, const std::string& NossoNumero,
                                            const std::string& Convenio)
{
    return fBancoClass->CalcularTamMaximoNossoNumero(Carteira, NossoNumero, Convenio);
}

std::string TFscBanco::MontarCampoCarteira(TFscTitulo& Titulo) { return fBancoClass->MontarCampoCarteira(Titulo); }

std::string TFscBanco::MontarCampoNossoNumero(TFscTitulo& Titulo)
{
    return fBancoClass->MontarCampoNossoNumero(Titulo);
}

std::string TFscBanco::MontarCampoCodigoCedente(TFscTitulo& Titulo)
{
    return fBancoClass->MontarCampoCodigoCedente(Titulo);
}

void TFscBanco::ValidarCodigoBarras(const std::string& CodigoBarras) const
{
    const std::string prefixo = "Código de barras inválido (" + fBancoClass->Nome() + "): ";
    bool soDigitos = !CodigoBarras.empty();
    for (char c : CodigoBarras)
        if (c < '0' || c > '9') soDigitos = false;
    // Length is tested first because the steps below rely on fixed positions. It also catches an
    // empty code, before the message about digits.
    if (CodigoBarras.size() != 44)
        throw EFscBoleto(prefixo + "tem " + std::to_string(CodigoBarras.size()) +
                         " caracteres em vez de 44. Confira agência, conta, carteira, código do cedente, "
                         "operação e nosso número do título.");
    if (!soDigitos)
        throw EFscBoleto(prefixo + "contém caracteres que não são dígitos (\"" + CodigoBarras + "\").");
    // The general check digit: module 11, weights 2 to 9 over the other 43 digits; remainders
    // 0, 1 and 10 give 1.
    const std::string outros = CodigoBarras.substr(0, 4) + CodigoBarras.substr(5);
    TFscCalcDigito calc;
    calc.Documento = outros;
    calc.Calcular();
    // A result of 7 expects '7', while 0 or anything above 9 expects '1', so the digit is never 0.
    const char esperado = (calc.DigitoFinal >= 1 && calc.DigitoFinal <= 9) ? char('0' + calc.DigitoFinal) : '1';
    if (CodigoBarras[4] != esperado)
        throw EFscBoleto(prefixo + "o dígito verificador geral é " + std::string(1, CodigoBarras[4]) +
                         " e deveria ser " + std::string(1, esperado) + ".");
}

std::string TFscBanco::MontarCodigoBarras(TFscTitulo& Titulo)
{
    std::string codigo = fBancoClass->MontarCodigoBarras(Titulo);
    // Checks the assembled code, so one with a wrong length or check digit throws here instead of
    // reaching the caller.
    ValidarCodigoBarras(codigo);
    return codigo;
}

std::string TFscBanco::MontarLinhaDigitavel(const std::string& CodigoBarras, TFscTitulo& Titulo)
{
    // The code comes from the caller and may not stem from MontarCodigoBarras, so it is checked
    // again.
    ValidarCodigoBarras(CodigoBarras);
    return fBancoClass->MontarLinhaDigitavel(CodigoBarras, Titulo);
}

// ---------------------------------------------------------------------------------------------
// Printer link

TFscBoletoFCClass::~TFscBoletoFCClass()
{
    // Boleto and printer hold plain pointers to each other. Whichever is destroyed first clears
    // the other's pointer, so none is left dangling.
    if (fpBoleto && fpBoleto->fpBoletoFC == this) fpBoleto->fpBoletoFC = nullptr;
}

void TFscBoletoFCClass::setFscBoleto(TFscBoleto* boleto)
{
    if (boleto == fpBoleto) return;
    if (boleto) {
        // Attaching is left to the boleto, which updates both ends and releases earlier partners.
        // Only detaching is handled below.
        boleto->setFscBoletoFC(this);
        return;
    }
    if (fpBoleto && fpBoleto->fpBoletoFC == this) fpBoleto->fpBoletoFC = nullptr;
    fpBoleto = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Title list

int TListadeBoletos::Add(std::unique_ptr<TFscTitulo> titulo)
{
    // The list takes ownership. Titles are held by pointer, so references to them stay valid as
    // the list grows.
    fItens.push_back(std::move(titulo));
    return int(fItens.size()) - 1;
}

TFscTitulo& TListadeBoletos::GetObject(int indice) const
{
    if (indice < 0 || indice >= int(fItens.size()))
        throw std::out_of_range("Índice da lista fora dos limites (" + std::to_string(indice) + ")");
    return *fItens[size_t(indice)];
}

// Compares addresses, not contents, and returns -1 when the title is absent.
int TListadeBoletos::IndexOf(const TFscTitulo* titulo) const
{
    for (size_t i = 0; i < fItens.size(); ++i)
        if (fItens[i].get() == titulo) return int(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Boleto

TFscBoleto::TFscBoleto()
    : fBanco(std::make_unique<TFscBanco>(this)), fCedente(std::make_unique<TFscCedente>(this))
{
}

TFscBoleto::~TFscBoleto()
{
    if (fpBoletoFC && fpBoletoFC->fpBoleto == this) fpBoletoFC->fpBoleto = nullptr;
    // Titles point back to this boleto, so they are destroyed here, while its bank and beneficiary
    // still exist.
    ListadeBoletos.Clear();
}

void TFscBoleto::setFscBoletoFC(TFscBoletoFCClass* printer)
{
    if (printer == fpBoletoFC) return;
    // The old printer is released first. Then, if the new one served another boleto, that boleto
    // loses it, which keeps the link one to one.
    if (fpBoletoFC && fpBoletoFC->fpBoleto == this) fpBoletoFC->fpBoleto = nullptr;
    fpBoletoFC = printer;
    if (printer) {
        if (printer->fpBoleto && printer->fpBoleto != this) printer->fpBoleto->fpBoletoFC = nullptr;
        printer->fpBoleto = this;
    }
}

// Maps a bank number to its charge type and throws for a number not listed. The wallet matters for
// 637 and 643 only, where one bank number covers several layouts.
TFscTipoCobranca TFscBoleto::GetTipoCobranca(int NumeroBanco, const std::string& Carteira)
{
    using K = TFscTipoCobranca;
    switch (NumeroBanco) {
    case 1: return K::cobBancoDoBrasil;
    case 3: return K::cobBancoDaAmazonia;
    case 4: return K::cobBancoDoNordeste;
    case 8: case 33: case 353: return K::cobSantander;
    case 21: return K::cobBanestes;
    case 25: return K::cobBancoAlfa;
    case 41: return K::cobBanrisul;
    case 47: return K::cobBanese;
    case 70: return K::cobBRB;
    case 77: return K::cobBancoInter;
    case 84: return K::cobUniprimeNortePR;
    case 85: return K::cobBancoCECRED;
    case 89: return K::cobBancoCredisan;
    case 91: return K::cobUnicredRS;
    case 97: return K::cobCrediSIS;
    case 99: return K::cobUniprime;
    case 104: return K::cobCaixaEconomica;
    case 107: return K::cobBancoBocomBBM;
    case 133: return K::cobBancoCresol;
    case 136: return K::cobUnicredES;
    case 174: return K::cobBancoPefisa;
    case 208: return K::cobBTGPactual;
    case 212: return K::cobBancoOriginal;
    case 218: return K::cobBS2;
    case 224: return K::cobBancoFibra;
    case 237: return K::cobBradesco;
    case 246: return K::cobBancoABCBrasil;
    case 274: return K::cobMoneyPlus;
    case 310: return K::cobBancoVortx;
    case 322: return K::cobBancoSulcredi;
    case 329: return K::cobBancoQITechSCD;
    case 336: return K::cobBancoC6;
    case 341: return K::cobItau;
    case 389: return K::cobBancoMercantil;
    case 399: return K::cobHSBC;
    case 403: return K::cobBancoCora;
    case 422: return K::cobBancoSafra;
    case 457: return K::cobBancoUY3;
    case 461: return K::cobBancoAsaas;
    case 604: return K::cobBancoIndustrialBrasil;
    case 633: return K::cobBancoRendimento;
    case 637: {
        // Wallet 109 selects the Itau variant and 121 the bank's own; any other number, such as 5,
        // falls to the Santander variant.
        const int c = std::stoi(Is(Carteira));
        if (c == 109) return K::cobBancoSofisaItau;
        if (c == 121) return K::cobBancoSofisa;
        return K::cobBancoSofisaSantander;
    }
    case 643: return std::stoi(Is(Carteira)) == 9 ? K::cobBancoPineBradesco : K::cobBancoPine;
    case 655: return K::cobBancoVotorantim;
    case 707: return K::cobDaycoval;
    case 745: return K::cobCitiBank;
    case 748: return K::cobSicred;
    case 756: return K::cobBancoob;
    default:
        throw EFscBoleto("Erro ao configurar o tipo de cobrança.\r\nNúmero do Banco inválido: " +
                         std::to_string(NumeroBanco));
    }
}

TFscTitulo& TFscBoleto::CriarTituloNaLista()
{
    const int i = ListadeBoletos.Add(std::make_unique<TFscTitulo>(this));
    return ListadeBoletos.GetObject(i);
}

// The bank object decides what is required. Results are not looked at here, so a check can stop
// the printing only by throwing.
void TFscBoleto::ChecarDadosObrigatorios()
{
    TFscBancoClass& b = fBanco->BancoClass();
    b.EhObrigatorioNomeBeneficiario();
    b.EhObrigatorioConta();
    b.EhObrigatorioContaDV();
    b.EhObrigatorioAgencia();
    b.EhObrigatorioAgenciaDV();
}

std::string TFscBoleto::GerarPDF(int indice)
{
    // Tested here as well as in the title's GerarPDF, since this method can be called directly
    // with an index.
    if (!fpBoletoFC) throw EFscBoleto("Nenhum componente \"FscBoletoFC\" associado");
    ChecarDadosObrigatorios();
    return fpBoletoFC->GerarPDF(indice);
}

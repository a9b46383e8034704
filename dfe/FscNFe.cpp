#include "FscNFe.h"
#include "decimal.h"

#include <FscDFeUtil.h>
#include <hash.h>
#include <text.h>

#include <cmath>

namespace nfe {

namespace {

std::string DoisDigitos(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Two decimals with a point, rounded half away from zero.
std::string Valor2(Currency v)
{
    const int64_t raw = qv::roundCents(v).raw() / 100;
    const bool neg = raw < 0;
    const uint64_t centavos = neg ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    std::string s = std::to_string(centavos / 100) + "." + DoisDigitos(int(centavos % 100));
    return neg && centavos ? "-" + s : s;
}

std::string Hex(std::string_view s, bool minusculas)
{
    std::string h = qv::toHex(s, true);
    if (minusculas)
        for (char& c : h)
            if (c >= 'A' && c <= 'F') c = char(c + 32);
    return h;
}

bool HexMinusculo(int cUF) { return cUF == 35 || cUF == 41 || cUF == 50; }

std::string LetrasDigitosMaiusculas(std::string_view s)
{
    std::string r;
    for (char c : s) {
        if (c >= 'a' && c <= 'z') r += char(c - 32);
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) r += c;
    }
    return r;
}

std::string PadZeros(std::string s, size_t n)
{
    if (s.size() >= n) return s.substr(0, n);
    return std::string(n - s.size(), '0') + s;
}

int NumeroIdCSC(const std::string& id)
{
    std::string t = qv::trim(id);
    if (t.empty() || t.size() > 9) return 0;
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

std::string CUFtoUF(int cUF)
{
    for (const auto& u : dfe::TabelaUF)
        if (u.Codigo == cUF) return std::string(u.Sigla);
    return std::to_string(cUF);
}

int CalcularDigitoContingencia(std::string_view texto, bool& tamanhoOk)
{
    std::string k = dfe::FiltrarChaveNumerica(texto);
    tamanhoOk = k.size() == 35;
    long soma = 0;
    int peso = 2;
    for (size_t i = k.size(); i-- > 0;) {
        char c = k[i];
        if (c >= 'a' && c <= 'z') c = char(c - 32);
        soma += long(static_cast<unsigned char>(c) - 48) * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    long resto = ((soma % 11) + 11) % 11;
    return resto <= 1 ? 0 : int(11 - resto);
}

int CalcularDigitoChaveAcesso(std::string_view chave43)
{
    bool ok = false;
    return CalcularDigitoContingencia(chave43, ok);
}

// ---------------------------------------------------------------------- IFscNFeDANFE

IFscNFeDANFE::~IFscNFeDANFE()
{
    if (FFscNFe) FFscNFe->Notification(this);
}

// -------------------------------------------------------------------------- TFscNFe

TFscNFe::TFscNFe() : dfe::TFscDFe(Adiado{})
{
    Inicializar();
    FNotasFiscais = std::make_unique<TNotasFiscais>(*this);
    FEventoNFe = std::make_unique<TEventoNFe>();
    FInutNFe = std::make_unique<TinutDFe>();
}

TFscNFe::~TFscNFe()
{
    FNotasFiscais.reset();
    FEventoNFe.reset();
    FInutNFe.reset();
    AtribuirDANFE(nullptr);
}

std::unique_ptr<dfe::TConfiguracoes> TFscNFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoesNFe>(this); }

void TFscNFe::AtribuirDANFE(IFscNFeDANFE* Value)
{
    if (Value == FDANFE) return;
    IFscNFeDANFE* antigo = FDANFE;
    FDANFE = Value;
    if (antigo && antigo->FFscNFe) antigo->FFscNFe = nullptr;
    if (Value) {
        if (Value->FFscNFe && Value->FFscNFe != this) Value->FFscNFe->AtribuirDANFE(nullptr);
        Value->FFscNFe = this;
    }
}

void TFscNFe::Notification(IFscNFeDANFE* AComponent)
{
    if (FDANFE && AComponent == FDANFE) {
        FDANFE->FFscNFe = nullptr;
        FDANFE = nullptr;
    }
}

void TFscNFe::SetStatus(TStatusFscNFe s)
{
    if (s == FStatus) return;
    FStatus = s;
    if (OnStatusChange) OnStatusChange(*this);
}

std::string TFscNFe::GetNomeModeloDFe() { return NomearModeloDF(Configuracoes().Geral().ModeloDF()); }

std::string TFscNFe::GetNameSpaceURI() { return "http://www.portalfiscal.inf.br/nfe"; }

std::string TFscNFe::ObterNomeSchema(const std::string& NomeServico)
{
    bool ok = false;
    TLayOut lay = DecodificarLayOut(ok, NomeServico);
    if (!ok) return {};
    return NomearSchemaNFe(ConverterLayOutEmSchema(lay));
}

void TFscNFe::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                          const std::vector<std::string>* sMensagem, const std::vector<std::string>* sCC,
                          const std::vector<std::string>* Anexos, const std::string* StreamNFe,
                          const std::string& NomeArq, const std::vector<std::string>* sReplyTo,
                          const std::vector<std::string>* sBCC)
{
    SetStatus(TStatusFscNFe::stNFeEmail);
    try {
        dfe::TFscDFe::EnviarEmail(sPara, sAssunto, sMensagem, sCC, Anexos, StreamNFe, NomeArq, sReplyTo, sBCC);
    } catch (...) {
        SetStatus(TStatusFscNFe::stIdle);
        throw;
    }
    SetStatus(TStatusFscNFe::stIdle);
}

bool TFscNFe::CstatConfirmada(int v) { return v == 100 || v == 120 || v == 150; }
bool TFscNFe::CstatProcessado(int v) { return v == 100 || v == 120 || v == 150; }
bool TFscNFe::CstatCancelada(int v) { return v == 101 || v == 135 || v == 151 || v == 155; }

bool TFscNFe::EhAutorizacao(TVersaoDF AVersao, TModeloDF AModelo, int AUFCodigo)
{
    if (AModelo == TModeloDF::moNFCe && AVersao == TVersaoDF::ve310) return AUFCodigo != 13;
    return AVersao >= TVersaoDF::ve310;
}

TSchemaNFe TFscNFe::IdentificaSchema(const std::string& AXML)
{
    if (AXML.find("<infNFe") != std::string::npos) return TSchemaNFe::schNfe;
    if (AXML.find("<infCanc") != std::string::npos) return TSchemaNFe::schcancNFe;
    if (AXML.find("<infInut") != std::string::npos) return TSchemaNFe::schInutNFe;
    if (AXML.find("<infEvento") == std::string::npos) return TSchemaNFe::schNfe;
    std::string tp;
    size_t i = AXML.find("<tpEvento>");
    if (i != std::string::npos) {
        i += 10;
        size_t f = AXML.find("</tpEvento>", i);
        if (f != std::string::npos) tp = qv::trim(std::string_view(AXML).substr(i, f - i));
    }
    if (tp == "110111") return TSchemaNFe::schEnvEventoCancNFe;
    if (tp == "210200" || tp == "210210" || tp == "210220" || tp == "210240") return TSchemaNFe::schEnvConfRecebto;
    if (tp == "110140") return TSchemaNFe::schEnvEPEC;
    return TSchemaNFe::schEnvCCe;
}

std::string TFscNFe::GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico)
{
    std::string schema = ObterNomeSchema(CodificarLayOut(ALayOut));
    if (schema.empty()) return {};
    double v = VersaoServico;
    return LocalizarArquivoSchema(schema, v);
}

std::string TFscNFe::GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico)
{
    if (VersaoServico == 0) return {};
    std::string r = dfe::PathComBarra(Configuracoes().Arquivos().PathSchemas());
    r += CodificarSchemaEvento(ASchemaEventoNFe);
    if (ASchemaEventoNFe == TSchemaNFe::schEnvEPEC) r += GetNomeModeloDFe();
    return r + "_v" + dfe::FormatarVersao(VersaoServico) + ".xsd";
}

std::string TFscNFe::LerVersaoDeParams(TLayOut LayOutServico)
{
    double v = dfe::TFscDFe::LerVersaoDeParams(GetNomeModeloDFe(), Configuracoes().WebServices().UF(),
                                               Configuracoes().WebServices().Ambiente, CodificarLayOut(LayOutServico),
                                               ConverterVersaoDFEmNumero(Configuracoes().Geral().VersaoDF()));
    return dfe::FormatarVersao(v);
}

void TFscNFe::LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL, std::string& Servico,
                                 std::string& SoapAction)
{
    std::string uf = Configuracoes().WebServices().UF();
    if (Configuracoes().Geral().FormaEmissao == dfe::TFscTipoEmissao::teSVCAN) uf = "SVC-AN";
    else if (Configuracoes().Geral().FormaEmissao == dfe::TFscTipoEmissao::teSVCRS) uf = "SVC-RS";
    Versao = ConverterVersaoDFEmNumero(Configuracoes().Geral().VersaoDF());
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    dfe::TFscDFe::LerServicoDeParams(GetNomeModeloDFe(), uf, Configuracoes().WebServices().Ambiente,
                                     CodificarLayOut(LayOutServico), Versao, URL, Servico, SoapAction);
}

// ------------------------------------------------------------------------ QR code

TVersaoQrCode TFscNFe::AjustarVersaoQRCode(TVersaoQrCode AVersaoQRCode, TVersaoDF AVersaoXML)
{
    if (AVersaoXML <= TVersaoDF::ve310) return TVersaoQrCode::veqr000;
    if (AVersaoQRCode == TVersaoQrCode::veqr000 || AVersaoQRCode == TVersaoQrCode::veqr100)
        return TVersaoQrCode::veqr100;
    return AVersaoQRCode;
}

std::string TFscNFe::MomentoHex(TDateTime dh, int cUF)
{
    qv::DateParts d = qv::decodeDate(dh);
    qv::TimeParts h = qv::decodeTime(dh);
    std::string ano = std::to_string(d.year);
    while (ano.size() < 4) ano = "0" + ano;
    std::string texto = ano + "-" + DoisDigitos(d.month) + "-" + DoisDigitos(d.day) + "T" + DoisDigitos(h.hour) + ":" +
                        DoisDigitos(h.minute) + ":" + DoisDigitos(h.second) +
                        Configuracoes().WebServices().TimeZoneConf.Deslocamento(dh, CUFtoUF(cUF));
    return Hex(texto, HexMinusculo(cUF));
}

std::string TFscNFe::CSCOuSubstituto(const std::string& chave, const std::string& token)
{
    const std::string& csc = Configuracoes().Geral().CSC();
    if (!csc.empty()) return csc;
    auto parte = [](const std::string& s, size_t de, size_t n) { return de < s.size() ? s.substr(de, n) : std::string(); };
    return parte(chave, 6, 8) + Configuracoes().Geral().ConstanteCSCSubstituto + parte(chave, 2, 2) + parte(token, 2, 4);
}

static std::string Destinatario(const TNFe& n)
{
    return qv::trim(!n.Dest.idEstrangeiro.empty() ? n.Dest.idEstrangeiro : LetrasDigitosMaiusculas(n.Dest.CNPJCPF));
}

std::string TFscNFe::MontarURLQRCodeV1(const TNFe& n, const std::string& base)
{
    std::string chave = dfe::FiltrarChaveNumerica(n.infNFe.ID);
    std::string token = PadZeros(std::to_string(NumeroIdCSC(Configuracoes().Geral().IdCSC())), 6);
    std::string dest = Destinatario(n);
    std::string p = "chNFe=" + chave + "&nVersao=100&tpAmb=" + dfe::CodificarTipoAmbiente(n.Ide.tpAmb);
    if (!dest.empty()) p += "&cDest=" + dest;
    p += "&dhEmi=" + MomentoHex(n.Ide.dEmi, n.Ide.cUF) + "&vNF=" + Valor2(n.Total.ICMSTot.vNF) +
         "&vICMS=" + Valor2(n.Total.ICMSTot.vICMS) + "&digVal=" + Hex(n.signature.DigestValue, HexMinusculo(n.Ide.cUF)) +
         "&cIdToken=";
    std::string hash = qv::toHex(qv::digest(qv::HashAlgorithm::Sha1, p + token + CSCOuSubstituto(chave, token)), true);
    return base + (base.find('?') == std::string::npos ? "?" : "&") + p + token + "&cHashQRCode=" + hash;
}

std::string TFscNFe::MontarURLQRCodeV2(const TNFe& n, const std::string& base)
{
    std::string chave = dfe::FiltrarChaveNumerica(n.infNFe.ID);
    std::string token = std::to_string(NumeroIdCSC(Configuracoes().Geral().IdCSC()));
    std::string p = chave + "|2|" + dfe::CodificarTipoAmbiente(n.Ide.tpAmb) + "|";
    if (dfe::ExtrairTipoEmissaoChaveAcesso(chave) == 9)
        p += DoisDigitos(qv::decodeDate(n.Ide.dEmi).day) + "|" + Valor2(n.Total.ICMSTot.vNF) + "|" +
             Hex(n.signature.DigestValue, HexMinusculo(n.Ide.cUF)) + "|";
    std::string hash = qv::toHex(qv::digest(qv::HashAlgorithm::Sha1, p + token + CSCOuSubstituto(chave, token)), true);
    return base + (base.find("?p=") == std::string::npos ? "?p=" : "") + p + token + "|" + hash;
}

std::string TFscNFe::MontarURLQRCodeV3(const TNFe& n, const std::string& base)
{
    std::string chave = dfe::FiltrarChaveNumerica(n.infNFe.ID);
    std::string p = chave + "|3|" + dfe::CodificarTipoAmbiente(n.Ide.tpAmb);
    if (dfe::ExtrairTipoEmissaoChaveAcesso(chave) == 9) {
        std::string doc = LetrasDigitosMaiusculas(n.Dest.CNPJCPF);
        std::string tipo;
        if (!n.Dest.idEstrangeiro.empty()) tipo = "3";
        if (doc.size() == 11) tipo = "2";
        if (doc.size() == 14) tipo = "1";
        p += "|" + DoisDigitos(qv::decodeDate(n.Ide.dEmi).day) + "|" + Valor2(n.Total.ICMSTot.vNF) + "|" + tipo + "|" +
             Destinatario(n);
        std::string assinatura =
            qv::trim(SSL().CalcHash(p, dfe::TSSLDgst::dgstSHA1, dfe::TSSLHashOutput::outBase64, true));
        p += "|" + assinatura;
    }
    return base + (base.find("?p=") == std::string::npos ? "?p=" : "") + p;
}

std::string TFscNFe::GetURLQRCode(const TNFe& n)
{
    const bool nfe55 = n.Ide.modelo == 55;
    TVersaoQrCode versao = TVersaoQrCode::veqr300;
    if (!nfe55) {
        bool ok = false;
        versao = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, ConverterNumeroEmVersaoDF(ok, n.infNFe.Versao));
    }
    double numero = versao == TVersaoQrCode::veqr200 ? 2 : versao == TVersaoQrCode::veqr300 ? 3 : 1;
    std::string base = LerURLDeParams(nfe55 ? "NFe" : "NFCe", CUFtoUF(n.Ide.cUF), n.Ide.tpAmb, "URL-QRCode", numero);
    if (versao == TVersaoQrCode::veqr300) return MontarURLQRCodeV3(n, base);
    if (versao == TVersaoQrCode::veqr200) return MontarURLQRCodeV2(n, base);
    return MontarURLQRCodeV1(n, base);
}

std::string TFscNFe::GetURLQRCode(int CUF, dfe::TFscTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                                  const std::string& Destinatario, TDateTime DataHoraEmissao, Currency ValorTotalNF,
                                  Currency ValorTotalICMS, const std::string& DigestValue, double Versao)
{
    bool ok = false;
    TVersaoQrCode versao = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, ConverterNumeroEmVersaoDF(ok, Versao));
    std::string base = LerURLDeParams("NFCe", CUFtoUF(CUF), TipoAmbiente, "URL-QRCode",
                                      ConverterVersaoQrCodeEmNumero(versao));
    std::string chave = dfe::FiltrarChaveNumerica(AChaveNFe);
    std::string amb = dfe::CodificarTipoAmbiente(TipoAmbiente);
    bool minusc = HexMinusculo(CUF);
    if (versao < TVersaoQrCode::veqr200) {
        std::string token = PadZeros(std::to_string(NumeroIdCSC(Configuracoes().Geral().IdCSC())), 6);
        std::string dest = qv::trim(Destinatario);
        std::string p = "chNFe=" + chave + "&nVersao=100&tpAmb=" + amb;
        if (!dest.empty()) p += "&cDest=" + dest;
        p += "&dhEmi=" + MomentoHex(DataHoraEmissao, CUF) + "&vNF=" + Valor2(ValorTotalNF) +
             "&vICMS=" + Valor2(ValorTotalICMS) + "&digVal=" + Hex(DigestValue, minusc) + "&cIdToken=";
        std::string hash = qv::toHex(qv::digest(qv::HashAlgorithm::Sha1, p + token + CSCOuSubstituto(chave, token)), true);
        return base + (base.find('?') == std::string::npos ? "?" : "&") + p + token + "&cHashQRCode=" + hash;
    }
    std::string token = std::to_string(NumeroIdCSC(Configuracoes().Geral().IdCSC()));
    std::string p = chave + "|" + CodificarVersaoQrCode(versao) + "|" + amb + "|";
    if (dfe::ExtrairTipoEmissaoChaveAcesso(chave) == 9)
        p += DoisDigitos(qv::decodeDate(DataHoraEmissao).day) + "|" + Valor2(ValorTotalNF) + "|" + Hex(DigestValue, minusc) + "|";
    std::string hash = qv::toHex(qv::digest(qv::HashAlgorithm::Sha1, p + token + CSCOuSubstituto(chave, token)), true);
    return base + (base.find("?p=") == std::string::npos ? "?p=" : "") + p + token + "|" + hash;
}

std::string TFscNFe::GetURLConsultaNFCe(int CUF, dfe::TFscTipoAmbiente TipoAmbiente, double Versao)
{
    return GetURLConsultaNFCe(CUF, TipoAmbiente, Versao, Configuracoes().Geral().ModeloDF() == TModeloDF::moNFCe ? 65 : 55);
}

std::string TFscNFe::GetURLConsultaNFCe(int CUF, dfe::TFscTipoAmbiente TipoAmbiente, double Versao, int Modelo)
{
    bool ok = false;
    TVersaoQrCode versao = AjustarVersaoQRCode(Configuracoes().Geral().VersaoQRCode, ConverterNumeroEmVersaoDF(ok, Versao));
    double numero = ConverterVersaoQrCodeEmNumero(versao);
    if (Modelo == 65)
        return LerURLDeParams("NFCe", CUFtoUF(CUF), TipoAmbiente, "URL-ConsultaNFCe", numero);
    return LerURLDeParams("NFe", CUFtoUF(CUF), TipoAmbiente, "URL-ConsultaNFe", numero);
}

std::string TFscNFe::GerarChaveContingencia(const TNFe& n)
{
    const bool exterior = n.Dest.EnderDest.UF == "EX";
    std::string k;
    if (exterior) {
        k = "99";
    } else {
        int cMun = n.Ide.tpNF == TTipoNFe::tnSaida ? n.Dest.EnderDest.cMun : n.Emit.EnderEmit.cMun;
        k = std::to_string(cMun).substr(0, 2);
    }
    using dfe::TFscTipoEmissao;
    TFscTipoEmissao te = n.Ide.tpEmis;
    bool contingencia = te == TFscTipoEmissao::teContingencia || te == TFscTipoEmissao::teFSDA ||
                        te == TFscTipoEmissao::teSVCAN || te == TFscTipoEmissao::teSVCRS;
    k += contingencia ? dfe::CodificarTipoEmissao(te) : "0";
    k += exterior ? std::string(14, '0') : PadZeros(qv::trim(n.Dest.CNPJCPF), 14);
    // Cents, half to even.
    const int64_t cent = qv::Decimal::of(n.Total.ICMSTot.vNF).centsTiesToEven().raw() / 100;
    k += PadZeros(std::to_string(cent), 14);
    k += n.Total.ICMSTot.vICMS != Currency() ? "1" : "2";
    k += n.Total.ICMSTot.vST != Currency() ? "1" : "2";
    k += DoisDigitos(qv::decodeDate(n.Ide.dEmi).day);
    bool ok = false;
    k += std::to_string(CalcularDigitoContingencia(k, ok));
    return k;
}

// ------------------------------------------------------------------ print forwarders
// The event and voiding printouts take no document: the print component works from this
// component's EventoNFe (reached through its FscNFe link).

void TFscNFe::ImprimirEvento()
{
    if (!FDANFE) return GerarException("Componente DANFE não associado.");
    FDANFE->ImprimirEVENTO(nullptr);
}

void TFscNFe::ImprimirEventoPDF()
{
    if (!FDANFE) return GerarException("Componente DANFE não associado.");
    FDANFE->ImprimirEVENTOPDF(nullptr);
}

void TFscNFe::ImprimirInutilizacao()
{
    if (!FDANFE) return GerarException("Componente DANFE não associado.");
    FDANFE->ImprimirINUTILIZACAO(nullptr);
}

void TFscNFe::ImprimirInutilizacaoPDF()
{
    if (!FDANFE) return GerarException("Componente DANFE não associado.");
    FDANFE->ImprimirINUTILIZACAOPDF(nullptr);
}

} // namespace nfe

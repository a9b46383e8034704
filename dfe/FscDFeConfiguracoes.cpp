#include "FscDFeConfiguracoes.h"

#include "FscDFe.h"
#include "FscNFeServicos.h"

#include <atomic_file.h>
#include <base64.h>
#include <encoding.h>
#include <paths.h>
#include <text.h>

#include <charconv>
#include <cmath>
#include <filesystem>

namespace dfe {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

// Ordinal read from an INI key; a value outside the enumeration keeps the current one.
template <class E>
E LerOrdinal(const qv::IniFile& ini, std::string_view secao, std::string_view chave, E atual, int quantidade)
{
    long long v = ini.readInteger(secao, chave, static_cast<long long>(atual));
    if (v < 0 || v >= quantidade) return atual;
    return static_cast<E>(v);
}

template <class E>
long long Ordinal(E v)
{
    return static_cast<long long>(v);
}

std::string SoLetrasEDigitos(std::string_view s, bool maiusculas)
{
    std::string r;
    for (char c : s) {
        bool digito = c >= '0' && c <= '9';
        bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!digito && !letra) continue;
        r += (maiusculas && c >= 'a' && c <= 'z') ? char(c - 32) : c;
    }
    return r;
}

std::string SoDigitos(std::string_view s)
{
    std::string r;
    for (char c : s)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

std::string DoisDigitos(int v)
{
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Appends a level: trimmed path, "/" unless empty or already there, then the level.
void AcrescentarNivel(std::string& path, std::string_view nivel)
{
    path = qv::trim(path);
    if (!path.empty() && path.back() != '/') path += '/';
    path += nivel;
}

void CriarPasta(const std::string& path)
{
    if (path.empty()) return;
    std::error_code ec;
    fs::path p = qv::paths::fromText(path);
    if (!fs::is_directory(p, ec)) fs::create_directories(p);
}

} // namespace

std::string StrCrypt(std::string_view texto, std::string_view chave)
{
    std::string r(texto);
    if (chave.empty()) return r;
    for (size_t i = 0; i < r.size(); ++i) {
        char k = chave[i % chave.size()];
        if (r[i] != k) r[i] = static_cast<char>(r[i] ^ k);
    }
    return r;
}

std::string PathComBarra(std::string_view path)
{
    std::string r = qv::trim(path);
    for (char& c : r)
        if (c == '\\') c = '/';
    if (!r.empty() && r.back() != '/') r += '/';
    return r;
}

std::string FormatarVersao(double versao)
{
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, versao, std::chars_format::fixed, 2);
    if (ec != std::errc()) return "0.00";
    return std::string(buf, p);
}

double TextoParaVersao(std::string_view texto)
{
    std::string t = qv::trim(texto);
    for (char& c : t)
        if (c == ',') c = '.';
    if (t.empty()) return 0;
    double v = 0;
    const char* b = t.data();
    if (*b == '+') ++b;
    auto [p, ec] = std::from_chars(b, t.data() + t.size(), v);
    if (ec != std::errc() || p != t.data() + t.size() || !std::isfinite(v)) return 0;
    return v;
}

// --------------------------------------------------------------------- time zone

int MinutosFusoUF(std::string_view uf)
{
    if (uf == "AC") return -300;
    if (uf == "AM" || uf == "MT" || uf == "MS" || uf == "RO" || uf == "RR") return -240;
    return -180;
}

std::string FusoUF(std::string_view uf)
{
    const int m = MinutosFusoUF(uf);
    const int a = m < 0 ? -m : m;
    return std::string(1, m < 0 ? '-' : '+') + DoisDigitos(a / 60) + ":" + DoisDigitos(a % 60);
}

TDateTime HoraLocalUF(TDateTime utc, std::string_view uf) { return utc + MinutosFusoUF(uf) / (24.0 * 60.0); }

void TTimeZoneConf::SetTimeZoneStr(const std::string& v)
{
    std::string t = qv::trim(v);
    if (!t.empty()) {
        bool ok = t.size() == 6 && (t[0] == '+' || t[0] == '-') && t[3] == ':';
        for (int i : {1, 2, 4, 5}) ok = ok && t[size_t(i)] >= '0' && t[size_t(i)] <= '9';
        if (!ok) throw EFscDFeException("Fuso horário inválido: " + t + " (formato esperado: -03:00)");
    }
    FTimeZoneStr = t;
}

std::string TTimeZoneConf::Deslocamento(TDateTime momento, std::string_view uf) const
{
    if (ModoDeteccao == TTimeZoneModoDeteccao::tzManual && !FTimeZoneStr.empty()) return FTimeZoneStr;
    if (ModoDeteccao == TTimeZoneModoDeteccao::tzPCN) return FusoUF(uf);
    long minutos = std::lround(qv::localUtcOffset(momento) * 24 * 60);
    char sinal = minutos < 0 ? '-' : '+';
    minutos = std::labs(minutos);
    return std::string(1, sinal) + DoisDigitos(int(minutos / 60)) + ":" + DoisDigitos(int(minutos % 60));
}

// ------------------------------------------------------------------------- general

TGeralConf::TGeralConf(TConfiguracoes* AOwner) : fpConfiguracoes(AOwner) {}

void TGeralConf::SetSSLLib(TSSLLib v)
{
    FCalcSSLLib = false;
    switch (v) {
    case TSSLLib::libNone:
        SetSSLCryptLib(TSSLCryptLib::cryNone);
        SetSSLHttpLib(TSSLHttpLib::httpNone);
        SetSSLXmlSignLib(TSSLXmlSignLib::xsNone);
        break;
    case TSSLLib::libOpenSSL:
        SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
        SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        break;
    case TSSLLib::libCapicom:
        SetSSLCryptLib(TSSLCryptLib::cryCapicom);
        SetSSLHttpLib(TSSLHttpLib::httpWinINet);
        SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXmlCapicom);
        break;
    case TSSLLib::libCapicomDelphiSoap:
        SetSSLCryptLib(TSSLCryptLib::cryCapicom);
        SetSSLHttpLib(TSSLHttpLib::httpIndy);
        SetSSLXmlSignLib(TSSLXmlSignLib::xsMsXmlCapicom);
        break;
    case TSSLLib::libWinCrypt:
        SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
        SetSSLHttpLib(TSSLHttpLib::httpWinHttp);
        SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        break;
    case TSSLLib::libCustom: break;
    }
    FCalcSSLLib = true;
    FSSLLib = v;
}

void TGeralConf::RecalcularSSLLib()
{
    if (!FCalcSSLLib) return;
    using C = TSSLCryptLib;
    using H = TSSLHttpLib;
    using X = TSSLXmlSignLib;
    struct Comb { TSSLLib lib; C c; H h; X x; };
    static constexpr Comb kTabela[] = {
        {TSSLLib::libOpenSSL, C::cryOpenSSL, H::httpOpenSSL, X::xsLibXml2},
        {TSSLLib::libNone, C::cryNone, H::httpNone, X::xsNone},
        {TSSLLib::libCapicom, C::cryCapicom, H::httpWinINet, X::xsMsXmlCapicom},
        {TSSLLib::libCapicomDelphiSoap, C::cryCapicom, H::httpIndy, X::xsMsXmlCapicom},
        {TSSLLib::libWinCrypt, C::cryWinCrypt, H::httpWinHttp, X::xsLibXml2},
    };
    FSSLLib = TSSLLib::libCustom;
    for (const Comb& k : kTabela)
        if (k.c == FSSLCryptLib && k.h == FSSLHttpLib && k.x == FSSLXmlSignLib) {
            FSSLLib = k.lib;
            return;
        }
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib v)
{
    FSSLCryptLib = v;
    if (TDFeSSL* ssl = fpConfiguracoes ? fpConfiguracoes->SSL() : nullptr) ssl->SSLCryptLib = v;
    RecalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib v)
{
    FSSLHttpLib = v;
    if (TDFeSSL* ssl = fpConfiguracoes ? fpConfiguracoes->SSL() : nullptr) ssl->SSLHttpLib = v;
    RecalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib v)
{
    FSSLXmlSignLib = v;
    if (TDFeSSL* ssl = fpConfiguracoes ? fpConfiguracoes->SSL() : nullptr) ssl->SSLXmlSignLib = v;
    RecalcularSSLLib();
}

std::string TGeralConf::FormatoAlerta() const
{
    static constexpr std::string_view kMarcas[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"};
    for (std::string_view m : kMarcas)
        if (FFormatoAlerta.find(m) != std::string::npos) return FFormatoAlerta;
    return kFormatoAlertaPadrao;
}

int TGeralConf::FormaEmissaoCodigo() const
{
    std::string c = CodificarTipoEmissao(FormaEmissao);
    int v = 0;
    std::from_chars(c.data(), c.data() + c.size(), v);
    return v;
}

void TGeralConf::Assign(const TGeralConf& s)
{
    SetSSLLib(s.SSLLib());
    SetSSLCryptLib(s.SSLCryptLib());
    SetSSLHttpLib(s.SSLHttpLib());
    SetSSLXmlSignLib(s.SSLXmlSignLib());
    FormaEmissao = s.FormaEmissao;
    Salvar = s.Salvar;
    ExibirErroSchema = s.ExibirErroSchema;
    FFormatoAlerta = s.FormatoAlerta();
    RetirarAcentos = s.RetirarAcentos;
    RetirarEspacos = s.RetirarEspacos;
    ValidarDigest = s.ValidarDigest;
}

void TGeralConf::GravarIni(qv::IniFile& ini) const
{
    ini.writeInteger("DFe", "SSLCryptLib", Ordinal(FSSLCryptLib));
    ini.writeInteger("DFe", "SSLHttpLib", Ordinal(FSSLHttpLib));
    ini.writeInteger("DFe", "SSLXmlSignLib", Ordinal(FSSLXmlSignLib));
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    ini.writeInteger(s, "FormaEmissao", Ordinal(FormaEmissao));
    ini.writeBool(s, "SalvarGer", Salvar);
    ini.writeBool(s, "ExibirErroSchema", ExibirErroSchema);
    ini.writeString(s, "FormatoAlerta", FormatoAlerta());
    ini.writeBool(s, "RetirarAcentos", RetirarAcentos);
    ini.writeBool(s, "RetirarEspacos", RetirarEspacos);
    ini.writeBool(s, "IdentarXML", IdentarXML);
    ini.writeBool(s, "ValidarDigest", ValidarDigest);
}

void TGeralConf::LerIni(const qv::IniFile& ini)
{
    SetSSLCryptLib(LerOrdinal(ini, "DFe", "SSLCryptLib", FSSLCryptLib, 5));
    SetSSLHttpLib(LerOrdinal(ini, "DFe", "SSLHttpLib", FSSLHttpLib, 5));
    SetSSLXmlSignLib(LerOrdinal(ini, "DFe", "SSLXmlSignLib", FSSLXmlSignLib, 5));
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    FormaEmissao = LerOrdinal(ini, s, "FormaEmissao", FormaEmissao, 9);
    Salvar = ini.readBool(s, "SalvarGer", Salvar);
    ExibirErroSchema = ini.readBool(s, "ExibirErroSchema", ExibirErroSchema);
    FFormatoAlerta = ini.readString(s, "FormatoAlerta", FormatoAlerta());
    RetirarAcentos = ini.readBool(s, "RetirarAcentos", RetirarAcentos);
    RetirarEspacos = ini.readBool(s, "RetirarEspacos", RetirarEspacos);
    IdentarXML = ini.readBool(s, "IdentarXML", IdentarXML);
    ValidarDigest = ini.readBool(s, "ValidarDigest", ValidarDigest);
}

// -------------------------------------------------------------------- web services

TWebServicesConf::TWebServicesConf(TConfiguracoes* AOwner) : fpConfiguracoes(AOwner) {}

void TWebServicesConf::SetSSLType(TSSLType v)
{
    if (v == FSSLType) return;
    FSSLType = v;
    if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SSLType = v;
}

void TWebServicesConf::SetTimeOut(int v)
{
    if (v == FTimeOut) return;
    FTimeOut = v;
    if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->TimeOut = v;
}

void TWebServicesConf::SetTimeOutPorThread(bool v)
{
    if (v == FTimeOutPorThread) return;
    FTimeOutPorThread = v;
    if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->TimeOutPorThread = v;
}

void TWebServicesConf::SetUF(const std::string& v)
{
    int pos = PosicaoUF(v);
    if (pos < 0) return;
    FUF = v;
    FUFCodigo = TabelaUF[size_t(pos)].Codigo;
}

#define DFE_SETTER_PROXY(Nome)                                         \
    void TWebServicesConf::Set##Nome(const std::string& v)             \
    {                                                                  \
        if (v == F##Nome) return;                                      \
        F##Nome = v;                                                   \
        if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->Nome = v;      \
    }
DFE_SETTER_PROXY(ProxyHost)
DFE_SETTER_PROXY(ProxyPort)
DFE_SETTER_PROXY(ProxyUser)
DFE_SETTER_PROXY(ProxyPass)
#undef DFE_SETTER_PROXY

std::string TWebServicesConf::LerParamsDeArquivo()
{
    std::string arq = qv::trim(fpConfiguracoes->Arquivos().IniServicos());
    if (arq.empty()) return {};
    std::error_code ec;
    fs::path p = qv::paths::fromText(arq);
    if (!fs::is_regular_file(p, ec)) return {};
    std::string bytes = qv::readWholeFile(p);
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    if (!qv::isValidUtf8(bytes)) bytes = qv::cp1252ToUtf8(bytes);
    return bytes;
}

std::string TWebServicesConf::LerParamsDeRecurso()
{
    std::string_view texto = nfe::RecursoServicos(ResourceName);
    if (texto.empty()) throw EFscDFeException("Recurso não encontrado: " + ResourceName);
    return std::string(texto);
}

void TWebServicesConf::LerParams()
{
    std::string texto = LerParamsDeArquivo();
    if (texto.empty()) texto = LerParamsDeRecurso();
    Params.clear();
    size_t i = 0;
    while (i < texto.size()) {
        size_t f = texto.find('\n', i);
        if (f == std::string::npos) f = texto.size();
        size_t fim = f;
        if (fim > i && texto[fim - 1] == '\r') --fim;
        Params.emplace_back(texto.substr(i, fim - i));
        i = f + 1;
    }
}

void TWebServicesConf::Assign(const TWebServicesConf& s)
{
    ResourceName = s.ResourceName;
    Visualizar = s.Visualizar;
    SetUF(s.UF());
    Ambiente = s.Ambiente;
    SetProxyHost(s.ProxyHost());
    SetProxyPort(s.ProxyPort());
    SetProxyUser(s.ProxyUser());
    SetProxyPass(s.ProxyPass());
    AguardarConsultaRet = s.AguardarConsultaRet;
    SetTentativas(s.Tentativas());
    SetIntervaloTentativas(s.IntervaloTentativas());
    AjustaAguardaConsultaRet = s.AjustaAguardaConsultaRet;
    Salvar = s.Salvar;
    QuebradeLinha = s.QuebradeLinha;
    SetSSLType(s.SSLType());
    SetTimeOut(s.TimeOut());
    SetTimeOutPorThread(s.TimeOutPorThread());
    Params = s.Params;
    TimeZoneConf.Assign(s.TimeZoneConf);
}

void TWebServicesConf::GravarIni(qv::IniFile& ini) const
{
    const std::string& chave = fpConfiguracoes->ChaveCryptINI;
    ini.writeString("DFe", "UF", FUF);
    ini.writeInteger("DFe", "TimeZone.Modo", Ordinal(TimeZoneConf.ModoDeteccao));
    ini.writeString("DFe", "TimeZone.Str", TimeZoneConf.TimeZoneStr());
    ini.writeString("Proxy", "Servidor", FProxyHost);
    ini.writeString("Proxy", "Porta", FProxyPort);
    ini.writeString("Proxy", "Usuario", FProxyUser);
    if (!chave.empty()) ini.writeString("Proxy", "Senha", qv::base64Encode(StrCrypt(FProxyPass, chave)));
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    ini.writeInteger(s, "Ambiente", Ordinal(Ambiente));
    ini.writeBool(s, "SalvarWS", Salvar);
    ini.writeInteger(s, "Timeout", FTimeOut);
    ini.writeBool(s, "TimeoutPorThread", FTimeOutPorThread);
    ini.writeBool(s, "Visualizar", Visualizar);
    ini.writeBool(s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
    ini.writeInteger(s, "AguardarConsultaRet", AguardarConsultaRet);
    ini.writeInteger(s, "IntervaloTentativas", FIntervaloTentativas);
    ini.writeInteger(s, "Tentativas", FTentativas);
    ini.writeInteger(s, "SSLType", Ordinal(FSSLType));
    ini.writeString(s, "QuebradeLinha", QuebradeLinha);
}

void TWebServicesConf::LerIni(const qv::IniFile& ini, bool ValidarAmbiente)
{
    const std::string& chave = fpConfiguracoes->ChaveCryptINI;
    SetUF(ini.readString("DFe", "UF", FUF));
    TimeZoneConf.ModoDeteccao = LerOrdinal(ini, "DFe", "TimeZone.Modo", TimeZoneConf.ModoDeteccao, 3);
    try {
        TimeZoneConf.SetTimeZoneStr(ini.readString("DFe", "TimeZone.Str", TimeZoneConf.TimeZoneStr()));
    } catch (const EFscDFeException&) {
        // an unreadable fixed zone keeps the current one
    }
    SetProxyHost(ini.readString("Proxy", "Servidor", FProxyHost));
    SetProxyPort(ini.readString("Proxy", "Porta", FProxyPort));
    SetProxyUser(ini.readString("Proxy", "Usuario", FProxyUser));
    if (auto v = ini.value("Proxy", "Senha")) {
        std::string senha = qv::tryBase64Decode(*v).value_or(std::string());
        std::string k = qv::trim(chave).empty() ? FProxyHost : chave;
        SetProxyPass(StrCrypt(senha, k));
    }
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    long long amb = ini.readInteger(s, "Ambiente", Ordinal(Ambiente));
    if (amb == 0 || amb == 1)
        Ambiente = static_cast<TFscTipoAmbiente>(amb);
    else if (ValidarAmbiente)
        throw EFscConversaoEnumeradoException(std::to_string(amb) + " não é valor válido para TFscTipoAmbiente");
    Salvar = ini.readBool(s, "SalvarWS", Salvar);
    SetTimeOut(static_cast<int>(ini.readInteger(s, "Timeout", FTimeOut)));
    SetTimeOutPorThread(ini.readBool(s, "TimeoutPorThread", FTimeOutPorThread));
    Visualizar = ini.readBool(s, "Visualizar", Visualizar);
    AjustaAguardaConsultaRet = ini.readBool(s, "AjustaAguardaConsultaRet", AjustaAguardaConsultaRet);
    long long aguardar = ini.readInteger(s, "AguardarConsultaRet", AguardarConsultaRet);
    if (aguardar >= 0 && aguardar <= UINT32_MAX) AguardarConsultaRet = static_cast<uint32_t>(aguardar);
    long long intervalo = ini.readInteger(s, "IntervaloTentativas", FIntervaloTentativas);
    if (intervalo >= 0 && intervalo <= UINT32_MAX) SetIntervaloTentativas(static_cast<uint32_t>(intervalo));
    SetTentativas(static_cast<int>(ini.readInteger(s, "Tentativas", FTentativas)));
    SetSSLType(LerOrdinal(ini, s, "SSLType", FSSLType, 8));
    QuebradeLinha = ini.readString(s, "QuebradeLinha", QuebradeLinha);
}

// -------------------------------------------------------------------- certificates

TCertificadosConf::TCertificadosConf(TConfiguracoes* AOwner) : fpConfiguracoes(AOwner) {}

TCertificadosConf::~TCertificadosConf() { std::fill(FSenha.begin(), FSenha.end(), '\0'); }

#define DFE_SETTER_CERT(Nome)                                          \
    void TCertificadosConf::Set##Nome(const std::string& v)            \
    {                                                                  \
        if (v == F##Nome) return;                                      \
        F##Nome = v;                                                   \
        if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->Set##Nome(v);  \
    }
DFE_SETTER_CERT(DadosPFX)
DFE_SETTER_CERT(ArquivoPFX)
DFE_SETTER_CERT(URLPFX)
#undef DFE_SETTER_CERT

void TCertificadosConf::SetNumeroSerie(const std::string& v)
{
    if (v == FNumeroSerie) return;
    std::string r;
    for (char c : v) {
        if (static_cast<unsigned char>(c) <= ' ') continue;
        r += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    }
    FNumeroSerie = r;
    if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SetNumeroSerie(FNumeroSerie);
}

std::string TCertificadosConf::Senha() const { return StrCrypt(FSenha, FK); }

void TCertificadosConf::SetSenha(const std::string& v)
{
    if (!FK.empty() && StrCrypt(v, FK) == FSenha) return;
    qv::TimeParts t = qv::decodeTime(qv::now());
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d%03d", t.hour, t.minute, t.second, t.millisecond);
    FK = buf;
    FSenha = StrCrypt(v, FK);
    if (TDFeSSL* ssl = fpConfiguracoes->SSL()) ssl->SetSenha(v);
}

void TCertificadosConf::Assign(const TCertificadosConf& s)
{
    SetDadosPFX(s.DadosPFX());
    SetSenha(s.Senha());
    SetNumeroSerie(s.NumeroSerie());
    SetArquivoPFX(s.ArquivoPFX());
    SetURLPFX(s.URLPFX());
    VerificarValidade = s.VerificarValidade;
}

void TCertificadosConf::GravarIni(qv::IniFile& ini) const
{
    const std::string& chave = fpConfiguracoes->ChaveCryptINI;
    ini.writeString("DFe", "URLPFX", FURLPFX);
    ini.writeString("DFe", "ArquivoPFX", FArquivoPFX);
    ini.writeString("DFe", "DadosPFX", qv::base64Encode(FDadosPFX));
    if (!chave.empty()) ini.writeString("DFe", "Senha", qv::base64Encode(StrCrypt(Senha(), chave)));
    ini.writeString("DFe", "NumeroSerie", FNumeroSerie);
    ini.writeBool("DFe", "VerificarValidade", VerificarValidade);
}

void TCertificadosConf::LerIni(const qv::IniFile& ini)
{
    const std::string& chave = fpConfiguracoes->ChaveCryptINI;
    SetURLPFX(ini.readString("DFe", "URLPFX", FURLPFX));
    SetArquivoPFX(ini.readString("DFe", "ArquivoPFX", FArquivoPFX));
    SetDadosPFX(qv::tryBase64Decode(ini.readString("DFe", "DadosPFX")).value_or(std::string()));
    std::string senha = qv::tryBase64Decode(ini.readString("DFe", "Senha")).value_or(std::string());
    if (!chave.empty()) senha = StrCrypt(senha, chave);
    SetSenha(senha);
    SetNumeroSerie(ini.readString("DFe", "NumeroSerie", FNumeroSerie));
    VerificarValidade = ini.readBool("DFe", "VerificarValidade", VerificarValidade);
}

// ----------------------------------------------------------- technical responsible

void TRespTecConf::Assign(const TRespTecConf& s)
{
    if (s.IdCSRT != IdCSRT) IdCSRT = s.IdCSRT;
    if (s.CSRT != CSRT) CSRT = s.CSRT;
}

void TRespTecConf::GravarIni(qv::IniFile& ini) const
{
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    ini.writeInteger(s, "IdCSRT", IdCSRT);
}

void TRespTecConf::LerIni(const qv::IniFile& ini)
{
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    IdCSRT = static_cast<int>(ini.readInteger(s, "IdCSRT", IdCSRT));
    if (auto v = ini.value(s, "CSRT")) CSRT = *v;
}

// ---------------------------------------------------------------------------- files

std::string TOrdenacaoPathItem::GetDisplayName() const
{
    switch (Item) {
    case TTagOrdenacaoPath::opNenhum: return "(nenhum)";
    case TTagOrdenacaoPath::opCNPJ: return "CNPJ";
    case TTagOrdenacaoPath::opModelo: return "Modelo";
    case TTagOrdenacaoPath::opData: return "Data";
    case TTagOrdenacaoPath::opLiteral: return "Literal";
    case TTagOrdenacaoPath::opIE: return {};
    }
    return {};
}

TOrdenacaoPathItem& TOrdenacaoPath::Add()
{
    FItens.emplace_back();
    return FItens.back();
}

TArquivosConf::TArquivosConf(TConfiguracoes* AOwner) : fpConfiguracoes(AOwner) {}

std::string TArquivosConf::LerPasta(std::string& valor, const char* padrao)
{
    if (valor.empty() && fpConfiguracoes->Owner()) valor = qv::paths::findDataFile(padrao).string();
    valor = PathComBarra(valor);
    return valor;
}

std::string TArquivosConf::PathSalvar()
{
    if (FPathSalvar.empty() && fpConfiguracoes->Owner())
        FPathSalvar = (qv::paths::dataDir() / "Docs").string();
    FPathSalvar = PathComBarra(FPathSalvar);
    return FPathSalvar;
}

std::string TArquivosConf::PathSchemas() { return LerPasta(FPathSchemas, "Schemas"); }

std::string TArquivosConf::IniServicos()
{
    if (FIniServicos.empty() && fpConfiguracoes->Owner())
        FIniServicos = qv::paths::findDataFile(fpConfiguracoes->WebServices().ResourceName + ".ini").string();
    return FIniServicos;
}

void TArquivosConf::SetSepararPorMes(bool v)
{
    FSepararPorMes = v;
    if (!v) FSepararPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool v)
{
    FSepararPorDia = v;
    if (v) FSepararPorMes = true;
}

std::string TArquivosConf::GetPath(const std::string& APath, const std::string& ALiteral, const std::string& CNPJ,
                                   const std::string& IE, TDateTime Data, const std::string& ModeloDescr)
{
    std::string path = APath.empty() ? PathSalvar() : APath;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (OrdenacaoPath.Count() == 0) {
        if (SepararPorCNPJ) OrdenacaoPath.Add().Item = TTagOrdenacaoPath::opCNPJ;
        if (SepararPorIE) OrdenacaoPath.Add().Item = TTagOrdenacaoPath::opIE;
        if (SepararPorModelo) OrdenacaoPath.Add().Item = TTagOrdenacaoPath::opModelo;
        if (FSepararPorAno || FSepararPorMes || FSepararPorDia) OrdenacaoPath.Add().Item = TTagOrdenacaoPath::opData;
        if (AdicionarLiteral) OrdenacaoPath.Add().Item = TTagOrdenacaoPath::opLiteral;
    }
    TFscDFe* dono = fpConfiguracoes->Owner();
    // Literals come from the caller; only a plain folder name may become a level.
    auto nivelSeguro = [](const std::string& n) {
        return n.find('/') == std::string::npos && n.find('\\') == std::string::npos && n != "." && n != "..";
    };
    for (int i = 0; i < OrdenacaoPath.Count(); ++i) {
        switch (OrdenacaoPath.Items(i).Item) {
        case TTagOrdenacaoPath::opCNPJ: {
            std::string doc = SoLetrasEDigitos(CNPJ, true);
            if (doc.empty() && dono) doc = SoLetrasEDigitos(dono->SSL().CertCNPJ(), true);
            if (!doc.empty()) AcrescentarNivel(path, doc);
            break;
        }
        case TTagOrdenacaoPath::opIE: {
            std::string ie = SoDigitos(IE);
            if (!ie.empty()) AcrescentarNivel(path, ie);
            break;
        }
        case TTagOrdenacaoPath::opModelo: {
            std::string m = (!ModeloDescr.empty() || !dono) ? ModeloDescr : dono->GetNomeModeloDFe();
            if (!nivelSeguro(m)) throw EFscDFeException("Modelo inválido para nome de pasta: " + m);
            AcrescentarNivel(path, m);
            break;
        }
        case TTagOrdenacaoPath::opData: {
            qv::DateParts d = qv::decodeDate(Data == 0 ? qv::now() : Data);
            std::string ano = std::to_string(d.year);
            while (ano.size() < 4) ano = "0" + ano;
            if (FSepararPorAno) AcrescentarNivel(path, ano);
            if (FSepararPorMes) {
                AcrescentarNivel(path, FSepararPorAno ? DoisDigitos(d.month) : ano + DoisDigitos(d.month));
                if (FSepararPorDia) AcrescentarNivel(path, DoisDigitos(d.day));
            }
            break;
        }
        case TTagOrdenacaoPath::opLiteral: {
            if (ALiteral.empty()) break;
            if (!nivelSeguro(ALiteral)) throw EFscDFeException("Literal inválido para nome de pasta: " + ALiteral);
            if (path.size() >= ALiteral.size() && path.compare(path.size() - ALiteral.size(), ALiteral.size(), ALiteral) == 0)
                break;
            AcrescentarNivel(path, ALiteral);
            break;
        }
        case TTagOrdenacaoPath::opNenhum: break;
        }
    }
    CriarPasta(path);
    return path;
}

std::string TArquivosConf::GetPathDownload(const std::string& xNome, const std::string& CNPJ, const std::string& IE,
                                           TDateTime Data)
{
    if (DownloadDFe.PathDownload.empty()) DownloadDFe.PathDownload = PathSalvar();
    std::string base = DownloadDFe.PathDownload;
    if (DownloadDFe.SepararPorNome && !xNome.empty()) AcrescentarNivel(base, SoLetrasEDigitos(xNome, false));
    return GetPath(base, "Down", CNPJ, IE, Data, "");
}

std::string TArquivosConf::GetPathDownloadEvento(TFscTipoEvento tipoEvento, const std::string& xNome,
                                                 const std::string& CNPJ, const std::string& IE, TDateTime Data)
{
    if (DownloadDFe.PathDownload.empty()) DownloadDFe.PathDownload = PathSalvar();
    std::string base = DownloadDFe.PathDownload;
    if (DownloadDFe.SepararPorNome && !xNome.empty()) AcrescentarNivel(base, SoLetrasEDigitos(xNome, false));
    std::string path = GetPath(base, "Evento", CNPJ, IE, Data, "");
    if (AdicionarLiteral) AcrescentarNivel(path, NomearTipoEvento(tipoEvento));
    CriarPasta(path);
    return path;
}

void TArquivosConf::Assign(const TArquivosConf& s)
{
    auto& src = const_cast<TArquivosConf&>(s);   // its getters may fill its defaults
    FPathSalvar = src.PathSalvar();
    FPathSchemas = src.PathSchemas();
    FIniServicos = src.IniServicos();
    Salvar = s.Salvar;
    AdicionarLiteral = s.AdicionarLiteral;
    SepararPorCNPJ = s.SepararPorCNPJ;
    SepararPorIE = s.SepararPorIE;
    SepararPorModelo = s.SepararPorModelo;
    SetSepararPorMes(s.SepararPorMes());
    SetSepararPorDia(s.SepararPorDia());
    SetSepararPorAno(s.SepararPorAno());
    DownloadDFe.Assign(s.DownloadDFe);
    OrdenacaoPath.Clear();
    for (int i = 0; i < s.OrdenacaoPath.Count(); ++i) OrdenacaoPath.Add().Item = s.OrdenacaoPath.Items(i).Item;
}

void TArquivosConf::GravarIni(qv::IniFile& ini) const
{
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    auto& eu = const_cast<TArquivosConf&>(*this);   // written as read (defaults filled)
    ini.writeString(s, "PathSalvar", eu.PathSalvar());
    ini.writeString(s, "PathSchemas", eu.PathSchemas());
    ini.writeString(s, "IniServicos", eu.IniServicos());
    ini.writeBool(s, "SalvarArq", Salvar);
    ini.writeBool(s, "AdicionarLiteral", AdicionarLiteral);
    ini.writeBool(s, "SepararPorCNPJ", SepararPorCNPJ);
    ini.writeBool(s, "SepararPorIE", SepararPorIE);
    ini.writeBool(s, "SepararPorModelo", SepararPorModelo);
    ini.writeBool(s, "SepararPorAno", FSepararPorAno);
    ini.writeBool(s, "SepararPorMes", FSepararPorMes);
    ini.writeBool(s, "SepararPorDia", FSepararPorDia);
    ini.writeString(s, "Download.PathDownload", DownloadDFe.PathDownload);
    ini.writeBool(s, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

void TArquivosConf::LerIni(const qv::IniFile& ini)
{
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    FPathSalvar = ini.readString(s, "PathSalvar", PathSalvar());
    FPathSchemas = ini.readString(s, "PathSchemas", PathSchemas());
    SetIniServicos(ini.readString(s, "IniServicos", IniServicos()));
    Salvar = ini.readBool(s, "SalvarArq", Salvar);
    AdicionarLiteral = ini.readBool(s, "AdicionarLiteral", AdicionarLiteral);
    SepararPorCNPJ = ini.readBool(s, "SepararPorCNPJ", SepararPorCNPJ);
    SepararPorIE = ini.readBool(s, "SepararPorIE", SepararPorIE);
    SepararPorModelo = ini.readBool(s, "SepararPorModelo", SepararPorModelo);
    SetSepararPorAno(ini.readBool(s, "SepararPorAno", FSepararPorAno));
    SetSepararPorMes(ini.readBool(s, "SepararPorMes", FSepararPorMes));
    SetSepararPorDia(ini.readBool(s, "SepararPorDia", FSepararPorDia));
    DownloadDFe.PathDownload = ini.readString(s, "Download.PathDownload", DownloadDFe.PathDownload);
    DownloadDFe.SepararPorNome = ini.readBool(s, "Download.SepararPorNome", DownloadDFe.SepararPorNome);
}

// ----------------------------------------------------------------------------- root

TConfiguracoes::TConfiguracoes(TFscDFe* AOwner) : FOwner(AOwner) { CriarPartes(); }

TConfiguracoes::TConfiguracoes(TFscDFe* AOwner, SemPartes) : FOwner(AOwner) {}

TConfiguracoes::~TConfiguracoes() = default;

std::unique_ptr<TConfiguracoes> TConfiguracoes::CreateNomearSessao(TFscDFe* AOwner, const std::string& sessao)
{
    auto c = std::make_unique<TConfiguracoes>(AOwner);
    c->FPSessaoIni = sessao;
    return c;
}

void TConfiguracoes::CriarPartes()
{
    FPGeral = CreateGeralConf();
    FPWebServices = CreateWebServicesConf();
    FPCertificados = CreateCertificadosConf();
    FPArquivos = CreateArquivosConf();
    FPRespTec = CreateRespTecConf();
}

std::unique_ptr<TGeralConf> TConfiguracoes::CreateGeralConf() { return std::make_unique<TGeralConf>(this); }
std::unique_ptr<TWebServicesConf> TConfiguracoes::CreateWebServicesConf()
{
    return std::make_unique<TWebServicesConf>(this);
}
std::unique_ptr<TCertificadosConf> TConfiguracoes::CreateCertificadosConf()
{
    return std::make_unique<TCertificadosConf>(this);
}
std::unique_ptr<TArquivosConf> TConfiguracoes::CreateArquivosConf() { return std::make_unique<TArquivosConf>(this); }
std::unique_ptr<TRespTecConf> TConfiguracoes::CreateRespTecConf() { return std::make_unique<TRespTecConf>(this); }

TDFeSSL* TConfiguracoes::SSL() const { return FOwner ? &FOwner->SSL() : nullptr; }

void TConfiguracoes::Assign(const TConfiguracoes& s)
{
    if (&s == this) return;
    FPGeral->Assign(*s.FPGeral);
    FPWebServices->Assign(*s.FPWebServices);
    FPCertificados->Assign(*s.FPCertificados);
    FPArquivos->Assign(*s.FPArquivos);
    FPRespTec->Assign(*s.FPRespTec);
}

void TConfiguracoes::GravarIni(qv::IniFile& ini) const
{
    FPGeral->GravarIni(ini);
    FPWebServices->GravarIni(ini);
    FPCertificados->GravarIni(ini);
    FPArquivos->GravarIni(ini);
    FPRespTec->GravarIni(ini);
}

void TConfiguracoes::LerIni(const qv::IniFile& ini, bool ValidarAmbiente)
{
    FPGeral->LerIni(ini);
    FPWebServices->LerIni(ini, ValidarAmbiente);
    FPCertificados->LerIni(ini);
    FPArquivos->LerIni(ini);
    FPRespTec->LerIni(ini);
}

void TConfiguracoes::LerParams(const std::string& nomeArquivo)
{
    std::error_code ec;
    if (!fs::is_regular_file(qv::paths::fromText(nomeArquivo), ec))
        throw EFscDFeException("Arquivo de Parâmetro não encontrado: " + nomeArquivo);
    FPWebServices->Params.clear();
}

} // namespace dfe

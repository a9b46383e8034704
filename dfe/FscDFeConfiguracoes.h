// Configuration of a fiscal-document component: general, web-service, certificate, file/folder
// and technical-responsible parts, with their defaults, the side effects of their setters, the
// values they pass on to the component's signing driver, and their INI sections and keys.
// Each document kind subclasses the root and replaces parts through the factory operations
// (the NF-e: FscNFeConfiguracoes.h).
//
// Folders are texts with "/" as separator (a "\" given in a setting counts as one). Without an
// owning component nothing is forwarded and the folder settings take no defaults.
//
// Stored secrets: the certificate password and the proxy password are written to the INI only
// when ChaveCryptINI is set, as Base64 of the password scrambled with that key (the file format
// existing files hold); the technical responsible's code and the NFC-e security code are never
// written. In memory the certificate password is kept scrambled with a per-setting key.
#pragma once

#include "DFeSSL.h"

#include <FscDFeConversao.h>
#include <FscDFeException.h>
#include <datetime.h>
#include <ini_file.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dfe {

class TFscDFe;
class TConfiguracoes;

// Invalid ordinal of an enumeration read from a configuration file.
class EFscConversaoEnumeradoException : public EFscException {
public:
    using EFscException::EFscException;
};

// The keyed reversible scrambling of 8-bit text: byte i is XOR-ed with key byte (i mod key
// length) unless it equals that key byte. An empty key leaves the text unchanged.
std::string StrCrypt(std::string_view texto, std::string_view chave);

enum class TTimeZoneModoDeteccao : uint8_t { tzSistema, tzPCN, tzManual };

// Legal time of a state (UF abbreviation): minutes from UTC (AC -300; AM, MT, MS, RO, RR -240;
// the others, and an unknown text, -180), as "±hh:mm", and a UTC instant as that state's wall
// time. Brazil keeps no daylight-saving time.
int MinutosFusoUF(std::string_view uf);
std::string FusoUF(std::string_view uf);
TDateTime HoraLocalUF(TDateTime utc, std::string_view uf);

// Time zone of the issue moments written by the components.
class TTimeZoneConf {
public:
    TTimeZoneModoDeteccao ModoDeteccao = TTimeZoneModoDeteccao::tzSistema;
    // Fixed offset "-03:00" (used with tzManual). A text of another form is refused.
    const std::string& TimeZoneStr() const { return FTimeZoneStr; }
    void SetTimeZoneStr(const std::string& v);
    void Assign(const TTimeZoneConf& s)
    {
        ModoDeteccao = s.ModoDeteccao;
        FTimeZoneStr = s.FTimeZoneStr;
    }
    // "±hh:mm" for a local moment: the system zone, the zone of the UF, or the fixed text.
    std::string Deslocamento(TDateTime momento, std::string_view uf) const;

private:
    std::string FTimeZoneStr;
};

// ------------------------------------------------------------------------- general part

class TGeralConf {
public:
    explicit TGeralConf(TConfiguracoes* AOwner);
    virtual ~TGeralConf() = default;
    virtual void Assign(const TGeralConf& s);
    virtual void GravarIni(qv::IniFile& ini) const;
    virtual void LerIni(const qv::IniFile& ini);

    bool IdentarXML = false;
    TSSLLib SSLLib() const { return FSSLLib; }
    void SetSSLLib(TSSLLib v);
    TSSLCryptLib SSLCryptLib() const { return FSSLCryptLib; }
    void SetSSLCryptLib(TSSLCryptLib v);
    TSSLHttpLib SSLHttpLib() const { return FSSLHttpLib; }
    void SetSSLHttpLib(TSSLHttpLib v);
    TSSLXmlSignLib SSLXmlSignLib() const { return FSSLXmlSignLib; }
    void SetSSLXmlSignLib(TSSLXmlSignLib v);
    TFscTipoEmissao FormaEmissao = TFscTipoEmissao::teNormal;
    bool Salvar = true;
    bool ExibirErroSchema = true;
    // The stored text when it holds one of the placeholders, else the default format.
    std::string FormatoAlerta() const;
    void SetFormatoAlerta(const std::string& v) { FFormatoAlerta = v; }
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool ValidarDigest = true;
    int FormaEmissaoCodigo() const;

    TConfiguracoes* Configuracoes() const { return fpConfiguracoes; }

protected:
    TConfiguracoes* fpConfiguracoes;

private:
    void RecalcularSSLLib();
    TSSLLib FSSLLib = TSSLLib::libNone;
    TSSLCryptLib FSSLCryptLib = TSSLCryptLib::cryNone;
    TSSLHttpLib FSSLHttpLib = TSSLHttpLib::httpNone;
    TSSLXmlSignLib FSSLXmlSignLib = TSSLXmlSignLib::xsNone;
    std::string FFormatoAlerta;
    bool FCalcSSLLib = true;
};

// --------------------------------------------------------------------- web-service part

class TWebServicesConf {
public:
    explicit TWebServicesConf(TConfiguracoes* AOwner);
    virtual ~TWebServicesConf() = default;
    // The services table text from the replacement file ("" when there is none).
    virtual std::string LerParamsDeArquivo();
    // The built-in table named ResourceName (EFscDFeException when there is none by that name).
    virtual std::string LerParamsDeRecurso();
    virtual void Assign(const TWebServicesConf& s);
    virtual void GravarIni(qv::IniFile& ini) const;
    virtual void LerIni(const qv::IniFile& ini, bool ValidarAmbiente);
    // Fills Params from the file, else from the built-in table.
    virtual void LerParams();

    std::string ResourceName = "FscServicos";
    TSSLType SSLType() const { return FSSLType; }
    void SetSSLType(TSSLType v);
    int TimeOut() const { return FTimeOut; }
    void SetTimeOut(int v);
    bool TimeOutPorThread() const { return FTimeOutPorThread; }
    void SetTimeOutPorThread(bool v);
    TTimeZoneConf TimeZoneConf;
    bool Visualizar = false;
    const std::string& UF() const { return FUF; }
    // Ignored unless the text is one of the 27 abbreviations (exact, upper case).
    void SetUF(const std::string& v);
    int UFCodigo() const { return FUFCodigo; }
    TFscTipoAmbiente Ambiente = TFscTipoAmbiente::taHomologacao;
    int AmbienteCodigo() const { return Ambiente == TFscTipoAmbiente::taProducao ? 1 : 2; }
    int ObterAmbienteCodigo() const { return AmbienteCodigo(); }
    const std::string& ProxyHost() const { return FProxyHost; }
    void SetProxyHost(const std::string& v);
    const std::string& ProxyPort() const { return FProxyPort; }
    void SetProxyPort(const std::string& v);
    const std::string& ProxyUser() const { return FProxyUser; }
    void SetProxyUser(const std::string& v);
    const std::string& ProxyPass() const { return FProxyPass; }
    void SetProxyPass(const std::string& v);
    uint32_t AguardarConsultaRet = 0;
    int Tentativas() const { return FTentativas; }
    void SetTentativas(int v) { FTentativas = v >= 1 ? v : 5; }
    uint32_t IntervaloTentativas() const { return FIntervaloTentativas; }
    void SetIntervaloTentativas(uint32_t v) { FIntervaloTentativas = v <= 1000 ? 1000 : v; }
    bool AjustaAguardaConsultaRet = false;
    bool Salvar = false;
    std::vector<std::string> Params;
    std::string QuebradeLinha = "|";

protected:
    TConfiguracoes* fpConfiguracoes;

private:
    TSSLType FSSLType = TSSLType::LT_TLSv1_2;
    int FTimeOut = 5000;
    bool FTimeOutPorThread = false;
    std::string FUF = "SP";
    int FUFCodigo = 35;
    std::string FProxyHost, FProxyPort, FProxyUser, FProxyPass;
    int FTentativas = 5;
    uint32_t FIntervaloTentativas = 1000;
};

// -------------------------------------------------------------------- certificate part

class TCertificadosConf {
public:
    explicit TCertificadosConf(TConfiguracoes* AOwner);
    virtual ~TCertificadosConf();
    virtual void Assign(const TCertificadosConf& s);
    virtual void GravarIni(qv::IniFile& ini) const;
    virtual void LerIni(const qv::IniFile& ini);

    const std::string& DadosPFX() const { return FDadosPFX; }
    void SetDadosPFX(const std::string& v);
    // The password as given (kept scrambled in memory).
    std::string Senha() const;
    void SetSenha(const std::string& v);
    const std::string& NumeroSerie() const { return FNumeroSerie; }
    // Stored without blanks, letters upper-cased.
    void SetNumeroSerie(const std::string& v);
    const std::string& ArquivoPFX() const { return FArquivoPFX; }
    void SetArquivoPFX(const std::string& v);
    const std::string& URLPFX() const { return FURLPFX; }
    void SetURLPFX(const std::string& v);
    bool VerificarValidade = true;

protected:
    TConfiguracoes* fpConfiguracoes;

private:
    std::string FDadosPFX, FSenha, FK, FNumeroSerie, FArquivoPFX, FURLPFX;
};

// ---------------------------------------------------------- technical-responsible part

class TRespTecConf {
public:
    explicit TRespTecConf(TConfiguracoes* AOwner) : fpConfiguracoes(AOwner) {}
    virtual ~TRespTecConf() = default;
    virtual void Assign(const TRespTecConf& s);
    virtual void GravarIni(qv::IniFile& ini) const;
    virtual void LerIni(const qv::IniFile& ini);

    int IdCSRT = 0;
    std::string CSRT;   // secret supplied by the caller; never written

protected:
    TConfiguracoes* fpConfiguracoes;
};

// ------------------------------------------------------------------------- file part

enum class TTagOrdenacaoPath : uint8_t { opNenhum, opCNPJ, opModelo, opData, opLiteral, opIE };

struct TOrdenacaoPathItem {
    TTagOrdenacaoPath Item = TTagOrdenacaoPath::opNenhum;
    void Assign(const TOrdenacaoPathItem& s) { Item = s.Item; }
    // "(nenhum)", "CNPJ", "Modelo", "Data", "Literal"; "" for opIE.
    std::string GetDisplayName() const;
};

class TOrdenacaoPath {
public:
    TOrdenacaoPathItem& Add();
    int Count() const { return static_cast<int>(FItens.size()); }
    TOrdenacaoPathItem& Items(int i) { return FItens.at(static_cast<size_t>(i)); }
    const TOrdenacaoPathItem& Items(int i) const { return FItens.at(static_cast<size_t>(i)); }
    void Clear() { FItens.clear(); }

private:
    std::vector<TOrdenacaoPathItem> FItens;
};

struct TDownloadConf {
    std::string PathDownload;
    bool SepararPorNome = false;
    void Assign(const TDownloadConf& s) { *this = s; }
};

class TArquivosConf {
public:
    explicit TArquivosConf(TConfiguracoes* AOwner);
    virtual ~TArquivosConf() = default;
    virtual void Assign(const TArquivosConf& s);
    virtual void GravarIni(qv::IniFile& ini) const;
    virtual void LerIni(const qv::IniFile& ini);
    // The folder for a saved file (created when missing): base folder APath (PathSalvar when
    // empty) followed by the levels of OrdenacaoPath.
    virtual std::string GetPath(const std::string& APath, const std::string& ALiteral, const std::string& CNPJ,
                                const std::string& IE, TDateTime Data, const std::string& ModeloDescr);

    std::string GetPathDownload(const std::string& xNome, const std::string& CNPJ, const std::string& IE,
                                TDateTime Data);
    std::string GetPathDownloadEvento(TFscTipoEvento tipoEvento, const std::string& xNome, const std::string& CNPJ,
                                      const std::string& IE, TDateTime Data);

    // With an owner, an empty setting reads as the data folder followed by "Docs" (resp.
    // "Schemas"); the value is stored trimmed and ending in "/". Reading may therefore change it.
    std::string PathSalvar();
    void SetPathSalvar(const std::string& v) { FPathSalvar = v; }
    std::string PathSchemas();
    std::string ObterPathSchemas() { return PathSchemas(); }
    void SetPathSchemas(const std::string& v) { FPathSchemas = v; }
    // With an owner, an empty setting reads as the services table's file name in the data
    // folder (or beside the program, where one exists there and none in the data folder).
    std::string IniServicos();
    void SetIniServicos(const std::string& v) { FIniServicos = v; }

    bool Salvar = true;
    bool AdicionarLiteral = false;
    bool SepararPorCNPJ = false;
    bool SepararPorIE = false;
    bool SepararPorModelo = false;
    TOrdenacaoPath OrdenacaoPath;
    bool SepararPorAno() const { return FSepararPorAno; }
    void SetSepararPorAno(bool v) { FSepararPorAno = v; }
    bool SepararPorMes() const { return FSepararPorMes; }
    void SetSepararPorMes(bool v);
    bool SepararPorDia() const { return FSepararPorDia; }
    void SetSepararPorDia(bool v);
    TDownloadConf DownloadDFe;

    TConfiguracoes* Configuracoes() const { return fpConfiguracoes; }

protected:
    TConfiguracoes* fpConfiguracoes;

private:
    std::string LerPasta(std::string& valor, const char* padrao);
    std::string FPathSalvar, FPathSchemas, FIniServicos;
    bool FSepararPorAno = false, FSepararPorMes = false, FSepararPorDia = false;
};

// ------------------------------------------------------------------------------ root

class TConfiguracoes {
public:
    // Without an owner nothing is forwarded to a driver.
    explicit TConfiguracoes(TFscDFe* AOwner);
    // Creates the configuration with the given INI section name.
    static std::unique_ptr<TConfiguracoes> CreateNomearSessao(TFscDFe* AOwner, const std::string& sessao);
    virtual ~TConfiguracoes();
    TConfiguracoes(const TConfiguracoes&) = delete;
    TConfiguracoes& operator=(const TConfiguracoes&) = delete;

    virtual void Assign(const TConfiguracoes& s);
    // Writes (reads) the parts in the order general, web services, certificates, files,
    // technical responsible.
    virtual void GravarIni(qv::IniFile& ini) const;
    virtual void LerIni(const qv::IniFile& ini, bool ValidarAmbiente = true);
    // Replaces Params by an empty list when the file exists; EFscDFeException otherwise.
    void LerParams(const std::string& nomeArquivo);

    TGeralConf& Geral() const { return *FPGeral; }
    TWebServicesConf& WebServices() const { return *FPWebServices; }
    TCertificadosConf& Certificados() const { return *FPCertificados; }
    TArquivosConf& Arquivos() const { return *FPArquivos; }
    TRespTecConf& RespTec() const { return *FPRespTec; }
    const std::string& SessaoIni() const { return FPSessaoIni; }
    std::string ChaveCryptINI;

    TFscDFe* Owner() const { return FOwner; }
    // The owner's driver, or nullptr.
    TDFeSSL* SSL() const;

protected:
    // For subclasses: no part is created until they call CriarPartes from their constructor,
    // so that their factory operations are the ones used.
    struct SemPartes {};
    TConfiguracoes(TFscDFe* AOwner, SemPartes);
    void CriarPartes();

    virtual std::unique_ptr<TGeralConf> CreateGeralConf();
    virtual std::unique_ptr<TWebServicesConf> CreateWebServicesConf();
    virtual std::unique_ptr<TCertificadosConf> CreateCertificadosConf();
    virtual std::unique_ptr<TArquivosConf> CreateArquivosConf();
    virtual std::unique_ptr<TRespTecConf> CreateRespTecConf();

    std::string FPSessaoIni;

private:
    TFscDFe* FOwner;
    std::unique_ptr<TGeralConf> FPGeral;
    std::unique_ptr<TWebServicesConf> FPWebServices;
    std::unique_ptr<TCertificadosConf> FPCertificados;
    std::unique_ptr<TArquivosConf> FPArquivos;
    std::unique_ptr<TRespTecConf> FPRespTec;
};

// Text helpers shared by the fiscal components.
// The path trimmed and ending in "/" (an empty path stays empty); "\" counts as a separator.
std::string PathComBarra(std::string_view path);
// The number with two decimals and a point ("4.00").
std::string FormatarVersao(double versao);
// A number written with a point or a comma; 0 when the text is no number.
double TextoParaVersao(std::string_view texto);

} // namespace dfe

/*
 * Copies the NF-e settings, saves and loads them in an INI file, and works out the folders for
 * documents, voidings and events. The general and file parts follow one pattern: the base class
 * handles its own fields first, then the NF-e fields are handled under the session name held by
 * the root, and an empty name skips them. Loading passes the current value as the default, so a
 * missing key leaves its setting alone. The root supplies both parts through factory overrides and
 * fixes the session name when it is constructed.
 */
#include "FscNFeConfiguracoes.h"

#include "FscDFe.h"

#include <paths.h>
#include <text.h>

#include <charconv>
#include <filesystem>

namespace nfe {

namespace {

// Reads an enum stored as its ordinal. The range is tested before the cast, so no out-of-range
// number becomes an enum value: with quantidade 4, the values 0 to 3 are accepted, while -1 or 4
// returns atual. An enum that gains values needs a larger quantidade in LerIni, or the new
// ordinals are ignored on reading.
template <class E>
E LerOrdinal(const qv::IniFile& ini, std::string_view secao, std::string_view chave, E atual, int quantidade)
{
    long long v = ini.readInteger(secao, chave, static_cast<long long>(atual));
    if (v < 0 || v >= quantidade) return atual;
    return static_cast<E>(v);
}

} // namespace

// ---------------------------------------------------------------------- general

void TGeralConfNFe::SetModeloDF(TModeloDF v)
{
    // The enum and its numeric code must change together, because new notes take their model from
    // the code. The number is parsed from the text CodificarModeloDF gives, and stays 0 if that
    // text does not start with digits.
    FModeloDF = v;
    std::string c = CodificarModeloDF(v);
    int n = 0;
    std::from_chars(c.data(), c.data() + c.size(), n);
    FModeloDFCodigo = n;
}

void TGeralConfNFe::SetIdCSC(const std::string& v)
{
    // An id equal to the stored one returns early, so an id that was never set stays empty instead
    // of becoming "000000".
    if (v == FIdCSC) return;
    std::string t = qv::trim(v);
    long long n = 0;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    // The whole trimmed text must be a non-negative number: " 12 " gives "000012", while "12a" and
    // "-5" give "000000".
    if (t.empty() || ec != std::errc() || p != t.data() + t.size() || n < 0) n = 0;
    std::string s = std::to_string(n);
    if (s.size() < 6) s = std::string(6 - s.size(), '0') + s;
    FIdCSC = s.substr(0, 6);
}

void TGeralConfNFe::SetCSC(const std::string& v)
{
    if (v == FCSC) return;
    FCSC = qv::trim(v);
}

void TGeralConfNFe::Assign(const TGeralConfNFe& s)
{
    dfe::TGeralConf::Assign(s);
    // The setters are used instead of copying the fields, so that the numeric model code is
    // derived again from the copied model.
    SetModeloDF(s.ModeloDF());
    SetVersaoDF(s.VersaoDF());
    AtualizarXMLCancelado = s.AtualizarXMLCancelado;
    SetIdCSC(s.IdCSC());
    SetCSC(s.CSC());
    VersaoQRCode = s.VersaoQRCode;
    CamposFatObrigatorios = s.CamposFatObrigatorios;
    ForcarGerarTagRejeicao938 = s.ForcarGerarTagRejeicao938;
    ForcarGerarTagRejeicao906 = s.ForcarGerarTagRejeicao906;
    ConstanteCSCSubstituto = s.ConstanteCSCSubstituto;
}

void TGeralConfNFe::GravarIni(qv::IniFile& ini) const
{
    dfe::TGeralConf::GravarIni(ini);
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    ini.writeString(s, "IdCSC", FIdCSC);
    ini.writeInteger(s, "ModeloDF", static_cast<int>(FModeloDF));
    ini.writeInteger(s, "VersaoDF", static_cast<int>(FVersaoDF));
    ini.writeBool(s, "AtualizarXMLCancelado", AtualizarXMLCancelado);
    ini.writeInteger(s, "VersaoQRCode", static_cast<int>(VersaoQRCode));
    ini.writeBool(s, "CamposFatObrigatorios", CamposFatObrigatorios);
    // This key differs from the field's name; LerIni must use the same spelling, or saved values
    // are no longer found.
    ini.writeInteger(s, "TagNT2018005", static_cast<int>(ForcarGerarTagRejeicao938));
    ini.writeInteger(s, "ForcarGerarTagRejeicao906", static_cast<int>(ForcarGerarTagRejeicao906));
}

void TGeralConfNFe::LerIni(const qv::IniFile& ini)
{
    dfe::TGeralConf::LerIni(ini);
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    SetIdCSC(ini.readString(s, "IdCSC", FIdCSC));
    // GravarIni does not write this key, so loading a file it created keeps the CSC already in
    // memory. A key that is present but empty clears it.
    if (auto v = ini.value(s, "CSC")) SetCSC(*v);
    // The last argument is the number of accepted ordinals, so only 0 and 1 change the model here.
    SetModeloDF(LerOrdinal(ini, s, "ModeloDF", FModeloDF, 2));
    SetVersaoDF(LerOrdinal(ini, s, "VersaoDF", FVersaoDF, 4));
    AtualizarXMLCancelado = ini.readBool(s, "AtualizarXMLCancelado", AtualizarXMLCancelado);
    VersaoQRCode = LerOrdinal(ini, s, "VersaoQRCode", VersaoQRCode, 4);
    CamposFatObrigatorios = ini.readBool(s, "CamposFatObrigatorios", CamposFatObrigatorios);
    ForcarGerarTagRejeicao938 = LerOrdinal(ini, s, "TagNT2018005", ForcarGerarTagRejeicao938, 4);
    ForcarGerarTagRejeicao906 = LerOrdinal(ini, s, "ForcarGerarTagRejeicao906", ForcarGerarTagRejeicao906, 4);
}

// ------------------------------------------------------------------------- files

void TArquivosConfNFe::Assign(const TArquivosConfNFe& s)
{
    dfe::TArquivosConf::Assign(s);
    EmissaoPathNFe = s.EmissaoPathNFe;
    SalvarEvento = s.SalvarEvento;
    SalvarApenasNFeProcessadas = s.SalvarApenasNFeProcessadas;
    NormatizarMunicipios = s.NormatizarMunicipios;
    PathNFe = s.PathNFe;
    PathInu = s.PathInu;
    PathEvento = s.PathEvento;
    PathArquivoMunicipios = s.PathArquivoMunicipios;
}

void TArquivosConfNFe::GravarIni(qv::IniFile& ini) const
{
    dfe::TArquivosConf::GravarIni(ini);
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    ini.writeBool(s, "SalvarEvento", SalvarEvento);
    ini.writeBool(s, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
    ini.writeBool(s, "EmissaoPathNFe", EmissaoPathNFe);
    ini.writeBool(s, "NormatizarMunicipios", NormatizarMunicipios);
    ini.writeString(s, "PathNFe", PathNFe);
    ini.writeString(s, "PathInu", PathInu);
    ini.writeString(s, "PathEvento", PathEvento);
    ini.writeString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

void TArquivosConfNFe::LerIni(const qv::IniFile& ini)
{
    dfe::TArquivosConf::LerIni(ini);
    const std::string& s = fpConfiguracoes->SessaoIni();
    if (s.empty()) return;
    SalvarEvento = ini.readBool(s, "SalvarEvento", SalvarEvento);
    SalvarApenasNFeProcessadas = ini.readBool(s, "SalvarApenasNFeProcessadas", SalvarApenasNFeProcessadas);
    EmissaoPathNFe = ini.readBool(s, "EmissaoPathNFe", EmissaoPathNFe);
    NormatizarMunicipios = ini.readBool(s, "NormatizarMunicipios", NormatizarMunicipios);
    PathNFe = ini.readString(s, "PathNFe", PathNFe);
    PathInu = ini.readString(s, "PathInu", PathInu);
    PathEvento = ini.readString(s, "PathEvento", PathEvento);
    PathArquivoMunicipios = ini.readString(s, "PathArquivoMunicipios", PathArquivoMunicipios);
}

std::string TArquivosConfNFe::GetPathNFe(TDateTime Data, const std::string& CNPJ, const std::string& IE, int Modelo)
{
    std::string palavra;
    // The word is passed to GetPath twice. Models other than 0, 55 and 65 leave it empty.
    if (Modelo == 0)
        palavra = fpConfiguracoes->Owner() ? fpConfiguracoes->Owner()->GetNomeModeloDFe() : "NFe";
    else if (Modelo == 55)
        palavra = "NFe";
    else if (Modelo == 65)
        palavra = "NFCe";
    return GetPath(PathNFe, palavra, CNPJ, IE, Data, palavra);
}

std::string TArquivosConfNFe::GetPathInu(const std::string& CNPJ, const std::string& IE, const std::string& ModeloDescr)
{
    // The caller gives no date for a voiding, so 0 is passed in its place.
    return GetPath(PathInu, "Inu", CNPJ, IE, 0, ModeloDescr);
}

std::string TArquivosConfNFe::GetPathEvento(dfe::TFscTipoEvento tipoEvento, const std::string& CNPJ,
                                            const std::string& IE, TDateTime Data)
{
    std::string path = GetPath(PathEvento, "Evento", CNPJ, IE, Data, "");
    // The folder for the event type is appended after GetPath has returned, with a single
    // separator: "/x/Evento" and "/x/Evento/" lead to the same result. This is why the final
    // folder has to be created below.
    if (AdicionarLiteral) {
        path = qv::trim(path);
        if (!path.empty() && path.back() != '/') path += '/';
        path += dfe::NomearTipoEvento(tipoEvento);
    }
    std::error_code ec;
    std::filesystem::path p = qv::paths::fromText(path);
    // The test takes an error code, so a path that cannot be examined counts as not being a
    // folder. The creation takes none and throws on failure. An empty path creates nothing.
    if (!path.empty() && !std::filesystem::is_directory(p, ec)) std::filesystem::create_directories(p);
    return path;
}

// -------------------------------------------------------------------------- root

TConfiguracoesNFe::TConfiguracoesNFe(TFscDFe* AOwner) : dfe::TConfiguracoes(AOwner, SemPartes{})
{
    // The parts are created here, not in the base constructor, because virtual calls made there
    // would not reach this class's factories. Geral() and Arquivos() cast to the NF-e types and
    // depend on those overrides. WebServices() may be used only after this call.
    CriarPartes();
    FPSessaoIni = "NFe";
    WebServices().ResourceName = "FscNFeServicos";
}

std::unique_ptr<dfe::TGeralConf> TConfiguracoesNFe::CreateGeralConf() { return std::make_unique<TGeralConfNFe>(this); }

std::unique_ptr<dfe::TArquivosConf> TConfiguracoesNFe::CreateArquivosConf()
{
    return std::make_unique<TArquivosConfNFe>(this);
}

void TConfiguracoesNFe::Assign(const TConfiguracoesNFe& s)
{
    // Self-assignment has nothing to copy. Geral() and Arquivos() return the NF-e types, so the
    // overloads that also copy the NF-e fields are chosen. The session name is not copied here.
    if (&s == this) return;
    Geral().Assign(s.Geral());
    WebServices().Assign(s.WebServices());
    Certificados().Assign(s.Certificados());
    Arquivos().Assign(s.Arquivos());
    RespTec().Assign(s.RespTec());
}

} // namespace nfe

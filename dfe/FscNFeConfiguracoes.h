// Configuration of the NF-e/NFC-e component: the fiscal-document configuration with an NF-e
// general part (model, layout version, NFC-e security code and its id, QR-code version) and an
// NF-e file part (folders of documents, events and number voidings). INI section "NFe".
#pragma once

#include "FscDFeConfiguracoes.h"

#include <FscNFeConversao.h>

namespace nfe {

using dfe::TConfiguracoes;
using dfe::TFscDFe;

class TGeralConfNFe : public dfe::TGeralConf {
public:
    explicit TGeralConfNFe(TConfiguracoes* AOwner) : dfe::TGeralConf(AOwner) {}
    using dfe::TGeralConf::Assign;
    void Assign(const TGeralConfNFe& s);
    void GravarIni(qv::IniFile& ini) const override;
    void LerIni(const qv::IniFile& ini) override;

    TModeloDF ModeloDF() const { return FModeloDF; }
    void SetModeloDF(TModeloDF v);
    int ModeloDFCodigo() const { return FModeloDFCodigo; }
    TVersaoDF VersaoDF() const { return FVersaoDF; }
    void SetVersaoDF(TVersaoDF v) { FVersaoDF = v; }
    bool AtualizarXMLCancelado = false;
    // Six digits with leading zeros ("1" -> "000001"; not a number -> "000000").
    const std::string& IdCSC() const { return FIdCSC; }
    void SetIdCSC(const std::string& v);
    // Secret supplied by the caller; stored trimmed, never written to a file.
    const std::string& CSC() const { return FCSC; }
    void SetCSC(const std::string& v);
    TVersaoQrCode VersaoQRCode = TVersaoQrCode::veqr200;
    bool CamposFatObrigatorios = true;
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
    // The two characters put inside the substitute security code used when CSC is empty.
    std::string ConstanteCSCSubstituto = "QV";

private:
    TModeloDF FModeloDF = TModeloDF::moNFe;
    int FModeloDFCodigo = 55;
    TVersaoDF FVersaoDF = TVersaoDF::ve400;
    std::string FIdCSC, FCSC;
};

class TArquivosConfNFe : public dfe::TArquivosConf {
public:
    explicit TArquivosConfNFe(TConfiguracoes* AOwner) : dfe::TArquivosConf(AOwner) {}
    using dfe::TArquivosConf::Assign;
    void Assign(const TArquivosConfNFe& s);
    void GravarIni(qv::IniFile& ini) const override;
    void LerIni(const qv::IniFile& ini) override;

    // Folder of NF-e files; model 0 takes the owning component's model ("NFe" without owner).
    std::string GetPathNFe(TDateTime Data, const std::string& CNPJ, const std::string& IE, int Modelo);
    std::string GetPathInu(const std::string& CNPJ, const std::string& IE, const std::string& ModeloDescr);
    std::string GetPathEvento(dfe::TFscTipoEvento tipoEvento, const std::string& CNPJ, const std::string& IE,
                              TDateTime Data);

    bool EmissaoPathNFe = false;
    bool SalvarEvento = false;
    bool SalvarApenasNFeProcessadas = false;
    bool NormatizarMunicipios = false;
    std::string PathNFe;
    std::string PathInu;
    std::string PathEvento;
    std::string PathArquivoMunicipios;
};

class TConfiguracoesNFe : public dfe::TConfiguracoes {
public:
    explicit TConfiguracoesNFe(TFscDFe* AOwner);
    using dfe::TConfiguracoes::Assign;
    void Assign(const TConfiguracoesNFe& s);

    TGeralConfNFe& Geral() const { return static_cast<TGeralConfNFe&>(dfe::TConfiguracoes::Geral()); }
    TArquivosConfNFe& Arquivos() const { return static_cast<TArquivosConfNFe&>(dfe::TConfiguracoes::Arquivos()); }
    TArquivosConfNFe& ObterArquivos() const { return Arquivos(); }

protected:
    std::unique_ptr<dfe::TGeralConf> CreateGeralConf() override;
    std::unique_ptr<dfe::TArquivosConf> CreateArquivosConf() override;
};

} // namespace nfe

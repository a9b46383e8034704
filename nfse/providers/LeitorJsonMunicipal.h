// The JSON layout four municipal families share (Aspec, Bauhaus, eISS, XTRTecnologia): the NFS-e
// under "DadosNfse", the RPS under "DadosNota". One reader; each family's class differs only by
// the row of TDiferencasJson it passes.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

class TEndereco;
class TContato;

struct TDiferencasJson {
    bool CopiaTipoDocumento;    // the document's tpXML takes the reader's at the end
    bool QuebraIgnoraCaixa;     // the line-break sign matched ignoring letter case
    bool DescricaoDoItem;       // xItemListaServico from the item code (RPS form)
    bool DataRpsNaEmissao;      // the RPS date also becomes the document's issue date
};

class TNFSeR_JsonMunicipal : public TNFSeRProprioJson {
public:
    TNFSeR_JsonMunicipal(std::shared_ptr<IFscNFSeXProvider> AOwner, TNFSe& ANFSe, const TDiferencasJson& dif)
        : TNFSeRProprioJson(std::move(AOwner), ANFSe), FDif(dif)
    {
    }
    bool LerXml() override;

protected:
    bool LerJsonNfse(const std::string& json) override;
    bool LerJsonRps(const std::string& json) override;

    void LerDados(const TFscJSONObject& o, bool nfse);
    void LerCancelamento(const TFscJSONObject& o);
    void LerPrestador(const TFscJSONObject& o);
    void LerPrestadorRps(const TFscJSONObject& o);
    void LerTomador(const TFscJSONObject& o);
    void LerEndereco(const TFscJSONObject& o, TEndereco& e);
    void LerContato(const TFscJSONObject& o, TContato& c);
    void LerRps(const TFscJSONObject& o);
    void LerServicos(const TFscJSONObject& o);

private:
    std::string Quebras(const std::string& texto) const;
    TDiferencasJson FDif;
};

#define NFSE_LEITOR_JSON(Classe, copia, caixa, descricao, dataRps)                                   \
    class Classe : public TNFSeR_JsonMunicipal {                                                     \
    public:                                                                                          \
        Classe(std::shared_ptr<IFscNFSeXProvider> AOwner, TNFSe& ANFSe)                             \
            : TNFSeR_JsonMunicipal(std::move(AOwner), ANFSe, {copia, caixa, descricao, dataRps})     \
        {                                                                                            \
        }                                                                                            \
        std::string NomeClasse() const override { return #Classe; }                                  \
    };

//              class                  tpXML  case-free  item text  RPS date
NFSE_LEITOR_JSON(TNFSeR_Aspec,         false, true,      true,      false)
NFSE_LEITOR_JSON(TNFSeR_Bauhaus,       true,  false,     true,      true)
NFSE_LEITOR_JSON(TNFSeR_eISS,          true,  false,     true,      false)
NFSE_LEITOR_JSON(TNFSeR_XTRTecnologia, true,  false,     false,     false)

#undef NFSE_LEITOR_JSON

} // namespace nfse

// The layout of upper-case element names ("NOTA", "COD", "PRESTNOMERAZAO", "SERVICOS"/"SERVICO" ...)
// that AssessorPublico, ISSMap and Smart4 share. One reader; each family's class passes its row of
// TDiferencasNotaMaiusculas.
#pragma once

#include "FscNFSeXLeitorProprio.h"

namespace nfse {

struct TDiferencasNotaMaiusculas {
    enum class TDataHora {
        AmbasOuData,    // date and time joined when both have digits, else the date; read when it has digits
        AmbasSempre,    // joined and read only when both have digits
        HoraOuData,     // joined when the time has digits, else the date; read when it has digits
        SempreJuntas,   // always joined; read when the joined text is not blank
    };
    bool NfsePorRps;                   // NFS-e when the text holds "RPS" or "PRESTCPFCNPJ" (else: "NOTA")
    const char* InscricaoPrestador;    // the provider's municipal registration element
    TDataHora Cancelamento;
    TDataHora Emissao;
    bool RpsEmNotas;                   // the RPS under "NOTAS"/"NOTA" when present (else: the root)
    bool RpsLocal;                     // the RPS's "LOCAL", "UFFORA", "MUNICIPIOFORA" read
    bool AtividadeCnae;                // the RPS's "ATIVIDADE" is the CNAE code (else: the service item)
};

class TNFSeR_NotaMaiusculas : public TNFSeRProprioXml {
public:
    TNFSeR_NotaMaiusculas(std::shared_ptr<IFscNFSeXProvider> AOwner, TNFSe& ANFSe, const TDiferencasNotaMaiusculas& dif)
        : TNFSeRProprioXml(std::move(AOwner), ANFSe), FDif(dif)
    {
    }

protected:
    std::string_view TextoIdentificador() const override { return "NOTA"; }
    TtpXML IdentificarTipo(const std::string& arquivo) override;
    bool LerXmlNfse(qv::XmlNode raiz) override;
    bool LerXmlRps(qv::XmlNode raiz) override;
    void LerCancelamento(qv::XmlNode no);

private:
    // The family's date-time rule over a date and a time element; nothing when it does not read.
    bool LerDataHora(qv::XmlNode no, const char* data, const char* hora, TDiferencasNotaMaiusculas::TDataHora regra,
                     TDateTime& destino) const;
    TDiferencasNotaMaiusculas FDif;
};

#define NFSE_LEITOR_NOTA_MAIUSCULAS(Classe, ...)                                                    \
    class Classe : public TNFSeR_NotaMaiusculas {                                                   \
    public:                                                                                         \
        Classe(std::shared_ptr<IFscNFSeXProvider> AOwner, TNFSe& ANFSe)                            \
            : TNFSeR_NotaMaiusculas(std::move(AOwner), ANFSe, {__VA_ARGS__})                        \
        {                                                                                           \
        }                                                                                           \
        std::string NomeClasse() const override { return #Classe; }                                 \
    };

using TDataHoraNota = TDiferencasNotaMaiusculas::TDataHora;
//                          class                   NFS-e by RPS  registration          cancellation               emission                   NOTAS  LOCAL  CNAE
NFSE_LEITOR_NOTA_MAIUSCULAS(TNFSeR_AssessorPublico, true,  "PRESTINSCRICAOMUN",  TDataHoraNota::AmbasOuData, TDataHoraNota::HoraOuData,   true,  true,  true)
NFSE_LEITOR_NOTA_MAIUSCULAS(TNFSeR_ISSMap,          false, "PRESTCODMOBILIARIO", TDataHoraNota::AmbasSempre, TDataHoraNota::SempreJuntas, false, false, false)
NFSE_LEITOR_NOTA_MAIUSCULAS(TNFSeR_Smart4,          false, "PRESTCODMOBILIARIO", TDataHoraNota::HoraOuData,  TDataHoraNota::HoraOuData,   false, false, false)

#undef NFSE_LEITOR_NOTA_MAIUSCULAS

} // namespace nfse

// Filling the DANFE/DANFCe template data sets from an NF-e document and the printout's options:
// header ("Identificacao"), parties ("Emitente", "Destinatario", "LocalRetirada",
// "LocalEntrega"), totals ("CalculoImposto", "ISSQN"), transport ("Transportador", "Veiculo",
// "Volumes"), billing ("Duplicatas", "Fatura"), "Pagamento" and "InformacoesAdicionais". Each
// filler recreates its data set empty and appends its rows; a field no rule writes stays null.
#pragma once

#include "FscDFeDANFeReport.h"
#include "FscNFeDatasets.h"

#include <FscNFe.h>
#include <FscNFeEvento.h>
#include <FscNFeInutilizacao.h>

#include <functional>
#include <string>

namespace nfe {

// A failure of the template printouts (missing settings or links).
class EFscNFeDANFEFR : public EFscNFeException {
public:
    using EFscNFeException::EFscNFeException;
};

class TPreenchimentoDANFE {
public:
    // `dono` gives the options (a TFscNFeDANFEClass or TFscNFeDANFCEClass changes several rules).
    TPreenchimentoDANFE(TDatasetsDANFE& dados, const TNFe& NFe, TFscDFeDANFeReport& dono);

    // The NFC-e consultation address used when the document has no urlChave (from the linked
    // component in the printouts).
    std::function<std::string(const TNFe&)> URLConsulta;

    void PreencherIdentificacao();
    void PreencherEmitente();
    void PreencherDestinatario();
    void PreencherLocalRetirada();
    void PreencherLocalEntrega();
    void PreencherCalculoImposto();
    void PreencherISSQN();
    void PreencherTransportador();
    void PreencherVeiculo();
    void PreencherVolumes();
    void PreencherDuplicatas();
    void PreencherFatura();
    void PreencherPagamento();
    void PreencherInformacoesAdicionais();
    // "DadosProdutos": one row per item (none for a DANFCe that does not print items).
    void PreencherDadosProdutos();
    // The rate printed for an IBS/CBS group: its nominal rate, or its effective rate when the
    // group is reduced or the government-purchase reduction applies.
    std::string FormatarAliquotaIBSCBS(const dfe::TgRed& reducao, double nominal) const;

    bool ExibeEAN = false;  // the GTIN before the description of "DescricaoProdutoRTC"
    std::string MarcaDaguaMSG;  // watermark text of the template DANFE, added to the notices

    // "Parametros": the owner's options, notices, key and protocol boxes. `comDocumento` false
    // skips the document's parts (the voiding printout).
    void PreencherParametros(bool comDocumento = true);
    // "Eventos": the event at position IndexImpressaoEventosIndividual (from 1) of the list; a
    // position outside it is refused with a clear message before anything is filled.
    void PreencherEventos(const TEventoNFe& eventos);
    // "Inutilizacao": one row from the authority's answer to a number-range voiding (an answer
    // never read gives empty texts and zeros).
    void PreencherInutilizacao(const TRetInutDFe& inut);

    // The contingency key of a document (from the linked NF-e component in the printouts).
    std::function<std::string(const TNFe&)> ChaveContingencia;

    // Upper-case ASCII letters, digits, blank, apostrophe and hyphen; accented letters lose
    // their accent; anything else becomes a blank ("Santa Bárbara d'Oeste" -> "SANTA BARBARA D'OESTE").
    static std::string NormalizarNomeMunicipio(const std::string& nome);
    static std::string FormatarCNPJCPF(const std::string& texto) { return TFscDFeDANFeReport::FormatarCNPJCPF(texto); }

private:
    bool layoutNFCe() const;
    bool donoDANFE() const;
    bool donoDANFCe() const;
    Currency troco() const;

    TDatasetsDANFE& dados_;
    const TNFe& nfe_;
    TFscDFeDANFeReport& dono_;
};

} // namespace nfe

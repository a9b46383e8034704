// The plain state of a record's invoice tab: what its inputs hold (each combo as its items and
// the selected one, edits and totals as texts), the set-up's own fields, and what it showed.
// The tab screen mirrors its widgets from and into this; the logic and its tests use it alone.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A combo box: its items, the selected index (-1 none), and whether it is shown and enabled.
struct TComboAba {
    std::vector<std::string> Itens;
    int Indice = -1;
    bool Visivel = true;
    bool Habilitado = true;

    TComboAba() = default;
    explicit TComboAba(std::vector<std::string> itens) : Itens(std::move(itens)) {}

    // The selected item's text ("" with no selection).
    std::string Texto() const;
    // Selects the item of exactly this text; false (selection unchanged) when absent.
    bool Selecionar(const std::string& texto);
    // Selects by index; an index outside the items clears the selection.
    void SelecionarIndice(int i);
    // Selects the first item when none is selected and there are items.
    void SelecionarPrimeiroSemSelecao();
    bool Contem(const std::string& texto) const;
    bool Vazio() const { return Itens.empty(); }
    void Limpar()
    {
        Itens.clear();
        Indice = -1;
    }
};

// The fixed item lists of the tab's combos.
namespace itens_nf {
const std::vector<std::string>& FretePorConta();
const std::vector<std::string>& PresencaConsumidor();
const std::vector<std::string>& TipoConsumidor();
const std::vector<std::string>& Finalidade();
const std::vector<std::string>& TipoCredito();
const std::vector<std::string>& TipoDebito();
const std::vector<std::string>& SimNao();   // "Não", "Sim"
}  // namespace itens_nf

struct TEstadoAbaNotaFiscal {
    TEstadoAbaNotaFiscal();

    // ---- the set-up's own fields
    std::string ModeloNF;          // "55", "65", "SE", "SS"
    std::string SerieNF;
    std::string TipoRegistro;      // "C", "D"
    std::string ModeloRegistro;    // "IT", "PR", "DV", "TR", "PD"
    std::string vUFEmpresaEmitente;
    std::string vUFEmpresaEmissor; // the recipient's state
    std::int32_t vidEmpresa = 0;
    std::string InscEstadualCliente;
    bool isForcarDifal = false;
    bool IsIncluirDespesaIcms = true; // the CFOP's setting; the law's rule until a CFOP is read
    double PesoTotal = 0.0;
    double QuantidadeTotal = 0.0;
    std::set<std::string> ListaCfopMensagem;

    // ---- combos
    TComboAba cbxCfopDescricao;
    TComboAba cbxTipoNotaFiscal;
    TComboAba cbxTipoOperacao;
    TComboAba cbxPresencaConsumidor;
    TComboAba cbxTipoConsumidor;
    TComboAba cbxFretePorConta;
    TComboAba cbxFinalidade;
    TComboAba cbxTipoCredito;
    TComboAba cbxTipoDebito;
    TComboAba cbxReterIss;
    TComboAba cbxReterPisCofins;
    TComboAba cbxVeiculo;
    TComboAba cbxCodigo_Consumo;
    TComboAba cbxTipo_Ligacao;
    TComboAba cbxGrupo_Tensao;

    // ---- edits (texts as typed)
    std::string edtSerie;
    std::string edtModelo;
    std::string edtSeguroNota;        // "Seguro total", a pt-BR amount or blank
    std::string edtVol_Quantidade;
    std::string edtVol_PesoBruto;
    std::string edtVol_PesoLiquido;
    std::string edtNotaFiscalReferenciada;
    bool NotaFiscalReferenciadaVisivel = false;
    std::string CaptionDataSaida = "Data Saída";
    std::string HintCfop;

    // ---- panels
    bool GroupBoxServicosVisivel = false;     // utilities data (models 06, 28, 29, 66)
    bool TipoLigacaoGrupoTensaoVisiveis = false;
    bool LayoutServico = false;               // the service layout instead of the goods one
    bool CamposNumeracaoHabilitados = false;  // series, number, date and CFOP ("SS" only)

    // ---- what the totals labels show, by label name ("lblTValorTotal" ...)
    std::map<std::string, std::string> Totais;

    // ---- whether the change handlers of presence and of the two retentions are attached
    bool PresencaHandlerLigado = true;
    bool ReterHandlersLigados = false;

    // The recipient for whom the user picked the consumer type on the tab (none: the set-up
    // decides it from the recipient). A new invoice or another recipient forgets the choice.
    std::optional<std::int32_t> TipoConsumidorEscolhidoPara;

    // Alerts shown ("Alerta#..." texts), in order.
    std::vector<std::string> Alertas;
};

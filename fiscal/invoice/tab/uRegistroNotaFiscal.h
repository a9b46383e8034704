// The logic of a record's invoice tab, without widgets: from the record data module's tables
// (installments, items and the invoice row) and the tab's plain state it fixes the invoice kind,
// model, series and number, the recipient and consumer terms, classifies every item from the tax
// registrations, works out the item CFOPs and the main CFOP, builds the calculation note, runs
// the tax engine, copies the totals and item taxes back and computes the interstate sharing.
//
// The tab screen and the purchase import use it; the tests drive it headless. Set-up order:
// ConfigurarNotaFiscal, ConfigurarEmpresa, ConfigurarTributacaoProduto, ConfigurarValorImpostos.
// The set-up steps raise std::runtime_error with the user message.
//
// Two modes. Server mode (no local base open): the rule, per-state and IBS/CBS tables are read
// from the server once per pass and searched in memory. Local base mode (the point of sale, a
// local base open): products, rules, per-state rows and IBS/CBS rules and state rates are read
// from their mirrors one row at a time through bound queries.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classFiscais.h"
#include "mem_table.h"
#include "uCfopRespectivo.h"
#include "uDadosNF.h"
#include "uEstadoAbaNotaFiscal.h"
#include "uHostNotaFiscal.h"

namespace aba_nf {
class TPosicoesColunas;
}
class TDmBase;
class TDmRegistroCompleto;
class TDmTributacao;
class TDmTributacao_Item;
class TDmTributacaoIBS;
class TDmCfop;
class TDmCfopSMN;
class TDmProduto;
class TDmMinhaEmpresa;
class TDmEmpresaEndereco;
class TDmTransportadora;
class TDmTransportadoraVeiculo;
class TDmTipoDocumento;

class TRegistroNotaFiscal {
public:
    // `registro` owns the invoice row (slot 4), the items (slot 2) and the installments with the
    // record's main row (slot 1). `baseLocal`: work on the local mirrors (needs an open local
    // base; the mirrors are created when the modules are made).
    TRegistroNotaFiscal(TDmRegistroCompleto& registro, bool baseLocal, IHostNotaFiscal* host = nullptr);
    ~TRegistroNotaFiscal();
    TRegistroNotaFiscal(const TRegistroNotaFiscal&) = delete;
    TRegistroNotaFiscal& operator=(const TRegistroNotaFiscal&) = delete;

    TEstadoAbaNotaFiscal Estado;
    // The owning screen's totals (SomenteValores, IsReorganizar, IsReorganizarAlterarValor).
    std::function<void(bool, bool, bool)> CalculoValorTotal;
    // The last calculation note; its items survive between calls and are found by reference.
    TNotaFiscalClass ObjNotaFiscalCalculoImposto;
    TDadosNF fDadosNF;

    bool BaseLocal() const { return baseLocal_; }

    // ---- data modules (made with the tab)
    TDmRegistroCompleto& DmRegistroCompleto() { return registro_; }
    TDmTributacao& DmTributacao() { return *dmTributacao_; }
    TDmTributacao_Item& DmTributacaoItem() { return *dmTributacaoItem_; }
    TDmTributacaoIBS& DmTributacaoIBS() { return *dmTributacaoIBS_; }
    TDmCfop& DmCfop() { return *dmCfop_; }
    TDmCfop& DmCfopTrib() { return *dmCfopTrib_; }
    TDmCfopSMN& DmCfopSMN();   // made on first use (CriarDmCfopSMN)
    TDmProduto& DmProduto() { return *dmProduto_; }
    TDmMinhaEmpresa& DmMinhaEmpresa() { return *dmMinhaEmpresa_; }
    TDmEmpresaEndereco& DmEmpresaEndereco() { return *dmEmpresaEndereco_; }
    TDmTipoDocumento& DmTipoDocumento() { return *dmTipoDocumento_; }

    // The tables the logic works on.
    qv::MemTable& TabelaNF();
    qv::MemTable& TabelaItens();
    qv::MemTable& TabelaParcelas();
    // Whether the record is a sale made at the counter (its first installment's origin).
    bool VendaNoBalcao();
    // The freight the record's installments charge, summed.
    Currency FreteDasParcelas();
    // The current product, rule, per-state, IBS/CBS rule and IBS/CBS state rows (nullptr while
    // none was positioned in local base mode).
    qv::MemTable* TabelaProduto();
    qv::MemTable* TabelaTributacao();
    qv::MemTable* TabelaTributacaoItem();
    qv::MemTable* TabelaTributacaoIBS();
    qv::MemTable* TabelaTributacaoIBSEstado();
    qv::MemTable& TabelaCfop();

    // ---- item taxation
    void AtualizarCadastrosFiscais();
    void CarregarUfEmitente();
    std::string DefinirUfCalculo();
    // The rule value of a column: the per-state row's column when that table has a current row
    // and the column, else the rule row's. Throws "Campo de tributacao <F> nao encontrado para a UF <UF>".
    qv::Value CampoTributacao(std::string_view campo);
    void PosicionarProduto(const std::string& referencia);
    // Server: the products of `refs` from `desde` on in one read, unless the table already holds
    // the first: as a range of references while the products ahead are consecutive ones, else a
    // list of up to a block of distinct ones. PosicionarProduto then finds them without a read
    // each, and still reads alone a product the block missed. False when blocks are of no use in
    // this pass: the mirrors, or a block read after which the table lacks the first product.
    bool LerProdutosAdiante(const std::vector<std::int64_t>& refs, std::size_t desde);
    // Local base mode, during a pass: the products of `refs` read from the mirror in one go, so
    // that the items' look-ups find them there instead of asking one by one.
    void LerProdutosDoPasse(const std::vector<std::int64_t>& refs);
    void PosicionarTributacao(const std::string& referencia, const std::string& uf);
    void PosicionarTributacaoItem(const std::string& referencia, const std::string& uf);
    bool LocalizarTributacaoItem(qv::MemTable& tabela, const std::string& referencia, const std::string& uf);
    void IndexarTributacaoItem(qv::MemTable& tabela);
    void PosicionarTributacaoIBS(const std::string& referencia, const std::string& uf);
    // Classifies the current item row (left in edit state). 0 means the product's own rule.
    void AjustarDadosTributariosItem(std::int32_t Tributacao_Ref, std::int32_t TributacaoIbs_Ref);

    // The per-pass index of per-state rows ("<rule>:<UF>" -> highest live Referencia); present
    // only during a model 55 pass of ConfigurarTributacaoProduto.
    std::unique_ptr<std::map<std::string, std::int64_t>> FIndiceTributacaoItem;
    const qv::MemTable* FDatasetTributacaoIndexado = nullptr;

    // ---- CFOPs, operation types, series and the change handlers
    void PreencherCbxCfop();
    void AjustarCfopPrincipal();
    void AJustarCfopItem();
    void PreencherCbxTipoOperacao();
    bool isCfopCompativel();
    std::string CampoCfop(const std::string& coluna);
    bool LocalizarSerieModeloCfop(qv::MemTable& cfop);
    void CriarDmCfopSMN();
    // Local base mode: the CFOP registry, its series and the own company, when not loaded yet,
    // from their mirrors (so that the set-up works while the server does not answer).
    void AbrirCadastrosLocais();
    static std::string TextoCampo(const qv::MemTable* tabela, const std::string& coluna);
    static std::int64_t InteiroCampo(const qv::MemTable* tabela, const std::string& coluna);
    // The NF-e series of the series-and-model row; numbers a new invoice (Numeracao_NF + 1).
    std::string PrepararSerieNFe55(std::int32_t SerieModeloRef);
    // The counterpart CFOP of an item, with the tab's state (alerts, purpose and debit kind applied).
    std::string CfopRespectivo(const std::string& Cst, const std::string& CodAnp, const std::string& TipoMercadoria,
                               const std::string& Produto, const std::string& TipoNotaFiscal,
                               const std::string& TipoOperacao, Currency Icms_St);
    TContextoCfop ContextoCfop();

    void cbxCodigo_ConsumoChangeTracking();
    void cbxFretePorContaChangeTracking();
    void cbxTipo_LigacaoChangeTracking();
    void cbxGrupo_TensaoChangeTracking();
    void cbxVeiculoChangeTracking(std::int32_t VeiculoRef);
    void cbxFinalidadeChangeTracking();
    void cbxTipoCreditoChangeTracking();
    void cbxTipoDebitoChangeTracking();
    void cbxTipoOperacaoChangeTracking();
    void cbxCfopDescricaoChangeTracking();
    void cbxPresencaConsumidorChange();
    // The user's consumer type: kept for this recipient, written into the invoice row, the
    // taxes computed again (the consumer type decides ST and DIFAL).
    void cbxTipoConsumidorChange();
    void cbxReterIssChange();
    void cbxReterPisCofinsChange();

    // ---- totals and copy-back
    // Models "SS": the note's ICMS totals become the typed service base and its ICMS first.
    void AtualizarTotaisNota(TNotaFiscalClass* nota);
    bool CopiarImpostosItens(const TNotaFiscalClass& nota);
    // Models "SS": the ICMS labels from the typed service base and rate.
    void AtualizarIcmsServico(const std::string& edtBaseCalculo_Icms_Servico, const std::string& edtAliquota_ICMS_Servico);

    // ---- interstate sharing
    void CalcularPartilhaIcms();

    // ---- issuer and recipient
    void ConfigurarEmpresa(std::int32_t FEmpresaRef, std::int32_t FTransportadoraRef);
    void ImportarDadosEmpresaParaNF(std::int32_t fEmpresaRef);

    // ---- invoice and product taxation set-up
    void AbrirNotaFiscal();
    void ConfigurarNotaFiscal(const std::string& FTipoRegistro, const std::string& FModeloRegistro,
                              const std::string& FModeloNotaFiscal, const std::string& FSerieNotaFiscal);
    void ConfigurarTributacaoProduto();
    void ConfigurarValorImpostos();
    // Makes the CFOP registry row of the code current (exact code, or "<code>-<suffix>" that
    // fits the series and model); false when none.
    bool LocalizarCfop(qv::MemTable& tabela, const std::string& cfop);
    bool isNFEmitir() const;

    // ---- the calculation note
    TNotaFiscalClass& MontarNotaFiscalCalculo(bool calcular);
    // `colunas`: the positions of the items table (TabelaItens()), on the item's row.
    void MontarItensNotaFiscalCalculo(bool calcular, std::int32_t referencia, std::map<std::int32_t, std::size_t>& indice,
                                      const aba_nf::TPosicoesColunas& colunas);

private:
    qv::MemTable& tabelaMinhaEmpresa();
    // The own company's regime is the Simples Nacional (its "Regime" begins so).
    bool EmitenteSimplesNacional();
    void CarregarDoEspelho(TDmBase& dm, std::int32_t DefDBTabela, qv::MemTable& destino);
    // The recipient's (vidEmpresa) addresses; none when they cannot be read.
    std::vector<TEnderecoDestinatario> enderecosDestinatario();
    void editarNF();
    bool baseLocal_;
    TDmRegistroCompleto& registro_;
    IHostNotaFiscal* host_;
    std::unique_ptr<TDmTributacao> dmTributacao_;
    std::unique_ptr<TDmTributacao_Item> dmTributacaoItem_;
    std::unique_ptr<TDmTributacaoIBS> dmTributacaoIBS_;
    std::unique_ptr<TDmCfop> dmCfop_;
    std::unique_ptr<TDmCfop> dmCfopTrib_;
    std::unique_ptr<TDmCfopSMN> dmCfopSMN_;
    std::unique_ptr<TDmProduto> dmProduto_;
    std::unique_ptr<TDmMinhaEmpresa> dmMinhaEmpresa_;
    std::uint64_t geracaoEmpresa_ = 0;   // the own-company data generation the row was read at
    std::unique_ptr<TDmEmpresaEndereco> dmEmpresaEndereco_;
    std::unique_ptr<TDmTransportadora> dmTransportadora_;
    std::unique_ptr<TDmTransportadoraVeiculo> dmTransportadoraVeiculo_;
    std::unique_ptr<TDmTipoDocumento> dmTipoDocumento_;
    // Local base mode: the rows the last look-ups found, among the answers kept by their query.
    // During a taxation pass an answer serves every item that asks the same; outside one each
    // call asks again.
    qv::MemTable* consultaLocal(TDmBase& dm, std::int32_t DefDBTabela,
                                const std::vector<std::pair<std::string, qv::Value>>& igualdades, bool maisRecente);
    std::map<std::string, std::unique_ptr<qv::MemTable>> consultasLocais_;
    bool consultasDoPasse_ = false;
    // The registry CFOPs that fit the invoice, worked out once per pass (local base mode).
    std::optional<std::vector<std::string>> cfopsLocaisCompativeis_;
    // The products read ahead for the pass and the row of each Referencia among them.
    std::unique_ptr<qv::MemTable> produtosDoPasse_;
    std::map<std::int64_t, int> linhaProdutoDoPasse_;
    // Server: the stored row of each product of the last block read, checked against the row's
    // Referencia when used (the table may have been read again since).
    std::map<std::int64_t, std::size_t> linhaProdutoLido_;
    bool LocalizarProdutoLido(qv::MemTable& t, std::int64_t ref);
    bool ibsEstadoLocalExiste_ = false;   // the mirror of IBS/CBS state rates, once found in the pass
    // The rules of the pass's products, and their per-state rows of one state, each read in one
    // go when the first item asks; the row of each rule among them, and of its live per-state row
    // of highest Referencia. A rule they lack is asked alone, as outside a pass.
    std::vector<qv::Value> RegrasDosProdutosDoPasse() const;
    void LerRegrasDoPasse();
    void LerEstadosDoPasse(const std::string& uf);
    std::unique_ptr<qv::MemTable> regrasDoPasse_, estadosDoPasse_;
    std::map<std::int64_t, int> linhaRegraDoPasse_, linhaEstadoDoPasse_;
    std::optional<std::string> ufEstadosDoPasse_;
    // The IBS/CBS rule and state whose answers the pass's IBS/CBS tables hold.
    std::optional<std::pair<std::int64_t, std::string>> ibsDoPasse_;
    qv::MemTable* produtoLocal_ = nullptr;
    qv::MemTable* tributacaoLocal_ = nullptr;
    qv::MemTable* tributacaoItemLocal_ = nullptr;
    qv::MemTable* tributacaoIBSLocal_ = nullptr;
    qv::MemTable* tributacaoIBSEstadoLocal_ = nullptr;
    friend struct TPasseConsultasLocais;
    std::string ufRegra_;   // the rule state of the item being classified
};

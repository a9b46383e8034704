// What the record screen asks of the screens it hosts as tabs and of the parts of the program
// that act on a saved record. Each is a small interface; the items and installments tabs are
// hosted through adapters over their screens, and the others have a default that keeps the
// screen working until the part that brings them installs its own at program start:
//
// - IAbaNotaFiscal: the invoice tab. Default: never shown, so no record carries an invoice.
// - IEmissaoFiscal: issue of NF-e/NFC-e and NFS-e, their e-mail and PDF, and the fiscal log.
//   Default: refuses with a message.
// - IItensOrdemEntrega: the delivery-order items of a record. Default: none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "classRegistroCompleto.h"
#include "currency.h"
#include "uParcelamento.h"
#include "uVerificacaoRegistro.h"

class QWidget;
class TfrmPadrao;
class TfrmRegistroComplemento;
namespace qv {
class MemTable;
}

// The items tab as the record screen uses it.
class IAbaItensRegistro {
public:
    virtual ~IAbaItensRegistro() = default;
    virtual QWidget* Principal() = 0;   // the layout moved into the tab
    // The hosted screen (the invoice tab reads its rows); nullptr when none.
    virtual TfrmPadrao* Tela() { return nullptr; }
    virtual void SetTipoModelo(const std::string& TipoRegistro, const std::string& ModeloRegistro) = 0;
    virtual void Zerar() = 0;
    virtual void SetVisualizar(bool Visualizar) = 0;
    // Reads the record's items; false when the read failed (the record is then not opened).
    virtual bool Carregar(std::int32_t ParcelaRef, bool AbaNotaFiscalVisivel) = 0;
    virtual bool AchouProduto() const = 0;
    virtual Currency ValorTotalProdutos() const = 0;
    virtual double QuantidadeTotal() const = 0;
    virtual Currency ValorMinimoTotal() const = 0;
    virtual std::string TipoTributacao() const = 0;
    // The item lines as the save sends them.
    virtual void PreencherRegistroProduto(TClassRegistroCompleto& Registro) = 0;
    // The lines as the NF-e 55 item check reads them.
    virtual std::vector<qv::registro::TItemNFe55> ItensNFe55() const = 0;
    virtual void SetEstoqueReferencia(std::int32_t Estoque, bool Validar) = 0;
    virtual void SetTabelaProdutoRef(std::int32_t EmpresaRef, std::int32_t TabelaProdutoRef, bool AtualizarPrecos) = 0;
    virtual void SetNomeEmpresa(const std::string& Nome) = 0;
    // Loads the customer's price table into the product look-up.
    virtual void BuscarTabelaProduto(std::int32_t TabelaProdutoRef) = 0;
    virtual void AdicionarLinhaProduto() = 0;
    virtual void Focar() = 0;
    // Copies the item rows of a quote (priced again, at cost) or of a purchase order into new
    // lines; without an implementation nothing is copied.
    virtual void ImportarItensDocumento(qv::MemTable& Itens, bool Orcamento) { (void)Itens, (void)Orcamento; }
};

// The installments tab as the record screen uses it.
class IAbaParcelasRegistro {
public:
    virtual ~IAbaParcelasRegistro() = default;
    virtual QWidget* Principal() = 0;
    // The hosted screen (the invoice tab reads its rows); nullptr when none.
    virtual TfrmPadrao* Tela() { return nullptr; }
    virtual void SetTipoModelo(const std::string& TipoRegistro, const std::string& ModeloRegistro) = 0;
    virtual std::string TipoRegistro() const = 0;
    virtual std::string ModeloRegistro() const = 0;
    virtual void Zerar() = 0;
    virtual void SetVisualizar(bool Visualizar) = 0;
    virtual void SetOrigem(const std::string& Origem) = 0;
    // Reads the record's installments; the record's customer, or nothing when the read failed.
    virtual std::optional<std::int32_t> Carregar(std::int32_t ParcelaRef) = 0;
    virtual std::int32_t RetornoParcelaRef() const = 0;
    virtual int QuantidadeParcelas() const = 0;
    virtual void ReorganizarParcelas(bool SomenteValores, const qv::registro::TTotaisParcelamento& Totais) = 0;
    virtual void ReorganizarParcelasImpostosNF(Currency TotDiferenca) = 0;
    virtual void AtualizarTiposDocumento() = 0;
    virtual void SetEmpresa(const std::string& Nome, const std::string& TipoDocumentoPadrao, const std::string& PrazoPadrao,
                            const std::string& DiaFiado) = 0;
    virtual void SetOrcamentoOrdemCompra(std::int32_t OrcamentoRef, std::int32_t OrdemCompraRef) = 0;
    // One record per installment, with the header tab's values.
    virtual void PreencherRegistroParcela(TClassRegistroCompleto& Registro, const std::string& TipoTributacao,
                                          std::int32_t EmpresaRef) = 0;
    // The serial numbers of the sold products; throws with the user's text when one is refused.
    virtual void ValidarSeriesVenda(TClassRegistroCompleto& Registro) = 0;
    // The server write of the whole record; false after its message. The record's key lands in
    // the first installment's Referencia.
    virtual bool Gravar(TClassRegistroCompleto& Registro) = 0;
    virtual void Focar() = 0;
    // Writes the installment rows of a quote or purchase order (every row whose NumeroParcela is
    // set) as the record's installments, the document's kind and model as the record's; without
    // an implementation nothing is written.
    virtual void ImportarParcelasDocumento(qv::MemTable& Parcelas, const std::string& CampoTipo,
                                           const std::string& CampoModelo)
    {
        (void)Parcelas, (void)CampoTipo, (void)CampoModelo;
    }
};

// Builds the two tabs for a record screen (its header tab given); nullptr leaves the tab out.
struct TFabricaAbasRegistro {
    std::function<std::unique_ptr<IAbaItensRegistro>(TfrmPadrao* dono, TfrmRegistroComplemento* complemento)> Itens;
    std::function<std::unique_ptr<IAbaParcelasRegistro>(TfrmPadrao* dono, TfrmRegistroComplemento* complemento)> Parcelas;
};
// Empty (the default): the items and installments tab screens of this folder.
void DefinirFabricaAbasRegistro(TFabricaAbasRegistro fabrica);
const TFabricaAbasRegistro& FabricaAbasRegistro();
TFabricaAbasRegistro FabricaAbasTelas();

// The invoice tab.
class IAbaNotaFiscal {
public:
    virtual ~IAbaNotaFiscal() = default;
    virtual QWidget* Principal() = 0;   // nullptr: no tab
    virtual bool Visivel() const = 0;
    virtual void Mostrar() = 0;
    virtual void Esconder() = 0;
    virtual void Zerar() = 0;
    virtual void SetVisualizar(bool Visualizar) = 0;
    virtual std::string ModeloNF() const = 0;
    virtual Currency ValorTotal() const = 0;   // the tab's total label
    // The invoice row.
    virtual std::int32_t Numero() const = 0;
    virtual std::string Serie() const = 0;
    virtual std::string Modelo() const = 0;
    virtual std::int32_t Complemento_Ref() const = 0;
    virtual bool NotaReferenciadaVisivel() const = 0;
    virtual std::int32_t NotaReferenciada() const = 0;
    virtual bool Emitir() const = 0;   // the issue option
    // Why the issue was refused, as a red line of the page's restriction panel.
    virtual void MostrarRecusa(const std::string&) {}
    // The computation, in this order: ConfigurarNotaFiscal, ConfigurarEmpresa,
    // ConfigurarTributacaoProduto, ConfigurarValorImpostos. Throws with the error's text.
    virtual void Calcular(const std::string& TipoRegistro, const std::string& ModeloRegistro, const std::string& ModeloNF,
                          std::int32_t EmpresaRef, std::int32_t TransportadoraRef) = 0;
    virtual void PreencherRegistroNotaFiscal(TClassRegistroCompleto& Registro) = 0;
};
using TFabricaAbaNotaFiscal = std::function<std::unique_ptr<IAbaNotaFiscal>(TfrmPadrao* dono)>;
void DefinirAbaNotaFiscal(TFabricaAbaNotaFiscal fabrica);   // empty: the default
std::unique_ptr<IAbaNotaFiscal> CriarAbaNotaFiscal(TfrmPadrao* dono);

// Issue of a saved record's invoice and what follows it.
class IEmissaoFiscal {
public:
    virtual ~IEmissaoFiscal() = default;
    // True when authorised; `Erro` says why not.
    virtual bool EnviarNotaFiscal(std::int32_t RegistroRef, std::string& Erro) = 0;
    virtual bool EnviarNotaFiscalServico(std::int32_t RegistroRef, std::string& Erro) = 0;
    // Asks for the invoice's e-mail and returns at once: the message goes out while the user works
    // on, and a failure is said when its answer arrives (a recipient without an address is no
    // failure). Nothing waits on the mail server.
    virtual void EnviarEmail(std::int32_t RegistroRef, bool Servico) = 0;
    virtual bool GerarPDF(std::int32_t RegistroRef, bool Servico, std::string& Erro) = 0;
    virtual void AbrirLogNFe(QWidget* Dono, std::int32_t RegistroRef) = 0;
};
void DefinirEmissaoFiscal(std::shared_ptr<IEmissaoFiscal> emissao);   // nullptr: the default
IEmissaoFiscal& EmissaoFiscal();
inline constexpr const char* kEmissaoIndisponivel = "A emissão de notas fiscais ainda não está disponível nesta versão.";

// The delivery-order items of a record.
class IItensOrdemEntrega {
public:
    virtual ~IItensOrdemEntrega() = default;
    // Whether a delivery-order item of the record (its Parcela_Ref) is linked to it.
    virtual qv::registro::TLeitura ItemVinculado(std::int32_t ParcelaRef) = 0;
};
void DefinirItensOrdemEntrega(std::shared_ptr<IItensOrdemEntrega> itens);   // nullptr: the default
IItensOrdemEntrega& ItensOrdemEntrega();

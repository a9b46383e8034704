// TfrmEmpresa ("Empresas", "Cadastro Clientes e Fornecedores"): customers and suppliers with their
// main, billing and delivery addresses, saved whole; the postal-code and company-number look-ups,
// the checks before saving, and the company picker other screens reach by the table name "Empresa".
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>

#include <memory>
#include <string>

#include "uDmCadastrosSimples.h"
#include "uDmEmpresa.h"
#include "uDmEmpresaEndereco.h"
#include "uDmFrete.h"
#include "uFrmGridPadrao.h"

#include <nlohmann/json.hpp>

// The company's history views (movement and last sales), opened from the list with the company's
// reference. They come with a later piece of work; until one is installed the default says the
// view is not available yet.
class IHistoricoEmpresa {
public:
    virtual ~IHistoricoEmpresa() = default;
    virtual void Movimentacao(QWidget* dono, std::int32_t empresa) = 0;
    virtual void UltimasVendas(QWidget* dono, std::int32_t empresa) = 0;
};
void DefinirHistoricoEmpresa(std::shared_ptr<IHistoricoEmpresa> historico);

// The company spreadsheet import, shown modally from "Importar Planilha Empresa"; the button stays
// hidden until the data exchange screens install it (an empty function removes it).
void DefinirImportacaoPlanilhaEmpresa(std::function<void(QWidget* dono)> importar);

class TfrmCarrinho;
struct TDadosCnpj;

class TfrmEmpresa : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmEmpresa(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmEmpresa() override;

    std::unique_ptr<TDmEmpresa> DmEmpresa;
    std::unique_ptr<TDmEmpresaEndereco> DmEmpresaEndereco, DmEmpresaEntrega;
    std::unique_ptr<TDmTipoCliente> DmTipoCliente;
    std::unique_ptr<TDmFreteValor> DmFreteTipo;
    bool PermitirEmpresaSemRestricao = false;
    bool PermitirEmpresaDuplicada = false;

    QTabWidget* tbcDados;
    QLineEdit *edtReferencia, *edtDataCadastro, *edtCnpj, *edtCpf, *edtRg, *edtRazaoSocial, *edtNomeFantasia,
        *edtInscMunicipal, *edtCnae, *edtEmail, *edtLimiteCredito, *edtObs, *edtTabelaProduto_Ref,
        *edtDescricaoTabelaProduto, *edtRota_Ref, *edtDescricaoRota, *edtVendedor_Ref, *edtDescricaoVendedor;
    QComboBox *cbxStatus, *cbxTipo, *cbxInscEstadual, *cbxTipoConsumidor, *cbxPresencaConsumidor, *cbxForcarDifal,
        *cbxReterIss, *cbxReterPisCofins, *cbxTipoDocumentoPadrao;
    QLineEdit *edtSenha, *edtDataNascimento, *edtEmpresaVinculada_Ref, *edtEmpresaVinculada_Desc, *edtUltimoReajuste,
        *edtPrazoVencimentoPadrao;
    QComboBox *cbxMesBase, *cbxDiaVencimentoFiado;
    QCheckBox* ckbSimples;
    // Main and billing addresses (prefix "Endereco") and delivery addresses (prefix "Entrega").
    QTableView *lvwEmpresaEndereco, *lvwEmpresaEntrega;
    QComboBox *cbxEnderecoTipo, *cbxEnderecoEstado, *cbxEntregaTipo, *cbxEntregaEstado;
    QLineEdit *edtEnderecoCep, *edtEnderecoLogradouro, *edtEnderecoNumero, *edtEnderecoComplemento,
        *edtEnderecoBairro, *edtEnderecoCidade, *edtEnderecoContato, *edtEnderecoTelefone, *edtEnderecoEmail;
    QLineEdit *edtEntregaCep, *edtEntregaLogradouro, *edtEntregaNumero, *edtEntregaComplemento, *edtEntregaBairro,
        *edtEntregaCidade, *edtEntregaContato, *edtEntregaTelefone, *edtEntregaEmail;
    TLabelClicavel *btnInserirEnd, *btnExcluirEnd, *lblbtnInserirEntrega, *btnExcluirEndEntrega, *btnConsultaCnpj;
    TLabelClicavel *btnRota, *btnVendedor, *btnTabelaProduto, *btnEmpresaVinculada;
    TLabelClicavel *btnEnderecoCidade, *btnEntregaCidade, *btnRCidade, *btnRConsultaCnpj;

    // The pickers: from the search button (`mostrar`) the list opens for a choice; from the exit
    // of the code input the typed code is looked up silently, and one not found clears the pick.
    void SelecionarRota(bool mostrar);
    void SelecionarVendedor(bool mostrar);
    void SelecionarTabelaProduto(bool mostrar = true);
    void SelecionarEmpresaVinculada(bool mostrar);

    void btnInserirEndClick();
    // A click on the address grid's row: the form shows that row (edited while the record is).
    void SelecionarEndereco(int linha);
    void btnExcluirEndClick();
    void lblbtnInserirEntregaClick();
    void lvwEmpresaEntregaClick();
    void btnExcluirEndEntregaClick();
    // With `preencher`: looks the postal code up into the main address; in any case sets which
    // address inputs may be typed in.
    void ValidarCep(const std::string& Cep, bool preencher);
    // The delivery address's and the quick registration's: they lock the inputs they filled.
    void ValidarCepEntrega(const std::string& Cep);
    void ValidarCepCadastroRapido(const std::string& Cep);
    void ConsultarCnpj();
    void ConsultarCnpjCadastroRapido();
    void edtCpfExit();
    void cbxReterIssChange();
    // A chosen state-registration item goes into the row while inserting or editing (typed numbers
    // reach it through the binding).
    void cbxInscEstadualChange();
    // The customer-types table on the type the company row names (the type, base month and
    // due-day combos run it when they change).
    void PosicionarTipoCliente();
    // The municipality check of the main address; a message, empty when accepted.
    std::string ValidarCidade(bool mostrar);
    std::string ValidarCidadeEntrega(bool mostrar);
    std::string ValidarCidadeCadastroRapido(bool mostrar);
    void CarregarTiposCliente();
    // The active payment forms with a description, after an empty first item.
    void CarregarFormasPagamento();
    void SincronizarClienteGravado(std::int64_t referencia);

    // ---- embedded use: the picker of other screens ----
    QFrame *btnInserirR, *btnMovimento, *btnUltimasVendasR;
    TLabelClicavel *lblbtnInserirR, *lblbtnMovimento, *lblbtnUltimasVendasR;
    // Clears the search and reloads the list; in query mode (the base "Inserir" hidden) shows the
    // three embedded-mode buttons, otherwise hides them.
    void Zerar();
    void SetVisualizar(bool visualizar);
    // "Inserir" of the embedded mode: online only, opens the quick registration.
    void lblbtnInserirRClick();
    // "Movimento" and "Ult. Vendas": online only, for the selected company.
    void lblbtnMovimentoClick();
    void lblbtnUltimasVendasRClick();

    // ---- accessory buttons ----
    TLabelClicavel *btnMovimentacaoEmpresa, *btnImportarPlanilha, *btnUltimasVendas, *btnCarrinho;
    // The selected company's movements and last sales (IHistoricoEmpresa).
    void btnMovimentacaoEmpresaClick();
    void lblbtnUltimasVendasClick();
    // The company's cart, by its CNPJ (12 characters or more) or else its CPF (more than 10).
    void btnCarrinhoClick();
    // The spreadsheet import, then the list searched again.
    void btnImportarPlanilhaClick();
    QPointer<TfrmCarrinho> frmCarrinho;   // made by the first "Carrinho Cliente"
    // How the cart is shown for a document (tests replace it).
    std::function<void(TfrmCarrinho&, const std::string&)> MostrarCarrinho;

    // ---- quick registration ----
    QFrame* rtgCadastroRapido;
    TLabelClicavel *lblbtnRGravar, *lblbtnRCancelar;
    QComboBox *cbxRTipo, *cbxRInscEstadual, *cbxRTipoConsumidor, *cbxREstado;
    QLineEdit *edtRCnpj, *edtRCpf, *edtRRazaoSocial, *edtRNomeFantasia, *edtRRg, *edtRCep, *edtRLogradouro,
        *edtRNumero, *edtRComplemento, *edtRBairro, *edtRCidade, *edtRContato, *edtRTelefone, *edtREmail;
    QCheckBox* cbkRSimplesNacional;
    bool isRegistroRapidoInsert = false;
    std::string codMunicRapido_;   // the quick form's municipality code (its CEP's or its picked city's)
    void LimparCadastroRapido();
    std::string ValidarCadastroRapido();
    void lblbtnRGravarClick();
    void lblbtnRCancelarClick();
    // The quick registration's exit checks: an invalid CNPJ or CPF is cleared with its message; a
    // CPF makes the company "Não Contribuinte" and a final consumer; a phone of fewer than 10 digits
    // is pointed out.
    void edtRCnpjExit();
    void edtRCpfExit();
    void edtRTelefoneExit();

    qv::MemTable& Enderecos() { return DmEmpresaEndereco->Tabela(); }
    qv::MemTable& Entregas() { return DmEmpresaEntrega->Tabela(); }

protected:
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override;
    std::string ValidarAlteracao(bool, bool) override { return {}; }
    std::string ValidarGravacao() override;

private:
    // One group of address inputs: the main address, the delivery address or the quick
    // registration (no row: the inputs only).
    struct TGrupoEndereco {
        QLineEdit *Cep, *Logradouro, *Numero, *Complemento, *Bairro, *Cidade, *Telefone;
        QComboBox* Estado;
        qv::MemTable* Linha;
        bool TravarSempre;             // locks the filled inputs whenever the CEP has digits
        const char* CidadeInvalida;    // the texts of the city check
        const char* CidadeEstadoInvalido;
        std::string* Codigo = nullptr; // where a group without a row keeps its municipality code
    };
    TGrupoEndereco GrupoPrincipal();
    TGrupoEndereco GrupoEntrega();
    TGrupoEndereco GrupoRapido();
    void ValidarCepGrupo(const TGrupoEndereco& g, const std::string& Cep, bool preencher);
    std::string ValidarCidadeGrupo(const TGrupoEndereco& g, bool mostrar);
    void EscreverGrupo(const TGrupoEndereco& g, QLineEdit* e, const char* campo, const std::string& valor);
    void EstadoGrupo(const TGrupoEndereco& g, const std::string& uf);
    // Writes the group's municipality code: its row's "Cod_Munic", or where a group without a row keeps it.
    void CodigoGrupo(const TGrupoEndereco& g, const std::string& codigo);
    // The address of a CNPJ look-up written into a group (CEP as eight digits with its "-").
    void PreencherEnderecoCnpj(const TGrupoEndereco& g, const TDadosCnpj& d);
    // After a filled look-up the focus goes to the number once the exit event is over.
    void FocoNumeroDepois(const TGrupoEndereco& g);
    void AplicarEdicao();
    bool Gravar(bool inclusao);
    void CarregarEnderecos(std::int64_t empresa);
    void HabilitarEntrega(bool habilitar);
    std::string EstadoPadrao() const;
    // A chosen row (empty when nothing was found) copied into the company's reference and
    // description fields.
    void AplicarEscolha(qv::MemTable* origem, QLineEdit* codigo, const char* campoRef, const char* campoDescricao,
                        const char* descricaoOrigem);
    bool Buscar(TfrmGridPadrao* picker, TDmCadastro& dm, const std::string& codigo, bool mostrar, qv::MemTable*& linha);
    bool GravarCadastroRapido();
    bool OnlineOuAvisa();
    // The selected company's reference; 0 after the "Selecione um registro válido" message.
    std::int32_t EmpresaSelecionada();
    QPointer<TfrmGridPadrao> frmRotaApoio, frmVendedorApoio;

    // The screen, built part by part (in this order, by the constructor).
    void criarAbaDados();
    void criarAbasEndereco();
    void configurarDados();
    void ligarEntradas();
    void ligarCidade(TLabelClicavel* b, std::function<std::string()> f);
    void criarComandosAcessorios(TModoCriacao modo);
    void criarComandosEmbutidos();
    void criarCadastroRapido();
};

// Registers the customer screen with the main window's menu ("Empresas") and its picker under
// the table name "Empresa". Called once at program start.
void RegistrarTelasClientes();
// The picker: a typed reference is looked up silently; otherwise the list is shown to choose from.
bool SelecionarEmpresa(QWidget* dono, const std::string& campo, const std::string& valor, nlohmann::json& linha);

// The session configuration, its program-wide access point and the build's edition code.
#pragma once

#include <cstdint>
#include <string>

#include "datetime.h"

// The session configuration: plain public fields, created and kept by the main window. All
// texts empty, numbers 0 and flags false after creation. Filled at login, in this order: the
// token row (TDmToken::AtualizarConfig), the company settings (TDmConfiguracao::AtualizarConfig),
// the user record (TDmUsuario::AtualizarConfig), the session registration data
// (TDmToken::AtualizarConfigLogin) and the server date (TCmdLogin::DataServidor).
class TConfigG {
public:
    std::string DataBase;               // the session user's login (e-mail), trimmed; HTTP Basic user of every request
    std::string Token;                  // the company database's access token; HTTP Basic password
    int32_t RefUsuario = 0;             // logged-in user
    std::string Usuario;                // the user's login as stored
    std::string NomeUsuario;            // the user's name
    std::string Vendedor;               // "<VendedorRef>:<NomeVendedor>" of the user's salesperson
    std::string TipoCliente;            // kind of company the user is restricted to
    std::string CnpjCpf;                // masked CNPJ/CPF of the company logged into (readers trim it)
    std::string NomeEmpresa;            // company name
    bool Administrador = false;         // the user is an administrator
    std::string Regime;                 // the company's tax regime (set by the complementary-invoice screen)
    std::string VersaoSistemaDownload;  // newest version offered for download
    std::string VersaoSistemaLocal;     // installed program's version, filled at login
    bool isBeta = false;                // the company's product is "Beta"
    int32_t formaCampo = 0;             // text case: 0 upper, 1 lower, 2 first letter of each word, other as typed
    int32_t RefCliente = 0;             // company; 0 or less before a company is chosen
    std::string TipoBalanca;            // shop-scale bar-code layout "A".."F"
    std::string CasasEtiqueta;          // decimals of the value in scale bar codes
    TDateTime DataServidor = 0;         // the server's date at login
    double DifDataHoraServidor = 0;     // server clock minus local clock at login, in days
    std::string TipoImpressaoPDV;
    std::string TipoImpressaoDesktop;
    std::string TipoImpressaoOrcamento;
    double MultiplicadorPreco = 0;      // the user's price multiplier
    std::string PrioridadeCodigoProduto;
    std::string Telefone, Cep, Logradouro, Numero, Bairro, Cidade, Uf;  // the company's telephone and address
    std::string OrigemIntegracaoBaseProduto;
    std::string OrigemIntegracaoBaseEmpresa;
    bool AmbienteTeste = false;         // the company works in the test environment
    int32_t ReferenciaLogin = 0;        // current login session
    int32_t ReferenciaLocal = 0;        // counter of records made on this machine; 0 after login
    std::string PermitirProdutoSemDadosFiscais;
    std::string BloquearVendaEstoqueNegativo;
    bool ExigirSerieVenda = false;
    bool NFeForcarCFOP5405ST = false;
    std::string TipoMercadoriaPadraoNF;
    bool NaoPreencherFormaPagamentoOBS = false;
    std::string EtiquetaMargemSuperior, EtiquetaMargemEsquerda, TipoEtiqueta;
    bool ExibirPrecoSugerido = false;
    int32_t TokenEquipamentoRef = 0;    // this computer's device registration
    bool PermitirAlterarCfopXml = false;
    bool PreencherNumeroPedidoOBS = false;
    bool AdicionaProdutoAutomaticamente = false;
    bool PlanoFidelidade = false;
    int32_t PlanoFidelidadePontosCredito = 0;
    int32_t PlanoFidelidadePontosDebito = 0;
    int32_t VersaoDB = 0;               // company database version
    std::string Operador_Financeiro;
    bool VisualizarPedidoPdf = false;   // once true, stays true for the run
    bool GerarDanfeServidor = false;    // once true, stays true for the run
    std::string ImpressoraPedido;
    std::string ApresentaEstoqueTotalLinha; // "S" shows the product list's total-stock column
    std::string ApresentaCustoLinha;        // "SIM" shows the product list's cost column
    bool ExibirImportacaoXmlProduto = false;
    double LimiteOrdemCompra = 0;       // the user's purchase-order limit
    bool CalcularImpostosVenda = false;
    std::string FasesPdv;
    std::string Senha;                  // the password typed at login; memory only, never written or logged
};

// The session configuration of the running program, or nullptr while there is none (before
// the main window exists). The main window sets it when it creates the configuration and
// clears it (nullptr) before destroying it; the object itself is owned by the main window.
TConfigG* GetConfig();
void DefinirConfig(TConfigG* config);
// The logged-in company's state ("SP"), or `semEmpresa` while there is no session or the company
// has no state: where a new row starts at a state, it starts at the shop's own.
std::string UfDaEmpresa(const std::string& semEmpresa);

// Grows each time the own company's data are saved: what was read from them (the tax regime
// behind the CST checks, the state) is read again when the number changed.
std::uint64_t GeracaoDadosEmpresa();
void NotificarDadosEmpresaAlterados();

// The build's two-letter edition code ("QV" in the back-office build; "TV", "SV", "PM").
const std::string& EdicaoSistema();

// TDmRegistroCompleto: the commercial records on the server. Installment rows (slot 1, "registro"),
// items (slot 2), invoice headers (slot 4; slot 5 the returned record's invoice), check answers
// (slot 7, "Verificar"), process rows (slot 8), coupons (slot 9) and cost-centre shares (slot 10);
// the whole record aggregate saved in one request, deletes run as server jobs, and the named
// procedures on stored records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "classExecucaoPagamento.h"
#include "classRegistroCaixa.h"
#include "classRegistroCompleto.h"
#include "uDMBase.h"

// What runs after a record or its invoice was deleted: the warning that a charge made through
// the payment gateway must be reversed there. The default does nothing.
class IAvisoEstornoRoravIdero {
public:
    virtual ~IAvisoEstornoRoravIdero() = default;
    // `Tipo` is "registro" or "nota".
    virtual void Avisar(std::int32_t Referencia, const std::string& Tipo) = 0;
    // After a fiscal operation: `Modo` "registro" (Referencia is a record) or "numero"
    // (Referencia is the first number of a range of the model and series ending at
    // UltimoNumero). The default warns a record the way Avisar does and a range not at all.
    virtual void AvisarFiscal(std::int32_t Referencia, const std::string& Modo, const std::string& Modelo,
                              std::int32_t UltimoNumero, const std::string& Serie)
    {
        (void)Modelo;
        (void)UltimoNumero;
        (void)Serie;
        if (Modo == "registro") Avisar(Referencia, Modo);
    }
};
IAvisoEstornoRoravIdero& AvisoEstornoRoravIdero();
void DefinirAvisoEstornoRoravIdero(std::shared_ptr<IAvisoEstornoRoravIdero> aviso);   // nullptr: the default

// The local cash session's store of withdrawals and supplies (local base mode). The default keeps
// nothing and says so: a movement that only it could keep is refused, never lost silently.
class ICaixaLocalMovimento {
public:
    virtual ~ICaixaLocalMovimento() = default;
    // Stores the movement, flagged as still pending for the server when asked; the local
    // reference in `Referencia`. False with the reason in `Erro`.
    virtual bool SalvarMovimentoLocal(const TClassRegistroCaixa& Movimento, bool PendenteServidor, std::int32_t RefCliente,
                                      std::int32_t& Referencia, std::string& Erro) = 0;
};
ICaixaLocalMovimento& CaixaLocalMovimento();
void DefinirCaixaLocalMovimento(std::shared_ptr<ICaixaLocalMovimento> caixa);   // nullptr: the default

class TDmRegistroCompleto : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaRegistro = 18;
    static constexpr int kTabelaItem = 19;
    static constexpr int kTabelaNotaFiscal = 11;
    static constexpr int kTabelaCupom = 102;
    static constexpr int kTabelaCentroCusto = 158;
    static constexpr int kTabelaVerificar = 130;
    static constexpr int kTabelaProcesso = 82;
    static constexpr int kTabelaCaixa = 104;
    static constexpr int kTabelaExecucaoPagamento = 80;

    explicit TDmRegistroCompleto(QObject* parent = nullptr);

    // ---- reads: "<Name>/" + default filter + "&" + Filtro (no default filter while the
    // mirror answers); synchronous without a success callback.
    bool Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool BuscarItem(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool BuscarCupomDesconto(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool BuscarRegistroCentroCusto(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool BuscarNotaFiscal(const std::string& Filtro);
    bool BuscarNotaFiscalDevolucao(const std::string& Filtro);
    bool BuscarReferenciaNF(const std::string& Filtro);
    bool xDecreto47547(const std::string& Filtro);
    bool BuscarFiltros(const std::string& Tabela);

    // ---- checks (slot 7): the first row's "Resultado"
    std::string CreditoUtilizado(const std::string& AID);
    std::string VerificarEmissaoNF(const std::string& AID);
    std::string VerificarEmissaoNFSTRetida(const std::string& AID, const std::string& ATipoConsumidor);

    // ---- writes
    bool Incluir(TClassRegistroCompleto& ORegistroCompleto, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool Alterar(TClassRegistroCompleto& ORegistroCompleto);
    bool Excluir(const std::string& AID);
    bool ExcluirNotaFiscal(const std::string& AID);
    bool DuplicarRegistro(const std::string& RegistroRef);
    bool AlterarFormaPagamento(const std::string& RegistroRef, const std::string& TipoDocumentoRef);
    bool AtualizarDadosNF(const std::string& AID);
    bool ApagarHomologacao();
    bool GerarSintegra(const std::string& filtro);
    bool GerarSpedFiscal(const std::string& filtro);
    bool GerarSpedPisCofins(const std::string& filtro);
    // PUT "GravarPagamentoPelmar" with the clinic payment's record JSON.
    bool IncluirRegistroClinica(TClassBase& ObjRegistroClinica, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool IncluirSangriaSuprimento(TClassRegistroCaixa* ORegistroCaixa);

    // ---- settlement of installment rows
    // GET "ExecucaoPagamento/" + Filtro ("id=<installment>"), synchronous, into the payment table
    // (slot 3): one row, the server's execution proposal for that installment. False (the base
    // module showed why) when the read failed or found nothing.
    bool ExecutarPagamentoBuscar(const std::string& Filtro);
    // POST "ExecucaoPagamento" with the execution (Executado "Sim" executes the installment, or the
    // rows of its item list; "Não" recovers it). On failure the payment table's pending change is
    // cancelled.
    bool ExecucaoPagamentoAlterar(TClassExecucaoPagamento& OExecucaoPagamento);
    // The same proposal read into the closing table (slot 6).
    bool FechamentoContaBuscar(const std::string& Filtro);
    // PUT "FechamentoContaVerificarParcelas": the server's check of the ticked installments; a
    // refusal shows the server's text after "|Msg:", or "Erro ao verificar parcelas".
    bool FechamentoContaVerificarParcelas(TClassExecucaoPagamento& OExecucaoPagamento);
    // POST "FechamentoConta": one new receivable gathering the item list's installments.
    bool FechamentoContaAlterar(TClassExecucaoPagamento& OExecucaoPagamento);
    // Undoes a closing (DELETE "FechamentoContaProcesso/<aid>/<company>/<user>", followed to its end);
    // a reference of 0 succeeds without a request.
    bool FechamentoContaDeletar(const std::string& aid);
    // POST "GravarDataEntrega" with the row's Referencia and DataEntrega: the delivery date of the
    // record; 30/12/1899 (0) clears it.
    bool GravarDataEntrega(TClassRegistro& ORegistro);

    // Fetches a file the server generated (GET Resource on "Rel") and saves it under the user's
    // ".Brenvik" folder (plus SubDiretorio), or at Nome when given. The server's file name must be
    // a plain name; the file is written whole or not at all. A failure is logged and shown.
    bool SalvarArquivo(const std::string& Resource, const std::string& SubDiretorio, const std::string& Nome, bool Abrir,
                       bool IncluirBaseCliente);
    // Where the last SalvarArquivo wrote (empty when it wrote nothing).
    std::string UltimoArquivoSalvo;

    qv::MemTable& Tabela();              // slot 1
    qv::MemTable& TabelaItem();          // slot 2
    qv::MemTable& TabelaNotaFiscal();    // slot 4
    qv::MemTable& TabelaNotaFiscalDevolucao();   // slot 5
    qv::MemTable& TabelaVerificar();     // slot 7
    qv::MemTable& TabelaProcesso();      // slot 8
    qv::MemTable& TabelaCupom();         // slot 9
    qv::MemTable& TabelaCentroCusto();   // slot 10
    qv::MemTable& TabelaExecucaoPagamento();   // slot 3
    qv::MemTable& TabelaFechamentoConta();     // slot 6

private:
    std::string prefixo(const char* nome, const char* filtroPadrao) const;
    // The execution proposal of an installment into a slot; false (shown) when not read.
    bool lerProposta(std::int32_t slot, const std::string& Filtro);
    std::string resultadoVerificacao(const std::string& recurso, const char* erro);
    bool excluirComAviso(std::int32_t slot, const char* tabela, const std::string& recurso, const std::string& AID,
                         const char* tipo);
};

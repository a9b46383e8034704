// TDmFechamentoCaixa: cash sessions of one user and cash number, opened, totalled and closed on
// the server ("Adm": FechamentoCaixaAbrirCaixa, FechamentoCaixaFecharCaixa,
// FechamentoCaixaBuscarCaixa) into slot 1 (dictionary table 32, "FechamentoCaixa").
//
// In a local-base build whose server does not answer, the operations work on the local copy of
// the session table (the mirror table of "FechamentoCaixa") and record every local change in the
// offline queue (uFechamentoCaixaOfflineSync.h); online operations drain that queue first (up
// to 20 entries). Outside local-base builds the server check is never made and no local table
// is created.
#pragma once

#include <memory>
#include <string>

#include "uCaixa.h"
#include "uDMBase.h"

class TDmFechamentoCaixa : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 32;
    // Said when this machine's sessions cannot be read (the local base not open...).
    static constexpr const char* kMsgCaixasLocaisIlegiveis = "Alerta#Não foi possível ler os caixas deste computador: <S1>.";
    // Said when a session opened or closed on this machine alone cannot be queued for the server.
    static constexpr const char* kMsgSemFila = "Alerta#O caixa foi <S1> neste computador, mas não entrou na fila de envio "
                                               "ao servidor: <S2>. Procure o suporte antes de encerrar o dia.";

    explicit TDmFechamentoCaixa(QObject* parent = nullptr);

    // Opens the session with vValorAbertura as its change fund; an open session of the user and
    // number is reused as it stands (its opening amount unchanged).
    bool AbrirCaixa(std::int32_t vUsuario, const std::string& vNumeroCaixa, Currency vValorAbertura = {},
                    TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool FecharCaixa(std::int32_t vUsuario, const std::string& vNumeroCaixa, TProc FuncaoSucessoBusca = {},
                     TProc FuncaoErroBusca = {});
    // Reads sessions into slot 1 ("usuario=<u>[&aberto=S][&numerocaixa=<n>]").
    bool Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool VerificaCaixaAberto(std::int32_t FUsuario, const std::string& vNumeroCaixa);
    // Adds the rows of the user's open session of slot 1 into Totais (zeroed first); the opening
    // amount counts once per session, however many totalled rows the session has. A row that
    // cannot be read stops the sum: Totais is zeroed again, ErroTotal names the row and the
    // result is false.
    bool CalcularTotal(std::int32_t FUsuario, const std::string& vNumeroCaixa);
    int SincronizarPendentes(int ALimite);

    caixa::TTotaisCaixa Totais;
    std::string ErroTotal;

    // Slot 1: the local rows after a local operation, the server's rows otherwise.
    qv::MemTable& Tabela();

    // Whether operations work on the local table now.
    bool UsarCaixaLocal();
    bool ServidorCaixaDisponivel();

private:
    bool garantirTabelaLocal();
    std::unique_ptr<qv::MemTable> linhasLocais();
    // The open local session of the user and number: its reference, 0 when none.
    std::int32_t localizarAbertoLocal(qv::MemTable& t, std::int32_t usuario, const std::string& numero);
    bool abrirCaixaLocal(std::int32_t usuario, const std::string& numero, Currency abertura, std::int32_t& ref);
    bool fecharCaixaLocal(std::int32_t usuario, const std::string& numero, std::int32_t& ref);
    bool gravarLocal(qv::MemTable& linha);
    void posicionarLocal(std::int32_t ref);
    // Queues the local session's package for the server. `soNesteComputador` (the session
    // exists only here, named by `acao`): a package not stored is said to the user, the server
    // would never get the session; beside a server session it is logged (the server holds it).
    void registrarEstado(std::int32_t ref, const char* soNesteComputador = nullptr);
    void consolidarLocais();

    bool tabelaLocalPronta_ = false;
    std::unique_ptr<qv::MemTable> locais_;   // slot 1 while the last operation worked locally
};

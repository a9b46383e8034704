// TDmConfiguracao: the company settings, name/value rows of the "Cnf" service (slot 1), and the
// two administration jobs (slot 2: the server process answer) and the support material list
// (slot 3). After every read and write-back it copies 32 settings into the session.
// Keys compare without regard to letter case; values read upper-cased; an absent key is empty.
#pragma once

#include <string>

#include "classConfiguracao.h"
#include "uDMBase.h"

class TDmConfiguracao : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaConfig = 5;             // "config"
    static constexpr int kTabelaProcesso = 82;          // "Processo"
    static constexpr int kTabelaMaterialSuporte = 103;  // "MaterialSuporte"

    explicit TDmConfiguracao(QObject* parent = nullptr);

    // GET "Configuracao/" + filter; on success AtualizarConfig. Synchronous without a success
    // callback (a failure returns false after the base's message).
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    std::string ObterConfiguracao(const std::string& Chave);
    void SetarConfiguracao(const std::string& Chave, const std::string& Valor);
    bool Alterar(TClassConfiguracao& Configuracao);  // POST "Configuracao"
    // Sends every row through Alterar (a refused row does not stop the loop), then AtualizarConfig;
    // true only when every row was accepted.
    bool Atualizar();
    void AtualizarConfig();
    bool RecalcularEstoque(const std::string& Filtro);  // GET "RecalcularEstoqueProcesso/" + filter into slot 2
    bool AtualizaTabelas(const std::string& Filtro);    // GET "AtualizaTabelas/" + filter into slot 2
    bool BuscarMaterialSuporte(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});

    qv::MemTable& Tabela();          // slot 1
    qv::MemTable& TabelaProcesso();  // slot 2
};

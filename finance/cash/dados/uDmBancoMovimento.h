// TDmBancoMovimento: the movements of bank and cash accounts on the "Adm" service. Slot 1: the
// movements (dictionary table 129, "BancoMovimento"); slot 0: filter rows.
#pragma once

#include <string>

#include "classBancoMovimento.h"
#include "uDMBase.h"

class TDmBancoMovimento : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 129;

    explicit TDmBancoMovimento(QObject* parent = nullptr);

    // GET "BancoMovimento/excluido=false&" + filter (keys besides the fields: "bancoref",
    // "transferenciaref"). Synchronous without a success callback.
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    // PUT "BancoMovimento"; the key lands in the slot-1 row and the object's Referencia.
    bool Incluir(TClassBancoMovimento& OBancoMovimento);
    // The same PUT without a bound slot: the key comes back only in the object's Referencia.
    bool IncluirSemVinculo(TClassBancoMovimento& OBancoMovimento);
    bool Alterar(TClassBancoMovimento& OBancoMovimento);
    // POST "BancoMovimentoMarcarConferido/<id>/<company>/<1|0>" (no body); on failure the
    // slot-1 changes are cancelled.
    bool MarcarConferido(const std::string& id, bool vConferido);
    bool Excluir(const std::string& id);

    qv::MemTable& Tabela();   // slot 1
    // The current row of slot 1 as a record.
    void LerAtual(TClassBancoMovimento& m);
};

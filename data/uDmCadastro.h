// The registration data modules share their reads and writes: one route name R and one
// dictionary table in slot 1, on the "Adm" service.
//   Buscar         GET R + "/excluido=false&" + filter (R + "/" + filter on the local mirror);
//                  synchronous without a success callback (a failure raises ERestConsulta after
//                  its message), asynchronous with one
//   BuscarFiltros  the filter rows of a table into slot 0
//   Incluir        PUT R (the key lands in slot 1 and the record); Alterar: POST R
//   Excluir        the base delete of R with the resource R + "/" + id
#pragma once

#include <string>

#include "uDMBase.h"

class TDmCadastro : public TDmBase {
    Q_OBJECT
public:
    TDmCadastro(std::string rota, int tabela, QObject* parent = nullptr);

    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassBase& registro);
    bool Alterar(TClassBase& registro);
    bool Excluir(const std::string& id);
    // The silent look-up of the list screens: the rows whose search field at `posicao` (0 = the
    // first of the server's filter rows of `tabela`) holds `valor`, read synchronously into slot
    // 1; true when a row came (a failed read has shown its message).
    bool BuscarPorPosicao(const std::string& tabela, int posicao, const std::string& valor);

    qv::MemTable& Tabela();   // slot 1
    const std::string& Rota() const { return rota_; }
    int TabelaDicionario() const { return tabela_; }

private:
    std::string rota_;
    int tabela_;
};

// TDmEmpresa: companies (customers and suppliers) on the "Adm" service. A company is written
// whole, with its addresses, through "ClienteCompleto".
//
// Slots: 1 companies (7), 2 payables (52), 3 receivables (51), 5 spreadsheet export, 6
// spreadsheet import, 7 summary (111), 8 items sold (112), 9 the duplicate check (7), 10 the
// single registration (119), 0 filter rows.
#pragma once

#include <memory>
#include <string>

#include "classEmpresa.h"
#include "uDMBase.h"

// Where the sales application keeps the companies it creates while it works on its own (the
// offline customer queue, which a later piece of work supplies). The default refuses with a text.
class IClienteOffline {
public:
    virtual ~IClienteOffline() = default;
    // Stores the aggregate; on success `RefLocal` is the local reference given to the company;
    // on failure `Erro` says why.
    virtual bool Incluir(TClassEmpresaCompleto& Empresa, std::int32_t& RefLocal, std::string& Erro) = 0;
};
void DefinirClienteOffline(std::shared_ptr<IClienteOffline> cliente);
IClienteOffline& ClienteOffline();

class TDmEmpresa : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaEmpresa = 7;
    static constexpr int kTabelaPagar = 52;
    static constexpr int kTabelaReceber = 51;
    static constexpr int kTabelaResumo = 111;
    static constexpr int kTabelaItensVendidos = 112;
    static constexpr int kTabelaCadastroUnico = 119;

    explicit TDmEmpresa(QObject* parent = nullptr);

    // Reads: synchronous without a success callback (a failure raises ERestConsulta after its
    // message), asynchronous with one. The session's customer-type restriction goes first.
    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarEmpresaResumo(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarItensVendidos(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarCadastroUnico(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    bool xRegistrosReceber(const std::string& Empresa, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool xRegistrosPagar(const std::string& Empresa, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool ExportarPlanilha(TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    // PUT "EmpresaImportarPlanilha": the batch's reference after the write (0 when it failed).
    std::int32_t ImportarPlanilha(TClassImportaTabelaCompletoE& Lote);

    // PUT "ClienteCompleto" (the sales application: the offline customer store); the new key in
    // RefRetornoIncluir and in the aggregate's Referencia.
    bool Incluir(TClassEmpresaCompleto& Empresa);
    // POST "ClienteCompleto"; refused with a message in the sales application.
    bool Alterar(TClassEmpresaCompleto& Empresa);
    // Lock of "Empresa", then DELETE "Cliente/<key>/..."; false without a request in the sales
    // application.
    bool Excluir(const std::string& Ref);

    // Whether another company holds the number of a "Cnpj=<n>" or "Cpf=<n>" filter. Numbers are
    // compared in their normal form (a letter CNPJ keeps its letters). No rows means free; a read
    // that fails refuses: its message is shown and the answer is true, so that the save stops
    // rather than let a duplicate through.
    bool CNPJCPFCadastrado(const std::string& Filtro, const std::string& Referencia);

    qv::MemTable& Tabela() { return *RTabela(1, kTabelaEmpresa, true); }

private:
    std::string PrefixoCliente(const std::string& Rota, bool semExcluido) const;
};

// TDmOrdemCompraCompleto: purchase orders on the server. Installment rows in slot 1
// ("OrdemCompra", table 148), item rows in slot 2 ("OrdemCompra_item", table 149), the purchase
// suggestion's rows in slot 3 (table 153); the whole order saved in one request, its delete,
// execution and recovery, and the order sent by e-mail with the own company's SMTP settings.
#pragma once

#include <memory>
#include <string>

#include "classOrdemCompraCompleto.h"
#include "uDMBase.h"
#include "uEnvioEmailSmtp.h"

class TDmMinhaEmpresa;

class TDmOrdemCompraCompleto : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 148;
    static constexpr int kTabelaItem = 149;
    static constexpr int kTabelaSugestao = 153;

    // Creates its own-company module and reads it once (a failed read leaves it empty).
    explicit TDmOrdemCompraCompleto(QObject* parent = nullptr);
    ~TDmOrdemCompraCompleto() override;

    bool Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    // "codOrdemCompra=<n>"
    bool BuscarItem(const std::string& Filtro, TProc FuncaoSucessoBusca = {}, TProc FuncaoErroBusca = {});
    bool BuscarFiltros(const std::string& Tabela);
    bool Incluir(TClassOrdemCompraCompleto& OOrdemCompraCompleto);
    bool Alterar(TClassOrdemCompraCompleto& OOrdemCompraCompleto);
    bool Excluir(const std::string& AID);
    // POST "ExecutarOrdemCompra/<AID>/<company>/s" (the undelivered rest becomes a new order) or ".../n".
    bool ExecutarOrdemCompra(const std::string& AID, bool ResidualOC);
    // POST "RecuperarOrdemCompra/<AID>/<company>".
    bool RecuperarOrdemCompra(const std::string& AID);
    // Sends the order's file to the addresses (separated by ";") with the own company's SMTP
    // settings; shows "Email enviado" or "Erro no envio do email"; true only once sent.
    bool EnviarEmailOrdemCompra(const std::string& Arquivo, const std::string& Email, const std::string& NomeEmpresa,
                                const std::string& NumeroOC);
    // The message EnviarEmailOrdemCompra sends, from the current own-company row.
    TMensagemEmail MontarEmailOrdemCompra(const std::string& Arquivo, const std::string& Email,
                                          const std::string& NomeEmpresa, const std::string& NumeroOC);

    qv::MemTable& Tabela();           // slot 1
    qv::MemTable& TabelaItem();       // slot 2
    qv::MemTable& TabelaSugestao();   // slot 3
    TDmMinhaEmpresa& DmMinhaEmpresa() { return *DmMinhaEmpresa_; }

private:
    std::unique_ptr<TDmMinhaEmpresa> DmMinhaEmpresa_;
};

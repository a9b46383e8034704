// TDmAtualizaPreco: the rows of the price update after a purchase (slot 1, dictionary table 70)
// on the "Adm" service.
#pragma once

#include <string>

#include "classAtualizaPreco.h"
#include "uDMBase.h"

class TDmAtualizaPreco : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 70;
    explicit TDmAtualizaPreco(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // GET "AtualizaPreco/<filter>" ("parcelaref=<purchase>").
    bool Buscar(const std::string& Filtro);
    // POST "AtualizaPreco": the row's action applied by the server.
    bool Alterar(TClassAtualizaPreco& Linha);
    // POST "AtualizaUltimoCusto": only the product's last purchase cost recorded.
    bool AlterarUltimoCusto(TClassAtualizaPreco& Linha);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, false); }
};

// TDmNFeRegistroSaida: the exit-date events of the invoices (slot 1, table "NFeRegistroSaida").
#pragma once

#include <string>

#include "classNFeRegistroSaida.h"
#include "uDMBase.h"

// Buscar and BuscarFiltros use separate slots, so a filter list does not replace the events on
// hand. Rows of every status can come back, so a caller that wants authorised exits must test
// StatusRegistro itself.
class TDmNFeRegistroSaida : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 172;

    explicit TDmNFeRegistroSaida(QObject* parent = nullptr);

    // "notafiscalref=<invoice>", "id=<event>", "registroref=<record>&naocancelado=s".
    bool Buscar(const std::string& Filtro);
    bool Incluir(TClassNFeRegistroSaida& ONFeRegistroSaida);
    bool Alterar(TClassNFeRegistroSaida& ONFeRegistroSaida);
    bool AlterarStatus(TClassNFeRegistroSaida& ONFeRegistroSaida);
    bool Excluir(std::int32_t AID);
    bool BuscarFiltros(const std::string& Tabela);

    qv::MemTable& Tabela();
};

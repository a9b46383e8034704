// The data sets the DANFE, DANFCe, event and voiding templates bind to: "Identificacao",
// "Emitente", "Destinatario", "DadosProdutos", "Parametros", "Duplicatas", "CalculoImposto",
// "Transportador", "Veiculo", "Volumes", "Eventos", "ISSQN", "Fatura", "LocalRetirada",
// "LocalEntrega", "InformacoesAdicionais", "Pagamento", "Inutilizacao", each with its fixed fields
// (names matched without letter case). "Eventos" and "Inutilizacao" have no fields until their
// first load. Texts written through GravarCampo are cut to the field's size.
#pragma once

#include "mem_table.h"
#include "report.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nfe {

const std::vector<std::string>& NomesDatasets();

class TDatasetsDANFE {
public:
    TDatasetsDANFE();
    qv::MemTable& Tabela(const std::string& nome);
    // Closes the set, gives it its fields again, empty and open.
    void Recriar(const std::string& nome);
    static void Recriar(qv::MemTable& t, const std::string& nome);
    // Every set bound to the report under its name.
    void Vincular(qv::print::Report& r);

private:
    std::vector<std::pair<std::string, std::unique_ptr<qv::MemTable>>> tabelas_;
};

// Writes a field of the current row (edit or insert state); a text longer than a sized text
// field is cut to its size (in characters).
void GravarCampo(qv::MemTable& t, const std::string& campo, const qv::Value& valor);
void GravarTexto(qv::MemTable& t, const std::string& campo, const std::string& texto);

} // namespace nfe

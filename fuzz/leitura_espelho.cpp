// A page of a mirrored read (data/local/uRespostaPagina.cpp, LerPaginaEspelho, as the mirror's
// background reads take each page): the first byte picks the status and the table's fields,
// the rest is the page.
// Promise: raises only std::runtime_error or std::invalid_argument (a value that does not fit
// its column); a page ends the read only with a 2xx status and "Sem registros!"; a failed
// status is never taken for rows; rows leave the table open.
#include "apoio_fuzz.h"

#include <stdexcept>

#include "mem_table.h"
#include "uRespostaPagina.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    if (tamanho < 1) return 0;
    static const int kStatus[] = {200, 204, 0, 404, 500, 301};
    const int status = kStatus[dados[0] % 6];
    const std::string corpo(fuzz::Texto(dados + 1, tamanho - 1));
    qv::MemTable pagina;
    if (dados[0] & 0x80) {
        pagina.addField("referencia", qv::FieldType::Integer);
        pagina.addField("descricao", qv::FieldType::Text, 60);
        pagina.addField("venda", qv::FieldType::Money);
        pagina.addField("ultalteracao", qv::FieldType::DateTime);
    }
    try {
        switch (LerPaginaEspelho(status, corpo, pagina)) {
        case TPaginaEspelho::Fim:
            fuzz::Exigir(status >= 200 && status < 300, "fim com status de falha");
            fuzz::Exigir(corpo.find("Sem registro") != std::string::npos, "fim sem \"Sem registros!\"");
            break;
        case TPaginaEspelho::Linhas:
            fuzz::Exigir(status >= 200 && status < 300, "linhas com status de falha");
            fuzz::Exigir(pagina.active() || pagina.fieldCount() == 0, "linhas com a tabela fechada");
            break;
        case TPaginaEspelho::Falha: break;
        }
    } catch (const std::runtime_error&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}

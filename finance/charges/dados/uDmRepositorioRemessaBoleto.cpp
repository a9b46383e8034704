/*
 * Reads and edits the remittance history through the base class's slot 1 and saves a stored file
 * to disk. An export reads one row with its content, takes Base64, hash and size from it, and
 * passes them to free functions that decode, check and write. Nothing reaches the disk until the
 * check has passed.
 */
#include "uDmRepositorioRemessaBoleto.h"

#include <stdexcept>

#include "atomic_file.h"
#include "base64.h"
#include "datetime.h"
#include "hash.h"
#include "text.h"

TDmRepositorioRemessaBoleto::TDmRepositorioRemessaBoleto(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmRepositorioRemessaBoleto::Tabela() { return *RTabela(1, kTabela, true); }

bool TDmRepositorioRemessaBoleto::Buscar(const std::string& filtro)
{
    return Buscar01(1, kTabela, "RepositorioRemessaBoleto/" + filtro, {}, {}, true, true);
}

bool TDmRepositorioRemessaBoleto::ConsultarArquivos(const std::string& filtro) { return Buscar("consulta=1&" + filtro); }

bool TDmRepositorioRemessaBoleto::BuscarFiltros(const std::string& tabela) { return Buscar01(0, 0, "Filtro/" + tabela, {}, {}, true, true); }

bool TDmRepositorioRemessaBoleto::Incluir(TClassRepositorioRemessaBoleto& o)
{
    return Incluir01(1, "RepositorioRemessaBoleto", "RepositorioRemessaBoleto", &o, {}, {});
}

bool TDmRepositorioRemessaBoleto::Alterar(TClassRepositorioRemessaBoleto& o)
{
    return Alterar01(1, "RepositorioRemessaBoleto", "RepositorioRemessaBoleto", &o, {}, {});
}

bool TDmRepositorioRemessaBoleto::Excluir(const std::string& id)
{
    return Excluir01(1, "RepositorioRemessaBoleto", "RepositorioRemessaBoleto/" + id, id, true);
}

// Fills just the date, number and text; every other member of the object keeps its value, so the
// caller sets account and user itself.
void TDmRepositorioRemessaBoleto::CarregarObjetoRepositorioRemessaBoleto(TClassRepositorioRemessaBoleto& o, std::int32_t numero,
                                                                         const std::string& conteudo)
{
    o.Data = qv::now();
    o.NumeroRemessa = numero;
    o.Remessa = conteudo;
}

void TDmRepositorioRemessaBoleto::ExportarArquivo(std::int32_t referencia, const std::string& destino)
{
    if (referencia <= 0) throw std::runtime_error("Selecione uma remessa.");
    bool lido = false;
    try {
        // With referencia 7 the request becomes
        // "RepositorioRemessaBoleto/consulta=1&id=7&conteudo=1". It shares slot 1 with Buscar, so
        // a caller must not count on its current row afterwards.
        lido = ConsultarArquivos("id=" + std::to_string(referencia) + "&conteudo=1");
    } catch (const std::exception&) {
        // A thrown error and a false result end in the same message below.
        lido = false;
    }
    if (!lido) throw std::runtime_error("Nao foi possivel recuperar o arquivo original.");
    qv::MemTable& t = Tabela();
    if (!t.active() || t.isEmpty()) throw std::runtime_error("Arquivo nao localizado.");
    t.first();
    GravarArquivoRemessa(destino, t.field("remessaBase64").asString(), t.field("hashArquivo").asString(),
                         t.field("tamanho").asInteger());
}

std::string CalcularHashSHA256(const std::string& bytes) { return qv::sha256Hex(bytes); }

std::string ConferirArquivoRemessa(const std::string& base64, const std::string& hash, std::int64_t tamanho)
{
    // A recorded size of zero counts as nothing kept, so an empty file cannot be exported.
    if (qv::trim(base64).empty() || qv::trim(hash).empty() || tamanho <= 0)
        throw std::runtime_error("Arquivo original indisponivel neste historico.");
    auto bytes = qv::tryBase64Decode(base64);
    // The order matters: a failed decode stops here before bytes is dereferenced, and the hash is
    // computed only when the size matches. Hex case and outer blanks in the stored hash are
    // ignored.
    if (!bytes || static_cast<std::int64_t>(bytes->size()) != tamanho ||
        qv::toLowerAscii(CalcularHashSHA256(*bytes)) != qv::toLowerAscii(qv::trim(hash)))
        throw std::runtime_error("Falha na integridade do arquivo remessa.");
    return *bytes;
}

void GravarArquivoRemessa(const std::string& destino, const std::string& base64, const std::string& hash, std::int64_t tamanho)
{
    const std::string bytes = ConferirArquivoRemessa(base64, hash, tamanho);
    try {
        qv::writeFileAtomically(destino, bytes);
    } catch (const std::exception& e) {
        // Rethrown as std::runtime_error, so callers need to catch only that type for write
        // failures.
        throw std::runtime_error(e.what());
    }
}

// TDmRepositorioXML: the XML texts the server keeps of every authorised document and event
// answer (slot 1, table "repositorioxml"), looked up in the local mirror first when the local
// database holds it, then on the server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "classRepositorioXml.h"
#include "uDMBase.h"

class TDmRepositorioXML : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaRepositorio = 21;   // "repositorioxml"
    static constexpr int kTabelaNotaFiscal = 11;    // "notafiscal"
    static constexpr int kTabelaRegistro = 18;      // "registro"

    explicit TDmRepositorioXML(QObject* parent = nullptr);

    // The texts of an invoice ("codnotafiscal=<invoice>&tipo=<kind>", "datai=...&dataf=...").
    bool Buscar(const std::string& Filtro);
    // The texts of a record's invoices ("id=<record>", "id=<record>&tipo=<kind>", "...&offline=s").
    bool BuscarRegistro(const std::string& Filtro);
    bool BuscarRegistroRemoto(const std::string& Filtro);
    // Rows of the local mirror copied into slot 1, newest first; false when none, when the mirror
    // lacks the tables or on any error (logged).
    bool BuscarLocal(const std::string& Filtro, bool APorRegistro);
    bool BuscarFiltros(const std::string& Tabela);

    static std::unique_ptr<TClassRepositorioXml> CarregarObjetoRepositorioXml(std::int32_t NotaFiscal_Ref,
                                                                             const std::string& Tipo,
                                                                             const std::string& Xml);
    bool Incluir(TClassRepositorioXml& ORepositorioXML);
    bool Alterar(TClassRepositorioXml& ORepositorioXML);
    bool Excluir(const std::string& AID);

    qv::MemTable& Tabela();   // slot 1

    // The value of a key of a filter ("id=5&tipo=X"): the key found whatever its letter case,
    // the value in its own, up to the next "&"; empty when absent.
    static std::string ValorFiltro(const std::string& Filtro, const std::string& Chave);
    static std::int32_t ValorFiltroInteiro(const std::string& Filtro, const std::string& Chave);
    // A text from the local mirror made printable: NULs out, control characters (but tab, line
    // feed and carriage return) as blanks, runs of "??" out, trailing blanks and "?" out.
    static std::string LimparTexto(const std::string& Texto);

    // Copies the rows of `origem` into `destino` (columns present in both; texts cleaned).
    static void CopiarLinhasLocais(qv::MemTable& origem, qv::MemTable& destino);

    // The local mirror reads shared with the fiscal log: a query of a mirror table by bound
    // equalities; the invoices a reference stands for (itself and, for a record, its invoices);
    // the rows of those invoices (of one kind when given) copied into `destino` newest first by
    // `colunaMomento`, then by key. True when rows were copied.
    using TConsultaLocal = std::function<std::unique_ptr<qv::MemTable>(
        std::int32_t tabela, const std::vector<std::pair<std::string, qv::Value>>& igualdades)>;
    static std::set<std::int64_t> NotasLocais(const TConsultaLocal& consulta, std::int32_t ref, bool APorRegistro);
    static bool CopiarRecentes(const TConsultaLocal& consulta, std::int32_t tabela, const std::set<std::int64_t>& notas,
                               const std::string& tipo, const std::string& colunaMomento, qv::MemTable& destino);
    TConsultaLocal ConsultaLocal();

private:
    bool buscarServidor(const std::string& recurso);
};

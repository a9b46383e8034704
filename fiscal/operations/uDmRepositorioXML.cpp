/*
 * Finds the stored XML texts of an invoice, first in local tables and then on the server, and
 * passes inclusions, changes and deletions on to the server. Searches take a filter string such as
 * "id=42&tipo=Retorno_NFSE", which the local path takes apart itself and the server receives as
 * part of the route. A local search gathers the matching rows, sorts them newest first and copies
 * them, cleaned, into the table that Tabela() returns. Any local result of false, whether nothing
 * was found or something failed, makes Buscar and BuscarRegistro ask the server.
 */
#include "uDmRepositorioXML.h"

#include <algorithm>
#include <set>

#include "text.h"
#include "uFuncoesApoioSistema.h"

TDmRepositorioXML::TDmRepositorioXML(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmRepositorioXML::Tabela() { return *RTabela(1, kTabelaRepositorio, true); }

// The key is sought in a lower-case copy but the value is cut from the original, so its case
// survives; this relies on both having the same length. In "id=42&Tipo=Retorno_NFSE" the key
// "tipo" is found at 6, and the value runs from 11 to the end. A missing key gives "", the same as
// an empty value.
std::string TDmRepositorioXML::ValorFiltro(const std::string& Filtro, const std::string& Chave)
{
    const std::string f = qv::toLowerAscii(Filtro);
    const std::string k = qv::toLowerAscii(Chave) + "=";
    const std::size_t p = f.find(k);
    if (p == std::string::npos) return {};
    const std::size_t inicio = p + k.size();
    const std::size_t fim = Filtro.find('&', inicio);
    return Filtro.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
}

// 0 stands for no usable number: empty, signed, non-numeric or too large. The limit of 10 digits
// keeps stoll from overflowing, and the last test refuses values such as 2147483648, one above the
// largest int32.
std::int32_t TDmRepositorioXML::ValorFiltroInteiro(const std::string& Filtro, const std::string& Chave)
{
    const std::string v = qv::trim(ValorFiltro(Filtro, Chave));
    if (v.empty() || v.size() > 10) return 0;
    for (char c : v)
        if (c < '0' || c > '9') return 0;
    const long long n = std::stoll(v);
    return n > INT32_MAX ? 0 : static_cast<std::int32_t>(n);
}

std::string TDmRepositorioXML::LimparTexto(const std::string& Texto)
{
    std::string s;
    s.reserve(Texto.size());
    for (char ch : Texto) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == 0) continue;
        if (c < 32 && c != 9 && c != 10 && c != 13) s += ' ';
        else s += ch;
    }
    s = qv::trimRight(s);
    std::string semRuns;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == '?') {
            std::size_t j = i;
            while (j < s.size() && s[j] == '?') ++j;
            if (j - i == 1) semRuns += '?';
            i = j;
        } else {
            semRuns += s[i++];
        }
    }
    s = qv::trimRight(semRuns);
    while (!s.empty() && s.back() == '?') s.pop_back();
    return qv::trimRight(s);
}

// Columns are matched by name, and those the destination lacks are skipped. Rows are added to what
// is already there, so the caller empties the destination first. Nulls take the setValue branch
// and so do not pass through the text cleaning.
void TDmRepositorioXML::CopiarLinhasLocais(qv::MemTable& origem, qv::MemTable& destino)
{
    if (!destino.active()) destino.open();
    for (origem.first(); !origem.eof(); origem.next()) {
        destino.append();
        for (int i = 0; i < origem.fieldCount(); ++i) {
            const std::string& nome = origem.fieldDef(i).name;
            const int d = destino.fieldIndex(nome);
            if (d < 0) continue;
            const qv::Value v = origem.field(i).value();
            const qv::FieldType t = destino.fieldDef(d).type;
            if ((t == qv::FieldType::Text || t == qv::FieldType::Memo) && !v.isNull())
                destino.field(d).setAsString(LimparTexto(v.asString()));
            else
                destino.field(d).setValue(v);
        }
        destino.post();
    }
    destino.first();
}

// The returned function holds this, so it must not be used after the module is gone.
TDmRepositorioXML::TConsultaLocal TDmRepositorioXML::ConsultaLocal()
{
    return [this](std::int32_t tabela, const std::vector<std::pair<std::string, qv::Value>>& igualdades) {
        return AbrirConsultaLocal(tabela, igualdades, "");
    };
}

// With APorRegistro, ref is a record, and its notes are sought in both directions: notes that name
// the record, and the note the record names. For ref 10 with notes 21 and 22 and a record pointing
// to 22, the result is 10, 21 and 22. Being a set, it keeps the rows of note 22 from being copied
// twice.
std::set<std::int64_t> TDmRepositorioXML::NotasLocais(const TConsultaLocal& consulta, std::int32_t ref, bool APorRegistro)
{
    std::set<std::int64_t> notas{ref};
    if (!APorRegistro) return notas;
    auto nf = consulta(kTabelaNotaFiscal, {{"Registro_Ref", qv::Value::integer(ref)}});
    for (nf->first(); !nf->eof(); nf->next()) notas.insert(nf->field("Referencia").asInteger());
    auto reg = consulta(kTabelaRegistro, {{"Referencia", qv::Value::integer(ref)}});
    for (reg->first(); !reg->eof(); reg->next())
        if (reg->field("NotaFiscal_Ref").asInteger() > 0) notas.insert(reg->field("NotaFiscal_Ref").asInteger());
    return notas;
}

bool TDmRepositorioXML::CopiarRecentes(const TConsultaLocal& consulta, std::int32_t tabela,
                                       const std::set<std::int64_t>& notas, const std::string& tipo,
                                       const std::string& colunaMomento, qv::MemTable& destino)
{
    // Every value is bound: a kind with a quote is a kind with a quote.
    std::unique_ptr<qv::MemTable> todas;
    std::vector<std::vector<qv::Value>> linhas;
    for (std::int64_t n : notas) {
        std::vector<std::pair<std::string, qv::Value>> cond{{"NotaFiscal_Ref", qv::Value::integer(n)}};
        if (!qv::trim(tipo).empty()) cond.emplace_back("Tipo", qv::Value::text(tipo));
        auto t = consulta(tabela, cond);
        for (t->first(); !t->eof(); t->next()) {
            std::vector<qv::Value> l;
            for (int i = 0; i < t->fieldCount(); ++i) l.push_back(t->field(i).value());
            linhas.push_back(std::move(l));
        }
        // The first result is kept for its columns, even when it has no rows. All queries read the
        // same table, so the gathered values fit its column positions.
        if (!todas) todas = std::move(t);
    }
    if (!destino.active()) destino.open();
    // Emptied before the test below, so that false does not leave the rows of an earlier search
    // behind.
    destino.emptyTable();
    if (!todas || linhas.empty()) return false;
    const int momento = todas->fieldIndex(colunaMomento), chave = todas->fieldIndex("Referencia");
    // Newest first, and on equal moments the higher Referencia first: of 7 and 9 saved together, 9
    // leads. A missing column compares as 0 throughout, which leaves the order to the next
    // criterion.
    std::stable_sort(linhas.begin(), linhas.end(), [&](const auto& a, const auto& b) {
        const double ma = momento >= 0 ? a[momento].asDouble() : 0, mb = momento >= 0 ? b[momento].asDouble() : 0;
        if (ma != mb) return ma > mb;
        return (chave >= 0 ? a[chave].asInteger() : 0) > (chave >= 0 ? b[chave].asInteger() : 0);
    });
    todas->emptyTable();
    for (const auto& l : linhas) {
        todas->append();
        for (int i = 0; i < todas->fieldCount(); ++i) todas->field(i).setValue(l[static_cast<std::size_t>(i)]);
        todas->post();
    }
    CopiarLinhasLocais(*todas, destino);
    return !destino.isEmpty();
}

bool TDmRepositorioXML::BuscarLocal(const std::string& Filtro, bool APorRegistro)
{
    std::int32_t ref = ValorFiltroInteiro(Filtro, "id");
    if (ref < 1) ref = ValorFiltroInteiro(Filtro, "codnotafiscal");
    if (ref < 1) return false;
    const std::string tipo = ValorFiltro(Filtro, "tipo");
    qv::MemTable& slot1 = Tabela();
    try {
        if (!TabelaLocalExiste(kTabelaRepositorio)) return false;
        // A search by record also reads the note and record tables, so without either of them the
        // answer is left to the server.
        if (APorRegistro && (!TabelaLocalExiste(kTabelaNotaFiscal) || !TabelaLocalExiste(kTabelaRegistro))) return false;
        const TConsultaLocal consulta = ConsultaLocal();
        return CopiarRecentes(consulta, kTabelaRepositorio, NotasLocais(consulta, ref, APorRegistro), tipo, "DataCadastro",
                              slot1);
    } catch (const std::exception& e) {
        // Rows copied before the failure are removed, since false must not come with a partial
        // result. The inner try keeps a failure while emptying from escaping the handler.
        try {
            if (slot1.active()) slot1.emptyTable();
        } catch (...) {
            // the failure is logged below and answered as no rows
            TFuncoesApoioSistema::GravarLogFalha("TDmRepositorioXML.BuscarLocal (esvaziar)");
        }
        TFuncoesApoioSistema::GravarLogServidor(std::string("TDmRepositorioXML.BuscarLocal>>") + e.what(), "SV");
        return false;
    }
}

// The suffix starts with "&", so recurso must already end in a filter.
bool TDmRepositorioXML::buscarServidor(const std::string& recurso)
{
    try {
        return Buscar01(1, kTabelaRepositorio, recurso + "&NaoApresentaMensagemErro=s", {}, {}, true, true);
    } catch (const ERestConsulta&) {
        return false;   // the read failed: false, which the callers tell apart from no rows
    }
}

bool TDmRepositorioXML::Buscar(const std::string& Filtro)
{
    if (BuscarLocal(Filtro, false)) return true;
    return buscarServidor("RepositorioXML/" + Filtro);
}

// Here id is the reference of a record, while in Buscar it is the reference of a note, hence the
// different flag and route.
bool TDmRepositorioXML::BuscarRegistro(const std::string& Filtro)
{
    if (BuscarLocal(Filtro, true)) return true;
    return BuscarRegistroRemoto(Filtro);
}

bool TDmRepositorioXML::BuscarRegistroRemoto(const std::string& Filtro)
{
    return buscarServidor("RepositorioXMLRegistro/" + Filtro);
}

bool TDmRepositorioXML::BuscarFiltros(const std::string& Tabela)
{
    try {
        return Buscar01(0, kTabelaRepositorio, "Filtro/" + Tabela, {}, {}, true, true);
    } catch (const ERestConsulta&) {
        return false;   // the read failed: the callers check false
    }
}

// Only builds the object, which the caller owns and may hand to Incluir. DataCadastro takes the
// moment of this call, and it is the column by which local searches put the newest text first.
std::unique_ptr<TClassRepositorioXml> TDmRepositorioXML::CarregarObjetoRepositorioXml(std::int32_t NotaFiscal_Ref,
                                                                                     const std::string& Tipo,
                                                                                     const std::string& Xml)
{
    auto o = std::make_unique<TClassRepositorioXml>();
    o->NotaFiscal_Ref = NotaFiscal_Ref;
    o->Tipo = Tipo;
    o->Xml = Xml;
    o->DataCadastro = qv::now();
    return o;
}

bool TDmRepositorioXML::Incluir(TClassRepositorioXml& o) { return Incluir01(1, "repositorioxml", "RepositorioXML", &o, {}, {}); }
bool TDmRepositorioXML::Alterar(TClassRepositorioXml& o) { return Alterar01(1, "repositorioxml", "RepositorioXML", &o, {}, {}); }
bool TDmRepositorioXML::Excluir(const std::string& AID)
{
    return Excluir01(1, "repositorioxml", "RepositorioXML/" + AID, AID, true);
}

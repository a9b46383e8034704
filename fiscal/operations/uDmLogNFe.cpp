/*
 * Reads the fiscal log of an invoice or record, first from the server and then from the local
 * mirror. Both public searches share one routine and differ in the route and in whether the
 * reference names an invoice or a record. Rows from either source end up in slot 1, where
 * Verificar can scan them.
 */
#include "uDmLogNFe.h"

#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmRepositorioXML.h"
#include "uFuncoesApoioSistema.h"
#include "uServidorStatus.h"

TDmLogNFe::TDmLogNFe(QObject* parent) : TDmBase("Adm", parent) {}

qv::MemTable& TDmLogNFe::Tabela() { return *RTabela(1, kTabelaLogNFe, true); }

bool TDmLogNFe::CodigoContingencia(std::int32_t cStat)
{
    switch (cStat) {
    case 12002: case 12007: case 12029: case 12030: case 12031: case 12152: case 108: case 109: return true;
    default: return false;
    }
}

// Scans all the rows, so the flags add up: rows with 108 and 102 set both. Without a cStat column
// both stay false. The caller's position is lost, as the cursor ends on the first row.
TVerificacaoLogNFe TDmLogNFe::Verificar(qv::MemTable& linhas)
{
    TVerificacaoLogNFe v;
    const int c = linhas.fieldIndex("cStat");
    if (c < 0) return v;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        const auto s = static_cast<std::int32_t>(linhas.field(c).asInteger());
        if (CodigoContingencia(s)) v.isContingencia = true;
        if (s == 102) v.isInutilizada = true;
    }
    linhas.first();
    return v;
}

bool TDmLogNFe::BuscarLocal(const std::string& Filtro, bool APorRegistro)
{
    const std::int32_t ref = TDmRepositorioXML::ValorFiltroInteiro(Filtro, "id");
    // A filter with no positive id is refused before slot 1 is touched.
    if (ref < 1) return false;
    qv::MemTable& slot1 = Tabela();
    try {
        // The lambda lends this module's local query to the repository's static helpers; it
        // captures this, so it must not outlive the call.
        const TDmRepositorioXML::TConsultaLocal consulta =
            [this](std::int32_t tabela, const std::vector<std::pair<std::string, qv::Value>>& igualdades) {
                return AbrirConsultaLocal(tabela, igualdades, "");
            };
        return TDmRepositorioXML::CopiarRecentes(consulta, kTabelaLogNFe,
                                                 TDmRepositorioXML::NotasLocais(consulta, ref, APorRegistro), "",
                                                 "DataHora", slot1);
    } catch (const std::exception& e) {
        try {
            if (slot1.active()) slot1.emptyTable();
        } catch (...) {
            // the failure is logged below and answered as no rows
            TFuncoesApoioSistema::GravarLogFalha("TDmLogNFe.BuscarLocal (esvaziar)");
        }
        TFuncoesApoioSistema::GravarLogServidor(std::string("TDmLogNFe.BuscarLocal>>") + e.what(), "SV");
        return false;
    }
}

bool TDmLogNFe::buscar(const std::string& rota, const std::string& Filtro, bool APorRegistro)
{
    FLeituraFalhou = false;
    bool servidorFalhou = false;
    TConfigG* c = GetConfig();
    if (DmPrincipal && c && c->RefCliente > 0 && ServidorOnline(c->RefCliente, false)) {
        try {
            if (Buscar01(1, kTabelaLogNFe, rota + Filtro + "&NaoApresentaMensagemErro=s", {}, {}, true, true)) {
                // An empty answer is not a failure: the mirror is still tried, but servidorFalhou
                // stays false.
                if (!Tabela().isEmpty()) return true;
            } else {
                servidorFalhou = true;
            }
        } catch (const ERestConsulta&) {
            // the server's answer is not shown: the local base is read instead, and a log found
            // in neither is told apart from none (LeituraFalhou)
            TFuncoesApoioSistema::GravarLogFalha("TDmLogNFe.buscar");
            servidorFalhou = true;
        }
    }
    const bool local = BuscarLocal(Filtro, APorRegistro);
    // Server failed and mirror empty gives true; server failed and mirror with rows gives false,
    // as does a server that was not asked.
    FLeituraFalhou = servidorFalhou && !local;
    return local;
}

bool TDmLogNFe::Buscar(const std::string& Filtro) { return buscar("LogNFe/", Filtro, false); }
bool TDmLogNFe::RegistroBuscar(const std::string& Filtro) { return buscar("LogNFeRegistro/", Filtro, true); }

bool TDmLogNFe::Incluir(TClassLogNFe& o) { return Incluir01(1, "LogNFe", "LogNFe", &o, {}, {}); }

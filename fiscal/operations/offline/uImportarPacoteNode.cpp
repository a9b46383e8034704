/*
 * Takes one queued package from its JSON text to the server's answer in a single pass, and turns
 * every failure that reaches it as a std::exception into false plus a text in AErro. The local
 * fiscal store has the last word: it confirms that the note exists and overrides what the package
 * says before anything is posted. The reference map is used twice, on the sale before the post and
 * on the answer after it. AContent stays empty until the server has answered, so a refusal made
 * locally shows only in AErro.
 */
#include "uImportarPacoteNode.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uJsonAscii.h"
#include "uNFCeLocalFiscalConnection.h"
#include "uNodeReferencias.h"
#include "uOfflineTipos.h"
#include "uRestCliente.h"

bool ImportarPacoteNode(const std::string& APayload, std::string& AContent, std::string& AErro,
                        std::int32_t& AReferenciaServidor)
{
    AContent.clear();
    AErro.clear();
    AReferenciaServidor = 0;
    try {
        TOfflineRegistroPackage p = TOfflineRegistroPackage::DeJson(APayload);
        const TConfigG* sessao = GetConfig();
        if (!sessao || sessao->RefCliente <= 0 || p.RefCliente != sessao->RefCliente)
            throw std::runtime_error("Pacote offline de outra empresa.");
        if (!DmPrincipal) throw std::runtime_error("Modulo principal nao criado.");
        std::int32_t registro = p.ReferenciaLocal;
        // An IdLocal made only of digits replaces ReferenciaLocal: " 12 " gives record 12, while
        // "A12" or a blank text keeps ReferenciaLocal.
        if (const auto id = qv::trim(p.IdLocal); !id.empty() && id.find_first_not_of("0123456789") == std::string::npos &&
                                                  id.size() <= 10)
            registro = static_cast<std::int32_t>(std::stoll(id));

        // The local fiscal store must hold the same note.
        TNFCeLocalFiscalConnection store(p.RefCliente);
        // Must come before the lookups: on an unprepared store BuscarDadosNotaFiscalLocal returns
        // false, which would read here as a missing note.
        store.PrepararBaseCompatibilidade();
        std::int32_t nota = 0, numero = 0;
        std::string serie, status, chave, protocolo;
        if (!store.BuscarDadosNotaFiscalLocal(registro, nota, numero, serie, status, chave, protocolo))
            throw std::runtime_error("Nota fiscal local nao localizada para o registro " + std::to_string(registro) + ".");
        // A blank series or key, or a number of 0, is not compared. Series "1 " matches "1", but
        // number 15 against a local 16 is refused.
        if ((!qv::trim(p.Serie).empty() && qv::trim(p.Serie) != qv::trim(serie)) || (p.Numero > 0 && p.Numero != numero) ||
            (!qv::trim(p.Chave).empty() && qv::trim(p.Chave) != qv::trim(chave)))
            throw std::runtime_error("Pacote offline nao confere com a nota local (serie, numero ou chave).");
        p.Serie = serie;
        p.Numero = numero;
        // These three are taken only when the store has a text, so a blank local value does not
        // erase what the package brought.
        if (!qv::trim(chave).empty()) p.Chave = chave;
        if (!qv::trim(protocolo).empty()) p.Protocolo = protocolo;
        if (!qv::trim(status).empty()) p.StatusFiscal = status;
        std::string logs, repositorio;
        // Without them the server would hold the note without its log and stored XMLs, and the
        // queue would count it as sent.
        if (!store.ExportarDiagnosticosJson(registro, logs, repositorio))
            throw std::runtime_error("O log e os XML locais da nota do registro " + std::to_string(registro) +
                                     " não puderam ser lidos: a nota não foi enviada e fica para o próximo envio.");
        p.LogJson = logs;
        p.RepositorioJson = repositorio;
        // The order is the preference: the first type found wins, and with none stored XmlNFCe
        // keeps the package's own text.
        for (const char* tipo : {"Retorno_NFE", "Retorno_NFE_OffLine", "Assinada_NFE"}) {
            std::string xml;
            if (store.BuscarRepositorioXmlLocal(registro, tipo, xml)) {
                p.XmlNFCe = xml;
                break;
            }
        }

        TNodeReferencias mapa(DmPrincipal->EnderecoServico("Adm"), p.RefCliente);
        // The sale is rewritten before ParaJson, because the body is built from p as it stands at
        // that moment.
        p.RegistroCompletoJson = mapa.ConverterVendaParaNode(p.RegistroCompletoJson);
        nlohmann::ordered_json corpo = nlohmann::ordered_json::parse(p.ParaJson());
        corpo["Modelo"] = "65";

        auto cliente = DmPrincipal->NovoCliente("Adm");
        cliente->TempoConexao = 5000;
        cliente->TempoLeitura = 15000;
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Post;
        req.Recurso = "ImportarNFCeOffline/" + std::to_string(p.RefCliente);
        req.ComCorpo = true;
        req.Corpo = EscreverJsonAscii(corpo);
        req.TipoConteudo = "application/json";
        const qv::rest::TRestResposta r = cliente->Executar(req);
        if (r.Falhou) {
            // Takes the first text that is not empty: the body, then TextoFalha, then
            // DetalheFalha().
            AErro = qv::trim(r.Corpo).empty() ? (r.TextoFalha.empty() ? r.DetalheFalha() : r.TextoFalha) : r.Corpo;
            return false;
        }
        // Set before the status is looked at, so the caller also gets the server's text on a
        // refusal.
        AContent = r.Corpo;
        if (!r.Sucesso2xx()) {
            AErro = AContent;
            return false;
        }
        // An answer sent as a JSON string, such as "abc" with its quotes, is looked up as plain
        // abc.
        const std::string remoto = qv::trim(qv::replaceAll(AContent, "\"", ""));
        try {
            // The server has already answered 2xx here, so false from this point on concerns the
            // mapping of the reference, not the post.
            AReferenciaServidor = mapa.Local("registro", remoto);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("Erro ao mapear referencia da venda: ") + e.what());
        }
        if (AReferenciaServidor <= 0) AErro = "Servidor nao retornou a referencia da venda. Resposta: " + AContent;
        return AReferenciaServidor > 0;
    } catch (const std::exception& e) {
        AErro = e.what();
        return false;
    }
}

// The save's paths as a table: which of the server save, the second question to the server and
// the local store run, and what is kept, for each answer the server gives.
#include <gtest/gtest.h>

#include "fixture_venda.h"
#include "uGravacaoVendaPDV.h"
#include "uVendaOffline.h"
#include "uVendaPDV.h"

class CaminhosGravacao : public VendaTest {};

TEST_F(CaminhosGravacao, CadaRespostaDoServidorLevaAoSeuCaminho)
{
    PrepararEstruturaLocalVenda(db());
    TVendaOffline offline(db());
    struct Caso {
        const char* nome;
        bool online;             // the server answered at the check
        bool gravaOnline;        // the server save succeeds
        bool respondeDepois;     // the server answers the second question
        bool importada;
        bool comBase;
        // expected
        int tentativasOnline, perguntas;
        bool gravada, offline;
        std::string alerta;
    };
    const std::string importada = qv::pdv::kMsgImportadaSemServidor;
    const Caso casos[] = {
        {"online ok", true, true, true, false, true, 1, 0, true, false, ""},
        {"online refused, server answers", true, false, true, false, true, 1, 1, false, false, ""},
        {"online failed, server gone", true, false, false, false, true, 1, 1, true, true, ""},
        {"server down at the check", false, true, true, false, true, 0, 0, true, true, ""},
        {"imported, server down", false, true, true, true, true, 0, 0, false, false, importada},
        {"imported, online failed, server gone", true, false, false, true, true, 1, 1, false, false, importada},
        {"imported online ok", true, true, true, true, true, 1, 0, true, false, ""},
        {"no local base", false, true, true, false, false, 0, 0, false, false,
         "Erro ao gravar registro local PDV: base local não disponível."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::int64_t filaAntes = Contar(db(), "SELECT COUNT(*) FROM OfflineSyncQueue");
        auto v = NovaVenda(1, 2, "");
        v->ListaRNotaFiscal->Clear();
        v->ChaveVenda = NovaChaveVenda();
        const std::string chave = v->ChaveVenda;
        int tentativas = 0, perguntas = 0;
        TCaminhosVenda cam;
        cam.GravarOnline = [&](TClassRegistroCompleto& r, std::int32_t& ref) {
            ++tentativas;
            EXPECT_EQ(r.ChaveVenda, chave);
            if (c.gravaOnline) ref = 555;
            return c.gravaOnline;
        };
        cam.ServidorRespondeAgora = [&] {
            ++perguntas;
            return c.respondeDepois;
        };
        cam.Offline = c.comBase ? &offline : nullptr;
        cam.Importada = c.importada;
        const TResultadoGravacaoVenda r = GravarVendaNosCaminhos(*v, c.online, cam);
        EXPECT_EQ(tentativas, c.tentativasOnline);
        EXPECT_EQ(perguntas, c.perguntas);
        EXPECT_EQ(r.Gravada, c.gravada);
        EXPECT_EQ(r.Offline, c.offline);
        EXPECT_EQ(r.Alerta, c.alerta);
        EXPECT_EQ(Contar(db(), "SELECT COUNT(*) FROM OfflineSyncQueue"), filaAntes + (c.offline ? 1 : 0));
        if (c.gravada && !c.offline) {
            EXPECT_EQ(r.Referencia, 555);
        }
        if (c.offline) {
            EXPECT_GT(r.Referencia, 0);
            // The queued sale carries the key the online attempt carried.
            EXPECT_EQ(Texto(db(), "SELECT json_extract(json_extract(payload, '$.registroCompletoJson'), '$.chaveVenda')"
                                  " FROM OfflineSyncQueue ORDER BY idlocal DESC LIMIT 1"),
                      chave);
        }
    }
}

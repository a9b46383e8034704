// Offline deletes: the mirror row is marked and the delete waits for the server.
#include "fixture_local.h"

#include "uDefinirCampoMemTable.h"
#include "uEspelhoLocal.h"
#include "uExclusaoPendente.h"

TEST_F(LocalTest, ExclusaoSemServidorMarcaOEspelhoEFicaNaFilaAteOServidorAceitar)
{
    auto& db = base_->Conexao();
    TEspelhoLocal e(db);
    e.GarantirTabela(22, "Descricao");
    qv::MemTable p;
    std::vector<std::string> msgs;
    DefinirCampoMemTable(22, p, msgs);
    p.open();
    for (int r : {5, 6}) {
        p.append();
        p.field("Referencia").setAsInteger(r);
        p.field("Status").setAsString("Ativo");
        p.post();
    }
    ASSERT_GT(e.Sincronizar(p, 22, 0, true, false), 0);

    TExclusoesPendentes fila(db);
    fila.Enfileirar({0, "Adm", "tipocliente/5", "tipocliente", 5, 22});
    fila.Enfileirar({0, "Adm", "tipocliente/6", "tipocliente", 6, 22});
    EXPECT_EQ(e.AbrirConsultaLocal(22, {{"status", qv::Value::text("excluido")}}, "")->recordCount(), 2);

    // The queue survives a new connection (a restart of the program).
    TBaseLocal outra(pasta_ / "perfil", config_.RefCliente);
    outra.CriarBancoDadosLocal();
    TExclusoesPendentes depois(outra.Conexao());
    ASSERT_EQ(depois.Pendentes().size(), 2u);
    EXPECT_EQ(depois.Pendentes()[0].Recurso, "tipocliente/5");

    // The server takes the first and is unreachable for the second: one stays.
    std::vector<std::int64_t> enviadas;
    EXPECT_EQ(depois.Reenviar([&](const TExclusaoPendente& x) {
        enviadas.push_back(x.Registro);
        return enviadas.size() == 1;
    }), 1);
    ASSERT_EQ(depois.Pendentes().size(), 1u);
    EXPECT_EQ(depois.Pendentes()[0].Registro, 6);
    EXPECT_EQ(depois.Reenviar([](const TExclusaoPendente&) { return true; }), 1);
    EXPECT_TRUE(depois.Pendentes().empty());
}

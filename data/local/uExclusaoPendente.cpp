#include "uExclusaoPendente.h"

#include "uEspelhoLocal.h"

TExclusoesPendentes::TExclusoesPendentes(qv::SqliteDatabase& db) : db_(db)
{
    db_.execute("CREATE TABLE IF NOT EXISTS \"ExclusaoPendente\" (referencia INTEGER PRIMARY KEY, servico TEXT, "
                "recurso TEXT, tabela TEXT, registro INTEGER, DefDBTabela INTEGER, momento DATETIME)");
}

void TExclusoesPendentes::Enfileirar(const TExclusaoPendente& x)
{
    db_.transaction([&] {
        if (x.DefDBTabela > 0) {
            TEspelhoLocal e(db_);
            if (e.TabelaLocalExiste(x.DefDBTabela)) e.MarcarExcluido(x.DefDBTabela, x.Registro);
        }
        auto st = db_.prepare("INSERT INTO \"ExclusaoPendente\" (servico, recurso, tabela, registro, DefDBTabela, momento) "
                              "VALUES (?, ?, ?, ?, ?, ?)");
        st.bindAll(x.Servico, x.Recurso, x.Tabela, x.Registro, x.DefDBTabela, TextoMomento(qv::now()));
        st.execute();
    });
}

std::vector<TExclusaoPendente> TExclusoesPendentes::Pendentes()
{
    std::vector<TExclusaoPendente> r;
    auto st = db_.prepare("SELECT referencia, servico, recurso, tabela, registro, DefDBTabela FROM \"ExclusaoPendente\" "
                          "ORDER BY referencia");
    while (st.step())
        r.push_back({st.columnInt64(0), st.columnText(1), st.columnText(2), st.columnText(3), st.columnInt64(4),
                     st.columnInt(5)});
    return r;
}

int TExclusoesPendentes::Reenviar(const std::function<bool(const TExclusaoPendente&)>& enviar)
{
    int enviadas = 0;
    for (const auto& x : Pendentes()) {
        if (!enviar(x)) break;
        auto st = db_.prepare("DELETE FROM \"ExclusaoPendente\" WHERE referencia = ?");
        st.bind(1, x.referencia);
        st.execute();
        ++enviadas;
    }
    return enviadas;
}

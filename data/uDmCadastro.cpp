/*
 * Builds a registration module's requests from one route and one table. The look-up by position
 * turns the position into a filter key and reuses Buscar, so it also loads slot 1.
 */
#include "uDmCadastro.h"

#include "uRestCliente.h"

TDmCadastro::TDmCadastro(std::string rota, int tabela, QObject* parent)
    : TDmBase("Adm", parent), rota_(std::move(rota)), tabela_(tabela)
{
}

qv::MemTable& TDmCadastro::Tabela() { return *RTabela(1, tabela_, true); }

bool TDmCadastro::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // With route R and filter id=5& the request is R/excluido=false&id=5&, or R/id=5& on a local
    // table.
    const std::string prefixo = IsTabelaLocal ? rota_ + "/" : rota_ + "/excluido=false&";
    // Buscar01 takes the success callback first, the reverse of this method's parameters.
    return Buscar01(1, tabela_, prefixo + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmCadastro::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmCadastro::Incluir(TClassBase& registro) { return Incluir01(1, rota_, rota_, &registro, {}, {}); }
bool TDmCadastro::Alterar(TClassBase& registro) { return Alterar01(1, rota_, rota_, &registro, {}, {}); }
bool TDmCadastro::Excluir(const std::string& id) { return Excluir01(1, rota_, rota_ + "/" + id, id, true); }

bool TDmCadastro::BuscarPorPosicao(const std::string& tabela, int posicao, const std::string& valor)
{
    const std::string chave = ChaveFiltroNaPosicao(tabela, posicao);
    if (chave.empty()) return false;
    try {
        // Without callbacks the read is synchronous, so the rows counted are already those of this
        // answer.
        return Buscar(chave + "=" + qv::rest::CodificarComponente(valor) + "&") && Tabela().recordCount() > 0;
    } catch (const std::exception&) {
        // the read showed its message; the caller sees no record found
        return false;
    }
}

/*
 * Reads and writes products and their side records through the base module, and keeps slot 1 fresh
 * without reading every product again. BuscarAtualizacao decides between a whole read and a read
 * of changes; LerAlterados fetches changes into slot 9 and AplicarAlterados lays them over slot 1.
 * FLeituraInteira holds the filter of the whole read that slot 1 stands for, and other reads into
 * slot 1 clear it. A separate working copy can take the place of the product table for local
 * readers, with balances of another stock location.
 */
#include "uDmProduto.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <QPointer>

#include "datetime.h"

#include "number_format.h"
#include "uBaseLocalHook.h"
#include "uConfigG.h"
#include "uConsultaProdutos.h"
#include "uDmEstoque.h"
#include "uDMPrincipal.h"
#include "uJsonRegistro.h"
#include "uRespostaServidor.h"
#include "uRestCliente.h"
#include "uExibirMensagem.h"

namespace {

// Never null: without a configuration it yields a default-built record, so routes are still
// formed, with that record's values.
const TConfigG& Sessao()
{
    static const TConfigG vazia;
    const TConfigG* c = GetConfig();
    return c ? *c : vazia;
}

std::string RefTexto(std::int32_t n) { return std::to_string(n); }

} // namespace

TDmProduto::TDmProduto(QObject* parent) : TDmBase("Adm", parent) {}

TDmProduto::~TDmProduto() = default;

// The closing "&" matters: LerAlterados appends its date condition directly after this text.
std::string TDmProduto::Usuario() const { return "&user=" + Sessao().DataBase + "&"; }

// An empty or non-numeric table reference counts as 0.
std::int32_t TDmProduto::TabelaProdutoRef() const
{
    const std::optional<int> n = qv::parseInt32(vTabelaProduto_Ref);
    return n ? *n : 0;
}

// The mirror's resource carries neither the deleted flag nor the price table. For the server,
// table 3 gives "Produto/excluido=false&tabelaprodutoref=3&". LerAlterados searches for this exact
// "excluido=false&" to ask for deleted rows.
std::string TDmProduto::PrefixoProduto(const std::string& Nome) const
{
    if (IsTabelaLocal) return Nome + "/";
    return Nome + "/excluido=false&tabelaprodutoref=" + std::to_string(TabelaProdutoRef()) + "&";
}

// Changes no row by itself: the location takes effect in the next filter that FiltroProduto
// builds.
void TDmProduto::SetEstoqueReferencia(std::int32_t Estoque) { FEstoqueReferencia = NormalizarEstoque(Estoque); }

// ---- reads ------------------------------------------------------------------------------------

std::string TDmProduto::FiltroProduto(const std::string& Filtro) const
{
    return PrefixoProduto("Produto") + DefinirChaveEstoque(Filtro, FEstoqueReferencia) + Usuario();
}

bool TDmProduto::Buscar(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // Slot 1 is about to hold the rows of this filter. If the old mark stayed, BuscarAtualizacao
    // would lay changes over a partial list and take it for the whole one. The callbacks change
    // places in the next call: this method takes the error first, Buscar01 the success.
    FLeituraInteira.clear();
    return Buscar01(1, kTabelaProduto, FiltroProduto(Filtro), std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca),
                    true, true);
}

// Reads a handful of products by reference into slot 1, replacing what it held. An empty list, or
// more than kProdutosPorLista, gives false without a request. References 5 and 9 become
// "filtroavancado=referencia=5 or referencia=9".
bool TDmProduto::BuscarLista(const std::vector<std::int64_t>& Referencias)
{
    if (Referencias.empty() || Referencias.size() > kProdutosPorLista) return false;
    std::string condicao;
    for (const std::int64_t r : Referencias) condicao += (condicao.empty() ? "referencia=" : " or referencia=") + std::to_string(r);
    return Buscar("filtroavancado=" + condicao + "&NaoApresentaMensagemErro=S");
}

namespace {

// A margin under the moment of the last whole read: rows the server stamped around it (or a
// clock a little off the server's) are asked for again, which only writes them once more.
constexpr double kMargemAtualizacao = 2.0 / (24 * 60 * 60);

std::string TextoMomentoFiltro(TDateTime m) { return qv::formatDateTime("yyyy-mm-ddThh:nn:ss", m); }

} // namespace

// Brings slot 1 up to date at the least cost: a whole read when there is no matching earlier one,
// otherwise just the rows changed since. Away from the mirror it returns false on both paths, so
// the outcome must be taken from the callbacks and not from the return value.
bool TDmProduto::BuscarAtualizacao(TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // Assumed true, since a whole read replaces everything; LerAlterados sets it back to false and
    // lets the rows decide.
    FAtualizacaoMudou = true;
    if (IsTabelaLocal) return Buscar("", std::move(FuncaoErroBusca), std::move(FuncaoSucessoBusca));
    const std::string filtro = FiltroProduto("");
    // Taken before the request and moved to the server's clock. A product changed while the read
    // is under way then falls after this moment and is caught by the next refresh; a time taken on
    // arrival would miss it.
    const TDateTime agora = qv::now() + Sessao().DifDataHoraServidor;
    qv::MemTable* atual = TDmBase::RTabela(1, kTabelaProduto, true);
    // A read of changes needs a base made by the very same filter. Another price table, database
    // or stock key alters the text and forces a whole read, as does a slot 1 that is closed or
    // lacks the reference column.
    if (filtro != FLeituraInteira || !atual || !atual->active() || atual->fieldIndex("Referencia") < 0) {
        FLeituraInteira.clear();
        ++FLeiturasInteiras;
        // The answer may arrive after the module is destroyed. QPointer then turns null and the
        // callback leaves without touching it.
        QPointer<TDmProduto> vivo(this);
        Buscar01(1, kTabelaProduto, filtro,
                 [vivo, filtro, agora, sucesso = std::move(FuncaoSucessoBusca)] {
                     if (!vivo) return;
                     // Recorded on success alone, so a failed read leaves the mark empty and the
                     // next refresh is whole again.
                     vivo->FLeituraInteira = filtro;
                     vivo->FMomentoLeituraInteira = agora;
                     if (sucesso) sucesso();
                 },
                 std::move(FuncaoErroBusca), true, true);
        return false;
    }
    return LerAlterados(filtro, FMomentoLeituraInteira, std::move(FuncaoErroBusca),
                        [vivo = QPointer<TDmProduto>(this), agora, sucesso = std::move(FuncaoSucessoBusca)] {
                            if (!vivo) return;
                            // Moves on after both the living and the deleted rows were laid over.
                            // After a failure the old moment stays, though the cleared filter
                            // makes the next read whole anyway.
                            vivo->FMomentoLeituraInteira = agora;
                            if (sucesso) sucesso();
                        });
}

// The rows changed since `Desde`: the living ones, then the deleted ones, each read laid over
// slot 1 as it arrives. A read that fails, or an answer that cannot be laid over, leaves slot 1
// without a whole read (the next refresh reads it whole).
bool TDmProduto::LerAlterados(const std::string& Filtro, TDateTime Desde, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    FAtualizacaoMudou = false;
    // With the margin, a last moment of 10:00:00 asks for changes from 09:59:58 on.
    const std::string desde = "dataa=" + TextoMomentoFiltro(Desde - kMargemAtualizacao) + "&";
    std::string excluidos = Filtro;
    // 15 is the length of "excluido=false&". The rest of the filter stays the same, so the deleted
    // rows are looked for under the same conditions as the living ones.
    if (const auto p = excluidos.find("excluido=false&"); p != std::string::npos) excluidos.replace(p, 15, "excluido=true&");
    QPointer<TDmProduto> vivo(this);
    // Shared by both reads. Clearing the mark forces a whole read next time, which also repairs a
    // slot 1 that was only partly updated. The caller's error callback runs even when the module
    // is gone.
    auto falhou = [vivo, erro = FuncaoErroBusca] {
        if (vivo) vivo->FLeituraInteira.clear();
        if (erro) erro();
    };
    // The steps are written in reverse, since each lambda captures the one that follows it: living
    // rows, then deleted rows, then the caller's success.
    auto depoisExcluidos = [vivo, Filtro, falhou, sucesso = std::move(FuncaoSucessoBusca)] {
        if (!vivo) return;
        if (!vivo->AplicarAlterados(Filtro, true)) return falhou();
        if (sucesso) sucesso();
    };
    auto depoisVivos = [vivo, Filtro, excluidos, desde, falhou, depoisExcluidos] {
        if (!vivo) return;
        if (!vivo->AplicarAlterados(Filtro, false)) return falhou();
        // Starts after the living rows were laid over because both reads use slot 9; started
        // together, one could replace the rows of the other before they were used.
        vivo->Buscar01(9, kTabelaProduto, excluidos + desde, depoisExcluidos, falhou, true, true);
    };
    Buscar01(9, kTabelaProduto, Filtro + desde, depoisVivos, falhou, true, true);
    return false;
}

// Merges slot 9 into slot 1 by reference: living rows are edited or appended, deleted ones
// removed. Returns false when the merge cannot be trusted, in which case rows already written stay
// and the caller drops the whole-read mark.
bool TDmProduto::AplicarAlterados(const std::string& Filtro, bool Excluidos)
{
    // Goes to the base class on purpose, so that the working copy installed by SetConsultaEstoque
    // is never the one updated.
    qv::MemTable* base = TDmBase::RTabela(1, kTabelaProduto, true);
    qv::MemTable* lidos = TDmBase::RTabela(9, kTabelaProduto, true);
    // Slot 1 read again meanwhile by another filter: what came is not its refresh.
    if (Filtro != FLeituraInteira || !base || !lidos || !base->active() || !lidos->active()) return false;
    const int refBase = base->fieldIndex("Referencia"), refLido = lidos->fieldIndex("Referencia");
    if (refBase < 0 || refLido < 0) return false;
    try {
        base->checkBrowseMode();
        lidos->checkBrowseMode();
        // Maps each reference to its stored row number, which spares a search of the table for
        // every row read. If a reference occurs twice, the first row is kept.
        std::unordered_map<std::int64_t, std::size_t> linhaDe;
        linhaDe.reserve(base->storedRowCount());
        for (std::size_t i = 0; i < base->storedRowCount(); ++i) {
            const qv::Value& v = base->storedValue(i, refBase);
            if (!v.isNull()) linhaDe.emplace(v.asInteger(), i);
        }
        std::vector<std::size_t> remover;
        std::vector<int> destino(static_cast<std::size_t>(lidos->fieldCount()), -1);
        // Columns are matched by name, not position. One that slot 1 lacks stays at -1 and is
        // skipped; one that slot 9 lacks keeps its old value in an edited row.
        for (int c = 0; c < lidos->fieldCount(); ++c) destino[static_cast<std::size_t>(c)] = base->fieldIndex(lidos->fieldDef(c).name);
        for (std::size_t i = 0; i < lidos->storedRowCount(); ++i) {
            const qv::Value& ref = lidos->storedValue(i, refLido);
            if (ref.isNull() || ref.asInteger() <= 0) continue;   // the blank row of an empty answer
            const auto achado = linhaDe.find(ref.asInteger());
            if (Excluidos) {
                // Only noted here: removing at once would shift the row numbers held in linhaDe.
                if (achado != linhaDe.end()) remover.push_back(achado->second);
                continue;
            }
            if (achado != linhaDe.end()) {
                if (!base->moveToStoredRow(achado->second)) return false;
                base->edit();
            } else {
                base->append();
            }
            for (int c = 0; c < lidos->fieldCount(); ++c)
                if (const int d = destino[static_cast<std::size_t>(c)]; d >= 0) base->setValue(d, lidos->storedValue(i, c));
            base->post();
            // The new row is the last stored one. Recording it makes a second row with the same
            // reference edit it instead of adding a duplicate.
            if (achado == linhaDe.end()) linhaDe.emplace(ref.asInteger(), base->storedRowCount() - 1);
            // Set for every row written, including one that came again unchanged because of the
            // margin.
            FAtualizacaoMudou = true;
        }
        // From the last stored row down, so that the numbers still to remove hold.
        std::sort(remover.rbegin(), remover.rend());
        // A reference answered twice would put its row in the list twice, and the second removal
        // would hit whichever row had moved into that number. Rows 3, 9, 9 are removed as 9, then
        // 3.
        remover.erase(std::unique(remover.begin(), remover.end()), remover.end());
        for (std::size_t linha : remover) {
            if (!base->moveToStoredRow(linha)) return false;
            base->remove();
            FAtualizacaoMudou = true;
        }
        // Once closed, these rows cannot be laid over again by mistake: the test at the top
        // refuses an inactive slot 9.
        lidos->close();
        base->first();
        return true;
    } catch (const std::exception&) {
        // Drops the row that was being written, so slot 1 is not left in the middle of an edit.
        // Rows posted before it remain.
        if (base->state() != qv::MemTable::State::Browse && base->active()) base->cancel();
        return false;
    }
}

bool TDmProduto::BuscarProdutoResumo(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // On the mirror the filter gets the stock key of location 1, whatever location is set; the
    // server receives the filter as given.
    const std::string filtro = IsTabelaLocal ? DefinirChaveEstoque(Filtro, 1) : Filtro;
    // The summary also goes to slot 1, so the earlier whole read no longer counts.
    FLeituraInteira.clear();
    return Buscar01(1, kTabelaProdutoResumo, PrefixoProduto("ProdutoResumo") + filtro + Usuario(),
                    std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

// Slot 10 is shared with the complement's writes further down, so both work on the same slot.
bool TDmProduto::BuscarComplemento(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(10, kTabelaComplemento, PrefixoProduto("ProdutoComplemento") + Filtro + Usuario(),
                    std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmProduto::BuscarFornecedor(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const std::string prefixo = IsTabelaLocal ? "ProdutoFornecedor/" : "ProdutoFornecedor/excluido=false&";
    return Buscar01(7, kTabelaFornecedor, prefixo + Filtro + Usuario(), std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmProduto::BuscarImagens(const std::string& Filtro)
{
    // Slot 3 also serves UltimasVendas and UltimasVendasItens, each under its own dictionary
    // table.
    return Buscar01(3, kTabelaImagens, "ProdutoImagens/" + Filtro, {}, {}, true, true);
}

bool TDmProduto::BuscarEstoqueTotal(const std::string& Produto)
{
    // The product and the session's company are parts of the path, not filter conditions.
    return Buscar01(8, kTabelaEstoqueBases,
                    "ProdutoConsultarEstoqueBases/" + Produto + "/" + RefTexto(Sessao().RefCliente), {}, {}, true,
                    false);
}

bool TDmProduto::BuscarFiltros(const std::string& Tabela)
{
    return Buscar01(0, 0, "Filtro/tabela=" + Tabela + "&", {}, {}, true, true);
}

bool TDmProduto::UltimasCompras(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(2, kTabelaCompras, "ProdutoUltimasCompras/" + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca),
                    true, false);
}

bool TDmProduto::UltimasVendas(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(3, kTabelaMovimento, "ProdutoUltimasVendas/" + Filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca),
                    true, false);
}

bool TDmProduto::UltimasVendasItens(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(3, kTabelaVendasItens, "ProdutoUltimasVendasItens/" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, false);
}

bool TDmProduto::UltimasDevolucoesEntrada(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(4, kTabelaMovimento, "ProdutoUltimasDevolucoesEntrada/" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, false);
}

bool TDmProduto::UltimasDevolucoesSaida(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(5, kTabelaMovimento, "ProdutoUltimasDevolucoesSaida/" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, false);
}

bool TDmProduto::UltimasTransferenciasEntrada(const std::string& Filtro, TProc FuncaoErroBusca,
                                              TProc FuncaoSucessoBusca)
{
    return Buscar01(6, kTabelaMovimento, "ProdutoUltimasTransferenciasEntrada/" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, false);
}

bool TDmProduto::UltimasTransferenciasSaida(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // Slot 7 is also the supplier slot of BuscarFornecedor; the dictionary table tells them apart.
    return Buscar01(7, kTabelaMovimento, "ProdutoUltimasTransferenciasSaida/" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, false);
}

bool TDmProduto::ExportarPlanilha(TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    const TConfigG& s = Sessao();
    // Sent with company and user as path parts, on slot 8 with table number 0.
    return Buscar01(8, 0, "ProdutoExportarPlanilha/" + RefTexto(s.RefCliente) + "/" + RefTexto(s.RefUsuario),
                    std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, false);
}

bool TDmProduto::EstoquePorData(const std::string& Filtro)
{
    return Buscar02("ProdutoEstoquePorData/" + Filtro + "&databasecliente=" + RefTexto(Sessao().RefCliente), "",
                    false, true);
}

bool TDmProduto::CopiarProduto(std::int32_t Produto)
{
    const TConfigG& s = Sessao();
    // The path carries product, company and user in that order.
    return Buscar02("CopiarProduto/" + RefTexto(Produto) + "/" + RefTexto(s.RefCliente) + "/" + RefTexto(s.RefUsuario),
                    "", true, false);
}

// ---- writes -------------------------------------------------------------------------------------

bool TDmProduto::Incluir(TClassProduto& Produto) { return Incluir01(1, "Produto", "Produto", &Produto, {}, {}); }

// Same record and slot as Incluir; the route alone differs.
bool TDmProduto::IncluirRef(TClassProduto& Produto) { return Incluir01(1, "Produto", "ProdutoRef", &Produto, {}, {}); }

bool TDmProduto::Alterar(TClassProduto& Produto) { return Alterar01(1, "Produto", "Produto", &Produto, {}, {}); }

// The origin travels as a query value and is encoded, since an "&" in it would otherwise start
// another parameter. An empty origin uses the plain route.
bool TDmProduto::Alterar(TClassProduto& Produto, const std::string& Origem)
{
    if (Origem.empty()) return Alterar(Produto);
    return Alterar01(1, "Produto", "Produto?origem=" + qv::rest::CodificarComponente(Origem), &Produto, {}, {});
}

bool TDmProduto::AlterarCusto(TClassProduto& Produto)
{
    return Alterar01(1, "Produto", "ProdutoAlterarCusto", &Produto, {}, {});
}

bool TDmProduto::Excluir(const std::string& Ref) { return Excluir01(1, "Produto", "Produto/" + Ref, Ref, true); }

bool TDmProduto::IncluirComplemento(TClassProdutoComplemento& Complemento)
{
    return Incluir01(10, "ProdutoComplemento", "ProdutoComplemento", &Complemento, {}, {});
}

bool TDmProduto::AlterarComplemento(TClassProdutoComplemento& Complemento)
{
    return Alterar01(10, "ProdutoComplemento", "ProdutoComplemento", &Complemento, {}, {});
}

bool TDmProduto::ExcluirComplemento(const std::string& Ref)
{
    return Excluir01(10, "ProdutoComplemento", "ProdutoComplemento/" + Ref, Ref, true);
}

bool TDmProduto::IncluirFornecedor(TClassProduto_Fornecedor& Fornecedor)
{
    // The name and the route differ here: "Produto_Fornecedor" with an underscore,
    // "ProdutoFornecedor" without. The three supplier writes keep the same pair.
    return Incluir01(7, "Produto_Fornecedor", "ProdutoFornecedor", &Fornecedor, {}, {});
}

bool TDmProduto::AlterarFornecedor(TClassProduto_Fornecedor& Fornecedor)
{
    return Alterar01(7, "Produto_Fornecedor", "ProdutoFornecedor", &Fornecedor, {}, {});
}

bool TDmProduto::ExcluirFornecedor(const std::string& Ref)
{
    return Excluir01(7, "Produto_Fornecedor", "ProdutoFornecedor/" + Ref, Ref, true);
}

bool TDmProduto::IncluirImagens(TClassProdutoImagens& Imagem)
{
    return Incluir01(3, "ProdutoImagens", "ProdutoImagens", &Imagem, {}, {});
}

bool TDmProduto::ExcluirImagens(const std::string& Ref)
{
    return Excluir01(3, "ProdutoImagens", "ProdutoImagens/" + Ref, Ref, true);
}

// Sends all the rows in one PUT and waits for the answer. Returns the key given by the server,
// also stored in Tabela.Referencia, or 0 on failure. An empty list is still sent, as an empty
// array.
std::int32_t TDmProduto::ImportarPlanilha(TClassImportaTabelaCompleto& Tabela)
{
    // One object whose only member is the array of rows.
    std::string corpo = "{\"listaClassImportaTabela\":[";
    for (std::size_t i = 0; i < Tabela.ListaClassImportaTabela->Count(); ++i) {
        // The comma goes before each row but the first, so two rows give [{...},{...}] with none
        // left over at the end.
        if (i > 0) corpo += ',';
        corpo += qv::registro::ParaJson(*Tabela.ListaClassImportaTabela->ItemBase(i), false);
    }
    corpo += "]}";
    // Returns 0 without a message, unlike the failures below.
    if (!DmPrincipal) return 0;
    qv::rest::TRestRequisicao req;
    req.Metodo = qv::rest::TMetodo::Put;
    req.Recurso = "ProdutoImportarPlanilha";
    req.ComCorpo = true;
    req.Corpo = std::move(corpo);
    req.TipoConteudo = "application/json";
    UltimoRecurso = req.Recurso;
    const qv::rest::TRestResposta r = DmPrincipal->RClient(Servico)->Executar(req);
    const std::string T = r.Falhou ? std::string() : r.TextoJson();
    // Three kinds of failure share one message: no answer, a status outside 2xx, and a 2xx whose
    // body is a refusal. The first shows the transport's text, the others the body.
    if (r.Falhou || !r.Sucesso2xx() || qv::resposta::RespostaRecusada(T)) {
        const std::string motivo = r.Falhou ? r.TextoFalha : T;
        TExibirMensagem::Exibir(this, "Alerta#Erro ao importar a planilha. <S1>", {motivo});
        return 0;
    }
    try {
        Tabela.Referencia = qv::resposta::ChaveInclusao(T);
    } catch (const qv::resposta::EChaveForaDoIntervalo& e) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao importar a planilha. <S1>", {e.what()});
        return 0;
    }
    return Tabela.Referencia;
}

// ---- the working copy ---------------------------------------------------------------------------

qv::MemTable* TDmProduto::RTabela(std::int32_t dmTabela, std::int32_t defDBTabela, bool dbRemoto)
{
    // Local readers of slot 1 get the working copy when they ask for the product table or name
    // none (0). Remote reads and other slots always go to the base class, so server answers are
    // not written into the copy.
    if (FConsultaEstoque && dmTabela == 1 && (defDBTabela == 0 || defDBTabela == kTabelaProduto) && !dbRemoto)
        return FConsultaEstoque.get();
    return TDmBase::RTabela(dmTabela, defDBTabela, dbRemoto);
}

// Takes ownership of the new copy and hands the previous one back, so a caller can put it back
// later. Passing null removes the copy and RTabela returns to the module's own table. Pointers
// obtained from RTabela last no longer than the copy they came from.
std::unique_ptr<qv::MemTable> TDmProduto::SetConsultaEstoque(std::unique_ptr<qv::MemTable> Consulta)
{
    std::swap(FConsultaEstoque, Consulta);
    return Consulta;
}

// Builds a working copy for a location but does not install it; that is done by
// SetConsultaEstoque. The source is the local file when products are mirrored and the base is
// open, otherwise the module's product table.
std::unique_ptr<qv::MemTable> TDmProduto::CriarConsultaEstoque(std::int32_t Estoque)
{
    Estoque = NormalizarEstoque(Estoque);
    std::unique_ptr<qv::MemTable> copia;
    bool espelhada = false;
    for (const auto& t : TabelasLocais()) espelhada = espelhada || t->DefDBTabela == kTabelaProduto;
    IBaseLocalDados* base = GetBaseLocalDados();
    if (espelhada && base && base->Aberta()) {
        // The mirror's rows as its file holds them now (background reads write the file), in
        // description order: one read straight into the copy.
        copia = AbrirConsultaLocal(kTabelaProduto, {}, "Descricao");
    } else {
        // The module's product table (never the working copy), opened when closed; it keeps its row.
        qv::MemTable* origem = TDmBase::RTabela(1, kTabelaProduto, false);
        if (!origem) throw std::runtime_error("Tabela de produtos indisponivel.");
        if (!origem->active()) origem->open();
        copia = std::make_unique<qv::MemTable>();
        copia->copyFrom(*origem);
    }
    // Location 1 keeps the balances that came with the rows. For another one they are overwritten
    // in the copy alone; if that fails, the exception goes to the caller and the copy is released.
    if (Estoque > 1) {
        TDmEstoque estoque;
        estoque.PreencherSaldos(*copia, Estoque);
    }
    copia->first();
    return copia;
}

/*
 * Turns the server's DRE document into rows of text cells for editing, and those rows back into a
 * model to save. Carregar replaces the references in the base and composition cells with line
 * orders, which the user sees and types; MontarModelo validates the rows and uses RefDaOrdem to
 * turn orders back into references. New rows get negative temporary references from a counter that
 * Limpar resets. AplicarLinha copies an edited panel into a row and uses AtualizarCamposLinha to
 * keep origin, links and composition consistent.
 */
#include "uGradeDRE.h"

#include <algorithm>
#include <climits>
#include <map>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "number_format.h"
#include "text.h"

namespace {

using Json = nlohmann::json;

// Blank or non-numeric text gives the fallback, so callers that must tell "not a number" from 0
// use numero instead.
std::int32_t inteiro(const std::string& texto, std::int32_t seNaoNumero = 0)
{
    auto n = qv::parseInt32(qv::trim(texto));
    return n ? *n : seNaoNumero;
}

std::optional<std::int32_t> numero(const std::string& texto) { return qv::parseInt32(qv::trim(texto)); }

// Ignores ASCII case and the blanks around the cell value; the literal is not trimmed.
bool igual(const std::string& a, const char* b) { return qv::toLowerAscii(qv::trim(a)) == qv::toLowerAscii(b); }

// Keeps empty parts and returns at least one: "" gives one empty part and "1,,2" gives three.
// Callers filter out the parts they can't use.
std::vector<std::string> separar(const std::string& texto, char separador)
{
    std::vector<std::string> partes;
    std::size_t inicio = 0;
    while (true) {
        std::size_t fim = texto.find(separador, inicio);
        partes.push_back(texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
        if (fim == std::string::npos) break;
        inicio = fim + 1;
    }
    return partes;
}

// The arguments go to a C variadic function, so a std::string must be passed as c_str() and each
// type must match its format. Text beyond 511 characters is cut off.
template <typename... A>
std::string formatar(const char* modelo, A... args)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, modelo, args...);
    return buf;
}

std::string textoDe(const Json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); }

} // namespace

Json TGradeDRE::DocumentoVazio()
{
    return Json{{"modelo", Json::array()}, {"linhas", Json::array()}, {"vinculos", Json::array()},
                {"composicoes", Json::array()}};
}

void TGradeDRE::Limpar()
{
    ModeloRef = 0;
    ProximaRefTemporaria = -1;
    NomeModelo.clear();
    ModeloAtivo = "Sim";
    Linhas.clear();
}

// Accepts the document itself or one wrapped in a known key. The envelope is checked before
// Limpar, so an answer that is not a model throws and leaves the loaded grid as it was. Fields
// read with at() and get() throw the JSON library's exception when missing or of the wrong type.
void TGradeDRE::Carregar(const Json& documento)
{
    const Json* fonte = &documento;
    if (!documento.is_object() || !documento.contains("modelo")) {
        if (documento.is_object())
            for (const char* chave : {"retorno", "result", "data", "dados"}) {
                auto it = documento.find(chave);
                if (it != documento.end() && it->is_object()) {
                    // The first wrapper key that holds an object wins; later keys are not tried
                    // even if this object lacks "modelo".
                    fonte = &*it;
                    break;
                }
            }
        if (!fonte->is_object() || !fonte->contains("modelo")) {
            // The whole answer serves as the detail unless one of the error keys is present.
            std::string detalhe = documento.dump();
            if (documento.is_object())
                for (const char* chave : {"erro", "error", "mensagem", "message", "description"}) {
                    auto it = documento.find(chave);
                    if (it != documento.end()) {
                        detalhe = textoDe(*it);
                        break;
                    }
                }
            throw std::runtime_error("Resposta invalida ao consultar a configuracao da DRE: " + detalhe);
        }
    }

    Limpar();
    const Json& modelo = fonte->at("modelo");
    if (modelo.is_array() && !modelo.empty()) {
        const Json& m = modelo.at(0);
        ModeloRef = m.at("referencia").get<std::int32_t>();
        NomeModelo = m.at("descricao").get<std::string>();
        ModeloAtivo = m.at("ativo").get<std::string>();
    }
    // Static because the lambda returns a reference, which must outlive the call. A missing or
    // null list thus reads as empty.
    static const Json vazio = Json::array();
    auto lista = [&](const char* chave) -> const Json& {
        auto it = fonte->find(chave);
        return it == fonte->end() || it->is_null() ? vazio : *it;
    };
    const Json& linhas = lista("linhas");
    const Json& vinculos = lista("vinculos");
    const Json& composicoes = lista("composicoes");

    // The links and compositions of each line, in the order of their arrays.
    std::map<std::int32_t, std::string> textoVinculos, textoComposicoes;
    for (const Json& v : vinculos) {
        std::string& t = textoVinculos[v.at("dreLinha_Ref").get<std::int32_t>()];
        if (!t.empty()) t += ',';
        t += std::to_string(v.at("valorRef").get<std::int32_t>());
    }
    for (const Json& c : composicoes) {
        std::string& t = textoComposicoes[c.at("dreLinha_Ref").get<std::int32_t>()];
        if (!t.empty()) t += ',';
        t += std::to_string(c.at("linhaComponente_Ref").get<std::int32_t>()) + ":" + c.at("operacao").get<std::string>();
    }

    std::map<std::int32_t, std::string> ordemDaRef;
    Linhas.reserve(linhas.size());
    for (const Json& l : linhas) {
        TLinha r;
        const std::int32_t ref = l.at("referencia").get<std::int32_t>();
        r[cRef] = std::to_string(ref);
        r[cOrdem] = std::to_string(l.at("ordem").get<std::int32_t>());
        r[cNivel] = std::to_string(l.at("nivel").get<std::int32_t>());
        r[cTipo] = l.at("tipoLinha").get<std::string>();
        r[cDescricao] = l.at("descricao").get<std::string>();
        r[cOrigem] = l.at("origem").get<std::string>();
        r[cNatureza] = l.at("natureza").get<std::string>();
        r[cModoProduto] = l.at("modoProduto").get<std::string>();
        r[cDetalhes] = l.at("exibirDetalhes").get<std::string>();
        r[cDestaque] = l.at("destaque").get<std::string>();
        r[cBase] = std::to_string(l.at("linhaBasePercentual_Ref").get<std::int32_t>());
        auto v = textoVinculos.find(ref);
        if (v != textoVinculos.end()) r[cVinculos] = v->second;
        auto c = textoComposicoes.find(ref);
        if (c != textoComposicoes.end()) r[cComposicao] = c->second;
        // If a reference is repeated, emplace keeps the order of its first line.
        ordemDaRef.emplace(ref, r[cOrdem]);
        Linhas.push_back(std::move(r));
    }

    // References become orders for display.
    for (TLinha& r : Linhas) {
        const std::int32_t base = inteiro(r[cBase]);
        if (base != 0) {
            auto it = ordemDaRef.find(base);
            if (it != ordemDaRef.end()) r[cBase] = it->second;
        }
        if (r[cComposicao].empty()) continue;
        std::string novo;
        for (const std::string& item : separar(r[cComposicao], ',')) {
            auto partes = separar(item, ':');
            // Only "number:sign" items are kept.
            if (partes.size() != 2) continue;
            std::string ordem = partes[0];
            if (auto n = numero(partes[0])) {
                auto it = ordemDaRef.find(*n);
                if (it != ordemDaRef.end()) ordem = it->second;
            }
            if (!novo.empty()) novo += ',';
            novo += ordem + ":" + partes[1];
        }
        r[cComposicao] = novo;
    }
}

std::int32_t TGradeDRE::ProximaOrdem() const
{
    // Computed in 64 bits so that adding 1 to the largest order can't overflow, then capped at
    // INT32_MAX. Orders 1, 2 and 9 give max(4, 10) = 10; three rows without numeric orders give 4.
    std::int64_t maior = 0;
    for (const TLinha& r : Linhas) maior = std::max<std::int64_t>(maior, inteiro(r[cOrdem]));
    const std::int64_t proxima = std::max<std::int64_t>(static_cast<std::int64_t>(Linhas.size()) + 1, maior + 1);
    return static_cast<std::int32_t>(std::min<std::int64_t>(proxima, INT32_MAX));
}

// The reference cell stays empty: this is only a template, and a row gets its temporary reference
// in NovaLinha.
TGradeDRE::TLinha TGradeDRE::LinhaPadrao() const
{
    TLinha r;
    r[cOrdem] = std::to_string(ProximaOrdem());
    r[cNivel] = "1";
    r[cTipo] = "Detalhe";
    r[cOrigem] = "PlanoContas";
    r[cNatureza] = "Receita";
    r[cModoProduto] = "Todos";
    r[cDetalhes] = "Nao";
    r[cDestaque] = "Nao";
    r[cBase] = "1";
    return r;
}

std::size_t TGradeDRE::NovaLinha()
{
    TLinha r = LinhaPadrao();
    // The first new row gets -1 and the next -2. The counter does not go back when a row is
    // deleted, so a temporary reference is not reused before the next Limpar.
    r[cRef] = std::to_string(ProximaRefTemporaria--);
    Linhas.push_back(std::move(r));
    return Linhas.size() - 1;
}

void TGradeDRE::ExcluirLinha(std::size_t indice)
{
    // An index past the end is ignored. Orders and compositions of the other rows are left alone,
    // so a composition that named the deleted row fails later in MontarModelo.
    if (indice < Linhas.size()) Linhas.erase(Linhas.begin() + static_cast<std::ptrdiff_t>(indice));
}

// Tries the number as an order, then as a reference, then as a position. With orders 10, 20, 30
// and references 101, 102, 103, 20 gives 102, 102 gives itself, 3 gives 103 by position, and 99
// comes back unchanged. The sequence matters: a number that is both one row's order and another's
// reference is taken as the order.
std::int32_t TGradeDRE::RefDaOrdem(std::int32_t n) const
{
    if (n == 0) return 0;
    for (const TLinha& r : Linhas)
        if (inteiro(r[cOrdem]) == n) {
            const std::int32_t ref = inteiro(r[cRef]);
            return ref == 0 ? n : ref;
        }
    for (const TLinha& r : Linhas)
        if (inteiro(r[cRef]) == n) return n;
    if (n >= 1 && static_cast<std::size_t>(n) <= Linhas.size()) {
        const std::int32_t ref = inteiro(Linhas[static_cast<std::size_t>(n) - 1][cRef]);
        return ref == 0 ? n : ref;
    }
    return n;
}

// Checks and fills row by row and stops at the first problem with a message for the user. By then
// the model already holds the earlier rows, so it is usable only when the call returns normally.
void TGradeDRE::MontarModelo(TClassDREModelo& modelo) const
{
    modelo.Referencia = ModeloRef;
    modelo.Descricao = qv::trim(NomeModelo);
    modelo.Ativo = ModeloAtivo;
    modelo.Status = "Ativo";
    modelo.ListaLinhas->Clear();

    // The references the rows will carry, to check composition components.
    std::vector<std::int32_t> refs;
    refs.reserve(Linhas.size());
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        auto n = numero(Linhas[i][cRef]);
        // A row without a numeric reference gets one below those already issued, spread by index:
        // with the counter at -2, row 0 gets -2 and row 3 gets -5. The counter itself does not
        // move, as the method is const.
        refs.push_back(n ? *n : ProximaRefTemporaria - static_cast<std::int32_t>(i));
    }
    std::map<std::int32_t, std::size_t> primeiraDaOrdem;

    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        const TLinha& r = Linhas[i];
        const int linha = static_cast<int>(i + 1);
        if (qv::trim(r[cDescricao]).empty())
            throw std::runtime_error(formatar("Informe a descricao da linha %d da DRE.", linha));
        // Non-numeric text reads as 0 and so fails the same check as a zero or negative order.
        const std::int32_t ordem = inteiro(r[cOrdem]);
        if (ordem < 1) throw std::runtime_error(formatar("Informe uma ordem maior que zero na linha %d da DRE.", linha));
        // On a repeated order emplace inserts nothing and returns the earlier entry, which
        // supplies the first row number for the message.
        auto [anterior, nova] = primeiraDaOrdem.emplace(ordem, i);
        if (!nova)
            throw std::runtime_error(formatar("A ordem %s esta repetida nas linhas %d e %d da DRE.", r[cOrdem].c_str(),
                                              static_cast<int>(anterior->second + 1), linha));
        const std::string& origem = r[cOrigem];
        if (!igual(origem, "Produto") && !igual(origem, "PlanoContas") && !igual(origem, "Composicao"))
            throw std::runtime_error(
                formatar("Origem invalida na linha %d. Use Produto, PlanoContas ou Composicao.", linha));
        if (igual(origem, "Produto") && igual(r[cModoProduto], "Selecionados") && qv::trim(r[cVinculos]).empty())
            throw std::runtime_error(formatar("Informe os produtos vinculados na linha %d.", linha));
        if (igual(origem, "Composicao") && qv::trim(r[cComposicao]).empty())
            throw std::runtime_error(formatar("Informe as linhas que compoem a linha %d.", linha));

        TClassDRELinha& l = modelo.ListaLinhas->Add();
        l.Referencia = refs[i];
        l.Status = "Ativo";
        l.Ordem = ordem;
        l.Nivel = inteiro(r[cNivel]);
        l.TipoLinha = r[cTipo];
        l.Descricao = r[cDescricao];
        // A filled composition decides the origin, whatever the origin cell says; the links below
        // are then skipped.
        l.Origem = qv::trim(r[cComposicao]).empty() ? origem : std::string("Composicao");
        l.Natureza = r[cNatureza];
        l.ModoProduto = r[cModoProduto];
        l.ExibirDetalhes = r[cDetalhes];
        l.Destaque = r[cDestaque];
        // A blank or non-numeric base falls back to 1, the line of order 1, while an explicit 0
        // stays 0.
        l.LinhaBasePercentual_Ref = RefDaOrdem(inteiro(r[cBase], 1));
        if (l.Origem != "Composicao")
            for (const std::string& item : separar(r[cVinculos], ',')) {
                const std::int32_t v = inteiro(item);
                // Drops blanks, non-numbers and values below 1: "5,x,0,6" yields links 5 and 6. An
                // empty cell splits into one blank part and adds nothing.
                if (v <= 0) continue;
                TClassDRELinhaVinculo& vin = l.ListaVinculos->Add();
                vin.Status = "Ativo";
                vin.TipoVinculo = l.Origem;
                vin.ValorRef = v;
            }
        if (r[cComposicao].empty()) continue;
        for (const std::string& item : separar(r[cComposicao], ',')) {
            auto partes = separar(item, ':');
            if (partes.size() != 2) continue;
            const std::int32_t componente = RefDaOrdem(inteiro(partes[0]));
            // RefDaOrdem returns an unknown number unchanged, so this lookup is what catches it: 9
            // in a three-line grid stays 9 and matches no row.
            if (std::find(refs.begin(), refs.end(), componente) == refs.end())
                throw std::runtime_error(formatar("A linha componente %s nao foi localizada na linha %d. Informe a "
                                                  "ordem de uma linha existente.",
                                                  partes[0].c_str(), linha));
            // Compared by reference, so a line is caught whether it names itself by order,
            // reference or position.
            if (componente == l.Referencia)
                throw std::runtime_error(formatar("A linha %d nao pode compor a si mesma.", linha));
            const std::string operacao = qv::trim(partes[1]);
            if (operacao != "+" && operacao != "-")
                throw std::runtime_error(formatar("Operacao invalida na composicao da linha %d. Use + ou -.", linha));
            TClassDRELinhaComposicao& c = l.ListaComposicoes->Add();
            c.Status = "Ativo";
            c.LinhaComponente_Ref = componente;
            c.Operacao = operacao;
        }
    }
}

// The origin is settled before the flags are derived from it. With usuario false a subtotal or
// total keeps its stored origin, so merely showing a row does not alter it.
TGradeDRE::TPainelHabilitado TGradeDRE::AtualizarCamposLinha(TLinha& linha, bool usuario)
{
    const bool totalizador = igual(linha[cTipo], "Subtotal") || igual(linha[cTipo], "Total");
    if (totalizador && usuario) linha[cOrigem] = "Composicao";
    const bool produto = igual(linha[cOrigem], "Produto");
    const bool plano = igual(linha[cOrigem], "PlanoContas");
    const bool composicao = igual(linha[cOrigem], "Composicao");
    TPainelHabilitado h{};
    h.Origem = !totalizador;
    h.Natureza = !composicao;
    h.ModoProduto = produto;
    h.Detalhes = produto || plano;
    // Account lines take links at once; product lines only when the mode is "Selecionados".
    h.Vinculos = plano || (produto && igual(linha[cModoProduto], "Selecionados"));
    h.Composicao = composicao;
    return h;
}

void TGradeDRE::AplicarLinha(const TLinha& painelOriginal, TLinha& linha)
{
    TLinha painel = painelOriginal;
    // Run on a copy, as if the user had changed the type, so a subtotal or total reaches the
    // branch below with origin "Composicao" while the caller's panel stays untouched.
    AtualizarCamposLinha(painel, true);
    // The reference cell is not copied, so the row keeps its identity.
    linha[cOrdem] = painel[cOrdem];
    linha[cNivel] = painel[cNivel];
    linha[cTipo] = painel[cTipo];
    linha[cDescricao] = painel[cDescricao];
    // Links and composition exclude each other, and each branch clears the other's cell. A
    // leftover composition would make MontarModelo treat the row as "Composicao" whatever its
    // origin.
    if (igual(painel[cOrigem], "Composicao")) {
        linha[cOrigem] = "Composicao";
        linha[cModoProduto] = "Todos";
        linha[cDetalhes] = "Nao";
        linha[cVinculos].clear();
        linha[cComposicao] = painel[cComposicao];
    } else {
        linha[cOrigem] = painel[cOrigem];
        linha[cModoProduto] = painel[cModoProduto];
        linha[cDetalhes] = painel[cDetalhes];
        const bool semVinculos = igual(painel[cOrigem], "Produto") && igual(painel[cModoProduto], "Todos");
        linha[cVinculos] = semVinculos ? std::string() : painel[cVinculos];
        linha[cComposicao].clear();
    }
    linha[cNatureza] = painel[cNatureza];
    linha[cDestaque] = painel[cDestaque];
    linha[cBase] = painel[cBase];
}

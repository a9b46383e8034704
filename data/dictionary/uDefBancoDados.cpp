/*
 * Builds the field list of one table from the generated dictionary rows. Each row's display
 * condition is resolved against a context, which comes from a registered callback plus one global
 * flag. When a window name is given, the saved widths and positions for that window and table are
 * then applied and the list is reordered. Headers pass through a small word table that restores
 * accents and splits joined names, so the dictionary can hold plain spellings.
 */
#include "uDefBancoDados.h"
#include "text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "number_format.h"
#include "paths.h"
#include "uTabelasDicionario.h"

// Takes precedence over the provider: ContextoDicionarioAtual copies this over whatever value the
// callback put in the context.
bool ApresentaTotalEstoques = false;

namespace {

// A function-local static is created on first use, so a provider can be registered even while
// other globals are still being initialised.
std::mutex& mutexProvedor()
{
    static std::mutex m;
    return m;
}

std::function<ContextoDicionario()>& provedor()
{
    static std::function<ContextoDicionario()> p;
    return p;
}

// Characters of a UTF-8 text (continuation bytes not counted).
std::int32_t caracteres(const std::string& s)
{
    std::int32_t n = 0;
    // Bytes of the form 10xxxxxx continue a character: "Ação" has 6 bytes but counts as 4.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool apresenta(const qv::dicionario::LinhaCampo& l, const ContextoDicionario& ctx)
{
    using qv::dicionario::CondicaoApresenta;
    switch (l.apresenta) {
    case CondicaoApresenta::Nunca: return false;
    case CondicaoApresenta::Sempre: return true;
    // A row written "!EDICAO=X" shows its field in every edition except X; the comparison is
    // exact, letter case included.
    case CondicaoApresenta::SalvoEdicao: return ctx.Edicao != l.valorCondicao;
    case CondicaoApresenta::TotalEstoques: return ctx.ApresentaTotalEstoques;
    // Only the context side is upper-cased, here and for CustoLinha, so the dictionary value has
    // to be in capitals to match.
    case CondicaoApresenta::EstoqueTotalLinha: return qv::toUpperAscii(ctx.ApresentaEstoqueTotalLinha) == l.valorCondicao;
    case CondicaoApresenta::CustoLinha: return qv::toUpperAscii(ctx.ApresentaCustoLinha) == l.valorCondicao;
    }
    return false;
}

} // namespace

void DefinirProvedorContextoDicionario(std::function<ContextoDicionario()> p)
{
    std::lock_guard lock(mutexProvedor());
    provedor() = std::move(p);
}

ContextoDicionario ContextoDicionarioAtual()
{
    std::function<ContextoDicionario()> p;
    {
        // Copy under the lock, call outside it: the mutex is not recursive, so a provider that
        // registers another provider would otherwise block on itself, and a slow one would hold up
        // other threads.
        std::lock_guard lock(mutexProvedor());
        p = provedor();
    }
    // With no provider registered the context is a default one; calling an empty std::function
    // would throw.
    ContextoDicionario c = p ? p() : ContextoDicionario{};
    c.ApresentaTotalEstoques = ApresentaTotalEstoques;
    return c;
}

// ---- layout file ----

LayoutTabelaIni::LayoutTabelaIni(const std::filesystem::path& arquivo)
{
    try {
        ini_ = qv::IniFile::load(arquivo);
    } catch (const std::exception&) {
        // An unreadable layout is no layout: the fields keep definition order.
    }
}

std::string LayoutTabelaIni::Ler(const std::string& secao, const std::string& chave) const
{
    return ini_.readString(secao, chave);
}

std::filesystem::path CaminhoTabelaIni()
{
    return qv::paths::userProfileDir() / ".Brenvik" / "Tabela.ini";
}

// ---- dictionary ----

const std::vector<DefTabela>& DefBancoDados::ListaTabelas()
{
    // Filled on the first call and never changed afterwards; the language makes this
    // initialisation thread-safe. Each entry carries the index of its first field in Campos() and
    // the field count.
    static const std::vector<DefTabela> tabelas = [] {
        std::vector<DefTabela> v;
        const auto* t = qv::dicionario::Tabelas();
        for (std::size_t i = 0; i < qv::dicionario::QuantidadeTabelas(); ++i)
            v.emplace_back(t[i].cliente, t[i].id, t[i].nome, t[i].primeiroCampo, t[i].quantidadeCampos);
        return v;
    }();
    return tabelas;
}

DefBancoDados::DefBancoDados(std::int32_t tabela, const std::string& janela)
    : DefBancoDados(tabela, janela, ContextoDicionarioAtual())
{
}

// The layout is borrowed: layout_ keeps the pointer and lerValor reads through it on later calls
// too, so it must outlive this object.
DefBancoDados::DefBancoDados(std::int32_t tabela, const std::string& janela, const ContextoDicionario& contexto,
                             const LayoutTabela* layout)
    : layout_(layout)
{
    // An unknown table number leaves the field list empty. Fields are added before the layout is
    // applied, because aplicarLayout rearranges what is already in the list; an empty janela keeps
    // definition order.
    for (const DefTabela& t : ListaTabelas()) {
        if (t.DefDbTabela != tabela) continue;
        adicionarCampos(t, contexto);
        if (!janela.empty()) aplicarLayout(tabela, janela);
    }
}

namespace {

// words as people write them (the field names go without accents and in one piece)
const std::pair<const char*, const char*> kPalavras[] = {
        {"razao", "Razão"},         {"descricao", "Descrição"},   {"codigo", "Código"},       {"tributacao", "Tributação"},
        {"inscricao", "Inscrição"}, {"numero", "Número"},         {"observacao", "Observação"}, {"preco", "Preço"},
        {"situacao", "Situação"},   {"endereco", "Endereço"},     {"referencia", "Referência"}, {"municipio", "Município"},
        {"operacao", "Operação"},   {"comissao", "Comissão"},     {"promocao", "Promoção"},   {"contabil", "Contábil"},
        {"emissao", "Emissão"},     {"ultima", "Última"},         {"alteracao", "Alteração"}, {"usuario", "Usuário"},
        {"servico", "Serviço"},     {"credito", "Crédito"},       {"debito", "Débito"},       {"balanca", "Balança"},
        {"ibs", "IBS"}, {"cbs", "CBS"}, {"cfop", "CFOP"}, {"ncm", "NCM"}, {"cest", "CEST"}, {"cst", "CST"},
        {"cnpj", "CNPJ"}, {"cpf", "CPF"}, {"uf", "UF"}, {"icms", "ICMS"}, {"ipi", "IPI"}, {"pis", "PIS"},
        {"nfe", "NFe"}, {"nfce", "NFCe"}, {"numeracao", "Numeração"}, {"unitario", "Unitário"},
};

// One piece written like a field name, its words joined by capitals ("DataCadastro").
bool NumaPeca(const std::string& t)
{
    if (t.empty() || t.find(' ') != std::string::npos) return false;
    // A capital right after a small letter marks a joint: "DataCadastro" qualifies at the C, while
    // "CNPJ" and "descricao" do not.
    for (std::size_t i = 1; i < t.size(); ++i)
        if (t[i] >= 'A' && t[i] <= 'Z' && t[i - 1] >= 'a' && t[i - 1] <= 'z') return true;
    return false;
}

} // namespace

std::string CabecalhoEscrito(const std::string& cabecalho)
{
    if (NumaPeca(cabecalho)) return CabecalhoDoNomeCampo(cabecalho);
    // each word written without its accent takes it; the rest is kept as given
    std::string r, palavra;
    // Ends the current word. "codigo" and "CODIGO" both become "Código", but where the table's
    // form is simply the word in capitals the typed spelling stays, so "Cfop" is kept while "nfe"
    // becomes "NFe".
    auto fechar = [&] {
        const std::string minuscula = qv::toLowerAscii(palavra);
        for (const auto& [de, para] : kPalavras)
            if (minuscula == de && std::string(para) != qv::toUpperAscii(palavra)) palavra = para;
        r += palavra;
        palavra.clear();
    };
    for (char c : cabecalho) {
        if (c == ' ') {
            fechar();
            r += c;
        } else {
            palavra += c;
        }
    }
    // The last word has no space after it, so it is closed here.
    fechar();
    return r;
}

std::string CabecalhoDoNomeCampo(const std::string& nomeCampo)
{
    std::string nome = nomeCampo;
    // The size test keeps a name that is nothing but the suffix from becoming empty.
    for (const char* fim : {"_Ref", "_ref", "_REF"})
        if (nome.size() > 4 && nome.compare(nome.size() - 4, 4, fim) == 0) nome.resize(nome.size() - 4);
    std::vector<std::string> palavras;
    std::string atual;
    for (std::size_t i = 0; i < nome.size(); ++i) {
        const char c = nome[i];
        const bool maiuscula = c >= 'A' && c <= 'Z';
        const bool anteriorMinuscula = i > 0 && nome[i - 1] >= 'a' && nome[i - 1] <= 'z';
        // Breaks fall at separators and at a capital after a small letter: "ValorICMS" gives
        // "Valor" and "ICMS", but "CNPJCliente" stays whole because its second C follows a
        // capital.
        if (c == '_' || c == ' ' || (maiuscula && anteriorMinuscula)) {
            if (!atual.empty()) palavras.push_back(atual);
            atual.clear();
            if (c == '_' || c == ' ') continue;
        }
        atual += c;
    }
    if (!atual.empty()) palavras.push_back(atual);
    std::string r;
    for (std::string& p : palavras) {
        const std::string minuscula = qv::toLowerAscii(p);
        std::string escrita = p;
        for (const auto& [de, para] : kPalavras)
            if (minuscula == de) escrita = para;
        // Words the table did not change get a capital first letter: "nome_cliente" ends as "Nome
        // Cliente".
        if (escrita == p && !p.empty() && p[0] >= 'a' && p[0] <= 'z') escrita[0] = static_cast<char>(p[0] - 'a' + 'A');
        if (!r.empty()) r += ' ';
        r += escrita;
    }
    // A name made only of separators yields no words and is returned as it came.
    return r.empty() ? nomeCampo : r;
}

DefCampo DefBancoDados::criar(const std::string& cabecalho, const std::string& nomeCampo,
                              const std::string& tipoCampo, const std::string& valorInicial, std::int32_t tamanho,
                              bool apresentaGrid, bool primeiraLinhaGrid, const std::string& nomeNaClasse,
                              bool campoVirtual, std::shared_ptr<DefFont> fonte)
{
    // One field off the first line makes the whole grid two lines high, even if that field is not
    // shown; nothing here sets it back.
    if (!primeiraLinhaGrid) linhas_ = 2;
    // The width is the largest of the field size, the header length and 10. The header is measured
    // as given, before accents or spaces are added: size 5 with "Descricao" (9) gives 10.
    std::int32_t largura = std::max(tamanho, caracteres(cabecalho));
    if (largura < 10) largura = 10;
    DefCampo c;
    c.Inicia(cabecalho.empty() ? CabecalhoDoNomeCampo(nomeCampo) : CabecalhoEscrito(cabecalho), nomeCampo, tipoCampo, valorInicial, largura, tamanho,
             apresentaGrid, primeiraLinhaGrid, nomeNaClasse, campoVirtual, std::move(fonte));
    return c;
}

// The new field is returned, not added to listaCampos_, though linhas_ may still change.
// CriarCampoVirtual differs only in the virtual flag.
DefCampo DefBancoDados::CriarCampo(const std::string& cabecalho, const std::string& nomeCampo,
                                   const std::string& tipoCampo, const std::string& valorInicial,
                                   std::int32_t tamanho, bool apresentaGrid, bool primeiraLinhaGrid,
                                   const std::string& nomeNaClasse, std::shared_ptr<DefFont> fonte)
{
    return criar(cabecalho, nomeCampo, tipoCampo, valorInicial, tamanho, apresentaGrid, primeiraLinhaGrid,
                 nomeNaClasse, false, std::move(fonte));
}

DefCampo DefBancoDados::CriarCampoVirtual(const std::string& cabecalho, const std::string& nomeCampo,
                                          const std::string& tipoCampo, const std::string& valorInicial,
                                          std::int32_t tamanho, bool apresentaGrid, bool primeiraLinhaGrid,
                                          const std::string& nomeNaClasse, std::shared_ptr<DefFont> fonte)
{
    return criar(cabecalho, nomeCampo, tipoCampo, valorInicial, tamanho, apresentaGrid, primeiraLinhaGrid,
                 nomeNaClasse, true, std::move(fonte));
}

void DefBancoDados::adicionarCampos(const DefTabela& tabela, const ContextoDicionario& contexto)
{
    // The fields of a table sit together in Campos(), so a start index and a count are enough to
    // reach them.
    const qv::dicionario::LinhaCampo* linhas = qv::dicionario::Campos() + tabela.PrimeiroCampo;
    listaCampos_.reserve(listaCampos_.size() + tabela.QuantidadeCampos);
    for (std::size_t i = 0; i < tabela.QuantidadeCampos; ++i) {
        const auto& l = linhas[i];
        // Stays null when the row names no font; otherwise each field gets its own object.
        std::shared_ptr<DefFont> fonte;
        if (l.temFonte) {
            fonte = std::make_shared<DefFont>();
            fonte->Size = l.fonteTamanho;
            fonte->Color = l.fonteCor;
            fonte->Style = l.fonteNegrito ? fsBold : 0;
        }
        listaCampos_.push_back(criar(l.cabecalho, l.campo, l.tipo, l.inicial, l.tamanho, apresenta(l, contexto),
                                     !l.linha2, l.propriedade, l.virtual_, std::move(fonte)));
    }
}

std::int32_t DefBancoDados::lerValor(std::int32_t tabela, const std::string& chave, const std::string& janela) const
{
    const LayoutTabela* layout = layout_;
    std::unique_ptr<LayoutTabelaIni> arquivo;
    // Sources in order: the layout given to the constructor, the snapshot held while aplicarLayout
    // runs, or else the file, loaded afresh for this single read.
    if (!layout) {
        if (layoutArquivo_) {
            layout = layoutArquivo_.get();
        } else {
            arquivo = std::make_unique<LayoutTabelaIni>(CaminhoTabelaIni());
            layout = arquivo.get();
        }
    }
    // For window "Vendas" and table 12 the section is "Tabela_Vendas_12".
    std::string valor = qv::trim(layout->Ler("Tabela_" + janela + "_" + std::to_string(tabela), chave));
    auto n = qv::parseInt32(valor);
    // Text that is not a number gives 0, which aplicarLayout treats as nothing saved.
    return n ? *n : 0;
}

std::int32_t DefBancoDados::LerPosicaoCampo(std::int32_t tabela, const std::string& nomeCampo,
                                            const std::string& janela) const
{
    return lerValor(tabela, nomeCampo, janela);
}

std::int32_t DefBancoDados::LerTamanhoCampo(std::int32_t tabela, const std::string& nomeCampo,
                                            const std::string& janela) const
{
    // Widths share the section with positions: "Codigo" holds the position and "Tam_Codigo" the
    // width.
    return lerValor(tabela, "Tam_" + nomeCampo, janela);
}

void DefBancoDados::aplicarLayout(std::int32_t tabela, const std::string& janela)
{
    // One snapshot of the file per build: a layout saved since the last build applies now.
    if (!layout_) layoutArquivo_ = std::make_unique<LayoutTabelaIni>(CaminhoTabelaIni());

    std::vector<std::int32_t> tomadas;
    std::int32_t maior = 1;
    for (std::size_t i = 0; i < listaCampos_.size(); ++i) {
        DefCampo& c = listaCampos_[i];
        c.Posicao = LerPosicaoCampo(tabela, c.NomeCampo, janela);
        std::int32_t w = LerTamanhoCampo(tabela, c.NomeCampo, janela);
        // Without a saved width the field's own size is used, capped at 30: 60 becomes 30, 12
        // stays 12.
        c.TamanhoApresenta = w >= 1 ? w : std::min(c.TamanhoCampo, 30);
        bool repetida = std::find(tomadas.begin(), tomadas.end(), c.Posicao) != tomadas.end();
        // The fallback is not checked against tomadas. Saved positions 2, none, 2 become 2, 2, 3:
        // the second field falls back to index 1 + 1, the third to 2 + 1.
        if (c.Posicao <= 0 || repetida) c.Posicao = static_cast<std::int32_t>(i) + 1;
        tomadas.push_back(c.Posicao);
        maior = std::max(maior, c.Posicao);
    }
    // Dropping the snapshot makes later single reads go to the file again.
    layoutArquivo_.reset();

    // Order by position. Two fields may still share a position (a field given index + 1 that an
    // earlier field had saved): the first keeps it, the others follow at the end, in definition
    // order, with the positions they end up in. No field is ever dropped.
    std::vector<std::size_t> ordem(listaCampos_.size());
    for (std::size_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
    // Indices are sorted, not fields, so definition order stays available below. Stability puts
    // the earlier of two equal positions first, which is how it keeps its place.
    std::stable_sort(ordem.begin(), ordem.end(), [&](std::size_t a, std::size_t b) {
        return listaCampos_[a].Posicao < listaCampos_[b].Posicao;
    });
    std::vector<bool> colocado(listaCampos_.size(), false);
    std::vector<DefCampo> ordenada;
    ordenada.reserve(listaCampos_.size());
    // Every position is at least 1 by now, so 0 cannot match the first field.
    std::int32_t anterior = 0;
    for (std::size_t i : ordem) {
        if (listaCampos_[i].Posicao == anterior) continue;
        anterior = listaCampos_[i].Posicao;
        colocado[i] = true;
        ordenada.push_back(std::move(listaCampos_[i]));
    }
    // Continuing 2, 2, 3: the first and third fields are placed, then the second follows with
    // position 4.
    for (std::size_t i = 0; i < listaCampos_.size(); ++i) {
        if (colocado[i]) continue;
        ordenada.push_back(std::move(listaCampos_[i]));
        // The check avoids signed overflow when a saved position is already the maximum; further
        // leftovers then share that number but keep their order in the list.
        if (maior < INT32_MAX) ++maior;
        ordenada.back().Posicao = maior;
    }
    listaCampos_ = std::move(ordenada);
}

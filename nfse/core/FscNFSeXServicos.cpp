/*
 * Turns INI text into a table of sections and keys and answers look-ups on it. Both Analisar
 * overloads pass their lines in order to AdicionarLinha, sharing one section pointer, so a key
 * goes to the section opened last. The finished table is handed out as const, and the pointers
 * Secao returns stay valid only while that table lives. Look-ups trim the names they are given, as
 * parsing did.
 */
#include "FscNFSeXServicos.h"

#include "text.h"

namespace nfse {

namespace {

// Returns a view into the caller's text, which must outlive it. The unsigned casts matter: with a
// signed char, UTF-8 bytes from 0x80 up would be negative and get trimmed as blanks.
std::string_view aparar(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
    return s.substr(b, e - b);
}

} // namespace

std::size_t TTabelaServicosNFSe::HashNome::operator()(std::string_view s) const
{
    // ASCII letters folded, other bytes left out: names equal ignoring case hash alike.
    std::size_t h = 1469598103934665603ull;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        // Upper and lower case accented letters differ in their bytes, yet IgualNome takes them as
        // equal, so they must not affect the hash: "SÃO" and "são" both hash as "so". Names that
        // collide this way are told apart by IgualNome.
        if (u >= 0x80) continue;
        if (u >= 'A' && u <= 'Z') u = static_cast<unsigned char>(u - 'A' + 'a');
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

bool TTabelaServicosNFSe::IgualNome::operator()(std::string_view a, std::string_view b) const
{
    return qv::equalsIgnoreCasePt(a, b);
}

std::shared_ptr<const TTabelaServicosNFSe> TTabelaServicosNFSe::Analisar(const std::vector<std::string>& linhas)
{
    auto t = std::make_shared<TTabelaServicosNFSe>();
    TSecao* atual = nullptr;
    for (const auto& l : linhas) t->AdicionarLinha(l, atual);
    return t;
}

std::shared_ptr<const TTabelaServicosNFSe> TTabelaServicosNFSe::Analisar(std::string_view texto)
{
    auto t = std::make_shared<TTabelaServicosNFSe>();
    TSecao* atual = nullptr;
    while (!texto.empty()) {
        std::size_t fim = texto.find('\n');
        t->AdicionarLinha(texto.substr(0, fim), atual);
        // Without a further '\n' the rest was the last line, and removing it all ends the loop.
        // The '\r' of a CRLF text is trimmed in AdicionarLinha.
        texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 1);
    }
    return t;
}

void TTabelaServicosNFSe::AdicionarLinha(std::string_view bruta, TSecao*& secaoAtual)
{
    std::size_t b = 0, e = bruta.size();
    while (b < e && static_cast<unsigned char>(bruta[b]) <= 0x20) ++b;
    while (e > b && static_cast<unsigned char>(bruta[e - 1]) <= 0x20) --e;
    std::string_view linha = bruta.substr(b, e - b);
    if (linha.empty() || linha[0] == ';') return;
    if (linha.size() >= 2 && linha.front() == '[' && linha.back() == ']') {
        std::string nome(aparar(linha.substr(1, linha.size() - 2)));
        auto it = FSecoes.find(std::string_view(nome));
        if (it == FSecoes.end()) {
            // The name is copied here first because the next statement moves it into the map.
            FOrdem.push_back(nome);
            it = FSecoes.emplace(std::move(nome), std::make_unique<TSecao>()).first;
        }
        secaoAtual = it->second.get();
        return;
    }
    if (!secaoAtual) return;
    std::size_t igual = linha.find('=');
    // "a=b=c" gives key "a" with value "b=c"; without '=' the whole line is the name.
    std::string_view nome = aparar(linha.substr(0, igual));
    if (secaoAtual->Chaves.find(nome) != secaoAtual->Chaves.end()) return;   // the first value stays
    secaoAtual->Chaves.emplace(std::string(nome), igual == std::string_view::npos ? std::string()
                                                                                   : std::string(aparar(linha.substr(igual + 1))));
}

bool TTabelaServicosNFSe::TemSecao(std::string_view secao) const { return FSecoes.find(aparar(secao)) != FSecoes.end(); }

const TTabelaServicosNFSe::TSecao* TTabelaServicosNFSe::Secao(std::string_view secao) const
{
    auto s = FSecoes.find(aparar(secao));
    return s == FSecoes.end() ? nullptr : s->second.get();
}

std::string TTabelaServicosNFSe::Ler(const TSecao* secao, std::string_view chave, std::string_view padrao)
{
    if (!secao) return std::string(padrao);
    auto k = secao->Chaves.find(aparar(chave));
    // A key present without a value gives an empty string, not the default.
    return k == secao->Chaves.end() ? std::string(padrao) : k->second;
}

bool TTabelaServicosNFSe::TemChave(std::string_view secao, std::string_view chave) const
{
    const TSecao* s = Secao(secao);
    return s && s->Chaves.find(aparar(chave)) != s->Chaves.end();
}

std::string TTabelaServicosNFSe::Ler(std::string_view secao, std::string_view chave, std::string_view padrao) const
{
    return Ler(Secao(secao), chave, padrao);
}

} // namespace nfse

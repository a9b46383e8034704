/*
 * Reads the clinic payments text into checked lines and builds the payment object for each.
 * LerArquivoClinica splits the text into lines, and the helpers split, convert and validate the
 * fields. A helper that refuses a field throws ErroLinha, which LerArquivoClinica turns into the
 * result's error text, so a refused line leaves no lines to send. MontarPagamentoClinica relies on
 * the document digits having been checked there.
 */
#include "uImportacaoClinica.h"

#include <cctype>
#include <regex>

#include "datetime.h"
#include "text.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"

namespace qv::registro {

namespace {

// In file order: the position is the field index that recusar receives, so both must change
// together.
const char* const kCampos[] = {"Data Pagamento", "Valor", "CPF/CNPJ", "Nome", "Endereço",
                               "Número", "Complemento", "CEP", "Cidade", "Módulo"};

// Carries a refusal out of the nested helpers; it is caught in LerArquivoClinica and does not
// leave this unit.
struct ErroLinha {
    std::string texto;
};

[[noreturn]] void recusar(int linha, int campo, const std::string& motivo)
{
    throw ErroLinha{"Linha " + std::to_string(linha) + ", campo " + kCampos[campo] + ": " + motivo};
}

// Fields between quotes separated by ";"; a control character ends a field.
std::vector<std::string> campos(const std::string& linha, int numero)
{
    std::vector<std::string> r;
    std::string atual;
    bool cortado = false;
    // The added ";" closes the last field. Separators split even between quotes, so "Rua A; 5"
    // becomes two pieces and the first is refused for its missing closing quote.
    for (char c : linha + ";") {
        if (c == ';') {
            r.push_back(atual);
            atual.clear();
            cortado = false;
        } else if (static_cast<unsigned char>(c) < 32) {
            // The rest of the field is dropped up to the next ";". A tab after the closing quote
            // does no harm, but one between the quotes loses the closing quote and the field is
            // refused.
            cortado = true;
        } else if (!cortado) {
            atual += c;
        }
    }
    for (std::size_t i = 0; i < r.size(); ++i) {
        std::string& f = r[i];
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one.
        if (f.size() < 2 || f.front() != '"' || f.back() != '"') {
            // Fields past the tenth are not used, so they may come unquoted; a trailing ";" on the
            // line yields one such empty field.
            if (i < 10) recusar(numero, static_cast<int>(i), "o valor deve vir entre aspas");
            continue;
        }
        f = TFuncoesAdicionais::AjusteLinhaSemAcentos(f.substr(1, f.size() - 2));
    }
    return r;
}

Currency valor(const std::string& texto, int linha)
{
    // Either strict groups of three or no commas at all: "1,234.56" and "1234.5" pass, "12,34" and
    // "1.234,56" are refused.
    static const std::regex forma(R"(^\d{1,3}(,\d{3})*(\.\d{1,2})?$|^\d+(\.\d{1,2})?$)");
    const std::string t = qv::trim(texto);
    if (!std::regex_match(t, forma)) recusar(linha, 1, "valor inválido \"" + t + "\" (use 1,234.56)");
    std::string semGrupos;
    for (char c : t)
        if (c != ',') semGrupos += c;
    // The pattern sets no limit on the number of digits, so an amount too large for Currency is
    // reported as a line error.
    try {
        return Currency::parse(semGrupos);
    } catch (const CurrencyOverflow&) {
        recusar(linha, 1, "valor fora do limite \"" + t + "\"");
    }
}

TDateTime data(const std::string& texto, int linha)
{
    static const std::regex forma(R"(^(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})$)");
    std::smatch m;
    const std::string t = qv::trim(texto);
    if (!std::regex_match(t, m, forma)) recusar(linha, 0, "data inválida \"" + t + "\" (use aaaa-mm-dd hh:nn:ss)");
    // The pattern fixes only the digit counts; a date such as 2023-02-30 gets this far and is
    // refused by the encoding.
    const auto d = qv::tryEncodeDate(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]));
    const int h = std::stoi(m[4]), n = std::stoi(m[5]), s = std::stoi(m[6]);
    if (!d || !qv::isValidTime(h, n, s)) recusar(linha, 0, "data inválida \"" + t + "\"");
    return *d + qv::encodeTime(h, n, s);
}

} // namespace

TLeituraClinica LerArquivoClinica(const std::string& Conteudo)
{
    TLeituraClinica r;
    std::size_t inicio = 0;
    int numero = 0;
    try {
        // With "<=", empty text or text ending in a line break gives one last empty line, which is
        // skipped.
        while (inicio <= Conteudo.size()) {
            std::size_t fim = Conteudo.find('\n', inicio);
            if (fim == std::string::npos) fim = Conteudo.size();
            std::string linha = Conteudo.substr(inicio, fim - inicio);
            inicio = fim + 1;
            // Counted before any skipping, so the number in a message is the line's place in the
            // file.
            ++numero;
            if (!linha.empty() && linha.back() == '\r') linha.pop_back();
            if (qv::trim(linha).empty()) continue;
            // A heading (no digit in the first field) is not a payment.
            const std::string primeiro = linha.substr(0, linha.find(';'));
            bool digito = false;
            for (char c : primeiro) digito = digito || std::isdigit(static_cast<unsigned char>(c));
            if (!digito) continue;
            const std::vector<std::string> f = campos(linha, numero);
            // The number of fields found is also the index of the first missing one: with 8 fields
            // the message names "Cidade".
            if (f.size() < 10) recusar(numero, static_cast<int>(f.size()), "campo ausente (a linha tem " + std::to_string(f.size()) + " campos)");
            TLinhaClinica l;
            l.Linha = numero;
            l.Pagamento = data(f[0], numero);
            l.Valor = valor(f[1], numero);
            l.Documento = TFuncoesApoio::SoNumero(f[2]);
            // Up to 11 digits are checked as a CPF, 12 or more as a CNPJ; MontarPagamentoClinica
            // splits at the same length.
            const bool cnpj = l.Documento.size() >= 12;
            if (l.Documento.empty() || (cnpj ? !TFuncoesApoio::ValidaCNPJ(l.Documento) : !TFuncoesApoio::ValidaCPF(l.Documento)))
                recusar(numero, 2, std::string(cnpj ? "CNPJ" : "CPF") + " inválido \"" + f[2] + "\"");
            l.Nome = f[3];
            l.Endereco = f[4];
            l.Numero = f[5];
            l.Complemento = f[6];
            l.Cep = f[7];
            l.Cidade = f[8];
            l.Modulo = f[9];
            r.Linhas.push_back(std::move(l));
        }
    } catch (const ErroLinha& e) {
        // Lines read before the bad one are discarded too, so a file is taken whole or not at all.
        r.Linhas.clear();
        r.Erro = e.texto;
    }
    return r;
}

std::unique_ptr<TClassPagamentoPelmar> MontarPagamentoClinica(const TLinhaClinica& l, std::int32_t NumeroBase)
{
    auto p = std::make_unique<TClassPagamentoPelmar>();
    p->NumeroBase = NumeroBase;
    p->Pagamento = l.Pagamento;
    p->Valor = l.Valor.toDouble();
    const std::string masca = TFuncoesApoio::MascaraCnpjCpf(l.Documento);
    (l.Documento.size() < 12 ? p->Cpf : p->Cnpj) = masca;
    p->RazaoSocial = l.Nome;
    p->Endereco = l.Endereco;
    p->Numero = l.Numero;
    p->Complemento = l.Complemento;
    p->Cep = l.Cep;
    p->Cidade = l.Cidade;
    p->Bairro = "";
    p->Estado = "MG";
    p->TipoDocumento_Ref = 4;
    p->Modulo_Pelmar_Id = qv::trim(l.Modulo).empty() ? 2 : 1;
    return p;
}

} // namespace qv::registro

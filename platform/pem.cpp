/*
 * Splits PEM text into labelled blocks and decides whether a text can serve as a certificate chain
 * or as a private key. The certificate and key checks run readPemBlocks first, then decode the DER
 * bodies, then let OpenSSL's PEM reader go over the same text and accept it when both readings
 * agree. A refusal travels as PemError out of the block reader, and those checks turn it into
 * returned text; a null result means accepted. pemKeyMatchFault goes straight to OpenSSL, so it
 * has just a general message for a text that cannot be read. The checks clear OpenSSL's per-thread
 * error queue when they return.
 */
#include "pem.h"

#include "base64.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace qv {

namespace {

// The space at the end belongs to the prefix, so the label starts right after it.
constexpr std::string_view kInicio = "-----BEGIN ";
constexpr std::string_view kFimBloco = "-----END ";
constexpr std::string_view kTraco = "-----";
constexpr std::size_t kMaiorRotulo = 64;

// The newline is left out because readPemBlocks cuts the lines at it; '\r' is here so that CRLF
// files read like LF ones.
bool branco(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view semBrancos(std::string_view linha)
{
    while (!linha.empty() && branco(linha.back())) linha.remove_suffix(1);
    while (!linha.empty() && branco(linha.front())) linha.remove_prefix(1);
    return linha;
}

// The label of an armour line "<prefixo>LABEL-----", or nullopt when the line is not one.
std::optional<std::string_view> rotulo(std::string_view linha, std::string_view prefixo)
{
    // The size test comes first: it keeps the subtraction below from wrapping and the closing
    // dashes from overlapping the prefix.
    if (linha.size() < prefixo.size() + kTraco.size() || linha.substr(0, prefixo.size()) != prefixo ||
        linha.substr(linha.size() - kTraco.size()) != kTraco)
        return std::nullopt;
    // For "-----BEGIN CERTIFICATE-----" the line has 27 characters, the prefix 11 and the dashes
    // 5, which leaves the 11 of "CERTIFICATE". The result is a view into the caller's text and
    // lives no longer than it.
    const std::string_view r = linha.substr(prefixo.size(), linha.size() - prefixo.size() - kTraco.size());
    if (r.empty() || r.size() > kMaiorRotulo) return std::nullopt;
    // Any other character, a lower-case letter included, makes this no armour line, so
    // readPemBlocks goes on to treat it as ordinary text or as part of the open block.
    for (char c : r)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '#' || c == '-')) return std::nullopt;
    return r;
}

std::string aspas(std::string_view s)
{
    std::string r(1, '"');
    r.append(s);
    r.push_back('"');
    return r;
}

// The library's failures leave no errors queued on this thread for the next caller to misread.
struct LimparErrosOpenSsl {
    // Runs on every way out, exceptions included. Declared first in the functions that use it, it
    // is destroyed last, after the OpenSSL objects. It empties the whole queue, including what was
    // there before the call.
    ~LimparErrosOpenSsl() { ERR_clear_error(); }
};

// d2i_X509 moves `p` past what it decoded, so comparing `p` with the end also refuses a body that
// has extra bytes after a valid certificate.
bool certificadoInteiro(const std::string& der)
{
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    std::unique_ptr<X509, decltype(&X509_free)> x(d2i_X509(nullptr, &p, static_cast<long>(der.size())), &X509_free);
    return x && p == reinterpret_cast<const unsigned char*>(der.data()) + der.size();
}

// The label picks the DER layout: "PRIVATE KEY" is PKCS#8, the other two are the older forms of
// one algorithm. Whatever is not RSA is read as EC, so the caller must have passed the label
// through rotuloDeChave first.
bool chaveInteira(const std::string& label, const std::string& der)
{
    const auto* inicio = reinterpret_cast<const unsigned char*>(der.data());
    const auto* p = inicio;
    const long n = static_cast<long>(der.size());
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> chave(nullptr, &EVP_PKEY_free);
    if (label == "PRIVATE KEY") {
        std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> info(
            d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, n), &PKCS8_PRIV_KEY_INFO_free);
        // The key is an object of its own, so `info` can be freed at the end of this branch. If
        // either step fails `chave` stays null and the result is false.
        if (info) chave.reset(EVP_PKCS82PKEY(info.get()));
    } else {
        chave.reset(d2i_PrivateKey(label == "RSA PRIVATE KEY" ? EVP_PKEY_RSA : EVP_PKEY_EC, nullptr, &p, n));
    }
    return chave && p == inicio + der.size();
}

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using Certificado = std::unique_ptr<X509, decltype(&X509_free)>;
using Chave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The BIO reads the caller's memory in place, without a copy, so the text must outlive it.
Bio bioDoTexto(std::string_view text)
{
    return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), &BIO_free);
}

// The connection to the bank reads the files with OpenSSL's own PEM reader, which is stricter
// than the reading above in places (an armour line must start the line; a header other than the
// encryption's is no certificate): what it does not take the same way is refused here.
constexpr const char* kForaDoOpenSsl =
    "o arquivo traz o PEM numa forma que a conexão com o banco não lê (uma linha \"-----BEGIN\" que não começa a "
    "linha, ou um cabeçalho como \"Comment:\" dentro do bloco)";

// The certificates OpenSSL's reader takes from the text, in order (DER).
std::vector<std::string> certificadosDoOpenSsl(std::string_view text)
{
    std::vector<std::string> ders;
    Bio bio = bioDoTexto(text);
    if (!bio) return ders;
    // The loop ends at the first null, which may mean the end of the text or a block OpenSSL does
    // not take. The two are not told apart here: the caller notices a short list by comparing it
    // with its own blocks.
    while (Certificado x{PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), &X509_free}) {
        unsigned char* der = nullptr;
        // With a null `der`, i2d_X509 allocates the buffer itself, which is why it is released
        // with OPENSSL_free.
        const int n = i2d_X509(x.get(), &der);
        if (n <= 0) break;
        ders.emplace_back(reinterpret_cast<const char*>(der), static_cast<std::size_t>(n));
        OPENSSL_free(der);
    }
    return ders;
}

// Never asks for a password (OpenSSL's default would ask on the terminal).
int semSenha(char*, int, int, void*) { return 0; }

Chave chaveDoOpenSsl(std::string_view text)
{
    Bio bio = bioDoTexto(text);
    // With semSenha answering a length of 0, a key under a password comes back as null instead of
    // stopping the program at a prompt.
    return Chave(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, &semSenha, nullptr) : nullptr, &EVP_PKEY_free);
}

// These are the labels chaveInteira knows how to decode; the two have to change together.
bool rotuloDeChave(std::string_view label)
{
    return label == "PRIVATE KEY" || label == "RSA PRIVATE KEY" || label == "EC PRIVATE KEY";
}

bool semTexto(std::string_view text)
{
    for (char c : text)
        if (!branco(c) && c != '\n') return false;
    return true;
}

} // namespace

// Goes through the text once, line by line, with `aberto` as the state: empty means outside a
// block, set means between a begin line and its end line. `corpo` gathers the base64 of the open
// block and is decoded at the end line.
std::vector<PemBlock> readPemBlocks(std::string_view text, PemOutsideText outside, std::size_t mostBlocks)
{
    if (text.size() > kMaxPemText) throw PemError("o arquivo passa de 1 MB, o que nenhum certificado ou chave tem");
    // The byte-order mark some editors put at the start of a text saved as UTF-8.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Tested after the mark is removed, so a file holding nothing but that mark counts as empty.
    if (semTexto(text)) throw PemError("o arquivo está vazio");
    std::vector<PemBlock> blocos;
    std::optional<PemBlock> aberto;
    bool cabecalhos = false;  // still where "Name: value" lines may come
    std::string corpo;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        // The untrimmed line is kept because its leading blank marks a continued header further
        // down.
        const std::string_view bruta = text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
        const std::string_view linha = semBrancos(bruta);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!aberto) {
            if (const auto r = rotulo(linha, kInicio)) {
                // Counted when a block opens: with a bound of 16, the 17th begin line is refused
                // before its body is read.
                if (blocos.size() == mostBlocks)
                    throw PemError("o arquivo traz mais de " + std::to_string(mostBlocks) + " blocos");
                aberto = PemBlock{std::string(*r), false, {}};
                cabecalhos = true;
                corpo.clear();
            } else if (rotulo(linha, kFimBloco)) {
                throw PemError("o arquivo traz uma linha " + aspas(linha) + " sem o início do bloco");
            } else if (!linha.empty() && outside == PemOutsideText::Refused) {
                throw PemError("o arquivo traz texto fora dos blocos");
            }
            continue;  // a description outside the blocks
        }
        if (const auto r = rotulo(linha, kFimBloco)) {
            if (*r != aberto->label)
                throw PemError("o bloco " + aspas(aberto->label) + " termina com " + aspas(linha));
            // The lines were joined without separators, so the decoder gets the body as one run of
            // base64.
            const auto der = tryBase64Decode(corpo);
            if (!der) throw PemError("o conteúdo do bloco " + aspas(aberto->label) + " está danificado (não é base64)");
            if (der->empty()) throw PemError("o bloco " + aspas(aberto->label) + " está vazio");
            aberto->der = *der;
            blocos.push_back(std::move(*aberto));
            // Moving from the block leaves the optional set, so it must be reset for the next line
            // to be read as outside a block.
            aberto.reset();
            continue;
        }
        if (rotulo(linha, kInicio))
            throw PemError("o bloco " + aspas(aberto->label) + " não termina antes do próximo bloco");
        // A colon cannot occur in base64, so while headers are possible it marks a header line.
        // For "Proc-Type: 4,ENCRYPTED", another header, a blank line and then base64, the first
        // two are passed over, the blank line ends the headers and the rest is body.
        if (cabecalhos) {
            const std::size_t doisPontos = linha.find(':');
            if (doisPontos != std::string_view::npos) {
                if (linha.substr(0, doisPontos) == "Proc-Type" && linha.find("ENCRYPTED") != std::string_view::npos)
                    aberto->encrypted = true;
                continue;
            }
            // A trimmed line that is not empty came from a raw line that is not empty, so front()
            // is valid here.
            if (!linha.empty() && (bruta.front() == ' ' || bruta.front() == '\t')) continue;  // a header's next line
            cabecalhos = false;
            // A blank line just closes the headers. Any other line that gets this far is already
            // the first of the body and goes on to be appended.
            if (linha.empty()) continue;
        }
        corpo.append(linha);
    }
    if (aberto)
        throw PemError("o bloco " + aspas(aberto->label) + " não termina (falta a linha " +
                       aspas(std::string(kFimBloco) + aberto->label + std::string(kTraco)) + "): o arquivo está cortado");
    if (blocos.empty())
        throw PemError("o arquivo não está no formato PEM (um texto que começa com \"-----BEGIN ...-----\")");
    return blocos;
}

std::optional<std::string> pemCertificateFault(std::string_view text)
{
    LimparErrosOpenSsl limpar;
    try {
        const std::vector<PemBlock> todos = readPemBlocks(text);
        // The certificates of the file; its private key beside them (a file holding both, which
        // OpenSSL's reader of certificates passes over) is no certificate but no fault either.
        std::vector<const PemBlock*> blocos;
        for (const PemBlock& b : todos) {
            if (b.label.find("PRIVATE KEY") != std::string::npos) continue;
            if (b.label != "CERTIFICATE") return "o arquivo traz um bloco " + aspas(b.label) + ", e não um certificado";
            blocos.push_back(&b);
        }
        // readPemBlocks does not return an empty list, so having no certificates here means that
        // every block was a private key.
        if (blocos.empty()) return std::string("o arquivo traz uma chave privada, e não um certificado");
        for (std::size_t i = 0; i < blocos.size(); ++i)
            if (!certificadoInteiro(blocos[i]->der))
                return blocos.size() == 1 ? std::string("o certificado está danificado")
                                          : "o " + std::to_string(i + 1) + "º certificado do arquivo está danificado";
        // Both readings must give the same certificates, byte for byte and in the same order. If
        // the second of two begin lines is indented, the reader above finds 2 blocks and OpenSSL
        // 1, and the file is refused. The size comparison also keeps `blocos[i]` in range.
        const std::vector<std::string> lidos = certificadosDoOpenSsl(text);
        bool iguais = lidos.size() == blocos.size();
        for (std::size_t i = 0; iguais && i < lidos.size(); ++i) iguais = lidos[i] == blocos[i]->der;
        if (!iguais) return std::string(kForaDoOpenSsl);
        return std::nullopt;
    } catch (const PemError& e) {
        // Other exceptions, such as a failed allocation, pass on to the caller.
        return std::string(e.what());
    }
}

std::optional<std::string> pemPrivateKeyFault(std::string_view text)
{
    LimparErrosOpenSsl limpar;
    try {
        const std::vector<PemBlock> blocos = readPemBlocks(text);
        std::size_t chaves = 0;
        for (const PemBlock& b : blocos)
            if (b.label.find("PRIVATE KEY") != std::string::npos) ++chaves;
        // front() is valid because readPemBlocks throws rather than return no blocks.
        if (chaves == 0)
            return blocos.front().label == "CERTIFICATE"
                       ? std::string("o arquivo traz um certificado, e não a chave privada")
                       : "o arquivo traz um bloco " + aspas(blocos.front().label) + ", e não uma chave privada";
        if (chaves > 1) return std::string("o arquivo traz mais de uma chave");
        // Besides the key only its certificates (a file holding both, which OpenSSL's reader of
        // keys passes over).
        const PemBlock* chave = nullptr;
        // Exactly one key was counted above, so `chave` is set once this loop ends.
        for (const PemBlock& b : blocos) {
            if (b.label.find("PRIVATE KEY") != std::string::npos) chave = &b;
            else if (b.label != "CERTIFICATE") return std::string("o arquivo traz outros blocos além da chave");
        }
        const PemBlock& b = *chave;
        // Encryption shows in two ways: a header inside the older key forms, or a label of its own
        // in PKCS#8. It is tested before the type and the decoding, so that the user hears about
        // the password and not about a damaged key.
        if (b.encrypted || b.label == "ENCRYPTED PRIVATE KEY")
            return std::string("a chave está protegida por senha, e o sistema não tem como abri-la");
        // A label such as "DSA PRIVATE KEY" is counted as a key above and stops here.
        if (!rotuloDeChave(b.label)) return "o arquivo traz uma chave do tipo " + aspas(b.label) + ", que o sistema não lê";
        if (!chaveInteira(b.label, b.der)) return std::string("a chave está danificada");
        if (!chaveDoOpenSsl(text)) return std::string(kForaDoOpenSsl);
        return std::nullopt;
    } catch (const PemError& e) {
        return std::string(e.what());
    }
}

std::optional<std::string> pemKeyMatchFault(std::string_view certificate, std::string_view key)
{
    LimparErrosOpenSsl limpar;
    Bio bio = bioDoTexto(certificate);
    // Reads just the first certificate of the text; the rest of a chain has no part in the match.
    const Certificado cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr, &X509_free);
    const Chave chave = chaveDoOpenSsl(key);
    if (!cert || !chave) return std::string("o certificado ou a chave privada não pode ser lido");
    // Compares the public key of the certificate with that of the private key. Any answer but 1 is
    // reported as a mismatch.
    if (X509_check_private_key(cert.get(), chave.get()) != 1)
        return std::string("a chave privada não é a do certificado");
    return std::nullopt;
}

} // namespace qv

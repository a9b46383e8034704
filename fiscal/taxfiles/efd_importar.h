// Reading EFD-Contribuições text files back into the record tree of the writer component:
// the line reader (byte-order mark, Windows-1252 otherwise, CR / LF / CR LF line ends), the
// cursor over the fields of one line with its conversions, the block readers and the importer
// component.
#pragma once

#include "efd_sped_pis_cofins.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Called for each line that will be read, before it is split; may change the line. LinhaI is
// the line's position in the file counting from 0 (every line counts, skipped ones included).
using TFscSpedPCImportarLinha = std::function<void(std::string& Linha, int LinhaI)>;
// Called for each field a reader takes; may change the text before it is converted. ColunaI is
// the field's position in the line (the record code is 1, the first field after it 2).
using TFscSpedPCImportarGetColumn = std::function<void(std::string& Coluna, int ColunaI)>;

// A file that cannot be read: the message names the line (counting from 1), the record and the
// field. Linha() is 0 for errors that concern the whole file.
class EFscSpedPCImportarErro : public EFscException {
public:
    EFscSpedPCImportarErro(const std::string& mensagem, long linha) : EFscException(mensagem), linha_(linha) {}
    long Linha() const { return linha_; }

private:
    long linha_;
};

// Reads a file line by line. A byte-order mark selects UTF-8 or UTF-16 (little- or big-endian);
// without one the bytes are Windows-1252. Lines end at CR, LF or CR LF. Lines come out in UTF-8.
class TLeitorArquivoEfd {
public:
    enum class Codificacao { Windows1252, Utf8, Utf16LE, Utf16BE };
    // Longest line accepted, far beyond what any record's layout makes; a longer one is refused
    // by its number (a file without line ends, binary data), also when its end was read; the
    // buffer never grows past twice the limit to find a line's end.
    static constexpr std::size_t kMaxLinha = 1 << 20;

    explicit TLeitorArquivoEfd(const std::string& arquivo);
    ~TLeitorArquivoEfd();
    TLeitorArquivoEfd(const TLeitorArquivoEfd&) = delete;
    TLeitorArquivoEfd& operator=(const TLeitorArquivoEfd&) = delete;

    // The next line (without its end); false at the end of the file.
    bool ProximaLinha(std::string& linha);
    // Position (from 0) and byte offset of the line last returned.
    long NumeroLinha() const { return numeroLinha_; }
    std::uint64_t InicioLinha() const { return inicioLinha_; }
    // Bytes consumed so far, and the file's size (for progress).
    std::uint64_t BytesLidos() const { return base_ + pos_; }
    std::uint64_t Tamanho() const { return tamanho_; }
    // Continues reading at a line start returned earlier by InicioLinha, with its number.
    void Posicionar(std::uint64_t inicio, long numeroLinha);
    Codificacao Codigo() const { return codificacao_; }

private:
    bool encher();
    [[noreturn]] void linhaLongaDemais() const;
    std::size_t unidade() const { return codificacao_ == Codificacao::Utf16LE || codificacao_ == Codificacao::Utf16BE ? 2 : 1; }
    unsigned unidadeEm(std::size_t i) const;
    void decodificar(const char* p, std::size_t n, std::string& linha) const;

    std::FILE* f_ = nullptr;
    std::string nome_;
    std::vector<char> buf_;
    std::size_t pos_ = 0, fim_ = 0;
    std::uint64_t base_ = 0;  // file offset of buf_[0]
    std::uint64_t tamanho_ = 0;
    bool eof_ = false;
    Codificacao codificacao_ = Codificacao::Windows1252;
    long numeroLinha_ = -1;
    std::uint64_t inicioLinha_ = 0;
};

// The cursor over the fields of one line and the conversions from field text. Item 0 of the
// field list is the text before the first "|", item 1 the record code, items 2 onward the
// fields; taking a field moves the cursor one position first; a field past the end is empty.
// Conversion failures throw EFscException naming the field's position and text.
class TFscSpedPCImportar_Base {
public:
    TFscSpedPCImportar_Base() = default;
    virtual ~TFscSpedPCImportar_Base() = default;

    // Stores the field list (borrowed for the line) and puts the cursor on the record code.
    virtual void AnalisaRegistro(const std::vector<std::string_view>& inDelimitador);

    TFscSpedPCImportarGetColumn AntesInserirValor;
    TFscSPEDPisCofins* FscSpedPisCofins = nullptr;

    std::string CodigoRegistro() const;
    std::string ProximoCampo();
    // The same text, copied into `destino`.
    void ProximoCampo(std::string& destino);
    // The same text, valid until the next field is taken.
    [[gnu::always_inline]] std::string_view ProximoCampoTexto() { return proximoTexto(); }
    // ddmmyyyy; empty gives 0.
    TDateTime ProximoCampoData();
    // Decimal whole number; empty gives 0.
    int ProximoCampoInteiro();
    // The decimals an amount field is written with: `casas` of the field's layout, kCasasMascara
    // for the file's money mask (two unless the writer's mask says otherwise), kSemLimite for a
    // field that is not written back.
    static constexpr int kCasasMascara = -1;
    static constexpr int kSemLimite = 99;
    // An amount: decimal comma, four decimals kept (halves to even), in the money range; empty
    // gives 0. A text with a non-zero digit past the field's `casas` is refused (the file would
    // be written back with a different amount).
    Currency ProximoCampoMoeda(int casas = kSemLimite);
    // The same reading, or absent for an empty field.
    MoedaOpcional ProximoCampoValorOpcional(int casas = kSemLimite);
    // A rate or quantity, or absent for an empty field; held as a double, so a text of more than
    // 15 significant digits (which a double does not keep) is refused, and so is one with a
    // non-zero digit past the field's `casas`.
    NumeroOpcional ProximoCampoOpcional(int casas = kSemLimite);
    // Money kept as a number (rounded to four decimals); empty gives 0.
    double ProximoCampoMoedaNumero();
    // The readings of ProximoCampoMoeda, ProximoCampoValorOpcional and ProximoCampoOpcional of a
    // text already taken (ProximoCampoTexto), failures naming the field taken last.
    Currency MoedaDe(std::string_view texto, int casas = kSemLimite) const;
    MoedaOpcional ValorOpcionalDe(std::string_view texto, int casas = kSemLimite) const;
    NumeroOpcional OpcionalDe(std::string_view texto, int casas = kSemLimite) const;
    // An amount that must be present.
    Currency ProximoCampoOpcionalMoeda(int casas = kSemLimite);
    // A code of a code table, decoded by `decodificar`; a code outside the table names the field
    // like every other conversion failure.
    template <class Decodificar>
    auto ProximoCampoCodigo(Decodificar decodificar)
    {
        codigo_.assign(proximoTexto());  // a text of its own: the hook's text is campo_
        try {
            return decodificar(static_cast<const std::string&>(codigo_));
        } catch (const EFscException& e) {
            codigoInvalido(codigo_, e.what());
        }
    }
    // A decimal whole number 0..255; anything else gives 0.
    std::uint8_t ProximoCampoNumeroOuZero();
    // Whether the tree's layout version carries the base adjustments of M210 and M610.
    bool ComAjustesBase(const TFscSPEDPisCofins& c) const;
    // D100's freight indicator, decoded with the code table of the tree's period (the 0000
    // record's DT_INI, else the tree's own), the table the writer encodes it with.
    TFscIndFrt ProximoCampoFreteD100(const TFscSPEDPisCofins& c);

    int Indice = 1;

    // The whole line the field list was split from, when the caller gives it (ImportarLinha
    // does); empty otherwise.
    std::string_view Linha;
    // The text of the field taken last, as it was converted.
    std::string_view UltimoTexto() const { return ultimo_; }
    // Whether the line may be the writer's own text of a record of `campos` fields: the line is
    // known, ends with the delimiter, has exactly that many fields and no hook changes them.
    bool LinhaComoEscrita(std::size_t campos) const
    {
        return !Linha.empty() && Linha.back() == '|' && Delimitador && Delimitador->size() == campos + 2 &&
               !AntesInserirValor;
    }

protected:
    const std::vector<std::string_view>* Delimitador = nullptr;

private:
    // The next field's text: a view into the line, or into campo_ once AntesInserirValor ran.
    [[gnu::always_inline]] std::string_view proximoTexto()
    {
        ++Indice;
        std::string_view texto;
        if (Delimitador && static_cast<std::size_t>(Indice) < Delimitador->size())
            texto = (*Delimitador)[static_cast<std::size_t>(Indice)];
        ultimo_ = AntesInserirValor ? antesDeInserir(texto) : texto;
        return ultimo_;
    }
    std::string_view ultimo_;
    std::string_view antesDeInserir(std::string_view texto);
    Currency moeda(std::string_view texto, int casas) const;
    // Refuses (naming the field) a text with a non-zero decimal past `casas`.
    void conferirCasas(std::string_view texto, int casas) const;
    [[noreturn]] void codigoInvalido(const std::string& texto, const char* mensagem) const;
    std::string campo_;
    std::string codigo_;
};

// The block readers: each reads the lines of its block (by the first character of the record
// code) into the tree of FscSpedPisCofins; a code of another block or unknown is ignored.
#define EFD_LEITOR_BLOCO(NOME, LETRA)                                                    \
    class NOME : public TFscSpedPCImportar_Base {                                       \
    public:                                                                              \
        static constexpr char Bloco = LETRA;                                             \
        void AnalisaRegistro(const std::vector<std::string_view>& inDelimitador) override; \
        bool Lido = false; /* the last line matched a record of the block */             \
    };
EFD_LEITOR_BLOCO(TFscSpedPCImportar_Bloco0, '0')
EFD_LEITOR_BLOCO(TFscSpedPCImportar_Bloco1, '1')
EFD_LEITOR_BLOCO(TFscSpedPCImportar_BlocoA, 'A')
EFD_LEITOR_BLOCO(TFscSpedPCImportar_BlocoC, 'C')
EFD_LEITOR_BLOCO(TFscSpedPCImportar_BlocoD, 'D')
EFD_LEITOR_BLOCO(TFscSpedPCImportar_BlocoF, 'F')
EFD_LEITOR_BLOCO(TFscSpedPCImportar_BlocoI, 'I')
EFD_LEITOR_BLOCO(TFscSpedPCImportar_BlocoM, 'M')
EFD_LEITOR_BLOCO(TFscSpedPCImportar_BlocoP, 'P')
#undef EFD_LEITOR_BLOCO

// The importer component.
class TFscSpedPCImportar {
public:
    TFscSpedPCImportar();
    ~TFscSpedPCImportar();

    // The writer component whose tree receives the records (referenced, not owned).
    TFscSPEDPisCofins* FscSpedPisCofins = nullptr;
    // Full path of the file to import.
    std::string Arquivo;
    TFscSpedPCImportarLinha AntesDeInserirLinha;
    TFscSpedPCImportarGetColumn AntesDeInserirColuna;

    // Adds the records of Arquivo to the tree (it does not clear it first). The whole file is
    // read into a scratch tree first and joined to the component's tree only when every line
    // was read: a file that cannot be read raises EFscSpedPCImportarErro (naming the line) and
    // leaves the tree as it was. Reading stops after the 9999 line (a signature may follow).
    void Importar();

    // Lines that were skipped although they looked like records (no leading "|", an unknown
    // record code), each with its line number; the first few hundred are kept.
    const std::vector<std::string>& Avisos() const { return avisos_; }
    long AvisosTotal() const { return avisosTotal_; }
    void LimparAvisos();

    // Reads one line (LinhaI counting from 0) straight into `destino`, without the scratch
    // tree: for callers that stream a file block by block. Returns true when the line filled
    // a record. Throws EFscSpedPCImportarErro with the line number. *codigo receives the
    // record code of a line that has one.
    bool ImportarLinha(TFscSPEDPisCofins& destino, std::string& linha, long LinhaI, std::string* codigo = nullptr);

private:
    void aviso(long linhaI, const std::string& texto);

    std::vector<std::string_view> campos_;
    std::vector<std::string> avisos_;
    long avisosTotal_ = 0;
    TFscSpedPCImportar_Bloco0 b0_;
    TFscSpedPCImportar_Bloco1 b1_;
    TFscSpedPCImportar_BlocoA bA_;
    TFscSpedPCImportar_BlocoC bC_;
    TFscSpedPCImportar_BlocoD bD_;
    TFscSpedPCImportar_BlocoF bF_;
    TFscSpedPCImportar_BlocoI bI_;
    TFscSpedPCImportar_BlocoM bM_;
    TFscSpedPCImportar_BlocoP bP_;
};

namespace efd {

// Splits a line at every "|": item 0 is the text before the first one; a text after the last
// one is the final item.
void DividirCampos(std::string_view linha, std::vector<std::string_view>& campos);

// The writer's text of a line being read, with its usual settings: the line itself while every
// field's text is the writer's, else the line with the fields the writer gives another text
// replaced (only where that text reads back as the same value).
class LinhaEscrita {
public:
    void iniciar(std::string_view linha)
    {
        linha_ = linha;
        copiado_ = linha.data();
        trocou_ = false;
    }
    // An amount whose text is not the writer's: its text replaced by the writer's when that reads
    // back as the same value (vazioLeZero: an empty field reads as zero).
    bool Moeda(std::string_view campo, Currency valor, int casas, Vazio vazio, bool vazioLeZero);
    bool Moeda(std::string_view campo, const MoedaOpcional& valor, int casas, Vazio vazio, bool vazioLeZero)
    {
        return valor && Moeda(campo, *valor, casas, vazio, vazioLeZero);
    }
    // The writer's text of the whole line.
    std::string_view texto()
    {
        if (!trocou_)
            return linha_;
        saida_.append(copiado_, static_cast<std::size_t>(linha_.data() + linha_.size() - copiado_));
        copiado_ = linha_.data() + linha_.size();
        return saida_;
    }

private:
    void trocar(std::string_view campo, std::string_view novo);
    std::string_view linha_;
    const char* copiado_ = nullptr;  // the line up to here is in saida_
    bool trocou_ = false;
    std::string saida_;
};

// The reading routine of a record kept in compact form: its fields, in line order, converted
// into `k`.
using CamposCompactos = void (*)(TFscSpedPCImportar_Base& b, Compactador& k);
// Reads a line kept by the import (one that was read without error) into `k`, emptied first.
void CompactarLinha(std::string_view linha, CamposCompactos campos, Compactador& k);

// Whether a field's text is the one the writer gives the value read from it, with the writer's
// usual settings. Text fields (trimmed by the writer) and fixed widths in characters (the
// writer pads or cuts to the width; a width field may be empty when vazio):
inline bool ComoEscritoTexto(std::string_view t)
{
    return t.empty() ||
           (static_cast<unsigned char>(t.front()) > ' ' && static_cast<unsigned char>(t.back()) > ' ');
}
bool ComoEscritoLargura(std::string_view t, int largura, bool vazio);
// A code of a code table, written as its table entry (a width, when given, is the entry's).
inline bool ComoEscritoCodigo(std::string_view t, const char* codigo, int largura = 0)
{
    // Codes are a few characters: compared in place, the code's end by its terminator.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (codigo[i] == '\0' || codigo[i] != t[i])
            return false;
    return codigo[t.size()] == '\0' && (largura <= 0 || t.size() == static_cast<std::size_t>(largura));
}
// A whole number: its digits, padded with zeros to the width; zero is empty when zeroVazio.
bool ComoEscritoInteiro(std::string_view t, long long valor, int largura, bool zeroVazio);
// A decimal field read exactly (amounts to four decimals; rates and quantities as the nearest
// double of up to nine whole digits): the plain text with exactly `casas` decimals, no leading
// zeros, no "+" and no "-" on zero. vazio: an empty text is written back empty; zeroVazio: a
// zero is written empty (so written zeros are never kept).
// Inline: the callers give constant arguments.
[[gnu::always_inline]] inline bool ComoEscritoDecimal(std::string_view t, int casas, int maxInteiros, bool vazio,
                                                      bool zeroVazio)
{
    const std::size_t n = t.size();
    if (n == 0)
        return vazio;
    const char* p = t.data();
    const bool negativo = p[0] == '-';
    const std::size_t ini = negativo ? 1 : 0;
    // The comma, when there are decimals, is where their count puts it.
    const std::size_t decimais = casas > 0 ? static_cast<std::size_t>(casas) + 1 : 0;
    if (n < ini + decimais + 1 || (decimais > 0 && p[n - decimais] != ','))
        return false;
    const std::size_t inteiros = n - ini - decimais;
    if (inteiros > static_cast<std::size_t>(maxInteiros) || (inteiros > 1 && p[ini] == '0'))
        return false;
    unsigned todos = 0, foraDosDigitos = 0;
    for (std::size_t i = ini; i < n; ++i) {
        if (i == n - decimais)
            continue;
        const unsigned d = static_cast<unsigned char>(p[i]) - unsigned('0');
        foraDosDigitos |= d > 9 ? 1u : 0u;
        todos |= d;
    }
    if (foraDosDigitos)
        return false;
    if (todos == 0)  // zero
        return !negativo && !zeroVazio;
    return true;
}
// A date read from ddmmyyyy (the writer gives an empty field for the empty date).
inline bool ComoEscritaData(std::string_view t, TDateTime valor) { return t.empty() || valor != 0; }

// The generated reading routine of a record code (false for a code without one).
bool LerRegistro(std::string_view codigo, TFscSpedPCImportar_Base& b, TFscSPEDPisCofins& c);
// Depth of a record in its block's tree (1 for the opening record, 2 for its children, ...);
// 0 for a code that is not read.
int NivelRegistro(std::string_view codigo);

// Joins the records read into `origem` to the tree of `destino` as if they had been read there:
// list records are appended under the same parents, and the one-of-a-kind records whose lines
// were read (named in `singulares`: "0000", "0001", "0110", "0111", "A001", ..., "M200", "M350",
// "M600") replace the destination's. `origem` is left empty.
void AnexarArvore(TFscSPEDPisCofins& destino, TFscSPEDPisCofins& origem, const std::vector<std::string>& singulares);

} // namespace efd

// Text writer base of the EFD-Contribuições file: one record per line, fields between
// delimiters, the field formats of the layout (decimal comma, ddmmyyyy, fixed widths), the
// buffered appending of lines to the output file in ISO 8859-1, and the check event.
#pragma once

#include "efd_base.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// When a decimal field is written empty.
enum class Vazio {
    Sempre,          // never empty: zero or an absent value gives 0,00
    VazioSeZero,     // zero (or an absent value) gives an empty field
    VazioSeAusente,  // an absent value gives an empty field; a present zero is written
};

class TFscTXTClass;

// One line being built: "|REG|field|field" (the final delimiter is added by TFscTXTClass::Add).
class LinhaEfd {
public:
    LinhaEfd(const TFscTXTClass& dono, const char* registro);

    // C: trimmed text. C(n): cut to n or left-padded with "0" to n. Cq: empty text -> empty field.
    void C(const std::string& texto);
    void C(const std::string& texto, int largura);
    void Cq(const std::string& texto, int largura);
    // N: decimal digits; N(n) (largura > 0) padded with "0" / cut to n. Nq: zero -> empty field.
    void N(long long valor, int largura = 0);
    void Nq(long long valor, int largura = 0);
    // Decimal fields. casas < 0: through the money mask (two decimals with "#0.00"); otherwise
    // exactly `casas` decimals. Decimal comma, no thousands separator, halves away from zero.
    void V(Currency valor, int casas, Vazio vazio);
    void V(double valor, int casas, Vazio vazio);
    void V(const NumeroOpcional& valor, int casas, Vazio vazio);
    void V(const MoedaOpcional& valor, int casas, Vazio vazio);
    // Date as ddmmyyyy; the empty date (0) gives an empty field.
    void D(TDateTime data);
    // A field already formatted (an enumeration code written as it is).
    void Campo(const std::string& texto);
    void CampoVazio();

    LinhaEfd(LinhaEfd&&) noexcept = default;
    LinhaEfd(const LinhaEfd&) = default;
    // Hands the line's storage back to its writer for the next line.
    ~LinhaEfd();

    const std::string& texto() const
    {
        texto_.resize(usado_);
        return texto_;
    }
    std::string tirarTexto() &&
    {
        texto_.resize(usado_);
        return std::move(texto_);
    }

private:
    void delimitar()
    {
        if (!delimitadorSimples_)
            return delimitarTexto();
        *reservar(1) = delimitador_;
        ++usado_;
    }
    void delimitarTexto();
    // Room for n more bytes after the line, written in place; usado_ then moves past them.
    char* reservar(std::size_t n)
    {
        if (texto_.size() - usado_ < n)
            crescer(n);
        return texto_.data() + usado_;
    }
    void crescer(std::size_t n);
    void anexar(const char* p, std::size_t n);
    void anexar(const std::string& t);
    void zeros(std::size_t n);
    int casasMascara();
    // A decimal field: its short form written in place, else the general text appended.
    template <class Curto, class Geral>
    void numero(Curto curto, Geral geral);

    const TFscTXTClass& dono_;
    // The line is its first usado_ bytes; the rest is room for the next fields.
    mutable std::string texto_;
    std::size_t usado_ = 0;
    char delimitador_ = 0;
    bool delimitadorSimples_ = false;
    int casasMascara_ = -1;
};

// The lines built and not yet written, one after another in one text (UTF-8, each followed by
// CR LF there); line i reads without its line break.
class LinhasEfd {
public:
    std::size_t size() const { return fins_.size(); }
    bool empty() const { return fins_.empty(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t ini = i == 0 ? 0 : fins_[i - 1];
        return std::string_view(texto_).substr(ini, fins_[i] - ini - 2);
    }
    void clear()
    {
        texto_.clear();
        fins_.clear();
    }
    void push_back(std::string_view linha, std::string_view final = {})
    {
        texto_.append(linha);
        texto_.append(final);
        texto_.append("\r\n", 2);
        fins_.push_back(texto_.size());
    }
    // Every line, each followed by CR LF.
    const std::string& texto() const { return texto_; }

private:
    std::string texto_;
    std::vector<std::size_t> fins_;
};

class TFscTXTClass {
public:
    TFscTXTClass();
    virtual ~TFscTXTClass() = default;
    TFscTXTClass(const TFscTXTClass&) = delete;
    TFscTXTClass& operator=(const TFscTXTClass&) = delete;

    // Lines buffered before they are appended to the file; 0 = only on demand.
    int LinhasBuffer() const { return linhasBuffer_; }
    void SetLinhasBuffer(int valor) { linhasBuffer_ = valor > 0 ? valor : 0; }
    const std::string& NomeArquivo() const { return nomeArquivo_; }
    void SetNomeArquivo(const std::string& nome) { nomeArquivo_ = nome; }

    std::string Delimitador;
    bool TrimString = false;
    std::string CurMascara;
    bool ReplaceDelimitador = false;
    // Receives the message of every failed check.
    std::function<void(const std::string&)> OnError;

    // Lines built and not yet written (UTF-8, without line break).
    LinhasEfd Conteudo;

    LinhaEfd NovaLinha(const char* registro) const { return LinhaEfd(*this, registro); }
    // Appends one line (the final delimiter is added); returns its index or -1 when the line,
    // trimmed, is empty. Writes the buffer when it holds LinhasBuffer lines or more.
    int Add(const LinhaEfd& linha);
    int Add(LinhaEfd&& linha);
    int Add(std::string linha, bool addDelimiter = true);
    // Appends a line already in its final form (its last delimiter included).
    int AddLinhaPronta(std::string_view linha) { return adicionar(linha, false); }
    // The usual settings: "|" between fields and two decimals for the money mask (blanks
    // trimmed or not: a kept line has none at the ends of its fields).
    bool ConfiguracaoUsual() const { return Delimitador == "|" && CasasMascara() == 2; }

    // Reports a failed check to OnError; never stops the writing. The message may hold "%s"
    // placeholders, replaced by the arguments in order.
    void Check(bool condicao, const std::string& mensagem, const std::vector<std::string>& args = {});

    // Appends Conteudo to NomeArquivo (ISO 8859-1, CR LF after every line) and empties it.
    // Throws EFscTXTClassErro when NomeArquivo is empty; std::runtime_error on an I/O error.
    void WriteBuffer();
    void SaveToFile() { WriteBuffer(); }
    // Empties Conteudo and deletes NomeArquivo when it exists.
    void Reset();

    // Number of decimals of the money mask ("#0.00" -> 2).
    int CasasMascara() const;

private:
    friend class LinhaEfd;
    int adicionar(std::string_view linha, bool addDelimiter);

    int linhasBuffer_ = 0;
    std::string nomeArquivo_;
    // The storage of the last line added, handed to the next line built.
    mutable std::string reserva_;
};

// Base of every block writer.
class TFscSPED : public TFscTXTClass {
public:
    TDateTime DT_INI = 0;
    TDateTime DT_FIN = 0;
    // The block has been written completely in the current file.
    bool Gravado = false;

    virtual void CriaRegistros() {}
    virtual void LiberaRegistros() {}
    // Frees the block's records, empties Conteudo and creates fresh fixed records.
    virtual void LimpaRegistros()
    {
        LiberaRegistros();
        Conteudo.clear();
        CriaRegistros();
    }
};

// Field formatting used by LinhaEfd, exposed for tests and callers.
namespace efd {

// Decimal text of `valor` with exactly `casas` decimals (halves away from zero), decimal comma.
std::string FormatarDecimal(Currency valor, int casas);
std::string FormatarDecimal(double valor, int casas);
// The money mask: four-decimal rounding (halves to even), then `casas` decimals.
std::string FormatarMascara(double valor, int casas);
std::string FormatarData(TDateTime data);           // ddmmyyyy, "" for 0
std::string Trim(const std::string& texto);          // blanks and control characters
std::string PreencherZeros(const std::string& texto, int largura);
// The bytes of an EFD file (both guides: ISO 8859-1) of a UTF-8 text: the typographic dashes,
// quotes and ellipsis, which that set lacks, as their plain forms ("-", "'", "\"", "..."); any
// other character outside it as "?".
std::string TextoLatin1(std::string_view texto);

bool ChecarCNPJ(const std::string& cnpj);
bool ChecarCPF(const std::string& cpf);
bool ChecarUF(const std::string& uf);
bool ChecarCodGenero(const std::string& codigo);
bool ChecarCodMunicipio(int codigo);

} // namespace efd

/*
 * Turns a boleto model into three in-memory tables that a slip printout can read without knowing
 * any bank rules. The constructor defines the fields and opens the tables once; each fill then
 * empties them, writes one bank record and one beneficiary record, and appends the titles. Values
 * that depend on the bank come from the facade, which may raise an exception midway, so the tables
 * are complete only after a fill returns normally. Field names are plain strings that tie the
 * definitions to the writes, so a renamed field must change in both places and in whatever reads
 * the tables.
 */
#include "uFscBoletoFCDados.h"

#include "text.h"
#include "uFscBancos.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

using qv::FieldType;

// One column definition. The size counts characters for text and memo fields; integer, date and
// double columns pass 0.
struct Campo {
    const char* nome;
    FieldType tipo;
    int tamanho;
};

// Adds the columns in list order and then opens the table, so the whole structure has to be in the
// list before the first record is written.
void Definir(qv::MemTable& t, std::initializer_list<Campo> campos)
{
    for (const Campo& c : campos) t.addField(c.nome, c.tipo, c.tamanho);
    t.open();
}

// Writes a text cut to the field's size in characters (not bytes).
void Texto(qv::MemTable& t, const char* campo, const std::string& valor)
{
    const int i = t.fieldIndex(campo);
    const int tamanho = t.fieldDef(i).size;
    // Cutting works on code points because a cut in the UTF-8 bytes could split an accented
    // letter: "ação" is 4 characters but 6 bytes. A field size of 0 means no limit.
    std::u32string s = qv::utf8ToCodePoints(valor);
    if (tamanho > 0 && s.size() > std::size_t(tamanho)) {
        s.resize(std::size_t(tamanho));
        t.setValue(i, qv::Value::text(qv::codePointsToUtf8(s)));
    } else {
        // A text that fits is stored as it came, without the round trip through code points.
        t.setValue(i, qv::Value::text(valor));
    }
}

void Inteiro(qv::MemTable& t, const char* campo, std::int64_t v) { t.field(campo).setAsInteger(v); }
void Valor(qv::MemTable& t, const char* campo, Currency v) { t.field(campo).setAsCurrency(v); }
void Data(qv::MemTable& t, const char* campo, TDateTime v) { t.field(campo).setAsDateTime(v); }

std::string Linhas(const std::vector<std::string>& linhas)
{
    std::string s;
    // The last line gets its CR LF too, and those two characters count towards the field size when
    // the result is stored. An empty list gives an empty text, and an empty element gives a blank
    // line.
    for (const auto& l : linhas) s += l + "\r\n";
    return s;
}

} // namespace

// The sizes given here are the limits that Texto reads back from the field definitions, so
// widening a column here is enough to let longer text through.
TFscBoletoDados::TFscBoletoDados()
{
    Definir(Banco, {{"Numero", FieldType::Text, 20},
                    {"Digito", FieldType::Text, 1},
                    {"Nome", FieldType::Text, 100},
                    {"DirLogo", FieldType::Text, 254},
                    {"OrientacoesBanco", FieldType::Text, 254},
                    {"CIP", FieldType::Text, 3}});
    Definir(Cedente, {{"Nome", FieldType::Text, 100},           {"CodigoCedente", FieldType::Text, 20},
                      {"CodigoTransmissao", FieldType::Text, 20}, {"Agencia", FieldType::Text, 5},
                      {"AgenciaDigito", FieldType::Text, 2},     {"Conta", FieldType::Text, 20},
                      {"ContaDigito", FieldType::Text, 2},       {"Modalidade", FieldType::Text, 20},
                      {"Convenio", FieldType::Text, 20},         {"ResponEmissao", FieldType::Integer, 0},
                      {"CNPJCPF", FieldType::Text, 18},          {"TipoInscricao", FieldType::Integer, 0},
                      {"Logradouro", FieldType::Text, 100},      {"NumeroRes", FieldType::Text, 10},
                      {"Complemento", FieldType::Text, 100},     {"Bairro", FieldType::Text, 100},
                      {"Cidade", FieldType::Text, 100},          {"UF", FieldType::Text, 2},
                      {"CEP", FieldType::Text, 9},               {"Telefone", FieldType::Text, 15}});
    // "NossoNum" and "CodCedente" hold the forms composed by the bank's rules, while "NossoNumero"
    // holds the title's own number. "TextoLivre" is a memo but is still cut, at 2000 characters,
    // because Texto looks at the size and not at the type.
    Definir(Titulo, {{"NossoNum", FieldType::Text, 100},
                     {"CodCedente", FieldType::Text, 100},
                     {"CodBarras", FieldType::Text, 100},
                     {"LinhaDigitavel", FieldType::Text, 100},
                     {"TipoDoc", FieldType::Text, 10},
                     {"Vencimento", FieldType::DateTime, 0},
                     {"DataDocumento", FieldType::DateTime, 0},
                     {"NumeroDocumento", FieldType::Text, 20},
                     {"TotalParcelas", FieldType::Integer, 0},
                     {"Parcela", FieldType::Integer, 0},
                     {"EspecieDoc", FieldType::Text, 10},
                     {"EspecieMod", FieldType::Text, 10},
                     {"UsoBanco", FieldType::Text, 4},
                     {"Aceite", FieldType::Text, 3},
                     {"DataProcessamento", FieldType::DateTime, 0},
                     {"NossoNumero", FieldType::Text, 20},
                     {"Carteira", FieldType::Text, 20},
                     {"ValorDocumento", FieldType::Money, 18},
                     {"LocalPagamento", FieldType::Text, 100},
                     {"ValorMoraJuros", FieldType::Money, 18},
                     {"ValorDesconto", FieldType::Money, 18},
                     {"ValorAbatimento", FieldType::Money, 18},
                     {"DataMoraJuros", FieldType::DateTime, 0},
                     {"DataDesconto", FieldType::DateTime, 0},
                     {"DataAbatimento", FieldType::DateTime, 0},
                     {"DataProtesto", FieldType::DateTime, 0},
                     {"PercentualMulta", FieldType::Double, 0},
                     {"Mensagem", FieldType::Text, 600},
                     {"OcorrenciaOriginal", FieldType::Integer, 0},
                     {"Instrucao1", FieldType::Text, 300},
                     {"Instrucao2", FieldType::Text, 300},
                     {"Instrucao3", FieldType::Text, 300},
                     {"TextoLivre", FieldType::Memo, 2000},
                     {"Asbace", FieldType::Text, 40},
                     {"EMV", FieldType::Text, 500},
                     {"ArquivoLogoEmp", FieldType::Text, 300},
                     {"Sacado_NomeSacado", FieldType::Text, 100},
                     {"Sacado_CNPJCPF", FieldType::Text, 18},
                     {"Sacado_Logradouro", FieldType::Text, 100},
                     {"Sacado_Complemento", FieldType::Text, 100},
                     {"Sacado_Numero", FieldType::Text, 10},
                     {"Sacado_Bairro", FieldType::Text, 100},
                     {"Sacado_Cidade", FieldType::Text, 100},
                     {"Sacado_UF", FieldType::Text, 2},
                     {"Sacado_CEP", FieldType::Text, 9},
                     {"Sacado_Fone", FieldType::Text, 100},
                     {"Sacado_Avalista", FieldType::Text, 100},
                     {"Sacado_Avalista_Nome", FieldType::Text, 100},
                     {"Sacado_Avalista_CNPJCPF", FieldType::Text, 18},
                     {"Sacado_Avalista_Logradouro", FieldType::Text, 100},
                     {"Sacado_Avalista_Numero", FieldType::Text, 10},
                     {"Sacado_Avalista_Complemento", FieldType::Text, 100},
                     {"Sacado_Avalista_Bairro", FieldType::Text, 100},
                     {"Sacado_Avalista_Cidade", FieldType::Text, 100},
                     {"Sacado_Avalista_UF", FieldType::Text, 2},
                     {"Sacado_Avalista_CEP", FieldType::Text, 9}});
}

void TFscBoletoDados::Limpar()
{
    Banco.emptyTable();
    Cedente.emptyTable();
    Titulo.emptyTable();
}

// Can be called repeatedly on the same object, since it starts by discarding the previous records.
// The boleto is taken by non-const reference because composing the texts can update a title, for
// example its interest code.
void TFscBoletoDados::Preencher(TFscBoleto& boleto, int indice, const std::string& dirLogo)
{
    Limpar();
    TFscBanco& b = boleto.Banco();
    // Checked after the tables are emptied, so a failed call leaves no records of an earlier slip,
    // and before the first title is used for the beneficiary record below.
    if (boleto.ListadeBoletos.Count() == 0) throw EFscBoleto("Lista de Boletos está vazia");

    char numero[16];
    // Bank numbers are written with at least three digits: 1 becomes "001" and 33 becomes "033".
    std::snprintf(numero, sizeof numero, "%03d", b.Numero());
    Banco.append();
    Texto(Banco, "Numero", numero);
    // The column is one character wide, so the text form is needed: a check digit of 10 arrives as
    // "X" instead of being cut to "1".
    Texto(Banco, "Digito", b.DigitoTexto());
    Texto(Banco, "Nome", b.Nome());
    Texto(Banco, "DirLogo", dirLogo);
    Texto(Banco, "OrientacoesBanco", Linhas(b.OrientacoesBanco()));
    Texto(Banco, "CIP", b.CIP);
    Banco.post();

    TFscCedente& c = boleto.Cedente();
    // There is a single beneficiary record, but the bank's rules need a title to compose the
    // beneficiary code. The first title of the list serves for that even when `indice` selects
    // another one; the code composed for each title itself goes to "CodCedente" in its own record.
    TFscTitulo& primeiro = boleto.ListadeBoletos[0];
    Cedente.append();
    Texto(Cedente, "Nome", c.Nome);
    Texto(Cedente, "CodigoCedente", b.MontarCampoCodigoCedente(primeiro));
    Texto(Cedente, "CodigoTransmissao", c.CodigoTransmissao);
    Texto(Cedente, "Agencia", c.Agencia());
    Texto(Cedente, "AgenciaDigito", c.AgenciaDigito);
    Texto(Cedente, "Conta", c.Conta());
    Texto(Cedente, "ContaDigito", c.ContaDigito);
    Texto(Cedente, "Modalidade", c.Modalidade);
    Texto(Cedente, "Convenio", c.Convenio);
    // Enumerations are stored as their integer values, so reordering the enum changes what a
    // reader of this column sees.
    Inteiro(Cedente, "ResponEmissao", static_cast<int>(c.ResponEmissao));
    Texto(Cedente, "CNPJCPF", c.CNPJCPF());
    Inteiro(Cedente, "TipoInscricao", static_cast<int>(c.TipoInscricao));
    Texto(Cedente, "Logradouro", c.Logradouro);
    Texto(Cedente, "NumeroRes", c.NumeroRes);
    Texto(Cedente, "Complemento", c.Complemento);
    Texto(Cedente, "Bairro", c.Bairro);
    Texto(Cedente, "Cidade", c.Cidade);
    Texto(Cedente, "UF", c.UF);
    Texto(Cedente, "CEP", c.CEP);
    Texto(Cedente, "Telefone", c.Telefone);
    Cedente.post();

    // A negative index means the whole list, in list order, giving record i for title i. With a
    // specific index the table holds just that title, as its first record.
    if (indice < 0) {
        for (int i = 0; i < boleto.ListadeBoletos.Count(); ++i) PreencherTitulo(boleto, boleto.ListadeBoletos[i]);
    } else {
        PreencherTitulo(boleto, boleto.ListadeBoletos[indice]);
    }
    // Appending moves the tables along, so they are set back to their first records for the reader
    // to start with the first title.
    Banco.first();
    Cedente.first();
    Titulo.first();
}

// Appends one record for the title. It relies on Preencher having emptied the tables and checked
// the list.
void TFscBoletoDados::PreencherTitulo(TFscBoleto& boleto, TFscTitulo& t)
{
    TFscBanco& b = boleto.Banco();
    // The default texts go into a copy. Adding them to the title's own list would repeat them each
    // time the same title is filled again.
    std::vector<std::string> mensagem = t.Mensagem;
    boleto.AdicionarMensagensPadroes(t, mensagem);

    Titulo.append();
    const TFscPessoa pessoa = boleto.Cedente().TipoInscricao;
    // This label belongs to the beneficiary's document, so it follows the beneficiary's
    // registration type and not the payer's.
    Texto(Titulo, "TipoDoc", pessoa == TFscPessoa::pFisica ? "CPF: " : pessoa == TFscPessoa::pJuridica ? "CNPJ: " : "DOC.: ");
    Texto(Titulo, "NossoNum", b.MontarCampoNossoNumero(t));
    Texto(Titulo, "CodCedente", b.MontarCampoCodigoCedente(t));
    // The facade raises EFscBoleto for a bar code that fails its check, which stops the whole
    // fill, not just this title.
    const std::string codBarras = b.MontarCodigoBarras(t);
    Texto(Titulo, "CodBarras", codBarras);
    // The digitable line is derived from the stored bar code, so both printed forms come from the
    // same text. The column holds 100 characters, so the 44 digits are not cut.
    Texto(Titulo, "LinhaDigitavel", b.MontarLinhaDigitavel(Titulo.field("CodBarras").asString(), t));
    Texto(Titulo, "Carteira", b.MontarCampoCarteira(t));
    Texto(Titulo, "Aceite", b.BancoClass().TextoAceite(t));
    Texto(Titulo, "NossoNumero", t.NossoNumero());
    Data(Titulo, "Vencimento", t.Vencimento());
    Data(Titulo, "DataDocumento", t.DataDocumento);
    Texto(Titulo, "NumeroDocumento", t.NumeroDocumento);
    Inteiro(Titulo, "TotalParcelas", t.TotalParcelas);
    Inteiro(Titulo, "Parcela", t.Parcela);
    Texto(Titulo, "EspecieMod", t.EspecieMod);
    Texto(Titulo, "EspecieDoc", t.EspecieDoc);
    Texto(Titulo, "UsoBanco", t.UsoBanco);
    Data(Titulo, "DataProcessamento", t.DataProcessamento);
    Valor(Titulo, "ValorDocumento", t.ValorDocumento());
    Texto(Titulo, "LocalPagamento", t.LocalPagamento);
    // The model keeps the interest as a double, and the money column needs a Currency. The
    // interest sentence in "Mensagem" is worded from the double, not from this column.
    Valor(Titulo, "ValorMoraJuros", Currency::fromDouble(t.ValorMoraJuros));
    // Stored as it stands in the title, so for the percentage discount types this is the
    // percentage and not an amount. The second and third discounts have no columns and reach the
    // slip only through the message texts.
    Valor(Titulo, "ValorDesconto", t.ValorDesconto);
    Valor(Titulo, "ValorAbatimento", t.ValorAbatimento);
    Data(Titulo, "DataMoraJuros", t.DataMoraJuros);
    Data(Titulo, "DataDesconto", t.DataDesconto);
    Data(Titulo, "DataAbatimento", t.DataAbatimento);
    Data(Titulo, "DataProtesto", t.DataProtesto());
    Titulo.field("PercentualMulta").setAsFloat(t.PercentualMulta);
    Texto(Titulo, "Mensagem", Linhas(mensagem));
    Inteiro(Titulo, "OcorrenciaOriginal", static_cast<int>(t.OcorrenciaOriginal.Tipo));
    Texto(Titulo, "Instrucao1", t.Instrucao1);
    Texto(Titulo, "Instrucao2", t.Instrucao2);
    Texto(Titulo, "Instrucao3", t.Instrucao3);
    Texto(Titulo, "TextoLivre", t.TextoLivre);
    std::string asbace;
    // The ASBACE field exists only for bank 21. The cast also confirms that the rules object is of
    // the class that can compute it; otherwise the column stays empty.
    if (b.Numero() == 21)
        if (auto* banestes = dynamic_cast<TFscBancoBanestes*>(&b.BancoClass())) asbace = banestes->CalcularCampoASBACE(t);
    Texto(Titulo, "Asbace", asbace);
    Texto(Titulo, "EMV", t.QrCode.emv);
    Texto(Titulo, "ArquivoLogoEmp", t.ArquivoLogoEmp);
    const TFscSacado& s = t.Sacado;
    Texto(Titulo, "Sacado_NomeSacado", s.NomeSacado);
    Texto(Titulo, "Sacado_CNPJCPF", s.CNPJCPF);
    Texto(Titulo, "Sacado_Logradouro", s.Logradouro);
    Texto(Titulo, "Sacado_Complemento", s.Complemento);
    Texto(Titulo, "Sacado_Numero", s.Numero);
    Texto(Titulo, "Sacado_Bairro", s.Bairro);
    Texto(Titulo, "Sacado_Cidade", s.Cidade);
    Texto(Titulo, "Sacado_UF", s.UF);
    Texto(Titulo, "Sacado_CEP", s.CEP);
    Texto(Titulo, "Sacado_Fone", s.Fone);
    const TFscSacadoAvalista& a = s.SacadoAvalista;
    // The guarantor's name fills two columns, this one and "Sacado_Avalista_Nome", so a change to
    // one should be made to both.
    Texto(Titulo, "Sacado_Avalista", a.NomeAvalista);
    Texto(Titulo, "Sacado_Avalista_Nome", a.NomeAvalista);
    Texto(Titulo, "Sacado_Avalista_CNPJCPF", a.CNPJCPF);
    Texto(Titulo, "Sacado_Avalista_Logradouro", a.Logradouro);
    Texto(Titulo, "Sacado_Avalista_Numero", a.Numero);
    Texto(Titulo, "Sacado_Avalista_Complemento", a.Complemento);
    Texto(Titulo, "Sacado_Avalista_Bairro", a.Bairro);
    Texto(Titulo, "Sacado_Avalista_Cidade", a.Cidade);
    Texto(Titulo, "Sacado_Avalista_UF", a.UF);
    Texto(Titulo, "Sacado_Avalista_CEP", a.CEP);
    Titulo.post();
}

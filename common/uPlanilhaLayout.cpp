#include "uPlanilhaLayout.h"

#include "currency.h"
#include "text.h"
#include "uFuncoesAdicionais.h"

#include <algorithm>
#include <stdexcept>

namespace {

bool ehBrancoOuControle(unsigned char c) { return c <= ' ' || c == 0x7F; }

std::string aparar(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && ehBrancoOuControle(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && ehBrancoOuControle(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

bool colunaNumerica(TConversaoPlanilha c)
{
    return c == TConversaoPlanilha::Float || c == TConversaoPlanilha::Inteiro || c == TConversaoPlanilha::Money;
}

} // namespace

std::string LimparTextoPlanilha(const std::string& Texto)
{
    std::string s = aparar(Texto);
    for (char& c : s)
        if (c == '{' || c == '}' || c == '\\' || c == '[' || c == ']' || c == '"' || c == '\'' || c == '\r') c = ' ';
    return aparar(s);
}

nlohmann::json ValorCelulaPlanilha(const qv::SheetCell& Celula, TConversaoPlanilha Conversao)
{
    switch (Conversao) {
    case TConversaoPlanilha::TextoLimpo: return LimparTextoPlanilha(Celula.rawText());
    case TConversaoPlanilha::SoDigitos: return TFuncoesAdicionais::SoNumero_Inteiro(LimparTextoPlanilha(Celula.rawText()));
    case TConversaoPlanilha::Float:
        // A number cell is taken as it is: read back through text, 12.5 would lose its point.
        if (Celula.isNumber()) return Celula.number;
        return TFuncoesAdicionais::STR_FLOAT(Celula.rawText());
    case TConversaoPlanilha::Inteiro: return TFuncoesAdicionais::STR_INT(Celula.rawText());
    case TConversaoPlanilha::Money:
        if (Celula.isNumber()) return Currency::fromDouble(Celula.number).toDouble();
        return Currency::fromDouble(TFuncoesAdicionais::STR_FLOAT(LimparTextoPlanilha(Celula.rawText()))).toDouble();
    case TConversaoPlanilha::TextoCru: return Celula.rawText();
    }
    return nullptr;
}

nlohmann::json LinhaPlanilhaJson(const qv::Sheet& Folha, std::int32_t Linha, const TLayoutPlanilha& Layout)
{
    nlohmann::json j = nlohmann::json::object();
    j["referencia"] = 0;
    for (std::size_t i = 0; i < Layout.size(); ++i)
        j[Layout[i].CampoRegistro] =
            ValorCelulaPlanilha(Folha.cell(Linha, static_cast<std::int32_t>(i + 1)), Layout[i].Conversao);
    return j;
}

TLotesPlanilha::TLotesPlanilha(qv::Sheet Folha, TAceitaLinha Aceita, std::size_t Tamanho)
    : folha_(std::move(Folha)), aceita_(std::move(Aceita)), tamanho_(std::max<std::size_t>(Tamanho, 1))
{
}

std::vector<std::int32_t> TLotesPlanilha::ProximoLote()
{
    std::vector<std::int32_t> lote;
    while (proxima_ <= folha_.lastRow() && lote.size() < tamanho_) {
        const std::int32_t linha = proxima_++;
        if (aceita_(folha_, linha)) lote.push_back(linha);
    }
    return lote;
}

std::string DescreverLinhas(const std::vector<std::int32_t>& Linhas)
{
    std::string out;
    for (std::size_t i = 0; i < Linhas.size();) {
        std::size_t j = i;
        while (j + 1 < Linhas.size() && Linhas[j + 1] == Linhas[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(Linhas[i]);
        if (j > i) out += " a " + std::to_string(Linhas[j]);
        i = j + 1;
    }
    return out;
}

void GravarPlanilhaLayout(qv::MemTable& Resposta, const TLayoutPlanilha& Layout,
                          const std::function<bool(qv::MemTable&)>& AceitaLinha, const std::filesystem::path& Arquivo)
{
    qv::SpreadsheetWriter w(Arquivo);
    for (std::size_t c = 0; c < Layout.size(); ++c) w.writeText(1, static_cast<std::int32_t>(c + 1), Layout[c].Titulo);
    if (Resposta.active() && Resposta.recordCount() > 0) {
        std::vector<int> campos;
        for (const TColunaPlanilha& col : Layout) {
            const int i = Resposta.fieldIndex(col.CampoExportar);
            if (i < 0) throw std::runtime_error(std::string("a resposta do servidor não tem a coluna ") + col.CampoExportar);
            campos.push_back(i);
        }
        std::int32_t linha = 2;
        for (Resposta.first(); !Resposta.eof(); Resposta.next()) {
            if (AceitaLinha && !AceitaLinha(Resposta)) continue;
            for (std::size_t c = 0; c < Layout.size(); ++c) {
                const auto coluna = static_cast<std::int32_t>(c + 1);
                const qv::Field f = Resposta.field(campos[c]);
                if (f.isNull()) continue;
                if (colunaNumerica(Layout[c].Conversao)) {
                    const auto k = f.value().kind();
                    if (k == qv::Value::Kind::Text) w.writeNumber(linha, coluna, TFuncoesAdicionais::STR_FLOAT(f.asString()));
                    else w.writeNumber(linha, coluna, f.asFloat());
                } else {
                    w.writeText(linha, coluna, f.asString());
                }
            }
            ++linha;
        }
    }
    w.fitColumns();
    w.save();
}

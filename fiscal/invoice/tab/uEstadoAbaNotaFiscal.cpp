/*
 * Keeps each combo's selection consistent with its item list and fills the tab's combos when the
 * state is built. The list functions own one shared vector each, and the constructor copies them
 * into the combos, so changing a combo's items leaves the shared list alone. Selection goes by
 * exact text or by position, and a position is not always the number its text starts with.
 */
#include "uEstadoAbaNotaFiscal.h"

#include <algorithm>

std::string TComboAba::Texto() const
{
    // Itens and Indice are public and can change separately, so an index left past the end of a
    // shortened list reads as no selection instead of reaching outside the vector.
    return Indice >= 0 && Indice < static_cast<int>(Itens.size()) ? Itens[static_cast<std::size_t>(Indice)] : std::string();
}

bool TComboAba::Selecionar(const std::string& texto)
{
    // Case, accents and spacing all count: "1 - normal" does not select "1 - Normal". With
    // repeated texts the first one wins.
    const auto it = std::find(Itens.begin(), Itens.end(), texto);
    if (it == Itens.end()) return false;
    Indice = static_cast<int>(it - Itens.begin());
    return true;
}

// With six items, 5 selects the last one, while 6 or -2 both store -1.
void TComboAba::SelecionarIndice(int i) { Indice = i >= 0 && i < static_cast<int>(Itens.size()) ? i : -1; }

void TComboAba::SelecionarPrimeiroSemSelecao()
{
    // A stale index past the end also counts as no selection; an empty list leaves Indice as it
    // was.
    if ((Indice < 0 || Indice >= static_cast<int>(Itens.size())) && !Itens.empty()) Indice = 0;
}

bool TComboAba::Contem(const std::string& texto) const
{
    return std::find(Itens.begin(), Itens.end(), texto) != Itens.end();
}

namespace itens_nf {
const std::vector<std::string>& FretePorConta()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Position and leading digit part here: "9.Sem Frete" is item 5.
    static const std::vector<std::string> v{"0.Emitente", "1.Destinatário", "2.Terceiros", "3.Transp. Próprio Emitente",
                                            "4.Transp. Próprio Destinatário", "9.Sem Frete"};
    return v;
}
const std::vector<std::string>& PresencaConsumidor()
{
    // Items 0 to 5 sit at their own digit, but "9 - Operação não presencial, outros" is item 6.
    static const std::vector<std::string> v{"0 - Não se aplica",
                                            "1 - Operação presencial",
                                            "2 - Operação não presencial, pela Internet",
                                            "3 - Operação não presencial, Teleatendimento",
                                            "4 - NFC-e em operação com entrega em domicílio",
                                            "5 - Operação presencial, fora do estabelecimento",
                                            "9 - Operação não presencial, outros"};
    return v;
}
const std::vector<std::string>& TipoConsumidor()
{
    static const std::vector<std::string> v{"0 - Normal", "1 - Consumidor Final"};
    return v;
}
const std::vector<std::string>& Finalidade()
{
    // The digits start at 1, so the index is one lower: "4 - Devolução" is item 3.
    static const std::vector<std::string> v{"1 - Normal", "2 - Complementar", "3 - Ajuste",
                                            "4 - Devolução", "5 - Crédito", "6 - Débito"};
    return v;
}
const std::vector<std::string>& TipoCredito()
{
    // "Nenhum" takes position 0, which makes index and number agree: "03 - Retorno" is item 3.
    static const std::vector<std::string> v{"Nenhum", "01 - Multa / Juros", "02 - Apropriação Crédito Presumido",
                                            "03 - Retorno", "04 - Redução Valores", "05 - Transferencia Crédito Sucessão",
                                            "06 - Retorno por Recusa Parcial"};
    return v;
}
const std::vector<std::string>& TipoDebito()
{
    // Numbers are not interchangeable with the credit list: "Multa / Juros" is 04 here and 01
    // there.
    static const std::vector<std::string> v{"Nenhum",
                                            "01 - Transferencia Crédito Cooperativa",
                                            "02 - Anulação",
                                            "03 - Débitos Não Processadas",
                                            "04 - Multa / Juros",
                                            "05 - Transferencia Crédito Sucessão",
                                            "06 - Pagamento Antecipado",
                                            "07 - Perda Em Estoque",
                                            "08 - Desenquadramento do SN"};
    return v;
}
const std::vector<std::string>& SimNao()
{
    static const std::vector<std::string> v{"Não", "Sim"};
    return v;
}
}  // namespace itens_nf

// Filling a list selects nothing: every combo starts at -1. Those not named here, such as
// cbxVeiculo, start with no items.
TEstadoAbaNotaFiscal::TEstadoAbaNotaFiscal()
    : cbxPresencaConsumidor(itens_nf::PresencaConsumidor()),
      cbxTipoConsumidor(itens_nf::TipoConsumidor()),
      cbxFretePorConta(itens_nf::FretePorConta()),
      cbxFinalidade(itens_nf::Finalidade()),
      cbxTipoCredito(itens_nf::TipoCredito()),
      cbxTipoDebito(itens_nf::TipoDebito()),
      cbxReterIss(itens_nf::SimNao()),
      cbxReterPisCofins(itens_nf::SimNao()),
      cbxCodigo_Consumo({"01 - Comercial", "02 - Consumo Próprio", "03 - Iluminação Pública", "04 - Industrial",
                         "05 - Poder Publico", "06 - Residencial", "07 - Rural", "08 - Serviço Público"}),
      cbxTipo_Ligacao({"1 - Consumo", "2 - Bifásico", "3 - Trifásico"}),
      cbxGrupo_Tensao({"01 - A1 - Alta Tensão (230kV ou mais)", "02 - A2 - Alta Tensão (88 a 138kV)",
                       "03 - A3 Alta Tensão (69kV)", "04 - A3a - Alta Tensão (30kV a 4kV)",
                       "05 - A4 - Alta Tensão (2,3kV a 25kV)", "06 - AS - Alta Tensão Subterraneo 06",
                       "07 - B1 - Residencial 07", "08 - B1 - Residencial Baixa Renda 08", "09 - B2 - Rural 09",
                       "10 - B2 - Cooperativa de Eletrificação Rural", "11 - B2 - Serviço público irrigação",
                       "12 - B3 - Demais Classes", "13 - B4a - Iluminação Público - rede distribuição",
                       "14 - B4b - Iluminação Público - bulbo lâmpada"})
{
    // Combos are visible by default, so these two must be hidden explicitly; their items are
    // already loaded.
    cbxTipoCredito.Visivel = false;
    cbxTipoDebito.Visivel = false;
}

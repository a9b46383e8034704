// The calculation note of the invoice tab's logic, the totals and item taxes copied back into
// the record, and the interstate ICMS sharing.
#include <cmath>
#include <optional>
#include <stdexcept>

#include "decimal.h"
#include "number_format.h"
#include "uFuncoesApoioSistema.h"
#include "uArredondamentoFiscal.h"
#include "uCamposAba.h"
#include "uConfigG.h"
#include "uDestinatarioUF.h"
#include "uDmEmpresaEndereco.h"
#include "uDmMinhaEmpresa.h"
#include "uDmRegistroCompleto.h"
#include "uDmTipoDocumento.h"
#include "uFuncoesAdicionais.h"
#include "uPartilhaIcms.h"
#include "uPasseConsultasLocais.h"
#include "uRegistroNotaFiscal.h"

using namespace aba_nf;
using qv::MemTable;
using qv::Value;

namespace {

// A double held as money (four decimals, ties to even), back as a double: running totals kept
// this way add up exactly as money does.
double SomaMoeda(double total, double parcela)
{
    // Both operands are rounded to four decimals before the addition, so binary residue never
    // builds up: 0.1 and 0.2 give exactly 0.3 as money, where adding the doubles gives
    // 0.30000000000000004.
    return (fiscal::Moeda(total) + fiscal::Moeda(parcela)).toDouble();
}

// What an amount label shows: the value as money, "#,##0.00".
std::string TextoValor(double valor) { return qv::formatNumber(fiscal::Moeda(valor).toDouble(), 2); }
std::string TextoValor(Currency valor) { return qv::formatNumber(valor.toDouble(), 2); }

// A money amount typed in pt-BR ("1234,56"); refused naming the field when it is not one.
Currency LerMoedaDigitada(const std::string& texto, const std::string& campo)
{
    const auto v = qv::parseNumber(Aparar(texto));
    // Text that does not parse and a parsed value that is infinite or not a number are refused
    // alike, so neither can reach the money conversion below.
    if (!v || !std::isfinite(static_cast<double>(*v)))
        throw std::invalid_argument("Valor invalido no campo \"" + campo + "\": " + Aparar(texto));
    return fiscal::Moeda(*v);
}

// Cents of a money amount, ties to even.
std::int64_t CentavosParEmpate(Currency c) { return qv::Decimal::of(c).centsTiesToEven().raw() / 100; }

}  // namespace

// Fills the member note from the invoice row, the own company, the items and the installments,
// then either keeps the stored results (calcular false) or runs the tax engine (calcular true).
// The reference returned is the member itself, so a later call changes the note a caller still
// holds.
TNotaFiscalClass& TRegistroNotaFiscal::MontarNotaFiscalCalculo(bool calcular)
{
    TNotaFiscalClass& nota = ObjNotaFiscalCalculoImposto;
    MemTable& nf = TabelaNF();

    // 1. Item index: the note's items by reference (the first of a reference wins).
    std::map<std::int32_t, std::size_t> indice;
    // The index holds positions, not pointers, because Itens grows during the item loop and a
    // push_back may move its elements. Items whose Referencia is below 1 stay out and so can't be
    // matched to a row.
    for (std::size_t i = 0; i < nota.Itens.size(); ++i)
        if (nota.Itens[i].Referencia >= 1) indice.emplace(nota.Itens[i].Referencia, i);
    nota.IsIncluirDespesaIcms = Estado.IsIncluirDespesaIcms;

    // 2. Header.
    nota.Referencia = static_cast<std::int32_t>(Inteiro(&nf, "Referencia"));
    // A blank number leaves the number the note already has; converting it would store a number
    // that nobody assigned.
    if (!Aparar(Texto(&nf, "Numero")).empty()) nota.Numero_Nota = static_cast<std::int32_t>(Inteiro(&nf, "Numero"));
    // The series is taken from Serie, then SerieXML, then the fixed "001". The model below follows
    // the same order and ends in "55".
    nota.Serie = !Texto(&nf, "Serie").empty() ? Texto(&nf, "Serie") : !Texto(&nf, "SerieXML").empty() ? Texto(&nf, "SerieXML") : "001";
    nota.Modelo = !Texto(&nf, "Modelo").empty() ? Texto(&nf, "Modelo") : !Texto(&nf, "ModeloXML").empty() ? Texto(&nf, "ModeloXML") : "55";
    nota.Operacao = Texto(&nf, "Cfop_Desc");
    const std::string status = Texto(&nf, "Status");
    // An imported invoice is dated by DataCadastro. With any other status the emission date is the
    // same as the exit date set on the next line.
    nota.Emissao = Numero(&nf, status == "Importada" ? "DataCadastro" : "DataSaida");
    nota.Data_Saida = Numero(&nf, "DataSaida");
    nota.Informacoes_Complementares = Texto(&nf, "Obs");
    const std::string st = Maiusc(Aparar(status));
    // The comparison uses the trimmed, upper-cased status, so "Emitida" and "EMITIDA" give the
    // same code. A status outside the four named here, blank included, gives "6".
    nota.Status_NFe = st == "EMITIDA" || st == "IMPORTADA" ? "3" : st == "CANCELADA" ? "2" : st == "INUTILIZADA" ? "1" : "6";
    nota.Cancelada = st == "CANCELADA" || st == "INUTILIZADA";
    const std::string tr = Texto(&nf, "TipoRegistro"), mr = Texto(&nf, "ModeloRegistro");
    // Set only by the two "DV" combinations below. It decides both the note's return flag and
    // whether step 10 builds any payments.
    bool devolucao = false;
    // TipoRegistro gives the direction, "D" for entry and "C" for exit, and ModeloRegistro tells a
    // return ("DV") from the rest. In the two return branches the comma joins both assignments
    // into one statement, so the flag is set only when that branch is taken. A combination not
    // listed leaves the direction the note had.
    if (tr == "D" && mr == "IT") nota.Entrada_ou_Saida = "Entrada";
    else if (tr == "C" && mr == "IT") nota.Entrada_ou_Saida = "Saida";
    else if (tr == "D" && mr == "DV") nota.Entrada_ou_Saida = "Entrada", devolucao = true;
    else if (tr == "C" && mr == "DV") nota.Entrada_ou_Saida = "Saida", devolucao = true;
    else if (tr == "D" && mr == "PR") nota.Entrada_ou_Saida = "Entrada";
    nota.Ambiente = Texto(&nf, "Ambiente");
    const std::string edicao = EdicaoSistema();
    nota.Versao_Sistema = edicao == "TV" ? "Talvora" : edicao == "QV" ? "Quorvel" : "Solvanta";

    // 3. Issuer (the own-company row read by the issuer check).
    MemTable& emp = tabelaMinhaEmpresa();
    // Without an own-company row the issuer fields are not touched, so the note keeps the ones it
    // already had.
    if (emp.active() && !emp.isEmpty()) {
        const std::string regime = Texto(&emp, "Regime");
        nota.Simples_Nacional_Emitente = EmitenteSimplesNacional() ? "Sim" : "Não";
        // This looks for the word anywhere in the regime text, whatever its case, and is decided
        // apart from the Simples flag above.
        nota.Simples_Nacional_Emitente_Sublimite = Maiusc(regime).find("SUBLIMITE") != std::string::npos ? "Sim" : "Não";
        nota.CNPJ_Emitente = Texto(&emp, "CnpjCpf");
        nota.Razao_Social_Emitente = Texto(&emp, "RazaoSocial");
        nota.IE_Emitente = Texto(&emp, "InscricaoEstadual");
        nota.UF_Emitente = Texto(&emp, "Uf");
        nota.Codigo_UF_Emitente = Texto(&emp, "Cod_Uf");
        nota.Codigo_Municipio_Emitente = Texto(&emp, "Cod_Munic");
    }

    // 4. Recipient.
    nota.Simples_Nacional_Destinatario = Texto(&nf, "Simples") == "S" ? "Sim" : "Não";
    // The CNPJ has precedence; the CPF is read only when the row has no CNPJ.
    if (!Texto(&nf, "Cnpj").empty()) nota.CNPJ_Destinatario = Texto(&nf, "Cnpj");
    else nota.CPF_Destinatario = Texto(&nf, "Cpf");
    nota.IE_Destinatario = Texto(&nf, "InscEstadual");
    nota.Razao_Social_Destinatario = Texto(&nf, "Empresa_Desc");
    nota.UF_Destinatario = Texto(&nf, "Estado");
    nota.Codigo_UF_Destinatario = Texto(&nf, "Cod_Uf");
    nota.Codigo_Municipio_Destinatario = Texto(&nf, "Cod_Munic");

    // 5.-7. Intermediary flag, consumer terms, return flag (their identities are read by no code).
    nota.Intermediador = Inteiro(&nf, "Intermediador_Ref") < 1 ? "Não" : "Sim";
    nota.Tipo_Consumidor = Texto(&nf, "TipoConsumidor");
    nota.Presenca_Consumidor = Texto(&nf, "PresencaConsumidor");
    nota.Is_NF_Devolucao = devolucao;

    // 8. Items, in row order.
    TPasseConsultasLocais passe(*this);
    // Each item adds its weight and quantity to these two sums, so they must start from zero here
    // or a second run would count the items twice.
    Estado.PesoTotal = 0;
    Estado.QuantidadeTotal = 0;
    MemTable& itens = TabelaItens();
    std::int32_t contador = 0;
    if (itens.active()) {
        // The items' products in row order, read from the server a block at a time.
        std::vector<std::int64_t> produtos;
        // The filter must stay the same as the one in the item loop, because that loop uses its
        // counter as a position in this list. With rows for products 10, none and 12 the list is
        // {10, 12}, and the third row is reached with the counter at 1, which points to 12.
        for (itens.first(); !itens.eof(); itens.next())
            if (const std::int64_t p = Inteiro(&itens, "Produto_Ref"); p > 0) produtos.push_back(p);
        LerProdutosDoPasse(produtos);
        // A row adds at most one item to the note, so this capacity is enough for the whole loop.
        nota.Itens.reserve(nota.Itens.size() + produtos.size());
        bool emBlocos = true;
        // One object serves all rows: it reads the row the table stands on, so the cursor must not
        // move while an item is being built.
        const TPosicoesColunas colunas(&itens);
        for (itens.first(); !itens.eof(); itens.next()) {
            if (Inteiro(&itens, "Produto_Ref") <= 0) continue;
            // A block read that failed is not tried again in this pass.
            if (emBlocos) emBlocos = LerProdutosAdiante(produtos, static_cast<std::size_t>(contador));
            ++contador;
            // The reference has to be in the row before the item is built, since it is the key
            // that finds the same note item in the next call. A row that already has one keeps it.
            if (Inteiro(&itens, "Referencia") == 0) GravarInteiro(itens, "Referencia", contador);
            MontarItensNotaFiscalCalculo(calcular, static_cast<std::int32_t>(Inteiro(&itens, "Referencia")), indice, colunas);
            // ItemSequencial counts from 1 and covers only rows with a product.
            // CopiarImpostosItens later subtracts 1 from it to find the item in the note, so
            // changing this numbering means changing that method too.
            GravarInteiro(itens, "ItemSequencial", contador);
            Postar(itens);
        }
    }

    // 9. Not computing: the record's own total.
    if (!calcular) {
        MemTable& reg = TabelaParcelas();
        if (reg.active() && !reg.isEmpty()) reg.first();
        // Replaces the sum the item loop left in Valor_Total_NF: an original value of 100.00 with
        // a discount of 5.00 gives 95.00, whatever the items add up to.
        nota.Valor_Total_NF = (Moeda(&reg, "ValorOriginal") - Moeda(&reg, "Desconto")).toDouble();
    }

    // 10. Payments, installments 1, 2, 3... in turn (none for a return). The note keeps only this
    // call's entries, so that a second run does not repeat them.
    nota.PagarReceber.clear();
    MemTable& parcelas = TabelaParcelas();
    if (!devolucao && parcelas.active() && !parcelas.isEmpty()) {
        const int total = parcelas.recordCount();
        int procurada = 1, visitadas = 0;
        parcelas.first();
        // Looks for one installment number at a time and goes round the table as often as needed,
        // so the entries come out in number order even when the rows do not. Rows numbered 2, 1, 3
        // are matched on visits 2, 4 and 6. The limit of 100 visits ends the search when a number
        // is missing: with rows 1 and 3, number 2 is never found and the loop would otherwise not
        // stop.
        while (procurada <= total && visitadas < 100) {
            ++visitadas;
            if (Inteiro(&parcelas, "NumeroParcela") == procurada) {
                TPagarReceberClass p;
                p.Parcela = procurada;
                p.Valor = (Moeda(&parcelas, "Valor") - Moeda(&parcelas, "Desconto")).toDouble();
                p.Vencimento = Numero(&parcelas, "Vencimento");
                // The default stays when the installment has no document type, when that type is
                // not found, or when its payment form is blank.
                p.Forma_Pagto_NFe = "99";
                const std::int64_t tipo = Inteiro(&parcelas, "TipoDocumento_Ref");
                if (tipo > 0) {
                    dmTipoDocumento_->Buscar("id=" + std::to_string(tipo) + "&NaoApresentaMensagemErro=S");
                    MemTable& td = dmTipoDocumento_->Tabela();
                    // The payment form and the card details are taken together or not at all, so a
                    // type without a form leaves "99" and no card data.
                    if (td.active() && !td.isEmpty() && !Aparar(Texto(&td, "forma_Pgto_NFe")).empty()) {
                        p.Tipo_Documento = Texto(&td, "Descricao");
                        p.Forma_Pagto_NFe = Texto(&td, "forma_Pgto_NFe");
                        p.Tipo_Integracao_Cartao = Texto(&td, "tipo_Integracao_Cartao");
                        p.CNPJ_Credenciadora_Cartao = Texto(&td, "cnpj_Credenciadora");
                        p.Bandeira_Operadora_Cartao = Texto(&td, "bandeira_Operadora");
                    }
                }
                nota.PagarReceber.push_back(p);
                // Advances only after a match; otherwise the next row is tested for the same
                // number.
                ++procurada;
            }
            parcelas.next();
            // Back to the first row, because the number sought may be on a row already passed.
            if (parcelas.eof()) parcelas.first();
        }
    }

    // 12. Volumes and retentions.
    nota.Volumes_Quantidade = Texto(&nf, "Vol_Quantidade");
    nota.Volumes_Especie = Texto(&nf, "Vol_Especie");
    nota.Volumes_Marca = Texto(&nf, "Vol_Marca");
    nota.Volumes_Numero = Texto(&nf, "Vol_Numeracao");
    nota.Volumes_Peso_Bruto = Texto(&nf, "Vol_PesoBruto");
    nota.Volumes_Peso_Liquido = Texto(&nf, "Vol_PesoLiquido");
    nota.ReterIss = Texto(&nf, "ReterIss");
    nota.ReterPisCofins = Texto(&nf, "ReterPisCofins");

    // 13. Computing: insurance shared by weight in cents, then the engine.
    if (calcular) {
        // One weight per note item, in the order of nota.Itens, because the shares are handed back
        // by position.
        std::vector<Currency> pesos;
        Currency seguro;
        for (const TItensNotaFiscalClass& it : nota.Itens) {
            // The weight is the net value of the item: 3 units at 10.00 less 5.00 weigh 25.00. A
            // discount larger than the gross value would give a negative weight, so it counts as
            // zero.
            Currency p = fiscal::Moeda(static_cast<long double>(it.Quantidade) * it.Valor_Unitario - it.Desconto);
            pesos.push_back(p < Currency() ? Currency() : p);
            // Sums the shares the items already have; this total is shared out again unless the
            // user typed another one.
            seguro = seguro + fiscal::Moeda(it.Rateamento_Seguro);
        }
        // A typed total replaces the sum of the shares. Text that is not an amount raises here,
        // before any share is changed.
        if (!Aparar(Estado.edtSeguroNota).empty()) seguro = LerMoedaDigitada(Estado.edtSeguroNota, "Seguro total");
        // Whole cents per item, zero to begin with. Inside this block the name hides the
        // installments table used in step 10.
        std::vector<std::int64_t> parcelas(pesos.size(), 0);
        // The total goes in as whole cents, with ties going to the even cent: 12.345 is shared as
        // 1234 cents. The division by 100 on the next line turns 1234 back into 12.34.
        RatearSeguroPorPeso(pesos, parcelas, CentavosParEmpate(seguro));
        for (std::size_t i = 0; i < nota.Itens.size(); ++i) nota.Itens[i].Rateamento_Seguro = static_cast<double>(parcelas[i]) / 100.0;
        // The engine works on the note in place. When it reports failure the exception carries its
        // own message, and the typed insurance below is still there for another attempt.
        if (!fDadosNF.CalcularDadosFiscais(nota, Estado.ModeloNF, Estado.cbxTipoConsumidor.Texto(), true))
            throw std::runtime_error("Falha no calculo fiscal dos itens. " + fDadosNF.Erro);
        // The typed total is used once, and only after a successful calculation.
        // CopiarImpostosItens writes the shares into the rows, and the next run sums them again,
        // so the total is kept without the typed text.
        Estado.edtSeguroNota.clear();
    }
    return nota;
}

// Refreshes one note item from the current row. An item found by reference is overwritten in
// place, so fields not assigned here, such as the tax results when computing, keep their values
// until the engine sets them. An unknown reference makes a new item, which joins the note only at
// the end.
void TRegistroNotaFiscal::MontarItensNotaFiscalCalculo(bool calcular, std::int32_t referencia,
                                                       std::map<std::int32_t, std::size_t>& indice,
                                                       const TPosicoesColunas& colunas)
{
    TNotaFiscalClass& nota = ObjNotaFiscalCalculoImposto;
    const TPosicoesColunas& r = colunas;
    // A reference below 1 is never looked up, so such a row always produces a new item.
    const auto achado = referencia >= 1 ? indice.find(referencia) : indice.end();
    std::optional<TItensNotaFiscalClass> novo;   // made only for an item the note lacks
    // `it` refers either to an element of the note or to the local new item. It stays valid during
    // the method because nothing is added to nota.Itens before the last step.
    TItensNotaFiscalClass& it = achado != indice.end() ? nota.Itens[achado->second] : novo.emplace();

    // Must come before TabelaProduto(), whose row supplies the fallback unit just below and the
    // weight near the end.
    PosicionarProduto(std::to_string(Inteiro(r, "Produto_Ref")));
    const MemTable* produto = TabelaProduto();

    it.Referencia = static_cast<std::int32_t>(Inteiro(r, "referencia"));
    it.Produto = Texto(r, "Produto_Ref");
    it.Descricao = Texto(r, "Produto_Desc");
    // The unit on the invoice item has precedence over the one in the product registry, which is
    // used only when the item's is blank.
    it.Unidade = !Aparar(Texto(r, "Unidade")).empty() ? Texto(r, "Unidade") : Texto(produto, "Unidade");
    it.Quantidade = Numero(r, "Quantidade");
    it.Valor_Unitario = Numero(r, "ValorUnitario");
    // The row holds two discounts and the note one, so they are added as money: 1.10 and 2.20 give
    // 3.30.
    it.Desconto = (Moeda(r, "Desconto") + Moeda(r, "DescontoItem")).toDouble();
    it.NCM = Texto(r, "Ncm");
    it.CST = Texto(r, "Cst_Icms");
    it.ICMS = Numero(r, "Icms");
    it.CST_IPI = Texto(r, "Cst_Ipi");
    it.IPI = Texto(r, "Ipi");
    it.CEST = Texto(r, "Cest");
    it.MVA = Numero(r, "Mva");
    it.ICMS_ST = Numero(r, "Icms_St");
    it.Valor_Base_ICMS_ST_Pauta = Numero(r, "Base_St_Pauta");
    it.PrecoSugerido = Numero(r, "PrecoSugerido");
    it.Valor_ICMS_ST_Pauta = Numero(r, "Valor_St_Pauta");
    it.CST_PIS = Texto(r, "Cst_Pis");
    it.Valor_Base_PIS_COFINS = Numero(r, "Valor_Base_PIS_COFINS");
    it.PIS = Numero(r, "Pis");
    it.CST_COFINS = Texto(r, "Cst_Cofins");
    it.COFINS = Numero(r, "Cofins");
    // When computing, this share is only a starting point: step 13 of MontarNotaFiscalCalculo sums
    // the shares and distributes the total again.
    it.Rateamento_Seguro = Numero(r, "Rateio_Seguro");
    it.Rateamento_Frete = Numero(r, "Rateio_Frete");
    it.Rateamento_Despesas_Acessorias = Numero(r, "Rateio_Despesa");
    it.FCP = Numero(r, "Fcp");
    it.FCP_ST = Numero(r, "Fcp_St");
    it.Valor_Base_ICMS_ST_Obs = Numero(r, "bC_ST_Ret");
    it.ICMS_ST_Obs = Numero(r, "iCMS_ST_Ret");
    it.ICMS_Obs = Numero(r, "iCMS_Substituto");
    it.Aliquota_ICMS_ST_Obs = Numero(r, "aliq_ST_Ret");
    it.Valor_Base_FCP_ST_Obs = Numero(r, "bC_FCP_ST_Ret");
    it.Aliq_FCP_ST_Obs = Numero(r, "aliq_FCP_ST_Ret");
    it.FCP_ST_Obs = Numero(r, "fCP_ST_Ret");
    it.ICMS_Efetivo = Numero(r, "ICMS_Efetivo");
    it.Reducao_Base = Numero(r, "ReducaoBase");
    it.Reducao_Base_ST = Numero(r, "ReducaoBaseST");
    it.EAN_NFe = Texto(r, "Ean");
    // Without a separate taxable code, the item's own EAN is used for both fields.
    it.EAN_Trib_NFe = !Aparar(Texto(r, "Ean_Tributado")).empty() ? Texto(r, "Ean_Tributado") : Texto(r, "Ean");
    it.Codigo_ANP = Texto(r, "codigo_ANP");
    it.Percentual_GLP_Petroleo = Numero(r, "percentual_GLP_Petroleo");
    it.Percentual_GLP_GN_Nacional = Numero(r, "percentual_GLP_GN_Nacional");
    it.Percentual_GLP_GN_Importado = Numero(r, "percentual_GLP_GN_Importado");
    it.Valor_KG_GLP = Numero(r, "valor_KG_GLP");
    // The rate belongs to the whole note, so the last row with a positive value decides it. A row
    // with zero must not erase the rate an earlier row gave.
    if (Numero(r, "aliqAproveitamento") > 0) nota.Aliquota_Aproveitamento_Simples = Numero(r, "aliqAproveitamento");
    it.Beneficio_Fiscal = Texto(r, "CBenef");
    it.Diferimento_ICMS = Numero(r, "Diferimento");
    it.Motivo_Desoneracao = Texto(r, "MotivoDesoneracao");
    // Only "SIM", in any case and with blanks around it, turns the deduction on; an empty field
    // means no.
    it.Deduz_Desoneracao = Maiusc(Aparar(Texto(r, "DeduzDesoneracao"))) == "SIM";
    it.ISS = Numero(r, "ISS");
    it.INSS = Numero(r, "INSS");
    it.IR = Numero(r, "IR");
    it.CSLL = Numero(r, "CSLL");
    it.ValorUnit_IBS_MonoRet = Numero(r, "ValorUnit_IBS_MonoRet");
    it.ValorUnit_CBS_MonoRet = Numero(r, "ValorUnit_CBS_MonoRet");
    it.ClassTrib = Texto(r, "ClassTrib");
    it.Quantidade_MonoRet = Moeda(r, "Quantidade_MonoRet");
    it.Valor_IBS_MonoRet = Moeda(r, "Valor_IBS_MonoRet");
    it.Valor_CBS_MonoRet = Moeda(r, "Valor_CBS_MonoRet");
    it.AliquotaIBS_Estado = Moeda(r, "AliquotaIBS_Estado");
    it.ReducaoBaseIBS_Estado = Moeda(r, "ReducaoBaseIBS_Estado");
    it.DiferimentoIBS_Estado = Moeda(r, "DiferimentoIBS_Estado");
    it.AliquotaIBS_Municipio = Moeda(r, "AliquotaIBS_Municipio");
    it.ReducaoBaseIBS_Municipio = Moeda(r, "ReducaoBaseIBS_Municipio");
    it.DiferimentoIBS_Municipio = Moeda(r, "DiferimentoIBS_Municipio");
    it.Aliquota_CBS = Moeda(r, "Aliquota_CBS");
    it.ReducaoBase_CBS = Moeda(r, "ReducaoBase_CBS");
    it.Diferimento_CBS = Moeda(r, "Diferimento_CBS");
    it.Cst_IS = Texto(r, "Cst_IS");
    it.Aliquota_IS = Moeda(r, "Aliquota_IS");
    it.cIndOp = Texto(r, "cIndOp");

    // 4. Operation: an exit CFOP taken on an entry note becomes its entry counterpart; x405 -> x403.
    std::string op = Texto(r, "Operacao");
    // Only the first digit changes, so 5102 becomes 1102 and 6102 becomes 2102. The result goes
    // into the note; the row keeps its own Operacao.
    if (nota.Entrada_ou_Saida == "Entrada" && !op.empty()) {
        if (op[0] == '5') op[0] = '1';
        else if (op[0] == '6') op[0] = '2';
        else if (op[0] == '7') op[0] = '3';
    }
    // Runs after the digit exchange so that it also catches converted codes: 5405 becomes 1405
    // above and 1403 here. The test does not look at the note's direction, so 2405 becomes 2403 on
    // an exit note as well.
    if (!op.empty() && (op[0] == '1' || op[0] == '2' || op[0] == '3') &&
        TFuncoesAdicionais::SoNumero_Inteiro(op.substr(1)) == "405")
        op = std::string(1, op[0]) + "403";
    it.Operacao = op;

    // 5. Not computing: the stored results, and the note's totals summed as money.
    if (!calcular) {
        // These results are read from the row only when not computing. When computing, the engine
        // is the one to produce them, so the stored figures are left out.
        it.Valor_Base_ICMS = Numero(r, "BaseCalculo_Icms");
        it.Valor_ICMS = Numero(r, "Valor_Icms");
        it.Valor_Base_IPI = Numero(r, "BaseCalculo_Ipi");
        it.Valor_IPI = Numero(r, "Valor_Ipi");
        it.Valor_Base_ICMS_ST = Numero(r, "BaseCalculo_Icms_St");
        it.Valor_ICMS_ST = Numero(r, "Valor_Icms_St");
        it.Valor_Base_FCP = Numero(r, "BaseCalculo_Fcp");
        it.Valor_FCP = Numero(r, "Valor_Fcp");
        it.Valor_Base_FCP_ST = Numero(r, "BaseCalculo_Fcp_St");
        it.Valor_FCP_ST = Numero(r, "Valor_Fcp_St");
        it.Valor_Base_ISS = Numero(r, "Valor_Base_ISS");
        it.Valor_ISS = Numero(r, "Valor_ISS");
        it.Valor_Base_INSS = Numero(r, "Valor_Base_INSS");
        it.Valor_INSS = Numero(r, "Valor_INSS");
        it.Valor_Base_IR = Numero(r, "Valor_Base_IR");
        it.Valor_IR = Numero(r, "Valor_IR");
        it.Valor_Base_CSLL = Numero(r, "Valor_Base_CSLL");
        it.Valor_CSLL = Numero(r, "Valor_CSLL");
        it.Valor_Base_IBS_CBS = Moeda(r, "Valor_Base_IBS_CBS");
        it.Valor_IBS_Estado = Moeda(r, "Valor_IBS_Estado");
        it.Valor_IBS_Municipio = Moeda(r, "Valor_IBS_Municipio");
        it.Valor_CBS = Moeda(r, "Valor_CBS");
        it.Valor_IS = Moeda(r, "Valor_IS");

        nota.Valor_Total_Base_ICMS = SomaMoeda(nota.Valor_Total_Base_ICMS, it.Valor_Base_ICMS);
        nota.Valor_Total_ICMS = SomaMoeda(nota.Valor_Total_ICMS, it.Valor_ICMS);
        nota.Valor_Total_IPI = SomaMoeda(nota.Valor_Total_IPI, it.Valor_IPI);
        nota.Valor_Total_Base_IPI = SomaMoeda(nota.Valor_Total_Base_IPI, it.Valor_Base_IPI);
        nota.Valor_Total_Base_ICMS_ST = SomaMoeda(nota.Valor_Total_Base_ICMS_ST, it.Valor_Base_ICMS_ST);
        nota.Valor_Total_ICMS_ST = SomaMoeda(nota.Valor_Total_ICMS_ST, it.Valor_ICMS_ST);
        nota.Valor_Total_Base_FCP_ST = SomaMoeda(nota.Valor_Total_Base_FCP_ST, it.Valor_Base_FCP_ST);
        nota.Valor_Total_FCP_ST = SomaMoeda(nota.Valor_Total_FCP_ST, it.Valor_FCP_ST);
        nota.Valor_Total_Base_ISS = SomaMoeda(nota.Valor_Total_Base_ISS, it.Valor_Base_ISS);
        nota.Valor_Total_ISS = SomaMoeda(nota.Valor_Total_ISS, it.Valor_ISS);
        nota.Valor_Total_Base_INSS = SomaMoeda(nota.Valor_Total_Base_INSS, it.Valor_Base_INSS);
        nota.Valor_Total_INSS = SomaMoeda(nota.Valor_Total_INSS, it.Valor_INSS);
        nota.Valor_Total_Base_IR = SomaMoeda(nota.Valor_Total_Base_IR, it.Valor_Base_IR);
        nota.Valor_Total_IR = SomaMoeda(nota.Valor_Total_IR, it.Valor_IR);
        nota.Valor_Total_Base_CSLL = SomaMoeda(nota.Valor_Total_Base_CSLL, it.Valor_Base_CSLL);
        nota.Valor_Total_CSLL = SomaMoeda(nota.Valor_Total_CSLL, it.Valor_CSLL);
        // The IBS, CBS and IS amounts of an item are Currency while the note's totals are doubles,
        // hence the conversion in these five sums.
        nota.Valor_Total_Base_IBS_CBS = SomaMoeda(nota.Valor_Total_Base_IBS_CBS, it.Valor_Base_IBS_CBS.toDouble());
        nota.Valor_Total_IBS_Estado = SomaMoeda(nota.Valor_Total_IBS_Estado, it.Valor_IBS_Estado.toDouble());
        nota.Valor_Total_IBS_Municipio = SomaMoeda(nota.Valor_Total_IBS_Municipio, it.Valor_IBS_Municipio.toDouble());
        nota.Valor_Total_CBS = SomaMoeda(nota.Valor_Total_CBS, it.Valor_CBS.toDouble());
        nota.Valor_Total_IS = SomaMoeda(nota.Valor_Total_IS, it.Valor_IS.toDouble());
        // The item carries no PIS or COFINS amount here, so each is worked out from the base they
        // share and its own rate, and rounded per item before it is added.
        nota.Valor_Total_PIS = SomaMoeda(nota.Valor_Total_PIS, fiscal::Arredondar2Aliquota(it.Valor_Base_PIS_COFINS, it.PIS));
        nota.Valor_Total_COFINS = SomaMoeda(nota.Valor_Total_COFINS, fiscal::Arredondar2Aliquota(it.Valor_Base_PIS_COFINS, it.COFINS));
        // The product is formed in long double and rounded once to money, so the gross value is
        // already exact to four decimals when it enters the sums.
        const double bruto = fiscal::Moeda(static_cast<long double>(it.Quantidade) * it.Valor_Unitario).toDouble();
        nota.Valor_Total_Produtos = SomaMoeda(nota.Valor_Total_Produtos, bruto);
        // The item's share of the note total is gross less discount, plus IPI, ICMS ST, FCP ST,
        // expenses, freight and insurance. Two units at 50.00, less 10.00, plus 5.00 of IPI and
        // 3.00 of freight, make 98.00. ICMS and FCP are not added.
        double total = SomaMoeda(bruto, -it.Desconto);
        for (double v : {it.Valor_IPI, it.Valor_ICMS_ST, it.Valor_FCP_ST, it.Rateamento_Despesas_Acessorias,
                         it.Rateamento_Frete, it.Rateamento_Seguro})
            total = SomaMoeda(total, v);
        nota.Valor_Total_NF = SomaMoeda(nota.Valor_Total_NF, total);
    }

    // 6. Weight and quantity totals.
    Estado.PesoTotal += it.Quantidade * Numero(produto, "Peso");
    Estado.QuantidadeTotal += it.Quantidade;

    // 7. A new item joins the note and the index.
    if (novo) {
        // From here on `it` must not be used: the new item has been moved from, and the push may
        // have relocated the others. Anything that reads the item has to stay above this step.
        nota.Itens.push_back(std::move(*novo));
        // Entering it in the index lets a later row with the same reference update this item
        // instead of adding another.
        if (referencia > 0) indice.emplace(referencia, nota.Itens.size() - 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Totals and copy-back

bool TRegistroNotaFiscal::CopiarImpostosItens(const TNotaFiscalClass& nota)
{
    MemTable& r = TabelaItens();
    // With no open items table or an empty note there is nothing to copy, and no row is touched.
    if (!r.active() || nota.Itens.empty()) return false;
    // Every position is checked before any row is written, so a bad row never leaves the copy
    // half done.
    for (r.first(); !r.eof(); r.next()) {
        // Turns the 1-based sequence into a position: 3 gives 2. A row never numbered gives -1 and
        // is skipped, as is one without a product.
        const std::int64_t pos = Inteiro(&r, "ItemSequencial") - 1;
        if (pos < 0 || Inteiro(&r, "Produto_Ref") < 1) continue;
        if (pos >= static_cast<std::int64_t>(nota.Itens.size()))
            throw std::runtime_error("O item " + std::to_string(pos + 1) + " (produto " + Texto(&r, "Produto_Ref") +
                                     ") nao consta na nota calculada de " + std::to_string(nota.Itens.size()) + " itens.");
    }
    // The columns written, each looked up once (a column the table lacks raises naming it), in
    // the order they are written.
    using Item = TItensNotaFiscalClass;
    // Pairs each column with the item field it receives, for values written as plain numbers.
    // Money fields go in the two lists after it, since they have another type and another setter.
    // A new column needs only a line in the right list.
    static const std::pair<const char*, double Item::*> kNumeros[] = {
        {"ICMS", &Item::ICMS},
        {"BaseCalculo_ICMS", &Item::Valor_Base_ICMS},
        {"Valor_ICMS", &Item::Valor_ICMS},
        {"BaseCalculo_IPI", &Item::Valor_Base_IPI},
        {"Valor_IPI", &Item::Valor_IPI},
        {"BaseCalculo_ICMS_ST", &Item::Valor_Base_ICMS_ST},
        {"Valor_ICMS_ST", &Item::Valor_ICMS_ST},
        {"BaseCalculo_FCP", &Item::Valor_Base_FCP},
        {"Valor_FCP", &Item::Valor_FCP},
        {"BaseCalculo_FCP_St", &Item::Valor_Base_FCP_ST},
        {"Valor_FCP_St", &Item::Valor_FCP_ST},
        {"Valor_Base_PIS_COFINS", &Item::Valor_Base_PIS_COFINS},
        {"ISS", &Item::ISS},
        {"Valor_Base_ISS", &Item::Valor_Base_ISS},
        {"Valor_ISS", &Item::Valor_ISS},
        {"INSS", &Item::INSS},
        {"Valor_Base_INSS", &Item::Valor_Base_INSS},
        {"Valor_INSS", &Item::Valor_INSS},
        {"IR", &Item::IR},
        {"Valor_Base_IR", &Item::Valor_Base_IR},
        {"Valor_IR", &Item::Valor_IR},
        {"CSLL", &Item::CSLL},
        {"Valor_Base_CSLL", &Item::Valor_Base_CSLL},
        {"Valor_CSLL", &Item::Valor_CSLL},
        {"ValorUnit_IBS_MonoRet", &Item::ValorUnit_IBS_MonoRet},
        {"ValorUnit_CBS_MonoRet", &Item::ValorUnit_CBS_MonoRet},
    };
    static const std::pair<const char*, Currency Item::*> kMonoRet[] = {
        {"Quantidade_MonoRet", &Item::Quantidade_MonoRet},
        {"Valor_IBS_MonoRet", &Item::Valor_IBS_MonoRet},
        {"Valor_CBS_MonoRet", &Item::Valor_CBS_MonoRet},
    };
    static const std::pair<const char*, Currency Item::*> kIbsCbs[] = {
        {"Valor_Base_IBS_CBS", &Item::Valor_Base_IBS_CBS},
        {"Valor_IBS_Estado", &Item::Valor_IBS_Estado},
        {"Valor_IBS_Municipio", &Item::Valor_IBS_Municipio},
        {"Valor_CBS", &Item::Valor_CBS},
        {"Valor_IS", &Item::Valor_IS},
    };
    // Resolves the names to positions before the first row is edited, so a missing column stops
    // the copy with the table unchanged.
    auto posicoes = [&r](const auto& colunas) {
        std::vector<int> p;
        for (const auto& c : colunas) p.push_back(r.field(c.first).index());
        return p;
    };
    const std::vector<int> numeros = posicoes(kNumeros), monoRet = posicoes(kMonoRet), ibsCbs = posicoes(kIbsCbs);
    // Handled apart from the lists because the note holds the share as a double while the row
    // takes it as money.
    const int seguro = r.field("Rateio_Seguro").index();
    for (r.first(); !r.eof(); r.next()) {
        const std::int64_t pos = Inteiro(&r, "ItemSequencial") - 1;
        if (pos < 0 || Inteiro(&r, "Produto_Ref") < 1) continue;
        // The position needs no test here, because the first loop has already refused any row that
        // points beyond the note.
        const TItensNotaFiscalClass& it = nota.Itens[static_cast<std::size_t>(pos)];
        Editar(r);
        // Position k and field k belong together: `numeros` was built by walking kNumeros in
        // order.
        for (std::size_t k = 0; k < numeros.size(); ++k) r.setValue(numeros[k], Value::number(it.*kNumeros[k].second));
        for (std::size_t k = 0; k < monoRet.size(); ++k) r.setValue(monoRet[k], Value::money(it.*kMonoRet[k].second));
        r.setValue(seguro, Value::money(fiscal::Moeda(it.Rateamento_Seguro)));
        for (std::size_t k = 0; k < ibsCbs.size(); ++k) r.setValue(ibsCbs[k], Value::money(it.*kIbsCbs[k].second));
        r.post();
    }
    return false;
}

void TRegistroNotaFiscal::AtualizarTotaisNota(TNotaFiscalClass* nota)
{
    MemTable& nf = TabelaNF();
    // With a note, its totals and item taxes are first written into the record. With a null
    // pointer nothing is copied, and the labels show what the invoice row already holds.
    if (nota) {
        if (Estado.ModeloNF == "SS") {
            // The ICMS of a service-like model comes from the typed service base and rate.
            try {
                // Both figures are worked out before either is assigned, so an error in reading or
                // rounding leaves the base and the ICMS of the note as a matching pair.
                const double base = Numero(&nf, "BaseCalculo_Icms_Servico");
                const double icms = fiscal::Arredondar2Aliquota(base, Numero(&nf, "Aliquota_ICMS_Servico"));
                nota->Valor_Total_Base_ICMS = base;
                nota->Valor_Total_ICMS = icms;
            } catch (...) {
                // the totals keep the figures the calculation gave
                TFuncoesApoioSistema::GravarLogFalha("TRegistroNotaFiscal (ICMS do serviço)");
            }
        }
        GravarNumero(nf, "Valor_Total_Base_ICMS", nota->Valor_Total_Base_ICMS);
        GravarNumero(nf, "Valor_Total_ICMS", nota->Valor_Total_ICMS);
        GravarNumero(nf, "Valor_Total_Base_ICMS_ST", nota->Valor_Total_Base_ICMS_ST);
        GravarNumero(nf, "Valor_Total_ICMS_ST", nota->Valor_Total_ICMS_ST);
        GravarNumero(nf, "Valor_Total_IPI", nota->Valor_Total_IPI);
        GravarNumero(nf, "Valor_Total_Base_FCP_ST", nota->Valor_Total_Base_FCP_ST);
        GravarNumero(nf, "Valor_Total_FCP_ST", nota->Valor_Total_FCP_ST);
        GravarNumero(nf, "Valor_Total_Produtos", nota->Valor_Total_Produtos);
        GravarNumero(nf, "ValorTotal", nota->Valor_Total_NF);
        CopiarImpostosItens(*nota);
    }
    auto& T = Estado.Totais;
    // The labels are read back from the invoice row, not from the note, so the screen shows the
    // values as stored. Each key is "lblT" plus the column name, for example "lblTFrete".
    for (const char* c : {"Valor_Total_Base_ICMS", "Valor_Total_ICMS", "Valor_Total_Base_ICMS_ST", "Valor_Total_ICMS_ST",
                          "Valor_Total_IPI", "Valor_Total_Base_FCP_ST", "Valor_Total_FCP_ST", "Frete", "Despesa",
                          "Valor_Total_Produtos", "ValorTotal"})
        T[std::string("lblT") + c] = TextoValor(Moeda(&nf, c));
    if (nota) {
        // The label shows a single IBS figure, the state and municipal parts added as money: 1.20
        // and 0.30 appear as 1,50.
        T["lblTotalIBSNFe"] = TextoValor((fiscal::Moeda(nota->Valor_Total_IBS_Estado) + fiscal::Moeda(nota->Valor_Total_IBS_Municipio)));
        T["lblTotalCBSNFe"] = TextoValor(nota->Valor_Total_CBS);
        T["lblTotalISNFe"] = TextoValor(nota->Valor_Total_IS);
        T["lblBaseCalculoIss"] = TextoValor(nota->Valor_Total_Base_ISS);
        T["lblValorIss"] = TextoValor(nota->Valor_Total_ISS);
        T["lblValorInss"] = TextoValor(nota->Valor_Total_INSS);
        T["lblValorIr"] = TextoValor(nota->Valor_Total_IR);
        T["lblValorCsll"] = TextoValor(nota->Valor_Total_CSLL);
        T["lblValorPisServico"] = TextoValor(nota->Valor_Total_PIS);
        T["lblValorCofinsServico"] = TextoValor(nota->Valor_Total_COFINS);
        T["lblAliqInss"] = TextoValor(nota->Aliq_INSS);
        T["lblAliqIr"] = TextoValor(nota->Aliq_IR);
        T["lblAliqCsll"] = TextoValor(nota->Aliq_CSLL);
    } else {
        T["lblTotalIBSNFe"] = T["lblTotalCBSNFe"] = T["lblTotalISNFe"] = "0,00";
    }
    // The service labels repeat the three figures above, so these copies must come after both
    // branches have set them.
    T["lblTotalIBSNFSe"] = T["lblTotalIBSNFe"];
    T["lblTotalCBSNFSe"] = T["lblTotalCBSNFe"];
    T["lblTotalISNFSe"] = T["lblTotalISNFe"];
    T["lblTotalServicos"] = TextoValor(Moeda(&nf, "Valor_Total_Produtos"));
    Currency totalServico = Moeda(&nf, "ValorTotal");
    // When the ISS is withheld, the service total is shown net of it. The amount is read back from
    // the label text, which the branch above has just filled when there is a note.
    if (Estado.cbxReterIss.Indice == 1) totalServico = totalServico - fiscal::Moeda(TFuncoesAdicionais::STR_FLOAT(T["lblValorIss"]));
    T["lblTotalNotaServico"] = TextoValor(totalServico);

    // Volumes left blank take the items' quantity and weight.
    Editar(nf);
    // A quantity the user typed is never replaced, and a sum of zero leaves the field blank. The
    // tab's state and the invoice row are set together so that they agree; gross and net weight
    // follow the same rule with PesoTotal.
    if (Aparar(Estado.edtVol_Quantidade).empty() && Estado.QuantidadeTotal > 0) {
        Estado.edtVol_Quantidade = TFuncoesAdicionais::yFLOAT_STR(Estado.QuantidadeTotal);
        GravarNumero(nf, "Vol_Quantidade", Estado.QuantidadeTotal);
    }
    if (Aparar(Estado.edtVol_PesoBruto).empty() && Estado.PesoTotal > 0) {
        Estado.edtVol_PesoBruto = TFuncoesAdicionais::yFLOAT_STR(Estado.PesoTotal);
        GravarNumero(nf, "Vol_PesoBruto", Estado.PesoTotal);
    }
    if (Aparar(Estado.edtVol_PesoLiquido).empty() && Estado.PesoTotal > 0) {
        Estado.edtVol_PesoLiquido = TFuncoesAdicionais::yFLOAT_STR(Estado.PesoTotal);
        GravarNumero(nf, "Vol_PesoLiquido", Estado.PesoTotal);
    }
    // The arguments are SomenteValores, IsReorganizar and IsReorganizarAlterarValor. The test is
    // needed because calling an empty std::function throws, and use without a screen may leave it
    // unset.
    if (CalculoValorTotal) CalculoValorTotal(true, false, true);
}

void TRegistroNotaFiscal::AtualizarIcmsServico(const std::string& edtBaseCalculo_Icms_Servico,
                                               const std::string& edtAliquota_ICMS_Servico)
{
    try {
        // Both texts are converted before any label changes, so one that fails to convert leaves
        // the base and the ICMS shown as they were.
        const double base = TFuncoesAdicionais::STR_FLOAT(edtBaseCalculo_Icms_Servico);
        const double aliquota = TFuncoesAdicionais::STR_FLOAT(edtAliquota_ICMS_Servico);
        Estado.Totais["lblTValor_Total_Base_ICMS"] = Aparar(TFuncoesAdicionais::xFLOAT_STR(base, 20, 2));
        Estado.Totais["lblTValor_Total_ICMS"] = Aparar(TFuncoesAdicionais::xFLOAT_STR(fiscal::Arredondar2Aliquota(base, aliquota), 20, 2));
    } catch (...) {
        // the totals shown stay as they were; the save calculates them again
        TFuncoesApoioSistema::GravarLogFalha("TRegistroNotaFiscal.AtualizarIcmsServico");
    }
}

// ---------------------------------------------------------------------------------------------
// Interstate sharing

void TRegistroNotaFiscal::CalcularPartilhaIcms()
{
    std::vector<TEnderecoDestinatario> enderecos;
    // The addresses are read only when the recipient's state is still unknown and a recipient is
    // chosen; otherwise the resolver gets an empty list.
    if (Aparar(Estado.vUFEmpresaEmissor).empty() && Estado.vidEmpresa > 0) enderecos = enderecosDestinatario();
    // The result is stored in the state, so later calls find it filled and skip the address read.
    // Despite its name, vUFEmpresaEmissor holds the recipient's state here, while
    // vUFEmpresaEmitente is the issuer's.
    Estado.vUFEmpresaEmissor = ResolverUFDestinatario(Estado.vUFEmpresaEmissor, Estado.vUFEmpresaEmitente, Estado.vidEmpresa,
                                                      Estado.ModeloNF, enderecos);

    TContextoPartilhaIcms c;
    c.UFEmitente = Estado.vUFEmpresaEmitente;
    c.UFDestinatario = Estado.vUFEmpresaEmissor;
    c.InscEstadualCliente = Estado.InscEstadualCliente;
    c.isForcarDifal = Estado.isForcarDifal;
    c.TipoConsumidor = Estado.cbxTipoConsumidor.Texto();
    c.PresencaConsumidor = Estado.cbxPresencaConsumidor.Texto();
    c.TipoNotaFiscal = Estado.cbxTipoNotaFiscal.Texto();
    MemTable& emp = tabelaMinhaEmpresa();
    // Without an own-company row the regime stays empty in the context.
    if (emp.active() && !emp.isEmpty()) {
        emp.first();
        c.RegimeEmitente = Texto(&emp, "Regime");
    }

    MemTable& r = TabelaItens();
    // The recipient's state has already been resolved and kept by this point, even when there are
    // no items to share.
    if (!r.active()) return;
    std::vector<TItemPartilhaIcms> itens;
    // Every row goes into the list, including rows without a product, because the results are
    // matched to the rows purely by position.
    for (r.first(); !r.eof(); r.next()) {
        TItemPartilhaIcms i;
        i.Cst_Icms = Texto(&r, "Cst_Icms");
        i.Operacao = Texto(&r, "Operacao");
        i.CODIGO_ANP = Texto(&r, "CODIGO_ANP");
        // The base and the insurance share come from the rows, so CopiarImpostosItens has to run
        // first if the sharing is to use the latest calculation.
        i.BaseCalculo_Icms = Moeda(&r, "BaseCalculo_Icms");
        i.Quantidade = fiscal::Moeda(Numero(&r, "Quantidade"));
        i.ValorUnitario = Numero(&r, "ValorUnitario");
        i.Desconto = Moeda(&r, "Desconto");
        i.DescontoItem = Moeda(&r, "DescontoItem");
        i.Frete = Moeda(&r, "Rateio_Frete");
        i.Seguro = Moeda(&r, "Rateio_Seguro");
        i.Despesas = Moeda(&r, "Rateio_Despesa");
        i.Icms = Moeda(&r, "Icms");
        i.FCPESTADO = Moeda(&r, "FCPESTADO");
        i.ICMSESTADO = Moeda(&r, "ICMSESTADO");
        i.BaseDupla = isBaseDuplaDifal(Texto(&r, "BASEDUPLAESTADO"));
        i.DifalSimples = isDifalSimples(Texto(&r, "DIFALSIMPLESESTADO"));
        itens.push_back(i);
    }
    // The leading :: is needed: inside this method the plain name means the member function, which
    // takes no arguments.
    const std::vector<TResultadoPartilhaIcms> res = ::CalcularPartilhaIcms(c, itens);
    std::size_t n = 0;
    // Walks the table in the same order as the reading loop, so result n belongs to row n. The
    // rows must not be reordered in between, and the size test stops the loop if there are fewer
    // results than rows.
    for (r.first(); !r.eof() && n < res.size(); r.next(), ++n) {
        const TResultadoPartilhaIcms& p = res[n];
        GravarMoeda(r, "PERCENTUAL_PARTILHA", p.PERCENTUAL_PARTILHA);
        GravarMoeda(r, "ICMS_INTERESTADUAL", p.ICMS_INTERESTADUAL);
        GravarMoeda(r, "BC_UF_DESTINO", p.BC_UF_DESTINO);
        GravarMoeda(r, "FCP_UF_DESTINO", p.FCP_UF_DESTINO);
        GravarMoeda(r, "ICMS_UF_DESTINO", p.ICMS_UF_DESTINO);
        GravarMoeda(r, "VALOR_FCP_UF_DESTINO", p.VALOR_FCP_UF_DESTINO);
        GravarMoeda(r, "VALOR_ICMS_UF_DESTINO", p.VALOR_ICMS_UF_DESTINO);
        GravarMoeda(r, "VALOR_ICMS_UF_REMETENTE", p.VALOR_ICMS_UF_REMETENTE);
        GravarTexto(r, "isICMSPartilhaItem", p.isICMSPartilhaItem);
        // Posts each row before the cursor moves on, so its nine sharing columns are saved
        // together.
        r.post();
    }
}

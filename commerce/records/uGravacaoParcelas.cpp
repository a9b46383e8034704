/*
 * Turns the edited installment rows into the objects a save sends, then checks paid gateway
 * installments against those rows. PreencherRegistroParcela picks the rows, writes the header into
 * them and appends copies holding the stored amount. ConferirParcelasRoravIdero pairs objects and
 * rows by NumeroParcela, so it depends on the numbers the first step wrote into both.
 */
#include "uGravacaoParcelas.h"

#include <vector>

#include "uConfigG.h"
#include "text.h"
#include "uValoresRegistro.h"

namespace qv::registro {

// Shown 100.00 with discount 5.00, interest 2.00, freight 10.00 and expense 1.00 is stored as
// 92.00.
Currency ValorGravado(const TClassRegistro& linha)
{
    return linha.Valor + linha.Desconto - linha.Juros - linha.Frete - linha.Despesa;
}

bool ParcelaGravada(const TClassRegistro& linha, std::size_t indice, const std::string& modeloRegistro)
{
    // A transfer may be worth nothing yet must still leave one record: at value 0 its first row is
    // saved, its second is not.
    return linha.Valor > Currency() || (indice == 0 && modeloRegistro == "TR");
}

void PreencherRegistroParcela(TClassRegistroCompleto& destino, TListaParcelas& linhas, const TCabecalhoRegistro& cabecalho,
                              std::int32_t empresaCodigo, const std::string& tipoTributacao, TEstadoParcelas& estado)
{
    if (cabecalho.Estoque_Ref < 0) throw std::invalid_argument("Referencia de estoque negativa.");
    // The defaults go back into the caller's state, which therefore agrees with the rows after the
    // call.
    if (estado.TipoRegistro.empty()) estado.TipoRegistro = "C";
    if (estado.ModeloRegistro.empty()) estado.ModeloRegistro = "IT";

    std::vector<TClassRegistro*> mantidas;
    // The index given is the position in the full list, not among the kept rows, so a dropped or
    // null first row does not pass its transfer exception to the next one.
    for (std::size_t i = 0; i < linhas.Count(); ++i)
        if (linhas[i] && ParcelaGravada(*linhas[i], i, estado.ModeloRegistro)) mantidas.push_back(linhas[i]);

    // The record's tax-difference share, even over the kept rows, the remainder on the first.
    TDivisaoValor impostos;
    // Divided by the number of kept rows, hence after the selection; with none kept there is no
    // division by zero.
    if (!mantidas.empty()) impostos = DividirValor(estado.RateamentoImpostos, static_cast<int>(mantidas.size()));

    const TConfigG* config = GetConfig();
    const std::int32_t usuario = config ? config->RefUsuario : 0;
    const Currency freteExterno = cabecalho.FreteTipoTexto == "Frete Externo" ? cabecalho.ValorFrete : Currency();

    std::int32_t i = 0;
    for (TClassRegistro* linha : mantidas) {
        TClassRegistro& r = *linha;
        r.DataCadastro = cabecalho.DataEmissao;
        r.DataPrevisaoEntrega = cabecalho.DataPrevisaoEntrega;
        r.Descricao = cabecalho.Descricao;
        // Numbers count kept rows only: values 50, 0 and 30 give numbers 1 and 2, without a gap.
        r.NumeroParcela = ++i;
        r.Documento = cabecalho.Documento;
        r.TipoRegistro = estado.TipoRegistro;
        r.ModeloRegistro = estado.ModeloRegistro;
        r.MovimentaFinanceiro = cabecalho.MovimentaFinanceiro;
        r.MovimentaEstoque = cabecalho.MovimentaEstoque;
        r.Empresa_Ref = empresaCodigo;
        r.Vendedor_Ref = cabecalho.Vendedor_Ref;
        r.VendedorAuxiliar_Ref = cabecalho.VendedorAuxiliar_Ref;
        r.StrJuros = cabecalho.StrJuros;
        r.StrDesconto = cabecalho.StrDesconto;
        r.DescontoFinanceiro = cabecalho.DescontoFinanceiro;
        r.Transportadora_Ref = cabecalho.Transportadora_Ref;
        r.Obs = cabecalho.Obs;
        // Other record types leave the row's own bank and account plan as they were.
        if (estado.TipoRegistro == "D") {
            r.Banco_Ref = cabecalho.Banco_Ref;
            r.PlanoContas_Ref = cabecalho.PlanoContas_Ref;
        }
        r.TabelaProduto_Ref = cabecalho.TabelaProduto_Ref;
        r.FreteTipo_Ref = cabecalho.FreteTipo_Ref;
        r.Usuario_Ref = usuario;
        r.Origem = estado.Origem;
        r.Competencia = cabecalho.Competencia;
        r.SacariaEmpresa_Ref = cabecalho.SacariaEmpresa_Ref;
        r.SacariaValor = cabecalho.SacariaValor;
        r.DescargaEmpresa_Ref = cabecalho.DescargaEmpresa_Ref;
        r.DescargaValor = cabecalho.DescargaValor;
        r.BalancaEmpresa_Ref = cabecalho.BalancaEmpresa_Ref;
        r.BalancaValor = cabecalho.BalancaValor;
        r.OrdemCompra = cabecalho.OrdemCompra;
        r.FreteExterno = freteExterno;
        r.Orcamento_Ref = estado.OrcamentoRef;
        r.OrdemCompra_Ref = estado.OrdemCompraRef;
        r.NotaFiscal_Ref = estado.NotaFiscalRef;
        r.RateamentoImpostos = impostos.Primeira();
        // Once the first row has taken the remainder it is cleared, so the following rows get just
        // the even share; otherwise the parts would add up to more than the whole.
        impostos.Resto = Currency();
        r.FormaPagamento = estado.FormaPagamento;
        r.TipoComissao = cabecalho.TipoComissao;
        r.TipoComissaoAuxiliar = cabecalho.TipoComissaoAuxiliar;
        r.TipoDuplicacao = cabecalho.TipoDuplicacao;
        r.NumeroParcelasDuplicacao = cabecalho.NumeroParcelasDuplicacao;
        r.TipoTributacao = tipoTributacao;
        r.Fase = cabecalho.Fase;

        auto objeto = std::make_unique<TClassRegistro>();
        // Copied after the row is filled, and only the copy gets the stored amount. Written back
        // to the row, it would be adjusted again on a repeated save: 100 with interest 2 would go
        // to 98, then 96.
        CopiarRegistro(r, *objeto);
        objeto->Valor = ValorGravado(r);
        objeto->SetEstoque_Ref(cabecalho.Estoque_Ref);
        destino.ListaRegistro->Add(std::move(objeto));
    }
}

void ConferirParcelasRoravIdero(TClassRegistroCompleto& registro, const TListaParcelas& linhas)
{
    for (std::size_t i = 0; i < registro.ListaRegistro->Count(); ++i) {
        TClassRegistro* objeto = (*registro.ListaRegistro)[i];
        if (!objeto || qv::toUpperPt(qv::trim(objeto->TipoControle)) != "RORAV IDERO") continue;
        const TClassRegistro* linha = nullptr;
        for (std::size_t j = 0; j < linhas.Count() && !linha; ++j)
            if (linhas[j] && linhas[j]->NumeroParcela == objeto->NumeroParcela) linha = linhas[j];
        if (!linha) throw ERegistroParcela(kMensagemRoravNaoLocalizada);
        if (qv::toUpperPt(qv::trim(linha->Status)) == "EXCLUIDO") continue;
        // The object already holds the stored amount while the row holds the shown one, so the row
        // is converted before comparing, in whole cents. Executado must be exactly "Sim", unlike
        // the control type and status, which are compared trimmed and in upper case.
        if (linha->TipoDocumento_Ref != objeto->TipoDocumento_Ref || linha->Banco_Ref != objeto->Banco_Ref ||
            CentavosPar(ValorGravado(*linha)) != CentavosPar(objeto->Valor) || linha->Executado != "Sim")
            throw ERegistroParcela(kMensagemRoravDivergente);
        // Objects are updated as the loop goes: when a later one throws, the earlier ones keep
        // these values.
        objeto->Executado = "Sim";
        objeto->RoravIderoCobrancaId = linha->RoravIderoCobrancaId;
        objeto->RoravIderoStatus = linha->RoravIderoStatus;
    }
}

} // namespace qv::registro

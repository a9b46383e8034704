// The set-up steps of the invoice tab's logic: the invoice row and kind, the issuer and
// recipient, the taxation of every item with the CFOPs, and the computed taxes.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "datetime.h"
#include "uCamposAba.h"
#include "uConfigG.h"
#include "uDmCfop.h"
#include "uDmEmpresaEndereco.h"
#include "uDmMinhaEmpresa.h"
#include "uDmRegistroCompleto.h"
#include "uDadosNF.h"
#include "uDmTransportadora.h"
#include "uDmTributacao.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoioSistema.h"
#include "uItensRegistro.h"
#include "uPasseConsultasLocais.h"
#include "uRegistroNotaFiscal.h"
#include "uServidorStatus.h"

using namespace aba_nf;
using qv::MemTable;
using qv::Value;

// Fills the invoice row returned by TabelaNF and the tab's Estado in stages. ConfigurarNotaFiscal
// opens the row and stores model, series and record kind. ConfigurarEmpresa relies on these to
// fill in the recipient, address, consumer type, purpose and carrier vehicle.
// ConfigurarTributacaoProduto taxes the items, gives each its CFOP and derives the main CFOP,
// series and model from them. ConfigurarValorImpostos then computes the totals. The methods share
// table cursors, so a helper that walks or locates in a table moves the current row for its
// caller.
bool TRegistroNotaFiscal::isNFEmitir() const
{
    // Both the list and the model are wrapped in semicolons so that only whole codes match: "55"
    // is searched as ";55;" and found, while "5" becomes ";5;" and is not.
    return !Estado.ModeloNF.empty() && std::string(";55;65;SE;").find(";" + Estado.ModeloNF + ";") != std::string::npos;
}

// ---------------------------------------------------------------------------------------------
// Invoice row and kind

void TRegistroNotaFiscal::AbrirNotaFiscal()
{
    // An already active table is left as it is, with its current row. Only a table that had to be
    // opened here is emptied and given one new row.
    MemTable& nf = TabelaNF();
    std::string erro;
    if (!nf.active()) {
        try {
            nf.open();
        } catch (const std::exception& e) {
            erro = e.what();
        }
        // Second attempt: open may have thrown or simply left the table inactive, so the table is
        // set up again through RTabela before another try. The second failure text is appended to
        // the first, and both reach the caller in the exception below.
        if (!nf.active()) {
            try {
                registro_.RTabela(4, TDmRegistroCompleto::kTabelaNotaFiscal, true);
                nf.open();
            } catch (const std::exception& e) {
                erro += std::string(" / ") + e.what();
            }
        }
        if (nf.active()) {
            nf.emptyTable();
            nf.append();
        }
    }
    // Last guard, since later steps write to this row. An open that failed without an exception
    // leaves erro empty, hence the message without detail.
    if (!nf.active())
        throw std::runtime_error(erro.empty() ? "Nao foi possivel reabrir o dataset da nota fiscal"
                                              : "Nao foi possivel reabrir o dataset da nota fiscal: " + erro);
}

// The row must be open before anything else here, because the reference fields are read from it
// and the freight, environment and dates are written to it. Blank or unknown record models are
// accepted and treated as a plain sale or purchase.
void TRegistroNotaFiscal::ConfigurarNotaFiscal(const std::string& FTipoRegistro, const std::string& FModeloRegistro,
                                               const std::string& FModeloNotaFiscal, const std::string& FSerieNotaFiscal)
{
    AbrirNotaFiscal();
    MemTable& nf = TabelaNF();
    Estado.ModeloNF = FModeloNotaFiscal;
    CarregarUfEmitente();
    Estado.SerieNF = FSerieNotaFiscal;
    Estado.TipoRegistro = FTipoRegistro;
    Estado.ModeloRegistro = FModeloRegistro;

    const std::string tr = Maiusc(FTipoRegistro), mr = Maiusc(FModeloRegistro);
    // The record model wins over the record type: "DV" gives "Devolução" whether the type is "C"
    // or not. Only a model outside DV, TR and PD falls through to "Venda" for "C" or "Compra" for
    // anything else.
    std::string tipo = mr == "DV" ? "Devolução" : mr == "TR" ? "Transferência" : mr == "PD" ? "Perda de Estoque"
                                                                                          : (tr == "C" ? "Venda" : "Compra");
    Estado.CaptionDataSaida = tr == "C" ? "Data Saída" : "Data Entrada";
    // The list is replaced by this single entry, which is why index 0 is the right selection
    // further down.
    Estado.cbxTipoNotaFiscal.Itens = {tipo};

    // Referenced invoice.
    const std::int64_t referencia = mr == "DV" ? Inteiro(&nf, "Devolucao_Ref") : Inteiro(&nf, "NotaFiscalAntecipada_Ref");
    // Only the leading code of each combo text is compared. A purpose starting with "5" and a
    // credit type starting with "03" show the reference field even when no reference is stored
    // yet; the same purpose with "01" does not.
    const std::string finalidade = Primeiros(Estado.cbxFinalidade.Texto(), 1);
    const std::string credito = Primeiros(Estado.cbxTipoCredito.Texto(), 2);
    const bool creditoReferenciado = finalidade == "5" && (credito == "03" || credito == "04" || credito == "06");
    Estado.NotaFiscalReferenciadaVisivel = mr == "DV" || referencia > 0 || creditoReferenciado;
    Estado.edtNotaFiscalReferenciada.clear();
    // A zero reference skips the lookup and leaves the number blank, as cleared just above.
    if (referencia > 0) {
        try {
            registro_.BuscarNotaFiscalDevolucao("id=" + std::to_string(referencia));
            Estado.edtNotaFiscalReferenciada = Texto(&registro_.TabelaNotaFiscalDevolucao(), "Numero");
        } catch (...) {
            // the referenced invoice's number stays blank; its reference is kept
            TFuncoesApoioSistema::GravarLogFalha("TRegistroNotaFiscal (nota referenciada)");
        }
    }

    Estado.cbxTipoNotaFiscal.Indice = 0;
    PreencherCbxTipoOperacao();

    Editar(nf);
    // Who pays the freight: a record whose installments charge freight means the shop contracts it
    // and bills it on the invoice (issuer's account); otherwise the recipient's.
    if (Estado.cbxFretePorConta.Indice < 0)
        Estado.cbxFretePorConta.Selecionar(FreteDasParcelas() > Currency() ? "0.Emitente" : "1.Destinatário");
    // Written in both cases, so a choice already made in the combo reaches the row as well as the
    // default picked above.
    GravarTexto(nf, "FretePorConta", Estado.cbxFretePorConta.Texto());
    MemTable& emp = DmMinhaEmpresa().Tabela();
    // The environment comes from the first row of the own-company table. With no row there, the
    // invoice keeps the value it has.
    if (emp.active() && !emp.isEmpty()) {
        emp.first();
        GravarTexto(nf, "Ambiente", Texto(&emp, "ambiente_NFe"));
    }
    const TDateTime hoje = qv::today();
    Gravar(nf, "DataCadastro", Value::dateTime(hoje));
    Gravar(nf, "DataSaida", Value::dateTime(hoje));
}

// Sums Frete over every installment and leaves the table's cursor at the end, so callers that need
// the main row must call first() again. A closed or empty table gives a default Currency, which
// ConfigurarNotaFiscal reads as the recipient paying the freight.
Currency TRegistroNotaFiscal::FreteDasParcelas()
{
    Currency frete;
    MemTable& reg = TabelaParcelas();
    if (reg.active())
        for (reg.first(); !reg.eof(); reg.next()) frete = frete + Moeda(&reg, "Frete");
    return frete;
}

// ---------------------------------------------------------------------------------------------
// Issuer and recipient

void TRegistroNotaFiscal::ImportarDadosEmpresaParaNF(std::int32_t fEmpresaRef)
{
    MemTable& nf = TabelaNF();
    Editar(nf);
    // Declared outside the branch because its referencia decides below whether an address is
    // required. Without a recipient it stays at its defaults, and only the status, record data and
    // sums are written.
    TClienteNotaFiscal cliente;
    if (fEmpresaRef > 0) {
        host_->Cliente(fEmpresaRef, cliente);
        GravarTexto(nf, "Cnpj", cliente.Cnpj);
        GravarTexto(nf, "Cpf", cliente.Cpf);
        GravarTexto(nf, "InscEstadual", cliente.InscEstadual);
        GravarTexto(nf, "InscMunicipal", cliente.InscMunicipal);
        GravarTexto(nf, "Simples", cliente.Simples);
        Estado.InscEstadualCliente = cliente.InscEstadual;
        Estado.isForcarDifal = Maiusc(cliente.ForcarDifal) == "SIM";
    }
    GravarTexto(nf, "Status", Estado.ModeloNF == "SS" ? "Importada" : "Pendente");

    // The record's main row (its first installment) and the installments' values, summed as money.
    MemTable& reg = TabelaParcelas();
    // The header fields come from the first installment alone, while the loop below adds up all of
    // them. With no installments the header fields keep their values.
    if (reg.active() && !reg.isEmpty()) {
        reg.first();
        GravarTexto(nf, "TipoRegistro", Texto(&reg, "TipoRegistro"));
        GravarTexto(nf, "ModeloRegistro", Texto(&reg, "ModeloRegistro"));
        GravarInteiro(nf, "Devolucao_Ref", Inteiro(&reg, "Devolucao_Ref"));
        GravarTexto(nf, "Obs", Texto(&reg, "Obs"));
        GravarInteiro(nf, "Transportadora_Ref", Inteiro(&reg, "Transportadora_Ref"));
    }
    // Each total is the sum of its own column: two installments with Valor 50 and 30 give a
    // ValorTotal of 80, with Frete, Despesa and Desconto kept apart.
    Currency frete, despesa, desconto, valor;
    if (reg.active())
        for (reg.first(); !reg.eof(); reg.next()) {
            frete = frete + Moeda(&reg, "Frete");
            despesa = despesa + Moeda(&reg, "Despesa");
            desconto = desconto + Moeda(&reg, "Desconto");
            valor = valor + Moeda(&reg, "Valor");
        }
    GravarMoeda(nf, "Frete", frete);
    GravarMoeda(nf, "Despesa", despesa);
    GravarMoeda(nf, "Desconto", desconto);
    GravarMoeda(nf, "ValorTotal", valor);

    // The address is mandatory once the host has returned a registered recipient; in that case a
    // missing address stops the set-up with an exception.
    if (cliente.referencia > 0 && fEmpresaRef > 0) {
        MemTable& end = DmEmpresaEndereco().Tabela();
        // The filter uses the Empresa_Ref already in the invoice row, not the parameter.
        // ConfigurarEmpresa therefore writes that field before calling this method; in the reverse
        // order the previous recipient's addresses would be read.
        auto ler = [&] { DmEmpresaEndereco().Buscar("codEmpresa=" + std::to_string(Inteiro(&nf, "Empresa_Ref"))); };
        auto localizar = [&] {
            if (!end.active() || end.isEmpty()) return false;
            // The "Principal" address is preferred; failing that, any address of the recipient is
            // accepted.
            if (end.locate(std::vector<std::string>{"Empresa_Ref", "Tipo"},
                           std::vector<Value>{Value::integer(fEmpresaRef), Value::text("Principal")}, {true, false}))
                return true;
            return end.locate("Empresa_Ref", Value::integer(fEmpresaRef));
        };
        // Read for each invoice: an address corrected since the last one (its CEP, its municipality
        // code) goes into this one.
        ler();
        localizar();
        // The result of localizar is not used. What counts is the row under the cursor, which must
        // have a reference and belong to this recipient, so another company's address is never
        // copied.
        if (end.active() && !end.isEmpty() && Inteiro(&end, "Referencia") > 0 && Inteiro(&end, "Empresa_Ref") == fEmpresaRef) {
            GravarTexto(nf, "Logradouro", Texto(&end, "Logradouro"));
            GravarTexto(nf, "EndNumero", Texto(&end, "Numero"));
            for (const char* c : {"Complemento", "Bairro", "Cidade", "Cod_Munic", "Estado", "Cod_Uf", "Cep", "Telefone", "email"})
                GravarTexto(nf, c, Texto(&end, c));
            if (Estado.ModeloNF != "65") Estado.vUFEmpresaEmissor = Maiusc(Aparar(Texto(&end, "Estado")));
        } else {
            throw std::runtime_error("Endereco do destinatario nao localizado para a empresa " + std::to_string(fEmpresaRef));
        }
    }

    // Runs on the row's TipoRegistro and ModeloRegistro, copied above from the first installment,
    // so it must stay after that copy.
    if (Maiusc(Texto(&nf, "TipoRegistro")) == "C" && Maiusc(Texto(&nf, "ModeloRegistro")) == "IT") {
        // The configuration may be null. The payment line is then still added, because it is on
        // unless switched off, while the order number line is not, because it must be switched on.
        // Searching for each label first keeps a repeated set-up from adding the line twice.
        const TConfigG* cfg = GetConfig();
        if (host_->RetornoObs().find("Forma de Pagamento: ") == std::string::npos && Estado.ModeloNF != "65" &&
            !(cfg && cfg->NaoPreencherFormaPagamentoOBS))
            host_->SetObs("Forma de Pagamento: " + host_->ResumoParcelas());
        if (host_->RetornoObs().find("Numero Pedido: ") == std::string::npos && cfg && cfg->PreencherNumeroPedidoOBS &&
            host_->RetornoReferencia() > 0)
            host_->SetObs("Numero Pedido: " + std::to_string(host_->RetornoReferencia()));
    }
}

// Looks at the first installment only, and moves the cursor there. The record must be of type "C"
// and come from "VENDA" or "PDV"; a closed or empty table counts as not a counter sale.
bool TRegistroNotaFiscal::VendaNoBalcao()
{
    MemTable& reg = TabelaParcelas();
    if (!reg.active() || reg.isEmpty()) return false;
    reg.first();
    if (Maiusc(Aparar(Texto(&reg, "TipoRegistro"))) != "C") return false;
    const std::string origem = Maiusc(Aparar(Texto(&reg, "Origem")));
    return origem == "VENDA" || origem == "PDV";
}

// Applies a recipient and a carrier to the open invoice row. A reference below 1 means an invoice
// without a recipient, which is handled as a final consumer present in the issuer's own state.
void TRegistroNotaFiscal::ConfigurarEmpresa(std::int32_t FEmpresaRef, std::int32_t FTransportadoraRef)
{
    CarregarUfEmitente();
    MemTable& nf = TabelaNF();
    // Saved now because the defaults written near the end overwrite these three fields; the saved
    // texts are then put back if the combos accept them.
    const std::string finalidade = Texto(&nf, "Finalidade"), debito = Texto(&nf, "TipoDebito"),
                      credito = Texto(&nf, "TipoCredito");

    if (FEmpresaRef < 1) {
        Editar(nf);
        GravarInteiro(nf, "Empresa_Ref", FEmpresaRef);
        GravarTexto(nf, "Empresa_Desc", "");
        // Everything remembered from an earlier recipient is cleared, so that its registration
        // number, forced DIFAL flag and hand-picked consumer type do not carry over.
        Estado.TipoConsumidorEscolhidoPara.reset();
        Estado.InscEstadualCliente.clear();
        Estado.isForcarDifal = false;
        // The flag is down while the code itself changes the combos and goes up again once both
        // values are in the row.
        Estado.PresencaHandlerLigado = false;
        Estado.cbxTipoConsumidor.Selecionar("1 - Consumidor Final");
        Estado.cbxPresencaConsumidor.Selecionar("1 - Operação presencial");
        GravarTexto(nf, "TipoConsumidor", Estado.cbxTipoConsumidor.Texto());
        GravarTexto(nf, "PresencaConsumidor", Estado.cbxPresencaConsumidor.Texto());
        Estado.PresencaHandlerLigado = true;
        Estado.vUFEmpresaEmissor = Estado.vUFEmpresaEmitente;
        Estado.vidEmpresa = FEmpresaRef;
        ImportarDadosEmpresaParaNF(FEmpresaRef);
        PreencherCbxCfop();
    } else {
        TClienteNotaFiscal cliente;
        host_->Cliente(FEmpresaRef, cliente);
        Editar(nf);
        // Must precede ImportarDadosEmpresaParaNF, which builds its address filter from this
        // field.
        GravarInteiro(nf, "Empresa_Ref", FEmpresaRef);
        GravarTexto(nf, "Empresa_Desc", cliente.RazaoSocial);
        Estado.vidEmpresa = FEmpresaRef;
        ImportarDadosEmpresaParaNF(FEmpresaRef);
        // Reads the Estado field that the import has just filled, so it has to follow it. Model 65
        // takes the issuer's state instead, whatever the recipient's address says.
        Estado.vUFEmpresaEmissor = Estado.ModeloNF == "65" ? Estado.vUFEmpresaEmitente : Maiusc(Aparar(Texto(&nf, "Estado")));
        // Only the length is checked: a blank state or a full name such as "Parana" stops the
        // set-up, while any two characters pass.
        if (Estado.vUFEmpresaEmissor.size() != 2)
            throw std::runtime_error("UF do destinatario ausente ou invalida para a empresa " + std::to_string(FEmpresaRef));
        TFuncoesApoioSistema::GravarLogLocal("NFe.ConfigurarEmpresa: empresa=" + std::to_string(FEmpresaRef) + "; modelo=" +
                                           Estado.ModeloNF + "; UFEmitente=" + Estado.vUFEmpresaEmitente +
                                           "; UFDestinatario=" + Estado.vUFEmpresaEmissor);
        Estado.InscEstadualCliente = cliente.InscEstadual;
        const std::string ie = Estado.InscEstadualCliente;
        TComboAba& consumidor = Estado.cbxTipoConsumidor;
        // The type the user picked on the tab for this recipient is the one issued; otherwise it
        // follows the recipient alone (never the previous invoice's): a contributor is "0 -
        // Normal", anyone else a final consumer, unless its own registration says which.
        const bool escolhidoNaAba = Estado.ModeloNF != "65" && consumidor.Indice >= 0 &&
                                    Estado.TipoConsumidorEscolhidoPara == std::optional<std::int32_t>(FEmpresaRef);
        // Applied in rising priority. A registration number such as "123" first selects "0 -
        // Normal"; a recipient whose own TipoConsumidor starts with "1" then turns that into "1 -
        // Consumidor Final". The words "Isento" and "Não Contribuinte" are matched exactly,
        // including case and accents.
        if (!escolhidoNaAba) {
            Estado.TipoConsumidorEscolhidoPara.reset();
            if (ie != "Isento" && ie != "Não Contribuinte" && !Aparar(ie).empty() && Estado.ModeloNF != "65")
                consumidor.Selecionar("0 - Normal");
            else
                consumidor.Selecionar("1 - Consumidor Final");
            if (Estado.ModeloNF != "65") {
                const std::string c = Primeiros(cliente.TipoConsumidor, 1);
                if (c == "0") consumidor.Selecionar("0 - Normal");
                else if (c == "1") consumidor.Selecionar("1 - Consumidor Final");
            }
        }
        Estado.isForcarDifal = Maiusc(cliente.ForcarDifal) == "SIM";
        Estado.PresencaHandlerLigado = false;
        TComboAba& presenca = Estado.cbxPresencaConsumidor;
        const std::string p = Primeiros(cliente.PresencaConsumidor, 1);
        bool escolhida = false;
        // Only the first character of the registration counts, and it must be in this list and
        // also begin an item of the combo. Anything else, blank included, falls to "0 - Não se
        // aplica".
        if (!p.empty() && std::string("0123459").find(p) != std::string::npos)
            for (const std::string& item : presenca.Itens)
                if (Primeiros(item, 1) == p) escolhida = presenca.Selecionar(item);
        if (!escolhida) presenca.Selecionar("0 - Não se aplica");
        // A sale made at the counter (the counter checkout, the point of sale) had its buyer in
        // the shop, whatever the customer's registration says of its other purchases.
        if (VendaNoBalcao() && p != "1" && p != "5") presenca.Selecionar("1 - Operação presencial");
        // Comes after all the other rules so that model 65 ends as a final consumer present in the
        // shop, whatever was chosen above.
        if (Estado.ModeloNF == "65") {
            consumidor.Selecionar("1 - Consumidor Final");
            presenca.Selecionar("1 - Operação presencial");
        }
        consumidor.SelecionarPrimeiroSemSelecao();
        presenca.SelecionarPrimeiroSemSelecao();
        GravarTexto(nf, "TipoConsumidor", consumidor.Texto());
        GravarTexto(nf, "PresencaConsumidor", presenca.Texto());
        Estado.PresencaHandlerLigado = true;
        // Only the first letter is tested, in either case: "Sim" and "s" both retain, while a
        // blank or any other text means "Não".
        const bool reterIss = Primeiros(Maiusc(cliente.ReterIss), 1) == "S";
        Estado.cbxReterIss.Selecionar(reterIss ? "Sim" : "Não");
        GravarTexto(nf, "ReterIss", reterIss ? "Sim" : "Não");
        const bool reterPis = Primeiros(Maiusc(cliente.ReterPisCofins), 1) == "S";
        Estado.cbxReterPisCofins.Selecionar(reterPis ? "Sim" : "Não");
        GravarTexto(nf, "ReterPisCofins", reterPis ? "Sim" : "Não");
        PreencherCbxCfop();
    }

    // Carrier: the first vehicle becomes the invoice's vehicle.
    if (FTransportadoraRef > 0) {
        try {
            dmTransportadora_->Buscar("id=" + std::to_string(FTransportadoraRef));
            dmTransportadoraVeiculo_->Buscar("codTransp=" + std::to_string(FTransportadoraRef));
            MemTable& v = dmTransportadoraVeiculo_->Tabela();
            // A carrier without vehicles leaves Veiculo_Ref as it was. Only ERestConsulta is
            // absorbed here; any other exception still stops the set-up.
            if (v.active() && !v.isEmpty()) {
                v.first();
                GravarInteiro(nf, "Veiculo_Ref", Inteiro(&v, "Referencia"));
            }
        } catch (const ERestConsulta&) {
            // the read showed its message; the invoice goes without the carrier's vehicle
            TFuncoesApoioSistema::GravarLogFalha("TRegistroNotaFiscal (veículo da transportadora)");
        }
    }

    PreencherCbxTipoOperacao();

    const std::int64_t complementoRef = Inteiro(&nf, "Complemento_Ref");
    // A complement reference takes precedence over the record model: a "DV" record with
    // Complemento_Ref 10 becomes "2 - Complementar", and only without one does it become "4 -
    // Devolução".
    Estado.cbxFinalidade.Selecionar(complementoRef < 1 ? (Maiusc(Texto(&nf, "ModeloRegistro")) == "DV" ? "4 - Devolução" : "1 - Normal")
                                                       : "2 - Complementar");
    GravarTexto(nf, "Finalidade", Estado.cbxFinalidade.Texto());
    Estado.cbxTipoDebito.Selecionar("Nenhum");
    Estado.cbxTipoCredito.Selecionar("Nenhum");
    GravarTexto(nf, "TipoDebito", "Nenhum");
    GravarTexto(nf, "TipoCredito", "Nenhum");

    // Each change handler runs only when the saved text is not blank and the combo accepted it, so
    // a text no longer on the list leaves the default set above.
    if (!Aparar(finalidade).empty() && Estado.cbxFinalidade.Selecionar(finalidade)) cbxFinalidadeChangeTracking();
    if (!Aparar(debito).empty() && Estado.cbxTipoDebito.Selecionar(debito)) cbxTipoDebitoChangeTracking();
    if (!Aparar(credito).empty() && Estado.cbxTipoCredito.Selecionar(credito)) cbxTipoCreditoChangeTracking();

    // Placed last so that a stock loss overrides the restored purpose and debit type. Both combos
    // are set before either handler runs.
    if (Maiusc(Estado.ModeloRegistro) == "PD") {
        Estado.cbxFinalidade.Selecionar("6 - Débito");
        Estado.cbxTipoDebito.Selecionar("07 - Perda Em Estoque");
        cbxFinalidadeChangeTracking();
        cbxTipoDebitoChangeTracking();
    }
}

// ---------------------------------------------------------------------------------------------
// Item taxation, CFOPs, series and number

bool TRegistroNotaFiscal::LocalizarCfop(qv::MemTable& tabela, const std::string& cfopTexto)
{
    // On success the table's cursor stays on the matching row, and callers read the CFOP's fields
    // from there. A false result gives no usable row: after a full scan the cursor is at the end.
    const std::string cfop = Aparar(cfopTexto);
    if (!tabela.active() || tabela.isEmpty() || cfop.empty()) return false;
    // A blank wanted value matches everything. A blank registered value matches only if exigeValor
    // is false: with series "1" wanted, a row without a series passes for the exact code but not
    // for a variant.
    auto combina = [&](const std::string& valor, const std::string& desejado, bool exigeValor) {
        if (Aparar(desejado).empty()) return true;
        if (Aparar(valor).empty()) return !exigeValor;
        return IgualSemCaixa(Aparar(valor), Aparar(desejado));
    };
    if (tabela.locate("Codigo", Value::text(cfop)) && combina(CampoCfop("Serie"), Estado.SerieNF, false) &&
        combina(CampoCfop("Modelo"), Estado.ModeloNF, false))
        return true;
    for (tabela.first(); !tabela.eof(); tabela.next()) {
        // The same code registered once per series and model (an NF-e's 5.102 and an NFC-e's),
        // or a variant of it ("5.102-1").
        const std::string codigo = Aparar(Texto(&tabela, "Codigo"));
        // For "5.102", the code "5.102-1" qualifies because a hyphen follows the full prefix,
        // whereas "5.1021" does not. A variant must also state its series and model, since !mesmo
        // is passed as exigeValor below.
        const bool mesmo = codigo == cfop;
        if (!mesmo && (codigo.size() <= cfop.size() || codigo.compare(0, cfop.size(), cfop) != 0 || codigo[cfop.size()] != '-'))
            continue;
        if (!combina(CampoCfop("Serie"), Estado.SerieNF, !mesmo)) continue;
        if (!combina(CampoCfop("Modelo"), Estado.ModeloNF, !mesmo)) continue;
        // In this scan a row without a status counts as active; any other status than "Ativo" is
        // passed over.
        const std::string status = Aparar(Texto(&tabela, "Status"));
        if (!status.empty() && !IgualSemCaixa(status, "Ativo")) continue;
        return true;
    }
    return false;
}

void TRegistroNotaFiscal::ConfigurarTributacaoProduto()
{
    if (!baseLocal_) AtualizarCadastrosFiscais();
    else AbrirCadastrosLocais();
    MemTable& nf = TabelaNF();
    // Values already in Estado win; the invoice row and then the tab's edit field are consulted
    // only when they are empty. This must be settled before the CFOP lookups, which filter by
    // series and model.
    if (Estado.SerieNF.empty()) {
        if (nf.active() && nf.fieldIndex("Serie") >= 0) Estado.SerieNF = Texto(&nf, "Serie");
        if (Estado.SerieNF.empty()) Estado.SerieNF = Aparar(Estado.edtSerie);
    }
    if (Estado.ModeloNF.empty()) {
        if (nf.active() && nf.fieldIndex("Modelo") >= 0) Estado.ModeloNF = Texto(&nf, "Modelo");
        if (Estado.ModeloNF.empty()) Estado.ModeloNF = Aparar(Estado.edtModelo);
    }
    // Model SS leaves here, so its items get no taxation or CFOP from this method and the row's
    // series and number stay as they are.
    if (IgualSemCaixa(Estado.ModeloNF, "SS")) {
        AjustarCfopPrincipal();
        return;
    }
    PreencherCbxCfop();
    MemTable& itens = TabelaItens();
    if (!itens.active()) throw std::runtime_error("Dataset de itens nao esta aberto para calcular a tributacao.");

    // Names the step in progress. The catch at the end puts it in front of the error, for example
    // "ConfigurarTributacaoProduto [definir CFOP do item 12]: ...".
    std::string passo = "posicionar itens para calculo";
    // The tab's index is set aside for this pass and given back however it ends.
    struct Restaurar {
        // Holds the tab by reference and owns the old index during the pass. The destructor puts
        // both members back on a normal return as well as on an exception.
        TRegistroNotaFiscal& aba;
        std::unique_ptr<std::map<std::string, std::int64_t>> indice;
        const qv::MemTable* indexado;
        ~Restaurar()
        {
            aba.FIndiceTributacaoItem = std::move(indice);
            aba.FDatasetTributacaoIndexado = indexado;
        }
    } restaurar{*this, std::move(FIndiceTributacaoItem), FDatasetTributacaoIndexado};
    // Declared after restaurar, so it is destroyed first and the old index returns only once this
    // object has ended.
    TPasseConsultasLocais passe(*this);
    FDatasetTributacaoIndexado = nullptr;
    // The old index was moved out above, leaving the pointer null. Model 55 gets an empty map for
    // this pass; other models work without one.
    if (Estado.ModeloNF == "55") FIndiceTributacaoItem = std::make_unique<std::map<std::string, std::int64_t>>();

    try {
        // A vector rather than a map, because it keeps the CFOPs in the order they were met, which
        // the tie rule below depends on.
        std::vector<std::pair<std::string, int>> contagem;
        MemTable& cfops = TabelaCfop();
        std::vector<std::int64_t> produtos;
        // A first walk gathers the products so that they are handed over in one call before the
        // taxation loop. A product on two items appears twice in the list.
        for (itens.first(); !itens.eof(); itens.next())
            if (Numero(&itens, "Quantidade") > 0) produtos.push_back(Inteiro(&itens, "Produto_Ref"));
        LerProdutosDoPasse(produtos);
        for (itens.first(); !itens.eof(); itens.next()) {
            // Items with a zero or negative quantity are neither taxed nor counted towards the
            // main CFOP.
            if (Numero(&itens, "Quantidade") <= 0) continue;
            const std::string produto = Texto(&itens, "Produto_Ref");
            passo = "conferir a quantidade do item " + produto;
            if (!qv::registro::QuantidadeCabeNaNota(Numero(&itens, "Quantidade")))
                throw std::runtime_error("Item " + std::to_string(itens.recNo()) + " (" + Texto(&itens, "Produto_Desc") +
                                         "): " + qv::registro::RecusaQuantidadeNota(Numero(&itens, "Quantidade")));
            passo = "tributacao base do item " + produto;
            // The order matters: base taxation with no forced references, then the item's CFOP,
            // and only then a second taxation if that CFOP names its own rules.
            AjustarDadosTributariosItem(0, 0);
            passo = "definir CFOP do item " + produto;
            AJustarCfopItem();
            const std::string operacao = Texto(&itens, "Operacao");
            passo = "consultar tributacao forcada do CFOP " + operacao;
            if (cfops.active() && LocalizarCfop(cfops, operacao)) {
                const std::int64_t trib = Inteiro(&cfops, "Tributacao_Ref"), ibs = Inteiro(&cfops, "TributacaoIbs_Ref");
                // One reference is enough. The other may be 0, the same value the base call passes
                // for no forced rule.
                if (trib >= 1 || ibs >= 1) {
                    passo = "aplicar tributacao forcada do CFOP " + operacao;
                    AjustarDadosTributariosItem(static_cast<std::int32_t>(trib), static_cast<std::int32_t>(ibs));
                }
            }
            Postar(itens);
            // Read again after the possible second taxation, so the count uses the CFOP the item
            // finally holds.
            const std::string cfop = Aparar(Texto(&itens, "Operacao"));
            if (!cfop.empty()) {
                auto it = std::find_if(contagem.begin(), contagem.end(), [&](const auto& p) { return p.first == cfop; });
                if (it == contagem.end()) contagem.emplace_back(cfop, 1);
                else ++it->second;
            }
        }

        // Main CFOP by majority; a tie keeps the CFOP met first.
        std::string principal;
        int maior = 0;
        // The comparison is strict, so a later CFOP must have more items to win: with 5.102 on two
        // items and 6.102 on two, the one met first remains.
        for (const auto& [cfop, n] : contagem)
            if (principal.empty() || n > maior) principal = cfop, maior = n;
        for (std::size_t i = 0; i < Estado.cbxCfopDescricao.Itens.size(); ++i)
            if (!principal.empty() && Primeiros(Estado.cbxCfopDescricao.Itens[i], 5) == Primeiros(principal, 5)) {
                Estado.cbxCfopDescricao.SelecionarIndice(static_cast<int>(i));
                break;
            }

        passo = "definir CFOP principal";
        // Also reached when no item has a positive quantity, since nothing was counted then.
        if (principal.empty()) throw std::runtime_error("Nenhum CFOP foi calculado para os itens da nota.");
        if (!dmCfop_) throw std::runtime_error("Cadastro de CFOP nao foi inicializado.");
        if (!cfops.active() || cfops.isEmpty()) throw std::runtime_error("Tabela local de CFOP nao esta carregada.");
        // The item loop left the cursor on whichever CFOP it looked up last, so the main one must
        // be located again before its fields are copied to the invoice.
        if (!LocalizarCfop(cfops, principal))
            throw std::runtime_error("CFOP principal " + Aparar(principal) + " nao localizado para a serie " +
                                     Aparar(Estado.SerieNF) + " e modelo " + Aparar(Estado.ModeloNF) + " na base local.");
        GravarInteiro(nf, "Cfop_Ref", Inteiro(&cfops, "Referencia"));
        GravarTexto(nf, "Cfop_Desc", Texto(&cfops, "Descricao"));
        Estado.HintCfop = Texto(&cfops, "Descricao");
        Estado.IsIncluirDespesaIcms = IncluirDespesaNaBaseIcms(Texto(&cfops, "IncluirDespesaIcms"));

        std::string serie = Aparar(Estado.SerieNF);
        if (serie.empty()) serie = Aparar(CampoCfop("Serie"));
        std::string modelo = Aparar(Estado.ModeloNF);
        if (modelo.empty()) modelo = Aparar(CampoCfop("Modelo"));
        const std::int64_t smnRef = Inteiro(&cfops, "SerieModelo_Ref");
        // Model 55 takes its series from PrepararSerieNFe55, replacing the one worked out above.
        // For other models the number is set here, and only if the located row is the one
        // referenced and its series and model are blank or equal: a Numeracao_NF of 120 gives
        // Numero 121. Otherwise Numero is left alone.
        if (modelo == "55") {
            serie = PrepararSerieNFe55(static_cast<std::int32_t>(smnRef));
        } else if (smnRef > 0 && LocalizarSerieModeloCfop(cfops)) {
            MemTable& smn = DmCfopSMN().Tabela();
            const std::string s = Aparar(Texto(&smn, "Serie")), m = Aparar(Texto(&smn, "Modelo"));
            if (Inteiro(&smn, "Referencia") == smnRef && (s.empty() || IgualSemCaixa(s, serie)) &&
                (m.empty() || IgualSemCaixa(m, modelo)))
                GravarInteiro(nf, "Numero", Inteiro(&smn, "Numeracao_NF") + 1);
        }
        if (serie.empty()) throw std::runtime_error("Serie da NFe/NFCe nao encontrada para o CFOP " + principal + ".");
        if (modelo.empty()) throw std::runtime_error("Modelo da NFe/NFCe nao encontrado para o CFOP " + principal + ".");
        GravarTexto(nf, "Serie", serie);
        GravarTexto(nf, "Modelo", modelo);
        AjustarCfopPrincipal();
    } catch (const std::exception& e) {
        throw std::runtime_error("ConfigurarTributacaoProduto [" + passo + "]: " + e.what());
    }
}

void TRegistroNotaFiscal::ConfigurarValorImpostos()
{
    // MontarNotaFiscalCalculo receives false for model SS and true for all others. The invoice
    // object it returns feeds the totals, the ICMS sharing is calculated after them, and the flag
    // goes up only once all three steps have finished without an exception.
    TNotaFiscalClass& nota = MontarNotaFiscalCalculo(Estado.ModeloNF != "SS");
    AtualizarTotaisNota(&nota);
    CalcularPartilhaIcms();
    Estado.ReterHandlersLigados = true;
}

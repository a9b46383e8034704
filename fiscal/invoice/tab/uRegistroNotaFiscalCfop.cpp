// CFOP list, operation types, the item and main CFOP, the NF-e series, and the combos' change
// handlers of the invoice tab's logic.
#include <stdexcept>

#include "uCamposAba.h"
#include "uConfigG.h"
#include "uDmCfop.h"
#include "uDmEmpresaEndereco.h"
#include "uDmRegistroCompleto.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoioSistema.h"
#include "uRegistroNotaFiscal.h"
#include "uServidorStatus.h"

using namespace aba_nf;
using qv::MemTable;
using qv::Value;

namespace {

// Each code ends with ";" because isCfopCompativel searches for the row's model plus ";". A new
// model must be added with its separator, or it will not be found.
const char* const kModelosServico = "06;07;08;09;10;11;21;22;26;27;28;29;57;66;67;SE;";

bool Contem(const std::string& texto, const std::string& parte) { return texto.find(parte) != std::string::npos; }

// Every known type starts with "000 - Normal" and adds its own entries; an unknown type gives an
// empty list. The three digits must stay at the front of each text: AJustarCfopItem passes them on
// as the operation code and ReferenciadaVisivel compares them with "025".
std::vector<std::string> OperacoesDoTipo(const std::string& tipo, const std::string& tipoRegistroNF)
{
    std::vector<std::string> v{"000 - Normal"};
    const std::string saida = "001 - Outra saída de mercadoria ou serviço não especificado";
    if (tipo == "Venda") {
        v.insert(v.end(), {saida, "005 - Remetida em Consignação Mercantil", "008 - ST Retida anteriormente",
                           "022 - Forçar Venda Não Contribuinte(5.107,5.108,6.107,6.108)",
                           "024 - Lançamento efetuado a título de simples faturamento decorrente de venda para entrega futura",
                           "025 - Entrega efetiva de venda para entrega futura"});
    } else if (tipo == "Compra") {
        v.insert(v.end(), {"018 - Outra entrada de mercadoria ou serviço não especificado",
                           "020 - Aquisição de serviço tributado pelo issqn"});
    } else if (tipo == "Devolução") {
        // For a return, register type "D" leaves "000 - Normal" as the only choice.
        if (tipoRegistroNF != "D") v.push_back(saida);
    } else if (tipo == "Perda de Estoque") {
        v.push_back("017 - Lançamento efetuado a título de baixa de estoque decorrente de perda, roubo ou deterioração");
    } else if (tipo == "Transferência") {
        // "C" gets the outgoing operations; any other register type, a blank one included, gets
        // the incoming ones.
        if (tipoRegistroNF == "C")
            v.insert(v.end(), {saida, "003 - Remessa de vasilhame ou sacaria",
                               "004 - Remessa de mercadoria em consignação mercantil ou industrial",
                               "007 - Remessa de bem por conta de contrato de comodato",
                               "009 - Retorno de mercadoria ou bem recebido para conserto ou reparo",
                               "011 - Remessa em bonificação, doação ou brinde",
                               "012 - Industrialização efetuada para outra empresa",
                               "013 - Retorno de mercadoria utilizada na industrialização por encomenda",
                               "014 - Retorno de mercadoria recebida para industrialização e não aplicada no referido processo",
                               "016 - Remessa para industrialização por encomenda",
                               "017 - Lançamento efetuado a título de baixa de estoque decorrente de perda, roubo ou deterioração",
                               "021 - Remessa de mercadoria ou bem para conserto ou reparo",
                               "023 - Remessa de mercadoria ou bem para demonstração",
                               "026 - Retorno de bem recebido por conta de contrato de comodato"});
        else
            v.insert(v.end(), {"002 - Entrada de bonificação, doação ou brinde", "006 - Entrada de amostra grátis",
                               "010 - Retorno de bem remetido por conta de contrato de comodato",
                               "015 - Industrialização efetuada por outra empresa",
                               "019 - Entrada de mercadoria ou bem recebido para conserto ou reparo",
                               "027 - Transferência para comercialização em operação com mercadoria sujeita ao regime de "
                               "substituição tributária"});
    } else {
        // Removes the "000 - Normal" put in at the start too, so PreencherCbxTipoOperacao ends
        // with no selection.
        v.clear();
    }
    return v;
}

}  // namespace

std::string TRegistroNotaFiscal::TextoCampo(const qv::MemTable* tabela, const std::string& coluna)
{
    return Texto(tabela, coluna);
}

std::int64_t TRegistroNotaFiscal::InteiroCampo(const qv::MemTable* tabela, const std::string& coluna)
{
    return Inteiro(tabela, coluna);
}

// Looks for the series of the current CFOP row in three places: the rows already loaded, the
// query, and then the local mirror when baseLocal_ is set. On success the series table's cursor
// stays on the row found, and CampoCfop reads its value from there.
bool TRegistroNotaFiscal::LocalizarSerieModeloCfop(qv::MemTable& cfop)
{
    const std::int64_t ref = Inteiro(&cfop, "SerieModelo_Ref");
    if (ref <= 0) return false;
    TDmCfopSMN& smn = DmCfopSMN();
    MemTable& t = smn.Tabela();
    // isCfopCompativel reaches this point for row after row of the CFOP table, so a series already
    // loaded is reused without another query.
    if (t.active() && !t.isEmpty() && t.locate("Referencia", Value::integer(ref))) return true;
    try {
        smn.BuscarSMN("id=" + std::to_string(ref) + "&NaoApresentaMensagemErro=S");
    } catch (...) {
        // said below: a series that was not read is looked up in the local base or not found
        TFuncoesApoioSistema::GravarLogFalha("TRegistroNotaFiscal.LocalizarSerieModeloCfop");
    }
    // The mirror is used only when the query left the table closed or empty. Rows that came back
    // without this reference do not trigger it, and the final locate then returns false.
    if (baseLocal_ && (!t.active() || t.isEmpty())) {
        t.close();
        CarregarDoEspelho(smn, TDmCfopSMN::kTabela, t);
    }
    return t.active() && !t.isEmpty() && t.locate("Referencia", Value::integer(ref));
}

// The CFOP row's own value wins. Only a blank Serie, Modelo or Numeracao_NF is taken from the
// linked series row; any other column, such as Status, comes back blank if it is blank. If the
// series cannot be located, the result stays blank as well.
std::string TRegistroNotaFiscal::CampoCfop(const std::string& coluna)
{
    MemTable& cfop = TabelaCfop();
    std::string v = Texto(&cfop, coluna);
    if (Aparar(v).empty() &&
        (IgualSemCaixa(coluna, "Serie") || IgualSemCaixa(coluna, "Modelo") || IgualSemCaixa(coluna, "Numeracao_NF")) &&
        LocalizarSerieModeloCfop(cfop))
        v = Texto(&DmCfopSMN().Tabela(), coluna);
    return v;
}

// Judges the row the CFOP table is currently on, so the caller must position the cursor first. The
// row has to pass every test: note type, model, series and active status. The later tests may load
// the series through CampoCfop, which is why the type test, needing only the row itself, comes
// first.
bool TRegistroNotaFiscal::isCfopCompativel()
{
    TComboAba& tipo = Estado.cbxTipoNotaFiscal;
    if (tipo.Vazio()) return false;
    // An index outside the list falls back to the first note type, so the filter works before a
    // choice is made.
    const std::string entrada = tipo.Indice >= 0 && tipo.Indice < static_cast<int>(tipo.Itens.size()) ? tipo.Texto() : tipo.Itens.front();
    MemTable& cfop = TabelaCfop();
    const std::string tipos = Aparar(Texto(&cfop, "TipoNotaFiscal"));
    // A blank TipoNotaFiscal accepts any type. Otherwise the column holds types closed by ";", so
    // "Venda" is searched as "Venda;". CFOP 5.927 is accepted for "Perda de Estoque" even when its
    // row does not list that type.
    const bool tipoOk = tipos.empty() || Contem(tipos, entrada + ";") ||
                        (IgualSemCaixa(entrada, "Perda de Estoque") && Texto(&cfop, "Codigo") == "5.927");
    if (!tipoOk) return false;
    const std::string modelo = CampoCfop("Modelo");
    bool modeloOk = IgualSemCaixa(modelo, Estado.ModeloNF);
    // An "SS" note accepts any model in the service list: a row with model "57" fails the direct
    // comparison but passes here because "57;" is found.
    if (!modeloOk && Estado.ModeloNF == "SS") modeloOk = Contem(kModelosServico, modelo + ";");
    if (!modeloOk) return false;
    // With no series on the screen this test is skipped, and rows of any series remain.
    if (!Estado.SerieNF.empty() && !IgualSemCaixa(Estado.SerieNF, CampoCfop("Serie"))) return false;
    return Maiusc(CampoCfop("Status")) == "ATIVO";
}

// Sets the freight combo first, then rebuilds the CFOP list from the compatible rows. The freight
// part runs even when no CFOP is loaded. The walk leaves the CFOP cursor past the last row, so
// code that needs a given row afterwards must locate it again.
void TRegistroNotaFiscal::PreencherCbxCfop()
{
    MemTable& nf = TabelaNF();
    const bool presencial = Presencial(Estado.cbxPresencaConsumidor.Texto());
    const bool outroEstado = Maiusc(Texto(&nf, "Estado")) != Maiusc(Estado.vUFEmpresaEmitente);
    if (outroEstado && presencial && Estado.cbxTipoNotaFiscal.Texto() == "Venda") {
        // The freight option is chosen by its position, so reordering that combo's items changes
        // what is forced here. The combo stays locked until a later call finds the conditions no
        // longer met.
        Estado.cbxFretePorConta.SelecionarIndice(5);
        Estado.cbxFretePorConta.Habilitado = false;
    } else {
        Estado.cbxFretePorConta.Habilitado = true;
    }
    MemTable& cfop = TabelaCfop();
    // Returns before the combo is cleared, so a CFOP table that is closed or empty leaves the
    // previous list and selection in place.
    if (!cfop.active() || cfop.isEmpty()) return;

    TComboAba& combo = Estado.cbxCfopDescricao;
    combo.Limpar();
    // Despite its name, this is the other party's state: ContextoCfop passes the same field as the
    // recipient's.
    const std::string emissor = Estado.vUFEmpresaEmissor;
    const bool mesmoEstadoOuPresencial = Estado.vUFEmpresaEmitente == emissor || presencial;
    const bool entrada = Maiusc(Texto(&nf, "TipoRegistro")) == "D";
    for (cfop.first(); !cfop.eof(); cfop.next()) {
        if (!isCfopCompativel()) continue;
        const std::string codigo = Texto(&cfop, "Codigo");
        const std::string primeiro = Primeiros(codigo, 1);
        bool entra = true;
        // The first digit must suit the direction and the states. For an outgoing note from SP to
        // RJ, 6.102 stays and 5.102 is dropped; if the consumer is present, the reverse happens.
        // With the other party's state unknown, no row is dropped by digit.
        if (!emissor.empty()) {
            if (!entrada)
                entra = mesmoEstadoOuPresencial ? primeiro == "5" : (primeiro == "6" || primeiro == "7");
            else
                entra = mesmoEstadoOuPresencial ? primeiro == "1" : (primeiro == "2" || primeiro == "3");
        }
        // Other methods parse this layout: AjustarCfopPrincipal cuts the text at " - " and
        // AJustarCfopItem takes its first five characters. Changing the format means changing
        // both.
        if (entra) combo.Itens.push_back(codigo + " - " + Primeiros(Texto(&cfop, "Descricao"), 70));
    }
    // The refill selects the first entry (the change handler is not run by it).
    combo.SelecionarPrimeiroSemSelecao();
}

// For an "SS" note, copies the selected CFOP and its model to the invoice row, then enables or
// shows the controls that fit the model. The copy has to come first, because the service group
// further down is decided from the model stored in the row.
void TRegistroNotaFiscal::AjustarCfopPrincipal()
{
    MemTable& nf = TabelaNF();
    if (IgualSemCaixa(Estado.ModeloNF, "SS")) {
        MemTable& cfop = TabelaCfop();
        std::string codigo = Aparar(Estado.cbxCfopDescricao.Texto());
        const auto p = codigo.find(" - ");
        if (p != std::string::npos) codigo = codigo.substr(0, p);
        // The locate also puts the cursor on the chosen CFOP, which the Referencia read and
        // CampoCfop below depend on. If the code is not found, the invoice keeps its CFOP and
        // model.
        if (cfop.active() && !cfop.isEmpty() && cfop.locate("Codigo", Value::text(codigo))) {
            GravarInteiro(nf, "Cfop_Ref", Inteiro(&cfop, "Referencia"));
            GravarTexto(nf, "Cfop_Desc", Estado.cbxCfopDescricao.Texto());
            const std::string modelo = CampoCfop("Modelo");
            if (!Aparar(modelo).empty()) {
                GravarTexto(nf, "Modelo", modelo);
                Estado.edtModelo = modelo;
            }
        }
    }
    Estado.LayoutServico = false;
    if (!IgualSemCaixa(Estado.ModeloNF, "SS")) {
        Estado.CamposNumeracaoHabilitados = false;
        // Only an "SS" note lets the user pick the main CFOP and edit the numbering; any other
        // model locks both, and "SE" also switches to the service layout.
        Estado.cbxCfopDescricao.Habilitado = false;
        if (Estado.ModeloNF == "SE") Estado.LayoutServico = true;
    } else {
        Estado.CamposNumeracaoHabilitados = true;
        Estado.cbxCfopDescricao.Habilitado = true;
    }
    // The group is hidden and its three choices are cleared on every call, including calls that
    // show the group again just below.
    Estado.GroupBoxServicosVisivel = false;
    Estado.cbxCodigo_Consumo.Indice = -1;
    Estado.cbxTipo_Ligacao.Indice = -1;
    Estado.cbxGrupo_Tensao.Indice = -1;
    const std::string modeloNF = Texto(&nf, "Modelo");
    // The model is wrapped in ";" on both sides so that only a whole code matches: "06" is found
    // as ";06;", while "6" is not.
    if (!modeloNF.empty() && Contem(";06;28;29;66;", ";" + modeloNF + ";")) {
        Estado.GroupBoxServicosVisivel = true;
        Estado.TipoLigacaoGrupoTensaoVisiveis = modeloNF != "29";
    }
}

// An empty result means that the search worked and gave no addresses; a failed search throws
// instead, so the caller cannot confuse the two.
std::vector<TEnderecoDestinatario> TRegistroNotaFiscal::enderecosDestinatario()
{
    std::vector<TEnderecoDestinatario> r;
    try {
        dmEmpresaEndereco_->Buscar("codEmpresa=" + std::to_string(Estado.vidEmpresa));
        MemTable& e = dmEmpresaEndereco_->Tabela();
        if (e.active())
            for (e.first(); !e.eof(); e.next())
                r.push_back({static_cast<std::int32_t>(Inteiro(&e, "Referencia")), Texto(&e, "Tipo"), Texto(&e, "Estado")});
    } catch (const std::exception& e) {
        // Completed from the issuer's, the recipient's state would make an interstate sale a
        // same-state one: the CFOP and the taxes wait for the addresses.
        throw std::runtime_error(std::string("Os endereços do destinatário não puderam ser lidos, e sem o estado dele o CFOP e "
                                             "os impostos da nota não podem ser calculados. Tente de novo. (") +
                                 e.what() + ")");
    }
    return r;
}

// Gathers the screen, invoice and configuration values that the CFOP selection functions receive.
// It is not a plain read: it may query the recipient's addresses, and so may throw, and with
// baseLocal_ it may walk the CFOP table and move its cursor.
TContextoCfop TRegistroNotaFiscal::ContextoCfop()
{
    TContextoCfop c;
    c.UFEmitente = Estado.vUFEmpresaEmitente;
    c.UFDestinatario = Estado.vUFEmpresaEmissor;
    c.vidEmpresa = Estado.vidEmpresa;
    // The addresses are queried only when the recipient's state is blank and a company is chosen,
    // which spares a query in the usual case.
    if (Aparar(c.UFDestinatario).empty() && c.vidEmpresa > 0) c.EnderecosDestinatario = enderecosDestinatario();
    c.ModeloNF = Estado.ModeloNF;
    c.InscEstadualCliente = Estado.InscEstadualCliente;
    c.TipoRegistro = Texto(&TabelaNF(), "TipoRegistro");
    c.PresencaConsumidor = Estado.cbxPresencaConsumidor.Texto();
    c.TipoConsumidor = Estado.cbxTipoConsumidor.Texto();
    c.TipoNotaFiscalTexto = Estado.cbxTipoNotaFiscal.Texto();
    c.TipoOperacaoTexto = Estado.cbxTipoOperacao.Texto();
    c.TipoRegistroTela = Estado.TipoRegistro;
    if (const TConfigG* cfg = GetConfig()) c.NFeForcarCFOP5405ST = cfg->NFeForcarCFOP5405ST;
    c.CfopsDisponiveis = Estado.cbxCfopDescricao.Itens;
    c.CfopAtual = Estado.cbxCfopDescricao.Texto();
    if (baseLocal_) {
        // While consultasDoPasse_ is set, the first call stores the compatible codes and later
        // calls copy them, so the CFOP table is not walked again for each item. Outside a pass the
        // list is rebuilt on every call.
        if (consultasDoPasse_ && cfopsLocaisCompativeis_) {
            c.CfopsBaseLocalCompativeis = *cfopsLocaisCompativeis_;
        } else {
            MemTable& cfop = TabelaCfop();
            if (cfop.active())
                for (cfop.first(); !cfop.eof(); cfop.next())
                    if (isCfopCompativel()) c.CfopsBaseLocalCompativeis.push_back(Texto(&cfop, "Codigo"));
            if (consultasDoPasse_) cfopsLocaisCompativeis_ = c.CfopsBaseLocalCompativeis;
        }
    }
    return c;
}

// Runs the free function of the same name with the current context, then applies its side results
// to the screen and returns the code. The "::" is required, since inside the class the plain name
// would find this method.
std::string TRegistroNotaFiscal::CfopRespectivo(const std::string& Cst, const std::string& CodAnp,
                                                const std::string& TipoMercadoria, const std::string& Produto,
                                                const std::string& TipoNotaFiscal, const std::string& TipoOperacao,
                                                Currency Icms_St)
{
    const TContextoCfop contexto = ContextoCfop();
    TResultadoCfop r = ::CfopRespectivo(Cst, CodAnp, TipoMercadoria, Produto, TipoNotaFiscal, TipoOperacao, Icms_St, contexto,
                                        Estado.ListaCfopMensagem);
    // The refusal is checked before anything else, so a refused CFOP leaves alerts, log and combos
    // untouched by this result.
    if (r.Recusa) throw std::runtime_error(*r.Recusa);
    for (const std::string& a : r.Alertas) Estado.Alertas.push_back(a);
    if (r.LinhaLog) TFuncoesApoioSistema::GravarLogLocal(*r.LinhaLog);
    // The change handler is called by hand, and only if the option was found in the combo, so that
    // the invoice row and the dependent visibility follow the new choice. The purpose comes before
    // the debit type because its handler decides whether the debit combo is shown.
    if (r.Finalidade && Estado.cbxFinalidade.Selecionar(*r.Finalidade)) cbxFinalidadeChangeTracking();
    if (r.TipoDebito && Estado.cbxTipoDebito.Selecionar(*r.TipoDebito)) cbxTipoDebitoChangeTracking();
    return r.Cfop;
}

// Fills Operacao in the current item row. Goods go through the full CFOP choice, and services
// through a single candidate; if neither gives a code, the main CFOP is used.
void TRegistroNotaFiscal::AJustarCfopItem()
{
    MemTable& item = TabelaItens();
    std::string cfop;
    if (Texto(&item, "TipoTributacao") != "Serviço") {
        // An item without an ICMS CST skips the choice and goes straight to the main CFOP.
        if (!Texto(&item, "Cst_Icms").empty())
            cfop = CfopRespectivo(Texto(&item, "Cst_Icms"), Texto(&item, "Codigo_Anp"), Texto(&item, "TipoItemSped"),
                                  Texto(&item, "Produto_Ref"), Aparar(Estado.cbxTipoNotaFiscal.Texto()),
                                  Primeiros(Estado.cbxTipoOperacao.Texto(), 3), Moeda(&item, "Icms_St"));
    } else {
        // The states decide the service candidate: SP to SP offers "5.933;" and SP to RJ offers
        // "6.933;".
        const std::string candidato = Estado.vUFEmpresaEmitente != Estado.vUFEmpresaEmissor ? "6.933;" : "5.933;";
        TResultadoCfop r;
        cfop = CfopSelecionarOpcoes(candidato, ContextoCfop(), Estado.ListaCfopMensagem, r);
        for (const std::string& a : r.Alertas) Estado.Alertas.push_back(a);
    }
    // The code is the first five characters of the combo text: "5.102 - Venda" gives "5.102". If
    // the combo has no text either, the item keeps its present Operacao.
    if (cfop.empty()) cfop = Aparar(Primeiros(Estado.cbxCfopDescricao.Texto(), 5));
    if (cfop.empty()) return;
    GravarTexto(item, "Operacao", cfop);
}

// Replaces the list and selects its first entry, or -1 when the type has no operations. The change
// handler is not called here, so a caller that needs the taxes recalculated must do so itself.
void TRegistroNotaFiscal::PreencherCbxTipoOperacao()
{
    Estado.cbxTipoOperacao.Itens =
        OperacoesDoTipo(Estado.cbxTipoNotaFiscal.Texto(), Texto(&TabelaNF(), "TipoRegistro"));
    Estado.cbxTipoOperacao.Indice = Estado.cbxTipoOperacao.Itens.empty() ? -1 : 0;
}

// Returns the series for a model 55 note and, when needed, proposes its number. Unlike
// LocalizarSerieModeloCfop, it never falls back to the local base: any failure ends in an
// exception, before the invoice row is touched.
std::string TRegistroNotaFiscal::PrepararSerieNFe55(std::int32_t SerieModeloRef)
{
    const TConfigG* cfg = GetConfig();
    bool online = false;
    try {
        online = cfg && ServidorOnline(cfg->RefCliente, false);
    } catch (...) {
        // a check that cannot run counts as offline, which is refused below
        TFuncoesApoioSistema::GravarLogFalha("TRegistroNotaFiscal.PrepararSerieNFe55");
    }
    if (!online) throw std::runtime_error("A NF-e modelo 55 exige conexao com o nosso servidor. Conecte e tente novamente.");
    if (SerieModeloRef <= 0) throw std::runtime_error("CFOP sem serie/modelo vinculado para preparar a NF-e 55.");
    // A separate object receives the answer, so rows already loaded in the shared DmCfopSMN() are
    // not accepted in place of a fresh read.
    TDmCfopSMN temporario;
    bool lido = false;
    try {
        lido = temporario.BuscarSMN("id=" + std::to_string(SerieModeloRef) + "&NaoApresentaMensagemErro=S");
    } catch (...) {
        lido = false;
    }
    if (!lido) throw std::runtime_error("Nao foi possivel consultar a serie da NF-e 55 no servidor.");
    MemTable& t = temporario.Tabela();
    // The comma expression moves to the first row before its reference is read, and the tests
    // before it ensure that there is a row. The reference is compared again so that a different
    // series in the answer is refused.
    const bool valida = t.active() && !t.isEmpty() && (t.first(), Inteiro(&t, "Referencia") == SerieModeloRef) &&
                        Aparar(Texto(&t, "Modelo")) == "55" && IgualSemCaixa(Aparar(Texto(&t, "Status")), "Ativo");
    if (!valida) throw std::runtime_error("Serie/modelo 55 ativo nao localizado no servidor para o CFOP.");
    const std::string serie = Aparar(Texto(&t, "Serie"));
    if (serie.empty()) throw std::runtime_error("Serie da NF-e 55 nao informada no servidor.");
    MemTable& nf = TabelaNF();
    // The number is written only when the invoice has no reference or no number yet; one that has
    // both keeps its number. With Numeracao_NF at 120 the invoice gets 121. The counter itself is
    // not advanced here.
    if (Inteiro(&nf, "Referencia") <= 0 || Inteiro(&nf, "Numero") <= 0)
        GravarInteiro(nf, "Numero", Inteiro(&t, "Numeracao_NF") + 1);
    return serie;
}

// ---------------------------------------------------------------------------------------------
// Change handlers: the selection is already in Estado; each stores it and runs its follow-ups.

namespace {
// An empty combo or a closed invoice table writes nothing. A failed write is logged and not passed
// on, so the handlers using this helper carry on.
void GravarSelecao(MemTable& nf, const std::string& coluna, const TComboAba& combo)
{
    if (combo.Vazio() || !nf.active()) return;
    try {
        GravarTexto(nf, coluna, combo.Texto());
    } catch (...) {
        // the invoice keeps its previous choice; the save checks it again
        TFuncoesApoioSistema::GravarLogFalha("GravarSelecao");
    }
}
}  // namespace

void TRegistroNotaFiscal::cbxCodigo_ConsumoChangeTracking() { GravarSelecao(TabelaNF(), "Codigo_Consumo", Estado.cbxCodigo_Consumo); }
void TRegistroNotaFiscal::cbxFretePorContaChangeTracking() { GravarSelecao(TabelaNF(), "FretePorConta", Estado.cbxFretePorConta); }
void TRegistroNotaFiscal::cbxTipo_LigacaoChangeTracking()
{
    // AjustarCfopPrincipal resets this combo to -1, so the first option is selected before
    // storing; the voltage group handler below does the same.
    Estado.cbxTipo_Ligacao.SelecionarPrimeiroSemSelecao();
    GravarSelecao(TabelaNF(), "Tipo_Ligacao", Estado.cbxTipo_Ligacao);
}
void TRegistroNotaFiscal::cbxGrupo_TensaoChangeTracking()
{
    Estado.cbxGrupo_Tensao.SelecionarPrimeiroSemSelecao();
    GravarSelecao(TabelaNF(), "Grupo_Tensao", Estado.cbxGrupo_Tensao);
}

void TRegistroNotaFiscal::cbxVeiculoChangeTracking(std::int32_t VeiculoRef)
{
    // The chosen vehicle is stored as the invoice row's vehicle reference.
    if (Estado.cbxVeiculo.Vazio() || VeiculoRef <= 0) return;
    GravarInteiro(TabelaNF(), "Veiculo_Ref", VeiculoRef);
}

namespace {
// Any one of four conditions shows the referenced note: model "DV", purpose 5 with credit type 03,
// 04 or 06, operation "025", or a linked advance note. The credit type counts only under purpose
// 5, so a leftover choice in that combo has no effect with another purpose.
bool ReferenciadaVisivel(const TEstadoAbaNotaFiscal& e, MemTable& nf)
{
    const std::string finalidade = Primeiros(e.cbxFinalidade.Texto(), 1);
    const std::string credito = Primeiros(e.cbxTipoCredito.Texto(), 2);
    const bool creditoReferenciado = finalidade == "5" && (credito == "03" || credito == "04" || credito == "06");
    return Maiusc(e.ModeloRegistro) == "DV" || creditoReferenciado || Primeiros(Aparar(e.cbxTipoOperacao.Texto()), 3) == "025" ||
           Inteiro(&nf, "NotaFiscalAntecipada_Ref") > 0;
}
}  // namespace

void TRegistroNotaFiscal::cbxFinalidadeChangeTracking()
{
    Estado.cbxFinalidade.SelecionarPrimeiroSemSelecao();
    // The purpose is stored only once the invoice has items, but the visibility below is updated
    // in either case.
    if (!TabelaItens().isEmpty()) GravarTexto(TabelaNF(), "Finalidade", Estado.cbxFinalidade.Texto());
    const std::string f = Primeiros(Estado.cbxFinalidade.Texto(), 1);
    Estado.cbxTipoCredito.Visivel = f == "5";
    Estado.cbxTipoDebito.Visivel = f == "6";
    Estado.NotaFiscalReferenciadaVisivel = ReferenciadaVisivel(Estado, TabelaNF());
}

void TRegistroNotaFiscal::cbxTipoCreditoChangeTracking()
{
    Estado.cbxTipoCredito.SelecionarPrimeiroSemSelecao();
    if (!TabelaItens().isEmpty()) GravarTexto(TabelaNF(), "TipoCredito", Estado.cbxTipoCredito.Texto());
    // The credit type is one of the conditions in ReferenciadaVisivel, so the flag is worked out
    // again here. The debit type is not, and its handler leaves the flag alone.
    Estado.NotaFiscalReferenciadaVisivel = ReferenciadaVisivel(Estado, TabelaNF());
}

void TRegistroNotaFiscal::cbxTipoDebitoChangeTracking()
{
    Estado.cbxTipoDebito.SelecionarPrimeiroSemSelecao();
    if (!TabelaItens().isEmpty()) GravarTexto(TabelaNF(), "TipoDebito", Estado.cbxTipoDebito.Texto());
}

void TRegistroNotaFiscal::cbxTipoOperacaoChangeTracking()
{
    Estado.NotaFiscalReferenciadaVisivel = ReferenciadaVisivel(Estado, TabelaNF());
    Estado.ListaCfopMensagem.clear();
    ConfigurarTributacaoProduto();
    ConfigurarValorImpostos();
}

// Only an "SS" note takes its main CFOP from the user's choice, so for other models a change here
// has no follow-up.
void TRegistroNotaFiscal::cbxCfopDescricaoChangeTracking()
{
    if (IgualSemCaixa(Estado.ModeloNF, "SS")) AjustarCfopPrincipal();
}

void TRegistroNotaFiscal::cbxPresencaConsumidorChange()
{
    // With the flag off, the combo can be changed without starting a recalculation.
    if (!Estado.PresencaHandlerLigado) return;
    Estado.ListaCfopMensagem.clear();
    if (TabelaItens().isEmpty()) return;
    GravarTexto(TabelaNF(), "PresencaConsumidor", Estado.cbxPresencaConsumidor.Texto());
    // The refill comes before the recalculation because ContextoCfop passes on this combo's items
    // and text; in the opposite order, the CFOP choice would work from the list of the previous
    // presence option.
    PreencherCbxCfop();
    ConfigurarTributacaoProduto();
    ConfigurarValorImpostos();
}

void TRegistroNotaFiscal::cbxTipoConsumidorChange()
{
    if (Estado.cbxTipoConsumidor.Indice < 0) return;
    // Records the company for which the choice was made. This and the write below happen even on
    // an invoice without items, unlike in the presence handler.
    Estado.TipoConsumidorEscolhidoPara = Estado.vidEmpresa;
    GravarTexto(TabelaNF(), "TipoConsumidor", Estado.cbxTipoConsumidor.Texto());
    Estado.ListaCfopMensagem.clear();
    if (TabelaItens().isEmpty()) return;
    PreencherCbxCfop();
    ConfigurarTributacaoProduto();
    ConfigurarValorImpostos();
}

void TRegistroNotaFiscal::cbxReterIssChange()
{
    if (!Estado.ReterHandlersLigados) return;
    Estado.ListaCfopMensagem.clear();
    MemTable& nf = TabelaNF();
    // Option 1 is refused for a named company without a municipal registration: an alert is queued
    // and the combo returns to option 0. This runs before the value is stored, so the row receives
    // the corrected choice, and before the item test, so it also applies to an invoice without
    // items.
    if (Aparar(Texto(&nf, "InscMunicipal")).empty() && Estado.cbxReterIss.Indice == 1 &&
        !Aparar(Texto(&nf, "Empresa_Desc")).empty()) {
        Estado.Alertas.push_back("Alerta#Empresa sem Inscrição Municipal não pode reter ISS.");
        Estado.cbxReterIss.SelecionarIndice(0);
    }
    if (TabelaItens().isEmpty()) return;
    GravarTexto(nf, "ReterIss", Estado.cbxReterIss.Texto());
    PreencherCbxCfop();
    ConfigurarTributacaoProduto();
    ConfigurarValorImpostos();
}

void TRegistroNotaFiscal::cbxReterPisCofinsChange()
{
    // The same flag governs the ISS handler, so turning it off silences both withholding combos.
    if (!Estado.ReterHandlersLigados) return;
    Estado.ListaCfopMensagem.clear();
    if (TabelaItens().isEmpty()) return;
    GravarTexto(TabelaNF(), "ReterPisCofins", Estado.cbxReterPisCofins.Texto());
    PreencherCbxCfop();
    ConfigurarTributacaoProduto();
    ConfigurarValorImpostos();
}

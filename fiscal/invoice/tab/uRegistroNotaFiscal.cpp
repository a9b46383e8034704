// The tab's data modules, the tables it works on, and the classification of one item from the
// tax registrations.
#include "uRegistroNotaFiscal.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "uArredondamentoFiscal.h"
#include "uFuncoesApoioSistema.h"
#include "uCamposAba.h"
#include "uConfigG.h"
#include "uDmCfop.h"
#include "uDmEmpresaEndereco.h"
#include "uDmMinhaEmpresa.h"
#include "uDmProduto.h"
#include "uDmRegistroCompleto.h"
#include "uDmTipoDocumento.h"
#include "uDmTransportadora.h"
#include "uDmTributacao.h"
#include "uDmTributacaoIBS.h"
#include "uServidorStatus.h"

using namespace aba_nf;
using qv::MemTable;
using qv::Value;

namespace {

std::runtime_error Erro(const std::string& texto) { return std::runtime_error(texto); }

// Asks with the client reference of the configuration. Without a configuration the answer is
// false, the same as for a server that does not respond, so callers need just one test.
bool ServidorResponde()
{
    try {
        const TConfigG* c = GetConfig();
        return c && ServidorOnline(c->RefCliente, false);
    } catch (...) {
        return false;   // a check that cannot run counts as offline: the steps that need the server refuse
    }
}

// Reads that may rightly find nothing or fail: the table keeps what it had.
template <class F>
void LerIgnorandoFalha(F&& ler)
{
    try {
        ler();
    } catch (...) {
        // the table keeps what it had; the log keeps why the read failed
        TFuncoesApoioSistema::GravarLogFalha("TRegistroNotaFiscal (leitura)");
    }
}

// Turns a reference kept as text into a number: " 42 " gives 42, while "", "abc" or a number
// beyond 64 bits gives 0.
std::int64_t ParaInteiro(const std::string& texto)
{
    try {
        return std::stoll(Aparar(texto));
    } catch (...) {
        return 0;   // empty or no number: no reference, which the callers check
    }
}

// The current row is marked deleted ("Excluido" in its Status).
bool LinhaExcluida(const MemTable* t) { return IgualSemCaixa(Aparar(Texto(t, "Status")), "Excluido"); }

// Leaves the current row of a mirror answer on its live row of highest Referencia; empties
// the answer when it has none.
void ManterLinhaAtivaMaisRecente(MemTable& t)
{
    // Rows are counted from 1, so linhaMelhor 0 means that no live row was met yet. That is why
    // the first live row wins whatever its Referencia is, even 0. Of two rows with the same
    // Referencia the earlier one stays.
    std::int64_t melhor = 0;
    int linhaMelhor = 0;
    for (int i = 1; i <= t.recordCount(); ++i) {
        t.moveTo(i);
        if (LinhaExcluida(&t)) continue;
        const std::int64_t ref = Inteiro(&t, "Referencia");
        if (linhaMelhor == 0 || ref > melhor) {
            melhor = ref;
            linhaMelhor = i;
        }
    }
    if (linhaMelhor == 0)
        t.emptyTable();
    else
        t.moveTo(linhaMelhor);
}

// Server mode: makes the rule row of the reference for the state current. The rules of the
// state are read when the table is closed, and once more when the row is missing; a rule still
// missing leaves the table empty (it counts as not found).
template <class Ler>
void PosicionarRegraServidor(MemTable& t, std::int64_t ref, const std::string& uf, Ler ler)
{
    // The search works through the cursor: when it returns true, the table stands on the row
    // found. Just the table's side is turned to upper case, so uf must arrive trimmed and in upper
    // case.
    auto procurar = [&] {
        if (!t.active()) return false;
        for (t.first(); !t.eof(); t.next())
            if (Inteiro(&t, "Referencia") == ref && Maiusc(Aparar(Texto(&t, "Estado"))) == uf) return true;
        return false;
    };
    if (!t.active()) LerIgnorandoFalha(ler);
    if (procurar()) return;
    LerIgnorandoFalha(ler);
    // Emptying the table keeps the caller from reading the row of another rule or state as if it
    // were the one asked for. The callers then find no row and refuse the item.
    if (!procurar() && t.active()) t.emptyTable();
}

}  // namespace

// baseLocal decides where each later look-up reads: the local mirror when true, the server's
// tables when false. A null host is replaced by the shared empty one, so host_ is never null. The
// SMN module of the CFOPs is not built here but on first use, by CriarDmCfopSMN.
TRegistroNotaFiscal::TRegistroNotaFiscal(TDmRegistroCompleto& registro, bool baseLocal, IHostNotaFiscal* host)
    : baseLocal_(baseLocal),
      registro_(registro),
      host_(host ? host : &HostNotaFiscalVazio()),
      dmTributacao_(std::make_unique<TDmTributacao>()),
      dmTributacaoItem_(std::make_unique<TDmTributacao_Item>()),
      dmTributacaoIBS_(std::make_unique<TDmTributacaoIBS>()),
      dmCfop_(std::make_unique<TDmCfop>()),
      dmCfopTrib_(std::make_unique<TDmCfop>()),
      dmProduto_(std::make_unique<TDmProduto>()),
      dmMinhaEmpresa_(std::make_unique<TDmMinhaEmpresa>()),
      dmEmpresaEndereco_(std::make_unique<TDmEmpresaEndereco>()),
      dmTransportadora_(std::make_unique<TDmTransportadora>()),
      dmTransportadoraVeiculo_(std::make_unique<TDmTransportadoraVeiculo>()),
      dmTipoDocumento_(std::make_unique<TDmTipoDocumento>())
{
    // The mirror tables are declared in local mode only. The CFOP table is declared on both CFOP
    // modules, because each of them holds a table of its own and reads it separately.
    if (baseLocal_) {
        dmProduto_->CriarTabelaLocal(TDmProduto::kTabelaProduto, 1, "Descricao", "ultalteracao", false);
        dmTributacao_->CriarTabelaLocal(TDmTributacao::kTabela, 1, "Descricao", "ultalteracao", false);
        dmTributacaoItem_->CriarTabelaLocal(TDmTributacao_Item::kTabela, 1, "Tributacao_Ref", "ultalteracao", false);
        dmTributacaoIBS_->CriarTabelaLocal(TDmTributacaoIBS::kTabela, 1, "Descricao", "ultalteracao", false);
        dmTributacaoIBS_->CriarTabelaLocal(TDmTributacaoIBS::kTabelaEstado, 2, "TributacaoIBS_Ref", "ultalteracao", false);
        dmCfop_->CriarTabelaLocal(TDmCfop::kTabela, 1, "Descricao", "ultalteracao", false);
        dmCfopTrib_->CriarTabelaLocal(TDmCfop::kTabela, 1, "Descricao", "ultalteracao", false);
        dmMinhaEmpresa_->CriarTabelaLocal(TDmMinhaEmpresa::kTabelaMinhaEmpresa, 1, "RazaoSocial", "ultalteracao", false);
    }
}

// Defined here and not in the class, because destroying the unique_ptr members needs the complete
// types of the data modules, which this file includes.
TRegistroNotaFiscal::~TRegistroNotaFiscal() = default;

TDmCfopSMN& TRegistroNotaFiscal::DmCfopSMN()
{
    CriarDmCfopSMN();
    return *dmCfopSMN_;
}

// May be called repeatedly: the module is built once and then kept, and in local mode its mirror
// table is declared in the same step. Code that needs the module should go through DmCfopSMN,
// since the pointer is null before the first call.
void TRegistroNotaFiscal::CriarDmCfopSMN()
{
    if (dmCfopSMN_) return;
    dmCfopSMN_ = std::make_unique<TDmCfopSMN>();
    if (baseLocal_) dmCfopSMN_->CriarTabelaLocal(TDmCfopSMN::kTabela, 1, "Descricao", "ultalteracao", false);
}

qv::MemTable& TRegistroNotaFiscal::TabelaNF() { return registro_.TabelaNotaFiscal(); }
qv::MemTable& TRegistroNotaFiscal::TabelaItens() { return registro_.TabelaItem(); }
qv::MemTable& TRegistroNotaFiscal::TabelaParcelas() { return registro_.Tabela(); }
qv::MemTable& TRegistroNotaFiscal::TabelaCfop() { return dmCfop_->Tabela(); }
qv::MemTable& TRegistroNotaFiscal::tabelaMinhaEmpresa() { return dmMinhaEmpresa_->Tabela(); }

// Compares the first seven letters of the regime, so "Simples Nacional" and "SIMPLES" both count.
// An own company that was not read gives false, and the margin in AjustarDadosTributariosItem is
// then treated as that of a normal sender. The call moves the company table to its first row.
bool TRegistroNotaFiscal::EmitenteSimplesNacional()
{
    MemTable& emp = tabelaMinhaEmpresa();
    if (!emp.active() || emp.isEmpty()) return false;
    emp.first();
    return Aparar(Maiusc(Primeiros(Texto(&emp, "Regime"), 7))) == "SIMPLES";
}

// In local mode this is the answer PosicionarProduto last chose, and null before that; in server
// mode it is the module's table with its current row. The four accessors that follow work the same
// way with their own Posicionar methods, so callers check for null and for an empty table.
qv::MemTable* TRegistroNotaFiscal::TabelaProduto()
{
    return baseLocal_ ? produtoLocal_ : dmProduto_->RTabela(1, TDmProduto::kTabelaProduto, true);
}
qv::MemTable* TRegistroNotaFiscal::TabelaTributacao()
{
    return baseLocal_ ? tributacaoLocal_ : &dmTributacao_->Tabela();
}
qv::MemTable* TRegistroNotaFiscal::TabelaTributacaoItem()
{
    return baseLocal_ ? tributacaoItemLocal_ : &dmTributacaoItem_->Tabela();
}
qv::MemTable* TRegistroNotaFiscal::TabelaTributacaoIBS()
{
    return baseLocal_ ? tributacaoIBSLocal_ : &dmTributacaoIBS_->Tabela();
}
qv::MemTable* TRegistroNotaFiscal::TabelaTributacaoIBSEstado()
{
    return baseLocal_ ? tributacaoIBSEstadoLocal_ : &dmTributacaoIBS_->TabelaEstado();
}

void TRegistroNotaFiscal::editarNF() { Editar(TabelaNF()); }

// ---------------------------------------------------------------------------------------------
// Registries and the issuer

void TRegistroNotaFiscal::AtualizarCadastrosFiscais()
{
    // Server mode only, and only with a client reference above 0 and a server that responds;
    // otherwise the tables keep what they hold.
    if (baseLocal_) return;
    const TConfigG* c = GetConfig();
    if (!c || c->RefCliente <= 0 || !ServidorResponde()) return;
    const std::string f = "NaoApresentaMensagemErro=S";
    // Each registry is read in a guard of its own, so one that fails is logged and the ones after
    // it are still read.
    LerIgnorandoFalha([&] { dmTributacao_->Buscar(f); });
    LerIgnorandoFalha([&] { dmTributacaoItem_->Buscar(f); });
    LerIgnorandoFalha([&] { dmTributacaoIBS_->Buscar(f); });
    LerIgnorandoFalha([&] { dmTributacaoIBS_->BuscarEstado(f); });
    LerIgnorandoFalha([&] { dmTributacaoIBS_->BuscarMunicipio(f); });
    LerIgnorandoFalha([&] { dmCfop_->Buscar(f); });
    LerIgnorandoFalha([&] { dmCfopTrib_->Buscar(f); });
    LerIgnorandoFalha([&] { DmCfopSMN().BuscarSMN(f); });
    LerIgnorandoFalha([&] { dmMinhaEmpresa_->Buscar(""); });
}

void TRegistroNotaFiscal::CarregarDoEspelho(TDmBase& dm, std::int32_t DefDBTabela, qv::MemTable& destino)
{
    // Rows already in the table win: the mirror fills only a table that is closed or empty. In
    // server mode the call does nothing.
    if (!baseLocal_ || (destino.active() && !destino.isEmpty())) return;
    try {
        // With no equalities and no order column the whole mirror table is copied, so the rows no
        // longer depend on the query that delivered them.
        destino.copyFrom(*dm.AbrirConsultaLocal(DefDBTabela, {}, ""));
    } catch (const std::exception&) {
        // No mirror yet: the table stays as it was and the checks report what is missing.
    }
}

// Fills the CFOP tables and the own company from the mirror where they are still empty. In server
// mode CarregarDoEspelho returns at once, though the SMN module is still created by DmCfopSMN.
void TRegistroNotaFiscal::AbrirCadastrosLocais()
{
    CarregarDoEspelho(*dmCfop_, TDmCfop::kTabela, dmCfop_->Tabela());
    CarregarDoEspelho(*dmCfopTrib_, TDmCfop::kTabela, dmCfopTrib_->Tabela());
    CarregarDoEspelho(DmCfopSMN(), TDmCfopSMN::kTabela, DmCfopSMN().Tabela());
    CarregarDoEspelho(*dmMinhaEmpresa_, TDmMinhaEmpresa::kTabelaMinhaEmpresa, tabelaMinhaEmpresa());
}

// Sets Estado.vUFEmpresaEmitente or throws. DefinirUfCalculo and the adjusted margin use that
// state, so this should have run before items are classified.
void TRegistroNotaFiscal::CarregarUfEmitente()
{
    MemTable& t = tabelaMinhaEmpresa();
    auto ufValida = [&] {
        if (!t.active() || t.isEmpty()) return false;
        t.first();
        return Aparar(Texto(&t, "Uf")).size() == 2;
    };
    // Local mode tries three sources in turn: the module's own read, the mirror if the table is
    // still empty, and, when there is still no two-letter state and the server responds,
    // GarantirEmitenteLocal followed by another read.
    if (baseLocal_) {
        LerIgnorandoFalha([&] { dmMinhaEmpresa_->Buscar(""); });
        CarregarDoEspelho(*dmMinhaEmpresa_, TDmMinhaEmpresa::kTabelaMinhaEmpresa, t);
        if (!ufValida() && ServidorResponde() && GarantirEmitenteLocal(*dmMinhaEmpresa_))
            LerIgnorandoFalha([&] { dmMinhaEmpresa_->Buscar(""); });
    } else if (!t.active() || geracaoEmpresa_ != GeracaoDadosEmpresa()) {
        // read again once the own company was saved: its regime, state and codes may have changed
        geracaoEmpresa_ = GeracaoDadosEmpresa();
        LerIgnorandoFalha([&] { dmMinhaEmpresa_->Buscar(""); });
    }
    // Cleared first, so that a failed load leaves an empty state and not the one of an earlier
    // load.
    Estado.vUFEmpresaEmitente.clear();
    if (t.active() && !t.isEmpty()) {
        t.first();
        Estado.vUFEmpresaEmitente = Maiusc(Aparar(Texto(&t, "Uf")));
    }
    if (Estado.vUFEmpresaEmitente.size() != 2)
        throw Erro("Cadastro Minha Empresa ausente ou sem UF na base utilizada. Conecte ao servidor e sincronize "
                   "Minha Empresa antes de calcular a nota fiscal.");
}

// Chooses the state whose rates apply to the document. Model 65 takes the issuer's state; a sale
// with the buyer present takes it too; otherwise the Estado of the invoice counts, and failing
// that vUFEmpresaEmissor. For example, a buyer from "RJ" present at an issuer in "SP" gives "SP",
// while the same sale at a distance gives "RJ".
std::string TRegistroNotaFiscal::DefinirUfCalculo()
{
    MemTable& nf = TabelaNF();
    // The model chosen on the tab goes before the one stored in the invoice;
    // AjustarDadosTributariosItem follows the same order, and the two must agree.
    std::string modelo = Aparar(Estado.ModeloNF);
    if (modelo.empty()) modelo = Aparar(Texto(&nf, "Modelo"));
    std::string uf;
    if (modelo == "65") {
        uf = Maiusc(Aparar(Estado.vUFEmpresaEmitente));
        if (uf.size() != 2) {
            MemTable& t = tabelaMinhaEmpresa();
            // An open company table is trusted in server mode and read again in local mode. The
            // state found is also written to both issuer fields, so the next item needs no read.
            if (baseLocal_ || !t.active()) LerIgnorandoFalha([&] { dmMinhaEmpresa_->Buscar(""); });
            if (t.active() && !t.isEmpty()) {
                t.first();
                uf = Maiusc(Aparar(Texto(&t, "Uf")));
                Estado.vUFEmpresaEmitente = uf;
                Estado.vUFEmpresaEmissor = uf;
            }
        }
    } else if (Presencial(Estado.cbxPresencaConsumidor.Texto()) && Maiusc(Estado.TipoRegistro) != "D" &&
               Aparar(Estado.vUFEmpresaEmitente).size() == 2) {
        // A buyer at the shop buys inside the issuer's state, wherever the buyer lives: the
        // sale is an internal one (its CFOPs are those of the state too), taxed at home.
        uf = Maiusc(Aparar(Estado.vUFEmpresaEmitente));
    } else {
        // The field is looked up by name first because the invoice table may be closed or lack the
        // column; the state kept on the tab then takes over.
        if (nf.active() && nf.fieldIndex("Estado") >= 0) uf = Maiusc(Aparar(Texto(&nf, "Estado")));
        if (uf.empty()) uf = Maiusc(Aparar(Estado.vUFEmpresaEmissor));
    }
    // Only the length is checked here. A two-letter text that is no state passes and is refused
    // later, when no tax row is found for it.
    if (uf.size() != 2) throw Erro("UF para calculo de ICMS e IBS/CBS nao informada");
    return uf;
}

// Reads one tax column for the item. The per-state row goes before the rule, and the presence of
// the column decides, not its content: if the state row has a blank Icms and the rule has 18, the
// result is blank.
qv::Value TRegistroNotaFiscal::CampoTributacao(std::string_view campo)
{
    const MemTable* item = TabelaTributacaoItem();
    if (TemLinha(item))
        if (const int i = item->fieldIndex(campo); i >= 0) return item->value(i);
    // Reached when there is no state row or it lacks the column. A rule table with the column but
    // no row gives an empty value; a column found in neither table throws, so a misspelt name
    // shows itself at once.
    const MemTable* regra = TabelaTributacao();
    if (regra)
        if (const int i = regra->fieldIndex(campo); i >= 0) return TemLinha(regra) ? regra->value(i) : qv::Value();
    throw Erro("Campo de tributacao " + std::string(campo) + " nao encontrado para a UF " + ufRegra_);
}

// ---------------------------------------------------------------------------------------------
// Look-ups

qv::MemTable* TRegistroNotaFiscal::consultaLocal(TDmBase& dm, std::int32_t DefDBTabela,
                                                const std::vector<std::pair<std::string, qv::Value>>& igualdades,
                                                bool maisRecente)
{
    // The key is made of the table and each equality, as in "<table>|Referencia=12|Estado=SP".
    // maisRecente is not part of it, so one table asked with the same equalities must always be
    // asked with the same flag, or it gets the answer prepared for the other.
    std::string chave = std::to_string(DefDBTabela);
    for (const auto& [coluna, valor] : igualdades) chave += "|" + coluna + "=" + valor.asString();
    std::unique_ptr<MemTable>& t = consultasLocais_[chave];
    // During a pass an answer is reused, an empty one included. A query that throws leaves the
    // entry null, so it is tried again next time. Outside a pass the new answer replaces the
    // former one under the same key and destroys it, which makes pointers taken earlier invalid.
    if (!t || !consultasDoPasse_) {
        t = dm.AbrirConsultaLocal(DefDBTabela, igualdades, maisRecente ? "Referencia" : "");
        if (maisRecente)
            ManterLinhaAtivaMaisRecente(*t);
        else if (!t->isEmpty())
            t->first();
    }
    return t.get();
}

// Makes the product current for TabelaProduto, or throws when it cannot be found. A reference that
// is no number is searched as 0.
void TRegistroNotaFiscal::PosicionarProduto(const std::string& referencia)
{
    const std::int64_t ref = ParaInteiro(referencia);
    if (baseLocal_) {
        // The products read together for the pass come first; one that is not among them is asked
        // by a query of its own.
        const auto lido = consultasDoPasse_ ? linhaProdutoDoPasse_.find(ref) : linhaProdutoDoPasse_.end();
        if (lido != linhaProdutoDoPasse_.end() && produtosDoPasse_->moveTo(lido->second)) produtoLocal_ = produtosDoPasse_.get();
        else produtoLocal_ = consultaLocal(*dmProduto_, TDmProduto::kTabelaProduto, {{"Referencia", Value::integer(ref)}}, false);
    } else {
        MemTable& t = *dmProduto_->RTabela(1, TDmProduto::kTabelaProduto, true);
        if (!LocalizarProdutoLido(t, ref)) {
            // The index holds row positions of the rows read before, which mean nothing once the
            // table is read again, so it is dropped before the read.
            linhaProdutoLido_.clear();
            LerIgnorandoFalha([&] { dmProduto_->Buscar("id=" + std::to_string(ref)); });
            // If the read failed or brought other products, the table is emptied, so that the
            // check below reports the product as missing instead of taking the data of another
            // one.
            if (t.active() && !t.isEmpty() && !t.locate("Referencia", Value::integer(ref))) t.emptyTable();
        }
    }
    const MemTable* p = TabelaProduto();
    if (!p || !p->active() || p->isEmpty())
        throw Erro("Produto " + referencia + " nao encontrado na tabela local de produtos");
}

// Reads the products of a pass with one query instead of one per item. It has an effect only in
// local mode, while a pass runs, and once per pass.
void TRegistroNotaFiscal::LerProdutosDoPasse(const std::vector<std::int64_t>& refs)
{
    if (!baseLocal_ || !consultasDoPasse_ || produtosDoPasse_) return;
    std::set<std::int64_t> distintos;
    std::vector<Value> valores;
    // References of 0 or less and repeated ones are left out: {5, 5, 0, 8} asks for 5 and 8.
    for (const std::int64_t r : refs)
        if (r > 0 && distintos.insert(r).second) valores.push_back(Value::integer(r));
    if (valores.size() < 2) return;   // a single product is read by PosicionarProduto itself
    try {
        produtosDoPasse_ = dmProduto_->AbrirConsultaLocalEm(TDmProduto::kTabelaProduto, "Referencia", valores);
    } catch (const std::exception&) {
        // Each item then asks alone and reports what it misses.
        produtosDoPasse_ = std::make_unique<MemTable>();
        // The empty table left in place stops the first guard of this method from letting a second
        // attempt through during the same pass.
        return;
    }
    // Keeps the record number of each product, so PosicionarProduto can go straight to it with
    // moveTo.
    MemTable& t = *produtosDoPasse_;
    for (t.first(); !t.eof(); t.next()) linhaProdutoDoPasse_.emplace(Inteiro(&t, "Referencia"), t.recNo());
}

// Gives the distinct tax rules named by the products of the pass, in the order they are met. The
// result is empty when no products were read together or the column is missing, and the rules are
// then asked one by one.
std::vector<Value> TRegistroNotaFiscal::RegrasDosProdutosDoPasse() const
{
    std::vector<Value> regras;
    if (!produtosDoPasse_ || !produtosDoPasse_->active()) return regras;
    const MemTable& t = *produtosDoPasse_;
    const int coluna = t.fieldIndex("Tributacao_Ref");
    if (coluna < 0) return regras;
    // Read by stored row: the products' cursor stays on the item's product.
    std::set<std::int64_t> distintas;
    for (std::size_t r = 0; r < t.storedRowCount(); ++r)
        if (const std::int64_t ref = Inteiro(t.storedValue(r, coluna)); ref > 0 && distintas.insert(ref).second)
            regras.push_back(Value::integer(ref));
    return regras;
}

void TRegistroNotaFiscal::LerRegrasDoPasse()
{
    // Set before anything can fail or return: PosicionarTributacao calls this method while the
    // pointer is null, so the empty table marks the attempt as made and keeps it from being
    // repeated for every item.
    regrasDoPasse_ = std::make_unique<MemTable>();
    const std::vector<Value> regras = RegrasDosProdutosDoPasse();
    if (regras.size() < 2) return;   // a single rule is asked alone
    try {
        regrasDoPasse_ = dmTributacao_->AbrirConsultaLocalEm(TDmTributacao::kTabela, "Referencia", regras);
    } catch (const std::exception&) {
        regrasDoPasse_ = std::make_unique<MemTable>();
        return;
    }
    MemTable& t = *regrasDoPasse_;
    // Rules that the query did not return get no entry here, and PosicionarTributacao then asks
    // for them alone.
    for (t.first(); !t.eof(); t.next()) linhaRegraDoPasse_.emplace(Inteiro(&t, "Referencia"), t.recNo());
}

void TRegistroNotaFiscal::LerEstadosDoPasse(const std::string& uf)
{
    // Noted before the read, so a state that was skipped or failed is not read again for each
    // item. Just one state is held at a time; another state replaces the table and its index.
    ufEstadosDoPasse_ = uf;
    // This destroys the table that tributacaoItemLocal_ may still point into, so
    // PosicionarTributacaoItem, which calls this method, has to set that pointer again afterwards.
    estadosDoPasse_ = std::make_unique<MemTable>();
    linhaEstadoDoPasse_.clear();
    const std::vector<Value> regras = RegrasDosProdutosDoPasse();
    if (regras.size() < 2) return;
    try {
        estadosDoPasse_ = dmTributacaoItem_->AbrirConsultaLocalEm(TDmTributacao_Item::kTabela, "Tributacao_Ref", regras,
                                                                  {{"Estado", Value::text(uf)}});
    } catch (const std::exception&) {
        estadosDoPasse_ = std::make_unique<MemTable>();
        return;
    }
    // Per rule, its live row of highest Referencia, as a query of the rule alone keeps.
    MemTable& t = *estadosDoPasse_;
    // For each rule, the highest Referencia met so far. With rows 7, 9 and 11 of one rule, where
    // 11 is marked deleted, the index ends on the row of 9. A rule that has deleted rows only gets
    // no entry.
    std::map<std::int64_t, std::int64_t> maior;
    for (t.first(); !t.eof(); t.next()) {
        if (LinhaExcluida(&t)) continue;
        const std::int64_t regra = Inteiro(&t, "Tributacao_Ref"), ref = Inteiro(&t, "Referencia");
        const auto [it, nova] = maior.try_emplace(regra, ref);
        if (nova || ref > it->second) {
            it->second = ref;
            linhaEstadoDoPasse_[regra] = t.recNo();
        }
    }
}

// Server mode: reads the products of the coming items in one go, so that PosicionarProduto finds
// them already there. True means that the product at desde was found or, being the only one left,
// is left to PosicionarProduto. False means local mode, no item left, or a product still missing
// after the read.
bool TRegistroNotaFiscal::LerProdutosAdiante(const std::vector<std::int64_t>& refs, std::size_t desde)
{
    constexpr std::size_t kProdutosPorLista = TDmProduto::kProdutosPorLista;
    constexpr std::size_t kProdutosPorIntervalo = 1000;  // keeps one answer of a range within bounds
    if (baseLocal_ || desde >= refs.size()) return false;
    MemTable& t = *dmProduto_->RTabela(1, TDmProduto::kTabelaProduto, true);
    if (LocalizarProdutoLido(t, refs[desde])) return true;
    // The distinct products ahead, in item order, for as long as they fill a run of consecutive
    // references (items entered in the catalogue's order): that run is read as one range.
    std::set<std::int64_t> corrida;
    // Each new product must lengthen the run at one of its ends, so the order of the items
    // matters: 10, 11, 9 gives a run of three, while 10, 12, 11 stops at 12 with a run of one.
    for (std::size_t i = desde; i < refs.size() && corrida.size() < kProdutosPorIntervalo; ++i) {
        if (refs[i] <= 0 || corrida.count(refs[i])) continue;
        const std::int64_t menor = corrida.empty() ? refs[i] : std::min(*corrida.begin(), refs[i]);
        const std::int64_t maior = corrida.empty() ? refs[i] : std::max(*corrida.rbegin(), refs[i]);
        // The run has no gaps, so after adding one reference its span must equal its size plus
        // one. With {10, 11}, adding 9 spans 3, which is 2 + 1, and is accepted; adding 13 spans 4
        // and ends the run.
        if (maior - menor + 1 != static_cast<std::int64_t>(corrida.size()) + 1) break;
        corrida.insert(refs[i]);
    }
    // The range is used only for a run longer than one list may carry; shorter or broken sequences
    // go by list, which names just the products needed.
    if (corrida.size() > kProdutosPorLista) {
        const std::string condicao =
            "referencia between " + std::to_string(*corrida.begin()) + " and " + std::to_string(*corrida.rbegin());
        linhaProdutoLido_.clear();
        LerIgnorandoFalha([&] { dmProduto_->Buscar("filtroavancado=" + condicao + "&NaoApresentaMensagemErro=S"); });
    } else {
        // The list takes the next distinct products whatever gaps lie between them, up to the
        // limit of one list.
        std::set<std::int64_t> vistos;
        std::vector<std::int64_t> bloco;
        for (std::size_t i = desde; i < refs.size() && bloco.size() < kProdutosPorLista; ++i)
            if (refs[i] > 0 && vistos.insert(refs[i]).second) bloco.push_back(refs[i]);
        if (bloco.size() < 2) return true;   // a single product is read by PosicionarProduto itself
        linhaProdutoLido_.clear();
        LerIgnorandoFalha([&] { dmProduto_->BuscarLista(bloco); });
    }
    // Indexes the rows now in the table by stored position, the kind that moveToStoredRow expects
    // and not a record number. If the read failed, these are the rows that the table kept.
    if (const int coluna = t.active() ? t.fieldIndex("Referencia") : -1; coluna >= 0)
        for (std::size_t linha = 0; linha < t.storedRowCount(); ++linha)
            linhaProdutoLido_.emplace(t.storedValue(linha, coluna).asInteger(), linha);
    return LocalizarProdutoLido(t, refs[desde]);
}

// Moves the table to the product and tells whether it is there.
bool TRegistroNotaFiscal::LocalizarProdutoLido(MemTable& t, std::int64_t ref)
{
    if (!t.active() || t.isEmpty()) return false;
    const auto lido = linhaProdutoLido_.find(ref);
    // The index is only a hint. The row it names is checked for its Referencia, because the table
    // may have been read again since, and on any mismatch the ordinary search decides.
    if (lido != linhaProdutoLido_.end() && t.moveToStoredRow(lido->second) && Inteiro(&t, "Referencia") == ref) return true;
    return t.locate("Referencia", Value::integer(ref));
}

// Makes the rule current for TabelaTributacao. In local mode the rule is found by its reference
// alone and uf has no influence; in server mode the row must match both. A rule not found raises
// no error here: the caller checks for it.
void TRegistroNotaFiscal::PosicionarTributacao(const std::string& referencia, const std::string& uf)
{
    const std::int64_t ref = ParaInteiro(referencia);
    if (baseLocal_) {
        if (consultasDoPasse_) {
            // The rules of the pass are read when the first item needs one, since their list comes
            // from the products, which must have been read before.
            if (!regrasDoPasse_) LerRegrasDoPasse();
            const auto lida = linhaRegraDoPasse_.find(ref);
            if (lida != linhaRegraDoPasse_.end() && regrasDoPasse_->moveTo(lida->second)) {
                tributacaoLocal_ = regrasDoPasse_.get();
                return;
            }
        }
        tributacaoLocal_ = consultaLocal(*dmTributacao_, TDmTributacao::kTabela, {{"Referencia", Value::integer(ref)}}, false);
        return;
    }
    PosicionarRegraServidor(dmTributacao_->Tabela(), ref, uf, [&] { dmTributacao_->Buscar("uf=" + uf); });
}

// Builds the index from "rule:state", such as "12:SP", to the highest Referencia among the live
// rows. Nothing happens unless an index object was set up; LocalizarTributacaoItem then scans the
// table instead.
void TRegistroNotaFiscal::IndexarTributacaoItem(qv::MemTable& tabela)
{
    if (!FIndiceTributacaoItem) return;
    FIndiceTributacaoItem->clear();
    for (tabela.first(); !tabela.eof(); tabela.next()) {
        if (LinhaExcluida(&tabela)) continue;
        const std::string chave =
            std::to_string(Inteiro(&tabela, "Tributacao_Ref")) + ":" + Maiusc(Aparar(Texto(&tabela, "Estado")));
        const std::int64_t ref = Inteiro(&tabela, "Referencia");
        auto [it, novo] = FIndiceTributacaoItem->emplace(chave, ref);
        if (!novo && ref > it->second) it->second = ref;
    }
    // The index belongs to this table object and not to its content: LocalizarTributacaoItem
    // rebuilds it for another table only, so after new rows are loaded into the same one, this
    // method has to run again.
    FDatasetTributacaoIndexado = &tabela;
}

// Finds the live row of a rule and state with the highest Referencia and makes it current. Index
// and scan apply the same choice, so a change to one has to be made in the other.
bool TRegistroNotaFiscal::LocalizarTributacaoItem(qv::MemTable& tabela, const std::string& referencia, const std::string& uf)
{
    if (!tabela.active()) return false;
    const std::int64_t ref = ParaInteiro(referencia);
    const std::string estado = Maiusc(Aparar(uf));
    std::int64_t alvo = 0;
    if (FIndiceTributacaoItem) {
        if (FDatasetTributacaoIndexado != &tabela) IndexarTributacaoItem(tabela);
        const auto it = FIndiceTributacaoItem->find(std::to_string(ref) + ":" + estado);
        if (it == FIndiceTributacaoItem->end()) return false;
        // Items that share a rule often follow each other, and the cursor is then already in place
        // and no search is needed.
        if (TemLinha(&tabela) && Inteiro(&tabela, "Referencia") == it->second) return true;
        alvo = it->second;
    } else {
        bool achou = false;
        for (tabela.first(); !tabela.eof(); tabela.next()) {
            if (Inteiro(&tabela, "Tributacao_Ref") != ref) continue;
            if (!IgualSemCaixa(Aparar(Texto(&tabela, "Estado")), estado)) continue;
            if (LinhaExcluida(&tabela)) continue;
            const std::int64_t r = Inteiro(&tabela, "Referencia");
            // achou is kept apart from alvo so that a first row with Referencia 0 or less still
            // counts as found.
            if (!achou || r > alvo) alvo = r;
            achou = true;
        }
        if (!achou) return false;
    }
    // The scan has run to the end of the table, so the cursor must be brought back to the chosen
    // row.
    return tabela.locate("Referencia", Value::integer(alvo));
}

// Makes the per-state row of the rule current for TabelaTributacaoItem. When there is no live row,
// server mode throws here, while local mode leaves an empty answer that
// AjustarDadosTributariosItem refuses, except on a service invoice.
void TRegistroNotaFiscal::PosicionarTributacaoItem(const std::string& referencia, const std::string& uf)
{
    const std::int64_t ref = ParaInteiro(referencia);
    if (baseLocal_) {
        if (consultasDoPasse_) {
            if (ufEstadosDoPasse_ != uf) LerEstadosDoPasse(uf);
            const auto lida = linhaEstadoDoPasse_.find(ref);
            if (lida != linhaEstadoDoPasse_.end() && estadosDoPasse_->moveTo(lida->second)) {
                tributacaoItemLocal_ = estadosDoPasse_.get();
                return;
            }
        }
        // Bound equalities only; the live row of highest Referencia is kept.
        tributacaoItemLocal_ = consultaLocal(*dmTributacaoItem_, TDmTributacao_Item::kTabela,
                                             {{"Tributacao_Ref", Value::integer(ref)}, {"Estado", Value::text(uf)}}, true);
    } else {
        MemTable& t = dmTributacaoItem_->Tabela();
        // The whole table is read once, when it is closed, and then serves all rules and states. A
        // read that returns false and one that throws end in the same error.
        if (!t.active()) {
            bool lido = false;
            try {
                lido = dmTributacaoItem_->Buscar("NaoApresentaMensagemErro=S");
            } catch (...) {
                lido = false;
            }
            if (!lido) throw Erro("Nao foi possivel consultar Tributacao_Item no servidor");
            if (!t.active()) throw Erro("Retorno de Tributacao_Item do servidor nao foi aberto");
        }
        if (!LocalizarTributacaoItem(t, referencia, uf))
            throw Erro("Tributacao " + referencia + " sem configuracao ativa para a UF " + uf);
    }
    const MemTable* t = TabelaTributacaoItem();
    // AjustarDadosTributariosItem recognises this error by the words "possui configuracao
    // excluida", so the two texts must be changed together.
    if (TemLinha(t) && LinhaExcluida(t))
        throw Erro("Tributacao " + referencia + " possui configuracao excluida para a UF " + uf);
}

void TRegistroNotaFiscal::PosicionarTributacaoIBS(const std::string& referencia, const std::string& uf)
{
    const std::int64_t ref = ParaInteiro(referencia);
    if (baseLocal_) {
        // Items of the same IBS/CBS rule and state in a row keep the answers the first one found.
        std::pair<std::int64_t, std::string> chave{ref, uf};
        // The pointers are tested too, because the key alone does not prove that both answers are
        // there.
        if (consultasDoPasse_ && ibsDoPasse_ == chave && tributacaoIBSLocal_ && tributacaoIBSEstadoLocal_) return;
        // Forgotten before the queries, so that one which throws cannot leave the old key standing
        // for half-replaced answers.
        ibsDoPasse_.reset();
        tributacaoIBSLocal_ = consultaLocal(*dmTributacaoIBS_, TDmTributacaoIBS::kTabela,
                                            {{"Referencia", Value::integer(ref)}, {"Estado", Value::text(uf)}}, false);
        // A rule without a row for the state falls back on its row by reference alone. The rates
        // of the state come from the separate state table, asked next.
        if (tributacaoIBSLocal_->isEmpty())
            tributacaoIBSLocal_ =
                consultaLocal(*dmTributacaoIBS_, TDmTributacaoIBS::kTabela, {{"Referencia", Value::integer(ref)}}, false);
        tributacaoIBSEstadoLocal_ = consultaLocal(*dmTributacaoIBS_, TDmTributacaoIBS::kTabelaEstado,
                                                  {{"TributacaoIBS_Ref", Value::integer(ref)}, {"Estado", Value::text(uf)}}, false);
        if (consultasDoPasse_) ibsDoPasse_ = std::move(chave);
        return;
    }
    // In server mode the rule row itself carries the rates of the state, so the table by state is
    // not positioned.
    PosicionarRegraServidor(dmTributacaoIBS_->Tabela(), ref, uf, [&] { dmTributacaoIBS_->Buscar("uf=" + uf); });
}

// ---------------------------------------------------------------------------------------------
// One item

void TRegistroNotaFiscal::AjustarDadosTributariosItem(std::int32_t Tributacao_Ref, std::int32_t TributacaoIbs_Ref)
{
    // Classifies the current item row from its product, tax rule and state. An argument of 0 means
    // that the product's own rule is used. Fields are written as the steps go, so an error thrown
    // midway leaves the item partly filled, and the caller must not take it as classified.
    MemTable& item = TabelaItens();
    MemTable& nf = TabelaNF();
    // Outside a pass, each item starts from fresh answers. The pointers are cleared along with the
    // cache because they point into it; during a pass both are kept and shared by the items.
    if (!consultasDoPasse_) {
        produtoLocal_ = tributacaoLocal_ = tributacaoItemLocal_ = tributacaoIBSLocal_ = tributacaoIBSEstadoLocal_ = nullptr;
        consultasLocais_.clear();
    }

    // 1. Preconditions.
    if (!dmTributacaoIBS_) throw Erro("Componente de tributacao IBS/CBS nao foi inicializado.");
    if (!dmTributacaoItem_) throw Erro("Componente Tributacao_Item nao inicializado");

    // 2. Calculation state and rule state.
    const std::string ufCalculo = DefinirUfCalculo();
    const std::string modelo = Aparar(Estado.ModeloNF).empty() ? Aparar(Texto(&nf, "Modelo")) : Aparar(Estado.ModeloNF);
    // The rule of a service invoice ("SE") is looked up for the issuer's state, that of other
    // models for the calculation state.
    ufRegra_ = modelo == "SE" ? Maiusc(Aparar(Estado.vUFEmpresaEmitente)) : ufCalculo;

    // 3. Product.
    Editar(item);
    const std::string produtoRef = std::to_string(Inteiro(&item, "Produto_Ref"));
    PosicionarProduto(produtoRef);
    const MemTable* produto = TabelaProduto();

    // 4. Rule.
    std::int64_t regraRef = Tributacao_Ref != 0 ? Tributacao_Ref : Inteiro(produto, "Tributacao_Ref");
    // Refuses the item only when neither side names a rule: argument 0 and product 14 give rule
    // 14, argument 20 and product 0 give rule 20, and 0 with 0 throws.
    if (Tributacao_Ref < 1 && Inteiro(produto, "Tributacao_Ref") < 1)
        throw Erro("Produto " + produtoRef + " sem Tributacao_Ref na base local");
    const std::string regra = std::to_string(regraRef);
    GravarInteiro(item, "Tributacao_Ref", regraRef);
    PosicionarTributacao(regra, ufRegra_);

    // 5. Per-state row (always with the calculation state); a service invoice may lack it.
    if (modelo == "SE") {
        // A service invoice may go on without a state row, since CampoTributacao then reads the
        // columns of the rule. A row that exists but is marked deleted is still refused.
        try {
            PosicionarTributacaoItem(regra, ufCalculo);
        } catch (const std::runtime_error& e) {
            if (std::string(e.what()).find("possui configuracao excluida") != std::string::npos) throw;
            if (!baseLocal_) dmTributacaoItem_->Tabela().emptyTable();
            else tributacaoItemLocal_ = nullptr;
        }
    } else {
        PosicionarTributacaoItem(regra, ufCalculo);
    }
    const std::string ufErro = ufCalculo;
    // From here on ufRegra_ serves the error text of CampoTributacao, which should name the
    // calculation state.
    ufRegra_ = ufCalculo;

    // 6. Checks.
    const MemTable* tRegra = TabelaTributacao();
    if (!tRegra || !tRegra->active() || tRegra->isEmpty())
        throw Erro("Tributacao " + regra + " nao encontrada na base local");
    // Every type but "D" counts as an exit, an empty one included. The direction decides on the
    // two checks below and on the PIS and COFINS columns of step 11.
    const bool saida = Maiusc(Estado.TipoRegistro) != "D";
    if (modelo != "SE") {
        if (!TemLinha(TabelaTributacaoItem()))
            throw Erro("Tributacao " + regra + " sem configuracao ativa para a UF " + ufErro);
        if (saida && Aparar(CampoTributacao("Cst_Pis_Sai").asString()).empty())
            throw Erro("Tributacao " + regra + " sem Cst_Pis_Sai na base local");
        if (saida && Aparar(CampoTributacao("Cst_Cofins_Sai").asString()).empty())
            throw Erro("Tributacao " + regra + " sem Cst_Cofins_Sai na base local");
    }
    auto R = [&](std::string_view c) { return CampoTributacao(c); };
    // Only a value that cannot be read as a number becomes 0. A column that does not exist raises
    // a runtime_error in CampoTributacao, which passes through and stops the item.
    auto Rn = [&](std::string_view c) {
        try {
            return R(c).asDouble();
        } catch (const std::invalid_argument&) {
            return 0.0;   // a rate left blank in the rule reads as 0%
        }
    };
    auto Rt = [&](std::string_view c) { return R(c).asString(); };

    // 7. Product and quantity copies.
    GravarTexto(item, "Ncm", Texto(produto, "Ncm"));
    GravarTexto(item, "Cest", Texto(produto, "Cest"));
    const double quantidade = Numero(&item, "Quantidade");
    const double unitario = Numero(&item, "ValorUnitario");
    GravarNumero(item, "Quantidade_Nota_Fiscal", quantidade);
    GravarNumero(item, "ValorUnitario_Nota_Fiscal", unitario);
    // Both discounts come off the product of quantity and price: 3 x 10.00 - 2.00 - 1.00 gives
    // 27.00.
    GravarNumero(item, "ValorTotal", quantidade * unitario - Numero(&item, "Desconto") - Numero(&item, "DescontoItem"));

    // 8. ICMS path.
    const std::string ie = Estado.InscEstadualCliente;
    // The two words are compared exactly, with case and accent, and a blank registration counts as
    // no contributor; any other text makes the customer one.
    const bool contribuinte = ie != "Isento" && ie != "Não Contribuinte" && !Aparar(ie).empty();
    const std::string consumidor = Primeiros(Estado.cbxTipoConsumidor.Texto(), 1);
    // Decides between the ICMS columns of the rule and those for non-contributors. A contributor
    // on model 55 with consumer type "0" takes the regular path; with "1" only if isForcarDifal is
    // set. A non-contributor takes it only on model 55 with type "0". Model 65 never does.
    const bool regular = (contribuinte && modelo != "65" && (consumidor != "1" || Estado.isForcarDifal)) ||
                         (!contribuinte && modelo == "55" && consumidor == "0");

    // 9. ICMS fields.
    if (!regular) {
        const std::string cstNC = Rt("Cst_Icms_Nao_Contribuinte");
        GravarTexto(item, "Cst_Icms", !Aparar(cstNC).empty() ? cstNC : Rt("Cst_Icms"));
        // The general rate stands in only where the rule has no CST of its own for
        // non-contributors. With that CST blank, a rate of 0 and a general Icms of 18, the item
        // gets 18; with the CST filled, the 0 is meant and stays.
        double icms = Rn("Icms_Nao_Contribuinte");
        if (icms == 0.0 && Rn("Icms") > 0.0 && Aparar(cstNC).empty()) icms = Rn("Icms");
        GravarNumero(item, "Icms", icms);
        // Set to 0 explicitly, because the item may still hold substitution values from an earlier
        // classification on the regular path.
        for (const char* c : {"Mva", "Icms_St", "Base_St_Pauta", "Valor_St_Pauta", "Fcp_St", "Fcp"}) GravarNumero(item, c, 0);
        GravarTexto(item, "CBenef", Rt("CBenef_Nao_Contribuinte"));
        GravarNumero(item, "PrecoSugerido", 0);
    } else {
        GravarTexto(item, "Cst_Icms", Rt("Cst_Icms"));
        for (const char* c : {"Icms", "Mva", "Icms_St", "Base_St_Pauta", "Valor_St_Pauta", "Fcp_St", "Fcp"})
            GravarNumero(item, c, Rn(c));
        GravarTexto(item, "CBenef", Rt("CBenef"));
        const double sugerido = Numero(produto, "PrecoSugerido");
        GravarNumero(item, "PrecoSugerido", sugerido);
        // A suggested price goes before the margin: with a price of 50 the item's Mva becomes 0,
        // and the adjustment below is skipped as well.
        if (sugerido > 0) GravarNumero(item, "Mva", 0);
        // A published margin on an interstate sale becomes the adjusted one, from the interstate
        // rate of the sale and the destination's internal rate (its ST rate). A Simples Nacional
        // sender takes the original margin (Convênio ICMS 142/2018, cláusula décima terceira),
        // unless the destination's row says its own rule adjusts it too.
        const std::string ufEmitente = Maiusc(Aparar(Estado.vUFEmpresaEmitente));
        const bool ajustaMargem = !EmitenteSimplesNacional() || isMvaOriginal(Rt("MvaAjustadaSimples"));
        if (sugerido <= 0 && isMvaOriginal(Rt("MvaOriginal")) && ajustaMargem && !ufEmitente.empty() && ufEmitente != ufCalculo) {
            // The substitution rate serves as the internal rate when it is above 0, else the plain
            // internal rate does: 0 and 18 give 18. The result replaces the Mva copied from the
            // rule above.
            const double interna = Rn("Icms_St") > 0 ? Rn("Icms_St") : Rn("Aliquota_Icms_Interna");
            GravarNumero(item, "Mva", MvaAjustada(fiscal::Moeda(Rn("Mva")), fiscal::Moeda(Rn("Icms")),
                                                  fiscal::Moeda(interna)).toDouble());
        }
    }

    // 10. IPI.
    if (modelo != "65") {
        GravarTexto(item, "Cst_Ipi", Rt("Cst_Ipi"));
        GravarNumero(item, "Ipi", Rn("Ipi"));
        GravarTexto(item, "Ex_TIpi", Rt("Ex_TIpi"));
        GravarTexto(item, "CEnq_IPI", Rt("CEnq_IPI"));
    } else {
        for (const char* c : {"Cst_Ipi", "Ex_TIpi", "CEnq_IPI"}) GravarTexto(item, c, "");
        // Besides the rates, the bases and amounts already worked out are cleared, so an item
        // classified before under another model keeps no IPI or substitution value in its totals.
        for (const char* c : {"Ipi", "BaseCalculo_Ipi", "Valor_Ipi", "Mva", "Icms_St", "BaseCalculo_Icms_St", "Valor_Icms_St",
                              "Base_St_Pauta", "Valor_St_Pauta", "Fcp_St", "BaseCalculo_Fcp_St", "Valor_Fcp_St", "PrecoSugerido"})
            GravarNumero(item, c, 0);
    }

    // 11. PIS and COFINS by direction.
    const char* sufixo = saida ? "_Sai" : "_Ent";
    // The suffix completes the column name: an exit reads "Cst_Pis_Sai", an entry "Cst_Pis_Ent".
    GravarTexto(item, "Cst_Pis", Rt(std::string("Cst_Pis") + sufixo));
    GravarNumero(item, "Pis", Rn(std::string("Pis") + sufixo));
    GravarTexto(item, "Cst_Cofins", Rt(std::string("Cst_Cofins") + sufixo));
    GravarNumero(item, "Cofins", Rn(std::string("Cofins") + sufixo));

    // 12. Simples Nacional credit.
    const std::string cst = Texto(&item, "Cst_Icms");
    // Skips the first character of the CST and takes the next three: "0101" gives 101, which is in
    // the list, so the credit rate is copied; "0102" gives 102 and "000" gives 00, and both get 0.
    const std::string csosn = cst.size() > 1 ? cst.substr(1, 3) : std::string();
    GravarNumero(item, "AliqAproveitamento",
                 std::string(";101;201;900;").find(";" + csosn + ";") != std::string::npos ? Rn("AliquotaAproveitamento") : 0.0);

    // 13. Rule values and product copies.
    for (const char* c : {"Aliquota_Icms_Interna", "ReducaoBase", "ReducaoBaseST"}) GravarNumero(item, c, Rn(c));
    for (const char* c : {"ValorUnit_IBS_MonoRet", "ValorUnit_CBS_MonoRet", "BC_ST_Ret", "ICMS_ST_Ret", "ICMS_Substituto",
                          "Aliq_ST_Ret", "BC_FCP_ST_Ret", "Aliq_FCP_ST_Ret", "FCP_ST_Ret", "ICMS_Efetivo",
                          "percentual_GLP_Petroleo", "percentual_GLP_GN_Nacional", "percentual_GLP_GN_Importado", "valor_KG_GLP"})
        Gravar(item, c, Valor(produto, c));
    GravarTexto(item, "codigo_ANP", Texto(produto, "codigo_ANP"));

    // 14. Destination rates, deferral, goods type and service columns.
    GravarNumero(item, "FCPESTADO", Rn("Aliquota_Fcp_Interna"));
    GravarNumero(item, "ICMSESTADO", Rn("Aliquota_Icms_Interna"));
    GravarTexto(item, "BASEDUPLAESTADO", Rt("BaseDupla"));
    GravarTexto(item, "DIFALSIMPLESESTADO", Rt("DifalSimples"));
    // The relief the state grants: its motive (none when the row states none) and whether it
    // comes off the total; the document works the amount out from the item's base and rate.
    GravarTexto(item, "MotivoDesoneracao", Rt("MotivoDesoneracao"));
    GravarTexto(item, "DeduzDesoneracao", Rt("DeduzDesoneracao"));
    GravarNumero(item, "Diferimento", Rn("Diferimento"));
    GravarTexto(item, "TipoItemSped", Texto(produto, "TipoItemSped"));
    // Read for every model, not only for service invoices, so each of these columns must exist in
    // the state row's table or in the rule's, or the item is refused.
    for (const char* c : {"TipoTributacao", "CodigoListaServico", "CodigoTributacao", "Nbs", "CstPisServico", "CstCofinsServico"})
        GravarTexto(item, c, Rt(c));
    for (const char* c : {"Iss", "PisServico", "CofinsServico"}) GravarNumero(item, c, Rn(c));

    // 15. Service invoices; then INSS, IR and CSLL for every model.
    if (modelo == "SE") {
        // Replaces the PIS and COFINS values that step 11 wrote from the columns by direction, so
        // this block must stay after it.
        GravarTexto(item, "Cst_Pis", Rt("CstPisServico"));
        GravarNumero(item, "Pis", Rn("PisServico"));
        GravarTexto(item, "Cst_Cofins", Rt("CstCofinsServico"));
        GravarNumero(item, "Cofins", Rn("CofinsServico"));
    }
    for (const char* c : {"Inss", "Ir", "Csll"}) GravarNumero(item, c, Rn(c));

    // 16. IBS/CBS.
    const std::int64_t ibsRef = TributacaoIbs_Ref >= 1 ? TributacaoIbs_Ref : Inteiro(produto, "TributacaoIBS_Ref");
    // With no IBS/CBS rule in the argument or the product, the item ends here without an error,
    // and its IBS/CBS fields are not touched.
    if (ibsRef <= 0) return;
    const std::string ibs = std::to_string(ibsRef);
    const std::string ufIbs = modelo == "SE" ? Maiusc(Aparar(Estado.vUFEmpresaEmitente)) : ufCalculo;
    // The existence of the table is checked once per pass and remembered in ibsEstadoLocalExiste_,
    // which the start and end of a pass reset; outside a pass it is checked for each item.
    if (baseLocal_ && !(consultasDoPasse_ && ibsEstadoLocalExiste_) &&
        !(ibsEstadoLocalExiste_ = dmTributacaoIBS_->TabelaLocalExiste(TDmTributacaoIBS::kTabelaEstado)))
        throw Erro("Tabela local de tributacao IBS/CBS por UF nao foi inicializada.");
    PosicionarTributacaoIBS(ibs, ufIbs);
    GravarInteiro(item, "TributacaoIBS_Ref", ibsRef);
    const MemTable* regraIbs = TabelaTributacaoIBS();
    if (!regraIbs || !regraIbs->active() || regraIbs->isEmpty())
        throw Erro("Tributacao IBS/CBS " + ibs + " nao encontrada na base local para a UF " + ufIbs);
    // The classification is mandatory: a rule without it stops the item before any rate is copied.
    if (Aparar(Texto(regraIbs, "ClassTrib")).empty()) throw Erro("Tributacao IBS/CBS " + ibs + " sem ClassTrib na base local");
    GravarTexto(item, "ClassTrib", Texto(regraIbs, "ClassTrib"));
    for (const char* c : {"AliquotaIBS_Estado", "ReducaoBaseIBS_Estado", "DiferimentoIBS_Estado"})
        GravarMoeda(item, c, Moeda(regraIbs, c));
    // In local mode the row of the state replaces the three state values just copied from the
    // rule. A missing row is an error, so the rule's own values are never used as a substitute.
    if (baseLocal_) {
        const MemTable* est = TabelaTributacaoIBSEstado();
        if (!est || !est->active() || est->isEmpty())
            throw Erro("Tributacao IBS/CBS " + ibs + " sem aliquota cadastrada para a UF " + ufIbs);
        GravarMoeda(item, "AliquotaIBS_Estado", Moeda(est, "Aliquota"));
        GravarMoeda(item, "ReducaoBaseIBS_Estado", Moeda(est, "ReducaoBase"));
        GravarMoeda(item, "DiferimentoIBS_Estado", Moeda(est, "Diferimento"));
        // Only a negative rate is refused; 0 is accepted.
        if (Moeda(&item, "AliquotaIBS_Estado") < Currency())
            throw Erro("Aliquota IBS da UF " + ufIbs + " invalida para a tributacao " + ibs);
    }
    GravarMoeda(item, "AliquotaIBS_Municipio", Moeda(regraIbs, "AliquotaIBS_Municipio"));
    GravarMoeda(item, "ReducaoBaseIBS_Municipio", Moeda(regraIbs, "ReducaoBaseIBS_Municipio"));
    // A reduction given for the state alone applies to the municipality too: 60 and 0 become 60
    // and 60, while 60 and 30 stay as they are.
    if (Moeda(&item, "ReducaoBaseIBS_Estado") > Currency() && Moeda(&item, "ReducaoBaseIBS_Municipio") == Currency())
        GravarMoeda(item, "ReducaoBaseIBS_Municipio", Moeda(&item, "ReducaoBaseIBS_Estado"));
    for (const char* c : {"DiferimentoIBS_Municipio", "Aliquota_CBS", "ReducaoBase_CBS", "Diferimento_CBS", "Aliquota_IS"})
        GravarMoeda(item, c, Moeda(regraIbs, c));
    GravarTexto(item, "Cst_IS", Texto(regraIbs, "Cst_IS"));
    GravarTexto(item, "cIndOp", Texto(regraIbs, "cIndOp"));
    // In server mode this is where a negative state rate is refused, since the earlier check runs
    // in local mode only.
    if (!Aparar(Texto(&item, "ClassTrib")).empty() && Moeda(&item, "AliquotaIBS_Estado") < Currency())
        throw Erro("Aliquota IBS da UF " + ufIbs + " nao calculada para a tributacao " + ibs);
}

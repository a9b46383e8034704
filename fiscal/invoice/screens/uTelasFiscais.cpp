/*
 * Connects the tax registrations to the rest of the program: it answers the product screen's
 * questions on rules, codes and regime, lets a code be picked from a list, and gives the settings
 * screen its buttons. RegistrarTelasFiscais is the way in; it installs the product data first,
 * then the table pickers and the buttons. Table reads go through a data module created for the
 * call, so rows are searched or copied before that module goes away, and a read that throws there
 * comes back as a refusal. The regime check stays loaded between calls, behind a mutex.
 */
#include "uTelasFiscais.h"

#include <memory>
#include <mutex>

#include "text.h"
#include "uConfigG.h"
#include "uDmCfop.h"
#include "uDmCodigosFiscais.h"
#include "uDmTributacao.h"
#include "uDmTributacaoIBS.h"
#include "uFrmCfop.h"
#include "uFrmCfop_SerieModelo.h"
#include "uFrmConfiguracao.h"
#include "uFrmConsultaFiscal.h"
#include "uFrmProduto.h"
#include "uFrmTributacao.h"
#include "uFrmTributacaoIBS.h"
#include "uRestCliente.h"
#include "uSeletorCadastro.h"
#include "uSeletorTabela.h"
#include "uValidacaoFiscal.h"

namespace {

// A code list holds `codigo` (read by its "codigo" field, compared as typed without blanks).
bool CodigoCadastrado(TDmCodigoFiscal& dm, const std::string& codigo)
{
    // A blank code is answered without asking the server.
    const std::string c = qv::trim(codigo);
    if (c.empty()) return false;
    try {
        if (!dm.Buscar("codigo=" + qv::rest::CodificarComponente(c) + "&")) return false;
    } catch (const std::exception&) {
        return false;   // the read showed its message; the code is then not taken as registered
    }
    // An answer with rows is not enough: one row must equal the trimmed code in full, so a row
    // "22021000" does not register a typed "2202".
    qv::MemTable& t = dm.Tabela();
    if (!t.active()) return false;
    for (t.first(); !t.eof(); t.next())
        if (qv::trim(t.field("Codigo").asString()) == c) return true;
    return false;
}

// The row picked on a consultation screen shown for a pick.
bool Escolher(TfrmConsultaFiscal& tela, std::string& codigo)
{
    tela.vApoio = true;
    if (!tela.CarregarGridPadrao(false, true, "", "", "", "", false, false)) return false;
    qv::MemTable* t = tela.DataSet();
    // With no current row the caller's codigo keeps its value; a row with a blank code does
    // overwrite it, yet the result is still false.
    if (!t || !t->active() || t->recNo() <= 0) return false;
    codigo = t->field("Codigo").asString();
    return !qv::trim(codigo).empty();
}

class TDadosFiscaisCadastro : public IDadosFiscaisProduto {
public:
    bool BuscarTributacoes(const std::string& uf, const std::string& tipo, qv::MemTable& regras) override
    {
        // The kind is stored as "Serviço"; the product screen names it without the cedilla.
        std::string filtro = "uf=" + qv::rest::CodificarComponente(uf) + "&";
        // An empty kind adds no condition, so the state is then the one filter.
        if (!tipo.empty())
            filtro += "tipotributacao=" + qv::rest::CodificarComponente(tipo == "Servico" ? "Serviço" : tipo) + "&";
        TDmTributacao dm;
        // The rows are copied into regras because dm and its table end with this call.
        return Copiar([&] { return dm.Buscar(filtro); }, dm.Tabela(), regras);
    }
    bool BuscarTributacoesIBS(qv::MemTable& regras) override
    {
        TDmTributacaoIBS dm;
        return Copiar([&] { return dm.Buscar(""); }, dm.Tabela(), regras);
    }
    bool NcmCadastrado(const std::string& ncm) override
    {
        TDmNcm dm;
        return CodigoCadastrado(dm, ncm);
    }
    bool CestCadastrado(const std::string& cest) override
    {
        TDmCest dm;
        return CodigoCadastrado(dm, cest);
    }
    bool CstValidoRegime(const std::string& cst) override
    {
        const std::string aceito = CstNoRegime(cst);
        // The code is valid when the regime gives the same code back; an empty answer or a
        // different code makes it invalid. The mutex is taken inside CstNoRegime, so it must not
        // be held here: it is not recursive.
        return !aceito.empty() && aceito == qv::trim(cst);
    }
    std::string CstNoRegime(const std::string& cst) override
    {
        const TConfigG* c = GetConfig();
        const std::int32_t empresa = c ? c->RefCliente : 0;
        // Held until the return, since another thread could otherwise replace validacao_ while it
        // is being asked.
        std::lock_guard g(mutex_);
        // read again after the own company was saved (a changed regime changes the valid codes)
        const std::uint64_t geracao = GeracaoDadosEmpresa();
        // The generation was read before loading. If the company is saved during the load, the
        // older number is what gets stored, and the next call loads again.
        if (!validacao_ || empresa_ != empresa || geracao_ != geracao) {
            validacao_ = std::make_unique<TValidacaoFiscal>();
            CarregarValidacaoFiscalEmpresa(*validacao_);
            empresa_ = empresa;
            geracao_ = geracao;
        }
        return validacao_->CstNoRegime(cst);
    }
    bool SelecionarNcm(QWidget* dono, std::string& codigo) override
    {
        TfrmNcm tela(dono, TModoCriacao::CreateSemLinkDiretoConsulta);
        tela.btnBuscarNovoClick(nullptr);
        return Escolher(tela, codigo);
    }
    bool SelecionarCest(QWidget* dono, const std::string& ncm, std::string& codigo) override
    {
        // The full list is the fallback in three cases: a blank NCM, a filtered read that fails,
        // and one that finds no rows. The data set is looked at after a successful read, hence the
        // order of the conditions.
        TfrmCest tela(dono, TModoCriacao::CreateSemLinkDiretoConsulta);
        // the CEST codes the table lists for the product's NCM first; every code without one
        if (qv::trim(ncm).empty() || !tela.BuscarFiltro("ncmproduto=" + qv::rest::CodificarComponente(qv::trim(ncm)) + "&") ||
            tela.DataSet()->isEmpty())
            tela.btnBuscarNovoClick(nullptr);
        return Escolher(tela, codigo);
    }
    // No value means the read failed, while an empty list means it worked and the NCM has no CEST;
    // callers must keep the two apart.
    std::optional<std::vector<std::string>> CestsDoNcm(const std::string& ncm) override
    {
        TDmCest dm;
        try {
            if (!dm.Buscar("ncmproduto=" + qv::rest::CodificarComponente(qv::trim(ncm)) + "&")) return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;   // the read showed its message
        }
        std::vector<std::string> r;
        qv::MemTable& t = dm.Tabela();
        if (t.active())
            for (t.first(); !t.eof(); t.next()) r.push_back(qv::trim(t.field("Codigo").asString()));
        return r;
    }

private:
    // Runs the read, then copies the rows. The origin is passed by reference before the read runs,
    // so it must be the very table that ler fills. An inactive origin still counts as success and
    // leaves destino as it was.
    template <class Ler>
    static bool Copiar(Ler ler, qv::MemTable& origem, qv::MemTable& destino)
    {
        try {
            if (!ler()) return false;
        } catch (const std::exception&) {
            return false;   // the read showed its message
        }
        if (origem.active()) destino.copyFrom(origem);
        return true;
    }

    std::mutex mutex_;
    std::unique_ptr<TValidacaoFiscal> validacao_;
    // The company and generation validacao_ was loaded for. The zeros need no special meaning, as
    // a null validacao_ forces the first load.
    std::int32_t empresa_ = 0;
    std::uint64_t geracao_ = 0;
};

} // namespace

std::shared_ptr<IDadosFiscaisProduto> NovosDadosFiscaisProduto() { return std::make_shared<TDadosFiscaisCadastro>(); }

void RegistrarSeletoresFiscais()
{
    // NCM and CEST: shown, located on the typed code (CEST on the NCM's codes).
    RegistrarSeletorTabela("Ncm", [](QWidget* dono, const std::string& campo, const std::string& valor, nlohmann::json& linha) {
        TfrmNcm tela(dono, TModoCriacao::CreateSemLinkDiretoConsulta);
        return EscolherLinhaTela(tela, campo, qv::trim(valor), "NCM", linha);
    });
    RegistrarSeletorTabela("Cest", [](QWidget* dono, const std::string& campo, const std::string& valor, nlohmann::json& linha) {
        TfrmCest tela(dono, TModoCriacao::CreateSemLinkDiretoConsulta);
        return EscolherLinhaTela(tela, campo, qv::trim(valor), "CEST", linha);
    });
    // Taxation: with a code, that rule found silently; without, the list shown for a pick.
    RegistrarSeletorTabela("Tributacao", [](QWidget*, const std::string& campo, const std::string& valor, nlohmann::json& linha) {
        // Without a field name the value is looked up as a "referencia".
        return SelecionarCadastro<TfrmTributacao, TDmTributacao>(campo.empty() ? "referencia" : campo, qv::trim(valor), linha,
                                                                "descricao", "Tributação",
                                                                {"Descricao", "Cst_Pis_Ent", "Pis_Ent", "Cst_Cofins_Ent", "Cofins_Ent"});
    });
}

void RegistrarTelasFiscais()
{
    DefinirDadosFiscaisProduto(NovosDadosFiscaisProduto());
    RegistrarSeletoresFiscais();
    // The settings screen's buttons.
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnTributacao"),
        {[](QWidget* dono) -> QWidget* { return new TfrmTributacao(dono, TModoCriacao::CreateSemLinkDireto); },
         TModoTelaConfiguracao::Lista});
    // Registering builds no screen: the lambda creates a new one, owned by the given widget, each
    // time it is called.
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnCfop"),
        {[](QWidget* dono) -> QWidget* { return new TfrmCfop(dono, TModoCriacao::CreateSemLinkDireto); },
         TModoTelaConfiguracao::Lista});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnCfopSerieModelo"),
        {[](QWidget* dono) -> QWidget* { return new TfrmCfop_SerieModelo(dono, TModoCriacao::CreateSemLinkDireto); },
         TModoTelaConfiguracao::Lista});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnTributacaoIBS"),
        {[](QWidget* dono) -> QWidget* { return new TfrmTributacaoIBS(dono, TModoCriacao::CreateSemLinkDireto); },
         TModoTelaConfiguracao::Lista});
}

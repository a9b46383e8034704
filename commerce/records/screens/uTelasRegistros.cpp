// The record screen's place in the program: its menu entry, its entry points in the product and
// bank-slip screens, and what the header tab reads from the customers data.
#include <QPointer>
#include <QTimer>

#include "text.h"
#include "uCadastrosComplemento.h"
#include "uDmCadastrosSimples.h"
#include "uDmEmpresaEndereco.h"
#include "uDmFrete.h"
#include "uDmTransportadora.h"
#include "uFormulariosGlobais.h"
#include "uFrmBoleto.h"
#include "uFrmEmpresa.h"
#include "uFrmPrincipal.h"
#include "uFrmProduto.h"
#include "uFrmRegistroCompleto.h"
#include "uComandosLiquidacao.h"
#include "uComandosRegistro.h"
#include "uFrmOrdemEntrega.h"
#include "uRegistroEstoqueSelecao.h"
#include "uSeletorTabela.h"

namespace {

// The rows of a registration read silently; empty when they cannot be read.
template <class Dm, class Linha>
std::vector<Linha> lerCadastro(const std::string& filtro, const std::function<Linha(qv::MemTable&)>& linha)
{
    std::vector<Linha> linhas;
    Dm dm;
    try {
        if (!dm.Buscar(filtro)) return linhas;
    } catch (const std::exception&) {
        return linhas;
    }
    qv::MemTable& t = dm.Tabela();
    if (t.active())
        for (t.first(); !t.eof(); t.next()) linhas.push_back(linha(t));
    return linhas;
}

// The header tab's registrations from the customers data modules. Lists are read after the
// current event (the tab is never filled while it is being built) and only reach a tab that
// still exists.
class TCadastrosComplementoClientes : public ICadastrosComplemento {
public:
    void Vendedores(QObject* guarda, std::function<void(std::vector<TVendedorComplemento>)> pronto) override
    {
        depois(guarda, [pronto] {
            pronto(lerCadastro<TDmVendedor, TVendedorComplemento>("", [](qv::MemTable& t) {
                TVendedorComplemento v;
                v.Referencia = static_cast<std::int32_t>(InteiroCampo(&t, "Referencia"));
                v.Nome = TextoCampo(&t, "Nome");
                v.Status = TextoCampo(&t, "Status");
                v.Usuario_Ref = static_cast<std::int32_t>(InteiroCampo(&t, "Usuario_Ref"));
                v.Comissao = TemCampo(&t, "Comissao") ? t.field("Comissao").asFloat() : 0;
                v.TipoComissao = TextoCampo(&t, "TipoComissao");
                return v;
            }));
        });
    }
    void FretesTipo(QObject* guarda, std::function<void(std::vector<TOpcaoCadastro>)> pronto) override
    {
        depois(guarda, [pronto] {
            pronto(lerCadastro<TDmFreteTipo, TOpcaoCadastro>("", [](qv::MemTable& t) {
                return TOpcaoCadastro{static_cast<std::int32_t>(InteiroCampo(&t, "Referencia")), TextoCampo(&t, "Descricao")};
            }));
        });
    }
    void Transportadoras(QObject* guarda, std::function<void(std::vector<TOpcaoCadastro>)> pronto) override
    {
        depois(guarda, [pronto] {
            pronto(lerCadastro<TDmTransportadora, TOpcaoCadastro>("", [](qv::MemTable& t) {
                return TOpcaoCadastro{static_cast<std::int32_t>(InteiroCampo(&t, "Referencia")), TextoCampo(&t, "RazaoSocial")};
            }));
        });
    }
    TConsultaCadastro EnderecoPrincipal(std::int32_t Empresa_Ref, std::string& Cidade, std::string& Bairro) override
    {
        TDmEmpresaEndereco dm;
        try {
            if (!dm.Buscar("codEmpresa=" + std::to_string(Empresa_Ref))) return TConsultaCadastro::Indisponivel;
        } catch (const std::exception&) {
            return TConsultaCadastro::Indisponivel;
        }
        qv::MemTable& t = dm.Tabela();
        if (t.active())
            for (t.first(); !t.eof(); t.next())
                if (qv::toUpperAscii(qv::trim(TextoCampo(&t, "Tipo"))) == "PRINCIPAL") {
                    Cidade = TextoCampo(&t, "Cidade");
                    Bairro = TextoCampo(&t, "Bairro");
                    return TConsultaCadastro::Encontrado;
                }
        return TConsultaCadastro::NaoEncontrado;
    }
    Currency ConsultaFrete(const std::string& Cidade, const std::string& Bairro, const std::string& FreteTipo) override
    {
        TDmFreteValor dm;
        return Currency::fromDouble(dm.ConsultaFrete(Cidade, Bairro, "", FreteTipo, "", ""));
    }
    TConsultaCadastro ConsultarEmpresa(std::int32_t Referencia, TEmpresaComplemento& Empresa) override
    {
        nlohmann::json linha;
        try {
            if (!SelecionarEmpresa(nullptr, "referencia", std::to_string(Referencia), linha)) return TConsultaCadastro::NaoEncontrado;
        } catch (const std::exception&) {
            return TConsultaCadastro::Indisponivel;
        }
        Empresa = {Referencia, CampoLinhaTabela(linha, "RazaoSocial")};
        return TConsultaCadastro::Encontrado;
    }
    std::optional<TEmpresaComplemento> EscolherEmpresa(QWidget* Pai) override
    {
        nlohmann::json linha;
        if (!SelecionarEmpresa(Pai, "", "", linha)) return std::nullopt;
        const std::string ref = CampoLinhaTabela(linha, "referencia");
        if (ref.empty()) return std::nullopt;
        return TEmpresaComplemento{static_cast<std::int32_t>(std::stol(ref)), CampoLinhaTabela(linha, "RazaoSocial")};
    }
    std::optional<TCentroCustoEscolhido> EscolherCentroCusto(QWidget* Pai) override
    {
        nlohmann::json linha;
        if (!SelecionarLinhaTabela("CentroCusto", "Centro de Custo", Pai, "", "", linha)) return std::nullopt;
        const std::string ref = CampoLinhaTabela(linha, "referencia");
        if (ref.empty()) return std::nullopt;
        return TCentroCustoEscolhido{static_cast<std::int32_t>(std::stol(ref)), CampoLinhaTabela(linha, "Codigo"),
                                     CampoLinhaTabela(linha, "Descricao")};
    }

private:
    static void depois(QObject* guarda, std::function<void()> corpo)
    {
        QPointer<QObject> g = guarda;
        QTimer::singleShot(0, guarda, [g, corpo] {
            if (g) corpo();
        });
    }
};

// The record screen the main window hosts (nullptr until it was opened).
TfrmRegistroCompleto* telaRegistros()
{
    if (!frmPrincipal) return nullptr;
    return qobject_cast<TfrmRegistroCompleto*>(frmPrincipal->TelaDoModulo("uFrmRegistroCompleto"));
}

} // namespace

void RegistrarTelasRegistros()
{
    // The settlement commands: payment, partial and multiple payment, recovery, account closing.
    RegistrarLiquidacaoRegistro();
    // Invoice, bank slips, duplication and delivery date of the selected record.
    RegistrarComandosRegistro();
    // "Ordem de Entrega" in the menu, and the record screen's check of delivery orders.
    RegistrarTelaOrdemEntrega();
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuRegistros"),
                                   TTelaMenu{ClasseTela<TfrmRegistroCompleto>("uFrmRegistroCompleto"), [](QWidget* w) {
                                                 auto* tela = qobject_cast<TfrmRegistroCompleto*>(w);
                                                 if (tela && tela->lvwListagem->count() == 0 && !tela->isEmInsersao &&
                                                     !tela->isEmEdicao)
                                                     tela->btnBuscarClick(nullptr);
                                             }});
    // The product screen's "Transferir Estoque": a new internal transfer from the product list's
    // stock location, on a screen of its own shown modally.
    RegistrarBotaoProduto("btnTransferirEstoque", [](TfrmProduto& produto, std::int32_t) {
        std::int32_t origem = 1;
        try {
            origem = TRegistroEstoqueSelecao::Referencia(produto.cbxEstoqueConsulta);
        } catch (const std::exception&) {
            origem = 1;
        }
        auto* tela = new TfrmRegistroCompleto(nullptr);
        tela->setAttribute(Qt::WA_DeleteOnClose, false);
        tela->AtualizarDados();
        tela->ExecutarTransferenciaEstoque(origem);
        delete tela;
    });
    TFrmBoleto::DefinirAtualizarListaRegistros([] {
        if (TfrmRegistroCompleto* tela = telaRegistros()) tela->btnBuscarClick(nullptr);
    });
    TfrmRegistroCompleto::ProgressoTrabalhoEmAndamento = [] { return frmPrincipal ? frmPrincipal->IsThreadEmAndamento() : 0; };
    InstalarCadastrosComplemento();
}

void InstalarCadastrosComplemento() { DefinirCadastrosComplemento(std::make_shared<TCadastrosComplementoClientes>()); }

namespace {
// The pickers this screen asks for (named by the start-up check while none is registered).
[[maybe_unused]] const bool kSeletorUsado0 = DeclararSeletorUsado("CentroCusto");
} // namespace

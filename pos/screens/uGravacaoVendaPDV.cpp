#include "uGravacaoVendaPDV.h"

#include "uAbasRegistro.h"
#include "uCensoImplementacoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <optional>

#include "classRegistroCompleto.h"
#include "number_format.h"
#include "text.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFrmPDV.h"
#include "uFrmPrincipalPDV.h"
#include "uFrmRegistroComplemento.h"
#include "uFrmRegistroParcela.h"
#include "uFrmRegistroProduto.h"
#include "uFuncoesApoio.h"
#include "uLoginOfflineLocal.h"
#include "uServidorStatus.h"
#include "uVendaOffline.h"
#include "uVendaPDV.h"

namespace {

class TGravacaoRecusada : public IGravacaoVendaPDV {
public:
    bool GravarRegistro(TfrmPDV& tela) override
    {
        TExibirMensagem::Exibir(&tela, std::string("Alerta#") + kMsgGravacaoIndisponivel);
        return false;
    }
};

std::shared_ptr<IGravacaoVendaPDV>& instalada()
{
    static std::shared_ptr<IGravacaoVendaPDV> g;
    return g;
}

const char* const kPrefixoErroLocal = "Erro ao gravar registro local PDV: ";

// The server asked past the cached answer of the last few seconds.
bool servidorRespondeAgora()
{
    try {
        const TConfigG* c = GetConfig();
        if (!c || c->RefCliente <= 0) return false;
        return ServidorOnlineCom(c->RefCliente, DmPrincipal ? DmPrincipal->EnderecoServico("Rel") : "", "", true, "");
    } catch (...) {
        // a ping that fails counts as the server away: the sale takes the offline road, kept whole
        return false;
    }
}

// Commits what the focused input holds by moving the focus away (its exit handler runs before
// the values are read).
void confirmarEntradaPendente()
{
    QWidget* f = QApplication::focusWidget();
    if (!f) return;
    if (qobject_cast<QLineEdit*>(f) || qobject_cast<QCheckBox*>(f) ||
        (qobject_cast<QComboBox*>(f) && qobject_cast<QComboBox*>(f)->isEditable()) ||
        (f->parentWidget() && qobject_cast<QComboBox*>(f->parentWidget())))
        f->clearFocus();
}

class TGravacaoVendaPDVReal : public IGravacaoVendaPDV {
public:
    bool GravarRegistro(TfrmPDV& v) override
    {
        // Pending input first, so that the checks read what the operator sees.
        confirmarEntradaPendente();
        // 1. cost centres (the header reports itself)
        if (!v.fRegistroComplemento->ValidarCentroCustoPercentual(true)) return false;
        // 2. the checks
        const std::string msg = qv::trim(qv::pdv::ValidarVendaPDV(entrada(v), [] { return VerificarServidorAtual(); }));
        if (!msg.empty()) {
            TExibirMensagem::Exibir(&v, "Alerta#<S1>", {msg});
            return false;
        }
        // 4. the overlay, hidden whatever happens
        struct Sobreposicao {
            TfrmPDV& v;
            explicit Sobreposicao(TfrmPDV& t) : v(t)
            {
                v.MostrarFinalizacao(true);
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
            ~Sobreposicao() { v.MostrarFinalizacao(false); }
        } sobreposicao(v);
        try {
            return gravar(v);
        } catch (const std::exception& e) {
            TExibirMensagem::Exibir(&v, "Erro#<S1>", {e.what()});
            return false;
        }
    }

private:
    qv::registro::TEntradaGravacao entrada(TfrmPDV& v)
    {
        qv::registro::TEntradaGravacao e;
        const auto& totais = v.fRegistroProduto->Totais();
        e.Total = v.TotalVenda();
        e.SubTotal = totais.Produtos;
        e.ModeloRegistro = v.fRegistroParcela->ModeloRegistro;
        e.TipoRegistro = v.fRegistroParcela->TipoRegistro;
        e.QuantidadeTotal = v.fRegistroProduto->ValorTotalQuantidade();
        if (auto limite = qv::parseNumber(qv::trim(v.CampoCliente("LimiteCredito"))))
            e.LimiteCredito = Currency::fromLongDouble(*limite);
        const std::int32_t cliente = v.FEmpresaCodigo;
        TDmRegistroCompleto* dm = v.DmRegistroCompletoValida.get();
        e.CreditoUtilizado = [cliente, dm]() -> std::optional<Currency> {
            // Without the server there is nothing to read: never a guess of 0.
            if (!dm || !VerificarServidorAtual()) return std::nullopt;
            try {
                const std::string texto = qv::trim(dm->CreditoUtilizado(std::to_string(cliente)));
                if (texto.empty()) return std::nullopt;
                if (auto n = qv::parseNumber(texto)) return Currency::fromLongDouble(*n);
            } catch (const std::exception& e) {
                // unknown, never 0: a credit-limit check refuses the sale as not verifiable
                TFuncoesApoio::GravarLogLocal(std::string("PDV: credito utilizado: ") + e.what());
            }
            return std::nullopt;
        };
        e.ValorInicialRegistroAtual = Currency::fromDouble(v.ValorInicialRegistroAtual);
        e.StatusEmpresa = v.CampoCliente("Status");
        TfrmRegistroComplemento* c = v.fRegistroComplemento;
        auto txt = [](QLineEdit* l) { return l->text().toStdString(); };
        e.Sacaria = qv::pdv::CobrancaDigitada(txt(c->edtSacariaEmpresa), txt(c->edtSacariaValor));
        e.Descarga = qv::pdv::CobrancaDigitada(txt(c->edtDescargaEmpresa), txt(c->edtDescargaValor));
        e.Balanca = qv::pdv::CobrancaDigitada(txt(c->edtBalancaEmpresa), txt(c->edtBalancaValor));
        return e;
    }

    TVendaOffline* offline()
    {
        TBaseLocal* base = GetBaseLocal();
        if (!base) return nullptr;
        qv::SqliteDatabase& conexao = base->Conexao();
        // One store per open connection (its prepared statements keep that connection's handle
        // alive, so a new connection never has the same one).
        if (conexao.handle() != conexao_ || !offline_) {
            offline_.reset();
            offline_ = std::make_unique<TVendaOffline>(conexao);
            conexao_ = conexao.handle();
        }
        return offline_.get();
    }

    bool gravar(TfrmPDV& v)
    {
        // 6. the record (the point of sale links no quote to a sale)
        v.fRegistroParcela->OrcamentoRef = 0;
        auto registro = std::make_unique<TClassRegistroCompleto>();
        registro->ListaRegistroCentroCusto = v.fRegistroComplemento->RetornarCentroCusto();
        if (!registro->ListaRegistroCentroCusto)
            registro->ListaRegistroCentroCusto = std::make_unique<TListaObjetos<TClassRegistroCentroCusto>>();
        v.fRegistroProduto->PreencherRegistroProduto(*registro);
        // The items tab's empty entry line is no item of the sale.
        auto& itens = *registro->ListaRegistroItem;
        for (std::size_t i = itens.Count(); i-- > 0;) {
            const TClassRegistroItem* it = itens[i];
            if (it && it->Produto_Ref <= 0 && qv::trim(it->Produto_Desc).empty() && it->Quantidade == Currency() &&
                it->ValorTotal == Currency())
                itens.Delete(i);
        }
        v.fRegistroParcela->PreencherRegistroParcela(*registro, v.fRegistroComplemento, v.FEmpresaCodigo,
                                                     v.fRegistroProduto->RetornoTipoTributacao());
        if (v.fRegistroNotaFiscal) v.fRegistroNotaFiscal->PreencherRegistroNotaFiscal(*registro);
        registro->ReferenciaLocal = v.ReferenciaLocal();
        registro->ChaveVenda = v.ChaveVenda();
        // 5. discount, freight and expenses over the items of the record sent
        if (!v.RateamentoDesconto_Frete_Despesa(*registro)) return false;
        // 7. the local tables (a failure shows again at an offline save)
        TVendaOffline* local = nullptr;
        try {
            local = offline();
            if (TBaseLocal* base = GetBaseLocal()) PrepararEstruturaLocalVenda(base->Conexao());
        } catch (const std::exception& e) {
            // the online save does not need them; an offline save meets the same fault and says so
            TFuncoesApoio::GravarLogLocal(std::string("PDV: estrutura local: ") + e.what());
        }
        // 8.
        const bool online = VerificarServidorAtual();
        // 9. serial numbers
        try {
            v.fRegistroParcela->ValidarSeriesVenda(*registro, !online);
        } catch (const std::exception& e) {
            TExibirMensagem::Exibir(&v, "Erro#<S1>", {e.what()});
            return false;
        }
        // 10.
        TCaminhosVenda caminhos;
        caminhos.GravarOnline = [&v](TClassRegistroCompleto& r, std::int32_t& ref) {
            if (!v.fRegistroParcela->Gravar(r)) return false;
            ref = v.fRegistroParcela->RetornoReferencia();
            if (ref <= 0) ref = r.Referencia;
            return true;
        };
        caminhos.ServidorRespondeAgora = servidorRespondeAgora;
        caminhos.Offline = local;
        caminhos.Importada = v.RegistroRefImportado > 0;
        const TResultadoGravacaoVenda res = GravarVendaNosCaminhos(*registro, online, caminhos);
        if (!res.Gravada) {
            if (!res.Alerta.empty()) TExibirMensagem::Exibir(&v, "Alerta#<S1>", {res.Alerta});
            return false;
        }
        // 11. the order; a printout that fails never keeps the saved sale on screen
        try {
            const std::string fase = v.fRegistroComplemento->RetornoFasePdv();
            if (res.Offline) v.ImprimirRegistroLocal(res.Referencia, fase);
            else v.Imprimir(std::to_string(res.Referencia), fase);
        } catch (const std::exception& e) {
            // the sale is saved and stays saved; the cashier is told the order did not print
            TFuncoesApoio::GravarLogLocal(std::string("PDV: impressao do pedido: ") + e.what());
            TExibirMensagem::Exibir(&v, std::string("Alerta#") + qv::pdv::kMsgPedidoNaoImpresso, {e.what()});
        }
        return true;
    }

    std::unique_ptr<TVendaOffline> offline_;
    const void* conexao_ = nullptr;
};

} // namespace

IGravacaoVendaPDV& GravacaoVendaPDV()
{
    static TGravacaoRecusada padrao;
    return instalada() ? *instalada() : padrao;
}

std::shared_ptr<IGravacaoVendaPDV> DefinirGravacaoVendaPDV(std::shared_ptr<IGravacaoVendaPDV> g)
{
    auto anterior = std::move(instalada());
    instalada() = std::move(g);
    return anterior;
}

TResultadoGravacaoVenda GravarVendaNosCaminhos(TClassRegistroCompleto& Registro, bool Online, const TCaminhosVenda& c)
{
    TResultadoGravacaoVenda res;
    auto gravarOffline = [&] {
        if (c.Importada) {
            res.Alerta = qv::pdv::kMsgImportadaSemServidor;
            return;
        }
        if (!c.Offline) {
            res.Alerta = std::string(kPrefixoErroLocal) + "base local não disponível.";
            return;
        }
        std::int32_t ref = 0;
        std::string erro;
        if (c.Offline->Salvar(&Registro, ref, erro)) {
            res.Gravada = true;
            res.Offline = true;
            res.Referencia = ref;
        } else if (!qv::trim(erro).empty()) {
            res.Alerta = kPrefixoErroLocal + erro;
        }
    };
    if (!Online) {
        gravarOffline();
        return res;
    }
    std::int32_t ref = 0;
    if (c.GravarOnline && c.GravarOnline(Registro, ref)) {
        res.Gravada = true;
        res.Referencia = ref;
        return res;
    }
    // The online save showed its own error; only a server that is gone now sends the sale to the
    // local base (with its key: were it stored after all, the server keeps one record).
    if (c.ServidorRespondeAgora && !c.ServidorRespondeAgora()) gravarOffline();
    return res;
}

void InstalarGravacaoVendaPDV()
{
    DefinirGravacaoVendaPDV(std::make_shared<TGravacaoVendaPDVReal>());
    qv::pdv::TfrmPrincipal::DefinirImpressaoComanda([](TfrmPDV& v) { v.ImprimirComanda(); });
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirGravacaoVendaPDV", [] { return instalada() != nullptr; });
} // namespace

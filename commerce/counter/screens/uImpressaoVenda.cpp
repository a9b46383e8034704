#include "uImpressaoVenda.h"

#include <QWidget>

#include <filesystem>

#include "classEmitirRelatorio.h"
#include "mem_table.h"
#include "text.h"
#include "uChaveImpressao.h"
#include "uFuncoesApoio.h"
#include "uServidorStatus.h"
#include "uConfigG.h"
#include "uDMProcesso.h"
#include "uDmComanda.h"
#include "uDmGerarRelatorio.h"
#include "uExibirMensagem.h"
#include "uLoading.h"
#include "uRelatorio.h"

namespace {
const char* const kErroEmissao = "Alerta#Erro ao Emitir Relatório. Emissão Abortada";
}

TImpressaoVenda::TImpressaoVenda(QWidget* tela) : QObject(tela), tela_(tela)
{
    TimerEsperaProcesso = new QTimer(this);
    TimerEsperaProcesso->setObjectName(QStringLiteral("TimerEsperaProcesso"));
    TimerEsperaProcesso->setSingleShot(true);
    ServidorResponde = [] {
        const TConfigG* c = GetConfig();
        return c && ServidorOnline(c->RefCliente, false);
    };
    connect(TimerEsperaProcesso, &QTimer::timeout, this, [this] { TimerEsperaProcessoTimer(); });
    DmGerarRelatorio = std::make_unique<TDmGerarRelatorio>();
    Imprimir = [this](const std::string& arquivo, bool preparado, bool is57) {
        if (preparado) DmGerarRelatorio->ImprimirRelatorioLocal(arquivo, false);
        else if (is57) TImprimirPdf::ImprimirNaoFiscal_57(arquivo);
        else TImprimirPdf::ImprimirNaoFiscal(arquivo);
    };
}

TImpressaoVenda::~TImpressaoVenda() = default;

void TImpressaoVenda::encerrar(const std::string& alerta)
{
    TimerEsperaProcesso->stop();
    isGerandoRelatorio = false;
    RefProcessoRelatorio = 0;
    TLoading::Hide();
    if (!alerta.empty()) TExibirMensagem::Exibir(tela_, alerta);
}

void TImpressaoVenda::EmitirRelatorio(const std::string& Chave, bool is57)
{
    if (isGerandoRelatorio) return;
    const qv::venda::TChaveImpressao chave = qv::venda::LerChaveImpressao(Chave);
    if (chave.Tipo == qv::venda::TTipoImpressao::Invalida) {
        TExibirMensagem::Exibir(tela_, std::string("Alerta#Impressão não reconhecida: <S1>"), {Chave});
        return;
    }
    isGerandoRelatorio = true;
    TLoading::Show(tela_, QStringLiteral("Gerando Relatório..."));
    try {
        const TConfigG* c = GetConfig();
        const bool online = ServidorResponde ? ServidorResponde() : true;
        TClassEmitirRelatorio r;
        r.BaseDadosCliente = c ? c->RefCliente : 0;
        std::string nome, tabela, filtro;
        std::int32_t padrao = 0;
        const std::string ref = std::to_string(chave.Referencia);
        using qv::venda::TTipoImpressao;
        switch (chave.Tipo) {
        case TTipoImpressao::Comanda:
            padrao = 56;
            nome = "Comanda";
            tabela = "Comanda";
            filtro = "C.Numero_Comanda = " + ref;
            break;
        case TTipoImpressao::Venda:
            padrao = 29;
            nome = "Pedido_Termico";
            tabela = "Registro";
            filtro = "R.Referencia = " + ref;
            break;
        default: {
            const auto [id, nomePadrao] = qv::venda::RelatorioPedidoPadrao(c ? c->TipoImpressaoPDV : std::string());
            padrao = chave.Fase.empty() ? id : 0;
            nome = chave.Fase.empty() ? nomePadrao : chave.Fase;
            tabela = "registro";
            filtro = "R.Referencia = " + ref;
            break;
        }
        }
        RefRelatorio = padrao;
        r.Personalizado = false;
        bool escolhido = false;
        if (online && DmGerarRelatorio->RetornoReferenciaRelatorio(nome)) {
            qv::MemTable& t = DmGerarRelatorio->TabelaReferencia();
            if (t.active() && !t.isEmpty() && t.fieldIndex("Referencia") >= 0 && t.field("Referencia").asInteger() > 0) {
                RefRelatorio = static_cast<std::int32_t>(t.field("Referencia").asInteger());
                r.Personalizado = t.fieldIndex("Personalizado") >= 0 && t.field("Personalizado").asBoolean();
                escolhido = true;
            }
        }
        if (!escolhido && !online && RefRelatorio < 1 && chave.Tipo == TTipoImpressao::Pedido) {
            // A phase report cannot be looked up without the server: the built-in order report.
            const auto [id, nomePadrao] = qv::venda::RelatorioPedidoPadrao(c ? c->TipoImpressaoPDV : std::string());
            RefRelatorio = id;
            nome = nomePadrao;
        }
        r.Referencia_Ref = RefRelatorio;
        // The printout's own version key (never the sale's local reference).
        const std::int32_t local = DmGerarRelatorio->RetornarReferenciaLocal();
        FVersao = std::to_string(c ? c->ReferenciaLogin : 0) + "_" + std::to_string(local);
        r.versao = FVersao;
        if (chave.Tipo != TTipoImpressao::Comanda && !(c && c->VisualizarPedidoPdf)) {
            r.Fr3 = true;
            RefRelatorio += 7000000;
        }
        r.is57 = is57;
        FIs57 = is57;
        TClassEmitirRelatorioTabela& t = r.ListaClassEmitirRelatorioTabela->Add();
        t.Tabela = tabela;
        t.Filtro = filtro;
        if (!online && chave.Tipo != TTipoImpressao::Venda) {
            std::string arquivo, erro;
            const bool ok = DmGerarRelatorio->EmitirRelatorioPDVLocal(r, arquivo, erro);
            std::error_code ec;
            if (!ok || arquivo.empty() || !std::filesystem::is_regular_file(arquivo, ec)) {
                TFuncoesApoio::GravarLogLocal("Impressao local " + Chave + ": " + erro);
                return encerrar(kErroEmissao);
            }
            UltimoArquivo = arquivo;
            DmGerarRelatorio->ImprimirRelatorioLocal(arquivo, c && c->VisualizarPedidoPdf);
            return encerrar();
        }
        TDmProcesso processo;
        if (!processo.Buscar("novoProcesso=S")) return encerrar(kErroEmissao);
        const TInicioProcesso p = processo.Linha();
        if (qv::toUpperAscii(p.Conteudo).find("ERRO") != std::string::npos || p.Referencia < 1)
            return encerrar(kErroEmissao);
        RefProcessoRelatorio = p.Referencia;
        r.Processo_Ref = static_cast<std::int32_t>(p.Referencia);
        const bool aceito = chave.Tipo == TTipoImpressao::Venda ? DmGerarRelatorio->EmitirRelatorio(r)
                                                                 : DmGerarRelatorio->EmitirRelatorioPDV(r);
        if (!aceito) return encerrar(kErroEmissao);
        TimerEsperaProcesso->start(IntervaloInicial);
    } catch (const std::exception&) {
        encerrar(kErroEmissao);
    }
}

void TImpressaoVenda::TimerEsperaProcessoTimer()
{
    if (RefProcessoRelatorio == 0) return;
    TimerEsperaProcesso->stop();
    try {
        TDmProcesso processo;
        if (!processo.Buscar("id=" + std::to_string(RefProcessoRelatorio))) return encerrar(kErroEmissao);
        const TInicioProcesso p = processo.Linha();
        if (qv::toUpperAscii(p.Conteudo).find("ERRO") != std::string::npos) return encerrar(kErroEmissao);
        if (p.Percentual == 100 && !p.Conteudo.empty()) {
            encerrar();
            const std::string arquivo = DmGerarRelatorio->ResgatarRelatorio(RefRelatorio, FVersao);
            if (arquivo.empty()) {
                if (!DmGerarRelatorio->ResgateFaltouPorDiscoCheio())
                    TExibirMensagem::Exibir(tela_, "Alerta#Erro Resgate arquivo relatório.");
                return;
            }
            UltimoArquivo = arquivo;
            const bool preparado = qv::toUpperAscii(arquivo).ends_with("FP3");
            if (Imprimir) Imprimir(arquivo, preparado, FIs57);
            return;
        }
    } catch (const std::exception&) {
        return encerrar(kErroEmissao);
    }
    if (isGerandoRelatorio) TimerEsperaProcesso->start(IntervaloEspera);
}

bool TImpressaoVenda::ComandaTemItens(std::int32_t Numero)
{
    TDmComanda dm;
    try {
        if (!dm.Buscar("status=1&numero_comanda=" + std::to_string(Numero))) return false;
    } catch (const std::exception&) {
        return false;   // the read has shown its message; nothing is printed
    }
    qv::MemTable& t = dm.Tabela();
    if (!t.active()) return false;
    t.checkBrowseMode();
    for (t.first(); !t.eof(); t.next())
        if (t.field("referencia").asInteger() > 0 && t.field("Quantidade").asFloat() > 0) return true;
    return false;
}

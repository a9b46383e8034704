/*
 * Has the server produce a report, waits for it by polling, and then prints or opens the resulting
 * file. Iniciar looks up the report, obtains a process number, sends the order under that number
 * and starts a timer. Each timer shot asks for the state of the process and either waits again,
 * fails or fetches the file. FEmAndamento keeps a second report from starting meanwhile, and
 * encerrar resets that state and calls Fim on success and failure alike.
 */
#include "uEmissaoRelatorioServidor.h"

#include <filesystem>

#include "text.h"
#include "uConfigG.h"
#include "uDMProcesso.h"
#include "uDmGerarRelatorio.h"
#include "uExibirMensagem.h"
#include "uTiposRegistro.h"

using namespace qv::registro;

int TEmissaoRelatorioServidor::IntervaloPrimeiraEsperaMs = 2000;
int TEmissaoRelatorioServidor::IntervaloEsperaMs = 5000;

TEmissaoRelatorioServidor::TEmissaoRelatorioServidor(QWidget* dono)
    : QObject(dono), TimerEsperaProcesso(new QTimer(this)), dono_(dono), DmGerarRelatorio(std::make_unique<TDmGerarRelatorio>())
{
    // Single shot, so the handler has to start each further wait itself and a slow query cannot
    // overlap with the next one.
    TimerEsperaProcesso->setSingleShot(true);
    connect(TimerEsperaProcesso, &QTimer::timeout, this, [this] { TimerEsperaProcessoTimer(); });
    ImprimirArquivoLocal = [this](const std::string& arquivo) { DmGerarRelatorio->ImprimirRelatorioLocal(arquivo, false); };
    AbrirArquivo = [](const std::string& arquivo) { TDmGerarRelatorio::AbrirArquivo(arquivo); };
}

TEmissaoRelatorioServidor::~TEmissaoRelatorioServidor() = default;

// Fim is called last, when the object is already idle. RefRelatorio and FVersao are kept, because
// the ready branch still needs them to fetch the file.
void TEmissaoRelatorioServidor::encerrar()
{
    TimerEsperaProcesso->stop();
    FEmAndamento = false;
    RefProcessoRelatorio = 0;
    if (Fim) Fim();
}

void TEmissaoRelatorioServidor::falha()
{
    encerrar();
    TExibirMensagem::Exibir(dono_, "Alerta#Erro ao Emitir Relatório. Emissão Abortada");
}

bool TEmissaoRelatorioServidor::Iniciar(const TPedido& Pedido)
{
    if (FEmAndamento) return false;
    FEmAndamento = true;
    const TConfigG* cfg = GetConfig();
    TClassEmitirRelatorio o;
    o.BaseDadosCliente = cfg ? cfg->RefCliente : 0;
    RefRelatorio = Pedido.ReferenciaPadrao;
    bool achou = false;
    try {
        achou = DmGerarRelatorio->RetornoReferenciaRelatorio(Pedido.Nome);
    } catch (const std::exception&) {
        // A failed lookup is not fatal: the order goes on with ReferenciaPadrao.
        achou = false;
    }
    qv::MemTable& referencias = DmGerarRelatorio->TabelaReferencia();
    if (achou && referencias.active() && !referencias.isEmpty() && referencias.fieldIndex("Referencia") >= 0) {
        RefRelatorio = static_cast<std::int32_t>(referencias.field("Referencia").asInteger());
        o.Personalizado = referencias.fieldIndex("Personalizado") >= 0 && referencias.field("Personalizado").asBoolean();
    }
    o.Referencia_Ref = RefRelatorio;
    // Login 7 and local reference 3 give "7_3". The same text goes into the order and into the
    // later fetch.
    o.versao = std::to_string(cfg ? cfg->ReferenciaLogin : 0) + "_" + std::to_string(Pedido.ReferenciaLocal);
    FVersao = o.versao;
    if (Pedido.SempreArquivoLocal || !(cfg && cfg->VisualizarPedidoPdf)) {
        o.Fr3 = true;
        // Shifts just the number used for fetching; the order already holds the unshifted one, so
        // this must stay after that assignment.
        RefRelatorio += kDeslocamentoRelatorioLocal;
    }
    TDmProcesso processo;
    bool iniciado = false;
    try {
        iniciado = processo.Buscar("novoProcesso=S");
    } catch (const std::exception&) {
        iniciado = false;
    }
    const TInicioProcesso inicio = iniciado ? processo.Linha() : TInicioProcesso{};
    if (!iniciado || qv::toUpperAscii(inicio.Conteudo).find("ERRO") != std::string::npos || inicio.Referencia < 1) {
        falha();
        return false;
    }
    RefProcessoRelatorio = static_cast<std::int32_t>(inicio.Referencia);
    o.Processo_Ref = RefProcessoRelatorio;
    auto& tabela = o.ListaClassEmitirRelatorioTabela->Add();
    tabela.Tabela = Pedido.Tabela;
    tabela.Filtro = Pedido.Filtro;
    bool enviado = false;
    try {
        enviado = DmGerarRelatorio->EmitirRelatorio(o);
    } catch (const std::exception&) {
        enviado = false;
    }
    if (!enviado) {
        falha();
        return false;
    }
    TimerEsperaProcesso->start(IntervaloPrimeiraEsperaMs);
    return true;
}

void TEmissaoRelatorioServidor::TimerEsperaProcessoTimer()
{
    if (RefProcessoRelatorio == 0) return;
    TimerEsperaProcesso->stop();
    TInicioProcesso linha;
    bool lido = false;
    try {
        lido = TDmProcesso().Consultar(RefProcessoRelatorio, linha);
    } catch (const std::exception&) {
        lido = false;
    }
    switch (AvaliarProcessoRelatorio(lido, linha.Conteudo, linha.Percentual)) {
    case TEstadoProcessoRelatorio::Erro: falha(); return;
    case TEstadoProcessoRelatorio::Pronto: {
        encerrar();
        const std::string arquivo = DmGerarRelatorio->ResgatarRelatorio(RefRelatorio, FVersao);
        std::error_code ec;
        // The error_code overload makes a failed check count as "no file" instead of throwing out
        // of the timer handler.
        if (arquivo.empty() || !std::filesystem::exists(arquivo, ec)) {
            if (!DmGerarRelatorio->ResgateFaltouPorDiscoCheio())
                TExibirMensagem::Exibir(dono_, "Alerta#Erro Resgate arquivo relatório.");
            return;
        }
        if (ArquivoImpressaoLocal(arquivo)) ImprimirArquivoLocal(arquivo);
        else AbrirArquivo(arquivo);
        return;
    }
    case TEstadoProcessoRelatorio::Aguardando: break;
    }
    if (FEmAndamento) TimerEsperaProcesso->start(IntervaloEsperaMs);
}

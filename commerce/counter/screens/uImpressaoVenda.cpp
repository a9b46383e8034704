#include "uImpressaoVenda.h"

#include <QWidget>

#include "classEmitirRelatorio.h"
#include "mem_table.h"
#include "text.h"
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
    isGerandoRelatorio = true;
    TLoading::Show(tela_, QStringLiteral("Gerando Relatório..."));
    try {
        const TConfigG* c = GetConfig();
        TClassEmitirRelatorio r;
        std::string nome, tabela, filtro;
        std::int32_t padrao = 0;
        const auto doisPontos = Chave.find(':');
        const std::string valor = doisPontos == std::string::npos ? std::string() : Chave.substr(doisPontos + 1);
        const bool venda = Chave.find("Comanda") == std::string::npos && Chave.find("Venda") != std::string::npos;
        if (Chave.find("Comanda") != std::string::npos) {
            padrao = 56;
            nome = "Comanda";
            tabela = "Comanda";
            filtro = "C.Numero_Comanda = " + valor;
        } else if (venda) {
            padrao = 29;
            nome = "Pedido_Termico";
            tabela = "Registro";
            filtro = "R.Referencia = " + valor;
        } else {
            return encerrar();
        }
        RefRelatorio = padrao;
        r.Referencia_Ref = padrao;
        r.Personalizado = false;
        if (DmGerarRelatorio->RetornoReferenciaRelatorio(nome)) {
            qv::MemTable& ref = DmGerarRelatorio->TabelaReferencia();
            if (ref.active() && !ref.isEmpty() && ref.fieldIndex("Referencia") >= 0 &&
                ref.field("Referencia").asInteger() > 0) {
                r.Referencia_Ref = static_cast<std::int32_t>(ref.field("Referencia").asInteger());
                r.Personalizado = ref.fieldIndex("Personalizado") >= 0 && ref.field("Personalizado").asBoolean();
                RefRelatorio = r.Referencia_Ref;
            }
        }
        const std::int32_t local = DmGerarRelatorio->RetornarReferenciaLocal();
        FVersao = std::to_string(c ? c->ReferenciaLogin : 0) + "_" + std::to_string(local);
        r.versao = FVersao;
        if (venda && !(c && c->VisualizarPedidoPdf)) {
            r.Fr3 = true;
            RefRelatorio += 7000000;
        }
        r.is57 = is57;
        FIs57 = is57;
        TDmProcesso processo;
        if (!processo.Buscar("novoProcesso=S")) return encerrar(kErroEmissao);
        const TInicioProcesso p = processo.Linha();
        if (qv::toUpperAscii(p.Conteudo).find("ERRO") != std::string::npos || p.Referencia < 1)
            return encerrar(kErroEmissao);
        RefProcessoRelatorio = p.Referencia;
        r.Processo_Ref = static_cast<std::int32_t>(p.Referencia);
        TClassEmitirRelatorioTabela& t = r.ListaClassEmitirRelatorioTabela->Add();
        t.Tabela = tabela;
        t.Filtro = filtro;
        if (!DmGerarRelatorio->EmitirRelatorio(r)) return encerrar(kErroEmissao);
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
                TExibirMensagem::Exibir(tela_, "Alerta#Erro Resgate arquivo relatório.");
                return;
            }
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
        return false;
    }
    qv::MemTable& t = dm.Tabela();
    if (!t.active()) return false;
    t.checkBrowseMode();
    for (t.first(); !t.eof(); t.next())
        if (t.field("referencia").asInteger() > 0 && t.field("Quantidade").asFloat() > 0) return true;
    return false;
}

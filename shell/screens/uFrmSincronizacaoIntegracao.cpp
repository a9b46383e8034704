/*
 * Lets the user tick which products belong to a marketplace integration, sends the differences to
 * the server and follows the resulting server process until it ends. Opening a record for editing
 * loads its products into Produtos, and the table's check boxes write back into that vector.
 * Saving and the synchronise command both first obtain a process number through IniciarProcesso,
 * then send their request with it and arm the timer. Each timer tick reads that process and moves
 * the progress bar. RefProcessoIntegracao ties these steps together: it is nonzero while a process
 * is being followed, and PararProcesso clears it along with the loading display.
 */
#include "uFrmSincronizacaoIntegracao.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uConfigG.h"
#include "uDMProcesso.h"
#include "uDmIntegracao.h"
#include "uDmIntegracaoExterno.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uLoading.h"
#include "uTemporizadorEspera.h"

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Upper and lower case count alike, so "Erro ao gravar" and "ERRO" both match. The process texts
// are judged by this test alone.
bool contemErro(const std::string& s) { return QString::fromStdString(s).toUpper().contains(QLatin1String("ERRO")); }
} // namespace

// The data modules are created before Configurar, which receives a plain pointer to DmIntegracao;
// the form keeps ownership. The filter limits the listing to integrations of type MarketPlace that
// are not excluded.
TfrmSincronizacaoIntegracao::TfrmSincronizacaoIntegracao(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmSincronizacaoIntegracao"));
    setWindowTitle(QStringLiteral("Sincronização Integração"));
    ApresentarTitulo(QStringLiteral("Sincronização Integração"));
    QWidget* a = AreaEdicao();
    auto* v = new QVBoxLayout(a);
    auto* f = new QFormLayout();
    v->addLayout(f);
    auto entrada = [a, f](const char* nome, const char* rotulo) {
        auto* e = new QLineEdit(a);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        f->addRow(QString::fromUtf8(rotulo), e);
        return e;
    };
    edtNome = entrada("edtNome", "Nome");
    edtTipo = entrada("edtTipo", "Tipo");
    edtStatus = entrada("edtStatus", "Status");
    auto* comandos = new QHBoxLayout();
    auto botao = [this, a, comandos](const char* nome, const char* texto) {
        auto b = CriarBotaoComando(a, QString::fromLatin1(nome), QStringLiteral("lbl") + QString::fromLatin1(nome),
                                   QString::fromUtf8(texto));
        AjustarBotaoComando(b.rtg, true, 170);
        comandos->addWidget(b.rtg);
        return b.lbl;
    };
    lblbtnMarcarTodos = botao("btnMarcarTodos", "Marcar Todos");
    lblbtnDesmarcarTodos = botao("btnDesmarcarTodos", "DesMarcar Todos");
    lblbtnSincronizarIntegracao = botao("btnSincronizarIntegracao", "Sincronizar Integração");
    comandos->addStretch(1);
    v->addLayout(comandos);
    lvwListagemSincronizacaoIntegracao = new QTableWidget(0, 3, a);
    lvwListagemSincronizacaoIntegracao->setObjectName(QStringLiteral("lvwListagemSincronizacaoIntegracao"));
    lvwListagemSincronizacaoIntegracao->setHorizontalHeaderLabels(
        {QStringLiteral("Produto"), QStringLiteral("Descrição"), QStringLiteral("Departamento")});
    lvwListagemSincronizacaoIntegracao->horizontalHeader()->setStretchLastSection(true);
    lvwListagemSincronizacaoIntegracao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(lvwListagemSincronizacaoIntegracao, 1);
    rtgProcesso = new QFrame(a);
    rtgProcesso->setObjectName(QStringLiteral("rtgProcesso"));
    auto* lp = new QHBoxLayout(rtgProcesso);
    pgbProcesso = new QProgressBar(rtgProcesso);
    pgbProcesso->setObjectName(QStringLiteral("pgbProcesso"));
    pgbProcesso->setRange(0, 100);
    lp->addWidget(pgbProcesso);
    rtgProcesso->hide();
    v->addWidget(rtgProcesso);

    TimerEsperaProcesso = new QTimer(this);
    TimerEsperaProcesso->setObjectName(QStringLiteral("TimerEsperaProcesso"));
    // A single shot means a slow read cannot be overtaken by the next tick; the tick handler has
    // to arm the timer again itself while the process runs.
    TimerEsperaProcesso->setSingleShot(true);
    connect(TimerEsperaProcesso, &QTimer::timeout, this, [this] { Executar(nullptr, [this] { TimerEsperaProcessoTimer(); }); });

    DmIntegracao = std::make_unique<TDmIntegracao>();
    DmIntegracaoExterno = std::make_unique<TDmIntegracaoExterno>();
    Configurar(DmIntegracao.get(), TDmIntegracao::kTabelaIntegracao, 1, "Integracao/tipo=MarketPlace&excluido=false&",
               "Integracao", false, true, false, nullptr, true);
    setIsIncluir(false);
    CarregarFiltros("Integracao", false, false);

    connect(lblbtnMarcarTodos, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnMarcarTodos, [this] { MarcarTodos(true); }); });
    connect(lblbtnDesmarcarTodos, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnDesmarcarTodos, [this] { MarcarTodos(false); }); });
    connect(lblbtnSincronizarIntegracao, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnSincronizarIntegracao, [this] { btnSincronizarIntegracaoClick(); }); });
    // Row r of the table stands for Produtos[r], so the two must be filled in the same order and
    // the table must not be sorted on its own. Changes outside column 0 carry no tick and are
    // ignored, as is a row beyond the vector.
    connect(lvwListagemSincronizacaoIntegracao, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() != 0 || item->row() >= int(Produtos.size())) return;
        Produtos[std::size_t(item->row())].Marcado = item->checkState() == Qt::Checked;
    });
}

// The binding lets go of the dataset here because the data modules are destroyed right after this
// body, before the base class.
TfrmSincronizacaoIntegracao::~TfrmSincronizacaoIntegracao() { bdsPadrao->SetDataSet(nullptr); }

void TfrmSincronizacaoIntegracao::VincularCampos()
{
    VincularCamposEdicao(TDmIntegracao::kTabelaIntegracao, "", bdsPadrao);
}

// The three fields stay read-only in every mode; the ticks are what the user edits here.
void TfrmSincronizacaoIntegracao::ConfigurarCamposVisualizacao(bool)
{
    for (QLineEdit* e : {edtNome, edtTipo, edtStatus}) e->setReadOnly(true);
}

// The server's "id" is called "referencia" in the local table; other filter names pass through
// unchanged.
std::string TfrmSincronizacaoIntegracao::RetornarFiltroTabela(const std::string& filtroServidor, const std::string&)
{
    return filtroServidor == "id" ? "referencia" : filtroServidor;
}

// The old list is cleared in every mode, so products of the previously opened integration cannot
// be saved against this one.
void TfrmSincronizacaoIntegracao::AntesInserirAlterarVisualizar(bool, bool editando, bool)
{
    Produtos.clear();
    lvwListagemSincronizacaoIntegracao->setRowCount(0);
    // Only an edit shows the products; a view leaves the list empty.
    if (editando) CarregarProdutos(TFuncoesAdicionais::STR_INT(TextoCampo(DataSet(), "referencia")));
}

// Reads the integration's products into Produtos, then rebuilds the table from it. A failed read
// is logged and not passed on, so the form still opens with whatever rows were gathered, possibly
// none.
void TfrmSincronizacaoIntegracao::CarregarProdutos(std::int32_t Integracao)
{
    Produtos.clear();
    try {
        if (DmIntegracao->BuscarSincronizacaoIntegracao("integracao_Ref=" + std::to_string(Integracao) + "&excluido=false&")) {
            qv::MemTable& t = DmIntegracao->TabelaSincronizacao();
            for (t.first(); t.active() && !t.eof(); t.next()) {
                const auto ref = static_cast<std::int32_t>(InteiroCampo(&t, "referencia"));
                // A row without a positive product reference could not be named in the save
                // request, so it never reaches the list.
                if (ref <= 0) continue;
                TProdutoSincronizacao p;
                p.Referencia = ref;
                p.Descricao = TextoCampo(&t, "Descricao");
                p.Departamento = TextoCampo(&t, "Departamento");
                p.Status = TextoCampo(&t, "Status");
                p.ProdutoRefIntegracao = static_cast<std::int32_t>(InteiroCampo(&t, "ProdutoRefIntegracao"));
                p.Marcado = qv::toUpperAscii(p.Status) == "ATIVO";
                Produtos.push_back(std::move(p));
            }
        }
    } catch (const std::exception&) {
        // the read showed its message; the list shows what was read
        TFuncoesApoioSistema::GravarLogFalha("TfrmSincronizacaoIntegracao (produtos)");
    }
    // Filling the cells would otherwise fire itemChanged for each one and run the handler that
    // writes ticks back into Produtos.
    QSignalBlocker b(lvwListagemSincronizacaoIntegracao);
    lvwListagemSincronizacaoIntegracao->setRowCount(int(Produtos.size()));
    for (int r = 0; r < int(Produtos.size()); ++r) {
        const TProdutoSincronizacao& p = Produtos[std::size_t(r)];
        auto* marca = new QTableWidgetItem(QString::number(p.Referencia));
        // Leaving out the editable and selectable flags makes the cell respond as a check box
        // only.
        marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        marca->setCheckState(p.Marcado ? Qt::Checked : Qt::Unchecked);
        lvwListagemSincronizacaoIntegracao->setItem(r, 0, marca);
        lvwListagemSincronizacaoIntegracao->setItem(r, 1, new QTableWidgetItem(Q(p.Descricao)));
        lvwListagemSincronizacaoIntegracao->setItem(r, 2, new QTableWidgetItem(Q(p.Departamento)));
    }
}

// The tick is set on the cell, not in Produtos: itemChanged then carries it into the vector, the
// same path a user's click takes. A row without an item is ignored.
void TfrmSincronizacaoIntegracao::Marcar(int linha, bool marcar)
{
    if (QTableWidgetItem* i = lvwListagemSincronizacaoIntegracao->item(linha, 0))
        i->setCheckState(marcar ? Qt::Checked : Qt::Unchecked);
}

void TfrmSincronizacaoIntegracao::MarcarTodos(bool marcar)
{
    for (int r = 0; r < lvwListagemSincronizacaoIntegracao->rowCount(); ++r) Marcar(r, marcar);
}

void TfrmSincronizacaoIntegracao::erro(const std::string& detalhe, bool comDetalhe)
{
    if (comDetalhe) TExibirMensagem::Exibir(this, "Alerta#Erro ao Sincronizar Integração. (<S1>)", {detalhe});
    else TExibirMensagem::Exibir(this, "Alerta#Erro ao Sincronizar Integração. (<S1>)");
}

// Asks the server for a new process and keeps its number. On true the loading display is still up
// and the caller must either arm the timer or call PararProcesso, otherwise the display stays. On
// false everything has been taken down and the user has seen a message.
bool TfrmSincronizacaoIntegracao::IniciarProcesso(const QString& texto)
{
    TLoading::Show(this, texto);
    pgbProcesso->setValue(0);
    rtgProcesso->show();
    TDmProcesso dm;
    bool lido = false;
    try {
        lido = dm.Buscar("novoProcesso=S");
    } catch (const std::exception&) {
        // a process that did not start is said below
        TFuncoesApoioSistema::GravarLogFalha("TfrmSincronizacaoIntegracao.IniciarProcesso");
    }
    if (!lido) {
        PararProcesso();
        erro("Processo não iniciado.", true);
        return false;
    }
    const TInicioProcesso inicio = dm.Linha();
    // The text is checked before the number, so a reply that carries an error is shown in its own
    // words even when its reference is also below 1.
    if (contemErro(inicio.Conteudo)) {
        PararProcesso();
        erro(inicio.Conteudo, true);
        return false;
    }
    if (inicio.Referencia < 1) {
        PararProcesso();
        erro("", false);
        return false;
    }
    RefProcessoIntegracao = inicio.Referencia;
    return true;
}

// Every way out of a process passes through here, also the failures before a number was obtained.
// Clearing the number is what keeps the tick handler from arming the timer again.
void TfrmSincronizacaoIntegracao::PararProcesso()
{
    TLoading::Hide();
    TimerEsperaProcesso->stop();
    RefProcessoIntegracao = 0;
    rtgProcesso->hide();
}

// Sends the differences between the ticks and the stored status, not the whole list. Returns true
// when the request was accepted or there was nothing to send; true therefore does not mean the
// server has finished, which the timer finds out later.
bool TfrmSincronizacaoIntegracao::GravarAlteracao()
{
    if (!IniciarProcesso(QStringLiteral("Sincronizando Produtos..."))) return false;
    const std::int32_t integracao = TFuncoesAdicionais::STR_INT(TextoCampo(DataSet(), "referencia"));
    const std::int32_t cliente = GetConfig() ? GetConfig()->RefCliente : 0;
    TClassProdutoRefIntegracao ajuste;
    ajuste.ProcessoRef = static_cast<std::int32_t>(RefProcessoIntegracao);
    ajuste.BaseDadosCliente = cliente;
    // Three cases as an example: ticked with an empty status sends "Ativo", unticked with "Ativo"
    // sends "Excluido", and ticked with "Ativo" sends nothing because it already agrees.
    for (const TProdutoSincronizacao& p : Produtos) {
        const bool ativo = p.Status == "Ativo";
        if (p.Marcado && !ativo) {
            // A blank Departamento, spaces included, stops the walk here. Later products are not
            // looked at, not even those to be removed, and stay unsent in this save.
            if (qv::trim(p.Departamento).empty()) {
                // The products gathered so far still go.
                TExibirMensagem::Exibir(this,
                                        "Alerta#Sincronização desmarcada por erro de cadastro. Verifique o Departamento. (<S1>)",
                                        {"Produto : " + std::to_string(p.Referencia)});
                break;
            }
            TClassProdutoRefIntegracaoItem& i = ajuste.ListaProdutoRefIntegracaoItem->Add();
            // The number of the product's link to the integration, as read from the server, while
            // Produto_ref is the product itself.
            i.Referencia = p.ProdutoRefIntegracao;
            i.Produto_ref = p.Referencia;
            i.Integracao_Ref = integracao;
            i.Status = "Ativo";
            i.BaseDadosCliente = cliente;
        } else if (!p.Marcado && ativo) {
            TClassProdutoRefIntegracaoItem& i = ajuste.ListaProdutoRefIntegracaoItem->Add();
            i.Referencia = p.ProdutoRefIntegracao;
            i.Produto_ref = p.Referencia;
            i.Integracao_Ref = integracao;
            i.Status = "Excluido";
        }
    }
    // The process was started before the differences were known, so with none to send the loading
    // display has to be taken down here. No timer was armed that would do it.
    if (ajuste.ListaProdutoRefIntegracaoItem->Count() == 0) {
        PararProcesso();
        return true;
    }
    // A refused request leaves no work to follow, so the process is dropped and the false result
    // tells the caller that the save failed.
    if (!DmIntegracao->ProdutoRefIntegracaoAjustar(ajuste)) {
        PararProcesso();
        return false;
    }
    ArmarTemporizadorEspera(TimerEsperaProcesso, 2000);
    return true;
}

// Runs the external synchronisation of the whole integration and does not look at the ticks, so
// unsaved ones play no part in it.
void TfrmSincronizacaoIntegracao::btnSincronizarIntegracaoClick()
{
    if (!IniciarProcesso(QStringLiteral("Sincronizando Integracao..."))) return;
    // The process number travels with the request so that its progress is recorded under the
    // number the timer reads.
    const std::string filtro = "nomeintegracao=" + TextoCampo(DataSet(), "Nome") + "&integracaoref=" +
                               TextoCampo(DataSet(), "referencia") + "&processoref=" + std::to_string(RefProcessoIntegracao);
    bool ok = false;
    try {
        ok = DmIntegracaoExterno->SincronizarProduto(filtro);
    } catch (const std::exception&) {
        // a synchronisation that did not start is said below
        TFuncoesApoioSistema::GravarLogFalha("TfrmSincronizacaoIntegracao.btnSincronizarIntegracaoClick");
    }
    if (!ok) {
        PararProcesso();
        return;
    }
    ArmarTemporizadorEspera(TimerEsperaProcesso, 2000);
}

// One reading of the process. Error text ends it with a message, completion ends it silently, and
// anything in between moves the bar and waits for another tick.
void TfrmSincronizacaoIntegracao::TimerEsperaProcessoTimer()
{
    // A tick that arrives after PararProcesso has no process to ask about.
    if (RefProcessoIntegracao == 0) return;
    TimerEsperaProcesso->stop();
    TDmProcesso dm;
    bool lido = false;
    try {
        lido = dm.Buscar("id=" + std::to_string(RefProcessoIntegracao));
    } catch (const std::exception&) {
        // an unread process is asked again at the next tick
        TFuncoesApoioSistema::GravarLogFalha("TfrmSincronizacaoIntegracao.TimerEsperaProcessoTimer");
    }
    if (lido) {
        const TInicioProcesso p = dm.Linha();
        // Held to the bar's own range of 0 to 100, because QProgressBar ignores a value outside it
        // and would keep the old position.
        pgbProcesso->setValue(std::clamp(p.Percentual, 0, 100));
        if (contemErro(p.Conteudo)) {
            PararProcesso();
            erro(p.Conteudo, true);
        } else if (p.Percentual == 100 && !p.Conteudo.empty()) {
            // Completion needs both 100 percent and a non-empty text. At 100 with an empty text
            // the process is still followed and read again.
            PararProcesso();
        }
    } else {
        PararProcesso();
        erro("", false);
    }
    // The branches that ended the process have set the number to 0, so this arms the timer just
    // for one still running: at 40 percent the next reading is due after 5000, against 2000 for
    // the first.
    if (RefProcessoIntegracao > 0) ArmarTemporizadorEspera(TimerEsperaProcesso, 5000);
}

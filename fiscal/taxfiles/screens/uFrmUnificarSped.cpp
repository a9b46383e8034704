/*
 * Gathers one head-office SPED file and its branch files into Unificar, then has it write the
 * merged file to a path the user picks. Each click goes through Executar to its handler, which
 * asks EscolherArquivo for a path, raises the busy overlay, calls Unificar and turns a
 * std::exception into an alert. Unificar holds the state of the merge; the edit box, labels and
 * grid only mirror it and are not read back. A head office must be loaded before the branch button
 * is enabled or a file can be generated, and LimparDados goes back to the start.
 */
#include "uFrmUnificarSped.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "uDialogoArquivo.h"
#include "uExibirMensagem.h"
#include "uExibirModal.h"
#include "uFuncoesApoio.h"
#include "uLoading.h"

// The program's one file dialog: its buttons in Portuguese ("Cancelar", never "Cancel").
std::function<QString(QWidget*, bool)> TfrmUnificarSped::EscolherArquivo = [](QWidget* dono, bool salvar) {
    const QStringList filtros = {QStringLiteral("Sped (*.txt)"), QStringLiteral("Todos (*.*)")};
    // The leading :: picks the global function; inside this initializer the bare name would find
    // the member itself, which takes only two arguments.
    return salvar ? ::EscolherArquivo(dono, TDialogoArquivo::Salvar, QStringLiteral("Salvar Sped"), filtros)
                  : ::EscolherArquivo(dono, TDialogoArquivo::Abrir, QStringLiteral("Carregar Sped"), filtros);
};

namespace {

// Removes the busy overlay when the step ends, also after an error.
struct TFimCarga {
    ~TFimCarga() { TLoading::Hide(); }
};

// The overlay goes over the main window when there is one; this screen is the fallback when
// JanelaPrincipal() gives null.
QWidget* cobertura(QWidget* tela) { return JanelaPrincipal() ? JanelaPrincipal() : tela; }

} // namespace

TfrmUnificarSped::TfrmUnificarSped(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("frmUnificarSped"));
    setWindowTitle(QStringLiteral("Unificar Sped Contribuições"));
    ApresentarTitulo(QStringLiteral("Unificar Sped Contribuições"));
    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo, 1);
    auto* v = new QVBoxLayout(corpo);

    v->addWidget(new QLabel(QStringLiteral("Arquivo Sped Contribuições Matriz"), corpo));
    auto* h = new QHBoxLayout();
    edtMatriz = new QLineEdit(corpo);
    edtMatriz->setObjectName(QStringLiteral("edtMatriz"));
    edtMatriz->setReadOnly(true);
    btnBuscarSped = new QToolButton(corpo);
    btnBuscarSped->setObjectName(QStringLiteral("btnBuscarSped"));
    btnBuscarSped->setText(QStringLiteral("..."));
    h->addWidget(edtMatriz, 1);
    h->addWidget(btnBuscarSped);
    v->addLayout(h);
    auto* g = new QGridLayout();
    lblCnpj = new QLabel(QStringLiteral("00.000.000/0000-00"), corpo);
    lblCnpj->setObjectName(QStringLiteral("lblCnpj"));
    lblRazaoSocial = new QLabel(QStringLiteral("aaaaaa"), corpo);
    lblRazaoSocial->setObjectName(QStringLiteral("lblRazaoSocial"));
    g->addWidget(new QLabel(QStringLiteral("CNPJ Matriz: "), corpo), 0, 0);
    g->addWidget(lblCnpj, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Razão Social: "), corpo), 1, 0);
    g->addWidget(lblRazaoSocial, 1, 1);
    g->setColumnStretch(1, 1);
    v->addLayout(g);
    v->addWidget(new QLabel(QStringLiteral("Arquivos Sped Contribuições Filiais"), corpo));
    grdFiliais = new QTableWidget(0, 2, corpo);
    grdFiliais->setObjectName(QStringLiteral("grdFiliais"));
    grdFiliais->setHorizontalHeaderLabels({QStringLiteral("CNPJ"), QStringLiteral("Razão Social")});
    grdFiliais->horizontalHeader()->setStretchLastSection(true);
    grdFiliais->setColumnWidth(0, 180);
    grdFiliais->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grdFiliais, 1);
    auto* b = new QHBoxLayout();
    TBotaoComando filial = CriarBotaoComando(corpo, QStringLiteral("btnCarregarFilial"), QStringLiteral("lblbtnCarregarFilial"),
                                             QStringLiteral("Carregar Filial"));
    TBotaoComando limpar = CriarBotaoComando(corpo, QStringLiteral("btnLimpar"), QStringLiteral("lblbtnLimpar"),
                                             QStringLiteral("Limpar Dados"), 0xFF7F8C8D);
    TBotaoComando gravar = CriarBotaoComando(corpo, QStringLiteral("btnGravar"), QStringLiteral("lblbtnGravar"),
                                             QStringLiteral("Gerar Sped Contribuições Unificado"), 0xFF16A085);
    AjustarBotaoComando(filial.rtg, true, 140);
    AjustarBotaoComando(limpar.rtg, true, 140);
    AjustarBotaoComando(gravar.rtg, true, 280);
    lblbtnCarregarFilial = filial.lbl;
    lblbtnLimpar = limpar.lbl;
    lblbtnGravar = gravar.lbl;
    b->addWidget(filial.rtg);
    b->addWidget(limpar.rtg);
    b->addStretch(1);
    b->addWidget(gravar.rtg);
    v->addLayout(b);

    connect(btnBuscarSped, &QToolButton::clicked, this, [this] { Executar(btnBuscarSped, [this] { btnBuscarSpedClick(); }); });
    connect(lblbtnCarregarFilial, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnCarregarFilial, [this] { lblbtnCarregarFilialClick(); }); });
    connect(lblbtnLimpar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnLimpar, [this] { lblbtnLimparClick(); }); });
    connect(lblbtnGravar, &TLabelClicavel::clicked, this, [this] { Executar(lblbtnGravar, [this] { lblbtnGravarClick(); }); });
    // Has to come last: it writes to the edit box, grid and labels and sets the buttons' state, so
    // they must all exist by now.
    LimparDados();
}

void TfrmUnificarSped::Open() { ExibirModal(this); }

// Without a head office only the search button is on; with one, only the branch button, so
// replacing the head office means clearing first. The generate button is not touched here: its
// handler makes its own check.
void TfrmUnificarSped::habilitar()
{
    const bool temMatriz = !Unificar.ArquivoMatriz().empty();
    btnBuscarSped->setEnabled(!temMatriz);
    lblbtnCarregarFilial->setEnabled(temMatriz);
}

void TfrmUnificarSped::LimparDados()
{
    // Goes before habilitar(), which reads the head-office path from Unificar.
    Unificar.LimparDados();
    edtMatriz->clear();
    grdFiliais->clearContents();
    grdFiliais->setRowCount(0);
    lblCnpj->setText(QStringLiteral("00.000.000/0000-00"));
    lblRazaoSocial->setText(QStringLiteral("aaaaaa"));
    habilitar();
}

void TfrmUnificarSped::btnBuscarSpedClick()
{
    const QString arquivo = EscolherArquivo(this, false);
    if (arquivo.isEmpty()) return;
    TLoading::Show(cobertura(this), QStringLiteral("Carregando Sped..."));
    // Declared after Show, so a cancelled dialog never touches the overlay, and outside the try,
    // so Hide runs when the handler returns, after any alert call.
    TFimCarga fim;
    try {
        // The widgets are filled only once this call returns; if it throws, the path and labels
        // keep their previous texts.
        const TCabecalhoSpedPC& c = Unificar.CarregarMatriz(arquivo.toStdString());
        edtMatriz->setText(arquivo);
        lblCnpj->setText(QString::fromStdString(TFuncoesApoio::MascaraCnpjCpf(c.CNPJ)));
        lblRazaoSocial->setText(QString::fromStdString(c.NOME));
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
    }
    // Runs after success and failure alike, so the buttons follow whatever Unificar now holds.
    habilitar();
}

void TfrmUnificarSped::lblbtnCarregarFilialClick()
{
    const QString arquivo = EscolherArquivo(this, false);
    if (arquivo.isEmpty()) return;
    TLoading::Show(cobertura(this), QStringLiteral("Carregando Sped..."));
    TFimCarga fim;
    try {
        const TCabecalhoSpedPC& c = Unificar.CarregarFilial(arquivo.toStdString());
        // The row count before the insertion is the new row's index: with two branches listed it
        // is 2, the third row. A refused file throws above and adds no row.
        const int linha = grdFiliais->rowCount();
        grdFiliais->insertRow(linha);
        grdFiliais->setItem(linha, 0, new QTableWidgetItem(QString::fromStdString(TFuncoesApoio::MascaraCnpjCpf(c.CNPJ))));
        grdFiliais->setItem(linha, 1, new QTableWidgetItem(QString::fromStdString(c.NOME)));
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
    }
}

void TfrmUnificarSped::lblbtnGravarClick()
{
    // The button can be clicked with nothing loaded, so this is checked before asking for a
    // destination.
    if (Unificar.ArquivoMatriz().empty()) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Nome do arquivo de importação não foi informado."});
        return;
    }
    const QString destino = EscolherArquivo(this, true);
    if (destino.isEmpty()) return;
    TLoading::Show(cobertura(this), QStringLiteral("Gravando Sped..."));
    TFimCarga fim;
    Progressos.clear();
    // No fraction from 0 up gives -1, so a first report of 0% is shown too.
    int ultimo = -1;
    // Holds a reference to the local ultimo, so it must be detached from Unificar before this
    // function returns, on both the error and the success path.
    Unificar.OnProgresso = [this, &ultimo](const std::string&, double fracao) {
        // Only whole percents reach the screen: the merge reports far more often than that.
        const int p = static_cast<int>(std::floor(fracao * 100.0));
        // Fractions 0.371 and 0.379 both floor to 37, so the second stops here; 0.385 gives 38 and
        // goes on.
        if (p == ultimo) return;
        ultimo = p;
        const QString texto = QStringLiteral("Gravando Sped... %1%").arg(p);
        Progressos.push_back(texto);
        if (QLabel* l = TLoading::OverlayLabel()) l->setText(texto);
        // Gerar occupies the UI thread, so without this the new text would not be painted while it
        // runs. User input stays queued, so a click cannot start another handler in the middle of
        // the merge.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        Unificar.Gerar(destino.toStdString());
    } catch (const std::exception& e) {
        Unificar.OnProgresso = nullptr;
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
        return;
    }
    Unificar.OnProgresso = nullptr;
    TExibirMensagem::Exibir(
        this, "Alerta#Sped Contribuições gerado com sucesso. Arquivo disponível no diretório do app. (<S1>).",
        {destino.toStdString()});
}

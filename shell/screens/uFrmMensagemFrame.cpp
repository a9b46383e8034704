/*
 * Builds the boxes of the messages panel and fills them from a record. The base constructor makes
 * the labels, the text and the button common to the three kinds; each derived constructor then
 * hides, adds or renames parts. Iniciar must follow: it passes record and callback to iniciarBase,
 * then sets its own labels and decides whether the button is shown. A click travels from lblFechar
 * through btnFecharClick and ExecutarHandler to the stored callback. The button's colour is the
 * property "cor", matched by the sheet from EstiloLista, so it shows only in a list that carries
 * that sheet.
 */
#include "uFrmMensagemFrame.h"

#include <QVBoxLayout>

#include "datetime.h"
#include "uFrmMensagemAlertaFrame.h"
#include "uFrmMensagemTarefaFrame.h"
#include "uImagens.h"

namespace {
QString texto(const std::string& s) { return QString::fromStdString(s); }
// QColor::name() gives the form #rrggbb, which a style sheet accepts; the alpha part is dropped.
QString corCss(QRgb c) { return QColor::fromRgba(c).name(); }
} // namespace

TMensagemFrameBase::TMensagemFrameBase(const QString& titulo, QWidget* parent)
    : QFrame(parent), FClassMensagem(std::make_unique<TClassMensagem>())
{
    setObjectName(QStringLiteral("frmMensagem"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(8, 6, 8, 6);
    l->setSpacing(2);
    lblTitulo = new QLabel(titulo, this);
    lblTitulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lblData = new QLabel(this);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblUsuarios = new QLabel(this);
    lblUsuarios->setObjectName(QStringLiteral("lblUsuarios"));
    memTexto = new QPlainTextEdit(this);
    memTexto->setObjectName(QStringLiteral("memTexto"));
    memTexto->setReadOnly(true);
    memTexto->setFixedHeight(54);
    // A command button styled by the list's sheet (its colour by the property "cor").
    btnFechar = new QFrame(this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setProperty("cor", QStringLiteral("verde"));
    btnFechar->setMinimumHeight(28);
    lblFechar = new TLabelClicavel(QStringLiteral("Fechar"), btnFechar);
    lblFechar->setObjectName(QStringLiteral("lblFechar"));
    lblFechar->setAlignment(Qt::AlignCenter);
    lblFechar->setCursor(Qt::PointingHandCursor);
    AjustarBotaoComando(btnFechar, true);
    // The order fixes the layout positions: title 0, date 1, names 2, text 3, button 4. The task
    // frame inserts its own line by position, so a widget added here shifts it.
    for (QWidget* w : {static_cast<QWidget*>(lblTitulo), static_cast<QWidget*>(lblData),
                       static_cast<QWidget*>(lblUsuarios), static_cast<QWidget*>(memTexto)})
        l->addWidget(w);
    l->addWidget(btnFechar, 0, Qt::AlignRight);
    connect(lblFechar, &TLabelClicavel::clicked, this, [this] { btnFecharClick(); });
}

TMensagemFrameBase::~TMensagemFrameBase() = default;

void TMensagemFrameBase::btnFecharClick()
{
    // One click at a time: the label's busy flag, cleared however the handler ends.
    ExecutarHandler(this, lblFechar, [this] {
        // The callback receives this frame's own copy by reference, so what it changes stays in
        // the frame. With no callback the click does nothing.
        if (FProcFecharMensagem) FProcFecharMensagem(*FClassMensagem, FIsHistorico);
    });
}

void TMensagemFrameBase::iniciarBase(bool Historico, const TClassMensagem& Mensagem, TProcFecharMensagem Fechar)
{
    FIsHistorico = Historico;
    FProcFecharMensagem = std::move(Fechar);
    // The record is copied field by field: a field added to TClassMensagem reaches the callback
    // only if it is copied here too.
    FClassMensagem->Referencia = Mensagem.Referencia;
    FClassMensagem->Tipo = Mensagem.Tipo;
    FClassMensagem->DataCriacao = Mensagem.DataCriacao;
    FClassMensagem->DataProgramacao = Mensagem.DataProgramacao;
    FClassMensagem->UsuarioCriador_ref = Mensagem.UsuarioCriador_ref;
    FClassMensagem->Usuario_ref = Mensagem.Usuario_ref;
    FClassMensagem->Tarefa = Mensagem.Tarefa;
    FClassMensagem->Repeticao = Mensagem.Repeticao;
    FClassMensagem->Status = Mensagem.Status;
    memTexto->setPlainText(texto(Mensagem.Tarefa));
}

QString TMensagemFrameBase::EstiloLista()
{
    // One sheet on the list styles every frame in it (a sheet per frame costs more than the
    // frame itself).
    return QStringLiteral("QFrame#frmMensagem { background: white; border: 1px solid %1; border-radius: 6px; }"
                          "QFrame#btnFechar { background: #16A085; border: none; border-radius: 4px; }"
                          "QFrame#btnFechar[cor=\"vermelho\"] { background: #A01631; }"
                          "QFrame#btnFechar[cor=\"laranja\"] { background: #E67E22; }"
                          "QLabel#lblFechar { color: white; }")
        .arg(corCss(TImagens::CorDestaqueEdicao(QUORVEL_EDICAO)));
}

QString TMensagemFrameBase::nomes(const TClassMensagem& m, const std::string& Destino, const std::string& Criador)
{
    // Creator 3 named Loja and addressee 7 named Caixa give "3:Loja >> 7:Caixa".
    return QStringLiteral("%1:%2 >> %3:%4")
        .arg(m.UsuarioCriador_ref)
        .arg(texto(Criador))
        .arg(m.Usuario_ref)
        .arg(texto(Destino));
}

TfrmMensagemFrame::TfrmMensagemFrame(QWidget* parent) : TMensagemFrameBase(QStringLiteral("Mensagem"), parent) {}

void TfrmMensagemFrame::Iniciar(bool Historico, const TClassMensagem& Mensagem, TProcFecharMensagem Fechar,
                                const std::string& Destino, const std::string& Criador)
{
    iniciarBase(Historico, Mensagem, std::move(Fechar));
    lblData->setText(texto(qv::formatDateTimeBR(Mensagem.DataCriacao)));
    lblUsuarios->setText(nomes(Mensagem, Destino, Criador));
    AjustarBotaoComando(btnFechar, !Historico);
}

TfrmMensagemAlertaFrame::TfrmMensagemAlertaFrame(QWidget* parent) : TMensagemFrameBase(QStringLiteral("Alerta"), parent)
{
    // An alert shows only its title and text, which is why its Iniciar takes no names.
    lblData->hide();
    lblUsuarios->hide();
}

void TfrmMensagemAlertaFrame::Iniciar(bool Historico, const TClassMensagem& Mensagem, TProcFecharMensagem Fechar)
{
    iniciarBase(Historico, Mensagem, std::move(Fechar));
    AjustarBotaoComando(btnFechar, !Historico);
}

TfrmMensagemTarefaFrame::TfrmMensagemTarefaFrame(QWidget* parent) : TMensagemFrameBase(QStringLiteral("Tarefa"), parent)
{
    lblRepeticao = new QLabel(this);
    lblRepeticao->setObjectName(QStringLiteral("lblRepeticao"));
    // Position 4 is the button's, so the repetition line lands between the text and the button.
    static_cast<QVBoxLayout*>(layout())->insertWidget(4, lblRepeticao);
    lblFechar->setText(QStringLiteral("Tarefa Executada"));
}

void TfrmMensagemTarefaFrame::Iniciar(bool Historico, const TClassMensagem& Mensagem, TProcFecharMensagem Fechar,
                                      const std::string& Destino, const std::string& Criador)
{
    iniciarBase(Historico, Mensagem, std::move(Fechar));
    lblData->setText(texto(qv::formatDateBR(Mensagem.DataProgramacao)));
    lblUsuarios->setText(nomes(Mensagem, Destino, Criador));
    lblRepeticao->setText(texto(Mensagem.Repeticao));
    QString legenda = QStringLiteral("Tarefa Executada");
    QString cor = QStringLiteral("verde");
    // Both an empty repetition and the text "Sem Repetição" mean a task that happens once.
    const bool repete = !Mensagem.Repeticao.empty() && Mensagem.Repeticao != "Sem Repetição";
    // In the history, a repeating task with status "Ativo" gets a red "Desabilitar", and one with
    // another status an orange "Habilitar". Elsewhere the green "Tarefa Executada" set above
    // stays.
    if (Historico && repete) {
        const bool ativa = Mensagem.Status == "Ativo";
        legenda = ativa ? QStringLiteral("Desabilitar") : QStringLiteral("Habilitar");
        cor = ativa ? QStringLiteral("vermelho") : QStringLiteral("laranja");
    }
    lblFechar->setText(legenda);
    btnFechar->setProperty("cor", cor);
    // Unlike the other two kinds, the status and not the history flag decides here, so a repeating
    // task can still be switched on or off from the history.
    AjustarBotaoComando(btnFechar, Mensagem.Status != "Excluido", 120);
}

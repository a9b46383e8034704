#include "uConfigMoedaForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "text.h"
#include "uConfigG.h"
#include "uExibirMensagem.h"
#include "uLeitoresPix.h"
#include "uRoravIderoRequest.h"

namespace {

// Said when the request cannot be made at all (no session, an address the request refuses).
QString falhaAoPreparar()
{
    return QStringLiteral("Nao foi possivel preparar o envio. Confira a sessao e o endereco: HTTPS ou HTTP apenas em 127.0.0.1/::1.");
}

QLineEdit* Campo(QWidget* pai, QVBoxLayout* v, const char* nome, const char* legenda)
{
    auto* l = new QLabel(QString::fromUtf8(legenda), pai);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    v->addWidget(l);
    v->addWidget(e);
    return e;
}

std::string Texto(QLineEdit* e) { return qv::trim(e->text().toStdString()); }

} // namespace

TConfigMoedaForm::TConfigMoedaForm(QWidget* owner, const std::string& caixa, std::int32_t conta) : QDialog(owner)
{
    setObjectName(QStringLiteral("ConfigMoedaForm"));
    setWindowTitle(QString::fromStdString("Configuracao Rorav Idero - " + caixa));
    resize(570, 570);
    auto* v = new QVBoxLayout(this);
    FStatus = new QLabel(QStringLiteral("Verificando a configuracao deste caixa no servidor..."), this);
    FStatus->setObjectName(QStringLiteral("FStatus"));
    FStatus->setWordWrap(true);
    v->addWidget(FStatus);
    FAmbiente = new QComboBox(this);
    FAmbiente->setObjectName(QStringLiteral("FAmbiente"));
    FAmbiente->addItems({QStringLiteral("Homologacao (TESTE)"), QStringLiteral("Producao (PRODUCAO)")});
    v->addWidget(FAmbiente);
    FChave = Campo(this, v, "FChave", "Chave de API (deixe vazia para manter a chave do ambiente)");
    FChave->setEchoMode(QLineEdit::Password);
    FCodigo = Campo(this, v, "FCodigo", "Codigo de ativacao (somente para ativar um novo ponto de venda)");
    FId = Campo(this, v, "FId", "ID do ponto de venda existente (para recuperar uma ativacao)");
    FNome = Campo(this, v, "FNome", "Nome do caixa (opcional, ate 60 caracteres)");
    FNome->setMaxLength(60);
    v->addStretch(1);
    auto* h = new QHBoxLayout;
    FSalvar = new QPushButton(QStringLiteral("Validar e salvar configuracao"), this);
    FSalvar->setObjectName(QStringLiteral("FSalvar"));
    FSalvar->setEnabled(false);
    FConsultar = new QPushButton(QStringLiteral("Consultar novamente"), this);
    FConsultar->setObjectName(QStringLiteral("FConsultar"));
    FCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    FCancelar->setObjectName(QStringLiteral("FCancelar"));
    h->addWidget(FSalvar);
    h->addWidget(FConsultar);
    h->addWidget(FCancelar);
    v->addLayout(h);
    FTimer = new QTimer(this);
    FTimer->setInterval(100);
    connect(FTimer, &QTimer::timeout, this, &TConfigMoedaForm::Tick);
    connect(FSalvar, &QPushButton::clicked, this, &TConfigMoedaForm::Salvar);
    connect(FConsultar, &QPushButton::clicked, this, &TConfigMoedaForm::Consultar);
    connect(FCancelar, &QPushButton::clicked, this, &TConfigMoedaForm::reject);
    connect(FAmbiente, &QComboBox::currentIndexChanged, this, [this] {
        FId->clear();
        FCodigo->clear();
        FChave->clear();
    });
    const TConfigG* c = GetConfig();
    FRota = "RoravIdero/" + std::to_string(c ? c->RefCliente : 0) + "/" + std::to_string(conta) + "/" + caixa + "/";
    if (!Iniciar("configuracao", "{}"))
        FStatus->setText(falhaAoPreparar());
}

TConfigMoedaForm::~TConfigMoedaForm() { FWorker.reset(); }

bool TConfigMoedaForm::Concluido() const { return FWorker && FWorker->isFinished(); }

bool TConfigMoedaForm::Iniciar(const std::string& acao, const std::string& corpo)
{
    try {
        FWorker = std::make_unique<TRoravIderoRequest>(FRota + acao, acao, corpo);
    } catch (const std::exception&) {
        // a request that cannot be made (no session, an address refused): the caller's status line says what to check
        return false;
    }
    FWorker->start();
    FTimer->start();
    return true;
}

void TConfigMoedaForm::Consultar()
{
    if (FWorker) return;
    FSalvar->setEnabled(false);
    FStatus->setText(Iniciar("configuracao", "{}") ? QStringLiteral("Consultando novamente a configuracao no servidor...")
                                                   : falhaAoPreparar());
}

void TConfigMoedaForm::Salvar()
{
    if (FWorker) return;
    const bool producao = FAmbiente->currentIndex() == 1;
    if (producao &&
        TExibirMensagem::Exibir(this, "Confirma#Ativar PRODUCAO para este caixa? As proximas cobrancas serao reais.") != mrSim)
        return;
    nlohmann::json corpo = {{"ambiente", producao ? "PRODUCAO" : "TESTE"}, {"chaveAPI", Texto(FChave)},
                            {"codigoAtivacao", Texto(FCodigo)}, {"nome", Texto(FNome)}};
    if (Texto(FCodigo).empty()) corpo["pontoDeVendaId"] = Texto(FId);
    if (!Iniciar("configurar", corpo.dump(-1, ' ', true))) {
        FStatus->setText(falhaAoPreparar());
        return;
    }
    FChave->clear();
    FCodigo->clear();
    FSalvar->setEnabled(false);
    FStatus->setText(QStringLiteral("Validando a chave e o ponto de venda no servidor..."));
}

void TConfigMoedaForm::Tick()
{
    if (!Concluido()) return;
    const std::string acao = FWorker->Acao, resposta = FWorker->Resposta;
    FWorker.reset();
    FTimer->stop();
    const TRespostaConfigRoravIdero r = LerRespostaConfiguracaoRoravIdero(resposta);
    if (!r.Valida) {
        FStatus->setText(QStringLiteral("Resposta invalida. Feche e abra novamente para conferir a configuracao."));
        return;
    }
    if (r.Erro) {
        std::string texto = r.TextoErro;
        if (acao == "configurar") {
            texto += " Se a ativacao ocorreu, recupere o ID no portal antes de tentar novamente.";
            FSalvar->setEnabled(true);
        }
        FStatus->setText(QString::fromStdString(texto));
        return;
    }
    if (acao == "configurar") {
        accept();
        return;
    }
    if (!FCarregou && Texto(FChave).empty() && Texto(FCodigo).empty()) {
        if (r.Ambiente == "PRODUCAO") {
            const QSignalBlocker b(FAmbiente);
            FAmbiente->setCurrentIndex(1);
        }
        if (Texto(FId).empty()) FId->setText(QString::fromStdString(r.PontoDeVendaId));
        if (Texto(FNome).empty()) FNome->setText(QString::fromStdString(r.Nome));
    }
    FCarregou = true;
    FStatus->setText(r.Configurado ? QString::fromStdString("Configurado em " + r.Ambiente + ". Altere os dados abaixo.")
                                   : QStringLiteral("Este caixa ainda nao esta configurado. Informe os dados para ativar."));
    FSalvar->setEnabled(true);
}

void TConfigMoedaForm::closeEvent(QCloseEvent* e)
{
    if (FWorker) e->ignore();
    else QDialog::closeEvent(e);
}

void TConfigMoedaForm::reject()
{
    if (!FWorker) QDialog::reject();
}

bool AbrirConfiguracaoRoravIdero(QWidget* owner, std::int32_t conta, const std::string& caixa)
{
    TConfigMoedaForm f(owner, caixa, conta);
    return f.exec() == QDialog::Accepted;
}

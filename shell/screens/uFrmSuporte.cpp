#include "uFrmSuporte.h"

#include "uExibirModal.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "uBindSource.h"
#include "uEncaixeTela.h"
#include "uDmConfiguracao.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioTela.h"

namespace {

std::string configuracao(const char* chave) { return TFuncoesApoio::ResgatarConfiguracao("SUPORTE", chave); }

TLabelClicavel* link(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new TLabelClicavel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("color: #2980B9; text-decoration: underline; font-weight: bold;"));
    MarcarLigacao(l);   // a link to the support channels, drawn as one
    return l;
}

} // namespace

TfrmSuporte::TfrmSuporte(QWidget* owner) : TfrmPadrao(owner)
{
    setWindowTitle(QStringLiteral("Atendimento Suporte Técnico"));
    ApresentarTitulo(QStringLiteral("Atendimento Suporte Técnico"));
    resize(820, 600);
    DmConfiguracao = new TDmConfiguracao(this);

    auto* cabecalho = new QLabel(QStringLiteral("Vídeos de Treinamento e Suporte"), lytPrincipal);
    cabecalho->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; padding: 6px;"));
    lytPrincipalLayout->addWidget(cabecalho);
    lvwMaterialSuporte = new QListWidget(lytPrincipal);
    lvwMaterialSuporte->setObjectName(QStringLiteral("lvwMaterialSuporte"));
    lvwMaterialSuporte->setCursor(Qt::PointingHandCursor);
    lvwMaterialSuporte->setWordWrap(true);
    lytPrincipalLayout->addWidget(lvwMaterialSuporte, 1);

    auto* canais = new QWidget(lytPrincipal);
    auto* lc = new QVBoxLayout(canais);
    auto* linhaVideos = new QHBoxLayout();
    linhaVideos->addWidget(new QLabel(QStringLiteral("Canal de vídeos de treinamento:"), canais));
    lblVideos = link(canais, "lblVideos", QStringLiteral("CLIQUE AQUI"));
    linhaVideos->addWidget(lblVideos);
    linhaVideos->addStretch(1);
    lc->addLayout(linhaVideos);
    auto* texto = new QLabel(QStringLiteral("Para atendimento da equipe de suporte técnico do sistema, entre em contato "
                                            "conosco através de um de nossos canais de atendimento a seguir:"),
                             canais);
    texto->setWordWrap(true);
    lc->addWidget(texto);
    lblContato = new QLabel(canais);
    lblContato->setObjectName(QStringLiteral("lblContato"));
    lblContato->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lc->addWidget(lblContato);
    lc->addWidget(new QLabel(QStringLiteral("De segunda à sexta, das 8h às 18h. Exceto Feriados."), canais));
    lblAcessoRemoto = link(canais, "lblAcessoRemoto", QStringLiteral("Clique Aqui para Acesso Remoto"));
    lc->addWidget(lblAcessoRemoto);
    lytPrincipalLayout->addWidget(canais);

    connect(lvwMaterialSuporte, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ExecutarHandler(this, nullptr, [&] { lvwMaterialSuporteItemClick(item); });
    });
    connect(lblVideos, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, lblVideos, [] { TFuncoesApoioTela::OpenWeb(configuracao("LinkVideos")); }); });
    connect(lblAcessoRemoto, &TLabelClicavel::clicked, this, [this] {
        ExecutarHandler(this, lblAcessoRemoto, [] { TFuncoesApoioTela::OpenWeb(configuracao("LinkAcessoRemoto")); });
    });
    CarregarMaterial();
}

TfrmSuporte::~TfrmSuporte() = default;

void TfrmSuporte::AtualizarDados() { CarregarMaterial(); }

void TfrmSuporte::CarregarMaterial()
{
    lblContato->setText(QStringLiteral("Email: %1    Telefone : %2")
                            .arg(QString::fromStdString(configuracao("Email")), QString::fromStdString(configuracao("Telefone"))));
    Material.clear();
    lvwMaterialSuporte->setUpdatesEnabled(false);
    lvwMaterialSuporte->clear();
    bool lido = false;
    try {
        lido = DmConfiguracao->BuscarMaterialSuporte("");
    } catch (...) {
        lido = false;
    }
    qv::MemTable* t = lido ? DmConfiguracao->RTabela(3, TDmConfiguracao::kTabelaMaterialSuporte, true) : nullptr;
    if (t && t->active()) {
        for (t->first(); !t->eof(); t->next()) {
            TMaterial m;
            m.Referencia = static_cast<std::int32_t>(InteiroCampo(t, "referencia"));
            m.Grupo = TextoCampo(t, "grupo");
            m.Titulo = TextoCampo(t, "titulo");
            m.Descricao = TextoCampo(t, "descricao");
            m.Link = TextoCampo(t, "link");
            auto* item = new QListWidgetItem(lvwMaterialSuporte);
            item->setText(QStringLiteral("%1\n%2\n%3").arg(QString::fromStdString(m.Grupo),
                                                          QString::fromStdString(m.Titulo),
                                                          QString::fromStdString(m.Descricao)));
            item->setData(Qt::UserRole, m.Referencia);
            Material.push_back(std::move(m));
        }
    }
    lvwMaterialSuporte->setUpdatesEnabled(true);
}

void TfrmSuporte::lvwMaterialSuporteItemClick(QListWidgetItem* item)
{
    if (!item) return;
    const int tag = item->data(Qt::UserRole).toInt();
    for (const TMaterial& m : Material)
        if (m.Referencia == tag) TFuncoesApoioTela::OpenWeb(m.Link);
}

void TfrmSuporte::ExibirModal() { ::ExibirModal(this); }

#include "uFrmRegistroParcelaConsulta.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "uAvisoEspelho.h"
#include "uBaseLocalHook.h"
#include "uFuncoesApoio.h"
#include "uComponentes.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"

TfrmRegistroParcelaConsulta::TfrmRegistroParcelaConsulta(QWidget* owner)
    : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("frmRegistroParcelaConsulta"));
    lblTitulo = new QLabel(QStringLiteral("Selecione a Forma de Pagamento"), lytPrincipal);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setStyleSheet(QStringLiteral("QLabel { font-size: 18pt; font-weight: bold; }"));
    lytPrincipalLayout->addWidget(lblTitulo);
    ltbParcela = new QListWidget(lytPrincipal);
    ltbParcela->setObjectName(QStringLiteral("ltbParcela"));
    ltbParcela->installEventFilter(this);
    lytPrincipalLayout->addWidget(ltbParcela, 1);
    auto acao = [this](const char* nome, const char* texto) {
        auto* l = new TLabelClicavel(QString::fromUtf8(texto), lytPrincipal);
        l->setObjectName(QString::fromLatin1(nome));
        l->setCursor(Qt::PointingHandCursor);
        lytPrincipalLayout->addWidget(l);
        return l;
    };
    auto* adicionar = acao("lblAdicionarTipoDocumento", "Click AQUI ou pressione ENTER para adicionar Forma Pagamento");
    auto* cancelar = acao("lblCancelarTipoDocumento", "Cancelar Pagamento - ESC");
    lblAdicionarTipoDocumento = adicionar;
    lblCancelarTipoDocumento = cancelar;
    connect(adicionar, &TLabelClicavel::clicked, this, [this] { lblAdicionarTipoDocumentoClick(); });
    connect(cancelar, &TLabelClicavel::clicked, this, [this] { lblCancelarTipoDocumentoClick(); });

    DmTipoDocumento = new TDmTipoDocumento(this);
    // The point of sale keeps the payment forms in its local base.
    if (IBaseLocalDados* local = GetBaseLocalDados(); local && local->Aberta())
        DmTipoDocumento->CriarTabelaLocal(TDmTipoDocumento::kTabela, 1, "Descricao", "ultalteracao", false);
    bdsPadrao->SetDataSet(&DmTipoDocumento->Tabela());
    SetTag(lblTitulo, 0);
    // Rows written into the forms' mirror by anyone else (the first load, a background read):
    // the list is made again once the current event is over.
    connect(&TAvisoEspelho::Instancia(), &TAvisoEspelho::TabelaAtualizada, this, [this](std::int32_t tabela) {
        if (tabela != TDmTipoDocumento::kTabela || lendo_ || recargaPendente_ || DmTipoDocumento->TabelasLocais().empty())
            return;
        recargaPendente_ = true;
        QMetaObject::invokeMethod(this, [this] {
            recargaPendente_ = false;
            if (qv::MemTable* t = formasDoEspelho()) preencher(*t);
        }, Qt::QueuedConnection);
    });
    lytPrincipal->installEventFilter(this);
    AtualizarDados();
}

qv::MemTable* TfrmRegistroParcelaConsulta::formasDoEspelho()
{
    if (DmTipoDocumento->TabelasLocais().empty()) return nullptr;
    try {
        if (!TFuncoesAdicionais::AppBaseLocal()) {
            // the back office lists the forms in the server's order of rows
            formasRetaguarda_ = DmTipoDocumento->AbrirConsultaLocal(TDmTipoDocumento::kTabela, {}, "referencia");
            return formasRetaguarda_.get();
        }
        for (const auto& e : DmTipoDocumento->TabelasLocais())
            if (e->DefDBTabela == TDmTipoDocumento::kTabela && e->Tabela->active()) e->Atualizar();
        qv::MemTable* t = DmTipoDocumento->RTabela(1, TDmTipoDocumento::kTabela, false);   // opens a closed one
        return t && t->active() ? t : nullptr;
    } catch (const std::exception& e) {
        // the list keeps what it showed (nothing on a first read): the user is told it is not current
        TFuncoesApoio::GravarLogLocal(std::string("Formas de pagamento da base local: ") + e.what());
        TExibirMensagem::Exibir(this, kMsgFormasIlegiveis, {e.what()});
        return nullptr;
    }
}

void TfrmRegistroParcelaConsulta::AtualizarDados()
{
    const bool espelho = !DmTipoDocumento->TabelasLocais().empty();
    qv::MemTable* t = nullptr;
    lendo_ = true;
    try {
        // The back office reads the server; with the mirror the read brings only what changed
        // since the mirror's last read, into the mirror, so the list is made from the mirror.
        if (!espelho || !TFuncoesAdicionais::AppBaseLocal()) DmTipoDocumento->Buscar("");
        if (!espelho) t = &DmTipoDocumento->Tabela();
    } catch (const std::exception&) {
        // the read showed its message; without a mirror the list stays as it was
    }
    if (espelho) t = formasDoEspelho();
    lendo_ = false;
    if (t && t->active()) preencher(*t);
}

void TfrmRegistroParcelaConsulta::preencher(qv::MemTable& t)
{
    formas_ = &t;
    const int anterior = ltbParcela->currentRow();
    ltbParcela->setUpdatesEnabled(false);
    ltbParcela->clear();
    int posicao = 0;
    for (t.first(); !t.eof(); t.next()) {
        if (!tipo_documento::OferecidoNoPdv(t.field("creditoDebito").asString(), t.field("status").asString(),
                                            t.field("forma_Pgto_NFe").asString()))
            continue;
        auto* item = new QListWidgetItem(ltbParcela);
        item->setData(Qt::UserRole, static_cast<qlonglong>(t.field("referencia").asInteger()));
        item->setData(Qt::UserRole + 1, QString::number(posicao++));
        item->setToolTip(QStr(t.field("tipoControle").asString()));
        item->setSizeHint(QSize(0, 80));
        auto* texto = new QLabel(QStr(t.field("descricao").asString()));
        texto->setAlignment(Qt::AlignCenter);
        texto->setStyleSheet(QStringLiteral("QLabel { font-size: 30pt; color: #A01631; }"));
        texto->setToolTip(QStr(t.field("tipo_Integracao_Cartao").asString()));
        ltbParcela->setItemWidget(item, texto);
    }
    if (anterior > 0 && anterior < ltbParcela->count()) ltbParcela->setCurrentRow(anterior);
    else if (ltbParcela->count() > 0) ltbParcela->setCurrentRow(0);
    ltbParcela->setUpdatesEnabled(true);
}

qv::MemTable& TfrmRegistroParcelaConsulta::TabelaFormas() { return formas_ ? *formas_ : DmTipoDocumento->Tabela(); }

std::int32_t TfrmRegistroParcelaConsulta::ReferenciaSelecionada() const
{
    const QListWidgetItem* i = ltbParcela->currentItem();
    return i ? static_cast<std::int32_t>(i->data(Qt::UserRole).toLongLong()) : 0;
}

void TfrmRegistroParcelaConsulta::responder(bool sucesso)
{
    if (!FProcAdicionaTipoDocumentoVenda) return;
    ExecutarHandler(this, lblTitulo, [&] { FProcAdicionaTipoDocumentoVenda(sucesso); });
}

bool TfrmRegistroParcelaConsulta::eventFilter(QObject* o, QEvent* e)
{
    // Shown empty (the owner moved the area into its own screen): the forms are read again.
    if (o == lytPrincipal && e->type() == QEvent::Show && ltbParcela->count() == 0)
        QMetaObject::invokeMethod(this, [this] { if (ltbParcela->count() == 0) AtualizarDados(); }, Qt::QueuedConnection);
    if (o == ltbParcela && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            responder(true);
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            responder(false);
            return true;
        }
    }
    return TfrmPadrao::eventFilter(o, e);
}

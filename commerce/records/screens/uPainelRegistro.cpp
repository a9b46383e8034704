#include "uPainelRegistro.h"

#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>

#include "uComponentes.h"
#include "uFrmEmpresa.h"

QWidget* AdicionarAbaRegistro(QTabWidget* tbc, const char* nome, const QString& texto)
{
    auto* w = new QWidget(tbc);
    w->setObjectName(QString::fromLatin1(nome));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    tbc->addTab(w, texto);
    return w;
}

QLabel* AdicionarTotalLateral(QGridLayout* grade, int& linha, QWidget* pai, const char* nome, const QString& texto)
{
    grade->addWidget(new QLabel(texto, pai), linha, 0);
    auto* l = new QLabel(QStringLiteral("0,00"), pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grade->addWidget(l, linha++, 1);
    return l;
}

void CarregarEmpresaRegistro(TfrmEmpresa* fEmpresa, std::int32_t referencia)
{
    if (!fEmpresa) return;
    try {
        fEmpresa->DmEmpresa->Buscar("id=" + std::to_string(referencia > 0 ? referencia : 9999999));
    } catch (const std::exception&) {
        return;   // the read has shown its message; the record keeps its company key, only its panel is not filled
    }
    fEmpresa->PreencherListView(fEmpresa->lvwListagem, fEmpresa->bdsPadrao);
    if (fEmpresa->lvwListagem->count() > 0) fEmpresa->lvwListagem->Selecionar(fEmpresa->lvwListagem->item(0));
}

TLabelClicavel* AdicionarBotaoAvancar(QWidget* painel, QFrame*& rtg, const char* cor)
{
    rtg = new QFrame(painel);
    rtg->setObjectName(QStringLiteral("rtgLateralAvancar"));
    rtg->setMinimumHeight(40);
    rtg->setStyleSheet(QStringLiteral("#rtgLateralAvancar { background: %1; border-radius: 4px; }").arg(QString::fromLatin1(cor)));
    auto* la = new QVBoxLayout(rtg);
    auto* l = new TLabelClicavel(QStringLiteral("Avançar"), rtg);
    l->setObjectName(QStringLiteral("lblLateralAvancar"));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    la->addWidget(l);
    if (auto* v = qobject_cast<QVBoxLayout*>(painel->layout())) v->addWidget(rtg);
    return l;
}

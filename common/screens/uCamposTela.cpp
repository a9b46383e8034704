/*
 * Builds the widgets of an edit area and looks up rows of other tables by code. CriarAbaDados
 * chains the pieces: a tab control fills the edit area, CriarAbaRolavel adds a scrolling page, and
 * CriarFormulario lays a form on that page's content, into which the field makers add their rows.
 * Each widget gets a Qt parent that deletes it, and an object name by which it can be found.
 */
#include "uCamposTela.h"

#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QVBoxLayout>

#include "text.h"
#include "uFrmGridPadrao.h"
#include "uSeletorTabela.h"

QFormLayout* CriarAbaDados(TfrmGridPadrao* tela, QTabWidget*& tbc)
{
    // The edit area must not have a layout yet, since Qt refuses a second one on the same widget.
    auto* v = new QVBoxLayout(tela->AreaEdicao());
    v->setContentsMargins(0, 0, 0, 0);
    tbc = new QTabWidget(tela->AreaEdicao());
    tbc->setObjectName(QStringLiteral("tbcDados"));
    v->addWidget(tbc);
    return CriarFormulario(CriarAbaRolavel(tbc, "tbiDados", QStringLiteral("Dados")));
}

QWidget* CriarAbaRolavel(QTabWidget* tbc, const char* nome, const QString& titulo)
{
    auto* aba = new QWidget(tbc);
    aba->setObjectName(QString::fromLatin1(nome));
    auto* v = new QVBoxLayout(aba);
    v->setContentsMargins(0, 0, 0, 0);
    auto* rolagem = new QScrollArea(aba);
    rolagem->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Rolagem"));
    // Lets the content follow the page's width; without it the content would keep its own size and
    // the inputs would not widen.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* conteudo = new QWidget(rolagem);
    conteudo->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Conteudo"));
    rolagem->setWidget(conteudo);
    v->addWidget(rolagem);
    tbc->addTab(aba, titulo);
    return conteudo;
}

QFormLayout* CriarFormulario(QWidget* pai)
{
    auto* form = new QFormLayout(pai);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setRowWrapPolicy(QFormLayout::DontWrapRows);
    // rows take their natural height; spare room stays below the last one
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    return form;
}

void SomenteLeitura(QLineEdit* e, const QString& dica)
{
    e->setReadOnly(true);
    QPalette p = e->palette();
    // Only the Base colour changes, copied from the palette in force now, so a later theme change
    // does not update it.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    if (!dica.isEmpty()) e->setToolTip(dica);
}

QLineEdit* CriarCampo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo, bool leitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (leitura) SomenteLeitura(e);
    form->addRow(rotulo, e);
    return e;
}

QComboBox* CriarCombo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    form->addRow(rotulo, c);
    return c;
}

QDateEdit* CriarData(QWidget* pai, const char* nome)
{
    auto* d = new QDateEdit(QDate::currentDate(), pai);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}

bool SelecionarLinhaPorCodigo(const std::string& tabela, const std::string& descricao, QWidget* dono,
                              const std::string& digitado, bool mostrar, nlohmann::json& linha)
{
    const std::string codigo = qv::trim(digitado);
    // A silent lookup takes only digits after trimming: " 45 " searches for 45, while "12a", "0"
    // and blank stop here without a query.
    if (!mostrar && (codigo.empty() || codigo == "0" || codigo.find_first_not_of("0123456789") != std::string::npos))
        return false;
    // When the picker is shown, both filter arguments go empty and the typed text is ignored. A
    // row whose referencia is empty counts as nothing chosen.
    return SelecionarLinhaTabela(tabela, descricao, dono, mostrar ? "" : "referencia", mostrar ? "" : codigo, linha) &&
           !CampoLinhaTabela(linha, "referencia").empty();
}

void SomenteDigitos(QLineEdit* e, int maximo)
{
    e->setMaxLength(maximo);
    // With a maximo of 8 the pattern is [0-9]{0,8}, so an empty input stays valid. The validator
    // restrains typing, not text set by code.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maximo)), e));
}

QScrollArea* HospedarRolavel(QWidget* destino, QWidget* conteudo)
{
    auto* area = new QScrollArea(destino);
    // The name is derived from the hosted widget's, so that must be set before this call.
    area->setObjectName(conteudo->objectName() + QStringLiteral("Rolagem"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership here: deleting it deletes the hosted widget too.
    area->setWidget(conteudo);
    // The destination must already have a layout, as the pointer is used unchecked.
    destino->layout()->addWidget(area);
    return area;
}

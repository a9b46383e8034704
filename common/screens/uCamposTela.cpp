#include "uCamposTela.h"

#include <QVBoxLayout>

#include "text.h"
#include "uFrmGridPadrao.h"
#include "uSeletorTabela.h"

QFormLayout* CriarAbaDados(TfrmGridPadrao* tela, QTabWidget*& tbc)
{
    auto* v = new QVBoxLayout(tela->AreaEdicao());
    v->setContentsMargins(0, 0, 0, 0);
    tbc = new QTabWidget(tela->AreaEdicao());
    tbc->setObjectName(QStringLiteral("tbcDados"));
    v->addWidget(tbc);
    auto* aba = new QWidget(tbc);
    aba->setObjectName(QStringLiteral("tbiDados"));
    tbc->addTab(aba, QStringLiteral("Dados"));
    return new QFormLayout(aba);
}

QLineEdit* CriarCampo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo, bool leitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(leitura);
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

bool SelecionarLinhaPorCodigo(const std::string& tabela, const std::string& descricao, QWidget* dono,
                              const std::string& digitado, bool mostrar, nlohmann::json& linha)
{
    const std::string codigo = qv::trim(digitado);
    if (!mostrar && (codigo.empty() || codigo == "0" || codigo.find_first_not_of("0123456789") != std::string::npos))
        return false;
    return SelecionarLinhaTabela(tabela, descricao, dono, mostrar ? "" : "referencia", mostrar ? "" : codigo, linha) &&
           !CampoLinhaTabela(linha, "referencia").empty();
}

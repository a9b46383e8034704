/*
 * Builds one installment row of the purchase import and keeps its background in step with the two
 * choices made in it. The constructor lays out the widgets and ties them to the import screen,
 * Iniciar then fills them for one installment, and DefinirListas swaps the lists of a row already
 * filled. A choice made by the user goes to the screen's AjustarPagamento, and the "..." button
 * hands the row itself to the screen's account picker.
 */
#include "uFrmImportacaoXmlPagamentoFrame.h"

#include <QGridLayout>
#include <QLabel>

#include "text.h"
#include "uFrmImportacaoXml.h"

TFrmImportacaoXmlPagamentoFrame::TFrmImportacaoXmlPagamentoFrame(QWidget* pai, TFrmImportacaoXml* tela)
    : QFrame(pai), FFrmImportacao(tela)
{
    setObjectName(QStringLiteral("TFrmImportacaoXmlPagamentoFrame"));
    // SetPreenchido colours the row through its palette; without the automatic fill the Window
    // colour would not be painted.
    setAutoFillBackground(true);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(1);
    auto titulo = [&](const QString& t, int coluna) {
        auto* l = new QLabel(t, this);
        g->addWidget(l, 0, coluna);
    };
    auto edit = [&](QLineEdit*& e, const char* nome, const QString& t, int coluna) {
        titulo(t, coluna);
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMinimumWidth(60);
        g->addWidget(e, 1, coluna);
    };
    auto combo = [&](QComboBox*& c, const char* nome, const QString& t, int coluna) {
        titulo(t, coluna);
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMinimumWidth(120);
        // Sized by a minimum of six characters instead of the longest entry, so long account names
        // do not widen the row.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(6);
        g->addWidget(c, 1, coluna);
    };
    edit(edtPagNumeroParcela, "edtPagNumeroParcela", QStringLiteral("Num Parcela"), 0);
    edtPagNumeroParcela->setReadOnly(true);
    edit(edtPagVencimento, "edtPagVencimento", QStringLiteral("Vencimento"), 1);
    edit(edtPagValor, "edtPagValor", QStringLiteral("Valor"), 2);
    combo(cbxPagTipoDocumento, "cbxPagTipoDocumento", QStringLiteral("Tipo Documento"), 3);
    combo(cbxPagClassificacaoConta, "cbxPagClassificacaoConta", QStringLiteral("Classificação de Conta"), 4);
    btnPagClassificacaoConta = new QToolButton(this);
    btnPagClassificacaoConta->setObjectName(QStringLiteral("btnPagClassificacaoConta"));
    btnPagClassificacaoConta->setText(QStringLiteral("..."));
    btnPagClassificacaoConta->setToolTip(QStringLiteral("Escolher ou cadastrar a classificação de conta"));
    g->addWidget(btnPagClassificacaoConta, 1, 5);
    g->setColumnStretch(3, 2);
    g->setColumnStretch(4, 2);
    connect(btnPagClassificacaoConta, &QToolButton::clicked, this,
            [this] { ExecutarHandler(FFrmImportacao, nullptr, [this] { FFrmImportacao->EscolherClassificacaoConta(*this); }); });
    // activated fires for a choice by the user, not for setCurrentIndex, so filling the lists in
    // Iniciar or DefinirListas does not run AjustarPagamento.
    auto mudou = [this](int) { ExecutarHandler(FFrmImportacao, nullptr, [this] { FFrmImportacao->AjustarPagamento(); }); };
    connect(cbxPagTipoDocumento, &QComboBox::activated, this, mudou);
    connect(cbxPagClassificacaoConta, &QComboBox::activated, this, mudou);
}

void TFrmImportacaoXmlPagamentoFrame::Iniciar(int Referencia, int NumeroParcela, const std::vector<std::string>& Contas,
                                              const std::vector<std::string>& TiposDocumento, const std::string& Conta,
                                              const std::string& TipoDocumento, const std::string& Valor, TDateTime Vencimento)
{
    auto preencher = [](QComboBox* c, const std::vector<std::string>& itens, const std::string& texto) {
        c->clear();
        for (const std::string& i : itens) c->addItem(QString::fromStdString(i));
        // Adding entries to an empty combo box makes Qt select the first one, so a blank text must
        // set -1 explicitly; otherwise the row would show a form or account nobody chose and could
        // turn green.
        if (qv::trim(texto).empty()) {
            c->setCurrentIndex(-1);
        } else {
            // A text that is not in the list gives -1 from findText: with "Boleto" and "Pix"
            // listed, "Cheque" leaves the box blank and the row red.
            c->setCurrentIndex(c->findText(QString::fromStdString(texto)));
        }
    };
    preencher(cbxPagTipoDocumento, TiposDocumento, TipoDocumento);
    preencher(cbxPagClassificacaoConta, Contas, Conta);
    IndicarOndeCadastrar();
    FReferencia = Referencia;
    edtPagNumeroParcela->setText(QString::number(NumeroParcela));
    edtPagVencimento->setText(QString::fromStdString(qv::formatDateBR(Vencimento)));
    edtPagValor->setText(QString::fromStdString(Valor));
    SetPreenchido();
}

void TFrmImportacaoXmlPagamentoFrame::DefinirListas(const std::vector<std::string>& Contas, const std::vector<std::string>& TiposDocumento)
{
    auto trocar = [](QComboBox* c, const std::vector<std::string>& itens) {
        // Taken before clear(), which empties the current text as well. An entry gone from the new
        // list ends as no choice, and SetPreenchido then colours the row again.
        const QString atual = c->currentText();
        c->clear();
        for (const std::string& i : itens) c->addItem(QString::fromStdString(i));
        c->setCurrentIndex(atual.isEmpty() ? -1 : c->findText(atual));
    };
    trocar(cbxPagClassificacaoConta, Contas);
    trocar(cbxPagTipoDocumento, TiposDocumento);
    IndicarOndeCadastrar();
    SetPreenchido();
}

// Runs after the lists are filled, since it goes by count(). Qt shows the placeholder while no
// entry is selected; a list that has gained entries gets its hint removed.
void TFrmImportacaoXmlPagamentoFrame::IndicarOndeCadastrar()
{
    // An empty list says where its entries are made.
    cbxPagTipoDocumento->setPlaceholderText(cbxPagTipoDocumento->count() == 0 ? QStringLiteral("Configurações > Formas de Pagamento")
                                                                            : QString());
    cbxPagClassificacaoConta->setPlaceholderText(
        cbxPagClassificacaoConta->count() == 0 ? QStringLiteral("Configurações > Classificação de Conta") : QString());
}

void TFrmImportacaoXmlPagamentoFrame::SetPreenchido()
{
    // A combo box at index -1 has an empty text, so a missing choice and a blank entry count
    // alike.
    const bool cheio = !cbxPagTipoDocumento->currentText().trimmed().isEmpty() &&
                       !cbxPagClassificacaoConta->currentText().trimmed().isEmpty();
    QPalette p = palette();
    p.setColor(QPalette::Window, cheio ? QColor(0x16, 0xA0, 0x85) : QColor(0xA0, 0x16, 0x31));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
}

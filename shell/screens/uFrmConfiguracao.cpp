#include "uFrmConfiguracao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <utility>

#include "text.h"
#include "uConfiguracaoChaves.h"
#include "uDmConfiguracao.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoioTela.h"
#include "uLoading.h"

namespace {

struct TOpcao {
    const char* nome;
    const char* texto;
    const char* valor;
};

QString Q(const char* s) { return QString::fromUtf8(s); }

// The point edits take digits and one decimal separator of each kind only.
class TFiltroPontos : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        auto* edt = qobject_cast<QLineEdit*>(o);
        const QString t = k->text();
        if (!edt || t.size() != 1 || !t[0].isPrint()) return false;   // backspace, tab, arrows
        return !TfrmConfiguracao::TeclaPontosAceita(edt->text(), t[0]);
    }
};

} // namespace

TfrmConfiguracao::TfrmConfiguracao(QWidget* owner) : TfrmPadrao(owner)
{
    setWindowTitle(QStringLiteral("Configurações"));
    ApresentarTitulo(QStringLiteral("Configuração"));
    resize(1150, 700);
    DmConfiguracao = new TDmConfiguracao(this);

    auto* rolagem = new QScrollArea(lytPrincipal);
    rolagem->setWidgetResizable(true);
    scbOutros = new QWidget(rolagem);
    scbOutros->setObjectName(QStringLiteral("scbOutros"));
    rolagem->setWidget(scbOutros);
    lytPrincipalLayout->addWidget(rolagem, 1);
    // Three columns, so that every setting shows without scrolling on a 1280 x 720 window.
    auto* colunas = new QHBoxLayout(scbOutros);
    colunas->setContentsMargins(4, 4, 4, 4);
    QVBoxLayout* col[3];
    for (auto*& c : col) {
        c = new QVBoxLayout();
        c->setSpacing(2);
        colunas->addLayout(c, 1);
    }
    QVBoxLayout* geral = col[0];

    // A radio group: the stored value selects the button with that value, else `reserva`
    // (nullptr: none); a save writes the selected button's value, else `semSelecao`.
    auto grupo = [&](const char* chave, const char* titulo, std::vector<TOpcao> opcoes, const char* reserva,
                     const char* semSelecao, int porLinha = 2) {
        auto* box = new QGroupBox(Q(titulo), scbOutros);
        auto* l = new QGridLayout(box);
        l->setContentsMargins(4, 2, 4, 2);
        l->setVerticalSpacing(0);
        auto* g = new QButtonGroup(box);
        std::vector<std::pair<QRadioButton*, std::string>> botoes;
        int i = 0;
        for (const auto& o : opcoes) {
            auto* rb = new QRadioButton(Q(o.texto), box);
            rb->setObjectName(Q(o.nome));
            g->addButton(rb);
            l->addWidget(rb, i / porLinha, i % porLinha);
            botoes.emplace_back(rb, o.valor);
            ++i;
        }
        geral->addWidget(box);
        auto limpar = [g, botoes] {
            g->setExclusive(false);
            for (auto& [rb, v] : botoes) rb->setChecked(false);
            g->setExclusive(true);
        };
        controles_[chave] = {
            [botoes, reserva](const std::string& v) {
                for (auto& [rb, valor] : botoes)
                    if (valor == v) return rb->setChecked(true);
                if (reserva)
                    for (auto& [rb, valor] : botoes)
                        if (valor == reserva) return rb->setChecked(true);
            },
            limpar,
            [botoes, semSelecao] {
                for (auto& [rb, valor] : botoes)
                    if (rb->isChecked()) return valor;
                return std::string(semSelecao);
            }};
    };
    auto caixa = [&](QGroupBox* box, const char* nome, const char* texto, const char* chave, bool padraoSim) {
        auto* c = new QCheckBox(Q(texto), box);
        c->setObjectName(Q(nome));
        box->layout()->addWidget(c);
        controles_[chave] = {[c, padraoSim](const std::string& v) { c->setChecked(padraoSim ? v != "N" : v == "S"); },
                             [c, padraoSim] { c->setChecked(padraoSim); },
                             [c] { return std::string(c->isChecked() ? "S" : "N"); }};
    };
    auto edicao = [&](QGroupBox* box, const char* nome, const char* rotulo, const char* chave, TRegraChave regra) {
        box->layout()->addWidget(new QLabel(Q(rotulo), box));
        auto* e = new QLineEdit(box);
        e->setObjectName(Q(nome));
        box->layout()->addWidget(e);
        controles_[chave] = {[e, regra](const std::string& v) {
                                 e->setText(QString::fromStdString(
                                     regra == TRegraChave::CasasDecimaisDanfe && qv::trim(v).empty() ? "2" : v));
                             },
                             [e] { e->clear(); },
                             [e, regra] { return ValorNormalizado(regra == TRegraChave::CasasDecimaisDanfe ? TRegraChave::Texto : regra,
                                                                  e->text().toStdString()); }};
    };

    grupo("FormaCampo", "Forma do Campo ",
          {{"rbMaiuscula", "Letras Maiusculas", "0"}, {"rbMinuscula", "Letras Minúsculas", "1"},
           {"rbPrimeira", "Primeira Letra Maiúscula", "2"}, {"rbDigitacao", "Conforme Digitação", "3"}},
          "3", "0");
    grupo("TipoImpressaoPDV", "Tipo Impressão Pedido no PDV", {{"rbTermica", "Térmica", "T"}, {"rbA4", "A4", ""}},
          nullptr, "");
    grupo("TipoImpressaoDesktop", "Tipo ImpressãoPedido no Desktop",
          {{"rbTermicaD", "Térmica", "T"}, {"rbA4D", "A4", ""}}, nullptr, "");
    grupo("TipoImpressaoOrcamento", "Tipo Impressão Orçamento", {{"rbTermicaO", "Térmica", "T"}, {"rbA4O", "A4", ""}},
          nullptr, "");

    auto compacto = [] {
        auto* l = new QVBoxLayout;
        l->setContentsMargins(4, 2, 4, 2);
        l->setSpacing(0);
        return l;
    };
    geral = col[1];
    auto* gerais = new QGroupBox(QStringLiteral("Configurações Gerais"), scbOutros);
    gerais->setLayout(compacto());
    geral->addWidget(gerais);
    caixa(gerais, "cbxPermitirEmpresaSemRestricao", "Permitir Gravação Empresa sem CNPJ/CPF/Endereço",
          "PermitirEmpresaSemRestricao", false);
    caixa(gerais, "cbxPermitirProdutoSemDadosFiscais", "Permitir Gravação Produto Sem Dados Fiscais",
          "PermitirProdutoSemDadosFiscais", false);
    caixa(gerais, "cbxBloquearVendaEstoqueNegativo", "Bloquear Venda com Estoque Negativo",
          "BloquearVendaEstoqueNegativo", false);
    caixa(gerais, "cbxPermitirEmpresaDuplicada", "Permitir Gravação Empresa com CNPJ/CPF Duplicado",
          "PermitirEmpresaDuplicada", false);
    caixa(gerais, "cbxLiberarCasasValorUnitario", "Liberar Casas Decimais Valor Unitário", "LiberarCasasValorUnitario",
          false);
    caixa(gerais, "chkVisualizarPedidoPdf", "Visualizar o Pedido em PDF antes da impressão", "VisualizarPedidoPdf",
          false);
    caixa(gerais, "chkApresentaEstoqueTotalLinha", "Apresentar Estoque Total nos Produtos",
          "ApresentaEstoqueTotalLinha", false);
    caixa(gerais, "chkApresentarImpostosVenda", "Apresentar Impostos na Venda", "CalcularImpostosVenda", false);
    caixa(gerais, "chkUtilizarSerie", "Utilizar Numero de Serie no Estoque", "UtilizaNumeroSerie", false);
    caixa(gerais, "chkUtilizaDescontoItem", "Utilizar Desconto por Item", "UtilizaDescontoItem", false);
    caixa(gerais, "chkExigirSerieVenda", "Exigir número de série na venda", "ExigirSerieVenda", false);

    geral = col[0];
    grupo("PrioridadeCodigoProduto", "Prioridade para leitura de Código Produto",
          {{"rbPrioridadeProdutoCodigoBarras", "Código de Barras", "CB"},
           {"rbPrioridadeProdutoReferencia", "Referencia", ""}},
          "", "");
    auto* impressora = new QGroupBox(scbOutros);
    impressora->setLayout(compacto());
    geral->addWidget(impressora);
    edicao(impressora, "edtImpressoraPedido", "Impressora para Pedido / Orçamento", "ImpressoraPedido",
           TRegraChave::Texto);
    geral = col[2];
    grupo("TipoBalanca", "Tipo de Balança",
          {{"rbA", "Tipo A (4 dígitos produto e preço venda)", "A"}, {"rbB", "Tipo B (4 dígitos produto e peso)", "B"},
           {"rbC", "Tipo C (5 dígitos produto e preço venda)", "C"}, {"rbD", "Tipo D (5 dígitos produto e peso)", "D"},
           {"rbE", "Tipo E (6 dígitos produto e peso)", "E"}, {"rbF", "Tipo F (6 dígitos produto e preço venda)", "F"},
           {"rbNenhum", "Nenhum", ""}},
          "", "", 1);
    grupo("CasasEtiqueta", "Casas Decimais na Etiqueta de Balança", {{"rb2Casas", "2", "2"}, {"rb3Casas", "3", "3"}},
          nullptr, "2");

    geral = col[2];
    auto* nfe = new QGroupBox(QStringLiteral("Configurações NFe"), scbOutros);
    nfe->setLayout(compacto());
    geral->addWidget(nfe);
    caixa(nfe, "cbxNaoPreencherDataSaida", "Não preencher Data Saida", "NaoPreencherDataSaida", false);
    caixa(nfe, "cbxNaoPreencherFormaPagamento", "Não preencher Forma de Pagamento na OBS",
          "NaoPreencherFormaPagamentoOBS", false);
    caixa(nfe, "cbxEnviarEmailNFCe", "Enviar email NFCe", "EnviarEmailNFCe", false);
    caixa(nfe, "cbxPreencherNumeroPedido", "Preencher Numero Pedido na OBS", "PreencherNumeroPedidoOBS", false);
    edicao(nfe, "edtCasasDecimaisDanfe", "Casas Decimais da Quantidade na DANFE", "CasasDecimaisDanfe",
           TRegraChave::CasasDecimaisDanfe);
    caixa(nfe, "cbxInibirCodigoCfop", "Inibir Cod. Cfop Nat.Op. NFe", "InibirCodigoCfop", false);
    caixa(nfe, "cbxAdicionaProdutoAutomaticamente", "Add Prod. Automaticamente", "AdicionaProdutoAutomaticamente",
          true);
    caixa(nfe, "chkGerarDanfeServidor", "Gerar DANFE no Servidor", "GerarDanfeServidor", false);
    caixa(nfe, "chkIncluirObsSTItem", "Preencher ICMS ST Retido na OBS do Item", "IncluirObsSTItem", false);
    caixa(nfe, "chkIncluirObsSTTotal", "Preencher ICMS ST Retido na OBS do Total", "IncluirObsSTTotal", false);
    caixa(nfe, "chkNFeForcarCFOP5405ST", "Forçar CFOP 5.405 para ST", "NFeForcarCFOP5405ST", false);

    geral = col[1];
    auto* fidelidade = new QGroupBox(QStringLiteral("Plano de Fidelidade"), scbOutros);
    fidelidade->setLayout(compacto());
    geral->addWidget(fidelidade);
    caixa(fidelidade, "cbxPlanoFidelidade", "Plano de Fidelidade", "PlanoFidelidade", false);
    edicao(fidelidade, "edtPontosPorValorCredito", "Pontos para cada $1,00 a repassar ao cliente na compra",
           "PlanoFidelidadePontosCredito", TRegraChave::TextoAparado);
    edicao(fidelidade, "edtPontosPorValorDebito", "Pontos a Cada $1,00 para comprar 1 unid do produto",
           "PlanoFidelidadePontosDebito", TRegraChave::TextoAparado);

    auto* botoes = new QHBoxLayout();
    auto fases = CriarBotaoComando(lytPrincipal, QStringLiteral("btnFasesPdv"), QStringLiteral("lblbtnFasesPdv"),
                                   QStringLiteral("Fases do Pedido"));
    lblbtnFasesPdv = fases.lbl;
    AjustarBotaoComando(fases.rtg, true, 130);
    auto gravar = CriarBotaoComando(lytPrincipal, QStringLiteral("btnGravar"), QStringLiteral("lblbtnGravar"),
                                    QStringLiteral("Gravar"));
    lblbtnGravar = gravar.lbl;
    botoes->addWidget(fases.rtg);
    botoes->addStretch(1);
    botoes->addWidget(gravar.rtg);
    lytPrincipalLayout->insertLayout(0, botoes);
    for (auto* c : col) c->addStretch(1);

    // The phases panel, hidden until opened.
    rtgFasesPdv = new QGroupBox(QStringLiteral("Fases do Pedido"), lytPrincipal);
    rtgFasesPdv->setObjectName(QStringLiteral("rtgFasesPdv"));
    auto* lf = new QVBoxLayout(rtgFasesPdv);
    GridFasesPdv = new QTableWidget(0, 1, rtgFasesPdv);
    GridFasesPdv->setObjectName(QStringLiteral("GridFasesPdv"));
    GridFasesPdv->setHorizontalHeaderLabels({QStringLiteral("Fase")});
    GridFasesPdv->horizontalHeader()->setStretchLastSection(true);
    lf->addWidget(GridFasesPdv);
    auto* lb = new QHBoxLayout();
    auto comando = [&](const char* nome, const char* texto) {
        auto b = CriarBotaoComando(rtgFasesPdv, Q(nome) + QStringLiteral("_rtg"), Q(nome), Q(texto));
        lb->addWidget(b.rtg);
        return b.lbl;
    };
    lblIncluirFasesPdv = comando("lblIncluirFasesPdv", "Incluir Fase");
    lblbtnExcluirFasesPdv = comando("lblbtnExcluirFasesPdv", "Excluir Fase");
    lblbtnFasesPdvOK = comando("lblbtnFasesPdvOK", "Gravar");
    lblbtnFasesPdvCancela = comando("lblbtnFasesPdvCancela", "Cancelar");
    lf->addLayout(lb);
    rtgFasesPdv->hide();
    lytPrincipalLayout->addWidget(rtgFasesPdv);

    connect(lblbtnGravar, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, lblbtnGravar, [this] { btnGravarClick(); }); });
    connect(lblbtnFasesPdv, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, lblbtnFasesPdv, [this] { lblbtnFasesPdvClick(); }); });
    connect(lblIncluirFasesPdv, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, nullptr, [this] { lblIncluirFasesPdvClick(); }); });
    connect(lblbtnExcluirFasesPdv, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, nullptr, [this] { lblbtnExcluirFasesPdvClick(); }); });
    connect(lblbtnFasesPdvOK, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, lblbtnFasesPdvOK, [this] { lblbtnFasesPdvOKClick(); }); });
    connect(lblbtnFasesPdvCancela, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, lblbtnFasesPdvCancela, [this] { lblbtnFasesPdvCancelaClick(); }); });
    // Finishing the last row adds an empty one after it.
    connect(GridFasesPdv, &QTableWidget::cellChanged, this, [this](int linha, int) {
        if (linha == GridFasesPdv->rowCount() - 1 && !qv::trim(GridFasesPdv->item(linha, 0) ?
                GridFasesPdv->item(linha, 0)->text().toStdString() : std::string()).empty())
            QMetaObject::invokeMethod(this, [this] { lblIncluirFasesPdvClick(); }, Qt::QueuedConnection);
    });

    auto* filtro = new TFiltroPontos(this);
    for (const char* nome : {"edtPontosPorValorCredito", "edtPontosPorValorDebito"}) {
        auto* e = findChild<QLineEdit*>(Q(nome));
        e->installEventFilter(filtro);
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            ExecutarHandler(this, nullptr, [e] {
                if (!e->text().trimmed().isEmpty()) TFuncoesApoioTela::MascaraInteiro(e);
            });
        });
    }
    // The printer for orders: the device name of the printer chosen in the printer dialog.
    if (auto* edt = findChild<QLineEdit*>(QStringLiteral("edtImpressoraPedido"))) {
        auto* busca = new QToolButton(edt->parentWidget());
        busca->setObjectName(QStringLiteral("SearchEditButton2"));
        busca->setText(QStringLiteral("..."));
        edt->parentWidget()->layout()->addWidget(busca);
        connect(busca, &QToolButton::clicked, this,
                [this, busca] { ExecutarHandler(this, busca, [this] { SearchEditButton2Click(); }); });
    }
    if (auto* danfe = findChild<QLineEdit*>(QStringLiteral("edtCasasDecimaisDanfe")))
        connect(danfe, &QLineEdit::editingFinished, this,
                [this, danfe] { ExecutarHandler(this, nullptr, [this, danfe] { edtCasasDecimaisDanfeExit(danfe); }); });

    DmConfiguracao->Buscar("");
    CarregarChaves();
}

TfrmConfiguracao::~TfrmConfiguracao() = default;

void TfrmConfiguracao::CarregarChaves()
{
    for (auto& [chave, c] : controles_) {
        try {
            c.limpar();
            c.carregar(DmConfiguracao->ObterConfiguracao(chave));
        } catch (const std::exception&) {
            // A key that cannot be read keeps its controls cleared; the others still load.
        }
    }
}

std::function<std::optional<std::string>(QWidget*)> TfrmConfiguracao::EscolherImpressora =
    [](QWidget* pai) -> std::optional<std::string> {
    QPrinter impressora;
    QPrintDialog dialogo(&impressora, pai);
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    return impressora.printerName().toStdString();
};

void TfrmConfiguracao::SearchEditButton2Click()
{
    auto escolhida = EscolherImpressora ? EscolherImpressora(this) : std::nullopt;
    if (!escolhida) return;
    findChild<QLineEdit*>(QStringLiteral("edtImpressoraPedido"))->setText(QString::fromStdString(*escolhida));
}

bool TfrmConfiguracao::TeclaPontosAceita(const QString& texto, QChar c)
{
    if (c == QLatin1Char(',')) return !texto.contains(QLatin1Char(','));
    if (c == QLatin1Char('.')) return !texto.contains(QLatin1Char('.'));
    return c.isDigit() || c == QLocale().decimalPoint().at(0);
}

void TfrmConfiguracao::edtCasasDecimaisDanfeExit(QLineEdit* edt)
{
    const int casas = TFuncoesAdicionais::STR_INT(edt->text().toStdString());
    if (casas == 2 || casas == 3) return;
    // The text stays as typed; a save stores it unchanged.
    TExibirMensagem::Exibir(this, "Alerta#Só é permitido um número de casas decimais entre 2 e 3");
    edt->setFocus();
}

std::string TfrmConfiguracao::ValorControle(const std::string& chave) const
{
    auto it = controles_.find(chave);
    return it == controles_.end() ? std::string() : it->second.salvar();
}

void TfrmConfiguracao::btnGravarClick()
{
    if (QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco)) foco->clearFocus();
    TLoading::Show(this, QStringLiteral("Gravando..."));
    lblbtnGravar->setEnabled(false);
    struct Fim {
        TfrmConfiguracao* f;
        ~Fim()
        {
            f->lblbtnGravar->setEnabled(true);
            TLoading::Hide();
        }
    } fim{this};
    for (const auto& c : ChavesTelaConfiguracao()) DmConfiguracao->SetarConfiguracao(c.Chave, ValorControle(c.Chave));
    if (DmConfiguracao->Atualizar())
        TExibirMensagem::Exibir(this, "Alerta#Gravação de Configuração concluída com sucesso!");
    else
        TExibirMensagem::Exibir(
            this, "Alerta#Gravação de Configuração concluída parcialmente! Corrija os erros e grave novamente!");
}

std::vector<std::string> TfrmConfiguracao::linhasGrade() const
{
    std::vector<std::string> linhas;
    for (int i = 0; i < GridFasesPdv->rowCount(); ++i) {
        auto* it = GridFasesPdv->item(i, 0);
        linhas.push_back(it ? it->text().toStdString() : std::string());
    }
    return linhas;
}

void TfrmConfiguracao::definirLinhas(const std::vector<std::string>& linhas)
{
    QSignalBlocker b(GridFasesPdv);
    GridFasesPdv->clearContents();
    GridFasesPdv->setRowCount(0);
    for (const auto& l : linhas) {
        int r = GridFasesPdv->rowCount();
        GridFasesPdv->insertRow(r);
        GridFasesPdv->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(l)));
    }
}

void TfrmConfiguracao::HabilitarTela(bool habilitar) { scbOutros->setEnabled(habilitar); }

void TfrmConfiguracao::BuscarFasesPdv() { definirLinhas(LerFasesPdv(DmConfiguracao->ObterConfiguracao("FasesPdv"))); }

void TfrmConfiguracao::ReorganizarFasesPdv() { definirLinhas(::ReorganizarFasesPdv(linhasGrade())); }

void TfrmConfiguracao::lblbtnFasesPdvClick()
{
    HabilitarTela(false);
    BuscarFasesPdv();
    rtgFasesPdv->show();
}

void TfrmConfiguracao::lblIncluirFasesPdvClick()
{
    int r = GridFasesPdv->rowCount();
    {
        QSignalBlocker b(GridFasesPdv);
        GridFasesPdv->insertRow(r);
        GridFasesPdv->setItem(r, 0, new QTableWidgetItem());
    }
    QMetaObject::invokeMethod(
        this, [this, r] { if (r < GridFasesPdv->rowCount()) GridFasesPdv->setCurrentCell(r, 0); }, Qt::QueuedConnection);
}

void TfrmConfiguracao::lblbtnExcluirFasesPdvClick()
{
    int r = GridFasesPdv->currentRow();
    if (r >= 0 && GridFasesPdv->item(r, 0)) {
        QSignalBlocker b(GridFasesPdv);
        GridFasesPdv->item(r, 0)->setText({});
    }
    ReorganizarFasesPdv();
}

void TfrmConfiguracao::lblbtnFasesPdvOKClick()
{
    DmConfiguracao->SetarConfiguracao("FasesPdv", JuntarFasesPdv(linhasGrade()));
    rtgFasesPdv->hide();
    HabilitarTela(true);
}

void TfrmConfiguracao::lblbtnFasesPdvCancelaClick()
{
    rtgFasesPdv->hide();
    HabilitarTela(true);
}

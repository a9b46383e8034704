/*
 * Loads the system settings into controls, saves them back, opens the administration screens and
 * follows long server jobs. The settings controls register functions to load, clear and read
 * themselves in controles_ under their key, so loading and saving go by key and not by widget. The
 * constructor builds the widgets, reads the data, fills the controls and then applies rights,
 * edition and integration origin, in that order because each step works on what the earlier ones
 * made. Screen buttons look up their screen in a registry shared by all instances. A server job
 * sets a busy flag and RefProcesso, and a timer then reads the process row until it ends or fails.
 */
#include "uFrmConfiguracao.h"
#include "uCensoImplementacoes.h"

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

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uConfiguracaoChaves.h"
#include "uDmConfiguracao.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoioTela.h"
#include "uConfigG.h"
#include "uDmMinhaEmpresa.h"
#include "uFrmGridPadrao.h"
#include "uFrmIntegracao.h"
#include "uDmUsuario.h"
#include "uFormulariosGlobais.h"
#include "uFrmSenhaEntrada.h"
#include "uImagens.h"
#include "uLoading.h"
#include "uSubsistemasPendentes.h"
#include "uTemporizadorEspera.h"

namespace {

// The captions hold accented letters, which need fromUtf8 to come out right.
QString Q(const char* s) { return QString::fromUtf8(s); }

// The point edits take digits and one decimal separator of each kind only.
class TFiltroPontos : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the key and false lets the edit handle it. A key that yields one
    // printable character is judged against the text already in the edit, before the character is
    // added.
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

    // The user's rights on this form: "Gravar" follows the right to change.
    PermissaoAcesso("Configuracao", nullptr, 0, 0, "", false, false, false, false);
    // Kept in a field because habilitarGravar and btnGravarClick ask for it later. It is read
    // after PermissaoAcesso has been called for this form.
    podeGravar_ = getIsAlterar();

    // Must come first: it creates scbOutros, the parent of the groups, and the tab widget that
    // montarAdministracao fills. Groups stack in the order of the calls, so column 0 has the
    // printing groups above the reading and printer ones.
    const std::array<QVBoxLayout*, 3> col = criarPaginaGeral();
    criarImpressaoPedidos(col[0]);
    criarConfiguracoesGerais(col[1]);
    criarLeituraEImpressora(col[0]);
    criarBalanca(col[2]);
    criarConfiguracoesNFe(col[2]);
    criarPlanoFidelidade(col[1]);
    montarAdministracao();
    criarBotoes();
    // The stretch goes in after the last group of each column; added earlier it would push later
    // groups to the bottom.
    for (auto* c : col) c->addStretch(1);
    criarPainelFases();
    // Comes after the building steps, because it looks up inputs by object name and connects
    // buttons made in them.
    ligarComandos();

    try {
        DmConfiguracao->Buscar("");
    } catch (const std::exception&) {
        // A failed read leaves every control in the state of an absent key.
    }
    DmMinhaEmpresa = new TDmMinhaEmpresa(this);
    try {
        DmMinhaEmpresa->Buscar("");
    } catch (const std::exception&) {
        // the read showed its message; the company's controls stay as for an absent key
        TFuncoesApoioSistema::GravarLogFalha("TfrmConfiguracao (minha empresa)");
    }
    // Waits for the read above, since each value comes from DmConfiguracao.
    CarregarChaves();
    if (QWidget* comanda = BotaoPorTexto(QStringLiteral("Administração Comanda"))) comanda->setVisible(getIsAcessorio());
    RecalculandoEstoque = AtualizandoTabelas = ApagandoHomologacao = false;
    // Without a configuration the origin is empty, which counts as a base that receives no data
    // from another.
    AplicarOrigemIntegracao(GetConfig() ? GetConfig()->OrigemIntegracaoBaseProduto : std::string());
    // Hides widgets found by caption or object name, so it needs the finished page.
    AplicarEdicao(EdicaoSistema(), Imagens ? Imagens->RotuloEdicao() : QString());
    habilitarGravar(true);
}

// The settings page: the settings on one page, the administration and fiscal buttons on the
// other, so that everything shows without scrolling on a 1280 x 720 window; answers its three columns.
std::array<QVBoxLayout*, 3> TfrmConfiguracao::criarPaginaGeral()
{
    // The scroll area is a reserve for windows too small for the page; scbOutros resizes with it.
    auto* rolagem = new QScrollArea(lytPrincipal);
    rolagem->setWidgetResizable(true);
    scbOutros = new QWidget(rolagem);
    scbOutros->setObjectName(QStringLiteral("scbOutros"));
    rolagem->setWidget(scbOutros);
    lytPrincipalLayout->addWidget(rolagem, 1);
    auto* lytOutros = new QVBoxLayout(scbOutros);
    lytOutros->setContentsMargins(0, 0, 0, 0);
    tbcConfiguracao = new QTabWidget(scbOutros);
    tbcConfiguracao->setObjectName(QStringLiteral("tbcConfiguracao"));
    lytOutros->addWidget(tbcConfiguracao);
    // The page is built here but becomes a tab only in montarAdministracao, which adds it first
    // and so decides the tab order.
    rtgConfigGeral = new QWidget(tbcConfiguracao);
    rtgConfigGeral->setObjectName(QStringLiteral("rtgConfigGeral"));
    auto* paginaGeral = new QVBoxLayout(rtgConfigGeral);
    paginaGeral->setContentsMargins(0, 0, 0, 0);
    lblOrigemIntegracaoBase = new QLabel(QStringLiteral("..."), rtgConfigGeral);
    lblOrigemIntegracaoBase->setObjectName(QStringLiteral("lblOrigemIntegracaoBase"));
    paginaGeral->addWidget(lblOrigemIntegracaoBase);
    auto* colunas = new QHBoxLayout();
    paginaGeral->addLayout(colunas, 1);
    colunas->setContentsMargins(4, 4, 4, 4);
    std::array<QVBoxLayout*, 3> col;
    for (auto*& c : col) {
        c = new QVBoxLayout();
        c->setSpacing(2);
        colunas->addLayout(c, 1);
    }
    return col;
}

// A radio group: the stored value selects the button with that value, else `reserva`
// (nullptr: none); a save writes the selected button's value, else `semSelecao`.
void TfrmConfiguracao::grupoOpcoes(QVBoxLayout* coluna, const char* chave, const char* titulo, std::vector<TOpcao> opcoes,
                                   const char* reserva, const char* semSelecao, int porLinha)
{
    auto* box = new QGroupBox(Q(titulo), scbOutros);
    box->setObjectName(QStringLiteral("grp") + Q(chave));
    auto* l = new QGridLayout(box);
    l->setContentsMargins(4, 2, 4, 2);
    l->setVerticalSpacing(0);
    // Owned by the box, the button group keeps the buttons exclusive and goes away with them.
    auto* g = new QButtonGroup(box);
    std::vector<std::pair<QRadioButton*, std::string>> botoes;
    int i = 0;
    for (const auto& o : opcoes) {
        auto* rb = new QRadioButton(Q(o.texto), box);
        rb->setObjectName(Q(o.nome));
        g->addButton(rb);
        // Fills row by row: with porLinha 2, the fourth button (i = 3) lands in row 1, column 1.
        l->addWidget(rb, i / porLinha, i % porLinha);
        botoes.emplace_back(rb, o.valor);
        ++i;
    }
    coluna->addWidget(box);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the buttons are cleared.
    auto limpar = [g, botoes] {
        g->setExclusive(false);
        for (auto& [rb, v] : botoes) rb->setChecked(false);
        g->setExclusive(true);
    };
    // The three functions are, in order, load, clear and read. They keep reserva and semSelecao as
    // bare pointers, so callers must pass strings that outlive the form, as literals do.
    controles_[chave] = {
        [botoes, reserva](const std::string& v) {
            // An exact match wins. FormaCampo with an unknown "9" falls back to "3" and selects
            // rbDigitacao; TipoImpressaoPDV has no fallback, so an unknown "X" selects nothing. A
            // fallback of "" is not the same as nullptr: it selects the option whose value is
            // empty.
            for (auto& [rb, valor] : botoes)
                if (valor == v) return rb->setChecked(true);
            if (reserva)
                for (auto& [rb, valor] : botoes)
                    if (valor == reserva) return rb->setChecked(true);
        },
        limpar,
        [botoes, semSelecao] {
            // Nothing is checked after limpar, or when a loaded value matched nothing and there
            // was no fallback; semSelecao is the answer then.
            for (auto& [rb, valor] : botoes)
                if (rb->isChecked()) return valor;
            return std::string(semSelecao);
        }};
}

// A check box of a key in a group.
void TfrmConfiguracao::caixaChave(QGroupBox* box, const char* nome, const char* texto, const char* chave, bool padraoSim)
{
    auto* c = new QCheckBox(Q(texto), box);
    c->setObjectName(Q(nome));
    box->layout()->addWidget(c);
    // With padraoSim the box is checked for anything but "N", otherwise for "S" alone. An empty
    // value thus gives the default in both cases, and a lower-case "s" does not count as yes.
    controles_[chave] = {[c, padraoSim](const std::string& v) { c->setChecked(padraoSim ? v != "N" : v == "S"); },
                         [c, padraoSim] { c->setChecked(padraoSim); },
                         [c] { return std::string(c->isChecked() ? "S" : "N"); }};
}

// A captioned input of a key in a group.
void TfrmConfiguracao::edicaoChave(QGroupBox* box, const char* nome, const char* rotulo, const char* chave, TRegraChave regra)
{
    box->layout()->addWidget(new QLabel(Q(rotulo), box));
    auto* e = new QLineEdit(box);
    e->setObjectName(Q(nome));
    box->layout()->addWidget(e);
    // A blank value under the CasasDecimaisDanfe rule is shown as "2". When read back, that rule
    // is replaced by Texto, so the number typed is not corrected here; edtCasasDecimaisDanfeExit
    // warns about it instead.
    controles_[chave] = {[e, regra](const std::string& v) {
                             e->setText(QString::fromStdString(
                                 regra == TRegraChave::CasasDecimaisDanfe && qv::trim(v).empty() ? "2" : v));
                         },
                         [e] { e->clear(); },
                         [e, regra] { return ValorNormalizado(regra == TRegraChave::CasasDecimaisDanfe ? TRegraChave::Texto : regra,
                                                              e->text().toStdString()); }};
}

// A tight group of settings in a column.
QGroupBox* TfrmConfiguracao::quadroCompacto(QVBoxLayout* coluna, const QString& titulo)
{
    auto* box = new QGroupBox(titulo, scbOutros);
    // caixaChave and edicaoChave add to box->layout(), so the layout has to be in place before the
    // box is returned.
    auto* l = new QVBoxLayout;
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(0);
    box->setLayout(l);
    coluna->addWidget(box);
    return box;
}

// How orders and quotes print, and how names are written.
void TfrmConfiguracao::criarImpressaoPedidos(QVBoxLayout* coluna)
{
    // An unknown or empty value shows "Conforme Digitação" ("3"), whereas "0" is what a group with
    // nothing selected gives on saving.
    grupoOpcoes(coluna, "FormaCampo", "Forma do Campo ",
          {{"rbMaiuscula", "Letras Maiusculas", "0"}, {"rbMinuscula", "Letras Minúsculas", "1"},
           {"rbPrimeira", "Primeira Letra Maiúscula", "2"}, {"rbDigitacao", "Conforme Digitação", "3"}},
          "3", "0");
    // A4 is stored as empty text, so an absent key selects A4 by an ordinary match. The same holds
    // for the two groups that follow.
    grupoOpcoes(coluna, "TipoImpressaoPDV", "Tipo Impressão Pedido no PDV", {{"rbTermica", "Térmica", "T"}, {"rbA4", "A4", ""}},
          nullptr, "");
    grupoOpcoes(coluna, "TipoImpressaoDesktop", "Tipo ImpressãoPedido no Desktop",
          {{"rbTermicaD", "Térmica", "T"}, {"rbA4D", "A4", ""}}, nullptr, "");
    grupoOpcoes(coluna, "TipoImpressaoOrcamento", "Tipo Impressão Orçamento", {{"rbTermicaO", "Térmica", "T"}, {"rbA4O", "A4", ""}},
          nullptr, "");
}

// "Configurações Gerais".
void TfrmConfiguracao::criarConfiguracoesGerais(QVBoxLayout* coluna)
{
    auto* gerais = quadroCompacto(coluna, QStringLiteral("Configurações Gerais"));
    caixaChave(gerais, "cbxPermitirEmpresaSemRestricao", "Permitir Gravação Empresa sem CNPJ/CPF/Endereço",
          "PermitirEmpresaSemRestricao", false);
    caixaChave(gerais, "cbxPermitirProdutoSemDadosFiscais", "Permitir Gravação Produto Sem Dados Fiscais",
          "PermitirProdutoSemDadosFiscais", false);
    caixaChave(gerais, "cbxBloquearVendaEstoqueNegativo", "Bloquear Venda com Estoque Negativo",
          "BloquearVendaEstoqueNegativo", false);
    caixaChave(gerais, "cbxPermitirEmpresaDuplicada", "Permitir Gravação Empresa com CNPJ/CPF Duplicado",
          "PermitirEmpresaDuplicada", false);
    caixaChave(gerais, "cbxLiberarCasasValorUnitario", "Liberar Casas Decimais Valor Unitário", "LiberarCasasValorUnitario",
          false);
    caixaChave(gerais, "chkVisualizarPedidoPdf", "Visualizar o Pedido em PDF antes da impressão", "VisualizarPedidoPdf",
          false);
    caixaChave(gerais, "chkApresentaEstoqueTotalLinha", "Apresentar Estoque Total nos Produtos",
          "ApresentaEstoqueTotalLinha", false);
    // The key differs from the object name here: loading and saving use CalcularImpostosVenda,
    // while AplicarEdicao hides the box as chkApresentarImpostosVenda.
    caixaChave(gerais, "chkApresentarImpostosVenda", "Apresentar Impostos na Venda", "CalcularImpostosVenda", false);
    caixaChave(gerais, "chkUtilizarSerie", "Utilizar Numero de Serie no Estoque", "UtilizaNumeroSerie", false);
    caixaChave(gerais, "chkUtilizaDescontoItem", "Utilizar Desconto por Item", "UtilizaDescontoItem", false);
    caixaChave(gerais, "chkExigirSerieVenda", "Exigir número de série na venda", "ExigirSerieVenda", false);
}

// Which product code a reading tries first, and the order printer.
void TfrmConfiguracao::criarLeituraEImpressora(QVBoxLayout* coluna)
{
    // The fallback "" selects "Referencia" for any stored value other than "CB".
    grupoOpcoes(coluna, "PrioridadeCodigoProduto", "Prioridade para leitura de Código Produto",
          {{"rbPrioridadeProdutoCodigoBarras", "Código de Barras", "CB"},
           {"rbPrioridadeProdutoReferencia", "Referencia", ""}},
          "", "");
    // The group has no title because the input has its own caption. ligarComandos later adds the
    // button for the printer dialog to this same layout.
    auto* impressora = quadroCompacto(coluna, QString());
    edicaoChave(impressora, "edtImpressoraPedido", "Impressora para Pedido / Orçamento", "ImpressoraPedido",
           TRegraChave::Texto);
}

// The scale's label format.
void TfrmConfiguracao::criarBalanca(QVBoxLayout* coluna)
{
    // The final 1 puts one option in each row, which the long captions need. A value outside A to
    // F selects "Nenhum", stored as empty text.
    grupoOpcoes(coluna, "TipoBalanca", "Tipo de Balança",
          {{"rbA", "Tipo A (4 dígitos produto e preço venda)", "A"}, {"rbB", "Tipo B (4 dígitos produto e peso)", "B"},
           {"rbC", "Tipo C (5 dígitos produto e preço venda)", "C"}, {"rbD", "Tipo D (5 dígitos produto e peso)", "D"},
           {"rbE", "Tipo E (6 dígitos produto e peso)", "E"}, {"rbF", "Tipo F (6 dígitos produto e preço venda)", "F"},
           {"rbNenhum", "Nenhum", ""}},
          "", "", 1);
    // An absent key selects neither option, yet a save then writes "2".
    grupoOpcoes(coluna, "CasasEtiqueta", "Casas Decimais na Etiqueta de Balança", {{"rb2Casas", "2", "2"}, {"rb3Casas", "3", "3"}},
          nullptr, "2");
}

// "Configurações NFe".
void TfrmConfiguracao::criarConfiguracoesNFe(QVBoxLayout* coluna)
{
    auto* nfe = quadroCompacto(coluna, QStringLiteral("Configurações NFe"));
    caixaChave(nfe, "cbxNaoPreencherDataSaida", "Não preencher Data Saida", "NaoPreencherDataSaida", false);
    caixaChave(nfe, "cbxNaoPreencherFormaPagamento", "Não preencher Forma de Pagamento na OBS",
          "NaoPreencherFormaPagamentoOBS", false);
    caixaChave(nfe, "cbxEnviarEmailNFCe", "Enviar email NFCe", "EnviarEmailNFCe", false);
    caixaChave(nfe, "cbxPreencherNumeroPedido", "Preencher Numero Pedido na OBS", "PreencherNumeroPedidoOBS", false);
    // Shows "2" for an empty key. The range of 2 to 3 is checked when the user leaves the input,
    // not on saving.
    edicaoChave(nfe, "edtCasasDecimaisDanfe", "Casas Decimais da Quantidade na DANFE", "CasasDecimaisDanfe",
           TRegraChave::CasasDecimaisDanfe);
    caixaChave(nfe, "cbxInibirCodigoCfop", "Inibir Cod. Cfop Nat.Op. NFe", "InibirCodigoCfop", false);
    // The one box on this page that is checked when its key is absent; unchecking it stores "N",
    // which loads as unchecked again.
    caixaChave(nfe, "cbxAdicionaProdutoAutomaticamente", "Adicionar Produto Automaticamente", "AdicionaProdutoAutomaticamente",
          true);
    caixaChave(nfe, "chkGerarDanfeServidor", "Gerar DANFE no Servidor", "GerarDanfeServidor", false);
    caixaChave(nfe, "chkIncluirObsSTItem", "Preencher ICMS ST Retido na OBS do Item", "IncluirObsSTItem", false);
    caixaChave(nfe, "chkIncluirObsSTTotal", "Preencher ICMS ST Retido na OBS do Total", "IncluirObsSTTotal", false);
    caixaChave(nfe, "chkNFeForcarCFOP5405ST", "Forçar CFOP 5.405 para ST", "NFeForcarCFOP5405ST", false);
}

// "Plano de Fidelidade".
void TfrmConfiguracao::criarPlanoFidelidade(QVBoxLayout* coluna)
{
    auto* fidelidade = quadroCompacto(coluna, QStringLiteral("Plano de Fidelidade"));
    caixaChave(fidelidade, "cbxPlanoFidelidade", "Plano de Fidelidade", "PlanoFidelidade", false);
    // ligarComandos finds this input and the next by object name and uses the result directly, so
    // a renamed input must be renamed there too.
    edicaoChave(fidelidade, "edtPontosPorValorCredito", "Pontos para cada $1,00 a repassar ao cliente na compra",
           "PlanoFidelidadePontosCredito", TRegraChave::TextoAparado);
    edicaoChave(fidelidade, "edtPontosPorValorDebito", "Pontos a Cada $1,00 para comprar 1 unid do produto",
           "PlanoFidelidadePontosDebito", TRegraChave::TextoAparado);
}

// "Fases do Pedido" and "Gravar" over the page.
void TfrmConfiguracao::criarBotoes()
{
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
    // Inserted at position 0, so the buttons stand above the page although they are created after
    // it.
    lytPrincipalLayout->insertLayout(0, botoes);
}

// The phases panel, hidden until opened.
void TfrmConfiguracao::criarPainelFases()
{
    rtgFasesPdv = new QGroupBox(QStringLiteral("Fases do Pedido"), lytPrincipal);
    rtgFasesPdv->setObjectName(QStringLiteral("rtgFasesPdv"));
    auto* lf = new QVBoxLayout(rtgFasesPdv);
    // Starts with no rows; definirLinhas fills it each time the panel is opened.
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
    // A child of lytPrincipal and not of scbOutros, so it stays usable while HabilitarTela has the
    // page disabled.
    rtgFasesPdv->hide();
    lytPrincipalLayout->addWidget(rtgFasesPdv);
}

// The commands' and inputs' handlers, and the timers of the server jobs.
void TfrmConfiguracao::ligarComandos()
{
    // The handlers go through ExecutarHandler, given either the clicked label or nullptr.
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
        // Acts on the last row only, and only when it has text: with three rows, typing in row 2
        // adds row 3, while editing row 1 adds nothing. The call is queued so that the grid
        // finishes the current edit before it grows.
        if (linha == GridFasesPdv->rowCount() - 1 && !qv::trim(GridFasesPdv->item(linha, 0) ?
                GridFasesPdv->item(linha, 0)->text().toStdString() : std::string()).empty())
            QMetaObject::invokeMethod(this, [this] { lblIncluirFasesPdvClick(); }, Qt::QueuedConnection);
    });

    auto* filtro = new TFiltroPontos(this);
    // Both inputs get the same filter object, which holds no state of its own and tells them apart
    // by the sender.
    for (const char* nome : {"edtPontosPorValorCredito", "edtPontosPorValorDebito"}) {
        auto* e = findChild<QLineEdit*>(Q(nome));
        e->installEventFilter(filtro);
        // A blank input is left blank; the mask is applied only when there is something to format.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            ExecutarHandler(this, nullptr, [e] {
                if (!e->text().trimmed().isEmpty()) TFuncoesApoioTela::MascaraInteiro(e);
            });
        });
    }
    // The printer for orders: the device name of the printer chosen in the printer dialog.
    if (auto* edt = findChild<QLineEdit*>(QStringLiteral("edtImpressoraPedido"))) {
        // Added to the input's own group, so it follows the input in that layout.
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

    TimerEsperaProcesso = new QTimer(this);
    TimerEsperaProcesso->setObjectName(QStringLiteral("TimerEsperaProcesso"));
    // Single shot, because each timeout reads the server and arms the timer again itself. A slow
    // read or an open message therefore cannot overlap with the next read.
    TimerEsperaProcesso->setSingleShot(true);
    connect(TimerEsperaProcesso, &QTimer::timeout, this,
            [this] { ExecutarHandler(this, nullptr, [this] { TimerEsperaProcessoTimer(); }); });
    // The removal of test invoices has its own timer and handler; the stock recalculation and the
    // table update share the first one.
    TimerEsperaProcesso2 = new QTimer(this);
    TimerEsperaProcesso2->setObjectName(QStringLiteral("TimerEsperaProcesso2"));
    TimerEsperaProcesso2->setSingleShot(true);
    connect(TimerEsperaProcesso2, &QTimer::timeout, this,
            [this] { ExecutarHandler(this, nullptr, [this] { TimerEsperaProcesso2Timer(); }); });
}

TfrmConfiguracao::~TfrmConfiguracao() = default;

// Fills the controls key by key, and may be called again to bring back the values held by
// DmConfiguracao.
void TfrmConfiguracao::CarregarChaves()
{
    for (auto& [chave, c] : controles_) {
        try {
            // Clearing comes first because loading a radio group may select nothing: a value
            // without a match would otherwise leave the earlier button checked.
            c.limpar();
            c.carregar(DmConfiguracao->ObterConfiguracao(chave));
        } catch (const std::exception&) {
            // A key that cannot be read keeps its controls cleared; the others still load.
        }
    }
}

std::function<std::optional<std::string>(QWidget*)> TfrmConfiguracao::EscolherImpressora =
    [](QWidget* pai) -> std::optional<std::string> {
    // The dialog works on this temporary printer object, and only the name of the chosen device is
    // kept. Closing the dialog without accepting gives nullopt, which the caller takes as no
    // change.
    QPrinter impressora;
    QPrintDialog dialogo(&impressora, pai);
    if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
    return impressora.printerName().toStdString();
};

void TfrmConfiguracao::SearchEditButton2Click()
{
    // EscolherImpressora can be replaced, and an empty function counts as a cancelled choice.
    auto escolhida = EscolherImpressora ? EscolherImpressora(this) : std::nullopt;
    if (!escolhida) return;
    findChild<QLineEdit*>(QStringLiteral("edtImpressoraPedido"))->setText(QString::fromStdString(*escolhida));
}

// Each separator is accepted once and counted apart from the other: after "1,5" a second comma is
// refused but a point is still taken. The last line also admits the locale's own decimal sign if
// it is neither of the two.
bool TfrmConfiguracao::TeclaPontosAceita(const QString& texto, QChar c)
{
    if (c == QLatin1Char(',')) return !texto.contains(QLatin1Char(','));
    if (c == QLatin1Char('.')) return !texto.contains(QLatin1Char('.'));
    return c.isDigit() || c == QLocale().decimalPoint().at(0);
}

void TfrmConfiguracao::edtCasasDecimaisDanfeExit(QLineEdit* edt)
{
    // Values 2 and 3 pass silently; for any other the user is told and brought back to the input.
    const int casas = TFuncoesAdicionais::STR_INT(edt->text().toStdString());
    if (casas == 2 || casas == 3) return;
    // The text stays as typed; a save stores it unchanged.
    TExibirMensagem::Exibir(this, "Alerta#Só é permitido um número de casas decimais entre 2 e 3");
    edt->setFocus();
}

// Uses find so that asking for an unknown key adds no entry. Such a key gives empty text, so a key
// added to ChavesTelaConfiguracao also needs a control here, or a save sets it to empty.
std::string TfrmConfiguracao::ValorControle(const std::string& chave) const
{
    auto it = controles_.find(chave);
    return it == controles_.end() ? std::string() : it->second.salvar();
}

void TfrmConfiguracao::btnGravarClick()
{
    // An input emits editingFinished when it loses the focus, so its mask or range check runs
    // before the values are read below. The focus is left alone when it is outside this form.
    if (QWidget* foco = QApplication::focusWidget(); foco && isAncestorOf(foco)) foco->clearFocus();
    // Tested here as well as on the button, so the right to change holds however this method is
    // reached.
    if (!podeGravar_) return;
    TLoading::Show(this, QStringLiteral("Gravando..."));
    habilitarGravar(false);
    // The destructor puts the button and the loading notice back on every way out, including an
    // exception. As it runs at the end of the method, the result message is answered first.
    struct Fim {
        TfrmConfiguracao* f;
        ~Fim()
        {
            f->habilitarGravar(true);
            TLoading::Hide();
        }
    } fim{this};
    // Sets the values in DmConfiguracao first and sends them with one Atualizar. A false result is
    // reported as a partial save, and the user may save again.
    for (const auto& c : ChavesTelaConfiguracao()) DmConfiguracao->SetarConfiguracao(c.Chave, ValorControle(c.Chave));
    if (DmConfiguracao->Atualizar())
        TExibirMensagem::Exibir(this, "Aviso#Gravação de Configuração concluída com sucesso!");
    else
        TExibirMensagem::Exibir(
            this, "Alerta#Gravação de Configuração concluída parcialmente! Corrija os erros e grave novamente!");
}

// A cell that has no item gives empty text, so the index in the result always equals the grid row.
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
    // Without the blocker, setItem would emit cellChanged, and the handler in ligarComandos would
    // queue an extra empty row for each filled last row.
    QSignalBlocker b(GridFasesPdv);
    GridFasesPdv->clearContents();
    GridFasesPdv->setRowCount(0);
    for (const auto& l : linhas) {
        int r = GridFasesPdv->rowCount();
        GridFasesPdv->insertRow(r);
        GridFasesPdv->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(l)));
    }
}

// Disables the tabs with everything on them. The phases and recalculation panels and the top
// buttons belong to lytPrincipal, so they are not affected.
void TfrmConfiguracao::HabilitarTela(bool habilitar) { scbOutros->setEnabled(habilitar); }

void TfrmConfiguracao::BuscarFasesPdv() { definirLinhas(LerFasesPdv(DmConfiguracao->ObterConfiguracao("FasesPdv"))); }

// The leading :: reaches the free function; inside the class the plain name would find this method
// instead.
void TfrmConfiguracao::ReorganizarFasesPdv() { definirLinhas(::ReorganizarFasesPdv(linhasGrade())); }

void TfrmConfiguracao::lblbtnFasesPdvClick()
{
    // The page is locked while the panel is open. The phases are taken afresh from DmConfiguracao
    // at each opening, so edits dropped by an earlier cancel do not come back.
    HabilitarTela(false);
    BuscarFasesPdv();
    rtgFasesPdv->show();
}

void TfrmConfiguracao::lblIncluirFasesPdvClick()
{
    int r = GridFasesPdv->rowCount();
    {
        // The new cell is put in without running the cellChanged handler, which is meant for what
        // the user types.
        QSignalBlocker b(GridFasesPdv);
        GridFasesPdv->insertRow(r);
        GridFasesPdv->setItem(r, 0, new QTableWidgetItem());
    }
    // The row is selected after pending events have run. By then a deletion or a reload may have
    // shortened the grid, so its number is tested again.
    QMetaObject::invokeMethod(
        this, [this, r] { if (r < GridFasesPdv->rowCount()) GridFasesPdv->setCurrentCell(r, 0); }, Qt::QueuedConnection);
}

void TfrmConfiguracao::lblbtnExcluirFasesPdvClick()
{
    // Gives -1 when no cell is current; the grid is then only reorganised.
    int r = GridFasesPdv->currentRow();
    if (r >= 0 && GridFasesPdv->item(r, 0)) {
        QSignalBlocker b(GridFasesPdv);
        // Empties the text instead of removing the row, and leaves the blank line to the
        // reorganisation that follows. Blocked signals keep the handler for finished rows out of
        // it.
        GridFasesPdv->item(r, 0)->setText({});
    }
    ReorganizarFasesPdv();
}

void TfrmConfiguracao::lblbtnFasesPdvOKClick()
{
    // Hands the joined phases to DmConfiguracao but does not call Atualizar; that happens in
    // btnGravarClick, with the other settings.
    DmConfiguracao->SetarConfiguracao("FasesPdv", JuntarFasesPdv(linhasGrade()));
    rtgFasesPdv->hide();
    HabilitarTela(true);
}

void TfrmConfiguracao::lblbtnFasesPdvCancelaClick()
{
    // Changes nothing in DmConfiguracao, so the grid's edits are simply lost.
    rtgFasesPdv->hide();
    HabilitarTela(true);
}

// ---------------------------------------------------------------- rights, edition, integration

void TfrmConfiguracao::habilitarGravar(bool habilitar)
{
    // Asking to enable is not enough without the right to change, so callers may pass true freely.
    // The label and its frame are switched together to look and act as one button.
    const bool ativo = habilitar && podeGravar_;
    lblbtnGravar->setEnabled(ativo);
    if (QWidget* rtg = lblbtnGravar->parentWidget()) rtg->setEnabled(ativo);
}

// The caption is the key, exactly as passed when the button was made in montarAdministracao.
// Changing a caption there breaks the lookups in the constructor and in AplicarEdicao, which find
// nothing and skip the button.
QWidget* TfrmConfiguracao::BotaoPorTexto(const QString& texto) const
{
    auto it = botoesTexto_.find(texto);
    return it == botoesTexto_.end() ? nullptr : it->second;
}

void TfrmConfiguracao::AplicarOrigemIntegracao(const std::string& origem)
{
    // Stored before atualizarBotoesTelas runs, since that method reads it to disable the
    // integration button.
    origemIntegracao_ = origem;
    lblOrigemIntegracaoBase->setText(QStringLiteral("..."));
    if (!origem.empty())
        lblOrigemIntegracaoBase->setText(QStringLiteral("Esta Base está recebendo dados da base : ") +
                                         QString::fromStdString(origem));
    atualizarBotoesTelas();
}

// The tests are independent, so an edition code and an edition label can both take effect. Widgets
// are only hidden, never shown again, so a later call with another edition does not bring them
// back.
void TfrmConfiguracao::AplicarEdicao(const std::string& edicao, const QString& rotuloEdicao)
{
    auto esconder = [this](std::initializer_list<const char*> textos) {
        for (const char* t : textos)
            if (QWidget* b = BotaoPorTexto(Q(t))) b->hide();
    };
    if (edicao == "QV") esconder({"Administração Comanda", "Configuração Integração"});
    if (edicao == "PM") {
        // Only the administration column: it takes the first place.
        tbcConfiguracao->setTabVisible(tbcConfiguracao->indexOf(rtgConfigGeral), false);
        // The fiscal column shares its page with the administration column, so it is hidden on its
        // own and not with a tab.
        rtgConfigFiscal->hide();
        esconder({"Administração Comanda", "Controle de Frete", "Intermediador", "Configuração Integração",
                  "Classificação de Conta Contábil"});
    }
    if (rotuloEdicao == QLatin1String("Solvanta Simples")) {
        esconder({"Administração Comanda", "Controle de Frete", "Intermediador", "Configuração Integração", "Rota",
                  "Classificação de Conta Contábil"});
        // Hidden controls stay in controles_, so their keys are still loaded and saved unchanged.
        // The groups are named "grp" plus their key by grupoOpcoes.
        for (const char* nome : {"chkUtilizarSerie", "chkApresentarImpostosVenda", "chkApresentaEstoqueTotalLinha",
                                 "grpTipoBalanca", "grpCasasEtiqueta"})
            if (auto* w = findChild<QWidget*>(Q(nome))) w->hide();
        // "Forma do Campo" on two lines: upper and lower case, then as typed and first capital.
        if (auto* forma = findChild<QGroupBox*>(QStringLiteral("grpFormaCampo"))) {
            auto* l = qobject_cast<QGridLayout*>(forma->layout());
            const char* ordem[] = {"rbMaiuscula", "rbMinuscula", "rbDigitacao", "rbPrimeira"};
            // Two buttons to a row: index 2, rbDigitacao, goes to row 1, column 0, and rbPrimeira
            // follows in column 1.
            for (int i = 0; l && i < 4; ++i)
                if (auto* rb = forma->findChild<QRadioButton*>(Q(ordem[i]))) {
                    // Taken out of its old cell first, so that it occupies just the new one.
                    l->removeWidget(rb);
                    l->addWidget(rb, i / 2, i % 2);
                }
        }
    }
}

// ---------------------------------------------------------------- administration and fiscal columns

const std::vector<TfrmConfiguracao::TBotaoTela>& TfrmConfiguracao::BotoesTelas()
{
    // Each row holds the registry key, the caption and whether the button goes in the fiscal
    // column; the order here is the order on the page. Being a local static, the table is ready on
    // first use, which matters because kCensoTelas asks for it during static initialisation.
    static const std::vector<TBotaoTela> botoes = {
        {"btnPlanoContas", "Classificação de Conta", false},
        {"btnPlanoContasContabil", "Classificação de Conta Contábil", false},
        {"btnDREConfiguracao", "Configuração da DRE", false},
        {"btnEstoque", "Cadastro de estoques", false},
        {"btnComanda", "Administração Comanda", false},
        {"btnTipoDocumento", "Formas de Pagamento", false},
        {"btnFreteTipo", "Controle de Frete", false},
        {"btnIntegracao", "Configuração Integração", false},
        {"btnIntermediador", "Intermediador", false},
        {"btnRota", "Rota", false},
        {"btnTipoCliente", "Tipo Empresa", false},
        {"btnCfop", "CFOP", true},
        {"btnCfopSerieModelo", "Série / Modelo / Número NF", true},
        {"btnTributacao", "Tributação", true},
        {"btnTributacaoIBS", "Tributação IBS/CBS", true},
        {"btnObsNF", "Cadastro de Obs Nota Fiscal", true},
    };
    return botoes;
}

namespace {
// A local static behind a function, so a registration made during the static initialisation of
// another source file finds the map already built.
std::map<QString, TTelaConfiguracao>& telasRegistradas()
{
    // The shell's own registrations; the others come with their parts.
    static std::map<QString, TTelaConfiguracao> r = {
        {QStringLiteral("btnIntegracao"),
         {[](QWidget* dono) -> QWidget* { return new TfrmIntegracao(dono, TModoCriacao::CreateSemLinkDireto); },
          TModoTelaConfiguracao::Lista}}};
    return r;
}
} // namespace

void TfrmConfiguracao::DefinirTelaConfiguracao(const QString& botao, TTelaConfiguracao tela)
{
    // A second registration for the same button replaces the first.
    telasRegistradas()[botao] = std::move(tela);
}

bool TfrmConfiguracao::TelaConfiguracaoRegistrada(const QString& botao)
{
    auto it = telasRegistradas().find(botao);
    // An entry without a Criar function counts as not registered, in agreement with the test in
    // AbrirTelaConfiguracao.
    return it != telasRegistradas().end() && it->second.Criar;
}

namespace {
// The start-up check of installed implementations asks for the screen of every button of the
// administration and fiscal columns.
[[maybe_unused]] const bool kCensoTelas = RegistrarGanchosPorNome(
    "TfrmConfiguracao::DefinirTelaConfiguracao",
    [] {
        // The list of names is built once, when this constant is initialised; the function after
        // it consults the registry each time it is called.
        std::vector<std::string> botoes;
        for (const TfrmConfiguracao::TBotaoTela& b : TfrmConfiguracao::BotoesTelas()) botoes.emplace_back(b.Botao);
        return botoes;
    }(),
    [](const std::string& botao) { return TfrmConfiguracao::TelaConfiguracaoRegistrada(QString::fromStdString(botao)); });
} // namespace

void TfrmConfiguracao::montarAdministracao()
{
    auto* pagina = new QWidget(tbcConfiguracao);
    pagina->setObjectName(QStringLiteral("pgAdministracao"));
    auto* lp = new QHBoxLayout(pagina);
    auto* adm = new QGroupBox(QStringLiteral("Administração"), pagina);
    rtgConfigAdm = adm;
    rtgConfigAdm->setObjectName(QStringLiteral("rtgConfigAdm"));
    auto* la = new QGridLayout(adm);
    auto* fiscal = new QGroupBox(QStringLiteral("Fiscal"), pagina);
    rtgConfigFiscal = fiscal;
    rtgConfigFiscal->setObjectName(QStringLiteral("rtgConfigFiscal"));
    auto* lf = new QVBoxLayout(fiscal);
    lp->addWidget(adm, 2);
    lp->addWidget(fiscal, 1);
    lp->addStretch(1);

    int posicao = 0;
    // Adds a button to the column of its parent and returns the label, which is the part that gets
    // clicked. Administration buttons fill two columns, so the fifth (posicao 4) goes to row 2,
    // column 0; fiscal ones are stacked in one.
    auto botao = [&](QWidget* pai, const char* nome, const char* texto) {
        auto b = CriarBotaoComando(pai, Q(nome), QStringLiteral("lbl") + Q(nome), Q(texto));
        AjustarBotaoComando(b.rtg, true, 230);
        // The entry that BotaoPorTexto searches; two buttons with the same caption would share it
        // and the later one would win.
        botoesTexto_[Q(texto)] = b.rtg;
        if (pai == adm) {
            la->addWidget(b.rtg, posicao / 2, posicao % 2);
            ++posicao;
        } else {
            lf->addWidget(b.rtg);
        }
        return b.lbl;
    };
    lblbtnAtualizaTabelas = botao(adm, "btnAtualizaTabelas", "Atualiza Tabelas");
    lblbtnRecalculoEstoque = botao(adm, "btnRecalculoEstoque", "Recalcular Estoque");
    lblbtnLiberarRegistros = botao(adm, "btnLiberarRegistros", "Liberar Registros Abertos");
    for (const TBotaoTela& t : BotoesTelas()) {
        TLabelClicavel* lbl = botao(t.Fiscal ? fiscal : adm, t.Botao, t.Texto);
        // The handler copies the name and not a reference to t, since it runs long after this loop
        // has ended.
        const QString nome = Q(t.Botao);
        connect(lbl, &TLabelClicavel::clicked, this,
                [this, lbl, nome] { ExecutarHandler(this, lbl, [this, nome] { AbrirTelaConfiguracao(nome); }); });
    }
    lblbtnApagarHomologacao = botao(fiscal, "btnApagarHomologacao", "Apagar NF Homologação");
    lf->addStretch(1);
    ProgressBar1 = new QProgressBar(adm);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Leaves one empty row under the buttons. With 14 of them in rows 0 to 6, the bar goes to row
    // 8 and the stretch to row 9.
    la->addWidget(ProgressBar1, (posicao + 1) / 2 + 1, 0, 1, 2);
    la->setRowStretch((posicao + 1) / 2 + 2, 1);

    tbcConfiguracao->addTab(rtgConfigGeral, QStringLiteral("Configurações"));
    tbcConfiguracao->addTab(pagina, QStringLiteral("Administração / Fiscal"));

    connect(lblbtnAtualizaTabelas, &TLabelClicavel::clicked, this, [this] {
        ExecutarHandler(this, lblbtnAtualizaTabelas, [this] { lblbtnAtualizaTabelasClick(); });
    });
    connect(lblbtnRecalculoEstoque, &TLabelClicavel::clicked, this, [this] {
        ExecutarHandler(this, lblbtnRecalculoEstoque, [this] { btnRecalculoEstoqueClick(); });
    });
    connect(lblbtnLiberarRegistros, &TLabelClicavel::clicked, this, [this] {
        ExecutarHandler(this, lblbtnLiberarRegistros, [this] { lblbtnLiberarRegistrosClick(); });
    });
    connect(lblbtnApagarHomologacao, &TLabelClicavel::clicked, this, [this] {
        ExecutarHandler(this, lblbtnApagarHomologacao, [this] { btnApagarHomologacaoClick(); });
    });

    // The stock recalculation panel, hidden until opened.
    rtgRecalculo = new QGroupBox(QStringLiteral("Recálculo Estoque"), lytPrincipal);
    rtgRecalculo->setObjectName(QStringLiteral("rtgRecalculo"));
    auto* lr = new QHBoxLayout(rtgRecalculo);
    lr->addWidget(new QLabel(QStringLiteral("Data Inventário"), rtgRecalculo));
    edtDataInventario = new QDateEdit(rtgRecalculo);
    edtDataInventario->setObjectName(QStringLiteral("edtDataInventario"));
    edtDataInventario->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDataInventario->setCalendarPopup(true);
    lr->addWidget(edtDataInventario);
    lr->addStretch(1);
    auto cancelar = CriarBotaoComando(rtgRecalculo, QStringLiteral("btnRecalculoCancelar"),
                                      QStringLiteral("lblbtnRecalculoCancelar"), QStringLiteral("Cancelar"));
    auto recalcular = CriarBotaoComando(rtgRecalculo, QStringLiteral("btnRecalculoOk"),
                                        QStringLiteral("lblbtnRecalculoOk"), QStringLiteral("Recalcular"));
    lblbtnRecalculoCancelar = cancelar.lbl;
    lblbtnRecalculoOk = recalcular.lbl;
    lr->addWidget(cancelar.rtg);
    lr->addWidget(recalcular.rtg);
    rtgRecalculo->hide();
    lytPrincipalLayout->addWidget(rtgRecalculo);
    connect(lblbtnRecalculoCancelar, &TLabelClicavel::clicked, this, [this] {
        ExecutarHandler(this, lblbtnRecalculoCancelar, [this] { lblbtnRecalculoCancelarClick(); });
    });
    // "Recalcular" is guarded by its busy flag.
    connect(lblbtnRecalculoOk, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(this, nullptr, [this] { lblbtnRecalculoOkClick(); }); });
    // The origin is not known yet here; AplicarOrigemIntegracao repeats this later in the
    // constructor.
    atualizarBotoesTelas();
}

// A button is enabled only if its screen is registered. The integration button must also belong to
// a base that has no origin, so a base that receives data cannot open that screen from here.
void TfrmConfiguracao::atualizarBotoesTelas()
{
    for (const TBotaoTela& t : BotoesTelas()) {
        QWidget* b = BotaoPorTexto(Q(t.Texto));
        if (!b) continue;
        bool ativo = TelaConfiguracaoRegistrada(Q(t.Botao));
        if (Q(t.Botao) == QLatin1String("btnIntegracao") && !origemIntegracao_.empty()) ativo = false;
        b->setEnabled(ativo);
    }
}

void TfrmConfiguracao::FormShow()
{
    TfrmPadrao::FormShow();
    // Repeated at each showing, because a screen may have been registered after this form was
    // built.
    atualizarBotoesTelas();
}

// Gives nullptr both for a screen never opened and for one destroyed since, as the stored pointers
// become null when their widget is deleted.
QWidget* TfrmConfiguracao::TelaAberta(const QString& botao) const
{
    auto it = telasAbertas_.find(botao);
    return it == telasAbertas_.end() ? nullptr : it->second.data();
}

void TfrmConfiguracao::AbrirTelaConfiguracao(const QString& botao)
{
    auto it = telasRegistradas().find(botao);
    if (it == telasRegistradas().end() || !it->second.Criar) return;
    // Creates a null entry the first time. A screen that still exists is used again; one that was
    // destroyed has reset its pointer and is created anew.
    QPointer<QWidget>& tela = telasAbertas_[botao];
    if (!tela) {
        tela = it->second.Criar(this);
        if (!tela) return;
        // The screen is created with this form as its owner, so it needs the Window flag to appear
        // as a window and not inside the form.
        tela->setWindowFlag(Qt::Window, true);
    }
    if (it->second.Modo == TModoTelaConfiguracao::Lista) {
        // A grid screen in list mode is opened through its own loading call, and the lines at the
        // end are skipped. A list entry that is not a TfrmGridPadrao is shown like any other
        // screen.
        if (auto* grid = qobject_cast<TfrmGridPadrao*>(tela.data())) {
            grid->CarregarGridPadrao(false, true, "", "", "", "", false, true);
            return;
        }
    }
    tela->show();
    tela->raise();
    tela->activateWindow();
}

// ---------------------------------------------------------------- server jobs

std::function<bool(QWidget*)> TfrmConfiguracao::PedirLiberacaoAcesso = [](QWidget* pai) {
    // Access is granted only if the prompt returns with RETORNO 1; any other value refuses it.
    TfrmSenhaEntrada prompt(pai);
    prompt.Open();
    return prompt.RETORNO == 1;
};
// Can be replaced to fix the current day; btnRecalculoEstoqueClick falls back to the system date
// if it is empty.
std::function<QDate()> TfrmConfiguracao::Hoje = [] { return QDate::currentDate(); };

namespace {
// Only the text is turned to upper case, so parte must be given in capitals. The blank in "ERRO "
// matters: the start checks want a word after the error mark, while the timers look for "ERRO"
// alone.
bool contem(const std::string& texto, const char* parte)
{
    return QString::fromStdString(texto).toUpper().contains(QLatin1String(parte));
}
} // namespace

// A row that is not found and a read that throws both give false, and linha is then left as it
// was.
bool TfrmConfiguracao::lerProcesso(TInicioProcesso& linha)
{
    TDmProcesso dm;
    try {
        if (!dm.Buscar("id=" + std::to_string(RefProcesso))) return false;
    } catch (const std::exception&) {
        return false;
    }
    linha = dm.Linha();
    return true;
}

// The busy flags choose the message, so it has to be called before they are cleared.
void TfrmConfiguracao::mostrarErroJobs(const std::string& detalhe)
{
    if (RecalculandoEstoque) TExibirMensagem::Exibir(this, "Alerta#Erro Recálculo de Estoque. <S1>.", {detalhe});
    if (AtualizandoTabelas) TExibirMensagem::Exibir(this, "Alerta#Erro Atualizando Tabelas. <S1>.", {detalhe});
}

// Starts the table update and judges the first answer. A failure or a "nothing to do" ends here
// through terminar; otherwise AtualizandoTabelas stays set and TimerEsperaProcesso takes over.
void TfrmConfiguracao::lblbtnAtualizaTabelasClick()
{
    if (AtualizandoTabelas) return;
    TLoading::Show(JanelaPrincipal() ? JanelaPrincipal() : this, QStringLiteral("Atualizando Tabelas..."));
    AtualizandoTabelas = true;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    bool lido = false;
    try {
        lido = DmConfiguracao->AtualizaTabelas("");
    } catch (const std::exception&) {
        // a process that did not start is said below
        TFuncoesApoioSistema::GravarLogFalha("TfrmConfiguracao.lblbtnAtualizaTabelasClick");
    }
    // The process table is read only after a successful call; otherwise a default start value
    // stands in.
    const TInicioProcesso inicio = lido ? LerInicioProcesso(&DmConfiguracao->TabelaProcesso()) : TInicioProcesso{};
    // Undoes the notice and the flag for the ways out that never arm the timer. The page was not
    // disabled by this command, so there is nothing to enable.
    auto terminar = [this] {
        TLoading::Hide();
        AtualizandoTabelas = false;
    };
    if (!lido) {
        TExibirMensagem::Exibir(this, "Alerta#Erro Atualizando Tabelas. <S1>.", {""});
        return terminar();
    }
    if (contem(inicio.Conteudo, "ERRO ")) {
        TExibirMensagem::Exibir(this, "Alerta#Erro Atualizando Tabelas. <S1>.", {inicio.Conteudo});
        return terminar();
    }
    // The server found no update necessary, which is reported as success. This is tested before
    // the process reference, so such an answer needs none.
    if (contem(inicio.Conteudo, "NAOEXECUTAR")) {
        TExibirMensagem::Exibir(this, "Aviso#Atualização de Tabelas executada com Sucesso. <S1>",
                                {"Atualização não Necessária."});
        return terminar();
    }
    // An answer that names no process cannot be followed.
    if (!inicio.TemReferencia || inicio.Referencia <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Erro Atualizando Tabelas. <S1>.", {"Processo não iniciado"});
        return terminar();
    }
    // The reference and the failure counters are set before the timer is armed, since its handler
    // relies on them from the first read.
    RefProcesso = inicio.Referencia;
    leiturasFalhas_ = 0;
    falhaMostrada_ = false;
    ArmarTemporizadorEspera(TimerEsperaProcesso, 3000);
}

void TfrmConfiguracao::btnRecalculoEstoqueClick()
{
    const QDate hoje = Hoje ? Hoje() : QDate::currentDate();
    // Proposes 31 December of the year before, whatever the current day is; the user can change it
    // in the panel.
    edtDataInventario->setDate(QDate(hoje.year() - 1, 12, 31));
    rtgRecalculo->show();
    HabilitarTela(false);
}

void TfrmConfiguracao::lblbtnRecalculoCancelarClick()
{
    rtgRecalculo->hide();
    HabilitarTela(true);
}

void TfrmConfiguracao::lblbtnRecalculoOkClick()
{
    // The flag is set only after the confirmation, so answering no leaves nothing to undo.
    if (RecalculandoEstoque) return;
    if (TExibirMensagem::Exibir(this,
                                "Confirma#O recálculo pode demorar, dependendo da quantidade de movimentações. "
                                "Durante o recálculo o sistema não poderá ser utilizado, mesmo em outros "
                                "computadores.\rDeseja realmente recalcular o estoque?") != mrSim)
        return;
    TLoading::Show(JanelaPrincipal() ? JanelaPrincipal() : this, QStringLiteral("Recalculando Estoque..."));
    RecalculandoEstoque = true;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // The server gets year, month and day in that order, unlike the day-first format shown in the
    // input.
    const std::string data = edtDataInventario->date().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    bool lido = false;
    try {
        lido = DmConfiguracao->RecalcularEstoque("datainventario=" + data);
    } catch (const std::exception&) {
        // a process that did not start is said below
        TFuncoesApoioSistema::GravarLogFalha("TfrmConfiguracao (recalcular estoque)");
    }
    const TInicioProcesso inicio = lido ? LerInicioProcesso(&DmConfiguracao->TabelaProcesso()) : TInicioProcesso{};
    std::string erro;
    // The single blank marks a failure that has no text of its own: erro is no longer empty, so
    // the branch below runs, and trim removes the blank from the message.
    if (!lido) erro = " ";
    else if (contem(inicio.Conteudo, "ERRO ")) erro = inicio.Conteudo;
    else if (!inicio.TemReferencia || inicio.Referencia <= 0) erro = "Processo não iniciado";
    if (!erro.empty()) {
        // Refused at start: the panel stays open for another attempt.
        TExibirMensagem::Exibir(this, "Alerta#Erro Recálculo de Estoque. <S1>.", {qv::trim(erro)});
        TLoading::Hide();
        RecalculandoEstoque = false;
        HabilitarTela(true);
        return;
    }
    // From here the panel stays open and the flag stays set until FinalizarProcesso, whether the
    // job ends well or not.
    RefProcesso = inicio.Referencia;
    leiturasFalhas_ = 0;
    falhaMostrada_ = false;
    ArmarTemporizadorEspera(TimerEsperaProcesso, 3000);
}

// Follows the stock recalculation and the table update. Each pass reads the process row once and
// either finishes the job or arms the timer again.
void TfrmConfiguracao::TimerEsperaProcessoTimer()
{
    TimerEsperaProcesso->stop();
    TInicioProcesso linha;
    if (!lerProcesso(linha)) {
        // The error once; a job whose reads keep failing is given up.
        ++leiturasFalhas_;
        // One message per run of failed reads. A good read resets both the counter and this flag,
        // so the limit counts consecutive failures, not the total.
        if (!falhaMostrada_) {
            falhaMostrada_ = true;
            mostrarErroJobs("");
        }
        if (leiturasFalhas_ >= kLeiturasFalhasMaximas) FinalizarProcesso();
    } else {
        leiturasFalhas_ = 0;
        falhaMostrada_ = false;
        if (contem(linha.Conteudo, "ERRO")) {
            mostrarErroJobs(linha.Conteudo);
            FinalizarProcesso();
        } else {
            // The clamp protects the bar alone; the test for the end uses the value as it came. It
            // needs exactly 100 and a non-empty Conteudo, so at 100 with no text the reads go on.
            ProgressBar1->setValue(std::clamp(linha.Percentual, 0, 100));
            if (linha.Percentual == 100 && !linha.Conteudo.empty()) {
                if (RecalculandoEstoque) TExibirMensagem::Exibir(this, "Aviso#Recálculo de Estoque executado com Sucesso.");
                if (AtualizandoTabelas)
                    TExibirMensagem::Exibir(this, "Aviso#Atualização de Tabelas executada com Sucesso. <S1>", {""});
                FinalizarProcesso();
            }
        }
    }
    // FinalizarProcesso clears both flags, so this arms the timer only for a job that is still
    // running.
    if (RecalculandoEstoque || AtualizandoTabelas) {
        ArmarTemporizadorEspera(TimerEsperaProcesso, 3000);
    }
}

// Common end of both jobs on the first timer, after success, error or too many failed reads. It
// enables the page again, which btnRecalculoEstoqueClick had disabled.
void TfrmConfiguracao::FinalizarProcesso()
{
    TLoading::Hide();
    RecalculandoEstoque = false;
    AtualizandoTabelas = false;
    TimerEsperaProcesso->stop();
    ProgressBar1->setValue(0);
    rtgRecalculo->hide();
    HabilitarTela(true);
}

void TfrmConfiguracao::btnApagarHomologacaoClick()
{
    if (ApagandoHomologacao) return;
    // The password prompt comes before the question, and nothing is marked as busy until both are
    // passed.
    if (!PedirLiberacaoAcesso || !PedirLiberacaoAcesso(this)) return;
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente apagar as Notas Fiscais em Homologação?") != mrSim)
        return;
    TLoading::Show(JanelaPrincipal() ? JanelaPrincipal() : this, QStringLiteral("Apagando NF Homologação..."));
    ApagandoHomologacao = true;
    TInicioProcesso inicio;
    bool lido = false;
    try {
        lido = ApagarHomologacao().Iniciar(inicio);
    } catch (const std::exception&) {
        // a process that did not start is said below
        TFuncoesApoioSistema::GravarLogFalha("TfrmConfiguracao (apagar homologação)");
    }
    // An answer without a usable process reference is a failure too, as there would be nothing for
    // the timer to follow. The tests run left to right, so Conteudo is examined only when the
    // start was read.
    if (!lido || contem(inicio.Conteudo, "ERRO ") || !inicio.TemReferencia || inicio.Referencia <= 0) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao apagar Notas Fiscais em Homologação!", {inicio.Conteudo});
        FinalizarApagarHomologacao();
        return;
    }
    RefProcesso = inicio.Referencia;
    ArmarTemporizadorEspera(TimerEsperaProcesso2, 3000);
}

// Stricter than the first timer: one failed read is enough to report an error and stop following
// the process. Below 100, or at 100 without text, it waits for another round.
void TfrmConfiguracao::TimerEsperaProcesso2Timer()
{
    TimerEsperaProcesso2->stop();
    TInicioProcesso linha;
    if (!lerProcesso(linha) || contem(linha.Conteudo, "ERRO")) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao apagar Notas Fiscais em Homologação!");
        FinalizarApagarHomologacao();
    } else if (linha.Percentual == 100 && !linha.Conteudo.empty()) {
        TExibirMensagem::Exibir(this, "Aviso#Notas Fiscais em Homologação apagadas com sucesso!");
        FinalizarApagarHomologacao();
    }
    if (ApagandoHomologacao) {
        ArmarTemporizadorEspera(TimerEsperaProcesso2, 3000);
    }
}

// Touches neither the progress bar nor the recalculation panel, which belong to the jobs of the
// other timer.
void TfrmConfiguracao::FinalizarApagarHomologacao()
{
    TLoading::Hide();
    ApagandoHomologacao = false;
    TimerEsperaProcesso2->stop();
    HabilitarTela(true);
}

void TfrmConfiguracao::lblbtnLiberarRegistrosClick()
{
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente liberar todos os registros abertos pelo usuario?") !=
        mrSim)
        return;
    // Created at the first use and kept for later ones, so opening the settings page does not pay
    // for it.
    if (!fDmUsuario) fDmUsuario = new TDmUsuario(this);
    fDmUsuario->LiberarLogin(2, false, true);
}

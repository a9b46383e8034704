/*
 * Shows whether a user's cash session is open and lets the logged user open, close and print it.
 * The constructor builds the labels, the cash number edit, the user selector and the commands, and
 * leaves the figures hidden. Refreshing goes through mostrarSessao, which asks the data module for
 * an open session, shows or hides the figures, sets the buttons and, for an open session, calls
 * preencherTotais. The methods share the data module: its Tabela and Totais are filled by a
 * refresh and read later, for example when the closing is printed. The number typed in
 * edtNumeroCaixa goes into each query and command.
 */
#include "uFrmFechamentoCaixa.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>

#include "text.h"
#include "uConfigG.h"
#include "uDmUsuario.h"
#include "uExibirMensagem.h"
#include "uFrmAberturaCaixa.h"
#include "uFuncoesApoio.h"
#include "uImpressaoFechamentoCaixa.h"

namespace {

// The label is a child of pai, so Qt deletes it with the parent. Object names here are plain
// ASCII, so Latin-1 is enough; the accented titles further down go through fromUtf8 instead.
QLabel* valor(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    return l;
}

// The mask asks for two decimals and at least one digit before them, so a zero amount still shows
// as a figure.
std::string dinheiro(Currency c) { return TFuncoesApoio::FormatarValor("#,##0.00", c); }

} // namespace

TfrmFechamentoCaixa::TfrmFechamentoCaixa(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("frmFechamentoCaixa"));
    setWindowTitle(QStringLiteral("Controle de Caixa"));
    ApresentarTitulo(QStringLiteral("Fechamento de Caixa"));
    DmFechamentoCaixa = new TDmFechamentoCaixa(this);
    bdsPadrao->SetDataSet(&DmFechamentoCaixa->Tabela());
    pnlForm->setStyleSheet(QStringLiteral("#pnlForm { border: 1px solid %1; }").arg(CorCss(0xFF2980B9)));

    auto* corpo = new QWidget(lytPrincipal);
    auto* grade = new QGridLayout(corpo);
    lblCaixa = new QLabel(corpo);
    lblCaixa->setObjectName(QStringLiteral("lblCaixa"));
    lblCaixa->setStyleSheet(QStringLiteral("QLabel { font-size: 20pt; font-weight: bold; }"));
    grade->addWidget(lblCaixa, 0, 0, 1, 2);
    lblDataAbertura = valor(corpo, "lblDataAbertura");
    lblUsuario = valor(corpo, "lblUsuario");
    lblValorAbertura = valor(corpo, "lblValorAbertura");
    lblRecebido = valor(corpo, "lblRecebido");
    lblPago = valor(corpo, "lblPago");
    lblSuprimento = valor(corpo, "lblSuprimento");
    lblSangria = valor(corpo, "lblSangria");
    lblTotal = valor(corpo, "lblTotal");
    // The order of the pairs is the order of the rows on the screen. It differs from the order in
    // valores(), which does not matter because that list is used just to show and hide the labels.
    const std::pair<const char*, QLabel*> linhas[] = {
        {"Data/Hora Abertura", lblDataAbertura}, {"Usuário", lblUsuario}, {"Valor Abertura", lblValorAbertura},
        {"Valor Recebido", lblRecebido}, {"Valor Pago", lblPago}, {"Suprimento", lblSuprimento}, {"Sangria", lblSangria},
        {"Saldo Total (Valor Abertura + Valor Recebido - Valor Pago + Suprimento - Sangria)", lblTotal}};
    // Row 0 holds lblCaixa across both columns, so the pairs start at row 1. The eight pairs take
    // rows 1 to 8, the cash number row 9, the user selector row 10 and the commands row 11; row 12
    // is empty and takes the spare height.
    int linha = 1;
    for (const auto& [titulo, l] : linhas) {
        auto* t = new QLabel(QString::fromUtf8(titulo), corpo);
        grade->addWidget(t, linha, 0);
        grade->addWidget(l, linha++, 1);
    }
    auto* numeroLinha = new QWidget(corpo);
    auto* ln = new QHBoxLayout(numeroLinha);
    ln->addWidget(new QLabel(QStringLiteral("Número Caixa"), numeroLinha));
    edtNumeroCaixa = new QLineEdit(numeroLinha);
    edtNumeroCaixa->setObjectName(QStringLiteral("edtNumeroCaixa"));
    // This limits the length, not the kind of character. The edit may also stay empty, and then no
    // cash number goes into the session filter.
    edtNumeroCaixa->setMaxLength(3);
    ln->addWidget(edtNumeroCaixa);
    btnSelecionarNumeroCaixa = CriarBotaoComando(numeroLinha, "btnSelecionarNumeroCaixa", "lblbtnSelecionarNumeroCaixa", "Selecionar");
    ln->addWidget(btnSelecionarNumeroCaixa.rtg);
    grade->addWidget(numeroLinha, linha++, 0, 1, 2);

    auto* usuarioLinha = new QWidget(corpo);
    auto* lu = new QHBoxLayout(usuarioLinha);
    lblSelecionarUsuario = new QLabel(QStringLiteral("Selecionar Usuário"), usuarioLinha);
    lblSelecionarUsuario->setObjectName(QStringLiteral("lblSelecionarUsuario"));
    lu->addWidget(lblSelecionarUsuario);
    cbxSelecionarUsuario = new QComboBox(usuarioLinha);
    cbxSelecionarUsuario->setObjectName(QStringLiteral("cbxSelecionarUsuario"));
    lu->addWidget(cbxSelecionarUsuario, 1);
    btnSelecionarUsuario = CriarBotaoComando(usuarioLinha, "btnSelecionarUsuario", "lblbtnSelecionarUsuario", "Selecionar");
    lu->addWidget(btnSelecionarUsuario.rtg);
    grade->addWidget(usuarioLinha, linha++, 0, 1, 2);

    auto* comandos = new QWidget(corpo);
    auto* lc = new QHBoxLayout(comandos);
    btnAbrirCaixa = CriarBotaoComando(comandos, "btnAbrirCaixa", "lblbtnAbrirCaixa", "Abrir Caixa", 0xFF16A085);
    btnFecharCaixa = CriarBotaoComando(comandos, "btnFecharCaixa", "lblbtnFecharCaixa", "Fechar Caixa", 0xFFE67E22);
    btnAtualizarValores = CriarBotaoComando(comandos, "btnAtualizarValores", "lblbtnAtualizarValores", "Atualizar Valores");
    for (QWidget* b : {btnAbrirCaixa.rtg, btnFecharCaixa.rtg, btnAtualizarValores.rtg}) lc->addWidget(b);
    lc->addStretch(1);
    grade->addWidget(comandos, linha++, 0, 1, 2);
    grade->setRowStretch(linha, 1);
    lytPrincipalLayout->addWidget(corpo);

    // Each click runs its method inside ExecutarHandler. The label and the method pointer are
    // captured by value because this helper's parameters are gone by the time the user clicks.
    auto ligar = [this](TLabelClicavel* l, void (TfrmFechamentoCaixa::*metodo)()) {
        connect(l, &TLabelClicavel::clicked, this, [this, l, metodo] { ExecutarHandler(this, l, [&] { (this->*metodo)(); }); });
    };
    ligar(btnAbrirCaixa.lbl, &TfrmFechamentoCaixa::lblbtnAbrirCaixaClick);
    ligar(btnFecharCaixa.lbl, &TfrmFechamentoCaixa::lblbtnFecharCaixaClick);
    // The three commands share one handler, since each of them means reading the selector and the
    // cash number again and showing that session.
    ligar(btnAtualizarValores.lbl, &TfrmFechamentoCaixa::lblbtnSelecionarUsuarioClick);
    ligar(btnSelecionarNumeroCaixa.lbl, &TfrmFechamentoCaixa::lblbtnSelecionarUsuarioClick);
    ligar(btnSelecionarUsuario.lbl, &TfrmFechamentoCaixa::lblbtnSelecionarUsuarioClick);

    // Only an administrator picks another user.
    const TConfigG* c = GetConfig();
    // A missing configuration counts as not being an administrator. It also means c is not null
    // inside the block below, which reads c->RefUsuario.
    const bool administrador = c && c->Administrador;
    lblSelecionarUsuario->setVisible(administrador);
    cbxSelecionarUsuario->setVisible(administrador);
    btnSelecionarUsuario.rtg->setVisible(administrador);
    if (administrador) {
        // This module is needed just while the list is filled; the combo keeps its own texts
        // afterwards.
        TDmUsuario usuarios;
        try {
            if (usuarios.Buscar("")) {
                qv::MemTable& t = usuarios.Tabela();
                for (t.first(); !t.eof(); t.next()) {
                    const std::string login = qv::trim(t.field("login").asString());
                    // A user without a login would give an item with nothing after the hyphen, so
                    // it is left out.
                    if (login.empty()) continue;
                    const std::int64_t ref = t.field("referencia").asInteger();
                    // The text has the form "12 - caixa1". lblbtnSelecionarUsuarioClick reads the
                    // reference back from the part before the first hyphen, so the reference must
                    // stay in front.
                    cbxSelecionarUsuario->addItem(QStr(std::to_string(ref) + " - " + login));
                    // The item just added is the last one, hence count() - 1. If the logged user
                    // is not in the list, the combo stays on its first item.
                    if (ref == c->RefUsuario) cbxSelecionarUsuario->setCurrentIndex(cbxSelecionarUsuario->count() - 1);
                }
            }
        } catch (const std::exception&) {
            // the read showed its message; the selector stays empty
        }
    }
    // Until a session has been read there is nothing to show. The row titles stay visible; just
    // the figures are hidden.
    for (QLabel* l : valores()) l->setVisible(false);
}

// The labels that appear and disappear together with an open session. lblCaixa is left out because
// it has a text for both states. A new figure must be added here too, or it would stay visible on
// a closed session.
std::vector<QLabel*> TfrmFechamentoCaixa::valores() const
{
    return {lblDataAbertura, lblUsuario, lblValorAbertura, lblRecebido, lblPago, lblTotal, lblSuprimento, lblSangria};
}

// Trimmed, so a number made of blanks counts as empty and is left out of the filter.
std::string TfrmFechamentoCaixa::numero() const { return qv::trim(Std(edtNumeroCaixa->text())); }

// For example, 10.00 gives 0xFF5F9EA0, 0.00 gives 0xFF6495ED and -0.01 gives 0xFFA52A2A.
// Currency() stands for zero in both comparisons.
QRgb TfrmFechamentoCaixa::CorSaldo(Currency total)
{
    if (total > Currency()) return 0xFF5F9EA0;
    if (total == Currency()) return 0xFF6495ED;
    return 0xFFA52A2A;
}

// CalcularTotal leaves its result in the module's Totais, so it has to run before the labels are
// set. The labels are filled even when ErroTotal has a text; the message comes last, over figures
// already refreshed.
void TfrmFechamentoCaixa::preencherTotais(std::int32_t usuario)
{
    DmFechamentoCaixa->CalcularTotal(usuario, numero());
    const caixa::TTotaisCaixa& t = DmFechamentoCaixa->Totais;
    lblDataAbertura->setText(QStr(t.DataAbertura));
    lblUsuario->setText(QStr(t.NomeUsuario));
    lblValorAbertura->setText(QStr(dinheiro(t.Abertura)));
    lblRecebido->setText(QStr(dinheiro(t.Recebido)));
    lblPago->setText(QStr(dinheiro(t.Pago)));
    lblSuprimento->setText(QStr(dinheiro(t.Suprimento)));
    lblSangria->setText(QStr(dinheiro(t.Sangria)));
    lblTotal->setText(QStr(dinheiro(t.Total)));
    lblTotal->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: %1; }").arg(CorCss(CorSaldo(t.Total))));
    if (!DmFechamentoCaixa->ErroTotal.empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {DmFechamentoCaixa->ErroTotal});
}

// ajustarBotoes matters just for a session that is not open: with true, opening is enabled and
// closing and refreshing are disabled; with false, the buttons stay as they were. An open session
// sets the three buttons in either case. The totals are calculated outside the try, so an
// exception from them reaches the caller.
void TfrmFechamentoCaixa::mostrarSessao(std::int32_t usuario, bool ajustarBotoes)
{
    bool aberto = false;
    try {
        std::string filtro = "usuario=" + std::to_string(usuario) + "&aberto=S";
        // User 7 with cash number 2 gives "usuario=7&aberto=S&numerocaixa=2"; with an empty number
        // the last part is missing.
        if (!numero().empty()) filtro += "&numerocaixa=" + numero();
        // a read that fails says so itself; the session is then not known open
        DmFechamentoCaixa->Buscar(filtro);
        aberto = DmFechamentoCaixa->VerificaCaixaAberto(usuario, numero());
    } catch (const std::exception&) {
        // the server's read showed its message (it throws after it): shown as not open
        aberto = false;
    }
    lblCaixa->setText(aberto ? QStringLiteral("CAIXA ABERTO") : QStringLiteral("CAIXA FECHADO"));
    // Hiding the labels on a closed session keeps the figures of the session shown before from
    // being read as current.
    for (QLabel* l : valores()) l->setVisible(aberto);
    if (aberto) {
        AjustarBotaoComando(btnAbrirCaixa.rtg, false);
        AjustarBotaoComando(btnFecharCaixa.rtg, true);
        AjustarBotaoComando(btnAtualizarValores.rtg, true, 120);
        preencherTotais(usuario);
    } else if (ajustarBotoes) {
        AjustarBotaoComando(btnAbrirCaixa.rtg, true);
        AjustarBotaoComando(btnFecharCaixa.rtg, false);
        AjustarBotaoComando(btnAtualizarValores.rtg, false);
    }
}

// Works on the logged user whatever the selector shows, and does not move the selector. Without a
// configuration the user is 0.
void TfrmFechamentoCaixa::DepoisbtnBuscarClick()
{
    const TConfigG* c = GetConfig();
    mostrarSessao(c ? c->RefUsuario : 0, true);
}

void TfrmFechamentoCaixa::lblbtnSelecionarUsuarioClick()
{
    const TConfigG* c = GetConfig();
    const std::int32_t logado = c ? c->RefUsuario : 0;
    // A user who is not an administrator has no selector: the screen stays on their own session.
    if (!cbxSelecionarUsuario->isVisible() && cbxSelecionarUsuario->count() == 0) {
        DepoisbtnBuscarClick();
        return;
    }
    const std::string texto = Std(cbxSelecionarUsuario->currentText());
    // "12 - caixa1" is cut to "12 " and trimmed to "12". With no hyphen, find returns npos and the
    // whole text is kept, so an empty selector gives an empty string.
    const std::string antes = qv::trim(texto.substr(0, texto.find('-')));
    std::int32_t usuario = 0;
    try {
        usuario = std::stoi(antes);
    } catch (const std::exception&) {
        // A text that does not start with a number, or one too large for an int, is looked up as
        // user 0.
        usuario = 0;
    }
    mostrarSessao(usuario, false);
    // This must come after mostrarSessao, which enables closing when it finds an open session. For
    // another user both commands are switched off again, because they act on the logged user and
    // not on the selected one.
    if (usuario != logado) {
        AjustarBotaoComando(btnAbrirCaixa.rtg, false);
        AjustarBotaoComando(btnFecharCaixa.rtg, false);
    }
}

void TfrmFechamentoCaixa::lblbtnAbrirCaixaClick()
{
    const auto abertura = TfrmAberturaCaixa::Perguntar(this);
    if (!abertura) return;   // cancelled: nothing opened
    const TConfigG* c = GetConfig();
    // The session is opened for the logged user, with 0 when there is no configuration. The screen
    // is refreshed just on success; otherwise it keeps its state and shows the message.
    if (DmFechamentoCaixa->AbrirCaixa(c ? c->RefUsuario : 0, numero(), *abertura))
        DepoisbtnBuscarClick();
    else
        TExibirMensagem::Exibir(this, "Nao foi possivel abrir o caixa. Consulte o log do servidor.");
}

void TfrmFechamentoCaixa::lblbtnFecharCaixaClick()
{
    // Closing the session is no confirmation of the key just pressed: the question defaults to "Não".
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja realmente fechar o caixa?") != mrSim) return;
    const TConfigG* c = GetConfig();
    DmFechamentoCaixa->FecharCaixa(c ? c->RefUsuario : 0, numero());
    // Printing comes before the refresh below. The refresh searches again with aberto=S on the
    // same module, while the report needs the rows and the total of the session that was on the
    // screen.
    if (TExibirMensagem::Exibir(this, "Confirma#Deseja imprimir o fechamento de caixa?") == mrSim)
        ImpressaoFechamentoCaixa().Imprimir(DmFechamentoCaixa->Tabela(), DmFechamentoCaixa->Totais.Total);
    DepoisbtnBuscarClick();
}

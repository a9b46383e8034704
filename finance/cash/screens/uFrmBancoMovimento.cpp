/*
 * Shows one account's movements in the base grid screen and adds a balance, sums of the ticked
 * rows and a transfer panel. The base screen calls the overrides to prepare, check and store a
 * row, and the storing ones then read the balance again instead of computing it. Ticks feed two
 * states that must agree: the sums in Soma and the references in ListaRegistrosSelecionados. A
 * transfer starts in iniciarTransferencia and ends in lblbtnTransferirOKClick or
 * lblbtnTransferirCancelaClick, with refBloqueada_ holding the locked movement in between.
 */
#include "uFrmBancoMovimento.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstdio>

#include "number_format.h"
#include "text.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uListViewPadrao.h"
#include "uTransferenciaBancaria.h"

namespace {

std::string dinheiro(Currency c) { return TFuncoesApoio::FormatarValor("#,##0.00", c); }

// The label shows 0,00 until mostrarSomas or AtualizarSaldo writes a real figure into it.
QLabel* valor(QWidget* pai, const char* nome)
{
    auto* l = new QLabel(QStringLiteral("0,00"), pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    return l;
}

} // namespace

TfrmBancoMovimento* TfrmBancoMovimento::CreateBanco(QWidget* owner, const std::string& NomeBanco, std::int32_t BancoRef)
{
    return new TfrmBancoMovimento(owner, NomeBanco, BancoRef);
}

// The order matters: inputs and panel first, then the data modules, then Configurar with the
// account filter, and last the signal connections. AtualizarSaldo writes to a label and reads
// through DmBanco, so both must exist before it is called here.
TfrmBancoMovimento::TfrmBancoMovimento(QWidget* owner, const std::string& NomeBanco, std::int32_t BancoRef)
    : TfrmGridPadrao(owner), FBancoRef(BancoRef), FNomeBanco(NomeBanco)
{
    setObjectName(QStringLiteral("frmBancoMovimento"));
    const std::string titulo =
        qv::trim(FNomeBanco).empty() ? "Movimento Bancos / Caixa" : "Movimento Bancos / Caixa - " + FNomeBanco;
    setWindowTitle(QStr(titulo));
    ApresentarTitulo(QStr(titulo));

    auto* form = new QFormLayout(AreaEdicao());
    cbxCredito_Debito = new QComboBox(AreaEdicao());
    cbxCredito_Debito->setObjectName(QStringLiteral("cbxCredito_Debito"));
    cbxCredito_Debito->addItems({QStringLiteral("C"), QStringLiteral("D")});
    SetTag(cbxCredito_Debito, 1);
    SetHint(cbxCredito_Debito, QStringLiteral("Crédito/Débito"));
    edtDataMovimento = new QDateEdit(QDate::currentDate(), AreaEdicao());
    edtDataMovimento->setObjectName(QStringLiteral("edtDataMovimento"));
    edtDataMovimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtDescricao = new QLineEdit(AreaEdicao());
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    SetTag(edtDescricao, 1);
    SetHint(edtDescricao, QStringLiteral("Descrição"));
    edtValor = new QLineEdit(AreaEdicao());
    edtValor->setObjectName(QStringLiteral("edtValor"));
    SetTag(edtValor, 1);
    SetHint(edtValor, QStringLiteral("Valor"));
    edtDocumento = new QLineEdit(AreaEdicao());
    edtDocumento->setObjectName(QStringLiteral("edtDocumento"));
    form->addRow(QStringLiteral("Crédito/Débito"), cbxCredito_Debito);
    form->addRow(QStringLiteral("Data Movimento"), edtDataMovimento);
    form->addRow(QStringLiteral("Descrição"), edtDescricao);
    form->addRow(QStringLiteral("Valor"), edtValor);
    form->addRow(QStringLiteral("Documento"), edtDocumento);

    // Totals of the account and of the ticked movements.
    auto* totais = new QWidget(lytPrincipal);
    auto* lt = new QGridLayout(totais);
    // linhas and nomes are parallel lists, so both must keep the same order. Pointers to the
    // members let one loop create the labels: with c = 2 it creates lblTotalCheckItemDebitoValor,
    // names it with nomes[2] and puts caption and value in column 2.
    const std::pair<const char*, QLabel**> linhas[] = {
        {"Saldo", &lblTotalSaldoValor}, {"Crédito selecionado", &lblTotalCheckitemCreditoValor},
        {"Débito selecionado", &lblTotalCheckItemDebitoValor}, {"Saldo selecionado", &lblTotalCheckItemSaldoValor}};
    const char* nomes[] = {"lblTotalSaldoValor", "lblTotalCheckitemCreditoValor", "lblTotalCheckItemDebitoValor",
                           "lblTotalCheckItemSaldoValor"};
    int c = 0;
    for (const auto& [titulo2, destino] : linhas) {
        lt->addWidget(new QLabel(QString::fromUtf8(titulo2), totais), 0, c);
        *destino = valor(totais, nomes[c]);
        lt->addWidget(*destino, 1, c);
        ++c;
    }
    lblAlerta = new QLabel(QStringLiteral("Alerta : Totalização somente da Página Atual e registros selecionados."), totais);
    lblAlerta->setObjectName(QStringLiteral("lblAlerta"));
    lblAlerta->setVisible(false);
    lt->addWidget(lblAlerta, 2, 0, 1, 4);
    auto* acoes = new QWidget(totais);
    auto* la = new QHBoxLayout(acoes);
    btnAtualizar = CriarBotaoComando(acoes, "btnAtualizar", "lblbtnAtualizar", "Atualizar Dados");
    btnConferir = CriarBotaoComando(acoes, "btnConferir", "lblbtnConferir", "Marcar/Desmarcar Conferido", 0xFF16A085);
    btnTransferir = CriarBotaoComando(acoes, "btnTransferir", "lblbtnTransferir", "Transferir");
    btnCompensar = CriarBotaoComando(acoes, "btnCompensar", "lblbtnCompensar", "Compensar");
    for (auto* b : {&btnAtualizar, &btnConferir, &btnTransferir, &btnCompensar}) {
        AjustarBotaoComando(b->rtg, true, 170);
        la->addWidget(b->rtg);
    }
    la->addStretch(1);
    lt->addWidget(acoes, 3, 0, 1, 4);
    lytPrincipalLayout->addWidget(totais);

    // The transfer / compensation panel.
    rtgTransferir = new QFrame(this);
    rtgTransferir->setObjectName(QStringLiteral("rtgTransferir"));
    rtgTransferir->setFrameShape(QFrame::Box);
    auto* lp = new QVBoxLayout(rtgTransferir);
    lblTituloTransferir = new QLabel(rtgTransferir);
    lblTituloTransferir->setObjectName(QStringLiteral("lblTituloTransferir"));
    lp->addWidget(lblTituloTransferir);
    auto* destino = new QWidget(rtgTransferir);
    auto* ld = new QHBoxLayout(destino);
    edtTransferirBanco_Ref = new QLineEdit(destino);
    edtTransferirBanco_Ref->setObjectName(QStringLiteral("edtTransferirBanco_Ref"));
    // Nine digits reach at most 999999999, which fits the std::int32_t that the exit handler and
    // the OK handler parse this text into.
    edtTransferirBanco_Ref->setMaxLength(9);
    edtTransferirBanco_Ref->setValidator(nullptr);
    edtTransferirDescricao_Banco = new QLineEdit(destino);
    edtTransferirDescricao_Banco->setObjectName(QStringLiteral("edtTransferirDescricao_Banco"));
    edtTransferirDescricao_Banco->setReadOnly(true);
    ld->addWidget(new QLabel(QStringLiteral("Banco"), destino));
    ld->addWidget(edtTransferirBanco_Ref);
    ld->addWidget(edtTransferirDescricao_Banco, 1);
    lp->addWidget(destino);
    auto* botoes = new QWidget(rtgTransferir);
    auto* lb = new QHBoxLayout(botoes);
    btnTransferirOK = CriarBotaoComando(botoes, "btnTransferirOK", "lblbtnTransferirOK", "Executar", 0xFF16A085);
    btnTransferirCancela = CriarBotaoComando(botoes, "btnTransferirCancela", "lblbtnTransferirCancela", "Cancelar", 0xFFE74C3C);
    lb->addWidget(btnTransferirOK.rtg);
    lb->addWidget(btnTransferirCancela.rtg);
    lp->addWidget(botoes);
    rtgTransferir->setVisible(false);
    lytPrincipalLayout->addWidget(rtgTransferir);
    // Only digits and "+" in the destination.
    connect(edtTransferirBanco_Ref, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Typing 12a3 leaves 123. The text is rewritten only when something was dropped, because
        // setText moves the cursor to the end. It does not emit textEdited, so the handler does
        // not call itself again.
        QString limpo;
        for (QChar ch : t)
            if (ch.isDigit() || ch == QLatin1Char('+')) limpo += ch;
        if (limpo != t) edtTransferirBanco_Ref->setText(limpo);
    });
    connect(edtTransferirBanco_Ref, &QLineEdit::editingFinished, this,
            [this] { ExecutarHandler(this, nullptr, [&] { edtTransferirBanco_RefExit(); }); });

    // Creation in the order the screen needs it.
    DmBancoMovimento = new TDmBancoMovimento(this);
    DmBancoMovimentoConsulta = new TDmBancoMovimento(this);
    // The balance is read through a module of its own, and the transfers receive a second movement
    // module, so neither searches through DmBancoMovimento, which feeds the list.
    DmBanco = new TDmBanco(this);
    // For account 12 the fixed filter is BancoMovimento/excluido=false&bancoref=12&, which keeps
    // deleted movements and other accounts out of the list.
    Configurar(DmBancoMovimento, TDmBancoMovimento::kTabela, 1,
               "BancoMovimento/excluido=false&bancoref=" + std::to_string(FBancoRef) + "&", "BancoMovimento");
    AtivarPaginacao(50);
    CarregarFiltros("BancoMovimento", false, false);
    AnexarHandler(edtValor, "edtCurrencyExit");
    AtualizarSaldo();
    // Reacts to a changed tick. With an item, that one value is added or subtracted; without one,
    // the change concerns the whole list, so the sums restart from zero and, when marking, every
    // row is added again. The figures come from the list items, which is why they cover the loaded
    // page alone.
    Controlador()->FModificadoCheckItem = [this](TListViewPadrao* lista, QListWidgetItem* item, const std::string&, bool marcado) {
        if (item) {
            SomarCheckItem(marcado ? '+' : '-', Std(TListViewPadrao::ValorItem(item, "Credito_Debito")),
                           Currency::fromDouble(TFuncoesAdicionais::STR_FLOAT(Std(TListViewPadrao::ValorItem(item, "Valor")))));
        } else {
            Soma.Zerar();
            if (marcado && lista)
                for (int i = 0; i < lista->count(); ++i) {
                    QListWidgetItem* it = lista->item(i);
                    SomarCheckItem('+', Std(TListViewPadrao::ValorItem(it, "Credito_Debito")),
                                   Currency::fromDouble(TFuncoesAdicionais::STR_FLOAT(Std(TListViewPadrao::ValorItem(it, "Valor")))));
                }
            else
                SomarCheckItem('-', "C", Currency());
        }
        // Must follow the sums: mostrarSomas empties ListaRegistrosSelecionados whenever Soma is
        // zeroed, and this rebuilds it from the ticks that are really on the list.
        reconstruirSelecao();
    };

    // The lambda copies f, because the std::function bound to the parameter ends with the call to
    // ligar while the connection lives on. Each click goes through ExecutarHandler instead of
    // calling the method directly.
    auto ligar = [this](TLabelClicavel* l, const std::function<void()>& f) {
        connect(l, &TLabelClicavel::clicked, this, [this, l, f] { ExecutarHandler(this, l, f); });
    };
    ligar(btnAtualizar.lbl, [this] { lblbtnAtualizarClick(); });
    ligar(btnConferir.lbl, [this] { lblbtnConferirClick(); });
    ligar(btnTransferir.lbl, [this] { lblbtnTransferirClick(); });
    ligar(btnCompensar.lbl, [this] { lblbtnCompensarClick(); });
    ligar(btnTransferirOK.lbl, [this] { lblbtnTransferirOKClick(); });
    ligar(btnTransferirCancela.lbl, [this] { lblbtnTransferirCancelaClick(); });
}

// An empty optional means the balance could not be read. The label then shows kSaldoIndisponivel,
// so a failed read is not mistaken for an account at 0,00.
void TfrmBancoMovimento::AtualizarSaldo()
{
    const std::optional<Currency> saldo = DmBanco->SaldoDaConta(FBancoRef);
    lblTotalSaldoValor->setText(saldo ? QStr(dinheiro(*saldo)) : QString::fromUtf8(kSaldoIndisponivel));
}

// Writes the three sums and keeps what depends on them in step. A zeroed Soma also empties the
// list of selected references, so a caller that still needs them must rebuild them afterwards. The
// alert about page-only totals shows only while the page bar is visible and something is summed.
void TfrmBancoMovimento::mostrarSomas()
{
    lblTotalCheckitemCreditoValor->setText(QStr(dinheiro(Soma.Credito)));
    lblTotalCheckItemDebitoValor->setText(QStr(dinheiro(Soma.Debito)));
    lblTotalCheckItemSaldoValor->setText(QStr(dinheiro(Soma.Saldo())));
    if (Soma.Zerada()) ListaRegistrosSelecionados.clear();
    lblAlerta->setVisible(lytPagina->isVisible() && !Soma.Zerada());
}

// sinal is '+' for a ticked row and '-' for an unticked one; direcao is the row's Credito_Debito
// text, C or D. Unticking must pass the same value and direction as ticking did, or the sums would
// no longer match the list.
void TfrmBancoMovimento::SomarCheckItem(char sinal, const std::string& direcao, Currency valor)
{
    Soma.Somar(sinal, direcao, valor);
    mostrarSomas();
}

// Reads the selection again from the items instead of tracking single changes, so repeated calls
// give the same result and no reference enters twice for one item. Items whose tag is not positive
// carry no movement reference and are skipped.
void TfrmBancoMovimento::reconstruirSelecao()
{
    ListaRegistrosSelecionados.clear();
    for (int i = 0; i < lvwListagem->count(); ++i) {
        QListWidgetItem* it = lvwListagem->item(i);
        if (TListViewPadrao::CheckItem(it) == QStringLiteral("S") && TListViewPadrao::TagItem(it) > 0)
            ListaRegistrosSelecionados.push_back(std::to_string(TListViewPadrao::TagItem(it)));
    }
}

// isBloquearCamposX wins over the argument, so a locked movement stays locked even when the screen
// asks to enable it. edtDescricao is not in the list: it is left as it was in every mode.
void TfrmBancoMovimento::ConfigurarCamposVisualizacao(bool habilitar)
{
    const bool h = isBloquearCamposX ? false : habilitar;
    for (QWidget* w : std::initializer_list<QWidget*>{edtDataMovimento, edtValor, edtDocumento, cbxCredito_Debito})
        w->setEnabled(h);
}

void TfrmBancoMovimento::VincularCampos() { VincularCamposEdicao(TDmBancoMovimento::kTabela, "", bdsPadrao); }

// Settles isBloquearCamposX before ConfigurarCamposVisualizacao reads it. When editing,
// registro_Ref 57 gives true and the four inputs are disabled although the argument is true;
// registro_Ref 0 gives false and they open. An insertion clears a lock left over from an earlier
// edit and fills in status and dates.
void TfrmBancoMovimento::AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando)
{
    qv::MemTable* t = DataSet();
    if (inserindo) {
        isBloquearCamposX = false;
        t->field("status").setAsString("Ativo");
        t->field("dataCadastro").setAsDateTime(qv::now());
        t->field("dataMovimento").setAsDateTime(qv::today());
    } else if (editando) {
        // A movement that came from a commercial record keeps its date, value, document and direction.
        isBloquearCamposX = t->field("registro_Ref").asInteger() > 0;
    } else if (visualizando) {
        isBloquearCamposX = true;
    }
    ConfigurarCamposVisualizacao(!visualizando);
}

// Copies the dataset's current row into m. False means there is no row, in which case m is
// untouched, or that the row has no positive reference. Callers must not use m after false.
bool TfrmBancoMovimento::linhaAtual(TClassBancoMovimento& m)
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active() || t->isEmpty()) return false;
    CarregarObjeto(m, TDmBancoMovimento::kTabela, bdsPadrao);
    return m.Referencia > 0;
}

bool TfrmBancoMovimento::GravarInclusao()
{
    TClassBancoMovimento m;
    CarregarObjeto(m, TDmBancoMovimento::kTabela, bdsPadrao);
    // The account comes from the screen and not from the inputs, so a new movement always lands in
    // the account being shown.
    m.Banco_Ref = FBancoRef;
    const bool ok = DmBancoMovimento->Incluir(m);
    AtualizarSaldo();
    return ok;
}

bool TfrmBancoMovimento::GravarAlteracao()
{
    TClassBancoMovimento m;
    CarregarObjeto(m, TDmBancoMovimento::kTabela, bdsPadrao);
    // Set again on a change, so that the stored row keeps the account of this screen whatever the
    // inputs delivered.
    m.Banco_Ref = FBancoRef;
    const bool ok = DmBancoMovimento->Alterar(m);
    AtualizarSaldo();
    return ok;
}

bool TfrmBancoMovimento::ExcluirRegistro()
{
    // Deletes the dataset's current row by its reference. The balance is read again even when the
    // deletion fails, so the label follows what is stored.
    const bool ok = DmBancoMovimento->Excluir(DataSet()->field("referencia").asString());
    AtualizarSaldo();
    return ok;
}

// Filters name the key id, while the table calls that column referencia; other keys pass
// unchanged.
std::string TfrmBancoMovimento::RetornarFiltroTabela(const std::string& chave, const std::string&)
{
    return chave == "id" ? "referencia" : chave;
}

std::string TfrmBancoMovimento::ValidarGravacao()
{
    // The check works on the text itself, before any conversion. A text such as abc yields the
    // refusal message with the field name and what was typed; an empty result means the value was
    // accepted.
    const std::string texto = qv::trim(Std(edtValor->text()));
    if (!qv::parseTypedNumber(texto, qv::formatBR())) return TFuncoesApoio::RecusaNumeroDigitado("Valor", texto);
    return {};
}

// Acts on deletions alone; other operations get an empty result at once. A movement with no linked
// one (reference 0 or less) passes too. For a linked one the user is asked first, and then
// Desfazer treats both sides together. Its text is returned even on success, so a linked movement
// never yields an empty result here.
std::string TfrmBancoMovimento::ValidarAlteracao(bool, bool isExclusao)
{
    qv::MemTable* t = DataSet();
    if (!isExclusao || !t) return {};
    const auto vinculo = static_cast<std::int32_t>(t->field("transferenciaBancoMovimento_Ref").asInteger());
    if (vinculo <= 0) return {};
    if (TExibirMensagem::Exibir(this, "Confirma#O Registro selecionado já foi transferido ou compensado. Ao prosseguir o "
                                      "procedimento será cancelado nos 2 bancos. Deseja realmente excluir?") != mrSim)
        return "Operação abortada";
    TTransferenciaBancaria transferencia(*DmBancoMovimento, *DmBancoMovimentoConsulta);
    const std::string mensagem = transferencia.Desfazer(vinculo);
    // Success is recognised by the exact text that Desfazer returns, so a change of wording there
    // must be made here as well. On any other message the list and the balance stay as they are.
    if (mensagem == "Operação recuperada com sucesso") {
        btnBuscarNovoClick(this);
        AtualizarSaldo();
    }
    return mensagem;
}

// Runs for the main list alone. The comparison is made in upper case, so Sim and SIM both count as
// reconciled, and every label inside the item's widget gets the same colour.
void TfrmBancoMovimento::AoPintarItemSelecionado(TListViewPadrao* lista, QListWidgetItem* item, const std::string&)
{
    if (lista != lvwListagem || !item) return;
    const bool conferido = qv::toUpperPt(Std(TListViewPadrao::ValorItem(item, "Conferido"))) == "SIM";
    if (QWidget* w = lista->itemWidget(item))
        for (QLabel* l : w->findChildren<QLabel*>())
            l->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(CorCss(conferido ? 0xFF008000 : 0xFFFF0000)));
}

void TfrmBancoMovimento::AoSelecionarItem(TListViewPadrao*, QListWidgetItem*, const std::string&) { reconstruirSelecao(); }

void TfrmBancoMovimento::lblbtnAtualizarClick()
{
    btnBuscarNovoClick(this);
    AtualizarSaldo();
}

// With ticked rows, each one is switched from its own current state: of two rows, one reconciled
// and one not, each ends up the opposite. Without ticks, the current row is switched. The balance
// is read again in both cases.
void TfrmBancoMovimento::lblbtnConferirClick()
{
    if (!ListaRegistrosSelecionados.empty()) {
        for (const std::string& ref : ListaRegistrosSelecionados) {
            qv::MemTable* t = DataSet();
            // locate makes the row current, so the conferido value read next belongs to this
            // reference. A reference that is no longer in the dataset is skipped.
            if (std::stoll(ref) <= 0 || !t->locate("referencia", qv::Value::integer(std::stoll(ref)))) continue;
            DmBancoMovimento->MarcarConferido(ref, !t->field("conferido").asBoolean());
        }
        // The sums and the references describe the old ticks, so they are dropped before the list
        // is searched again.
        Soma.Zerar();
        mostrarSomas();
        ListaRegistrosSelecionados.clear();
        btnBuscarNovoClick(this);
    } else {
        TClassBancoMovimento m;
        if (linhaAtual(m)) {
            DmBancoMovimento->MarcarConferido(std::to_string(m.Referencia), !m.Conferido);
            btnBuscarNovoClick(this);
        }
    }
    AtualizarSaldo();
}

// Checks selection, current row and existing link before asking for the lock, so a refusal leaves
// nothing to release. Once the lock is held, the list and the command bar are disabled to keep the
// locked movement as the current row, which the OK handler reads again.
void TfrmBancoMovimento::iniciarTransferencia(bool transferir)
{
    if (!ListaRegistrosSelecionados.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Função Inativa!\rSó é possível utilizar a função quando não tiver vários "
                                      "registros selecionados.\rSeleção de Registros apenas para Execução de Multiplos "
                                      "Pagamentos ou Fechamento de Conta");
        return;
    }
    TClassBancoMovimento m;
    if (!linhaAtual(m)) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.");
        return;
    }
    if (m.TransferenciaBancoMovimento_Ref > 0) {
        TExibirMensagem::Exibir(this, "Alerta#O Registro selecionado já foi transferido ou compensado. Operção Abortada.");
        return;
    }
    if (!DmBancoMovimento->BloquearRegistro("bancomovimento", m.Referencia, false)) return;
    // Recorded only after the lock was granted; lblbtnTransferirCancelaClick uses it to know what
    // to release.
    refBloqueada_ = m.Referencia;
    lvwListagem->setEnabled(false);
    pnlComandos->setEnabled(false);
    lblTituloTransferir->setText(transferir ? QStringLiteral("Transferir para outro Banco")
                                            : QStringLiteral("Compensar em outro Banco"));
    edtTransferirBanco_Ref->clear();
    edtTransferirDescricao_Banco->clear();
    rtgTransferir->setVisible(true);
}

// Turns the typed code into an account name. The row found must carry the very reference asked
// for. A bad number, a missing account or a failed read all end alike, with code and name cleared,
// so the name on screen never belongs to another code.
void TfrmBancoMovimento::edtTransferirBanco_RefExit()
{
    const std::string digitado = qv::trim(Std(edtTransferirBanco_Ref->text()));
    auto n = qv::parseInt32(digitado);
    TDmBanco bancos;
    bool achou = false;
    if (n && *n > 0) {
        try {
            achou = bancos.Buscar("id=" + std::to_string(*n)) && !bancos.Tabela().isEmpty() &&
                    bancos.Tabela().field("referencia").asInteger() == *n;
        } catch (const std::exception&) {
            achou = false;
        }
    }
    edtTransferirBanco_Ref->setText(achou ? QString::number(*n) : QString());
    edtTransferirDescricao_Banco->setText(achou ? QStr(bancos.Tabela().field("descricao").asString()) : QString());
}

// Checks the destination again from the text, since a blank or zero code must not reach the
// transfer. The source account comes from the movement itself, and equal accounts are refused.
void TfrmBancoMovimento::lblbtnTransferirOKClick()
{
    TClassBancoMovimento m;
    auto destino = qv::parseInt32(qv::trim(Std(edtTransferirBanco_Ref->text())));
    if (!destino || *destino < 1) {
        TExibirMensagem::Exibir(this, "Alerta#Selecione um banco válido para acessar esta função. Gravação Abortada.");
        return;
    }
    if (!linhaAtual(m)) return;
    if (*destino == m.Banco_Ref) {
        TExibirMensagem::Exibir(this, "Alerta#Não é possível utilizar o mesmo banco. Selecione um banco válido para "
                                      "acessar esta função. Gravação Abortada.");
        return;
    }
    TTransferenciaBancaria transferencia(*DmBancoMovimento, *DmBancoMovimentoConsulta);
    // The panel's title carries the chosen operation: Transferir para outro Banco begins with T,
    // Compensar em outro Banco with C. Changing the first letter of either title set in
    // iniciarTransferencia would change what runs here.
    const bool transferir = qv::toUpperAscii(Std(lblTituloTransferir->text()).substr(0, 1)) == "T";
    const bool ok = transferir ? transferencia.Transferir(m, *destino) : transferencia.Compensar(m, *destino);
    if (!ok) return;   // the panel stays open with the lock held
    // The cancel handler doubles as the normal closing step: it releases the lock and enables the
    // list before the new search.
    lblbtnTransferirCancelaClick();
    btnBuscarNovoClick(this);
    AtualizarSaldo();
}

// Undoes what iniciarTransferencia set up. The lock is released only if one is recorded, and
// refBloqueada_ returns to 0, so a second call does not release it again.
void TfrmBancoMovimento::lblbtnTransferirCancelaClick()
{
    lvwListagem->setEnabled(true);
    pnlComandos->setEnabled(true);
    if (refBloqueada_ > 0) DmBancoMovimento->LiberarRegistro("bancomovimento", refBloqueada_, true);
    refBloqueada_ = 0;
    rtgTransferir->setVisible(false);
}

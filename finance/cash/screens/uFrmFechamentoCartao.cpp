/*
 * Lists the card installments of a closing group, lets the user mark them, keeps the totals of the
 * marked ones and has the data module execute them. The filters are turned into a search on the
 * module, whose table feeds the grid through Modelo. After the rows change, Modelo is reloaded and
 * the totals and buttons are brought up to date, by recalcular or, for a single row, from that row
 * alone. Changing the group empties the grid, so a new search is needed before executing. The
 * group search behind the "..." button is replaceable and held once for the whole program.
 */
#include "uFrmFechamentoCartao.h"
#include "uCensoImplementacoes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "number_format.h"
#include "text.h"
#include "uDmCadastro.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uImplementacaoInstalada.h"

namespace {

// Stands in until a real search is installed. It returns false without touching the two output
// arguments, so the caller keeps the code and the name already in its fields.
class TSeletorIndisponivel : public ISeletorGrupoFechamento {
public:
    bool Selecionar(QWidget*, const std::string&, std::int32_t&, std::string&) override
    {
        TExibirMensagem::Exibir(nullptr, "Alerta#A pesquisa de grupos de fechamento ainda não está disponível. "
                                         "Digite o código do grupo.");
        return false;
    }
};

// A function-local static is built on first use. That matters because the registration at the end
// of the file runs during static initialisation, and DefinirSeletorGrupoFechamento may be called
// from other files at a time this one does not control.
TImplementacaoInstalada<ISeletorGrupoFechamento, TSeletorIndisponivel>& seletor()
{
    static TImplementacaoInstalada<ISeletorGrupoFechamento, TSeletorIndisponivel> s;
    return s;
}

std::string dinheiro(Currency c) { return TFuncoesApoio::FormatarValor("#,##0.00", c); }

// Carries over the calendar day alone, so the filter receives dates without a time of day.
TDateTime dataDe(const QDateEdit* e)
{
    const QDate d = e->date();
    return qv::encodeDate(d.year(), d.month(), d.day());
}

} // namespace

void DefinirSeletorGrupoFechamento(std::shared_ptr<ISeletorGrupoFechamento> s) { seletor().Definir(std::move(s)); }

ISeletorGrupoFechamento& SeletorGrupoFechamento() { return seletor().Atual(); }

TFrmFechamentoCartao::TFrmFechamentoCartao(QWidget* owner) : TfrmPadrao(owner, TModoCriacao::CreateSemLinkDireto)
{
    setObjectName(QStringLiteral("FrmFechamentoCartao"));
    setWindowTitle(QStringLiteral("Fechamento de Cartão"));
    ApresentarTitulo(QStringLiteral("Fechamento de Cartão"));
    // Created before the widgets because the grid's model below is built on this module's table.
    DmFechamentoCartao = new TDmFechamentoCartao(this);

    auto* filtros = new QWidget(lytPrincipal);
    auto* lf = new QHBoxLayout(filtros);
    lf->addWidget(new QLabel(QStringLiteral("Grupo Fechamento"), filtros));
    edtGrupoFechamento_Ref = new QLineEdit(filtros);
    edtGrupoFechamento_Ref->setObjectName(QStringLiteral("edtGrupoFechamento_Ref"));
    edtGrupoFechamento_Ref->setMaximumWidth(80);
    lf->addWidget(edtGrupoFechamento_Ref);
    btnEditGrupoFechamento_Ref = CriarBotaoComando(filtros, "btnEditGrupoFechamento_Ref", "lblbtnEditGrupoFechamento_Ref", "...");
    AjustarBotaoComando(btnEditGrupoFechamento_Ref.rtg, true, 32);
    lf->addWidget(btnEditGrupoFechamento_Ref.rtg);
    edtGrupoFechamento_Desc = new QLineEdit(filtros);
    edtGrupoFechamento_Desc->setObjectName(QStringLiteral("edtGrupoFechamento_Desc"));
    // The name comes from the group search or from the look-up by code, so it is not typed here.
    edtGrupoFechamento_Desc->setReadOnly(true);
    lf->addWidget(edtGrupoFechamento_Desc, 1);
    cbxTipoFiltro = new QComboBox(filtros);
    cbxTipoFiltro->setObjectName(QStringLiteral("cbxTipoFiltro"));
    // Both position and wording count: cbxTipoFiltroChange takes index 0 as "no dates", and the
    // selected text itself is handed to fechamento_cartao::Filtro.
    cbxTipoFiltro->addItems({QStringLiteral("Nenhum"), QStringLiteral("Emissão"), QStringLiteral("Vencimento")});
    lf->addWidget(cbxTipoFiltro);
    edtDataInicial = new QDateEdit(QDate::currentDate(), filtros);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataInicial->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lblA = new QLabel(QStringLiteral("a"), filtros);
    edtDataFinal = new QDateEdit(QDate::currentDate(), filtros);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    edtDataFinal->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lf->addWidget(edtDataInicial);
    lf->addWidget(lblA);
    lf->addWidget(edtDataFinal);
    btnBuscarRegistros = CriarBotaoComando(filtros, "btnBuscarRegistros", "lblbtnBuscarRegistros", "Buscar Registros");
    AjustarBotaoComando(btnBuscarRegistros.rtg, true, 130);
    lf->addWidget(btnBuscarRegistros.rtg);
    lytPrincipalLayout->addWidget(filtros);

    // The grid: slot 1 with the columns of the closing.
    DmFechamentoCartao->Buscar("id=0");
    // Bound after a first search for id 0, the same search esvaziar uses to clear the grid, so the
    // model starts on a table that has already been through Buscar.
    bdsPadrao->SetDataSet(&DmFechamentoCartao->Tabela());
    Modelo = new TMemTableModel(bdsPadrao, this);
    Modelo->DefinirColunas({{"referencia", QStringLiteral("Referência"), true},
                            {"data", QStringLiteral("Emissão")},
                            {"vencimento", QStringLiteral("Vencimento")},
                            {"documento", QStringLiteral("Documento")},
                            {"numeroParcela", QStringLiteral("Nº Parcela"), true},
                            {"valor", QStringLiteral("Valor"), true},
                            {"taxaCartao", QStringLiteral("Taxa Cartão"), true},
                            {"marcado", QStringLiteral("Executar")}});
    grdRegistrosCartao = new QTableView(lytPrincipal);
    grdRegistrosCartao->setObjectName(QStringLiteral("grdRegistrosCartao"));
    grdRegistrosCartao->setModel(Modelo);
    grdRegistrosCartao->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Cells are not edited in place. Marks change through a double click or the mark-all button,
    // and both paths keep the totals in step.
    grdRegistrosCartao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRegistrosCartao->horizontalHeader()->setStretchLastSection(true);
    lytPrincipalLayout->addWidget(grdRegistrosCartao, 1);

    auto* rodape = new QWidget(lytPrincipal);
    auto* lr = new QGridLayout(rodape);
    // Puts the title in row 0 and the figure in row 1 of the same column and returns the figure's
    // label. It captures by reference, which works because it is called just within this
    // constructor.
    auto total = [&](int coluna, const char* titulo, const char* nome) {
        lr->addWidget(new QLabel(QString::fromUtf8(titulo), rodape), 0, coluna);
        auto* l = new QLabel(QStringLiteral("0,00"), rodape);
        l->setObjectName(QString::fromLatin1(nome));
        l->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        lr->addWidget(l, 1, coluna);
        return l;
    };
    lblValorTotal = total(0, "Valor Total a Executar", "lblValorTotal");
    lblValorTaxa = total(1, "Valor Total da Taxa", "lblValorTaxa");
    lblValorReceber = total(2, "Valor Total a Receber", "lblValorReceber");
    btnDesmarcar = CriarBotaoComando(rodape, "btnDesmarcar", "lblbtnDesmarcar", "Desmarcar Todos");
    btnExecutarRegistros = CriarBotaoComando(rodape, "btnExecutarRegistros", "lblbtnExecutarRegistros",
                                             "Executar Selecionados", 0xFF16A085);
    AjustarBotaoComando(btnDesmarcar.rtg, true, 130);
    AjustarBotaoComando(btnExecutarRegistros.rtg, true, 150);
    lr->addWidget(btnDesmarcar.rtg, 1, 3);
    lr->addWidget(btnExecutarRegistros.rtg, 1, 4);
    lytPrincipalLayout->addWidget(rodape);

    auto ligar = [this](TLabelClicavel* l, void (TFrmFechamentoCartao::*metodo)()) {
        connect(l, &TLabelClicavel::clicked, this, [this, l, metodo] { ExecutarHandler(this, l, [&] { (this->*metodo)(); }); });
    };
    ligar(btnEditGrupoFechamento_Ref.lbl, &TFrmFechamentoCartao::btnEditGrupoFechamento_RefClick);
    ligar(btnBuscarRegistros.lbl, &TFrmFechamentoCartao::btnBuscarRegistrosClick);
    ligar(btnDesmarcar.lbl, &TFrmFechamentoCartao::btnDesmarcarClick);
    ligar(btnExecutarRegistros.lbl, &TFrmFechamentoCartao::btnExecutarRegistrosClick);
    // editingFinished comes on Enter or when the field loses focus, so the server is not asked at
    // each keystroke. Setting the text from code does not raise it.
    connect(edtGrupoFechamento_Ref, &QLineEdit::editingFinished, this,
            [this] { ExecutarHandler(this, nullptr, [&] { edtGrupoFechamento_RefExit(); }); });
    connect(cbxTipoFiltro, &QComboBox::currentIndexChanged, this, [this] { cbxTipoFiltroChange(); });
    connect(grdRegistrosCartao, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { ExecutarHandler(this, grdRegistrosCartao, [&] { GridDblClick(i.row()); }); });
    // The combo was filled before its signal was connected, so the first state is set by hand:
    // dates hidden, totals and buttons matching the table.
    cbxTipoFiltroChange();
    recalcular();
}

// The three steps depend on each other: the table is replaced, then the grid shows it, then totals
// and buttons are derived from it.
void TFrmFechamentoCartao::esvaziar()
{
    DmFechamentoCartao->Buscar("id=0");
    Modelo->Recarregar();
    recalcular();
}

void TFrmFechamentoCartao::btnEditGrupoFechamento_RefClick()
{
    std::int32_t ref = 0;
    std::string descricao;
    // On false the fields keep their content, but the grid is emptied below in either case.
    if (seletor().Atual().Selecionar(this, Std(edtGrupoFechamento_Ref->text()), ref, descricao)) {
        edtGrupoFechamento_Ref->setText(QString::number(ref));
        edtGrupoFechamento_Desc->setText(QStr(descricao));
        cbxTipoFiltro->setFocus();
    }
    esvaziar();
}

// Checks a typed group code against the server. "12" is searched as id=12 and gets its name when
// the row found has reference 12. An empty text, "abc", "0" or "-3" clears the field without a
// search. The rows are dropped on each exit from the field, even when the code is unchanged.
void TFrmFechamentoCartao::edtGrupoFechamento_RefExit()
{
    const std::string digitado = qv::trim(Std(edtGrupoFechamento_Ref->text()));
    auto n = qv::parseInt32(digitado);
    // Cleared first, so that no path below can leave the name of the previous group beside a new
    // or rejected code.
    edtGrupoFechamento_Desc->clear();
    if (!n || *n <= 0) {
        edtGrupoFechamento_Ref->clear();
    } else {
        TDmCadastro grupos("GrupoFechamento", 31);
        bool achou = false;
        try {
            // The order of the tests matters: the row is read after the search has succeeded and
            // the table is known not to be empty. Comparing the reference rejects a row that is
            // not the one asked for.
            achou = grupos.Buscar("id=" + std::to_string(*n)) && !grupos.Tabela().isEmpty() &&
                    grupos.Tabela().field("referencia").asInteger() == *n;
        } catch (const std::exception&) {
            // A failed read is handled like an unknown group: the code is cleared.
            achou = false;
        }
        if (achou) edtGrupoFechamento_Desc->setText(QStr(grupos.Tabela().field("descricao").asString()));
        else edtGrupoFechamento_Ref->clear();
    }
    esvaziar();
}

// Just the visibility changes. The hidden dates keep their values and are still passed to the
// filter, together with the text "Nenhum".
void TFrmFechamentoCartao::cbxTipoFiltroChange()
{
    const bool datas = cbxTipoFiltro->currentIndex() > 0;
    edtDataInicial->setVisible(datas);
    edtDataFinal->setVisible(datas);
    lblA->setVisible(datas);
}

void TFrmFechamentoCartao::btnBuscarRegistrosClick()
{
    const std::string grupo = qv::trim(Std(edtGrupoFechamento_Ref->text()));
    // The group is required, and the check comes before the search, so the rows on the screen stay
    // as they are when it is missing.
    if (grupo.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Nenhum Grupo de Fechamento foi informado! Operação abortada.");
        return;
    }
    DmFechamentoCartao->Buscar(
        fechamento_cartao::Filtro(grupo, Std(cbxTipoFiltro->currentText()), dataDe(edtDataInicial), dataDe(edtDataFinal)));
    Modelo->Recarregar();
    recalcular();
    if (Totais.Valor == Currency()) TExibirMensagem::Exibir(this, "Alerta#Nenhum registro foi encontrado.");
}

void TFrmFechamentoCartao::btnDesmarcarClick()
{
    const bool desmarcar = btnDesmarcar.lbl->text().startsWith(QLatin1Char('D'));
    qv::MemTable& t = DmFechamentoCartao->Tabela();
    if (t.active())
        for (t.first(); !t.eof(); t.next()) {
            // Rows without a positive reference are not installments and keep their mark;
            // atualizarBotoes applies the same test.
            if (t.field("referencia").asInteger() <= 0) continue;
            t.edit();
            t.field("marcado").setAsBoolean(!desmarcar);
            t.post();
        }
    // Flipped before recalcular, because atualizarBotoes may still change the caption when the
    // total of the marked rows is zero.
    btnDesmarcar.lbl->setText(desmarcar ? QStringLiteral("Marcar Todos") : QStringLiteral("Desmarcar Todos"));
    Modelo->Recarregar();
    recalcular();
}

void TFrmFechamentoCartao::GridDblClick(int linha)
{
    qv::MemTable& t = DmFechamentoCartao->Tabela();
    // Grid rows count from 0 and records from 1, so a double click on the first row moves to
    // record 1. The tests run left to right, so the reference is read after the move has
    // succeeded.
    if (!t.active() || !t.moveTo(linha + 1) || t.field("referencia").asInteger() <= 0) return;
    const bool marcado = !t.field("marcado").asBoolean();
    t.edit();
    t.field("marcado").setAsBoolean(marcado);
    t.post();
    // Updates the totals from this one row instead of going through the table again. The row is
    // still the current one here, so the value and the fee belong to the mark just changed.
    Totais.Marcar(marcado, t.field("valor").asCurrency(), t.field("taxaCartao").asCurrency());
    Modelo->Recarregar();
    lblValorTotal->setText(QStr(dinheiro(Totais.Valor)));
    lblValorTaxa->setText(QStr(dinheiro(Totais.Taxa)));
    lblValorReceber->setText(QStr(dinheiro(Totais.Receber())));
    atualizarBotoes();
}

// Takes the totals anew from the module, for use after a search or a mark-all, when more than one
// row may have changed.
void TFrmFechamentoCartao::recalcular()
{
    Totais = DmFechamentoCartao->Totais();
    lblValorTotal->setText(QStr(dinheiro(Totais.Valor)));
    lblValorTaxa->setText(QStr(dinheiro(Totais.Taxa)));
    lblValorReceber->setText(QStr(dinheiro(Totais.Receber())));
    atualizarBotoes();
}

void TFrmFechamentoCartao::atualizarBotoes()
{
    qv::MemTable& t = DmFechamentoCartao->Tabela();
    bool real = false;
    if (t.active() && !t.isEmpty()) {
        // Looking at the first row moves the table's cursor, so the current record is remembered
        // and restored. A record number of 0 means there is no position to go back to.
        const int atual = t.recNo();
        t.first();
        real = t.field("referencia").asInteger() > 0;
        if (atual > 0) t.moveTo(atual);
    }
    btnDesmarcar.rtg->setEnabled(real);
    btnExecutarRegistros.rtg->setEnabled(Totais.Valor > Currency());
    // With nothing marked, the useful action is to mark. If the user takes off the last mark by
    // double click, the total falls to 0, "Executar" is disabled and the next click on this button
    // marks the rows again.
    if (real && !(Totais.Valor > Currency())) btnDesmarcar.lbl->setText(QStringLiteral("Marcar Todos"));
}

void TFrmFechamentoCartao::habilitar(bool sim)
{
    // The list type is spelled out because the pointers are of different widget classes, and a
    // plain braced list could not deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{btnBuscarRegistros.rtg, btnDesmarcar.rtg, btnExecutarRegistros.rtg,
                                                      cbxTipoFiltro, grdRegistrosCartao, edtGrupoFechamento_Ref,
                                                      btnEditGrupoFechamento_Ref.rtg, edtDataInicial, edtDataFinal})
        w->setEnabled(sim);
}

void TFrmFechamentoCartao::btnExecutarRegistrosClick()
{
    if (TExibirMensagem::ConfirmarPedido(this, "Confirma#Confirma a execução dos registros selecionados?") != mrSim) return;
    habilitar(false);
    // The destructor gives the controls back on a normal end and also when ExecutarMarcados
    // throws, so the screen cannot stay disabled.
    struct Reabilitar {
        TFrmFechamentoCartao* f;
        ~Reabilitar()
        {
            f->habilitar(true);
            // These two stay off after the general re-enabling until atualizarBotoes decides again
            // from the table and the totals.
            f->btnDesmarcar.rtg->setEnabled(false);
            f->btnExecutarRegistros.rtg->setEnabled(false);
        }
    };
    {
        // The inner block ends the guard before the new search. If it lived until the end of the
        // method, its destructor would switch off the two buttons that the search had just set.
        Reabilitar r{this};
        DmFechamentoCartao->ExecutarMarcados();
    }
    // Searches again with the same filters so the grid shows the state after the execution. It is
    // not reached when the execution throws.
    btnBuscarRegistrosClick();
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirSeletorGrupoFechamento", [] { return seletor().Instalada(); });
} // namespace

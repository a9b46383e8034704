#include "uFrmProdutoPromocao.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "datetime.h"
#include "text.h"
#include "uApoioTelasProduto.h"
#include "uBindSource.h"
#include "uDefinirCampoMemTable.h"
#include "uDmDepartamento.h"
#include "uDmProduto.h"
#include "uExibirMensagem.h"
#include "number_format.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uLoading.h"
#include "uMemTableModel.h"
#include "uSeletorTabela.h"

namespace {

std::vector<std::string> lerDepartamentos()
{
    TDmDepartamento dm;
    std::vector<std::string> r;
    if (!dm.Buscar("")) return r;
    qv::MemTable& t = dm.Tabela();
    for (t.first(); !t.eof(); t.next()) r.push_back(t.field("Descricao").asString());
    return r;
}

TDateTime momento(const QDate& d, const QTime& h)
{
    return qv::encodeDateTime(d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second(), 0);
}

// A typed amount or rate (thousands full stops only in their places); nothing when it is no
// amount ("24.95"), 0 when blank.
std::optional<Currency> valorDigitado(const QString& s)
{
    const std::string t = s.trimmed().toStdString();
    if (t.empty()) return Currency();
    const auto v = qv::parseTypedNumber(t);
    if (!v) return std::nullopt;
    try {
        return Currency::fromLongDouble(*v);
    } catch (const CurrencyOverflow&) {
        return std::nullopt;
    }
}

} // namespace

std::function<std::vector<std::string>()> TfrmProdutoPromocao::FonteDepartamentos = lerDepartamentos;

TfrmProdutoPromocao::TfrmProdutoPromocao(QWidget* owner) : TfrmPadrao(owner)
{
    setObjectName(QStringLiteral("TfrmProdutoPromocao"));
    setWindowTitle(QStringLiteral("Cadastro de Promoção"));
    ApresentarTitulo(QStringLiteral("Cadastro de Promoção"));
    DmProdutoPromocao = std::make_unique<TDmProdutoPromocao>();
    FLinhas = std::make_unique<qv::MemTable>();
    std::vector<std::string> msgs;
    DefinirCampoMemTable(TDmProdutoPromocao::kTabela, *FLinhas, msgs);
    FLinhas->open();
    bdsPadrao->SetDataSet(FLinhas.get());

    auto* corpo = new QWidget(lytPrincipal);
    lytPrincipalLayout->addWidget(corpo);
    auto* v = new QVBoxLayout(corpo);
    auto* cab = new QWidget(corpo);
    auto* fc = new QFormLayout(cab);
    edtDescricaoX = CriarCampo(cab, fc, "edtDescricaoX", QStringLiteral("Descrição da Promoção"));
    auto periodo = [&](const char* nd, const char* nh, QDateEdit*& d, QTimeEdit*& h, const QString& rotulo) {
        auto* w = new QWidget(cab);
        auto* hl = new QHBoxLayout(w);
        hl->setContentsMargins(0, 0, 0, 0);
        d = new QDateEdit(w);
        d->setObjectName(QString::fromLatin1(nd));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        h = new QTimeEdit(w);
        h->setObjectName(QString::fromLatin1(nh));
        h->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        hl->addWidget(d);
        hl->addWidget(h);
        hl->addStretch();
        fc->addRow(rotulo, w);
    };
    periodo("edtDataInicio", "edtHoraInicio", edtDataInicio, edtHoraInicio, QStringLiteral("Início"));
    periodo("edtDataFim", "edtHoraFim", edtDataFim, edtHoraFim, QStringLiteral("Fim"));
    edtPercentualDesconto = CriarCampo(cab, fc, "edtPercentualDesconto", QStringLiteral("% Desconto"));
    v->addWidget(cab);

    auto* linha = new QWidget(corpo);
    auto* fl = new QFormLayout(linha);
    edtProduto_Ref = CriarCampo(linha, fl, "edtProduto_Ref", QStringLiteral("Produto"));
    edtProduto_Desc = CriarCampo(linha, fl, "edtProduto_Desc", QStringLiteral("Descrição"), true);
    edtVenda_Ant = CriarCampo(linha, fl, "edtVenda_Ant", QStringLiteral("Preço Atual"), true);
    edtVenda = CriarCampo(linha, fl, "edtVenda", QStringLiteral("Preço Promoção"));
    v->addWidget(linha);
    lvwLinhas = new QTableView(corpo);
    lvwLinhas->setObjectName(QStringLiteral("lvwLinhas"));
    auto* modelo = new TMemTableModel(bdsPadrao, lvwLinhas);
    modelo->DefinirColunas({{"Produto_Ref", QStringLiteral("Produto")},
                            {"Produto_Desc", QStringLiteral("Descrição")},
                            {"Venda_Ant", QStringLiteral("Preço Atual"), true},
                            {"Venda", QStringLiteral("Preço Promoção"), true}});
    lvwLinhas->setModel(modelo);
    lvwLinhas->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(lvwLinhas);
    connect(lvwLinhas, &QTableView::clicked, this, [this](const QModelIndex& i) {
        Executar(nullptr, [this, i] {
            FLinhas->checkBrowseMode();
            FLinhas->moveTo(i.row() + 1);
            mostrarLinha();
        });
    });

    auto* botoes = new QWidget(corpo);
    auto* hb = new QHBoxLayout(botoes);
    btnGravar = CriarBotaoLinha(this, botoes, hb, "btnGravar", QStringLiteral("Gravar"), [this] { btnGravarClick(); });
    btnExcluirProduto = CriarBotaoLinha(this, botoes, hb, "btnExcluirProduto", QStringLiteral("Excluir Produto"),
                                        [this] { btnExcluirProdutoClick(); });
    btnAdicionarMultiplos = CriarBotaoLinha(this, botoes, hb, "btnAdicionarMultiplos", QStringLiteral("Adicionar Produtos Multiplos"),
                                            [this] {
                                                rtgDepartamento->show();
                                                lvwLinhas->setEnabled(false);
                                            });
    btnHistorico = CriarBotaoLinha(this, botoes, hb, "btnHistorico", QStringLiteral("Consultar Histórico de Promoções"),
                                   [this] { btnHistoricoClick(); });
    for (auto* b : {btnGravar.rtg, btnExcluirProduto.rtg, btnAdicionarMultiplos.rtg, btnHistorico.rtg}) AjustarBotaoComando(b, true, 150);
    hb->addStretch();
    v->addWidget(botoes);

    rtgDepartamento = new QFrame(corpo);
    rtgDepartamento->setObjectName(QStringLiteral("rtgDepartamento"));
    auto* fd = new QFormLayout(rtgDepartamento);
    edtDepartamento = CriarCombo(rtgDepartamento, fd, "edtDepartamento", QStringLiteral("Departamento"), {});
    auto* bd = new QWidget(rtgDepartamento);
    auto* hd = new QHBoxLayout(bd);
    btnFecharDepartamento = CriarBotaoLinha(this, bd, hd, "btnFecharDepartamento", QStringLiteral("Fechar"), [this] {
        rtgDepartamento->hide();
        lvwLinhas->setEnabled(true);
    });
    btnAdicionarDepartamento = CriarBotaoLinha(this, bd, hd, "btnAdicionarDepartamento", QStringLiteral("Adicionar"), [this] {
        rtgDepartamento->hide();
        AdicionarProdutosDepartamento(qv::trim(edtDepartamento->currentText().toStdString()));
        lvwLinhas->setEnabled(true);
    });
    fd->addRow(bd);
    v->addWidget(rtgDepartamento);
    rtgDepartamento->hide();

    // Departments: an empty first entry, then each distinct description upper-cased.
    edtDepartamento->addItem(QString());
    std::vector<std::string> vistos;
    for (const std::string& d : FonteDepartamentos ? FonteDepartamentos() : std::vector<std::string>{}) {
        const std::string u = qv::toUpperAscii(qv::trim(d));
        if (u.empty() || std::find(vistos.begin(), vistos.end(), u) != vistos.end()) continue;
        vistos.push_back(u);
        edtDepartamento->addItem(QString::fromStdString(u));
    }
    for (QWidget* w : {static_cast<QWidget*>(edtProduto_Ref), static_cast<QWidget*>(edtVenda),
                       static_cast<QWidget*>(edtPercentualDesconto)})
        w->installEventFilter(this);
    Zerar();
}

TfrmProdutoPromocao::~TfrmProdutoPromocao() { bdsPadrao->SetDataSet(nullptr); }

void TfrmProdutoPromocao::Zerar()
{
    edtDescricaoX->clear();
    edtPercentualDesconto->clear();
    edtDataInicio->setDate(QDate::currentDate());
    edtHoraInicio->setTime(QTime(0, 0, 0));
    edtDataFim->setDate(QDate::currentDate().addDays(1));
    edtHoraFim->setTime(QTime(23, 59, 0));
    edtDepartamento->setCurrentIndex(0);
}

bool TfrmProdutoPromocao::Abrir()
{
    Zerar();
    FLinhas->emptyTable();
    FLinhas->append();
    FLinhas->post();
    mostrarLinha();
    AtualizarTabela = false;
    setWindowModality(Qt::ApplicationModal);
    show();
    while (isVisible()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return AtualizarTabela;
}

Currency TfrmProdutoPromocao::desconto() const { return valorDigitado(edtPercentualDesconto->text()).value_or(Currency()); }

bool TfrmProdutoPromocao::ValorLegivel(QLineEdit* e, const char* nome)
{
    if (valorDigitado(e->text())) return true;
    TExibirMensagem::Exibir(this, "Alerta#" + TFuncoesApoio::RecusaNumeroDigitado(nome, e->text().toStdString()));
    e->setFocus();
    return false;
}

void TfrmProdutoPromocao::mostrarLinha()
{
    const bool tem = FLinhas->active() && !FLinhas->isEmpty();
    const std::int64_t ref = tem ? FLinhas->field("Produto_Ref").asInteger() : 0;
    edtProduto_Ref->setText(ref > 0 ? QString::number(ref) : QString());
    edtProduto_Desc->setText(tem ? QString::fromStdString(FLinhas->field("Produto_Desc").asString()) : QString());
    auto dinheiro = [](Currency c) { return QString::fromStdString(TFuncoesAdicionais::xFLOAT_STR(c.toDouble(), 12, 2)).trimmed(); };
    edtVenda_Ant->setText(tem ? dinheiro(FLinhas->field("Venda_Ant").asCurrency()) : QString());
    edtVenda->setText(tem ? dinheiro(FLinhas->field("Venda").asCurrency()) : QString());
}

bool TfrmProdutoPromocao::localizarProduto(std::int64_t ref)
{
    return MoverParaInteiro(FLinhas.get(), "Produto_Ref", ref);
}

void TfrmProdutoPromocao::DefinirProdutoLinha(const nlohmann::json& produto)
{
    const std::int64_t ref = std::stoll(CampoLinhaTabela(produto, "referencia"));
    if (FLinhas->isEmpty()) FLinhas->append();
    FLinhas->edit();
    FLinhas->field("Produto_Ref").clear();
    FLinhas->post();
    localizarProduto(ref);   // a product already listed is continued on its own line
    FLinhas->edit();
    const std::string venda = CampoLinhaTabela(produto, "Venda");
    const Currency anterior = Currency::fromDouble(venda.empty() ? 0.0 : std::stod(venda));
    FLinhas->field("Produto_Ref").setAsInteger(ref);
    FLinhas->field("Produto_Desc").setAsString(CampoLinhaTabela(produto, "Descricao"));
    FLinhas->field("Venda_Ant").setAsCurrency(anterior);
    if (desconto() > Currency()) FLinhas->field("Venda").setAsCurrency(anterior - anterior * desconto() / Currency(100));
    FLinhas->post();
    mostrarLinha();
}

void TfrmProdutoPromocao::edtProduto_RefExit()
{
    nlohmann::json p;
    const std::string codigo = qv::trim(edtProduto_Ref->text().toStdString());
    if (!codigo.empty() && SelecionarProdutoItem(this, codigo, false, p)) {
        DefinirProdutoLinha(p);
        return;
    }
    if (!codigo.empty()) TExibirMensagem::Exibir(this, "Alerta#<S1> não Localizado. Verifique o valor digitado.", {"Produto"});
    if (FLinhas->isEmpty()) return;
    FLinhas->edit();
    FLinhas->field("Produto_Ref").clear();
    FLinhas->field("Produto_Desc").setAsString("");
    FLinhas->field("Venda_Ant").setAsCurrency(Currency());
    FLinhas->field("Venda").setAsCurrency(Currency());
    FLinhas->post();
    mostrarLinha();
}

bool TfrmProdutoPromocao::gravarLinha()
{
    if (FLinhas->isEmpty()) return true;
    if (!ValorLegivel(edtVenda, "Preço Promoção")) return false;
    FLinhas->edit();
    FLinhas->field("Venda").setAsCurrency(*valorDigitado(edtVenda->text()));
    FLinhas->post();
    return true;
}

void TfrmProdutoPromocao::edtVendaExit()
{
    if (!gravarLinha()) return;
    AdicionarLinhaProduto();
}

void TfrmProdutoPromocao::AdicionarLinhaProduto()
{
    if (FLinhas->isEmpty() || FLinhas->field("Venda").asCurrency() <= Currency()) return;
    FLinhas->next();
    if (FLinhas->eof()) {
        FLinhas->append();
        FLinhas->post();
    }
    mostrarLinha();
    QTimer::singleShot(0, edtProduto_Ref, [w = QPointer<QLineEdit>(edtProduto_Ref)] {
        if (w) w->setFocus();
    });
}

void TfrmProdutoPromocao::edtPercentualDescontoExit()
{
    if (!ValorLegivel(edtPercentualDesconto, "% Desconto")) return;
    const Currency d = desconto();
    if (d <= Currency()) return;
    for (FLinhas->first(); !FLinhas->eof(); FLinhas->next()) {
        const Currency anterior = FLinhas->field("Venda_Ant").asCurrency();
        FLinhas->edit();
        FLinhas->field("Venda").setAsCurrency(anterior - anterior * d / Currency(100));
        FLinhas->post();
    }
    FLinhas->first();
    mostrarLinha();
}

void TfrmProdutoPromocao::btnExcluirProdutoClick()
{
    if (FLinhas->isEmpty()) return;
    if (FLinhas->state() != qv::MemTable::State::Browse) FLinhas->cancel();
    else FLinhas->remove();
    mostrarLinha();
}

void TfrmProdutoPromocao::AdicionarProdutosDepartamento(const std::string& departamento)
{
    TLoading::Show(this, QStringLiteral("Aguarde..."));
    struct Fim {
        ~Fim() { TLoading::Hide(); }
    } fim;
    TDmProduto dm;
    dm.Buscar("departamento=" + departamento);
    qv::MemTable* p = dm.RTabela(1, TDmProduto::kTabelaProduto, false);
    if (!p || !p->active()) return;
    // The blank line the user was on is reused for the first product.
    for (p->first(); !p->eof(); p->next()) {
        const std::int64_t ref = p->field("referencia").asInteger();
        if (localizarProduto(ref)) continue;
        FLinhas->last();
        if (FLinhas->isEmpty() || FLinhas->field("Produto_Ref").asInteger() > 0) FLinhas->append();
        else FLinhas->edit();
        const Currency anterior = p->field("Venda").asCurrency();
        FLinhas->field("Produto_Ref").setAsInteger(ref);
        FLinhas->field("Produto_Desc").setAsString(p->field("Descricao").asString());
        FLinhas->field("Venda_Ant").setAsCurrency(anterior);
        if (desconto() > Currency()) FLinhas->field("Venda").setAsCurrency(anterior - anterior * desconto() / Currency(100));
        FLinhas->post();
    }
    mostrarLinha();
}

bool TfrmProdutoPromocao::GravarLinhas()
{
    if (FGravando) return false;
    FGravando = true;
    TLoading::Show(this, QStringLiteral("Gravando..."));
    struct Fim {
        bool& g;
        ~Fim()
        {
            TLoading::Hide();
            g = false;
        }
    } fim{FGravando};
    FLinhas->checkBrowseMode();
    const TDateTime inicio = momento(edtDataInicio->date(), edtHoraInicio->time());
    const TDateTime final_ = momento(edtDataFim->date(), edtHoraFim->time());
    for (FLinhas->first(); !FLinhas->eof(); FLinhas->next()) {
        if (FLinhas->field("Produto_Ref").isNull() || FLinhas->field("Produto_Ref").asInteger() <= 0 ||
            FLinhas->field("Venda").isNull())
            continue;
        // A line stored by an earlier save that failed further on is not sent again.
        if (FLinhas->field("Referencia").asInteger() > 0) continue;
        TClassProdutoPromocao p;
        p.Referencia = 0;
        p.DataCadastro = qv::today();
        p.Descricao = edtDescricaoX->text().toStdString();
        p.DataInicio = inicio;
        p.DataFim = final_;
        p.Produto_Ref = static_cast<std::int32_t>(FLinhas->field("Produto_Ref").asInteger());
        p.Venda = FLinhas->field("Venda").asCurrency();
        p.Status = "Ativo";
        if (!DmProdutoPromocao->Incluir(p)) return false;
        FLinhas->edit();
        FLinhas->field("Referencia").setAsInteger(DmProdutoPromocao->RefRetornoIncluir);
        FLinhas->post();
    }
    return true;
}

void TfrmProdutoPromocao::btnGravarClick()
{
    if (!gravarLinha() || !ValorLegivel(edtPercentualDesconto, "% Desconto")) return;
    AtualizarTabela = GravarLinhas();
    if (AtualizarTabela) close();
}

void TfrmProdutoPromocao::btnHistoricoClick()
{
    if (!frmHistorico) frmHistorico = new TfrmProdutoPromocaoHistorico(this);
    frmHistorico->setWindowFlag(Qt::Window, true);
    frmHistorico->btnBuscarNovoClick(nullptr);
    frmHistorico->CarregarGridPadrao(false, true, "", "", "", "Histórico de Promoção", false, false);
}

bool TfrmProdutoPromocao::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && o == edtProduto_Ref) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->text() == QLatin1String("+")) {
            Executar(nullptr, [this] {
                nlohmann::json p;
                if (SelecionarProdutoItem(this, "", true, p)) DefinirProdutoLinha(p);
            });
            return true;
        }
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            Executar(nullptr, [this, k] {
                if (k->key() == Qt::Key_Up) FLinhas->prior();
                else FLinhas->next();
                mostrarLinha();
            });
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut) {
        if (o == edtProduto_Ref) Executar(nullptr, [this] { edtProduto_RefExit(); });
        else if (o == edtVenda) Executar(nullptr, [this] { edtVendaExit(); });
        else if (o == edtPercentualDesconto) Executar(nullptr, [this] { edtPercentualDescontoExit(); });
    }
    return TfrmPadrao::eventFilter(o, e);
}

// ================================================================ history

TfrmProdutoPromocaoHistorico::TfrmProdutoPromocaoHistorico(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmProdutoPromocaoHistorico"));
    setWindowTitle(QStringLiteral("Histórico de Promoção"));
    ApresentarTitulo(QStringLiteral("Histórico de Promoção"));
    DmProdutoPromocao = std::make_unique<TDmProdutoPromocao>();
    Configurar(DmProdutoPromocao.get(), TDmProdutoPromocao::kTabelaHistorico, 2, "ProdutoPromocao/",
               "ProdutoPromocaoHistorico", false, false, false);
    AtivarPaginacao(50);
    CarregarFiltros("ProdutoPromocao", false, false);
}

TfrmProdutoPromocaoHistorico::~TfrmProdutoPromocaoHistorico() { bdsPadrao->SetDataSet(nullptr); }

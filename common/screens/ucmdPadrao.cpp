/*
 * Drives the registration screens: it checks the user's rights, lays out and fills the lists, ties
 * inputs to dataset fields and copies records between a dataset and an object. VincularDBEdit
 * gives an input a link and, for most kinds, a definition. MostrarCampo carries the field to the
 * input, while GravarLigacao and the change and exit handlers carry the input back through
 * EscreverAtivo, which writes only while AtivarDesativarFuncao has switched the definition on.
 * Iniciar must run before the lists and inputs are set up, because it empties the definitions and
 * column links they add.
 */
#include "ucmdPadrao.h"
#include "uCensoImplementacoes.h"

#include <optional>

#include <QFormLayout>
#include <QGridLayout>
#include "text.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <algorithm>
#include <cctype>

#include "base64.h"
#include "number_format.h"
#include "uComponentes.h"
#include "uConfigG.h"
#include "uDMBase.h"
#include "uDefBancoDados.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uMascarasEdicao.h"
#include "uMemTableModel.h"

namespace {

// A function-local static, made at first use, so it exists however early another unit asks for it.
TBuscarPermissao& buscarPermissao()
{
    static TBuscarPermissao f;
    return f;
}

TTituloFormulario& tituloFormulario()
{
    static TTituloFormulario f;
    return f;
}

// The main window installs both when it is made, before any screen asks, and takes them back when
// it goes; the programs' start-up installs come before it.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirBuscarPermissao", [] { return static_cast<bool>(buscarPermissao()); });
[[maybe_unused]] const bool kCenso1 = RegistrarGancho("DefinirTituloFormulario", [] { return static_cast<bool>(tituloFormulario()); });

// Folds ASCII letters only; accented letters must match exactly.
bool iguaisSemCaixa(const std::string& a, const std::string& b)
{
    return qv::toUpperAscii(a) == qv::toUpperAscii(b);
}

const TOrigemMensagem origem = TOrigemMensagem::Unidade("ufrmPadrao");

// A date as the user types it into an input bound to a date field: nothing (no date),
// "dd/mm/aaaa" (or with a two-digit year, or a time after it) or the eight digits "ddmmaaaa";
// nullopt for a text that is no real date ("31/02/1990").
std::optional<qv::Value> dataDigitada(const QString& texto)
{
    std::string t = texto.trimmed().toStdString();
    // An empty text is a valid answer, a null value. It differs from nullopt, which means that the
    // text is no date, and callers rely on that difference.
    if (t.empty()) return qv::Value();
    // Eight bare digits get their slashes before the common reading: "28021990" becomes
    // "28/02/1990".
    if (t.size() == 8 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        t = t.substr(0, 2) + "/" + t.substr(2, 2) + "/" + t.substr(4);
    if (auto d = qv::parseDateBR(t)) return qv::Value::dateTime(*d);
    return std::nullopt;
}

// The text of a caption label, without its required mark.
std::string textoRotulo(const QLabel* rotulo) { return rotulo->text().remove(QLatin1Char('*')).trimmed().toStdString(); }

// The caption a grid gives the input: the label in the cell to its left, else the one above it.
const QLabel* rotuloNaGrade(QGridLayout* grade, QWidget* w)
{
    const int i = grade->indexOf(w);
    // indexOf finds only widgets laid directly in this grid; one nested in a container of its own
    // gives -1, and the caller goes on to the next ancestor.
    if (i < 0) return nullptr;
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    grade->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
    // The cell to the left is tried before the one above. In the first column or row the missing
    // neighbour has index -1 and is skipped.
    for (auto [l, c] : {std::pair{linha, coluna - 1}, std::pair{linha - 1, coluna}}) {
        if (l < 0 || c < 0) continue;
        if (QLayoutItem* item = grade->itemAtPosition(l, c))
            if (auto* rotulo = qobject_cast<QLabel*>(item->widget()); rotulo && !rotulo->text().trimmed().isEmpty()) return rotulo;
    }
    return nullptr;
}

// The words the screen shows beside an input: its hint, else the label its form row or its grid
// cell gives it, else a label that names it as its buddy; the widget's name only when the screen
// shows it no caption at all.
std::string legendaEntrada(QWidget* w)
{
    std::string h = Hint(w).toStdString();
    if (!qv::trim(h).empty()) return h;
    // Climbs through all ancestors, because the form or grid that holds the caption may belong to
    // an outer container. The nearest layout that knows the input wins.
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget()) {
        if (auto* form = qobject_cast<QFormLayout*>(p->layout()))
            if (auto* rotulo = qobject_cast<QLabel*>(form->labelForField(w))) return textoRotulo(rotulo);
        if (auto* grade = qobject_cast<QGridLayout*>(p->layout()))
            if (const QLabel* rotulo = rotuloNaGrade(grade, w)) return textoRotulo(rotulo);
    }
    // Buddies are searched in the whole window and only after the layouts, as a buddy label need
    // not stand near its input.
    if (QWidget* janela = w ? w->window() : nullptr)
        for (const QLabel* rotulo : janela->findChildren<QLabel*>())
            if (rotulo->buddy() == w && !rotulo->text().trimmed().isEmpty()) return textoRotulo(rotulo);
    return w ? w->objectName().toStdString() : std::string();
}

// The refusal of a text its bound field cannot keep, naming the input as the screen shows it;
// empty when the text can be kept.
std::string recusaDoTexto(const std::string& tipo, QWidget* w, const QString& texto)
{
    if (tipo == "DateTime") {
        if (dataDigitada(texto)) return {};
        return "Alerta#Data inválida em \"" + legendaEntrada(w) + "\": \"" + texto.trimmed().toStdString() +
               "\". Digite a data como dd/mm/aaaa (por exemplo 28/02/1990) ou deixe o campo vazio.";
    }
    if (tipo == "Currency" || tipo == "Double") {
        // The percent sign is removed as valorDeTexto removes it, so a text accepted here is one
        // that can be read there. An empty text passes and becomes a null field.
        const std::string t = QString(texto).remove(QLatin1Char('%')).trimmed().toStdString();
        if (t.empty() || qv::parseTypedNumber(t)) return {};
        return "Alerta#" + TFuncoesApoio::RecusaNumeroDigitado(legendaEntrada(w), texto.toStdString());
    }
    return {};
}

qv::Value valorDeTexto(const std::string& tipo, const QString& texto)
{
    if (tipo == "DateTime") {
        // An unreadable date falls through to plain text at the end; GravarLigacao asks
        // recusaDoTexto first, so it does not get that far.
        if (auto d = dataDigitada(texto)) return *d;
    }
    std::string t = texto.trimmed().toStdString();
    if (tipo == "Integer") {
        std::string d = TFuncoesApoio::SoNumero(t);
        // Without a digit the field becomes null, not zero.
        if (d.empty()) return qv::Value();
        return qv::Value::integer(std::stoll(d));
    }
    if (tipo == "Currency" || tipo == "Double") {
        std::erase(t, '%');
        if (qv::trim(t).empty()) return qv::Value();
        auto v = qv::parseTypedNumber(t);
        // Reached only by a caller that did not ask recusaDoTexto beforehand; the exception
        // carries the same kind of refusal, without the input's name.
        if (!v) throw EConvertError(TFuncoesApoio::RecusaNumeroDigitado({}, t));
        // A money field gets a Currency and a Double field a plain number, so that the stored kind
        // matches the field's declared type.
        return tipo == "Currency" ? qv::Value::money(Currency::fromLongDouble(*v))
                                  : qv::Value::number(static_cast<double>(*v));
    }
    return qv::Value::text(texto.toStdString());
}

QString textoDeValor(const std::string& tipo, const qv::Value& v)
{
    if (v.isNull()) return {};
    // an empty date (30/12/1899 or 01/01/1900) shows nothing, as in the lists
    if (v.kind() == qv::Value::Kind::DateTime) return TextoExibicao(v).isEmpty() ? QString() : QString::fromStdString(v.asString());
    // Dates were settled above by the value's own kind; from here the field's declared type
    // decides, so a money amount gets its thousands separators and two places while a Double shows
    // the places it has.
    if (tipo == "Currency") return QString::fromStdString(TFuncoesApoio::FormatarValor("#,##0.00", v.asCurrency()));
    if (tipo == "Double") return QString::fromStdString(qv::formatGeneral(v.asDouble()));
    return QString::fromStdString(v.asString());
}

// The record classes CarregarObjeto and DesCarregarObjeto accept, by the name in their descriptor.
// A new record class must be added here unless it derives from a listed one; otherwise both
// methods show a message and copy no field.
const char* const classesAceitas[] = {
    "TClassBanco", "TClassVendedor", "TClassTransportadora", "TClassTransportadora_Veiculo", "TClassEmpresa",
    "TClassEmpresaEndereco", "TClassProduto", "TClassMinhaEmpresa", "TClassUsuario", "TClassPermissaoUsuario",
    "TClassCfop", "TClassCfopSMN", "TClassTributacao", "TClassRegistro", "TClassRegistroItem",
    "TClassDepartamento", "TClassProdutoImagens", "TClassCarrinho", "TClassIntermediador", "TClassReceita",
    "TClassReceitaItem", "TClassDesmembramento", "TClassDesmembramentoItem", "TClassPlanoContas",
    "TClassTipoDocumento", "TClassGrupoFechamento", "TClassComanda", "TClassKitProduto", "TClassKitProdutoItem",
    "TClassFreteTipo", "TClassFreteBairro", "TClassTabelaProduto", "TClassTabelaProdutoItem",
    "TClassCartaCorrecao", "TClassCartaCorrecaoItem", "TClassAtualizaPreco", "TClassLogNFe",
    "TClassTributacao_Item", "TClassTipoCliente", "TClassConfiguracao", "TClassRNotaFiscal",
    "TClassExecucaoPagamento", "TClassListaCompra", "TClassIntegracao", "TClassIntegracaoDados",
    "TClassProdutoComplemento", "TClassOrcamento", "TClassOrcamentoItem", "TClassPlanoContasContabil",
    "TClassCheque", "TClassRota", "TClassAjusteEstoque", "TClassAjusteEstoquePrincipal", "TClassBancoMovimento",
    "TClassUsuario_Relatorios", "TClassProdutoPromocao", "TClassOrdemCompra", "TClassOrdemCompraItem",
    "TClassProduto_Fornecedor", "TClassEntrega", "TClassEntregaItem", "TClassCentroCusto",
    "TClassRegistroCentroCusto", "TClassTributacaoIBS", "TClassTributacaoIBS_Estado",
    "TClassTributacaoIBS_Municipio", "TClassMDFe", "TClassMDFeItem", "TClassMDFePercurso", "TClassMDFeVeiculo",
    "TClassMDFeMotorista", "TClassMDFeCondutores", "TClassTelefoneSuporte", "TClassNFeRegistroSaida",
    "TClassObsNF", "TClassIA_Conversas", "TClassIA_Mensagens", "TClassOrdemEntrega", "TClassOrdemEntregaItem"};

} // namespace

TBuscarPermissao DefinirBuscarPermissao(TBuscarPermissao f)
{
    // The former function is handed back so that the caller can put it back later; moving it out
    // first leaves the slot free for the new one.
    TBuscarPermissao anterior = std::move(buscarPermissao());
    buscarPermissao() = std::move(f);
    return anterior;
}

void DefinirTituloFormulario(TTituloFormulario f) { tituloFormulario() = std::move(f); }

bool PossuiDireito(const std::string& formulario, TDireitoFormulario direito)
{
    if (!buscarPermissao()) {
        // Nobody can say what the user may do (no main window, or it is gone): nothing is granted.
        TFuncoesApoio::GravarLogLocal("Direito de " + formulario +
                                      " recusado: o módulo de permissões não está instalado (a janela principal não está aberta)");
        return false;
    }
    // Without a configuration the look-up is made for user "0".
    const std::string usuario = GetConfig() ? std::to_string(GetConfig()->RefUsuario) : std::string("0");
    try {
        const std::int32_t p = buscarPermissao()(formulario, usuario);
        // The look-up packs one byte per right, the right's number choosing the byte. With 0x0101,
        // rights 0 and 1 are granted and 2 and 3 refused. The byte must be exactly 1; another
        // non-zero value grants nothing.
        return ((p >> (8 * static_cast<int>(direito))) & 0xFF) == 1;
    } catch (const std::exception& e) {
        // A look-up that fails grants nothing: the command stays refused, and the log says why.
        TFuncoesApoio::GravarLogLocal("Consulta do direito de " + formulario + " falhou: " + e.what());
        return false;
    }
}

bool ConferirDireito(QWidget* tela, const std::string& formulario, TDireitoFormulario direito)
{
    if (PossuiDireito(formulario, direito)) return true;
    // Indexed by the right's number, the same that picks the byte in PossuiDireito, so the order
    // of these words must follow the enumeration.
    static const char* nomes[] = {"consulta", "inclusão", "alteração", "exclusão"};
    std::string titulo = tituloFormulario() ? tituloFormulario()(formulario) : std::string();
    // Without an installed title function, or when it knows no title, the message shows the form's
    // internal name.
    if (titulo.empty()) titulo = formulario;
    TExibirMensagem::Exibir(tela,
                            "Alerta#Seu usuário não tem o direito \"<S1>\" (<S2>). Peça ao administrador que o libere em "
                            "Usuários, aba Permissões.",
                            {titulo, nomes[static_cast<int>(direito)]});
    return false;
}

TcmdPadrao::TcmdPadrao(QObject* parent) : QObject(parent) {}
TcmdPadrao::~TcmdPadrao() = default;

// ---------------------------------------------------------------- controller

void TcmdPadrao::Iniciar(TBindSource* bds, QObject* bdl, const std::string& Janela)
{
    FJanela = Janela;
    bdsPadrao_ = bds;
    bdlPadrao_ = bdl;
    // FForcarSoConsulta is read here and again in PermissaoAcesso and definirGridPadrao, so it
    // must be set before any of them is called.
    IsAcessorio = !FForcarSoConsulta;
    IsVincularCampo = true;
    IsCheckItem = false;
    // The lists own their entries, so clearing them frees each TDefinicaoFuncao; a pointer
    // obtained earlier from RetornarDefinicaoFuncao must not be kept across this call.
    ListaDefinicaoFuncao.clear();
    ListaCamposGrid.clear();
    ListaLinkDireto.clear();
    ListaLinkDataset.clear();
    FListView = nullptr;
}

void TcmdPadrao::SetarFuncaoBmpCheck(TBmpCheck bmpSim, TBmpCheck bmpNao)
{
    BmpCheckSim = std::move(bmpSim);
    BmpCheckNao = std::move(bmpNao);
}

void TcmdPadrao::PermissaoAcesso(const std::string& NomeTabela, QTabWidget* tbc, std::int32_t DefDBTabela,
                                 std::int32_t DmTabela, const std::string& ResourceBusca, bool OpcaoVisualizar,
                                 bool OpcaoEditar, bool OpcaoExcluir, bool ForcarTabControl)
{
    FForcarTabControl = ForcarTabControl;
    // A screen forced to consultation loses the three options whatever the caller asked for.
    FOpcaoVisualizar = OpcaoVisualizar && !FForcarSoConsulta;
    FOPcaoEditar = OpcaoEditar && !FForcarSoConsulta;
    FOpcaoExcluir = OpcaoExcluir && !FForcarSoConsulta;
    FtbcDados = tbc;
    FNomeTabela = NomeTabela;
    FDefDBTabelaPrincipal = DefDBTabela;
    FDmTabelaPrincipal = DmTabela;
    FResourceBusca = ResourceBusca;
    // These flags hold the user's rights alone, apart from the options above. They are looked up
    // once here, so a right changed later shows only after the next call.
    IsIncluir = PossuiDireito(NomeTabela, TDireitoFormulario::Inserir);
    IsAlterar = PossuiDireito(NomeTabela, TDireitoFormulario::Editar);
    IsExcluir = PossuiDireito(NomeTabela, TDireitoFormulario::Excluir);
}

int TcmdPadrao::LarguraColuna(std::int32_t TamanhoApresenta, std::int32_t TamanhoCampo, std::int32_t TamanhoFonte)
{
    // Sizes count characters of 8 pixels. An explicit display size is held to 200 characters, that
    // is 1600 pixels.
    if (TamanhoApresenta != 0) return std::min(TamanhoApresenta, 200) * 8;
    int w = TamanhoCampo * 8;
    // Without a display size a wide field is held to 240 pixels, unless its font is 12 or larger:
    // 50 characters give 400, cut to 240 with font 10 and kept at 400 with font 12. A column
    // without a font passes -1 and is cut too.
    if (w > 240 && TamanhoFonte < 12) w = 240;
    return w;
}

void TcmdPadrao::AdicionarLinkCampo(const std::string& Campo, const std::string& NomeLvw, const std::string& TipoCampo,
                                    bool IsLinkDireto, int& k)
{
    // `k` starts at 0 and the names at 1, padded to two digits: 0 gives "T01", 8 gives "T09" and 9
    // gives "T10".
    std::string nome = (k < 9 ? "T0" : "T") + std::to_string(k + 1);
    (void)IsLinkDireto;  // both roads fill items through the same links here
    // The same pair goes into two lists: PreencherListViewItem fills items from this one, and
    // RetornarCampoGrid searches the other for the name a field has in the list.
    ListaLinkDireto.push_back(std::make_unique<TLinkDireto>(TLinkDireto{Campo, nome, NomeLvw, TipoCampo}));
    ListaCamposGrid.push_back(std::make_unique<TCampoGrid>(TCampoGrid{nome, Campo, NomeLvw}));
    ++k;
}

void TcmdPadrao::definirGridPadrao(std::int32_t DefDBTabela, TListViewPadrao* lvw, TBindSource* bds,
                                   QWidget* pnlGridCabecalho, bool OpcaoVisualizar, bool OpcaoEditar,
                                   bool OpcaoExcluir, bool IsLinkDireto)
{
    if (!lvw) return;
    if (pnlGridCabecalho) {
        // Only hides the labels directly inside the panel, so that headings from an earlier layout
        // do not show under the new ones.
        for (auto* l : pnlGridCabecalho->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) l->hide();
    }
    FListView = lvw;
    // Notes the dataset the source has at this moment; RetornarDataSetLvw later finds it by the
    // list's name.
    ListaLinkDataset.push_back(std::make_unique<TLinkDataSet>(
        TLinkDataSet{lvw->objectName().toStdString(), bds ? bds->DataSet() : nullptr}));
    if (FForcarSoConsulta) OpcaoVisualizar = OpcaoEditar = OpcaoExcluir = false;
    (void)OpcaoEditar;

    DefBancoDados def(DefDBTabela, FJanela);
    if (def.ListaCampos().empty()) {
        // A definition number of zero or less means that the list has no definition, which ends
        // the layout without a message.
        if (DefDBTabela > 0)
            TExibirMensagem::Exibir(origem, "Definição de Tabela desativada! Definição de banco da dados em branco. O Sistema será fechado!");
        return;
    }
    auto& ap = lvw->Aparencia();
    // The slots of the picture and the check box are known by name, not by place. All slots are
    // hidden first, so those the definition does not use stay out of sight.
    int posImagem = -1, posCheck = -1;
    for (std::size_t i = 0; i < ap.size(); ++i) {
        ap[i].Visivel = false;
        QString n = ap[i].Nome.toUpper();
        if (n == QStringLiteral("IMAGEMAUXILIAR")) posImagem = static_cast<int>(i);
        if (n == QStringLiteral("CHECKITEM")) posCheck = static_cast<int>(i);
    }
    // Items are 60 high when the definition uses two lines and 30 otherwise; posicionar puts the
    // second line at Y = 30 to match.
    lvw->DefinirAlturaItem(def.Linhas() == 2 ? 60 : 30);
    // X1 and X2 are the next free left edges of the first and second lines, `p` is the next slot
    // of the appearance and `k` the number of fields linked so far. `largura` follows the wider of
    // the two lines.
    int X1 = 0, X2 = 0, p = 0, k = 0;
    int largura = 0;
    std::string nomeLvw = lvw->objectName().toStdString();

    // A column's heading sits over its values: the same left edge as the list draws them (the
    // list's frame and the cell's inner margin), the same width, the same alignment.
    const int margemLista = lvw->frameWidth() + 2;
    auto cabecalho = [&](const QString& texto, int x, int y, int w, bool direita) {
        auto* l = new QLabel(texto, pnlGridCabecalho);
        l->setGeometry(x + margemLista, y, std::max(w - 4, 10), 22);
        l->setAlignment(Qt::AlignVCenter | (direita ? Qt::AlignRight : Qt::AlignLeft));
        l->show();
    };
    // Places one column: works out its width, sets its heading if there is a panel, fills the slot
    // and moves the line's left edge on by the width plus a gap of 5.
    auto posicionar = [&](const DefCampo& c, TObjetoItem& ob, bool direita) {
        int w = LarguraColuna(c.TamanhoApresenta, c.TamanhoCampo, c.DFont ? c.DFont->Size : -1);
        QString cab = QString::fromStdString(c.Cabecalho);
        // a column is never narrower than its heading (the heading's label is 4 narrower)
        if (pnlGridCabecalho && !cab.isEmpty() && cab != QStringLiteral("Seleção")) {
            // A throwaway label measures the heading; as a child of the panel it takes on the
            // panel's font, as the real label does.
            QLabel medida(cab, pnlGridCabecalho);
            w = std::max(w, medida.minimumSizeHint().width() + 4);
        }
        if (c.LinhaGrid() == 2 && def.Linhas() > 1) {
            // The second heading sits at y = 28 and is 22 high, so it ends at 50; the panel must
            // be made taller or it would be cut off.
            if (pnlGridCabecalho && pnlGridCabecalho->minimumHeight() < 55) pnlGridCabecalho->setMinimumHeight(55);
            if (pnlGridCabecalho && !cab.isEmpty()) cabecalho(cab, X2, 28, w, direita);
            ob.X = X2;
            ob.Y = 30;
            X2 += w + 5;
            largura = std::max(largura, X2);
        } else {
            // The selection column gets a check box in place of a text heading, to mark or unmark
            // the whole list.
            if (pnlGridCabecalho && cab == QStringLiteral("Seleção")) {
                auto* chk = new QCheckBox(pnlGridCabecalho);
                chk->setObjectName(QStringLiteral("chkSelecao"));
                chk->move(X1 + 10, 5);
                chk->show();
                // Uses clicked and not toggled, so that setting the box from code does not mark
                // the rows.
                connect(chk, &QCheckBox::clicked, this, [this, chk](bool) {
                    ExecutarHandler(origem, nullptr, [&] {
                        bool novo = chk->isChecked();
                        MarcarCheckItem(novo, FListView);
                        // The null item tells the handler that the whole list changed, whereas
                        // lvwItemClickEx passes the one item that was clicked.
                        if (FModificadoCheckItem && FListView)
                            FModificadoCheckItem(FListView, nullptr, FListView->objectName().toStdString(), novo);
                    });
                });
            } else if (pnlGridCabecalho && !cab.isEmpty()) {
                cabecalho(cab, X1, 3, w, direita);
            }
            ob.X = X1;
            ob.Y = 0;
            X1 += w + 5;
            largura = std::max(largura, X1);
        }
        ob.Largura = w;
        ob.Altura = 25;
        ob.Visivel = true;
        ob.Direita = direita;
        if (c.DFont) {
            // A size of zero or less keeps the slot's own font size, while the colour is taken
            // over whenever the definition has a font.
            if (c.DFont->Size > 0) ob.TamanhoFonte = c.DFont->Size;
            ob.Cor = c.DFont->Color;
        }
    };

    for (const DefCampo& c : def.ListaCampos()) {
        if (p == static_cast<int>(ap.size())) {
            TExibirMensagem::Exibir(origem, "Em definirGridPadrao excedido quantidade campos da ListView a ser apresentada. <S1>",
                                    {"DefTabela=" + std::to_string(DefDBTabela)});
            break;
        }
        if (!c.ApresentaGrid) continue;
        if (c.TipoCampo == "ImagemAuxiliar") {
            // The picture and the check box go to their named slots and use up neither a place in
            // `p` nor a link name.
            if (posImagem >= 0) posicionar(c, ap[static_cast<std::size_t>(posImagem)], false);
            continue;
        }
        if (c.TipoCampo == "CheckItem") {
            if (posCheck >= 0) posicionar(c, ap[static_cast<std::size_t>(posCheck)], false);
            // Marks are kept only for lists whose name starts with "lvwListagem"; in others the
            // column is laid out, but a click on it changes nothing.
            if (nomeLvw.substr(0, 11) == "lvwListagem") IsCheckItem = true;
            continue;
        }
        // Ordinary columns pass over a reserved slot: with the check box in slot 0 and no picture
        // slot, the first field goes to slot 1.
        if (p == posImagem || p == posCheck) ++p;
        // Checked again because the step above may have moved `p` past the end, which the test at
        // the head of the loop could not see.
        if (p >= static_cast<int>(ap.size())) {
            TExibirMensagem::Exibir(origem, "Em definirGridPadrao excedido quantidade campos da ListView a ser apresentada. <S1>",
                                    {"DefTabela=" + std::to_string(DefDBTabela)});
            break;
        }
        // The link comes from the definition's field and type, so the items can be filled later
        // without reading the definition again.
        AdicionarLinkCampo(c.NomeNaClasse, nomeLvw, c.TipoCampo, IsLinkDireto, k);
        posicionar(c, ap[static_cast<std::size_t>(p)], c.TipoCampo == "Currency");
        ++p;
    }
    lvw->DefinirLarguraConteudo(largura);
    // Columns wider than the screen scroll sideways inside the list (the heading follows it);
    // they never widen the screen or the window that hosts it.
    if (pnlGridCabecalho) pnlGridCabecalho->setMinimumWidth(largura + margemLista + 2);
    lvw->BmpCheckSim = BmpCheckSim;
    lvw->BmpCheckNao = BmpCheckNao;
    // A list may be laid out more than once. Dropping the earlier connections keeps one click from
    // being handled twice, which for a check mark would undo it at once.
    disconnect(lvw, &TListViewPadrao::itemClicadoEx, this, nullptr);
    disconnect(lvw, &TListViewPadrao::mousePressionado, this, nullptr);
    if (IsCheckItem)
        connect(lvw, &TListViewPadrao::itemClicadoEx, this, [this, lvw](int i, QPoint pos) {
            ExecutarHandler(origem, nullptr, [&] { lvwItemClickEx(lvw, i, pos); });
        });
    if (OpcaoVisualizar || OpcaoEditar || OpcaoExcluir)
        connect(lvw, &TListViewPadrao::mousePressionado, this, [this, lvw]() {
            ExecutarHandler(origem, nullptr, [&] { lvwMouseDown(lvw); });
        });
    lvw->viewport()->update();
}

void TcmdPadrao::definirGridPadraoTGrid(std::int32_t DefDBTabela, QTableView* lgd, TBindSource* bds)
{
    if (!lgd || !bds) return;
    DefBancoDados def(DefDBTabela, FJanela);
    if (def.ListaCampos().empty()) {
        if (DefDBTabela > 0)
            TExibirMensagem::Exibir(origem, "Definição de Tabela desativada! Definição de banco da dados em branco. O Sistema será fechado!");
        return;
    }
    // The view is the model's parent and so frees it, and this parentage is what marks the model
    // as one to delete when the grid is defined again.
    auto* modelo = new TMemTableModel(bds, lgd);
    std::vector<TMemTableModel::Coluna> cols;
    std::vector<int> larguras;
    for (const DefCampo& c : def.ListaCampos()) {
        if (!c.ApresentaGrid || c.TipoCampo == "ImagemAuxiliar" || c.TipoCampo == "CheckItem") continue;
        // Money columns and Double fields named as prices are aligned right, in line with the two
        // places TextoPreco gives the latter.
        cols.push_back({c.NomeNaClasse, QString::fromStdString(c.Cabecalho),
                        c.TipoCampo == "Currency" || (c.TipoCampo == "Double" && CampoDePreco(c.NomeNaClasse))});
        // Here the limit of 240 holds for each column without a display size, whatever its font,
        // unlike LarguraColuna.
        larguras.push_back(c.TamanhoApresenta != 0 ? std::min(c.TamanhoApresenta, 200) * 8
                                                   : std::min(c.TamanhoCampo * 8, 240));
    }
    modelo->DefinirColunas(std::move(cols));
    auto* antigo = lgd->model();
    lgd->setModel(modelo);
    // The old model goes only after the view has the new one, and only if the view owns it; a
    // model that belongs to a screen is left alone. deleteLater puts the deletion off until
    // running events are done with it.
    if (antigo && antigo->parent() == lgd) antigo->deleteLater();
    // The rows' new layout is worked out when the table changes, not when it is next drawn:
    // worked out while drawing, the row numbers are drawn whole even where the edit panel's
    // scrolling hides them (over the screen's title).
    QObject::connect(modelo, &QAbstractItemModel::modelReset, lgd, [lgd] {
        lgd->doItemsLayout();
        // Called for their effect on the headers' pending layout; the lengths they return are not
        // needed.
        lgd->verticalHeader()->length();
        lgd->horizontalHeader()->length();
    });
    // A column is never narrower than its heading.
    for (std::size_t i = 0; i < larguras.size(); ++i)
        lgd->setColumnWidth(static_cast<int>(i), std::max(larguras[i], lgd->horizontalHeader()->sectionSizeHint(static_cast<int>(i))));
}

qv::MemTable* TcmdPadrao::RetornarDataSetLvw(TListViewPadrao* lvw)
{
    // Under FLinkDireto a list has no dataset of its own to give. The methods that handle check
    // marks take a null answer as a cue to use the main source instead.
    if (FLinkDireto || !lvw) return nullptr;
    if (lvw->objectName().toUpper() == QStringLiteral("LVWLISTAGEM") && bdsPadrao_ && bdsPadrao_->DataSet())
        return bdsPadrao_->DataSet();
    qv::MemTable* r = nullptr;
    for (auto& l : ListaLinkDataset)
        if (l->NomeLvw == lvw->objectName().toStdString()) r = l->DataSet;
    return r;
}

void TcmdPadrao::PreencherListView(TListViewPadrao* lvw, TBindSource* bds)
{
    if (!lvw) return;
    // Painting is off while the items are replaced, which avoids a repaint for each row. The `fim`
    // guard turns it on again on each way out, early returns and exceptions included.
    lvw->setUpdatesEnabled(false);
    lvw->clear();
    struct Fim {
        TListViewPadrao* l;
        ~Fim() { l->setUpdatesEnabled(true); l->viewport()->update(); }
    } fim{lvw};
    if (!bds || !bds->DataSet()) return;
    qv::MemTable* t = bds->DataSet();
    if (!t->active()) t->open();
    if (t->isEmpty()) {
        lvw->setCurrentRow(-1);
        return;
    }
    std::string anterior;
    bool primeiro = true;
    for (t->first(); !t->eof(); t->next()) {
        std::string ref = TextoCampo(t, "Referencia");
        // Two neighbouring rows with the same positive reference end the loading, while rows with
        // reference 0 may repeat. `primeiro` keeps the first row from being compared with the
        // empty start value.
        if (!primeiro && ref == anterior && TFuncoesApoio::STR_Int(ref) > 0) break;
        primeiro = false;
        anterior = ref;
        PreencherListViewItem(lvw, bds, lvw->AdicionarItem());
    }
    if (lvw->count() > 0) {
        lvw->Selecionar(lvw->item(0));
        // The loop leaves the cursor at the end of the table; going back to the first row makes it
        // match the item just selected.
        t->first();
    } else {
        lvw->setCurrentRow(-1);
    }
}

void TcmdPadrao::DefinirValorItem(QListWidgetItem* it, const std::string& objeto, const QString& valor)
{
    QString nome = QString::fromStdString(objeto);
    TListViewPadrao::SetValorItem(it, nome, valor);
    // The second field is also stored under "Text1", so both names give the same text.
    if (nome == QStringLiteral("T02")) TListViewPadrao::SetValorItem(it, QStringLiteral("Text1"), valor);
}

void TcmdPadrao::PreencherListViewItem(TListViewPadrao* lvw, TBindSource* bds, QListWidgetItem* AItem)
{
    if (!lvw || !bds || !AItem) return;
    qv::MemTable* t = bds->DataSet();
    if (!t || !t->active()) return;
    // The item's tag carries the record's reference, so a row can be recognised without reading
    // its texts.
    if (TemCampo(t, "referencia")) TListViewPadrao::SetTagItem(AItem, static_cast<int>(InteiroCampo(t, "referencia")));
    std::string nomeLvw = lvw->objectName().toStdString();
    for (auto& l : ListaLinkDireto) {
        if (l->NomeLvw != nomeLvw) continue;
        QString valor;
        // Reads the dataset's current row, so the caller must have placed the cursor. A linked
        // field the table lacks leaves `valor` empty, which also clears what a reused item held
        // before.
        int i = t->fieldIndex(l->CampoTabela);
        if (i >= 0) {
            qv::Value v = t->value(i);
            // A null amount shows as zero with two places, whereas a null date stays empty.
            if (l->TipoCampo == "Currency")
                valor = QString::fromStdString(qv::formatFixed(v.isNull() ? 0.0 : v.asDouble(), 2));
            else if (l->TipoCampo == "Boolean")
                valor = v.asBoolean() ? QStringLiteral("Sim") : QStringLiteral("Não");
            else if (l->TipoCampo == "DateTime")
                valor = v.isNull() ? QString() : TextoExibicao(qv::Value::dateTime(v.asDateTime()));
            else
                valor = QString::fromStdString(v.asString());
        }
        DefinirValorItem(AItem, l->CampoListView, valor);
    }
    // The check mark comes last and from its own field, as the CheckItem column has no link in the
    // list.
    lvwUpdateObjects(lvw, AItem);
}

void TcmdPadrao::lvwUpdateObjects(TListViewPadrao* lvw, QListWidgetItem* AItem)
{
    if (!lvw || !AItem || !IsCheckItem || !lvw->objectName().startsWith(QStringLiteral("lvwListagem"))) return;
    qv::MemTable* t = RetornarDataSetLvw(lvw);
    if (!t && bdsPadrao_) t = bdsPadrao_->DataSet();
    if (!t || !t->active() || t->isEmpty()) return;
    if (FDmBase && FDmBase->IsTabelaLocal) {
        TExibirMensagem::Exibir(origem, "em ufrmPadrao lvwUpdateObjects : CheckItem não funciona com tabela local.");
        return;
    }
    if (FLinkDireto) {
        // Under FLinkDireto the mark lives in the item alone, so one already set to "S" is kept
        // and anything else becomes "N".
        if (TListViewPadrao::CheckItem(AItem) != QStringLiteral("S")) TListViewPadrao::SetCheckItem(AItem, QStringLiteral("N"));
    } else {
        // Otherwise the dataset's checkItem field of the current row decides, and a table without
        // that field shows its items unmarked.
        bool marcado = TemCampo(t, "checkItem") && t->field("checkItem").asBoolean();
        TListViewPadrao::SetCheckItem(AItem, marcado ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

void TcmdPadrao::lvwItemClickEx(TListViewPadrao* lvw, int ItemIndex, QPoint LocalClickPos)
{
    (void)ItemIndex;
    if (!lvw) return;
    qv::MemTable* t = RetornarDataSetLvw(lvw);
    if (!t && bdsPadrao_) t = bdsPadrao_->DataSet();
    if (!t || !t->active() || t->isEmpty()) return;
    // A click before anything was selected works on the first item.
    if (!lvw->currentItem() && lvw->count() > 0) lvw->Selecionar(lvw->item(0));
    QListWidgetItem* it = lvw->currentItem();
    if (!it || !IsCheckItem) return;
    const TObjetoItem* ob = nullptr;
    for (auto& o : lvw->Aparencia())
        if (o.Nome.toUpper() == QStringLiteral("CHECKITEM")) ob = &o;
    if (!ob) return;
    int x = LocalClickPos.x();
    // Only a click over the check column changes the mark, with 5 pixels to spare on the right,
    // the gap between columns: a column at 0 and 40 wide answers from 0 to 45.
    if (x < ob->X || x > ob->X + ob->Largura + 5) return;
    bool novo = TListViewPadrao::CheckItem(it) != QStringLiteral("S");
    TListViewPadrao::SetCheckItem(it, novo ? QStringLiteral("S") : QStringLiteral("N"));
    if (!FLinkDireto && TemCampo(t, "checkItem")) {
        // Marks the dataset's current row, not one looked up from the item, so the cursor must
        // already stand on the clicked record. The row is left in the edit state.
        t->edit();
        t->field("checkItem").setAsBoolean(novo);
    }
    lvw->viewport()->update();
    if (FModificadoCheckItem) FModificadoCheckItem(lvw, it, lvw->objectName().toStdString(), novo);
}

void TcmdPadrao::lvwMouseDown(TListViewPadrao* lvw)
{
    qv::MemTable* t = bdsPadrao_ ? bdsPadrao_->DataSet() : nullptr;
    if (!lvw || !t || !t->active() || t->isEmpty()) return;
    if (!lvw->currentItem() && lvw->count() > 0) lvw->Selecionar(lvw->item(0));
    if (FLinkDireto && lvw->currentItem() &&
        TListViewPadrao::ValorItem(lvw->currentItem(), QStringLiteral("T01")).toStdString() != TextoCampo(t, "referencia"))
        t->first();
}

void TcmdPadrao::MarcarCheckItem(bool Marcar, TListViewPadrao* lvw)
{
    if (!lvw || !IsCheckItem) return;
    QString sn = Marcar ? QStringLiteral("S") : QStringLiteral("N");
    // With a direct link the marks exist in the items alone, so no dataset is touched.
    if (IsLinkDiretoAtivo(lvw)) {
        for (int i = 0; i < lvw->count(); ++i) TListViewPadrao::SetCheckItem(lvw->item(i), sn);
    } else {
        qv::MemTable* t = RetornarDataSetLvw(lvw);
        if (!t && bdsPadrao_) t = bdsPadrao_->DataSet();
        if (t && t->active() && TemCampo(t, "checkItem")) {
            // Each row is marked in the dataset and then each item in the list, so that filling
            // the list again from the dataset shows the same marks. The cursor ends on the first
            // row, wherever it stood before.
            for (t->first(); !t->eof(); t->next()) {
                t->edit();
                t->field("checkItem").setAsBoolean(Marcar);
            }
            t->checkBrowseMode();
            t->first();
        }
        if (lvw->currentItem()) TListViewPadrao::SetCheckItem(lvw->currentItem(), sn);
        for (int i = 0; i < lvw->count(); ++i) TListViewPadrao::SetCheckItem(lvw->item(i), sn);
    }
    lvw->viewport()->update();
}

bool TcmdPadrao::isCheck(TListViewPadrao* lvw) const
{
    return lvw && lvw->currentItem() && TListViewPadrao::CheckItem(lvw->currentItem()) == QStringLiteral("S");
}

bool TcmdPadrao::IsLinkDiretoAtivo(TListViewPadrao* lvw) const
{
    // Needs both the mode and at least one link for this very list; the mode alone is not enough,
    // as a screen may hold several lists.
    if (!FLinkDireto || !lvw) return false;
    std::string n = lvw->objectName().toStdString();
    return std::any_of(ListaLinkDireto.begin(), ListaLinkDireto.end(), [&](auto& l) { return l->NomeLvw == n; });
}

bool TcmdPadrao::DeletarListViewItem(TListViewPadrao* lvw)
{
    // Without a direct link nothing is removed here, and true tells the caller to go on.
    if (!FLinkDireto) return true;
    try {
        // takeItem hands the item's ownership to the caller, so it has to be deleted here.
        if (lvw && lvw->currentItem()) delete lvw->takeItem(lvw->currentRow());
        return true;
    } catch (...) {
        // the caller sees false: the item stays in the list
        return false;
    }
}

std::string TcmdPadrao::RetornarCampoGrid(const std::string& Campo, const std::string& NomeLvw)
{
    std::string r;
    // The field is matched without regard to case, the list's name exactly, and the last match
    // wins. An empty result also shows a message.
    for (auto& c : ListaCamposGrid)
        if (iguaisSemCaixa(c->Campo, Campo) && c->NomeLvw == NomeLvw) r = c->NomeTList;
    if (r.empty())
        TExibirMensagem::Exibir(origem,
                                "em ufrmPadrao RetornarCampoGrid esta retornando em branco  : campo \"<S1>\" solicitado não existe no TListView \"<S2>\".",
                                {Campo, NomeLvw});
    return r;
}

void TcmdPadrao::PreencherCbxFiltro(const std::string& FuncaoOpcoes, QComboBox* cbx)
{
    if (!FAcesso || !cbx) return;
    // The options may arrive after the combo box is gone; the QPointer is null by then and the
    // answer is dropped.
    QPointer<QComboBox> alvo = cbx;
    FAcesso->FuncaoOpcaoFiltro(
        [alvo](const std::vector<std::string>& opcoes) {
            if (!alvo) return;
            alvo->clear();
            for (auto& o : opcoes) alvo->addItem(QString::fromStdString(o));
        },
        FuncaoOpcoes, true);
}

// ---------------------------------------------------------------- input fields

TcmdPadrao::THandlers& TcmdPadrao::Handlers(QWidget* w)
{
    // The first call for a widget hooks it up and later calls return the same entry, so handlers
    // can be set one by one without connecting twice.
    auto it = handlers_.find(w);
    if (it == handlers_.end()) {
        w->installEventFilter(this);
        // textEdited reports typing but not setText, so text written by a mask or by MostrarCampo
        // does not set off the change handler.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textEdited, this, [this, w](const QString&) {
                // The handler is looked up when the signal comes, because the caller assigns it
                // only after this connection is made and may replace it later.
                auto h = handlers_.find(w);
                if (h != handlers_.end() && h->second.change)
                    ExecutarHandler(origem, nullptr, [&] { h->second.change(w); });
            });
        // currentIndexChanged also reports changes made by code, which is why the methods here
        // that set an index block the combo's signals first.
        if (auto* c = qobject_cast<QComboBox*>(w))
            connect(c, &QComboBox::currentIndexChanged, this, [this, w](int) {
                auto h = handlers_.find(w);
                if (h != handlers_.end() && h->second.change)
                    ExecutarHandler(origem, nullptr, [&] { h->second.change(w); });
            });
        if (auto* k = qobject_cast<QCheckBox*>(w))
            connect(k, &QCheckBox::toggled, this, [this, w](bool) {
                auto h = handlers_.find(w);
                if (h != handlers_.end() && h->second.change)
                    ExecutarHandler(origem, nullptr, [&] { h->second.change(w); });
            });
        // Drops the entry with its widget; otherwise a new widget at the same address would
        // inherit old handlers.
        connect(w, &QObject::destroyed, this, [this, w]() { handlers_.erase(w); });
        it = handlers_.emplace(w, THandlers{}).first;
    }
    return it->second;
}

bool TcmdPadrao::eventFilter(QObject* o, QEvent* e)
{
    auto it = handlers_.find(o);
    if (it == handlers_.end()) return QObject::eventFilter(o, e);
    QWidget* w = static_cast<QWidget*>(o);
    THandlers h = it->second;  // a handler may replace the entry
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        const TKeyHandler& kh = e->type() == QEvent::KeyPress ? h.keyDown : h.keyUp;
        if (!kh) break;
        int key = 0;
        // Translates Qt's key codes into the ones the handlers compare with.
        switch (ke->key()) {
        case Qt::Key_Backspace: key = vkBack; break;
        case Qt::Key_Tab: key = vkTab; break;
        case Qt::Key_Up: key = vkUp; break;
        case Qt::Key_Down: key = vkDown; break;
        case Qt::Key_Delete: key = vkDelete; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: key = 13; break;
        // Qt's special keys start at 0x01000000. A key below that types a character, so its code
        // is given as 0 and the handler looks at the character; other special keys keep Qt's
        // number.
        default: key = ke->key() < 0x01000000 ? 0 : ke->key();
        }
        QChar ch = ke->text().isEmpty() ? QChar() : ke->text().at(0);
        // Backspace, Tab and Delete may carry a control character as text, which a character
        // filter would wrongly refuse.
        if (key == vkBack || key == vkTab || key == vkDelete) ch = QChar();
        // A shortcut (Ctrl+A, Ctrl+V...) types no character.
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ch = QChar();
        int key0 = key;
        QChar ch0 = ch;
        bool recusada = false;
        ExecutarHandler(origem, nullptr, [&] {
            kh(w, key, ch);
            // A handler refuses a key by clearing the code or the character it was given; a value
            // that was empty from the start does not count as a refusal.
            recusada = (key0 != 0 && key == 0) || (!ch0.isNull() && ch.isNull());
        });
        // Only a refused press is swallowed, which keeps the character out of the input. A release
        // is passed on, as the text has already changed by then.
        if (recusada && e->type() == QEvent::KeyPress) return true;
        break;
    }
    case QEvent::FocusOut: {
        if (h.validating) {
            // Runs before the links are written, so the field receives the shortened text and not
            // the one typed.
            ExecutarHandler(origem, nullptr, [&] {
                QString t = QString::fromStdString(TFuncoesApoioTela::Texto(w));
                h.validating(w, t);
                TFuncoesApoioTela::DefinirTexto(w, t.toStdString(), false);
            });
        }
        // The bound field takes the text first, then the exit handler shapes and checks it.
        for (auto& l : ligacoes_)
            if (l.controle == w) ExecutarHandler(origem, nullptr, [&] { GravarLigacao(l); });
        if (h.exit) ExecutarHandler(origem, nullptr, [&] { h.exit(w); });
        break;
    }
    case QEvent::MouseButtonPress:
        // The press still goes on to the widget afterwards, which places the cursor;
        // selecionarTudo allows for that.
        if (h.click) ExecutarHandler(origem, nullptr, [&] { h.click(w); });
        break;
    default: break;
    }
    return QObject::eventFilter(o, e);
}

void TcmdPadrao::AdicionarDefinicaoFuncao(const std::string& Nome, const std::string& Campo, QWidget* edt,
                                          TBindSource* bds)
{
    auto d = std::make_unique<TDefinicaoFuncao>();
    d->Nome = Nome;
    d->Campo = Campo;
    d->edt = edt;
    d->bds = bds;
    ListaDefinicaoFuncao.push_back(std::move(d));
}

TDefinicaoFuncao* TcmdPadrao::RetornarDefinicaoFuncao(const QString& nome) const
{
    TDefinicaoFuncao* r = nullptr;
    std::string n = nome.toStdString();
    // Matched by the input's exact object name, with the last entry winning, so names must be
    // unique among the inputs of one screen.
    for (auto& d : ListaDefinicaoFuncao)
        if (d->Nome == n) r = d.get();
    return r;
}

bool TcmdPadrao::EscreverAtivo(TDefinicaoFuncao* d, const std::function<void(qv::MemTable&, int)>& escrever)
{
    // The gate for each write from an input: the definition must exist and be switched on, and its
    // source must be open. False means that nothing was written.
    if (!d || !d->ativo || !d->bds || !d->bds->Aberto()) return false;
    qv::MemTable& t = *d->bds->DataSet();
    using S = qv::MemTable::State;
    int i = t.fieldIndex(d->Campo);
    if (i < 0) return false;
    // The inputs are not refreshed from the dataset while an input writes to it (entering the
    // edit state included): the input keeps what the user typed.
    struct Escrevendo {
        bool& f;
        // The former value is kept and put back, so a write nested in another does not lift the
        // protection before the outer one has ended.
        bool antes;
        explicit Escrevendo(bool& x) : f(x), antes(x) { f = true; }
        ~Escrevendo() { f = antes; }
    } guarda(escrevendo_);
    if (t.state() != S::Edit && t.state() != S::Insert) {
        // With no row there is nothing to edit; an insert must already have been started by the
        // screen.
        if (t.isEmpty()) return false;
        t.edit();
    }
    // Checks that edit() really changed the state before anything is written.
    if (t.state() != S::Edit && t.state() != S::Insert) return false;
    escrever(t, i);
    return true;
}

void TcmdPadrao::EscreverCampo(QWidget* s, const std::function<void(qv::MemTable&, int)>& escrever, bool)
{
    // The last parameter is not used, and a write that was not possible is passed over in silence.
    EscreverAtivo(RetornarDefinicaoFuncao(s->objectName()), escrever);
}

void TcmdPadrao::VincularDBEdit(const std::string& Campo, QWidget* edt, TBindSource* bds, const std::string& TipoCampo,
                                std::int32_t)
{
    if (!edt || !bds) return;
    if (!bds->Aberto()) TExibirMensagem::Exibir(origem, "VincularDBEdit em frmPadrao : bds.dataset nao esta aberto");
    // Field names are kept with a small first letter, while `campoUp` serves the comparisons with
    // fixed names further down.
    std::string campo = TFuncoesApoio::PrimeiraMinuscula(Campo);
    std::string nome = edt->objectName().toStdString();
    std::string campoUp = qv::toUpperAscii(campo);

    auto ligar = [&](const std::string& tipo) {
        TLigacao l;
        l.controle = edt;
        l.campo = campo;
        l.tipo = tipo;
        l.bds = bds;
        ligacoes_.push_back(l);
        // A source is connected once however many inputs share it; one connection per input would
        // refresh the whole screen that many times for each change.
        if (std::find(fontesLigadas_.begin(), fontesLigadas_.end(), bds) == fontesLigadas_.end()) {
            fontesLigadas_.push_back(bds);
            connect(bds, &TBindSource::alterado, this, [this, bds](qv::MemTable::Change c) {
                (void)c;
                if (escrevendo_) return;   // an input is writing: it keeps its text
                AtualizarLigacoes(bds);
            });
        }
        // Shows the field at once, without waiting for the next change of the source.
        MostrarCampo(ligacoes_.back());
        Handlers(edt);  // the link writes on exit
    };

    if (auto* chk = qobject_cast<QCheckBox*>(edt)) {
        if (TipoCampo != "Boolean")
            TExibirMensagem::Exibir(origem, "em frmPadrao VIncularDBEdit : campo CheckBox nao definido como BOOLEAN : <S1>", {Campo});
        // A check box on a text field gets a type of its own, for which MostrarCampo ticks it when
        // the text is "S".
        ligar(TipoCampo == "String" ? "CheckString" : TipoCampo);
        if (TipoCampo == "Boolean") {
            // A Boolean check box writes through chkChange as soon as it is toggled, not when it
            // loses the focus.
            Handlers(chk).change = [this](QWidget* w) { chkChange(w); };
            AdicionarDefinicaoFuncao(nome, campo, edt, bds);
        }
        return;
    }
    if (qobject_cast<QPlainTextEdit*>(edt)) {
        // A memo needs no handlers of its own: GravarLigacao stores its text when it loses the
        // focus.
        ligar(TipoCampo);
        AdicionarDefinicaoFuncao(nome, campo, edt, bds);
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(edt);
    auto* cbx = qobject_cast<QComboBox*>(edt);
    auto* dt = qobject_cast<QDateEdit*>(edt);
    if (!line && !cbx && !dt) return;  // labels and other controls get no working link
    ligar(TipoCampo);
    AdicionarDefinicaoFuncao(nome, campo, edt, bds);
    if (cbx && TipoCampo == "String") {
        AdicionarDefinicaoFuncao(nome, campo, edt, bds);
        if (campoUp != "INSCESTADUAL") {
            // A text combo writes on each choice and refuses typed letters. The combo of the
            // INSCESTADUAL field gets neither handler here.
            Handlers(cbx).change = [this](QWidget* w) { cbxChange(w); };
            Handlers(cbx).keyDown = [this](QWidget* w, int& k, QChar& c) { cbxBloqueioKeyDown(w, k, c); };
        }
    }
    if (line) {
        // The link above has already made this entry, so here it is just filled in.
        THandlers& h = Handlers(line);
        if (TipoCampo == "Integer") {
            h.click = [this](QWidget* w) { edtIntegerClick(w); };
            h.change = [this](QWidget* w) { edtIntegerChange(w); };
            h.validating = [this](QWidget* w, QString& t) { edtIntegerValidating(w, t); };
            h.keyDown = [this](QWidget* w, int& k, QChar& c) { edtIntegerKeyDown(w, k, c); };
        } else if (TipoCampo == "Currency" || TipoCampo == "Double") {
            h.change = [this](QWidget* w) { edtCurrencyChange(w); };
            h.click = [this](QWidget* w) { edtCurrencyClick(w); };
            h.validating = [this](QWidget* w, QString& t) { edtCurrencyValidating(w, t); };
            if (TipoCampo == "Currency") {
                // Only Currency inputs get the exit mask and the money mark here; a Double input
                // keeps the decimal places it was typed with.
                h.exit = [this](QWidget* w) { edtCurrencyExit(w); };
                MarcarEntradaMoeda(line);
            }
            h.keyDown = [this](QWidget* w, int& k, QChar& c) { edtCurrencyKeyDown(w, k, c); };
        } else if (TipoCampo == "String") {
            // These fields keep the text as typed: edtStringExit would put it through
            // TratarStringCompleto, which is not wanted for codes, passwords and addresses.
            static const char* semTratar[] = {"CEP", "CPF", "CNPJ", "LOGIN", "SENHA", "EMAIL", "SERIE", "CODIGOBARRAS", "INSCESTADUAL"};
            bool tratar = std::none_of(std::begin(semTratar), std::end(semTratar), [&](const char* n) { return campoUp == n; });
            if (tratar) h.exit = [this](QWidget* w) { edtStringExit(w); };
        }
    }
}

void TcmdPadrao::MostrarCampo(const TLigacao& l)
{
    if (!l.controle || !l.bds) return;
    qv::MemTable* t = l.bds->DataSet();
    qv::Value v;
    if (t && t->active()) {
        int i = t->fieldIndex(l.campo);
        // While a row is inserted the record number may still be 0 although values exist, so the
        // state is asked as well. In browse state without a row, `v` stays null and the input is
        // shown empty.
        bool temLinha = t->state() != qv::MemTable::State::Browse || t->recNo() > 0;
        if (i >= 0 && temLinha) v = t->value(i);
    }
    QWidget* w = l.controle;
    // Without this, filling the input would run the change handlers and write the value straight
    // back into the dataset.
    QSignalBlocker bloqueio(w);
    if (auto* chk = qobject_cast<QCheckBox*>(w)) {
        chk->setChecked(l.tipo == "CheckString" ? v.asString() == "S" : (!v.isNull() && v.asBoolean()));
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
        m->setPlainText(QString::fromStdString(v.asString()));
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        // A date input cannot be empty, so its minimum date stands for null; GravarLigacao turns
        // that same date back into null.
        if (v.isNull()) d->setDate(d->minimumDate());
        else {
            auto p = qv::decodeDate(v.asDateTime());
            d->setDate(QDate(p.year, p.month, p.day));
        }
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        QString s = textoDeValor(l.tipo, v);
        if (c->isEditable()) c->setEditText(s);
        else {
            // While the record is edited, a text combo goes through cbxItemDoCampo, which may also
            // write the shown item to the field. Otherwise the item is looked up and nothing is
            // written.
            TDefinicaoFuncao* d = l.tipo == "String" ? RetornarDefinicaoFuncao(w->objectName()) : nullptr;
            c->setCurrentIndex(d && d->ativo ? cbxItemDoCampo(c, d, s.toStdString()) : indiceItem(c, s));
        }
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // A money input shows its amount as its exit mask writes it ("1.500,50"; "0,00" while
        // the record has none yet), whatever the field's number type.
        if (EntradaMoeda(e) && (l.tipo == "Currency" || l.tipo == "Double"))
            e->setText(QString::fromStdString(TFuncoesApoio::FormatarValor(
                "#,##0.00", v.isNull() ? Currency() : (l.tipo == "Currency" ? v.asCurrency()
                                                                            : Currency::fromLongDouble(v.asDouble())))));
        else
            e->setText(textoDeValor(l.tipo, v));
    }
}

void TcmdPadrao::MarcarEntradaMoeda(QWidget* w)
{
    // The mark is a dynamic property of the widget, so a screen can set it on an input without a
    // reference to this object, also on one bound to a Double field.
    if (w) w->setProperty("qv_entrada_moeda", true);
}

bool TcmdPadrao::EntradaMoeda(const QWidget* w) { return w && w->property("qv_entrada_moeda").toBool(); }

void TcmdPadrao::MarcarEscolhaSemPadrao(QComboBox* cbx)
{
    // With this mark an empty field shows no item; without it cbxItemDoCampo takes the first one.
    if (cbx) cbx->setProperty("qv_escolha_sem_padrao", true);
}

bool TcmdPadrao::EscolhaSemPadrao(const QComboBox* cbx) { return cbx && cbx->property("qv_escolha_sem_padrao").toBool(); }

void TcmdPadrao::GravarLigacao(const TLigacao& l)
{
    if (!l.controle) return;
    // Only while the input's definition is switched on (the record is being edited).
    TDefinicaoFuncao* d = RetornarDefinicaoFuncao(l.controle->objectName());
    QWidget* w = l.controle;
    if (qobject_cast<QCheckBox*>(w)) return;  // chkChange writes
    // A combo with a fixed list of texts is written by cbxChange when the choice is made, so
    // leaving it has nothing to store.
    if (qobject_cast<QComboBox*>(w) && l.tipo == "String" && !static_cast<QComboBox*>(w)->isEditable()) return;
    EscreverAtivo(d, [&](qv::MemTable& t, int i) {
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) t.setValue(i, qv::Value::text(m->toPlainText().toStdString()));
        else if (auto* dt = qobject_cast<QDateEdit*>(w)) {
            QDate q = dt->date();
            // The counterpart of MostrarCampo: the minimum date means that no date was entered.
            if (q == dt->minimumDate()) t.setValue(i, qv::Value());
            else t.setValue(i, qv::Value::dateTime(qv::encodeDate(q.year(), q.month(), q.day())));
        } else {
            QString s = QString::fromStdString(TFuncoesApoioTela::Texto(w));
            // A text the field cannot keep stays in the input, as typed, and is refused in the
            // shop's words; the save refuses it again (EntradaIlegivel) until it is mended.
            const std::string recusa = recusaDoTexto(l.tipo, w, s);
            // Returning here leaves the field with its former value; the input still shows the
            // refused text.
            if (!recusa.empty()) {
                TExibirMensagem::Exibir(origem, recusa);
                return;
            }
            qv::Value v = valorDeTexto(l.tipo, s);
            // An equal value is not set again, so passing through an input does not report a
            // change that did not happen.
            if (!(t.value(i) == v)) t.setValue(i, v);
        }
    });
}

// The refusal of the text a bound input holds while its definition is switched on (the record
// is being edited); empty when the field can keep it or the input is no text input.
std::string TcmdPadrao::RecusaDaLigacao(const TLigacao& l) const
{
    auto* e = qobject_cast<QLineEdit*>(l.controle.data());
    if (!e) return {};
    TDefinicaoFuncao* d = RetornarDefinicaoFuncao(e->objectName());
    if (!d || !d->ativo) return {};
    return recusaDoTexto(l.tipo, e, e->text());
}

QWidget* TcmdPadrao::EntradaIlegivel(std::string& recusa) const
{
    for (const TLigacao& l : ligacoes_) {
        auto* e = qobject_cast<QLineEdit*>(l.controle.data());
        // Inputs the user cannot change are passed over, since a refusal there could not be
        // mended.
        if (!e || !e->isEnabled() || e->isReadOnly()) continue;
        // `recusa` belongs to the input returned, the first refused one in the order the links
        // were made. With none, the result is null and `recusa` is empty.
        recusa = RecusaDaLigacao(l);
        if (!recusa.empty()) return e;
    }
    recusa.clear();
    return nullptr;
}

void TcmdPadrao::AtualizarLigacoes(TBindSource* bds)
{
    for (auto& l : ligacoes_)
        if (l.bds == bds && !GuardaTextoRecusado(l)) MostrarCampo(l);
}

// While a record is edited, an input holding a text its field refused keeps it when another
// input writes to the record: the user mends what was typed, it is not replaced unseen.
bool TcmdPadrao::GuardaTextoRecusado(const TLigacao& l) const
{
    if (!l.bds || !l.bds->DataSet()) return false;
    using S = qv::MemTable::State;
    const S estado = l.bds->DataSet()->state();
    // Outside edit and insert the answer is false, so leaving the record, for instance by
    // cancelling, brings the stored value back into the input.
    return (estado == S::Edit || estado == S::Insert) && !RecusaDaLigacao(l).empty();
}

void TcmdPadrao::AtivarDesativarFuncao(bool DefinicaoFuncao)
{
    try {
        for (auto& d : ListaDefinicaoFuncao) {
            // Set before the combo is brought into line below, because cbxItemDoCampo writes
            // through EscreverAtivo, which asks for this flag.
            d->ativo = DefinicaoFuncao;
            // Switching off just clears the flags; what the inputs show stays as it is.
            if (!DefinicaoFuncao) continue;
            auto* cbx = qobject_cast<QComboBox*>(d->edt.data());
            if (!cbx) continue;
            auto h = handlers_.find(cbx);
            // Only combos with a change handler are brought into line with their fields; the
            // others show what MostrarCampo gave them.
            if (h == handlers_.end() || !h->second.change) continue;
            std::string valor = d->bds ? TextoCampo(d->bds->DataSet(), d->Campo) : std::string();
            int idx;
            // The index set below comes from the field itself, so cbxChange must not take it for a
            // choice of the user.
            QSignalBlocker b(cbx);
            if (qv::toUpperAscii(d->Campo) == "INSCESTADUAL") {
                // In this field the two fixed words name items of the list, while any other value,
                // such as a typed number, leaves the combo with no item chosen.
                if (valor == "Isento" || valor == "Não Contribuinte") idx = cbxRetornoItemIndex(cbx, valor);
                else idx = -1;
            } else {
                idx = cbxItemDoCampo(cbx, d.get(), valor);
            }
            if (cbx->currentIndex() != idx) cbx->setCurrentIndex(idx);
        }
    } catch (...) {
        // the combo keeps its choice; the field keeps its value and is saved as it is
        TFuncoesApoioSistema::GravarLogFalha("TcmdPadrao (combo do campo)");
    }
}

int TcmdPadrao::indiceItem(const QComboBox* cbx, const QString& valor)
{
    if (!cbx) return -1;
    // The exact text is tried first, so items that differ only in letter case are told apart. A
    // blank value matches only an item with that same text.
    const int exato = cbx->findText(valor);
    if (exato >= 0 || valor.trimmed().isEmpty()) return exato;
    // A stored value written in another letter case or with blanks around it names the same item
    // ("sem Acesso" and " Sem Acesso").
    for (int i = 0; i < cbx->count(); ++i)
        if (cbx->itemText(i).trimmed().compare(valor.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int TcmdPadrao::cbxItemDoCampo(QComboBox* cbx, TDefinicaoFuncao* d, const std::string& valor)
{
    const QString v = QString::fromStdString(valor);
    int idx = indiceItem(cbx, v);
    // An empty field takes the first item, unless the box is marked as having no default. A
    // non-blank value that no item names keeps -1.
    if (idx < 0 && v.trimmed().isEmpty() && cbx->count() > 0 && !EscolhaSemPadrao(cbx)) idx = 0;
    // The box shows what the record will save: the item chosen for an empty field (or the
    // stored spelling of a value written otherwise) goes into the field while it is edited; a
    // value no item names shows no item, so that a required box refuses the save.
    qv::MemTable* t = d && d->bds ? d->bds->DataSet() : nullptr;
    // In browse state the choice is only shown; the write is made while the row is edited or
    // inserted.
    if (idx >= 0 && t && t->active() &&
        (t->state() == qv::MemTable::State::Edit || t->state() == qv::MemTable::State::Insert)) {
        const std::string item = cbx->itemText(idx).toStdString();
        // With the items "Sim" and "Não" and an empty field, item 0 is shown and "Sim" is stored.
        // A stored " sim" is likewise replaced by "Sim".
        if (item != valor) EscreverAtivo(d, [&](qv::MemTable& tab, int k) { tab.setValue(k, qv::Value::text(item)); });
    }
    return idx;
}

int TcmdPadrao::cbxRetornoItemIndex(QComboBox* cbx, const std::string& ValorCampo)
{
    if (!cbx || cbx->count() == 0) return -1;
    // Unlike indiceItem, a value without an exact match falls back to the first item; -1 comes
    // back only for a missing combo or one without items. The method also selects what it returns.
    int idx = 0;
    QString v = QString::fromStdString(ValorCampo);
    if (!v.trimmed().isEmpty())
        for (int i = 0; i < cbx->count(); ++i)
            if (cbx->itemText(i) == v) {
                idx = i;
                break;
            }
    // Callers compare and write the value themselves, so the change made here must not start
    // cbxChange again.
    QSignalBlocker b(cbx);
    if (cbx->isEditable()) cbx->setEditText(cbx->itemText(idx));
    else cbx->setCurrentIndex(idx);
    return idx;
}

// Missing definition: the message, then the silent abort or a return.
#define QV_DEFINICAO_OU(nomeHandler, abortar)                                                        \
    TDefinicaoFuncao* d = RetornarDefinicaoFuncao(s->objectName());                                 \
    if (!d) {                                                                                        \
        TExibirMensagem::Exibir(origem, "em ufrmPadrao " nomeHandler " : erro definicao de TDefinicaoFuncao "); \
        if (abortar) Abort();                                                                        \
        return;                                                                                      \
    }

// Only a typed character reshapes the text: a shortcut (Ctrl+A, Ctrl+C), a modifier or a moving
// key leaves the text and its selection alone, and the cursor stays after the same digit.
void TcmdPadrao::MascaraDigitacao(QWidget* s, int Key, QChar KeyChar,
                                  const std::function<std::string(const std::string&)>& mascara)
{
    // Letters and digits arrive with Key 0. Backspace and the arrows have a code of their own and
    // are left alone, otherwise the mask would undo the user's deletions.
    if (Key != 0 || KeyChar.isNull() || !KeyChar.isPrint()) return;
    if (!TFuncoesApoioTela::TemTexto(s)) return;
    const QString antes = QString::fromStdString(TFuncoesApoioTela::Texto(s));
    const QString depois = QString::fromStdString(mascara(antes.toStdString()));
    if (depois == antes) return;
    auto* e = qobject_cast<QLineEdit*>(s);
    int digitos = 0;
    if (e)
        for (int i = 0; i < e->cursorPosition() && i < antes.size(); ++i) digitos += antes.at(i).isDigit();
    TFuncoesApoioTela::DefinirTexto(s, depois.toStdString());
    // If the input did not take the whole text, for instance because of its maximum length, the
    // position worked out below would not fit it.
    if (!e || e->text() != depois) return;
    int pos = 0;
    // Walks on until as many digits have been passed: "123456" with the cursor at the end becomes
    // "12345-6", and after six digits the position is 7.
    for (int vistos = 0; pos < depois.size() && vistos < digitos; ++pos) vistos += depois.at(pos).isDigit();
    e->setCursorPosition(pos);
}

// The masks hang on the release of the key, when the typed character is already in the text.
void TcmdPadrao::edtCepKeyUp(QWidget* s, int& Key, QChar& c) { MascaraDigitacao(s, Key, c, TFuncoesApoioTela::MascaraCepTexto); }
void TcmdPadrao::edtCnpjKeyUp(QWidget* s, int& Key, QChar& c) { MascaraDigitacao(s, Key, c, TFuncoesApoioTela::MascaraCnpjTexto); }
void TcmdPadrao::edtCpfKeyUp(QWidget* s, int& Key, QChar& c) { MascaraDigitacao(s, Key, c, TFuncoesApoioTela::MascaraCpfTexto); }
void TcmdPadrao::edtTelefoneKeyUp(QWidget* s, int& Key, QChar& c)
{
    MascaraDigitacao(s, Key, c, TFuncoesApoioTela::MascaraTelefoneTexto);
}
void TcmdPadrao::edtCnaeKeyUp(QWidget* s, int& Key, QChar& c) { MascaraDigitacao(s, Key, c, TFuncoesApoioTela::MascaraCnaeTexto); }

void TcmdPadrao::edtCnpjExit(QWidget* s)
{
    // The text is checked as it stands in the input. What an empty one answers is up to
    // ValidaCNPJ, as no exception is made for it here.
    if (TFuncoesApoio::ValidaCNPJ(TFuncoesApoioTela::Texto(s))) return;
    TExibirMensagem::Exibir(origem, "Alerta#CNPJ inválido! Verifique a digitação.");
    // A refused number is not left in the record: the field is emptied through EscreverAtivo, so
    // only while the definition is on. Without a definition the handler ends in Abort after its
    // message.
    QV_DEFINICAO_OU("edtCnpjExit", true)
    EscreverAtivo(d, [](qv::MemTable& t, int i) { t.setValue(i, qv::Value::text("")); });
}

void TcmdPadrao::edtCpfExit(QWidget* s)
{
    if (TFuncoesApoio::ValidaCPF(TFuncoesApoioTela::Texto(s))) return;
    TExibirMensagem::Exibir(origem, "Alerta#CPF inválido! Verifique a digitação.");
    QV_DEFINICAO_OU("edtCpfExit", true)
    EscreverAtivo(d, [](qv::MemTable& t, int i) { t.setValue(i, qv::Value::text("")); });
}

void TcmdPadrao::edtTelefoneExit(QWidget* s)
{
    std::size_t n = TFuncoesApoio::SoNumero(TFuncoesApoioTela::Texto(s)).size();
    // No digits means that no telephone was given, which is allowed. One to nine digits are
    // refused, as the area code and number need at least ten.
    if (n == 0 || n >= 10) return;
    TExibirMensagem::Exibir(origem, "Alerta#Número de Telefone inconsistente. Verifique a digitação.");
    QV_DEFINICAO_OU("edtTelefoneExit", true)
    EscreverAtivo(d, [](qv::MemTable& t, int i) { t.setValue(i, qv::Value::text("")); });
}

void TcmdPadrao::edtEmailExit(QWidget* s)
{
    // Blanks and capitals are mended before the check, and the input shows the mended address even
    // when it is then refused.
    std::string t = QString::fromStdString(TFuncoesApoioTela::Texto(s)).trimmed().toLower().toStdString();
    TFuncoesApoioTela::DefinirTexto(s, t);
    if (TFuncoesApoio::ValidaEmail(t)) return;
    TExibirMensagem::Exibir(origem, "Alerta#E-mail inválido! Verifique a digitação.");
    QV_DEFINICAO_OU("edtEmailExit", true)
    EscreverAtivo(d, [](qv::MemTable& tb, int i) { tb.setValue(i, qv::Value::text("")); });
}

void TcmdPadrao::edtEmailKeyDown(QWidget*, int&, QChar&) {}

void TcmdPadrao::cbxBloqueioKeyDown(QWidget*, int& Key, QChar& KeyChar)
{
    // Up and Down pass, so an item is chosen with the arrows. For other keys both values are
    // cleared, which eventFilter takes as a refusal.
    if (Key == vkUp || Key == vkDown) return;
    Key = 0;
    KeyChar = QChar();
}

void TcmdPadrao::cbxChange(QWidget* s)
{
    QV_DEFINICAO_OU("cbxChange", false)
    if (!d->ativo || !d->bds || !d->bds->Aberto()) return;
    auto* cbx = qobject_cast<QComboBox*>(s);
    if (!cbx) return;
    d->Texto = cbx->currentText().toStdString();
    int atual = cbx->currentIndex();
    // Goes back to the first item with this text, so of two items with the same text the first is
    // always the one chosen.
    int idx = cbxRetornoItemIndex(cbx, d->Texto);
    cbx->setFocus();
    if (idx != atual) {
        QSignalBlocker b(cbx);
        cbx->setCurrentIndex(idx);
    }
    std::string texto = cbx->currentText().toStdString();
    // Compared before EscreverAtivo is called, because that call puts the row into the edit state
    // even when the value is the same.
    if (texto != TextoCampo(d->bds->DataSet(), d->Campo))
        EscreverAtivo(d, [&](qv::MemTable& t, int i) { t.setValue(i, qv::Value::text(texto)); });
}

void TcmdPadrao::chkChange(QWidget* s)
{
    QV_DEFINICAO_OU("chkChange", true)
    auto* chk = qobject_cast<QCheckBox*>(s);
    if (!chk) return;
    bool v = chk->isChecked();
    // The value is read once and passed on; while the definition is off, EscreverAtivo drops it
    // and the record keeps its own.
    EscreverAtivo(d, [&](qv::MemTable& t, int i) { t.setValue(i, qv::Value::boolean(v)); });
}

void TcmdPadrao::edtStringExit(QWidget* s)
{
    std::string t = TFuncoesApoio::TratarStringCompleto(TFuncoesApoioTela::Texto(s));
    // The tidied text goes into the input before the definition is looked at, so the user sees it
    // even when nothing is stored.
    TFuncoesApoioTela::DefinirTexto(s, t);
    QV_DEFINICAO_OU("edtStringExit", false)
    if (!d->ativo || !d->bds || !d->bds->Aberto()) return;
    d->Texto = t;
    // By now eventFilter has already stored the text as typed, so this second write replaces it
    // with the tidied one when they differ.
    if (t != TextoCampo(d->bds->DataSet(), d->Campo))
        EscreverAtivo(d, [&](qv::MemTable& tb, int i) { tb.setValue(i, qv::Value::text(t)); });
}

static void selecionarTudo(QWidget* s)
{
    // Queued, because the widget handles the mouse press after the filter returns and would clear
    // a selection made now.
    if (auto* e = qobject_cast<QLineEdit*>(s)) QMetaObject::invokeMethod(e, "selectAll", Qt::QueuedConnection);
}

static void caretFim(QWidget* s)
{
    // Runs after each typed change, so the cursor stays at the end and digits are added there.
    if (auto* e = qobject_cast<QLineEdit*>(s)) e->setCursorPosition(static_cast<int>(e->text().size()));
}

void TcmdPadrao::edtIntegerClick(QWidget* s) { selecionarTudo(s); }
void TcmdPadrao::edtIntegerChange(QWidget* s) { caretFim(s); }
// Nine digits give at most 999999999, which fits a 32-bit integer.
void TcmdPadrao::edtIntegerValidating(QWidget*, QString& Text) { Text = Text.left(9); }

void TcmdPadrao::edtIntegerKeyDown(QWidget*, int& Key, QChar& KeyChar)
{
    // Control keys come without a character and pass here; refusing them would block moving and
    // deleting.
    if (Key == vkBack || Key == vkTab || KeyChar.isNull()) return;
    // The full stop is accepted along with the digits, for numbers typed with thousands
    // separators.
    if (QStringLiteral("0123456789.").contains(KeyChar)) return;
    KeyChar = QChar();
}

void TcmdPadrao::ValidarTextoNumero(QString& Text)
{
    // Only the part before the decimal separator is cut, to 7 characters: "123456789,5" becomes
    // "1234567,5". Without a separator the whole text is cut.
    int p = static_cast<int>(Text.indexOf(QLatin1Char(qv::formatBR().decimalSeparator)));
    if (p >= 0) Text = Text.left(p).left(7) + Text.mid(p);
    else Text = Text.left(7);
}

void TcmdPadrao::ChaveNumero(QWidget* s, QChar& KeyChar, bool percentual)
{
    if (KeyChar.isNull()) return;
    QString texto = QString::fromStdString(TFuncoesApoioTela::Texto(s));
    // A second comma is refused, and below it a second full stop, before the general check, which
    // would let both through.
    if (KeyChar == QLatin1Char(',') && texto.contains(QLatin1Char(','))) {
        KeyChar = QChar();
        return;
    }
    if (KeyChar == QLatin1Char('.') && texto.contains(QLatin1Char('.'))) {
        KeyChar = QChar();
        return;
    }
    QString aceitos = QStringLiteral("0123456789.,");
    // The percent sign is allowed only for the percentage handlers, whose exit mask takes it off
    // and puts it back.
    if (percentual) aceitos += QLatin1Char('%');
    if (!aceitos.contains(KeyChar)) KeyChar = QChar();
}

void TcmdPadrao::edtCurrencyClick(QWidget* s) { selecionarTudo(s); }
void TcmdPadrao::edtCurrencyChange(QWidget* s) { caretFim(s); }
void TcmdPadrao::edtCurrencyValidating(QWidget*, QString& Text) { ValidarTextoNumero(Text); }
void TcmdPadrao::edtCurrencyKeyDown(QWidget* s, int&, QChar& KeyChar) { ChaveNumero(s, KeyChar, false); }
// On leaving the input the field has already been written by the link, so this only reshapes the
// text that is shown.
void TcmdPadrao::edtCurrencyExit(QWidget* s) { TFuncoesApoioTela::MascaraCurrency(s); }
void TcmdPadrao::edtCurrencyPercentualClick(QWidget* s) { selecionarTudo(s); }
void TcmdPadrao::edtCurrencyPercentualChange(QWidget* s) { caretFim(s); }
void TcmdPadrao::edtCurrencyPercentualValidating(QWidget*, QString& Text) { ValidarTextoNumero(Text); }
void TcmdPadrao::edtCurrencyPercentualKeyDown(QWidget* s, int&, QChar& KeyChar) { ChaveNumero(s, KeyChar, true); }
void TcmdPadrao::edtCurrencyPercentualExit(QWidget* s) { TFuncoesApoioTela::MascaraCurrencyPercentual(s); }

// ---------------------------------------------------------------- record objects

bool TcmdPadrao::ClasseAceita(const TClassBase& obj)
{
    // Climbs from the object's own descriptor to its bases, so a class derived from a listed one
    // is accepted as well.
    for (const qv::registro::DescritorClasse* d = &obj.Descritor(); d; d = d->Base())
        for (const char* n : classesAceitas)
            if (d->Nome() == n) return true;
    return false;
}

namespace {

using qv::registro::TipoCampo;

// Copies the dataset's current value into one property, converting by the property's type. It
// throws when the two do not fit, and CarregarObjeto turns that into a message naming the field.
void lerParaPropriedade(TClassBase& obj, const qv::registro::CampoRegistro& p, qv::MemTable& t, int i,
                        const std::string& tipo)
{
    qv::Value v = t.value(i);
    if (tipo == "Blob") {
        // Binary content travels in the object as base64 text, so the property must be a text one;
        // lerDaPropriedade decodes it on the way back.
        std::string texto = qv::base64EncodeMime(v.asString());
        if (p.tipo != TipoCampo::Texto) throw std::invalid_argument("a propriedade não recebe texto");
        p.Ref<std::string>(obj) = texto;
        return;
    }
    switch (p.tipo) {
    // The dataset gives whole numbers in a wider type, hence the cast; a value beyond 32 bits
    // needs an Int64 property.
    case TipoCampo::Integer: p.Ref<std::int32_t>(obj) = static_cast<std::int32_t>(v.asInteger()); break;
    case TipoCampo::Int64: p.Ref<std::int64_t>(obj) = v.asInteger(); break;
    case TipoCampo::Texto: p.Ref<std::string>(obj) = v.asString(); break;
    case TipoCampo::Boolean: p.Ref<bool>(obj) = v.asBoolean(); break;
    case TipoCampo::Currency: p.Ref<Currency>(obj) = v.asCurrency(); break;
    case TipoCampo::Double: p.Ref<double>(obj) = v.asDouble(); break;
    case TipoCampo::DataHora: p.Ref<TDateTime>(obj) = v.asDateTime(); break;
    default: throw std::invalid_argument("a propriedade não recebe um valor simples");
    }
}

// The reverse of lerParaPropriedade: both switches must cover the same property types, or a field
// could be loaded and not stored back.
qv::Value lerDaPropriedade(TClassBase& obj, const qv::registro::CampoRegistro& p, const std::string& tipo)
{
    if (tipo == "Blob") {
        if (p.tipo != TipoCampo::Texto) throw std::invalid_argument("a propriedade não é texto");
        return qv::Value::bytes(qv::base64Decode(p.Ref<std::string>(obj)));
    }
    switch (p.tipo) {
    case TipoCampo::Integer: return qv::Value::integer(p.Ref<std::int32_t>(obj));
    case TipoCampo::Int64: return qv::Value::integer(p.Ref<std::int64_t>(obj));
    case TipoCampo::Texto: return qv::Value::text(p.Ref<std::string>(obj));
    case TipoCampo::Boolean: return qv::Value::boolean(p.Ref<bool>(obj));
    case TipoCampo::Currency: return qv::Value::money(p.Ref<Currency>(obj));
    case TipoCampo::Double: return qv::Value::number(p.Ref<double>(obj));
    case TipoCampo::DataHora: return qv::Value::dateTime(p.Ref<TDateTime>(obj));
    default: throw std::invalid_argument("a propriedade não guarda um valor simples");
    }
}

bool tipoConhecido(const std::string& t)
{
    // These are the type names of the table definition, not of the property. "Memo" has no branch
    // of its own and is copied by the property's type.
    return t == "Integer" || t == "String" || t == "DateTime" || t == "Currency" || t == "Double" || t == "Memo" ||
           t == "Boolean" || t == "Blob";
}

} // namespace

TClassBase& TcmdPadrao::CarregarObjeto(TClassBase& objCadastro, std::int32_t DefDBTabela, TBindSource* bds)
{
    DefBancoDados def(DefDBTabela, FJanela);
    if (auto* cfg = GetConfig()) {
        // Set before the class is checked, so the object carries the client and the login even
        // when its class is refused.
        objCadastro.BaseDadosCliente = cfg->RefCliente;
        objCadastro.ReferenciaLogin = cfg->ReferenciaLogin;
    }
    if (!ClasseAceita(objCadastro)) {
        TExibirMensagem::Exibir(origem, "Tipo Objeto na funcao CarregaObjeto em FrmPadrao não definido. Incluir Classe na lista.");
        return objCadastro;
    }
    qv::MemTable* t = bds ? bds->DataSet() : nullptr;
    std::string id = std::to_string(DefDBTabela);
    for (const DefCampo& c : def.ListaCampos()) {
        const auto* p = objCadastro.Descritor().BuscarPropriedade(c.NomeNaClasse);
        if (!p) {
            // The picture and check columns exist for the list only and have no property, so their
            // absence is no error.
            if (c.NomeCampo == "ImagemAuxiliar" || c.NomeCampo == "CheckItem") continue;
            TExibirMensagem::Exibir(origem, "00 CarregaObjeto em FrmPadrao não definido : Objeto = <S1>",
                                    {c.NomeNaClasse + " 01 DefDBTabela=" + id});
            continue;
        }
        if (!tipoConhecido(c.TipoCampo)) {
            TExibirMensagem::Exibir(origem, "01 CarregaObjeto em FrmPadrao tipo campo não definido Campo : <S1>",
                                    {c.NomeNaClasse + " 02 DefDBTabela=" + id});
            continue;
        }
        // Each field has its own try, so one that fails is reported and the remaining ones are
        // still loaded. The caller always gets the object back, perhaps filled in part.
        try {
            // A missing table is found inside the loop, so it is reported once for each field that
            // reaches this point.
            if (!t) throw std::logic_error("sem tabela");
            int i = t->fieldIndex(c.NomeNaClasse);
            if (i < 0) throw std::out_of_range("Field '" + c.NomeNaClasse + "' not found");
            lerParaPropriedade(objCadastro, *p, *t, i, c.TipoCampo);
        } catch (const std::exception& e) {
            TExibirMensagem::Exibir(origem,
                                    "02 CarregaObjeto em FrmPadrao não definido : Campo = <S1>   Verifique se a CLASS = DefBancoDados(Mesmos tipos de campos).",
                                    {c.NomeCampo + " 03 DefDBTabela=" + id + " Erro: " + e.what()});
        }
    }
    return objCadastro;
}

// The way back from the object to the dataset, with the same checks as CarregarObjeto, except that
// the client and login are not set.
TClassBase& TcmdPadrao::DesCarregarObjeto(TClassBase& objCadastro, std::int32_t DefDBTabela, TBindSource* bds)
{
    DefBancoDados def(DefDBTabela, FJanela);
    if (!ClasseAceita(objCadastro)) {
        TExibirMensagem::Exibir(origem, "Tipo Objeto em DesCarregaObjeto em FrmPadrao não definido");
        return objCadastro;
    }
    qv::MemTable* t = bds ? bds->DataSet() : nullptr;
    for (const DefCampo& c : def.ListaCampos()) {
        const auto* p = objCadastro.Descritor().BuscarPropriedade(c.NomeNaClasse);
        if (!p) {
            if (c.NomeCampo == "ImagemAuxiliar" || c.NomeCampo == "CheckItem") continue;
            TExibirMensagem::Exibir(origem, "00 DesCarregaObjeto em FrmPadrao não definido : Objeto = <S1>", {c.NomeNaClasse});
            continue;
        }
        if (!tipoConhecido(c.TipoCampo)) {
            TExibirMensagem::Exibir(origem, "01 DesCarregaObjeto em FrmPadrao tipo campo não definido Campo : <S1>", {c.NomeNaClasse});
            continue;
        }
        try {
            if (!t) throw std::logic_error("sem tabela");
            int i = t->fieldIndex(c.NomeNaClasse);
            if (i < 0) throw std::out_of_range("Field '" + c.NomeNaClasse + "' not found");
            // Writes to the dataset's current row through setValue, not through EscreverAtivo, and
            // does not start an edit; the caller must have put the table into the right state.
            t->setValue(i, lerDaPropriedade(objCadastro, *p, c.TipoCampo));
        } catch (const std::exception&) {
            TExibirMensagem::Exibir(origem,
                                    "02 DesCarregaObjeto em FrmPadrao não definido : Campo = <S1>  Verifique se a CLASS = DefBancoDados(Mesmos tipos de campos).",
                                    {c.NomeCampo});
        }
    }
    return objCadastro;
}

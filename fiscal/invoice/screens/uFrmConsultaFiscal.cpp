/*
 * Shared look-up form for official fiscal tables, and its NCM, CEST, revenue nature and city
 * variants. Each variant gives the base its data module, table name and page size; inserting and
 * altering are switched off. A search turns a field position into a filter key, reads the rows and
 * refills the list. The GetApoio methods use this either to show the form for a pick or to resolve
 * a typed value silently, and answer through TRetornoApoio.
 */
#include "uFrmConsultaFiscal.h"

#include <algorithm>

#include "text.h"
#include "uConfigG.h"
#include "uRestCliente.h"

// Ownership of dm passes to dm_ in the initialiser list, so the body must use dm_; the parameter
// is already empty there. A pagina of 0 leaves paging off, and an empty titulo keeps the title the
// base form has.
TfrmConsultaFiscal::TfrmConsultaFiscal(QWidget* owner, TModoCriacao modo, std::unique_ptr<TDmCodigoFiscal> dm,
                                       const std::string& tabela, const QString& titulo, int pagina)
    : TfrmGridPadrao(owner, modo), dm_(std::move(dm)), tabela_(tabela)
{
    setWindowTitle(QString::fromStdString(tabela));
    if (!titulo.isEmpty()) ApresentarTitulo(titulo);
    Configurar(dm_.get(), dm_->TabelaDicionario(), 1, tabela + "/", tabela, false, false, false);
    setIsIncluir(false);
    setIsAlterar(false);
    if (pagina > 0) AtivarPaginacao(pagina);
    CarregarFiltros(tabela, false, false);
}

void TfrmConsultaFiscal::VincularCampos() { VincularCamposEdicao(dm_->TabelaDicionario(), "", bdsPadrao); }

std::string TfrmConsultaFiscal::ChaveFiltro(int posicao) { return dm_->ChaveFiltroNaPosicao(tabela_, posicao); }

// The position is resolved by the data module for this table; a position without a key reads
// nothing and gives false. The value is encoded before it joins the "key=value&" text, so its own
// characters do not break the filter.
bool TfrmConsultaFiscal::BuscarPorCampo(int posicao, const std::string& valor)
{
    const std::string chave = ChaveFiltro(posicao);
    if (chave.empty()) return false;
    return BuscarFiltro(chave + "=" + qv::rest::CodificarComponente(valor) + "&");
}

// True means the read succeeded, even with no rows; callers find out whether something was found
// from the dataset's row number.
bool TfrmConsultaFiscal::BuscarFiltro(const std::string& filtro)
{
    try {
        if (!dm_->Buscar(filtro)) return false;
    } catch (const std::exception&) {
        return false;   // the read showed its message; the list stays as it was
    }
    // the list shows what was read (a look-up shown next starts from these rows), on the first
    PreencherListagem();
    if (qv::MemTable* t = DataSet(); t && t->active()) t->first();
    if (lvwListagem->count() > 0) lvwListagem->Selecionar(lvwListagem->item(0));
    return true;
}

TfrmNcm::TfrmNcm(QWidget* owner, TModoCriacao modo)
    : TfrmConsultaFiscal(owner, modo, std::make_unique<TDmNcm>(), "Ncm", QString(), 100)
{
    setObjectName(QStringLiteral("TfrmNcm"));
    // An official description begins with the headings above the item ("Cavalos, asininos e
    // muares, vivos - Cavalos - Reprodutores de raça pura"): cut at its end, every row of a
    // heading read the same. The description gets a wide column, and a text longer still keeps
    // its start and its end (the item's own words), cut in the middle.
    for (const auto& c : Controlador()->ListaCamposGrid) {
        // The field is matched by column and by list, then its TObjetoItem by name. The larger
        // width wins, and the content grows to hold it: a column at X 100 that ends up 500 wide
        // needs at least 600.
        if (c->Campo != "Descricao" || c->NomeLvw != lvwListagem->objectName().toStdString()) continue;
        for (TObjetoItem& o : lvwListagem->Aparencia())
            if (o.Nome.toStdString() == c->NomeTList) {
                o.Largura = std::max(o.Largura, kLarguraDescricaoNcm);
                o.Corte = Qt::ElideMiddle;
                lvwListagem->DefinirLarguraConteudo(std::max(lvwListagem->LarguraConteudo(), o.X + o.Largura));
            }
    }
}

TfrmCest::TfrmCest(QWidget* owner, TModoCriacao modo)
    : TfrmConsultaFiscal(owner, modo, std::make_unique<TDmCest>(), "Cest", QString(), 100)
{
    setObjectName(QStringLiteral("TfrmCest"));
}

TfrmNaturezaReceita::TfrmNaturezaReceita(QWidget* owner, TModoCriacao modo)
    : TfrmConsultaFiscal(owner, modo, std::make_unique<TDmNaturezaReceita>(), "NaturezaReceita",
                         QStringLiteral("Natureza Receita"), 0)
{
    setObjectName(QStringLiteral("TfrmNaturezaReceita"));
}

namespace {

void Preencher(qv::MemTable* t, TRetornoApoio& r)
{
    r.Referencia = t->field("Referencia").asString();
    r.Codigo = t->field("Codigo").asString();
    r.Descricao = t->field("Descricao").asString();
    r.Carregar = true;
}

} // namespace

// Carregar tells the caller whether to take the answer. It is false when the pick was not
// confirmed or vId is empty in silent mode, and the other fields then keep their old values. It is
// true with empty fields when the search ran and the dataset has no row.
void TfrmNaturezaReceita::GetApoio(const std::string& vId, const std::string& vCst, TRetornoApoio& Retorno, bool Mostrar)
{
    vApoio = true;
    bool tomar = false;
    if (Mostrar) {
        if (!vCst.empty()) BuscarPorCampo(1, vCst);
        tomar = CarregarGridPadrao(false, true, "", "", "", "", false, false);
    } else if (!vId.empty()) {
        tomar = true;
        BuscarPorCampo(0, vId);
    }
    qv::MemTable* t = DataSet();
    if (tomar && t && t->active()) {
        if (t->recNo() > 0) {
            Preencher(t, Retorno);
        } else {
            Retorno.Referencia.clear();
            Retorno.Codigo.clear();
            Retorno.Descricao.clear();
            Retorno.Carregar = true;   // found nothing: the caller reports the empty code
        }
    } else {
        Retorno.Carregar = false;
    }
}

TfrmMunicipio::TfrmMunicipio(QWidget* owner, TModoCriacao modo)
    : TfrmConsultaFiscal(owner, modo, std::make_unique<TDmMunicipio>(), "Municipio", QStringLiteral("Cidade"), 0)
{
    setObjectName(QStringLiteral("TfrmMunicipio"));
    setWindowTitle(QStringLiteral("Municipio"));
}

// Three ways in: a shown pick, a silent search by vId when no name is given, and a silent search
// by name, which wins when both are given. With neither, only Carregar is changed, to false.
void TfrmMunicipio::GetApoio(const std::string& vId, const std::string& vNome, TRetornoApoio& Retorno, bool Mostrar,
                             const std::string& vUf)
{
    vApoio = true;
    bool tomar = false, porNome = false;
    if (Mostrar) {
        std::string nome = qv::trim(vNome);
        // With no name typed, the shown list opens on the configured company's own city.
        if (nome.empty() && GetConfig()) nome = GetConfig()->Cidade;
        BuscarPorCampo(0, nome);
        tomar = CarregarGridPadrao(false, true, "", "", "", "", false, false);
    } else if (!vId.empty() && vNome.empty()) {
        tomar = true;
        BuscarPorCampo(0, vId);
    } else if (!vNome.empty()) {
        tomar = true;
        porNome = true;
        BuscarPorCampo(1, vNome);
    }
    qv::MemTable* t = DataSet();
    if (!tomar || !t || !t->active()) {
        Retorno.Carregar = false;
        return;
    }
    const std::string nome = qv::toUpperAscii(vNome);
    // City names repeat across states, so the row must match both vUf and the name, ignoring ASCII
    // case. Without such a row the first one is returned, and the caller can compare the state it
    // gets back.
    if (porNome) {
        bool achou = false;
        for (t->first(); !t->eof(); t->next())
            if (t->field("Uf").asString() == vUf && qv::toUpperAscii(t->field("NomeMunicipio").asString()) == nome) {
                achou = true;
                break;
            }
        if (!achou) t->first();
    }
    const bool temLinha = t->recNo() > 0;
    // The fields carry other meanings here: Codigo holds the state and Numero the city code.
    Retorno.Referencia = temLinha ? t->field("Referencia").asString() : std::string();
    Retorno.Codigo = temLinha ? t->field("Uf").asString() : std::string();
    Retorno.Descricao = temLinha ? t->field("NomeMunicipio").asString() : std::string();
    Retorno.Numero = temLinha ? t->field("CodigoMunicipio").asString() : std::string();
    Retorno.Carregar = true;
    // Status lists the state of each row read that has exactly the searched name, each followed by
    // a semicolon, such as "SP;PR;" for two matches. The scan ends past the last row, so the
    // position is saved before it and restored after it.
    if (t->recordCount() > 0) {
        const int atual = t->recNo();
        Retorno.Status.clear();
        for (t->first(); !t->eof(); t->next())
            if (qv::toUpperAscii(t->field("NomeMunicipio").asString()) == nome) Retorno.Status += t->field("Uf").asString() + ";";
        t->moveTo(atual);
    } else {
        Retorno.Status.clear();
    }
}

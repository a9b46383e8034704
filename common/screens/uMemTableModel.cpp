/*
 * Presents a TBindSource's in-memory table to Qt views as a flat, read-only grid. Recarregar notes
 * the table, the stored row behind each visible row and the field behind each column; data() then
 * reads a cell through those notes when the view asks. The notes are renewed when the source
 * reports a change other than a cursor move, or when the columns are chosen anew. Since they can
 * be older than the table, data() checks them before each read of the table.
 */
#include "uMemTableModel.h"

#include "datetime.h"
#include "number_format.h"
#include "text.h"

QString TextoExibicao(const qv::Value& v)
{
    using K = qv::Value::Kind;
    switch (v.kind()) {
    case K::Null: return {};
    case K::Money: return QString::fromStdString(qv::formatFixed(v.asCurrency().toDouble(), 2));
    case K::Boolean: return v.asBoolean() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case K::DateTime: {
        TDateTime d = v.asDateTime();
        // The cast drops the time of day, so an empty date with a time, such as 0.5, is still day
        // 0 (30/12/1899) and shows nothing. Day 2 is 01/01/1900.
        double dia = static_cast<double>(static_cast<long long>(d));
        if (dia == 0 || dia == 2) return {};
        return QString::fromStdString(qv::formatDateBR(d));
    }
    default: return QString::fromStdString(v.asString());
    }
}

bool CampoDePreco(const std::string& campo)
{
    // Compares the start of the name without regard to ASCII case: "ValorUnitario" counts as a
    // price, "TotalValor" does not.
    const std::string c = qv::toLowerAscii(campo);
    for (const char* inicio : {"valor", "preco", "custo", "venda"})
        if (c.rfind(inicio, 0) == 0) return true;
    return false;
}

QString TextoPreco(double valor)
{
    const std::string geral = qv::formatGeneral(valor);
    const std::size_t virgula = geral.find(',');
    // The subtraction counts the digits after the comma: "1,2345" has four and stays whole, while
    // "27,9" has one and is formatted again as "27,90".
    if (virgula != std::string::npos && geral.size() - virgula - 1 >= 2) return QString::fromStdString(geral);
    return QString::fromStdString(qv::formatFixed(valor, 2));
}

TMemTableModel::TMemTableModel(TBindSource* fonte, QObject* parent) : QAbstractTableModel(parent), fonte_(fonte)
{
    // A cursor move changes no row, so it is left out; a reset for each one would cost the view
    // its selection and scroll position.
    connect(fonte_, &TBindSource::alterado, this, [this](qv::MemTable::Change c) {
        if (c != qv::MemTable::Change::Cursor) Recarregar();
    });
    Recarregar();
}

void TMemTableModel::DefinirColunas(std::vector<Coluna> colunas)
{
    colunas_ = std::move(colunas);
    Recarregar();
}

std::vector<TMemTableModel::Coluna> TMemTableModel::colunasEfetivas() const
{
    // Worked out at each call, so without chosen columns the headings follow the table's present
    // fields.
    if (!colunas_.empty()) return colunas_;
    std::vector<Coluna> c;
    if (auto* t = fonte_->DataSet())
        for (const auto& f : t->fieldDefs()) c.push_back({f.name, QString::fromStdString(f.name), false});
    return c;
}

void TMemTableModel::Recarregar()
{
    // The lists may change only between beginResetModel and endResetModel, or the view could use
    // old indexes. `tabela_` is cleared first, so a missing or closed table leaves a model without
    // rows.
    beginResetModel();
    linhas_.clear();
    campos_.clear();
    tabela_ = nullptr;
    qv::MemTable* t = fonte_->DataSet();
    // While a row is edited or inserted the stored rows stay as they were: they are shown.
    if (t && t->active()) {
        tabela_ = t;
        for (const auto& c : colunasEfetivas()) campos_.push_back(t->fieldIndex(c.campo));
        const int n = t->recordCount();
        linhas_.resize(static_cast<std::size_t>(n));
        // Record numbers start at 1 and model rows at 0, hence r + 1.
        for (int r = 0; r < n; ++r) linhas_[static_cast<std::size_t>(r)] = t->storedRowOf(r + 1);
    }
    endResetModel();
}

int TMemTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children; Qt expects 0 for them.
    return parent.isValid() ? 0 : static_cast<int>(linhas_.size());
}

int TMemTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(colunasEfetivas().size());
}

QVariant TMemTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= static_cast<int>(linhas_.size())) return {};
    if (index.column() >= static_cast<int>(campos_.size())) return {};
    if (role == Qt::DisplayRole) {
        // Only the table the rows were noted from, and rows it still stores.
        if (!tabela_ || tabela_ != fonte_->DataSet()) return {};
        const std::size_t linha = linhas_[static_cast<std::size_t>(index.row())];
        const int campo = campos_[static_cast<std::size_t>(index.column())];
        // Rows can be deleted between the change and the next snapshot, and a chosen column may
        // name no field (-1); such cells paint empty.
        if (campo < 0 || linha >= tabela_->storedRowCount()) return QString();
        const qv::Value v = tabela_->storedValue(linha, campo);
        if (v.kind() == qv::Value::Kind::Double && CampoDePreco(tabela_->fieldDef(campo).name)) return TextoPreco(v.asDouble());
        return TextoExibicao(v);
    }
    if (role == Qt::ForegroundRole && corTexto_) {
        if (!tabela_ || tabela_ != fonte_->DataSet()) return {};
        const std::size_t linha = linhas_[static_cast<std::size_t>(index.row())];
        const int campo = campos_[static_cast<std::size_t>(index.column())];
        if (campo < 0 || linha >= tabela_->storedRowCount()) return {};
        const QColor c = corTexto_(tabela_->fieldDef(campo).name, tabela_->storedValue(linha, campo));
        // An empty QVariant, unlike one that holds an invalid colour, leaves the view its own text
        // colour.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        auto cols = colunasEfetivas();
        bool dir = cols[static_cast<std::size_t>(index.column())].direita;
        return QVariant::fromValue(Qt::AlignVCenter | (dir ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Row headings count from 1.
    if (orientation == Qt::Vertical) return section + 1;
    auto cols = colunasEfetivas();
    if (section < 0 || section >= static_cast<int>(cols.size())) return {};
    return cols[static_cast<std::size_t>(section)].cabecalho;
}

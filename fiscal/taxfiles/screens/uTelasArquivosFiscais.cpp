#include "uTelasArquivosFiscais.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <cstdlib>
#include <memory>

#include "uComandosTela.h"
#include "text.h"
#include "uDmConfiguracao.h"
#include "uFrmGerarSintegra.h"
#include "uFrmGerarSpedFiscal.h"
#include "uFrmGerarSpedPisCofins.h"

std::function<QDate()>& HojeArquivosFiscais()
{
    static std::function<QDate()> relogio;
    return relogio;
}

QDate DataHojeArquivosFiscais() { return HojeArquivosFiscais() ? HojeArquivosFiscais()() : QDate::currentDate(); }

QComboBox* CriarComboArquivo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo,
                             const QStringList& itens, bool editavel)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(editavel);
    c->addItems(itens);
    // Long item texts are elided in the closed box instead of widening the screen.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(18);
    form->addRow(rotulo, c);
    return c;
}

TSaldosAnteriores CriarSaldosAnteriores(QWidget* pai, QFormLayout* form, const std::vector<TSaldoAnterior>& saldos)
{
    auto* grupo = new QGroupBox(QStringLiteral("Saldos credores trazidos de antes (só no primeiro mês da empresa no sistema)"), pai);
    grupo->setObjectName(QStringLiteral("gbSaldosAnteriores"));
    // Three to a row, each label above its input: the group adds little to the screen's height.
    auto* g = new QGridLayout(grupo);
    g->setVerticalSpacing(2);
    TSaldosAnteriores out;
    for (std::size_t i = 0; i < saldos.size(); ++i) {
        const TSaldoAnterior& s = saldos[i];
        auto* e = new QLineEdit(grupo);
        e->setObjectName(QString::fromLatin1(s.Nome));
        // A hint of how to write it, greyed out and said to be an example, never a figure that
        // reads like the shop's own balance.
        e->setPlaceholderText(QString::fromUtf8(s.Exemplo));
        e->setToolTip(QStringLiteral("O texto cinza é só um exemplo de como escrever (%1); deixe vazio quando não há o que "
                                     "trazer de antes.")
                          .arg(QString::fromUtf8(s.Exemplo)));
        auto* rotulo = new QLabel(QString::fromUtf8(s.Rotulo), grupo);
        rotulo->setBuddy(e);
        const int linha = static_cast<int>(i / 3) * 2, coluna = static_cast<int>(i % 3);
        g->addWidget(rotulo, linha, coluna);
        g->addWidget(e, linha + 1, coluna);
        out.emplace_back(s.Chave, e);
    }
    form->addRow(grupo);
    return out;
}

void CarregarSaldosAnteriores(const TSaldosAnteriores& saldos, TDmConfiguracao& Configuracao)
{
    for (const auto& [chave, e] : saldos) e->setText(QString::fromStdString(Configuracao.ObterConfiguracao(chave)));
}

void GravarSaldosAnteriores(const TSaldosAnteriores& saldos, TDmConfiguracao& Configuracao)
{
    for (const auto& [chave, e] : saldos) Configuracao.SetarConfiguracao(chave, e->text().trimmed().toStdString());
}

std::string RecusaAntesDoPrimeiroMes(const TSaldosAnteriores& saldos, const QDate& mes)
{
    for (const auto& [chave, e] : saldos) {
        if (std::string(chave) != "SPED_PRIMEIRO_MES") continue;
        const QString texto = e->text().trimmed();
        const QDate primeiro = QDate::fromString(texto, QStringLiteral("MM/yyyy")).isValid()
                                   ? QDate::fromString(texto, QStringLiteral("MM/yyyy"))
                                   : QDate::fromString(texto, QStringLiteral("M/yyyy"));
        // What cannot be read as a month is the server's to refuse, naming the field.
        if (!primeiro.isValid() || QDate(mes.year(), mes.month(), 1) >= primeiro) return {};
        const std::string pedido = mes.toString(QStringLiteral("MM/yyyy")).toStdString();
        const std::string inicio = primeiro.toString(QStringLiteral("MM/yyyy")).toStdString();
        return "Alerta#O mês " + pedido + " é anterior a " + inicio + ", o primeiro mês da empresa neste sistema (\"Primeiro mês "
               "aqui\"): antes dele não há movimento a declarar aqui. Escolha " + inicio + " ou um mês seguinte, ou corrija o "
               "primeiro mês.";
    }
    return {};
}

std::string AtividadeGuardada(TDmConfiguracao& Configuracao, const char* Chave)
{
    const std::string propria = Configuracao.ObterConfiguracao(Chave);
    return qv::trim(propria).empty() ? Configuracao.ObterConfiguracao("SPED_IND_ATIV") : propria;
}

QFormLayout* CriarFormularioArquivo(QWidget* pai)
{
    auto* form = new QFormLayout(pai);
    form->setContentsMargins(0, 0, 0, 0);
    // A label too long for its row puts its input below it instead of being cut.
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

namespace {

// The month of a file ("11/2026", "novembro/2026"): the month typed as its two digits, also where it
// is shown by name ("01" is January), in the year that puts it nearest the month shown ("01" over
// December is January of the next year), and stepped with the arrows across the turn of the year
// (December up is January of the next year). It holds the first day of its month.
class TDataMesArquivo : public QDateEdit {
public:
    TDataMesArquivo(const QDate& data, QWidget* pai) : QDateEdit(QDate(data.year(), data.month(), 1), pai) {}

    void stepBy(int passos) override
    {
        digitos_.clear();
        if (currentSection() == MonthSection) setDate(date().addMonths(passos));
        else QDateEdit::stepBy(passos);
    }

protected:
    StepEnabled stepEnabled() const override
    {
        if (currentSection() == MonthSection) return StepUpEnabled | StepDownEnabled;
        return QDateEdit::stepEnabled();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString t = e->text();
        if (currentSection() != MonthSection || t.size() != 1 || !t.at(0).isDigit() ||
            (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            digitos_.clear();
            QDateEdit::keyPressEvent(e);
            return;
        }
        if (digitos_.isEmpty()) antes_ = date();
        digitos_ += t;
        const int mes = digitos_.toInt();
        if (digitos_.size() == 1 && mes <= 1) {
            if (mes == 1) setDate(MaisProximo(1));   // "1" may still become 10, 11 or 12
            return;
        }
        digitos_.clear();
        if (mes >= 1 && mes <= 12) {
            setDate(MaisProximo(mes));
            setSelectedSection(YearSection);   // the year typed next replaces the one shown
        }
    }
    // The month `mes` nearest the one shown before its digits were typed, the year rolled when
    // nearer ("01" over December is January of the next year, "12" over January December of the
    // year before); six months either way, the earlier.
    QDate MaisProximo(int mes) const
    {
        QDate melhor;
        int distancia = 0;
        for (int ano = antes_.year() - 1; ano <= antes_.year() + 1; ++ano) {
            const int d = std::abs((ano - antes_.year()) * 12 + mes - antes_.month());
            if (!melhor.isValid() || d < distancia) {
                melhor = QDate(ano, mes, 1);
                distancia = d;
            }
        }
        return melhor;
    }
    void focusInEvent(QFocusEvent* e) override
    {
        digitos_.clear();
        QDateEdit::focusInEvent(e);
    }

private:
    QString digitos_;   // the month's digits typed so far
    QDate antes_;       // the month shown when they began
};

} // namespace

QDateEdit* CriarDataArquivo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo,
                            const QString& formato, const QDate& data)
{
    auto* d = formato.contains(QLatin1Char('d')) ? new QDateEdit(data, pai) : new TDataMesArquivo(data, pai);
    d->setObjectName(QString::fromLatin1(nome));
    // Month names in the shop's language ("novembro/2026"), whatever the system's locale is.
    d->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    d->setDisplayFormat(formato);
    d->setCalendarPopup(true);
    form->addRow(rotulo, d);
    return d;
}

namespace {
template <class T>
void abrir(QWidget* dono)
{
    std::unique_ptr<T> tela(new T(dono));
    tela->Open();
}
} // namespace

void RegistrarTelasArquivosFiscais()
{
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("Gerar Sped Fiscal"), [](QWidget* d) { abrir<TfrmGerarSpedFiscal>(d); }});
    RegistrarComandoTela("NotaFiscal", {QStringLiteral("Gerar Sintegra"), [](QWidget* d) { abrir<TfrmGerarSintegra>(d); }});
    RegistrarComandoTela("NotaFiscal",
                         {QStringLiteral("Gerar Sped Contribuições"), [](QWidget* d) { abrir<TfrmGerarSpedPisCofins>(d); }});
}

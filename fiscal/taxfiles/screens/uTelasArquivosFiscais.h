// Registration of the tax-file screens at program start: the invoice list's commands "Gerar Sped
// Fiscal", "Gerar Sintegra" and "Gerar Sped Contribuições" (screen "NotaFiscal") open the request
// screens modally.
#pragma once

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QStringList>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class TDmConfiguracao;

void RegistrarTelasArquivosFiscais();

// Pieces the request screens build their inputs from: the parameters' form, a list, a date.
QFormLayout* CriarFormularioArquivo(QWidget* pai);
QComboBox* CriarComboArquivo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo,
                             const QStringList& itens, bool editavel = false);
QDateEdit* CriarDataArquivo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo,
                            const QString& formato, const QDate& data);
// The balances a company's first month here brings from before (its first month's file starts
// from them; a later month starts from the file of the month before it): a group of text inputs,
// each with a greyed hint of how to write it ("ex.: 47,82", never a bare figure that reads like a
// balance), stored under its setting.
struct TSaldoAnterior {
    const char* Chave;     // the setting
    const char* Nome;      // the input's object name
    const char* Rotulo;
    const char* Exemplo;   // the hint shown while empty, "ex.: ..."
};
using TSaldosAnteriores = std::vector<std::pair<const char*, QLineEdit*>>;
TSaldosAnteriores CriarSaldosAnteriores(QWidget* pai, QFormLayout* form, const std::vector<TSaldoAnterior>& saldos);
void CarregarSaldosAnteriores(const TSaldosAnteriores& saldos, TDmConfiguracao& Configuracao);
void GravarSaldosAnteriores(const TSaldosAnteriores& saldos, TDmConfiguracao& Configuracao);
// "Alerta#..." when the month chosen comes before the first month typed in the balances' "Primeiro mês
// aqui" (as "mm/yyyy"): there is nothing of the shop to declare before it. Empty otherwise (no first
// month typed, or one the server will refuse as unreadable).
std::string RecusaAntesDoPrimeiroMes(const TSaldosAnteriores& saldos, const QDate& mes);
// The activity a screen stored under its own key ("SPED_FISCAL_IND_ATIV",
// "SPED_CONTRIBUICOES_IND_ATIV"), else what was stored under the key both screens once shared
// ("SPED_IND_ATIV").
std::string AtividadeGuardada(TDmConfiguracao& Configuracao, const char* Chave);
// "Today" for the screens' opening dates: the machine's date, unless a test sets its own clock
// (an empty function restores the machine's).
std::function<QDate()>& HojeArquivosFiscais();
QDate DataHojeArquivosFiscais();

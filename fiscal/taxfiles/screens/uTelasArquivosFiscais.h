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
// each with an example of how to write it, stored under its setting.
struct TSaldoAnterior {
    const char* Chave;     // the setting
    const char* Nome;      // the input's object name
    const char* Rotulo;
    const char* Exemplo;   // shown while empty
};
using TSaldosAnteriores = std::vector<std::pair<const char*, QLineEdit*>>;
TSaldosAnteriores CriarSaldosAnteriores(QWidget* pai, QFormLayout* form, const std::vector<TSaldoAnterior>& saldos);
void CarregarSaldosAnteriores(const TSaldosAnteriores& saldos, TDmConfiguracao& Configuracao);
void GravarSaldosAnteriores(const TSaldosAnteriores& saldos, TDmConfiguracao& Configuracao);
// The activity a screen stored under its own key ("SPED_FISCAL_IND_ATIV",
// "SPED_CONTRIBUICOES_IND_ATIV"), else what was stored under the key both screens once shared
// ("SPED_IND_ATIV").
std::string AtividadeGuardada(TDmConfiguracao& Configuracao, const char* Chave);
// "Today" for the screens' opening dates: the machine's date, unless a test sets its own clock
// (an empty function restores the machine's).
std::function<QDate()>& HojeArquivosFiscais();
QDate DataHojeArquivosFiscais();

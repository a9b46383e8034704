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

void RegistrarTelasArquivosFiscais();

// Pieces the request screens build their inputs from: the parameters' form, a list, a date.
QFormLayout* CriarFormularioArquivo(QWidget* pai);
QComboBox* CriarComboArquivo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo,
                             const QStringList& itens, bool editavel = false);
QDateEdit* CriarDataArquivo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo,
                            const QString& formato, const QDate& data);
// "Today" for the screens' opening dates: the machine's date, unless a test sets its own clock
// (an empty function restores the machine's).
std::function<QDate()>& HojeArquivosFiscais();
QDate DataHojeArquivosFiscais();

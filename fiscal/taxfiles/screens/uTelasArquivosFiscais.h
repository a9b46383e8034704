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

void RegistrarTelasArquivosFiscais();

// Pieces the request screens build their inputs from: the parameters' form, a list, a date.
QFormLayout* CriarFormularioArquivo(QWidget* pai);
QComboBox* CriarComboArquivo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo,
                             const QStringList& itens, bool editavel = false);
QDateEdit* CriarDataArquivo(QWidget* pai, QFormLayout* form, const char* nome, const QString& rotulo,
                            const QString& formato, const QDate& data);
// The date the screens open on ("today"); replaceable in tests.
QDate& HojeArquivosFiscais();

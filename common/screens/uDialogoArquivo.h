// The program's file dialog: its texts in Portuguese whatever translations Qt has installed, the
// filters a screen names (Qt's form, "Planilha do Excel (*.xlsx)"), the first one chosen, and on
// saving the first filter's extension put on a name typed without one.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

enum class TDialogoArquivo { Abrir, Salvar, Pasta };

// Sets `d` up as EscolherArquivo shows it (`proposto`: the file or folder first shown).
void PrepararDialogoArquivo(QFileDialog& d, TDialogoArquivo modo, const QString& titulo, const QStringList& filtros,
                            const QString& proposto = {});
// Shows the dialog modally; the chosen path, empty when cancelled.
QString EscolherArquivo(QWidget* dono, TDialogoArquivo modo, const QString& titulo, const QStringList& filtros = {},
                        const QString& proposto = {});

// The three data sets a slip printout reads ("Banco", "Cedente", "Titulo") and their filling
// from a TFscBoleto. Qt-free: the printer (finance/charges/print) binds these tables to the band
// engine. Texts longer than their field are cut to the field's size.
#pragma once

#include "mem_table.h"
#include "uFscBoleto.h"

#include <string>

class TFscBoletoDados {
public:
    TFscBoletoDados();

    qv::MemTable Banco, Cedente, Titulo;

    // Empties the three tables.
    void Limpar();
    // One "Banco" and one "Cedente" record, and one "Titulo" record per title (indice < 0) or
    // for the title at `indice` only. Raises the model's exceptions (bank rules, bar code).
    void Preencher(TFscBoleto& boleto, int indice, const std::string& dirLogo);

private:
    void PreencherTitulo(TFscBoleto& boleto, TFscTitulo& titulo);
};

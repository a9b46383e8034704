// TDmProcesso: reads the state of a long server job ("Processo/<filter>") into slot 1 as
// dictionary table 82 (referencia, descricao, conteudo, percentual). One lives for one wait.
#pragma once

#include <cstdint>
#include <string>

#include "uDMBase.h"

// The first row of a process answer: its reference (when the row names one), its content (a
// status, the result, or an error text holding "ERRO") and its percentage.
struct TInicioProcesso {
    bool TemReferencia = false;
    std::int64_t Referencia = 0;
    std::string Descricao;   // the job's name, and on a job's start what the server tells of it on the lines after
    std::string Conteudo;
    std::int32_t Percentual = 0;
};
// Reads that row of a process table (dictionary table 82); an empty table gives an empty answer.
TInicioProcesso LerInicioProcesso(qv::MemTable* Tabela);

class TDmProcesso : public TDmBase {
    Q_OBJECT
public:
    explicit TDmProcesso(QObject* parent = nullptr) : TDmBase("", parent) {}
    // Synchronous read of "Processo/" + Filtro ("id=<n>", or "novoProcesso=S" to open one);
    // throws ERestConsulta after its message when the server cannot be read.
    bool Buscar(const std::string& Filtro);
    // The row read by the last Buscar.
    TInicioProcesso Linha() { return LerInicioProcesso(RTabela(1, 82, true)); }
    // Reads the process `Referencia` (its progress, as a report wait polls it); false when the
    // read failed.
    bool Consultar(std::int64_t Referencia, TInicioProcesso& Processo);
};

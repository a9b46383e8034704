/*
 * One request fills slot 1 with key and value rows, and the readers below answer from that slot,
 * so call them after the success callback has run. With no active table each gives a neutral
 * answer instead of failing: 0, true or an empty text.
 */
#include "uDmInicio.h"

bool TDmInicio::BuscarDashBoard(const std::string& Filtro, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    // Buscar01 takes the success callback before the error one, the reverse of this method's own
    // order; both have the same type, so a swap would still compile.
    return Buscar01(1, kTabelaDashBoard, "dashboard/" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), false, true);
}

double TDmInicio::RetornoDashBoard(const std::string& Chave)
{
    qv::MemTable* t = RTabela(1, kTabelaDashBoard, true);
    if (!t || !t->active()) return 0;
    const int cDescricao = t->fieldIndex("Descricao");
    const int cValor = t->fieldIndex("Valor");
    if (cDescricao < 0 || cValor < 0) return 0;
    double soma = 0;
    for (t->first(); !t->eof(); t->next()) {
        if (t->field(cDescricao).asString() == Chave) soma += t->field(cValor).asFloat();
    }
    return soma;
}

bool TDmInicio::ValorMostrado(const std::string& Chave)
{
    qv::MemTable* t = RTabela(1, kTabelaDashBoard, true);
    if (!t || !t->active()) return true;
    const int cDescricao = t->fieldIndex("Descricao");
    const int cValor = t->fieldIndex("Valor");
    if (cDescricao < 0 || cValor < 0) return true;
    for (t->first(); !t->eof(); t->next())
        if (t->field(cDescricao).asString() == Chave && t->field(cValor).isNull()) return false;
    return true;
}

std::string TDmInicio::AvisoDashBoard()
{
    static const std::string kPrefixo = "Valor acima do limite aceito";
    qv::MemTable* t = RTabela(1, kTabelaDashBoard, true);
    if (!t || !t->active()) return {};
    const int cDescricao = t->fieldIndex("Descricao");
    if (cDescricao < 0) return {};
    for (t->first(); !t->eof(); t->next()) {
        const std::string d = t->field(cDescricao).asString();
        // Searching from position 0 makes this a "starts with" test; the first row that matches
        // wins.
        if (d.rfind(kPrefixo, 0) == 0) return d;
    }
    return {};
}

// Helpers shared by the block writers (not part of the public model).
#pragma once

#include "efd_blocos.h"

namespace efd {

// Writes every record of a list (its line, then its children), adding one line per record
// to qtdLin and the list's size to the code's counter. With `usarLinhas`, a line an import kept
// (the writer's own text of its record with its usual settings) is copied as it is.
template <class Lista, class Filhos>
void EscreverRegistros(TFscTXTClass& t, const Lista& lista, int& contador, int& qtdLin, Filhos filhos, bool usarLinhas)
{
    lista.ParaCada(
        [&](auto& r) {
            EscreverLinha(t, r);
            filhos(r);
            ++qtdLin;
        },
        [&](std::string_view linha) {
            t.AddLinhaPronta(linha);
            ++qtdLin;
        },
        usarLinhas);
    contador += lista.Count();
}

template <class Lista, class Filhos>
void EscreverLista(TFscTXTClass& t, const Lista& lista, int& contador, int& qtdLin, Filhos filhos)
{
    EscreverRegistros(t, lista, contador, qtdLin, filhos, false);
}

// A list without children: its kept lines are copied when the writer has the usual settings.
template <class Lista>
void EscreverLista(TFscTXTClass& t, const Lista& lista, int& contador, int& qtdLin)
{
    EscreverRegistros(t, lista, contador, qtdLin, [](const auto&) {}, t.ConfiguracaoUsual());
}

inline void EscreverAbertura(TFscTXTClass& t, const char* registro, const TOpenBlocos& abertura)
{
    LinhaEfd l = t.NovaLinha(registro);
    l.C(CodificarFscIndMov(abertura.IND_MOV));
    t.Add(l);
}

inline void EscreverEncerramento(TFscTXTClass& t, const char* registro, int qtdLin)
{
    LinhaEfd l = t.NovaLinha(registro);
    l.N(qtdLin);
    t.Add(l);
}

inline bool Cancelado(TFscCodSit s)
{
    return s == sdfCancelado || s == sdfExtCancelado || s == sdfDenegado || s == sdfInutilizado;
}

} // namespace efd

// Helpers shared by the block writers (not part of the public model).
#pragma once

#include "efd_blocos.h"

namespace efd {

// Writes every record of a list (its line, then its children), adding one line per record
// to qtdLin and the list's size to the code's counter.
template <class Lista, class Filhos>
void EscreverLista(TFscTXTClass& t, const Lista& lista, int& contador, int& qtdLin, Filhos filhos)
{
    lista.ParaCada([&](auto& r) {
        EscreverLinha(t, r);
        filhos(r);
        ++qtdLin;
    });
    contador += lista.Count();
}

// A list without children: the lines an import kept, which are the writer's own text of their
// records with its usual settings, are copied as they are when the writer has those settings.
template <class Lista>
void EscreverLista(TFscTXTClass& t, const Lista& lista, int& contador, int& qtdLin)
{
    lista.ParaCada(
        [&](auto& r) {
            EscreverLinha(t, r);
            ++qtdLin;
        },
        [&](std::string_view linha) {
            t.AddLinhaPronta(linha);
            ++qtdLin;
        },
        t.ConfiguracaoUsual());
    contador += lista.Count();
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

// The record writers of each scale family, run by TFscCargaBal::GerarArquivos.
#pragma once

#include "FscCargaBal.h"
#include "FscCargaBalArquivos.h"
#include "FscCargaBalCampos.h"

namespace cargabal {

// One generation: the model, the input lists, the line lists being filled and the progress sink.
struct TGeracao {
    TFscCargaBalModelo Modelo;
    TFscCargaBalItens& Produtos;
    const TFscCargaBalOperadores& Operadores;
    TArquivosCarga& Arquivos;
    const TFscCargaBalProgresso& Progresso;

    TArquivoCarga& Arq(TTipoArquivo tipo) { return Arquivo(Arquivos, tipo); }
    // A context naming the item and the file of `tipo`.
    TFscCargaBalContexto Contexto(TTipoArquivo tipo, const TFscCargaBalItem& item) const;
    TFscCargaBalContexto Contexto(TTipoArquivo tipo, const TFscCargaBalOperador& operador) const;

    void ProgressoProduto(int indice, const TFscCargaBalItem& item) const;
    void ProgressoOperador(int indice, const TFscCargaBalOperador& operador) const;
};

// Extra-information code: 0 when the recipe has fewer than 3 characters, else the item's code when
// it was 0. The change stays in the item.
int AjustarCodigoInformacaoExtra(TFscCargaBalItem& item);

void GerarToledo(TGeracao& g);   // Toledo, MGV5, MGV5 Ver1, MGV6, MGV7, Triunfo
void GerarFilizola(TGeracao& g);
void GerarUrano(TGeracao& g);    // Urano and Urano (S)
void GerarUranoURF32(TGeracao& g);
void GerarRamuza(TGeracao& g);

} // namespace cargabal

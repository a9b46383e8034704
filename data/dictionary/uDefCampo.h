// One field definition of the table dictionary.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uDefFont.h"

class DefCampo {
public:
    std::int32_t Posicao = 0;           // 1-based place in the applied layout; 0 without layout
    std::string Cabecalho;              // column header, list caption, label
    std::string NomeCampo;              // key in Tabela.ini
    std::string TipoCampo;              // "String", "Integer", "Currency", "DateTime", "Double",
                                        // "Boolean", "Memo", "CheckItem", "Blob", "ImagemAuxiliar"
    std::string ValorInicial;           // initial value as text ("now", "Ativo"); empty when none
    std::int32_t TamanhoCampo = 0;      // display and input width in characters
    std::int32_t TamanhoDado = 0;       // declared size (maximum text length); 0 when none
    std::int32_t TamanhoApresenta = 0;  // column width in the applied layout; 0 without layout
    bool ApresentaGrid = false;
    bool PrimeiraLinhaGrid = true;
    std::string NomeNaClasse;           // record-class property, dataset field and mirror column
    bool CampoVirtual = false;          // comes with the server's records, not a stored column
    std::shared_ptr<DefFont> DFont;     // never empty once Inicia ran

    // 1 on the first line of a list item, else 2.
    std::int32_t LinhaGrid() const { return PrimeiraLinhaGrid ? 1 : 2; }

    // Stores the values; Posicao and TamanhoApresenta become 0, an empty NomeNaClasse takes
    // NomeCampo, an empty font becomes the default font.
    void Inicia(const std::string& cabecalho, const std::string& nomeCampo, const std::string& tipoCampo,
                const std::string& valorInicial, std::int32_t tamanhoCampo, std::int32_t tamanhoDado,
                bool apresentaGrid, bool primeiraLinhaGrid, const std::string& nomeNaClasse, bool campoVirtual,
                std::shared_ptr<DefFont> fonte)
    {
        Posicao = 0;
        TamanhoApresenta = 0;
        Cabecalho = cabecalho;
        NomeCampo = nomeCampo;
        TipoCampo = tipoCampo;
        ValorInicial = valorInicial;
        TamanhoCampo = tamanhoCampo;
        TamanhoDado = tamanhoDado;
        ApresentaGrid = apresentaGrid;
        PrimeiraLinhaGrid = primeiraLinhaGrid;
        NomeNaClasse = nomeNaClasse.empty() ? nomeCampo : nomeNaClasse;
        CampoVirtual = campoVirtual;
        DFont = fonte ? std::move(fonte) : std::make_shared<DefFont>();
    }
};

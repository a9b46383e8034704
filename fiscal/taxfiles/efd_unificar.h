// Joining the EFD-Contribuições files of a head office and its branches into one file: the
// establishments and documents of every file are kept, block M (credits, contributions and
// revenues not subject to them) is consolidated and its totals and the use of credits are
// recomputed, and the unified file is written through the writer component.
//
// The files are read block by block straight into the writer's tree and written as they are
// read: blocks A and C go out in instalments, the other blocks are freed once written, so the
// memory used does not grow with the size of blocks A and C.
#pragma once

#include "efd_importar.h"

#include <functional>
#include <string>
#include <vector>

// What the 0000 line of a file says about it.
struct TCabecalhoSpedPC {
    std::string Arquivo;
    std::string CNPJ;
    std::string NOME;
    TDateTime DT_INI = 0;
    TDateTime DT_FIN = 0;
};

class TUnificarSpedContribuicoes {
public:
    TUnificarSpedContribuicoes();

    // Reads the 0000 line of a file (EFscSpedPCImportarErro when there is none or it cannot be
    // read).
    static TCabecalhoSpedPC LerCabecalho(const std::string& arquivo);

    // The head office's file. Refused once branches are loaded (LimparDados first).
    const TCabecalhoSpedPC& CarregarMatriz(const std::string& arquivo);
    // One branch's file, after the head office's. Refused, with a message naming the file: a
    // file already loaded, an establishment already loaded (same CNPJ), another company
    // (CNPJ root differs from the head office's) or another period.
    const TCabecalhoSpedPC& CarregarFilial(const std::string& arquivo);
    void LimparDados();

    const std::string& ArquivoMatriz() const { return matriz_.Arquivo; }
    const TCabecalhoSpedPC& Matriz() const { return matriz_; }
    const std::vector<TCabecalhoSpedPC>& Filiais() const { return filiais_; }
    std::vector<std::string> ArquivoFilial() const;

    // Builds the unified file at `destino` (full path): the branches in load order, then the
    // head office. On any error nothing is written (a previous file stays untouched) and the
    // working tree is emptied; the exception names the file and line.
    void Gerar(const std::string& destino);

    // Consolidates block M of the working tree after a file was read and adds the M200 and
    // M600 totals of SPEDPisCofinsA (the totals of the files read before).
    void AjustarTotais(const TFscSPEDPisCofins& SPEDPisCofinsA);

    // The working tree and the importer that fills it.
    TFscSPEDPisCofins SPEDPisCofins;
    TFscSpedPCImportar SpedPCImp;
    // Lines of block A or C read before an instalment is written.
    int LinhasPorParcela = 20000;
    // Progress of Gerar: the step and the fraction done (0..1) of the bytes to read.
    std::function<void(const std::string& etapa, double fracao)> OnProgresso;

private:
    TCabecalhoSpedPC matriz_;
    std::vector<TCabecalhoSpedPC> filiais_;
};

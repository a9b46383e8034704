// TDmMinhaEmpresa: the own-company row ("Adm" service, slot 1), its pictures (written one by one
// before the row, slot 2) and the support telephones (slot 4).
#pragma once

#include <string>

#include "classMinhaEmpresa.h"
#include "classTelefoneSuporte.h"
#include "uDMBase.h"

class TDmMinhaEmpresa : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabelaMinhaEmpresa = 10;      // "minhaempresa"
    static constexpr int kTabelaTelefoneSuporte = 171;  // "TelefoneSuporte"

    explicit TDmMinhaEmpresa(QObject* parent = nullptr);

    bool Buscar(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    // POSTs the five pictures ("MinhaEmpresaImagem", stopping at the first refused one), empties
    // the object's picture fields (always), then POSTs the row when every picture was accepted.
    bool Alterar(TClassMinhaEmpresa& MinhaEmpresa);
    bool BuscarTelefoneSuporte(const std::string& Filtro, TProc FuncaoErroBusca = {}, TProc FuncaoSucessoBusca = {});
    bool IncluirTelefoneSuporte(TClassTelefoneSuporte& Telefone);
    bool AlterarTelefoneSuporte(TClassTelefoneSuporte& Telefone);
    bool ExcluirTelefoneSuporte(const std::string& Ref);

    qv::MemTable& Tabela();           // slot 1
    qv::MemTable& TabelaTelefones();  // slot 4
};

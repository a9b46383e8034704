// TfrmRegistroConsulta: the pick list of stored point-of-sale sales (kind "C", model "IT", not
// deleted), paged, query only; "Importar Venda" picks from it.
#pragma once

#include <memory>

#include "uFrmGridPadrao.h"

class TDmRegistroCompleto;

class TfrmRegistroConsulta : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmRegistroConsulta(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::CreateSemLinkDireto);
    ~TfrmRegistroConsulta() override;

    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;

    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
};

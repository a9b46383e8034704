/*
 * Sets up a paged, query-only grid over stored sales: the constructor creates the data module,
 * gives the grid a raw pointer to it, then turns on paging and loads the filters.
 */
#include "uFrmRegistroConsulta.h"

#include "uDmRegistroCompleto.h"
#include "uVendaPDV.h"

TfrmRegistroConsulta::TfrmRegistroConsulta(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("frmRegistroConsulta"));
    ApresentarTitulo(QStringLiteral("Consulta Registro"));
    DmRegistroCompleto = std::make_unique<TDmRegistroCompleto>();
    // No deleting, editing or viewing: a pick list.
    Configurar(DmRegistroCompleto.get(), TDmRegistroCompleto::kTabelaRegistro, 1,
               "Registro/tipo=C&modeloregistro=IT&excluido=false&", "Registro", false, false, false);
    AtivarPaginacao(50);
    btnInicioGrid->setToolTip(QStringLiteral("Ir ao primeiro registro"));
    btnFimGrid->setToolTip(QStringLiteral("Ir ao último registro"));
    CarregarFiltros("Registro", false, false);
}

// Defined here, where TDmRegistroCompleto is a complete type; the header only forward-declares it,
// and unique_ptr needs the full type to delete it.
TfrmRegistroConsulta::~TfrmRegistroConsulta() = default;

std::string TfrmRegistroConsulta::RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo)
{
    return qv::pdv::CampoFiltroConsultaRegistro(filtroServidor, tipo);
}

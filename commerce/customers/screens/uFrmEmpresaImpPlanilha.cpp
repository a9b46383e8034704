/*
 * Moves companies between a spreadsheet and the server by filling in the hooks of
 * TfrmImpPlanilhaBase: the column layout, the tests for which rows count, the sending of a batch
 * and the reading for export. Data access goes through one shared data module, so the table read
 * back after an export belongs to the same module that made the read.
 */
#include "uFrmEmpresaImpPlanilha.h"

#include "text.h"

using C = TConversaoPlanilha;

const TLayoutPlanilha& TfrmEmpresaImpPlanilha::LayoutEmpresas()
{
    // The order matters: counted from 1, Razão Social is column 2 and Departamento, stored as
    // Tipo, is column 21, the two positions AceitaLinhaImportacao tests. Moving or inserting an
    // entry means changing those numbers too.
    static const TLayoutPlanilha layout = {
        {"Classificação", "Classificacao", "Classificacao", C::TextoLimpo},
        {"Razão Social", "RazaoSocial", "RazaoSocial", C::TextoLimpo},
        {"Nome Fantasia", "NomeFantasia", "NomeFantasia", C::TextoLimpo},
        {"CNPJ", "Cnpj", "CNPJ", C::TextoLimpo},
        {"CPF", "Cpf", "CPF", C::TextoLimpo},
        {"Insc Municipal", "InscMunicipal", "InscMunicipal", C::TextoLimpo},
        {"Insc Estadual", "InscEstadual", "InscEstadual", C::TextoLimpo},
        {"Contato", "Contato", "Contato", C::TextoLimpo},
        {"Telefone", "Telefone", "Telefone", C::TextoLimpo},
        {"Endereço", "Endereco", "Endereco", C::TextoLimpo},
        {"Número", "Numero", "Numero", C::TextoLimpo},
        {"Complemento", "Complemento", "Complemento", C::TextoLimpo},
        {"Bairro", "Bairro", "Bairro", C::TextoLimpo},
        {"Cidade", "Cidade", "Cidade", C::TextoLimpo},
        {"Estado", "Estado", "Estado", C::TextoLimpo},
        {"CEP", "Cep", "CEP", C::TextoLimpo},
        {"email", "Email", "email", C::TextoLimpo},
        {"Aniversário", "Aniversario", "Aniversario", C::TextoCru},
        {"OBS", "Obs", "OBS", C::TextoLimpo},
        {"Codigo Sequencial", "CodigoSequencial", "CodigoSequencial", C::TextoLimpo},
        {"Departamento", "Tipo", "Tipo", C::TextoLimpo},
        {"Codigo Vendedor", "Vendedor_Ref", "Vendedor_Ref", C::TextoLimpo},
        {"Tipo Documento", "TipoDocumentoPadrao", "TipoDocumentoPadrao", C::TextoCru},
        {"Faturamento", "PrazoVencimentoPadrao", "PrazoVencimentoPadrao", C::TextoCru},
        {"Descrição Tabela Preço", "TabelaPrecoDesc", "TabelaPrecoDesc", C::TextoCru},
        {"Descrição Rota", "Rota", "Rota", C::TextoCru},
    };
    return layout;
}

TDmEmpresa& DmEmpresaCompartilhado()
{
    // Created on the first call and never deleted, so it does not depend on any screen's lifetime
    // or on the order of destruction at exit.
    static TDmEmpresa* dm = new TDmEmpresa();
    return *dm;
}

TfrmEmpresaImpPlanilha::TfrmEmpresaImpPlanilha(QWidget* owner)
    : TfrmImpPlanilhaBase(owner, QStringLiteral("Importar Planilha de Empresas"))
{
    setObjectName(QStringLiteral("TfrmEmpresaImpPlanilha"));
}

TfrmEmpresaImpPlanilha::~TfrmEmpresaImpPlanilha() = default;

bool TfrmEmpresaImpPlanilha::AceitaLinhaImportacao(const qv::Sheet& Folha, std::int32_t Linha) const
{
    // One of the two cells is enough: a row with just a Departamento is taken, a row with just a
    // CNPJ is skipped.
    return !qv::trim(Folha.rawText(Linha, 2)).empty() || !qv::trim(Folha.rawText(Linha, 21)).empty();
}

std::int32_t TfrmEmpresaImpPlanilha::EnviarLote(const qv::Sheet& Folha, const std::vector<std::int32_t>& Linhas)
{
    TClassImportaTabelaCompletoE lote;
    // Fills the batch's own list in place; the batch lives until the import call has returned.
    PreencherLote(*lote.ListaClassImportaTabela, Folha, Linhas);
    return DmEmpresaCompartilhado().ImportarPlanilha(lote);
}

void TfrmEmpresaImpPlanilha::LerExportacao(TProc Erro, TProc Sucesso)
{
    DmEmpresaCompartilhado().ExportarPlanilha(std::move(Erro), std::move(Sucesso));
}

// Meant for use after LerExportacao has succeeded, as it asks the same shared module for its
// table.
qv::MemTable* TfrmEmpresaImpPlanilha::TabelaExportacao() { return DmEmpresaCompartilhado().RTabela(5, 0, true); }

bool TfrmEmpresaImpPlanilha::AceitaLinhaExportacao(qv::MemTable& Linha) const
{
    auto preenchido = [&](const char* campo) {
        // The index is tested first, so a column the table lacks counts as blank and is never
        // asked for by name.
        return Linha.fieldIndex(campo) >= 0 && !qv::trim(Linha.field(campo).asString()).empty();
    };
    return preenchido("RazaoSocial") || preenchido("Tipo");
}

void AbrirEmpresaImpPlanilha(QWidget* dono)
{
    // Lives on the stack, which works because Open returns after the screen has closed.
    TfrmEmpresaImpPlanilha tela(dono);
    tela.setWindowFlag(Qt::Window);
    tela.Open();
}

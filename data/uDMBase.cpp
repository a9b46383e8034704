/*
 * Builds a data module's in-memory tables and hands them out by slot number. The constructor marks
 * which slots still wait for columns; RTabela shapes such a slot on first use and, once mirrored
 * tables are registered, can answer with a registered dataset instead. Record copying works on
 * whatever tables the caller passes and leaves the posting to it.
 */
#include "uDMBase.h"
#include "text.h"

#include <stdexcept>

#include "uConfigG.h"
#include "uDefinirCampoMemTable.h"
#include "uExibirMensagem.h"

namespace {

void campoReferencia(qv::MemTable& t)
{
    t.addField("referencia", qv::FieldType::Integer, 0, "Referência");
}

} // namespace

TDmBase::TDmBase(const std::string& servico, QObject* parent) : QObject(parent), Servico(servico)
{
    if (qv::trim(Servico).empty()) Servico = "Adm";
    // Slot 0 is left out because memFiltro gets its fixed columns below, so RTabela never reshapes
    // it.
    for (std::int32_t s : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 999, 900}) semCampos_[s] = true;

    // Search definitions of the list screens.
    campoReferencia(memFiltro);
    memFiltro.addField("tabela", qv::FieldType::Text, 50);
    memFiltro.addField("descricao", qv::FieldType::Text, 100);
    memFiltro.addField("tipo", qv::FieldType::Text, 20);
    memFiltro.addField("filtroServidor", qv::FieldType::Text, 200);
    memFiltro.addField("texto1", qv::FieldType::Text, 10);
    memFiltro.addField("texto2", qv::FieldType::Text, 10);
    memFiltro.addField("filtro1", qv::FieldType::Text, 10);
    memFiltro.addField("filtro2", qv::FieldType::Text, 10);
    memFiltro.addField("numeroFiltro", qv::FieldType::Integer);
    memFiltro.addField("funcao", qv::FieldType::Text, 50);
    memFiltro.addField("campoTabela", qv::FieldType::Text, 30);
    memFiltro.addField("funcaoOpcoes", qv::FieldType::Text, 50);
    memFiltro.addField("padraoFiltro", qv::FieldType::Text, 50);

    // Suggested values of a filter field.
    campoReferencia(memOpcaoFiltro);
    memOpcaoFiltro.addField("Opcao", qv::FieldType::Text, 50);
    memOpcaoFiltro.setSortFields("referencia");
}

TDmBase::~TDmBase() = default;

qv::MemTable* TDmBase::slot(std::int32_t s)
{
    switch (s) {
    case 0: return &memFiltro;
    case 1: return &memTable01;
    case 2: return &memTable02;
    case 3: return &memTable03;
    case 4: return &memTable04;
    case 5: return &memTable05;
    case 6: return &memTable06;
    case 7: return &memTable07;
    case 8: return &memTable08;
    case 9: return &memTable09;
    case 10: return &memTable10;
    case 11: return &memTable11;
    case 900: return &memAux;
    case 999: return &memTableX;
    default: return nullptr;
    }
}

// A slot that was never marked, such as 0 or an unknown number, answers false.
bool TDmBase::SlotSemCampos(std::int32_t dmTabela) const
{
    auto it = semCampos_.find(dmTabela);
    return it != semCampos_.end() && it->second;
}

qv::MemTable* TDmBase::RTabela(std::int32_t dmTabela, std::int32_t defDBTabela, bool dbRemoto)
{
    qv::MemTable* resultado = slot(dmTabela);
    auto flag = semCampos_.find(dmTabela);
    if (resultado && flag != semCampos_.end() && flag->second) {
        resultado->setSortFields("");
        DefinirCampoMemTable(defDBTabela, dmTabela, "", *resultado);
        // With table id 0 the flag stays set, so a later call for the same slot with a real id
        // still shapes it.
        if (defDBTabela > 0) flag->second = false;
    }
    if (IsTabelaLocal && !dbRemoto) {
        // Every matching entry is visited and opened; the last one answers.
        for (auto& entrada : tabelasLocais_) {
            // An entry is skipped only when both numbers differ. Asked for slot 3 and table 57, an
            // entry for table 57 in slot 5 matches, and so does one for table 60 in slot 3. With
            // no match the slot's own table is returned.
            if (entrada->DefDBTabela != defDBTabela && entrada->DmTabela != dmTabela) continue;
            resultado = entrada->Tabela.get();
            // The columns are made once per entry, before its first opening here.
            if (entrada->IsDefinirTabela) {
                DefinirCampoMemTable(entrada->DefDBTabela, entrada->DmTabela, "L", *entrada->Tabela);
                entrada->IsDefinirTabela = false;
            }
            entrada->Abrir();
        }
    }
    return resultado;
}

bool TDmBase::DefinirCampoMemTable(std::int32_t defDBTabela, std::int32_t /*dmTabela*/,
                                   const std::string& /*sufixo*/, qv::MemTable& tabela)
{
    std::vector<std::string> mensagens;
    // The leading :: picks the free function; without it the name would find this class's own
    // method.
    bool ok = ::DefinirCampoMemTable(defDBTabela, tabela, mensagens);
    for (const auto& m : mensagens) TExibirMensagem::Exibir(this, m);
    return ok;
}

bool TDmBase::CopiaRegistro(qv::MemTable& origem, qv::MemTable& destino)
{
    try {
        // A destination already being edited or inserted keeps its state and the values set so
        // far; otherwise it must be open before edit.
        if (destino.state() != qv::MemTable::State::Edit && destino.state() != qv::MemTable::State::Insert) {
            if (!destino.active()) destino.open();
            destino.edit();
        }
        for (int i = 0; i < origem.fieldCount(); ++i) {
            const std::string& nome = origem.fieldDef(i).name;
            // Compared in upper case, so any ASCII letter case of the name is skipped and the
            // destination keeps its own key.
            if (qv::toUpperAscii(nome) == "REFERENCIA") continue;
            int j = destino.fieldIndex(nome);
            // Columns the destination lacks are passed over, so the two tables may differ in
            // structure.
            if (j < 0) continue;
            destino.setValue(j, origem.value(i));
        }
        return true;
    } catch (const std::exception&) {
        // Nothing is rolled back: columns copied before the error stay set in the destination's
        // pending row.
        TExibirMensagem::Exibir(this, "Erro Atualizando Registro para edição em uDMBase CopiaRegistro");
        return false;
    }
}

std::int32_t TDmBase::RetornarReferenciaLocal()
{
    TConfigG* config = GetConfig();
    if (!config) throw std::logic_error("RetornarReferenciaLocal: sem configuração de sessão");
    // The counter is raised first: from 7 it stores and returns 8.
    return ++config->ReferenciaLocal;
}

void TDmBase::RegistrarTabelaLocal(std::unique_ptr<TTabelaLocal> tabela)
{
    tabelasLocais_.push_back(std::move(tabela));
    // RTabela consults the registered entries only while this flag is on.
    IsTabelaLocal = true;
}

// TFrmFechamentoCartao ("Fechamento de Cartão"): the open card installments of one closing group,
// optionally limited to an issue or a due-date range; the user ticks the ones the card operator
// paid, sees their gross value, card fee and net value, and has the server execute them.
#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <functional>
#include <memory>

#include "uComponentes.h"
#include "uDmFechamentoCartao.h"
#include "uFrmPadrao.h"
#include "uMemTableModel.h"

// The closing-group search of the card closing's search button: the chosen group's reference
// and name, or nothing. The closing-group screen comes with the counter sale; until it installs
// its search, the default says so and the code is typed instead.
class ISeletorGrupoFechamento {
public:
    virtual ~ISeletorGrupoFechamento() = default;
    virtual bool Selecionar(QWidget* dono, const std::string& digitado, std::int32_t& referencia, std::string& descricao) = 0;
};
void DefinirSeletorGrupoFechamento(std::shared_ptr<ISeletorGrupoFechamento> seletor);
// The installed search (the default says it is not available).
ISeletorGrupoFechamento& SeletorGrupoFechamento();

class TFrmFechamentoCartao : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmFechamentoCartao(QWidget* owner = nullptr);

    TDmFechamentoCartao* DmFechamentoCartao;
    TMemTableModel* Modelo;

    QLineEdit *edtGrupoFechamento_Ref, *edtGrupoFechamento_Desc;
    TBotaoComando btnEditGrupoFechamento_Ref, btnBuscarRegistros, btnDesmarcar, btnExecutarRegistros;
    QComboBox* cbxTipoFiltro;
    QDateEdit *edtDataInicial, *edtDataFinal;
    QLabel* lblA;
    QTableView* grdRegistrosCartao;
    QLabel *lblValorTotal, *lblValorTaxa, *lblValorReceber;

    void btnEditGrupoFechamento_RefClick();
    void edtGrupoFechamento_RefExit();
    void cbxTipoFiltroChange();
    void btnBuscarRegistrosClick();
    void btnDesmarcarClick();
    void btnExecutarRegistrosClick();
    void GridDblClick(int linha);

    fechamento_cartao::TTotais Totais;

private:
    void recalcular();
    void atualizarBotoes();
    void esvaziar();
    void habilitar(bool sim);
};

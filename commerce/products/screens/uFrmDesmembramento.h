// TfrmDesmembramento ("Cadastro de Desmembramento"): break-downs of a main product into
// components, each with its share in percent; the shares must add up to 100 to be saved.
#pragma once

#include <memory>

#include "uDmDesmembramento.h"
#include "uFrmCadastroProducao.h"

class TfrmDesmembramento : public TfrmCadastroProducao {
    Q_OBJECT
public:
    explicit TfrmDesmembramento(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmDesmembramento() override;

    std::unique_ptr<TDmDesmembramento> DmDesmembramento;
    std::unique_ptr<TDmDesmembramentoItem> DmDesmembramentoItem;
    QLabel* lblTotal;   // "% Total distribuído:"

    qv::MemTable* Itens() override { return &DmDesmembramentoItem->Tabela(); }
    // The items' shares added exactly (percent).
    Currency TotalPercentual();

protected:
    std::string ValidarGravacao() override;
    bool ExcluirRegistro() override;
    void LerItens(std::int64_t Cabeca) override;
    bool ExcluirItemServidor(std::int64_t Item) override;
    bool Gravar(bool inclusao) override;
    void ItensAlterados() override;
};

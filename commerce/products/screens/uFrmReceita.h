// TfrmReceita ("Cadastro de Receita"): recipes of a made product from ingredient products, each
// with its quantity per recipe, and the recipe's yield.
#pragma once

#include <memory>

#include "uDmDesmembramento.h"
#include "uFrmCadastroProducao.h"

class TfrmReceita : public TfrmCadastroProducao {
    Q_OBJECT
public:
    explicit TfrmReceita(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmReceita() override;

    std::unique_ptr<TDmReceita> DmReceita;
    std::unique_ptr<TDmReceitaItem> DmReceitaItem;
    QLineEdit *edtRendimento, *edtObs;

    qv::MemTable* Itens() override { return &DmReceitaItem->Tabela(); }

protected:
    std::string ValidarGravacao() override;
    // The items first, each stored one deleted on the server; the recipe only when all went.
    bool ExcluirRegistro() override;
    void LerItens(std::int64_t Cabeca) override;
    bool ExcluirItemServidor(std::int64_t Item) override;
    bool Gravar(bool inclusao) override;
    void ProdutoCabecaEncontrado(const nlohmann::json& produto) override;
};

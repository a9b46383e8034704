// TfrmCadastrarComanda ("Cadastrar Comanda", header "Incluir Produtos Comanda"): the quick entry of
// a comanda's items. Three tabs without headers: the comanda number, the lines typed so far with
// the code, description and quantity inputs, and the embedded product look-up. "Gravar" sends
// the lines not stored yet; a save that failed half way and is tried again sends only the rest.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <memory>
#include <string>

#include "uComponentes.h"
#include "uDmComanda.h"
#include "uFrmPadrao.h"

class TfrmRegistroProdutoConsulta;

class TfrmCadastrarComanda : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastrarComanda(QWidget* owner = nullptr);
    ~TfrmCadastrarComanda() override;

    std::unique_ptr<TDmComanda> DmComanda;
    QStackedWidget* tbcComanda;   // the three tabs, headers hidden
    QWidget *tabNumero, *tabProdutos, *tabConsulta;
    QLineEdit* edtNumero_Comanda;
    QLabel* lblComanda;           // the products tab's header: the comanda number
    QLineEdit *edtProduto_Refx, *edtDescricao_Itemx, *edtQuantidadex;
    QTableView* lgdItens;
    TBotaoComando btnGravar, btnCancelar, lblbtnProdExcluir;
    TfrmRegistroProdutoConsulta* frmConsulta;
    std::string VendaProduto;     // the found product's price, as text

    // The working set: the lines typed (dictionary table 58).
    qv::MemTable& Itens() { return *FItens; }

    void AtualizarDados() override;
    void edtNumero_ComandaEnter();
    // "+" opens the look-up; Enter moves to the quantity.
    void edtProduto_RefxKeyUp(int key);
    void edtProduto_RefxExit();
    void edtQuantidadexExit();
    void lblbtnProdExcluirClick();
    void btnGravarClick();
    // Sends the lines not stored yet; false at the first failure (the lines stay, the stored
    // ones marked with their key).
    bool GravarItens();
    // Back to an empty comanda number.
    void btnCancelarClick();
    // The look-up's answer: Item 0 hands its current product back, -1 returns without one.
    void AdicionarProduto(int Item, bool ForcarConsultaReferencia);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void limparEntrada();
    void adicionarLinha();
    void consultaTecla(int key);

    std::unique_ptr<qv::MemTable> FItens;
    bool FGravando = false;
    bool FConsultaCarregada = false;
};

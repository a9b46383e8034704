// TfrmProdutoPromocao ("Cadastro de Promoção"): gives a list of products one promotion (name,
// start and end) and a promotion price each, proposes prices from a discount, adds whole
// departments, and stores one promotion per line. TfrmProdutoPromocaoHistorico ("Histórico de
// Promoção"): the stored promotions, read-only.
#pragma once

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTimeEdit>
#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "uDmProdutoPromocao.h"
#include "uFrmGridPadrao.h"
#include "uFrmPadrao.h"

class TfrmProdutoPromocaoHistorico;

class TfrmProdutoPromocao : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmProdutoPromocao(QWidget* owner = nullptr);
    ~TfrmProdutoPromocao() override;

    // The department descriptions offered for "Adicionar Produtos Multiplos" (the default reads the
    // departments from the server; tests replace it).
    static std::function<std::vector<std::string>()> FonteDepartamentos;

    std::unique_ptr<TDmProdutoPromocao> DmProdutoPromocao;
    QLineEdit *edtDescricaoX, *edtPercentualDesconto;
    QDateEdit *edtDataInicio, *edtDataFim;
    QTimeEdit *edtHoraInicio, *edtHoraFim;
    QComboBox* edtDepartamento;
    QLineEdit *edtProduto_Ref, *edtProduto_Desc, *edtVenda_Ant, *edtVenda;
    QTableView* lvwLinhas;
    QFrame* rtgDepartamento;
    TBotaoComando btnGravar, btnExcluirProduto, btnAdicionarMultiplos, btnFecharDepartamento, btnAdicionarDepartamento,
        btnHistorico;
    bool AtualizarTabela = false;

    qv::MemTable& Linhas() { return *FLinhas; }

    // Start date today 00:00:00, end tomorrow 23:59:00, no name, no discount, no department.
    void Zerar();
    // Shows the screen modally with an empty list of lines; true when the save succeeded.
    bool Abrir();
    // The current line takes the product (a product already listed is continued on its line).
    void DefinirProdutoLinha(const nlohmann::json& produto);
    void edtProduto_RefExit();
    void edtVendaExit();
    void AdicionarLinhaProduto();
    void edtPercentualDescontoExit();
    void btnExcluirProdutoClick();
    void AdicionarProdutosDepartamento(const std::string& departamento);
    // Saves the lines not stored yet; false at the first failure (the stored ones are kept and
    // not sent again by the next save).
    bool GravarLinhas();
    void btnGravarClick();
    void btnHistoricoClick();
    // The typed price written into the current row; false after its refusal (no amount typed).
    bool gravarLinha();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Currency desconto() const;
    void mostrarLinha();
    // Whether the input holds an amount; else it is refused, naming it, and focused.
    bool ValorLegivel(QLineEdit* e, const char* nome);
    bool localizarProduto(std::int64_t ref);

    std::unique_ptr<qv::MemTable> FLinhas;
    bool FGravando = false;
    TfrmProdutoPromocaoHistorico* frmHistorico = nullptr;
};

class TfrmProdutoPromocaoHistorico : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmProdutoPromocaoHistorico(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::CreateConsulta);
    ~TfrmProdutoPromocaoHistorico() override;
    std::unique_ptr<TDmProdutoPromocao> DmProdutoPromocao;
};

// TfrmBancoMovimento ("Movimento Bancos / Caixa - <account>"): the movements of one bank or cash
// account, opened modally by the account screen (CreateBanco). A movement that came from a
// commercial record keeps its date, value, document and direction; ticked movements of the page
// are summed (credit, debit, balance); movements are reconciled, transferred or compensated to
// another account (the source locked while the panel is open), and deleting a linked movement
// undoes the transfer or compensation in both accounts.
#pragma once

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

#include <memory>

#include "uDmBanco.h"
#include "uDmBancoMovimento.h"
#include "uFrmGridPadrao.h"
#include "uMovimentoBancario.h"

class TfrmBancoMovimento : public TfrmGridPadrao {
    Q_OBJECT
public:
    // The account whose movements are shown is fixed at creation.
    // What the balance shows when the account's balance cannot be read.
    static constexpr const char* kSaldoIndisponivel = "Saldo indisponível";
    static TfrmBancoMovimento* CreateBanco(QWidget* owner, const std::string& NomeBanco, std::int32_t BancoRef);
    TfrmBancoMovimento(QWidget* owner, const std::string& NomeBanco, std::int32_t BancoRef);

    std::int32_t FBancoRef;
    std::string FNomeBanco;
    TDmBancoMovimento* DmBancoMovimento;
    TDmBancoMovimento* DmBancoMovimentoConsulta;
    TDmBanco* DmBanco;
    bool isBloquearCamposX = false;
    std::vector<std::string> ListaRegistrosSelecionados;
    TSomaSelecao Soma;

    QComboBox* cbxCredito_Debito;
    QDateEdit* edtDataMovimento;
    QLineEdit *edtDescricao, *edtValor, *edtDocumento;
    QLabel *lblTotalSaldoValor, *lblTotalCheckitemCreditoValor, *lblTotalCheckItemDebitoValor, *lblTotalCheckItemSaldoValor,
        *lblAlerta;
    TBotaoComando btnAtualizar, btnConferir, btnTransferir, btnCompensar, btnTransferirOK, btnTransferirCancela;
    QFrame* rtgTransferir;
    QLabel* lblTituloTransferir;
    QLineEdit *edtTransferirBanco_Ref, *edtTransferirDescricao_Banco;

    void AtualizarSaldo();
    void SomarCheckItem(char sinal, const std::string& direcao, Currency valor);
    void lblbtnAtualizarClick();
    void lblbtnConferirClick();
    void lblbtnTransferirClick() { iniciarTransferencia(true); }
    void lblbtnCompensarClick() { iniciarTransferencia(false); }
    void lblbtnTransferirOKClick();
    void lblbtnTransferirCancelaClick();
    void edtTransferirBanco_RefExit();

protected:
    void ConfigurarCamposVisualizacao(bool habilitar) override;
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& chave, const std::string& tipo) override;
    std::string ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    // A typed value that is not a pt-BR number is refused, never read as zero.
    std::string ValidarGravacao() override;
    void AoPintarItemSelecionado(TListViewPadrao* lista, QListWidgetItem* item, const std::string& nome) override;
    void AoSelecionarItem(TListViewPadrao* lista, QListWidgetItem* item, const std::string& nome) override;

private:
    void iniciarTransferencia(bool transferir);
    void reconstruirSelecao();
    void mostrarSomas();
    bool linhaAtual(TClassBancoMovimento& m);
    std::int32_t refBloqueada_ = 0;
};

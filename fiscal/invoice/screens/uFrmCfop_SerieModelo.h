// TfrmCfop_SerieModelo ("Série / Modelo / Número", "Cadastro Série / Modelo / Número Nota
// Fiscal"): the company's invoice series with their current numbers. A number is never lowered
// while editing; an issuer with a CPF issues NF-e only in series 920 to 959; an NFC-e series
// (model 65) may be bound to this computer by an administrator ("Autorizar computador").
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <cstdint>
#include <memory>
#include <string>

#include "uDmCfop.h"
#include "uFrmGridPadrao.h"

class TfrmCfop_SerieModelo : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmCfop_SerieModelo(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmCfop_SerieModelo() override;

    std::unique_ptr<TDmCfopSMN> DmCfopSMN;
    std::int32_t NumeroSequencialAnterior = 0;
    bool FAtualizandoSelecao = false;
    bool FTelaInicializada = false;
    std::int32_t FReferenciaSelecionada = 0;

    QLineEdit *edtDescricao, *edtSerie, *edtSubSerie, *edtModelo, *edtNumeracao_Nf, *edtComputadorAutorizado;
    QLineEdit* edtSenhaAdministrador;
    QComboBox* cbxStatus;
    TLabelClicavel* lblbtnAutorizarComputador;

    // The list item `item` becomes the current row and its bound computer is shown.
    void SelecionarItem(QListWidgetItem* item);
    void SincronizarSelecao();
    void ExibirComputadorAutorizado();
    // Binds the current series (model 65) to this computer, after the administrator's password.
    void btnAutorizarComputadorClick();
    // "Alterar" edits the series selected in the list.
    void btnAlterarClick(QObject* Sender) override
    {
        SincronizarSelecao();
        TfrmGridPadrao::btnAlterarClick(Sender);
    }

protected:
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    void AoSelecionarItem(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& nome) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string ValidarGravacao() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override
    {
        return tipo == "DateTime" ? "dataCadastro" : campo;
    }

private:
    std::int32_t ReferenciaDoItem(QListWidgetItem* item) const;
    void MontarCfopSMN(TClassCfopSMN& s);
};

// The series check of an issuer: a number below the one the record had, or an NF-e series outside
// 920..959 for an issuer with a CPF (11 digits). Answers the message, empty when valid.
std::string ValidarSerieEmissor(const std::string& CnpjCpf, const std::string& Serie, const std::string& Modelo,
                                std::int64_t Numero, std::int64_t NumeroAnterior);

// A tax-file request screen that also edits the company's identification and its accountant in
// the own-company record (the SPED Fiscal and EFD-Contribuições requests): the record is read when
// the screen is created, its inputs bound by name, and saved before each generation. The
// accountant's postal code and city follow the own-company screen's rules.
#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

#include "uEnderecoCep.h"
#include "uFrmGerarArquivoServidor.h"

class TDmMinhaEmpresa;
class TDmApiExterna;

class TfrmGerarArquivoEmpresa : public TfrmGerarArquivoServidor {
    Q_OBJECT
public:
    TfrmGerarArquivoEmpresa(QWidget* owner, TTextosGeracao textos);

    // The accountant's postal code: with `Consultar`, its address is looked up and filled in.
    void TratarCep(const std::string& Cep, bool Consultar);
    // The accountant's city checked (Mostrar off) or picked (Mostrar on); an error text or empty.
    std::string CarregarMunicipio(bool Mostrar);
    void edtContador_CEPExit();
    void SearchEditButton1Click();
    bool EmpresaCarregada() const { return carregada_; }

    QLineEdit *edtCnpjCpf, *edtRazaoSocial, *edtInscEstadual;
    QLineEdit *edtContador_Cnpj, *edtContador_Nome, *edtContador_CEP, *edtContador_Logradouro, *edtContador_Numero,
        *edtContador_Complemento, *edtContador_Bairro, *edtContador_Cidade, *edtContador_Telefone, *edtContador_Email,
        *edtContador_Cpf, *edtContador_Crc, *edtContador_Fax;
    QComboBox* cbxContador_Uf;
    TDmMinhaEmpresa* DmMinhaEmpresa = nullptr;
    TDmApiExterna* DmApiExterna = nullptr;

protected:
    // The two groups, "Dados da Empresa" and "Dados do Contador".
    QWidget* CriarGruposEmpresa(QWidget* pai);
    // Starts the asynchronous read of the record; AoCarregarEmpresa runs when it arrives.
    void BuscarEmpresa();
    // After the record arrived and was bound: the screen's own settings.
    virtual void CarregarConfiguracoes() = 0;
    // Saves the record (city checked first); false after its message. The settings are the
    // caller's to store whatever this answers.
    bool GravarEmpresa();
    // A field of the own-company record as read.
    std::string campo(const char* nome) const;

private:
    TEnderecoTela endereco();
    void AoCarregarEmpresa();
    void gravarCampo(const char* nome, const std::string& valor);
    bool carregada_ = false;
};

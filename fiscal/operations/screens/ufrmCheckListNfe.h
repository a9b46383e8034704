// TfrmCheckListNfe ("Check List Nfe"): tells which link of the issuing chain is broken — the
// machine's internet access, the company's certificate on the server, the tax authority's NF-e
// service and the company's registration there — running the four checks in that order and
// listing what each found (green lines passed, red lines starting with "*" failed; long server
// answers cut into lines of 65 characters and shown as plain text).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDmRegistroFiscal;

class TfrmCheckListNfe : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCheckListNfe(QWidget* parent = nullptr);
    ~TfrmCheckListNfe() override;

    void Open();
    void Limpar();
    void CornerButton1Click();
    void AdicionaLog(const std::string& Procedimento, const std::string& Resultado);
    // The text cut into lines: a buffer that reaches 65 characters and is not blank becomes a
    // line; a blank one is not cut and keeps growing to the end; a non-blank rest is the last line.
    static std::vector<std::string> AjustarLinhasMemo(const std::string& Texto);

    bool VerificarConexaoInternet();
    bool VerificarCertificado();
    bool VerificarConexaoSEFAZ();
    bool VerificarCadastro();

    QPushButton* CornerButton1;   // "Iniciar Verificação"
    QPushButton* CornerButton2;   // "Fechar"
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QTreeWidget* ListView1;
    QLabel* Label7;

    static constexpr unsigned kAzul = 0xFF0000FF, kVerde = 0xFF008000, kVermelho = 0xFFFF0000;
    static unsigned CorTexto(const QLabel* l);

    // The address the internet check asks ("http"/"https" with a host): the setting "NFE" /
    // "EnderecoInternet" of this user's Configuracao.ini, "https://www.nfe.fazenda.gov.br/" when
    // blank; DefinirEnderecoInternet puts another in its place (empty: the setting again). And its
    // time limit.
    static void DefinirEnderecoInternet(const std::string& endereco);
    static std::string EnderecoInternet();
    static void DefinirTempoLimiteInternet(std::chrono::milliseconds tempo);
    // How the form is shown modally (tests replace it; the default runs exec()).
    static std::function<void(TfrmCheckListNfe&)>& Mostrar();

private:
    void pintar(QLabel* l, unsigned cor);
    void bloquear(bool sim);
    void falhaServidor(QLabel* item, const std::string& resumo, const std::string& resposta);
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
};

// Registers "Check List NFe" on the invoice list.
void RegistrarCheckListNfe();

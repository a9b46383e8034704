// TFrmCartaCorrecao ("Carta de Correção"): the correction letters of one authorised NF-e. The
// list shows the stored letters (each read-only with its status) and "Nova Correção...", which
// composes a new letter from the ten correction kinds. A new letter is stored with its items,
// then sent by the server; what follows (the print question) is decided by the status read back.
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "datetime.h"
#include "uFrmPadrao.h"

class TDmCartaCorrecao;
class TDmCartaCorrecao_Item;
class TDmRegistroFiscal;

class TFrmCartaCorrecao : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmCartaCorrecao(QWidget* owner = nullptr);
    ~TFrmCartaCorrecao() override;

    static constexpr int kLimiteTexto = 1000;
    // The ten correction kinds, in the order of their boxes (Item 1 to 10).
    static const std::array<const char*, 10>& Especificacoes();

    std::unique_ptr<TDmCartaCorrecao> DmCartaCorrecao;
    std::unique_ptr<TDmCartaCorrecao_Item> DmCartaCorrecao_Item;
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
    std::int32_t NotaFiscal_Ref = 0;
    std::string TextoCorrecao;
    std::int32_t SeqEvento = 1;
    // The local clock (tests set it): the date of a new letter.
    std::function<TDateTime()> Agora = [] { return qv::now(); };

    QLabel *lblNF, *lblCliente, *lblEmissao, *lblStatus, *lblReferencia;
    QListWidget* ListBox1;
    QFrame* rtgDados;
    std::array<QCheckBox*, 10> CheckBox{};
    std::array<QLineEdit*, 10> Edit{};
    TBotaoComando btnFechar, btnGravar;

    void ConfigurarCamposVisualizacao(bool) override {}
    void VincularCampos() override {}

    void Open(const std::string& NF, const std::string& Razao_Social, std::int32_t Ref, const std::string& Emissao);
    // What Open does before showing the screen.
    void Carregar(const std::string& NF, const std::string& Razao_Social, std::int32_t Ref, const std::string& Emissao);

    void xxbtnGravarClick();
    void xxbtnCancelarClick();
    void CheckBox1Change() { HabilitarCampos(); }
    void ListBox1Click();
    void AtualizaAutorizado();

private:
    void HabilitarCampos();
    void LimparTela();
    void CarregarCarta(std::int32_t ref);
    void BuscarItens();
    bool ValidarTamanhoCorrecao();
    bool GravarCarta();
    bool IncluirCarta();
    bool GravarItens(std::int32_t ref);
    bool EnviarCarta(std::int32_t ref);
    bool ImprimirCarta(std::int32_t ref);
    void recalcularSequencia();
    void perguntarImpressao(std::int32_t ref);
    std::int32_t referenciaMostrada() const;
    QWidget* FDialogo = nullptr;
};

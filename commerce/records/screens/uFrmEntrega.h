// TfrmEntrega ("Controle de Entrega"): partial deliveries of one sale record's goods. "Produtos a
// Entregar" lists each item with its sold and delivered quantities and takes what is delivered
// now; "Entregas Realizadas" lists the delivered items, which can be deleted.
#pragma once

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uFrmPadrao.h"

class QLabel;
class QFrame;
class TDmEntregaCompleto;
class TDmRegistroCompleto;
class TLabelClicavel;
class TEmissaoRelatorioServidor;

class TfrmEntrega : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmEntrega(QWidget* owner = nullptr);
    ~TfrmEntrega() override;

    // One line of "Produtos a Entregar": the record item's quantities as read (never read back
    // from the labels).
    struct TLinhaEntregar {
        std::int32_t Referencia = 0, Produto_Ref = 0;
        std::string Produto_Desc, Unidade;
        double Vendida = 0, Entregue = 0;
        QFrame* Frame = nullptr;
        QLineEdit* edtQuantEntregar = nullptr;
        QLabel* lblMensagem = nullptr;
        double Pendente() const { return Vendida - Entregue; }
    };
    struct TLinhaEntregue {
        std::int32_t Referencia = 0;
        QCheckBox* Check = nullptr;
    };

    std::int32_t FRegistroRef = 0;
    std::vector<TLinhaEntregar> ListaEntregarFrame;
    std::vector<TLinhaEntregue> ListaEntregueFrame;
    std::unique_ptr<TDmRegistroCompleto> DmRegistro;
    std::unique_ptr<TDmEntregaCompleto> DmEntrega;

    QTabWidget* tbcEntrega;
    QDateEdit* edtDataEntrega;
    QLineEdit *edtDescricao, *edtObs;
    QListWidget *lstEntregar, *lstEntregue;
    TLabelClicavel *lblbtnEntregar, *lblRetornar, *lblbtnApagarEntrega, *lblEntregasRealizadasRetornar;
    QCheckBox* chkImprimir;   // "Imprimir Entrega ao gravar"
    TEmissaoRelatorioServidor* Impressao = nullptr;

    // Loads the record's lines; false (nothing shown) for a reference of 0 or less.
    bool Carregar(std::int32_t Referencia);
    // Carregar, then shows the screen modally.
    void Abrir(std::int32_t Referencia);
    void CarregarEntregas();
    // Checks the typed quantity of a line: above what is pending it is set to the pending
    // quantity; a negative or unreadable one to 0; false (after the alert) in both cases.
    bool edtQuantEntregarExit(TLinhaEntregar& linha);
    void SelecionarProximo(std::int32_t RefAnterior);
    void lblbtnEntregarClick();
    // A saved delivery printed by the report service (report "Entrega", built-in 114).
    void ImprimirEntrega(const std::string& Chave);
    void lblbtnApagarEntregaClick();
    void lblRetornarClick();

private:
    void limparListas();
    void listaIncompleta(QListWidget* lista, const char* parte, const char* aviso);
    void adicionarEntregar(TLinhaEntregar linha);
    void adicionarEntregue(std::int32_t referencia, const std::string& produto, const std::string& descricao,
                           const std::string& unidade, double quantidade, double data);
};

// qv::pdv::TfrmPrincipal: the point of sale's main window over the shared main-window base. A
// side menu of six entries ("Nova Venda", "Orçamento", "Importar Venda", "Imprimir Comanda",
// "Suporte", "Sair"), no start page; the keys typed anywhere in the window go to the screen the
// last entry opened (the sale screen's F2). Writes "PDV <edition> Atalho" at every start.
//
// "Orçamento" and "Imprimir Comanda" stay hidden until the code that brings their screen or
// prompt registers it (DefinirTelaOrcamento, DefinirImpressaoComanda).
#pragma once

#include <QFrame>
#include <QIcon>
#include <QPropertyAnimation>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

#include "uFrmPrincipalBase.h"

class TfrmPDV;

namespace qv::pdv {

// A screen an entry opens and the handler its keys go to.
struct TTelaEntrada {
    TClasseTela Classe;
    std::function<void(QWidget* tela, QObject* Sender, int Key)> TeclaSolta;
};

class TfrmPrincipal : public TfrmPrincipalBase {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // The quote screen of "Orçamento"; an empty class hides the entry again.
    static void DefinirTelaOrcamento(TTelaEntrada tela);
    // The comanda prompt of "Imprimir Comanda", run over the sale screen; empty hides the entry.
    static void DefinirImpressaoComanda(std::function<void(TfrmPDV&)> imprimir);

    // ---- components ----
    QFrame* pnlMenuPrincipal;
    QWidget* ltbMenuPrincipal;
    std::vector<QIcon> imgListMenuPrincipal;
    QFrame *ListBoxItem1, *lbiMenuVenda, *lbiMenuOrcamento, *lstHeaderMenu, *lbiMenuImportarVenda,
        *lbiMenuImprimirComanda, *istHeaderApoio, *lbiMenuSuporte, *lbiMenuSair;
    QToolButton *btnMenuVenda, *btnMenuOrcamento, *btnMenuImportarVEnda, *btnMenuImprimirComanda, *btnMenuSuporte,
        *btnMenuSair;
    std::vector<QToolButton*> Botoes() const;

    // Where the window's key-up events go (re-pointed by the entries).
    std::function<void(QObject* Sender, int Key)> OnKeyUp;

    // ---- the base window's operations ----
    void CarregarImagensMenu() override;
    void ExpandirMenu() override;
    void RecolherMenu() override;
    void AplicarPermissoesMenu() override;
    void IniciarSincronizacaoLocal() override;
    void FormShow() override;

    // ---- entries (what a click runs, through the one handler wrapper) ----
    void btnMenuVendaClick();
    void btnMenuOrcamentoClick();
    void btnMenuImportarVEndaClick();
    void btnMenuImprimirComandaClick();
    void btnMenuSuporteClick();
    void btnMenuSairClick();
    // The sale screen, when it was created.
    TfrmPDV* TelaVenda() const;

    // The progress of a tracked background update (0 when none); the base's by default.
    std::function<std::int32_t()> AndamentoAtualizacao;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void montarMenu();
    void animarLargura(int largura);
    bool VerificarAtualizacaoEmAndamento();
    void RotearTeclas(const TTelaEntrada& tela);
    void Clique(QToolButton* botao, bool reentrada, const std::function<void()>& corpo);
};

} // namespace qv::pdv

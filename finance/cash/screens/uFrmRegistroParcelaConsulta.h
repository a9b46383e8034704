// TfrmRegistroParcelaConsulta: the counter sale's payment-form chooser. Its list offers the
// payment forms that receive money (active, with an NF-e payment code) as large items; the
// choice goes back to the owner through a callback (true: add the selected form; false: cancel).
// It saves nothing itself. The counter sale moves lytPrincipal into its finishing area.
//
// Each item: data Qt::UserRole = the form's reference ("tag"), Qt::UserRole + 1 = its position
// ("tag text"), tool tip = its TipoControle; its widget is the description label (font 30,
// colour A01631) whose tool tip is the form's tipo_Integracao_Cartao.
#pragma once

#include <QLabel>
#include <QListWidget>

#include <functional>

#include "uDmTipoDocumento.h"
#include "uFrmPadrao.h"

using TProcAdicionaTipoDocumentoVenda = std::function<void(bool Sucesso)>;

class TfrmRegistroParcelaConsulta : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmRegistroParcelaConsulta(QWidget* owner = nullptr);

    TDmTipoDocumento* DmTipoDocumento;
    QListWidget* ltbParcela;
    QLabel *lblTitulo, *lblAdicionarTipoDocumento, *lblCancelarTipoDocumento;

    void RepasseFrmPadrao(QWidget* Funcao) { FfrmPadrao = Funcao; }
    void RepasseFuncaoAdicionaTipoDocumento(TProcAdicionaTipoDocumentoVenda Funcao) { FProcAdicionaTipoDocumentoVenda = std::move(Funcao); }
    // Rebuilds the list, keeping the selection when it still exists.
    void AtualizarDados() override;

    void lblAdicionarTipoDocumentoClick() { responder(true); }
    void lblCancelarTipoDocumentoClick() { responder(false); }

    // The selected item's payment form: reference, TipoControle and description.
    std::int32_t ReferenciaSelecionada() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void responder(bool sucesso);
    QWidget* FfrmPadrao = nullptr;
    TProcAdicionaTipoDocumentoVenda FProcAdicionaTipoDocumentoVenda;
};

// TfrmRegistroParcelaConsulta: the counter sale's payment-form chooser. Its list offers the
// payment forms that receive money (active, with an NF-e payment code) as large items; the
// choice goes back to the owner through a callback (true: add the selected form; false: cancel).
// It saves nothing itself. The counter sale moves lytPrincipal into its finishing area.
//
// Each item: data Qt::UserRole = the form's reference ("tag"), Qt::UserRole + 1 = its position
// ("tag text"), tool tip = its TipoControle; its widget is the description label (font 30,
// colour A01631) whose tool tip is the form's tipo_Integracao_Cartao.
//
// With the local base open the forms come from the local mirror, reloaded at every refresh (the
// back office first brings the server's changes into it and lists them in the server's order of
// rows, the point of sale in the order of its local table); the list also reloads when the mirror
// of the forms is written (the first load of the local tables ending after the list was made)
// and when its area is shown empty.
#pragma once

#include <QLabel>
#include <QListWidget>

#include <functional>
#include <memory>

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
    // Said when the payment forms of the local base cannot be read.
    static constexpr const char* kMsgFormasIlegiveis = "Alerta#Não foi possível ler as formas de pagamento da base local: <S1>.";

    void lblAdicionarTipoDocumentoClick() { responder(true); }
    void lblCancelarTipoDocumentoClick() { responder(false); }

    // The selected item's payment form: reference, TipoControle and description.
    std::int32_t ReferenciaSelecionada() const;
    // The rows the list was made of (the mirror's or the server read's), for the details of
    // the selected form.
    qv::MemTable& TabelaFormas();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void responder(bool sucesso);
    // The mirror's rows of the forms, reloaded; nullptr when the module mirrors nothing.
    qv::MemTable* formasDoEspelho();
    void preencher(qv::MemTable& t);
    qv::MemTable* formas_ = nullptr;
    std::unique_ptr<qv::MemTable> formasRetaguarda_;   // the back office's read of the mirror
    bool lendo_ = false;             // a refresh is running (its own mirror writes are not news)
    bool recargaPendente_ = false;   // a reload after a mirror notice is queued
    QWidget* FfrmPadrao = nullptr;
    TProcAdicionaTipoDocumentoVenda FProcAdicionaTipoDocumentoVenda;
};

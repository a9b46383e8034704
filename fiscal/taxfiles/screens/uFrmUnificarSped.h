// TfrmUnificarSped ("Unificar Sped Contribuições"): joins the EFD-Contribuições files of a head
// office and its branches on this machine into one file, through TUnificarSpedContribuicoes.
// The head office is loaded first, then each branch (listed with its CNPJ and name); a file the
// merge refuses (loaded twice, another company, another period, a line that cannot be read) is
// named in an alert and left out. "Gerar Sped Contribuições Unificado" writes the unified file,
// with the merge's progress on the busy overlay; a failed merge writes nothing.
#pragma once

#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <functional>

#include "efd_unificar.h"
#include "uComponentes.h"
#include "uFrmPadrao.h"

class QLabel;


class TfrmUnificarSped : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmUnificarSped(QWidget* owner = nullptr);

    void Open();
    void btnBuscarSpedClick();
    void lblbtnCarregarFilialClick();
    void lblbtnLimparClick() { LimparDados(); }
    void lblbtnGravarClick();
    void LimparDados();

    // The file dialogs ("Carregar Sped" / "Salvar Sped"); an empty answer is a cancel. Replaceable
    // in tests.
    static std::function<QString(QWidget*, bool salvar)> EscolherArquivo;

    QLineEdit* edtMatriz;
    QToolButton* btnBuscarSped;
    QLabel *lblCnpj, *lblRazaoSocial;
    QTableWidget* grdFiliais;
    TLabelClicavel *lblbtnCarregarFilial, *lblbtnLimpar, *lblbtnGravar;
    TUnificarSpedContribuicoes Unificar;
    // Progress texts shown on the overlay during the last "Gerar" (tests read them).
    std::vector<QString> Progressos;

private:
    void habilitar();
};

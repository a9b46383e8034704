// TfrmConfiguracao ("Configurações"): the company settings as radio groups, check boxes and
// edits, each key loaded and saved by its rule (uConfiguracaoChaves.h), and the order phases
// panel ("Fases do Pedido"), whose list is kept locally until "Gravar" sends every row.
#pragma once

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "uComponentes.h"
#include "uFrmPadrao.h"

class TDmConfiguracao;

class TfrmConfiguracao : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmConfiguracao(QWidget* owner = nullptr);
    ~TfrmConfiguracao() override;

    // Sets every control from its key (a key that fails leaves its controls cleared).
    void CarregarChaves();
    // Writes every key in order, sends every row and says whether all were accepted.
    void btnGravarClick();
    // The search button of the printer edit: the device name of the printer the user confirms.
    void SearchEditButton2Click();
    // The printer choice (default: the printer dialog; nothing when cancelled). Tests replace it.
    static std::function<std::optional<std::string>(QWidget*)> EscolherImpressora;
    // Whether a typed character is taken by a point edit holding `texto`: digits and the
    // system's decimal separator; a second "," or "." is refused.
    static bool TeclaPontosAceita(const QString& texto, QChar c);
    // Warns when the DANFE quantity decimals are not 2 or 3 and gives the edit the focus back.
    void edtCasasDecimaisDanfeExit(QLineEdit* edt);
    // The value a key's controls would save now.
    std::string ValorControle(const std::string& chave) const;

    // Phases panel.
    void lblbtnFasesPdvClick();
    void lblIncluirFasesPdvClick();
    void lblbtnExcluirFasesPdvClick();
    void lblbtnFasesPdvOKClick();
    void lblbtnFasesPdvCancelaClick();
    void BuscarFasesPdv();
    void ReorganizarFasesPdv();
    void HabilitarTela(bool habilitar);

    TDmConfiguracao* DmConfiguracao = nullptr;
    QWidget* scbOutros;
    QWidget* rtgFasesPdv;
    QTableWidget* GridFasesPdv;
    TLabelClicavel *lblbtnGravar, *lblbtnFasesPdv, *lblIncluirFasesPdv, *lblbtnExcluirFasesPdv, *lblbtnFasesPdvOK,
        *lblbtnFasesPdvCancela;

private:
    struct TControleChave {
        std::function<void(const std::string&)> carregar;
        std::function<void()> limpar;
        std::function<std::string()> salvar;
    };
    std::map<std::string, TControleChave> controles_;
    std::vector<std::string> linhasGrade() const;
    void definirLinhas(const std::vector<std::string>& linhas);
};

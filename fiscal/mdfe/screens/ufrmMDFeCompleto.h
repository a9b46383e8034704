// TfrmMDFeCompleto ("MDFe"): transport manifests written, issued, reprinted, closed and
// cancelled. The edit tab holds the header and three row lists (documents carried, route states,
// drivers); "Emitir MDFe" saves the whole manifest and asks the server to issue it; the
// accessory panel holds the fiscal actions, each with its status rule.
#pragma once

#include <QFrame>
#include <QListWidget>

#include <functional>
#include <memory>
#include <vector>

#include "uDmCfop.h"
#include "uDmMDFe.h"
#include "uDmMDFeFiscal.h"
#include "uFrmGridPadrao.h"
#include "uFrmMDFeLinhas.h"
#include "uFuncoesAdicionais.h"

class TfrmMunicipio;

// Whole hours between two moments, truncated (24 h 59 min counts as 24).
std::int64_t HorasEntre(TDateTime a, TDateTime b);

// Why an invoice of that number and status cannot go into a manifest ("Alerta#..."); empty
// when it can (authorised: "Emitida", or "Importada" with its authorisation).
std::string RecusaDocumentoMDFe(const std::string& Numero, const std::string& Status);

class TfrmMDFeCompleto : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmMDFeCompleto(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::Create);
    ~TfrmMDFeCompleto() override;

    std::unique_ptr<TDmMDFe> DmMDFe;
    std::unique_ptr<TDmMDFeFiscal> DmMDFeFiscal;
    std::unique_ptr<TDmCfop> DmCfop;
    TFuncoesAdicionais FuncoesAdicionais;

    template <class F>
    struct TLinha {
        std::int32_t Referencia;
        F* Frame;
    };
    std::vector<TLinha<TFrmMDFeDocumentosFrame>> ListaMDFeDocumentosFrame;
    std::vector<TLinha<TFrmMDFeTrajetosFrame>> ListaMDFeTrajetosFrame;
    std::vector<TLinha<TFrmMDFeCondutoresFrame>> ListaMDFeCondutoresFrame;

    // ---- inputs
    QLineEdit *edtDataCadastro, *edtNumero, *edtReferencia, *edtSerie, *edtChave, *edtModelo, *edtVeiculo_Ref,
        *edtVeiculo_Desc, *edtVeiculo2_Ref, *edtVeiculo2_Desc, *edtMunicipio_Embarque, *edtMunicipio_Despacho;
    QComboBox *cbxUf_Embarque, *cbxUf_Despacho;
    TLabelClicavel *btnEditVeiculo_Ref, *btnEditVeiculo2_Ref, *edtEditMunicipio_Embarque, *edtEditMunicipio_Despacho;
    QWidget *lytDocumentos, *lytTrajetos, *lytCondutores;
    QListWidget *lbDocumentos, *lbTrajetos, *lbCondutores;
    TLabelClicavel *btnInserirDocumento, *btnExcluirDocumento, *btnInserirTrajeto, *btnExcluirTrajeto, *btnInserirCondutor,
        *btnExcluirCondutor;
    QFrame* rtgEmitirNF;
    TLabelClicavel* lblEmitirNF;
    // ---- accessory panel
    TLabelClicavel *lblImprimirDamdfe, *lblReenviarMDFe, *lblCancelarMDFe, *lblLogMDFe, *lblEncerrarMDFe, *lblConsultarMDFe;

    // ---- handlers
    void btnAlterarClick(QObject* Sender) override;
    void btnInserirDocumentoClick();
    void btnInserirTrajetoClick();
    void btnInserirCondutorClick();
    void btnExcluirDocumentoClick();
    void btnExcluirTrajetoClick();
    void btnExcluirCondutorClick();
    void btnEditMunicipioClick(bool embarque);
    void btnEditVeiculoClick(bool reboque);
    void lblEmitirNFClick();
    void lblImprimirDamdfeClick();
    void lblReenviarMDFeClick();
    void lblCancelarMDFeClick();
    void lblLogMDFeClick();
    void lblEncerrarMDFeClick();
    void lblConsultarMDFeClick();

    void AdicionarDocumento(std::int32_t Referencia, const std::string& Numero, const std::string& Chave,
                            const std::string& Peso, const std::string& Valor);
    void AdicionarTrajeto(std::int32_t Referencia, const std::string& Uf);
    void AdicionarCondutor(std::int32_t Referencia, const std::string& Codigo, const std::string& Nome);
    void CarregarFilhos(std::int32_t Referencia);
    void LimparListas();

    // Opens the log of a manifest (modal); tests put a recorder in its place.
    std::function<void(std::int32_t)> AbrirLog;

protected:
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    void AoAlterarModoEdicao(bool aberto) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    std::string RetornarFiltroTabela(const std::string& campo, const std::string& tipo) override;
    std::string ValidarGravacao() override;

private:
    bool GravarMDFeCompleto(TClassMDFeCompleto& MDFe);
    bool GravarEEmitirMDFe();
    void ImprimirDamdfe();
    // The child lists; a row whose values cannot be read refuses the whole save naming it.
    void MontarListaDocumentos(TListaObjetos<TClassMDFeItem>& lista);
    void MontarListaTrajetos(TListaObjetos<TClassMDFePercurso>& lista);
    void MontarListaCondutores(TListaObjetos<TClassMDFeCondutores>& lista);
    // The current record for an action: false (after the message) when there is none.
    bool RegistroValido();
    // Runs an action guarded by its label's tag under the busy overlay.
    void Acao(TLabelClicavel* rotulo, bool precisaRegistro, const std::function<void()>& corpo);
    void PerguntarImpressao();
    std::string StatusAtual();
    std::int32_t ReferenciaAtual();
    template <class L>
    void Excluir(L& lista, QListWidget* lb, const char* plural, const char* singular);

    TfrmMunicipio* frmMunicipio = nullptr;
};

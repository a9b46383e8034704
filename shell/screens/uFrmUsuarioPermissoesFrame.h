// TFrmUsuarioPermissoesFrame: one form's rights on the users screen: the title and the boxes
// "Consultar", "Inserir", "Editar", "Excluir" and "Acesso Total" (all four ticked).
#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <cstdint>
#include <string>

// The check boxes are the only store of the four rights: the getters read the widgets directly, so
// a click counts at once, before anything is saved.
class TFrmUsuarioPermissoesFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFrmUsuarioPermissoesFrame(QWidget* parent = nullptr);

    // Sets the three keys, the title and the boxes; until it runs the keys are 0 and the boxes
    // unticked.
    void Iniciar(std::int32_t Referencia, std::int32_t Usuario_Ref, bool Excluir, bool Editar, bool Inserir,
                 bool Consultar, const std::string& Titulo, std::int32_t Formulario_Ref);
    void SetTitulo(const std::string& Titulo);
    // Forces all four rights to the given value, even when the total box already shows it.
    void SetAcessoTotal(bool ligado);

    std::int32_t GetReferencia() const { return FReferencia; }
    std::int32_t GetUsuario_Ref() const { return FUsuario_Ref; }
    std::int32_t GetFormulario_Ref() const { return FFormulario_Ref; }
    bool GetConsultar() const { return chkConsultar->isChecked(); }
    bool GetInserir() const { return chkInserir->isChecked(); }
    bool GetEditar() const { return chkEditar->isChecked(); }
    bool GetExcluir() const { return chkExcluir->isChecked(); }

    QLabel* lblTitulo;
    QCheckBox *chkConsultar, *chkInserir, *chkEditar, *chkExcluir, *chkAcessoTotal;

private:
    void acessoTotalAlterado();
    void caixaAlterada();
    std::int32_t FReferencia = 0, FUsuario_Ref = 0, FFormulario_Ref = 0;
    // True only while one handler is setting boxes; both handlers return at once when they find it
    // set.
    bool aplicando_ = false;
};

// TFrmUsuarioRelatoriosFrame: one report's right on the users screen: the report name, its
// type and a clickable tick (green when allowed, red when not).
#pragma once

#include <QFrame>
#include <QLabel>
#include <cstdint>
#include <string>

#include "uComponentes.h"

class TFrmUsuarioRelatoriosFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFrmUsuarioRelatoriosFrame(QWidget* parent = nullptr);

    void Iniciar(std::int32_t Referencia, std::int32_t Usuario_Ref, bool Marcado, const std::string& Tipo,
                 const std::string& Nome, std::int32_t Tabela_Ref, std::int32_t Relatorio_Ref);
    void SCheck();
    void NCheck();
    bool Check() const { return FCheck; }

    std::int32_t GetReferencia() const { return FReferencia; }
    std::int32_t GetUsuario_Ref() const { return FUsuario_Ref; }
    std::int32_t GetRelatorio_Ref() const { return FRelatorio_Ref; }
    std::int32_t GetTabela_Ref() const { return FTabela_Ref; }
    std::string GetTipo_Relatorio() const { return lblTipo->text().toStdString(); }

    QLabel *lblNome, *lblTipoRotulo, *lblTipo;
    TLabelClicavel* imgCheck;

private:
    bool FCheck = false;
    std::int32_t FReferencia = 0, FUsuario_Ref = 0, FRelatorio_Ref = 0, FTabela_Ref = 0;
};

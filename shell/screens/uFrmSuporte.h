// TfrmSuporte ("Atendimento Suporte Técnico"): the training and support material the server lists
// (a click opens the item's link), how to reach the support team, and the links to the training
// videos and the remote-access page. The two links and the e-mail and telephone are settings of
// group "SUPORTE" in this user's Configuracao.ini ("LinkVideos", "LinkAcessoRemoto", "Email",
// "Telefone"). Links open through the toolbox's Open: an http/https address or an existing local
// file only. Hosted in the main window (menu "Suporte") or shown modally from the login screen.
#pragma once

#include <QLabel>
#include <QListWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "uComponentes.h"
#include "uFrmPadrao.h"

class TDmConfiguracao;

class TfrmSuporte : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmSuporte(QWidget* owner = nullptr);
    ~TfrmSuporte() override;

    // Reads the material again (each time the main window opens the screen).
    void AtualizarDados() override;
    void CarregarMaterial();
    // Opens the links of every row whose reference is the item's tag.
    void lvwMaterialSuporteItemClick(QListWidgetItem* item);
    // Shows the screen modally on its own (the login screen's "Clique aqui").
    void ExibirModal();

    struct TMaterial {
        std::int32_t Referencia = 0;
        std::string Grupo, Titulo, Descricao, Link;
    };
    std::vector<TMaterial> Material;

    TDmConfiguracao* DmConfiguracao = nullptr;
    QListWidget* lvwMaterialSuporte;
    TLabelClicavel *lblVideos, *lblAcessoRemoto;
    QLabel* lblContato;
};

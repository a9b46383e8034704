// TfrmPrincipal: the concrete main window. It adds the menu panel on the left, whose entries
// open the program's screens inside the window, shows each entry by the user's permissions
// and the edition, opens the start page when shown and writes the edition's desktop shortcut.
//
// An entry whose screen is not part of the program yet stays disabled; the part that brings
// a screen registers it with DefinirTelaMenu (before or after the window is created).
#pragma once

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QToolButton>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "uFrmPrincipalBase.h"

// One picture of the main menus' image list by index: a symbol drawn by the fonts the program
// installs (so that none shows as an empty box), light when enabled and dim when disabled so
// that a disabled entry reads as disabled in the collapsed menu too.
QIcon IconeMenuPrincipal(int indice);

// One menu entry.
struct TEntradaMenu {
    QString Item;        // list-box item name ("lbiMenuUsuario")
    QString Botao;       // button name ("btnMenuUsuarios")
    QString Texto;       // caption
    std::string Permissao;   // permission key ("Usuario"); empty: none
    int Imagem = -1;     // picture index in imgListMenuPrincipal
    QFrame* lbi = nullptr;
    QToolButton* btn = nullptr;
};

// What a registered menu screen is, and what to run on it after it opened.
struct TTelaMenu {
    TClasseTela Classe;
    std::function<void(QWidget*)> DepoisAbrir;
};

class TfrmPrincipal : public TfrmPrincipalBase {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // Screens of the menu by button name; the start page and the users screen are built in.
    static void DefinirTelaMenu(const QString& botao, TTelaMenu tela);
    static const std::map<QString, TTelaMenu>& TelasMenu();

    // ---- components ----
    QFrame* pnlMenuPrincipal;
    QScrollArea* scrMenu;
    QWidget* ltbMenuPrincipal;
    std::vector<QIcon> imgListMenuPrincipal;
    QFrame* rtgAguarde;
    std::vector<TEntradaMenu> Entradas;

    TEntradaMenu* Entrada(const QString& botaoOuItem);
    QToolButton* Botao(const QString& nome) { auto* e = Entrada(nome); return e ? e->btn : nullptr; }
    QFrame* Item(const QString& nome) { auto* e = Entrada(nome); return e ? e->lbi : nullptr; }

    // ---- the base window's operations ----
    void CarregarImagensMenu() override;
    void ExpandirMenu() override;
    void RecolherMenu() override;
    void AplicarPermissoesMenu() override;
    void IniciarSincronizacaoLocal() override;
    void FormShow() override;

    // Which entries of the menu show (by button name, every entry with a button): the user's
    // consult right of an entry's permission key (`consultar`), then the edition's rules, which
    // hide entries the edition lacks but never show one the user may not consult.
    static std::map<QString, bool> VisibilidadeMenu(const std::string& edicao, bool edicaoSimples,
                                                    const std::function<bool(const std::string&)>& consultar);

    // Writes this program's own desktop shortcut and icon when they changed (done at creation).
    void AtualizarAtalho();

    // Runs the click of a menu button (what a click on it does).
    void ClicarMenu(const QString& botao);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void montarMenu();
    void animarLargura(int largura);
    void aplicarEstiloBotoes();
    void definirVisivel(const QString& botao, bool visivel);
    void abrirEntrada(TEntradaMenu& e);
};

// TFuncoesApoioTela: the toolbox methods that need the user-interface framework (the Qt side of
// TFuncoesApoio). Static methods without state.
//
// Edit-control masks (implemented in uMascarasEdicao.cpp): typing masks and exit masks. Each has a
// text form (what the control shows afterwards, testable without a control) and a control form
// that reads the control's text, writes the result back and puts the caret at the end. Plain
// edits (QLineEdit) and editable combos are handled; other controls are left alone.
//
// System helpers (implemented in uFuncoesApoioTela.cpp): opening a document or web address, the
// postal-code look-up over HTTP, form and window queries, clearing a scroll box, label sizes.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QByteArray>
#include <QUrl>
#include <QWidget>

#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"

class QScrollArea;

class TFuncoesApoioTela {
public:
    // ---- text forms ----
    static std::string MascaraCepTexto(const std::string& s);
    static std::string MascaraCfopTexto(const std::string& s);
    static std::string MascaraCnaeTexto(const std::string& s);
    static std::string MascaraCnpjTexto(const std::string& s);
    static std::string MascaraCpfTexto(const std::string& s);
    static std::string MascaraTelefoneTexto(const std::string& s);
    // Exit masks; throw EConvertError when the prepared text is no number.
    static std::string MascaraCurrencyTexto(const std::string& s);
    static std::string MascaraCurrencyPercentualTexto(const std::string& s);
    static std::string MascaraCurrencyMobileTexto(const std::string& s);
    static std::string MascaraDoubleTexto(const std::string& s);
    static std::string MascaraInteiroTexto(const std::string& s);

    // ---- control forms ----
    static void MascaraCep(QWidget* Sender);
    static void MascaraCfop(QWidget* Sender);
    static void MascaraCnae(QWidget* Sender);
    static void MascaraCnpj(QWidget* Sender);
    static void MascaraCpf(QWidget* Sender);
    static void MascaraTelefone(QWidget* Sender);
    static void MascaraCurrency(QWidget* Sender);
    static void MascaraCurrencyPercentual(QWidget* Sender);
    static void MascaraCurrencyMobile(QWidget* Sender);
    static void MascaraDouble(QWidget* Sender);   // the caret is not moved
    static void MascaraInteiro(QWidget* Sender);
    static void MyFormatar(QWidget* Obj, TFormato Formato, const std::string& Extra);
    static void MobileFormata(QWidget*, TFormato, const std::string&) {}

    // Text of an edit control and writing it back (caret to the end when asked).
    static bool TemTexto(const QWidget* w);
    static std::string Texto(const QWidget* w);
    static void DefinirTexto(QWidget* w, const std::string& s, bool caretFim = true);

    // ---- system helpers

    // Hands URL to the desktop's opener: an existing local file or folder (a path, back-slashes
    // read as separators, or a "file:" address) or an "http"/"https" address with a host. Anything
    // else (other schemes, missing files, empty text) is refused and nothing is opened. With
    // DisplayError, a local file that no program opened is reported with the place it was saved.
    static void Open(const std::string& URL, bool DisplayError = false);
    // Hands only an "https" address with a host to the desktop's opener (links that come from the
    // server or the settings never open a local file or another scheme); anything else is refused
    // silently.
    static void OpenWeb(const std::string& URL);
    // The opener; the default is QDesktopServices::openUrl. Tests set one that records the address.
    using TAbridorUrl = std::function<bool(const QUrl&)>;
    static void DefinirAbridorUrl(TAbridorUrl abridor);   // empty: the default

    // A GET of an "http"/"https" address answered synchronously (user input waits): https with
    // TLS 1.2 or later and certificate verification, redirects only to as safe a scheme; aborted
    // after `limite`. The caller judges the answer.
    struct TRespostaHttp {
        bool Esgotado = false;     // no answer within the limit
        int Status = 0;            // HTTP status, 0 without an HTTP answer
        bool ErroRede = false;
        std::string TextoErro;
        QByteArray Corpo;
        QString Tipo;              // Content-Type
    };
    static TRespostaHttp ObterHttp(const QUrl& url, std::chrono::milliseconds limite);

    // Postal-code look-up: GET <address>web_cep.php?cep=<digits of Cep>&formato=json; every "&" of
    // the answer becomes a line break and the lines are returned. https is used with TLS 1.2 or
    // later and certificate verification. Raises std::invalid_argument for a CEP without digits
    // and std::runtime_error when the service cannot be reached, does not answer in time, answers
    // with an HTTP error or with something that is no JSON object.
    static std::vector<std::string> BuscaCEP(const std::string& Cep);
    // The warning of a CEP the look-up gave no address for: one of eight digits exists and is only
    // unknown to the look-up (the user types the address); a shorter or longer one is mistyped.
    static void AvisarCepSemEndereco(const TOrigemMensagem& origem, const std::string& Cep);
    // The service's address (the folder of "web_cep.php") and the time allowed for its answer.
    static void DefinirServicoCep(const std::string& endereco);
    static std::string ServicoCep();
    static void DefinirTempoLimiteCep(std::chrono::milliseconds tempo);

    // True when one of the application's forms (widgets alive now, shown or not) is of class
    // TForm or of a class derived from it.
    template <class TForm>
    static bool VerificaFormCriado()
    {
        const auto widgets = QApplication::allWidgets();
        for (QWidget* w : widgets)
            if (dynamic_cast<TForm*>(w)) return true;
        return false;
    }

    // True when none of this program's windows is the active one (another program's window has
    // the focus, or this program shows no window).
    static bool IsAppInBackground();

    // When ScrollBox is exactly a TVertScrollBox or a THorzScrollBox, deletes every frame among
    // the children of its content, last first, with updates held back until the end; other boxes
    // are left alone. A frame is a QFrame or a class of this program derived from it (not a
    // label or another framework widget that happens to derive from QFrame).
    static void LimparScrollBox(QScrollArea* ScrollBox);

    static int CalcRecLabel(QLabel* ALabel, int AWidth)
    {
        (void)ALabel;
        (void)AWidth;
        return 0;
    }
};

/*
 * Plugs the fiscal data module and its screens into hooks that other parts of the program call
 * through interfaces or callbacks, so those callers need no direct knowledge of fiscal code.
 * InstalarOperacoesFiscais does all the wiring and has to run before a hook is used. The adapters
 * hold no state: each mail request builds its own TDmRegistroFiscal and drops it on return.
 */
#include "uInstalarOperacoesFiscais.h"

#include <QApplication>
#include <QInputDialog>

#include <memory>

#include "uDmRegistroFiscal.h"
#include "uFrmCancInutMotivoNF.h"
#include "uFrmGerarRelatorio.h"
#include "uFrmLogNFe.h"
#include "uFuncoesApoioTela.h"
#include "uSubsistemasPendentes.h"
#include "uValidadeCertificadoAviso.h"

namespace {

class TAvisoCertificadoFiscal : public IAvisoCertificado {
public:
    void VerificarCertificado() override { AvisoValidadeCertificado().Verificar(); }
};

class TEmailTesteFiscalServidor : public IEmailTesteFiscal {
public:
    bool EnviarEmailTeste(const std::string& Endereco) override
    {
        TDmRegistroFiscal dm;
        return dm.EnviarEmailTesteFSC(Endereco);
    }
    void AbrirLogFiscal() override
    {
        // The active window becomes the parent, so the log opens above the screen that asked for
        // it.
        TfrmLogNFe f(QApplication::activeWindow());
        f.Open(0);
    }
};

// Tax files and other attachments sent by e-mail through the fiscal module.
class TEmailAnexoFiscalServidor : public IEmailAnexoFiscal {
public:
    bool GerarEmailAnexo(const std::vector<std::string>& Arquivos, const std::string& Tipo) override
    {
        TDmRegistroFiscal dm;
        return dm.GerarEmailAnexo(Arquivos, Tipo);
    }
};

} // namespace

void InstalarOperacoesFiscais()
{
    DefinirAvisoCertificado(std::make_shared<TAvisoCertificadoFiscal>());
    DefinirEmailTesteFiscal(std::make_shared<TEmailTesteFiscalServidor>());
    DefinirEmailAnexoFiscal(std::make_shared<TEmailAnexoFiscalServidor>());
    InstalarMotivoCancelamentoNF();
    // This callback returns nothing, so the result of GerarEmailAnexo stops here; the user learns
    // the outcome from the module's own messages.
    TfrmGerarRelatorio::DefinirEnvioEmail([](const std::vector<std::string>& arquivos, const std::string& tipo) {
        TDmRegistroFiscal dm;
        dm.GerarEmailAnexo(arquivos, tipo);
    });
    // as every printout: a PDF that no program opens is named with the folder it was saved in
    TDmRegistroFiscal::DefinirAbrirArquivo([](const std::string& arquivo) { TFuncoesApoioTela::Open(arquivo, true); });
    // valor is both the text first shown and the answer. Cancelling returns false and leaves it
    // untouched, while confirming an empty box returns true with an empty string.
    TDmRegistroFiscal::DefinirPerguntarTexto([](const std::string& titulo, const std::string& pergunta, std::string& valor) {
        bool ok = false;
        const QString texto = QInputDialog::getText(QApplication::activeWindow(), QString::fromStdString(titulo),
                                                    QString::fromStdString(pergunta), QLineEdit::Normal,
                                                    QString::fromStdString(valor), &ok);
        if (ok) valor = texto.toStdString();
        return ok;
    });
}

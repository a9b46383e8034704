/*
 * Fills static function slots that other screens and the bank-slip data module call later, so
 * running it does not itself open a screen or dialog. It has to run before a user reaches those
 * buttons or saves a remittance file.
 */
#include "uTelasCobranca.h"
#include "uDialogoArquivo.h"

#include <QApplication>
#include <QFileDialog>

#include "uComponentes.h"
#include "uConfigMoedaForm.h"
#include "uDmBoleto.h"
#include "uFrmBanco.h"
#include "uFrmConfiguracao.h"
#include "uFrmPrincipal.h"
#include "uFrmTipoDocumento.h"

void RegistrarTelasCobranca()
{
    TfrmPrincipal::DefinirTelaMenu(QStringLiteral("btnMenuBanco"), TTelaMenu{ClasseTela<TfrmBanco>("uFrmBanco"), {}});
    TfrmConfiguracao::DefinirTelaConfiguracao(
        QStringLiteral("btnTipoDocumento"),
        {[](QWidget* dono) -> QWidget* { return new TfrmTipoDocumento(dono); }, TModoTelaConfiguracao::Lista});
    TfrmTipoDocumento::AbrirConfiguracao = AbrirConfiguracaoRoravIdero;
    TDmBoleto::EscolherArquivoRemessa = [](const std::string& proposto, const std::string& pasta) {
        // An empty folder leaves the bare proposed name; otherwise "rem" and "a.rem" give
        // "rem/a.rem".
        const QString inicio = QStr(pasta.empty() ? proposto : pasta + "/" + proposto);
        // The parent window is looked up when the dialog opens, not at registration.
        return Std(EscolherArquivo(QApplication::activeWindow(), TDialogoArquivo::Salvar, QStringLiteral("Salvar Arquivo Remessa"),
                                   {QStringLiteral("Arquivos Remessa (*.rem)"), QStringLiteral("Todos os arquivos (*)")}, inicio));
    };
}

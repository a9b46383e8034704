// TDmGerarRelatorio: the client of the server's report service ("Rel"): the catalogue, the
// generation requests run as server processes, the downloads of generated files and templates,
// the look-up of the templates registered under a name (with the choice dialog when several),
// local generation from the local base, and printing a prepared report (".fp3") here.
#pragma once

#include "classEmitirRelatorio.h"
#include "painter_canvas.h"
#include "prepared_report.h"
#include "uDMBase.h"

#include <cstdint>
#include <functional>
#include <vector>
#include <string>

class TDmGerarRelatorio : public TDmBase {
    Q_OBJECT
public:
    static constexpr std::int32_t kTabelaRelatorio = 81;

    explicit TDmGerarRelatorio(QObject* parent = nullptr);

    // Catalogue read into slot 1 ("Relatorio"): asynchronous when a success callback is given.
    bool Buscar(const std::string& Filtro, TProc sucesso = {}, TProc erro = {});
    qv::MemTable& Catalogo() { return *RTabela(1, kTabelaRelatorio, true); }
    // The reference table (slot 2) after RetornoReferenciaRelatorio.
    qv::MemTable& TabelaReferencia() { return *RTabela(2, kTabelaRelatorio, true); }

    // The filter rows of one table of a report (synchronous), into memFiltro.
    bool BuscarFiltroTabela(const std::string& Tabela, std::int32_t Relatorio_Ref);

    bool EmitirRelatorio(TClassEmitirRelatorio& Obj);
    bool EmitirRelatorioPDV(TClassEmitirRelatorio& Obj);
    bool EmitirRelatorioPDVLocal(const TClassEmitirRelatorio& Obj, std::string& AArquivo, std::string& AErro);

    // Downloads; the local path, or "" when nothing came.
    std::string ResgatarRelatorio(std::int32_t Relatorio_Ref, const std::string& versao);
    std::string ResgatarRelatorioFr3(std::int32_t Relatorio_Ref, bool isPersonalizado, const std::string& versao);
    // The last rescue answered no file because the disk is full, and the user was told so already:
    // the caller adds no "Erro Resgate" of its own.
    bool ResgateFaltouPorDiscoCheio() const;

    // Reads the templates registered under NomeRel; with several, the choice dialog decides which
    // row of TabelaReferencia() is current. True when the read succeeded.
    bool RetornoReferenciaRelatorio(const std::string& NomeRel);

    // Prints a prepared report on the order printer (else the default one), or with isGerarPDF
    // writes "<same name>.pdf" beside it and opens it. Failures show their message.
    // Without a printer (or when it refuses) the PDF is written and opened all the same, and the
    // cause and what to do are said once a session.
    bool ImprimirRelatorioLocal(const std::string& Nome, bool isGerarPDF);
    // A prepared report printed on `Opcoes.printer` (empty: the default printer); without that
    // printer, or when it refuses, written to `ArquivoPDF` (replacing an older one) and opened,
    // the cause and what to do to print straight (`ComoImprimir`, "instale uma impressora ...")
    // said once a session. With isGerarPDF straight to the PDF. False (after its message) when
    // neither was made.
    bool ImprimirOuGravarPdf(const qv::print::PreparedReport& Relatorio, const qv::print::PrintOptions& Opcoes,
                             const std::string& ArquivoPDF, bool isGerarPDF, const std::string& ComoImprimir);

    // The choice dialog (installed by the screens; without it the first template is taken).
    using TEscolherRelatorio = std::function<void(qv::MemTable& referencias)>;
    static void DefinirEscolhaRelatorio(TEscolherRelatorio escolha);
    // The desktop opener of generated files (default: the desktop's handler for a local file).
    using TAbrirArquivo = std::function<void(const std::string& arquivo)>;
    static void DefinirAbrirArquivo(TAbrirArquivo abrir);
    // Opens a file through the opener: only a document or data file (PDF, CSV, text, XML, bank
    // remittance and return files, zip, spreadsheet) that this program wrote into its own folders
    // (the per-user folder, the local data and cache folders, the counter's order folder in the
    // temporary folder); any other file named by an answer (a launcher, a script, a program) is
    // refused with a message and never handed to the desktop.
    static void AbrirArquivo(const std::string& arquivo);
    static bool ArquivoRelatorioAbrivel(const std::string& arquivo);
};

// "<path>.fp3" -> "<path>.pdf": only the extension changes (letter case of the folder kept).
std::string NomePdfDoRelatorio(const std::string& Nome);

// A printing fault said once a session (the counter prints after every sale); the same text
// with the same values again goes to the local log only.
void AvisarImpressaoUmaVez(QObject* dono, const std::string& texto, const std::vector<std::string>& valores);
// The session ends (the program's objects freed): the printing faults may be said again.
void EsquecerAvisosImpressao();

/*
 * Looks up reports on the server, has them issued there or by a local service, and prints a
 * finished report or saves it as a PDF. Searches and posts go through the inherited Buscar01 and
 * AlterarPost, while report files are fetched through DmPrincipal. ImprimirRelatorioLocal loads a
 * prepared report and passes it to ImprimirOuGravarPdf, which falls back to a PDF when printing
 * fails and hands that PDF to AbrirArquivo. The two replaceable hooks and the set of notices
 * already shown are shared by the whole process, not held per object.
 */
#include "uDmGerarRelatorio.h"
#include "uCensoImplementacoes.h"

#include "painter_canvas.h"
#include "paths.h"
#include "prepared_report.h"
#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoioSistema.h"
#include "uRestCliente.h"
#include "uRelatorioLocalService.h"

#include <QDesktopServices>
#include <QUrl>

#include <filesystem>
#include <mutex>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Empty until DefinirEscolhaRelatorio sets it, so callers test it before calling. Being a
// function-local static, it is built on first use and can already be reached while other statics
// are initialised.
TDmGerarRelatorio::TEscolherRelatorio& escolha()
{
    static TDmGerarRelatorio::TEscolherRelatorio e;
    return e;
}

TDmGerarRelatorio::TAbrirArquivo& abridor()
{
    static TDmGerarRelatorio::TAbrirArquivo a;
    return a;
}

} // namespace

// Only the last extension changes and the folder is kept: "tmp/pedido.v2.dat" gives
// "tmp/pedido.v2.pdf". A name without an extension gains one.
std::string NomePdfDoRelatorio(const std::string& Nome)
{
    fs::path p = Nome;
    p.replace_extension(".pdf");
    return p.string();
}

TDmGerarRelatorio::TDmGerarRelatorio(QObject* parent) : TDmBase("Rel", parent) {}

// Filtro is appended as it stands, so it must arrive as ready name=value pairs. With user 7 and
// "tipo=2", a local table asks for "GerarRelatorio/versao=1&usuarioref=7&tipo=2"; otherwise
// "excluido=false&" comes before versao. Without a configuration the user is 0.
bool TDmGerarRelatorio::Buscar(const std::string& Filtro, TProc sucesso, TProc erro)
{
    TConfigG* c = GetConfig();
    const std::string usuario = std::to_string(c ? c->RefUsuario : 0);
    const std::string recurso = IsTabelaLocal ? "GerarRelatorio/versao=1&usuarioref=" + usuario + "&" + Filtro
                                              : "GerarRelatorio/excluido=false&versao=1&usuarioref=" + usuario + "&" + Filtro;
    return Buscar01(1, kTabelaRelatorio, recurso, std::move(sucesso), std::move(erro), true, true);
}

bool TDmGerarRelatorio::BuscarFiltroTabela(const std::string& Tabela, std::int32_t Relatorio_Ref)
{
    // The table name is encoded so that a "&" or "=" inside it stays part of the value instead of
    // starting another parameter.
    return Buscar01(0, 0,
                    "Filtro/tabela=" + qv::rest::CodificarComponente(Tabela) + "&Relatorio_Ref=" +
                        std::to_string(Relatorio_Ref),
                    {}, {}, true, true);
}

bool TDmGerarRelatorio::EmitirRelatorio(TClassEmitirRelatorio& Obj)
{
    return AlterarPost("EmitirRelatorio", &Obj, "Alerta#Erro ao Emitir Relatório. Emissão Abortada", {}, {});
}

bool TDmGerarRelatorio::EmitirRelatorioPDV(TClassEmitirRelatorio& Obj)
{
    return AlterarPost("EmitirRelatorioPDV", &Obj, "Alerta#Erro ao Emitir Relatório. Emissão Abortada", {}, {});
}

// Posts nothing itself, unlike the two methods above: the local service does the work for the
// configured client, or client 0 without a configuration, and receives AArquivo and AErro by
// reference.
bool TDmGerarRelatorio::EmitirRelatorioPDVLocal(const TClassEmitirRelatorio& Obj, std::string& AArquivo, std::string& AErro)
{
    TConfigG* c = GetConfig();
    TRelatorioLocalService servico(c ? c->RefCliente : 0);
    return servico.Gerar(Obj, AArquivo, AErro);
}

std::string TDmGerarRelatorio::ResgatarRelatorio(std::int32_t Relatorio_Ref, const std::string& versao)
{
    // Without the main data module the result is an empty string, which callers must be ready for.
    if (!DmPrincipal) return {};
    return DmPrincipal->BuscarArquivoResultadoParcial("RELATORIO", "Relatorio", false, Relatorio_Ref, "Rel", versao);
}

std::string TDmGerarRelatorio::ResgatarRelatorioFr3(std::int32_t Relatorio_Ref, bool isPersonalizado,
                                                    const std::string& versao)
{
    if (!DmPrincipal) return {};
    return DmPrincipal->BuscarArquivoResultadoParcial(isPersonalizado ? "FR3_TRUE" : "FR3_FALSE", "Relatorios", false,
                                                      Relatorio_Ref, "Rel", versao);
}

// Also false when there is no DmPrincipal, so false alone does not prove that a fetch succeeded.
bool TDmGerarRelatorio::ResgateFaltouPorDiscoCheio() const { return DmPrincipal && DmPrincipal->ArquivoFaltouPorDiscoCheio(); }

bool TDmGerarRelatorio::RetornoReferenciaRelatorio(const std::string& NomeRel)
{
    TConfigG* c = GetConfig();
    bool ok = Buscar01(2, kTabelaRelatorio,
                       "RelatorioReferencia/" + qv::rest::CodificarComponente(NomeRel) + "/" +
                           std::to_string(c ? c->RefCliente : 0),
                       {}, {}, false, false);
    qv::MemTable& t = TabelaReferencia();
    // Only several matches need a decision: the hook gets the table to choose from, or the first
    // record is taken. The result stays that of Buscar01, whatever the count or the choice.
    if (ok && t.recordCount() > 1) {
        if (escolha()) escolha()(t);
        else t.first();
    }
    return ok;
}

// A printing fault is said once a session: the counter prints after every sale, and the same
// cause (no printer on this machine) would otherwise interrupt every one of them.
namespace {
std::mutex travaAvisos;
std::set<std::string>& avisosDitos()
{
    static std::set<std::string> ditos;
    return ditos;
}
} // namespace

void EsquecerAvisosImpressao()
{
    std::lock_guard g(travaAvisos);
    avisosDitos().clear();
}

void AvisarImpressaoUmaVez(QObject* dono, const std::string& texto, const std::vector<std::string>& valores)
{
    std::mutex& m = travaAvisos;
    std::set<std::string>& ditos = avisosDitos();
    // The values are part of the key, so the same text with another cause counts as a new notice:
    // "Aviso#X <S1>" with "sem papel" becomes "Aviso#X <S1>|sem papel".
    std::string chave = texto;
    for (const std::string& v : valores) chave += "|" + v;
    bool novo;
    {
        // The lock covers only the insert and is released before the message is shown; another
        // notice raised while the message is open would otherwise wait on it. Of two threads
        // reporting the same fault, just one gets true.
        std::lock_guard g(m);
        novo = ditos.insert(chave).second;
    }
    if (novo) TExibirMensagem::Exibir(dono, texto, valores);
    else TFuncoesApoioSistema::GravarLogLocal("Impressão: " + chave);
}

bool TDmGerarRelatorio::ImprimirRelatorioLocal(const std::string& Nome, bool isGerarPDF)
{
    qv::print::PreparedReport r;
    try {
        // A file that cannot be loaded ends here with false, as there is nothing to turn into a
        // PDF either.
        r = qv::print::PreparedReport::load(Nome);
    } catch (const std::exception& e) {
        AvisarImpressaoUmaVez(this, "Alerta#O relatório <S1> não pôde ser aberto para impressão: <S2> Emita-o de novo; se continuar, atualize os arquivos do sistema.",
                     {fs::path(Nome).filename().string(), e.what()});
        return false;
    }
    TConfigG* c = GetConfig();
    qv::print::PrintOptions o;
    o.printer = c ? qv::trim(c->ImpressoraPedido) : std::string();
    o.jobName = fs::path(Nome).stem().string();
    return ImprimirOuGravarPdf(r, o, NomePdfDoRelatorio(Nome), isGerarPDF,
                               "instale uma impressora padrão neste computador ou informe a \"Impressora para Pedido / Orçamento\" em Configurações");
}

// True means the report was printed or its PDF was written; false means that the PDF failed too.
// With isGerarPDF the printer is never tried.
bool TDmGerarRelatorio::ImprimirOuGravarPdf(const qv::print::PreparedReport& r, const qv::print::PrintOptions& o,
                                            const std::string& pdf, bool isGerarPDF, const std::string& ComoImprimir)
{
    std::string falta;  // why it was not printed
    if (!isGerarPDF) {
        falta = qv::print::printerUnavailable(o.printer);
        if (falta.empty()) {
            // A printer that passed the check can still fail during the job, and that failure
            // takes the same PDF route.
            try {
                qv::print::printReport(r, o);
                return true;
            } catch (const std::exception& e) {
                falta = e.what();
            }
        }
        // Not printed: the printout still comes out, as a PDF opened on this machine (said below,
        // once it is written, so a PDF that cannot be written is never announced as made).
        while (!falta.empty() && (falta.back() == '.' || falta.back() == ' ')) falta.pop_back();
    }
    try {
        // A folder that cannot be made fails the write below, whose message names it.
        std::error_code ec;
        if (fs::path(pdf).has_parent_path()) fs::create_directories(fs::path(pdf).parent_path(), ec);
        qv::print::writePdf(r, pdf);  // replaces an older PDF of that name
    } catch (const std::exception& e) {
        AvisarImpressaoUmaVez(this, "Alerta#O PDF do relatório não pôde ser gravado: <S1> Verifique o espaço livre e a permissão da pasta <S2>.",
                     {e.what(), fs::path(pdf).parent_path().string()});
        return false;
    }
    // Trailing dots and spaces were cut from falta so that it reads well inside the brackets: "Sem
    // impressora. " becomes "(Sem impressora)".
    if (!isGerarPDF)
        AvisarImpressaoUmaVez(this, "Aviso#Relatório não impresso (<S1>): ele foi gravado em PDF. Para imprimir direto, " + ComoImprimir + ".",
                              {falta});
    // Opening it says itself when no program on this machine opens the file, with the file's place.
    AbrirArquivo(pdf);
    return true;
}

void TDmGerarRelatorio::DefinirEscolhaRelatorio(TEscolherRelatorio e) { escolha() = std::move(e); }

void TDmGerarRelatorio::DefinirAbrirArquivo(TAbrirArquivo a) { abridor() = std::move(a); }

namespace {
// The lambda reads the hook whenever it is called, so it reports the state at that moment, not at
// registration.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("TDmGerarRelatorio::DefinirAbrirArquivo", [] { return static_cast<bool>(abridor()); });
[[maybe_unused]] const bool kCenso1 = RegistrarGancho("TDmGerarRelatorio::DefinirEscolhaRelatorio", [] { return static_cast<bool>(escolha()); });
} // namespace

bool TDmGerarRelatorio::ArquivoRelatorioAbrivel(const std::string& arquivo)
{
    std::error_code ec;
    // Links and ".." are resolved first, so the tests below judge the real target, not the path as
    // written.
    const fs::path p = fs::weakly_canonical(qv::paths::fromText(arquivo), ec);
    if (ec || !fs::is_regular_file(fs::symlink_status(p, ec))) return false;
    // Documents and data files only: never a launcher, a script or a program.
    static const std::set<std::string> documentos{".pdf", ".csv", ".txt", ".xml", ".rem", ".ret", ".crm", ".zip", ".xlsx"};
    // Lower-casing lets "PEDIDO.PDF" pass as well.
    if (!documentos.count(qv::toLowerAscii(p.extension().string()))) return false;
    // The folders the program writes its reports into (orders printed at the counter go to the
    // temporary folder's "RelatoriosTVVenda").
    for (const fs::path& raiz : {TFuncoesApoioSistema::PastaUsuario(), qv::paths::dataDir(), qv::paths::localAppDataDir(),
                                 fs::temp_directory_path() / "RelatoriosTVVenda"}) {
        const fs::path r = fs::weakly_canonical(raiz, ec);
        // A folder that cannot be resolved is skipped and the others are still tried.
        if (ec) continue;
        // Compares whole path components, which a text prefix would not. For the folder /a/Rel,
        // /a/Rel/x.pdf gives "x.pdf" and passes, while /a/Relat/x.pdf gives "../Relat/x.pdf" and
        // does not. An empty result means the paths share no root.
        const fs::path rel = p.lexically_relative(r);
        if (!rel.empty() && *rel.begin() != "..") return true;
    }
    return false;
}

void TDmGerarRelatorio::AbrirArquivo(const std::string& arquivo)
{
    if (!ArquivoRelatorioAbrivel(arquivo)) {
        TExibirMensagem::Exibir(nullptr, "Alerta#O arquivo <S1> não foi aberto: só se abrem documentos gravados pelo programa nas suas pastas.",
                                {arquivo});
        return;
    }
    // The hook replaces only the opening; the check above has already run, so it receives accepted
    // files only.
    if (abridor()) abridor()(arquivo);
    else QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(arquivo)));
}

/*
 * Turns invoices, their events and number invalidations into prints, previews or PDFs by filling
 * datasets and running them through a report template. Two thin components, TFscNFeDANFEFR and
 * TFscNFeDANFCEFR, forward to an engine of the same class, which reads its options back from the
 * component that owns it. A job loads and binds the template, fills dados_, applies the margins,
 * prepares the pages and then goes to mostrarOuImprimir or exportar. The engine keeps dados_ and
 * the pointers NFe, Evento and Inutilizacao between steps, and the owner's two index properties
 * select the document, so they must be set before the call.
 */
#include "FscNFeDANFEFR.h"

#include "painter_canvas.h"
#include "paths.h"
#include "template_loader.h"
#include "text.h"

#include <FscDFeUtil.h>
#include <FscNFe.h>
#include <FscNFeNotasFiscais.h>

#include <filesystem>

namespace nfe {

namespace fs = std::filesystem;

namespace {

// A literal for a template text (brackets written twice).
std::string literal(const std::string& s)
{
    // An opening bracket starts an expression in a template text, so invoice data holding one
    // would be evaluated instead of shown. Just that bracket is doubled: "a[b]" becomes "a[[b]".
    std::string out;
    for (char c : s) out += c == '[' ? std::string("[[") : std::string(1, c);
    return out;
}

// Reads a field from the first row. An inactive table, an empty one and an unknown field all give
// an empty string, so callers need a single test. The table is left positioned on its first row.
std::string campoParametro(TDatasetsDANFE& d, const char* conjunto, const char* campo)
{
    qv::MemTable& t = d.Tabela(conjunto);
    if (!t.active() || t.isEmpty() || t.fieldIndex(campo) < 0) return {};
    t.first();
    return t.field(campo).asString();
}

// The 44 digits of a document's key, or nothing: text read from a document never becomes a path.
std::string chaveDoId(const std::string& id)
{
    // A bad key ends in an exception, not in an empty result. Length and digits are both tested
    // after the filter, so 43 digits, or 44 characters with a letter among them, stop here before
    // a file name is built.
    std::string k = dfe::FiltrarChaveNumerica(id);
    if (k.size() != 44 || k.find_first_not_of("0123456789") != std::string::npos)
        throw EFscNFeDANFEFR("Chave do documento inválida para o nome do PDF: " + id);
    return k;
}

} // namespace

// Keeps a plain pointer without taking ownership, so the owner must outlive the engine. Refusing
// null here is what lets the other methods use owner_ without testing it.
TFscNFeFRClass::TFscNFeFRClass(TFscDFeDANFeReport* AOwner) : owner_(AOwner)
{
    if (!AOwner) throw EFscNFeException("AOwner deve ser do tipo TFscDFeDANFeReport");
}

// The setting may hold a file path or the template itself. Its last four characters decide, in any
// letter case: "danfe.fr3" is opened as a file, and anything else is parsed as template text. The
// argument de just completes the error message.
std::unique_ptr<qv::print::Report> TFscNFeFRClass::carregarModelo(const std::string& modelo, const char* de)
{
    const std::string t = qv::trim(modelo);
    if (t.empty()) throw EFscNFeDANFEFR(std::string("Caminho do arquivo de impressão ") + de + " não assinalado.");
    auto r = std::make_unique<qv::print::Report>();
    const std::string fim = modelo.size() >= 4 ? qv::toUpperAscii(modelo.substr(modelo.size() - 4)) : std::string();
    if (fim != ".FR3") {
        qv::print::loadTemplateText(*r, modelo, "modelo");
    } else {
        // The overload with an error code does not throw, so a path that cannot be examined ends
        // in the same message as a file that does not exist.
        std::error_code ec;
        if (!fs::is_regular_file(qv::paths::fromText(t), ec))
            throw EFscNFeDANFEFR(std::string("Caminho do arquivo de impressão ") + de + " \"" + modelo + "\" inválido.");
        qv::print::loadTemplate(*r, qv::paths::fromText(t));
    }
    // Callers fill the tables after this returns, so the binding has to come first and refer to
    // the live tables of dados_.
    dados_.Vincular(*r);
    return r;
}

// Zero or a negative margin means "keep the one in the template". Each side is decided alone, so
// setting just MargemEsquerda moves the left edge and leaves the other three.
void TFscNFeFRClass::aplicarMargens(qv::print::Report& r) const
{
    const auto& o = *owner_;
    if (o.MargemSuperior > 0) r.page.marginTop = qv::print::mmToPx(o.MargemSuperior);
    if (o.MargemInferior > 0) r.page.marginBottom = qv::print::mmToPx(o.MargemInferior);
    if (o.MargemEsquerda > 0) r.page.marginLeft = qv::print::mmToPx(o.MargemEsquerda);
    if (o.MargemDireita > 0) r.page.marginRight = qv::print::mmToPx(o.MargemDireita);
}

// Must run after CarregaDadosNFe, because it decides from the filled Parametros and CalculoImposto
// tables. Objects are found by name, and a template without one of them is accepted: that
// adjustment is skipped.
void TFscNFeFRClass::ajustarObjetos(qv::print::Report& r)
{
    if (!NFe) return;
    const TNFe& n = *NFe;
    const bool temImagem = !campoParametro(dados_, "Parametros", "Imagem").empty();
    // Matches by prefix, so a template may hold several such objects in different bands. The
    // content is escaped with literal because an object's text is read as template text.
    auto qr = [&](const std::string& texto) {
        for (auto& b : r.bands)
            for (auto& o : b.objects)
                if (o.name.rfind("ImgQrCode", 0) == 0) {
                    o.kind = qv::print::ObjectKind::QrCode;
                    o.text = literal(texto);
                }
    };
    // The logo follows its band and is touched just when the band exists, so a template without
    // that band keeps the logo as designed.
    auto visibilidade = [&](const char* banda, bool visivel) {
        if (auto* b = r.findBand(banda)) {
            b->visible = visivel;
            if (auto* logo = r.findObject("ImgLogo")) logo->visible = visivel;
        }
    };
    const auto tpImp = n.Ide.tpImp;
    // Model 55 ends in this block, except for tiSimplificadoTipo2, which is laid out like model 65
    // below. A QR code appears here just for portrait or landscape and just when the invoice
    // already carries its text; none is generated.
    if (n.Ide.modelo == 55 && tpImp != dfe::TFscTipoImpressao::tiSimplificadoTipo2) {
        if ((tpImp == dfe::TFscTipoImpressao::tiRetrato || tpImp == dfe::TFscTipoImpressao::tiPaisagem) &&
            !qv::trim(n.infNFeSupl.qrCode).empty())
            qr(qv::trim(n.infNFeSupl.qrCode));
        if (tpImp == dfe::TFscTipoImpressao::tiSimplificado) visibilidade("PageHeader1", temImagem);
        return;
    }
    if (n.Ide.modelo != 65 && !(n.Ide.modelo == 55 && tpImp == dfe::TFscTipoImpressao::tiSimplificadoTipo2)) return;
    visibilidade("ReportTitle1", temImagem);
    // The text stored in the invoice wins, and the component builds one when it is blank. If
    // neither gives a text, the template's own object stays untouched.
    std::string texto = qv::trim(n.infNFeSupl.qrCode);
    if (texto.empty() && owner_->FscNFe()) texto = owner_->FscNFe()->GetURLQRCode(n);
    if (!texto.empty()) qr(texto);
    if (auto* o = r.findObject("Memo25")) o->visible = !campoParametro(dados_, "Parametros", "Contingencia_Valor").empty();
    if (auto* o = r.findObject("ValorTributos")) {
        qv::MemTable& c = dados_.Tabela("CalculoImposto");
        c.first();
        // The order of the tests matters: an empty table and a null value are ruled out before the
        // number is read. A total of 0 hides the object too.
        o->visible = !c.isEmpty() && !c.field("VTotTrib").isNull() && c.field("VTotTrib").asFloat() > 0;
    }
    for (const char* banda : {"ChildContingenciaCabecalho", "ChildContingenciaIdentificacao"})
        if (auto* b = r.findBand(banda)) b->visible = n.Ide.tpEmis != dfe::TFscTipoEmissao::teNormal;
}

// Needs NFe to be set, since it is dereferenced at once. prepararDocumento assigns it first and
// PrepareReportEvento calls this after testing it.
void TFscNFeFRClass::CarregaDadosNFe()
{
    TPreenchimentoDANFE p(dados_, *NFe, *owner_);
    p.ExibeEAN = ExibeEAN;
    // The watermark option is read from the A4 component. For the DANFCe component the cast gives
    // null and the default of TPreenchimentoDANFE remains.
    if (auto* fr = dynamic_cast<TFscNFeDANFEFR*>(owner_)) p.MarcaDaguaMSG = fr->MarcaDaguaMSG;
    TFscNFe* c = owner_->FscNFe();
    if (c) {
        // The callbacks are installed before the first Preencher call so that they are available
        // throughout the filling. They copy the component pointer and do not refer to the local
        // variable.
        p.URLConsulta = [c](const TNFe& n) { return c->GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao, n.Ide.modelo); };
        p.ChaveContingencia = [c](const TNFe& n) { return c->GerarChaveContingencia(n); };
    }
    p.PreencherParametros();
    p.PreencherIdentificacao();
    p.PreencherEmitente();
    p.PreencherDestinatario();
    p.PreencherDadosProdutos();
    p.PreencherCalculoImposto();
    p.PreencherTransportador();
    p.PreencherVeiculo();
    p.PreencherVolumes();
    p.PreencherDuplicatas();
    p.PreencherISSQN();
    p.PreencherLocalRetirada();
    p.PreencherLocalEntrega();
    p.PreencherFatura();
    p.PreencherPagamento();
    p.PreencherInformacoesAdicionais();
}

std::optional<qv::print::PreparedReport> TFscNFeFRClass::prepararDocumento(const std::string& modelo, const TNFe& n)
{
    // The template is loaded again for every invoice because ajustarObjetos changes it: a band
    // hidden for one invoice would otherwise stay hidden for the next.
    auto r = carregarModelo(modelo, "do DANFE");
    // Stores an address, not a copy, and ImprimirDANFEPDF reads the key through it after the pages
    // are prepared. The invoice must stay alive until then.
    NFe = &n;
    CarregaDadosNFe();
    aplicarMargens(*r);
    ajustarObjetos(*r);
    r->info.title = "Nota Fiscal Eletrônica";
    return r->prepare();
}

std::optional<qv::print::PreparedReport> TFscNFeFRClass::PrepareReport(const TNFe* ANFe)
{
    if (qv::trim(FastFile).empty()) carregarModelo(FastFile, "do DANFE");  // the message of a missing template
    if (ANFe) return prepararDocumento(FastFile, *ANFe);
    TFscNFe* c = owner_->FscNFe();
    if (!c) throw EFscNFeDANFEFR("Propriedade FscNFe não assinalada.");
    auto& notas = c->NotasFiscais();
    // The index counts from 1, and zero or less stands for the whole list. With three invoices, 2
    // selects Items(1), 5 gives no report, and -1 prepares all three.
    if (owner_->IndexImpressaoIndividual <= 0) {
        std::optional<qv::print::PreparedReport> todas;
        for (int i = 0; i < notas.Count(); ++i) {
            auto uma = prepararDocumento(FastFile, notas.Items(i).NFe());
            if (!uma) continue;
            // The first report that has pages becomes the base and later ones add their pages to
            // it, so invoices of 2 and 3 pages make one job of 5. If none yields a report, the
            // result is empty.
            if (!todas) todas = std::move(uma);
            else todas->pages.insert(todas->pages.end(), uma->pages.begin(), uma->pages.end());
        }
        return todas;
    }
    const int i = owner_->IndexImpressaoIndividual - 1;
    if (i < 0 || i >= notas.Count()) return std::nullopt;
    return prepararDocumento(FastFile, notas.Items(i).NFe());
}

std::optional<qv::print::PreparedReport> TFscNFeFRClass::PrepareReportEvento(const TNFe* ANFe)
{
    // Zero means "not chosen" and becomes the first event, because the lookup below subtracts 1
    // from this index.
    if (owner_->IndexImpressaoEventosIndividual == 0) owner_->IndexImpressaoEventosIndividual = 1;
    auto r = carregarModelo(FastFileEvento, "do EVENTO");
    TFscNFe* c = owner_->FscNFe();
    if (!c) throw EFscNFeDANFEFR("Propriedade FscNFe não assinalada.");
    Evento = &c->EventoNFe();
    // Event data is filled even when no invoice is known. The static empty invoice gives the
    // filler something to refer to that does not expire.
    static const TNFe semDocumento;
    TPreenchimentoDANFE p(dados_, ANFe ? *ANFe : semDocumento, *owner_);
    p.PreencherEventos(*Evento);
    NFe = ANFe;
    if (!NFe) {
        const auto& ev = Evento->Evento()[owner_->IndexImpressaoEventosIndividual - 1].InfEvento;
        const std::string id = dfe::FiltrarChaveNumerica(ev.id);
        // An event id is six digits of event code, the 44 of the invoice key and then the
        // sequence. With 52 digits, the first six and the last two are dropped. An id of six
        // digits or fewer gives an empty key.
        const std::string chave = id.size() > 6 ? id.substr(6, 44) : std::string();
        auto& notas = c->NotasFiscais();
        for (int i = 0; i < notas.Count(); ++i)
            if (qv::toUpperAscii(dfe::FiltrarChaveNumerica(notas.Items(i).NFe().infNFe.ID)) == qv::toUpperAscii(chave)) {
                NFe = &notas.Items(i).NFe();
                // Side effect on the owner: its invoice index now names the invoice that belongs
                // to the event, counted from 1.
                owner_->IndexImpressaoIndividual = i + 1;
                break;
            }
    }
    if (NFe) {
        // Tells the template that invoice data is present. An event whose invoice is not loaded
        // still prints, without this variable and without the invoice tables.
        r->setVariable("PossuiNFe", qv::Value::text("S"));
        CarregaDadosNFe();
    }
    aplicarMargens(*r);
    r->info.title = "Eventos Nota Fiscal Eletrônica";
    return r->prepare();
}

void TFscNFeFRClass::CarregaDadosInutilizacao()
{
    // An invalidation covers a range of numbers and usually has no invoice, so empty static
    // objects stand in for what is absent, and PreencherParametros is told whether a real invoice
    // exists.
    static const TNFe semDocumento;
    static const TRetInutDFe semResposta;
    TPreenchimentoDANFE p(dados_, NFe ? *NFe : semDocumento, *owner_);
    if (auto* fr = dynamic_cast<TFscNFeDANFEFR*>(owner_)) p.MarcaDaguaMSG = fr->MarcaDaguaMSG;
    if (TFscNFe* c = owner_->FscNFe())
        p.ChaveContingencia = [c](const TNFe& n) { return c->GerarChaveContingencia(n); };
    p.PreencherParametros(NFe != nullptr);
    p.PreencherInutilizacao(Inutilizacao ? *Inutilizacao : semResposta);
}

std::optional<qv::print::PreparedReport> TFscNFeFRClass::PrepareReportInutilizacao()
{
    auto r = carregarModelo(FastFileInutilizacao, "de INUTILIZAÇÃO");
    TFscNFe* c = owner_->FscNFe();
    if (!c) throw EFscNFeDANFEFR("Propriedade FscNFe não assinalada.");
    // Points into the component's own answer, so the report shows whatever that object holds at
    // the moment of printing.
    Inutilizacao = &c->InutNFe().RetInutDFe;
    CarregaDadosInutilizacao();
    aplicarMargens(*r);
    r->info.title = "Inutilização de Numeração";
    return r->prepare();
}

void TFscNFeFRClass::mostrarOuImprimir(const qv::print::PreparedReport& r, const std::string& titulo)
{
    if (owner_->MostraPreview) {
        qv::print::PreviewOptions o;
        o.title = titulo;
        // Indexed by the numeric value of ZoomModePadrao, so the four texts must keep the order of
        // that enumeration. A new zoom mode needs its entry here.
        static const char* zoom[] = {"", "pagina", "largura", "paginas"};
        o.zoom = zoom[int(ZoomModePadrao)];
        // A true result means the preview took care of the document. On false the code goes on and
        // prints directly, so the job is not lost.
        if (qv::print::showPreview(r, o)) return;
    }
    qv::print::PrintOptions o;
    o.printer = owner_->Impressora;
    o.copies = owner_->NumCopias();
    o.jobName = titulo;
    qv::print::printReport(r, o);
}

void TFscNFeFRClass::ImprimirDANFE(const TNFe* ANFe)
{
    // Clears an index left by an earlier PDF run. Without this, a call with a null invoice would
    // print just that one instead of the whole list.
    owner_->IndexImpressaoIndividual = -1;
    if (auto r = PrepareReport(ANFe)) mostrarOuImprimir(*r, "DANFE");
}

void TFscNFeFRClass::ImprimirEVENTO(const TNFe*)
{
    // The argument is not used: PrepareReportEvento finds the invoice through the key inside the
    // event id.
    if (auto r = PrepareReportEvento(nullptr)) mostrarOuImprimir(*r, "Evento");
}

std::string TFscNFeFRClass::exportar(qv::print::PreparedReport& r, const std::string& nomePadrao, const std::string& titulo,
                                     std::string* AStream)
{
    r.info.title = r.info.subject = r.info.keywords = titulo;
    r.info.author = r.info.creator = owner_->Sistema;
    // With a stream the PDF bytes go to the caller, no file is written, and the returned path is
    // empty.
    if (AStream) {
        *AStream = qv::print::pdfBytes(r);
        return {};
    }
    // The name set by the user goes before the default one. A name without a folder goes to
    // ObterPathPDF() and one without an extension gets ".pdf", so "nota" becomes nota.pdf in that
    // folder, while a name with folder and extension is used as given.
    std::string nome = qv::trim(owner_->NomeDocumento());
    if (nome.empty()) nome = nomePadrao;
    fs::path arquivo = qv::paths::fromText(nome);
    if (!arquivo.has_parent_path()) arquivo = fs::path(owner_->ObterPathPDF()) / arquivo;
    if (!arquivo.has_extension()) arquivo += ".pdf";
    // The folder has to exist before the file is written. One that already exists is fine; a
    // failure to create it throws.
    fs::create_directories(arquivo.parent_path());
    qv::print::writePdf(r, arquivo);
    return arquivo.string();
}

std::string TFscNFeFRClass::ImprimirDANFEPDF(const TNFe* ANFe, std::string* AStream)
{
    auto r = PrepareReport(ANFe);
    if (!r || !NFe) return {};
    // The key is checked just when a file is to be written, as a stream needs no name. NFe was set
    // by PrepareReport, even when the caller passed null.
    return exportar(*r, AStream ? std::string() : chaveDoId(NFe->infNFe.ID) + "-nfe.pdf", "Nota Fiscal Eletrônica", AStream);
}

std::string TFscNFeFRClass::ImprimirEVENTOPDF(const TNFe* ANFe, std::string* AStream)
{
    auto r = PrepareReportEvento(ANFe);
    if (!r) return {};
    const auto& ev = Evento->Evento()[owner_->IndexImpressaoEventosIndividual - 1].InfEvento;
    if (AStream) return exportar(*r, "", "Eventos Nota Fiscal Eletrônica", AStream);
    // "<event code><key><sequence>-procEventoNFe.pdf": digits only, the key's 44 inside.
    const std::string id = dfe::FiltrarChaveNumerica(ev.id);
    std::string nomePadrao;
    // The id is checked just when it will become the file name. The minimum of 50 is 6 digits of
    // code plus 44 of key, which leaves the length of the sequence open.
    if (qv::trim(owner_->NomeDocumento()).empty()) {
        if (id.size() < 50 || id.find_first_not_of("0123456789") != std::string::npos)
            throw EFscNFeDANFEFR("Identificação do evento inválida para o nome do PDF: " + ev.id);
        nomePadrao = id + "-procEventoNFe.pdf";
    }
    return exportar(*r, nomePadrao, "Eventos Nota Fiscal Eletrônica", nullptr);
}

void TFscNFeFRClass::ImprimirINUTILIZACAO()
{
    if (auto r = PrepareReportInutilizacao()) mostrarOuImprimir(*r, "Inutilização");
}

std::string TFscNFeFRClass::ImprimirINUTILIZACAOPDF(std::string* AStream)
{
    auto r = PrepareReportInutilizacao();
    if (!r) return {};
    if (AStream) return exportar(*r, "", "Inutilização de Numeração", AStream);
    // "<41 digits of the range>-procInutNFe.pdf": text read from an answer never becomes a path.
    std::string nomePadrao;
    if (qv::trim(owner_->NomeDocumento()).empty()) {
        const std::string& idInut = owner_->FscNFe()->InutNFe().ID;
        const std::string id = dfe::FiltrarChaveNumerica(idInut);
        // Unlike the event id, this one has a fixed length, so exactly 41 digits are required.
        if (id.size() != 41 || id.find_first_not_of("0123456789") != std::string::npos)
            throw EFscNFeDANFEFR("Identificação da inutilização inválida para o nome do PDF: " + idInut);
        nomePadrao = id + "-procInutNFe.pdf";
    }
    return exportar(*r, nomePadrao, "Inutilização de Numeração", nullptr);
}

// ---------------------------------------------------------------- components

TFscNFeDANFEFR::TFscNFeDANFEFR() : engine_(std::make_unique<TFscNFeFRClass>(this)) {}

void TFscNFeDANFEFR::ImprimirDANFE(const TNFe* NFe) { engine_->ImprimirDANFE(NFe); }
void TFscNFeDANFEFR::ImprimirDANFEResumido(const TNFe* NFe) { engine_->ImprimirDANFE(NFe); }

void TFscNFeDANFEFR::ImprimirDANFEPDF(const TNFe* NFe)
{
    if (NFe) {
        DefinirArquivoPDF(engine_->ImprimirDANFEPDF(NFe));
        return;
    }
    if (!FscNFe()) throw EFscNFeDANFEFR("Propriedade FscNFe não assinalada.");
    // Writes one PDF per invoice by moving the index from 1 to Count, where printing would join
    // them all in one job. Each file name is handed to DefinirArquivoPDF as it is made.
    for (int i = 1; i <= FscNFe()->NotasFiscais().Count(); ++i) {
        IndexImpressaoIndividual = i;
        DefinirArquivoPDF(engine_->ImprimirDANFEPDF(nullptr));
    }
}

// There is no loop here, as a stream receives one PDF: for a null invoice the current index
// selects one invoice or, at zero or less, joins them all.
void TFscNFeDANFEFR::ImprimirDANFEPDF(std::string& AStream, const TNFe* NFe) { engine_->ImprimirDANFEPDF(NFe, &AStream); }

void TFscNFeDANFEFR::ImprimirEVENTO(const TNFe* NFe)
{
    IndexImpressaoIndividual = -2;
    if (NFe) {
        IndexImpressaoEventosIndividual = 1;
        engine_->ImprimirEVENTO(NFe);
        return;
    }
    if (!FscNFe()) throw EFscNFeDANFEFR("Propriedade FscNFe não assinalada.");
    // Every event is a print job of its own, in contrast to invoices, whose pages are joined.
    for (int i = 1; i <= FscNFe()->EventoNFe().Evento().Count(); ++i) {
        IndexImpressaoEventosIndividual = i;
        engine_->ImprimirEVENTO(nullptr);
    }
}

void TFscNFeDANFEFR::ImprimirEVENTOPDF(const TNFe* NFe)
{
    IndexImpressaoIndividual = -1;
    if (NFe) {
        IndexImpressaoEventosIndividual = 1;
        DefinirArquivoPDF(engine_->ImprimirEVENTOPDF(NFe));
    } else {
        if (!FscNFe()) throw EFscNFeDANFEFR("Propriedade FscNFe não assinalada.");
        for (int i = 1; i <= FscNFe()->EventoNFe().Evento().Count(); ++i) {
            IndexImpressaoEventosIndividual = i;
            DefinirArquivoPDF(engine_->ImprimirEVENTOPDF(nullptr));
        }
    }
    // Back to "not chosen", so that the next event call starts from the first event and not from
    // the last one exported.
    IndexImpressaoEventosIndividual = 0;
}

void TFscNFeDANFEFR::ImprimirEVENTOPDF(std::string& AStream, const TNFe* NFe) { engine_->ImprimirEVENTOPDF(NFe, &AStream); }

// The invoice argument is ignored in the three invalidation methods; their data comes from the
// component's InutNFe.
void TFscNFeDANFEFR::ImprimirINUTILIZACAO(const TNFe*) { engine_->ImprimirINUTILIZACAO(); }
void TFscNFeDANFEFR::ImprimirINUTILIZACAOPDF(const TNFe*) { DefinirArquivoPDF(engine_->ImprimirINUTILIZACAOPDF()); }
void TFscNFeDANFEFR::ImprimirINUTILIZACAOPDF(std::string& AStream, const TNFe*) { engine_->ImprimirINUTILIZACAOPDF(&AStream); }

TFscNFeDANFCEFR::TFscNFeDANFCEFR() : engine_(std::make_unique<TFscNFeFRClass>(this)) {}

void TFscNFeDANFCEFR::ImprimirDANFE(const TNFe* NFe) { engine_->ImprimirDANFE(NFe); }
void TFscNFeDANFCEFR::ImprimirDANFEResumido(const TNFe* NFe) { engine_->ImprimirDANFE(NFe); }
// Makes a single PDF even for a null invoice: the index selects one, or zero and below joins the
// list. The A4 component writes separate files instead.
void TFscNFeDANFCEFR::ImprimirDANFEPDF(const TNFe* NFe) { DefinirArquivoPDF(engine_->ImprimirDANFEPDF(NFe)); }
void TFscNFeDANFCEFR::ImprimirDANFEPDF(std::string& AStream, const TNFe* NFe) { engine_->ImprimirDANFEPDF(NFe, &AStream); }
// The event index is not moved here, so one event is printed per call: the one the caller
// selected, or the first when the index is 0.
void TFscNFeDANFCEFR::ImprimirEVENTO(const TNFe* NFe) { engine_->ImprimirEVENTO(NFe); }
void TFscNFeDANFCEFR::ImprimirEVENTOPDF(const TNFe* NFe) { DefinirArquivoPDF(engine_->ImprimirEVENTOPDF(NFe)); }
void TFscNFeDANFCEFR::ImprimirEVENTOPDF(std::string& AStream, const TNFe* NFe) { engine_->ImprimirEVENTOPDF(NFe, &AStream); }

void TFscNFeDANFCEFR::ImprimirINUTILIZACAO(const TNFe*) { engine_->ImprimirINUTILIZACAO(); }
void TFscNFeDANFCEFR::ImprimirINUTILIZACAOPDF(const TNFe*) { DefinirArquivoPDF(engine_->ImprimirINUTILIZACAOPDF()); }
void TFscNFeDANFCEFR::ImprimirINUTILIZACAOPDF(std::string& AStream, const TNFe*) { engine_->ImprimirINUTILIZACAOPDF(&AStream); }

} // namespace nfe

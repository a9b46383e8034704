/*
 * Loads report templates from the server and binds them to the data sets they print. TRelatorio
 * gathers table pointers by data set name in vinculos_; the listing reads and the report methods
 * fill that map, and it is handed to the report just before prepare(). The mirror and the labels
 * then go to the preview through mostrar, while the cash closing is prepared here and passed to
 * the printer or its PDF. TImprimirPdf stands apart: it needs no template and prints a ready file
 * or builds a one-memo report from plain text.
 */
#include "uRelatorio.h"

#include "uFuncoesApoioSistema.h"
#include "painter_canvas.h"
#include "template_loader.h"
#include "text.h"
#include "uConfigG.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uRestCliente.h"

namespace {

// Also shown when the preview itself shows nothing or fails, not only when the template is
// missing.
const char* kSemArquivo = "Alerta#Nenhum arquivo configurado para o relatório escolhido";

} // namespace

// Adm is created with this object as its Qt parent, so it is freed together with it and must not
// be deleted separately.
TDmRelatorio::TDmRelatorio(QObject* parent) : TDmBase("Rel", parent), Adm(new TDmBase("Adm", this)) {}

TRelatorio::TRelatorio(TDmRelatorio* DM) : DmRelatorio(DM) {}

// Takes ownership of the module given to the constructor, so DM must come from new and must not be
// used afterwards. vinculos_ may still hold addresses of its tables at this point; they are not
// read again.
TRelatorio::~TRelatorio() { delete DmRelatorio; }

// Looks the name up, takes the row left current in the reference table (the user's choice when
// there were several) and downloads that template. Every std::exception on the way becomes a null
// result, so callers test the pointer only.
std::unique_ptr<qv::print::Report> TRelatorio::CarregarRelatorioFr3(const std::string& Nome)
{
    try {
        // Created on first use and kept. FechamentoCaixa relies on this: once a template was
        // returned, DmGerarRelatorio is not null.
        if (!DmGerarRelatorio) DmGerarRelatorio = std::make_unique<TDmGerarRelatorio>();
        if (!DmGerarRelatorio->RetornoReferenciaRelatorio(Nome)) return nullptr;
        qv::MemTable& t = DmGerarRelatorio->TabelaReferencia();
        if (!t.active() || t.isEmpty()) return nullptr;
        // A column absent from the answer gives a negative index: the reference then falls back to
        // 0 and the template counts as not customised.
        const int iRef = t.fieldIndex("Referencia"), iPers = t.fieldIndex("Personalizado");
        const std::int32_t ref = iRef < 0 ? 0 : std::int32_t(t.value(iRef).asInteger());
        const bool pers = iPers >= 0 && !t.value(iPers).isNull() && t.value(iPers).asBoolean();
        const std::string caminho = DmGerarRelatorio->ResgatarRelatorioFr3(ref, pers, "1");
        if (qv::trim(caminho).empty()) return nullptr;
        auto r = std::make_unique<qv::print::Report>();
        qv::print::loadTemplate(*r, caminho);
        return r;
    } catch (const std::exception&) {
        // no template: each caller says the report has no file
        return nullptr;
    }
}

void TRelatorio::BuscarMinhaEmpresa()
{
    // Without a configuration the request goes out with client 0 instead of failing.
    TConfigG* c = GetConfig();
    DmRelatorio->Adm->Buscar01(1, 10, "MinhaEmpresa/databasecliente=" + std::to_string(c ? c->RefCliente : 0), {}, {}, true,
                               false);
    vinculos_["frxMEmpresa"] = &DmRelatorio->memMEmpresa();
}

bool TRelatorio::SemRegistros(bool Avisar)
{
    // An answer without rows leaves one empty row (or, from older servers, one row holding the
    // no-rows text).
    qv::MemTable& t = DmRelatorio->memTable();
    // An inactive table counts as having no rows. The single-row test below moves to the first
    // record, so the caller's position is not kept in that case.
    bool sem = !t.active() || t.recordCount() == 0;
    if (!sem && t.recordCount() == 1) {
        t.first();
        const int ref = t.fieldIndex("Referencia");
        const std::string primeiro = t.fieldCount() > 0 ? t.value(0).asString() : std::string();
        // The text is looked for in the first column, whatever its name. A null or zero
        // "Referencia" also marks the placeholder row; without that column the text alone decides.
        sem = primeiro == "Sem registro(s)!" || primeiro == "Sem registros!" ||
              (ref >= 0 && (t.value(ref).isNull() || t.value(ref).asInteger() == 0));
    }
    if (sem && Avisar) TExibirMensagem::Exibir(DmRelatorio, "Alerta#Não há registros a serem mostrados");
    return sem;
}

bool TRelatorio::BuscarListagemEmpresa(const std::string& Faixa, bool Avisar)
{
    // Faixa is put into the request as it stands and must be ready-made, for example "idi=3&idf=3"
    // for company 3 alone.
    TConfigG* c = GetConfig();
    DmRelatorio->Buscar01(1, 7,
                          "Relatorio/ListagemEmpresa/" + Faixa + "&databasecliente=" + std::to_string(c ? c->RefCliente : 0),
                          {}, {}, true, false);
    // Bound even when the answer is empty. The labels and the cash closing put their own table
    // under this same name, so the last assignment before printing wins.
    vinculos_["frxDataSet_1"] = &DmRelatorio->memTable();
    return SemRegistros(Avisar);
}

void TRelatorio::BuscarFiltros(const std::string& Relatorio)
{
    // The name is encoded as a URL component because it becomes part of the request path.
    DmRelatorio->Buscar01(0, 0, "FiltroRelatorio/" + qv::rest::CodificarComponente(Relatorio), {}, {}, true, false);
}

qv::MemTable& TRelatorio::BuscarDadosCombobox(const std::string& Filtro)
{
    // Each call reads into the same slot, so a reference returned earlier shows the newer data.
    DmRelatorio->Buscar01(2, 0, Filtro, {}, {}, true, false);
    return DmRelatorio->memCombo();
}

bool TRelatorio::mostrar(qv::print::Report& r, const std::string& titulo)
{
    // Null tables are skipped, which lets callers pass data sets they do not have. Bindings stay
    // in the map between reports, so those tables must still exist when a later report is shown on
    // the same object.
    for (auto& [nome, tabela] : vinculos_)
        if (tabela) r.setDataset(nome, tabela);
    qv::print::PreviewOptions o;
    o.title = titulo;
    return qv::print::showPreview(r.prepare(), o);
}

void TRelatorio::Espelho(qv::MemTable* DSNf, qv::MemTable* DSItem, qv::MemTable* DSPag, qv::MemTable* DSTransp,
                         qv::MemTable* DSVeic, bool, const std::string&)
{
    // The invoice's company serves as both ends of the range, so the listing holds that company
    // alone: company 3 gives "idi=3&idf=3". Without an open invoice table or the column the range
    // is 0 to 0.
    std::string empresa = "0";
    if (DSNf && DSNf->active() && DSNf->fieldIndex("Empresa_Ref") >= 0)
        empresa = std::to_string(DSNf->field("Empresa_Ref").asInteger());
    // An empty listing gives no message and does not stop the mirror.
    BuscarListagemEmpresa("idi=" + empresa + "&idf=" + empresa, false);
    vinculos_["frxDataSet_2"] = DSNf;
    vinculos_["frxDataSet_3"] = DSItem;
    vinculos_["frxDataSet_4"] = DSPag;
    vinculos_["frxDataSet_5"] = DSTransp;
    vinculos_["frxDataSet_6"] = DSVeic;
    BuscarMinhaEmpresa();
    try {
        auto r = CarregarRelatorioFr3("EspelhoNF");
        // A false result from the preview falls through to the message below, as a null template
        // does.
        if (r && mostrar(*r, "Espelho da Nota Fiscal")) return;
    } catch (const std::exception&) {
        // said below as a report without its file
        TFuncoesApoioSistema::GravarLogFalha("TRelatorio (EspelhoNF)");
    }
    TExibirMensagem::Exibir(DmRelatorio, kSemArquivo);
}

bool TRelatorio::Etiqueta_Produto(const std::string& Tipo, qv::MemTable* DSEtiqueta)
{
    // Replaces whatever company listing was bound under this name before.
    vinculos_["frxDataSet_1"] = DSEtiqueta;
    BuscarMinhaEmpresa();
    try {
        // The label type is the upper-cased end of the registered name: "a4" looks for
        // "ETIQUETA_PRODUTOA4".
        auto r = CarregarRelatorioFr3("ETIQUETA_PRODUTO" + qv::toUpperPt(Tipo));
        if (r) {
            TConfigG* c = GetConfig();
            // The configured margins are text in millimetres and override the template's; a blank
            // one leaves the template's value. They must be set before mostrar, which prepares the
            // pages.
            if (c && !qv::trim(c->EtiquetaMargemSuperior).empty())
                r->page.marginTop = qv::print::mmToPx(TFuncoesAdicionais::STR_FLOAT(c->EtiquetaMargemSuperior));
            if (c && !qv::trim(c->EtiquetaMargemEsquerda).empty())
                r->page.marginLeft = qv::print::mmToPx(TFuncoesAdicionais::STR_FLOAT(c->EtiquetaMargemEsquerda));
            if (mostrar(*r, "Etiquetas")) return true;
        }
    } catch (const std::exception&) {
        // said below as a report without its file
        TFuncoesApoioSistema::GravarLogFalha("TRelatorio (etiquetas)");
    }
    TExibirMensagem::Exibir(DmRelatorio, kSemArquivo);
    return false;
}

std::string TRelatorio::ArquivoFechamentoCaixa(qv::MemTable* DSFechamento)
{
    std::int64_t sessao = 0;
    if (DSFechamento && DSFechamento->active() && !DSFechamento->isEmpty() && DSFechamento->fieldIndex("Referencia") >= 0) {
        // The table belongs to the caller, so its current record is remembered before going to the
        // first row and restored after.
        const int atual = DSFechamento->recNo();
        DSFechamento->first();
        sessao = DSFechamento->field("Referencia").asInteger();
        if (atual > 0) DSFechamento->moveTo(atual);
    }
    const std::string nome = sessao > 0 ? "FechamentoCaixa_" + std::to_string(sessao) + ".pdf" : "FechamentoCaixa.pdf";
    return (TFuncoesApoioSistema::PastaUsuario() / "Relatorio" / nome).string();
}

bool TRelatorio::FechamentoCaixa(qv::MemTable* DSFechamento, Currency esperado)
{
    vinculos_["frxDataSet_1"] = DSFechamento;
    // This method does not read the own company: "frxMEmpresa" is bound only if BuscarMinhaEmpresa
    // ran on this object before.
    auto r = CarregarRelatorioFr3("FechamentoCaixa");
    if (!r) {
        TExibirMensagem::Exibir(DmRelatorio, kSemArquivo);
        return false;
    }
    for (auto& [nome, tabela] : vinculos_)
        if (tabela) r->setDataset(nome, tabela);
    // Set before prepare(), which builds the pages with the variable's value.
    r->setVariable("TotalEsperado", qv::Value::money(esperado));
    qv::print::PreparedReport folhas;
    // Preparing has its own handler so that a template that loads but cannot be built gives its
    // cause, not the missing-file message.
    try {
        folhas = r->prepare();
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(DmRelatorio, "Alerta#O fechamento de caixa não pôde ser montado: <S1> Atualize os arquivos do sistema e imprima de novo.",
                                {e.what()});
        return false;
    }
    qv::print::PrintOptions o;
    o.jobName = "Fechamento de Caixa";
    return DmGerarRelatorio->ImprimirOuGravarPdf(folhas, o, ArquivoFechamentoCaixa(DSFechamento), false,
                                                 "instale uma impressora padrão neste computador");
}

// ---------------------------------------------------------------- non-fiscal printing

void TImprimirPdf::ImprimirNaoFiscal(const std::string& Arquivo)
{
    // Returning inside the try keeps a printed file from being opened as well; only a failure
    // reaches AbrirArquivo.
    try {
        qv::print::printFile(Arquivo);
        return;
    } catch (const std::exception& e) {
        // The cause is placed inside parentheses in the message, so its final full stops and
        // spaces are cut: "Sem papel." becomes "(Sem papel)".
        std::string causa = e.what();
        while (!causa.empty() && (causa.back() == '.' || causa.back() == ' ')) causa.pop_back();
        AvisarImpressaoUmaVez(nullptr, "Aviso#Relatório não impresso (<S1>): ele foi aberto em PDF. Para imprimir direto, instale uma impressora padrão neste computador.",
                              {causa});
    }
    TDmGerarRelatorio::AbrirArquivo(Arquivo);
}

void TImprimirPdf::ImprimirNaoFiscal_57(const std::string& Arquivo) { ImprimirNaoFiscal(Arquivo); }

// Builds a page without margins, holding one text memo that is 4 pixels in from each side. Band
// and memo both stretch, so the 20-pixel height is only the starting size and longer text makes
// them grow.
qv::print::PreparedReport TImprimirPdf::RelatorioTexto(const std::string& Texto, double larguraMm)
{
    qv::print::Report r;
    r.page = {qv::print::mmToPx(larguraMm), qv::print::mmToPx(306), 0, 0, 0, 0};
    auto& titulo = r.addBand(qv::print::BandKind::ReportTitle, "ReportTitle1", 20);
    titulo.stretch = true;
    auto& memo = titulo.add(qv::print::ObjectKind::Text, "Memo1", {4, 0, qv::print::mmToPx(larguraMm) - 8, 20});
    // The text is literal: brackets in it are not expressions.
    std::string literal;
    // A doubled opening bracket stands for a plain one: "Item [A]" is stored as "Item [[A]".
    for (char c : Texto) literal += c == '[' ? std::string("[[") : std::string(1, c);
    memo.text = literal;
    memo.stretch = true;
    memo.style.font = {"Courier New", 8};
    return r.prepare();
}

// Unlike a ready file, a text has no PDF to fall back on: when printing fails the user only gets
// the message, once a session.
void TImprimirPdf::ImprimirNaoFiscalTXT(const std::string& Texto)
{
    try {
        qv::print::printReport(RelatorioTexto(Texto, 78), {});
    } catch (const std::exception& e) {
        AvisarImpressaoUmaVez(nullptr, "Alerta#Comprovante não impresso: <S1> Instale uma impressora padrão neste computador.", {e.what()});
    }
}

void TImprimirPdf::ImprimirNaoFiscalTXT_57(const std::string& Texto)
{
    try {
        qv::print::printReport(RelatorioTexto(Texto, 57), {});
    } catch (const std::exception& e) {
        AvisarImpressaoUmaVez(nullptr, "Alerta#Comprovante não impresso: <S1> Instale uma impressora padrão neste computador.", {e.what()});
    }
}

/*
 * Decides which notes or events a print call covers and passes each to the built-in forms, as a
 * print job, as files or as a buffer. The note calls first refuse unavailable layouts, then take
 * the given note or the loaded ones; the event calls pair each event with a note and skip the
 * layout check. The file calls empty the list of written paths at the start and extend it after
 * each file, so a failure midway leaves the paths already written.
 */
#include "FscNFeDANFeRLClass.h"

#include "FscDFeReportFortes.h"
#include "FscNFeDANFeEventoRL.h"
#include "FscNFeDANFeRL.h"
#include "FscNFeDANFeRLRetrato.h"
#include "painter_canvas.h"
#include "text.h"

#include <FscDFeUtil.h>
#include <FscNFe.h>
#include <FscNFeNotasFiscais.h>

#include <algorithm>

namespace nfe {

std::string TFonte::Familia(TNomeFonte nome)
{
    switch (nome) {
    case TNomeFonte::nfCourierNew: return "Courier New";
    case TNomeFonte::nfArial: return "Arial";
    case TNomeFonte::nfTimesNewRoman: break;
    }
    return "Times New Roman";
}

std::string ChaveParaNomePDF(const std::string& id)
{
    const std::string k = dfe::FiltrarChaveNumerica(id);
    // Checked on the filtered digits, while the message shows the text as received, so the user
    // can find the faulty document.
    if (!dfe::ChaveAcessoValida(k)) throw EFscNFeException("Chave do documento inválida para o nome do PDF: " + id);
    return k;
}

TFscNFeDANFeRL::TFscNFeDANFeRL() { SetTipoDANFE(dfe::TFscTipoImpressao::tiRetrato); }

void TFscNFeDANFeRL::AtribuirExibeEAN(bool v)
{
    // Two values are kept because the portrait layout forces the column off: this one remembers
    // the request for ManterCodigoEANXProd, the other drives the column. Changing the layout later
    // does not bring the column back; the setter must be called again.
    FExibeEANInformado = v;
    FExibeEAN = TipoDANFE() == dfe::TFscTipoImpressao::tiRetrato ? false : v;
}

void TFscNFeDANFeRL::SetTipoDANFE(dfe::TFscTipoImpressao v)
{
    TFscNFeDANFEClass::SetTipoDANFE(v);
    if (v == dfe::TFscTipoImpressao::tiRetrato) FExibeEAN = false;
}

std::string TFscNFeDANFeRL::ManterCodigoEANXProd(const std::string& cEAN, const std::string& cProd,
                                                 const std::string& xProd) const
{
    std::string r = xProd;
    const std::string gtin = qv::trim(cEAN);
    // Tests the requested value, not FExibeEAN, which is false on the portrait layout and would
    // suppress the prefix there. With GTIN "789" and description "CAFE" the text becomes "789 -
    // CAFE" before the product code rule is applied.
    if (FExibeEANInformado && !gtin.empty() && gtin != "SEM GTIN") r = gtin + " - " + r;
    return ManterCodigoXProd(cProd, r);
}

void TFscNFeDANFeRL::ConferirLeiaute() const
{
    using dfe::TFscTipoImpressao;
    const TFscTipoImpressao t = TipoDANFE();
    const bool retratoOuPaisagem = t == TFscTipoImpressao::tiRetrato || t == TFscTipoImpressao::tiPaisagem;
    // Comes before the landscape test, so a landscape request for the tax-reform layout gets the
    // tax-reform message. With Etiqueta set this test is skipped and a portrait request reaches
    // the label message below.
    if (LeiauteDANFE == TLeiauteDANFE::ldReformaTributaria && retratoOuPaisagem && !Etiqueta)
        throw EFscNFeException("O leiaute de DANFE da reforma tributária não está disponível nos formulários próprios; "
                               "use o leiaute padrão.");
    if (t == TFscTipoImpressao::tiPaisagem)
        throw EFscNFeException("O DANFE em paisagem não está disponível nos formulários próprios; use o retrato.");
    if (t == TFscTipoImpressao::tiSimplificado)
        throw EFscNFeException("O DANFE simplificado não está disponível nos formulários próprios; use o retrato.");
    if (Etiqueta)
        throw EFscNFeException("O DANFE em etiqueta não está disponível nos formulários próprios; use o retrato.");
}

std::vector<const TNFe*> TFscNFeDANFeRL::Documentos(const TNFe* NFe) const
{
    if (NFe) return {NFe};
    if (!FscNFe()) throw EFscNFeException("Componente FscNFe não atribuído");
    std::vector<const TNFe*> docs;
    const auto& notas = FscNFe()->NotasFiscais();
    // The pointers refer to the notes held by the component, so the result is usable only while
    // its list stays unchanged.
    for (int i = 0; i < notas.Count(); ++i) docs.push_back(&notas.Items(i).NFe());
    return docs;
}

std::string TFscNFeDANFeRL::CaminhoPDF(const std::string& nomePadrao)
{
    // A name made only of spaces counts as no name, but a real one is used as given, without
    // trimming.
    const std::string nome = qv::trim(NomeDocumento()).empty() ? nomePadrao : NomeDocumento();
    return ComSeparador(ObterPathPDF()) + nome;
}

void TFscNFeDANFeRL::ImprimirDANFE(const TNFe* NFe)
{
    ConferirLeiaute();
    TfrlDANFeRL::Imprimir(TfrlDANFeRL::FabricaDe<TfrlDANFeRLRetrato>(), *this, Documentos(NFe));
}

void TFscNFeDANFeRL::ImprimirDANFEPDF(const TNFe* NFe)
{
    ConferirLeiaute();
    DefinirArquivoPDF({});
    const auto docs = Documentos(NFe);
    std::string arquivos;
    struct Restaura {
        TFscNFeDANFeRL& d;
        bool ativo;
        ~Restaura()
        {
            // Runs on an exception too, so a note that fails to save does not leave the index of
            // the loop behind. When a single note is given, the index is neither set nor reset.
            if (ativo) d.IndexImpressaoIndividual = 0;
        }
    } restaura{*this, NFe == nullptr};
    for (std::size_t i = 0; i < docs.size(); ++i) {
        if (!NFe) IndexImpressaoIndividual = int(i);
        const std::string nomePadrao = ChaveParaNomePDF(docs[i]->infNFe.ID) + "-nfe.pdf";
        const std::string escrito =
            TfrlDANFeRL::SalvarPDF(TfrlDANFeRL::FabricaDe<TfrlDANFeRLRetrato>(), *this, *docs[i], CaminhoPDF(nomePadrao));
        // Paths are separated by CR LF with none at the end: two files give "first\r\nsecond".
        arquivos += (arquivos.empty() ? "" : "\r\n") + escrito;
        DefinirArquivoPDF(arquivos);
    }
}

void TFscNFeDANFeRL::ImprimirDANFEPDF(std::string& AStream, const TNFe* NFe)
{
    ConferirLeiaute();
    for (const TNFe* n : Documentos(NFe)) {
        AStream.clear();
        TfrlDANFeRL::SalvarPDF(TfrlDANFeRL::FabricaDe<TfrlDANFeRLRetrato>(), *this, *n, AStream);
    }
}

std::vector<TFscNFeDANFeRL::EventoComNota> TFscNFeDANFeRL::EventosComNotas(const TNFe* NFe) const
{
    if (!FscNFe()) throw EFscNFeException("Componente FscNFe não atribuído");
    const auto& eventos = FscNFe()->EventoNFe().Evento();
    if (eventos.Count() == 0) throw EFscNFeException("Nenhum evento carregado para ser impresso");
    const auto& notas = FscNFe()->NotasFiscais();
    std::vector<EventoComNota> lista;
    for (int i = 0; i < eventos.Count(); ++i) {
        const auto& e = eventos.Items(i);
        // A given note is paired with every event without comparing keys; the buffer version of
        // ImprimirEVENTOPDF does that comparison itself.
        const TNFe* nota = NFe;
        if (!NFe) {
            const std::string chave = dfe::FiltrarChaveNumerica(e.InfEvento.chNFe);
            // Both sides are reduced to digits, so a prefix of letters in the note's Id does not
            // prevent a match. The first note with the key wins, and with no match the event stays
            // in the list with a null note.
            for (int k = 0; k < notas.Count(); ++k)
                if (dfe::FiltrarChaveNumerica(notas.Items(k).NFe().infNFe.ID) == chave) {
                    nota = &notas.Items(k).NFe();
                    break;
                }
        }
        lista.push_back({&e, nota});
    }
    return lista;
}

void TFscNFeDANFeRL::ImprimirEVENTO(const TNFe* NFe)
{
    for (const auto& [evento, nota] : EventosComNotas(NFe)) TfrlDANFeEventoRL::Imprimir(*this, *evento, nota);
}

void TFscNFeDANFeRL::ImprimirEVENTOPDF(const TNFe* NFe)
{
    DefinirArquivoPDF({});
    const auto lista = EventosComNotas(NFe);
    std::string arquivos;
    for (const auto& [evento, nota] : lista) {
        const std::string& id = evento->InfEvento.id;
        std::string nomePadrao;
        // The event's Id is validated only when it is needed for the name; with NomeDocumento
        // filled in, the default name stays empty and CaminhoPDF ignores it.
        if (qv::trim(NomeDocumento()).empty()) {
            // Digits only: a text read from an event never becomes a path.
            if (!dfe::IdDFeValido(id)) throw EFscNFeException("Identificação do evento inválida para o nome do PDF: " + id);
            nomePadrao = dfe::FiltrarChaveNumerica(id) + "-procEventoNFe.pdf";
        }
        const std::string escrito = TfrlDANFeEventoRL::SalvarPDF(*this, *evento, nota, CaminhoPDF(nomePadrao));
        arquivos += (arquivos.empty() ? "" : "\r\n") + escrito;
        DefinirArquivoPDF(arquivos);
    }
}

// The events go into the buffer as one PDF (a buffer never holds two documents run together):
// with a given note, the first event of its key (or the first event, without a note, when none
// is of its key); without a note, every event with its loaded note.
void TFscNFeDANFeRL::ImprimirEVENTOPDF(std::string& AStream, const TNFe* NFe)
{
    if (!FscNFe()) throw EFscNFeException("Componente FscNFe não atribuído");
    // Refused here because EventosComNotas would accept the events and simply pair them with null
    // notes.
    if (!NFe && FscNFe()->NotasFiscais().Count() == 0)
        throw EFscNFeException("Nenhuma nota fiscal carregada para o PDF do evento");
    auto lista = EventosComNotas(NFe);
    if (NFe) {
        const std::string chave = dfe::FiltrarChaveNumerica(NFe->infNFe.ID);
        auto it = std::find_if(lista.begin(), lista.end(), [&](const EventoComNota& e) {
            return dfe::FiltrarChaveNumerica(e.evento->InfEvento.chNFe) == chave;
        });
        // EventosComNotas throws on an empty list, so front() always has an element. The chosen
        // pair is copied before the assignment replaces the contents that the iterator points
        // into.
        lista = {it != lista.end() ? *it : EventoComNota{lista.front().evento, nullptr}};
    }
    qv::print::PreparedReport todos;
    for (const auto& [evento, nota] : lista) {
        TfrlDANFeEventoRLRetrato f(*this, *evento, nota);
        qv::print::PreparedReport r = f.Preparar();
        // Only the first event to add pages can supply the document information. If it has no
        // note, the information stays at its defaults, even when later events have one.
        if (todos.pages.empty() && nota) todos.info = TfrlDANFeRL::InformacoesPDF(*this, *nota, "Evento - Nota fiscal nº ");
        for (auto& p : r.pages) todos.pages.push_back(std::move(p));
    }
    AStream = qv::print::pdfBytes(todos);
}

void TFscNFeDANFeRL::ImprimirINUTILIZACAO(const TNFe*)
{
    throw EFscNFeException("A impressão da inutilização não está disponível nos formulários próprios.");
}
// Both PDF variants forward to the printing call, which always throws, so the buffer is never
// touched.
void TFscNFeDANFeRL::ImprimirINUTILIZACAOPDF(const TNFe* NFe) { ImprimirINUTILIZACAO(NFe); }
void TFscNFeDANFeRL::ImprimirINUTILIZACAOPDF(std::string&, const TNFe* NFe) { ImprimirINUTILIZACAO(NFe); }

} // namespace nfe

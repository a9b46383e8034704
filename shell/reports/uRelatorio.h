// Template reports printed here from templates the server keeps: the invoice mirror
// ("EspelhoNF"), product labels ("ETIQUETA_PRODUTO" + type) and the cash-closing report
// ("FechamentoCaixa"). The template is found and downloaded through the report data module,
// bound to the caller's data sets and two server listings ("frxDataSet_1".."frxDataSet_6",
// "frxMEmpresa"); the mirror and the labels are shown in the preview window, from which the user
// prints; the cash closing goes to the default printer, or, without one, to its PDF, opened.
#pragma once

#include "report.h"
#include "uDMBase.h"
#include "uDmGerarRelatorio.h"

#include <map>
#include <memory>
#include <string>

// The REST side: company listing (slot 1), report filters (memFiltro), combo data (slot 2), all
// on "Rel"; the own company on "Adm".
class TDmRelatorio : public TDmBase {
    Q_OBJECT
public:
    explicit TDmRelatorio(QObject* parent = nullptr);
    qv::MemTable& memTable() { return *RTabela(1, 7, true); }      // "Empresa"
    qv::MemTable& memCombo() { return *RTabela(2, 0, true); }
    qv::MemTable& memMEmpresa() { return *Adm->RTabela(1, 10, true); }  // "MinhaEmpresa"
    TDmBase* Adm;  // owned (child object)
};

class TRelatorio {
public:
    explicit TRelatorio(TDmRelatorio* DM);
    ~TRelatorio();  // frees DM

    TDmRelatorio* DmRelatorio;
    std::unique_ptr<TDmGerarRelatorio> DmGerarRelatorio;

    // The template registered under the name, downloaded and loaded; nothing on any failure.
    std::unique_ptr<qv::print::Report> CarregarRelatorioFr3(const std::string& Nome);

    void Espelho(qv::MemTable* DSNf, qv::MemTable* DSItem, qv::MemTable* DSPag, qv::MemTable* DSTransp,
                 qv::MemTable* DSVeic, bool GerarPDF, const std::string& ArquivoPDF);
    bool Etiqueta_Produto(const std::string& Tipo, qv::MemTable* DSEtiqueta);
    // Printed on the default printer; without one (or when it refuses) written to
    // ArquivoFechamentoCaixa and opened (TDmGerarRelatorio::ImprimirOuGravarPdf). False after
    // "Nenhum arquivo configurado..." without the template, or after the message of what failed.
    // `esperado`: the cash expected in the drawer, printed as "Total esperado em caixa".
    bool FechamentoCaixa(qv::MemTable* DSFechamento, Currency esperado);
    // "<profile>/.Brenvik/Relatorio/FechamentoCaixa_<session>.pdf": the session's reference (the
    // first row's "Referencia"), "FechamentoCaixa.pdf" without one.
    static std::string ArquivoFechamentoCaixa(qv::MemTable* DSFechamento);
    void BuscarFiltros(const std::string& Relatorio);
    qv::MemTable& BuscarDadosCombobox(const std::string& Filtro);

    void BuscarMinhaEmpresa();
    bool BuscarListagemEmpresa(const std::string& Faixa, bool Avisar);
    bool SemRegistros(bool Avisar);

private:
    // Binds the listing and the own company, shows the report; false when nothing was shown.
    bool mostrar(qv::print::Report& r, const std::string& titulo);
    std::map<std::string, qv::MemTable*> vinculos_;
};

// Non-fiscal printing of the counter sale: a ready file through the printer spooler, or a plain
// text on a receipt-width report (78 mm or 57 mm), on the default printer. Failures are ignored.
class TImprimirPdf {
public:
    static void ImprimirNaoFiscal(const std::string& Arquivo);
    static void ImprimirNaoFiscal_57(const std::string& Arquivo);
    static void ImprimirNaoFiscalTXT(const std::string& Texto);
    static void ImprimirNaoFiscalTXT_57(const std::string& Texto);
    // The receipt of a text, as printed (for tests and previews).
    static qv::print::PreparedReport RelatorioTexto(const std::string& Texto, double larguraMm);
};

/*
 * Turns an NF-e/NFC-e document, an event or a voiding result, plus the settings of the printing
 * component, into the rows that the templates read. A filling method recreates its own set,
 * appends a row, writes the columns and posts it; none reads a set filled by another. What is
 * printed depends on two separate questions: the layout of the document (layoutNFCe) and the class
 * of the owner, found by dynamic_cast. URLConsulta, ChaveContingencia, ExibeEAN and MarcaDaguaMSG
 * are read during the filling, so they must be assigned before it.
 */
#include "FscNFePreenchimento.h"

#include "FscNFeDANFEClass.h"
#include "atomic_file.h"
#include "datetime.h"
#include "paths.h"
#include "expression.h"
#include "text.h"
#include "uFuncoesApoio.h"

#include <FscDFeUtil.h>

#include <cmath>
#include <filesystem>

namespace nfe {

namespace {

using qv::Value;

// In these masks "mm" is the month and "nn" the minutes; writing "mm" after the hours would be
// easy to get wrong.
std::string data(TDateTime d) { return qv::formatDateTime("dd/mm/yyyy", d); }
std::string dataHora(TDateTime d) { return qv::formatDateTime("dd/mm/yyyy hh:nn:ss", d); }
std::string hora(TDateTime d) { return qv::formatDateTime("hh:nn:ss", d); }
// The postal code arrives as a number, without its leading zeros, which the padding restores:
// 1310100 gives 1310 and 100, printed as "01310-100". Zero gives "00000-000". The buffer holds the
// longest text a positive 32-bit value can produce.
std::string cep(int v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%05d-%03d", v / 1000, v % 1000);
    return b;
}
// Two overloads, so the filling code can treat Currency and double amounts alike; both end up as a
// floating-point value in the set.
Value num(const Currency& c) { return Value::number(c.toDouble()); }
Value num(double d) { return Value::number(d); }

// Keeps the digits only and pads them on the left to 14 before formatting, so "191" becomes
// "00000000000191". An empty text therefore also turns into fourteen zeros.
std::string cnpjComZeros(const std::string& s)
{
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9') d += c;
    if (d.size() < 14) d.insert(0, 14 - d.size(), '0');
    return TPreenchimentoDANFE::FormatarCNPJCPF(d);
}

// Starts the row that the following GravarCampo and GravarTexto calls write to. It must be closed
// with post.
void novaLinha(qv::MemTable& t) { t.append(); }

// Replaces every occurrence in one pass from left to right and returns the new text; the argument
// is a copy, so the caller's string is untouched.
std::string substituirTodos(std::string s, const std::string& de, const std::string& para)
{
    // An empty search text is found at every position, so without this return the loop would not
    // end. It also makes an empty line-break marker harmless.
    if (de.empty()) return s;
    // The search goes on after the inserted text. This allows a replacement that contains what it
    // replaces, as PreencherEventos does: ";" replaced by ";" plus a return turns "a;b" into "a;",
    // a return and "b", once.
    for (std::size_t p = 0; (p = s.find(de, p)) != std::string::npos; p += para.size()) s.replace(p, de.size(), para);
    return s;
}

} // namespace

// Loads nothing by itself; the caller chooses which Preencher methods the template needs and may
// call them again for a fresh load.
TPreenchimentoDANFE::TPreenchimentoDANFE(TDatasetsDANFE& dados, const TNFe& NFe, TFscDFeDANFeReport& dono)
    : dados_(dados), nfe_(NFe), dono_(dono)
{
}

// True for model 65, and for model 55 when its print type is tiSimplificadoTipo2. It looks at the
// document only, so it can be true while the owner is a DANFE class; the two tests must not be
// swapped for each other.
bool TPreenchimentoDANFE::layoutNFCe() const
{
    return nfe_.Ide.modelo == 65 || (nfe_.Ide.modelo == 55 && nfe_.Ide.tpImp == dfe::TFscTipoImpressao::tiSimplificadoTipo2);
}
bool TPreenchimentoDANFE::donoDANFE() const { return dynamic_cast<TFscNFeDANFEClass*>(&dono_) != nullptr; }
bool TPreenchimentoDANFE::donoDANFCe() const { return dynamic_cast<TFscNFeDANFCEClass*>(&dono_) != nullptr; }

// Change given to the customer: the value in the document wins, and the component's own vTroco
// serves only when the document has zero and the owner is an NFC-e class. The cast needs no check
// because donoDANFCe was tested just before. Used by both the totals and the payment list, so the
// two show the same value.
Currency TPreenchimentoDANFE::troco() const
{
    Currency t = nfe_.pag.vTroco;
    if (t.raw() == 0 && donoDANFCe()) t = static_cast<TFscNFeDANFCEClass&>(dono_).vTroco;
    return t;
}

// Brings a city name down to unaccented capitals, digits, blanks, apostrophes and hyphens: "São
// João d'Água" becomes "SAO JOAO D'AGUA". Each character of the input gives exactly one in the
// result, so the length in characters does not change.
std::string TPreenchimentoDANFE::NormalizarNomeMunicipio(const std::string& nome)
{
    static const std::u32string grupos[][2] = {
        {U"YÝýÿ", U"Y"}, {U"ÀÁÂÃÄÅàáâãäå", U"A"}, {U"Çç", U"C"}, {U"ÈÉÊËèéêë", U"E"},
        {U"ÌÍÎÏìíîï", U"I"}, {U"Ññ", U"N"}, {U"ÒÓÔÕÖòóôõö", U"O"}, {U"ÙÚÛÜùúûü", U"U"}};
    std::u32string out;
    // Works on code points; over the bytes of UTF-8, an accented letter would give two characters
    // instead of one.
    for (char32_t c : qv::utf8ToCodePoints(nome)) {
        if (c < 128) {
            if ((c >= 'a' && c <= 'z')) out += char32_t(c - 'a' + 'A');
            else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '\'' || c == '-') out += c;
            else out += U' ';  // other signs become a blank, like the characters above 127
            continue;
        }
        // The blank is the answer for a character that no group contains. The groups share no
        // character, so at most one of them replaces it and their order is irrelevant.
        char32_t troca = U' ';
        for (const auto& g : grupos)
            if (g[0].find(c) != std::u32string::npos) troca = g[1][0];
        out += troca;
    }
    return qv::codePointsToUtf8(out);
}

// Fills the single row with the header data of the document. Several columns are chosen by the
// layout, the version of the document or the settings of the owner.
void TPreenchimentoDANFE::PreencherIdentificacao()
{
    dados_.Recriar("Identificacao");
    qv::MemTable& t = dados_.Tabela("Identificacao");
    const TIde& ide = nfe_.Ide;
    novaLinha(t);
    GravarTexto(t, "Id", dfe::FiltrarChaveNumerica(nfe_.infNFe.ID));
    GravarCampo(t, "Versao", num(nfe_.infNFe.Versao));
    GravarTexto(t, "Chave", dfe::FormatarChaveAcesso(nfe_.infNFe.ID));
    GravarTexto(t, "cUF", std::to_string(ide.cUF));
    GravarTexto(t, "cNF", std::to_string(ide.cNF));
    GravarTexto(t, "NatOp", ide.natOp);
    GravarTexto(t, "IndPag", ide.indPag == TIndicadorPagamento::ipNenhum ? std::string() : CodificarIndicadorPagamento(ide.indPag));
    GravarTexto(t, "Mod_", std::to_string(ide.modelo));
    GravarTexto(t, "Serie", std::to_string(ide.serie));
    // Grouping of the document number is on by default; an owner of either known class overrides
    // it with its own setting. The two classes declare the option separately, hence the two casts.
    bool agrupar = true;
    if (auto* d = dynamic_cast<TFscNFeDANFEClass*>(&dono_)) agrupar = d->FormatarNumeroDocumento;
    else if (auto* c = dynamic_cast<TFscNFeDANFCEClass*>(&dono_)) agrupar = c->FormatarNumeroDocumento;
    GravarTexto(t, "NNF", agrupar ? dfe::FormatarNumeroDFe(std::to_string(ide.nNF)) : std::to_string(ide.nNF));
    // The NFC-e layout shows date and time of issue, the other one the date alone. The column has
    // 19 characters, just enough for the longer form.
    GravarTexto(t, "DEmi", layoutNFCe() ? dataHora(ide.dEmi) : data(ide.dEmi));
    // Zero stands for a date that was not given; without the test it would be formatted as a real
    // date.
    GravarTexto(t, "DSaiEnt", ide.dSaiEnt == 0 ? std::string() : data(ide.dSaiEnt));
    GravarTexto(t, "TpNF", dfe::CodificarTipoNFe(ide.tpNF));
    GravarTexto(t, "CMunFG", std::to_string(ide.cMunFG));
    GravarTexto(t, "TpImp", dfe::CodificarTipoImpressao(ide.tpImp));
    GravarTexto(t, "TpEmis", dfe::CodificarTipoEmissao(ide.tpEmis));
    GravarTexto(t, "CDV", std::to_string(ide.cDV));
    GravarTexto(t, "TpAmb", dfe::CodificarTipoAmbiente(ide.tpAmb));
    GravarTexto(t, "FinNFe", CodificarFinalidadeNFe(ide.finNFe));
    GravarTexto(t, "ProcEmi", dfe::CodificarProcessoEmissao(ide.procEmi));
    // The column takes 6 characters, so a longer program version is shortened: "1.2.345" is shown
    // as "1.2.34".
    GravarTexto(t, "VerProc", ide.verProc);
    // Version 2.0 carries the exit time in its own field. Otherwise it is the fraction of dSaiEnt:
    // 45000.75 gives "18:00:00", while 45000 has no fraction and leaves the column empty. An exit
    // at exactly midnight therefore prints no time.
    if (nfe_.infNFe.Versao == 2.0) GravarTexto(t, "HoraSaida", ide.hSaiEnt == 0 ? std::string() : hora(ide.hSaiEnt));
    else GravarTexto(t, "HoraSaida", ide.dSaiEnt == std::floor(ide.dSaiEnt) ? std::string() : hora(ide.dSaiEnt));
    if (layoutNFCe()) {
        std::string msg;
        // The contingency notice needs both a non-normal emission and a missing protocol, so it
        // disappears once the document has been authorized.
        if (ide.tpEmis != dfe::TFscTipoEmissao::teNormal && nfe_.procNFe.nProt.empty())
            msg = "EMITIDA EM CONTINGÊNCIA\r\nPendente de autorização";
        if (ide.tpAmb == dfe::TFscTipoAmbiente::taHomologacao) msg += "\r\n\r\nEMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
        // The test-environment notice begins with line breaks meant to separate it from the first
        // one; trim removes them when it stands alone.
        GravarTexto(t, "MensagemFiscal", qv::trim(msg));
        std::string url = nfe_.infNFeSupl.urlChave;
        // The address in the document has priority. The URLConsulta callback is asked only when
        // that is empty, and may be left unset, in which case the column stays empty.
        if (url.empty() && URLConsulta) url = URLConsulta(nfe_);
        GravarTexto(t, "URL", url);
    } else {
        GravarTexto(t, "MensagemFiscal", "");
        GravarTexto(t, "URL", "");
        GravarTexto(t, "xPed", nfe_.compra.xPed);
    }
    t.post();
}

// Fills the issuer's row and then composes the address block from that same row, so the single
// columns must be written first.
void TPreenchimentoDANFE::PreencherEmitente()
{
    dados_.Recriar("Emitente");
    qv::MemTable& t = dados_.Tabela("Emitente");
    const TEmit& e = nfe_.Emit;
    const TenderEmit& a = e.EnderEmit;
    novaLinha(t);
    GravarTexto(t, "CNPJ", FormatarCNPJCPF(e.CNPJCPF));
    // The owner decides which name is printed from the legal and the trade name; XFant below still
    // receives the trade name as it is.
    GravarTexto(t, "XNome", dono_.ManterNomeImpresso(e.xNome, e.xFant));
    GravarTexto(t, "XFant", e.xFant);
    GravarTexto(t, "XLgr", a.xLgr);
    GravarTexto(t, "Nro", a.nro);
    GravarTexto(t, "XCpl", a.xCpl);
    GravarTexto(t, "XBairro", a.xBairro);
    GravarTexto(t, "CMun", std::to_string(a.cMun));
    GravarTexto(t, "XMun", NormalizarNomeMunicipio(a.xMun));
    GravarTexto(t, "UF", a.UF);
    GravarTexto(t, "CEP", cep(a.CEP));
    GravarTexto(t, "CPais", std::to_string(a.cPais));
    GravarTexto(t, "XPais", a.xPais);
    GravarTexto(t, "Fone", dfe::FormatarFone(a.fone));
    GravarTexto(t, "IE", e.IE);
    GravarTexto(t, "IM", e.IM);
    GravarTexto(t, "IEST", e.IEST);
    GravarTexto(t, "CRT", CodificarCRT(e.CRT));
    // These two regimes use CSOSN codes, so the heading of the tax code column has to name both.
    const bool simples = e.CRT == TCRT::crtSimplesNacional || e.CRT == TCRT::crtMEI;
    GravarTexto(t, "DESCR_CST", simples ? "CSOSN / CST" : "CST");
    static const char* descricoes[] = {"1 - SIMPLES NACIONAL", "2 - SIMPLES NACIONAL - EXCESSO DE SUBLIMITE",
                                       "3 - REGIME NORMAL", "4 - MEI"};
    // The enum value is the index, so the texts must stay in the order of TCRT and a new regime
    // needs a new entry here.
    GravarTexto(t, "CRT_Descricao", descricoes[int(e.CRT)]);
    // Reads back from the row instead of the document, so the address block gets the values
    // already formatted and cut to their column size.
    auto campo = [&](const char* n) { return qv::trim(t.field(n).asString()); };
    std::string end = campo("XLgr") + ", " + campo("Nro");
    // The complement brings its own comma, so an empty one leaves no stray separator between the
    // number and the district.
    if (!campo("XCpl").empty()) end += ", " + campo("XCpl");
    end += " - " + campo("XBairro") + " - " + campo("XMun") + " - " + campo("UF") + " - CEP: " + campo("CEP") + "\r Fone: " +
           campo("Fone");
    // Site and e-mail come from the component's settings, not from the document, and each adds a
    // line only when it is filled.
    if (!qv::trim(dono_.Site).empty()) end += "\r" + qv::trim(dono_.Site);
    if (!qv::trim(dono_.Email).empty()) end += "\r" + qv::trim(dono_.Email);
    GravarTexto(t, "DADOS_ENDERECO", end);
    t.post();
}

// Fills the recipient's row. For the NFC-e layout it also builds the Consumidor text from the
// row's own columns, which must therefore be written before it.
void TPreenchimentoDANFE::PreencherDestinatario()
{
    dados_.Recriar("Destinatario");
    qv::MemTable& t = dados_.Tabela("Destinatario");
    const TDest& d = nfe_.Dest;
    const TEnderDest& a = d.EnderDest;
    novaLinha(t);
    // A foreign identification replaces the CNPJ or CPF and is printed as it came, without a mask.
    GravarTexto(t, "CNPJCPF", !d.idEstrangeiro.empty() ? d.idEstrangeiro : FormatarCNPJCPF(d.CNPJCPF));
    GravarTexto(t, "IE", d.IE);
    GravarTexto(t, "XNome", d.xNome);
    GravarTexto(t, "XLgr", a.xLgr);
    GravarTexto(t, "Nro", a.nro);
    GravarTexto(t, "XCpl", a.xCpl);
    GravarTexto(t, "XBairro", a.xBairro);
    GravarTexto(t, "CMun", std::to_string(a.cMun));
    GravarTexto(t, "XMun", NormalizarNomeMunicipio(a.xMun));
    GravarTexto(t, "UF", a.UF);
    GravarTexto(t, "CEP", cep(a.CEP));
    GravarTexto(t, "CPais", std::to_string(a.cPais));
    GravarTexto(t, "XPais", a.xPais);
    GravarTexto(t, "Fone", dfe::FormatarFone(a.fone));
    std::string consumidor;
    if (layoutNFCe()) {
        auto campo = [&](const char* n) { return qv::trim(t.field(n).asString()); };
        // The order of the cases matters: a foreign customer may have no CNPJ or CPF, and must be
        // recognized before the test for an unidentified one would be based on that column.
        if (!d.idEstrangeiro.empty()) consumidor = "ESTRANGEIRO: " + campo("CNPJCPF") + " " + campo("XNome");
        else if (campo("CNPJCPF").empty()) consumidor = "CONSUMIDOR NÃO IDENTIFICADO";
        else
            consumidor = std::string(d.CNPJCPF.size() == 11 ? "CONSUMIDOR CPF: " : "CONSUMIDOR CNPJ: ") + campo("CNPJCPF") +
                         " " + campo("XNome");
        // Puts the line separator before its parts, so the text does not end in an empty line. The
        // three calls below run for an unidentified consumer too, as long as there is an address
        // to show.
        auto linha = [&](std::initializer_list<std::string> partes) {
            consumidor += '\r';
            for (const auto& p : partes) consumidor += p;
        };
        if (!campo("XLgr").empty()) linha({campo("XLgr"), ", ", campo("Nro")});
        if (!campo("XCpl").empty()) linha({campo("XCpl")});
        // The city decides whether this line exists; the district alone does not produce it. With
        // all three filled it reads like "CENTRO - SAO PAULO/SP".
        if (!campo("XMun").empty()) linha({campo("XBairro"), " - ", campo("XMun"), "/", campo("UF")});
    }
    GravarTexto(t, "Consumidor", consumidor);
    t.post();
}

namespace {

// Shared by the pick-up and delivery places, whose sets have the same columns; the caller gives
// the set's name and the matching part of the document.
void preencherLocal(TDatasetsDANFE& dados, const char* nome, const TLocal& l)
{
    dados.Recriar(nome);
    // The street tells whether the place was informed. The set was already recreated, so returning
    // here leaves it empty instead of holding the place of the previous document.
    if (l.xLgr.empty()) return;
    qv::MemTable& t = dados.Tabela(nome);
    t.append();
    GravarTexto(t, "CNPJ", TPreenchimentoDANFE::FormatarCNPJCPF(l.CNPJCPF));
    GravarTexto(t, "XLgr", l.xLgr);
    GravarTexto(t, "Nro", l.nro);
    GravarTexto(t, "XCpl", l.xCpl);
    GravarTexto(t, "XBairro", l.xBairro);
    GravarTexto(t, "CMun", std::to_string(l.cMun));
    GravarTexto(t, "XMun", TPreenchimentoDANFE::NormalizarNomeMunicipio(l.xMun));
    GravarTexto(t, "UF", l.UF);
    GravarTexto(t, "XNome", l.xNome);
    GravarTexto(t, "CEP", cep(l.CEP));
    GravarTexto(t, "XPais", l.xPais);
    GravarTexto(t, "Fone", dfe::FormatarFone(l.fone));
    GravarTexto(t, "IE", l.IE);
    t.post();
}

} // namespace

void TPreenchimentoDANFE::PreencherLocalRetirada() { preencherLocal(dados_, "LocalRetirada", nfe_.Retirada); }
void TPreenchimentoDANFE::PreencherLocalEntrega() { preencherLocal(dados_, "LocalEntrega", nfe_.Entrega); }

// Fills one row with the document's totals. Amounts are taken as they stand in the document,
// except for the total paid, which is added up here, and the tax percentage, which the owner
// supplies.
void TPreenchimentoDANFE::PreencherCalculoImposto()
{
    dados_.Recriar("CalculoImposto");
    qv::MemTable& t = dados_.Tabela("CalculoImposto");
    const TICMSTot& i = nfe_.Total.ICMSTot;
    novaLinha(t);
    // Pairs of column name and source field. Pointers are enough because the document outlives the
    // loop. The same vNF feeds both VNF and ValorApagar, so a template may use either.
    const std::pair<const char*, const Currency*> valores[] = {
        {"VBC", &i.vBC},       {"VICMS", &i.vICMS},     {"VBCST", &i.vBCST},           {"VST", &i.vST},
        {"VProd", &i.vProd},   {"VFrete", &i.vFrete},   {"VSeg", &i.vSeg},             {"VDesc", &i.vDesc},
        {"vICMSDeson", &i.vICMSDeson}, {"VII", &i.vII}, {"VIPI", &i.vIPI},             {"VPIS", &i.vPIS},
        {"VCOFINS", &i.vCOFINS}, {"VOutro", &i.vOutro}, {"VNF", &i.vNF},               {"ValorApagar", &i.vNF},
        {"VFCP", &i.vFCP},     {"VFCPST", &i.vFCPST},   {"VFCPSTRet", &i.vFCPSTRet},   {"VIPIDevol", &i.vIPIDevol},
        {"vICMSUFDest", &i.vICMSUFDest}, {"vFCPUFDest", &i.vFCPUFDest}, {"qBCMono", &i.qBCMono},
        {"vICMSMono", &i.vICMSMono}, {"qBCMonoReten", &i.qBCMonoReten}, {"vICMSMonoReten", &i.vICMSMonoReten}};
    for (const auto& [campo, valor] : valores) GravarCampo(t, campo, num(*valor));
    // The approximate tax total is written when the owner prints taxes in the normal way, or for
    // an NFC-e layout whatever that setting says; otherwise the column is left unwritten.
    if (dono_.ImprimeTributos == TpcnTributos::trbNormal || layoutNFCe()) GravarCampo(t, "VTotTrib", num(i.vTotTrib));
    // Only the DANFE class offers this calculation, so for another owner the percentage is not
    // written.
    if (auto* d = dynamic_cast<TFscNFeDANFEClass*>(&dono_))
        GravarCampo(t, "VTribPerc", num(d->ManterVTribPerc(i.vTotTrib.toDouble(), i.vProd.toDouble(), i.vNF.toDouble())));
    if (!dono_.FonteTributos.empty()) GravarTexto(t, "VTribFonte", "(Fonte: " + dono_.FonteTributos + ")");
    if (!dono_.ChaveTributos.empty()) GravarTexto(t, "VTribChave", "(Chave: " + dono_.ChaveTributos + ")");
    GravarCampo(t, "VTribFed", num(dono_.vTribFed));
    GravarCampo(t, "VTribEst", num(dono_.vTribEst));
    GravarCampo(t, "VTribMun", num(dono_.vTribMun));
    // The amount paid is rebuilt as the document's total plus the change: a total of 95.00 with
    // 5.00 of change gives 100.00. With no change the two are equal. The sum is done in Currency
    // and converted to floating point only afterwards.
    const Currency tr = troco();
    GravarCampo(t, "vTroco", num(tr));
    GravarCampo(t, "vTotPago", num(i.vNF + tr));
    GravarCampo(t, "vNFTot", num(nfe_.Total.vNFTot));
    const auto& rt = nfe_.Total.IBSCBSTot;
    GravarCampo(t, "vCBS", num(rt.gCBS.vCBS));
    GravarCampo(t, "vIBS", num(rt.gIBS.vIBS));
    GravarCampo(t, "vIS", num(nfe_.Total.ISTot.vIS));
    GravarCampo(t, "vIBSUF", num(rt.gIBS.gIBSUFTot.vIBSUF));
    GravarCampo(t, "vIBSMun", num(rt.gIBS.gIBSMunTot.vIBSMun));
    GravarCampo(t, "vIBSMono", num(rt.gMono.vIBSMono));
    GravarCampo(t, "vCBSMono", num(rt.gMono.vCBSMono));
    GravarCampo(t, "vIBSMonoReten", num(rt.gMono.vIBSMonoReten));
    GravarCampo(t, "vCBSMonoReten", num(rt.gMono.vCBSMonoReten));
    t.post();
}

// The row is written even when the document has no services; the columns then carry the zeros of
// the totals.
void TPreenchimentoDANFE::PreencherISSQN()
{
    dados_.Recriar("ISSQN");
    qv::MemTable& t = dados_.Tabela("ISSQN");
    const TISSQNtot& s = nfe_.Total.ISSQNtot;
    novaLinha(t);
    GravarCampo(t, "vSERV", num(s.vServ));
    GravarCampo(t, "vBC", num(s.vBC));
    GravarCampo(t, "vISS", num(s.vISS));
    GravarCampo(t, "vDescIncond", num(s.vDescIncond));
    GravarCampo(t, "vISSRet", num(s.vISSRet));
    t.post();
}

// Writes one row whether or not a carrier was informed, since the freight mode has to be shown in
// both cases.
void TPreenchimentoDANFE::PreencherTransportador()
{
    dados_.Recriar("Transportador");
    qv::MemTable& t = dados_.Tabela("Transportador");
    const TTransporta& x = nfe_.Transp.Transporta;
    novaLinha(t);
    bool ok = false;
    // The wording of the freight mode is requested for a given layout version, so the document's
    // version number is converted to the enum first.
    TVersaoDF versao = ConverterNumeroEmVersaoDF(ok, nfe_.infNFe.Versao);
    GravarTexto(t, "ModFrete", DescreverModalidadeFrete(nfe_.Transp.modFrete, versao));
    GravarTexto(t, "CNPJCPF", FormatarCNPJCPF(x.CNPJCPF));
    GravarTexto(t, "XNome", x.xNome);
    GravarTexto(t, "IE", x.IE);
    GravarTexto(t, "XEnder", x.xEnder);
    GravarTexto(t, "XMun", NormalizarNomeMunicipio(x.xMun));
    GravarTexto(t, "UF", x.UF);
    t.post();
}

void TPreenchimentoDANFE::PreencherVeiculo()
{
    dados_.Recriar("Veiculo");
    qv::MemTable& t = dados_.Tabela("Veiculo");
    novaLinha(t);
    GravarTexto(t, "PLACA", nfe_.Transp.veicTransp.placa);
    GravarTexto(t, "UF", nfe_.Transp.veicTransp.UF);
    GravarTexto(t, "RNTC", nfe_.Transp.veicTransp.RNTC);
    t.post();
}

// One row per volume group, in the document's order. A document without volumes leaves the set
// open and empty.
void TPreenchimentoDANFE::PreencherVolumes()
{
    dados_.Recriar("Volumes");
    qv::MemTable& t = dados_.Tabela("Volumes");
    for (int i = 0; i < nfe_.Transp.Vol.Count(); ++i) {
        const auto& v = nfe_.Transp.Vol[i];
        novaLinha(t);
        GravarCampo(t, "QVol", Value::number(v.qVol));
        GravarTexto(t, "Esp", v.esp);
        GravarTexto(t, "Marca", v.marca);
        GravarTexto(t, "NVol", v.nVol);
        GravarCampo(t, "PesoL", num(v.pesoL));
        GravarCampo(t, "PesoB", num(v.pesoB));
        t.post();
    }
}

// One row per instalment, and only for a DANFE owner that asks for them. The set is recreated
// before that test, so switching the option off also clears the rows of an earlier print.
void TPreenchimentoDANFE::PreencherDuplicatas()
{
    dados_.Recriar("Duplicatas");
    auto* d = dynamic_cast<TFscNFeDANFEClass*>(&dono_);
    if (!d || !d->ExibeCampoDuplicata) return;
    qv::MemTable& t = dados_.Tabela("Duplicatas");
    for (int i = 0; i < nfe_.Cobr.Dup.Count(); ++i) {
        const auto& x = nfe_.Cobr.Dup[i];
        novaLinha(t);
        // The document's ID is repeated in the rows, which gives a template a value to tie them to
        // their document.
        GravarTexto(t, "ChaveNFe", nfe_.infNFe.ID);
        GravarTexto(t, "NDup", x.nDup);
        GravarTexto(t, "DVenc", data(x.dVenc));
        GravarCampo(t, "VDup", num(x.vDup));
        t.post();
    }
}

// Produces at most one row. From version 4 on it exists only with an invoice number; in earlier
// versions the payment form alone can justify it.
void TPreenchimentoDANFE::PreencherFatura()
{
    dados_.Recriar("Fatura");
    auto* d = dynamic_cast<TFscNFeDANFEClass*>(&dono_);
    if (!d || !d->ExibeCampoFatura) return;
    qv::MemTable& t = dados_.Tabela("Fatura");
    const TIndicadorPagamento ind = nfe_.Ide.indPag;
    const bool v4 = nfe_.infNFe.Versao >= 4;
    const TFat& f = nfe_.Cobr.Fat;
    // Without an invoice number, version 4 has nothing to show and neither has an older document
    // with ipOutras. An older one paid at sight or in instalments goes on and gets a row with the
    // payment text but no invoice amounts.
    if (f.nFat.empty() && (v4 || ind == TIndicadorPagamento::ipOutras)) return;  // the row would be discarded
    novaLinha(t);
    GravarCampo(t, "iForma", Value::integer(int(ind)));
    // The payment indicator is put into words only for versions before 4; later ones get a fixed
    // heading. "OUTROS" is reached only with an invoice number, because the test above has already
    // returned without one.
    if (!v4) {
        if (ind == TIndicadorPagamento::ipVista) GravarTexto(t, "Pagamento", "PAGAMENTO À VISTA");
        else if (ind == TIndicadorPagamento::ipPrazo) GravarTexto(t, "Pagamento", "PAGAMENTO A PRAZO");
        else if (ind == TIndicadorPagamento::ipOutras) GravarTexto(t, "Pagamento", "OUTROS");
    } else {
        GravarTexto(t, "Pagamento", "DADOS DA FATURA");
    }
    if (!f.nFat.empty()) {
        GravarTexto(t, "nFat", f.nFat);
        GravarCampo(t, "vOrig", num(f.vOrig));
        GravarCampo(t, "vDesc", num(f.vDesc));
        GravarCampo(t, "vLiq", num(f.vLiq));
    }
    t.post();
}

// Writes one row per payment and, when there is change, a last row for it.
void TPreenchimentoDANFE::PreencherPagamento()
{
    dados_.Recriar("Pagamento");
    // The restriction applies only to this class name: there the payments go into the set only
    // when the option asks for the frame. Another owner gets them without this test.
    if (dono_.NomeClasse() == "TFscNFeDANFEFR") {
        auto* d = dynamic_cast<TFscNFeDANFEClass*>(&dono_);
        if (d && d->ExibeCampoDePagamento != TInformacoesDePagamento::eipQuadro) return;
    }
    qv::MemTable& t = dados_.Tabela("Pagamento");
    auto* c = dynamic_cast<TFscNFeDANFCEClass*>(&dono_);
    for (int i = 0; i < nfe_.pag.Count(); ++i) {
        const auto& p = nfe_.pag[i];
        novaLinha(t);
        // An NFC-e owner describes the payment from the whole record; otherwise the description
        // comes from the payment type and its free text.
        GravarTexto(t, "tPag", c ? c->ManterDescricaoPagamentos(p) : DescreverTipoPagamento(p.tPag, p.xPag));
        GravarCampo(t, "vPag", num(p.vPag));
        GravarTexto(t, "CNPJ", cnpjComZeros(p.CNPJ));
        GravarTexto(t, "tBand", DescreverBandeiraCartao(p.tBand));
        GravarTexto(t, "cAut", p.cAut);
        t.post();
    }
    const Currency tr = troco();
    // The change is listed as one more line, with only a label and a value. A template that adds
    // up vPag would count it too.
    if (tr.raw() > 0) {
        novaLinha(t);
        GravarTexto(t, "tPag", "Troco R$");
        GravarCampo(t, "vPag", num(tr));
        t.post();
    }
}

// Joins the additional notes into one text with uniform line breaks, and prepares the message of
// the tax authority. One row is posted even when there is no text.
void TPreenchimentoDANFE::PreencherInformacoesAdicionais()
{
    dados_.Recriar("InformacoesAdicionais");
    qv::MemTable& t = dados_.Tabela("InformacoesAdicionais");
    std::string texto;
    if (auto* d = dynamic_cast<TFscNFeDANFEClass*>(&dono_)) {
        const auto tp = nfe_.Ide.tpEmis;
        // The two SVC contingency modes open the notes with the moment and the reason of the
        // contingency, so this part must be set before the others are appended.
        if (tp == dfe::TFscTipoEmissao::teSVCAN || tp == dfe::TFscTipoEmissao::teSVCRS)
            texto = "<b>CONTINGÊNCIA " + std::string(tp == dfe::TFscTipoEmissao::teSVCAN ? "SVC-AN" : "SVC-RS") +
                    " Entrada em contingência em: " + qv::formatDateTimeBR(nfe_.Ide.dhCont) + " com justificativa: " +
                    nfe_.Ide.xJust + ".</b>\r\n";
        // The parts are printed in the order written here and joined without a separator, so
        // whatever break is needed between two of them has to come from the parts themselves.
        texto += d->ManterDocreferenciados(nfe_) + d->ManterPagamentos(nfe_) + d->ManterSuframa(nfe_) +
                 d->ManterInfAdFisco(nfe_) + d->ManterObsFisco(nfe_) + d->ManterProcreferenciado(nfe_) +
                 d->ManterInfContr(nfe_) + d->ManterInfCompl(nfe_) + d->ManterContingencia(nfe_);
    } else {
        // An owner that is not a DANFE class gets this shorter set of notes, using only what the
        // common base class offers.
        texto = dono_.ManterInfAdFisco(nfe_) + dono_.ManterObsFisco(nfe_) + dono_.ManterProcreferenciado(nfe_) +
                dono_.ManterInfContr(nfe_) + dono_.ManterInfCompl(nfe_);
    }
    novaLinha(t);
    if (!qv::trim(texto).empty()) {
        // The document's own break marker is converted before the loop below, which then has to
        // know only real line ends.
        texto = substituirTodos(texto, dono_.CaractereQuebraDeLinha(), "\r\n");
        std::string obs, linha;
        // Brings the mixed line ends to one form: a pair, a lone return or a lone line feed each
        // ends a line and is written as a pair. For "a", return, "b", line feed, "c" the result is
        // three lines, each closed by a pair.
        for (std::size_t i = 0; i < texto.size(); ++i) {
            char ch = texto[i];
            if (ch == '\r' || ch == '\n') {
                // Skips the second half of a pair; without this step it would count as another
                // line end and insert a blank line.
                if (ch == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
                obs += linha + "\r\n";
                linha.clear();
            } else {
                linha += ch;
            }
        }
        // The last line may come without an end mark; it gets one here, so the text has the same
        // form either way.
        if (!linha.empty()) obs += linha + "\r\n";
        GravarTexto(t, "OBS", obs);
        // Despite its name the column works as a flag: 1 when there is text, 0 when there is none.
        // The number of lines is not counted.
        GravarCampo(t, "LinhasOBS", Value::integer(1));
    } else {
        GravarTexto(t, "OBS", "");
        GravarCampo(t, "LinhasOBS", Value::integer(0));
    }
    std::string sefaz = nfe_.procNFe.xMsg;
    // Only this NFC-e class adds the offline notice, and only while the document has no protocol.
    // It is appended to the authority's message, not put in its place.
    if (dono_.NomeClasse() == "TFscNFeDANFCEFR" && nfe_.Ide.tpEmis == dfe::TFscTipoEmissao::teOffLine &&
        nfe_.procNFe.nProt.empty())
        sefaz += "\r\n<b>EMITIDA EM CONTINGÊNCIA</b>\r\nPendente de Autorização";
    GravarTexto(t, "MensagemSEFAZ", sefaz);
    t.post();
}

// Chooses which rate to print. The nominal rate applies only when the reduction, the effective
// rate and the document's government purchase reducer are all zero or less; one positive value is
// enough to switch. With a nominal rate of 0.1, a reduction of 60 and an effective rate of 0.04,
// 0.04 is printed; with a reduction of 100 and an effective rate of 0, it is 0. The mask shows two
// to four decimals.
std::string TPreenchimentoDANFE::FormatarAliquotaIBSCBS(const dfe::TgRed& reducao, double nominal) const
{
    if (reducao.pRedAliq <= 0 && reducao.pAliqEfet <= 0 && nfe_.Ide.gCompraGov.pRedutor <= 0)
        return qv::print::formatFloatMask(",0.00##", nominal);
    return qv::print::formatFloatMask(",0.00##", reducao.pAliqEfet);
}

// Writes one row per item in the document's order. Most amounts are stored as formatted text, so
// the template prints them as they are and cannot be relied on to add them up.
void TPreenchimentoDANFE::PreencherDadosProdutos()
{
    dados_.Recriar("DadosProdutos");
    // An NFC-e owner may leave the items out; the set is then open and empty, with no rows from an
    // earlier document.
    if (auto* c = dynamic_cast<TFscNFeDANFCEClass*>(&dono_); c && !c->ImprimeItens) return;
    qv::MemTable& t = dados_.Tabela("DadosProdutos");
    auto duas = [](double v) { return qv::print::formatFloatMask(",0.00", v); };
    auto* danfe = dynamic_cast<TFscNFeDANFEClass*>(&dono_);
    // The index is needed besides the item itself, because several of the owner's functions take
    // the whole document and the item's position.
    for (int i = 0; i < nfe_.Det.Count(); ++i) {
        const auto& det = nfe_.Det[i];
        const TProd& p = det.Prod;
        const TICMS& icms = det.Imposto.ICMS;
        const TIPI& ipi = det.Imposto.IPI;
        novaLinha(t);
        GravarTexto(t, "ChaveNFe", nfe_.infNFe.ID);
        GravarTexto(t, "CProd", dono_.ManterCodigo(p.cEAN, p.cProd));
        GravarTexto(t, "cEAN", p.cEAN);
        GravarTexto(t, "XProd", substituirTodos(p.xProd, dono_.CaractereQuebraDeLinha(), "\r"));
        GravarTexto(t, "VProd", dono_.ManterVprod(p.vProd.toDouble(), p.vDesc.toDouble()));
        GravarTexto(t, "VTotTrib", dono_.ManterdvTotTrib(det.Imposto.vTotTrib.toDouble()));
        GravarTexto(t, "infAdProd", dono_.ManterinfAdProd(nfe_, i));
        // Kept in a variable because the same description is the base of DescricaoProdutoRTC
        // further down.
        const std::string descricao = dono_.ManterXProd(nfe_, i);
        GravarTexto(t, "DescricaoProduto", descricao);
        GravarTexto(t, "NCM", p.NCM);
        GravarTexto(t, "EXTIPI", p.EXTIPI);
        GravarTexto(t, "CFOP", p.CFOP);
        GravarTexto(t, "genero", "");
        GravarTexto(t, "UCom", p.uCom);
        GravarCampo(t, "QCom", num(p.qCom));
        GravarCampo(t, "VUnCom", num(p.vUnCom));
        GravarTexto(t, "cEANTrib", p.cEANTrib);
        GravarTexto(t, "UTrib", p.uTrib);
        GravarCampo(t, "QTrib", num(p.qTrib));
        GravarCampo(t, "vUnTrib", num(p.vUnTrib));
        GravarTexto(t, "vFrete", duas(p.vFrete.toDouble()));
        GravarTexto(t, "vSeg", duas(p.vSeg.toDouble()));
        GravarTexto(t, "vOutro", duas(p.vOutro.toDouble()));
        // Which unit, quantity and unit value the row shows (read back from the row).
        const std::string uCom = t.field("UCom").asString(), uTrib = t.field("UTrib").asString();
        const double qCom = t.field("QCom").asFloat(), vUnCom = t.field("VUnCom").asFloat();
        const double qTrib = t.field("QTrib").asFloat(), vUnTrib = t.field("vUnTrib").asFloat();
        // Default choice of unit, quantity and price, shared by three branches: the commercial
        // option, equal units, and owners that are not a DANFE class.
        auto comercial = [&] {
            GravarTexto(t, "Unidade", uCom);
            GravarTexto(t, "Quantidade", dono_.FormatarQuantidade(qCom, true));
            GravarTexto(t, "ValorUnitario", dono_.FormatarValorUnitario(vUnCom));
        };
        if (danfe) {
            switch (danfe->ImprimeValor) {
            case TImprimirUnidQtdeValor::iuComercial: comercial(); break;
            case TImprimirUnidQtdeValor::iuTributavel:
                GravarTexto(t, "Unidade", uTrib);
                GravarTexto(t, "Quantidade", dono_.FormatarQuantidade(qTrib, true));
                GravarTexto(t, "ValorUnitario", dono_.FormatarValorUnitario(vUnTrib));
                break;
            case TImprimirUnidQtdeValor::iuComercialETributavel:
                // Both measures are shown only when the units differ; with equal units the
                // commercial values alone avoid printing the same unit twice.
                if (uCom != uTrib) {
                    GravarTexto(t, "Unidade", dono_.ManterUnidades(uCom, uTrib));
                    GravarTexto(t, "Quantidade", dono_.ManterQuantidades(qCom, qTrib));
                    GravarTexto(t, "ValorUnitario", dono_.ManterValoresUnitarios(vUnCom, vUnTrib));
                } else {
                    comercial();
                }
                break;
            }
            // A DANFE owner works out the discount to show from the discount, unit price and
            // quantity; other owners print the document's value directly.
            GravarTexto(t, "vDesc", duas(danfe->ManterVDesc(p.vDesc, p.vUnCom, p.qCom.toDouble())));
        } else {
            comercial();
            GravarTexto(t, "vDesc", duas(p.vDesc.toDouble()));
        }
        GravarTexto(t, "ORIGEM", dfe::CodificarOrigemMercadoria(icms.orig));
        GravarTexto(t, "CST", dono_.ManterCst(nfe_.Emit.CRT, icms.CSOSN, icms.CST));
        GravarTexto(t, "vBC", duas(icms.vBC.toDouble()));
        GravarTexto(t, "pICMS", duas(icms.pICMS.toDouble()));
        GravarTexto(t, "vICMS", duas(icms.vICMS.toDouble()));
        GravarTexto(t, "vBcST", duas(icms.vBCST.toDouble()));
        GravarTexto(t, "pMVAST", duas(icms.pMVAST.toDouble()));
        GravarTexto(t, "pICMSST", duas(icms.pICMSST.toDouble()));
        GravarTexto(t, "vICMSST", duas(icms.vICMSST.toDouble()));
        GravarTexto(t, "vIPI", duas(ipi.vIPI.toDouble()));
        GravarTexto(t, "pIPI", duas(ipi.pIPI.toDouble()));
        GravarTexto(t, "vBCIPI", duas(ipi.vBC.toDouble()));
        GravarTexto(t, "vIPIDevol", duas(det.vIPIDevol.toDouble()));
        GravarTexto(t, "vISSQN", duas(det.Imposto.ISSQN.vISSQN.toDouble()));
        GravarTexto(t, "vBcISSQN", duas(det.Imposto.ISSQN.vBC.toDouble()));
        GravarTexto(t, "ValorDescontos", duas(dono_.CalcularValorDescontoItem(nfe_, i)));
        GravarTexto(t, "ValorLiquido", duas(dono_.CalcularValorLiquidoItem(nfe_, i)));
        // Additions to the item are its other expenses, freight and insurance: 1.00, 2.50 and 0.50
        // give 4.00. The sum is made before the rounding to two decimals.
        GravarTexto(t, "ValorAcrescimos", duas((p.vOutro + p.vFrete + p.vSeg).toDouble()));
        GravarTexto(t, "xPed", p.xPed);
        GravarTexto(t, "nItemPed", p.nItemPed);
        std::string rtc = descricao;
        const std::string ean = qv::trim(p.cEAN);
        // The barcode is put in front only when the option is on and there is a real code. "SEM
        // GTIN" is the text a document carries when the product has none, so it is not printed.
        if (ExibeEAN && !ean.empty() && ean != "SEM GTIN") rtc = ean + " - " + rtc;
        // Unlike DescricaoProduto, this text also passes through the function that combines it
        // with the product code, after the barcode was added.
        GravarTexto(t, "DescricaoProdutoRTC", dono_.ManterCodigoXProd(p.cProd, rtc));
        const auto& rt = det.Imposto.IBSCBS;
        GravarTexto(t, "cClassTrib", rt.cClassTrib);
        GravarTexto(t, "vBCIBSCBS", duas(rt.gIBSCBS.vBC));
        GravarTexto(t, "pIBSUF", FormatarAliquotaIBSCBS(rt.gIBSCBS.gIBSUF.gRed, rt.gIBSCBS.gIBSUF.pIBSUF));
        GravarTexto(t, "pIBSMun", FormatarAliquotaIBSCBS(rt.gIBSCBS.gIBSMun.gRed, rt.gIBSCBS.gIBSMun.pIBSMun));
        GravarTexto(t, "pCBS", FormatarAliquotaIBSCBS(rt.gIBSCBS.gCBS.gRed, rt.gIBSCBS.gCBS.pCBS));
        GravarTexto(t, "vIBSUF", duas(rt.gIBSCBS.gIBSUF.vIBSUF));
        GravarTexto(t, "vIBSMun", duas(rt.gIBSCBS.gIBSMun.vIBSMun));
        GravarTexto(t, "vCBS", duas(rt.gIBSCBS.gCBS.vCBS));
        GravarTexto(t, "vBCIS", duas(det.Imposto.ISel.vBCIS));
        GravarTexto(t, "vIS", duas(det.Imposto.ISel.vIS));
        GravarTexto(t, "pIS", qv::print::formatFloatMask(",0.00##", det.Imposto.ISel.pIS));
        t.post();
    }
}

namespace {

// Result codes that this file treats as a cancelled document; here they serve the watermark in
// PreencherParametros.
bool cancelado(int c) { return c == 101 || c == 135 || c == 151 || c == 155; }
// Result codes treated as a denied document. Both the watermark and the description of the
// protocol rely on this list, so a change affects the two together.
bool denegado(int c) { return c == 110 || c == 301 || c == 302 || c == 303; }

} // namespace

// Fills the single row of settings, notices and protocol texts that steer the template. With
// comDocumento false the document is not read at all, so only the component's settings, the fixed
// texts and MarcaDaguaMSG take effect.
void TPreenchimentoDANFE::PreencherParametros(bool comDocumento)
{
    dados_.Recriar("Parametros");
    qv::MemTable& t = dados_.Tabela("Parametros");
    auto* danfe = dynamic_cast<TFscNFeDANFEClass*>(&dono_);
    auto* nfce = dynamic_cast<TFscNFeDANFCEClass*>(&dono_);
    novaLinha(t);
    // These columns get an empty text first, because the code further down writes them only in
    // some cases.
    for (const char* campo : {"poscanhoto", "poscanhotolayout", "ResumoCanhoto", "Mensagem0", "Contingencia_ID"})
        GravarTexto(t, campo, "");
    GravarTexto(t, "ConsultaAutenticidade",
                "Consulta de autenticidade no portal nacional da NF-e\rwww.nfe.fazenda.gov.br/portal ou no site da Sefaz autorizadora");
    GravarTexto(t, "ExibeICMSDesoneradoComoDesconto", dono_.ExibeICMSDesoneradoComoDesconto ? "S" : "N");
    GravarTexto(t, "ExibeQrCodeNFe",
                comDocumento && nfe_.Ide.modelo == 55 && !qv::trim(nfe_.infNFeSupl.qrCode).empty() ? "S" : "N");
    if (danfe) {
        GravarTexto(t, "poscanhoto", std::to_string(int(danfe->PosCanhoto)));
        GravarTexto(t, "poscanhotolayout", std::to_string(int(danfe->PosCanhotoLayout)));
    } else if (nfce) {
        GravarTexto(t, "DescricaoViaEstabelec", nfce->ViaConsumidor ? "Via Consumidor" : "Via Estabelecimento");
    }
    std::string mensagem;
    // Adds one notice per line. The break is left out before the first one, and trim keeps blank
    // edges from piling up.
    auto acrescentar = [&](const std::string& texto) { mensagem = qv::trim(mensagem + (mensagem.empty() ? "" : "\r\n") + texto); };
    // The notices and protocol data need a document with an ID; a blank one is treated like no
    // document, and QtdeItens is not written either.
    if (comDocumento && !nfe_.infNFe.ID.empty()) {
        const TIde& ide = nfe_.Ide;
        const auto& proc = nfe_.procNFe;
        if (danfe && danfe->ExibeResumoCanhoto) {
            // The text configured by the user replaces the composed summary completely; the two
            // are not combined.
            GravarTexto(t, "ResumoCanhoto", !danfe->TextoResumoCanhoto.empty()
                                                 ? danfe->TextoResumoCanhoto
                                                 : "Emissão: " + data(ide.dEmi) + "  Dest/Reme: " + nfe_.Dest.xNome +
                                                       "  Valor Total: " + qv::print::formatFloatMask(",0.00", nfe_.Total.ICMSTot.vNF.toDouble()));
        }
        if (ide.tpAmb == dfe::TFscTipoAmbiente::taHomologacao) acrescentar("SEM VALOR FISCAL");
        if (cancelado(proc.cStat) || dono_.NotaCancelada(nfe_)) acrescentar("NFE CANCELADA");
        if (denegado(proc.cStat)) acrescentar("NFe DENEGADA pelo Fisco");
        // Needs both protocols to be missing: one given through the component's settings counts as
        // an authorization as much as the one in the document.
        if (dono_.Protocolo.empty() && proc.nProt.empty()) acrescentar("Sem Autorização de Uso da SEFAZ");
        if (ide.tpImp == dfe::TFscTipoImpressao::tiSimplificado) acrescentar("EMISSÃO NORMAL");
        const std::string momento = proc.dhRecbto == 0 ? std::string() : dataHora(proc.dhRecbto);
        using dfe::TFscTipoEmissao;
        // The emission type decides what the contingency area shows: a second key, a registration
        // number or the authorization protocol. ConsultaAutenticidade was filled earlier and keeps
        // its text unless a branch clears it.
        switch (ide.tpEmis) {
        case TFscTipoEmissao::teContingencia:
        case TFscTipoEmissao::teFSDA: {
            // These two types need an extra key that this class does not compute. Without the
            // callback the print stops with an exception instead of going out without that key.
            if (!ChaveContingencia) throw EFscNFeDANFEFR("Propriedade FscNFe não assinalada.");
            const std::string chave = ChaveContingencia(nfe_);
            GravarTexto(t, "ChaveAcesso_Descricao", "CHAVE DE ACESSO");
            GravarTexto(t, "Contingencia_ID", chave);
            GravarTexto(t, "Contingencia_Descricao", "DADOS DA NF-E");
            GravarTexto(t, "Contingencia_Valor", dfe::FormatarChaveAcesso(chave));
            // Takes back the general text written above, as the area shows the contingency data
            // instead.
            GravarTexto(t, "ConsultaAutenticidade", "");
            break;
        }
        case TFscTipoEmissao::teDPEC:
            // Once the document has its protocol, it is shown like a normal authorization; until
            // then the registration number comes from the component's Protocolo setting, and with
            // none the value stays unwritten.
            if (!proc.nProt.empty()) {
                GravarTexto(t, "Contingencia_Descricao", "PROTOCOLO DE AUTORIZAÇÃO DE USO");
                GravarTexto(t, "Contingencia_Valor", proc.nProt + " " + momento);
            } else {
                GravarTexto(t, "Contingencia_Descricao", "NÚMERO DE REGISTRO DO EPEC");
                if (!dono_.Protocolo.empty()) GravarTexto(t, "Contingencia_Valor", dono_.Protocolo);
            }
            break;
        case TFscTipoEmissao::teOffLine:
            GravarTexto(t, "Contingencia_Valor", proc.nProt + " " + momento);
            GravarTexto(t, "nProt", proc.nProt);
            GravarCampo(t, "dhRecbto", Value::dateTime(proc.dhRecbto));
            break;
        default: {
            GravarTexto(t, "ChaveAcesso_Descricao", "CHAVE DE ACESSO");
            GravarTexto(t, "Contingencia_ID", "");
            const int c = proc.cStat;
            // Cancellation is tested before denial, and authorization is what remains. The owner's
            // own NotaCancelada can force the cancellation wording whatever the result code is.
            GravarTexto(t, "Contingencia_Descricao", dono_.NotaCancelada(nfe_) || c == 101 || c == 151 || c == 155
                                                          ? "PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO"
                                                      : denegado(c) ? "PROTOCOLO DE DENEGAÇÃO DE USO"
                                                                    : "PROTOCOLO DE AUTORIZAÇÃO DE USO");
            // A protocol in the component's settings wins over the one in the document, which is
            // looked at only when that setting is empty.
            if (dono_.Protocolo.empty()) {
                if (proc.nProt.empty()) {
                    GravarTexto(t, "Contingencia_Valor", "NFe sem Autorização de Uso da SEFAZ");
                } else {
                    GravarTexto(t, "Contingencia_Valor", proc.nProt + " " + momento);
                    GravarTexto(t, "nProt", proc.nProt);
                    GravarCampo(t, "dhRecbto", Value::dateTime(proc.dhRecbto));
                }
            } else {
                GravarTexto(t, "Contingencia_Valor", dono_.Protocolo);
                // The setting is expected as number, hyphen, date. The split is at the first
                // hyphen, so "123 - " followed by a date gives "123" for nProt and the rest for
                // dhRecbto.
                const auto traco = dono_.Protocolo.find('-');
                if (traco != std::string::npos) {
                    GravarTexto(t, "nProt", qv::trim(dono_.Protocolo.substr(0, traco)));
                    const auto lido = qv::parseDateBR(qv::trim(dono_.Protocolo.substr(traco + 1)));
                    // A date that cannot be read becomes zero instead of stopping the print, the
                    // same value used when the setting has no hyphen.
                    GravarCampo(t, "dhRecbto", Value::dateTime(lido.value_or(0)));
                } else {
                    GravarTexto(t, "nProt", qv::trim(dono_.Protocolo));
                    GravarCampo(t, "dhRecbto", Value::dateTime(0));
                }
            }
        }
        }
        GravarCampo(t, "QtdeItens", Value::integer(nfe_.Det.Count()));
    }
    // The configured watermark comes after the notices, on its own line. As Mensagem0 holds 60
    // characters, it is the first part to be lost when the notices are long.
    if (!mensagem.empty()) mensagem += "\n\r";
    mensagem += MarcaDaguaMSG;
    GravarTexto(t, "Mensagem0", mensagem);
    GravarTexto(t, "LogoExpandido", dono_.ExpandeLogoMarca ? "1" : "0");
    GravarTexto(t, "Sistema", dono_.Sistema.empty() ? std::string("Emitido por sistema de gestão") : dono_.Sistema);
    GravarTexto(t, "Usuario", dono_.Usuario.empty() ? std::string() : " - " + dono_.Usuario);
    GravarTexto(t, "Site", dono_.Site);
    GravarTexto(t, "Email", dono_.Email);
    GravarTexto(t, "Desconto", danfe && danfe->ImprimeDescPorPercentual ? "%" : "VALOR");
    GravarTexto(t, "TotalLiquido", dono_.ImprimeTotalLiquido ? "LÍQUIDO" : "TOTAL");
    GravarCampo(t, "LinhasPorPagina", Value::integer(0));
    GravarTexto(t, "ExpandirDadosAdicionaisAuto", danfe && danfe->ExpandirDadosAdicionaisAuto ? "S" : "N");
    GravarTexto(t, "sDisplayFormat", ",0.%.*d");
    // Number of decimals and masks for quantity and unit price are passed on as data, so a
    // template can format the raw Double columns of DadosProdutos in the same way as the
    // component.
    const auto& casas = dono_.CasasDecimais();
    GravarCampo(t, "iFormato", Value::integer(int(casas.Formato)));
    GravarTexto(t, "Mask_qCom", casas.MaskqCom);
    GravarTexto(t, "Mask_vUnCom", casas.MaskvUnCom);
    GravarCampo(t, "Casas_qCom", Value::integer(casas.qCom()));
    GravarCampo(t, "Casas_vUnCom", Value::integer(casas.vUnCom()));
    // The layout choices exist only in the NFC-e class. ImprimeDescAcrescItem exists in both, as a
    // yes/no option here and as an enum for the DANFE, so both are stored as an integer.
    if (nfce) {
        GravarTexto(t, "ImprimeEm1Linha", nfce->ImprimeEmUmaLinha() ? "S" : "N");
        GravarTexto(t, "ImprimeEmDuasLinhas", nfce->ImprimeEmDuasLinhas() ? "S" : "N");
        GravarTexto(t, "QrCodeLateral", nfce->ImprimeQRCodeLateral ? "S" : "N");
        GravarCampo(t, "ImprimeDescAcrescItem", Value::integer(nfce->ImprimeDescAcrescItem ? 1 : 0));
    } else if (danfe) {
        GravarCampo(t, "ImprimeDescAcrescItem", Value::integer(int(danfe->ImprimeDescAcrescItem)));
    }
    if (!dono_.Logo.empty()) {
        // Imagem is a Text column and is cut to 256 characters, while LogoCarregado is a Memo and
        // takes the picture's bytes at full length.
        GravarTexto(t, "Imagem", dono_.Logo);
        // The picture file's bytes, or the setting's own bytes; a file above 10 MB is no logo.
        std::string bytes = dono_.Logo;
        std::error_code ec;
        const auto arquivo = qv::paths::fromText(dono_.Logo);
        // With the error code the calls do not throw for a name that is no valid file. If the size
        // cannot be read, the function returns the largest possible number, which fails the limit,
        // so the file is not opened.
        if (std::filesystem::is_regular_file(arquivo, ec) && std::filesystem::file_size(arquivo, ec) <= (10u << 20))
            bytes = qv::readWholeFile(arquivo);
        GravarCampo(t, "LogoCarregado", Value::text(bytes));
    }
    t.post();
}

// Fills one row with a single event of the list and the authority's answer to it. Which one is set
// by IndexImpressaoEventosIndividual, counted from 1.
void TPreenchimentoDANFE::PreencherEventos(const TEventoNFe& eventos)
{
    const int posicao = dono_.IndexImpressaoEventosIndividual;
    // Checked before the set is recreated, so a wrong position throws without disturbing what was
    // loaded. It also protects the access below, which counts from 0.
    if (posicao < 1 || posicao > eventos.Evento().Count())
        throw EFscNFeDANFEFR("Evento inexistente na posição " + std::to_string(posicao) + " da lista (" +
                             std::to_string(eventos.Evento().Count()) + " eventos).");
    const auto& item = eventos.Evento()[posicao - 1];
    const TInfEvento& ev = item.InfEvento;
    const TRetInfEvento& ret = item.RetInfEvento;
    dados_.Recriar("Eventos");
    qv::MemTable& t = dados_.Tabela("Eventos");
    novaLinha(t);
    GravarTexto(t, "DescricaoTipoEvento", TInfEvento::DescricaoTipoEvento(ev.tpEvento));
    const std::string& ch = ev.chNFe;
    // Cuts a piece out of the access key, with positions counted from 1 as in the key's layout. A
    // key that is too short gives an empty text, where substr alone would throw.
    auto parte = [&](std::size_t de, std::size_t n) { return de - 1 < ch.size() ? ch.substr(de - 1, n) : std::string(); };
    GravarTexto(t, "Modelo", parte(21, 2));
    GravarTexto(t, "Serie", parte(23, 3));
    GravarTexto(t, "Numero", parte(26, 9));
    // Year and month sit at positions 3 and 5 of the key and are printed in reverse order: a key
    // starting with "352401" gives "01/24".
    GravarTexto(t, "MesAno", parte(5, 2) + "/" + parte(3, 2));
    GravarTexto(t, "Barras", ch);
    GravarTexto(t, "ChaveAcesso", dfe::FormatarChaveAcesso(ch));
    GravarCampo(t, "cOrgao", Value::integer(ev.cOrgao()));
    GravarTexto(t, "tpAmb", ev.tpAmb == dfe::TFscTipoAmbiente::taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL");
    GravarCampo(t, "dhEvento", Value::dateTime(ev.dhEvento));
    GravarCampo(t, "nSeqEvento", Value::integer(ev.nSeqEvento));
    GravarTexto(t, "versaoEvento", ev.versaoEvento);
    GravarTexto(t, "TipoEvento", ev.TipoEvento());
    GravarTexto(t, "DescEvento", ev.DescEvento());
    GravarCampo(t, "cStat", Value::integer(ret.cStat));
    GravarTexto(t, "xMotivo", ret.xMotivo);
    GravarTexto(t, "nProt", ret.nProt);
    GravarCampo(t, "dhRegEvento", Value::dateTime(ret.dhRegEvento));
    const TDetEvento& det = ev.detEvento;
    const std::string quebra = dono_.CaractereQuebraDeLinha();
    // These two event types carry conditions of use and a correction text; the others only have a
    // justification, handled in the last branch.
    if (ev.tpEvento == dfe::TFscTipoEvento::teCCe || ev.tpEvento == dfe::TFscTipoEvento::teAtorInteressadoNFe) {
        std::string cond = substituirTodos(det.xCondUso(), "com: I", "com:\r I");
        // The marker is kept and followed by a return, so the line breaks without the text losing
        // the character. The correction below has its marker replaced instead.
        cond = substituirTodos(cond, quebra, quebra + "\r");
        GravarTexto(t, "xCondUso", cond);
        GravarTexto(t, "xCorrecao", substituirTodos(det.xCorrecao, quebra, "\r"));
        if (ev.tpEvento == dfe::TFscTipoEvento::teAtorInteressadoNFe && det.autXML.Count() > 0) {
            const std::string doc = det.autXML[0].CNPJCPF;
            // Only the first authorized party is shown. The label follows from the length of the
            // number: 11 digits are labelled CPF, 14 digits CNPJ, and an empty number also falls
            // under CNPJ.
            std::string j = (!doc.empty() && doc.size() < 14 ? "CPF: " : "CNPJ: ") + doc;
            if (det.tpAutorizacao != TAutorizacao::taNaoInformar) j += " - Tipo Autorização: " + CodificarAutorizacao(det.tpAutorizacao);
            GravarTexto(t, "xJust", j);
        }
    } else {
        // A failed delivery keeps its reason in a field of its own; the remaining types share
        // xJust.
        GravarTexto(t, "xJust", ev.tpEvento == dfe::TFscTipoEvento::teInsucessoEntregaNFe ? det.xJustMotivo : det.xJust);
    }
    t.post();
}

} // namespace nfe

namespace nfe {

// Fills the single row for a voided number range from the authority's result. It needs no fiscal
// document, only the result itself.
void TPreenchimentoDANFE::PreencherInutilizacao(const TRetInutDFe& inut)
{
    dados_.Recriar("Inutilizacao");
    qv::MemTable& t = dados_.Tabela("Inutilizacao");
    novaLinha(t);
    GravarTexto(t, "ID", dfe::FiltrarChaveNumerica(inut.Id));
    std::string cnpj;
    for (char c : inut.CNPJ)
        if (c >= '0' && c <= '9') cnpj += c;
    // Restores leading zeros, so a 13-digit number gains one. Unlike cnpjComZeros, it leaves an
    // empty number empty.
    if (!cnpj.empty() && cnpj.size() < 14) cnpj.insert(0, 14 - cnpj.size(), '0');
    // After the padding, only a text with no digits or with more than 14 misses the length; that
    // one is printed as received, without a mask.
    GravarTexto(t, "CNPJ", cnpj.size() == 14 ? FormatarCNPJCPF(cnpj) : inut.CNPJ);
    GravarTexto(t, "nProt", inut.nProt);
    GravarCampo(t, "Modelo", Value::integer(inut.Modelo));
    GravarCampo(t, "Serie", Value::integer(inut.Serie));
    GravarCampo(t, "Ano", Value::integer(inut.ano));
    GravarCampo(t, "nNFIni", Value::integer(inut.nNumIni));
    GravarCampo(t, "nNFFin", Value::integer(inut.nNumFin));
    GravarTexto(t, "xJust", inut.xJust);
    GravarTexto(t, "versao", inut.versao);
    GravarTexto(t, "TpAmb", inut.tpAmb == dfe::TFscTipoAmbiente::taHomologacao ? "HOMOLOGAÇÃO - SEM VALOR FISCAL" : "PRODUÇÃO");
    GravarTexto(t, "verAplic", inut.verAplic);
    GravarCampo(t, "cStat", Value::integer(inut.cStat));
    GravarTexto(t, "xMotivo", inut.xMotivo);
    // Zero means that the state was not informed; the column is then empty and the conversion is
    // not called.
    GravarTexto(t, "cUF", inut.cUF > 0 ? CUFtoUF(inut.cUF) : std::string());
    GravarCampo(t, "dhRecbto", Value::dateTime(inut.dhRecbto));
    t.post();
}

} // namespace nfe

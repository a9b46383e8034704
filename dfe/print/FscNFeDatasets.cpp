// The data sets of the DANFE/DANFCe templates: 18 in-memory tables with fixed fields (names
// matched without letter case; texts cut to their size when written through GravarCampo).
#include "FscNFeDatasets.h"

#include "text.h"

namespace nfe {

namespace {

// One column of a data set as the templates see it. The entries are plain data that
// TDatasetsDANFE::Recriar feeds to addField, so a new column needs only a new entry in the table
// below.
struct DefCampoDataset {
    const char* nome;
    qv::FieldType tipo;
    // Limit in characters, not bytes, that GravarCampo enforces for Text columns. Other kinds are
    // not cut whatever the number says: QrCodeCarregado is a Blob with 1000 here, yet GravarCampo
    // passes its value on whole.
    int tamanho;
};

// One table: the name under which it is bound to a report, and its columns in the order they are
// added.
struct DefDataset {
    const char* nome;
    // The position in this list becomes the order of the addField calls. The code here finds
    // columns by name through fieldIndex, so an entry can be added without touching the code that
    // fills the others.
    std::vector<DefCampoDataset> campos;
};

// Single source for the table names and columns: the constructor, NomesDatasets and Recriar all
// read it. Table and column names are what the templates bind to, so renaming one here without
// changing the templates and the GravarCampo calls breaks both.
const std::vector<DefDataset>& Definicoes()
{
    // Built once at the first call and kept until the program ends, so the pointers Definicao
    // gives out stay valid. Amounts appear in two forms: Double columns carry the raw number and
    // leave the formatting to the template, while Text columns such as vBC of DadosProdutos
    // receive a text already formatted by the filling code. QCom (Double) beside Quantidade (Text)
    // is one such pair.
    static const std::vector<DefDataset> defs = {
        {"Identificacao",
         {
          {"Id", qv::FieldType::Text, 44}, {"Versao", qv::FieldType::Double, 0}, {"Chave", qv::FieldType::Text, 60},
          {"cUF", qv::FieldType::Text, 2}, {"cNF", qv::FieldType::Text, 9}, {"NatOp", qv::FieldType::Text, 60},
          {"IndPag", qv::FieldType::Text, 1}, {"Mod_", qv::FieldType::Text, 2}, {"Serie", qv::FieldType::Text, 3},
          {"NNF", qv::FieldType::Text, 11}, {"DEmi", qv::FieldType::Text, 19}, {"DSaiEnt", qv::FieldType::Text, 10},
          {"TpNF", qv::FieldType::Text, 1}, {"CMunFG", qv::FieldType::Text, 7}, {"TpImp", qv::FieldType::Text, 1},
          {"TpEmis", qv::FieldType::Text, 1}, {"CDV", qv::FieldType::Text, 1}, {"TpAmb", qv::FieldType::Text, 1},
          {"FinNFe", qv::FieldType::Text, 1}, {"ProcEmi", qv::FieldType::Text, 1},
          {"VerProc", qv::FieldType::Text, 6}, {"HoraSaida", qv::FieldType::Text, 10},
          {"MensagemFiscal", qv::FieldType::Text, 200}, {"URL", qv::FieldType::Text, 1000},
          {"xPed", qv::FieldType::Text, 20}
         }},
        {"Emitente",
         {
          {"CNPJ", qv::FieldType::Text, 18}, {"XNome", qv::FieldType::Text, 60}, {"XFant", qv::FieldType::Text, 60},
          {"XLgr", qv::FieldType::Text, 60}, {"Nro", qv::FieldType::Text, 60}, {"XCpl", qv::FieldType::Text, 60},
          {"XBairro", qv::FieldType::Text, 60}, {"CMun", qv::FieldType::Text, 7}, {"XMun", qv::FieldType::Text, 60},
          {"UF", qv::FieldType::Text, 2}, {"CEP", qv::FieldType::Text, 9}, {"CPais", qv::FieldType::Text, 4},
          {"XPais", qv::FieldType::Text, 60}, {"Fone", qv::FieldType::Text, 17}, {"IE", qv::FieldType::Text, 15},
          {"IM", qv::FieldType::Text, 15}, {"IEST", qv::FieldType::Text, 15}, {"CRT", qv::FieldType::Text, 1},
          {"DESCR_CST", qv::FieldType::Text, 30}, {"DADOS_ENDERECO", qv::FieldType::Text, 1000},
          {"CRT_Descricao", qv::FieldType::Text, 60}
         }},
        {"Destinatario",
         {
          {"CNPJCPF", qv::FieldType::Text, 20}, {"XNome", qv::FieldType::Text, 60},
          {"XLgr", qv::FieldType::Text, 60}, {"Nro", qv::FieldType::Text, 60}, {"XCpl", qv::FieldType::Text, 60},
          {"XBairro", qv::FieldType::Text, 60}, {"CMun", qv::FieldType::Text, 7}, {"XMun", qv::FieldType::Text, 60},
          {"UF", qv::FieldType::Text, 2}, {"CEP", qv::FieldType::Text, 9}, {"CPais", qv::FieldType::Text, 4},
          {"XPais", qv::FieldType::Text, 60}, {"Fone", qv::FieldType::Text, 17}, {"IE", qv::FieldType::Text, 18},
          {"Consumidor", qv::FieldType::Text, 400}
         }},
        {"DadosProdutos",
         {
          {"CProd", qv::FieldType::Text, 60}, {"cEAN", qv::FieldType::Text, 60}, {"XProd", qv::FieldType::Text, 120},
          {"infAdProd", qv::FieldType::Text, 1000}, {"NCM", qv::FieldType::Text, 9},
          {"EXTIPI", qv::FieldType::Text, 8}, {"genero", qv::FieldType::Text, 8}, {"CFOP", qv::FieldType::Text, 4},
          {"UCom", qv::FieldType::Text, 6}, {"QCom", qv::FieldType::Double, 0}, {"VUnCom", qv::FieldType::Double, 0},
          {"VProd", qv::FieldType::Text, 18}, {"cEANTrib", qv::FieldType::Text, 60},
          {"UTrib", qv::FieldType::Text, 6}, {"QTrib", qv::FieldType::Double, 0},
          {"vUnTrib", qv::FieldType::Double, 0}, {"vFrete", qv::FieldType::Text, 18},
          {"vOutro", qv::FieldType::Text, 18}, {"vSeg", qv::FieldType::Text, 18}, {"vDesc", qv::FieldType::Text, 18},
          {"ORIGEM", qv::FieldType::Text, 1}, {"CST", qv::FieldType::Text, 3}, {"vBC", qv::FieldType::Text, 18},
          {"pICMS", qv::FieldType::Text, 18}, {"vICMS", qv::FieldType::Text, 18}, {"vIPI", qv::FieldType::Text, 18},
          {"vIPIDevol", qv::FieldType::Text, 18}, {"pIPI", qv::FieldType::Text, 18},
          {"VTotTrib", qv::FieldType::Text, 18}, {"ChaveNFe", qv::FieldType::Text, 50},
          {"vISSQN", qv::FieldType::Text, 18}, {"vBcISSQN", qv::FieldType::Text, 18},
          {"vBcST", qv::FieldType::Text, 18}, {"pMVAST", qv::FieldType::Text, 18},
          {"pICMSST", qv::FieldType::Text, 18}, {"vICMSST", qv::FieldType::Text, 18},
          {"DescricaoProduto", qv::FieldType::Text, 10000}, {"Unidade", qv::FieldType::Text, 14},
          {"Quantidade", qv::FieldType::Text, 50}, {"ValorUnitario", qv::FieldType::Text, 50},
          {"ValorLiquido", qv::FieldType::Text, 18}, {"ValorAcrescimos", qv::FieldType::Text, 18},
          {"ValorDescontos", qv::FieldType::Text, 18}, {"xPed", qv::FieldType::Text, 15},
          {"nItemPed", qv::FieldType::Text, 6}, {"VTribChave", qv::FieldType::Text, 30},
          {"VTribFed", qv::FieldType::Double, 0}, {"VTribEst", qv::FieldType::Double, 0},
          {"VTribMun", qv::FieldType::Double, 0}, {"vBCIPI", qv::FieldType::Text, 18},
          {"cClassTrib", qv::FieldType::Text, 6}, {"vBCIBSCBS", qv::FieldType::Text, 18},
          {"pIBSUF", qv::FieldType::Text, 18}, {"vIBSUF", qv::FieldType::Text, 18},
          {"pIBSMun", qv::FieldType::Text, 18}, {"vIBSMun", qv::FieldType::Text, 18},
          {"pCBS", qv::FieldType::Text, 18}, {"vCBS", qv::FieldType::Text, 18}, {"vBCIS", qv::FieldType::Text, 18},
          {"pIS", qv::FieldType::Text, 18}, {"vIS", qv::FieldType::Text, 18},
          {"DescricaoProdutoRTC", qv::FieldType::Text, 10000}
         }},
        {"Parametros",
         {
          {"poscanhoto", qv::FieldType::Text, 1}, {"ResumoCanhoto", qv::FieldType::Text, 200},
          {"Mensagem0", qv::FieldType::Text, 60}, {"Imagem", qv::FieldType::Text, 256},
          {"Sistema", qv::FieldType::Text, 300}, {"Usuario", qv::FieldType::Text, 60},
          {"Site", qv::FieldType::Text, 60}, {"Email", qv::FieldType::Text, 60},
          {"Desconto", qv::FieldType::Text, 60}, {"TotalLiquido", qv::FieldType::Text, 60},
          {"ChaveAcesso_Descricao", qv::FieldType::Text, 90}, {"Contingencia_ID", qv::FieldType::Text, 36},
          {"Contingencia_Descricao", qv::FieldType::Text, 60}, {"Contingencia_Valor", qv::FieldType::Text, 60},
          {"LinhasPorPagina", qv::FieldType::Integer, 0}, {"LogoExpandido", qv::FieldType::Text, 1},
          {"DESCR_CST", qv::FieldType::Text, 30}, {"ConsultaAutenticidade", qv::FieldType::Text, 300},
          {"sDisplayFormat", qv::FieldType::Text, 25}, {"iFormato", qv::FieldType::Integer, 0},
          {"Casas_qCom", qv::FieldType::Integer, 0}, {"Casas_vUnCom", qv::FieldType::Integer, 0},
          {"Mask_qCom", qv::FieldType::Text, 30}, {"Mask_vUnCom", qv::FieldType::Text, 30},
          {"LogoCarregado", qv::FieldType::Memo, 0}, {"QrCodeCarregado", qv::FieldType::Blob, 1000},
          {"QrCodeLateral", qv::FieldType::Text, 1}, {"ImprimeEm1Linha", qv::FieldType::Text, 1},
          {"ImprimeEmDuasLinhas", qv::FieldType::Text, 1}, {"DescricaoViaEstabelec", qv::FieldType::Text, 30},
          {"QtdeItens", qv::FieldType::Integer, 0}, {"ExpandirDadosAdicionaisAuto", qv::FieldType::Text, 1},
          {"ImprimeDescAcrescItem", qv::FieldType::Integer, 0}, {"nProt", qv::FieldType::Text, 30},
          {"dhRecbto", qv::FieldType::DateTime, 0}, {"poscanhotolayout", qv::FieldType::Text, 1},
          {"ExibeICMSDesoneradoComoDesconto", qv::FieldType::Boolean, 0}, {"ExibeQrCodeNFe", qv::FieldType::Text, 1}
         }},
        {"Duplicatas",
         {
          {"NDup", qv::FieldType::Text, 60}, {"DVenc", qv::FieldType::Text, 10}, {"VDup", qv::FieldType::Double, 0},
          {"ChaveNFe", qv::FieldType::Text, 50}
         }},
        {"CalculoImposto",
         {
          {"VBC", qv::FieldType::Double, 0}, {"VICMS", qv::FieldType::Double, 0},
          {"VBCST", qv::FieldType::Double, 0}, {"VST", qv::FieldType::Double, 0},
          {"VProd", qv::FieldType::Double, 0}, {"VFrete", qv::FieldType::Double, 0},
          {"VSeg", qv::FieldType::Double, 0}, {"VDesc", qv::FieldType::Double, 0},
          {"vICMSDeson", qv::FieldType::Double, 0}, {"VII", qv::FieldType::Double, 0},
          {"VIPI", qv::FieldType::Double, 0}, {"VPIS", qv::FieldType::Double, 0},
          {"VCOFINS", qv::FieldType::Double, 0}, {"VOutro", qv::FieldType::Double, 0},
          {"VNF", qv::FieldType::Double, 0}, {"VTotTrib", qv::FieldType::Double, 0},
          {"VTribPerc", qv::FieldType::Double, 0}, {"VTribFonte", qv::FieldType::Text, 100},
          {"vTotPago", qv::FieldType::Double, 0}, {"vNFTot", qv::FieldType::Double, 0},
          {"vCBS", qv::FieldType::Double, 0}, {"vIBS", qv::FieldType::Double, 0}, {"vIS", qv::FieldType::Double, 0},
          {"vTroco", qv::FieldType::Double, 0}, {"ValorApagar", qv::FieldType::Double, 0},
          {"VFCP", qv::FieldType::Double, 0}, {"VFCPST", qv::FieldType::Double, 0},
          {"VFCPSTRet", qv::FieldType::Double, 0}, {"VIPIDevol", qv::FieldType::Double, 0},
          {"VTribChave", qv::FieldType::Text, 30}, {"VTribFed", qv::FieldType::Double, 0},
          {"VTribEst", qv::FieldType::Double, 0}, {"VTribMun", qv::FieldType::Double, 0},
          {"vICMSUFDest", qv::FieldType::Double, 0}, {"vFCPUFDest", qv::FieldType::Double, 0},
          {"qBCMono", qv::FieldType::Double, 0}, {"vICMSMono", qv::FieldType::Double, 0},
          {"qBCMonoReten", qv::FieldType::Double, 0}, {"vICMSMonoReten", qv::FieldType::Double, 0},
          {"vIBSUF", qv::FieldType::Double, 0}, {"vIBSMun", qv::FieldType::Double, 0},
          {"vIBSMono", qv::FieldType::Double, 0}, {"vCBSMono", qv::FieldType::Double, 0},
          {"vIBSMonoReten", qv::FieldType::Double, 0}, {"vCBSMonoReten", qv::FieldType::Double, 0}
         }},
        {"Transportador",
         {
          {"ModFrete", qv::FieldType::Text, 20}, {"CNPJCPF", qv::FieldType::Text, 18},
          {"XNome", qv::FieldType::Text, 60}, {"IE", qv::FieldType::Text, 15}, {"XEnder", qv::FieldType::Text, 60},
          {"XMun", qv::FieldType::Text, 60}, {"UF", qv::FieldType::Text, 2}
         }},
        {"Veiculo",
         {
          {"PLACA", qv::FieldType::Text, 8}, {"UF", qv::FieldType::Text, 2}, {"RNTC", qv::FieldType::Text, 20}
         }},
        {"Volumes",
         {
          {"QVol", qv::FieldType::Double, 0}, {"Esp", qv::FieldType::Text, 60}, {"Marca", qv::FieldType::Text, 60},
          {"NVol", qv::FieldType::Text, 60}, {"PesoL", qv::FieldType::Double, 0},
          {"PesoB", qv::FieldType::Double, 0}
         }},
        {"Eventos",
         {
          {"DescricaoTipoEvento", qv::FieldType::Text, 150}, {"Modelo", qv::FieldType::Text, 2},
          {"Serie", qv::FieldType::Text, 3}, {"Numero", qv::FieldType::Text, 9}, {"MesAno", qv::FieldType::Text, 5},
          {"Barras", qv::FieldType::Text, 44}, {"ChaveAcesso", qv::FieldType::Text, 60},
          {"cOrgao", qv::FieldType::Integer, 0}, {"tpAmb", qv::FieldType::Text, 100},
          {"dhEvento", qv::FieldType::DateTime, 0}, {"TipoEvento", qv::FieldType::Text, 6},
          {"DescEvento", qv::FieldType::Text, 100}, {"nSeqEvento", qv::FieldType::Integer, 0},
          {"versaoEvento", qv::FieldType::Text, 10}, {"cStat", qv::FieldType::Integer, 0},
          {"xMotivo", qv::FieldType::Text, 100}, {"nProt", qv::FieldType::Text, 20},
          {"dhRegEvento", qv::FieldType::DateTime, 0}, {"xJust", qv::FieldType::Memo, 0},
          {"xCondUso", qv::FieldType::Memo, 0}, {"xCorrecao", qv::FieldType::Memo, 0}
         }},
        {"ISSQN",
         {
          {"vSERV", qv::FieldType::Double, 0}, {"vBC", qv::FieldType::Double, 0}, {"vISS", qv::FieldType::Double, 0},
          {"vDescIncond", qv::FieldType::Double, 0}, {"vISSRet", qv::FieldType::Double, 0}
         }},
        {"Fatura",
         {
          {"iForma", qv::FieldType::Integer, 0}, {"Pagamento", qv::FieldType::Text, 20},
          {"nFat", qv::FieldType::Text, 60}, {"vOrig", qv::FieldType::Double, 0},
          {"vDesc", qv::FieldType::Double, 0}, {"vLiq", qv::FieldType::Double, 0}
         }},
        {"LocalRetirada",
         {
          {"CNPJ", qv::FieldType::Text, 18}, {"XLgr", qv::FieldType::Text, 60}, {"Nro", qv::FieldType::Text, 60},
          {"XCpl", qv::FieldType::Text, 60}, {"XBairro", qv::FieldType::Text, 60}, {"CMun", qv::FieldType::Text, 7},
          {"XMun", qv::FieldType::Text, 60}, {"UF", qv::FieldType::Text, 2}, {"XNome", qv::FieldType::Text, 60},
          {"CEP", qv::FieldType::Text, 9}, {"CPais", qv::FieldType::Text, 4}, {"XPais", qv::FieldType::Text, 60},
          {"Fone", qv::FieldType::Text, 17}, {"IE", qv::FieldType::Text, 15}
         }},
        {"LocalEntrega",
         {
          {"CNPJ", qv::FieldType::Text, 18}, {"XLgr", qv::FieldType::Text, 60}, {"Nro", qv::FieldType::Text, 60},
          {"XCpl", qv::FieldType::Text, 60}, {"XBairro", qv::FieldType::Text, 60}, {"CMun", qv::FieldType::Text, 7},
          {"XMun", qv::FieldType::Text, 60}, {"UF", qv::FieldType::Text, 2}, {"XNome", qv::FieldType::Text, 60},
          {"CEP", qv::FieldType::Text, 9}, {"CPais", qv::FieldType::Text, 4}, {"XPais", qv::FieldType::Text, 60},
          {"Fone", qv::FieldType::Text, 17}, {"IE", qv::FieldType::Text, 15}
         }},
        {"InformacoesAdicionais",
         {
          {"OBS", qv::FieldType::Text, 6900}, {"LinhasOBS", qv::FieldType::Integer, 0},
          {"MensagemSEFAZ", qv::FieldType::Text, 200}
         }},
        {"Pagamento",
         {
          {"tPag", qv::FieldType::Text, 50}, {"vPag", qv::FieldType::Double, 0},
          {"vTroco", qv::FieldType::Double, 0}, {"CNPJ", qv::FieldType::Text, 50},
          {"tBand", qv::FieldType::Text, 50}, {"cAut", qv::FieldType::Text, 20}
         }},
        {"Inutilizacao",
         {
          {"ID", qv::FieldType::Text, 44}, {"CNPJ", qv::FieldType::Text, 20}, {"nProt", qv::FieldType::Text, 20},
          {"Modelo", qv::FieldType::Integer, 0}, {"Serie", qv::FieldType::Integer, 0},
          {"Ano", qv::FieldType::Integer, 0}, {"nNFIni", qv::FieldType::Integer, 0},
          {"nNFFin", qv::FieldType::Integer, 0}, {"xJust", qv::FieldType::Text, 50},
          {"versao", qv::FieldType::Text, 20}, {"TpAmb", qv::FieldType::Text, 32},
          {"verAplic", qv::FieldType::Text, 20}, {"cStat", qv::FieldType::Integer, 0},
          {"xMotivo", qv::FieldType::Text, 50}, {"cUF", qv::FieldType::Text, 2},
          {"dhRecbto", qv::FieldType::DateTime, 0}
         }},
    };
    return defs;
}

// Finds a definition by name without regard to letter case, so "emitente" gives the entry of
// "Emitente". The pointer leads into the static table: the caller must not free it.
const DefDataset* Definicao(const std::string& nome)
{
    for (const auto& d : Definicoes())
        if (qv::equalsIgnoreCasePt(d.nome, nome)) return &d;
    // An unknown name gives null instead of an exception; Recriar turns that into out_of_range
    // with the name in the message.
    return nullptr;
}

} // namespace

// Names in the order of the definitions, which is also the order in which the constructor creates
// the tables.
const std::vector<std::string>& NomesDatasets()
{
    // The list is derived from Definicoes rather than written out a second time, so the two cannot
    // drift apart. It is computed at the first call and the same vector is returned afterwards.
    static const std::vector<std::string> nomes = [] {
        std::vector<std::string> n;
        for (const auto& d : Definicoes()) n.push_back(d.nome);
        return n;
    }();
    return nomes;
}

// Creates one table per definition and gives most of them their columns at once, so that a
// template can be bound to a set that was not filled yet. The list of tables is not changed after
// this, which keeps the references from Tabela and the pointers from Vincular valid for the life
// of the object.
TDatasetsDANFE::TDatasetsDANFE()
{
    // The two names excluded below are compared with exact letter case, unlike the lookups
    // elsewhere, so they must be spelled just as in Definicoes.
    for (const auto& d : Definicoes()) {
        // Held by unique_ptr so that the table stays at one address even when the vector grows and
        // moves its pairs.
        auto t = std::make_unique<qv::MemTable>();
        // "Eventos" and "Inutilizacao" get their fields at their first load.
        if (std::string(d.nome) != "Eventos" && std::string(d.nome) != "Inutilizacao") Recriar(*t, d.nome);
        // The table enters the list only now, after its columns were created. That is why the
        // constructor uses the static Recriar with the table itself: the version by name would
        // search the list and not find it yet.
        tabelas_.emplace_back(d.nome, std::move(t));
    }
}

// Looks the table up by name, ignoring letter case, and returns the live object, not a copy. The
// reference survives a later Recriar, which empties and refills the same table instead of
// replacing it.
qv::MemTable& TDatasetsDANFE::Tabela(const std::string& nome)
{
    for (auto& [n, t] : tabelas_)
        if (qv::equalsIgnoreCasePt(n, nome)) return *t;
    // A misspelt name stops the print with a message that shows it, rather than leaving a set
    // silently empty.
    throw std::out_of_range("Conjunto de dados desconhecido: " + nome);
}

// Gives a table its defined columns again and drops the rows of an earlier print. The filling
// methods start with it, so a second document does not inherit rows from the first.
void TDatasetsDANFE::Recriar(qv::MemTable& t, const std::string& nome)
{
    // The definition is looked up before the table is touched; with an unknown name the exception
    // leaves the table as it was.
    const DefDataset* d = Definicao(nome);
    if (!d) throw std::out_of_range("Conjunto de dados desconhecido: " + nome);
    // The order matters: the set is closed before its columns are removed and added, and opened
    // only when the column list is complete.
    t.close();
    t.clearFields();
    // Without the clearFields above, a second load would add the same columns again.
    for (const auto& c : d->campos) t.addField(c.nome, c.tipo, c.tamanho);
    t.open();
}

// Version for callers that hold only the name. Tabela finds the object and the static version
// finds the definition; both ignore letter case, so they agree on the name.
void TDatasetsDANFE::Recriar(const std::string& nome) { Recriar(Tabela(nome), nome); }

// Hands the report raw pointers and keeps the ownership here, so this object must outlive the use
// the report makes of them. Since Recriar reuses the tables, loading another document does not
// require binding again.
void TDatasetsDANFE::Vincular(qv::print::Report& r)
{
    for (auto& [n, t] : tabelas_) r.setDataset(n, t.get());
}

// Writes one column of the row being inserted or edited, applying the size rule. With UF (size 2),
// the text "ABC" is stored as "AB", while "SP" passes unchanged.
void GravarCampo(qv::MemTable& t, const std::string& campo, const qv::Value& valor)
{
    const int i = t.fieldIndex(campo);
    // Column names are plain strings in the filling code, so a typo shows up here at run time,
    // with the column name in the message.
    if (i < 0) throw std::out_of_range("Campo desconhecido: " + campo);
    const qv::FieldDef& def = t.fieldDef(i);
    // The cut needs three things together: a Text column, a size above zero and a value that is
    // itself text. A number or date, or a text bound for a Memo column, goes to setValue below
    // unchanged.
    if (def.type == qv::FieldType::Text && def.size > 0 && valor.kind() == qv::Value::Kind::Text) {
        // Counting is done on code points because an accented letter takes more than one byte in
        // UTF-8. Cutting the bytes could split a letter and count "Ç" as two.
        std::u32string s = qv::utf8ToCodePoints(valor.asString());
        // A text of exactly the allowed length is kept; only a longer one is shortened and encoded
        // again.
        if (s.size() > std::size_t(def.size)) {
            s.resize(std::size_t(def.size));
            t.setValue(i, qv::Value::text(qv::codePointsToUtf8(s)));
            return;
        }
    }
    // Reached by values that need no cut. They are stored as given, without the round trip through
    // code points.
    t.setValue(i, valor);
}

// Shorthand for text values; it goes through GravarCampo, so the cut and the check for unknown
// columns apply here too.
void GravarTexto(qv::MemTable& t, const std::string& campo, const std::string& texto)
{
    GravarCampo(t, campo, qv::Value::text(texto));
}

} // namespace nfe

// The purchase import's rules without a screen: loading suppliers' files as they come, the
// header, the rows' values, the entry CFOP tally, the installments in whole cents, the aggregate
// and the product records built from an item.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <arquivos_teste.h>
#include <atomic_file.h>
#include <paths.h>

#include "uDmImportacaoXml.h"
#include "uDocumentoImportacao.h"
#include "uImportacaoFornecedor.h"
#include "uImportacaoXmlProduto.h"
#include "uImportacaoXmlRegras.h"
#include "uNotaAssinadaTeste.h"

namespace {

using namespace importacao;

std::string Arquivo(const std::string& nome) { return std::string(QUORVEL_TEST_DATA) + "/data/" + nome; }

Currency C(const char* t) { return Currency::parse(t); }

// The text with its first `de` made `para`.
std::string Trocado(std::string s, const std::string& de, const std::string& para)
{
    const size_t p = s.find(de);
    if (p == std::string::npos) throw std::runtime_error("sem " + de);
    return s.replace(p, de.size(), para);
}

// The document loaded from the text, written as a file of the run's folder.
std::string CarregarTexto(TDocumentoImportacao& doc, const qv::paths::ScopedPlacesOverride& lugares, const std::string& xml)
{
    const std::filesystem::path arquivo = lugares.root() / "nota.xml";
    qv::writeFileAtomically(arquivo, xml);
    return doc.Carregar(arquivo.string());
}

TEST(DocumentoImportacao, LoadsSuppliersFilesAsTheyComeAndRefusesTheRest)
{
    const struct {
        const char* arquivo;
        const char* tipo;        // "NFe", "CTe" or "" (refused)
        const char* numero;
        const char* mensagem;    // text that the refusal message holds
        std::uintmax_t esparso = 0;   // a sparse file of this size, named `arquivo`, in place of a fixture
    } casos[] = {
        {"nfe_compra.xml", "NFe", "456", ""},               // nfeProc, UTF-8 BOM, signature
        {"nfe_sem_protocolo.xml", "NFe", "459", ""},        // bare NFe declared ISO-8859-1
        {"nfce.xml", "NFe", "460", ""},                     // model 65
        {"cte_icms00.xml", "CTe", "901", ""},
        {"cte_icms90.xml", "CTe", "902", ""},
        {"evento.xml", "", "", "Alerta#Este XML não é de uma NFe. Só é permitida a importação de NFe."},
        {"nao_xml.txt", "", "", "Alerta#Este XML não é de uma NFe. Só é permitida a importação de NFe."},
        {"nfe_prefixo.xml", "", "", "<nfe:NFe> está escrito com prefixo de namespace"},
        // Refused from their size alone, before either loader reads a byte of them.
        {"enorme.xml", "", "", "enorme.xml tem 1024 MB e passa do limite de 64 MB", std::uintmax_t(1) << 30},
        {"por_um_byte.xml", "", "", "por_um_byte.xml tem 64,1 MB e passa do limite de 64 MB", (std::uintmax_t(64) << 20) + 1},
    };
    qv::paths::ScopedPlacesOverride lugares;
    TDocumentoImportacao doc;
    for (const auto& c : casos) {
        const std::string caminho =
            c.esparso ? qv::teste::ArquivoEsparso(lugares.root() / c.arquivo, c.esparso, "<?xml version=\"1.0\"?><cteProc>").string()
                      : Arquivo(c.arquivo);
        const std::string erro = doc.Carregar(caminho);
        SCOPED_TRACE(c.arquivo);
        if (std::string(c.tipo).empty()) {
            EXPECT_NE(erro.find(c.mensagem), std::string::npos) << erro;
            EXPECT_EQ(erro.rfind("Alerta#", 0), 0u);
            EXPECT_FALSE(doc.Carregado());   // nothing of an earlier file stays loaded
            continue;
        }
        EXPECT_EQ(erro, "");
        EXPECT_EQ(doc.IsNFe(), std::string(c.tipo) == "NFe");
        EXPECT_EQ(doc.IsCTe(), std::string(c.tipo) == "CTe");
        EXPECT_EQ(doc.Numero(), c.numero);
    }
    // A device or a folder is named for what it is, in the spreadsheet import's words, and never
    // read (a device may not end); a missing file keeps its own text.
    const std::pair<std::string, std::string> naoArquivos[] = {
        {"/dev/zero", "não é um arquivo comum (é um dispositivo ou outra entrada do sistema)"},
        {lugares.root().string(), "é uma pasta, não um arquivo"},
    };
    for (const auto& [caminho, motivo] : naoArquivos) {
        EXPECT_EQ(doc.Carregar(caminho), "Alerta#O arquivo " + caminho + " não pode ser lido: " + motivo + ".");
        EXPECT_FALSE(doc.Carregado());
    }
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_sem_protocolo.xml")), "");
    EXPECT_EQ(doc.NFe().Det.Items(0).Prod.xProd, "Café torrado");   // Latin-1 bytes read as declared
}

TEST(DocumentoImportacao, HeaderOfAnNFeAndOfACTe)
{
    TDocumentoImportacao doc;
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_compra.xml")), "");
    TCabecalhoImportacao c = doc.Cabecalho();
    EXPECT_EQ(c.DataEmissao, "10/05/2026 14:22");   // the written local time, offset dropped
    EXPECT_EQ(c.Numero, "456");
    EXPECT_EQ(c.Modelo, "55");
    EXPECT_EQ(c.Serie, "1");
    EXPECT_EQ(c.Valor, "300,01");
    EXPECT_EQ(c.Emitente, "12.345.678/0001-95");
    EXPECT_EQ(doc.Chave(), "NFe35260512345678000195550010000004561000004561");
    ASSERT_EQ(doc.Carregar(Arquivo("cte_icms00.xml")), "");
    c = doc.Cabecalho();
    EXPECT_EQ(c.Numero, "901");
    EXPECT_EQ(c.Modelo, "57");
    EXPECT_EQ(c.Valor, "350");
    EXPECT_EQ(c.Emitente, "98.765.432/0001-55");
    EXPECT_EQ(c.EmitenteRazao, "Transportes Beta Ltda");
}

TEST(DocumentoImportacao, IssuerMasks)
{
    EXPECT_EQ(MascararEmitente("12345678909"), "123.456.789-09");
    EXPECT_EQ(MascararEmitente("12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(MascararEmitente("12ABC34501DE35"), "12.ABC.345/01DE-35");   // alphanumeric CNPJ
    EXPECT_EQ(MascararEmitente("12.345.678/0001-95"), "12.345.678/0001-95");
}

TEST(DocumentoImportacao, ANoteIsImportedOnlyWithAValidSignatureItsOwnAuthorisationAndTheCompanyAsRecipient)
{
    const std::string empresa = "11.111.111/0001-91";
    qv::paths::ScopedPlacesOverride lugares;
    using teste::TProtocoloTeste;
    const auto autorizada = [&](const std::string& origem, const TProtocoloTeste& p = {},
                                const teste::TCertificadoTeste* certificado = nullptr) {
        return teste::NFeAutorizada(qv::readWholeFile(Arquivo(origem)), p, certificado);
    };
    // Signed by someone else than the issuer of CNPJ 12345678000195 (its other branch may sign).
    using teste::CertificadoPara;
    using teste::TTipoCertificado;
    const auto assinadaPor = [&](const teste::TCertificadoTeste& c) { return autorizada("nfe_compra.xml", {}, &c); };
    TProtocoloTeste semProtocolo;
    semProtocolo.Incluir = false;
    TProtocoloTeste outraChave;
    outraChave.Chave = "35260512345678000195550010000004571000004571";   // the key of note 457
    TProtocoloTeste cancelada;
    cancelada.cStat = "101";
    TProtocoloTeste outroResumo;
    outroResumo.digVal = "ZGln";   // the digest of another signing of the note
    const struct {
        const char* caso;
        std::string xml;
        const char* recusa;   // a fragment of the refusal; "" when it is imported
        // The authority the certificate of a note imported names, named to the user when the
        // authorities are not installed.
        const char* emissor = "AC TESTE QUORVEL";
        // With the authorities installed: a fragment of the refusal, or nullptr for the same as without.
        const char* recusaComAutoridades = nullptr;
    } casos[] = {
        {"signed and authorised", autorizada("nfe_compra.xml"), ""},
        {"consumer invoice, no recipient", autorizada("nfce.xml"), ""},
        {"bare NFe declared ISO-8859-1, authorised", autorizada("nfe_sem_protocolo.xml"), ""},
        {"authorised at 150 (late)", autorizada("nfe_compra.xml", [] { TProtocoloTeste p; p.cStat = "150"; return p; }()), ""},
        {"the fixture's stand-in signature", qv::readWholeFile(Arquivo("nfe_compra.xml")),
         "A assinatura digital da NF 456 não pode ser conferida"},
        {"recipient changed to the shop after signing",
         Trocado(autorizada("nfe_outro_destinatario.xml"), "<CNPJ>99888777000166", "<CNPJ>11111111000191"),
         "A assinatura digital da NF 458 não confere: o XML foi alterado depois de assinado"},
        {"no protocol", autorizada("nfe_compra.xml", semProtocolo), "não traz o protocolo de autorização de uso"},
        {"protocol of another key", autorizada("nfe_compra.xml", outraChave),
         "é de outra nota (chave 35260512345678000195550010000004571000004571), não da NF 456"},
        {"cancelled", autorizada("nfe_cancelada.xml", cancelada), "tem a situação 101"},
        {"protocol of another signing", autorizada("nfe_compra.xml", outroResumo), "(digVal) não é o da assinatura"},
        {"signed by another branch of the issuer", assinadaPor(CertificadoPara("12345678000276")), ""},
        {"signed by another company", assinadaPor(CertificadoPara("00000000000191")),
         "A NF 456 não foi assinada pelo seu emitente (CNPJ 12.345.678/0001-95): o certificado da assinatura é do CNPJ "
         "00.000.000/0001-91"},
        {"signed by a certificate naming no CNPJ", assinadaPor(CertificadoPara("")), "de quem não se identifica por CNPJ"},
        {"the issuer's CNPJ on a self-signed certificate", assinadaPor(CertificadoPara("12345678000195", TTipoCertificado::AutoAssinado)),
         "certificado autoassinado"},
        // Forged copies, their prices changed and signed again with a certificate anyone can make.
        {"the issuer's CNPJ from an authority the forger made, its prices changed",
         teste::NFeAutorizada(Trocado(qv::readWholeFile(Arquivo("nfe_compra.xml")), "<vNF>300.01", "<vNF>8490.00"), {},
                              &CertificadoPara("12345678000195", TTipoCertificado::AutoridadePropria)),
         "", "AC FEITA EM CASA",
         "(pasta PASTA): a autoridade \"AC FEITA EM CASA\", que emitiu o certificado de \"FORNECEDOR TESTE:12345678000195\", "
         "não está entre as autoridades instaladas. Não lance esta cópia."},
        {"the issuer's CNPJ signed by its own key naming a real authority as issuer, its prices changed",
         teste::NFeAutorizada(Trocado(qv::readWholeFile(Arquivo("nfe_compra.xml")), "<vNF>300.01", "<vNF>8490.00"), {},
                              &CertificadoPara("12345678000195", TTipoCertificado::AutoAssinadoNomeandoAutoridade)),
         "foi assinada com um certificado autoassinado"},
        {"the issuer's CNPJ from an authority the forger made under a real authority's name",
         teste::NFeAutorizada(Trocado(qv::readWholeFile(Arquivo("nfe_compra.xml")), "<vNF>300.01", "<vNF>8490.00"), {},
                              &CertificadoPara("12345678000195", TTipoCertificado::AutoridadePropriaDeNomeReal)),
         "", "AC SERASA RFB v5",
         "diz ter sido emitido por \"AC SERASA RFB v5\", mas a autoridade instalada com esse nome não o assinou"},
        {"signed by the issuer's certificate of an authority below the root", assinadaPor(CertificadoPara("12345678000195",
                                                                                            TTipoCertificado::DaAutoridadeIntermediaria)),
         "", "AC SERASA RFB v5"},
        {"the issuer's CNPJ self-signed with a key usage for signing documents",
         assinadaPor(CertificadoPara("12345678000195", TTipoCertificado::AutoAssinadoParaAssinar)), "certificado autoassinado"},
        {"the issuer's CNPJ on a 512-bit key of the authority",
         assinadaPor(CertificadoPara("12345678000195", TTipoCertificado::Chave512)),
         "não pode ser conferida: o certificado que acompanha a assinatura traz uma chave RSA de 512 bits, e um certificado "
         "ICP-Brasil tem chave de 2048 bits ou mais"},
        {"the issuer's certificate, expired before the emission",
         assinadaPor(CertificadoPara("12345678000195", TTipoCertificado::Vencido)),
         "não era válido na emissão da nota (10/05/2026): vale de 01/01/2001 a 31/12/2001"},
        {"no signature at all",
         [&] {
             std::string s = autorizada("nfe_compra.xml");
             return s.erase(s.find("<Signature"), s.find("</Signature>") + 12 - s.find("<Signature"));
         }(),
         "não traz a assinatura digital do fornecedor"},
        {"another company's note, signed and authorised", autorizada("nfe_outro_destinatario.xml"),
         "99.888.777/0001-66) não é a empresa atual. Importe a nota na empresa a que ela se destina."},
    };
    TDocumentoImportacao doc;
    const std::filesystem::path pasta = TDocumentoImportacao::PastaAutoridades();
    for (const bool instaladas : {false, true}) {
        // The shop installs the authorities' certificates (the tests' two, as the ITI's bundle),
        // beside a file of the folder that is none.
        if (instaladas) {
            teste::InstalarAutoridadesTeste(pasta);
            qv::writeFileAtomically(pasta / "leia-me.txt", "Certificados das AC da ICP-Brasil");
        }
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.caso) + (instaladas ? ", authorities installed" : ", no authorities installed"));
            ASSERT_EQ(CarregarTexto(doc, lugares, c.xml), "");
            // An NF-e is refused, or the user is asked about what its signature's check cannot reach.
            EXPECT_TRUE(doc.MotivosConfirmacao(empresa).empty());
            const std::string recusa = doc.MotivoRecusa(empresa);
            std::string esperada = instaladas && c.recusaComAutoridades ? c.recusaComAutoridades : c.recusa;
            if (const size_t p = esperada.find("PASTA"); p != std::string::npos) esperada.replace(p, 5, pasta.string());
            if (esperada.empty()) {
                EXPECT_EQ(recusa, "");
                const std::string aviso = doc.AvisoAssinatura();
                if (instaladas) {
                    // The chain ended in the installed authorities: nothing is left to ask.
                    EXPECT_EQ(aviso, "");
                    continue;
                }
                // The signature is the issuer's, on a certificate naming the authority, which
                // could not be checked.
                EXPECT_NE(aviso.find(std::string(", que diz ter sido emitido por \"") + c.emissor + "\"), mas não foi possível "
                                     "conferir se \"" + c.emissor + "\" é mesmo uma autoridade certificadora da ICP-Brasil"),
                          std::string::npos)
                    << aviso;
                EXPECT_NE(aviso.find("instale na pasta " + pasta.string()), std::string::npos) << aviso;
                continue;
            }
            EXPECT_NE(recusa.find(esperada), std::string::npos) << recusa;
            // Every refusal but another company's says what to ask the supplier for.
            if (recusa.find("empresa atual") == std::string::npos && recusa.find("situação 101") == std::string::npos) {
                EXPECT_NE(recusa.find("Peça ao fornecedor o XML autorizado da nota"), std::string::npos) << recusa;
            }
        }
    }
    std::filesystem::remove_all(pasta);
    // An authorised CT-e is neither refused nor asked about.
    ASSERT_EQ(doc.Carregar(Arquivo("cte_icms00.xml")), "");
    EXPECT_TRUE(doc.MotivosConfirmacao(empresa).empty());
    EXPECT_EQ(doc.MotivoRecusa(empresa), "");
}

TEST(ImportacaoRegras, RowValuesOfItemsAndTheQuantityConversion)
{
    TDocumentoImportacao doc;
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_compra.xml")), "");
    const TValoresItem a = ValoresItem(doc.NFe().Det.Items(0), false);
    EXPECT_EQ(a.CodigoXml, "A/1+2");                        // stored as written
    EXPECT_EQ(a.DescricaoXml, "Caixa de parafusos/ inox");  // blanks collapsed, "\" made "/"
    EXPECT_EQ(a.Quantidade, "1");
    EXPECT_EQ(a.ValorUnitario, "120");
    EXPECT_EQ(a.ValorTotal, "120,00");
    EXPECT_EQ(a.Serie, "L-77");
    EXPECT_EQ(a.Fabricacao, "02/01/2026");
    EXPECT_EQ(a.Validade, "02/01/2028");
    EXPECT_EQ(a.CstIcms, "000");
    EXPECT_EQ(a.ValorIcms, "21,60");
    EXPECT_EQ(a.CstPis, "01");
    EXPECT_EQ(a.ValorPis, "1,98");
    EXPECT_EQ(a.CstCofins, "01");
    EXPECT_EQ(a.ValorCofins, "9,12");
    const TValoresItem comTributacao = ValoresItem(doc.NFe().Det.Items(0), true);
    EXPECT_EQ(comTributacao.CstPis, "");
    EXPECT_EQ(comTributacao.ValorPis, "0,00");
    EXPECT_EQ(ValoresItem(doc.NFe().Det.Items(1), false).CstIcms, "060");
    EXPECT_EQ(ValoresItem(doc.NFe().Det.Items(2), false).ValorIcmsSt, "4,00");

    // A box of 12 entered as 12 units keeps the total and divides the price.
    const struct {
        const char *total, *quantidade;
        double desconto;
        const char* unitario;   // nullptr: no change
    } casos[] = {{"120,00", "12", 0, "10"}, {"120,00", "1", 0, "120"}, {"100,00", "4", 20, "30"},
                 {"120,00", "0", 0, nullptr}, {"120,00", "abc", 0, nullptr}, {"1.200,00", "2,5", 0, "480"}};
    for (const auto& c : casos) {
        const auto v = RecalcularValorUnitario(c.total, c.desconto, c.quantidade);
        if (!c.unitario) EXPECT_FALSE(v) << c.quantidade;
        else EXPECT_EQ(v.value_or("-"), c.unitario) << c.quantidade;
    }
}

TEST(ImportacaoRegras, EntryCfopMajorityFirstOnATieAndVariants)
{
    const struct {
        std::vector<std::string> cfops;
        const char* maioria;
    } casos[] = {
        {{"1.102", "1.102", "1.403"}, "1.102"},
        {{"1.102", "1.403"}, "1.102"},
        {{"1.403", "1.102"}, "1.403"},
        {{"1.403", "1.102", "1.102"}, "1.102"},          // a later text wins with a strictly higher count
        {{"", " ", "1.556", "1.403", "1.403"}, "1.403"}, // blanks are not counted
        {{"", ""}, ""},
        {{}, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(CfopMaioria(c.cfops), c.maioria);

    const std::vector<std::string> entradas = {"1.102-1 - Compra para comercialização", "1.102-2 - Compra (variante)",
                                               "1.403-1 - Compra com ST", "2.102-1 - Compra de fora"};
    EXPECT_EQ(CodigoCfop(" 1.102-2 - Compra"), "1.102");
    EXPECT_TRUE(CfopRepetido("1.102", entradas));
    EXPECT_TRUE(CfopRepetido("1.102-2 - x", entradas));
    EXPECT_FALSE(CfopRepetido("1.403-1 - Compra com ST", entradas));
    EXPECT_FALSE(CfopRepetido("", entradas));
    EXPECT_EQ(IndiceCfop("1.102-2 - Compra (variante)", entradas), 1);   // the equal entry
    EXPECT_EQ(IndiceCfop("1.102", entradas), 0);                          // else the first of the CFOP
    EXPECT_EQ(IndiceCfop(" 1.403 ", entradas), 2);
    EXPECT_EQ(IndiceCfop("5.102", entradas), -1);
    EXPECT_EQ(IndiceCfop("", entradas), -1);
}

TEST(ImportacaoRegras, InstallmentsSplitAndComparedInWholeCents)
{
    TDocumentoImportacao doc;
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_compra.xml")), "");
    auto p = ParcelasIniciais(doc);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].Valor, C("100"));
    EXPECT_EQ(p[1].Valor, C("100"));
    EXPECT_EQ(p[2].Valor, C("100.01"));
    EXPECT_EQ(p[2].Numero, 3);
    EXPECT_EQ(qv::formatDateBR(p[2].Vencimento), "10/08/2026");
    ASSERT_EQ(doc.Carregar(Arquivo("cte_icms00.xml")), "");
    p = ParcelasIniciais(doc);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].Valor, C("350"));
    EXPECT_EQ(qv::formatDateBR(p[0].Vencimento), "11/05/2026");   // the CT-e's issue date

    const struct {
        const char* total;
        int n;
        std::vector<const char*> partes;
    } divisoes[] = {{"100", 3, {"33.34", "33.33", "33.33"}},
                    {"300.01", 3, {"100.01", "100", "100"}},
                    {"100", 4, {"25", "25", "25", "25"}},
                    {"0.05", 2, {"0.03", "0.03"}},   // 0.025 rounds away from zero; the rest (-0.01) goes to the first
                    {"10", 1, {"10"}}};
    for (const auto& d : divisoes) {
        const auto v = DividirTotal(C(d.total), d.n);
        ASSERT_EQ(v.size(), d.partes.size());
        Currency soma;
        for (std::size_t i = 0; i < v.size(); ++i) soma += v[i];
        if (std::string(d.total) != "0.05") {
            for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i], C(d.partes[i])) << d.total << "/" << d.n << " #" << i;
        } else {
            EXPECT_EQ(v[0], C("0.02"));
            EXPECT_EQ(v[1], C("0.03"));
        }
        EXPECT_EQ(soma, C(d.total)) << d.total;
    }
    EXPECT_THROW(DividirTotal(C("100"), 0), std::invalid_argument);

    // "Incluir Parcela" with 1 while three rows exist: four quarters, due a month after the latest.
    std::vector<TParcela> tres = {{1, qv::encodeDate(2026, 1, 31), C("40"), {}, {}},
                                  {2, qv::encodeDate(2026, 3, 31), C("30"), {}, {}},
                                  {3, qv::encodeDate(2026, 2, 28), C("30"), {}, {}}};
    IncluirParcelas(tres, 1, C("100"), "1 - Boleto", qv::encodeDate(2026, 5, 1));
    ASSERT_EQ(tres.size(), 4u);
    for (const auto& x : tres) EXPECT_EQ(x.Valor, C("25"));
    EXPECT_EQ(tres[3].Numero, 4);
    EXPECT_EQ(qv::formatDateBR(tres[3].Vencimento), "30/04/2026");
    EXPECT_EQ(tres[3].FormaPagamento, "1 - Boleto");
    // Without rows: from today, one calendar month apart, the day clamped to the month's length.
    std::vector<TParcela> novas;
    IncluirParcelas(novas, 3, C("100"), "", qv::encodeDate(2026, 1, 31));
    ASSERT_EQ(novas.size(), 3u);
    EXPECT_EQ(novas[0].Valor, C("33.34"));
    EXPECT_EQ(qv::formatDateBR(novas[0].Vencimento), "28/02/2026");
    EXPECT_EQ(qv::formatDateBR(novas[1].Vencimento), "28/03/2026");
    // Due dates before 2000 start from 01/01/2000.
    std::vector<TParcela> antigas = {{1, qv::encodeDate(1999, 6, 1), C("10"), {}, {}}};
    IncluirParcelas(antigas, 1, C("10"), "", qv::encodeDate(2026, 1, 1));
    EXPECT_EQ(qv::formatDateBR(antigas[1].Vencimento), "01/02/2000");

    const struct {
        const char* texto;
        std::optional<int> n;
    } numeros[] = {{"3", 3}, {" 12 ", 12}, {"0", std::nullopt}, {"", std::nullopt}, {"-1", std::nullopt},
                   {"2,5", std::nullopt}, {"abc", std::nullopt}, {"1000", std::nullopt}};
    for (const auto& n : numeros) EXPECT_EQ(LerNumeroParcelas(n.texto), n.n) << n.texto;

    const struct {
        std::vector<std::string> valores;
        const char* total;
        bool confere;
    } conferencias[] = {{{"100,00", "100,00", "100,01"}, "300.01", true},
                        {{"100", "100", "100"}, "300.01", false},
                        {{"33,34", "33,33", "33,33"}, "100", true},
                        {{"0,1", "0,2"}, "0.3", true},   // texts of doubles would differ here
                        {{"1.000,00"}, "1000", true},
                        {{"99,99"}, "100", false}};
    for (const auto& c : conferencias) {
        std::string erro;
        EXPECT_EQ(ParcelasConferemTotal(c.valores, C(c.total), erro), c.confere) << c.total;
        EXPECT_EQ(erro, "");
    }
    std::string erro;
    EXPECT_FALSE(ParcelasConferemTotal({"100", "abc"}, C("200"), erro));
    EXPECT_NE(erro.find("abc"), std::string::npos);

    EXPECT_EQ(ReferenciaEntrada("12 - Boleto"), 12);
    EXPECT_EQ(ReferenciaEntrada("7 - Conta - Pagar"), 7);
    EXPECT_EQ(ReferenciaEntrada("Boleto"), 0);
    EXPECT_EQ(ReferenciaEntrada(""), 0);
}

TEST(ImportacaoRegras, DuplicatesAreHeldToWhatTheNoteLeavesToPayAndToItsIssueDate)
{
    // nfe_compra.xml: vNF 300.01, issued 10/05/2026; duplicates 100.00, 100.00 and 100.01 due
    // 10/06, 10/07 and 10/08/2026; one payment, a bank slip (15) of 300.01.
    const std::string compra = qv::readWholeFile(Arquivo("nfe_compra.xml"));
    const std::string pagamento = "<pag><detPag><tPag>15</tPag><vPag>300.01</vPag></detPag></pag>";
    const std::string duasDe100 = "<dup><nDup>001</nDup><dVenc>2026-06-10</dVenc><vDup>100.00</vDup></dup>"
                                  "<dup><nDup>002</nDup><dVenc>2026-07-10</dVenc><vDup>100.00</vDup></dup>";
    const auto soDuasDe100 = [&](std::string s) {
        return Trocado(s, s.substr(s.find("<dup>"), s.rfind("</dup>") + 6 - s.find("<dup>")), duasDe100);
    };
    const std::string entrada = "<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>100.01</vPag></detPag>"
                                "<detPag><indPag>1</indPag><tPag>15</tPag><vPag>200.00</vPag></detPag></pag>";
    const struct {
        const char* caso;
        std::string xml;
        const char* aPagar;
        std::vector<std::string> partes;   // fragments of the message; none: consistent
    } casos[] = {
        // The bank slip is paid later: nothing was paid at the act; 100.00 + 100.00 + 100.01 = 300.01.
        {"duplicates of the whole note", compra, "300.01", {}},
        {"a bank slip marked à vista is still paid later",
         Trocado(compra, pagamento, "<pag><detPag><indPag>0</indPag><tPag>15</tPag><vPag>300.01</vPag></detPag></pag>"), "300.01", {}},
        // 300.01 - 100.01 paid in cash at the act = 200.00 = 100.00 + 100.00.
        {"down payment in cash", soDuasDe100(Trocado(compra, pagamento, entrada)), "200.00", {}},
        // 150.00 handed over less 49.99 change = 100.01 paid in cash, 200.00 by slip (150.00 + 200.00
        // - 49.99 = 300.01); 300.01 - 100.01 = 200.00.
        {"cash with change",
         soDuasDe100(Trocado(compra, pagamento,
                            "<pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>150.00</vPag></detPag>"
                            "<detPag><indPag>1</indPag><tPag>15</tPag><vPag>200.00</vPag></detPag><vTroco>49.99</vTroco></pag>")),
         "200.00", {}},
        // The bill's discount: 300.01 - 0.01 = 300.00 = 100.00 + 100.00 + 100.00.
        {"bill discount",
         Trocado(Trocado(compra, "<vDesc>0.00</vDesc><vLiq>300.01</vLiq>", "<vDesc>0.01</vDesc><vLiq>300.00</vLiq>"),
                "<vDup>100.01</vDup>", "<vDup>100.00</vDup>"),
         "300.00", {}},
        // Paid 100.01 at the act, yet the duplicates still add up to the whole 300.01: 100.01 too much.
        {"duplicates ignore the down payment", Trocado(compra, pagamento, entrada), "200.00",
         {"Total da nota: 300,01; a pagar: 200,00.", "Soma das parcelas: 300,01 (diferença de -100,01)."}},
        {"the 500,00 note with one duplicate of 1,00 due in 2018",
         qv::readWholeFile(Arquivo("nfe_parcela_divergente.xml")), "500.00",
         {"Total da nota: 500,00.\rSoma das parcelas: 1,00 (diferença de 499,00).",
          "Parcela 1: 1,00, vencimento 10/01/2018 (antes da emissão)", "Emitida em 10/05/2026",
          "para que somem 500,00 e não vençam antes da emissão"}},
        {"one due the day before the issue", Trocado(compra, "2026-06-10", "2026-05-09"), "300.01",
         {"Soma das parcelas: 300,01.\rParcela 1: 100,00, vencimento 09/05/2026 (antes da emissão)"}},
        {"one due on the issue day", Trocado(compra, "2026-06-10", "2026-05-10"), "300.01", {}},
    };
    qv::paths::ScopedPlacesOverride lugares;
    TDocumentoImportacao doc;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_EQ(CarregarTexto(doc, lugares, c.xml), "");
        EXPECT_EQ(ValorAPagar(doc), C(c.aPagar));
        const std::string d = DivergenciaParcelas(doc);
        if (c.partes.empty()) {
            EXPECT_EQ(d, "");
        }
        for (const std::string& parte : c.partes) EXPECT_NE(d.find(parte), std::string::npos) << d;
        if (std::string(c.caso) == "one due the day before the issue") {   // the amounts agree
            EXPECT_EQ(d.find("diferença"), std::string::npos) << d;
        }
    }
    // A CT-e is held to its service's value and has no duplicates to judge.
    ASSERT_EQ(doc.Carregar(Arquivo("cte_icms00.xml")), "");
    EXPECT_EQ(ValorAPagar(doc), C("350"));
    EXPECT_EQ(DivergenciaParcelas(doc), "");

    // The rows as typed on the screen, against the issue date (10/05/2026 14:22).
    const TDateTime emissao = qv::encodeDateTime(2026, 5, 10, 14, 22, 0);
    EXPECT_EQ(ParcelaAntesDaEmissao({{"1", "10/05/2026", "1", "", ""}, {"2", "09/05/2026", "1", "", ""}}, emissao),
              "A parcela 2 vence em 09/05/2026, antes da emissão da nota (10/05/2026). Corrija o vencimento na aba de pagamento.");
    EXPECT_EQ(ParcelaAntesDaEmissao({{"1", "10/05/2026", "1", "", ""}, {"2", "11/06/2026", "1", "", ""}}, emissao), "");
    EXPECT_EQ(ParcelaAntesDaEmissao({{"1", "", "1", "", ""}}, emissao), "");   // left to the save's own check
}

TEST(ImportacaoRegras, SupplierCodeFilterCarriesTheServersSubstitutes)
{
    const struct {
        const char *codigo, *filtro;
    } casos[] = {{"A/1+2", "empresaref=5&codprodutonf=A!@1$mais_2"},
                 {"B-7", "empresaref=5&codprodutonf=B$menos_7"},
                 {"50%", "empresaref=5&codprodutonf=50$porc_"},
                 {"X&Y=1", "empresaref=5&codprodutonf=X!~Y@|1"},
                 {"plain", "empresaref=5&codprodutonf=plain"}};
    for (const auto& c : casos)
        EXPECT_EQ(TDmImportacaoXml::CodificarFiltro(TDmImportacaoXml::FiltroVinculo("5", c.codigo)), c.filtro) << c.codigo;
}

// ---------------------------------------------------------------- the aggregate

TEstadoImportacao EstadoCompra(const TDocumentoImportacao& doc)
{
    TEstadoImportacao e;
    e.EmpresaNF = "8";
    e.DataEntrada = qv::encodeDate(2026, 5, 12);
    e.CfopRef = 3;
    e.CfopDesc = "Compra para comercialização";
    e.TiposDocumento = {"1 - Dinheiro", "2 - Boleto"};
    e.LBanco = {"0", "5"};
    for (int i = 0; i < doc.NFe().Det.Count(); ++i) {
        const TValoresItem v = ValoresItem(doc.NFe().Det.Items(i), false);
        TLinhaItem l;
        l.CodigoXml = v.CodigoXml;
        l.CodigoSistema = std::to_string(40 + i);
        l.Quantidade = v.Quantidade;
        l.ValorUnitario = v.ValorUnitario;
        l.Serie = v.Serie;
        l.Fabricacao = v.Fabricacao;
        l.Validade = v.Validade;
        l.Cfop = i == 1 ? "1.403-1 - Compra com ST" : "1.102-1 - Compra para comercialização";
        l.CstIcms = v.CstIcms;
        l.ValorIcms = v.ValorIcms;
        l.ValorIcmsSt = v.ValorIcmsSt;
        l.CstPis = v.CstPis;
        l.ValorPis = v.ValorPis;
        l.CstCofins = v.CstCofins;
        l.ValorCofins = v.ValorCofins;
        l.TipoItem = TiposItem()[0];
        l.Tributacao.assign(1, '2');   // (assign: GCC 12 warns falsely on a one-letter literal here)
        e.Itens.push_back(l);
    }
    for (const TParcela& p : ParcelasIniciais(doc))
        e.Parcelas.push_back({std::to_string(p.Numero), qv::formatDateBR(p.Vencimento), TextoValor(p.Valor.toDouble()),
                              "2 - Boleto", "9 - Fornecedores"});
    return e;
}

// The members of `esperado` as the aggregate's JSON holds them.
void Conferir(const nlohmann::json& real, const nlohmann::json& esperado, const std::string& onde)
{
    for (auto it = esperado.begin(); it != esperado.end(); ++it) {
        ASSERT_TRUE(real.contains(it.key())) << onde << "." << it.key();
        EXPECT_EQ(real[it.key()], it.value()) << onde << "." << it.key();
    }
}

nlohmann::json Lista(const nlohmann::json& agregado, const char* nome)
{
    const nlohmann::json& l = agregado.at(nome);
    return l.is_array() ? l : l.at("listHelper");
}

TEST(ImportacaoRegras, TheAggregateSentMatchesTheHandCheckedRecords)
{
    TDocumentoImportacao doc;
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_compra.xml")), "");
    const auto reg = MontarRegistroCompleto(doc, EstadoCompra(doc), qv::encodeDateTime(2026, 5, 12, 10, 0, 0));
    const nlohmann::json j = nlohmann::json::parse(reg->ParaJson());
    const nlohmann::json parcelas = Lista(j, "listaClassregistro");
    const nlohmann::json itens = Lista(j, "listaClassregistroItem");
    const nlohmann::json notas = Lista(j, "listaClassRNotaFiscal");
    ASSERT_EQ(parcelas.size(), 3u);
    ASSERT_EQ(itens.size(), 3u);
    ASSERT_EQ(notas.size(), 1u);
    // Worked by hand from nfe_compra.xml: vNF 300.01, vOutro 0.01, vST 4.00, three duplicates; an
    // installment's valorTotal is its row's amount (the third duplicate, 100.01), so the payable's
    // total is the installments' 300.01.
    Conferir(parcelas[2], nlohmann::json::parse(R"J({
        "descricao": "Registro proveniente de Importação de Nota Fiscal",
        "valorOriginal": 300, "valor": 100.0067, "valorTotal": 100.01, "documento": "456", "tipoRegistro": "D",
        "modeloRegistro": "IT", "empresa_Ref": 8, "tipoDocumento_Ref": 2, "banco_Ref": 5,
        "planoContas_Ref": 9, "executado": "Não", "numeroParcela": 3, "notaFiscal_Ref": 0,
        "parcela_Ref": 0, "obs": "Registro proveniente da Importação da Nota Fiscal: 456",
        "formaPagamento": "2 - Boleto", "frete": 0, "despesa": 0.0033, "rateamentoImpostos": 1.3333,
        "origem": "NFe", "ordemCompra_Ref": 0, "devolucao_Ref": 0, "estoque_Ref": 1,
        "movimentaFinanceiro": "Sim", "movimentaEstoque": "Sim"})J"),
             "parcela 3");
    Conferir(itens[0], nlohmann::json::parse(R"J({
        "registro_Ref": 0, "produto_Ref": 40, "quantidade": 1, "quantidade_Nota_Fiscal": 1,
        "valorUnitario": 120, "valorUnitario_Nota_Fiscal": 120, "desconto": 0, "valorTotal": 120,
        "serie": "L-77", "produto_Desc": "Caixa  de   parafusos\\ inox", "operacao": "1.102",
        "cst_Icms": "000", "baseCalculo_Icms": 120, "icms": 18, "valor_Icms": 21.6, "cst_Ipi": "53",
        "cEnq_IPI": "999", "cest": "1000100", "baseCalculo_Icms_St": 0, "valor_Icms_St": 0,
        "cst_Pis": "01", "pis": 1.98, "cst_Cofins": "01", "cofins": 9.12, "valor_Base_PIS_COFINS": 120,
        "tipoItemSped": "00 - Mercadoria para Revenda (Venda)"})J"),
             "item 1");
    Conferir(itens[1], nlohmann::json::parse(R"J({
        "operacao": "1.403", "cst_Icms": "060", "valor_Icms": 0, "bC_ST_Ret": 120, "aliq_ST_Ret": 18,
        "iCMS_ST_Ret": 21.6, "iCMS_Substituto": 12, "pis": 0, "valor_Base_PIS_COFINS": 0})J"),
             "item 2");
    Conferir(itens[2], nlohmann::json::parse(R"J({
        "mva": 40, "baseCalculo_Icms_St": 200, "icms_St": 18, "valor_Icms_St": 4, "valor_Icms": 36})J"),
             "item 3");
    Conferir(notas[0], nlohmann::json::parse(R"J({
        "numero": 456, "cfop_Ref": 3, "cfop_Desc": "Compra para comercialização", "serieXML": "1",
        "modeloXML": "55", "empresa_Ref": 8, "ambiente": "P", "status": "Importada", "tipoRegistro": "D",
        "modeloRegistro": "IT", "veiculo_Ref": 0, "valorTotal": 300.01, "vol_Especie": "",
        "chave": "NFe35260512345678000195550010000004561000004561", "protocolo": "135260000000561",
        "fretePorConta": "9.Sem Frete", "tipoConsumidor": "0 - Normal",
        "presencaConsumidor": "1 - Operação presencial", "devolucao_Ref": 0})J"),
             "nota");
}

TEST(ImportacaoRegras, FreightSharesAndStockOnlyMovement)
{
    TDocumentoImportacao doc;
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_sem_protocolo.xml")), "");   // vNF 1,000.00 with vFrete 50.00
    TEstadoImportacao e = EstadoCompra(doc);
    e.Parcelas = {{"1", "10/06/2026", "500,00", "2 - Boleto", "9 - Fornecedores"},
                  {"2", "10/07/2026", "500,00", "2 - Boleto", "9 - Fornecedores"}};
    auto reg = MontarRegistroCompleto(doc, e, 0);
    for (int i = 0; i < 2; ++i) {
        const TClassRegistro& r = *(*reg->ListaRegistro)[size_t(i)];
        EXPECT_EQ(r.ValorOriginal, C("950"));
        EXPECT_EQ(r.Valor, C("475"));
        EXPECT_EQ(r.Frete, C("25"));
        EXPECT_EQ(r.TipoDocumento_Ref, 2);
    }
    // "Somente estoque": no finance references, no payment text.
    e.Movimentacao = 1;
    reg = MontarRegistroCompleto(doc, e, 0);
    for (int i = 0; i < 2; ++i) {
        const TClassRegistro& r = *(*reg->ListaRegistro)[size_t(i)];
        EXPECT_EQ(r.TipoDocumento_Ref, 0);
        EXPECT_EQ(r.Banco_Ref, 0);
        EXPECT_EQ(r.PlanoContas_Ref, 0);
        EXPECT_EQ(r.FormaPagamento, "");
        EXPECT_EQ(r.MovimentaFinanceiro, "Não");
        EXPECT_EQ(r.MovimentaEstoque, "Sim");
    }
    e.Movimentacao = 2;
    e.TipoNotaFiscal = "Devolução";
    e.DevolucaoRef = 77;
    reg = MontarRegistroCompleto(doc, e, 0);
    EXPECT_EQ((*reg->ListaRegistro)[0]->MovimentaEstoque, "Não");
    EXPECT_EQ((*reg->ListaRegistro)[0]->ModeloRegistro, "DV");
    EXPECT_EQ((*reg->ListaRegistro)[0]->Devolucao_Ref, 77);
    EXPECT_EQ((*reg->ListaRNotaFiscal)[0]->Devolucao_Ref, 77);
    // A row amount that is no number stops the build naming it.
    e.Parcelas[1].Valor = "quinhentos";
    EXPECT_THROW(MontarRegistroCompleto(doc, e, 0), std::runtime_error);
}

TEST(ImportacaoRegras, CTeFreightIcmsFromItsICMS00GroupOnly)
{
    const struct {
        const char* arquivo;
        const char *cst, *base, *aliquota, *valor;
    } casos[] = {{"cte_icms00.xml", "000", "350", "12", "42"}, {"cte_icms90.xml", "0", "0", "0", "0"}};
    for (const auto& c : casos) {
        TDocumentoImportacao doc;
        ASSERT_EQ(doc.Carregar(Arquivo(c.arquivo)), "");
        TEstadoImportacao e;
        e.EmpresaNF = "3";
        e.Parcelas = {{"1", "11/05/2026", "350,00", "2 - Boleto", "9 - Fornecedores"}};
        auto reg = MontarRegistroCompleto(doc, e, 0);
        const TClassRNotaFiscal& nf = *(*reg->ListaRNotaFiscal)[0];
        EXPECT_EQ(nf.CSTIcmsFrete, c.cst) << c.arquivo;
        EXPECT_EQ(nf.BaseCalculoIcmsFrete, C(c.base)) << c.arquivo;
        EXPECT_EQ(nf.AliqIcmsFrete, C(c.aliquota)) << c.arquivo;
        EXPECT_EQ(nf.ValorIcmsFrete, C(c.valor)) << c.arquivo;
        EXPECT_EQ(nf.ModeloRegistro, "PR");
        EXPECT_EQ(nf.CodMunicInicial, "3550308");
        EXPECT_EQ(nf.CodMunicFinal, "3509502");
        EXPECT_EQ(reg->ListaRegistroItem->Count(), 0u);
        const TClassRegistro& r = *(*reg->ListaRegistro)[0];
        EXPECT_EQ(r.Origem, "CTe");
        EXPECT_EQ(r.ModeloRegistro, "PR");
        EXPECT_EQ(r.Valor, C("350"));
        EXPECT_EQ(r.Banco_Ref, 0);
    }
}

// ---------------------------------------------------------------- products

TEST(ImportacaoProduto, StPerUnitOfTheXmlQuantity)
{
    TDocumentoImportacao doc;
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_compra.xml")), "");
    // Retained ST over 12 units.
    TClassProduto retido;
    PreencherValoresST(retido, doc.NFe().Det.Items(1));
    EXPECT_EQ(retido.BC_ST_Ret, C("10"));
    EXPECT_EQ(retido.Aliq_ST_Ret, C("18"));
    EXPECT_EQ(retido.ICMS_ST_Ret, C("1.8"));
    EXPECT_EQ(retido.ICMS_Substituto, C("1"));
    // Charged ST over 10 units.
    TClassProduto cobrado;
    PreencherValoresST(cobrado, doc.NFe().Det.Items(2));
    EXPECT_EQ(cobrado.BC_ST_Ret, C("20"));
    EXPECT_EQ(cobrado.ICMS_Substituto, C("3.6"));
    EXPECT_EQ(cobrado.ICMS_ST_Ret, C("0.4"));
    EXPECT_EQ(cobrado.Aliq_ST_Ret, C("18"));
    // A Simples Nacional supplier's CSOSN 202 states the ST it charged but no own ICMS: the one
    // the substitute owed on its own operation is the ST base at the ST rate less the ST (the
    // layout's vICMSSubstituto): 168,00 x 18 % - 8,64 = 21,60 over 24 units, 0,90 a unit (not 0).
    // One whose ST covers the whole of it owes nothing of its own (never below zero).
    struct {
        const char* vBCST;
        const char* vICMSST;
        const char* substituto;
    } simples[] = {{"168", "8.64", "0.9"}, {"168", "30.24", "0"}, {"168", "31", "0"}};
    for (const auto& c : simples) {
        SCOPED_TRACE(c.vICMSST);
        nfe::TDetCollectionItem item;
        item.Prod.qCom = Currency(24);
        item.Imposto.ICMS.vBCST = C(c.vBCST);
        item.Imposto.ICMS.pICMSST = C("18");
        item.Imposto.ICMS.vICMSST = C(c.vICMSST);
        TClassProduto revenda;
        PreencherValoresST(revenda, item);
        EXPECT_EQ(revenda.BC_ST_Ret, C("7"));
        EXPECT_EQ(revenda.Aliq_ST_Ret, C("18"));
        EXPECT_EQ(revenda.ICMS_Substituto, C(c.substituto));
    }
    // No ST leaves the product as it was.
    TClassProduto sem;
    sem.BC_ST_Ret = C("7");
    PreencherValoresST(sem, doc.NFe().Det.Items(0));
    EXPECT_EQ(sem.BC_ST_Ret, C("7"));
}

TEST(ImportacaoProduto, SinglePhasePerUnitOfTheRowQuantity)
{
    nfe::TDetCollectionItem item;
    item.Prod.qCom = Currency(12);
    item.Imposto.IBSCBS.cClassTrib = " 620001 ";
    item.Imposto.IBSCBS.gIBSCBSMono.gIBSMonoAdValorem.gMonoPadrao.vIBSMono = 50;
    item.Imposto.IBSCBS.gIBSCBSMono.gCBSMonoAdValorem.gMonoRet.vCBSMonoRet = 20;
    TClassProduto p;
    PreencherMonofasico(p, item, 100);   // the row's quantity, not the XML's 12
    EXPECT_DOUBLE_EQ(p.ValorUnit_IBS_MonoRet, 0.5);
    EXPECT_DOUBLE_EQ(p.ValorUnit_CBS_MonoRet, 0.2);
    TClassProduto zero;
    PreencherMonofasico(zero, item, 0);
    EXPECT_EQ(zero.ValorUnit_IBS_MonoRet, 0);
    item.Imposto.IBSCBS.cClassTrib = "000001";
    TClassProduto outra;
    PreencherMonofasico(outra, item, 100);
    EXPECT_EQ(outra.ValorUnit_IBS_MonoRet, 0);
    item.Imposto.IBSCBS.cClassTrib = "620001";
    item.Imposto.IBSCBS.gIBSCBSMono.gIBSMonoAdValorem.gMonoPadrao.vIBSMono = -1;
    EXPECT_THROW(PreencherMonofasico(outra, item, 100), std::exception);
}

TEST(ImportacaoProduto, NewProductFromAnItem)
{
    TDocumentoImportacao doc;
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_compra.xml")), "");
    TClassProduto p;
    MontarProdutoNovo(p, doc.NFe().Det.Items(1), 12, "5", TiposItem()[2], qv::encodeDate(2026, 5, 12));
    EXPECT_EQ(p.Descricao, "Arruela lisa");
    EXPECT_EQ(p.Unidade, "UN");
    EXPECT_EQ(p.Status, "Ativo");
    EXPECT_EQ(p.Custo, C("10"));
    EXPECT_EQ(p.Ncm, "73181500");
    EXPECT_EQ(p.Cest, "1000100");
    EXPECT_EQ(p.ean, "7891000000002");
    EXPECT_EQ(p.CodigoBarras, "7891000000002");
    EXPECT_EQ(p.Tributacao_Ref, 5);
    EXPECT_EQ(p.TipoItemSped, "02 - Embalagem (Consumo)");
    EXPECT_EQ(p.TipoProduto, "Matéria Prima");   // by the index, not the word in parentheses
    EXPECT_EQ(p.ICMS_ST_Ret, C("1.8"));
    EXPECT_EQ(p.codigo_ANP, "");

    const struct {
        int indice;
        const char* tipo;
    } tipos[] = {{0, "Venda"}, {1, "Venda"}, {2, "Matéria Prima"}, {3, "Consumo"}, {4, "Outros"}, {5, "Venda"},
                 {6, "Outros"}, {7, "Outros"}, {8, "Consumo"}, {9, "Outros"}, {10, "Consumo"}, {11, "Consumo"},
                 {-1, ""}, {12, ""}};
    for (const auto& t : tipos) EXPECT_EQ(TipoProdutoPorIndice(t.indice), t.tipo) << t.indice;

    // A fuel item fills the ANP code and its shares; an existing bar code is kept on update.
    nfe::TDetCollectionItem comb;
    comb.Prod.qCom = Currency(1);
    comb.Prod.cEAN = "789";
    comb.Prod.comb.cProdANP = 320102001;
    comb.Prod.comb.pGLP = C("60");
    comb.Prod.comb.pGNn = C("30");
    comb.Prod.comb.pGNi = C("10");
    TClassProduto gas;
    MontarProdutoNovo(gas, comb, 1, "", TiposItem()[0], 0);
    EXPECT_EQ(gas.codigo_ANP, "320102001");
    EXPECT_EQ(gas.percentual_GLP_Petroleo, C("60"));
    EXPECT_EQ(gas.percentual_GLP_GN_Importado, C("10"));
    TClassProduto existente;
    existente.CodigoBarras = "111";
    AtualizarProdutoDoItem(existente, comb, 1);
    EXPECT_EQ(existente.CodigoBarras, "111");
    EXPECT_EQ(existente.ean, "789");
}

// The supplier an import registers carries its municipality from the note's cMun (the code its
// tax files name it by), and its state's code; a note without a valid code leaves them empty.
TEST(ImportacaoFornecedor, MunicipioDoFornecedorPeloCMunDaNota)
{
    TDocumentoImportacao doc;
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_compra.xml")), "");
    TClassEmpresaCompleto emp;
    MontarFornecedor(emp, "11.222.333/0001-81", false, doc.NFe().Emit.xNome, doc.NFe().Emit.IE, false,
                     doc.NFe().Emit.EnderEmit, qv::encodeDate(2026, 5, 12));
    ASSERT_EQ(emp.ListaEmpresaEndereco->Count(), 1u);
    const TClassEmpresaEndereco& end = *(*emp.ListaEmpresaEndereco)[0];
    EXPECT_EQ(end.Cod_Munic, "3550308");
    EXPECT_EQ(end.Cod_Uf, "35");
    EXPECT_EQ(end.Cidade, "Sao Paulo");
    EXPECT_EQ(end.Estado, "SP");
    nfe::TenderEmit semCodigo = doc.NFe().Emit.EnderEmit;
    semCodigo.cMun = 0;
    TClassEmpresaCompleto outra;
    MontarFornecedor(outra, "11.222.333/0001-81", false, "X", "", false, semCodigo, 0);
    EXPECT_EQ((*outra.ListaEmpresaEndereco)[0]->Cod_Munic, "");
}

// What the note does not say is not made up: an issuer without a phone is stored without one
// (not the mask's "()-"), an item whose cEAN is the layout's "SEM GTIN" gives no bar code.
TEST(ImportacaoFornecedor, TelefoneEGtinAusentesFicamVazios)
{
    TDocumentoImportacao doc;
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_compra.xml")), "");
    for (const auto& [fone, gravado] : {std::pair<const char*, const char*>{"", ""}, {"1133334444", "(11)3333-4444"}}) {
        nfe::TenderEmit e = doc.NFe().Emit.EnderEmit;
        e.fone = fone;
        TClassEmpresaCompleto emp;
        MontarFornecedor(emp, "11.222.333/0001-81", false, "X", "", false, e, 0);
        EXPECT_EQ((*emp.ListaEmpresaEndereco)[0]->Telefone, gravado) << fone;
    }
    for (const auto& [cEAN, barras] : {std::pair<const char*, const char*>{"SEM GTIN", ""}, {"sem gtin", ""},
                                       {"7891000000002", "7891000000002"}}) {
        nfe::TDetCollectionItem item = doc.NFe().Det.Items(1);
        item.Prod.cEAN = cEAN;
        TClassProduto novo;
        MontarProdutoNovo(novo, item, 1, "5", TiposItem()[0], 0);
        EXPECT_EQ(novo.CodigoBarras, barras) << cEAN;
        EXPECT_EQ(novo.ean, barras) << cEAN;
        TClassProduto existente;
        AtualizarProdutoDoItem(existente, item, 1);
        EXPECT_EQ(existente.CodigoBarras, barras) << cEAN;
    }
}

// The supplier an import registers is a supplier ("Fornecedor") of the Simples Nacional when the
// note's regime code says so (CRT 1, or 4 for a MEI; an NF-e's or a CT-e's), its one address the
// main one and active, as the company screen keeps addresses.
TEST(ImportacaoFornecedor, TipoSimplesEEnderecoPrincipalAtivo)
{
    struct Caso {
        nfe::TCRT crt;
        bool simples;
    };
    for (const Caso& c : {Caso{nfe::TCRT::crtSimplesNacional, true}, Caso{nfe::TCRT::crtMEI, true},
                          Caso{nfe::TCRT::crtSimplesExcessoReceita, false}, Caso{nfe::TCRT::crtRegimeNormal, false}}) {
        EXPECT_EQ(OptanteSimples(c.crt), c.simples) << int(c.crt);
    }
    EXPECT_TRUE(OptanteSimples(cte::TCRT::crtSimplesNacional));
    EXPECT_TRUE(OptanteSimples(cte::TCRT::crtSimplesNacionalMEI));
    EXPECT_FALSE(OptanteSimples(cte::TCRT::crtRegimeNormal));
    EXPECT_FALSE(OptanteSimples(cte::TCRT::crtNenhum));

    TDocumentoImportacao doc;
    ASSERT_EQ(doc.Carregar(Arquivo("nfe_compra.xml")), "");
    for (const bool simples : {true, false}) {
        TClassEmpresaCompleto emp;
        MontarFornecedor(emp, "11.222.333/0001-81", false, doc.NFe().Emit.xNome, doc.NFe().Emit.IE, simples,
                         doc.NFe().Emit.EnderEmit, qv::encodeDate(2026, 5, 12));
        const TClassEmpresa& e = *(*emp.ListaEmpresa)[0];
        EXPECT_EQ(e.Tipo, "Fornecedor");
        EXPECT_EQ(e.Simples, simples ? "S" : "N");
        ASSERT_EQ(emp.ListaEmpresaEndereco->Count(), 1u);
        const TClassEmpresaEndereco& end = *(*emp.ListaEmpresaEndereco)[0];
        EXPECT_EQ(end.Tipo, "Principal");
        EXPECT_EQ(end.Status, "Ativo");
    }
}

// The import's inputs read a number as the shop types it: thousands full stops in their places
// only; "24.95" is refused, never 2495.
TEST(ImportacaoRegras, NumeroDigitadoComPontoNaoViraMilhar)
{
    EXPECT_EQ(LerNumero("1.234,56"), 1234.56);
    EXPECT_EQ(LerNumero(" 12,5 "), 12.5);
    EXPECT_EQ(LerNumero("1.234"), 1234.0);
    for (const char* ruim : {"24.95", "0.65", "12,5x", "", "1..2"}) EXPECT_FALSE(LerNumero(ruim)) << ruim;
}

} // namespace

// The NF-e and MDF-e event readers side by side: each reads its own family's events whole and
// refuses any other text, however much of it looks like an event.
#include <FscMDFeEvento.h>
#include <FscNFeEvento.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The two namespaces are the one thing that tells two rows of the table apart from accepted
// events: the builders below default to their own family's, and the test swaps them to get an
// event that is wrong in nothing else.
const std::string kNsNFe = "http://www.portalfiscal.inf.br/nfe";
const std::string kNsMDFe = "http://www.portalfiscal.inf.br/mdfe";
// Both keys have 44 digits. Digits 7 to 20 repeat the CNPJ written in the events, and digits 21
// and 22 give the document model, 55 here and 58 in the MDF-e key.
const std::string kChaveNFe = "35260512345678000195550010000012341123456783";
const std::string kChaveMDFe = "35240512345678000195580010000000451000000451";

// With its defaults this gives an event the NF-e reader accepts, so a caller changes just the part
// under test. The detail stays a correction letter whatever tpEvento is, and the table still
// expects 110111 to be read. An empty chave or tpEvento leaves an empty element, not a missing
// one.
std::string eventoNFe(const std::string& tpEvento = "110110", const std::string& chave = kChaveNFe,
                      const std::string& ns = kNsNFe, const std::string& raiz = "evento")
{
    return "<" + raiz + " xmlns=\"" + ns + "\" versao=\"1.00\"><infEvento Id=\"ID1\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
           "<CNPJ>12345678000195</CNPJ><chNFe>" + chave + "</chNFe><dhEvento>2026-05-11T10:00:00-03:00</dhEvento>"
           "<tpEvento>" + tpEvento + "</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
           "<detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento><xCorrecao>Rua A-1</xCorrecao>"
           "</detEvento></infEvento></" + raiz + ">";
}

// An empty tpEvento leaves the whole element out, unlike in eventoNFe. The table needs the
// difference: a return without a type is read, as a refused batch comes back that way, while one
// with type 999999 is refused.
std::string retornoNFe(const std::string& tpEvento)
{
    return "<retEnvEvento xmlns=\"" + kNsNFe + "\" versao=\"1.00\"><idLote>1</idLote><tpAmb>2</tpAmb><cStat>128</cStat>"
           "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cStat>135</cStat><chNFe>" + kChaveNFe + "</chNFe>"
           + (tpEvento.empty() ? "" : "<tpEvento>" + tpEvento + "</tpEvento>") +
           "<nProt>135260000099999</nProt></infEvento></retEvento></retEnvEvento>";
}

// raiz is a parameter because the MDF-e reader also takes its event under the root "evento", which
// is the NF-e root as well. With that root the namespace and the inner elements are what is left
// to tell the families apart.
std::string eventoMDFe(const std::string& tpEvento = "110111", const std::string& chave = kChaveMDFe,
                       const std::string& ns = kNsMDFe, const std::string& raiz = "eventoMDFe")
{
    return "<" + raiz + " xmlns=\"" + ns + "\" versao=\"3.00\"><infEvento Id=\"ID2\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
           "<CNPJ>12345678000195</CNPJ><chMDFe>" + chave + "</chMDFe><dhEvento>2024-05-11T09:00:00-03:00</dhEvento>"
           "<tpEvento>" + tpEvento + "</tpEvento><nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"3.00\">"
           "<evCancMDFe><descEvento>Cancelamento</descEvento><nProt>935240000000045</nProt><xJust>Carga avariada</xJust>"
           "</evCancMDFe></detEvento></infEvento></" + raiz + ">";
}

// Wraps whatever it is given without looking at it, so "<eventoMDFe/>" makes a well-formed wrapper
// with no infEvento inside.
std::string procEventoMDFe(const std::string& evento)
{
    return "<procEventoMDFe xmlns=\"" + kNsMDFe + "\" versao=\"3.00\">" + evento + "</procEventoMDFe>";
}

// Reads the text twice, through the return reader and through the container, and expects the same
// verdict from both. Only the return reader's message goes back in erro, which is overwritten on
// each call.
bool lerNFe(const std::string& texto, std::string& erro)
{
    nfe::TRetEventoNFe leitor;
    leitor.XmlRetorno = texto;
    bool ok = leitor.LerXml();
    erro = leitor.Erro;
    nfe::TEventoNFe container;
    EXPECT_EQ(container.LerXMLFromString(texto), ok);
    // One entry is expected whether the read succeeded or not: a refused text still adds its event
    // to the container.
    EXPECT_EQ(container.Evento().Count(), 1);
    return ok;
}

// The MDF-e twin of lerNFe. The difference to keep in mind is that Evento is a plain member here
// and a method in the NF-e container.
bool lerMDFe(const std::string& texto, std::string& erro)
{
    mdfe::TRetEventoMDFe leitor;
    leitor.XmlRetorno = texto;
    bool ok = leitor.LerXml();
    erro = leitor.Erro;
    mdfe::TEventoMDFe container;
    EXPECT_EQ(container.LerXMLFromString(texto), ok);
    EXPECT_EQ(container.Evento.Count(), 1);
    return ok;
}

} // namespace

TEST(EventosDFe, CadaLeitorSoAceitaEventosDaSuaFamilia)
{
    // Close to an MDF-e cancellation on purpose: the type 110111 and the shape of the detail are
    // the same, and the root, the namespace and the chCTe and evCancCTe names differ.
    const std::string cte =
        "<eventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><infEvento Id=\"ID3\"><cOrgao>35</cOrgao>"
        "<tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chCTe>35240512345678000195570010000000011000000010</chCTe>"
        "<dhEvento>2024-05-11T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
        "<detEvento versaoEvento=\"4.00\"><evCancCTe><descEvento>Cancelamento</descEvento><nProt>1</nProt>"
        "<xJust>Justificativa do cancelamento</xJust></evCancCTe></detEvento></infEvento></eventoCTe>";
    // A whole invoice has the NF-e namespace, chNFe, tpAmb and cStat but no infEvento, so familiar
    // fields alone must not make it pass for an event.
    const std::string nfeInteira =
        "<nfeProc xmlns=\"" + kNsNFe + "\" versao=\"4.00\"><NFe><infNFe Id=\"NFe" + kChaveNFe + "\" versao=\"4.00\">"
        "<ide><cUF>35</cUF><tpAmb>2</tpAmb></ide></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>" + kChaveNFe +
        "</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>";
    // The return inside is the one accepted bare in the table. Both readers refuse the envelope,
    // so a caller has to take the return out of it first.
    const std::string soap =
        "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
        "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4\">" + retornoNFe("110110") +
        "</nfeResultMsg></soap:Body></soap:Envelope>";

    struct Caso {
        const char* nome;
        std::string texto;
        bool nfe, mdfe;   // whether each reader must read the text whole
    };
    // No row is true for both readers: a text belongs to one family or to none.
    const Caso casos[] = {
        {"carta de correção de NF-e", eventoNFe(), true, false},
        {"procEventoNFe com evento", "<procEventoNFe xmlns=\"" + kNsNFe + "\" versao=\"1.00\">" + eventoNFe("110111")
                                         + "</procEventoNFe>", true, false},
        {"retorno de lote de NF-e", retornoNFe("110110"), true, false},
        {"retorno de lote de NF-e sem tipo (recusa)", retornoNFe(""), true, false},
        {"retorno de lote de NF-e de tipo desconhecido", retornoNFe("999999"), false, false},
        {"cancelamento de MDF-e", eventoMDFe(), false, true},
        {"cancelamento de MDF-e em procEventoMDFe", procEventoMDFe(eventoMDFe()), false, true},
        {"MDF-e com raiz evento", eventoMDFe("110111", kChaveMDFe, kNsMDFe, "evento"), false, true},
        {"raiz desconhecida", "<x/>", false, false},
        {"evento de CT-e", cte, false, false},
        {"NF-e inteira", nfeInteira, false, false},
        {"envelope SOAP com retorno", soap, false, false},
        {"evento de NF-e de tipo desconhecido", eventoNFe("999999"), false, false},
        {"evento de NF-e sem tipo", eventoNFe(""), false, false},
        {"evento de NF-e sem chave", eventoNFe("110110", ""), false, false},
        {"evento de NF-e com namespace de MDF-e", eventoNFe("110111", kChaveNFe, kNsMDFe), false, false},
        {"evento de MDF-e de tipo desconhecido", eventoMDFe("999999"), false, false},
        {"evento de MDF-e sem chave", eventoMDFe("110111", ""), false, false},
        {"evento de MDF-e com namespace de NF-e", eventoMDFe("110111", kChaveMDFe, kNsNFe, "evento"), false, false},
        {"procEventoNFe sem infEvento", "<procEventoNFe xmlns=\"" + kNsNFe + "\"><evento/></procEventoNFe>", false, false},
        {"procEventoMDFe sem infEvento", procEventoMDFe("<eventoMDFe/>"), false, false},
    };
    for (const Caso& c : casos) {
        // A refusal always says why.
        std::string erro;
        EXPECT_EQ(lerNFe(c.texto, erro), c.nfe) << c.nome << " (NF-e): " << erro;
        // The check works both ways: a refusal needs a message and an accepted text must leave it
        // empty. Each call uses a new reader, so no message is left over from the row before.
        EXPECT_EQ(erro.empty(), c.nfe) << c.nome << " (NF-e)";
        EXPECT_EQ(lerMDFe(c.texto, erro), c.mdfe) << c.nome << " (MDF-e): " << erro;
        EXPECT_EQ(erro.empty(), c.mdfe) << c.nome << " (MDF-e)";
    }
}

TEST(EventosDFe, EventoLidoPorInteiroTrazSeusCampos)
{
    nfe::TEventoNFe nfe;
    ASSERT_TRUE(nfe.LerXMLFromString(eventoNFe()));
    EXPECT_EQ(nfe.Evento()[0].InfEvento.chNFe, kChaveNFe);
    // The default type 110110 is the correction letter, which is why xCorrecao is the detail field
    // checked next.
    EXPECT_EQ(nfe.Evento()[0].InfEvento.tpEvento, dfe::TFscTipoEvento::teCCe);
    EXPECT_EQ(nfe.Evento()[0].InfEvento.detEvento.xCorrecao, "Rua A-1");

    mdfe::TEventoMDFe mdfe;
    // The event is read through its procEventoMDFe wrapper, so the fields must arrive just as from
    // a bare event.
    ASSERT_TRUE(mdfe.LerXMLFromString(procEventoMDFe(eventoMDFe())));
    EXPECT_EQ(mdfe.Evento.Items(0).InfEvento.chMDFe, kChaveMDFe);
    EXPECT_EQ(mdfe.Evento.Items(0).InfEvento.tpEvento, dfe::TFscTipoEvento::teCancelamento);
    EXPECT_EQ(mdfe.Evento.Items(0).InfEvento.detEvento.xJust, "Carga avariada");

    // A refused type still keeps what was read before it, as every failed read does.
    mdfe::TEventoMDFe desconhecido;
    EXPECT_FALSE(desconhecido.LerXMLFromString(eventoMDFe("999999")));
    EXPECT_EQ(desconhecido.Evento.Items(0).InfEvento.chMDFe, kChaveMDFe);
    EXPECT_EQ(desconhecido.Evento.Items(0).InfEvento.tpEvento, dfe::TFscTipoEvento::teNaoMapeado);
    // The text does carry nProt 935240000000045, after tpEvento. The empty value shows that the
    // detail is not read once the type is refused, while chMDFe, which comes earlier, is kept.
    EXPECT_EQ(desconhecido.Evento.Items(0).InfEvento.detEvento.nProt, "");
}

/*
 * Checks the Siappa provider's settings and how its reader turns an "NFS_E_XML" text into a
 * document. The reader goes from the root to "cabecalho" for the provider's data and then to the
 * register for the note itself, and a missing level ends the read there. The tests wrap single
 * fields in that path to try one rule at a time, and a golden file covers a whole note.
 */
#include "apoio_proprios.h"

#include "FscNFSeXLeitor.h"

#include <datetime.h>

#include <gtest/gtest.h>

using namespace nfse;
using proprios::Ambiente;

namespace {

constexpr int kSiappa = 9450008;

// Puts the given fields into the register at the place where the reader looks for them. The header
// has to be there, since without it the register is not read at all.
std::string registro(const std::string& dentro)
{
    return "<NFS_E_XML><cabecalho><Cab_CNPJ>1</Cab_CNPJ></cabecalho><Detalhes_NFS_e><Reg_NFS_E>" + dentro +
           "</Reg_NFS_E></Detalhes_NFS_e></NFS_E_XML>";
}

} // namespace

TEST(Siappa, NotaComoOGolden) { proprios::conferirComGolden(kSiappa, "siappa_nfse.xml", "siappa_nfse.dump"); }

TEST(Siappa, Provedor)
{
    Ambiente a(kSiappa);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderSiappa");
    EXPECT_EQ(p.ConfigGeral().Layout, TLayout::loProprio);
    EXPECT_EQ(p.ConfigGeral().ModoEnvio, TmodoEnvio::meLoteSincrono);
    EXPECT_TRUE(p.ConfigGeral().Autenticacao.RequerChaveAutorizacao);
    EXPECT_TRUE(p.ConfigGeral().ServicosDisponibilizados.GerarToken);
    EXPECT_FALSE(p.ConfigSchemas().Validar);
}

TEST(Siappa, CasosDaLeitura)
{
    Ambiente a(kSiappa);

    // Status "C" cancels; values: the net and total values are the gross value.
    struct Status {
        // Only the capital "C" cancels; "c", any other text shown here and an empty element leave
        // the note normal.
        const char* texto;
        TStatusNFSe valor;
    } status[] = {{"C", TStatusNFSe::snCancelado}, {"c", TStatusNFSe::snNormal}, {"N", TStatusNFSe::snNormal}, {"", TStatusNFSe::snNormal}};
    for (const auto& s : status) {
        const TNFSe& n = a.Ler(registro(std::string("<NFS_E_STATUS>") + s.texto + "</NFS_E_STATUS><NFS_E_VLR_BRUTO>250.00</NFS_E_VLR_BRUTO>"));
        EXPECT_EQ(n.SituacaoNfse, s.valor) << s.texto;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorServicos, 250);
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorLiquidoNfse, 250);
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorTotalNotaFiscal, 250);
    }

    // The registration moment, day first with its time; issue date and period alike.
    struct Data {
        // Day-first and year-first texts are both accepted, and an empty one gives 0. The period
        // takes the full moment, time included, not the first day of the month.
        const char* texto;
        TDateTime valor;
    } datas[] = {{"15/03/2024 10:20:30", qv::encodeDateTime(2024, 3, 15, 10, 20, 30)},
                 {"15/03/2024", qv::encodeDate(2024, 3, 15)},
                 {"2024-03-15T10:20:30", qv::encodeDateTime(2024, 3, 15, 10, 20, 30)},
                 {"", 0}};
    for (const auto& d : datas) {
        const TNFSe& n = a.Ler(registro(std::string("<NFS_E_DATA_HORA_CAD>") + d.texto + "</NFS_E_DATA_HORA_CAD>"));
        EXPECT_DOUBLE_EQ(n.DataEmissao, d.valor) << d.texto;
        EXPECT_DOUBLE_EQ(n.Competencia, d.valor) << d.texto;
    }

    // The customer's country name is the address's country; the e-mail is left alone.
    const TNFSe& pais = a.Ler(registro("<NFS_E_TOM_END_UF>GO</NFS_E_TOM_END_UF><NFS_E_TOM_PAIS_NOM>Brasil</NFS_E_TOM_PAIS_NOM>"));
    EXPECT_EQ(pais.Tomador.Endereco.xPais, "Brasil");
    EXPECT_EQ(pais.Tomador.Endereco.UF, "GO");
    EXPECT_EQ(pais.Tomador.Contato.Email, "");

    // Without "cabecalho", or without the register, nothing (more) is read; without "NFS_E_XML"
    // the text is no NFS-e and the read answers false.
    const TNFSe& semCabecalho = a.Ler("<NFS_E_XML><Detalhes_NFS_e><Reg_NFS_E><NFS_E_NRO>5</NFS_E_NRO></Reg_NFS_E></Detalhes_NFS_e></NFS_E_XML>");
    // The kind is already set when the missing header stops the read, so it says NFS-e although
    // the number stays empty.
    EXPECT_EQ(semCabecalho.tpXML, TtpXML::txmlNFSe);
    EXPECT_EQ(semCabecalho.Numero, "");
    const TNFSe& semRegistro = a.Ler("<NFS_E_XML><cabecalho><Cab_CNPJ>77</Cab_CNPJ></cabecalho><Detalhes_NFS_e/></NFS_E_XML>");
    // The header is read before the register is looked up, so its CNPJ remains even though no note
    // data follows.
    EXPECT_EQ(semRegistro.Prestador.IdentificacaoPrestador.CpfCnpj, "77");
    EXPECT_EQ(semRegistro.Numero, "");
    TNFSe rps;
    // The reader is built directly because the test needs the answer of LerXml itself.
    auto leitor = dynamic_cast<TFscNFSeXProvider&>(a.Provedor()).CriarLeitor(rps);
    leitor->Arquivo = "<Rps><cabecalho><Cab_CNPJ>77</Cab_CNPJ></cabecalho></Rps>";
    EXPECT_FALSE(leitor->LerXml());
    EXPECT_EQ(rps.tpXML, TtpXML::txmlRPS);
    // The header is present in this text, but under another root it is not read.
    EXPECT_EQ(rps.Prestador.IdentificacaoPrestador.CpfCnpj, "");
}

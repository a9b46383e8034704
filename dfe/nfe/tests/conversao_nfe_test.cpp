#include "FscNFeConversao.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nfe;

namespace {

std::string mensagemDe(auto f)
{
    try {
        f();
    } catch (const EFscException& e) {
        return e.what();
    }
    return "(nada lançado)";
}

} // namespace

TEST(TabelasNFe, DecodificadoresDeTabelaNuncaFalham)
{
    bool ok = false;
    EXPECT_EQ(DecodificarTipoPagamento(ok, "99"), TTipoPagamento::fpOutro);
    EXPECT_EQ(DecodificarTipoPagamento(ok, "91"), TTipoPagamento::fpPagamentoPosterior);
    EXPECT_EQ(DecodificarTipoPagamento(ok, "1"), TTipoPagamento::fpDinheiro);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarECFModRef(ok, "2b"), TECFModRef::ECFModRef2B);
    EXPECT_TRUE(ok);
    EXPECT_EQ(CodificarCRT(TCRT::crtRegimeNormal), "3");
    EXPECT_EQ(DecodificarCRT(ok, ""), TCRT::crtRegimeNormal);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DecodificarCRT(ok, "5"), TCRT::crtRegimeNormal);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CodificarBandeiraCartao(TBandeiraCartao::bcNaoInformado), "");
    EXPECT_EQ(DecodificarBandeiraCartao(ok, ""), TBandeiraCartao::bcNaoInformado);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DecodificarBandeiraCartao(ok, "28"), TBandeiraCartao::bcVisa);
    EXPECT_FALSE(ok);
    EXPECT_GT(uint8_t(TBandeiraCartao::bcNaoInformado), uint8_t(TBandeiraCartao::bcOutros));
    EXPECT_EQ(DecodificarConsumidorFinal(ok, ""), TConsumidorFinal::cfNao);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarIndIntermed(ok, ""), TindIntermed::iiSemOperacao);
    EXPECT_TRUE(ok);
    EXPECT_EQ(NomearModeloDF(TModeloDF::moNFe), "NFe");
    EXPECT_EQ(NomearModeloDF(TModeloDF::moNFCe), "NFCe");
    EXPECT_EQ(CodificarModeloDF(TModeloDF::moNFCe), "65");
    EXPECT_EQ(DecodificarModeloDF(ok, "59"), TModeloDF::moNFe);
    EXPECT_FALSE(ok);

    EXPECT_EQ(DecodificarDeterminacaoBaseIcmsST(ok, ""), TDeterminacaoBaseIcmsST::dbisNaoInformado);
    EXPECT_EQ(CodificarDeterminacaoBaseIcmsST(TDeterminacaoBaseIcmsST::dbisNaoInformado), "");
    EXPECT_EQ(DecodificarDeterminacaoBaseIcmsST(ok, "7"), TDeterminacaoBaseIcmsST::dbisPrecoTabelado);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarMotivoDesoneracaoICMS(ok, "16"), TMotivoDesoneracaoICMS::mdiOlimpiadaRio2016);
    EXPECT_EQ(DecodificarMotivoDesoneracaoICMS(ok, "90"), TMotivoDesoneracaoICMS::mdiSolicitadoFisco);
    EXPECT_EQ(DecodificarMotivoDesoneracaoICMS(ok, "13"), TMotivoDesoneracaoICMS::mdiTaxi);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CodificarCstIpi(TCstIpi::ipi99), "99");
    EXPECT_EQ(CodificarCstIpi(TCstIpi::ipi01), "01");
    EXPECT_EQ(DecodificarCstIpi(ok, "1"), TCstIpi::ipi00);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarIndicadorTotal(ok, "1"), TIndicadorTotal::itSomaTotalNFe);
    EXPECT_EQ(DecodificarIndicadorTotal(ok, ""), TIndicadorTotal::itNaoSomaTotalNFe);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarISSQNcSitTrib(ok, "r"), TISSQNcSitTrib::ISSQNcSitTribRETIDA);
    EXPECT_EQ(DecodificarIndEscala(ok, "s"), TIndEscala::ieRelevante);
    EXPECT_EQ(CodificarTipoOperacao(TTipoOperacao::toOutros), "0");
    EXPECT_EQ(DecodificarTipoOperacao(ok, "0"), TTipoOperacao::toOutros);
    EXPECT_EQ(CodificarTipoAutor(TTipoAutor::taEmpresaSucessora), "8");
    EXPECT_EQ(DecodificarTipoAutor(ok, "4"), TTipoAutor::taEmpresaEmitente);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarAutorizacao(ok, ""), TAutorizacao::taNaoInformar);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DecodificarTpAto(ok, "8"), TtpAto::taNenhum);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarModalidadeFrete(ok, "5"), TModalidadeFrete::mfContaEmitente);
    EXPECT_FALSE(ok);
    EXPECT_EQ(CodificarModalidadeFrete(TModalidadeFrete::mfSemFrete), "9");
}

TEST(TabelasNFe, DecodificadoresIndexadosSaoExatos)
{
    EXPECT_EQ(DecodificarIndicadorPagamento(""), TIndicadorPagamento::ipNenhum);
    EXPECT_EQ(mensagemDe([] { DecodificarIndicadorPagamento("3"); }),
              "Valor string inválido para TIndicadorPagamento: 3");
    EXPECT_THROW(DecodificarIndicadorPagamento(" 0"), EFscException);
    EXPECT_EQ(mensagemDe([] { DecodificarTpNFCredito("1"); }), "Valor string inválido para TtpNFCredito: 1");
    EXPECT_EQ(DecodificarTpNFCredito(""), TtpNFCredito::tcNenhum);
    EXPECT_EQ(DecodificarCAtivSN("90"), TcAtivSN::caOperacoesNaoTributaveis);
    EXPECT_THROW(DecodificarCAtivSN("1"), EFscException);
    EXPECT_EQ(DecodificarCAtivSN(""), TcAtivSN::caNenhum);
    EXPECT_EQ(mensagemDe([] { DecodificarTpGuia("8"); }), "Valor string inválido para TtpGuia: 8");
    EXPECT_EQ(DecodificarTpGuia(""), TtpGuia::tpgNenhum);
}

TEST(TabelasNFe, EventosNFeERegistro)
{
    bool ok = false;
    EXPECT_EQ(DecodificarTipoEventoNFe(ok, "110110"), TFscTipoEvento::teCCe);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DecodificarTipoEventoNFe(ok, "110140"), TFscTipoEvento::teEPECNFe);
    EXPECT_EQ(DecodificarTipoEventoNFe(ok, "110112"), TFscTipoEvento::teCancSubst);
    EXPECT_EQ(DecodificarTipoEventoNFe(ok, "999999"), TFscTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarTipoEventoNFe(ok, ""), TFscTipoEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
    EXPECT_EQ(DecodificarTipoEventoNFe(ok, "-99999"), TFscTipoEvento::teNaoMapeado);
    EXPECT_TRUE(ok);
    // Every pair agrees with the common event codes.
    for (int i = 0; i < kQuantidadeTiposEvento; ++i) {
        auto tipo = TFscTipoEvento(i);
        TFscTipoEvento lido = DecodificarTipoEventoNFe(ok, CodificarTipoEvento(tipo));
        if (ok) {
            EXPECT_EQ(CodificarTipoEvento(lido), CodificarTipoEvento(tipo)) << i;
        }
    }
    RegistrarConversoresNFe();
    RegistrarConversoresNFe();
    int entradas = 0;
    for (const auto& e : ListaConversoresEvento()) entradas += e.NomeDFe == "NFE";
    EXPECT_EQ(entradas, 1);
    EXPECT_EQ(DecodificarTipoEventoDFe(ok, "110111", "nfe"), TFscTipoEvento::teCancelamento);
    EXPECT_TRUE(ok);
}

TEST(TabelasNFe, VersoesServicosESchemas)
{
    bool ok = false;
    struct Caso { double numero; TVersaoDF versao; };
    const Caso casos[] = {{1, TVersaoDF::ve200}, {2, TVersaoDF::ve200}, {3.05, TVersaoDF::ve300}, {3.1, TVersaoDF::ve310},
                          {3.99, TVersaoDF::ve310}, {4, TVersaoDF::ve400}, {4.1, TVersaoDF::ve400}};
    for (const auto& c : casos) {
        EXPECT_EQ(ConverterNumeroEmVersaoDF(ok, c.numero), c.versao) << c.numero;
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(ConverterNumeroEmVersaoDF(ok, std::nan("")), TVersaoDF::ve310);
    EXPECT_FALSE(ok);
    EXPECT_DOUBLE_EQ(ConverterVersaoDFEmNumero(TVersaoDF::ve310), 3.1);
    EXPECT_EQ(CodificarVersaoDF(TVersaoDF::ve310), "3.10");
    EXPECT_EQ(DecodificarLayOut(ok, "nfeautorizacao"), TLayOut::LayNfeAutorizacao);
    EXPECT_EQ(DecodificarLayOut(ok, "RecepcaoEvento"), TLayOut::LayNFeCCe);
    EXPECT_EQ(CodificarLayOut(TLayOut::LayNFeEventoAN), "RecepcaoEvento");
    EXPECT_EQ(CodificarLayOut(TLayOut::LayURLConsultaNFCe), "");
    auto schema = [](std::string_view servico) {
        bool achou = false;
        TLayOut l = DecodificarLayOut(achou, servico);
        return achou ? NomearSchemaNFe(ConverterLayOutEmSchema(l)) : std::string();
    };
    EXPECT_EQ(schema("NfeConsultaProtocolo"), "consSitNFe");
    EXPECT_EQ(schema("NfeRetAutorizacao"), "retEnviNFe");
    EXPECT_EQ(schema("EventoEPEC"), "eventoEPEC");
    EXPECT_EQ(schema("NFCeDownloadXML"), "nfceDownloadXML");
    EXPECT_EQ(schema("Inexistente"), "");
    EXPECT_EQ(NomearSchemaNFe(TSchemaNFe::schErro), "Erro");
    EXPECT_EQ(CodificarSchemaEvento(TSchemaNFe::schEnvEPEC), "e110140");
    EXPECT_EQ(CodificarSchemaEvento(TSchemaNFe::schNfe), "");
    EXPECT_EQ(ConverterVersaoQrCodeEmNumero(TVersaoQrCode::veqr000), 0);
    EXPECT_EQ(CodificarVersaoQrCode(TVersaoQrCode::veqr200), "2");
}

TEST(TabelasNFe, DescricoesImpressas)
{
    EXPECT_EQ(DescreverTipoPagamento(TTipoPagamento::fpOutro, "Permuta"), "Permuta");
    EXPECT_EQ(DescreverTipoPagamento(TTipoPagamento::fpOutro, ""), "Outro");
    EXPECT_EQ(DescreverTipoPagamento(TTipoPagamento::fpDinheiro, "x"), "Dinheiro");
    EXPECT_EQ(DescreverTipoPagamento(TTipoPagamento::fpTEFBookTransfer, ""), "TEF - Book Transfer");
    EXPECT_EQ(DescreverBandeiraCartao(TBandeiraCartao::bcNaoInformado), "");
    EXPECT_EQ(DescreverBandeiraCartao(TBandeiraCartao::bcDinersClub), "Diners Club");
    EXPECT_EQ(DescreverModalidadeFrete(TModalidadeFrete::mfContaDestinatario, TVersaoDF::ve400), "1 - DESTINATARIO");
    EXPECT_EQ(DescreverModalidadeFrete(TModalidadeFrete::mfContaDestinatario, TVersaoDF::ve310), "1 - DEST/REM");
    EXPECT_EQ(DescreverModalidadeFrete(TModalidadeFrete::mfSemFrete, TVersaoDF::ve200), "9 - SEM FRETE");
    EXPECT_EQ(DescreverRestricaoVeiculo(5), "5NÃO DEFINIDO");
    EXPECT_EQ(DescreverRestricaoVeiculo(9), "9-OUTRAS");
    EXPECT_EQ(DescreverCorVeiculo("03"), "03-BEGE");
    EXPECT_EQ(DescreverCorVeiculo("3"), "03-BEGE");
    EXPECT_EQ(DescreverCorVeiculo("17"), "17NÃO DEFINIDA");
    EXPECT_EQ(DescreverCorVeiculo("XX"), "XXNÃO DEFINIDA");
    EXPECT_EQ(DescreverTipoCombustivel("18"), "18-GASOLINA/ELÉTRICO");
    EXPECT_EQ(DescreverTipoCombustivel(""), "NÃO DEFINIDO");
    EXPECT_EQ(DescreverCondicaoVIN("r"), "NÃO DEFINIDA");
    EXPECT_EQ(DescreverCondicaoVIN("R"), "R-REMARCADO");
    EXPECT_EQ(DescreverEspecieVeiculo(0), "0NÃO DEFINIDA");
    EXPECT_EQ(DescreverTipoVeiculo(27), "27NÃO DEFINIDO");
    EXPECT_EQ(DescreverIndicadorProcesso(TIndicadorProcesso::ipSecexRFB), "SECEX / RFB");
}

// A round trip per bank: three titles of the account go out in this system's remittance, and the
// return the bank's manual makes of that file comes back through "Carregar retorno": the first
// paid (with the credit's date, and the optional segment Y after it where the bank's manual has
// one), the second rejected with a motive of the bank's own table, the third paid and, where the
// bank's table has a reversal, taken back in the same file, or else given one of the bank's letter
// codes. Each title is named in the return as the remittance's segment P named it.
#include <gtest/gtest.h>

#include <vector>

#include "atomic_file.h"
#include "cnab400_fixture.h"
#include "cnab_fixture.h"
#include "uBoletosTeste.h"
#include "uDmBoleto.h"

namespace {

class RetornosBancos : public Conta240Teste {};

struct Banco {
    const char* nome;
    nlohmann::json conta;            // the account's fields besides the defaults below
    // The return's header and segment T as the bank writes them: Santander's own layout, or
    // FEBRABAN's with the agency, account and the beneficiary's code (blank where the bank leaves it).
    bool santander;
    const char *agencia, *contaRetorno, *codigo;
    const char* liquidacao;          // the bank's code of a liquidation
    bool segmentoY;                  // the bank's manual names an optional segment Y of the return
    const char *rejeicao, *motivo, *textoMotivo;   // a rejection, its motive and the motive's words
    const char* estorno;             // the bank's reversal of a payment; null: its table has none
    const char* textoEstorno;
    const char* letra;               // a letter code of the bank's table (it settles nothing); null: none
};

const std::vector<Banco> kBancos = {
    {"Banco do Brasil", {{"numero", "001"}, {"convenio", "1234567"}, {"carteira", "17/019"}, {"agencia", "1234"}, {"conta", "56789"}},
     false, "01234", "000000056789", "1234567", "06", false,
     // BB_240_posicoes_ago2017.txt, C047: "Código de rejeição Banco do Brasil: 52 - Registro de Título já liquidado Cart. 17".
     "03", "52", "Registro de Título já liquidado Cart. 17",
     // 07.3T: "44 – Título pago com cheque devolvido".
     "44", "Título pago com cheque devolvido", nullptr},
    {"Caixa", {{"numero", "104"}, {"codigoNoBanco", "123456"}, {"carteira", "RG"}, {"agencia", "1234"}, {"conta", "56789"}},
     false, "01234", "123456000000", "", "46", true,   // its Y-08 after the title
     // CEF_240_posicoes.txt, C047-A: "48 CEP Inválido".
     "03", "48", "CEP Inválido",
     // C044: "'47' Estorno de Liquidação On-line" after "'46' Liquidação On-line".
     "47", "Estorno de Liquidação On-line", nullptr},
    {"Bradesco", {{"numero", "237"}, {"carteira", "09"}, {"agencia", "1234"}, {"conta", "56789"}},
     false, "01234", "000000056789", "", "06", true,   // "COBRANÇA - RETORNO ( T,U,Y-50 )"
     // BRADESCO_240_posicoes.txt, C047-A: "'63' = Entrada para Título já Cadastrado".
     "03", "63", "Entrada para Título já Cadastrado",
     // C044: "„44‟ = Título pago com cheque devolvido".
     "44", "Título pago com cheque devolvido", nullptr},
    {"Itaú", {{"numero", "341"}, {"codigoNoBanco", "1234567"}, {"carteira", "109"}, {"agencia", "0057"}, {"conta", "12345"}, {"digitoConta", "8"}},
     false, "00057", "000000012345", "", "06", false,
     // ITAU_240_posicoes.txt, note 23, TABELA 1: "14 NOSSO NÚMERO NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA".
     "03", "14", "NOSSO NÚMERO: NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA", nullptr, nullptr, nullptr},
    {"Santander", {{"numero", "033"}, {"agencia", "1234"}, {"digitoAgencia", "5"}, {"conta", "56789"}, {"digitoConta", "3"},
                   {"codigoNoBanco", "1234567"}, {"codigoTransmissao", "123400001234567"}, {"carteira", "101"}},
     true, "1234", "000056789", "1234567", "06", true,   // "SEGMENTO Y … OPCIONAL RETORNO"
     // SANTANDER_240_posicoes.txt, note 41-A: "08 nosso numero invalido".
     "03", "08", "nosso numero invalido", nullptr, nullptr,
     // note 41: "A4 Pagador DDA".
     "A4"},
    {"Sicoob", {{"numero", "756"}, {"codigoNoBanco", "123456"}, {"carteira", "1/01"}, {"agencia", "3069"}, {"conta", "56789"}},
     false, "03069", "000000056789", "", "06", false,   // "o sistema retorna com as posições em branco"
     // FEBRABAN_240_v10_06.txt, C047-A: "'16' = Data de Vencimento Inválida".
     "03", "16", "Data de Vencimento Inválida",
     // C044: "‘44’ = Título pago com cheque devolvido".
     "44", "Título pago com cheque devolvido", nullptr},
    {"Sicredi", {{"numero", "748"}, {"codigoNoBanco", "12345"}, {"carteira", "1"}, {"agencia", "0710"}, {"digitoAgencia", "05"}, {"conta", "56789"}},
     false, "00710", "000000056789", "", "06", false,   // header 33-52 "Brancos"
     // SICREDI_240_posicoes_ago2019.txt, C044 "'36' = Baixa rejeitada", C047-A "'48' = CEP inválido".
     "36", "48", "CEP inválido", nullptr, nullptr, nullptr},
    {"Banrisul", {{"numero", "041"}, {"codigoNoBanco", "12345"}, {"carteira", "1"}, {"agencia", "1102"}, {"conta", "56789"}},
     false, "01102", "000000056789", "12345", "06", false,
     // BANRISUL_240_posicoes.txt, 5.1: "63 – Entrada para título já cadastrado".
     "03", "63", "Entrada para título já cadastrado", nullptr, nullptr,
     // 07.3T: "AC – Situação do Título – Cartório".
     "AC"},
};

} // namespace

TEST_F(RetornosBancos, EachBanksReturnOfOurRemittanceIsReadAsItsManualWritesIt)
{
    for (const Banco& b : kBancos) {
        SCOPED_TRACE(b.nome);
        nlohmann::json dados = {{"convenio", ""}, {"codigoNoBanco", ""}, {"codigoTransmissao", ""}, {"digitoAgencia", ""},
                                {"digitoConta", ""}, {"especieDocumento", ""}, {"subcarteira", ""}, {"layoutBoleto", "1"},
                                {"nossoNumero", 100}};
        dados.update(b.conta);
        MudarConta(dados);
        MudarMinhaEmpresa({{"cnpjCpf", "11.222.333/0001-81"}});
        const std::vector<std::int32_t> p = parcelas({"150.75", "80", "20"});
        std::vector<std::string> titulos;
        for (std::int32_t ref : p) {
            ASSERT_TRUE(dm.GerarBoletoFSC(ref, false, 0, qv::encodeDate(2027, 3, 1))) << testing::PrintToString(textos());
            ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(ref)));
            titulos.push_back(dm.Tabela().field("referencia").asString());
        }
        gravador->Limpar();
        ASSERT_TRUE(dm.GerarRemessaBoletoFSC(titulos)) << testing::PrintToString(textos());
        // Each title's number as the remittance's segment P gives it (Santander 45-57, the others 38-57).
        const std::string remessaTexto = qv::readWholeFile(remessa);
        std::vector<std::string> nossos;
        for (std::size_t i = 0; i + 240 <= remessaTexto.size(); i += 242)
            if (remessaTexto[i + 7] == '3' && remessaTexto[i + 13] == 'P') {
                std::string n = b.santander ? remessaTexto.substr(i + 44, 13) : remessaTexto.substr(i + 37, 20);
                n.erase(n.find_last_not_of(' ') + 1);
                nossos.push_back(n);
            }
        ASSERT_EQ(nossos.size(), 3u);

        cnab_teste::Arquivo ret;
        ret.banco = b.conta["numero"].get<std::string>();
        ret.agencia = b.agencia;
        ret.conta = b.contaRetorno;
        ret.convenio = b.codigo;
        cnab_teste::Titulo pago = cnab_teste::TituloPago(b.liquidacao, nossos[0].c_str(), 15075);
        pago.credito = "11022027";
        pago.segmentoY = b.segmentoY;
        cnab_teste::Titulo rejeitado = cnab_teste::TituloPago(b.rejeicao, nossos[1].c_str(), 8000);
        rejeitado.motivos = b.motivo;
        rejeitado.pagoCentavos = 0;
        rejeitado.credito = "00000000";
        cnab_teste::Titulo terceiro = cnab_teste::TituloPago(b.liquidacao, nossos[2].c_str(), 2000);
        ret.titulos = {pago, rejeitado, terceiro};
        if (b.estorno) ret.titulos.push_back(cnab_teste::TituloPago(b.estorno, nossos[2].c_str(), 2000));
        if (b.letra) ret.titulos.push_back(cnab_teste::TituloPago(b.letra, nossos[2].c_str(), 2000));
        const auto retorno = lugares.root() / "retorno.ret";
        qv::writeFileAtomically(retorno, cnab_teste::Texto(b.santander ? cnab_teste::LinhasSantander(ret) : cnab_teste::Linhas(ret)));
        ASSERT_TRUE(dm.CarregarRetornoBoletoFSC(retorno.string(), static_cast<std::int32_t>(conta), 0, 0))
            << testing::PrintToString(textos());

        // The lines of the return: header, lot header, then T and U of each title (and Y after the first).
        const int y = b.segmentoY ? 1 : 0;
        const int linhaTerceiro = 7 + y, linhaEstorno = 9 + y;
        struct Esperado {
            std::int32_t registro;
            std::string status;
        };
        std::vector<Esperado> esperado = {
            {p[0], "Boleto a executar"},
            {p[1], std::string("Rejeitado pelo banco (ocorrência ") + b.rejeicao + "): " + b.motivo + " " + b.textoMotivo +
                       ". Corrija o boleto e envie-o em nova remessa."}};
        if (b.estorno) {
            esperado.push_back({p[2], "Liquidação estornada neste arquivo (ocorrência " + std::string(b.estorno) + ", linha " +
                                          std::to_string(linhaEstorno) + ")"});
            esperado.push_back({p[2], std::string("Estorno pelo banco (ocorrência ") + b.estorno + " " + b.textoEstorno +
                                          ") em 09/02/2027: desfaz a liquidação da linha " + std::to_string(linhaTerceiro) +
                                          " deste arquivo (09/02/2027), que não deve ser executada."});
        } else {
            // The letter code informs and lists nothing; the paid title before it is still read.
            esperado.push_back({p[2], "Boleto a executar"});
        }
        qv::MemTable& t = dm.TabelaRetorno();
        ASSERT_EQ(t.recordCount(), static_cast<int>(esperado.size()));
        t.first();
        for (const Esperado& e : esperado) {
            EXPECT_EQ(t.field("registro_Ref").asInteger(), e.registro);
            EXPECT_EQ(t.field("status").asString(), e.status);
            t.next();
        }
        t.first();
        EXPECT_EQ(t.field("dataPagamento").asDateTime(), qv::encodeDate(2027, 2, 9));
        EXPECT_EQ(t.field("dataCredito").asDateTime(), qv::encodeDate(2027, 2, 11));
        t.next();
        EXPECT_EQ(t.field("dataCredito").asDateTime(), 0);   // no credit for a rejection
    }
}

// A return that repeats a liquidation already executed and then reverses it names the
// installment's settlement for the shop to reopen: the repeated liquidation is not the one undone.
TEST_F(RetornosBancos, AReversalOfALiquidationAlreadyExecutedNamesTheSettlementToReopen)
{
    MudarConta({{"numero", "104"}, {"convenio", ""}, {"codigoNoBanco", "123456"}, {"carteira", "RG"}, {"nossoNumero", 100}});
    const std::int32_t p = parcela("150.75");
    ASSERT_TRUE(dm.GerarBoletoFSC(p, false, 0, qv::encodeDate(2027, 2, 10)));   // 101
    cnab_teste::Arquivo ret;
    ret.banco = "104";
    ret.agencia = "01234";
    ret.conta = "123456000000";
    ret.convenio = "";
    ret.titulos = {cnab_teste::TituloPago("46", "00014000000000000101", 15075)};
    const auto retorno = lugares.root() / "retorno.ret";
    qv::writeFileAtomically(retorno, cnab_teste::Texto(cnab_teste::Linhas(ret)));
    ASSERT_TRUE(dm.CarregarRetornoBoletoFSC(retorno.string(), static_cast<std::int32_t>(conta), 0, 0)) << testing::PrintToString(textos());
    ASSERT_TRUE(dm.ExecutarRetornoBoletoFSC(p, qv::encodeDate(2027, 2, 9), Currency(), Currency(), Currency::parse("150.75")));

    // The bank's next file: the on-line liquidation again, then its reversal.
    cnab_teste::Titulo estorno = cnab_teste::TituloPago("47", "00014000000000000101", 15075);
    estorno.pagamento = "12022027";
    ret.titulos.push_back(estorno);
    qv::writeFileAtomically(retorno, cnab_teste::Texto(cnab_teste::Linhas(ret)));
    ASSERT_TRUE(dm.CarregarRetornoBoletoFSC(retorno.string(), static_cast<std::int32_t>(conta), 0, 0)) << testing::PrintToString(textos());
    qv::MemTable& t = dm.TabelaRetorno();
    std::vector<std::string> status;
    for (t.first(); !t.eof(); t.next()) {
        EXPECT_EQ(t.field("registro_Ref").asInteger(), p);
        status.push_back(t.field("status").asString());
    }
    EXPECT_EQ(status, (std::vector<std::string>{"Boleto já executado",
                                                "Estorno pelo banco (ocorrência 47 Estorno de Liquidação On-line) em 12/02/2027: a "
                                                "liquidação da parcela " + std::to_string(p) +
                                                    " de 09/02/2027 foi desfeita pelo banco: reabra-a com \"Recuperar Pgto\" no registro."}));
}

// The same round trip in the 400-position layouts of Bradesco and Itaú: the title named as the
// remittance's detail names it, a rejection's motives read at Bradesco's 319-328 and Itaú's
// 378-385 in the words of each bank's table for that occurrence, and each bank's reversal.
TEST_F(RetornosBancos, EachBanks400ReturnOfOurRemittanceIsReadAsItsManualWritesIt)
{
    struct Banco400 {
        const char *numero, *carteira, *conta;
        const char *motivo, *textoMotivo;     // of occurrence 03
        const char *estorno, *textoEstorno;
    } bancos[] = {
        // BRADESCO_400_posicoes.txt, "Ocorrência = 03 - Entrada Rejeitada": "48..CEP Inválido"; "40 Estorno de pagamento".
        {"237", "09", "1234567", "48", "CEP Inválido", "40", "Estorno de pagamento"},
        // ITAU_400_posicoes_jul2021.txt, note 20, TABELA 1: "07 VALOR DO TÍTULO VALOR DO TÍTULO MAIOR QUE
        // 10.000.000,00"; note 17: "69 CHEQUE DEVOLVIDO".
        {"341", "109/I", "12345", "07", "VALOR DO TÍTULO: VALOR DO TÍTULO MAIOR QUE 10.000.000,00", "69", "CHEQUE DEVOLVIDO"},
    };
    for (const Banco400& b : bancos) {
        SCOPED_TRACE(b.numero);
        const bool bradesco = std::string(b.numero) == "237";
        MudarConta({{"numero", b.numero}, {"carteira", b.carteira}, {"agencia", "1234"}, {"conta", b.conta}, {"digitoConta", "8"},
                    {"convenio", "4567"}, {"layoutBoleto", "0"}, {"nossoNumero", 100}});
        const std::vector<std::int32_t> p = parcelas({"150.75", "80", "20"});
        std::vector<std::string> titulos;
        for (std::int32_t ref : p) {
            ASSERT_TRUE(dm.GerarBoletoFSC(ref, false, 0, qv::encodeDate(2027, 3, 1))) << testing::PrintToString(textos());
            ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(ref)));
            titulos.push_back(dm.Tabela().field("referencia").asString());
        }
        gravador->Limpar();
        ASSERT_TRUE(dm.GerarRemessaBoletoFSC(titulos)) << testing::PrintToString(textos());
        const std::string remessaTexto = qv::readWholeFile(remessa);
        std::vector<std::string> nossos;   // Bradesco's detail 71-81, Itaú's 63-70
        for (std::size_t i = 0; i + 400 <= remessaTexto.size(); i += 402)
            if (remessaTexto[i] == '1') nossos.push_back(bradesco ? remessaTexto.substr(i + 70, 11) : remessaTexto.substr(i + 62, 8));
        ASSERT_EQ(nossos.size(), 3u);

        cnab400_teste::Retorno r;
        r.banco = b.numero;
        r.agencia = "1234";
        r.conta = b.conta;
        auto titulo = [&](const char* ocorrencia, const std::string& nosso, std::int64_t centavos) {
            cnab400_teste::TituloRetorno t;
            t.ocorrencia = ocorrencia;
            t.nossoNumero = nosso;
            t.valor = t.pago = centavos;
            return t;
        };
        cnab400_teste::TituloRetorno pago = titulo("06", nossos[0], 15075);
        pago.credito = "110227";
        cnab400_teste::TituloRetorno rejeitado = titulo("03", nossos[1], 8000);
        rejeitado.pago = 0;
        rejeitado.motivos = b.motivo;
        r.titulos = {pago, rejeitado, titulo("06", nossos[2], 2000), titulo(b.estorno, nossos[2], 2000)};
        const auto retorno = lugares.root() / "retorno400.ret";
        qv::writeFileAtomically(retorno, cnab400_teste::Texto(cnab400_teste::LinhasRetorno(r)));
        ASSERT_TRUE(dm.CarregarRetornoBoletoFSC(retorno.string(), static_cast<std::int32_t>(conta), 0, 0))
            << testing::PrintToString(textos());
        qv::MemTable& t = dm.TabelaRetorno();
        std::vector<std::string> status;
        for (t.first(); !t.eof(); t.next()) status.push_back(t.field("status").asString());
        EXPECT_EQ(status, (std::vector<std::string>{
                              "Boleto a executar",
                              std::string("Rejeitado pelo banco (ocorrência 03): ") + b.motivo + " " + b.textoMotivo +
                                  ". Corrija o boleto e envie-o em nova remessa.",
                              std::string("Liquidação estornada neste arquivo (ocorrência ") + b.estorno + ", linha 5)",
                              std::string("Estorno pelo banco (ocorrência ") + b.estorno + " " + b.textoEstorno +
                                  ") em 09/02/2027: desfaz a liquidação da linha 4 deste arquivo (09/02/2027), que não deve ser "
                                  "executada."}));
        t.first();
        EXPECT_EQ(t.field("registro_Ref").asInteger(), p[0]);
        EXPECT_EQ(t.field("dataCredito").asDateTime(), qv::encodeDate(2027, 2, 11));
        t.next();
        EXPECT_EQ(t.field("registro_Ref").asInteger(), p[1]);
    }
}

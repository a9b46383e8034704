// The shop's money on its invoices: a sale record as the user types it (items, the header's
// discount and freight on the installments), shared over the items as the record's
// save shares them, computed on its invoice page, stored and issued by the stand-in; the
// authorised XML must carry the amounts worked by hand from the NF-e rules.
#include <tuple>

#include "FscDANFCeFortesFr.h"
#include "FscNFe.h"
#include "FscNFeNotasFiscais.h"
#include "decimal.h"
#include "print_test_support.h"
#include "schema_check.h"
#include "uAbaNotaFiscalTeste.h"
#include "uRateioRegistro.h"

namespace {

// The simplified DANFE is drawn: an offscreen application with fonts.
::testing::Environment* const g_gui = ::testing::AddGlobalTestEnvironment(new printtest::GuiEnvironment);

// What one item of the authorised XML must show ("" where the tag must be absent).
struct ItemEsperado {
    const char* vBC;
    const char* vICMS;
    const char* vICMSUFDest;
    const char* vFCPUFDest;
    const char* vICMSUFRemet;
    const char* vST;
    const char* vFrete;
    const char* vIPI = nullptr;   // checked when given
    const char* vBCUFDest = nullptr;   // checked when given
    const char* vICMSDeson = nullptr;  // checked when given
    const char* vFCP = nullptr;        // checked when given, with vBCFCP and the total vFCP
    const char* vBCFCP = nullptr;
};

struct LinhaItem {
    std::int32_t produto;
    double quantidade, unitario;
};

// The customer as the customer screen stores one: a person with a CPF is "Não Contribuinte"
// and "1 - Consumidor Final", its presence left at "0 - Não se aplica".
struct Cliente {
    std::int32_t referencia;
    const char* estado;
    const char* cidade;
    const char* codMunic;
    const char* cpf;
    const char* cnpj;
    const char* inscEstadual;
    const char* tipoConsumidor;
    const char* presenca;
};

struct Caso {
    const char* nome;
    Cliente cliente;
    std::vector<LinhaItem> itens;
    const char* desconto;   // the record's header amounts, on its installments
    const char* frete;
    const char* idDest;
    const char* cfop;
    std::vector<ItemEsperado> esperado;
    const char* vNF = nullptr;   // the note's total, checked when given
};

// What installment n of two takes of `valor`: the first half, to the cent; the second what is left.
Currency parteDe(Currency valor, int n)
{
    const Currency metade = qv::roundCents(Currency::fromRaw(valor.raw() / 2));
    return n == 1 ? metade : valor - metade;
}

// The text of the first <tag> in `xml` ("" when there is none).
std::string Tag(const std::string& xml, const std::string& tag)
{
    const std::string abre = "<" + tag + ">";
    const auto i = xml.find(abre);
    if (i == std::string::npos) return "";
    const auto f = xml.find("</" + tag + ">", i);
    return f == std::string::npos ? "" : xml.substr(i + abre.size(), f - i - abre.size());
}

// The <det> of item n.
std::string Det(const std::string& xml, int n)
{
    const auto i = xml.find("<det nItem=\"" + std::to_string(n) + "\">");
    if (i == std::string::npos) return "";
    return xml.substr(i, xml.find("</det>", i) - i);
}

class DinheiroDaLoja : public AbaNotaFiscalTeste {
protected:
    void SetUp() override
    {
        AbaNotaFiscalTeste::SetUp();
        // The shop's resale rule: ICMS 18 % at home; to RJ 12 % interstate, RJ's internal rate
        // 20 % and its FCP 2 %.
        const Json pisCofins{{"cst_Pis_Sai", "49"}, {"cst_Cofins_Sai", "49"}, {"cst_Pis_Ent", "98"},
                             {"cst_Cofins_Ent", "98"}, {"cst_Ipi", "53"}, {"ipi", 0}, {"cEnq_IPI", "999"},
                             {"status", "Ativo"}};
        Json revenda = pisCofins;
        revenda.update({{"descricao", "Revenda"}, {"cst_Icms", "000"}, {"icms", 18}, {"estado", "SP"}});
        const std::int64_t r = Inserir("tributacao", revenda);
        Inserir("tributacao_Item", {{"tributacao_Ref", r}, {"estado", "SP"}, {"cst_Icms", "000"}, {"icms", 18},
                                    {"aliquota_Icms_Interna", 18}, {"status", "Ativo"}});
        Inserir("tributacao_Item", {{"tributacao_Ref", r}, {"estado", "RJ"}, {"cst_Icms", "000"}, {"icms", 12},
                                    {"aliquota_Icms_Interna", 20}, {"aliquota_Fcp_Interna", 2}, {"status", "Ativo"}});
        // The substitute's rule: ICMS 18 %, IPI 10 %, MVA 40 %, ST 18 %.
        Json st = pisCofins;
        st.update({{"descricao", "Substituto"}, {"cst_Icms", "010"}, {"icms", 18}, {"mva", 40}, {"icms_St", 18},
                   {"cst_Ipi", "50"}, {"ipi", 10}, {"estado", "SP"}});
        const std::int64_t s = Inserir("tributacao", st);
        Inserir("tributacao_Item", {{"tributacao_Ref", s}, {"estado", "SP"}, {"cst_Icms", "010"}, {"icms", 18},
                                    {"mva", 40}, {"icms_St", 18}, {"aliquota_Icms_Interna", 18}, {"status", "Ativo"}});
        // The resale rule of a destination that charges the DIFAL by the double base: RJ's row
        // says so (12 % interstate, internal 20 %, FCP 2 %).
        Json dupla = pisCofins;
        dupla.update({{"descricao", "Revenda base dupla"}, {"cst_Icms", "000"}, {"icms", 18}, {"estado", "SP"}});
        const std::int64_t d = Inserir("tributacao", dupla);
        Inserir("tributacao_Item", {{"tributacao_Ref", d}, {"estado", "SP"}, {"cst_Icms", "000"}, {"icms", 18},
                                    {"aliquota_Icms_Interna", 18}, {"status", "Ativo"}});
        Inserir("tributacao_Item", {{"tributacao_Ref", d}, {"estado", "RJ"}, {"cst_Icms", "000"}, {"icms", 12},
                                    {"aliquota_Icms_Interna", 20}, {"aliquota_Fcp_Interna", 2}, {"baseDupla", "Sim"},
                                    {"status", "Ativo"}});
        // The shop's products, without an IBS/CBS rule (the sale is of 2025's rules).
        // The maker's rule: ICMS 18 %, IPI 16,01 % (a rate with cents, carried as text to the tax engine).
        Json industria = pisCofins;
        industria.update({{"descricao", "Industrializado"}, {"cst_Icms", "000"}, {"icms", 18}, {"cst_Ipi", "50"},
                          {"ipi", 16.01}, {"estado", "SP"}});
        const std::int64_t ind = Inserir("tributacao", industria);
        Inserir("tributacao_Item", {{"tributacao_Ref", ind}, {"estado", "SP"}, {"cst_Icms", "000"}, {"icms", 18},
                                    {"aliquota_Icms_Interna", 18}, {"status", "Ativo"}});
        // A sale to the Free Trade Zone (AM): CST 40 at the interstate 7 %, the state's row relieving
        // the ICMS for SUFRAMA (motive 7) and taking it off the total.
        Json zona = pisCofins;
        zona.update({{"descricao", "Zona Franca"}, {"cst_Icms", "000"}, {"icms", 18}, {"estado", "SP"}});
        const std::int64_t z = Inserir("tributacao", zona);
        Inserir("tributacao_Item", {{"tributacao_Ref", z}, {"estado", "SP"}, {"cst_Icms", "000"}, {"icms", 18},
                                    {"aliquota_Icms_Interna", 18}, {"status", "Ativo"}});
        Inserir("tributacao_Item", {{"tributacao_Ref", z}, {"estado", "AM"}, {"cst_Icms", "040"}, {"icms", 7},
                                    {"aliquota_Icms_Interna", 20}, {"motivoDesoneracao", "7 - SUFRAMA"},
                                    {"deduzDesoneracao", "Sim"}, {"status", "Ativo"}});
        // A reduced base (CST 20, 33,33 % off at 18 %) and a deferral (CST 51, 33,33 % deferred
        // at 18 %, FCP 2 %), both at home.
        Json reduzida = pisCofins;
        reduzida.update({{"descricao", "Base reduzida"}, {"cst_Icms", "020"}, {"icms", 18}, {"estado", "SP"}});
        const std::int64_t red = Inserir("tributacao", reduzida);
        Inserir("tributacao_Item", {{"tributacao_Ref", red}, {"estado", "SP"}, {"cst_Icms", "020"}, {"icms", 18},
                                    {"reducaoBase", 33.33}, {"aliquota_Icms_Interna", 18}, {"status", "Ativo"}});
        Json diferida = pisCofins;
        diferida.update({{"descricao", "Diferimento"}, {"cst_Icms", "051"}, {"icms", 18}, {"estado", "SP"}});
        const std::int64_t dif = Inserir("tributacao", diferida);
        Inserir("tributacao_Item", {{"tributacao_Ref", dif}, {"estado", "SP"}, {"cst_Icms", "051"}, {"icms", 18},
                                    {"diferimento", 33.33}, {"fcp", 2}, {"aliquota_Icms_Interna", 18}, {"status", "Ativo"}});
        for (const auto& [codigo, descricao, regra] : {std::tuple{201, "Cafeteira", r}, std::tuple{202, "Liquidificador", r},
                                                         std::tuple{203, "Pneu aro 14", s}, std::tuple{204, "Motor", ind},
                                                         std::tuple{205, "Ventilador", d}, std::tuple{206, "Geladeira", z},
                                                         std::tuple{207, "Fogao", red}, std::tuple{208, "Milho", dif}}) {
            Produto(codigo, descricao, regra, 1);
            Atualizar("produto", produtos_.at(codigo), {{"tributacaoIBS_Ref", 0}});
        }
        Cfop("5.401", "Venda de producao com ST", "Venda;");
        Cfop("5.403", "Venda de mercadoria com ST", "Venda;");
    }

    void Cadastrar(const Cliente& c)
    {
        Inserir("empresa_endereco", {{"empresa_Ref", c.referencia}, {"tipo", "Principal"}, {"logradouro", "Rua Um"},
                                     {"numero", "5"}, {"bairro", "Centro"}, {"cidade", c.cidade}, {"cod_Munic", c.codMunic},
                                     {"estado", c.estado}, {"cep", "20010-000"}});
        TClienteNotaFiscal n;
        n.referencia = c.referencia;
        n.RazaoSocial = "Cliente da loja";
        n.Cpf = c.cpf;
        n.Cnpj = c.cnpj;
        n.InscEstadual = c.inscEstadual;
        n.TipoConsumidor = c.tipoConsumidor;
        n.PresencaConsumidor = c.presenca;
        clientes_.Linhas[c.referencia] = n;
    }

    // The record as typed: its items, and two "Boleto" installments carrying the header's
    // discount and freight (half each); then the shares the record's save gives the items.
    void Digitar(const Caso& c)
    {
        NovoRegistro("C", "IT", 0);
        Currency bruto;
        for (const LinhaItem& l : c.itens) {
            Item(l.produto, l.quantidade, l.unitario);
            bruto += qv::productCentsOfReadDoubles(l.quantidade, l.unitario);
        }
        const Currency desconto = Currency::parse(c.desconto), frete = Currency::parse(c.frete);
        const Currency total = bruto - desconto + frete;
        qv::MemTable& p = Registro().Tabela();
        p.emptyTable();
        TListaObjetos<TClassRegistro> parcelas;
        for (int n = 1; n <= 2; ++n) {
            const Currency parte = parteDe(total, n), d = parteDe(desconto, n), f = parteDe(frete, n);
            p.append();
            p["NumeroParcela"].setAsInteger(n);
            p["TipoRegistro"].setAsString("C");
            p["ModeloRegistro"].setAsString("IT");
            p["TipoDocumento_Desc"].setAsString("Boleto");
            p["Valor"].setAsFloat((parte + d).toDouble());
            p["Desconto"].setAsFloat(d.toDouble());
            p["Frete"].setAsFloat(f.toDouble());
            p["ValorTotal"].setAsFloat(parte.toDouble());
            p.post();
            TClassRegistro& r = parcelas.Add();
            r.Desconto = d;
            r.Frete = f;
            r.ValorTotal = parte;
        }
        // The save's apportioning over the item lines, written back into the item rows.
        qv::MemTable& i = Registro().TabelaItem();
        TListaObjetos<TClassRegistroItem> linhas;
        for (i.first(); !i.eof(); i.next()) {
            TClassRegistroItem& l = linhas.Add();
            l.Produto_Ref = static_cast<std::int32_t>(i["Produto_Ref"].asInteger());
            l.Quantidade = Currency::fromDouble(i["Quantidade"].asFloat());
            l.ValorUnitario = i["ValorUnitario"].asFloat();
            l.ValorTotal = qv::productCentsOfReadDoubles(i["Quantidade"].asFloat(), l.ValorUnitario);
        }
        ASSERT_TRUE(qv::registro::RatearDescontoFreteDespesa(parcelas, linhas).Completo());
        std::size_t n = 0;
        for (i.first(); !i.eof(); i.next(), ++n) {
            i.edit();
            i["Desconto"].setAsFloat(linhas[n]->Desconto.toDouble());
            i["Rateio_Frete"].setAsFloat(linhas[n]->Rateio_Frete.toDouble());
            i["ValorTotal"].setAsFloat(linhas[n]->ValorTotal.toDouble());
            i.post();
        }
    }

    // Once the invoice page is computed the record's total is the note's (its IPI and ST
    // included), and so are its installments: what each stored installment then carries.
    std::function<void(Json&)> ParcelasDoTotalDaNota()
    {
        const Currency nota = Currency::fromDouble(Registro().TabelaNotaFiscal().field("ValorTotal").asFloat());
        return [nota](Json& parcela) {
            parcela["valorTotal"] = parteDe(nota, parcela.value("numeroParcela", 1)).toDouble();
        };
    }
};

const Cliente kConsumidorRJ{31, "RJ", "Rio de Janeiro", "3304557", "529.982.247-25", "", "Não Contribuinte",
                            "1 - Consumidor Final", "0 - Não se aplica"};
Cliente Presente(Cliente c)
{
    c.referencia = 32;
    c.presenca = "1 - Operação presencial";
    return c;
}
const Cliente kRevendedorAM{34, "AM", "Manaus", "1302603", "", "04.252.011/0001-10", "04.123.456-7", "0 - Normal",
                            "0 - Não se aplica"};
const Cliente kRevendedorSP{33, "SP", "São Paulo", "3550308", "", "34.028.316/0001-03", "110.042.490.114",
                            "0 - Normal", "0 - Não se aplica"};

} // namespace

TEST_F(DinheiroDaLoja, NotaDaVendaMostraOsValoresDaLei)
{
    if (std::string(QUORVEL_FIXTURES).empty()) GTEST_SKIP() << "fixtures ausentes";
    const Caso casos[] = {
        // 49,90 - 4,90 + 10,00 = 55,00 at the interstate 12 %: 6,60; RJ is owed (20 - 12) % of
        // 55,00 = 4,40 and its FCP 2 % = 1,10; nothing is left to SP.
        {"consumidor do RJ que nao esta na loja", kConsumidorRJ, {{201, 1, 49.90}}, "4.90", "10", "2", "6108",
         {{"55.00", "6.60", "4.40", "1.10", "0.00", "", "10.00"}}},
        // At the shop the sale is an internal one: SP's 18 % of 55,00 = 9,90, no sharing.
        {"consumidor do RJ presente na loja", Presente(kConsumidorRJ), {{201, 1, 49.90}}, "4.90", "10", "1", "5102",
         {{"55.00", "9.90", "", "", "", "", "10.00"}}},
        // Freight 10,00 over 300,00 and 200,00: 6,00 and 4,00. Bases 306,00 and 204,00; 12 %:
        // 36,72 and 24,48; DIFAL 8 %: 24,48 and 16,32; FCP 2 %: 6,12 and 4,08.
        {"frete do cabecalho pelos valores dos itens", kConsumidorRJ, {{201, 1, 300}, {202, 1, 200}}, "0", "10", "2",
         "6108",
         {{"306.00", "36.72", "24.48", "6.12", "0.00", "", "6.00"},
          {"204.00", "24.48", "16.32", "4.08", "0.00", "", "4.00"}}},
        // Discount 50,00 by the items' 500,00 (30,00 and 20,00), then freight 10,00 by the 450,00
        // left (6,00 and 4,00): bases 276,00 and 184,00; 12 %: 33,12 and 22,08; DIFAL 8 %: 22,08
        // and 14,72; FCP 2 %: 5,52 and 3,68.
        {"desconto e frete do cabecalho", kConsumidorRJ, {{201, 1, 300}, {202, 1, 200}}, "50", "10", "2", "6108",
         {{"276.00", "33.12", "22.08", "5.52", "0.00", "", "6.00"},
          {"184.00", "22.08", "14.72", "3.68", "0.00", "", "4.00"}}},
        // 10 x 100,00 with freight 50,00: own base 1.050,00, ICMS 18 % = 189,00; the IPI on the
        // operation's value with its freight (RIPI art. 190), 10 % of 1.050,00 = 105,00; ST base
        // (1.050,00 + 105,00) x 1,40 = 1.617,00, ST 18 % = 291,06 less the own 189,00 = 102,06.
        {"ST com frete", kRevendedorSP, {{203, 10, 100}}, "0", "50", "1", "5403",
         {{"1050.00", "189.00", "", "", "", "102.06", "50.00", "105.00"}}},
        // 3 x 100,00 to a reseller: IPI 16,01 % of 300,00 = 48,03 (not 1.601 % nor 1,601 %),
        // ICMS 18 % of 300,00 = 54,00.
        {"IPI com centavos na aliquota", kRevendedorSP, {{204, 3, 100}}, "0", "0", "1", "5102",
         {{"300.00", "54.00", "", "", "", "", "", "48.03"}}},
        // Freight 123,45 in exact proportion: x 60.000 / 100.000 = 74,07 and x 40.000 / 100.000 =
        // 49,38. Bases 60.074,07 and 40.049,38; 18 %: 10.813,3326 -> 10.813,33 and 7.208,8884 -> 7.208,89.
        {"frete em proporcao exata", kRevendedorSP, {{201, 1, 60000}, {202, 1, 40000}}, "0", "123.45", "1", "5102",
         {{"60074.07", "10813.33", "", "", "", "", "74.07"}, {"40049.38", "7208.89", "", "", "", "", "49.38"}}},
        // RJ charges by the double base: 1.000,00 at the interstate 12 % = 120,00; (1.000,00 - 120,00)
        // / (1 - 22 %) = 880,00 / 0,78 = 1.128,2051... -> 1.128,21; DIFAL 1.128,21 x 20 % = 225,642
        // -> 225,64 less 120,00 = 105,64; FCP 1.128,21 x 2 % = 22,5642 -> 22,56; nothing to SP.
        {"DIFAL pela base dupla do RJ", kConsumidorRJ, {{205, 1, 1000}}, "0", "0", "2", "6108",
         {{"1000.00", "120.00", "105.64", "22.56", "0.00", "", "", nullptr, "1128.21"}}},
        // A Free Trade Zone sale (SUFRAMA, motive 7), CST 40: the ICMS the operation would owe at
        // the interstate 7 % (layout, vICMSDeson of ICMS40), 1.000,00 x 7 % = 70,00, given to the
        // buyer as a discount and deducted (indDeduzDeson 1): vNF 1.000,00 - 70,00 = 930,00, which
        // the installments then carry (the PIS base of CST 49 is the first vBC: 0,00).
        {"Zona Franca com desoneracao deduzida", kRevendedorAM, {{206, 10, 100}}, "0", "0", "2", "6102",
         {{"0.00", "", "", "", "", "", "", nullptr, nullptr, "70.00"}}, "930.00"},
        // CST 20, 1 x 1.000,00 with freight 50,00, 33,33 % off at 18 %: the freight is part of the
        // base (LC 87/96 art. 13 §1º II b) and the reduction cuts it too, 1.050,00 x 0,6667 =
        // 700,035 -> 700,04; 18 % = 126,0072 -> 126,01.
        {"base reduzida com frete", kRevendedorSP, {{207, 1, 1000}}, "0", "50", "1", "5102",
         {{"700.04", "126.01", "", "", "", "", "50.00"}}, "1050.00"},
        // CST 51, 10 x 100,00 at 18 %, 33,33 % deferred: 180,00, 59,99 deferred, 120,01 due; the FCP
        // 2 % of the base 1.000,00 = 20,00 in ICMS51 and in the total (NT 2016.002).
        {"diferimento com FCP", kRevendedorSP, {{208, 10, 100}}, "0", "0", "1", "5102",
         {{"1000.00", "120.01", "", "", "", "", "", nullptr, nullptr, nullptr, "20.00", "1000.00"}}, "1000.00"},
    };
    std::int64_t registro = 950;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Cadastrar(c.cliente);
        ASSERT_NO_FATAL_FAILURE(Digitar(c));
        aba_.reset();
        ASSERT_NO_THROW(VenderNFe(c.cliente.referencia)) << Mensagens();
        GravarNoServidor(++registro, ParcelasDoTotalDaNota());
        const auto [resposta, xml] = EmitirNoServidor(registro);
        ASSERT_EQ(resposta, "\"Nota Fiscal enviada com sucesso\"") << resposta << Mensagens();
        EXPECT_EQ(qv::server::testing::schemaErrors(xml, "procNFe_v4.00.xsd"), "");
        EXPECT_EQ(Tag(xml, "idDest"), c.idDest);
        ASSERT_EQ(Det(xml, static_cast<int>(c.esperado.size()) + 1), "");
        for (std::size_t n = 0; n < c.esperado.size(); ++n) {
            SCOPED_TRACE(n + 1);
            const std::string det = Det(xml, static_cast<int>(n) + 1);
            ASSERT_FALSE(det.empty()) << xml;
            const ItemEsperado& e = c.esperado[n];
            EXPECT_EQ(Tag(det, "CFOP"), c.cfop);
            EXPECT_EQ(Tag(det, "vBC"), e.vBC);
            EXPECT_EQ(Tag(det, "vICMS"), e.vICMS);
            EXPECT_EQ(Tag(det, "vICMSUFDest"), e.vICMSUFDest);
            EXPECT_EQ(Tag(det, "vFCPUFDest"), e.vFCPUFDest);
            EXPECT_EQ(Tag(det, "vICMSUFRemet"), e.vICMSUFRemet);
            EXPECT_EQ(Tag(det, "vICMSST"), e.vST);
            EXPECT_EQ(Tag(det, "vFrete"), e.vFrete);
            if (e.vIPI) {
                EXPECT_EQ(Tag(det, "vIPI"), e.vIPI);
            }
            if (e.vBCUFDest) {
                EXPECT_EQ(Tag(det, "vBCUFDest"), e.vBCUFDest);
                EXPECT_EQ(Tag(det, "vBCFCPUFDest"), e.vBCUFDest);
            }
            if (e.vICMSDeson) {
                EXPECT_EQ(Tag(det, "vICMSDeson"), e.vICMSDeson);
                EXPECT_EQ(Tag(det, "indDeduzDeson"), "1");
            }
            if (e.vFCP) {
                EXPECT_EQ(Tag(det, "vBCFCP"), e.vBCFCP);
                EXPECT_EQ(Tag(det, "pFCP"), "2.0000");
                EXPECT_EQ(Tag(det, "vFCP"), e.vFCP);
                EXPECT_EQ(Tag(xml.substr(xml.find("<ICMSTot>")), "vFCP"), e.vFCP);
            }
        }
        if (c.vNF) {
            EXPECT_EQ(Tag(xml, "vNF"), c.vNF);
            EXPECT_EQ(Currency::fromDouble(Registro().TabelaNotaFiscal().field("ValorTotal").asFloat()), Currency::parse(c.vNF));
        }
    }
}

// A sale of 2027 with the shop's IBS/CBS rule (state IBS 0,1 %, municipal 0 %, CBS 0,9 %): the
// authorised XML carries each item's group IBSCBS and the totals IBSCBSTot as the invoice page
// computed them.
TEST_F(DinheiroDaLoja, NotaComIbsECbsLevaOsGruposDaReforma)
{
    if (std::string(QUORVEL_FIXTURES).empty()) GTEST_SKIP() << "fixtures ausentes";
    struct Esperado {
        const char* nome;
        double reducaoCbs, diferimentoCbs;   // set on the rule
        const char* vBC;
        const char* vIBSUF;
        const char* vCBS;
        const char* vDifCBS;     // "" where no deferral is written
        const char* pAliqEfet;   // "" where no reduction is written
    };
    const Esperado casos[] = {
        // 10 x 100,00 at ICMS 18 %: from 2027 to 2032 the base is the value less the ICMS (the
        // PIS and COFINS stay in it): 1.000,00 - 180,00 = 820,00. IBS 0,1 % = 0,82; CBS 0,9 % = 7,38.
        {"aliquotas cheias", 0, 0, "820.00", "0.82", "7.38", "", ""},
        // The CBS base reduced by 60 %: 328,00 x 0,9 % = 2,952 -> 2,95, half deferred (1,476 ->
        // 1,48): due is the CBS less the deferred part, 2,95 - 1,48 = 1,47; the effective rate
        // 0,9 % x 40 % = 0,36 %.
        {"CBS reduzida e diferida", 60, 50, "820.00", "0.82", "1.47", "1.48", "0.3600"},
    };
    Cadastrar(kRevendedorSP);
    std::int64_t registro = 980;
    for (const Esperado& e : casos) {
        SCOPED_TRACE(e.nome);
        Atualizar("TributacaoIBS", ibs_, {{"reducaoBase_CBS", e.reducaoCbs}, {"diferimento_CBS", e.diferimentoCbs}});
        const Caso c{e.nome, kRevendedorSP, {{101, 10, 100}}, "0", "0", "1", "5102", {}};
        ASSERT_NO_FATAL_FAILURE(Digitar(c));
        aba_.reset();
        TRegistroNotaFiscal& a = Aba();
        a.ConfigurarNotaFiscal("C", "IT", "55", "");
        a.ConfigurarEmpresa(kRevendedorSP.referencia, 0);
        qv::MemTable& nf = Registro().TabelaNotaFiscal();
        nf.edit();
        nf["DataSaida"].setAsDateTime(qv::encodeDate(2027, 3, 10));
        nf.post();
        ASSERT_NO_THROW(a.ConfigurarTributacaoProduto()) << Mensagens();
        ASSERT_NO_THROW(a.ConfigurarValorImpostos()) << Mensagens();
        GravarNoServidor(++registro, ParcelasDoTotalDaNota());
        const auto [resposta, xml] = EmitirNoServidor(registro);
        ASSERT_EQ(resposta, "\"Nota Fiscal enviada com sucesso\"") << resposta << Mensagens();
        EXPECT_EQ(qv::server::testing::schemaErrors(xml, "procNFe_v4.00.xsd"), "");

        const std::string det = Det(xml, 1);
        EXPECT_EQ(Tag(det, "vICMS"), "180.00");
        const auto grupo = det.find("<IBSCBS>");
        ASSERT_NE(grupo, std::string::npos) << det;
        const std::string ibs = det.substr(grupo);
        EXPECT_EQ(Tag(ibs, "CST"), "000");
        EXPECT_EQ(Tag(ibs, "cClassTrib"), "000001");
        EXPECT_EQ(Tag(ibs, "vBC"), e.vBC);
        EXPECT_EQ(Tag(ibs, "pIBSUF"), "0.1000");
        EXPECT_EQ(Tag(ibs, "vIBSUF"), e.vIBSUF);
        EXPECT_EQ(Tag(ibs, "vIBSMun"), "0.00");
        EXPECT_EQ(Tag(ibs, "vIBS"), e.vIBSUF);
        const std::string cbs = ibs.substr(ibs.find("<gCBS>"));
        EXPECT_EQ(Tag(cbs, "pCBS"), "0.9000");
        EXPECT_EQ(Tag(cbs, "vCBS"), e.vCBS);
        EXPECT_EQ(Tag(cbs, "vDif"), e.vDifCBS);
        EXPECT_EQ(Tag(cbs, "pAliqEfet"), e.pAliqEfet);

        const auto tot = xml.find("<IBSCBSTot>");
        ASSERT_NE(tot, std::string::npos) << xml;
        const std::string totais = xml.substr(tot);
        EXPECT_EQ(Tag(totais, "vBCIBSCBS"), e.vBC);
        EXPECT_EQ(Tag(totais, "vIBSUF"), e.vIBSUF);
        EXPECT_EQ(Tag(totais, "vIBS"), e.vIBSUF);
        const std::string cbsTotal = totais.substr(totais.find("<gCBS>"));
        EXPECT_EQ(Tag(cbsTotal, "vCBS"), e.vCBS);
        EXPECT_EQ(Tag(cbsTotal, "vDif"), *e.vDifCBS ? e.vDifCBS : "0.00");

        // The simplified DANFE of the authorised note shows the totals it read back.
        nfe::TFscNFe leitor;
        ASSERT_TRUE(leitor.NotasFiscais().LoadFromString(xml));
        nfe::TFscNFeDANFCeFortes danfe;
        const qv::print::PreparedReport impresso =
            danfe.Preparar(leitor.NotasFiscais().Items(0).NFe(), nfe::TFscNFeDANFCeFortes::TRelatorio::rlVenda);
        auto valor = [&impresso](const std::string& nome) {
            for (const auto& pagina : impresso.pages)
                if (const auto* o = pagina.find(nome)) return o->text;
            return std::string("(ausente)");
        };
        auto reais = [](const char* xmlValor) {
            std::string t = xmlValor;
            t[t.find('.')] = ',';
            return t;
        };
        EXPECT_EQ(valor("rlbTotalCBS_V"), reais(e.vCBS));
        EXPECT_EQ(valor("rlbTotalIBS_V"), reais(e.vIBSUF));
    }
}

// A quantity of five decimals: the invoice page refuses to compute the note, naming the limit,
// and so does the stand-in for a record stored with one (not a totals code the user cannot act
// on); four decimals make a note whose item value is that quantity times the price.
TEST_F(DinheiroDaLoja, QuantidadeDeCincoCasasNaoViraNota)
{
    if (std::string(QUORVEL_FIXTURES).empty()) GTEST_SKIP() << "fixtures ausentes";
    Cadastrar(kRevendedorSP);

    const Caso cinco{"cinco casas", kRevendedorSP, {{201, 1.23456, 1000}}, "0", "0", "1", "5102", {}};
    ASSERT_NO_FATAL_FAILURE(Digitar(cinco));
    aba_.reset();
    try {
        VenderNFe(kRevendedorSP.referencia);
        ADD_FAILURE() << "a nota de 1,23456 foi calculada";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Quantidade 1,23456 com mais de 4 casas decimais: a nota fiscal aceita até 4"),
                  std::string::npos)
            << e.what();
    }
    GravarNoServidor(990);
    const auto recusada = EmitirNoServidor(990);
    EXPECT_NE(recusada.first.find("Item 1 com quantidade 1,23456, de mais de 4 casas decimais: a NF-e aceita até 4"),
              std::string::npos)
        << recusada.first;
    EXPECT_EQ(recusada.second, "");

    // 1,2346 x 1.000,00 = 1.234,60: the record's line, the note and the XML agree.
    const Caso quatro{"quatro casas", kRevendedorSP, {{201, 1.2346, 1000}}, "0", "0", "1", "5102", {}};
    ASSERT_NO_FATAL_FAILURE(Digitar(quatro));
    EXPECT_EQ(Currency::fromDouble(Registro().TabelaItem().field("ValorTotal").asFloat()), Currency::parse("1234.60"));
    aba_.reset();
    ASSERT_NO_THROW(VenderNFe(kRevendedorSP.referencia)) << Mensagens();
    EXPECT_EQ(Currency::fromDouble(Registro().TabelaNotaFiscal().field("Valor_Total_Produtos").asFloat()),
              Currency::parse("1234.60"));
    GravarNoServidor(991, ParcelasDoTotalDaNota());
    const auto [resposta, xml] = EmitirNoServidor(991);
    ASSERT_EQ(resposta, "\"Nota Fiscal enviada com sucesso\"") << resposta << Mensagens();
    const std::string det = Det(xml, 1);
    EXPECT_EQ(Tag(det, "qCom"), "1.2346");
    EXPECT_EQ(Tag(det, "vProd"), "1234.60");
    EXPECT_EQ(Tag(xml.substr(xml.find("<ICMSTot>")), "vProd"), "1234.60");
}

// The environment of the invoice set-up benchmarks: the point of sale's local mirrors with 990
// products, 30 taxation rules with a row per state, an IBS/CBS rule with its state rates, CFOPs
// and series (the stand-in server, in process, answers only the NF-e series), and an NF-e of a
// given number of items to a company in Bahia with its header set up.
#pragma once

#include <QCoreApplication>

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "paths.h"
#include "uBaseLocal.h"
#include "uConfigG.h"
#include "uDefinirCampoMemTable.h"
#include "uDmRegistroCompleto.h"
#include "uEspelhoLocal.h"
#include "uExibirMensagem.h"
#include "uIdentidadePrograma.h"
#include "uInstalarBaseLocal.h"
#include "uRegistroNotaFiscal.h"
#include "uServidorStatus.h"
#include "uTesteServidorLocal.h"

namespace bench_nota {


// Also the wrap point for Nota's items: an invoice with more than 990 items starts again at
// product 1, so Produto_Ref stays inside the mirrored range.
constexpr int kProdutos = 990;
constexpr int kRegras = 30;
// The 27 entries match the literal 27 used to size and index tables 73 and 160 below; change them
// together, or rows lose a state or read past the array.
const char* const kEstados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// A page of the table `id`, filled row by row by `linha(page, i)`.
template <class F>
inline void Pagina(TEspelhoLocal& e, int id, int linhas, F&& linha)
{
    qv::MemTable p;
    std::vector<std::string> msgs;
    // The fields of table `id` must exist before the page is opened and rows are appended; the
    // messages collected in `msgs` are not looked at.
    DefinirCampoMemTable(id, p, msgs);
    p.open();
    // Rows count from 1, so `linha` can use `i` directly as Referencia but must use `i - 1` to
    // index an array.
    for (int i = 1; i <= linhas; ++i) {
        p.append();
        linha(p, i);
        p.post();
    }
    // Called once, after the loop, so the mirror receives the whole page in one go and not row by
    // row.
    e.Sincronizar(p, id, 0, true, true);
}

// `lugares` is declared first and therefore destroyed last: the temporary places outlast the
// server, the local base and everything else that is set up under them.
struct Ambiente {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<qv::server::Server> servidor;
    std::unique_ptr<TDmPrincipal> principal;
    std::unique_ptr<TBaseLocal> base;
    TConfigG sessao;

    Ambiente()
    {
        // Static because Qt keeps using argc and argv for as long as the application object lives,
        // well past this constructor.
        static int argc = 1;
        static char nome[] = "bench_nota_fiscal";
        static char* argv[] = {nome, nullptr};
        // An application the benchmark program has already created is kept, since Qt allows only
        // one.
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
        TExibirMensagem::DefinirApresentador(std::make_shared<TApresentadorGravador>());
        DefinirIdentidadePrograma({"Caixora", "Caixora PDV"});
        servidor = ServidorTeste(lugares.root() / "servidor");
        servidor->start();
        const qv::server::Credentials demo = servidor->demoCredentials();
        PrimeiraSessao(sessao, demo);
        DefinirConfig(&sessao);
        principal = std::make_unique<TDmPrincipal>(ConfigServidorDe(*servidor));
        qv::server::Author autor;
        autor.company = demo.companyRef;
        autor.user = demo.userRef;
        const auto* minha = qv::server::findTable("minhaempresa");
        const auto linhas = servidor->records().read(demo.companyRef, *minha, {});
        // The update needs the company row's own key, so it is read out of the first record's
        // JSON; `at` throws if there is no row or no key. The state and regime match the mirror's
        // row in table 10 below.
        servidor->records().update(autor, *minha, nlohmann::json::parse(linhas.at(0)).at("referencia").get<std::int64_t>(),
                                   {{"uf", "SP"}, {"regime", "Regime Normal"}});
        // The NF-e series on the server (its number is read, never advanced by the set-up).
        servidor->records().insert(autor, *qv::server::findTable("cfop_seriemodelo"),
                                   {{"descricao", "Serie 1"}, {"serie", "1"}, {"modelo", "55"}, {"numeracao_Nf", 41},
                                    {"status", "Ativo"}});
        InstalarBaseLocal();
        base = std::make_unique<TBaseLocal>(lugares.root() / "perfil", demo.companyRef);
        base->CriarBancoDadosLocal();
        // The global gets a plain pointer while `base` keeps ownership, which is why the
        // destructor clears the global before it resets `base`.
        DefinirBaseLocal(base.get());
        TEspelhoLocal e(base->Conexao());
        e.Mensagem = [](const std::string&, const std::vector<std::string>&) {};
        // These are exactly the eight tables filled below; a table added to the pages needs its id
        // here too.
        for (int t : {3, 4, 10, 17, 26, 73, 159, 160}) e.GarantirTabela(t, "Descricao");
        Pagina(e, 10, 1, [](qv::MemTable& p, int) {
            p["Referencia"].setAsInteger(1);
            p["RazaoSocial"].setAsString("Loja Exemplo Ltda");
            p["Uf"].setAsString("SP");
            p["Regime"].setAsString("Regime Normal");
        });
        Pagina(e, 4, 1, [](qv::MemTable& p, int) {
            p["Referencia"].setAsInteger(1);
            p["Serie"].setAsString("1");
            p["Modelo"].setAsString("55");
            p["Numeracao_Nf"].setAsInteger(41);
            p["Status"].setAsString("Ativo");
        });
        const char* const cfops[] = {"6.102", "6.108", "6.403", "6.404", "5.102", "5.405", "1.102", "2.102"};
        // The 8 is the length of `cfops` and must follow it.
        Pagina(e, 3, 8, [&](qv::MemTable& p, int i) {
            p["Referencia"].setAsInteger(i);
            p["Codigo"].setAsString(cfops[i - 1]);
            p["Descricao"].setAsString(std::string("CFOP ") + cfops[i - 1]);
            // The first digit decides the type: "6.102" and "5.405" become "Venda;", while "1.102"
            // and "2.102" become "Compra;".
            p["TipoNotaFiscal"].setAsString(cfops[i - 1][0] >= '5' ? "Venda;" : "Compra;");
            p["SerieModelo_Ref"].setAsInteger(1);
            p["Status"].setAsString("Ativo");
        });
        Pagina(e, 17, kProdutos, [](qv::MemTable& p, int i) {
            p["Referencia"].setAsInteger(i);
            p["Descricao"].setAsString("PRODUTO " + std::to_string(i));
            p["Unidade"].setAsString("UN");
            p["Ncm"].setAsString("22021000");
            p["TipoItemSped"].setAsString("00 - Mercadoria para Revenda");
            // Spreads the products evenly over rules 1 to 30, 33 products each: product 1 takes
            // rule 2, product 29 takes rule 30 and product 30 takes rule 1.
            p["Tributacao_Ref"].setAsInteger(1 + i % kRegras);
            p["TributacaoIBS_Ref"].setAsInteger(1);
            p["Peso"].setAsFloat(0.5);
            p["Status"].setAsString("Ativo");
        });
        Pagina(e, 26, kRegras, [](qv::MemTable& p, int i) {
            p["Referencia"].setAsInteger(i);
            p["Descricao"].setAsString("REGRA " + std::to_string(i));
            p["Cst_Icms"].setAsString("000");
            p["Icms"].setAsFloat(18);
            p["Cst_Pis_Sai"].setAsString("01");
            p["Pis_Sai"].setAsFloat(1.65);
            p["Cst_Cofins_Sai"].setAsString("01");
            p["Cofins_Sai"].setAsFloat(7.6);
            p["Cst_Ipi"].setAsString("53");
            p["Status"].setAsString("Ativo");
        });
        // 30 rules times 27 states gives 810 rows, grouped by rule. Row 27 is rule 1 with TO, row
        // 28 is rule 2 with AC, and row 810 is rule 30 with TO.
        Pagina(e, 73, kRegras * 27, [](qv::MemTable& p, int i) {
            p["Referencia"].setAsInteger(i);
            p["Tributacao_Ref"].setAsInteger(1 + (i - 1) / 27);
            p["Estado"].setAsString(kEstados[(i - 1) % 27]);
            p["Cst_Icms"].setAsString("000");
            p["Icms"].setAsFloat(12);
            p["Aliquota_Icms_Interna"].setAsFloat(20);
            p["Status"].setAsString("Ativo");
        });
        Pagina(e, 159, 1, [](qv::MemTable& p, int) {
            p["Referencia"].setAsInteger(1);
            p["Descricao"].setAsString("IBS");
            p["ClassTrib"].setAsString("000001");
            p["Estado"].setAsString("SP");
            p["Aliquota_CBS"].setAsFloat(0.9);
        });
        Pagina(e, 160, 27, [](qv::MemTable& p, int i) {
            p["Referencia"].setAsInteger(i);
            // Every state rate hangs from the single IBS rule, Referencia 1 of table 159, which
            // all the products also point to.
            p["TributacaoIBS_Ref"].setAsInteger(1);
            p["Estado"].setAsString(kEstados[i - 1]);
            p["Aliquota"].setAsFloat(0.1);
        });
    }
    ~Ambiente()
    {
        // The globals are cleared before the objects they point to go away: the local base before
        // `base`, and the configuration before `sessao`, which is destroyed after this body.
        DefinirBaseLocal(nullptr);
        DesinstalarBaseLocal();
        base.reset();
        principal.reset();
        DefinirConfig(nullptr);
        servidor.reset();
    }
};

inline Ambiente& ambiente()
{
    // Built on the first call and shared until the program exits, so that first call pays for the
    // whole set-up; make it before timing starts.
    static Ambiente a;
    return a;
}

// An NF-e of `itens` items to a company in Bahia, its header set up, ready for the taxation.
struct Nota {
    // `aba` is built on `registro`, so it is declared after it and destroyed before it. Nota does
    // not call ambiente() itself: the mirrors must already be in place.
    TDmRegistroCompleto registro;
    std::unique_ptr<TRegistroNotaFiscal> aba;
    explicit Nota(int itens)
    {
        qv::MemTable& p = *registro.RTabela(1, TDmRegistroCompleto::kTabelaRegistro, true);
        p.open();
        qv::MemTable& i = registro.TabelaItem();
        i.open();
        for (int n = 1; n <= itens; ++n) {
            i.append();
            // Item 1 takes product 1, item 990 product 990 and item 991 product 1 again.
            i["Produto_Ref"].setAsInteger(1 + (n - 1) % kProdutos);
            // Quantities cycle through 2, 3, 1 and unit values run from 10.5 to 16.5, so
            // neighbouring items differ yet each run gets the same invoice. Item 1 is 2 at 11.5.
            i["Quantidade"].setAsFloat(1 + n % 3);
            i["ValorUnitario"].setAsFloat(10.5 + n % 7);
            i.post();
        }
        aba = std::make_unique<TRegistroNotaFiscal>(registro, true);
        // Model "55" is the one the seeded series row carries, both on the server and in the
        // mirror.
        aba->ConfigurarNotaFiscal("C", "IT", "55", "");
        qv::MemTable& nf = registro.TabelaNotaFiscal();
        // Written after ConfigurarNotaFiscal, so that call cannot overwrite the state and record
        // type set here.
        nf.edit();
        nf["Estado"].setAsString("BA");
        nf["TipoRegistro"].setAsString("C");
        nf.post();
        aba->Estado.vUFEmpresaEmissor = "BA";
        aba->Estado.InscEstadualCliente = "0623079040081";
        aba->Estado.cbxTipoConsumidor.Selecionar("0 - Normal");
        aba->Estado.cbxPresencaConsumidor.Selecionar("2 - Operação não presencial, pela Internet");
    }
    // Kept out of the constructor so that the taxation of the items can be timed without the cost
    // of building the invoice.
    void Classificar() { aba->ConfigurarTributacaoProduto(); }
};

}  // namespace bench_nota

// An NFC-e issued offline sent to the stand-in: through the reference map (the package
// completed from the local fiscal store) and through the fiscal module's REST back end; each
// access key is imported once, and a sale that reached the server through the sale queue is not
// stored twice.
#include "fixture_caixa.h"

#include <QNetworkAccessManager>

#include "uEnviadorFilaOffline.h"
#include "uImportarPacoteNode.h"
#include "uNFCeFiscalClientBackend.h"
#include "uNFCeLocalFiscalConnection.h"
#include "uNodeReferencias.h"
#include "uOfflineTipos.h"
#include "uVendaOffline.h"
#include "venda_exemplo.h"

namespace {

const std::string kChave = "35260312345678000199650010000001231000001234";

class ImportarNFCe : public FilaCaixaTest {
protected:
    // An offline NFC-e sale, its note authorised locally with a log and its XML; its queued package.
    std::string venderNFCe(std::int32_t& ref)
    {
        PrepararEstruturaLocalVenda(db());
        auto v = NovaVenda(1, 2, "65");
        std::string erro;
        EXPECT_TRUE(SalvarRegistroOfflinePDV(db(), v.get(), ref, erro)) << erro;
        TNFCeLocalFiscalConnection store(demo_.companyRef);
        store.PrepararBaseCompatibilidade();
        auto st = store.Conexao().prepare("UPDATE NotaFiscal SET Chave = ?, Protocolo = '135260000000001', Status = 'Autorizada',"
                                          " Numero = 123, Serie = '1' WHERE Registro_Ref = ?");
        st.bindAll(kChave, ref);
        st.execute();
        EXPECT_TRUE(store.RegistrarLogLocal(ref, "Autorizado o uso da NF-e", 100));
        EXPECT_TRUE(store.RegistrarRepositorioLocal(ref, "Assinada_NFE", "<NFe/>"));
        EXPECT_TRUE(store.RegistrarRepositorioLocal(ref, "Retorno_NFE_OffLine", "<nfeProc/>"));
        return Texto("SELECT Payload FROM OfflineSyncQueue ORDER BY IdLocal DESC");
    }
    // Every reference of the sale known to the map under the same number.
    void mapearReferencias(const std::string& pacote)
    {
        TNodeReferencias mapa(servidor_->baseUrl("Adm"), demo_.companyRef);
        const std::string venda = TOfflineRegistroPackage::DeJson(pacote).RegistroCompletoJson;
        for (int i = 0; i < 100; ++i) {
            try {
                mapa.ConverterVendaParaNode(venda);
                return;
            } catch (const std::exception& e) {
                const std::string m = e.what();
                const auto dois = m.rfind(':'), espaco = m.rfind(' ', dois);
                ASSERT_NE(m.find("sem UUID correspondente"), std::string::npos) << m;
                mapa.Local(m.substr(espaco + 1, dois - espaco - 1), m.substr(dois + 1));
            }
        }
        FAIL() << "the sale's references were not mapped";
    }
    std::size_t contar(const std::string& tabela) { return NoServidor(tabela).size(); }
};

} // namespace

TEST_F(ImportarNFCe, APackageSentTwiceThroughTheMapIsImportedOnceWithItsNoteLogsAndXml)
{
    std::int32_t ref = 0;
    const std::string pacote = venderNFCe(ref);
    mapearReferencias(pacote);
    std::string conteudo, erro;
    std::int32_t servidor1 = 0, servidor2 = 0;
    ASSERT_TRUE(ImportarPacoteNode(pacote, conteudo, erro, servidor1)) << erro << conteudo;
    ASSERT_TRUE(ImportarPacoteNode(pacote, conteudo, erro, servidor2)) << erro;
    EXPECT_EQ(servidor1, servidor2);
    EXPECT_GT(servidor1, 0);
    const auto notas = NoServidor("notafiscal");
    ASSERT_EQ(notas.size(), 1u);
    EXPECT_EQ(qv::server::textNoCase(notas[0], "chave"), kChave);
    EXPECT_EQ(qv::server::integer(notas[0], "numero"), 123);
    EXPECT_EQ(qv::server::textNoCase(notas[0], "status"), "Autorizada");
    EXPECT_EQ(contar("LogNFe"), 1u);
    EXPECT_EQ(contar("repositorioxml"), 2u);
    // The same sale through the sale queue: stored once.
    QNetworkAccessManager rede;
    TAcessoServidor acesso{servidor_->baseUrl("Adm"), demo_.companyDatabase, demo_.token, 5000, 15000};
    TResultadoEnvio r = EnviarFilaOffline(db(), rede, acesso, demo_.companyRef);
    EXPECT_EQ(r.Enviados, 1) << r.Erro;
    EXPECT_EQ(contar("notafiscal"), 1u);

    // Refusals: another company, a note the store does not hold, a package that names another key.
    TOfflineRegistroPackage p = TOfflineRegistroPackage::DeJson(pacote);
    struct Caso {
        std::function<void(TOfflineRegistroPackage&)> mudar;
        const char* erro;
    };
    const Caso casos[] = {
        {[](TOfflineRegistroPackage& x) { x.RefCliente += 1; }, "Pacote offline de outra empresa."},
        {[](TOfflineRegistroPackage& x) { x.IdLocal = "42"; }, "Nota fiscal local nao localizada para o registro 42."},
        {[](TOfflineRegistroPackage& x) { x.Chave = std::string(44, '9'); }, "nao confere com a nota local"},
        {[](TOfflineRegistroPackage& x) { x.RefCliente = 0; }, "Pacote offline de outra empresa."},
    };
    for (const Caso& c : casos) {
        TOfflineRegistroPackage x = p;
        c.mudar(x);
        std::int32_t s = -1;
        EXPECT_FALSE(ImportarPacoteNode(x.ParaJson(), conteudo, erro, s));
        EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
        EXPECT_EQ(s, 0);
    }
    EXPECT_FALSE(ImportarPacoteNode("{", conteudo, erro, servidor1));
    EXPECT_EQ(contar("notafiscal"), 1u);
}

TEST_F(ImportarNFCe, APackageWhoseLocalLogsCannotBeReadIsNotSent)
{
    // The local store's log cannot be read (its table lost a column): the package is not sent
    // without the note's log and XMLs, and the reason names what is missing.
    std::int32_t ref = 0;
    const std::string pacote = venderNFCe(ref);
    mapearReferencias(pacote);
    {
        // The store's "LogNFe" is a view over the mirror's table: the column goes there.
        TNFCeLocalFiscalConnection store(demo_.companyRef);
        store.PrepararBaseCompatibilidade();
        auto visao = store.Conexao().prepare("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'LogNFe'");
        ASSERT_TRUE(visao.step());
        const std::string sql = visao.columnText(0);
        const std::string tabela = sql.substr(sql.rfind(" FROM ") + 6);
        store.Conexao().execute("DROP VIEW LogNFe");   // its triggers name the column: made again from the table
        store.Conexao().execute(("ALTER TABLE " + tabela + " RENAME COLUMN Mensagem TO Texto").c_str());
    }
    std::string conteudo, erro;
    std::int32_t servidor = -1;
    EXPECT_FALSE(ImportarPacoteNode(pacote, conteudo, erro, servidor));
    EXPECT_EQ(erro, "O log e os XML locais da nota do registro " + std::to_string(ref) +
                        " não puderam ser lidos: a nota não foi enviada e fica para o próximo envio.");
    EXPECT_EQ(servidor, 0);
    EXPECT_EQ(contar("notafiscal"), 0u);
}

TEST_F(ImportarNFCe, TheRestBackEndImportsOncePerKeyAndTheServerKnowsTheLastNumber)
{
    std::int32_t ref = 0;
    TOfflineRegistroPackage p = TOfflineRegistroPackage::DeJson(venderNFCe(ref));
    p.Chave = kChave;
    p.Numero = 123;
    p.Serie = "1";
    p.StatusFiscal = "Autorizada";
    TNFCeFiscalClientBackend backend(demo_.companyRef);
    TNFCeFiscalRequest req;
    req.PacoteOffline = &p;
    TNFCeFiscalResponse a, b;
    ASSERT_TRUE(backend.ImportarOffline(req, a)) << a.Mensagem;
    ASSERT_TRUE(backend.ImportarOffline(req, b)) << b.Mensagem;
    EXPECT_GT(a.ReferenciaServidor, 0);
    EXPECT_EQ(a.ReferenciaServidor, b.ReferenciaServidor);
    EXPECT_EQ(contar("notafiscal"), 1u);
    std::int32_t numero = 0;
    EXPECT_TRUE(backend.BuscarUltimaSequenciaNFCe("1", "65", numero));
    EXPECT_EQ(numero, 123);
    EXPECT_FALSE(backend.BuscarUltimaSequenciaNFCe("9", "65", numero));
    EXPECT_EQ(numero, 0);

    // Malformed packages are refused naming the member, nothing stored.
    struct Caso {
        std::function<void(TOfflineRegistroPackage&)> mudar;
        const char* membro;
    };
    const Caso casos[] = {
        {[](TOfflineRegistroPackage& x) { x.Chave = "123"; }, "chave"},
        {[](TOfflineRegistroPackage& x) { x.RegistroCompletoJson = "[]"; }, "registroCompletoJson"},
        {[](TOfflineRegistroPackage& x) { x.LogJson = "{}"; }, "logJson"},
    };
    for (const Caso& c : casos) {
        TOfflineRegistroPackage x = p;
        x.Chave = std::string(43, '1') + "7";
        c.mudar(x);
        TNFCeFiscalRequest r2;
        r2.PacoteOffline = &x;
        TNFCeFiscalResponse s;
        EXPECT_FALSE(backend.ImportarOffline(r2, s));
        EXPECT_NE(s.Mensagem.find(c.membro), std::string::npos) << s.Mensagem;
    }
    EXPECT_EQ(contar("notafiscal"), 1u);
}

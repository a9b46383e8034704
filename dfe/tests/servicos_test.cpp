/*
 * Checks how the NF-e component finds web-service addresses in its table of services, for both
 * models, NFe and NFCe. The table is INI text with sections named model_state_environment, and a
 * section may send the look-up to another through "Usar". The first tests read the built-in table
 * and compare it with what the component answers; the later ones put a file in its place and check
 * version choice, redirection and error texts. The component loads its table once, so a test sets
 * up files and settings before its first look-up.
 */
#include "apoio.h"

#include <FscNFe.h>
#include <FscNFeServicos.h>

#include <ini_file.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace nfe;
using dfe::TFscTipoAmbiente;

namespace {

class Servicos : public ::testing::Test {
protected:
    // Call it before the first look-up of `nfe`: once the table is loaded, a new file name is no
    // longer seen.
    void UsarArquivoDeTeste() { nfe.Configuracoes().Arquivos().SetIniServicos(teste::Dados("servicos_teste.ini").string()); }
    // Runs `f` and returns the message of the component's own exception, or a fixed text when
    // nothing is thrown, so a missing error shows up as a plain text mismatch. An exception of
    // another type is not caught here and fails the test.
    std::string Erro(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const dfe::EFscDFeException& e) {
            return e.what();
        }
        return "(sem erro)";
    }
    // Declared before `nfe` so that it is built first and destroyed last: the component lives
    // wholly inside the override of the folders.
    qv::paths::ScopedPlacesOverride lugares;
    TFscNFe nfe;
};

} // namespace

TEST_F(Servicos, TabelaEmbutidaTemAsSecoesERedirecionamentos)
{
    qv::IniFile t = qv::IniFile::parse(RecursoServicos("FscNFeServicos"));
    EXPECT_EQ(t.sections().size(), 127u);
    // An unknown resource name gives empty text, not an exception.
    EXPECT_TRUE(RecursoServicos("Outro").empty());
    EXPECT_EQ(t.readString("NFe_AC_P", "Usar"), "NFe_SVRS_P");
    EXPECT_EQ(t.readString("NFe_MA_H", "Usar"), "NFe_SVAN_H");
    EXPECT_EQ(t.readString("NFCe_BA_P", "Usar"), "NFCe_SVRS_P");
    EXPECT_EQ(t.readString("NFe_BA_P", "SoapAction"), "SOAP_V4_BA");
    // These four states include a redirecting one, AC: even there the QR-code address must stand
    // in the state's own section.
    for (const char* uf : {"AC", "SP", "MG", "TO"})
        for (const char* m : {"NFe", "NFCe"})
            for (const char* amb : {"P", "H"}) {
                std::string s = std::string(m) + "_" + uf + "_" + amb;
                EXPECT_FALSE(t.readString(s, "URL-QRCode").empty()) << s;
            }
    // The QR-code address comes from the state section itself, not from the shared authoriser.
    std::string acQR = nfe.LerURLDeParams("NFCe", "AC", TFscTipoAmbiente::taProducao, "URL-QRCode", 2);
    EXPECT_EQ(acQR, t.readString("NFCe_AC_P", "URL-QRCode"));
    // Web-service keys of a redirecting state come from SVRS (the schema step needs a schema folder).
    auto pasta = qv::paths::dataDir() / "Schemas";
    std::filesystem::create_directories(pasta);
    qv::writeFileAtomically(pasta / "Nfe_v4.00.xsd", "<x/>");
    // The layout overload used below takes no state or environment, so both come from the
    // configuration. AC in production leads to NFe_AC_P, whose "Usar" names NFe_SVRS_P, and that
    // is where the expected address is read.
    nfe.Configuracoes().WebServices().SetUF("AC");
    nfe.Configuracoes().WebServices().Ambiente = TFscTipoAmbiente::taProducao;
    // Passed by reference as 0 and expected back as 4.0: with this overload the caller doesn't
    // choose the version.
    double versao = 0;
    std::string url, servico, soap;
    nfe.LerServicoDeParams(TLayOut::LayNfeAutorizacao, versao, url, servico, soap);
    EXPECT_EQ(url, t.readString("NFe_SVRS_P", "NfeAutorizacao_4.00"));
    EXPECT_EQ(versao, 4.0);
    EXPECT_EQ(servico, t.readString("WSDL_V4", "NfeAutorizacao_4.00"));
    EXPECT_EQ(nfe.LerVersaoDeParams(TLayOut::LayNfeAutorizacao), "4.00");
}

// Every entry of the built-in table, section by section in file order, against the list made
// from the table when it moved from code to data; and every state's section of both models and
// environments resolves its services (directly or through "Usar") to the same addresses.
TEST_F(Servicos, TabelaEmbutidaTemCadaEntradaDaLista)
{
    std::vector<std::string> esperadas;
    std::istringstream lista(teste::Ler("servicos_nfe_entradas.tsv"));
    for (std::string linha; std::getline(lista, linha);)
        if (!linha.empty() && linha[0] != '#') esperadas.push_back(linha);
    const qv::IniFile t = qv::IniFile::parse(RecursoServicos("FscNFeServicos"));
    std::vector<std::string> lidas;
    for (const std::string& secao : t.sections()) {
        // Each section gives a row of its own with empty key and value, so a section with no keys
        // is compared too.
        lidas.push_back(secao + "\t\t");
        for (const std::string& chave : t.keys(secao)) lidas.push_back(secao + "\t" + chave + "\t" + t.readString(secao, chave));
    }
    // ASSERT and not EXPECT: the loop below indexes both lists with one counter and would run past
    // the shorter one.
    ASSERT_EQ(lidas.size(), esperadas.size());
    for (std::size_t i = 0; i < lidas.size(); ++i) EXPECT_EQ(lidas[i], esperadas[i]) << "entrada " << i + 1;

    std::map<std::string, std::map<std::string, std::string>> secoes;
    for (const std::string& e : esperadas) {
        // The two tabs split a row. In "NFe_AC_P\tUsar\tNFe_SVRS_P" a is 8 and b is 13, so the key
        // is the 4 characters from 9 and the value starts at 14. A section row has its tabs side
        // by side (a 8, b 9) and is skipped.
        const auto a = e.find('\t'), b = e.find('\t', a + 1);
        if (b > a + 1) secoes[e.substr(0, a)][e.substr(a + 1, b - a - 1)] = e.substr(b + 1);
    }
    int resolvidas = 0;
    for (const char* modelo : {"NFe", "NFCe"})
        for (const char* sigla : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                  "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"})
            for (const char* amb : {"P", "H"}) {
                const std::string secao = std::string(modelo) + "_" + sigla + "_" + amb;
                // The reference and the iterator taken from it stay valid although `secoes[...]`
                // below may insert: std::map doesn't move its elements.
                const auto& propria = secoes[secao];
                const auto usar = propria.find("Usar");
                for (const char* servico : {"NfeInutilizacao", "NfeConsultaProtocolo", "NfeStatusServico", "NfeConsultaCadastro",
                                            "RecepcaoEvento", "NfeAutorizacao", "NfeRetAutorizacao"}) {
                    const std::string chave = std::string(servico) + "_4.00";
                    std::string esperada = propria.count(chave) ? propria.at(chave) : std::string();
                    // One step of "Usar" is followed, and only when the state's own value is
                    // missing or empty. A key absent there too is inserted as empty text, which
                    // later rounds again treat as missing.
                    if (esperada.empty() && usar != propria.end()) esperada = secoes[usar->second][chave];
                    double v = 4;
                    std::string url;
                    // Looks in the one section named, without following "Usar", so the test takes
                    // that step itself.
                    nfe.LerServicoChaveDeParams(secao, servico, v, url);
                    if (url.empty() && usar != propria.end()) {
                        // The call writes the version it found into `v`, so the request is set to
                        // 4 again before the second look-up.
                        v = 4;
                        nfe.LerServicoChaveDeParams(usar->second, servico, v, url);
                    }
                    EXPECT_EQ(url, esperada) << secao << " " << servico;
                    // Counts the addresses that exist in the list. Without the total below, a
                    // service missing from both the list and the component would pass as two equal
                    // empty texts.
                    resolvidas += !esperada.empty();
                }
            }
    // Every state has its seven services in both models and environments.
    EXPECT_EQ(resolvidas, 2 * 2 * 27 * 7);
}

TEST_F(Servicos, ArquivoAoLadoDoProgramaSubstituiATabela)
{
    // Default file name: the data folder, named after the resource.
    std::filesystem::create_directories(qv::paths::dataDir());
    qv::writeFileAtomically(qv::paths::dataDir() / "FscNFeServicos.ini",
                            "[NFCe_SP_P]\r\nURL-QRCode=https://substituta/qr\r\n");
    // Version 2 is asked for but the file has only the key without a version, which is accepted as
    // the fallback.
    EXPECT_EQ(nfe.LerURLDeParams("NFCe", "SP", TFscTipoAmbiente::taProducao, "URL-QRCode", 2), "https://substituta/qr");
    // Loaded once: a later change of the file or setting is not seen by this component.
    qv::writeFileAtomically(qv::paths::dataDir() / "FscNFeServicos.ini", "[NFCe_SP_P]\r\nURL-QRCode=outra\r\n");
    EXPECT_EQ(nfe.LerURLDeParams("NFCe", "SP", TFscTipoAmbiente::taProducao, "URL-QRCode", 2), "https://substituta/qr");
    // A second component has no table loaded yet, so it reads the file as it is now.
    TFscNFe outro;
    EXPECT_EQ(outro.LerURLDeParams("NFCe", "SP", TFscTipoAmbiente::taProducao, "URL-QRCode", 2), "outra");
}

TEST_F(Servicos, VersoesDasChaves)
{
    UsarArquivoDeTeste();
    // `v` goes in as the version wanted and comes back as the version found. Asked for 3, the
    // look-up settles on 2.00; asked for 0.5, below the versioned keys, it falls back to the key
    // without a version and reports 0.
    double v = 3;
    std::string url;
    nfe.LerServicoChaveDeParams("NFe_SP_H", "NfeStatusServico", v, url);
    EXPECT_EQ(url, "https://sp/status2");
    EXPECT_EQ(v, 2.0);
    v = 0.5;
    nfe.LerServicoChaveDeParams("NFe_SP_H", "NfeStatusServico", v, url);
    EXPECT_EQ(url, "https://sp/status");
    EXPECT_EQ(v, 0.0);
    v = 2;   // only the unversioned key: the key look-up reports 0, the full look-up keeps 2
    nfe.LerServicoChaveDeParams("NFCe_SP_H", "URL-ConsultaNFe", v, url);
    EXPECT_EQ(v, 0.0);
    v = 2;
    nfe.LerServicoDeParams("NFe", "SP", TFscTipoAmbiente::taHomologacao, "URL-ConsultaNFe", v, url);
    EXPECT_EQ(url, "www.exemplo/nfe/consulta");
    EXPECT_EQ(v, 2.0);
    v = 2;   // "URL-QRCode" asked as 2 where 1.00 exists: the 1.00 value
    nfe.LerServicoChaveDeParams("NFCe_PR_H", "URL-QRCode", v, url);
    EXPECT_EQ(url, "https://qr.exemplo/pr/v1");
    EXPECT_EQ(v, 1.0);
    // A section that doesn't exist raises no error in the key look-up: `url`, still holding the
    // previous address, is emptied and `v` keeps the 1 it was given.
    v = 1;
    nfe.LerServicoChaveDeParams("NFCe_NAO_H", "URL-QRCode", v, url);
    EXPECT_EQ(url, "");
    EXPECT_EQ(v, 1.0);
}

TEST_F(Servicos, RedirecionamentoEErros)
{
    UsarArquivoDeTeste();
    // The service's schema is looked for (the QR-code keys have none).
    auto pasta = qv::paths::dataDir() / "Schemas";
    std::filesystem::create_directories(pasta);
    qv::writeFileAtomically(pasta / "Nfe_v4.00.xsd", "<x/>");
    double v = 4;
    std::string url, servico, soap;
    // SP has no address of its own for this service in the test file, so address and service name
    // both come from the SVRS section.
    nfe.LerServicoDeParams("NFCe", "SP", TFscTipoAmbiente::taHomologacao, "NfeAutorizacao", v, url, servico, soap);
    EXPECT_EQ(url, "https://svrs/aut4");
    EXPECT_EQ(servico, "https://svrs/aut4?wsdl");
    EXPECT_EQ(soap, "");
    // Runs the full look-up in the test environment and gives back only its error text; the
    // version and address are discarded.
    auto ler = [&](const std::string& modelo, const std::string& uf, const std::string& servicoNome) {
        return Erro([&] {
            double x = 1;
            std::string u;
            nfe.LerServicoDeParams(modelo, uf, TFscTipoAmbiente::taHomologacao, servicoNome, x, u);
        });
    };
    EXPECT_EQ(ler("", "SP", "X"), "ModeloDFe não pode ser vazio");
    EXPECT_EQ(ler("NFCe", "", "X"), "UF não pode ser vazia");
    // A chain of "Usar" that comes back on itself must end in this error and not loop for ever.
    EXPECT_EQ(ler("NFCe", "MG", "URL-QRCode"),
              "Redirecionamento circular detectado: Sessão \"NFCe_MG_H\" no arquivo \"FscNFeServicos\"");
    EXPECT_EQ(ler("NFCe", "AM", "URL-QRCode"), "Sessão \"NFCe_AM_H\", não encontrada no arquivo \"FscNFeServicos\"");
    EXPECT_EQ(ler("NFCe", "PR", "URL-Inexistente"),
              "URL para o serviço \"URL-Inexistente\" não encontrada na sessão \"NFCe_PR_H\" no arquivo \"FscNFeServicos\"");
    // An empty value counts as absent: SVRS has "URL-Vazia=" and no "Usar".
    EXPECT_EQ(ler("NFCe", "SP", "URL-Vazia"),
              "URL para o serviço \"URL-Vazia\" não encontrada na sessão \"NFCe_SVRS_H\" no arquivo \"FscNFeServicos\"");
}

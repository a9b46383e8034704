// Shared pieces of the own-layout family tests: a replacement services table with one city per
// own-layout family (and the cities whose names the fixtures look up), the component of a city,
// the reading of a fixture through the document list and its model dump against a hand-checked
// golden file (NFSE_GRAVAR_GOLDEN=1 writes the golden file instead, for review).
#pragma once

#include "FscNFSeX.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXNotasFiscais.h"
#include "FscNFSeXProvider.h"
#include "RegistroProvedores.h"

#include <atomic_file.h>
#include <paths.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace proprios {

// Cities 9400xxx, one per class; 3550308 and 3304557 are looked up by name.
inline const char* kTabela =
    "[3550308]\r\nNome=São Paulo\r\nUF=SP\r\n"
    "[3304557]\r\nNome=Rio de Janeiro\r\nUF=RJ\r\n"
    "[4106902]\r\nNome=Curitiba\r\nUF=PR\r\n"
    // 9460xxx: the families ISSBarueri, ISSSaoPaulo and Infisc.
    "[9460001]\r\nNome=Barueri\r\nUF=SP\r\nProvedor=ISSBarueri\r\nVersao=1.00\r\n"
    "[9460002]\r\nNome=Paulista\r\nUF=SP\r\nProvedor=ISSSaoPaulo\r\nVersao=1.00\r\n"
    "[9460003]\r\nNome=Paulista Dois\r\nUF=SP\r\nProvedor=ISSSaoPaulo\r\nVersao=2.00\r\n"
    "[9400001]\r\nNome=Agilândia\r\nUF=MT\r\nProvedor=Agili\r\nVersao=1.00\r\n"
    "[9400002]\r\nNome=B\r\nUF=SP\r\nProvedor=Aspec\r\nVersao=1.00\r\n"
    "[9400003]\r\nNome=C\r\nUF=SP\r\nProvedor=Bauhaus\r\nVersao=1.00\r\n"
    "[9400004]\r\nNome=D\r\nUF=SP\r\nProvedor=eISS\r\nVersao=1.00\r\n"
    "[9400005]\r\nNome=E\r\nUF=SP\r\nProvedor=XTRTecnologia\r\nVersao=1.00\r\n"
    "[9400006]\r\nNome=F\r\nUF=SP\r\nProvedor=Giap\r\nVersao=1.00\r\n"
    "[9400007]\r\nNome=G\r\nUF=SP\r\nProvedor=Giap\r\nVersao=1.01\r\n"
    "[9400008]\r\nNome=H\r\nUF=SP\r\nProvedor=Balker\r\nVersao=1.00\r\n"
    "[9400009]\r\nNome=I\r\nUF=SP\r\nProvedor=Intertec\r\nVersao=1.00\r\n"
    "[9400010]\r\nNome=J\r\nUF=SP\r\nProvedor=AssessorPublico\r\nVersao=1.00\r\n"
    "[9400011]\r\nNome=K\r\nUF=SP\r\nProvedor=ISSMap\r\nVersao=1.00\r\n"
    "[9400012]\r\nNome=L\r\nUF=SP\r\nProvedor=Smart4\r\nVersao=1.00\r\n"
    "[9400013]\r\nNome=M\r\nUF=GO\r\nProvedor=Centi\r\nVersao=2.02\r\n"
    "[9400014]\r\nNome=N\r\nUF=SP\r\nProvedor=ISSDSF\r\nVersao=1.00\r\n"
    "[9400015]\r\nNome=O\r\nUF=SP\r\nProvedor=ISSDSF\r\nVersao=2.03\r\n"
    "[9400016]\r\nNome=P\r\nUF=SP\r\nProvedor=ISSCampinas\r\nVersao=1.00\r\n"
    "[9400017]\r\nNome=Q\r\nUF=SP\r\nProvedor=ISSCampinas\r\nVersao=2.03\r\n"
    "[9400018]\r\nNome=R\r\nUF=SP\r\nProvedor=Siat\r\nVersao=1.00\r\n"
    "[9400019]\r\nNome=S\r\nUF=SP\r\nProvedor=Conam\r\nVersao=1.00\r\n"
    "[9400020]\r\nNome=T\r\nUF=SP\r\nProvedor=CTA\r\nVersao=2.00\r\n"
    "[9400021]\r\nNome=U\r\nUF=SP\r\nProvedor=CTAConsult\r\nVersao=1.00\r\n"
    "[9400022]\r\nNome=V\r\nUF=ES\r\nProvedor=EL\r\nVersao=1.00\r\n"
    "[9400023]\r\nNome=W\r\nUF=ES\r\nProvedor=EL\r\nVersao=2.04\r\n"
    "[9400024]\r\nNome=X\r\nUF=ES\r\nProvedor=EL\r\nVersao=1.00\r\nParams=APIPropria:\r\n"
    "[9400025]\r\nNome=Y\r\nUF=ES\r\nProvedor=EL\r\nVersao=2.01\r\n"
    "[9400026]\r\nNome=Z\r\nUF=SP\r\nProvedor=eGoverneISS\r\nVersao=1.00\r\n"
    "[9400027]\r\nNome=AA\r\nUF=PR\r\nProvedor=Equiplano\r\nVersao=1.00\r\nParams=CodigoCidade:99\r\n"
    "[9400028]\r\nNome=AB\r\nUF=MG\r\nProvedor=WebFisco\r\nVersao=1.00\r\n"
    "[9400029]\r\nNome=AC\r\nUF=MG\r\nProvedor=WebFisco\r\nVersao=1.01\r\n"
    "[9400030]\r\nNome=AD\r\nUF=MG\r\nProvedor=Sam\r\nVersao=1.01\r\n"
    "[9400031]\r\nNome=AE\r\nUF=MG\r\nProvedor=Sam\r\nVersao=2.00\r\n"
    "[9400032]\r\nNome=AF\r\nUF=SP\r\nProvedor=GeisWeb\r\nVersao=1.00\r\n"
    "[9400033]\r\nNome=AG\r\nUF=SP\r\nProvedor=GeisWeb\r\nVersao=1.01\r\n"
    // 9450xxx: the families Governa to SoftPlan.
    "[9450001]\r\nNome=Governópolis\r\nUF=MG\r\nProvedor=Governa\r\nVersao=1.00\r\n"
    "[9450002]\r\nNome=Cambé\r\nUF=PR\r\nProvedor=ISSCambe\r\nVersao=1.00\r\n"
    "[9450003]\r\nNome=Lençóis\r\nUF=SP\r\nProvedor=ISSLencois\r\nVersao=1.00\r\n"
    "[9450004]\r\nNome=Presconópolis\r\nUF=RJ\r\nProvedor=Prescon\r\nVersao=1.00\r\n"
    "[9450005]\r\nNome=Erre\r\nUF=PR\r\nProvedor=RLZ\r\nVersao=1.00\r\n"
    "[9450006]\r\nNome=Erre Dois\r\nUF=PR\r\nProvedor=RLZ\r\nVersao=2.03\r\n"
    "[9450007]\r\nNome=Erre Própria\r\nUF=PR\r\nProvedor=RLZ\r\nVersao=1.00\r\nParams=APIPropria:\r\n"
    "[9450008]\r\nNome=Siappa\r\nUF=GO\r\nProvedor=Siappa\r\nVersao=1.00\r\n"
    "[9450009]\r\nNome=Simples\r\nUF=ES\r\nProvedor=Simple\r\nVersao=1.00\r\n"
    "[9450010]\r\nNome=Ilha\r\nUF=SC\r\nProvedor=SoftPlan\r\nVersao=1.00\r\n"
    "[9450011]\r\nNome=Ipê\r\nUF=SC\r\nProvedor=IPM\r\nVersao=1.00\r\n"
    "[9450012]\r\nNome=Ipê Um\r\nUF=SC\r\nProvedor=IPM\r\nVersao=1.01\r\nParams=Assinar:AssCancelarNFSE\r\n"
    "[9450013]\r\nNome=Ipê Dois\r\nUF=SC\r\nProvedor=IPM\r\nVersao=2.04\r\n"
    "[9450014]\r\nNome=Ipê Assina\r\nUF=SC\r\nProvedor=IPM\r\nVersao=1.00\r\nParams=Assinar:AssRpsGerarNfse\r\n"
    "[9450015]\r\nNome=Sig\r\nUF=SP\r\nProvedor=SigISS\r\nVersao=1.00\r\n"
    "[9450016]\r\nNome=Sig Um\r\nUF=SP\r\nProvedor=SigISS\r\nVersao=1.01\r\n"
    "[9450017]\r\nNome=Sig Tres\r\nUF=SP\r\nProvedor=SigISS\r\nVersao=1.03\r\n"
    "[9450018]\r\nNome=Sig Web\r\nUF=SP\r\nProvedor=SigISSWeb\r\nVersao=1.00\r\n"
    "[9450019]\r\nNome=Smar\r\nUF=PR\r\nProvedor=SmarAPD\r\nVersao=1.00\r\n"
    "[9450020]\r\nNome=Smar Dois\r\nUF=PR\r\nProvedor=SmarAPD\r\nVersao=2.03\r\n"
    "[9450021]\r\nNome=Smar Quatro\r\nUF=PR\r\nProvedor=SmarAPD\r\nVersao=2.04\r\n"
    "[9450022]\r\nNome=Smar Sub\r\nUF=PR\r\nProvedor=SmarAPD\r\nVersao=2.04\r\nParams=SubVersao:1\r\n"
    "[9450023]\r\nNome=Infi\r\nUF=RS\r\nProvedor=Infisc\r\nVersao=1.00\r\n"
    "[9450024]\r\nNome=Infi Um\r\nUF=RS\r\nProvedor=Infisc\r\nVersao=1.01\r\n"
    "[9450025]\r\nNome=Infi Dois Um\r\nUF=RS\r\nProvedor=Infisc\r\nVersao=2.01\r\n"
    "[9450026]\r\nNome=Infi Dois Tres\r\nUF=RS\r\nProvedor=Infisc\r\nVersao=2.03\r\n"
    "[9450027]\r\nNome=Infi Propria\r\nUF=RS\r\nProvedor=Infisc\r\nVersao=1.00\r\nParams=APIPropria:\r\n";

// A complete surrounding for one test: redirected places, a freshly filled provider factory and a
// component. The order of the members matters, since lugares is built first and destroyed last, so
// the component lives wholly within the redirection.
struct Ambiente {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<nfse::TFscNFSeX> componente;
    // City 0 leaves the component without a city, for a test that picks one later through Cidade.
    // Another table text can replace kTabela.
    explicit Ambiente(int cidade = 0, const char* tabela = kTabela)
    {
        std::filesystem::create_directories(lugares.places().data);
        // The table is on disk before the component exists, so nothing the component looks up can
        // come from an earlier table.
        qv::writeFileAtomically(lugares.places().data / "FscNFSeXServicos.ini", tabela);
        // The registration does nothing when the factory already holds rows, so it is emptied
        // first; each Ambiente then starts from the full generated set, whatever an earlier test
        // left there.
        nfse::TFscNFSeXProviderManager::Limpar();
        nfse::RegistrarProvedoresNFSe();
        // Built here and not in an initializer, because the table file and the factory rows have
        // to be ready first.
        componente = std::make_unique<nfse::TFscNFSeX>();
        if (cidade) Cidade(cidade);
    }
    // May be called again to move the same component to another city of the table.
    void Cidade(int cidade) { componente->Configuracoes().Geral().SetCodigoMunicipio(cidade); }
    // Needs a city whose provider is registered, as the pointer is followed without a check;
    // conferirComGolden tests it before reading.
    nfse::IFscNFSeXProvider& Provedor() { return *componente->Provider(); }
    // Reads the text through the document list; the document read.
    const nfse::TNFSe& Ler(const std::string& texto)
    {
        auto& lista = componente->NotasFiscais();
        // Without this the documents of earlier reads would stay in the list and the counts that
        // tests check would grow.
        lista.Clear();
        // ASSERT_TRUE returns without a value and so cannot stand in a function with a result; a
        // false return is recorded as a failure and the function goes on. The text has to yield at
        // least one document for the line below.
        EXPECT_TRUE(lista.LoadFromString(texto));
        // When a text brings several notes this is the last of them. The reference points into the
        // list, so use it before the next Ler, which clears that list.
        return lista.Items(lista.Count() - 1).NFSe();
    }
};

// QUORVEL_TEST_DATA is a macro that the build has to define; fixtures and golden files share the
// folder "dados" under it.
inline std::string dados(const std::string& nome) { return std::string(QUORVEL_TEST_DATA) + "/dados/" + nome; }

// The message of the exception the call raises, or "(nada levantado)".
inline std::string mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        // Only exceptions derived from std::exception become text; anything else passes through to
        // the test framework.
        return e.what();
    }
    // A fixed text for the quiet case makes a missing error show up as a plain difference in the
    // comparison, instead of an empty message.
    return "(nada levantado)";
}

// `ajustar` may clear, before the dump, a field whose value the test checks otherwise (the moment
// of the read, for instance).
inline void conferirComGolden(int cidade, const std::string& fixture, const std::string& golden,
                              const char* tabela = kTabela, const std::function<void(nfse::TNFSe&)>& ajustar = {})
{
    // A new surrounding for each fixture, so two comparisons in one test share neither documents
    // nor settings.
    Ambiente a(cidade, tabela);
    // The ASSERT macros leave only this function: the calling test goes on with its next fixture.
    ASSERT_TRUE(a.componente->Provider()) << fixture;
    a.Ler(qv::readWholeFile(dados(fixture)));
    auto& lista = a.componente->NotasFiscais();
    // Only the first document is dumped, so a fixture that yields two has to fail here and not
    // pass half checked.
    ASSERT_EQ(lista.Count(), 1) << fixture;
    nfse::TNFSe& nota = lista.Items(0).NFSe();
    // The default is an empty std::function, which tests as false and leaves the note as read.
    if (ajustar) ajustar(nota);
    std::string dump;
    // Every line ends with a line feed, the last one included, and the comparison below is exact;
    // a golden file edited by hand has to keep that final line feed.
    for (const auto& l : nfse::DespejarNFSe(nota)) dump += l + "\n";
    // Only the presence of the variable counts: NFSE_GRAVAR_GOLDEN=0 writes the files as well.
    if (std::getenv("NFSE_GRAVAR_GOLDEN")) {
        qv::writeFileAtomically(dados(golden), dump);
        // Skipping returns from this function alone, so a test with two comparisons still writes
        // both files in one run, and it is reported as skipped, not as passed.
        GTEST_SKIP() << "golden file written: " << golden;
    }
    EXPECT_EQ(dump, qv::readWholeFile(dados(golden))) << fixture;
}

} // namespace proprios

// Shared helpers of the NFS-e core tests: a component in temporary places, a provider of a test
// layout whose reader fills a few fields (and can raise half-way), and the registration of the
// factory rows the tests use.
#pragma once

#include "FscNFSeX.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXLeitor.h"
#include "FscNFSeXLeitorABRASFv1.h"
#include "FscNFSeXLeitorABRASFv2.h"
#include "FscNFSeXNotasFiscais.h"

#include <atomic_file.h>
#include <paths.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace teste {

// The message of the exception the call raises, or "(nada levantado)".
inline std::string mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nada levantado)";
}

// What the test reader does with the text: "NFSE:<numero>" reads an NFS-e, "RPS:<numero>" an RPS,
// "ERRO" fills the number and raises.
class TLeitorTeste : public nfse::TNFSeRClass {
public:
    using nfse::TNFSeRClass::TNFSeRClass;
    bool LerXml() override
    {
        NFSe.Clear();
        if (Arquivo.rfind("NFSE:", 0) == 0) {
            tpXML = nfse::TtpXML::txmlNFSe;
            NFSe.Numero = Arquivo.substr(5);
        } else if (Arquivo.rfind("RPS:", 0) == 0) {
            tpXML = nfse::TtpXML::txmlRPS;
            NFSe.IdentificacaoRps.Numero = Arquivo.substr(4);
        } else {
            NFSe.Numero = "meio";
            throw dfe::EFscException("Valor string inválido para TnfseNaturezaOperacao: 16");
        }
        Arquivo = "[" + Arquivo + "]";
        return true;
    }
};

// A provider on the ABRASF 2.x layer whose reader is the test reader; NomeClasse is given.
template <const char* Nome>
class TProvedorTeste : public nfse::TFscNFSeProviderABRASFv2 {
public:
    using nfse::TFscNFSeProviderABRASFv2::TFscNFSeProviderABRASFv2;
    std::unique_ptr<nfse::TNFSeRClass> CriarLeitor(nfse::TNFSe& aNFSe) override
    {
        return std::make_unique<TLeitorTeste>(shared_from_this(), aNFSe);
    }
    std::string_view NomeClasse() const override { return Nome; }
};

// A provider of a test family on an ABRASF layer whose reader is the layer's own.
template <class Camada, class Leitor>
class TProvedorCamada : public Camada {
public:
    using Camada::Camada;
    std::unique_ptr<nfse::TNFSeRClass> CriarLeitor(nfse::TNFSe& aNFSe) override
    {
        return std::make_unique<Leitor>(this->shared_from_this(), aNFSe);
    }
    std::string_view NomeClasse() const override { return "TesteCamadaABRASF"; }
};
using TProvedorABRASFv1 = TProvedorCamada<nfse::TFscNFSeProviderABRASFv1, nfse::TNFSeR_ABRASFv1>;
using TProvedorABRASFv2 = TProvedorCamada<nfse::TFscNFSeProviderABRASFv2, nfse::TNFSeR_ABRASFv2>;

inline constexpr char kSaoPaulo[] = "TesteISSSaoPaulo";
inline constexpr char kFiorilliApi101[] = "TesteFiorilliAPIPropria101";
inline constexpr char kFiorilli[] = "TesteFiorilli200";
inline constexpr char kOutro[] = "TesteOutro";

// The national row and test rows for ISSSaoPaulo, Fiorilli, SpeedGov, PriMax and EL.
inline void RegistrarLinhasTeste()
{
    using nfse::TLinhaProvedor;
    using R = TLinhaProvedor::TRegraApi;
    using nfse::TnfseProvedor;
    nfse::TFscNFSeXProviderManager::Limpar();
    auto reg = [](TnfseProvedor p, R api, std::optional<nfse::TVersaoNFSe> v, std::string nome, auto criar) {
        nfse::TFscNFSeXProviderManager::Registrar({p, api, v, std::move(nome), criar});
    };
    reg(TnfseProvedor::proPadraoNacional, R::Qualquer, std::nullopt, "TFscNFSeProviderPadraoNacional",
        &nfse::TFscNFSeXProvider::Criar<nfse::TFscNFSeProviderPadraoNacional>);
    reg(TnfseProvedor::proISSSaoPaulo, R::Qualquer, std::nullopt, kSaoPaulo,
        &nfse::TFscNFSeXProvider::Criar<TProvedorTeste<kSaoPaulo>>);
    reg(TnfseProvedor::proFiorilli, R::Sim, nfse::TVersaoNFSe::ve101, kFiorilliApi101,
        &nfse::TFscNFSeXProvider::Criar<TProvedorTeste<kFiorilliApi101>>);
    reg(TnfseProvedor::proFiorilli, R::Qualquer, std::nullopt, kFiorilli,
        &nfse::TFscNFSeXProvider::Criar<TProvedorTeste<kFiorilli>>);
    reg(TnfseProvedor::proBetha, R::Qualquer, std::nullopt, "TesteABRASFv1", &nfse::TFscNFSeXProvider::Criar<TProvedorABRASFv1>);
    reg(TnfseProvedor::proGiss, R::Qualquer, std::nullopt, "TesteABRASFv2", &nfse::TFscNFSeXProvider::Criar<TProvedorABRASFv2>);
    for (TnfseProvedor p : {TnfseProvedor::proSpeedGov, TnfseProvedor::proPriMax, TnfseProvedor::proEL})
        reg(p, R::Qualquer, std::nullopt, kOutro, &nfse::TFscNFSeXProvider::Criar<TProvedorTeste<kOutro>>);
}

// A component whose places are a temporary folder; `tabela`, when given, is written as the
// replacement services table in the data folder.
struct Ambiente {
    qv::paths::ScopedPlacesOverride lugares;
    std::unique_ptr<nfse::TFscNFSeX> nfse;

    explicit Ambiente(const std::string& tabela = {})
    {
        RegistrarLinhasTeste();
        auto dados = lugares.places().data;
        std::filesystem::create_directories(dados);
        if (!tabela.empty()) qv::writeFileAtomically(dados / "FscNFSeXServicos.ini", tabela);
        nfse = std::make_unique<nfse::TFscNFSeX>();
    }
    nfse::TGeralConfNFSe& Geral() { return nfse->Configuracoes().Geral(); }
};

} // namespace teste

#include "uAbasRegistro.h"
#include <typeinfo>
#include "uCensoImplementacoes.h"

namespace {

// Built on the first call, so it is ready even when another unit's static initialiser asks for it.
TFabricaAbasRegistro& fabricaAbas()
{
    static TFabricaAbasRegistro f = FabricaAbasTelas();
    return f;
}

// No invoice tab: never shown, no invoice in any record.
class TAbaNotaFiscalAusente : public IAbaNotaFiscal {
public:
    QWidget* Principal() override { return nullptr; }
    bool Visivel() const override { return false; }
    void Mostrar() override {}
    void Esconder() override {}
    void Zerar() override {}
    void SetVisualizar(bool) override {}
    std::string ModeloNF() const override { return {}; }
    Currency ValorTotal() const override { return Currency(); }
    std::int32_t Numero() const override { return 0; }
    std::string Serie() const override { return {}; }
    std::string Modelo() const override { return {}; }
    std::int32_t Complemento_Ref() const override { return 0; }
    bool NotaReferenciadaVisivel() const override { return false; }
    std::int32_t NotaReferenciada() const override { return 0; }
    bool Emitir() const override { return false; }
    void Calcular(const std::string&, const std::string&, const std::string&, std::int32_t, std::int32_t) override
    {
        // Throws instead of returning quietly, so a caller cannot take the taxes as computed.
        throw std::runtime_error(kEmissaoIndisponivel);
    }
    void PreencherRegistroNotaFiscal(TClassRegistroCompleto&) override {}
};

TFabricaAbaNotaFiscal& fabricaNota()
{
    static TFabricaAbaNotaFiscal f;
    return f;
}

// The operations with a result fail with a message; the e-mail and the log have no way to report
// and do nothing.
class TEmissaoFiscalIndisponivel : public IEmissaoFiscal {
public:
    bool EnviarNotaFiscal(std::int32_t, std::string& Erro) override { return recusar(Erro); }
    bool EnviarNotaFiscalServico(std::int32_t, std::string& Erro) override { return recusar(Erro); }
    void EnviarEmail(std::int32_t, bool) override {}
    bool GerarPDF(std::int32_t, bool, std::string& Erro) override { return recusar(Erro); }
    void AbrirLogNFe(QWidget*, std::int32_t) override {}

private:
    static bool recusar(std::string& Erro)
    {
        Erro = kEmissaoIndisponivel;
        return false;
    }
};

std::shared_ptr<IEmissaoFiscal>& emissao()
{
    static std::shared_ptr<IEmissaoFiscal> e = std::make_shared<TEmissaoFiscalIndisponivel>();
    return e;
}

// Answers Nao for any record without reading anything.
class TSemOrdemEntrega : public IItensOrdemEntrega {
public:
    qv::registro::TLeitura ItemVinculado(std::int32_t) override { return qv::registro::TLeitura::Nao; }
};

std::shared_ptr<IItensOrdemEntrega>& ordemEntrega()
{
    static std::shared_ptr<IItensOrdemEntrega> o = std::make_shared<TSemOrdemEntrega>();
    return o;
}

} // namespace

void DefinirFabricaAbasRegistro(TFabricaAbasRegistro fabrica)
{
    // The default returns only when both members are empty. A factory with just Itens is kept as
    // given, and its empty Parcelas leaves that tab out.
    fabricaAbas() = fabrica.Itens || fabrica.Parcelas ? std::move(fabrica) : FabricaAbasTelas();
}
const TFabricaAbasRegistro& FabricaAbasRegistro() { return fabricaAbas(); }

// An empty factory is stored as it is; CriarAbaNotaFiscal supplies the default.
void DefinirAbaNotaFiscal(TFabricaAbaNotaFiscal fabrica) { fabricaNota() = std::move(fabrica); }

std::unique_ptr<IAbaNotaFiscal> CriarAbaNotaFiscal(TfrmPadrao* dono)
{
    // Both a missing factory and one that returns nullptr end in the absent tab, so the result is
    // never null.
    if (fabricaNota())
        if (auto aba = fabricaNota()(dono)) return aba;
    return std::make_unique<TAbaNotaFiscalAusente>();
}

void DefinirEmissaoFiscal(std::shared_ptr<IEmissaoFiscal> e)
{
    // The previous object is destroyed if nobody else shares it, so a reference from
    // EmissaoFiscal() must not be kept across this call.
    emissao() = e ? std::move(e) : std::make_shared<TEmissaoFiscalIndisponivel>();
}
IEmissaoFiscal& EmissaoFiscal() { return *emissao(); }

void DefinirItensOrdemEntrega(std::shared_ptr<IItensOrdemEntrega> itens)
{
    ordemEntrega() = itens ? std::move(itens) : std::make_shared<TSemOrdemEntrega>();
}
IItensOrdemEntrega& ItensOrdemEntrega() { return *ordemEntrega(); }

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirAbaNotaFiscal", [] { return static_cast<bool>(fabricaNota()); });
// The lambda runs when the check asks, not at registration, so a part installed later still
// counts. typeid looks at the object behind the pointer, which the setter keeps from being null.
[[maybe_unused]] const bool kCenso1 = RegistrarGancho("DefinirEmissaoFiscal", [] { return typeid(*emissao()) != typeid(TEmissaoFiscalIndisponivel); });
[[maybe_unused]] const bool kCenso2 = RegistrarGancho("DefinirItensOrdemEntrega", [] { return typeid(*ordemEntrega()) != typeid(TSemOrdemEntrega); });
} // namespace

// What the header and complement tab needs of the customers and registrations data
// (salespeople, freight types and values, carriers, customer addresses, the company and
// cost-centre pickers). Until that data installs its implementation, the default answers
// nothing: the lists never arrive (the combos keep what they have), look-ups say the data is
// unavailable (nothing typed is cleared) and the pickers say they are not available yet.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "currency.h"

class QObject;
class QWidget;

struct TVendedorComplemento {
    std::int32_t Referencia = 0;
    std::string Nome;
    std::string Status;
    std::int32_t Usuario_Ref = 0;
    double Comissao = 0;
    std::string TipoComissao;
};

struct TOpcaoCadastro {
    std::int32_t Referencia = 0;
    std::string Texto;   // freight type: "Descricao"; carrier: "RazaoSocial"
};

struct TEmpresaComplemento {
    std::int32_t Referencia = 0;
    std::string RazaoSocial;
};

struct TCentroCustoEscolhido {
    std::int32_t Referencia = 0;
    std::string Codigo;
    std::string Descricao;
};

enum class TConsultaCadastro { Encontrado, NaoEncontrado, Indisponivel };

class ICadastrosComplemento {
public:
    virtual ~ICadastrosComplemento() = default;
    using TPronto = std::function<void()>;

    // Asynchronous list reads: `pronto` runs on the user-interface thread with the rows (never
    // after `guarda` is destroyed); a failed read never calls it.
    virtual void Vendedores(QObject* guarda, std::function<void(std::vector<TVendedorComplemento>)> pronto) = 0;
    virtual void FretesTipo(QObject* guarda, std::function<void(std::vector<TOpcaoCadastro>)> pronto) = 0;
    virtual void Transportadoras(QObject* guarda, std::function<void(std::vector<TOpcaoCadastro>)> pronto) = 0;

    // The customer's main address ("tipo" "Principal"): its city and district.
    virtual TConsultaCadastro EnderecoPrincipal(std::int32_t Empresa_Ref, std::string& Cidade, std::string& Bairro) = 0;
    // The freight value of the city and district under the freight type's text (0: none).
    virtual Currency ConsultaFrete(const std::string& Cidade, const std::string& Bairro, const std::string& FreteTipo) = 0;
    // A company by its code, silently.
    virtual TConsultaCadastro ConsultarEmpresa(std::int32_t Referencia, TEmpresaComplemento& Empresa) = 0;
    // The company list for the user to pick one; nothing when none was picked.
    virtual std::optional<TEmpresaComplemento> EscolherEmpresa(QWidget* Pai) = 0;
    // The cost-centre list for the user to pick one; nothing when none was picked.
    virtual std::optional<TCentroCustoEscolhido> EscolherCentroCusto(QWidget* Pai) = 0;
};

ICadastrosComplemento& CadastrosComplemento();
void DefinirCadastrosComplemento(std::shared_ptr<ICadastrosComplemento> cadastros);   // nullptr: the default

// An installment tab that follows the record's emission date.
class IAjusteVencimento {
public:
    virtual ~IAjusteVencimento() = default;
    virtual void AjustarDataVencimento(double DataEmissao) = 0;
};

// ISSGoiania 2.00 takes the city name and state of the provider's and the customer's addresses
// from the optional city list "CidadesISSGoiania.txt" (data folder, else beside the program);
// ISSIntel reads its service and values with the national service code, the NBS code and the
// PIS/COFINS elements, and without the complementary information or the item list.
#pragma once

#include "FscNFSeXLeitorABRASFv1.h"
#include "FscNFSeXLeitorABRASFv2.h"

#include <map>
#include <optional>
#include <utility>

namespace nfse {

class TEndereco;

class TNFSeR_ISSGoiania200 : public TNFSeR_ABRASFv2 {
public:
    using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;
    std::string NomeClasse() const override { return "TNFSeR_ISSGoiania200"; }

    // The city list's name and state for a code as the address carries it (the list holds it
    // without its first character). The name is cleared first; the state is set only when found.
    void ObterMunicipioArquivo(const std::string& codigo, std::string& nome, std::string& uf);

protected:
    void LerEnderecoPrestadorServico(qv::XmlNode no, std::string_view nomeGrupo) override;
    void LerEnderecoTomador(qv::XmlNode no) override;

private:
    void LerEnderecoNacional(qv::XmlNode e, TEndereco& d);
    // Read once per document: code -> (name, state); lines without three ";" fields are skipped.
    std::optional<std::map<std::string, std::pair<std::string, std::string>>> FpCidades;
};

class TNFSeR_ISSIntel : public TNFSeR_ABRASFv1 {
public:
    using TNFSeR_ABRASFv1::TNFSeR_ABRASFv1;
    std::string NomeClasse() const override { return "TNFSeR_ISSIntel"; }

protected:
    void LerServico(qv::XmlNode no) override;
    void LerValores(qv::XmlNode no) override;
};

} // namespace nfse

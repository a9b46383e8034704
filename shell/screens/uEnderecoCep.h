// The postal-code and city rules of an address edited on a screen (the own company's address, its
// accountant's): the address looked up by its CEP, the inputs a found CEP fills locked while
// filled, and the city checked or picked through the municipality picker.
#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <string>

class TDmApiExterna;

struct TEnderecoTela {
    QWidget* Tela = nullptr;   // messages and the picker's owner
    QLineEdit *Cep = nullptr, *Logradouro = nullptr, *Bairro = nullptr, *Cidade = nullptr;
    QComboBox* Uf = nullptr;
    // The record's fields behind the inputs.
    std::string CampoCep, CampoLogradouro, CampoBairro, CampoCidade, CampoUf;
    std::string CampoCodMunicipio;   // the municipality code the look-up gives (empty: not kept)
    std::function<std::string(const char* campo)> Ler;
    std::function<void(const char* campo, const std::string& valor)> Gravar;
};

// An address whose fields are `CampoCep` and `Prefixo` + "Logradouro", "Bairro", "Cidade", "Uf".
TEnderecoTela EnderecoTela(QWidget* tela, QLineEdit* cep, QLineEdit* logradouro, QLineEdit* bairro, QLineEdit* cidade,
                           QComboBox* uf, const std::string& Prefixo, const std::string& CampoCep,
                           std::function<std::string(const char*)> ler,
                           std::function<void(const char*, const std::string&)> gravar,
                           const std::string& CampoCodMunicipio = {});

// A CEP left or loaded. With `Consultar` its address is looked up (when nothing is found the shop
// is told to type the address by hand: the CEP stays and every address input is opened) and, with
// `Preencher`, street, district,
// city, state and municipality code are filled from it. Then, while the CEP input is enabled: with a CEP the address
// inputs are enabled only while empty (the street read-only when filled); without one they are
// all editable and, with `LimparCep`, the record's CEP is emptied.
void TratarCepEndereco(const TEnderecoTela& e, TDmApiExterna& api, const std::string& Cep, bool Consultar,
                       bool Preencher, bool LimparCep);

// A city or state changed by the user's hand is no longer the municipality whose code the record
// holds: the code is emptied, for the pick or the save's check to give the new one's.
void EsquecerCodigoAoMudarCidade(const TEnderecoTela& e);

// The typed city and state through the municipality picker: with `Mostrar` the user picks (a blank
// city starts from `CidadePadrao`), without it the city is checked silently; the municipality
// code (`CampoCodMunicipio`) is the chosen municipality's. Returns an error
// text (the offending input focused), empty when the city and state were taken.
std::string CarregarMunicipioEndereco(const TEnderecoTela& e, bool Mostrar, const std::string& CidadePadrao = {});

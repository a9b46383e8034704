// A customer aggregate made to measure: record classes with the property names the offline
// customer queue reads (a company list with its "Status", addresses with "Empresa_Ref").
#pragma once

#include <memory>
#include <string>

#include "classCadastro.h"

class TClassEmpresaExemplo : public TClassCadastro {
public:
    std::string RazaoSocial;
    std::string Cpf;
    QV_REGISTRO(TClassEmpresaExemplo, TClassCadastro, QV_CAMPO(RazaoSocial), QV_CAMPO(Cpf))
};

class TClassEnderecoExemplo : public TClassCadastro {
public:
    std::int32_t Empresa_Ref = 0;
    std::string Logradouro;
    QV_REGISTRO(TClassEnderecoExemplo, TClassCadastro, QV_CAMPO(Empresa_Ref), QV_CAMPO(Logradouro))
};

class TClassClienteExemplo : public TClassBase {
public:
    std::unique_ptr<TListaObjetos<TClassEmpresaExemplo>> ListaEmpresa = std::make_unique<TListaObjetos<TClassEmpresaExemplo>>();
    std::unique_ptr<TListaObjetos<TClassEnderecoExemplo>> ListaEmpresaEndereco =
        std::make_unique<TListaObjetos<TClassEnderecoExemplo>>();
    QV_REGISTRO(TClassClienteExemplo, TClassBase, QV_CAMPO(ListaEmpresa), QV_CAMPO(ListaEmpresaEndereco))
};

// A customer named `nome` with `enderecos` addresses (and a second company when `duasEmpresas`).
inline std::unique_ptr<TClassClienteExemplo> NovoCliente(const std::string& nome, int enderecos = 2,
                                                         bool duasEmpresas = false)
{
    auto c = std::make_unique<TClassClienteExemplo>();
    c->ListaEmpresa->Add().RazaoSocial = nome;
    if (duasEmpresas) c->ListaEmpresa->Add().RazaoSocial = nome + " 2";
    for (int i = 1; i <= enderecos; ++i) c->ListaEmpresaEndereco->Add().Logradouro = "Rua " + std::to_string(i);
    return c;
}

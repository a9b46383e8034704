// The supplier record an import registers from a document's issuer: the company with its
// document, name, state registration ("Isento" when none) and one main address.
#pragma once

#include <string>

#include "datetime.h"
#include "uDmEmpresa.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uImportacaoXmlRegras.h"

namespace importacao {

// Endereco: the issuer's address of an NF-e or a CT-e (CEP, xLgr, nro, xCpl, xBairro, cMun, xMun,
// UF, fone); the municipality's code (and the state's, its first two digits) comes from cMun. DocumentoMascarado goes into Cpf when Cpf is true, else into Cnpj.
template <class Endereco>
void MontarFornecedor(TClassEmpresaCompleto& Empresa, const std::string& DocumentoMascarado, bool Cpf,
                      const std::string& Nome, const std::string& IE, const Endereco& a, TDateTime Agora)
{
    TClassEmpresa& e = Empresa.ListaEmpresa->Add();
    TClassEmpresaEndereco& end = Empresa.ListaEmpresaEndereco->Add();
    if (Cpf) e.Cpf = DocumentoMascarado;
    else e.Cnpj = DocumentoMascarado;
    e.RazaoSocial = LimparTexto(Nome);
    e.InscEstadual = IE.empty() ? "Isento" : IE;
    e.Tipo = "Fornecedor";
    e.Status = "Ativo";
    e.DataCadastro = Agora;
    end.Tipo = "Principal";
    end.Cep = TFuncoesApoio::FormatarMascaraEdicao(TFuncoesAdicionais::PreZeros(std::to_string(a.CEP), 8), "99999-999;0;_");
    end.Logradouro = LimparTexto(a.xLgr);
    end.Bairro = LimparTexto(a.xBairro);
    end.Cidade = LimparTexto(a.xMun);
    if (a.cMun >= 1000000 && a.cMun <= 9999999) {
        end.Cod_Munic = std::to_string(a.cMun);
        end.Cod_Uf = end.Cod_Munic.substr(0, 2);
    }
    std::string numero;
    for (char c : a.nro)
        if (c >= '0' && c <= '9') numero += c;
    end.Numero = numero;
    end.Complemento = a.xCpl;
    end.Estado = a.UF;
    end.Telefone = TFuncoesApoio::MascaraTelefoneStr(a.fone);
    end.DataCadastro = Agora;
}

} // namespace importacao

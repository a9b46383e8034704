// The supplier record an import registers from a document's issuer: the company with its
// document, name, state registration ("Isento" when none) and one main address.
#pragma once

#include <string>

#include "FscCTeConversao.h"
#include "FscNFeConversao.h"
#include "datetime.h"
#include "uDmEmpresa.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uImportacaoXmlRegras.h"

namespace importacao {

// The issuer's regime code says the Simples Nacional (CRT 1, or 4 for a MEI).
inline bool OptanteSimples(nfe::TCRT Crt) { return Crt == nfe::TCRT::crtSimplesNacional || Crt == nfe::TCRT::crtMEI; }
inline bool OptanteSimples(cte::TCRT Crt)
{
    return Crt == cte::TCRT::crtSimplesNacional || Crt == cte::TCRT::crtSimplesNacionalMEI;
}

// Endereco: the issuer's address of an NF-e or a CT-e (CEP, xLgr, nro, xCpl, xBairro, cMun, xMun,
// UF, fone); the municipality's code (and the state's, its first two digits) comes from cMun. DocumentoMascarado goes into Cpf when Cpf is true, else into Cnpj.
// Simples: OptanteSimples of the issuer's regime code. The address is the company's main one,
// active, as the company screen keeps it.
template <class Endereco>
void MontarFornecedor(TClassEmpresaCompleto& Empresa, const std::string& DocumentoMascarado, bool Cpf,
                      const std::string& Nome, const std::string& IE, bool Simples, const Endereco& a, TDateTime Agora)
{
    TClassEmpresa& e = Empresa.ListaEmpresa->Add();
    TClassEmpresaEndereco& end = Empresa.ListaEmpresaEndereco->Add();
    if (Cpf) e.Cpf = DocumentoMascarado;
    else e.Cnpj = DocumentoMascarado;
    e.RazaoSocial = LimparTexto(Nome);
    e.InscEstadual = IE.empty() ? "Isento" : IE;
    e.Tipo = "Fornecedor";
    e.Status = "Ativo";
    e.Simples = Simples ? "S" : "N";
    e.DataCadastro = Agora;
    end.Tipo = "Principal";
    end.Status = "Ativo";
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
    // A note without the issuer's phone gives none, not the mask's bare "()-".
    end.Telefone = TFuncoesApoio::SoNumero(a.fone).empty() ? std::string() : TFuncoesApoio::MascaraTelefoneStr(a.fone);
    end.DataCadastro = Agora;
}

} // namespace importacao

// The own company: the profile of the customer company that uses the system. Pictures
// (Logotipo, Banner1, Banner2, PerfilCapa, PerfilLogo) and the certificate file
// (repositorio_PFX) travel as Base64 text. VersaoDB is the base class's field (one JSON key).
#pragma once

#include <cstdint>
#include <string>

#include "classCadastro.h"

// Carries the company's whole profile as one flat record: address, tax identity, mail account,
// certificate, online shop, accountant and public profile. The members are plain storage with no
// checks between them, so related ones must be set together by the caller. The registration at the
// end names each member declared here, in the same order, and adds them to what TClassCadastro
// brings.
class TClassMinhaEmpresa : public TClassCadastro {
public:
    std::string Logradouro;
    std::string CnpjCpf;
    std::string InscEstadual;
    std::string InscMunicipal;
    std::string Cnae;
    std::string Bairro;
    std::string Uf;
    std::string Numero;
    std::string Complemento;
    // Text, so leading zeros survive. A postal code taken from the numeric TClassRetornoCnpj::cep
    // must be padded first: 1001000 becomes 01001000.
    std::string Cep;
    std::string NomeFantasia;
    std::string Cidade;
    std::string Telefone;
    std::string RazaoSocial;
    std::string Regime;
    std::string Cod_Uf;
    // Text here, while the accountant's municipality code, Contador_CodMunic, is a 32-bit number;
    // copying between them needs a conversion.
    std::string Cod_Munic;
    std::string Email;
    std::string responsavel;
    std::string csc;
    std::string sequencial_CSC;
    std::string ambiente_NFe;
    std::string ambiente_NFCe;
    std::string danfe_NFCe_A4;
    std::int32_t EmpresaPadrao = 0;
    std::string EmpresaPadraoRazao;
    std::string email_HostSMTP;
    // 0 is no usable port, so it stands for a mail account not yet filled in.
    std::int32_t email_PortSMTP = 0;
    std::string email_HostPOP;
    std::int32_t email_PortPOP = 0;
    std::string email_UserName;
    // A secret, as are senha_PFX and TokenPagSeguro: keep their values out of logs and error
    // texts.
    std::string email_Password;
    bool email_isSSL = false;
    // Independent of the file text in repositorio_PFX: setting or clearing one leaves the other as
    // it was.
    bool certificado_PFX = false;
    std::string arquivo_PFX;
    std::string senha_PFX;
    std::string repositorio_PFX;
    std::string tipo_email;
    std::string WhatsApp;
    std::string Instagram;
    std::string FaceBook;
    // Base64 makes 4 characters of every 3 bytes, so a 90,000-byte picture adds 120,000 characters
    // to the record. TClassMinhaEmpresaImagem names the same picture "logotipo" in lower case, so
    // matching that name to this member must allow for case.
    std::string Logotipo;
    std::string Banner1;
    std::string Banner2;
    std::string ViewPath;
    std::string EmailPagSeguro;
    std::string TokenPagSeguro;
    std::string idCSRT;
    std::string codCSRT;
    bool isCSRT = false;
    std::string TelefoneECommerce;
    std::string EmailECommerce;
    std::string HorarioFuncionamento;
    std::string ObsPadrao;
    std::string Contador_Nome;
    std::string Contador_Cpf;
    std::string Contador_Cnpj;
    std::string Contador_Crc;
    std::string Contador_CEP;
    std::string Contador_Logradouro;
    std::string Contador_Numero;
    std::string Contador_Complemento;
    std::string Contador_Bairro;
    std::string Contador_Cidade;
    std::string Contador_Uf;
    std::string Contador_Telefone;
    std::string Contador_Fax;
    std::string Contador_Email;
    std::int32_t Contador_CodMunic = 0;
    std::string Tag_Manager;
    std::string Rotina_Rateamento_Desconto;
    std::string DescricaoPerfil;
    bool ApresentaPerfilPelmar = false;
    std::string PerfilCapa;
    std::string PerfilLogo;
    std::string RegimeEspecialTributacao;
    // Text rather than a bool: a fresh object holds an empty string, which is distinct from a
    // stated no.
    std::string OptanteSN;
    // 0 is the TDateTime origin, 1899-12-30, and so means no change recorded yet.
    TDateTime UltimaAlteracao = 0;

    // A new member needs its own entry here as well as its declaration, since the macro only
    // receives what is listed. Date-times take QV_CAMPO_DATAHORA instead of QV_CAMPO. The entries
    // use the members' exact spelling, mixed case included, so renaming a member also changes the
    // name registered.
    QV_REGISTRO(TClassMinhaEmpresa, TClassCadastro,
        QV_CAMPO(Logradouro),
        QV_CAMPO(CnpjCpf),
        QV_CAMPO(InscEstadual),
        QV_CAMPO(InscMunicipal),
        QV_CAMPO(Cnae),
        QV_CAMPO(Bairro),
        QV_CAMPO(Uf),
        QV_CAMPO(Numero),
        QV_CAMPO(Complemento),
        QV_CAMPO(Cep),
        QV_CAMPO(NomeFantasia),
        QV_CAMPO(Cidade),
        QV_CAMPO(Telefone),
        QV_CAMPO(RazaoSocial),
        QV_CAMPO(Regime),
        QV_CAMPO(Cod_Uf),
        QV_CAMPO(Cod_Munic),
        QV_CAMPO(Email),
        QV_CAMPO(responsavel),
        QV_CAMPO(csc),
        QV_CAMPO(sequencial_CSC),
        QV_CAMPO(ambiente_NFe),
        QV_CAMPO(ambiente_NFCe),
        QV_CAMPO(danfe_NFCe_A4),
        QV_CAMPO(EmpresaPadrao),
        QV_CAMPO(EmpresaPadraoRazao),
        QV_CAMPO(email_HostSMTP),
        QV_CAMPO(email_PortSMTP),
        QV_CAMPO(email_HostPOP),
        QV_CAMPO(email_PortPOP),
        QV_CAMPO(email_UserName),
        QV_CAMPO(email_Password),
        QV_CAMPO(email_isSSL),
        QV_CAMPO(certificado_PFX),
        QV_CAMPO(arquivo_PFX),
        QV_CAMPO(senha_PFX),
        QV_CAMPO(repositorio_PFX),
        QV_CAMPO(tipo_email),
        QV_CAMPO(WhatsApp),
        QV_CAMPO(Instagram),
        QV_CAMPO(FaceBook),
        QV_CAMPO(Logotipo),
        QV_CAMPO(Banner1),
        QV_CAMPO(Banner2),
        QV_CAMPO(ViewPath),
        QV_CAMPO(EmailPagSeguro),
        QV_CAMPO(TokenPagSeguro),
        QV_CAMPO(idCSRT),
        QV_CAMPO(codCSRT),
        QV_CAMPO(isCSRT),
        QV_CAMPO(TelefoneECommerce),
        QV_CAMPO(EmailECommerce),
        QV_CAMPO(HorarioFuncionamento),
        QV_CAMPO(ObsPadrao),
        QV_CAMPO(Contador_Nome),
        QV_CAMPO(Contador_Cpf),
        QV_CAMPO(Contador_Cnpj),
        QV_CAMPO(Contador_Crc),
        QV_CAMPO(Contador_CEP),
        QV_CAMPO(Contador_Logradouro),
        QV_CAMPO(Contador_Numero),
        QV_CAMPO(Contador_Complemento),
        QV_CAMPO(Contador_Bairro),
        QV_CAMPO(Contador_Cidade),
        QV_CAMPO(Contador_Uf),
        QV_CAMPO(Contador_Telefone),
        QV_CAMPO(Contador_Fax),
        QV_CAMPO(Contador_Email),
        QV_CAMPO(Contador_CodMunic),
        QV_CAMPO(Tag_Manager),
        QV_CAMPO(Rotina_Rateamento_Desconto),
        QV_CAMPO(DescricaoPerfil),
        QV_CAMPO(ApresentaPerfilPelmar),
        QV_CAMPO(PerfilCapa),
        QV_CAMPO(PerfilLogo),
        QV_CAMPO(RegimeEspecialTributacao),
        QV_CAMPO(OptanteSN),
        QV_CAMPO_DATAHORA(UltimaAlteracao))
};

/*
 * Extends the ABRASF 1 reading with instalments and a fuller construction group. LerInfNfse lets
 * the base class fill the record first and then reads the payment condition; absent groups leave
 * the record as it was.
 */
#include "LeitorPublica.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"

namespace nfse {

void TNFSeR_Publica::LerInfNfse(qv::XmlNode no)
{
    TNFSeR_ABRASFv1::LerInfNfse(no);
    if (!no) return;
    // The payment group lies inside "InfNfse", one level below the node received, so that level is
    // entered here.
    if (qv::XmlNode inf = no.child("InfNfse")) LerCondicaoPagamento(inf);
}

void TNFSeR_Publica::LerCondicaoPagamento(qv::XmlNode no)
{
    qv::XmlNode g = no ? no.child("CondicaoPagamento") : qv::XmlNode();
    if (!g) return;
    bool ok = false;
    // One "Parcelas" element is one instalment: three of them add three entries.
    for (qv::XmlNode parcela : g.children("Parcelas")) {
        auto& item = NFSe.CondicaoPagamento.Parcelas.New();
        item.Condicao = FpAOwner->StrToCondicaoPag(ok, Texto(parcela, "Condicao"));
        item.Parcela = Texto(parcela, "Parcela");
        item.Valor = Decimal(parcela, "Valor");
        item.DataVencimento = Data(parcela, "DataVencimento");
    }
}

void TNFSeR_Publica::LerConstrucaoCivil(qv::XmlNode no)
{
    qv::XmlNode c = no ? no.child("ConstrucaoCivil") : qv::XmlNode();
    if (!c) return;
    auto& d = NFSe.ConstrucaoCivil;
    d.Tipo = Inteiro(c, "TipoIdentificacaoObra");
    d.CodigoObra = Texto(c, "CodigoObra");
    d.Art = Texto(c, "Art");
    // The address is optional; the other fields, "Cib" included, come from the group itself.
    if (qv::XmlNode e = c.child("EnderecoCompleto")) {
        d.Endereco.CEP = Texto(e, "Cep");
        d.Endereco.Endereco = Texto(e, "Logradouro");
        d.Endereco.Numero = Texto(e, "Numero");
        d.Endereco.Bairro = Texto(e, "Bairro");
        d.Endereco.CodigoMunicipio = Texto(e, "CodigoMunicipio");
        d.Endereco.Complemento = Texto(e, "Complemento");
        d.Endereco.UF = Texto(e, "Uf");
        d.Endereco.CodigoPais = Inteiro(e, "CodigoPais");
    }
    d.inscImobFisc = Texto(c, "Cib");
}

} // namespace nfse

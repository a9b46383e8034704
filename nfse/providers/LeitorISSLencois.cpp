#include "LeitorISSLencois.h"

#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "xml_reader.h"

namespace nfse {

TtpXML TNFSeR_ISSLencois::IdentificarTipo(const std::string& arquivo)
{
    return arquivo.find(TextoIdentificador()) != std::string::npos ? TtpXML::txmlRPS : TtpXML::txmlNFSe;
}

bool TNFSeR_ISSLencois::LerXmlNfse(qv::XmlNode raiz)
{
    auto& v = NFSe.Servico.Valores;
    if (Texto(raiz, "Situacao") == "0") {
        NFSe.SituacaoNfse = TStatusNFSe::snCancelado;
        NFSe.StatusRps = TStatusRPS::srCancelado;
    } else {
        NFSe.SituacaoNfse = TStatusNFSe::snNormal;
        NFSe.StatusRps = TStatusRPS::srNormal;
    }
    NFSe.Numero = Texto(raiz, "Numero");
    NFSe.DataEmissao = Data(raiz, "EmissaoData", dfe::TFscTipoCampo::tcDat);
    NFSe.Competencia = NFSe.DataEmissao;
    NFSe.CodigoVerificacao = Texto(raiz, "CodigoValidacao");
    NFSe.NfseSubstituida.clear();
    NFSe.RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retNenhum;
    NFSe.RpsSubstituido.Numero.clear();
    NFSe.RpsSubstituido.Serie.clear();
    NFSe.RpsSubstituido.Tipo = TTipoRPS::trRPS;
    LerPrestador(raiz);
    NFSe.Servico.MunicipioIncidencia = qv::xmlvalue::digitsToInt(NFSe.Prestador.Endereco.CodigoMunicipio);
    if (qv::XmlNode p = raiz.child("Prestador")) LerAtividade(p);
    LerPAS(raiz);
    NFSe.Servico.Discriminacao = TextoQuebras(raiz, "Descricao");
    LerTomador(raiz);

    v.BaseCalculo = Decimal(raiz, "BaseDeCalculo");
    v.ValorIss = Decimal(raiz, "ValorISS");
    v.ValorServicos = Decimal(raiz, "ValorTotal");
    v.ValorDeducoes = Decimal(raiz, "ValorDeducao");
    v.Aliquota = Decimal(raiz, "Aliquota");
    v.ValorPis = Decimal(raiz, "ValorPIS");
    v.ValorCofins = Decimal(raiz, "ValorCOFINS");
    // The withheld amounts of the note mark the withheld flags: an amount above zero is withheld.
    auto retido = [&](const char* nome) { return Decimal(raiz, nome) > 0 ? TnfseSimNao::snSim : TnfseSimNao::snNao; };
    v.RetidoIr = retido("RetencaoIRRF");
    v.RetidoInss = retido("RetencaoINSS");
    v.RetidoPis = retido("RetencaoPIS");
    v.RetidoCofins = retido("RetencaoCOFINS");
    v.RetidoCsll = retido("RetencaoCSLL");
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
    v.ValorLiquidoNfse = v.ValorServicos - v.RetencoesFederais - v.OutrasRetencoes - v.ValorIssRetido -
                         v.DescontoIncondicionado - v.DescontoCondicionado;
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;

    LerCancelamento(raiz);
    LerInformacoes(raiz, "Informacoes", "Informacao");
    NFSe.NomeArq = NFSe.Numero + "-nfse.xml";
    LerCampoLink();
    return true;
}

void TNFSeR_ISSLencois::LerPrestador(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("Prestador");
    if (!g) return;
    auto& p = NFSe.Prestador;
    p.IdentificacaoPrestador.CpfCnpj = Texto(g, "Inscricao");
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(g, "InscricaoMunicipal");
    p.RazaoSocial = Texto(g, "RazaoSocial");
    p.NomeFantasia = Texto(g, "NomeFantasia");
    NFSe.OptanteSimplesNacional = Texto(g, "SuperSimples") == "0" ? TnfseSimNao::snNao : TnfseSimNao::snSim;
    qv::XmlNode e = g.child("Endereco");
    if (!e) return;
    p.Endereco.Endereco = Texto(e, "Logradouro");
    p.Endereco.Numero = Texto(e, "Numero");
    p.Endereco.Complemento = Texto(e, "Complemento");
    p.Endereco.Bairro = Texto(e, "Bairro");
    p.Endereco.CodigoMunicipio = Texto(e, "CidadeIBGE");
    NFSe.OrgaoGerador.CodigoMunicipio = p.Endereco.CodigoMunicipio;
    p.Endereco.xMunicipio = Texto(e, "Cidade");
    p.Endereco.UF = Texto(e, "Estado");
    NFSe.OrgaoGerador.Uf = p.Endereco.UF;
    p.Endereco.CodigoPais = 1058;
    p.Endereco.xPais = "BRASIL";
    p.Endereco.CEP = Texto(e, "Cep");
}

void TNFSeR_ISSLencois::LerAtividade(qv::XmlNode prestador)
{
    qv::XmlNode g = prestador.child("Atividade");
    if (!g) return;
    NFSe.Servico.ItemListaServico = Texto(g, "Codigo");
    NFSe.Servico.xItemListaServico = Texto(g, "Descricao");
    NFSe.Servico.CodigoMunicipio = Texto(g, "CidadeExecucao");
}

void TNFSeR_ISSLencois::LerPAS(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("PAS");
    if (!g) return;
    NFSe.IdentificacaoRps.Tipo = TTipoRPS::trRPS;
    NFSe.IdentificacaoRps.Serie.clear();
    NFSe.IdentificacaoRps.Numero = Texto(g, "Numero");
    NFSe.DataEmissaoRps = Data(g, "DataGeracao", dfe::TFscTipoCampo::tcDat);
    NFSe.dhRecebimento = Data(g, "DataProcessamento", dfe::TFscTipoCampo::tcDatHor);
}

void TNFSeR_ISSLencois::LerTomador(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("Tomador");
    if (!g) return;
    auto& t = NFSe.Tomador;
    t.IdentificacaoTomador.CpfCnpj = Texto(g, "Inscricao");
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(g, "InscricaoMunicipal");
    t.RazaoSocial = Texto(g, "Nome");
    t.Contato.Email = Texto(g, "Email");
    t.Contato.Telefone.clear();
    t.Endereco.TipoLogradouro.clear();
    qv::XmlNode e = g.child("Endereco");
    if (!e) return;
    t.Endereco.CodigoMunicipio = Texto(e, "CidadeIBGE");
    t.Endereco.Endereco = Texto(e, "Logradouro");
    t.Endereco.Numero = Texto(e, "Numero");
    t.Endereco.Complemento = Texto(e, "Complemento");
    t.Endereco.Bairro = Texto(e, "Bairro");
    t.Endereco.xMunicipio = Texto(e, "Cidade");
    t.Endereco.UF = Texto(e, "Estado");
    t.Endereco.CEP = Texto(e, "Cep");
    if (Texto(e, "TipoPessoa") != "1")
        t.IdentificacaoTomador.Tipo = TTipoPessoa::tpPF;
    else if (qv::trim(t.Endereco.CodigoMunicipio).empty() || t.Endereco.CodigoMunicipio == NFSe.Prestador.Endereco.CodigoMunicipio)
        t.IdentificacaoTomador.Tipo = TTipoPessoa::tpPJdoMunicipio;
    else
        t.IdentificacaoTomador.Tipo = TTipoPessoa::tpPJforaMunicipio;
}

void TNFSeR_ISSLencois::LerCancelamento(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("Cancelamento");
    if (!g) return;
    NFSe.NfseCancelamento.DataHora = Data(g, "DataCancelamento", dfe::TFscTipoCampo::tcDat);
    NFSe.NfseCancelamento.Sucesso = NFSe.NfseCancelamento.DataHora > 0;
    NFSe.NfseCancelamento.Pedido.CodigoCancelamento = Texto(g, "MotivoCodigo");
}

void TNFSeR_ISSLencois::LerInformacoes(qv::XmlNode raiz, std::string_view grupo, std::string_view elemento)
{
    qv::XmlNode g = raiz.child(grupo);
    if (!g) return;
    std::vector<qv::XmlNode> itens = g.children(elemento);
    if (itens.empty()) return;
    std::string texto;
    for (qv::XmlNode i : itens) texto += "\r\n" + i.trimmedText();
    NFSe.InformacoesComplementares = QuebrasParaCRLF(qv::trim(texto));
}

bool TNFSeR_ISSLencois::LerXmlRps(qv::XmlNode raiz)
{
    auto& s = NFSe.Servico;
    auto& v = s.Valores;
    NFSe.Prestador.IdentificacaoPrestador.InscricaoMunicipal = Texto(raiz, "InscricaoMunicipal");
    LerPASNF(raiz);
    LerTomadorRps(raiz);
    s.CodigoMunicipio = Texto(raiz, "CidadeExecucao");
    s.Descricao = Texto(raiz, "Descricao");
    v.ValorServicos = Decimal(raiz, "ValorTotal");
    v.ValorDeducoes = Decimal(raiz, "ValorDeducao");
    v.Aliquota = Decimal(raiz, "Aliquota");
    v.ValorIr = Decimal(raiz, "RetencaoIRRF");
    v.ValorInss = Decimal(raiz, "RetencaoINSS");
    v.ValorPis = Decimal(raiz, "RetencaoPIS");
    v.ValorCofins = Decimal(raiz, "RetencaoCOFINS");
    v.ValorCsll = Decimal(raiz, "RetencaoCSLL");
    LerRecolhimentoFora(raiz);
    return true;
}

void TNFSeR_ISSLencois::LerPASNF(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("PASNF");
    if (!g) return;
    NFSe.Numero = Texto(g, "Numero");
    NFSe.DataEmissao = Data(g, "Data", dfe::TFscTipoCampo::tcDat);
}

void TNFSeR_ISSLencois::LerTomadorRps(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("Tomador");
    if (!g) return;
    NFSe.Tomador.IdentificacaoTomador.CpfCnpj = Texto(g, "CPF_CNPJ");
    NFSe.Tomador.RazaoSocial = Texto(g, "Nome");
    LerEnderecoTomadorRps(g);
    NFSe.Tomador.Contato.Email = Texto(raiz, "Email");
}

void TNFSeR_ISSLencois::LerEnderecoTomadorRps(qv::XmlNode tomador)
{
    qv::XmlNode g = tomador.child("Endereco");
    if (!g) return;
    auto& e = NFSe.Tomador.Endereco;
    e.Endereco = Texto(g, "Logradouro");
    e.Numero = Texto(g, "Numero");
    e.Complemento = Texto(g, "Complemento");
    e.Bairro = Texto(g, "Bairro");
    e.CodigoMunicipio = Texto(g, "Municipio");
    NomeMunicipio(e.CodigoMunicipio, e.UF, e.xMunicipio);
}

void TNFSeR_ISSLencois::LerRecolhimentoFora(qv::XmlNode raiz)
{
    qv::XmlNode g = raiz.child("RecolhimentoFora");
    if (!g) return;
    NFSe.Servico.ResponsavelRetencao =
        Texto(g, "Obrigacao") == "1" ? TnfseResponsavelRetencao::rtTomador : TnfseResponsavelRetencao::rtPrestador;
    NFSe.Servico.Valores.Aliquota = Decimal(g, "Aliquota");
}

} // namespace nfse

#include "LeitorISSGoiania.h"

#include "FscNFSeConversao.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "atomic_file.h"
#include "encoding.h"
#include "number_format.h"
#include "paths.h"
#include "text.h"
#include "xml_reader.h"

#include <filesystem>
#include <system_error>

namespace nfse {

namespace {

// A city list is a short text; anything larger is not one and is ignored.
constexpr std::uintmax_t kMaximoListaCidades = 4u << 20;

} // namespace

void TNFSeR_ISSGoiania200::ObterMunicipioArquivo(const std::string& codigo, std::string& nome, std::string& uf)
{
    nome.clear();
    if (!FpCidades) {
        FpCidades.emplace();
        const std::filesystem::path arquivo = qv::paths::findDataFile("CidadesISSGoiania.txt");
        std::error_code ec;
        const std::uintmax_t tamanho = std::filesystem::file_size(arquivo, ec);
        if (!ec && tamanho <= kMaximoListaCidades) {
            std::string texto;
            try {
                texto = qv::readWholeFile(arquivo);
            } catch (const std::exception&) {
                // The bundled city list unreadable: no city name, as for a code the list lacks;
                // the note keeps the city's code, which is what it is stored and sent by.
                texto.clear();
            }
            if (texto.rfind("\xEF\xBB\xBF", 0) == 0) texto.erase(0, 3);
            if (!qv::isValidUtf8(texto)) texto = qv::cp1252ToUtf8(texto);
            std::string_view resto = texto;
            while (!resto.empty()) {
                const std::size_t fim = resto.find('\n');
                std::string_view linha = resto.substr(0, fim);
                resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
                const std::size_t p1 = linha.find(';');
                const std::size_t p2 = p1 == std::string_view::npos ? p1 : linha.find(';', p1 + 1);
                if (p2 == std::string_view::npos) continue;
                std::string chave(linha.substr(0, p1));
                if (FpCidades->count(chave)) continue;   // the first line of a code counts
                (*FpCidades)[chave] = {qv::trim(std::string(linha.substr(p1 + 1, p2 - p1 - 1))),
                                       qv::trim(std::string(linha.substr(p2 + 1)))};
            }
        }
    }
    if (codigo.empty()) return;
    auto it = FpCidades->find(codigo.substr(1));
    if (it == FpCidades->end()) return;
    nome = it->second.first;
    uf = it->second.second;
}

void TNFSeR_ISSGoiania200::LerEnderecoNacional(qv::XmlNode e, TEndereco& d)
{
    d.Endereco = Texto(e, "Endereco");
    d.Numero = Texto(e, "Numero");
    d.Complemento = Texto(e, "Complemento");
    d.Bairro = Texto(e, "Bairro");
    d.CodigoMunicipio = Texto(e, "CodigoMunicipio");
    d.UF = Texto(e, "Uf");
}

void TNFSeR_ISSGoiania200::LerEnderecoPrestadorServico(qv::XmlNode no, std::string_view nomeGrupo)
{
    qv::XmlNode e = no ? no.child(nomeGrupo) : qv::XmlNode();
    if (!e) return;
    TEndereco& d = NFSe.Prestador.Endereco;
    LerEnderecoNacional(e, d);
    d.CodigoPais = Inteiro(e, "CodigoPais");
    d.CEP = Texto(e, "Cep");
    std::string uf;
    ObterMunicipioArquivo(d.CodigoMunicipio, d.xMunicipio, uf);
    if (d.UF.empty()) d.UF = uf;
}

void TNFSeR_ISSGoiania200::LerEnderecoTomador(qv::XmlNode no)
{
    if (!no) return;
    TEndereco& d = NFSe.Tomador.Endereco;
    if (qv::XmlNode e = no.child("Endereco")) {
        LerEnderecoNacional(e, d);
        d.CEP = Texto(e, "Cep");
        std::string uf;
        ObterMunicipioArquivo(d.CodigoMunicipio, d.xMunicipio, uf);
        if (d.UF.empty()) d.UF = uf;
    }
    LerEnderecoExteriorTomador(no);
}

void TNFSeR_ISSIntel::LerServico(qv::XmlNode no)
{
    qv::XmlNode s = no ? no.child("Servico") : qv::XmlNode();
    if (!s) return;
    TDadosServico& serv = NFSe.Servico;
    LerValores(s);
    serv.ItemListaServico = NormatizarItemListaServico(Texto(s, "ItemListaServico"));
    serv.xItemListaServico = ObterDescricaoServico(serv.ItemListaServico);
    serv.CodigoServicoNacional = Texto(s, "CodigoServicoNacional");
    serv.CodigoCnae = Texto(s, "CodigoCnae");
    serv.CodigoTributacaoMunicipio = Texto(s, "CodigoTributacaoMunicipio");
    serv.CodigoNBS = Texto(s, "CodigoNbs");
    serv.Discriminacao = QuebrasParaCRLF(Texto(s, "Discriminacao"));
    serv.CodigoMunicipio = Texto(s, "CodigoMunicipio");
    if (serv.CodigoMunicipio.empty()) serv.CodigoMunicipio = Texto(s, "MunicipioPrestacaoServico");
    const std::optional<int> codigo = qv::parseInt32(serv.CodigoMunicipio);
    serv.MunicipioIncidencia = codigo.value_or(0);
    serv.MunicipioPrestacaoServico.clear();
    serv.xMunicipioIncidencia.clear();
    if (serv.MunicipioIncidencia > 0)
        serv.MunicipioPrestacaoServico = serv.xMunicipioIncidencia = NomeUFMunicipio(serv.MunicipioIncidencia);
}

void TNFSeR_ISSIntel::LerValores(qv::XmlNode no)
{
    qv::XmlNode g = no ? no.child("Valores") : qv::XmlNode();
    if (!g) return;
    bool ok = false;
    TValores& v = NFSe.Servico.Valores;
    v.ValorServicos = Decimal(g, "ValorServicos");
    v.ValorDeducoes = Decimal(g, "ValorDeducoes");
    v.ValorPis = Decimal(g, "ValorPis");
    v.ValorCofins = Decimal(g, "ValorCofins");
    v.ValorInss = Decimal(g, "ValorInss");
    v.ValorIr = Decimal(g, "ValorIr");
    v.ValorCsll = Decimal(g, "ValorCsll");
    v.IssRetido = FpAOwner->StrToSituacaoTributaria(ok, Texto(g, "IssRetido"));
    v.ValorIss = Decimal(g, "ValorIss");
    v.OutrasRetencoes = Decimal(g, "OutrasRetencoes");
    v.BaseCalculo = Decimal(g, "BaseCalculo");
    v.Aliquota = NormatizarAliquota(Decimal(g, "Aliquota"));
    v.ValorLiquidoNfse = Decimal(g, "ValorLiquidoNfse");
    v.ValorIssRetido = Decimal(g, "ValorIssRetido");
    v.DescontoCondicionado = Decimal(g, "DescontoCondicionado");
    v.DescontoIncondicionado = Decimal(g, "DescontoIncondicionado");
    v.tribFed.tpRetPisCofins = StrTotpRetPisCofins(ok, Texto(g, "TpRetPisCofins"));
    v.tribFed.CST = StrToCST(ok, Texto(g, "PisCofinsCst"));
    v.tribFed.vBCPisCofins = Decimal(g, "BcPisCofins");
    v.tribFed.pAliqPis = Decimal(g, "AliquotaPis");
    v.tribFed.pAliqCofins = Decimal(g, "AliquotaCofins");

    // In exact amounts, as every other reader computes them.
    v.RetencoesFederais =
        (Moeda(v.ValorPis) + Moeda(v.ValorCofins) + Moeda(v.ValorInss) + Moeda(v.ValorIr) + Moeda(v.ValorCsll))
            .toDouble();
    if (v.ValorIssRetido == 0 && v.IssRetido == TnfseSituacaoTributaria::stRetencao) v.ValorIssRetido = v.ValorIss;
    v.ValorLiquidoNfse = (Moeda(v.ValorServicos) - Moeda(v.RetencoesFederais) - Moeda(v.OutrasRetencoes) -
                          Moeda(v.ValorIssRetido) - Moeda(v.DescontoIncondicionado) - Moeda(v.DescontoCondicionado))
                             .toDouble();
    v.ValorTotalNotaFiscal =
        (Moeda(v.ValorServicos) - Moeda(v.DescontoCondicionado) - Moeda(v.DescontoIncondicionado)).toDouble();
    NFSe.TipoRecolhimento = FpAOwner->SituacaoTributariaDescricao(v.IssRetido);
}

} // namespace nfse

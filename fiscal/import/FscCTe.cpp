#include "FscCTe.h"

#include <FscDFeUtil.h>
#include <FscDFeXmlTexto.h>
#include <atomic_file.h>

namespace cte {

namespace texto {

TipoConhecimento TipoDoTexto(std::string_view t)
{
    if (t.find("</CTeOS>") != std::string_view::npos) return TipoConhecimento::CTeOS;
    if (t.find("</GTVe>") != std::string_view::npos) return TipoConhecimento::GTVe;
    if (t.find("</CTeSimp>") != std::string_view::npos) return TipoConhecimento::CTeSimp;
    return TipoConhecimento::CTe;
}

std::vector<std::string_view> SepararDocumentos(std::string_view t, TipoConhecimento tipo)
{
    // Per kind: the document's closing tag, then the wrapper's closing tags in order of preference.
    static constexpr std::string_view kTags[][3] = {
        {"</CTe>", "</cteProc>", "</procCTe>"},
        {"</CTeOS>", "</cteOSProc>", "</procCTeOS>"},
        {"</GTVe>", "</GTVeProc>", "</procGTVe>"},
        {"</CTeSimp>", "</cteSimpProc>", "</procCTeSimp>"},
    };
    const auto& tags = kTags[int(tipo)];
    dfe::TRegrasSeparacao regras;
    regras.FimDocumento = tags[0];
    regras.FinsEnvelope = std::span<const std::string_view>(tags + 1, 2);
    // Whatever stands before a document's first "<" does not reach the reader.
    regras.Inicio = dfe::TRegrasSeparacao::TInicio::PrimeiroMenor;
    return dfe::SepararDocumentos(t, regras);
}

} // namespace texto

// ------------------------------------------------------------------------ configuration

void TGeralConfCTe::SetModeloDF(TModeloCTe valor)
{
    FModeloDF = valor;
    FModeloDFCodigo = std::stoi(CodificarModeloCTe(valor));
}

// ---------------------------------------------------------------------------- items

Conhecimento::Conhecimento()
    : FCTe(std::make_unique<TCTe>()), FLeitor(std::make_unique<TCTeXmlReader>(FCTe.get()))
{
}

bool Conhecimento::LerXML(std::string_view texto) { return LerPronto(dfe::XmlDocumentoUtf8(texto)); }

bool Conhecimento::LerUtf8(std::string_view peca) { return LerPronto(dfe::ComDeclaracaoUTF8(peca)); }

bool Conhecimento::LerPronto(std::string xml)
{
    XMLOriginal = std::move(xml);
    XMLAssinado = dfe::ContemAssinatura(XMLOriginal) ? XMLOriginal : std::string();
    FLeitor->Arquivo = XMLOriginal;
    return FLeitor->LerXml();
}

// ----------------------------------------------------------------------------- list

Conhecimento& TConhecimentos::Add()
{
    Conhecimento& c = FItens.New();
    const TConfiguracoesCTe& conf = FFscCTe.Configuracoes;
    TCTe& m = c.CTe();
    m.ide.tpCTe = TTipoCTe::tcNormal;
    m.ide.verProc = "FscCTe";
    m.ide.indGlobalizado = TIndicador::tiNao;
    m.infCTeNorm.infCteSub.indAlteraToma = TIndicador::tiNao;
    m.ide.modelo = conf.Geral.ModeloDFCodigo();
    m.infCTe.versao = ConverterVersaoCTe(conf.Geral.VersaoDF);
    m.ide.tpAmb = conf.WebServices.Ambiente;
    m.ide.tpEmis = conf.Geral.FormaEmissao;
    return c;
}

bool TConhecimentos::LoadFromString(std::string_view bruto, bool) { return Carregar(bruto, {}); }

bool TConhecimentos::Carregar(std::string_view bruto, std::string_view arquivo)
{
    FErro.clear();
    std::string t = dfe::NormalizarXml(bruto);
    std::vector<std::string_view> pecas = texto::SepararDocumentos(t, texto::TipoDoTexto(t));
    if (pecas.empty()) {
        static constexpr std::string_view kElementos[] = {"CTe", "CTeOS", "GTVe", "CTeSimp", "cteProc", "cteOSProc"};
        FErro = dfe::MotivoSemDocumento(t, kElementos, "Nenhum CT-e encontrado", arquivo);
    }
    for (std::string_view peca : pecas) {
        Conhecimento& c = Add();
        try {
            c.LerUtf8(peca);
        } catch (...) {
            // A document that could not be read whole does not stay in the list.
            FItens.Delete(FItens.Count() - 1);
            throw;
        }
    }
    return Count() > 0;
}

bool TConhecimentos::LoadFromFile(const std::filesystem::path& arquivo, bool GerarXML)
{
    std::string bytes = dfe::LerArquivoDocumento(arquivo);
    int antes = Count();
    (void)GerarXML;
    bool ok = Carregar(bytes, arquivo.string());
    if (ok)
        for (int i = antes; i < Count(); ++i) Items(i).NomeArq = arquivo.string();
    return ok;
}

} // namespace cte

#include "uOfertaCfopEntradaAba.h"

#include <memory>
#include <stdexcept>

#include "uCamposAba.h"
#include "uDmCfop.h"
#include "uDmRegistroCompleto.h"
#include "uRegistroNotaFiscal.h"

namespace {

bool Igual(const TDocumentoCfopEntrada& a, const TDocumentoCfopEntrada& b)
{
    return a.TipoRegistro == b.TipoRegistro && a.ModeloRegistro == b.ModeloRegistro && a.ModeloNF == b.ModeloNF &&
           a.UFEmitente == b.UFEmitente && a.TipoNotaFiscal == b.TipoNotaFiscal;
}

}  // namespace

TOfertaCfopEntradaAba::TResposta TOfertaCfopEntradaAba::Configurar(const TDocumentoCfopEntrada& Documento)
{
    TDmRegistroCompleto registro;
    TRegistroNotaFiscal aba(registro, false);
    // The import's NF kind; the set-up then lists the kind of the record model.
    aba.Estado.cbxTipoNotaFiscal.Itens = {Documento.TipoNotaFiscal};
    aba.Estado.cbxTipoNotaFiscal.Indice = 0;
    aba.ConfigurarNotaFiscal("D", Documento.ModeloRegistro, Documento.ModeloNF, "");
    aba.Estado.vUFEmpresaEmissor = Documento.UFEmitente;

    // The CFOP registry and its series, read for this document. A read that fails is said (the
    // reads show no message of their own): an offer without them would read as "no entry CFOP
    // registered".
    const std::string filtro = "NaoApresentaMensagemErro=S";
    try {
        aba.DmCfop().Buscar(filtro);
        aba.DmCfopSMN().BuscarSMN(filtro);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("os CFOPs cadastrados não puderam ser lidos (") + e.what() + ")");
    }

    qv::MemTable& nf = aba.TabelaNF();
    aba_nf::GravarTexto(nf, "TipoRegistro", "D");
    aba.PreencherCbxCfop();
    aba.PreencherCbxTipoOperacao();

    TResposta r;
    r.Cfops = aba.Estado.cbxCfopDescricao.Itens;
    r.Tipos = aba.Estado.cbxTipoOperacao.Itens;
    r.Contexto = aba.ContextoCfop();
    return r;
}

TOfertaCfopEntradaAba::TResposta TOfertaCfopEntradaAba::resposta(const TDocumentoCfopEntrada& Documento, bool afresh)
{
    std::lock_guard<std::mutex> trava(mutex_);
    if (afresh || !documento_ || !Igual(*documento_, Documento)) {
        documento_.reset();
        ultima_ = Configurar(Documento);
        documento_ = Documento;
    }
    return ultima_;
}

std::vector<std::string> TOfertaCfopEntradaAba::CfopsEntrada(const TDocumentoCfopEntrada& Documento)
{
    return resposta(Documento, true).Cfops;
}

std::vector<std::string> TOfertaCfopEntradaAba::TiposOperacao(const TDocumentoCfopEntrada& Documento)
{
    return resposta(Documento, false).Tipos;
}

TContextoCfop TOfertaCfopEntradaAba::ContextoItem(const TDocumentoCfopEntrada& Documento)
{
    return resposta(Documento, false).Contexto;
}

void InstalarOfertaCfopEntradaAba() { DefinirOfertaCfopEntrada(std::make_shared<TOfertaCfopEntradaAba>()); }

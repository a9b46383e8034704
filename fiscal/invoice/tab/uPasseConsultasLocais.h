// The mirror answers of one pass over the items (taxation or calculation note), kept while it
// runs so that items asking the same share one answer, and dropped when it ends.
#pragma once

#include "uRegistroNotaFiscal.h"

struct TPasseConsultasLocais {
    TRegistroNotaFiscal& aba;
    explicit TPasseConsultasLocais(TRegistroNotaFiscal& a) : aba(a) { Limpar(true); }
    ~TPasseConsultasLocais() { Limpar(false); }
    void Limpar(bool ativo)
    {
        aba.produtoLocal_ = aba.tributacaoLocal_ = aba.tributacaoItemLocal_ = aba.tributacaoIBSLocal_ =
            aba.tributacaoIBSEstadoLocal_ = nullptr;
        aba.consultasLocais_.clear();
        aba.produtosDoPasse_.reset();
        aba.linhaProdutoDoPasse_.clear();
        aba.ibsEstadoLocalExiste_ = false;
        aba.regrasDoPasse_.reset();
        aba.estadosDoPasse_.reset();
        aba.linhaRegraDoPasse_.clear();
        aba.linhaEstadoDoPasse_.clear();
        aba.ufEstadosDoPasse_.reset();
        aba.ibsDoPasse_.reset();
        aba.cfopsLocaisCompativeis_.reset();
        aba.consultasDoPasse_ = ativo;
    }
};


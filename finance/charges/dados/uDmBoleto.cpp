#include "uDmBoleto.h"

#include <filesystem>
#include <stdexcept>

#include <QPointer>

#include "atomic_file.h"
#include "base64.h"
#include "datetime.h"
#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uJsonRegistro.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFuncoesAdicionais.h"
#include "uRespostaServidor.h"
#include "uRestCliente.h"

namespace fs = std::filesystem;

namespace {

TConfigG Sessao()
{
    TConfigG* c = GetConfig();
    return c ? *c : TConfigG();
}

std::string Cliente() { return std::to_string(Sessao().RefCliente); }

// A write answer that refuses: the server's error object, or "ERRO" anywhere.
bool RespostaComErro(const std::string& texto)
{
    return texto.rfind("{\"error\":", 0) == 0 || qv::toUpperAscii(texto).find("ERRO") != std::string::npos;
}

} // namespace

TDmBoleto::TEscolherArquivoRemessa TDmBoleto::EscolherArquivoRemessa;

TDmBoleto::TDmBoleto(QObject* parent) : TDmBase("Rel", parent) {}

qv::MemTable& TDmBoleto::Tabela() { return *RTabela(1, kTabelaBoleto, true); }
qv::MemTable& TDmBoleto::TabelaMensagem() { return *RTabela(2, kTabelaMensagem, true); }
qv::MemTable& TDmBoleto::TabelaRetorno() { return *RTabela(3, kTabelaRetorno, true); }

bool TDmBoleto::Buscar(const std::string& filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    return Buscar01(1, kTabelaBoleto, "Boleto/" + filtro, std::move(FuncaoSucessoBusca), std::move(FuncaoErroBusca), true, true);
}

bool TDmBoleto::BuscarFiltros(const std::string& tabela) { return Buscar01(0, 0, "Filtro/" + tabela, {}, {}, true, true); }

bool TDmBoleto::BuscarMensagemEmail(const std::string& filtro)
{
    return Buscar01(2, kTabelaMensagem, "MensagemEmail/" + filtro, {}, {}, true, true);
}

bool TDmBoleto::Incluir(TClassBoleto& o) { return Incluir01(1, "Boleto", "Boleto", &o, {}, {}); }
bool TDmBoleto::Alterar(TClassBoleto& o) { return Alterar01(1, "Boleto", "Boleto", &o, {}, {}); }
bool TDmBoleto::Excluir(const std::string& id) { return Excluir01(1, "Boleto", "Boleto/" + id, id, true); }
bool TDmBoleto::IncluirMensagemEmail(TClassMensagemEmail& o) { return Incluir01(2, "MensagemEmail", "MensagemEmail", &o, {}, {}); }
bool TDmBoleto::AlterarMensagemEmail(TClassMensagemEmail& o) { return Alterar01(2, "MensagemEmail", "MensagemEmail", &o, {}, {}); }
bool TDmBoleto::AlterarNossoNumero(TClassBoleto& o) { return Alterar01(1, "Boleto", "BoletoNossoNumero", &o, {}, {}); }
bool TDmBoleto::AlterarNumRemessa(TClassBoleto& o) { return Alterar01(1, "Boleto", "BoletoRemessa", &o, {}, {}); }
bool TDmBoleto::AlterarNumRemessaAsaas(TClassBoleto& o) { return Alterar01(1, "Boleto", "BoletoRemessaAsaas", &o, {}, {}); }

bool TDmBoleto::isSegundaVia(std::int32_t RegistroRef)
{
    FSegundaVia = false;
    try {
        if (!Buscar("registroref=" + std::to_string(RegistroRef) + "&order=referencia")) return false;
    } catch (const std::exception&) {
        return false;
    }
    qv::MemTable& t = Tabela();
    if (!t.active() || t.isEmpty()) return false;
    t.last();
    FSegundaVia = t.field("referencia").asInteger() >= 1 && t.field("numeroRemessa_Cancelamento").asInteger() == 0;
    return FSegundaVia;
}

bool TDmBoleto::CancelarBoleto(std::int32_t RegistroRef)
{
    try {
        if (!Buscar("registroref=" + std::to_string(RegistroRef) + "&order=referencia")) return false;
    } catch (const std::exception&) {
        return false;
    }
    qv::MemTable& t = Tabela();
    if (!t.active() || t.isEmpty()) return false;
    t.last();
    TClassBoleto b;
    b.Referencia = static_cast<std::int32_t>(t.field("referencia").asInteger());
    b.NumeroRemessa_Cobranca = static_cast<std::int32_t>(t.field("numeroRemessa_Cobranca").asInteger());
    b.NumeroRemessa_Cancelamento = -1;
    return AlterarNumRemessa(b);
}

bool TDmBoleto::CancelarBoletoAsaas(std::int32_t RegistroRef)
{
    try {
        if (!Buscar("registroref=" + std::to_string(RegistroRef) + "&order=referencia")) return false;
    } catch (const std::exception&) {
        return false;
    }
    qv::MemTable& t = Tabela();
    if (!t.active() || t.isEmpty()) return false;
    t.last();
    TClassBoleto b;
    b.Referencia = static_cast<std::int32_t>(t.field("referencia").asInteger());
    b.NumeroRemessa_Cobranca = static_cast<std::int32_t>(t.field("numeroRemessa_Cobranca").asInteger());
    b.NumeroRemessa_Cancelamento = -1;
    b.Registro_Ref = static_cast<std::int32_t>(t.field("registro_Ref").asInteger());
    b.Banco_Ref = static_cast<std::int32_t>(t.field("banco_Ref").asInteger());
    return AlterarNumRemessaAsaas(b);
}

bool TDmBoleto::gerar(const std::string& rota, std::int32_t ref, double Juros, TDateTime Vencimento)
{
    return Buscar02(rota + "/" + std::to_string(ref) + "/" + Cliente() + "/" + TFuncoesAdicionais::MySQLInternalDateToStr(Vencimento) +
                        "/" + TFuncoesAdicionais::MySQLInternalFloatToStr(Juros),
                    "Alerta#Erro ao gerar o boleto. <S1>", true, false);
}

bool TDmBoleto::GerarBoletoFSC(std::int32_t ref, bool segundaVia, double Juros, TDateTime Vencimento)
{
    return gerar(segundaVia ? "GerarBoletoFSC2Via" : "GerarBoletoFSC", ref, Juros, Vencimento);
}

bool TDmBoleto::GerarBoletoAsaas(std::int32_t ref, bool, double Juros, TDateTime Vencimento)
{
    return gerar("GerarBoletoAsaas", ref, Juros, Vencimento);
}

bool TDmBoleto::EnviarEmailBoletoFSC(std::int32_t ref, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(0, 0, "EnviarEmailBoletoFSC/" + std::to_string(ref) + "/" + Cliente(), std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, false);
}

bool TDmBoleto::EnviarEmailBoletoAsaas(std::int32_t ref, TProc FuncaoErroBusca, TProc FuncaoSucessoBusca)
{
    return Buscar01(0, 0, "EnviarEmailBoletoAsaas/" + std::to_string(ref) + "/" + Cliente(), std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, false);
}

std::string TDmBoleto::SelecaoRemessa(const std::vector<std::string>& linhas, std::int32_t usuario)
{
    std::string s;
    for (const std::string& l : linhas)
        if (!qv::trim(l).empty()) s += qv::trim(l) + ";";
    return s + "usuario=" + std::to_string(usuario) + ";";
}

bool TDmBoleto::GerarRemessaBoletoFSC(const std::vector<std::string>& titulos)
{
    RemessaCancelada = false;
    try {
        const qv::DateParts hoje = qv::decodeDate(qv::today());
        char nome[16];
        std::snprintf(nome, sizeof nome, "%04d%02d%02d.rem", hoje.year, hoje.month, hoje.day);
        const std::string arquivo = EscolherArquivoRemessa ? EscolherArquivoRemessa(nome, std::string()) : std::string();
        if (qv::trim(arquivo).empty()) {
            RemessaCancelada = true;
            return false;
        }
        TDmRegistroCompleto dm;
        return dm.SalvarArquivo("GerarRemessaBoletoFSC/" + SelecaoRemessa(titulos, Sessao().RefUsuario) + "/" + Cliente(),
                                "Remessa", arquivo, false, false);
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
        return false;
    }
}

TClassAtualizaArquivo* TDmBoleto::RetornaArquivo(const std::string& arquivo, std::int32_t bancoRef, TClassAtualizaArquivo& d)
{
    d.Referencia = bancoRef;
    d.BaseDadosCliente = Sessao().RefCliente;
    std::error_code ec;
    if (fs::is_regular_file(arquivo, ec)) {
        d.NomeArquivo = fs::path(arquivo).filename().string();
        d.Arquivo = qv::base64Encode(qv::readWholeFile(arquivo));
    } else {
        d.NomeArquivo = arquivo;
        d.Arquivo.clear();
    }
    return &d;
}

bool TDmBoleto::carregarRetorno(const char* rota, const std::string& arquivo, std::int32_t bancoRef, TDateTime PagamentoFinal,
                                TDateTime PagamentoInicial, bool carregarLinhas)
{
    try {
        TClassAtualizaArquivo a;
        RetornaArquivo(arquivo, bancoRef, a);
        a.PagamentoInicial = PagamentoInicial;
        a.PagamentoFinal = PagamentoFinal;
        if (!DmPrincipal) return false;
        auto cliente = DmPrincipal->NovoCliente(Servico);
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Post;
        req.Recurso = rota;
        req.ComCorpo = true;
        req.Corpo = qv::registro::ParaJson(a, false);
        req.TipoConteudo = "application/json; charset=utf-8";
        UltimoRecurso = rota;
        QPointer<TDmBoleto> vivo(this);
        const qv::rest::TRestResposta r = cliente->Executar(req);
        if (!vivo) return false;
        const std::string texto = r.Falhou ? std::string() : r.TextoJson();
        if (r.Falhou || texto.rfind("{\"error\":", 0) == 0 || qv::toUpperAscii(texto).rfind("\"ERRO", 0) == 0 ||
            qv::toUpperAscii(texto).rfind("ERRO", 0) == 0) {
            // The server's reason (the line and field of a refused file) follows the message.
            std::string motivo = r.Falhou ? r.DetalheFalha() : texto;
            if (motivo.size() >= 2 && motivo.front() == '"' && motivo.back() == '"') motivo = motivo.substr(1, motivo.size() - 2);
            TExibirMensagem::Exibir(this, motivo.empty() ? "Alerta#Erro ao consultar retorno boletos."
                                                         : "Alerta#Erro ao consultar retorno boletos.\r<S1>",
                                    {motivo});
            return false;
        }
        if (carregarLinhas) {
            qv::MemTable& t = TabelaRetorno();
            qv::resposta::CarregarJsonEmTabela(r.Corpo, t);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TDmBoleto::CarregarRetornoBoletoFSC(const std::string& arquivo, std::int32_t bancoRef, TDateTime PagamentoFinal,
                                         TDateTime PagamentoInicial)
{
    return carregarRetorno("CarregarRetornoBoletoFSC/", arquivo, bancoRef, PagamentoFinal, PagamentoInicial, true);
}

bool TDmBoleto::CarregarRetornoBoletoAsaas(const std::string& arquivo, std::int32_t bancoRef, TDateTime PagamentoFinal,
                                           TDateTime PagamentoInicial)
{
    return carregarRetorno("CarregarRetornoBoletoAsaas/", arquivo, bancoRef, PagamentoFinal, PagamentoInicial, true);
}

bool TDmBoleto::postarRetorno(const char* rota, TClassBoletoRetorno& r)
{
    try {
        const TConfigG s = Sessao();
        r.Referencia = s.RefUsuario;
        r.BaseDadosCliente = s.RefCliente;
        if (!DmPrincipal) return false;
        qv::rest::TRestRequisicao req;
        req.Metodo = qv::rest::TMetodo::Post;
        req.Recurso = rota;
        req.ComCorpo = true;
        req.Corpo = qv::registro::ParaJson(r, false);
        req.TipoConteudo = "application/json; charset=utf-8";
        UltimoRecurso = rota;
        const qv::rest::TRestResposta resposta = DmPrincipal->RClient("Adm")->Executar(req);
        if (resposta.Falhou || resposta.Status >= 500) return false;
        return !RespostaComErro(resposta.TextoJson());
    } catch (const std::exception&) {
        return false;
    }
}

bool TDmBoleto::ExecutarRetornoBoletoFSC(std::int32_t RegistroRef, TDateTime DataPagamento, Currency Juros, Currency Desconto,
                                         Currency ValorRecebido)
{
    TClassBoletoRetorno r;
    r.Registro_Ref = RegistroRef;
    r.DataPagamento = DataPagamento;
    r.Juros = Juros;
    r.Desconto = Desconto;
    r.ValorRecebido = ValorRecebido;
    return postarRetorno("ExecutarRetornoBoletoFSC/", r);
}

bool TDmBoleto::CancelarRetornoBoletoFSC(std::int32_t RegistroRef, const std::string& NossoNumero)
{
    TClassBoletoRetorno r;
    r.Registro_Ref = RegistroRef;
    r.NossoNumero = NossoNumero;
    return postarRetorno("CancelarRetornoBoletoFSC/", r);
}

std::string LerTextoJSON(const nlohmann::json* Objeto, const std::string& Membro)
{
    if (!Objeto || !Objeto->is_object()) return {};
    auto it = Objeto->find(Membro);
    if (it == Objeto->end() || it->is_null()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

bool ConferirCobrancaAnterior(const std::string& Chave, const nlohmann::json* Objeto, std::int64_t Centavos)
{
    const char* const kNaoConfirmada = "Nao foi possivel confirmar a cobranca anterior. Diario preservado para conciliacao.";
    if (Chave.empty() || Centavos < 1 || !Objeto || !Objeto->is_object() || Objeto->contains("erro"))
        throw std::runtime_error(kNaoConfirmada);
    if (LerTextoJSON(Objeto, "referenciaExterna") != Chave) throw std::runtime_error(kNaoConfirmada);
    if (LerTextoJSON(Objeto, "valorCentavos") != std::to_string(Centavos)) throw std::runtime_error(kNaoConfirmada);
    if (LerTextoJSON(Objeto, "id").empty()) throw std::runtime_error(kNaoConfirmada);
    const std::string status = LerTextoJSON(Objeto, "status");
    if (status == "EXPIRADA" || status == "CANCELADA" || status == "ESTORNADA") return true;
    if (status == "PENDENTE" || status == "PAGA") return false;
    throw std::runtime_error("Estado da cobranca anterior desconhecido. Diario preservado para conciliacao.");
}

/*
 * Turns each purchase-order operation into a request path and hands it, with a slot number, to the
 * helpers inherited from TDmBase. Reads name the slot and table they fill, while saving, deleting,
 * executing and recovering all pass slot 1. The e-mail part works differently: it takes its SMTP
 * settings from the company table read in the constructor, builds a message from them and sends it
 * through EnvioEmail(), so its outcome depends on that earlier read.
 */
#include "uDmOrdemCompraCompleto.h"

#include "text.h"
#include "uConfigG.h"
#include "uDmMinhaEmpresa.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"

namespace {

// Gives the company segment of the execute and recover paths. Without a configuration object it
// yields "0", so the path keeps its shape.
std::string Empresa()
{
    TConfigG* c = GetConfig();
    return std::to_string(c ? c->RefCliente : 0);
}

} // namespace

TDmOrdemCompraCompleto::TDmOrdemCompraCompleto(QObject* parent)
    : TDmBase("Adm", parent), DmMinhaEmpresa_(std::make_unique<TDmMinhaEmpresa>())
{
    // An exception leaving the constructor would mean no module at all, so a failed company read
    // would also block searching and saving orders.
    try {
        DmMinhaEmpresa_->Buscar("");
    } catch (const std::exception&) {
        // The read showed its message; the e-mail then finds no SMTP settings and says so.
    }
}

// Defined here because the unique_ptr needs the complete TDmMinhaEmpresa to delete it, and the
// header only forward-declares that class.
TDmOrdemCompraCompleto::~TDmOrdemCompraCompleto() = default;

qv::MemTable& TDmOrdemCompraCompleto::Tabela() { return *RTabela(1, kTabela, true); }
qv::MemTable& TDmOrdemCompraCompleto::TabelaItem() { return *RTabela(2, kTabelaItem, true); }
qv::MemTable& TDmOrdemCompraCompleto::TabelaSugestao() { return *RTabela(3, kTabelaSugestao, true); }

bool TDmOrdemCompraCompleto::Buscar(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    return Buscar01(1, kTabela, "OrdemCompra/excluido=false&" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmOrdemCompraCompleto::BuscarItem(const std::string& Filtro, TProc FuncaoSucessoBusca, TProc FuncaoErroBusca)
{
    // The fixed condition ends in "&", so Filtro starts without one: "codOrdemCompra=7" gives
    // "OrdemCompraItem/excluido=false&codOrdemCompra=7".
    return Buscar01(2, kTabelaItem, "OrdemCompraItem/excluido=false&" + Filtro, std::move(FuncaoSucessoBusca),
                    std::move(FuncaoErroBusca), true, true);
}

bool TDmOrdemCompraCompleto::BuscarFiltros(const std::string& Tabela) { return Buscar01(0, 0, "Filtro/" + Tabela, {}, {}, true, true); }

bool TDmOrdemCompraCompleto::Incluir(TClassOrdemCompraCompleto& o)
{
    return Incluir01(1, "OrdemCompra", "OrdemCompraCompleto", &o, {}, {});
}

bool TDmOrdemCompraCompleto::Alterar(TClassOrdemCompraCompleto& o)
{
    return Alterar01(1, "OrdemCompra", "OrdemCompraCompleto", &o, {}, {});
}

bool TDmOrdemCompraCompleto::Excluir(const std::string& AID)
{
    return Excluir01(1, "OrdemCompra", "OrdemCompraCompleto/" + AID, AID, true);
}

bool TDmOrdemCompraCompleto::ExecutarOrdemCompra(const std::string& AID, bool ResidualOC)
{
    // With AID "15", company 3 and ResidualOC true the path is "ExecutarOrdemCompra/15/3/s". No
    // object goes along (nullptr), so the path carries all the arguments.
    return Alterar01(1, "OrdemCompra", "ExecutarOrdemCompra/" + AID + "/" + Empresa() + (ResidualOC ? "/s" : "/n"), nullptr,
                     {}, {});
}

bool TDmOrdemCompraCompleto::RecuperarOrdemCompra(const std::string& AID)
{
    return Alterar01(1, "OrdemCompra", "RecuperarOrdemCompra/" + AID + "/" + Empresa(), nullptr, {}, {});
}

TMensagemEmail TDmOrdemCompraCompleto::MontarEmailOrdemCompra(const std::string& Arquivo, const std::string& Email,
                                                              const std::string& NomeEmpresa, const std::string& NumeroOC)
{
    TMensagemEmail m;
    qv::MemTable& e = DmMinhaEmpresa_->Tabela();
    // Gives empty text when the table is closed, has no row or lacks the field, so a message can
    // be built even after a failed company read.
    auto texto = [&](const char* campo) {
        return e.active() && !e.isEmpty() && e.fieldIndex(campo) >= 0 ? e.field(campo).asString() : std::string();
    };
    m.Host = texto("email_HostSMTP");
    // Without the field, Porta keeps the value TMensagemEmail starts with.
    if (e.active() && !e.isEmpty() && e.fieldIndex("email_PortSMTP") >= 0) m.Porta = static_cast<int>(e.field("email_PortSMTP").asInteger());
    m.Usuario = texto("email_UserName");
    m.Senha = texto("email_Password");
    m.StartTls = e.active() && !e.isEmpty() && e.fieldIndex("email_isSSL") >= 0 && e.field("email_isSSL").asBoolean();
    m.Remetente = texto("Email");
    m.NomeRemetente = texto("RazaoSocial");
    m.Destinatarios = DestinatariosEmail(Email);
    m.Assunto = "Ordem de Compra - " + NomeEmpresa;
    m.CorpoHtml = "Ordem de Compra em anexo. Número : " + NumeroOC;
    // Derived from the HTML body, so it must follow that assignment; both bodies then say the
    // same.
    m.CorpoTexto = SemTagsHtml(m.CorpoHtml);
    if (!qv::trim(Arquivo).empty()) m.Anexos.push_back(qv::trim(Arquivo));
    return m;
}

bool TDmOrdemCompraCompleto::EnviarEmailOrdemCompra(const std::string& Arquivo, const std::string& Email,
                                                    const std::string& NomeEmpresa, const std::string& NumeroOC)
{
    bool enviado = false;
    std::string erro;
    // A blank address skips the send and leaves erro empty: the user gets the plain alert and
    // nothing is logged.
    if (!qv::trim(Email).empty()) {
        try {
            // Building the message is inside the try too, so a standard exception from either step
            // becomes the logged text and a false result.
            enviado = EnvioEmail().Enviar(MontarEmailOrdemCompra(Arquivo, Email, NomeEmpresa, NumeroOC), erro);
        } catch (const std::exception& ex) {
            erro = ex.what();
        }
    }
    if (enviado) {
        TExibirMensagem::Exibir(this, "Aviso#Email enviado");
        return true;
    }
    if (!erro.empty()) TFuncoesApoio::GravarLogLocal("EnviarEmailOrdemCompra: " + erro);
    TExibirMensagem::Exibir(this, erro.empty() ? "Alerta#Erro no envio do email" : "Alerta#Erro no envio do email\r<S1>", {erro});
    return false;
}

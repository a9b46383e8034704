/*
 * Turns a prefixed text into a prepared message and hands it to the program's presenter. Preparar
 * strips the prefix, fills in the values and chooses caption and buttons; Exibir and
 * ConfirmarPedido pass its result to Apresentar. The current presenter is shared state behind a
 * mutex, and the recording presenter guards its own lists with another.
 */
#include "uExibirMensagem.h"

#include <cxxabi.h>

#include <cstdlib>
#include <iostream>

#include "uTextoComum.h"

namespace {

std::mutex travaApresentador;
std::shared_ptr<IApresentadorMensagem> apresentadorAtual;

const char* tituloPadrao(TTipoMensagem tipo)
{
    switch (tipo) {
    case TTipoMensagem::Alerta: return "Aviso";
    case TTipoMensagem::Erro: return "Erro";
    case TTipoMensagem::Informacao: return "Informação";
    case TTipoMensagem::Confirmacao: return "Confirmação";
    }
    return "";
}

} // namespace

std::string TOrigemMensagem::nomeDeClasse(const char* nomeMangled)
{
    int status = 0;
    char* d = abi::__cxa_demangle(nomeMangled, nullptr, nullptr, &status);
    std::string nome = (status == 0 && d) ? d : nomeMangled;
    // __cxa_demangle allocates with malloc, so the buffer goes back through free, which also
    // accepts the null of a failed call.
    std::free(d);
    // Drop namespaces and template arguments: the class's own name.
    size_t t = nome.find('<');
    // Template arguments go first: in "a::TLista<b::TItem>" the last "::" lies inside them, and
    // cutting there first would leave "TItem>".
    if (t != std::string::npos) nome.erase(t);
    size_t p = nome.rfind("::");
    if (p != std::string::npos) nome.erase(0, p + 2);
    return nome;
}

std::string TExibirMensagem::Substituir(const std::string& Corpo, const TSubs& S)
{
    std::string corpo = Corpo;
    for (size_t i = 1; i <= S.size(); ++i) {
        // The closing ">" is part of the match, so the pass for value 1 does not touch "<S10>". A
        // placeholder numbered above the count of values stays in the text.
        const std::string numero = std::to_string(i) + ">";
        std::string out;
        size_t pos = 0;
        while (pos < corpo.size()) {
            if (corpo[pos] == '<' && pos + 1 < corpo.size() && (corpo[pos + 1] == 'S' || corpo[pos + 1] == 's') &&
                corpo.compare(pos + 2, numero.size(), numero) == 0) {
                out += S[i - 1];
                pos += 2 + numero.size();
            } else {
                out += corpo[pos++];
            }
        }
        corpo = std::move(out);
    }
    return corpo;
}

TTipoMensagem TExibirMensagem::TipoDoTexto(const std::string& Texto)
{
    // The order decides when a text holds several marks: "Erro#" wins over the rest. A text with
    // no mark is an error too.
    if (comum::contem(Texto, "Erro#")) return TTipoMensagem::Erro;
    if (comum::contem(Texto, "Confirma#")) return TTipoMensagem::Confirmacao;
    if (comum::contem(Texto, "Alerta#")) return TTipoMensagem::Alerta;
    if (comum::contem(Texto, "Aviso#")) return TTipoMensagem::Informacao;
    return TTipoMensagem::Erro;
}

TMensagemPreparada TExibirMensagem::Preparar(const TOrigemMensagem& Obj, const std::string& Texto, const TSubs& S)
{
    size_t cerquilha = Texto.find('#');
    // Only the first "#" ends the prefix, and the values go in afterwards: "Erro#Item #<S1>" with
    // "7" gives "Item #7".
    std::string corpo = cerquilha == std::string::npos ? Texto : comum::trim(Texto.substr(cerquilha + 1));
    corpo = Substituir(corpo, S);

    TMensagemPreparada m;
    m.Tipo = TipoDoTexto(Texto);
    m.Titulo = tituloPadrao(m.Tipo);
    // Tested before the confirmation case, so a text with both "Controle#" and "Confirma#" keeps
    // the Ok button.
    if (comum::contem(Texto, "Controle#") || cerquilha == std::string::npos) {
        m.Interna = true;
        m.Texto = "Msg Interna (" + Obj.Nome() + ") : " + corpo;
    } else if (m.Tipo == TTipoMensagem::Confirmacao) {
        m.Texto = corpo;
        m.Botoes = TBotoesMensagem::SimNao;
        m.BotaoPadrao = mrNao;
    } else {
        m.Texto = corpo;
    }
    return m;
}

int TExibirMensagem::Exibir(const TOrigemMensagem& Obj, const std::string& Texto, const TSubs& S)
{
    return Apresentar(Preparar(Obj, Texto, S));
}

TMensagemPreparada TExibirMensagem::PrepararConfirmacaoDoPedido(const TOrigemMensagem& Obj, const std::string& Texto,
                                                               const TSubs& S)
{
    TMensagemPreparada m = Preparar(Obj, Texto, S);
    // Looks at the buttons, not the kind, because an internal message of the confirmation kind has
    // no "Sim" to focus.
    if (m.Botoes == TBotoesMensagem::SimNao) m.BotaoPadrao = mrSim;
    return m;
}

int TExibirMensagem::ConfirmarPedido(const TOrigemMensagem& Obj, const std::string& Texto, const TSubs& S)
{
    return Apresentar(PrepararConfirmacaoDoPedido(Obj, Texto, S));
}

int TExibirMensagem::Apresentar(const TMensagemPreparada& m)
{
    // The local pointer keeps the presenter alive while it shows the message, even if it is
    // replaced meanwhile. The lock is already released, so a presenter may itself set another one.
    auto apresentador = Apresentador();
    if (!apresentador) {
        std::cerr << m.Titulo << ": " << m.Texto << std::endl;
        return mrNenhum;
    }
    return apresentador->Apresentar(m);
}

std::shared_ptr<IApresentadorMensagem> TExibirMensagem::DefinirApresentador(std::shared_ptr<IApresentadorMensagem> a)
{
    std::lock_guard<std::mutex> g(travaApresentador);
    std::swap(apresentadorAtual, a);
    return a;
}

std::shared_ptr<IApresentadorMensagem> TExibirMensagem::Apresentador()
{
    std::lock_guard<std::mutex> g(travaApresentador);
    return apresentadorAtual;
}

int TApresentadorGravador::Apresentar(const TMensagemPreparada& mensagem)
{
    std::lock_guard<std::mutex> g(trava_);
    mensagens_.push_back(mensagem);
    // A queued answer is returned as it is, whatever buttons the message has.
    if (respostas_.empty()) return mensagem.BotaoPadrao;
    int r = respostas_.front();
    respostas_.pop_front();
    return r;
}

void TApresentadorGravador::Responder(int resposta)
{
    std::lock_guard<std::mutex> g(trava_);
    respostas_.push_back(resposta);
}

std::vector<TMensagemPreparada> TApresentadorGravador::Mensagens() const
{
    std::lock_guard<std::mutex> g(trava_);
    return mensagens_;
}

void TApresentadorGravador::Limpar()
{
    std::lock_guard<std::mutex> g(trava_);
    mensagens_.clear();
    // Unused answers go too, so that they do not answer a later message.
    respostas_.clear();
}

// TExibirMensagem: the one routine through which every message and yes/no question reaches
// the user. The text carries its kind as a prefix ("Erro#", "Confirma#", "Alerta#",
// "Aviso#"), placeholders "<S1>", "<S2>"... take the values of TSubs, and texts without a kind
// (or with "Controle#") are shown as internal messages naming the caller's module.
//
// Deciding what to show is a pure function (Preparar); showing it is the job of a presenter
// set once for the program (the screens set a dialog presenter; tests use the recording one).
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

// Substitution values: element i replaces the placeholder numbered i + 1.
using TSubs = std::vector<std::string>;

// Dialog kinds, in the dialog service's order.
enum class TTipoMensagem { Alerta, Erro, Informacao, Confirmacao };

enum class TBotoesMensagem { Ok, SimNao };

// Modal results the callers compare with.
constexpr int mrNenhum = 0;
constexpr int mrOk = 1;
constexpr int mrSim = 6;
constexpr int mrNao = 7;

// What the routine shows.
struct TMensagemPreparada {
    TTipoMensagem Tipo = TTipoMensagem::Erro;
    std::string Titulo;       // the dialog service's default caption for the kind
    std::string Texto;        // the text shown; "\r" marks line breaks
    TBotoesMensagem Botoes = TBotoesMensagem::Ok;
    int BotaoPadrao = mrOk;   // the focused button: mrOk; mrNao for a confirmation, mrSim for one of ConfirmarPedido
    bool Interna = false;     // shown as "Msg Interna (<module>) : <text>"
};

// The caller of a message: names its module in internal messages. Made from nullptr (no
// caller), from an explicit module name (TOrigemMensagem::Unidade("uDmBase")), or from any
// object pointer, whose dynamic class name is used.
class TOrigemMensagem {
public:
    TOrigemMensagem(std::nullptr_t = nullptr) {}
    template <class T>
    TOrigemMensagem(const T* obj)
    {
        if (obj) nome_ = nomeDeClasse(typeidDe(obj).name());
    }
    static TOrigemMensagem Unidade(std::string nome)
    {
        TOrigemMensagem o;
        o.nome_ = std::move(nome);
        return o;
    }
    const std::string& Nome() const { return nome_; }

private:
    template <class T>
    static const std::type_info& typeidDe(const T* obj)
    {
        if constexpr (std::is_polymorphic_v<T>) return typeid(*obj);
        else return typeid(T);
    }
    static std::string nomeDeClasse(const char* nomeMangled);
    std::string nome_;
};

// Shows a prepared message and returns the modal result (mrNenhum when it reports none).
class IApresentadorMensagem {
public:
    virtual ~IApresentadorMensagem() = default;
    virtual int Apresentar(const TMensagemPreparada& mensagem) = 0;
};

// Records every message and answers from a queue of answers; with the queue empty it
// answers with the default button (mrOk, or mrNao for a confirmation). For tests.
class TApresentadorGravador : public IApresentadorMensagem {
public:
    int Apresentar(const TMensagemPreparada& mensagem) override;
    void Responder(int resposta);                  // queues the next answer
    std::vector<TMensagemPreparada> Mensagens() const;
    void Limpar();

private:
    mutable std::mutex trava_;
    std::vector<TMensagemPreparada> mensagens_;
    std::deque<int> respostas_;
};

class TExibirMensagem {
public:
    // Shows the message through the program's presenter and returns its modal result; with
    // no presenter set, writes the text to the standard error and returns mrNenhum.
    static int Exibir(const TOrigemMensagem& Obj, const std::string& Texto, const TSubs& S = {});
    // A question that only confirms the command the user has just pressed, where that command
    // destroys nothing (deleting, cancelling, voiding and undoing keep Exibir and its "Não"):
    // as Exibir, with "Sim" as the default button. Any other message is shown as Exibir shows it.
    static int ConfirmarPedido(const TOrigemMensagem& Obj, const std::string& Texto, const TSubs& S = {});
    // What Exibir shows for these arguments.
    static TMensagemPreparada Preparar(const TOrigemMensagem& Obj, const std::string& Texto, const TSubs& S = {});
    // What ConfirmarPedido shows.
    static TMensagemPreparada PrepararConfirmacaoDoPedido(const TOrigemMensagem& Obj, const std::string& Texto,
                                                         const TSubs& S = {});
    // Replaces "<S1>", "<S2>"... (the "S" in either case) by the values, in order.
    static std::string Substituir(const std::string& Corpo, const TSubs& S);
    static TTipoMensagem TipoDoTexto(const std::string& Texto);

    // Sets the program's presenter; returns the previous one.
    static std::shared_ptr<IApresentadorMensagem> DefinirApresentador(std::shared_ptr<IApresentadorMensagem> apresentador);
    static std::shared_ptr<IApresentadorMensagem> Apresentador();

private:
    static int Apresentar(const TMensagemPreparada& m);
};

// Uses a presenter for the lifetime of the object, then puts the previous one back.
class TApresentadorNoEscopo {
public:
    explicit TApresentadorNoEscopo(std::shared_ptr<IApresentadorMensagem> apresentador)
        : anterior_(TExibirMensagem::DefinirApresentador(std::move(apresentador))) {}
    ~TApresentadorNoEscopo() { TExibirMensagem::DefinirApresentador(anterior_); }
    TApresentadorNoEscopo(const TApresentadorNoEscopo&) = delete;
    TApresentadorNoEscopo& operator=(const TApresentadorNoEscopo&) = delete;

private:
    std::shared_ptr<IApresentadorMensagem> anterior_;
};

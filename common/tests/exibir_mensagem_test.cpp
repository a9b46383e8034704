/*
 * Checks how a raw message text becomes what the user is shown (kind, final text, buttons and
 * default button) and which answer then comes back to the caller. The first tests call Preparar
 * directly, which needs no presenter. The later ones install a recording presenter for the length
 * of the test, then read both the answers and the prepared messages it kept. The last installs a
 * null presenter, where no one can answer.
 */
#include <gtest/gtest.h>

#include "uExibirMensagem.h"

namespace {

// The virtual destructor makes the class polymorphic, so the real type of an object can be found
// through a base pointer. Without it a TDmDerivado seen as a TDmExemplo could not be named in an
// internal message.
class TDmExemplo {
public:
    virtual ~TDmExemplo() = default;
};
class TDmDerivado : public TDmExemplo {};

struct CasoMensagem {
    const char* texto;
    TSubs subs;
    TTipoMensagem tipo;
    const char* mostrado;
    TBotoesMensagem botoes;
    int padrao;
};

} // namespace

TEST(ExibirMensagem, PreparaTipoTextoEBotoes)
{
    using T = TTipoMensagem;
    using B = TBotoesMensagem;
    // Values go in one step at a time over the text made so far. With {"<S2>", "dois"} the first
    // step gives "<S2>" and the second turns that into "dois"; with one value there is no second
    // step. A marker without a value stays in the text, and a value without a marker is ignored.
    // Markers match whole, so "<S1>|<S10>" gives "1|dez".
    const CasoMensagem casos[] = {
        {"Confirma#Deseja realmente excluir o <S1>?", {"cliente"}, T::Confirmacao,
         "Deseja realmente excluir o cliente?", B::SimNao, mrNao},
        {"Alerta#Opa!! Não consigo acessar a internet. <S1>.", {"Tente de novo"}, T::Alerta,
         "Opa!! Não consigo acessar a internet. Tente de novo.", B::Ok, mrOk},
        {"Aviso#  Gravado!  ", {}, T::Informacao, "Gravado!", B::Ok, mrOk},
        {"Atencao#Cuidado", {}, T::Erro, "Cuidado", B::Ok, mrOk},
        {"Alerta#x Erro#y", {}, T::Erro, "x Erro#y", B::Ok, mrOk},           // error wins in any order
        {"Erro#x Alerta#y", {}, T::Erro, "x Alerta#y", B::Ok, mrOk},
        {"Alerta#<S1>", {"Erro#falso"}, T::Alerta, "Erro#falso", B::Ok, mrOk}, // kind from the untouched text
        {"Erro#<S1> e <s2> e <S3>", {"a", "b"}, T::Erro, "a e b e <S3>", B::Ok, mrOk},
        {"Erro#<S1>", {"a", "b", "c"}, T::Erro, "a", B::Ok, mrOk},
        {"Erro#<S1>|<S10>", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "dez"}, T::Erro, "1|dez", B::Ok, mrOk},
        {"Erro#<S1>", {"<S2>"}, T::Erro, "<S2>", B::Ok, mrOk},                   // one value only
        {"Erro#<S1>", {"<S2>", "dois"}, T::Erro, "dois", B::Ok, mrOk},           // replaced by the later step
        {"Erro#linha1\rlinha2", {}, T::Erro, "linha1\rlinha2", B::Ok, mrOk},
        {"Erro#", {}, T::Erro, "", B::Ok, mrOk},
        {"Erro#<S", {"x"}, T::Erro, "<S", B::Ok, mrOk},
    };
    for (const auto& c : casos) {
        TMensagemPreparada m = TExibirMensagem::Preparar(nullptr, c.texto, c.subs);
        EXPECT_EQ(m.Tipo, c.tipo) << c.texto;
        // The prefix ends at the first "#" alone: "Alerta#x Erro#y" shows "x Erro#y", although its
        // kind came from the later word.
        EXPECT_EQ(m.Texto, c.mostrado) << c.texto;
        EXPECT_EQ(m.Botoes, c.botoes) << c.texto;
        EXPECT_EQ(m.BotaoPadrao, c.padrao) << c.texto;
        EXPECT_FALSE(m.Interna) << c.texto;
    }
}

TEST(ExibirMensagem, MensagensInternasNomeiamOModulo)
{
    TDmDerivado dm;
    const TDmExemplo* base = &dm;
    // A text without "#" is internal, and with no kind word in it the kind falls to Erro.
    TMensagemPreparada m = TExibirMensagem::Preparar(base, "  Tabela <S1> sem campos", {"7"});
    EXPECT_TRUE(m.Interna);
    EXPECT_EQ(m.Texto, "Msg Interna (TDmDerivado) :   Tabela 7 sem campos"); // no "#": body untrimmed
    EXPECT_EQ(m.Tipo, TTipoMensagem::Erro);
    EXPECT_EQ(m.Botoes, TBotoesMensagem::Ok);

    // "Controle#" marks the message as internal and is the one prefix cut. "Aviso" still sets the
    // kind but stays in the shown text.
    m = TExibirMensagem::Preparar(TOrigemMensagem::Unidade("uDmBase"), "Controle#Aviso#Feito");
    EXPECT_EQ(m.Texto, "Msg Interna (uDmBase) : Aviso#Feito");
    EXPECT_EQ(m.Tipo, TTipoMensagem::Informacao);

    m = TExibirMensagem::Preparar(TOrigemMensagem::Unidade("uX"), "Controle#Confirma#Apagar?");
    EXPECT_EQ(m.Botoes, TBotoesMensagem::Ok); // internal: OK only

    m = TExibirMensagem::Preparar(nullptr, "sem origem");
    EXPECT_EQ(m.Texto, "Msg Interna () : sem origem");
}

TEST(ExibirMensagem, ExibirDevolveARespostaDoApresentador)
{
    // Until Responder is called, the recorder answers with the default button of each message.
    auto gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo(gravador);

    EXPECT_EQ(TExibirMensagem::Exibir(nullptr, "Confirma#Excluir <S1>?", {"cliente"}), mrNao); // default No
    gravador->Responder(mrSim);
    EXPECT_EQ(TExibirMensagem::Exibir(nullptr, "Confirma#Excluir <S1>?", {"cliente"}), mrSim);
    gravador->Responder(mrNao);
    EXPECT_EQ(TExibirMensagem::Exibir(nullptr, "Confirma#Excluir?"), mrNao);
    // The recorder is still set to mrNao here, yet the result is mrOk: a set answer does not count
    // on a message that offers only OK.
    EXPECT_EQ(TExibirMensagem::Exibir(nullptr, "Alerta#Opa"), mrOk);

    auto ms = gravador->Mensagens();
    ASSERT_EQ(ms.size(), 4u);
    EXPECT_EQ(ms[1].Texto, "Excluir cliente?");
    EXPECT_EQ(ms[3].Tipo, TTipoMensagem::Alerta);
}

TEST(ExibirMensagem, ConfirmacaoDoComandoPedidoTemSimComoPadrao)
{
    auto gravador = std::make_shared<TApresentadorGravador>();
    TApresentadorNoEscopo escopo(gravador);
    // Enter on the box answers its default: "Sim" for the command just pressed, "Não" otherwise.
    EXPECT_EQ(TExibirMensagem::ConfirmarPedido(nullptr, "Confirma#Deseja realmente gravar <S1>?", {"este registro"}), mrSim);
    // The same question through Exibir defaults to No, so the default depends on the call and not
    // on the text.
    EXPECT_EQ(TExibirMensagem::Exibir(nullptr, "Confirma#Deseja realmente gravar este registro?"), mrNao);
    gravador->Responder(mrNao);
    EXPECT_EQ(TExibirMensagem::ConfirmarPedido(nullptr, "Confirma#Deseja realmente fechar o caixa?"), mrNao);
    // A message with nothing to answer keeps its "OK".
    EXPECT_EQ(TExibirMensagem::ConfirmarPedido(nullptr, "Alerta#Gravado"), mrOk);
    const auto ms = gravador->Mensagens();
    ASSERT_EQ(ms.size(), 4u);
    EXPECT_EQ(ms[0].Texto, "Deseja realmente gravar este registro?");
    EXPECT_EQ(ms[0].Botoes, TBotoesMensagem::SimNao);
    EXPECT_EQ(ms[0].BotaoPadrao, mrSim);
    EXPECT_EQ(ms[1].BotaoPadrao, mrNao);
    EXPECT_EQ(ms[3].Botoes, TBotoesMensagem::Ok);
    EXPECT_EQ(ms[3].BotaoPadrao, mrOk);
}

TEST(ExibirMensagem, SemApresentadorDevolveZero)
{
    // Not even the default button is returned without a presenter, so a caller that waits for
    // mrSim does not go ahead.
    TApresentadorNoEscopo escopo(nullptr);
    EXPECT_EQ(TExibirMensagem::Exibir(nullptr, "Confirma#Excluir?"), mrNenhum);
}

// Shared pieces of the base data module's reads, writes and locks (internal to the library).
#pragma once

#include <string>

#include "uConfigG.h"
#include "uExibirMensagem.h"
#include "uRestCliente.h"

namespace qv::dmbase {

// The session configuration, or an empty one while there is none.
const TConfigG& Sessao();

// The messages the operations show.
inline const char* const kMsgInternet = "Alerta#Opa!! Não consigo acessar a internet. <S1>.";
// A request that failed says which side failed: the server did not answer (the network or the
// server is down), or it answered with an error (what it said, then what to do).
inline const char* const kMsgServidorSemResposta =
    "Alerta#Opa!! O servidor não respondeu. Verifique a internet deste computador e se o servidor está no ar, e "
    "tente de novo. <S1>.";
inline const char* const kMsgServidorComErro =
    "Alerta#O servidor respondeu com um erro: <S1>. Tente de novo; se o erro continuar, fale com o suporte. <S2>.";
inline const char* const kMsgNaoAtualizados =
    "Alerta#Registros não atualizados!! Click em \"Buscar\" (Desktop) para visualizar o registro. <S1>.";
inline const char* const kMsgRespostaPerdida =
    "Alerta#Resposta do servidor Perdida!! Click em \"Buscar\" (Desktop) para visualizar o registro. <S1>.";
inline const char* const kMsgTenteNovamente = "Alerta#Registros não atualizados!! Tente Novamente. <S1>.";
inline const char* const kMsgSendoAlterado =
    "Alerta#Registro sendo alterado por outro usuário. Acesso não permitido. <S1>.";
inline const char* const kMsgNaoPodeAtualizar = "Alerta#Registro não pode ser atualizado. <S1>";
inline const char* const kMsgEstoque = "Recalculo de estoque em andamento. Aguarde a finalizacao e tente gravar novamente.";
inline const char* const kMsgProcessoTempo =
    "Alerta#O servidor não concluiu o processo no tempo limite. <S1>.";

bool Contem(const std::string& texto, const char* parte);
bool TempoEsgotado(const qv::rest::TRestResposta& r);   // "(12002)" in the failure text
bool Transitoria(const qv::rest::TRestResposta& r);     // "(12129)" or "(12152)"
std::string Maiusculas(std::string s);
std::string Aparar(const std::string& s);
std::string SemAspas(std::string s);
// What the server said in a failed answer, in a few words: the "error" text of its JSON, its
// text, or what kind of answer came (a page that is not the system's, an empty one).
std::string MotivoDoServidor(const qv::rest::TRestResposta& r);
// Shows the failure of a request whose step is `passo`: kMsgServidorComErro when an answer came,
// kMsgServidorSemResposta when none did.
void AvisarFalha(const TOrigemMensagem& origem, const qv::rest::TRestResposta& r, const std::string& passo);
// Waits `ms` in a nested event loop (the user interface keeps running).
void Pausa(int ms);

} // namespace qv::dmbase

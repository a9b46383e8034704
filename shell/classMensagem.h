// A message, task or alert between users of one company ("Mensagem").
#pragma once

#include <cstdint>
#include <string>

#include "classBase.h"

class TClassMensagem : public TClassBase {
public:
    std::string Tipo;              // "Mensagem", "Tarefa" or "Alerta"
    TDateTime DataCriacao = 0;     // server time
    TDateTime DataProgramacao = 0; // a task's due day; a message's creation moment
    std::int32_t UsuarioCriador_ref = 0;
    std::int32_t Usuario_ref = 0;
    std::string Tarefa;            // the text
    std::string Repeticao;         // tasks: "Sem Repetição", "Mensalmente", ...; messages: empty
    std::string Status;            // "Ativo" ("Ativa"), "Inativo", "Excluido"

    QV_REGISTRO(TClassMensagem, TClassBase,
        QV_CAMPO(Tipo),
        QV_CAMPO_DATAHORA(DataCriacao),
        QV_CAMPO_DATAHORA(DataProgramacao),
        QV_CAMPO(UsuarioCriador_ref),
        QV_CAMPO(Usuario_ref),
        QV_CAMPO(Tarefa),
        QV_CAMPO(Repeticao),
        QV_CAMPO(Status))
};

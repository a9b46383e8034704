// Freight on the "Adm" service: freight types (62), their delivery districts (63) and the
// freight value look-ups (64).
#pragma once

#include <string>

#include "classFrete.h"
#include "uDmCadastro.h"

class TDmFreteTipo : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 62;
    explicit TDmFreteTipo(QObject* parent = nullptr) : TDmCadastro("FreteTipo", kTabela, parent) {}
    // GET "CadastrarBairrosAusentes/<company>": the customers' districts without a freight entry
    // are added to the freight tables; true on success.
    bool CadastrarBairrosAusentes();
};

// Districts: read synchronously ("fretetiporef=<freight type>").
class TDmFreteBairro : public TDmCadastro {
    Q_OBJECT
public:
    static constexpr int kTabela = 63;
    explicit TDmFreteBairro(QObject* parent = nullptr) : TDmCadastro("FreteBairro", kTabela, parent) {}
};

// "cidade=<c>&bairro=<b>&fretetipo=<t>": only the non-blank parts, in that order, each value
// encoded.
std::string FiltroLocalFrete(const std::string& Cidade, const std::string& Bairro, const std::string& FreteTipo = {});

class TDmFreteValor : public TDmBase {
    Q_OBJECT
public:
    static constexpr int kTabela = 64;
    explicit TDmFreteValor(QObject* parent = nullptr) : TDmBase("Adm", parent) {}

    // GET "ConsultaFrete/<filter>" with the standard keys.
    bool Buscar(const std::string& Filtro);
    // GET "CheckListBairros/<company>": the customers' districts that have no freight entry.
    bool CheckListBairros();
    // The freight for a city, district and freight type (the other arguments take no part). A
    // failure, an unusable answer or a negative value shows "Alerta#Esta região não é passível
    // de entrega" and gives 0; 0 itself is returned without a message.
    double ConsultaFrete(const std::string& Cidade, const std::string& Bairro, const std::string& Documento,
                         const std::string& FreteTipo, const std::string& Produtos, const std::string& CepDestino);
    // Whether the address lies in a delivery area (the server's refusal is shown).
    bool ConsultaFreteValido(const std::string& Cidade, const std::string& Bairro);
    qv::MemTable& Tabela() { return *RTabela(1, kTabela, true); }
};

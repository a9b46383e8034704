/*
 * Builds a small JSON question about a record, runs it through a TRoravIderoRequest and blocks
 * until the answer is in. AvaliarAvisoEstornoRoravIdero then splits the answer into a warning text
 * or an error text: an error is only logged, an empty warning ends quietly, and a warning is
 * shown. The adapter class near the end turns both reversal events into calls of that one
 * function, and takes effect once InstalarAvisoEstornoRoravIdero has registered it.
 */
#include "uAvisoEstornoRoravIdero.h"

#include <memory>
#include <stdexcept>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <nlohmann/json.hpp>

#include "uConfigG.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoioSistema.h"
#include "uRoravIderoRequest.h"

void AvisarEstornoRoravIdero(std::int32_t Referencia, const std::string& Modo, const std::string& Serie, std::int32_t UltimoNumero,
                             std::int32_t Modelo)
{
    if (Referencia <= 0) return;
    std::string aviso, erro;
    try {
        const TConfigG* c = GetConfig();
        // The series and final number travel only in mode "numero"; in the other modes they go out
        // as "" and 0 whatever the caller passed.
        const nlohmann::json corpo = {{"referencia", Referencia},
                                      {"modo", Modo},
                                      {"serie", Modo == "numero" ? Serie : std::string()},
                                      {"numeroFinal", Modo == "numero" ? UltimoNumero : 0},
                                      {"modelo", Modelo}};
        TRoravIderoRequest w("RoravIdero/" + std::to_string(c ? c->RefCliente : 0) + "/1/AVISO/aviso-registro", "aviso-registro",
                             corpo.dump(-1, ' ', true));
        w.start();
        w.wait();
        aviso = AvaliarAvisoEstornoRoravIdero(Referencia, w.Resposta, erro);
    } catch (const std::exception& e) {
        erro = e.what();
    }
    if (!erro.empty()) {
        TFuncoesApoioSistema::GravarLogLocal("Aviso Rorav Idero: falha ao verificar tipo documento: " + erro);
        return;
    }
    if (aviso.empty()) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        TExibirMensagem::Exibir(TOrigemMensagem::Unidade("uAvisoEstornoRoravIdero"), "Alerta#" + aviso);
        return;
    }
    // The lambda holds its own copy of the text because this function returns before the interface
    // thread runs it.
    QMetaObject::invokeMethod(app, [aviso] { TExibirMensagem::Exibir(nullptr, "Alerta#" + aviso); }, Qt::QueuedConnection);
}

namespace {

class TAvisoEstornoRoravIdero : public IAvisoEstornoRoravIdero {
public:
    void Avisar(std::int32_t Referencia, const std::string& Tipo) override { AvisarEstornoRoravIdero(Referencia, Tipo, "", 0, 0); }
    void AvisarFiscal(std::int32_t Referencia, const std::string& Modo, const std::string& Modelo, std::int32_t UltimoNumero,
                      const std::string& Serie) override
    {
        // An empty or non-numeric model becomes 0: "55" gives 55, while "abc" makes std::stoi
        // throw and ends as 0.
        std::int32_t modelo = 0;
        try {
            modelo = Modelo.empty() ? 0 : std::stoi(Modelo);
        } catch (...) {
            modelo = 0;
        }
        AvisarEstornoRoravIdero(Referencia, Modo, Serie, UltimoNumero, modelo);
    }
};

} // namespace

void InstalarAvisoEstornoRoravIdero() { DefinirAvisoEstornoRoravIdero(std::make_shared<TAvisoEstornoRoravIdero>()); }

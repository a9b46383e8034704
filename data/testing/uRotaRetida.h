// A route of the stand-in replaced by one that holds every request until the test lets it go:
// the peer of a screen that must not wait on that request. Once let go, a request is answered by
// the original route, or refused with a 500 when the test asks for a failure. It counts the
// requests received and answered. Its end lets every held request go (failed); the state the
// route uses outlives it, so a request still on its way never reads a destroyed lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "server.h"

class RotaRetida {
public:
    RotaRetida(qv::server::Server& servidor, const std::string& metodo, const std::string& nome,
               qv::server::RouteOptions opcoes)
    {
        auto original = servidor.route(metodo, nome);
        if (!original) throw std::invalid_argument("rota desconhecida: " + nome);
        servidor.addRoute(metodo, nome, [e = e_, original = *original](qv::server::RequestContext& ctx) {
            ++e->recebidos;
            bool comFalha = false;
            {
                std::unique_lock l(e->m);
                e->cv.wait(l, [&] { return e->liberado; });
                comFalha = e->falhar;
            }
            qv::server::Reply r = comFalha ? qv::server::Reply::error(500, "falha de envio simulada") : original(ctx);
            ++e->respondidos;
            return r;
        }, std::move(opcoes));
    }
    ~RotaRetida() { Liberar(true); }
    RotaRetida(const RotaRetida&) = delete;
    RotaRetida& operator=(const RotaRetida&) = delete;

    // Lets the held requests and the next ones go, answered or failed.
    void Liberar(bool comFalha = false)
    {
        std::lock_guard l(e_->m);
        e_->liberado = true;
        e_->falhar = comFalha;
        e_->cv.notify_all();
    }
    // Holds the next requests again.
    void Reter()
    {
        std::lock_guard l(e_->m);
        e_->liberado = false;
    }
    int Recebidos() const { return e_->recebidos; }
    int Respondidos() const { return e_->respondidos; }

private:
    struct Estado {
        std::mutex m;
        std::condition_variable cv;
        bool liberado = false;
        bool falhar = false;
        std::atomic<int> recebidos{0};
        std::atomic<int> respondidos{0};
    };
    std::shared_ptr<Estado> e_ = std::make_shared<Estado>();
};

// The intake's workers: the one idle last takes the next request (one caller's requests in turn
// stay on one thread), and stopping still runs every request taken in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "http_intake.h"
#include "limite_espera.h"

using qv::server::WorkerPool;

namespace {

// Waits until every worker is idle again (a worker falls idle just after its task returns).
void esperarOcioso(const WorkerPool& pool, std::size_t workers)
{
    const auto limite = std::chrono::steady_clock::now() + qv::teste::kLimiteEspera;
    while (pool.idle() != workers && std::chrono::steady_clock::now() < limite) std::this_thread::yield();
    ASSERT_EQ(pool.idle(), workers) << "os trabalhadores não voltaram a ficar livres";
}

TEST(WorkerPool, TheWorkerIdleLastTakesTheNextRequest)
{
    constexpr std::size_t kWorkers = 8;
    WorkerPool pool(kWorkers);
    esperarOcioso(pool, kWorkers);
    std::thread::id primeiro;
    // Requests one after the other, as one caller sends them: all on the same thread (taken in
    // turn from a queue, they would go round the eight).
    for (int pedido = 0; pedido < 3 * static_cast<int>(kWorkers); ++pedido) {
        std::promise<std::thread::id> rodou;
        pool.enqueue([&rodou] { rodou.set_value(std::this_thread::get_id()); });
        const std::thread::id id = rodou.get_future().get();
        esperarOcioso(pool, kWorkers);
        if (pedido == 0)
            primeiro = id;
        else
            EXPECT_EQ(id, primeiro) << "pedido " << pedido;
    }
}

TEST(WorkerPool, StoppingRunsEveryRequestTakenInAndLaterOnesOnTheCaller)
{
    WorkerPool pool(2);
    std::promise<void> abrir;
    const std::shared_future<void> portao = abrir.get_future().share();
    std::atomic<int> rodaram{0};
    // Two held by the workers, eight waiting for them when the pool is told to stop.
    for (int i = 0; i < 10; ++i)
        pool.enqueue([&rodaram, portao] {
            portao.wait();
            ++rodaram;
        });
    std::thread parar([&pool] { pool.shutdown(); });
    abrir.set_value();
    parar.join();
    EXPECT_EQ(rodaram.load(), 10);
    // No worker is left: a request taken in now still runs (its connection is closed by it).
    const std::thread::id aqui = std::this_thread::get_id();
    std::thread::id onde;
    pool.enqueue([&] {
        onde = std::this_thread::get_id();
        ++rodaram;
    });
    EXPECT_EQ(rodaram.load(), 11);
    EXPECT_EQ(onde, aqui);
}

} // namespace

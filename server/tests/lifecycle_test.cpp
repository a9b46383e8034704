// Starting and stopping the server: a stop() right after start() returns (it used to find the
// listening loop not yet begun and then wait for it for ever).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <thread>

#include <httplib.h>

#include "server.h"
#include "limite_espera.h"

namespace {

TEST(ServerLifecycle, StopRightAfterStartReturnsAndTheNextStartServes)
{
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("srv_life_" + std::to_string(rd()) + std::to_string(rd()));
    qv::server::ServerOptions options;
    options.dataDir = dir;
    options.port = 0;
    qv::server::Server server(options);

    std::promise<void> done;
    auto finished = done.get_future();
    std::thread worker([&] {
        for (int i = 0; i < 40; ++i) {
            server.start();
            server.stop();
        }
        done.set_value();
    });
    if (finished.wait_for(qv::teste::kLimiteEspera) != std::future_status::ready) {
        worker.detach();   // hung in stop(): nothing better to do than report it
        FAIL() << "stop() right after start() did not return";
    }
    worker.join();

    // Once start() has returned, the listener answers at once.
    server.start();
    httplib::Client cli(server.host(), server.port());
    cli.set_read_timeout(qv::teste::kLimiteEspera);
    auto r = cli.Get("/api/Adm/produto/");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);   // no credentials
    server.stop();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

} // namespace

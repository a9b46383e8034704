#include "named_mutex.h"

#include "paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>
#include "limite_espera.h"

using namespace std::chrono_literals;
using qv::NamedMutex;
using qv::NamedMutexLock;

TEST(NamedMutex, ExcludesASecondHolderUntilReleased)
{
    qv::paths::ScopedPlacesOverride places;
    NamedMutex a("Global\\IdMap"), b("Global\\IdMap"), other("Outro");
    EXPECT_EQ(a.lockFile().filename(), "Global_IdMap.lock");
    EXPECT_EQ(a.lockFile().parent_path(), qv::paths::runtimeDir());
    ASSERT_TRUE(a.lock(0ms));
    EXPECT_TRUE(a.lock(0ms));   // already held by this object
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(b.lock(50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    EXPECT_TRUE(other.lock(0ms));
    a.unlock();
    EXPECT_TRUE(b.lock(0ms));
}

TEST(NamedMutex, AWaiterGetsTheLockWhenItIsReleasedInTime)
{
    qv::paths::ScopedPlacesOverride places;
    NamedMutex holder("fila");
    ASSERT_TRUE(holder.lock(0ms));
    std::atomic<bool> got{false};
    std::thread waiter([&] {
        NamedMutex m("fila");
        NamedMutexLock lock(m, qv::teste::kLimiteEspera);
        got = lock.owns();
    });
    std::this_thread::sleep_for(30ms);
    holder.unlock();
    waiter.join();
    EXPECT_TRUE(got);
    {
        NamedMutexLock scoped(holder, 0ms);
        EXPECT_TRUE(scoped);
    }
    EXPECT_FALSE(holder.isLocked());
}

TEST(NamedMutex, ExcludesAnotherProcess)
{
    qv::paths::ScopedPlacesOverride places;
    NamedMutex mine("processos");
    ASSERT_TRUE(mine.lock(0ms));
    pid_t child = fork();
    if (child == 0) {
        NamedMutex theirs("processos");
        bool first = theirs.lock(20ms);
        _exit(first ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);   // the child could not take it
}

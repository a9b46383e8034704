// A child process of the tests (commerce_counter_filho): started with its arguments, awaited
// until it says it is ready (one byte on its standard output) or ends, killed with SIGKILL.
// Nothing here is bounded by a time: a slow machine only makes the wait longer.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

extern char** environ;

class TProcessoFilho {
public:
    TProcessoFilho() = default;
    TProcessoFilho(const TProcessoFilho&) = delete;
    TProcessoFilho& operator=(const TProcessoFilho&) = delete;
    ~TProcessoFilho() { Matar(); }

    // "" once the child is ready, else what went wrong (a child that ends before it is ready is
    // reaped and says how it ended). `ambienteExtra` ("NAME=value") comes before the test's own
    // environment, so it wins.
    std::string Iniciar(const std::vector<std::string>& args, const std::vector<std::string>& ambienteExtra = {})
    {
        int tubo[2];
        if (pipe2(tubo, O_CLOEXEC) != 0) return "pipe";   // the child gets its end as its output only
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&acoes, tubo[0]);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> amb(ambienteExtra);
        for (char** e = environ; *e; ++e) amb.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : amb) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int rc = posix_spawn(&pid_, argv[0], &acoes, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&acoes);
        close(tubo[1]);
        if (rc != 0) {
            pid_ = 0;
            close(tubo[0]);
            return "spawn " + std::to_string(rc);
        }
        // The ready byte, or the end of the pipe when the child ends first (only the child holds
        // its writing end).
        char byte = 0;
        ssize_t lidos;
        do lidos = read(tubo[0], &byte, 1);
        while (lidos < 0 && errno == EINTR);
        close(tubo[0]);
        if (lidos == 1) return {};
        if (lidos < 0) return std::string("read: ") + strerror(errno);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        pid_ = 0;
        return "o filho terminou antes de ficar pronto (" + ComoTerminou(status) + ")";
    }

    // Whether the child already ended by itself (reaped then; Matar reports how it ended).
    bool Terminou()
    {
        if (pid_ <= 0) return fim_.has_value();
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        pid_ = 0;
        fim_ = status;
        return true;
    }

    // Kills the child and reaps it: "" when SIGKILL ended it, else how it ended.
    std::string Matar()
    {
        int status = 0;
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
            pid_ = 0;
        } else if (fim_) {
            status = *fim_;
            fim_.reset();
        } else {
            return {};
        }
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return {};
        return "o filho terminou sozinho (" + ComoTerminou(status) + ")";
    }

    static std::string ComoTerminou(int status)
    {
        if (WIFSIGNALED(status)) return "sinal " + std::to_string(WTERMSIG(status));
        return "status " + std::to_string(WEXITSTATUS(status));
    }

private:
    pid_t pid_ = 0;
    std::optional<int> fim_;
};

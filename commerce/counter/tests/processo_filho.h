// A child process of the tests (commerce_counter_filho): started with its arguments, awaited
// until it says it is ready (one byte on its standard output, at most 20 s), killed with SIGKILL.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

class TProcessoFilho {
public:
    TProcessoFilho() = default;
    TProcessoFilho(const TProcessoFilho&) = delete;
    TProcessoFilho& operator=(const TProcessoFilho&) = delete;
    ~TProcessoFilho() { Matar(); }

    // "" once the child is ready, else what went wrong. `ambienteExtra` ("NAME=value") comes
    // before the test's own environment, so it wins.
    std::string Iniciar(const std::vector<std::string>& args, const std::vector<std::string>& ambienteExtra = {})
    {
        int tubo[2];
        if (pipe(tubo) != 0) return "pipe";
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
        pollfd p{tubo[0], POLLIN, 0};
        char byte = 0;
        const bool pronto = poll(&p, 1, 20000) == 1 && read(tubo[0], &byte, 1) == 1;
        close(tubo[0]);
        return pronto ? std::string() : "o filho nao ficou pronto";
    }

    // Kills the child and reaps it: "" when SIGKILL ended it, else how it ended.
    std::string Matar()
    {
        if (pid_ <= 0) return {};
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        if (!WIFSIGNALED(status)) return "o filho terminou sozinho (status " + std::to_string(WEXITSTATUS(status)) + ")";
        return {};
    }

private:
    pid_t pid_ = 0;
};

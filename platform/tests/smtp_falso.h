// Test helpers of the mail: a recording sender, and a one-conversation SMTP server on a free
// loopback port that accepts every command, keeps what the client sent and says when the
// conversation is over.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "uEnvioEmailSmtp.h"
#include "limite_espera.h"

// A sender that keeps the messages instead of sending them.
struct EnvioGravador : IEnvioEmail {
    std::vector<TMensagemEmail> enviados;
    bool Enviar(const TMensagemEmail& m, std::string&) override
    {
        enviados.push_back(m);
        return true;
    }
};

class SmtpFalso {
public:
    // With `ofereceStartTls` the server lists STARTTLS and then cannot start it (a test has no
    // certificate a client would trust): what reaches it shows whether the client waited for TLS.
    explicit SmtpFalso(bool ofereceStartTls = false) : startTls_(ofereceStartTls)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        porta = ntohs(a.sin_port);
        listen(fd_, 1);
        thread_ = std::thread([this] { atender(); });
    }
    ~SmtpFalso()
    {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    int porta = 0;
    std::string conversa;   // what the client sent
    std::atomic<bool> terminou{false};

    // Waits until the conversation is over (the client quit or went away); true when it quit.
    bool Esperar(std::chrono::seconds limite = qv::teste::kLimiteEspera)
    {
        std::unique_lock<std::mutex> l(mutex_);
        fimCv_.wait_for(l, limite, [this] { return fim_; });
        return terminou.load();
    }

private:
    void atender()
    {
        struct AoSair {
            SmtpFalso& s;
            ~AoSair()
            {
                {
                    std::lock_guard<std::mutex> g(s.mutex_);
                    s.fim_ = true;
                }
                s.fimCv_.notify_all();
            }
        } aoSair{*this};
        const int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        auto enviar = [&](const char* s) { (void)!write(c, s, strlen(s)); };
        enviar("220 smtp.teste\r\n");
        std::string buf;
        bool dados = false;
        char b[4096];
        for (ssize_t n; (n = read(c, b, sizeof b)) > 0;) {
            buf.append(b, static_cast<std::size_t>(n));
            conversa.append(b, static_cast<std::size_t>(n));
            for (std::size_t p; (p = buf.find(dados ? "\r\n.\r\n" : "\r\n")) != std::string::npos;) {
                const std::string linha = buf.substr(0, p);
                buf.erase(0, p + (dados ? 5 : 2));
                if (dados) {
                    dados = false;
                    enviar("250 aceito\r\n");
                } else if (linha.rfind("EHLO", 0) == 0 || linha.rfind("HELO", 0) == 0) {
                    enviar(startTls_ ? "250-smtp.teste\r\n250-AUTH PLAIN LOGIN\r\n250 STARTTLS\r\n"
                                     : "250 smtp.teste\r\n");
                } else if (linha.rfind("STARTTLS", 0) == 0) {
                    enviar("454 TLS indisponivel\r\n");
                } else if (linha.rfind("DATA", 0) == 0) {
                    dados = true;
                    enviar("354 pode mandar\r\n");
                } else if (linha.rfind("QUIT", 0) == 0) {
                    enviar("221 tchau\r\n");
                    terminou = true;
                    close(c);
                    return;
                } else {
                    enviar("250 ok\r\n");
                }
            }
        }
        close(c);
    }
    bool startTls_ = false;
    int fd_ = -1;
    std::mutex mutex_;
    std::condition_variable fimCv_;
    bool fim_ = false;
    std::thread thread_;
};


// A loopback server that takes connections, reads each request and never answers: the peer of a
// client that must be able to give up a request in flight. It tells when it holds a whole
// request and when the client closed that connection.
#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class ServidorMudo {
public:
    ServidorMudo()
    {
        escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (escuta_ < 0) throw std::runtime_error("socket");
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t n = sizeof a;
        if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(escuta_, 8) != 0 ||
            ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
            ::close(escuta_);
            throw std::runtime_error("bind/listen");
        }
        porta_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { servir(); });
    }
    ~ServidorMudo()
    {
        fim_ = true;
        thread_.join();
        for (int c : conexoes_) ::close(c);
        ::close(escuta_);
    }
    ServidorMudo(const ServidorMudo&) = delete;
    ServidorMudo& operator=(const ServidorMudo&) = delete;

    // "http://127.0.0.1:<port>/" followed by `caminho`.
    std::string Endereco(const std::string& caminho = "") const
    {
        return "http://127.0.0.1:" + std::to_string(porta_) + "/" + caminho;
    }
    // Requests read whole (headers and the body their length announces) and left unanswered.
    int RequisicoesRetidas() const { return retidas_.load(); }
    // Connections the client closed after sending a request.
    int ConexoesFechadas() const { return fechadas_.load(); }

private:
    struct Conexao {
        int fd;
        std::string lido;
        bool retida = false;
    };

    static std::size_t tamanhoCorpo(const std::string& cabecalhos)
    {
        std::string minusculas;
        for (char c : cabecalhos) minusculas += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        const auto p = minusculas.find("content-length:");
        return p == std::string::npos ? 0 : std::stoul(minusculas.substr(p + 15));
    }

    void servir()
    {
        std::vector<Conexao> abertas;
        while (!fim_) {
            std::vector<pollfd> fds{{escuta_, POLLIN, 0}};
            for (const Conexao& c : abertas) fds.push_back({c.fd, POLLIN, 0});
            // The wait is only how often the end of the test is looked at.
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                const int c = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    abertas.push_back({c, {}});
                    conexoes_.push_back(c);
                }
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                Conexao& c = abertas[i - 1];
                char buf[4096];
                const ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
                if (n <= 0) {
                    if (c.retida) ++fechadas_;
                    c.fd = -1;
                    continue;
                }
                c.lido.append(buf, static_cast<std::size_t>(n));
                const auto fimCabecalhos = c.lido.find("\r\n\r\n");
                if (!c.retida && fimCabecalhos != std::string::npos &&
                    c.lido.size() >= fimCabecalhos + 4 + tamanhoCorpo(c.lido.substr(0, fimCabecalhos))) {
                    c.retida = true;
                    ++retidas_;
                }
            }
            std::erase_if(abertas, [](const Conexao& c) { return c.fd < 0; });
        }
    }

    int escuta_ = -1;
    int porta_ = 0;
    std::vector<int> conexoes_;   // closed at the end (the client's side may be gone already)
    std::atomic<bool> fim_{false};
    std::atomic<int> retidas_{0}, fechadas_{0};
    std::thread thread_;
};

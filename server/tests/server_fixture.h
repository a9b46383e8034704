// A server started in-process on an ephemeral loopback port over a temporary folder, and a
// plain HTTP client with the demo company's credentials.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "row_access.h"
#include "server.h"
#include "limite_espera.h"

namespace qv::server::testing {

// Percent-encodes everything but the unreserved characters.
inline std::string enc(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A plain TCP connection to the server on the loopback address (-1 when it fails).
// `from`: the loopback address the connection comes from (any of 127.0.0.0/8).
inline int connectLoopback(int port, const char* from = nullptr)
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return -1;
    if (from) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        if (::bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(s);
            return -1;
        }
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

struct Answer {
    int status = 0;          // 0: no answer (connection failed or dropped)
    std::string body;
    nlohmann::json json() const { return nlohmann::json::parse(body); }
    // The answer's JSON written back as compact text, as the client judges it.
    std::string text() const { return json().dump(); }
};

// One request written as its bytes on a new connection, read to its end (the request asks the
// connection closed): the status and body (status 0: no answer), the answer's head in `head`. The
// reads give up only after the hung-test limit.
inline Answer exchange(int port, const std::string& request, const char* from = nullptr, std::string* head = nullptr)
{
    Answer a;
    const int s = connectLoopback(port, from);
    if (s < 0) return a;
    timeval t{std::chrono::seconds(qv::teste::kLimiteEspera).count(), 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    (void)!::send(s, request.data(), request.size(), MSG_NOSIGNAL);
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(s, buf, sizeof buf, 0)) > 0) got.append(buf, static_cast<std::size_t>(n));
    ::close(s);
    if (got.rfind("HTTP/1.1 ", 0) != 0) return a;
    a.status = std::stoi(got.substr(9, 3));
    const auto end = got.find("\r\n\r\n");
    if (head) *head = got.substr(0, end);
    a.body = end == std::string::npos ? "" : got.substr(end + 4);
    return a;
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("srv_test_" + std::to_string(rd()) + std::to_string(rd()));
        ServerOptions options;
        options.dataDir = dir_;
        options.port = 0;
        options.fileSegmentSize = 10;
        server_ = std::make_unique<Server>(options);
        server_->start();
        demo_ = server_->demoCredentials();
    }

    void TearDown() override
    {
        server_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    Answer call(const std::string& method, const std::string& service, const std::string& path,
                const std::string& body = "", const std::string& user = "", const std::string& password = "",
                bool withAuth = true,
                int readTimeoutMs = qv::teste::kLimiteEsperaMs)
    {
        httplib::Client cli(server_->host(), server_->port());
        cli.set_read_timeout(std::chrono::milliseconds(readTimeoutMs));
        if (withAuth)
            cli.set_basic_auth(user.empty() ? demo_.companyDatabase : user, user.empty() ? demo_.token : password);
        std::string full = "/api/" + service + "/" + path;
        httplib::Result r = method == "GET"    ? cli.Get(full)
                            : method == "PUT"  ? cli.Put(full, body, "application/json")
                            : method == "POST" ? cli.Post(full, body, "application/json")
                                               : cli.Delete(full);
        Answer a;
        if (r) {
            a.status = r->status;
            a.body = r->body;
        }
        return a;
    }
    Answer get(const std::string& path, const std::string& service = "Adm") { return call("GET", service, path); }
    Answer put(const std::string& path, const nlohmann::json& body) { return call("PUT", "Adm", path, body.dump(4)); }
    Answer post(const std::string& path, const nlohmann::json& body) { return call("POST", "Adm", path, body.dump(4)); }
    Answer del(const std::string& path) { return call("DELETE", "Adm", path); }

    // Inserts and returns the key read the way the client reads it: between the first ':' and
    // the first '}' of the answer text.
    std::int64_t insert(const std::string& resource, const nlohmann::json& record)
    {
        Answer a = put(resource, record);
        EXPECT_EQ(a.status, 200) << a.body;
        std::string t = a.text();
        auto colon = t.find(':');
        auto brace = t.find('}');
        return std::stoll(t.substr(colon + 1, brace - colon - 1));
    }

    // Gives a user the rights of one form: all four unless told otherwise (its permission row
    // written into the store as the users screen's save leaves it; the form's row made when the
    // company's list does not hold it yet).
    void grantForm(const Credentials& user, const std::string& form, bool consult = true, bool insert = true,
                   bool update = true, bool remove = true)
    {
        Author admin;
        admin.company = user.companyRef;
        const TableInfo& forms = *findTable("PermissaoFormulario");
        std::vector<nlohmann::json> rows = liveRows(server_->records(), user.companyRef, forms, {equalsText("nome", form)});
        const std::int64_t ref = rows.empty() ? server_->records().insert(admin, forms, {{"nome", form}, {"titulo", form}})
                                              : integer(rows.front(), "referencia");
        const auto row = userByLogin(server_->records(), user.companyRef, user.userEmail);
        ASSERT_TRUE(row) << user.userEmail;
        server_->records().insert(admin, *findTable("permissao_usuario"),
                                  {{"usuario_Ref", integer(*row, "referencia")}, {"formulario_Ref", ref},
                                   {"permissao_Consultar", consult}, {"permissao_Inserir", insert},
                                   {"permissao_Editar", update}, {"permissao_Excluir", remove}});
    }

    std::filesystem::path dir_;
    std::unique_ptr<Server> server_;
    Credentials demo_;
};

} // namespace qv::server::testing

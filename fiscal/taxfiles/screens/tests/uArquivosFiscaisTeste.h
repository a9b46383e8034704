// The request screens' test fixture: the stand-in with the shell's and the tax files' routes, the
// demo user logged in, "today" at 15 March 2024, the waits ticked by the tests (arming only
// records the timer) and the server's job clock moved by them.
#pragma once

#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "taxfile_routes.h"
#include "uJanelaTeste.h"
#include "uTelasArquivosFiscais.h"
#include "uTemporizadorEspera.h"

class ArquivosFiscaisTeste : public JanelaTeste {
protected:
    void SetUp() override
    {
        JanelaTeste::SetUp();
        qv::server::registerTaxFileRoutes(*servidor);
        armarAnterior = ArmarTemporizadorEspera();
        ArmarTemporizadorEspera() = [this](QTimer* t) { armados.emplace_back(t->objectName(), t->interval()); };
        servidor->processes().setClock([this] { return relogio; });
        HojeArquivosFiscais() = [] { return QDate(2024, 3, 15); };
        iniciarAteLogin();
        entrarComoDemo();
        if (EmpresaPreenchida()) completarEmpresa();
    }
    // Whether the shop has filled Minha Empresa (a new shop's registration holds its name alone).
    virtual bool EmpresaPreenchida() const { return true; }
    // The demo company and its accountant with what the month's files require of them (a new
    // shop fills them in Minha Empresa and in the screen's "Dados do Contador").
    void completarEmpresa()
    {
        atualizarEmpresa({{"inscEstadual", "110042490114"}, {"logradouro", "Rua das Flores"}, {"bairro", "Centro"},
                          {"cidade", "São Paulo"}, {"uf", "SP"}, {"cod_Munic", "3550308"}, {"cep", "01001-000"}, {"contador_Nome", "Ana Contadora"},
                          {"contador_Cpf", "529.982.247-25"}, {"contador_Crc", "SP123456"},
                          {"contador_Email", "ana@contab.com.br"}, {"contador_CodMunic", 3550308}});
    }
    // Changes members of the demo company's own registration (Minha Empresa) on the stand-in.
    void atualizarEmpresa(const nlohmann::json& membros)
    {
        qv::server::ReadQuery q;
        q.deleted = false;
        const auto& tabela = *qv::server::findTable("minhaempresa");
        const auto linhas = servidor->records().read(demo.companyRef, tabela, q);
        ASSERT_EQ(linhas.size(), 1u);
        qv::server::Author autor;
        autor.company = demo.companyRef;
        ASSERT_TRUE(servidor->records().update(
            autor, tabela, nlohmann::json::parse(linhas[0]).value("referencia", std::int64_t{0}), membros));
    }
    void TearDown() override
    {
        ArmarTemporizadorEspera() = armarAnterior;
        HojeArquivosFiscais() = nullptr;
        JanelaTeste::TearDown();
    }
    int vezes(const std::string& parte) const
    {
        int n = 0;
        for (const auto& m : gravador->Mensagens()) n += m.Texto.find(parte) != std::string::npos;
        return n;
    }
    // The last arming was `timer` at 3000 ms; forgets the armings.
    bool armado(const char* timer)
    {
        const bool r = !armados.empty() && armados.back().first == QLatin1String(timer) && armados.back().second == 3000;
        armados.clear();
        return r;
    }
    void avancar(std::chrono::milliseconds ms) { relogio += ms; }
    static std::string ler(const std::string& caminho)
    {
        std::ifstream f(caminho, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The files the stand-in made for the demo company.
    std::vector<std::filesystem::path> feitos() const
    {
        std::vector<std::filesystem::path> r;
        const auto pasta = servidor->dataDir() / "arquivos_fiscais" / std::to_string(demo.companyRef);
        if (std::filesystem::exists(pasta))
            for (const auto& e : std::filesystem::directory_iterator(pasta)) r.push_back(e.path());
        return r;
    }

    std::vector<std::pair<QString, int>> armados;
    std::chrono::steady_clock::time_point relogio = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    std::function<void(QTimer*)> armarAnterior;
};

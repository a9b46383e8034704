// The point of sale with the real save of "Gravar" installed: helpers that walk a sale to its
// installments, read what the server and the local base hold, and catch the printouts.
#pragma once

#include "uCaixoraTeste.h"

#include <map>

#include "uBaseLocal.h"
#include "uDmGerarRelatorio.h"
#include "uEnviadorFilaOffline.h"
#include "uImpressaoVenda.h"

class GravacaoPDV : public CaixoraPDV {
protected:
    void SetUp() override
    {
        CaixoraPDV::SetUp();
        InstalarGravacaoVendaPDV();
        // The offline order's templates where the local renderer looks for them.
        const std::filesystem::path destino = qv::paths::dataDir() / "Relatorios";
        std::filesystem::create_directories(destino);
        for (const char* nome : {"Pedido", "Pedido_Termico", "Comanda"})
            for (const char* ext : {".ini", ".fr3"})
                std::filesystem::copy_file(std::filesystem::path(QUORVEL_TEST_DATA) / "../../../server/reports/definitions" /
                                               (std::string(nome) + ext),
                                           destino / (std::string(nome) + ext),
                                           std::filesystem::copy_options::overwrite_existing);
        TDmGerarRelatorio::DefinirAbrirArquivo([this](const std::string& f) { abertos_.push_back(f); });
    }
    void TearDown() override
    {
        TDmGerarRelatorio::DefinirAbrirArquivo({});
        DesinstalarEnviadorFilaOffline();
        CaixoraPDV::TearDown();
    }

    // The printouts of the sale screen are caught (their files kept) and polled without waiting.
    void PrepararImpressao(TfrmPDV& v)
    {
        v.Impressao->IntervaloInicial = 0;
        v.Impressao->IntervaloEspera = 10;
        v.Impressao->Imprimir = [this](const std::string& arquivo, bool preparado, bool) {
            impressos_.push_back({arquivo, preparado});
        };
    }

    // A sale walked to the installments tab: customer, items (code, quantity), header.
    void AteParcelas(TfrmPDV& v, std::int64_t cliente, const std::vector<std::pair<std::string, double>>& itens)
    {
        ASSERT_TRUE(SelecionarCliente(v, cliente)) << Mensagens();
        Tecla(Qt::Key_F2);
        ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiProduto) << Mensagens();
        ASSERT_NO_FATAL_FAILURE(EsperarConsultaProdutos(v));
        for (const auto& [codigo, q] : itens) ASSERT_TRUE(EntrarProduto(v, codigo, q)) << Mensagens();
        v.fRegistroProduto->AdicionarLinhaProduto();
        Tecla(Qt::Key_F2);
        ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiComplemento);
        Tecla(Qt::Key_F2);
        ASSERT_EQ(v.tbcDados->currentWidget(), v.tbiParcela);
    }

    // The server's sales of a customer: installment rows grouped by their record.
    std::map<std::int64_t, int> VendasNoServidor(std::int64_t cliente)
    {
        std::map<std::int64_t, int> r;
        for (const std::string& linha : servidor_->records().read(demo_.companyRef, *qv::server::findTable("registro"), {})) {
            const auto j = nlohmann::json::parse(linha);
            if (j.value("empresa_Ref", std::int64_t(0)) == cliente) ++r[j.value("parcela_Ref", std::int64_t(0))];
        }
        return r;
    }
    // The installment values of a server record.
    std::vector<Currency> ParcelasNoServidor(std::int64_t registro)
    {
        std::vector<Currency> r;
        for (const std::string& linha : servidor_->records().read(demo_.companyRef, *qv::server::findTable("registro"), {})) {
            const auto j = nlohmann::json::parse(linha);
            if (j.value("parcela_Ref", std::int64_t(0)) == registro) r.push_back(Currency::fromDouble(j.value("valorTotal", 0.0)));
        }
        return r;
    }
    std::vector<nlohmann::json> ItensNoServidor(std::int64_t registro)
    {
        std::vector<nlohmann::json> r;
        for (const std::string& linha :
             servidor_->records().read(demo_.companyRef, *qv::server::findTable("registro_item"), {})) {
            auto j = nlohmann::json::parse(linha);
            if (j.value("registro_Ref", std::int64_t(0)) == registro) r.push_back(std::move(j));
        }
        return r;
    }
    qv::SqliteDatabase& Local() { return GetBaseLocal()->Conexao(); }
    std::int64_t Contar(const std::string& sql)
    {
        auto st = Local().prepare(sql.c_str());
        return st.step() ? st.columnInt64(0) : -1;
    }
    std::int64_t LinhasNaFila()
    {
        try {
            return Contar("SELECT COUNT(*) FROM OfflineSyncQueue");
        } catch (const std::exception&) {
            return 0;   // no queue yet: nothing queued
        }
    }

    struct Impresso {
        std::string arquivo;
        bool preparado;
    };
    std::vector<Impresso> impressos_;
    std::vector<std::string> abertos_;
};

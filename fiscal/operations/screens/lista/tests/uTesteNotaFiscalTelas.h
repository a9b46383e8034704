// The fiscal operations fixture (stand-in with shell, record and fiscal routes, the own company as
// an issuer) with what the invoice screens' tests add: server rows read back, an issued NF-e,
// and a modal dialog driven once it opens.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QTest>

#include <functional>
#include <vector>

#include "charges_routes.h"
#include "customer_routes.h"
#include "fiscal_registry_routes.h"
#include "product_routes.h"
#include "report_routes.h"
#include "operacoes_fixture.h"

class TesteNotaFiscalTelas : public OperacoesFiscais {
protected:
    void RegistrarRotas(qv::server::Server& s) override
    {
        OperacoesFiscais::RegistrarRotas(s);
        qv::server::registerChargesRoutes(s);
        qv::server::registerCustomerRoutes(s);
        qv::server::registerFiscalRegistryRoutes(s);
        qv::server::registerProductRoutes(s);
        qv::server::registerReportRoutes(s);
    }
    std::vector<nlohmann::json> Linhas(const std::string& tabela)
    {
        std::vector<nlohmann::json> r;
        for (const std::string& s : servidor_->records().read(demo_.companyRef, *qv::server::findTable(tabela), {}))
            r.push_back(nlohmann::json::parse(s));
        return r;
    }
    // A sale of the model issued through the fiscal module; its invoice reference.
    std::int64_t Emitida(const std::string& modelo = "55")
    {
        const std::int64_t registro = Venda(modelo);
        TDmRegistroFiscal dm;
        EXPECT_TRUE(dm.EnviarNotaFiscalFSC(std::to_string(registro))) << dm.UltimaMensagemEmissao() << Mensagens();
        return notas_[registro];
    }
    void Falhar(const std::string& metodo, const std::string& caminho, int vezes = 0, int pular = 0)
    {
        qv::server::Fault f;
        f.kind = qv::server::Fault::Kind::Status500;
        f.method = metodo;
        f.pathContains = caminho;
        f.times = vezes;
        f.skip = pular;
        servidor_->injectFault(f);
    }
    // Runs `acao` on the next modal dialog as soon as it is open (checked on every turn of the
    // event loop, never after a fixed delay).
    // The returned watcher is stopped by its owner when no dialog is expected any more.
    static QPointer<QTimer> NoProximoModal(std::function<void(QWidget*)> acao)
    {
        auto* t = new QTimer();
        t->setInterval(0);
        QObject::connect(t, &QTimer::timeout, [t, acao] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                t->stop();
                t->deleteLater();
                acao(m);
            }
        });
        t->start();
        return t;
    }
    // Whether a message was shown; a kind prefix ("Alerta#", "Confirma#", "Aviso#") is matched
    // against the message's kind.
    bool Viu(const std::string& mensagem) const
    {
        const auto p = mensagem.find('#');
        if (p == std::string::npos) return Mostrou(mensagem);
        const TTipoMensagem tipo = TExibirMensagem::TipoDoTexto(mensagem);
        for (const auto& m : mensagens_->Mensagens())
            if (m.Tipo == tipo && m.Texto.find(mensagem.substr(p + 1)) != std::string::npos) return true;
        return false;
    }
    static void Clicar(QWidget* raiz, const char* nome)
    {
        auto* l = raiz->findChild<QWidget*>(QString::fromLatin1(nome));
        ASSERT_NE(l, nullptr) << nome;
        QTest::mouseClick(l, Qt::LeftButton);
    }
};

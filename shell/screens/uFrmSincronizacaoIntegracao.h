// TfrmSincronizacaoIntegracao ("Sincronização Integração"): the sales-platform integrations of
// type "MarketPlace", each edited as the list of every product with a tick meaning "offered on
// this platform". Saving sends the changed ticks as one adjustment the server carries out as a
// process; "Sincronizar Integração" asks the server to push the products to the platform, also
// as a process. Either process is followed with a progress bar: the first read 2000 ms after the
// start, then every 5000 ms, until 100 % with a content or an error.
#pragma once

#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "uFrmGridPadrao.h"

class TDmIntegracao;
class TDmIntegracaoExterno;

class TfrmSincronizacaoIntegracao : public TfrmGridPadrao {
    Q_OBJECT
public:
    explicit TfrmSincronizacaoIntegracao(QWidget* owner = nullptr, TModoCriacao modo = TModoCriacao::CreateSemLinkDireto);
    ~TfrmSincronizacaoIntegracao() override;

    struct TProdutoSincronizacao {
        std::int32_t Referencia = 0;
        std::string Descricao, Departamento, Status;
        std::int32_t ProdutoRefIntegracao = 0;
        bool Marcado = false;
    };
    std::vector<TProdutoSincronizacao> Produtos;

    void CarregarProdutos(std::int32_t Integracao);
    void MarcarTodos(bool marcar);
    void Marcar(int linha, bool marcar);
    bool IniciarProcesso(const QString& texto);
    void PararProcesso();
    void btnSincronizarIntegracaoClick();
    void TimerEsperaProcessoTimer();

    void VincularCampos() override;
    void AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando) override;
    bool GravarInclusao() override { return false; }
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override { return false; }
    void ConfigurarCamposVisualizacao(bool Visualizar) override;
    std::string RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo) override;

    std::int64_t RefProcessoIntegracao = 0;
    QTimer* TimerEsperaProcesso;
    QFrame* rtgProcesso;
    QProgressBar* pgbProcesso;
    QTableWidget* lvwListagemSincronizacaoIntegracao;
    QLineEdit *edtNome, *edtTipo, *edtStatus;
    TLabelClicavel *lblbtnMarcarTodos, *lblbtnDesmarcarTodos, *lblbtnSincronizarIntegracao;
    std::unique_ptr<TDmIntegracao> DmIntegracao;
    std::unique_ptr<TDmIntegracaoExterno> DmIntegracaoExterno;

private:
    void erro(const std::string& detalhe, bool comDetalhe);
};

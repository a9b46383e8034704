// The record screen's edit cycle: guards, preparation of the tabs, the checks that refuse an
// edit, a save or a deletion, the save and what a saved record triggers, and "Imprimir Pedido"
// with its report wait.
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>

#include <filesystem>

#include "classEmitirRelatorio.h"
#include "text.h"
#include "uConfigG.h"
#include "uDMPrincipal.h"
#include "uDMProcesso.h"
#include "uDmBoleto.h"
#include "uDmGerarRelatorio.h"
#include "uDmOrcamentoCompleto.h"
#include "uDmOrdemCompraCompleto.h"
#include "uDmRegistroCompleto.h"
#include "uExibirMensagem.h"
#include "uFrmAtualizaPreco.h"
#include "uFrmEmpresa.h"
#include "uFrmRegistroCompleto.h"
#include "uOrientacaoNotaRecusada.h"
#include "uFrmRegistroComplemento.h"
#include "uFuncoesApoio.h"
#include "uLoading.h"
#include "uRateioRegistro.h"
#include "uRegistroEstoqueSelecao.h"
#include "uServidorStatus.h"

using namespace qv::registro;

namespace {

// Lets the comparisons in this file ignore letter case and outer blanks, so " se " matches "SE".
std::string maiusculas(const std::string& s) { return qv::toUpperAscii(qv::trim(s)); }

Currency moeda(qv::MemTable* t, const char* nome)
{
    // A missing table, row or column reads as zero money, so callers need no test of their own but
    // cannot tell "absent" from "0,00".
    if (!t || !t->active() || t->isEmpty() || !TemCampo(t, nome)) return Currency();
    return t->field(nome).asCurrency();
}

// A money text of the server ("900,00", "1.234,56"); nothing when it is not one.
std::optional<Currency> lerMoeda(std::string texto)
{
    texto = qv::trim(texto);
    if (texto.empty()) return std::nullopt;
    std::string limpo;
    for (char c : texto) {
        // Points are dropped as thousands separators and the comma becomes the decimal point:
        // "1.234,56" turns into "1234.56". A text such as "24.95" would therefore read as 2495, so
        // this fits only the server's format, not typed input.
        if (c == '.') continue;
        limpo += c == ',' ? '.' : c;
    }
    try {
        return Currency::parse(limpo);
    } catch (const std::exception&) {
        return std::nullopt;   // no amount: the caller treats the text as not typed
    }
}

// Whether any row of the table meets the condition; Falhou when the read failed.
TLeitura algumaLinha(const std::function<bool()>& ler, qv::MemTable& t, const std::function<bool(qv::MemTable&)>& condicao)
{
    bool lido = false;
    try {
        // A read that answers false and one that throws end the same way, as Falhou, so that a
        // check never takes a broken read for "no such row".
        lido = ler();
    } catch (const std::exception&) {
        lido = false;
    }
    if (!lido) return TLeitura::Falhou;
    if (!t.active()) return TLeitura::Nao;
    // Stops at the first match and leaves the cursor there. A condition that keeps returning false
    // makes the loop visit every row, which BoletoVinculado uses to collect keys.
    for (t.first(); !t.eof(); t.next())
        if (condicao(t)) return TLeitura::Sim;
    return TLeitura::Nao;
}

// The default behind ExecucaoDocumentos(). Each call builds its own short-lived data module, so no
// table or cursor is shared with the screen.
class TExecucaoDocumentosPadrao : public IExecucaoDocumentos {
public:
    bool ExecutarOrcamento(std::int32_t ref) override { return TDmOrcamentoCompleto().ExecutarOrcamento(std::to_string(ref)); }
    bool ExecutarOrdemCompra(std::int32_t ref, bool residuo) override
    {
        return TDmOrdemCompraCompleto().ExecutarOrdemCompra(std::to_string(ref), residuo);
    }
    std::vector<TItemQuantidade> ItensOrdemCompra(std::int32_t ref) override
    {
        std::vector<TItemQuantidade> itens;
        TDmOrdemCompraCompleto dm;
        try {
            // A failed read gives an empty list, the same answer as for an order without items;
            // the caller cannot tell them apart.
            if (!dm.BuscarItem("codOrdemCompra=" + std::to_string(ref))) return itens;
        } catch (const std::exception&) {
            return itens;
        }
        qv::MemTable& t = dm.TabelaItem();
        if (t.active())
            for (t.first(); !t.eof(); t.next()) {
                // Keeps the window responsive on long orders. Pending user events run here, in the
                // middle of the save that asked for the items.
                QApplication::processEvents();
                itens.push_back({static_cast<std::int32_t>(InteiroCampo(&t, "Produto_Ref")), t.field("Quantidade").asFloat()});
            }
        return itens;
    }
    // Does not pass on standard exceptions: it is called from the cancel and failure paths, which
    // still have their own cleaning up to do.
    void Liberar(const std::string& tabela, std::int32_t ref) override
    {
        TDmBase dm("");
        try {
            dm.LiberarRegistro(tabela, ref, true);
        } catch (const std::exception&) {
            // the lock ends with the session or its time-out
            TFuncoesApoioSistema::GravarLogFalha("Liberar");
        }
    }
};

// Returned by reference so that DefinirExecucaoDocumentos can replace the holder. The local static
// is created on first use, so the order in which other statics start does not matter.
std::shared_ptr<IExecucaoDocumentos>& execucao()
{
    static std::shared_ptr<IExecucaoDocumentos> e = std::make_shared<TExecucaoDocumentosPadrao>();
    return e;
}

std::function<void(QWidget*, std::int32_t)>& atualizacaoPreco()
{
    // The default opens the price update window for the saved purchase. Installing an empty
    // function switches the step off, because Gravar tests it before calling.
    static std::function<void(QWidget*, std::int32_t)> f = [](QWidget*, std::int32_t ref) {
        TFrmAtualizaPreco tela(nullptr);
        tela.Open(ref, true);
    };
    return f;
}

} // namespace

void DefinirExecucaoDocumentos(std::shared_ptr<IExecucaoDocumentos> e)
{
    execucao() = e ? std::move(e) : std::make_shared<TExecucaoDocumentosPadrao>();
}
// The reference belongs to the current executor. Do not keep it across a call to
// DefinirExecucaoDocumentos, which may destroy that object.
IExecucaoDocumentos& ExecucaoDocumentos() { return *execucao(); }
void DefinirAtualizacaoPrecoCompra(std::function<void(QWidget*, std::int32_t)> f) { atualizacaoPreco() = std::move(f); }

// ---------------------------------------------------------------- guards

bool TfrmRegistroCompleto::RegistrosSelecionadosAtivos()
{
    // Like the two guards below, it answers true when the command must stop, and by then the user
    // has been told why. Callers just return.
    if (ListaRegistrosSelecionados.empty()) return false;
    TExibirMensagem::Exibir(this, "Alerta#Função Inativa!\rSó é possível utilizar a função quando não tiver vários registros "
                                  "selecionados.\rSeleção de Registros apenas para Execução de Multiplos Pagamentos ou "
                                  "Fechamento de Conta");
    return true;
}

bool TfrmRegistroCompleto::ProcessoEmAndamento()
{
    // When the program has not set the hook, the progress counts as 0 and nothing is blocked.
    const int progresso = ProgressoTrabalhoEmAndamento ? ProgressoTrabalhoEmAndamento() : 0;
    if (progresso <= 0) return false;
    TExibirMensagem::Exibir(this,
                            "Alerta#Processo de atualização em andamento. Aguarde termino para acessar esta função. Evolução <S1>%",
                            {std::to_string(progresso)});
    return true;
}

bool TfrmRegistroCompleto::AtualizacaoArquivosEmAndamento()
{
    // Without the main data module there is no update to wait for, so the command goes on.
    if (!DmPrincipal || DmPrincipal->AtualizacaoArquivosCompleta) return false;
    TExibirMensagem::Exibir(this, "Alerta#Aguarde a atualização de arquivos para acessar esta função.\rAtualização em andamento <S1>",
                            {std::to_string(DmPrincipal->PercentualAtualizacaoArquivo) + "%"});
    return true;
}

TLeitura TfrmRegistroCompleto::BoletoVinculado(std::int32_t Ref)
{
    // Ref is the group key (Parcela_Ref), not the key of one installment. The method first
    // collects the group's installments and then reads the slips of each: a group with rows 100
    // and 101 makes one record query and up to two slip queries.
    if (Ref <= 0) return TLeitura::Nao;
    TDmRegistroCompleto& dm = *DmRegistroCompletoValida;
    std::vector<std::int32_t> parcelas;
    const TLeitura lidas = algumaLinha([&] { return dm.Buscar("parcela_ref=" + std::to_string(Ref)); }, dm.Tabela(),
                                       [&](qv::MemTable& t) {
                                           parcelas.push_back(static_cast<std::int32_t>(InteiroCampo(&t, "Referencia")));
                                           // Never a match, so that the walk reaches the last
                                           // installment. The result then tells only whether the
                                           // read worked.
                                           return false;
                                       });
    if (lidas == TLeitura::Falhou) return TLeitura::Falhou;
    for (std::int32_t parcela : parcelas) {
        TDmBoleto boletos;
        qv::MemTable* t = boletos.RTabela(1, TDmBoleto::kTabelaBoleto, true);
        const TLeitura r = algumaLinha([&] { return boletos.Buscar("registroref=" + std::to_string(parcela)); }, *t,
                                       [&](qv::MemTable& b) {
                                           // The slip counts or not according to BoletoConta,
                                           // which gets the record it names, the installment asked
                                           // for and both remittance numbers.
                                           return BoletoConta(static_cast<std::int32_t>(InteiroCampo(&b, "Registro_Ref")), parcela,
                                                              static_cast<std::int32_t>(InteiroCampo(&b, "NumeroRemessa_Cancelamento")),
                                                              static_cast<std::int32_t>(InteiroCampo(&b, "NumeroRemessa_Cobranca")));
                                       });
        // Both Sim and Falhou end the search. A failed read is handed on as such, so a deletion is
        // not decided as if there were no slip.
        if (r != TLeitura::Nao) return r;
    }
    return TLeitura::Nao;
}

// ---------------------------------------------------------------- button handlers

void TfrmRegistroCompleto::btnInserirRegistroClick()
{
    // Inserting and editing are also held back while background work runs; viewing and deleting
    // test only the multiple selection.
    if (RegistrosSelecionadosAtivos() || ProcessoEmAndamento()) return;
    btnInserirClick(lblbtnInserir);
}

void TfrmRegistroCompleto::btnAlterarClick(QObject* Sender)
{
    if (RegistrosSelecionadosAtivos() || ProcessoEmAndamento()) return;
    TfrmGridPadrao::btnAlterarClick(Sender);
}

void TfrmRegistroCompleto::btnVisualizaClick(QObject* Sender)
{
    if (RegistrosSelecionadosAtivos()) return;
    TfrmGridPadrao::btnVisualizaClick(Sender);
}

void TfrmRegistroCompleto::btnExcluirClick(QObject* Sender)
{
    if (RegistrosSelecionadosAtivos()) return;
    // Brings the dataset to the row picked in the list before its installment number is read.
    // Without it the warning could speak of another row.
    PosicionaTabelaPrincipal();
    // A notice, not a question: the answer is not read. The deletion goes by the group key, so
    // starting from installment 3 also removes 1 and 2.
    if (InteiroCampo(DataSet(), "NumeroParcela") > 1) TExibirMensagem::Exibir(this, "Alerta#Todas as parcelas do registro serão apagadas.");
    TfrmGridPadrao::btnExcluirClick(Sender);
}

void TfrmRegistroCompleto::btnGravarRegistroClick(QObject* Sender)
{
    // The totals are still changing while the invoice is being calculated, so the press is ignored
    // without a message.
    if (FCalculandoNFe55) return;
    if (AbaNotaFiscalVisivel()) {
        // With the invoice tab open the record may have been opened just for viewing. It is turned
        // into an edit here so that the steps below run, unless it is a new record, which stays an
        // insert.
        isEmEdicao = !isEmInsersao;
    }
    if (isEmInsersao || isEmEdicao) {
        // Puts the company table on the row highlighted in the list, so that the wizard and the
        // checks read the customer the user sees.
        if (fEmpresa && fEmpresa->lvwListagem->currentItem()) fEmpresa->PosicionaTabelaPrincipal();
        // The wizard step runs before the save, as if "Avançar" had been pressed on the current
        // tab.
        lblLateralAvancarClick();
    }
    btnGravarClick(Sender ? Sender : lblbtnGravar);
}

// ---------------------------------------------------------------- preparing the tabs

void TfrmRegistroCompleto::AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar)
{
    // A calculation still waiting on the timer belongs to the previous record and would otherwise
    // run against the one being opened. Its busy overlay is taken down with it.
    if (FTimerCalculoNFe55 && FTimerCalculoNFe55->isActive()) {
        FTimerCalculoNFe55->stop();
        TLoading::Hide();
    }
    // Both flags feed ValidarGravacao, and the first also mutes the save button, so a leftover
    // value would affect the next record.
    FCalculandoNFe55 = FCalculoNFe55Falhou = false;
    lblLateralAvancar->setText(QStringLiteral("Avançar"));
    FGravado = false;
    if (EhModoPdv()) LimparEmpresaSelecionada();
    if (Inserir) {
        if (!Visualizar) AbrirMenuNovoRegistro();
        selecionarAba(tabEmpresa);
        if (fRegistroParcela) fRegistroParcela->SetOrigem("Desktop");
    }
    TotalAtual = SubTotalAtual = Currency();
    lblTotal->setText(QStringLiteral("0"));
    if (fEmpresa) fEmpresa->Zerar();
    if (fRegistroProduto) fRegistroProduto->Zerar();
    if (fRegistroParcela) fRegistroParcela->Zerar();
    fRegistroComplemento->Zerar();
    try {
        fRegistroNotaFiscal->Zerar();
    } catch (...) {
        // the invoice tab is refilled when the record is opened; the record itself is cleared
        TFuncoesApoioSistema::GravarLogFalha("TfrmRegistroCompleto (zerar nota fiscal)");
    }
    // Gravar executes any document whose reference is above zero. A leftover reference would
    // execute the previous record's quote or order again.
    FOrcamentoRef = FOrdemCompraRef = 0;
    if (fEmpresa) fEmpresa->SetVisualizar(Visualizar);
    if (fRegistroProduto) fRegistroProduto->SetVisualizar(Visualizar);
    if (fRegistroParcela) fRegistroParcela->SetVisualizar(Visualizar);
    fRegistroComplemento->SetVisualizar(Visualizar);
    try {
        // An invoice tab that is already visible stays editable even when the record is opened for
        // viewing, because the invoice can be issued from there.
        fRegistroNotaFiscal->SetVisualizar(fRegistroNotaFiscal->Visivel() ? false : Visualizar);
    } catch (...) {
        // the invoice tab keeps its state; the record's own panels are set
        TFuncoesApoioSistema::GravarLogFalha("TfrmRegistroCompleto (visualizar nota fiscal)");
    }
    // Zerar has run on this tab since the first call, so the origin is given again to the cleared
    // tab.
    if (Inserir && fRegistroParcela) fRegistroParcela->SetOrigem("Desktop");
    qv::MemTable* t = DataSet();
    // An edit is restricted when the record has an invoice or came from a transfer: NotaFiscal_Ref
    // 57 is enough, and so is origin "Transferencia" without an invoice. Customer and items become
    // view-only here, and the header fields are disabled at the end of the method.
    const bool travado = Alterar && (InteiroCampo(t, "NotaFiscal_Ref") >= 1 || maiusculas(TextoCampo(t, "Origem")) == "TRANSFERENCIA");
    if (travado) {
        if (fEmpresa) fEmpresa->SetVisualizar(true);
        if (fRegistroProduto) fRegistroProduto->SetVisualizar(true);
    }
    CalculoValorTotal(false, false, true);
    // Stays zero for a new record; a stored one gets its loaded total further down.
    ValorInicialRegistroAtual = Currency();

    if (Alterar || Visualizar) {
        // The tabs load by group, not by list row. Row 101 with Parcela_Ref 100 loads group 100;
        // row 100 with Parcela_Ref 0 falls back to its own key and loads the same group.
        std::int32_t grupo = static_cast<std::int32_t>(InteiroCampo(t, "Parcela_Ref"));
        if (grupo == 0) grupo = static_cast<std::int32_t>(InteiroCampo(t, "referencia"));
        if (grupo > 0) {
            // A record is opened whole or not at all: a read that fails refuses it, so that a later
            // save never stores it without its installments, items or cost centres.
            auto recusar = [&](const char* oque) {
                // Undoes what opening the record had done: the lock, the disabled panels and the
                // waiting panel. Abort then leaves by exception, and the code after each recusar
                // call relies on that, for example when it reads *empresa.
                if (IAcessoDados* a = Acesso()) {
                    try {
                        a->LiberarRegistro("Registro", grupo, true);
                    } catch (const std::exception&) {
                        // the lock ends with the session or its time-out; the refusal goes on
                        TFuncoesApoioSistema::GravarLogFalha("TfrmRegistroCompleto (liberar registro)");
                    }
                }
                HabilitarPaineis(true);
                rtgAguarde->hide();
                TExibirMensagem::Exibir(this, "Alerta#Não foi possível ler <S1> do registro. O registro não foi aberto.", {oque});
                Abort();
            };
            // An empty optional means that the installments could not be read, while 0 is a valid
            // answer for a record without a customer.
            std::optional<std::int32_t> empresa = 0;
            if (fRegistroParcela) {
                empresa = fRegistroParcela->Carregar(grupo);
                if (!empresa) recusar("as parcelas");
            } else {
                empresa = static_cast<std::int32_t>(InteiroCampo(t, "Empresa_Ref"));
            }
            AoAlterarEstoque();
            CarregarSeletorEstoque();
            if (fRegistroProduto) {
                if (!fRegistroProduto->Carregar(grupo, AbaNotaFiscalVisivel())) recusar("os itens");
                // The products tab follows what was found: a record stored without items opens
                // without it.
                definirAbaProdutos(fRegistroProduto->AchouProduto());
            }
            // When the row has an invoice but no customer, 0 is loaded instead of the customer
            // given by the installments. Empresa_Ref 0 with NotaFiscal_Ref 57 loads 0; without the
            // invoice, *empresa is loaded.
            carregarEmpresa(InteiroCampo(t, "Empresa_Ref") < 1 && InteiroCampo(t, "NotaFiscal_Ref") >= 1 ? 0 : *empresa);
            // In point-of-sale mode EmpresaAtual reads the customer kept apart, so it has to be
            // stored after the load. LimparEmpresaSelecionada emptied it at the start of this
            // method.
            if (EhModoPdv()) GuardarEmpresaSelecionada();
            CalculoValorTotal(false, false, false);
            selecionarAba(tabEmpresa);
            // The amount can be typed only when the products tab is hidden; with items, the total
            // comes from them.
            fRegistroComplemento->edtValor->setEnabled(!AbaProdutosVisivel());
            const std::int32_t tabela = static_cast<std::int32_t>(InteiroCampo(t, "TabelaProduto_Ref"));
            if (fRegistroProduto) fRegistroProduto->SetTabelaProdutoRef(*empresa, tabela, false);
            fRegistroComplemento->SetTabelaProdutoRef(tabela);
            // Taken right after the total of the stored record was calculated and before the user
            // can type. ValidarGravacao hands it on beside the credit limit and the credit already
            // used, so a later value would distort that check.
            ValorInicialRegistroAtual = TotalAtual;
            if (!fRegistroComplemento->CarregarCentroCusto(grupo)) recusar("os centros de custo");
        }
        // A type and model pair that is not in the table of kinds leaves the screen's layout as it
        // is.
        if (const TTipoRegistroDef* tipo = TipoPorPar(TextoCampo(t, "TipoRegistro"), TextoCampo(t, "ModeloRegistro"))) {
            aplicarTipo(*tipo);
            if (!fRegistroProduto || !AbaProdutosVisivel()) definirAbaProdutos(false);
        }
        // The loss flag is set or cleared on each opening; otherwise a sale opened after a loss
        // would still be treated as one.
        if (TextoCampo(t, "ModeloRegistro") == "PD") {
            MudarParaProduto();
            setisPerdaProduto(true);
        } else {
            setisPerdaProduto(false);
        }
        rtgLateralAvancar->show();
    }
    // Placed after the loading because a step above may enable edtValor again. Moving this block
    // up would reopen that field on a restricted record.
    if (travado) {
        TfrmRegistroComplemento& c = *fRegistroComplemento;
        for (QWidget* w : std::initializer_list<QWidget*>{c.edtDataEmissao, c.edtDocumento, c.edtValor, c.edtStrJuros, c.edtStrDesconto,
                                                          c.edtOrdemCompra, c.cbxFreteTipo, c.edtFrete, c.edtDespesa,
                                                          c.cbxTransportadora})
            w->setEnabled(false);
    }
}

// ---------------------------------------------------------------- checks

TLinhaRegistro TfrmRegistroCompleto::linhaAtual() const
{
    // A plain copy of the current list row, which lets the rules in commerce/records decide
    // without touching the dataset or its cursor.
    qv::MemTable* t = DataSet();
    TLinhaRegistro l;
    auto inteiro = [&](const char* c) { return static_cast<std::int32_t>(InteiroCampo(t, c)); };
    l.Referencia = inteiro("Referencia");
    // A row without a group is its own group: Referencia 100 with Parcela_Ref 0 gives 100, so code
    // that uses Parcela_Ref needs no special case.
    l.Parcela_Ref = inteiro("Parcela_Ref") > 0 ? inteiro("Parcela_Ref") : l.Referencia;
    l.NumeroParcela = inteiro("NumeroParcela");
    l.TipoRegistro = TextoCampo(t, "TipoRegistro");
    l.ModeloRegistro = TextoCampo(t, "ModeloRegistro");
    l.Executado = TextoCampo(t, "Executado");
    l.BoletoGerado = TextoCampo(t, "BoletoGerado");
    l.asaas_InvoiceUrl = TextoCampo(t, "Asaas_InvoiceUrl");
    l.Origem = TextoCampo(t, "Origem");
    l.Integracao_Ref = inteiro("Integracao_Ref");
    l.OrdemCompra_Ref = inteiro("OrdemCompra_Ref");
    l.Orcamento_Ref = inteiro("Orcamento_Ref");
    l.VinculadoRegistro_Ref = inteiro("VinculadoRegistro_Ref");
    l.notaFiscal_Ref = inteiro("NotaFiscal_Ref");
    l.Transportadora_Ref = inteiro("Transportadora_Ref");
    l.notaFiscal_Status = TextoCampo(t, "NotaFiscal_Status");
    l.Valor = moeda(t, "Valor");
    l.Frete = moeda(t, "Frete");
    return l;
}

std::string TfrmRegistroCompleto::ValidarAlteracao(bool isAlteracao, bool isExclusao)
{
    const TLinhaRegistro l = linhaAtual();
    // The reads go through the checking module, so DmRegistroCompleto keeps its own rows and
    // position.
    TDmRegistroCompleto& dm = *DmRegistroCompletoValida;
    const std::string grupo = std::to_string(l.Parcela_Ref);
    // The reads are handed over as functions, so a query runs only when a rule asks for it. They
    // capture locals by reference and must not outlive this call.
    TLeiturasAlteracao leituras;
    leituras.ItemEntregue = [&] {
        // One item with a delivered quantity above zero is enough. If the answer has no such
        // column, the item counts as not delivered.
        return algumaLinha([&] { return dm.BuscarItem("codregistro=" + grupo); }, dm.TabelaItem(),
                           [](qv::MemTable& i) { return TemCampo(&i, "Quantidade_Entregue") && i.field("Quantidade_Entregue").asFloat() > 0; });
    };
    leituras.OrdemEntregaVinculada = [&] { return ItensOrdemEntrega().ItemVinculado(l.Parcela_Ref); };
    leituras.ParcelaExecutada = [&] {
        // Looks at the whole group, so one executed installment is found even when the user starts
        // from another that is not.
        return algumaLinha([&] { return dm.Buscar("parcela_ref=" + grupo); }, dm.Tabela(),
                           [](qv::MemTable& p) { return TextoCampo(&p, "Executado") == "Sim"; });
    };
    const std::string msg = qv::registro::ValidarAlteracao(l, isAlteracao, isExclusao, AbaNotaFiscalVisivel(), leituras);
    // A refused edit also closes the invoice tab. Left visible, it would make AbaNotaFiscalVisivel
    // answer true for a record that was not opened.
    if (!msg.empty() && fRegistroNotaFiscal && fRegistroNotaFiscal->Visivel()) {
        fRegistroNotaFiscal->Esconder();
        tbcDados->setTabVisible(tbcDados->indexOf(tabNotaFiscal), false);
    }
    return msg;
}

std::string TfrmRegistroCompleto::ValidarItensNFe55()
{
    // Without an items tab there is nothing to check, and the text returned refuses the save.
    if (!fRegistroProduto) return "A NF-e modelo 55 está sem itens para validar.";
    return qv::registro::ValidarItensNFe55(fRegistroProduto->ItensNFe55(), fRegistroNotaFiscal->Complemento_Ref() > 0);
}

std::string TfrmRegistroCompleto::ValidarGravacao()
{
    // An amount typed "24.95" is never saved as nothing.
    if (std::string r = fRegistroComplemento->RecusaValorDigitado(); !r.empty()) return r;
    // Read once, so that the limit, the status and the credit query all speak of the same
    // customer.
    const TEmpresaSelecionada empresa = EmpresaAtual();
    TEntradaGravacao e;
    e.CalculandoNFe55 = FCalculandoNFe55;
    e.CalculoNFe55Falhou = FCalculoNFe55Falhou;
    e.AbaNotaVisivel = AbaNotaFiscalVisivel();
    e.ModeloNF = fRegistroNotaFiscal ? fRegistroNotaFiscal->ModeloNF() : std::string();
    e.ValidarItensNFe55 = [this] { return ValidarItensNFe55(); };
    e.Total = TotalAtual;
    e.SubTotal = SubTotalAtual;
    e.ModeloRegistro = ModeloRegistroAtual();
    e.TipoRegistro = TipoRegistroAtual();
    // The products tab is the source while it is visible; otherwise the quantity last kept by the
    // screen is used.
    e.QuantidadeTotal = fRegistroProduto && AbaProdutosVisivel() ? fRegistroProduto->QuantidadeTotal() : QuantidadeAtual;
    e.NotaReferenciadaVisivel = fRegistroNotaFiscal && fRegistroNotaFiscal->NotaReferenciadaVisivel();
    e.NotaReferenciada = fRegistroNotaFiscal ? fRegistroNotaFiscal->NotaReferenciada() : 0;
    e.LimiteCredito = empresa.LimiteCredito;
    const std::int32_t cliente = empresa.Referencia;
    // Asked only if the rule calls it. The server answers with a text such as "900,00", and a text
    // that is no amount becomes an empty optional, not zero, so the rule can tell the two apart.
    e.CreditoUtilizado = [this, cliente] { return lerMoeda(DmRegistroCompletoValida->CreditoUtilizado(std::to_string(cliente))); };
    e.ValorInicialRegistroAtual = ValorInicialRegistroAtual;
    e.StatusEmpresa = empresa.Status;
    const TfrmRegistroComplemento& c = *fRegistroComplemento;
    // Each pair joins the company to be paid with its amount, so the rule can look at them
    // together.
    e.Sacaria = {c.RetornoSacariaEmpresaRef(), c.RetornoSacariaValor()};
    e.Descarga = {c.RetornoDescargaEmpresaRef(), c.RetornoDescargaValor()};
    e.Balanca = {c.RetornoBalancaEmpresaRef(), c.RetornoBalancaValor()};
    return qv::registro::ValidarGravacao(e);
}

// ---------------------------------------------------------------- save

std::unique_ptr<TClassRegistroCompleto> TfrmRegistroCompleto::PreencherRegistroCompleto()
{
    auto registro = std::make_unique<TClassRegistroCompleto>();
    registro->ListaRegistroCentroCusto = fRegistroComplemento->RetornarCentroCusto();
    const std::int32_t empresa = RetornoEmpresaCodigo();
    // Items enter the record only while their tab is visible. The tab may still hold rows of a
    // kind that has no items, and those must not be stored.
    if (fRegistroProduto && AbaProdutosVisivel()) fRegistroProduto->PreencherRegistroProduto(*registro);
    const std::string tributacao = fRegistroProduto ? fRegistroProduto->TipoTributacao() : std::string();
    // The installments need the tax type from the items tab and the customer, so both are read
    // first.
    if (fRegistroParcela) fRegistroParcela->PreencherRegistroParcela(*registro, tributacao, empresa);
    // Works on the record already filled with items and installments, so it cannot move above
    // them. It gets the origin from the header tab and the destination from the screen's selector.
    if (FTransferenciaEstoqueInterna)
        MontarTransferenciaInterna(*registro, fRegistroComplemento->RetornoEstoqueReferencia(), estoqueDestino());
    if (fRegistroNotaFiscal) fRegistroNotaFiscal->PreencherRegistroNotaFiscal(*registro);
    return registro;
}

bool TfrmRegistroCompleto::Gravar(bool Recarregar)
{
    TConfigG* cfg = GetConfig();
    const bool nota = AbaNotaFiscalVisivel();
    const bool nfe55 = nota && maiusculas(fRegistroNotaFiscal->ModeloNF()) == "55";
    if (nfe55) {
        // Tested before anything is built, so a model 55 invoice is refused with nothing stored
        // when the server cannot be reached.
        if (!ServidorOnline(cfg ? cfg->RefCliente : 0, true)) {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {"A NF-e modelo 55 exige acesso ao nosso servidor para gravacao e emissao."});
            return false;
        }
        if (fRegistroNotaFiscal->Numero() <= 0 || qv::trim(fRegistroNotaFiscal->Serie()).empty() ||
            maiusculas(fRegistroNotaFiscal->Modelo()) != "55") {
            TExibirMensagem::Exibir(this, "Alerta#<S1>", {"NF-e 55 sem modelo, serie ou numero valido. Recalcule a nota antes de gravar."});
            return false;
        }
    }
    if (!fRegistroComplemento->ValidarCentroCustoPercentual(true)) return false;
    // A record cannot be repeated and split at the same time: any duplication type is refused from
    // the second installment on.
    if (fRegistroComplemento->RetornoTipoDuplicacao() != "Sem Duplicação" && fRegistroParcela &&
        fRegistroParcela->QuantidadeParcelas() > 1) {
        TExibirMensagem::Exibir(this, "Alerta#Duplicação não pode ser aplicada quando existe mais de uma parcela");
        return false;
    }
    // Has to precede PreencherRegistroCompleto: the installments tab fills the record, so it must
    // know the quote or order by then.
    if (fRegistroParcela) fRegistroParcela->SetOrcamentoOrdemCompra(FOrcamentoRef, FOrdemCompraRef);
    std::unique_ptr<TClassRegistroCompleto> registro = PreencherRegistroCompleto();
    // Also guarantees the first installment that the key look-up after the save reads by index.
    if (registro->ListaRegistro->Vazia()) {
        TExibirMensagem::Exibir(this, "Alerta#Registro sem parcelas. Registro não pode ser gravado.");
        return false;
    }
    if (!nota) {
        // Discount, freight and expenses over the items; what no item can take refuses the save
        // (a record is never stored with shares that do not add up to its installments).
        const TResultadoRateio r = RatearDescontoFreteDespesa(*registro->ListaRegistro, *registro->ListaRegistroItem);
        // A leftover refuses the save only when there are items. Without items there is nothing to
        // spread over, and the amounts stay on the installments.
        if (!r.Completo() && !registro->ListaRegistroItem->Vazia()) {
            TExibirMensagem::Exibir(this, "Alerta#O desconto, o frete ou as despesas do registro não cabem nos itens "
                                          "(sobra de desconto <S1>, frete <S2>, despesas <S3>). Registro não foi gravado.",
                                    {TFuncoesApoio::FormatarValor("#,##0.00", r.DescontoNaoRateado),
                                     TFuncoesApoio::FormatarValor("#,##0.00", r.FreteNaoRateado),
                                     TFuncoesApoio::FormatarValor("#,##0.00", r.DespesaNaoRateada)});
            return false;
        }
    }
    if (nfe55) {
        // The fields were checked on the tab before; here the built record is checked, since that
        // is what gets stored. A mismatch throws, so the write below is not reached.
        const TClassRNotaFiscal* nf = registro->ListaRNotaFiscal->Vazia() ? nullptr : (*registro->ListaRNotaFiscal)[0];
        if (!nf || nf->Numero <= 0 || maiusculas(nf->Modelo) != "55")
            throw std::runtime_error("Dados da NF-e 55 nao foram preparados para gravacao no servidor. Recalcule a nota.");
    }
    if (TipoRegistroAtual() == "C" && ModeloRegistroAtual() == "IT" && fRegistroParcela) fRegistroParcela->ValidarSeriesVenda(*registro);
    // The write itself. Up to here a refusal returns false and the callers keep the record open
    // with what was typed; past this line the method returns true even when a later step fails.
    if (!fRegistroParcela || !fRegistroParcela->Gravar(*registro)) return false;

    // Saved: what follows never undoes it.
    FGravado = true;
    // The key: the aggregate's after an insert, the group's (its first installment) after an update.
    const std::int32_t referencia = registro->Referencia > 0 ? registro->Referencia : (*registro->ListaRegistro)[0]->Referencia;
    qv::MemTable* t = DataSet();
    if (isEmInsersao && t && t->active()) {
        // The fields accept a value only in edit or insert state. Giving the new row its key lets
        // later steps find it, and a first installment is also its own group, hence the same
        // number twice.
        if (t->state() != qv::MemTable::State::Edit && t->state() != qv::MemTable::State::Insert) t->edit();
        t->field("referencia").setAsInteger(referencia);
        if (TemCampo(t, "Parcela_Ref")) t->field("Parcela_Ref").setAsInteger(referencia);
    }
    if (Recarregar) CarregarParcelas(referencia);
    if (FOrcamentoRef > 0 && !ExecucaoDocumentos().ExecutarOrcamento(FOrcamentoRef)) {
        // The failure was shown by the update; the save goes on.
    }
    if (FOrdemCompraRef > 0) {
        // Compares what the order asked for with what this purchase stored. It must run before the
        // order is executed below, and the saved quantities come from the built record, not from
        // the tab.
        bool residuo = OrdemCompraComResiduo(FOrdemCompraRef, ExecucaoDocumentos().ItensOrdemCompra(FOrdemCompraRef), [&] {
            std::vector<TItemQuantidade> itens;
            for (std::size_t i = 0; i < registro->ListaRegistroItem->Count(); ++i) {
                const TClassRegistroItem& it = *(*registro->ListaRegistroItem)[i];
                itens.push_back({it.Produto_Ref, it.Quantidade.toDouble()});
            }
            return itens;
        }());
        // The question is asked only when something is left over. Any answer but yes still
        // executes the order, just without a second one for the rest.
        if (residuo && TExibirMensagem::Exibir(this, "Confirma#Ordem de Compra não entregue totalmente.\rCriar outra Ordem de Compra com o residuo?") != mrSim)
            residuo = false;
        ExecucaoDocumentos().ExecutarOrdemCompra(FOrdemCompraRef, residuo);
    }
    // A purchase with items may change costs, so the price update opens once the record has its
    // key.
    if (TipoRegistroAtual() == "D" && ModeloRegistroAtual() == "IT" && atualizacaoPreco()) atualizacaoPreco()(this, referencia);
    if (nota) {
        // Two separate decisions: esconder closes the invoice tab at the end, and seguir lets the
        // issue request go out. Both turn false when the stored invoice cannot be confirmed, which
        // keeps the tab open.
        bool esconder = true;
        if (fRegistroNotaFiscal->Emitir()) {
            const bool servico = maiusculas(fRegistroNotaFiscal->Modelo()) == "SE";
            bool seguir = true;
            if (nfe55) {
                TDmRegistroCompleto& dm = *DmRegistroCompletoValida;
                bool lido = false;
                try {
                    // The connection is tested again because the save and the dialogs above took
                    // time. The invoice is then read back by the record's key, so that nothing is
                    // issued on the strength of the local data alone.
                    lido = ServidorOnline(cfg ? cfg->RefCliente : 0, true) && dm.BuscarNotaFiscal("registroref=" + std::to_string(referencia));
                } catch (const std::exception&) {
                    lido = false;
                }
                if (!lido) {
                    TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Registro gravado. Nao foi possivel confirmar a NF-e 55 no servidor; a emissao nao foi solicitada. Consulte o registro antes de tentar novamente."});
                    seguir = esconder = false;
                } else {
                    // Found only when one row is model 55, has its own key and points to this
                    // record. A row of another model does not count.
                    bool achou = false;
                    qv::MemTable& n = dm.TabelaNotaFiscal();
                    if (n.active())
                        for (n.first(); !n.eof() && !achou; n.next())
                            achou = maiusculas(TextoCampo(&n, "Modelo")) == "55" && InteiroCampo(&n, "Referencia") > 0 &&
                                    InteiroCampo(&n, "Registro_Ref") == referencia;
                    if (!achou) {
                        TExibirMensagem::Exibir(this, "Alerta#<S1>", {"Registro gravado, mas a NF-e 55 nao foi localizada no servidor. A emissao nao foi solicitada."});
                        seguir = esconder = false;
                    }
                }
            }
            if (seguir) {
                std::string erro;
                // The model decides the route: "SE" goes to the service invoice, all else to the
                // goods invoice. A refusal leaves its reason in erro.
                const bool autorizada = servico ? EmissaoFiscal().EnviarNotaFiscalServico(referencia, erro)
                                                : EmissaoFiscal().EnviarNotaFiscal(referencia, erro);
                if (autorizada) {
                    // the e-mail goes out without holding the screen; a failure is said when it is known
                    erro.clear();
                    EmissaoFiscal().EnviarEmail(referencia, servico);
                    if (TExibirMensagem::Exibir(this, "Confirma#Nota Fiscal Autorizada. <S1>\rDeseja imprimir o DANFE?", {""}) == mrSim)
                        EmissaoFiscal().GerarPDF(referencia, servico, erro);
                } else {
                    // the authority's reason, on the page and in the warning, not only in the log
                    const std::string motivo = qv::trim(erro).empty() ? std::string("Nota Fiscal não foi autorizada.") : qv::trim(erro);
                    fRegistroNotaFiscal->MostrarRecusa(motivo);
                    // what to do: nothing when the authority did not answer; else where the data is kept
                    TExibirMensagem::Exibir(this, "Alerta#Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.\r<S1>\r<S2>",
                                            {motivo, fiscal::OrientacaoNotaRecusada(motivo)});
                    EmissaoFiscal().AbrirLogNFe(this, referencia);
                }
            }
        }
        if (esconder) {
            fRegistroNotaFiscal->Esconder();
            tbcDados->setTabVisible(tbcDados->indexOf(tabNotaFiscal), false);
        }
    }
    // The order's reference is still set here; it is zeroed only when the next record is prepared.
    // A purchase made from an order closes the screen once it is stored.
    if (FOrdemCompraRef > 0) close();
    return true;
}

bool TfrmRegistroCompleto::GravarInclusao()
{
    TfrmGridPadrao::GravarInclusao();
    // A save that did not go through keeps the record in insert mode with what was typed.
    if (!Gravar(false)) Abort();
    // Reached only after a successful save, since Abort leaves the method. After a refusal the
    // title keeps its suffix.
    definirSufixo({});
    return true;
}

bool TfrmRegistroCompleto::GravarAlteracao()
{
    TfrmGridPadrao::GravarAlteracao();
    if (!Gravar(false)) Abort();
    definirSufixo({});
    return true;
}

bool TfrmRegistroCompleto::ExcluirRegistro()
{
    TfrmGridPadrao::ExcluirRegistro();
    const TLinhaRegistro l = linhaAtual();
    TDmRegistroCompleto& dm = *DmRegistroCompletoValida;
    TLeiturasExclusao leituras;
    // The executed state is read again instead of trusting the list row, which may be older than a
    // payment made elsewhere, and it covers the whole group.
    leituras.ParcelaExecutada = [&] {
        return algumaLinha([&] { return dm.Buscar("parcela_ref=" + std::to_string(l.Parcela_Ref)); }, dm.Tabela(),
                           [](qv::MemTable& p) { return TextoCampo(&p, "Executado") == "Sim"; });
    };
    leituras.BoletoVinculado = [&] { return BoletoVinculado(l.Parcela_Ref); };
    leituras.VinculadoExecutado = [&] {
        // This query uses the row's own key, whereas the other two use the group key: it looks for
        // records linked to this very installment.
        return algumaLinha([&] { return dm.Buscar("vinculadoregistroref=" + std::to_string(l.Referencia)); }, dm.Tabela(),
                           [](qv::MemTable& p) { return TextoCampo(&p, "Executado") == "Sim"; });
    };
    // A message refuses at once. Otherwise the questions are asked in order, and the first answer
    // other than yes ends the deletion with nothing removed.
    const TResultadoExclusao r = ValidarExclusao(l, leituras);
    if (!r.Mensagem.empty()) {
        TExibirMensagem::Exibir(this, r.Mensagem);
        return false;
    }
    for (const std::string& pergunta : r.Perguntas)
        if (TExibirMensagem::Exibir(this, pergunta) != mrSim) return false;
    // Deletes by the group key, so all installments go together whichever row was selected.
    return DmRegistroCompleto->Excluir(std::to_string(l.Parcela_Ref));
}

bool TfrmRegistroCompleto::CancelarEdicao()
{
    // Gives the document back so that it can be imported again. The references are not cleared
    // here because the last test of this method still needs one of them.
    if (FOrcamentoRef > 0) ExecucaoDocumentos().Liberar("orcamento", FOrcamentoRef);
    if (FOrdemCompraRef > 0) ExecucaoDocumentos().Liberar("OrdemCompra", FOrdemCompraRef);
    TfrmGridPadrao::CancelarEdicao();
    FecharMenuNovoRegistro();
    if (fRegistroNotaFiscal) fRegistroNotaFiscal->Esconder();
    tbcDados->setTabVisible(tbcDados->indexOf(tabNotaFiscal), false);
    definirSufixo({});
    // The screen was opened for this purchase order alone, so cancelling closes it as well.
    if (FOrdemCompraRef > 0) close();
    return true;
}

// ---------------------------------------------------------------- printing

void TfrmRegistroCompleto::btnImprimirClick()
{
    if (RegistrosSelecionadosAtivos()) return;
    PosicionaTabelaPrincipal();
    qv::MemTable* t = DataSet();
    const bool linha = t && t->active() && !t->isEmpty();
    TConfigG* cfg = GetConfig();
    // Without a current row the reference goes in as 0. The choice comes back either as a message
    // that ends the command or as a report name and number.
    const TEscolhaImpressao escolha =
        EscolherImpressaoPedido(linha ? static_cast<std::int32_t>(InteiroCampo(t, "referencia")) : 0,
                                static_cast<std::int32_t>(InteiroCampo(t, "NumeroParcela")), TextoCampo(t, "tipoRegistro"),
                                TextoCampo(t, "ModeloRegistro"), TextoCampo(t, "Fase"), cfg ? cfg->TipoImpressaoDesktop : std::string());
    if (!escolha.Mensagem.empty()) {
        TExibirMensagem::Exibir(this, escolha.Mensagem);
        return;
    }
    QWidget* sobre = parentWidget() ? parentWidget() : this;
    TLoading::Show(sobre, QStringLiteral("Gerando Pedido..."));
    // Lets the overlay be painted before the server calls below hold the thread.
    QApplication::processEvents();
    // The disabled button also marks a running wait: CancelarEsperaRelatorio and the timer both
    // read it. Every way out therefore has to pass through EncerrarEsperaRelatorio.
    btnImprimir->setEnabled(false);
    auto falha = [&](const TSubs& s = {}) {
        EncerrarEsperaRelatorio();
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Emitir Relatório. Emissão Abortada", s);
    };
    TClassEmitirRelatorio o;
    o.BaseDadosCliente = cfg ? cfg->RefCliente : 0;
    // With ManterNumero set, the reference left by the previous print stays in use.
    if (!escolha.ManterNumero) RefRelatorio = escolha.Numero;
    bool achou = false;
    try {
        // Three outcomes follow: a row gives its reference, an answer without rows gives 0, and a
        // failed look-up or an empty name keeps the number chosen above.
        achou = !escolha.Nome.empty() && DmGerarRelatorio->RetornoReferenciaRelatorio(escolha.Nome);
    } catch (const std::exception&) {
        achou = false;
    }
    qv::MemTable& referencias = DmGerarRelatorio->TabelaReferencia();
    if (achou && referencias.active() && !referencias.isEmpty()) {
        RefRelatorio = static_cast<std::int32_t>(InteiroCampo(&referencias, "Referencia"));
        o.Referencia_Ref = RefRelatorio;
        o.Personalizado = TemCampo(&referencias, "Personalizado") && referencias.field("Personalizado").asBoolean();
    } else if (achou) {
        // The look-up answered no row: reference 0, sent and used for the download as it is.
        RefRelatorio = 0;
        o.Referencia_Ref = 0;
    } else {
        o.Referencia_Ref = RefRelatorio;
    }
    // Login and local reference make the version, for example 12 and 7 give "12_7". It is kept in
    // FVersao because the finished file is fetched under the same text.
    o.versao = std::to_string(cfg ? cfg->ReferenciaLogin : 0) + "_" + std::to_string(DmRegistroCompletoValida->RetornarReferenciaLocal());
    FVersao = o.versao;
    if (!(cfg && cfg->VisualizarPedidoPdf)) {
        o.Fr3 = true;
        // The shift comes after the request took its reference: the server is asked with the plain
        // number, and only the later fetch uses the shifted one. A missing configuration takes
        // this path too.
        RefRelatorio += kDeslocamentoRelatorioLocal;
    }
    TDmProcesso processo;
    try {
        // Opens the server process that the timer will follow; its number must be known before the
        // report is requested.
        if (!processo.Buscar("novoProcesso=S")) return falha({"Processo não iniciado."});
    } catch (const std::exception&) {
        return falha({"Processo não iniciado."});
    }
    const TInicioProcesso inicio = processo.Linha();
    // The server can answer with a row that carries an error text instead of a usable process, and
    // that text is passed on to the message.
    if (maiusculas(inicio.Conteudo).find("ERRO") != std::string::npos) return falha({inicio.Conteudo});
    RefProcessoRelatorio = static_cast<std::int32_t>(inicio.Referencia);
    o.Processo_Ref = RefProcessoRelatorio;
    // Number 0 is also what the timer takes as "nothing to follow", so going on would leave the
    // overlay up with no check ever ending it.
    if (RefProcessoRelatorio < 1) return falha();
    auto& tabela = o.ListaClassEmitirRelatorioTabela->Add();
    tabela.Tabela = "registro";
    // Filters by the selected row's own key, not by its group.
    tabela.Filtro = "R.Referencia = " + TextoCampo(t, "referencia");
    bool enviado = false;
    try {
        enviado = DmGerarRelatorio->EmitirRelatorio(o);
    } catch (const std::exception&) {
        enviado = false;
    }
    if (!enviado) return falha();
    iniciarEsperaRelatorio();
}

void TfrmRegistroCompleto::iniciarEsperaRelatorio()
{
    FInicioEsperaRelatorio = Relogio();
    // The first check comes sooner than the later ones (2000 ms, then 5000 ms), so a quick report
    // does not wait a full interval.
    TimerEsperaProcesso->start(IntervaloPrimeiraEsperaMs);
    // The overlay offers a way out of the wait (it goes with the overlay).
    if (QWidget* overlay = TLoading::OverlayLayout()) {
        auto* cancelar = new TLabelClicavel(QStringLiteral("Cancelar"), overlay);
        cancelar->setObjectName(QStringLiteral("lblCancelarEsperaRelatorio"));
        cancelar->setAlignment(Qt::AlignCenter);
        cancelar->setStyleSheet(QStringLiteral("background: #E67E22; color: white; font-weight: bold; border-radius: 4px;"));
        // Centred below the middle of the overlay and never at a negative position: on 800 by 600
        // it starts at 340, 370 and is 120 wide.
        cancelar->setGeometry(std::max(0, overlay->width() / 2 - 60), std::max(0, overlay->height() / 2 + 70), 120, 32);
        cancelar->show();
        cancelar->raise();
        // The overlay may belong to the parent window and not to this screen; the guarded pointer
        // turns null once the screen is destroyed.
        QPointer<TfrmRegistroCompleto> eu = this;
        connect(cancelar, &TLabelClicavel::clicked, this, [eu] {
            if (eu) eu->Executar(nullptr, [&] { eu->CancelarEsperaRelatorio({}); });
        });
    }
}

void TfrmRegistroCompleto::EncerrarEsperaRelatorio()
{
    // The shared end for success, error, time limit and cancel: it reverts the overlay, the
    // button, the panels and the timer together.
    TLoading::Hide();
    btnImprimir->setEnabled(true);
    HabilitarPaineis(true);
    TimerEsperaProcesso->stop();
}

void TfrmRegistroCompleto::CancelarEsperaRelatorio(const std::string& Mensagem)
{
    // The timer alone does not tell whether a wait is on, because it is stopped while a check
    // runs. The wait is over only when the button is enabled as well.
    if (!TimerEsperaProcesso->isActive() && btnImprimir->isEnabled()) return;
    EncerrarEsperaRelatorio();
    if (!Mensagem.empty()) TExibirMensagem::Exibir(this, Mensagem);
}

void TfrmRegistroCompleto::TimerEsperaProcessoTimer()
{
    if (RefProcessoRelatorio == 0) return;
    // Stopped during the check so that a slow answer cannot let a second check start on top of the
    // first; it is started again at the end if still needed.
    TimerEsperaProcesso->stop();
    // The wait ends by itself after the data modules' process limit.
    if (Relogio() - FInicioEsperaRelatorio > TDmBase::TempoMaximoProcessoMs) {
        CancelarEsperaRelatorio("Alerta#Erro ao Emitir Relatório. Emissão Abortada");
        return;
    }
    TInicioProcesso linha;
    const bool lido = TDmProcesso().Consultar(RefProcessoRelatorio, linha);
    switch (AvaliarProcessoRelatorio(lido, linha.Conteudo, linha.Percentual)) {
    case TEstadoProcessoRelatorio::Erro:
        EncerrarEsperaRelatorio();
        TExibirMensagem::Exibir(this, "Alerta#Erro ao Emitir Relatório. Emissão Abortada");
        return;
    case TEstadoProcessoRelatorio::Pronto: {
        // The wait ends before the file is fetched, so the overlay does not cover the messages or
        // the opened report.
        EncerrarEsperaRelatorio();
        // Uses the reference with its shift, if there was one, and the version sent with the
        // request; with other values it would ask for a different file.
        const std::string arquivo = DmGerarRelatorio->ResgatarRelatorio(RefRelatorio, FVersao);
        std::error_code ec;
        if (arquivo.empty() || !std::filesystem::exists(arquivo, ec)) {
            // When the fetch failed because the disk is full, this general message is left out.
            if (!DmGerarRelatorio->ResgateFaltouPorDiscoCheio())
                TExibirMensagem::Exibir(this, "Alerta#Erro Resgate arquivo relatório.");
            return;
        }
        // Files meant for the order printer are printed straight away; the others are opened for
        // the user.
        if (ArquivoImpressaoLocal(arquivo))
            ImprimirArquivoLocal(arquivo);
        else
            TDmGerarRelatorio::AbrirArquivo(arquivo);
        return;
    }
    case TEstadoProcessoRelatorio::Aguardando: break;
    }
    // An enabled button means that the wait was cancelled while this check ran, and starting the
    // timer again would revive it.
    if (!btnImprimir->isEnabled()) TimerEsperaProcesso->start(IntervaloEsperaMs);
}


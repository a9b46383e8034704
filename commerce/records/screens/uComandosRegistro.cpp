/*
 * Turns clicks on the record screen into actions on the list's current row.
 * RegistrarComandosRegistro binds command names to lambdas that reach the screen's one helper
 * through De, which builds it and its two overlay panels on first use. Handlers that need a row
 * have linhaValida position it and test a key field before they read the screen's data set. The
 * slip, remittance and delivery screens open while a record lock is held, and the lock is given
 * back once they close. After a change, the list is either searched again with the position handed
 * over first, or just the current row is read again.
 */
#include "uComandosRegistro.h"
#include "uCensoImplementacoes.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "atomic_file.h"
#include "text.h"
#include "uConfigG.h"
#include "uImportacaoClinica.h"
#include "uLoading.h"
#include "uBindSource.h"
#include "uComponentes.h"
#include "uComandaRegistro.h"
#include "uDmRegistroCompleto.h"
#include "uExecucaoProducao.h"
#include "uRegistroProducao.h"
#include "uExibirMensagem.h"
#include "uFrmBoleto.h"
#include "uFrmEntrega.h"
#include "uFrmRegistroCompleto.h"
#include "uFrmRegistroEtiqueta.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uPainelSobreposto.h"
#include "uTelaRegistro.h"

namespace {

// De finds an existing helper by this object name, so the constructor has to set the same text;
// otherwise each command would build another helper with its own panels.
const char* const kNomeObjeto = "comandosRegistro";
const char* const kSelecioneRegistro = "Alerta#Selecione um registro válido para acessar esta função. Entrada Abortada.";

// Makes codes comparable whatever their padding or case: " it " becomes "IT".
std::string maiusculas(const std::string& s) { return qv::toUpperAscii(qv::trim(s)); }

// The function-local static is built on the first call, so code running during static
// initialisation, such as the hook registered at the end, can reach it whatever the initialisation
// order.
TEmissaoMultiplaNotaFiscal& emissaoMultipla()
{
    static TEmissaoMultiplaNotaFiscal e;
    return e;
}

bool sim(QWidget* origem, const std::string& pergunta) { return TExibirMensagem::Exibir(origem, pergunta) == mrSim; }

} // namespace

// Replaces whatever was installed before. An empty function takes the screen away again, after
// which EmissaoMultiplaNotaFiscalInstalada answers false and the command does nothing.
void DefinirEmissaoMultiplaNotaFiscal(TEmissaoMultiplaNotaFiscal abrir) { emissaoMultipla() = std::move(abrir); }
bool EmissaoMultiplaNotaFiscalInstalada() { return static_cast<bool>(emissaoMultipla()); }

// Static, so a replacement applies to all record screens at once. The handlers call the four
// "Mostrar" functions without testing them, so a replacement must be callable: an empty
// std::function throws std::bad_function_call.
std::function<void(TFrmBoleto&, const TParcelaBoleto&)> TComandosRegistro::MostrarEmissaoBoleto =
    [](TFrmBoleto& f, const TParcelaBoleto& p) { f.EmitirBoleto(p, true); };
std::function<void(TFrmBoleto&)> TComandosRegistro::MostrarRemessaRetorno = [](TFrmBoleto& f) { f.Abrir(true); };
std::function<void(TfrmEntrega&, std::int32_t)> TComandosRegistro::MostrarEntrega = [](TfrmEntrega& f, std::int32_t ref) { f.Abrir(ref); };
// A cancelled dialog gives a null QString, which becomes an empty string here;
// ImportarRegistrosClinica takes that as "stop".
std::function<std::string(QWidget*)> TComandosRegistro::EscolherArquivoClinica = [](QWidget* dono) {
    return QFileDialog::getOpenFileName(dono, QStringLiteral("Selecione o Relatório"), QString(),
                                        QStringLiteral("Arquivos CSV (*.CSV *.csv);;Todos os Arquivos (*.*)"))
        .toStdString();
};
std::function<void(TfrmRegistroEtiqueta&, const std::string&)> TComandosRegistro::MostrarEtiquetas =
    [](TfrmRegistroEtiqueta& f, const std::string& ref) { f.Open(ref); };

// The screen becomes the QObject parent, so Qt deletes this helper together with it. The parent
// link is also what makes the child search in De work.
TComandosRegistro::TComandosRegistro(TfrmRegistroCompleto& tela) : QObject(&tela), tela_(tela)
{
    setObjectName(QString::fromLatin1(kNomeObjeto));
    QVBoxLayout* corpo;
    QHBoxLayout* rodape;
    // corpo and rodape are filled in by this call. The footer is added to the body last, after the
    // content, so that the buttons end up below it.
    rtgRestricaoNF = PainelSobreposto(tela_.lytPrincipal, "rtgRestricaoNF", QStringLiteral("Restrição para Emissão de NF"), corpo, rodape);
    lvwRestricaoNF = new QListWidget(rtgRestricaoNF);
    lvwRestricaoNF->setObjectName(QStringLiteral("lvwRestricaoNF"));
    lvwRestricaoNF->setMinimumSize(480, 160);
    corpo->addWidget(lvwRestricaoNF, 1);
    lblbtnRestricaoNFFechar = BotaoPainel(rtgRestricaoNF, "lblbtnRestricaoNFFechar", QStringLiteral("Fechar"), "#A01631");
    rodape->addStretch(1);
    rodape->addWidget(lblbtnRestricaoNFFechar);
    corpo->addLayout(rodape);
    // Passing this as the context object ends the connection when the helper is destroyed, so the
    // lambda cannot run on a dead pointer.
    connect(lblbtnRestricaoNFFechar, &TLabelClicavel::clicked, this,
            [this] { ExecutarHandler(&tela_, lblbtnRestricaoNFFechar, [&] { lblbtnRestricaoNFFecharClick(); }); });

    // The same two layout variables now point into the second panel, so the first panel has to be
    // complete before this call.
    rtgDataEntrega = PainelSobreposto(tela_.lytPrincipal, "rtgDataEntrega", QStringLiteral("Data Entrega"), corpo, rodape);
    auto* linha = new QHBoxLayout();
    linha->addWidget(new QLabel(QStringLiteral("Data Entrega"), rtgDataEntrega));
    edtExecDataEntrega = new QDateEdit(QDate::currentDate(), rtgDataEntrega);
    edtExecDataEntrega->setObjectName(QStringLiteral("edtExecDataEntrega"));
    edtExecDataEntrega->setCalendarPopup(true);
    edtExecDataEntrega->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtExecDataEntrega->setMinimumWidth(120);
    linha->addWidget(edtExecDataEntrega);
    corpo->addLayout(linha);
    Label27 = BotaoPainel(rtgDataEntrega, "Label27", QStringLiteral("Cancelar"), "#A01631");
    Label28 = BotaoPainel(rtgDataEntrega, "Label28", QStringLiteral("Gravar"), "#16A085");
    rodape->addStretch(1);
    rodape->addWidget(Label27);
    rodape->addWidget(Label28);
    corpo->addLayout(rodape);
    connect(Label27, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(&tela_, Label27, [&] { Label27Click(); }); });
    connect(Label28, &TLabelClicavel::clicked, this, [this] { ExecutarHandler(&tela_, Label28, [&] { Label28Click(); }); });
}

// Looks among the screen's direct children only, so a helper belonging to a nested widget is not
// picked up. The bare new below has an owner: the constructor passes the screen as parent.
TComandosRegistro& TComandosRegistro::De(TfrmRegistroCompleto& tela)
{
    if (auto* c = tela.findChild<TComandosRegistro*>(QString::fromLatin1(kNomeObjeto), Qt::FindDirectChildrenOnly)) return *c;
    return *new TComandosRegistro(tela);
}

void TComandosRegistro::mostrar(QFrame* p, bool visivel) { MostrarPainelSobreposto(p, visivel, 360); }

// The caller names the key it is going to use: Parcela_Ref for invoices, labels and deliveries,
// Referencia for the rest. A key below 1 counts as no record.
bool TComandosRegistro::linhaValida(const char* campo)
{
    tela_.PosicionaTabelaPrincipal();
    qv::MemTable* t = tela_.DataSet();
    // The order of the tests matters: the pointer is tested before the table is asked anything,
    // and the field is read only from an open table that has rows.
    if (tela_.lvwListagem->count() == 0 || !t || !t->active() || t->isEmpty() || InteiroCampo(t, campo) < 1) {
        TExibirMensagem::Exibir(&tela_, kSelecioneRegistro);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- invoice

void TComandosRegistro::AdicionarRestricaoNF(const std::string& texto)
{
    // Giving the list as parent inserts the item at once and makes the list its owner, so there is
    // no separate add and no delete.
    auto* item = new QListWidgetItem(Q(texto), lvwRestricaoNF);
    item->setForeground(QColor::fromRgba(0xFFFF0000));
}

// Asks VerificarEmissaoNF about the installment first. A non-blank answer together with rows in
// TabelaVerificar stops the issue and lists the reasons in the panel; otherwise the invoice view
// is shown.
void TComandosRegistro::btnEmitirNFClick()
{
    // These tests end the command silently and come before linhaValida, so a busy screen neither
    // moves the row nor shows the alert.
    if (tela_.RegistrosSelecionadosAtivos() || tela_.AtualizacaoArquivosEmAndamento() || tela_.ProcessoEmAndamento()) return;
    if (!linhaValida("Parcela_Ref")) return;
    const std::int32_t registro = static_cast<std::int32_t>(InteiroCampo(tela_.DataSet(), "Parcela_Ref"));
    const std::string resposta = tela_.DmRegistroCompleto->VerificarEmissaoNF(std::to_string(registro));
    qv::MemTable& v = tela_.DmRegistroCompleto->TabelaVerificar();
    if (!qv::trim(resposta).empty() && v.active() && !v.isEmpty()) {
        // The list widget lives as long as the screen, so the reasons from the previous attempt
        // have to go before new ones are added.
        lvwRestricaoNF->clear();
        for (v.first(); !v.eof(); v.next()) {
            const std::string linha = qv::trim(TextoCampo(&v, "Resultado"));
            if (!linha.empty()) AdicionarRestricaoNF(linha);
        }
        // The counterpart is in lblbtnRestricaoNFFecharClick: the panels switched off here stay
        // off until the user closes the overlay.
        tela_.HabilitarPaineis(false);
        mostrar(rtgRestricaoNF, true);
        return;
    }
    tela_.fRegistroNotaFiscal->Mostrar();
    tela_.btnVisualizaClick(nullptr);
}

void TComandosRegistro::lblbtnRestricaoNFFecharClick()
{
    tela_.HabilitarPaineis(true);
    mostrar(rtgRestricaoNF, false);
}

// Runs the installed screen, or does nothing when there is none. Its answer chooses between a new
// search of the whole list and a fresh read of the current row.
void TComandosRegistro::lblbtnEmissaoMultiplaNFClick()
{
    if (!emissaoMultipla()) return;
    const bool tudo = emissaoMultipla()(&tela_);
    tela_.PosicionaTabelaPrincipal();
    if (tudo) {
        // The record to return to is handed over before the search, because the search reloads the
        // list and the current row is then lost as a reference.
        tela_.SetarRetornoPosicao(static_cast<std::int32_t>(InteiroCampo(tela_.DataSet(), "Referencia")));
        tela_.btnBuscarClick(nullptr);
    } else {
        tela_.AtualizarRegistroAtual();
    }
}

// ---------------------------------------------------------------- bank slips

void TComandosRegistro::btnEmitirBoletoClick()
{
    // Works in a fixed order: lock the record, read it again, check that it is still the same one,
    // copy its fields into the slip data, show the screen, refresh the list and unlock.
    if (!linhaValida("Referencia")) return;
    if (tela_.RegistrosSelecionadosAtivos() || tela_.AtualizacaoArquivosEmAndamento()) return;
    qv::MemTable* t = tela_.DataSet();
    const std::int32_t ref = static_cast<std::int32_t>(InteiroCampo(t, "Referencia"));
    if (!tela_.DmRegistroCompleto->BloquearRegistro("registro", ref, false)) return;
    // The installment as it is now, read under the lock (its account may have been set up since
    // the list was read).
    tela_.AtualizarRegistroAtual();
    // Both the pointer and the row are taken afresh, since the refresh may have changed them. If
    // the table is now empty or stands on another Referencia, going on would bill the wrong
    // installment, so the lock is released and the command ends.
    t = tela_.DataSet();
    if (!t || !t->active() || t->isEmpty() || InteiroCampo(t, "Referencia") != ref) {
        // A refused unlock has had its message; the lock ends with the session or its time-out.
        tela_.DmRegistroCompleto->LiberarRegistro("registro", ref, true);
        return;
    }
    TParcelaBoleto p;
    p.Referencia = ref;
    p.Empresa_Ref = static_cast<std::int32_t>(InteiroCampo(t, "Empresa_Ref"));
    p.Banco_Ref = static_cast<std::int32_t>(InteiroCampo(t, "Banco_Ref"));
    p.NumeroBanco = static_cast<std::int32_t>(InteiroCampo(t, "Banco_Numero"));
    p.TipoRegistro = TextoCampo(t, "TipoRegistro");
    p.ModeloRegistro = TextoCampo(t, "ModeloRegistro");
    p.Empresa_Razao = TextoCampo(t, "Empresa_Razao");
    p.Descricao = TextoCampo(t, "Descricao");
    p.Banco_Desc = TextoCampo(t, "Banco_Desc");
    p.Executado = TextoCampo(t, "Executado");
    // A column the data set lacks counts as zero instead of failing the whole slip.
    auto moeda = [&](const char* c) { return TemCampo(t, c) ? t->field(c).asCurrency() : Currency(); };
    // The slip charges what is left after the withheld ISS.
    p.Valor = moeda("Valor") - moeda("ValorIssRetido");
    p.Juros = moeda("Juros");
    p.Desconto = moeda("Desconto");
    p.Frete = moeda("Frete");
    p.Despesa = moeda("Despesa");
    p.TipoDocumento_Desc = TextoCampo(t, "TipoDocumento_Desc");
    p.Vencimento = TemCampo(t, "Vencimento") ? t->field("Vencimento").asDateTime() : 0;
    // A yes/no column ("True"), or a "Sim"/"S" text.
    const std::string ativa = maiusculas(TextoCampo(t, "EmissaoBoletoAtiva"));
    // rfind with start 0 looks at the first character only. "Sim" becomes "SIM" and passes;
    // "False" becomes "FALSE", matches neither test and gives false.
    p.EmissaoBoletoAtiva = ativa == "TRUE" || ativa.rfind('S', 0) == 0;
    p.LinkPagamento = TextoCampo(t, "Asaas_InvoiceUrl");
    bool atualizarTudo = false;
    {
        // The inner block destroys the slip screen before the list is refreshed, so its answer is
        // copied out while it still exists.
        TFrmBoleto boleto(&tela_);
        MostrarEmissaoBoleto(boleto, p);
        atualizarTudo = boleto.GetAtualizarTelaTotal();
    }
    // The refresh happens before the unlock, so the row is read again while this session still
    // holds it.
    if (atualizarTudo) {
        tela_.SetarRetornoPosicao(ref);
        tela_.btnBuscarClick(nullptr);
    } else {
        tela_.AtualizarRegistroAtual();
    }
    tela_.DmRegistroCompleto->LiberarRegistro("registro", ref, true);   // a refusal says so; the lock times out
}

void TComandosRegistro::lblbtnRemessaRetornoBoletosClick()
{
    // Needs no row, so linhaValida is not called. The lock uses the constant key 1 instead of a
    // record's key, which makes all sessions compete for the same one.
    if (tela_.RegistrosSelecionadosAtivos()) return;
    // One user at a time works on remittance and return files.
    if (!tela_.DmRegistroCompleto->BloquearRegistro("telaremessaretorno", 1, false)) return;
    {
        TFrmBoleto boleto(&tela_);
        MostrarRemessaRetorno(boleto);
    }
    tela_.DmRegistroCompleto->LiberarRegistro("telaremessaretorno", 1, true);   // a refusal says so; the lock times out
}

// ---------------------------------------------------------------- duplication

void TComandosRegistro::lblbtnDuplicarRegistroClick()
{
    if (tela_.RegistrosSelecionadosAtivos()) return;
    if (!linhaValida("Referencia")) return;
    qv::MemTable* t = tela_.DataSet();
    // The remaining count decides. With 3 and the type "Sem Duplicação" the row is refused as
    // already duplicated; with 1 it is refused as the last installment; with 3 and another type
    // the user is asked to confirm. The type is compared exactly, including accents and case.
    const int repeticoes = TFuncoesAdicionais::STR_INT(TextoCampo(t, "NumeroParcelasDuplicacao"));
    if (repeticoes > 1 && TextoCampo(t, "TipoDuplicacao") == "Sem Duplicação") {
        TExibirMensagem::Exibir(&tela_, "Alerta#Não é possível duplicar este registro, esta parcela já foi duplicada.");
        return;
    }
    if (repeticoes == 1) {
        TExibirMensagem::Exibir(&tela_, "Alerta#Não é possível duplicar este registro, ele é a última parcela definida.");
        return;
    }
    if (TExibirMensagem::ConfirmarPedido(&tela_, "Confirma#Deseja realmente duplicar o registro?") != mrSim) return;
    if (tela_.DmRegistroCompleto->DuplicarRegistro(std::to_string(InteiroCampo(t, "Referencia"))))
        TExibirMensagem::Exibir(&tela_, "Alerta#Registro duplicado com sucesso.");
    else
        TExibirMensagem::Exibir(&tela_, "Alerta#Erro ao duplicar registro.");
}

// ---------------------------------------------------------------- delivery date

void TComandosRegistro::lblDataEntregaClick()
{
    // Works as a switch: a sale without a delivery date gets the panel to enter one, and a sale
    // with a date is offered its removal.
    if (tela_.RegistrosSelecionadosAtivos()) return;
    if (!linhaValida("Referencia")) return;
    qv::MemTable* t = tela_.DataSet();
    // Rows other than type "C" with model "IT" are left alone without a message.
    if (maiusculas(TextoCampo(t, "TipoRegistro")) != "C" || maiusculas(TextoCampo(t, "ModeloRegistro")) != "IT") return;
    const TDateTime entrega = TemCampo(t, "DataEntrega") ? t->field("DataEntrega").asDateTime() : 0;
    // Dates up to 1 January 1900 count as "not set". This covers the 0 used when the column is
    // missing and the 0 written below to clear a date, so a cleared row opens the panel next time.
    if (entrega <= qv::encodeDate(1900, 1, 1)) {
        edtExecDataEntrega->setDate(ParaQDate(qv::today()));
        tela_.HabilitarPaineis(false);
        mostrar(rtgDataEntrega, true);
        return;
    }
    if (!sim(&tela_, "Confirma#Deseja realmente recuperar a Data Entrega?")) return;
    // Zero is the stored form of "no delivery date".
    if (GravarDataEntregaRegistro(0)) {
        mostrar(rtgDataEntrega, false);
        tela_.HabilitarPaineis(true);
    }
}

void TComandosRegistro::Label27Click()
{
    mostrar(rtgDataEntrega, false);
    tela_.HabilitarPaineis(true);
}

void TComandosRegistro::Label28Click()
{
    // A date before the registration date is refused and the panel stays open with the focus on
    // the field. Without a DataCadastro column the limit is 0, so the check does not hold the user
    // back.
    const TDateTime data = DeQDate(edtExecDataEntrega->date());
    qv::MemTable* t = tela_.DataSet();
    const TDateTime cadastro = TemCampo(t, "DataCadastro") ? t->field("DataCadastro").asDateTime() : 0;
    if (data < cadastro) {
        TExibirMensagem::Exibir(&tela_, "Alerta#Data de Previão de Entrega não pode ser menor que Data de Cadastro.");
        edtExecDataEntrega->setFocus();
        return;
    }
    GravarDataEntregaRegistro(data);
    tela_.HabilitarPaineis(true);
    mostrar(rtgDataEntrega, false);
}

// Writes to the data set's current row, so the row must already be in place: lblDataEntregaClick
// positions it through linhaValida, and Label28Click relies on that earlier call. The row is read
// again even after a failed write, so the list shows what is stored.
bool TComandosRegistro::GravarDataEntregaRegistro(double Data)
{
    qv::MemTable* t = tela_.DataSet();
    TClassRegistro r;
    r.Referencia = static_cast<std::int32_t>(InteiroCampo(t, "Referencia"));
    r.DataEntrega = Data;
    const bool ok = tela_.DmRegistroCompleto->GravarDataEntrega(r);
    if (!ok) TExibirMensagem::Exibir(&tela_, "Alerta#Erro na gravação da Data Entrega.");
    tela_.PosicionaTabelaPrincipal();
    tela_.AtualizarRegistroAtual();
    return ok;
}

// ---------------------------------------------------------------- labels

void TComandosRegistro::btnImprimirEtiquetaClick()
{
    if (tela_.RegistrosSelecionadosAtivos() || tela_.ProcessoEmAndamento()) return;
    if (!linhaValida("Parcela_Ref")) return;
    const std::string registro = std::to_string(InteiroCampo(tela_.DataSet(), "Parcela_Ref"));
    try {
        TfrmRegistroEtiqueta etiquetas(&tela_);
        MostrarEtiquetas(etiquetas, registro);
    } catch (const std::exception&) {
        // A failed read has shown its message; the label screen is not opened, so nothing prints part-way.
    }
}

// ---------------------------------------------------------------- break-down and recipe

void TComandosRegistro::ExecutarProducao(bool Receita)
{
    if (tela_.RegistrosSelecionadosAtivos() || tela_.ProcessoEmAndamento()) return;
    TResultadoExecucaoProducao r;
    // A false answer means there is no run to save, and the command ends without a message.
    // Otherwise r holds the result from which the record is built.
    const bool executou = Receita ? ExecucaoProducao().ExecutarReceita(&tela_, r) : ExecucaoProducao().ExecutarDesmembramento(&tela_, r);
    if (!executou) return;
    auto registro = qv::registro::MontarRegistroProducao(r, Receita, tela_.EmpresaPadrao, tela_.FEstoqueProdutos, qv::today());
    // The item count is tested first, so a run without items is never sent; it ends in the same
    // error message as a failed save.
    const bool gravado = registro->ListaRegistroItem->Count() > 0 && tela_.DmRegistroCompleto->Incluir(*registro);
    // Done only after the save, so that a failed save leaves the comanda's items as they were. A
    // break-down, or a recipe without a comanda, skips it.
    if (gravado && Receita && r.Comanda_Ref > 0) ComandaRegistro().RetirarItensComanda(r.Comanda_Ref);
    if (gravado) {
        TExibirMensagem::Exibir(&tela_, "Alerta#<S1>",
                                {Receita ? "Receita executada com sucesso!" : "Desmembramento executado com sucesso!"});
        // RefRetornoIncluir is read after Incluir has succeeded, so the search can return to the
        // record just created.
        tela_.SetarRetornoPosicao(tela_.DmRegistroCompleto->RefRetornoIncluir);
        tela_.btnBuscarClick(nullptr);
    } else {
        TExibirMensagem::Exibir(&tela_, "Alerta#<S1>", {Receita ? "Erro ao executar a Receita!" : "Erro ao executar o Desmembramento!"});
    }
}

// ---------------------------------------------------------------- deliveries

void TComandosRegistro::lblbtnEntregaItensClick()
{
    if (tela_.RegistrosSelecionadosAtivos()) return;
    if (!linhaValida("Parcela_Ref")) return;
    qv::MemTable* t = tela_.DataSet();
    if (maiusculas(TextoCampo(t, "TipoRegistro")) != "C" || maiusculas(TextoCampo(t, "ModeloRegistro")) != "IT") {
        TExibirMensagem::Exibir(&tela_, "Alerta#Só é possível fazer a entrega de vendas.");
        return;
    }
    // Two keys are in use: Referencia names the row to lock, Parcela_Ref the record whose
    // deliveries are shown.
    const std::int32_t ref = static_cast<std::int32_t>(InteiroCampo(t, "Referencia"));
    const std::int32_t registro = static_cast<std::int32_t>(InteiroCampo(t, "Parcela_Ref"));
    if (!tela_.DmRegistroCompleto->BloquearRegistro("registro", ref, false)) return;
    try {
        TfrmEntrega entrega(&tela_);
        MostrarEntrega(entrega, registro);
    } catch (...) {
        // Catches everything so that a failing screen does not leave the record locked, then
        // passes the exception on. The normal path unlocks after the try, so each path releases
        // once.
        tela_.DmRegistroCompleto->LiberarRegistro("registro", ref, true);
        throw;
    }
    tela_.DmRegistroCompleto->LiberarRegistro("registro", ref, true);   // a refusal says so; the lock times out
}

// ---------------------------------------------------------------- clinic payments

void TComandosRegistro::lblbtnEmissaoRegistroClinicaClick()
{
    // Keeps the loading overlay up around the import. The import has several early returns and may
    // throw, so hiding is done here, on both ways out, and not inside it.
    QWidget* sobre = tela_.window() ? tela_.window() : &tela_;
    TLoading::Show(sobre, QStringLiteral("Importando Dados..."));
    try {
        ImportarRegistrosClinica();
    } catch (...) {
        TLoading::Hide();
        throw;
    }
    TLoading::Hide();
}

void TComandosRegistro::ImportarRegistrosClinica()
{
    const std::string arquivo = EscolherArquivoClinica ? EscolherArquivoClinica(&tela_) : std::string();
    if (qv::trim(arquivo).empty()) return;
    std::string conteudo;
    {
        const std::filesystem::path caminho(arquivo);
        try {
            // A device or a folder is never read: it may not end.
            conteudo = qv::readRegularFile(caminho, qv::registro::kLimiteArquivoClinica);
        } catch (const qv::NotARegularFileError& e) {
            TExibirMensagem::Exibir(&tela_, "Alerta#Não foi possível ler o arquivo <S1>: <S2>.", {arquivo, e.reason()});
            return;
        } catch (const qv::FileTooLargeError& e) {
            TExibirMensagem::Exibir(&tela_, "Alerta#<S1> Nada foi importado.", {e.what()});
            return;
        } catch (const std::system_error& e) {
            // The system's reason goes to the local log, while the alert names just the file.
            TFuncoesApoio::GravarLogLocal("Importação clínica: " + arquivo + ": " + e.what());
            TExibirMensagem::Exibir(&tela_, "Alerta#Não foi possível ler o arquivo <S1>.", {arquivo});
            return;
        }
    }
    // The whole file is checked before anything is sent.
    const qv::registro::TLeituraClinica leitura = qv::registro::LerArquivoClinica(conteudo);
    // One error in the file stops the whole import, so no payment has been sent at this point.
    if (!leitura.Erro.empty()) {
        TExibirMensagem::Exibir(&tela_, "Alerta#<S1>. Nada foi importado.", {leitura.Erro});
        return;
    }
    const TConfigG* c = GetConfig();
    int enviados = 0;
    std::string falhas;
    for (const qv::registro::TLinhaClinica& l : leitura.Linhas) {
        // Lets pending events run between two sends, so the loading overlay can repaint during a
        // long file.
        QCoreApplication::processEvents();
        auto pagamento = qv::registro::MontarPagamentoClinica(l, c ? c->RefCliente : 0);
        // A failed line does not stop the following ones; its number is kept for the final
        // message. With ten lines of which 4 and 9 fail, the user reads 8 sent and "; com falha as
        // linhas 4, 9".
        if (tela_.DmRegistroCompleto->IncluirRegistroClinica(*pagamento)) ++enviados;
        else falhas += (falhas.empty() ? "" : ", ") + std::to_string(l.Linha);
    }
    TExibirMensagem::Exibir(&tela_, "Alerta#Importação concluída: <S1> pagamento(s) enviado(s)<S2>.",
                            {std::to_string(enviados), falhas.empty() ? std::string() : "; com falha as linhas " + falhas});
    tela_.btnBuscarClick(nullptr);
}

// ---------------------------------------------------------------- registration

void RegistrarComandosRegistro()
{
    // Each lambda calls De when the command runs, not at registration, so no helper is built here
    // and the helper found belongs to the screen that was clicked.
    RegistrarComandoRegistro("btnEmitirNotaFiscal", [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).btnEmitirNFClick(); });
    RegistrarComandoRegistro("btnEmissaoMultiplaNF",
                             [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).lblbtnEmissaoMultiplaNFClick(); });
    RegistrarComandoRegistro("btnGerarBoleto", [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).btnEmitirBoletoClick(); });
    RegistrarComandoRegistro("btnRemessaRetornoBoletos",
                             [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).lblbtnRemessaRetornoBoletosClick(); });
    RegistrarComandoRegistro("btnDuplicarRegistro",
                             [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).lblbtnDuplicarRegistroClick(); });
    RegistrarComandoRegistro("btnDataEntrega", [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).lblDataEntregaClick(); });
    RegistrarComandoRegistro("btnExecutarDesmembramento",
                             [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).ExecutarProducao(false); });
    RegistrarComandoRegistro("btnExecutarReceita", [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).ExecutarProducao(true); });
    RegistrarComandoRegistro("btnImportarRegistrosClinica",
                             [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).lblbtnEmissaoRegistroClinicaClick(); });
    RegistrarComandoRegistro("btnEntregaItens", [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).lblbtnEntregaItensClick(); });
    RegistrarComandoRegistro("btnImprimirEtiqueta",
                             [](TfrmRegistroCompleto& t) { TComandosRegistro::De(t).btnImprimirEtiquetaClick(); });
}

namespace {
// The start-up check of installed implementations asks here.
[[maybe_unused]] const bool kCenso0 = RegistrarGancho("DefinirEmissaoMultiplaNotaFiscal", [] { return static_cast<bool>(emissaoMultipla()); });
} // namespace

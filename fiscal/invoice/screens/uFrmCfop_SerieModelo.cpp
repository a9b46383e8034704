/*
 * Edits the invoice series and binds a model 65 series to this computer. Saving, altering and
 * authorising all copy the bound row into a TClassCfopSMN and hand it to DmCfopSMN. Picking a list
 * item moves the dataset to the same row, so the form, the shown computer and the authorisation
 * refer to one series. The number held when editing begins is kept in NumeroSequencialAnterior and
 * is the floor checked before saving.
 */
#include "uFrmCfop_SerieModelo.h"

#include <QFormLayout>
#include <QHBoxLayout>

#include "datetime.h"
#include "number_format.h"
#include "text.h"
#include "uComputadorAutorizado.h"
#include "uConfigG.h"
#include "uDmUsuario.h"
#include "uFuncoesApoio.h"
#include "uListViewPadrao.h"
#include "uServidorStatus.h"

namespace {

// Entries created with a hint also get tag 1; these are the ones whose labels carry an asterisk,
// so keep the two in step when adding a field.
QLineEdit* Entrada(QWidget* pai, const char* nome, const char* dica = nullptr)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (dica) {
        SetTag(e, 1);
        SetHint(e, QString::fromUtf8(dica));
    }
    return e;
}

} // namespace

// Stops at the first failed rule and returns its message. For an 11-digit CPF with model 55 and
// number 1, series 919 is refused and 920 passes; a series that does not parse as a number counts
// as outside the range. The range is not checked while Numero is 0 or for other models.
std::string ValidarSerieEmissor(const std::string& CnpjCpf, const std::string& Serie, const std::string& Modelo,
                                std::int64_t Numero, std::int64_t NumeroAnterior)
{
    if (TFuncoesApoio::SoNumero(CnpjCpf).size() == 11) {
        const auto serie = qv::parseInt32(qv::trim(Serie));
        const bool faixaCpf = serie && *serie >= 920 && *serie <= 959;
        if (!faixaCpf && Numero > 0 && qv::trim(Modelo) == "55")
            return "Para emissor com CPF só são permitidos números de série entre 920 e 959.";
    }
    // Equal numbers pass, so a record can be saved with its number untouched: with 150 before, 150
    // and 151 are accepted and 149 is refused.
    if (Numero < NumeroAnterior)
        return "Não é possível alterar a numeração da Nota para um número menor que o anterior. Número anterior: " +
               std::to_string(NumeroAnterior);
    return {};
}

TfrmCfop_SerieModelo::TfrmCfop_SerieModelo(QWidget* owner, TModoCriacao modo) : TfrmGridPadrao(owner, modo)
{
    setObjectName(QStringLiteral("TfrmCfop_SerieModelo"));
    setWindowTitle(QStringLiteral("Série / Modelo / Número"));
    ApresentarTitulo(QStringLiteral("Cadastro Série / Modelo / Número Nota Fiscal"));
    QWidget* a = AreaEdicao();
    auto* f = new QFormLayout(a);
    cbxStatus = new QComboBox(a);
    cbxStatus->setObjectName(QStringLiteral("cbxStatus"));
    cbxStatus->addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    edtDescricao = Entrada(a, "edtDescricao", "Descrição");
    edtSerie = Entrada(a, "edtSerie", "Série");
    edtSubSerie = Entrada(a, "edtSubSerie");
    edtModelo = Entrada(a, "edtModelo", "Modelo");
    edtNumeracao_Nf = Entrada(a, "edtNumeracao_Nf", "Número");
    edtComputadorAutorizado = Entrada(a, "edtComputadorAutorizado");
    // Read-only because the value is set by the authorisation, which also saves it on the server,
    // and not by typing.
    edtComputadorAutorizado->setReadOnly(true);
    edtSenhaAdministrador = Entrada(a, "edtSenhaAdministrador");
    edtSenhaAdministrador->setEchoMode(QLineEdit::Password);
    lblbtnAutorizarComputador = new TLabelClicavel(QStringLiteral("Autorizar computador"), a);
    lblbtnAutorizarComputador->setObjectName(QStringLiteral("lblbtnAutorizarComputador"));
    f->addRow(QStringLiteral("Status"), cbxStatus);
    f->addRow(QStringLiteral("Descrição *"), edtDescricao);
    f->addRow(QStringLiteral("Série *"), edtSerie);
    f->addRow(QStringLiteral("Sub Série"), edtSubSerie);
    f->addRow(QStringLiteral("Modelo *"), edtModelo);
    // The series keeps the number of its last invoice; the next one issued takes it plus one.
    f->addRow(QStringLiteral("Último Número Emitido *"), edtNumeracao_Nf);
    edtNumeracao_Nf->setToolTip(QStringLiteral("A próxima nota desta série recebe este número mais um "
                                               "(0 para começar pela nota 1)."));
    f->addRow(QStringLiteral("Computador autorizado"), edtComputadorAutorizado);
    auto* autorizar = new QHBoxLayout();
    autorizar->addWidget(edtSenhaAdministrador);
    autorizar->addWidget(lblbtnAutorizarComputador);
    f->addRow(QStringLiteral("Senha do administrador"), autorizar);

    DmCfopSMN = std::make_unique<TDmCfopSMN>();
    Configurar(DmCfopSMN.get(), TDmCfopSMN::kTabela, 1, "CfopSMN/excluido=false&", "Cfop_SerieModelo");
    AtivarPaginacao(50);
    edtComputadorAutorizado->clear();
    connect(lblbtnAutorizarComputador, &TLabelClicavel::clicked, this,
            [this] { Executar(lblbtnAutorizarComputador, [this] { btnAutorizarComputadorClick(); }); });
    CarregarFiltros("Cfop_SerieModelo", false, false);
    // Set last: until then SelecionarItem returns at once, so selections fired while the list is
    // being configured and filled do not move the dataset.
    FTelaInicializada = true;
}

// DmCfopSMN belongs to this class and is destroyed before the base part of the form, so the
// binding source must let go of its dataset first or it would point at freed memory.
TfrmCfop_SerieModelo::~TfrmCfop_SerieModelo() { bdsPadrao->SetDataSet(nullptr); }

void TfrmCfop_SerieModelo::VincularCampos() { VincularCamposEdicao(TDmCfopSMN::kTabela, "", bdsPadrao); }

// Prefers the reference printed in the item's T01 text and falls back to the item's tag when that
// text is not a positive number. A null item gives 0.
std::int32_t TfrmCfop_SerieModelo::ReferenciaDoItem(QListWidgetItem* item) const
{
    if (!item) return 0;
    const auto primeira = qv::parseInt32(qv::trim(TListViewPadrao::ValorItem(item, QStringLiteral("T01")).toStdString()));
    return primeira && *primeira > 0 ? *primeira : TListViewPadrao::TagItem(item);
}

// Brings dataset, item tag and FReferenciaSelecionada to the same series, then refreshes the
// computer shown. FAtualizandoSelecao stops the method from re-entering itself if one of these
// steps raises another selection.
void TfrmCfop_SerieModelo::SelecionarItem(QListWidgetItem* item)
{
    if (!FTelaInicializada || FAtualizandoSelecao || !item) return;
    FAtualizandoSelecao = true;
    // Clears the flag on every way out, including an exception; a flag left set would make the
    // form ignore all later selections.
    struct Fim {
        bool& f;
        ~Fim() { f = false; }
    } fim{FAtualizandoSelecao};
    qv::MemTable* t = DataSet();
    const std::int32_t ref = ReferenciaDoItem(item);
    // The row moves only in Browse state, so a record being inserted or edited stays the current
    // one.
    if (t && t->active() && t->state() == qv::MemTable::State::Browse) {
        if (!t->locate("Referencia", qv::Value::integer(ref))) {
            // When the reference is not found, the position in the list is used instead. Rows
            // count from 1 and local paging adds the earlier pages: item index 4 on page 3 with 50
            // per page gives 5 + 100 = 105.
            int pos = lvwListagem->row(item) + 1;
            if (FPaginacaoLocalAtiva) pos += (FPaginacaoNumeroPagina - 1) * FPaginacaoNumeroRegistros;
            t->moveTo(pos);
        }
    }
    TListViewPadrao::SetTagItem(item, ref);
    FReferenciaSelecionada = ref;
    ExibirComputadorAutorizado();
}

// Repeats the selection from the list's current item, then reselects by reference, so that the
// base class's edit starts on the highlighted series. With no current item, the last reference
// remembered is used.
void TfrmCfop_SerieModelo::SincronizarSelecao()
{
    SelecionarItem(lvwListagem->currentItem());
    if (FReferenciaSelecionada > 0) SelecionarItemPorReferencia(FReferenciaSelecionada);
}

void TfrmCfop_SerieModelo::AoSelecionarItem(TListViewPadrao* lvw, QListWidgetItem* item, const std::string& nome)
{
    TfrmGridPadrao::AoSelecionarItem(lvw, item, nome);
    if (nome == "lvwListagem") SelecionarItem(item);
}

void TfrmCfop_SerieModelo::ExibirComputadorAutorizado()
{
    qv::MemTable* t = DataSet();
    // A new record in an empty table may have no row number yet, so any state other than Browse
    // also counts as having a row to read.
    const bool linha = t && t->active() && (t->recNo() > 0 || t->state() != qv::MemTable::State::Browse);
    edtComputadorAutorizado->setText(linha ? QString::fromStdString(t->field("ComputadorAutorizado").asString()) : QString());
}

// Sets the floor that ValidarGravacao compares against: 0 for a new series, so any starting number
// from 0 up is accepted, or the stored number for an existing one. It must be read here, before
// the user can change the field.
void TfrmCfop_SerieModelo::AntesInserirAlterarVisualizar(bool inserindo, bool, bool)
{
    edtComputadorAutorizado->setReadOnly(true);
    qv::MemTable* t = DataSet();
    if (inserindo) {
        edtComputadorAutorizado->clear();
        t->field("Status").setAsString("Ativo");
        t->field("DataCadastro").setAsDateTime(qv::now());
        NumeroSequencialAnterior = 0;
    } else {
        NumeroSequencialAnterior = static_cast<std::int32_t>(t->field("Numeracao_Nf").asInteger());
    }
}

std::string TfrmCfop_SerieModelo::ValidarGravacao()
{
    qv::MemTable* t = DataSet();
    const TConfigG* c = GetConfig();
    return ValidarSerieEmissor(c ? c->CnpjCpf : std::string(), t->field("Serie").asString(), t->field("Modelo").asString(),
                               t->field("Numeracao_Nf").asInteger(), NumeroSequencialAnterior);
}

void TfrmCfop_SerieModelo::MontarCfopSMN(TClassCfopSMN& s) { CarregarObjeto(s, TDmCfopSMN::kTabela, bdsPadrao); }

bool TfrmCfop_SerieModelo::GravarInclusao()
{
    TClassCfopSMN s;
    MontarCfopSMN(s);
    return DmCfopSMN->IncluirSMN(s);
}

bool TfrmCfop_SerieModelo::GravarAlteracao()
{
    TClassCfopSMN s;
    MontarCfopSMN(s);
    return DmCfopSMN->AlterarSMN(s);
}

bool TfrmCfop_SerieModelo::ExcluirRegistro() { return DmCfopSMN->ExcluirSMN(DataSet()->field("referencia").asString()); }

// Checks run from cheapest to dearest: selected row, model, server connection, password. Each
// refusal returns before anything is written. After them the server is updated first, then the
// local copy, then the row on screen.
void TfrmCfop_SerieModelo::btnAutorizarComputadorClick()
{
    // A refusal is a warning, the authorisation done a notice: neither is an internal error.
    auto aviso = [this](const std::string& texto) { TExibirMensagem::Exibir(this, "Alerta#" + texto); };
    auto feito = [this](const std::string& texto) { TExibirMensagem::Exibir(this, "Aviso#" + texto); };
    PosicionaTabelaPrincipal();
    qv::MemTable* t = DataSet();
    if (!t || !t->active() || t->recNo() <= 0 || t->field("Referencia").asInteger() <= 0)
        return aviso("Selecione o numero de serie que sera autorizado.");
    if (qv::trim(t->field("Modelo").asString()) != "65")
        return aviso("A autorizacao por computador e exclusiva para series de NFCe (modelo 65).");
    const TConfigG* c = GetConfig();
    if (!c || !ServidorOnline(c->RefCliente, true)) return aviso("A autorizacao do computador exige conexao com o servidor.");
    const std::string senha = qv::trim(edtSenhaAdministrador->text().toStdString());
    if (!c->Administrador || senha.empty()) return aviso("Informe a senha do administrador do sistema.");
    // Stays false unless the configured user's row is read and its stored value equals the digest
    // of the typed password; a failed read therefore ends as a refusal.
    bool confere = false;
    try {
        TDmUsuario usuarios;
        if (usuarios.Buscar("id=" + std::to_string(c->RefUsuario) + "&")) {
            qv::MemTable& u = usuarios.Tabela();
            confere = u.active() && u.recordCount() > 0 &&
                      u.field("Senha").asString() == TFuncoesApoio::MD5String(senha);
        }
    } catch (const std::exception&) {
        confere = false;   // the read showed its message
    }
    if (!confere) {
        edtSenhaAdministrador->clear();
        return aviso("Senha do administrador invalida.");
    }
    // The whole record is sent, taken from the bound row, with only the computer replaced. If the
    // server refuses, the method leaves with the local copy and the dataset row unchanged.
    TClassCfopSMN s;
    MontarCfopSMN(s);
    const std::string computador = RetornarNomeComputador();
    s.ComputadorAutorizado = computador;
    if (!DmCfopSMN->AlterarSMN(s)) return aviso("Nao foi possivel autorizar o computador no servidor.");
    // Text left in detalhe does not undo the authorisation, since the server has already accepted
    // it; it only selects the final notice.
    std::string detalhe;
    GravarComputadorAutorizadoLocal(s.Serie, s.Modelo, computador, s.Referencia, detalhe);
    // The row must be open before its field is set and posted; edit is skipped when it is already
    // being edited or inserted.
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    t->field("ComputadorAutorizado").setAsString(computador);
    t->post();
    edtComputadorAutorizado->setText(QString::fromStdString(computador));
    edtSenhaAdministrador->clear();
    if (!detalhe.empty())
        return feito("Computador autorizado no servidor. A copia local sera atualizada na proxima sincronizacao. Detalhe: " +
                     detalhe);
    feito("Computador " + computador + " autorizado para a serie " + s.Serie + ".");
}

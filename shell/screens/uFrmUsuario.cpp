#include "uFrmUsuario.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "classUsuario.h"
#include "datetime.h"
#include "uBindSource.h"
#include "uConfigG.h"
#include "uDmPermissaoFormulario.h"
#include "uDmPermissaoUsuario.h"
#include "uDmUsuario.h"
#include "uExibirMensagem.h"
#include "uFrmUsuarioPermissoesFrame.h"
#include "uFrmUsuarioRelatoriosFrame.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"

namespace {
const char* const kPermissoesNaoLidas =
    "Alerta#As permissões deste usuário não foram lidas do servidor: a lista não as mostra e o usuário não pode ser "
    "gravado assim. Cancele a edição e abra o usuário de novo.";

QLineEdit* entrada(QWidget* pai, const char* nome, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    return e;
}

QComboBox* lista(QWidget* pai, const char* nome, std::initializer_list<const char*> itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    for (const char* i : itens) c->addItem(QString::fromUtf8(i));
    return c;
}

// A command over a list of ticks ("Marcar Todos"), drawn as a button.
TLabelClicavel* comando(QWidget* pai, QLayout* l, const char* nome, const char* texto)
{
    const QString rotulo = QString::fromLatin1(nome);
    const TBotaoComando b = CriarBotaoComando(pai, QStringLiteral("rtg") + rotulo.mid(3), rotulo, QString::fromUtf8(texto));
    l->addWidget(b.rtg);
    return b.lbl;
}

std::int32_t inteiro(qv::MemTable& t, const char* campo)
{
    return t.fieldIndex(campo) >= 0 && !t.field(campo).isNull() ? static_cast<std::int32_t>(t.field(campo).asInteger())
                                                                  : 0;
}
bool booleano(qv::MemTable& t, const char* campo)
{
    return t.fieldIndex(campo) >= 0 && !t.field(campo).isNull() && t.field(campo).asBoolean();
}
std::string texto(qv::MemTable& t, const char* campo)
{
    return t.fieldIndex(campo) >= 0 ? t.field(campo).asString() : std::string();
}
} // namespace

TfrmUsuario::TfrmUsuario(QWidget* owner) : TfrmGridPadrao(owner, TModoCriacao::Create)
{
    setObjectName(QStringLiteral("frmUsuario"));
    setWindowTitle(QStringLiteral("Usuário"));
    montarAbas();
    DmUsuario = new TDmUsuario(this);
    DMPermissaoFormulario = new TDmPermissaoFormulario(this);
    DmPermissaoUsuario = new TDmPermissaoUsuario(this);
    // rights under the form name "Usuario", all three options, the list resource
    Configurar(DmUsuario, TDmUsuario::kTabelaUsuario, 1, "Usuario/excluido=false&", "Usuario", true, true, true,
               tbcDados, false);
    ApresentarTitulo(QStringLiteral("Cadastro Usuário"));
    AtivarPaginacao(50);
    bdsPadraoAux->SetDataSet(&DMPermissaoFormulario->Tabela());
    bdsPadraoA->SetDataSet(&DmPermissaoUsuario->Tabela());
    try {
        CarregarFiltros("Usuario", true, false);
    } catch (...) {
        // The search options stay empty when the filter rows cannot be read.
    }
    VincularCampos();
    SenhaAlterada = false;
}

TfrmUsuario::~TfrmUsuario() = default;

void TfrmUsuario::montarAbas()
{
    tbcDados = new QTabWidget(AreaEdicao());
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    if (!AreaEdicao()->layout()) new QVBoxLayout(AreaEdicao());
    AreaEdicao()->layout()->addWidget(tbcDados);

    // "Dados"
    auto* dados = new QWidget(tbcDados);
    dados->setObjectName(QStringLiteral("tbiDados"));
    auto* f = new QFormLayout(dados);
    cbxStatus = lista(dados, "cbxStatus", {"Ativo", "Inativo"});
    chkAdministrador = new QCheckBox(QStringLiteral("Administrador"), dados);
    chkAdministrador->setObjectName(QStringLiteral("chkAdministrador"));
    edtNomeVendedor = entrada(dados, "edtNomeVendedor", true);
    edtDataCadastro = entrada(dados, "edtDataCadastro", true);
    edtLogin = entrada(dados, "edtLogin");
    edtNome = entrada(dados, "edtNome");
    edtReferencia = entrada(dados, "edtReferencia", true);
    edtSenha = entrada(dados, "edtSenha");
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSobrenome = entrada(dados, "edtSobrenome");
    f->addRow(QStringLiteral("Referência"), edtReferencia);
    f->addRow(QStringLiteral("Status *"), cbxStatus);
    f->addRow(QString(), chkAdministrador);
    f->addRow(QStringLiteral("Data Cadastro"), edtDataCadastro);
    f->addRow(QStringLiteral("Email *"), edtLogin);
    f->addRow(QStringLiteral("Senha *"), edtSenha);
    f->addRow(QStringLiteral("Nome *"), edtNome);
    f->addRow(QStringLiteral("Sobrenome"), edtSobrenome);
    f->addRow(QStringLiteral("Vendedor"), edtNomeVendedor);
    auto* grupo = new QGroupBox(QStringLiteral("Configurações de Acesso"), dados);
    auto* fg = new QFormLayout(grupo);
    cbxoperador_financeiro = lista(grupo, "cbxoperador_financeiro", {"Pagar e Receber", "Somente a Pagar", "Somente a Receber"});
    cbxApresentaCustoLinha = lista(grupo, "cbxApresentaCustoLinha", {"Não", "Sim"});
    cbxoperador_NFCe = lista(grupo, "cbxoperador_NFCe", {"Master", "Supervisor", "Operador", " Sem Acesso"});
    edtLimiteOrdemCompra = entrada(grupo, "edtLimiteOrdemCompra");
    fg->addRow(QStringLiteral("Operador Financeiro"), cbxoperador_financeiro);
    fg->addRow(QStringLiteral("Apresenta Custo na Linha do Produto"), cbxApresentaCustoLinha);
    fg->addRow(QStringLiteral("Operador NFCe"), cbxoperador_NFCe);
    fg->addRow(QStringLiteral("Limite Ordem de Compra"), edtLimiteOrdemCompra);
    f->addRow(grupo);
    tbcDados->addTab(dados, QStringLiteral("Dados"));

    // "Permissões"
    tbiPermissoes = new QWidget(tbcDados);
    tbiPermissoes->setObjectName(QStringLiteral("tbiPermissoes"));
    auto* lp = new QVBoxLayout(tbiPermissoes);
    auto* cp = new QWidget(tbiPermissoes);
    auto* lcp = new QHBoxLayout(cp);
    lblMarcarTodosPermissao = comando(cp, lcp, "lblMarcarTodosPermissao", "Marcar Todos");
    lblDesmarcarTodosPermissao = comando(cp, lcp, "lblDesmarcarTodosPermissao", "Desmarcar Todos");
    lcp->addStretch(1);
    lp->addWidget(cp);
    lstPermissoes = new QListWidget(tbiPermissoes);
    lstPermissoes->setObjectName(QStringLiteral("lstPermissoes"));
    lp->addWidget(lstPermissoes, 1);
    tbcDados->addTab(tbiPermissoes, QStringLiteral("Permissões"));

    // "Relatórios"
    tbiRelatorios = new QWidget(tbcDados);
    tbiRelatorios->setObjectName(QStringLiteral("tbiRelatorios"));
    auto* lr = new QVBoxLayout(tbiRelatorios);
    auto* cr = new QWidget(tbiRelatorios);
    auto* lcr = new QHBoxLayout(cr);
    lblMarcarTodosRelatorio = comando(cr, lcr, "lblMarcarTodosRelatorio", "Marcar Todos");
    lblDesmarcarTodosRelatorio = comando(cr, lcr, "lblDesmarcarTodosRelatorio", "Desmarcar Todos");
    lcr->addStretch(1);
    lr->addWidget(cr);
    lstRelatorios = new QListWidget(tbiRelatorios);
    lstRelatorios->setObjectName(QStringLiteral("lstRelatorios"));
    lr->addWidget(lstRelatorios, 1);
    tbcDados->addTab(tbiRelatorios, QStringLiteral("Relatórios"));

    edtLogin->installEventFilter(this);
    edtSenha->installEventFilter(this);
    connect(lblMarcarTodosPermissao, &TLabelClicavel::clicked, this, [this] { MarcarPermissoes(true); });
    connect(lblDesmarcarTodosPermissao, &TLabelClicavel::clicked, this, [this] { MarcarPermissoes(false); });
    connect(lblMarcarTodosRelatorio, &TLabelClicavel::clicked, this, [this] { MarcarRelatorios(true); });
    connect(lblDesmarcarTodosRelatorio, &TLabelClicavel::clicked, this, [this] { MarcarRelatorios(false); });
}

void TfrmUsuario::AtualizarDados()
{
    // Opening the screen (again) reloads the current page of the list.
    if (!isEmInsersao && !isEmEdicao) btnBuscarClick(nullptr);
}

bool TfrmUsuario::eventFilter(QObject* o, QEvent* e)
{
    if (o == edtSenha && e->type() == QEvent::KeyPress) SenhaAlterada = true;
    if (o == edtLogin && e->type() == QEvent::FocusOut) edtLoginExit();
    return TfrmGridPadrao::eventFilter(o, e);
}

void TfrmUsuario::edtLoginExit()
{
    qv::MemTable* t = DataSet();
    if (!t || !t->active() || !edtLogin->isEnabled() || edtLogin->isReadOnly()) return;
    if (t->state() != qv::MemTable::State::Edit && t->state() != qv::MemTable::State::Insert) {
        if (t->isEmpty()) return;
        t->edit();
    }
    const std::string login = Std(edtLogin->text().toLower());
    t->field("login").setAsString(login);
    if (edtLogin->text() != QString::fromStdString(login)) edtLogin->setText(QString::fromStdString(login));
    cmdPadrao->edtEmailExit(edtLogin);
}

std::int32_t TfrmUsuario::referenciaLinha()
{
    qv::MemTable* t = DataSet();
    return t && t->active() ? inteiro(*t, "Referencia") : 0;
}

bool TfrmUsuario::masterLinha()
{
    qv::MemTable* t = DataSet();
    return t && t->active() && booleano(*t, "Master");
}

void TfrmUsuario::VincularCampos()
{
    VincularCamposEdicao(TDmUsuario::kTabelaUsuario, "", bdsPadrao);
    // The purchase-order limit is an amount: typed and left, it reads as money ("1.500,50").
    AnexarHandler(edtLimiteOrdemCompra, "edtCurrencyExit");
}

void TfrmUsuario::ConfigurarCamposVisualizacao(bool)
{
    if (masterLinha()) {
        for (QWidget* w : {static_cast<QWidget*>(edtNome), static_cast<QWidget*>(edtSobrenome),
                           static_cast<QWidget*>(cbxStatus), static_cast<QWidget*>(cbxoperador_NFCe), tbiPermissoes,
                           tbiRelatorios})
            w->setEnabled(false);
    } else {
        for (QWidget* w : {static_cast<QWidget*>(edtLogin), static_cast<QWidget*>(edtNome),
                           static_cast<QWidget*>(edtSobrenome), static_cast<QWidget*>(cbxStatus),
                           static_cast<QWidget*>(cbxoperador_NFCe), static_cast<QWidget*>(chkAdministrador)})
            w->setEnabled(true);
        const bool administrador = GetConfig() && GetConfig()->Administrador;
        tbiPermissoes->setEnabled(administrador);
        tbiRelatorios->setEnabled(administrador);
    }
}

std::string TfrmUsuario::RetornarFiltroTabela(const std::string& filtroServidor, const std::string& tipo)
{
    const QString f = QString::fromStdString(filtroServidor);
    if (f.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) return "referencia";
    if (QString::fromStdString(tipo).contains(QLatin1String("DATETIME"), Qt::CaseInsensitive)) return "dataCadastro";
    return filtroServidor;
}

void TfrmUsuario::AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando)
{
    SenhaAlterada = false;
    AnexarHandler(edtLogin, "edtEmailKeyDown");
    CarregarFormularios();
    qv::MemTable* t = DataSet();
    if (inserindo) {
        ConfigurarCamposVisualizacao(false);
        if (t && t->active()) {
            t->field("Status").setAsString("Ativo");
            t->field("operador_NFCe").setAsString("sem Acesso");
            t->field("operador_financeiro").setAsString("Pagar e Receber");
            t->field("DataCadastro").setValue(qv::Value::dateTime(qv::now()));
        }
        FLoginOriginal.clear();
        DmUsuario->BuscarRelatorio("usuarioref=0");
        CarregarRelatorios();
    } else if (editando || visualizando) {
        if (editando && t && t->active()) FLoginOriginal = texto(*t, "Login");
        DmUsuario->BuscarRelatorio("usuarioref=" + std::to_string(referenciaLinha()));
        CarregarRelatorios();
    }
}

void TfrmUsuario::CarregarFormularios()
{
    DMPermissaoFormulario->Buscar("");
    CarregarPermissoes();
}

void TfrmUsuario::AdicionarPermissaoFrame(std::int32_t Usuario_Ref, bool Excluir, bool Editar, bool Inserir,
                                          bool Consultar, const std::string& Titulo, std::int32_t Formulario_Ref)
{
    auto* item = new QListWidgetItem(lstPermissoes);
    auto* frame = new TFrmUsuarioPermissoesFrame(lstPermissoes);
    const std::int32_t chave = proximaChave_++;
    frame->Iniciar(chave, Usuario_Ref, Excluir, Editar, Inserir, Consultar, Titulo, Formulario_Ref);
    item->setData(Qt::UserRole, chave);
    item->setSizeHint(frame->sizeHint());
    lstPermissoes->setItemWidget(item, frame);
    ListaUsuarioPermissoesFrame.push_back({chave, frame});
}

void TfrmUsuario::AdicionarRelatorioFrame(std::int32_t Usuario_Ref, bool Marcado, const std::string& Tipo,
                                          const std::string& Nome, std::int32_t Tabela_Ref,
                                          std::int32_t Relatorio_Ref)
{
    auto* item = new QListWidgetItem(lstRelatorios);
    auto* frame = new TFrmUsuarioRelatoriosFrame(lstRelatorios);
    const std::int32_t chave = proximaChave_++;
    frame->Iniciar(chave, Usuario_Ref, Marcado, Tipo, Nome, Tabela_Ref, Relatorio_Ref);
    item->setData(Qt::UserRole, chave);
    item->setSizeHint(frame->sizeHint());
    lstRelatorios->setItemWidget(item, frame);
    ListaUsuarioRelatoriosFrame.push_back({chave, frame});
}

TFrmUsuarioPermissoesFrame* TfrmUsuario::BuscarPermissaoFrame(std::int32_t Formulario_Ref)
{
    for (auto& h : ListaUsuarioPermissoesFrame)
        if (h.Frame && h.Frame->GetFormulario_Ref() == Formulario_Ref) return h.Frame;
    return nullptr;
}

TFrmUsuarioRelatoriosFrame* TfrmUsuario::BuscarRelatorioFrame(std::int32_t Relatorio_Ref)
{
    for (auto& h : ListaUsuarioRelatoriosFrame)
        if (h.Frame && h.Frame->GetRelatorio_Ref() == Relatorio_Ref) return h.Frame;
    return nullptr;
}

void TfrmUsuario::CarregarPermissoes()
{
    HabilitarPaineis(false);
    rtgAguarde->show();
    ListaUsuarioPermissoesFrame.clear();
    lstPermissoes->clear();   // frees the frames
    proximaChave_ = 2;
    const std::int32_t usuario = referenciaLinha();
    PermissoesLidas = false;
    try {
        PermissoesLidas =
            DmPermissaoUsuario->Buscar("idusuario=" + std::to_string(TFuncoesAdicionais::STR_INT(std::to_string(usuario))));
    } catch (const ERestConsulta& e) {
        TFuncoesApoioSistema::GravarLogLocal(std::string("Permissões do usuário não lidas: ") + e.what());
    }
    if (!PermissoesLidas) {
        // Without the stored rights every form would show as allowed (a form's default), and a
        // save would grant them: no right is shown and the save is refused until a new read.
        TExibirMensagem::Exibir(this, kPermissoesNaoLidas);
        HabilitarPaineis(true);
        rtgAguarde->hide();
        return;
    }
    qv::MemTable& p = DmPermissaoUsuario->Tabela();
    if (p.active()) {
        for (p.first(); !p.eof(); p.next()) {
            const std::int32_t form = inteiro(p, "Formulario_Ref");
            if (form <= 0) continue;
            AdicionarPermissaoFrame(inteiro(p, "Usuario_Ref"), booleano(p, "Permissao_Excluir"),
                                    booleano(p, "Permissao_Editar"), booleano(p, "Permissao_Inserir"),
                                    booleano(p, "Permissao_Consultar"), "", form);
        }
    }
    qv::MemTable& f = DMPermissaoFormulario->Tabela();
    if (f.active()) {
        for (f.first(); !f.eof(); f.next()) {
            const std::int32_t ref = inteiro(f, "Referencia");
            if (ref <= 0) continue;
            if (auto* frame = BuscarPermissaoFrame(ref)) frame->SetTitulo(texto(f, "Titulo"));
            else AdicionarPermissaoFrame(usuario, true, true, true, true, texto(f, "Titulo"), ref);
        }
    }
    if (lstPermissoes->count() > 0) lstPermissoes->setCurrentRow(0);
    if (masterLinha()) MarcarPermissoes(true);
    HabilitarPaineis(true);
    rtgAguarde->hide();
}

void TfrmUsuario::CarregarRelatorios()
{
    HabilitarPaineis(false);
    rtgAguarde->show();
    ListaUsuarioRelatoriosFrame.clear();
    lstRelatorios->clear();
    qv::MemTable& r = DmUsuario->TabelaRelatorios();
    if (r.active()) {
        for (r.first(); !r.eof(); r.next()) {
            const std::int32_t ref = inteiro(r, "Referencia");
            if (ref <= 0) continue;
            AdicionarRelatorioFrame(inteiro(r, "Usuario_Ref"), booleano(r, "Permitir_Acesso"),
                                    texto(r, "Tipo_Relatorio"), texto(r, "Nome_Relatorio"), ref,
                                    inteiro(r, "Relatorio_Ref"));
        }
    }
    // The report catalogue (reports without a stored right, allowed by default) joins this list
    // when the report catalogue is part of the program.
    if (lstRelatorios->count() > 0) lstRelatorios->setCurrentRow(0);
    if (masterLinha()) MarcarRelatorios(true);
    HabilitarPaineis(true);
    rtgAguarde->hide();
}

void TfrmUsuario::MarcarPermissoes(bool ligado)
{
    for (auto& h : ListaUsuarioPermissoesFrame)
        if (h.Frame) h.Frame->SetAcessoTotal(ligado);
}

void TfrmUsuario::MarcarRelatorios(bool ligado)
{
    for (auto& h : ListaUsuarioRelatoriosFrame) {
        if (!h.Frame) continue;
        if (ligado) h.Frame->SCheck();
        else h.Frame->NCheck();
    }
}

void TfrmUsuario::MontarObjetoUsuario(TClassUsuario& Usuario)
{
    CarregarObjeto(Usuario, TDmUsuario::kTabelaUsuario, bdsPadrao);
    Usuario.LoginOriginal = FLoginOriginal.empty() ? Usuario.Login : FLoginOriginal;
    if (SenhaAlterada) {
        Usuario.Senha = TFuncoesApoio::MD5String(Std(edtSenha->text()));
        SenhaAlterada = false;
    }
}

bool TfrmUsuario::GravarPermissoes()
{
    TClassPermissaoUsuarioCompleto lista;
    for (auto& h : ListaUsuarioPermissoesFrame) {
        if (!h.Frame) continue;
        TClassPermissaoUsuario& p = lista.ListaClassPermissaoUsuario->Add();
        p.Referencia = h.Referencia;
        p.Usuario_Ref = h.Frame->GetUsuario_Ref();
        p.Formulario_Ref = h.Frame->GetFormulario_Ref();
        p.Permissao_Consultar = h.Frame->GetConsultar();
        p.Permissao_Inserir = h.Frame->GetInserir();
        p.Permissao_Editar = h.Frame->GetEditar();
        p.Permissao_Excluir = h.Frame->GetExcluir();
    }
    return DmPermissaoUsuario->Alterar(lista);
}

bool TfrmUsuario::GravarRelatorios()
{
    TClassUsuario_RelatoriosCompleto lista;
    for (auto& h : ListaUsuarioRelatoriosFrame) {
        if (!h.Frame) continue;
        TClassUsuario_Relatorios& r = lista.ListaClassUsuario_Relatorios->Add();
        r.Referencia = h.Frame->GetTabela_Ref();
        r.Usuario_Ref = h.Frame->GetUsuario_Ref();
        r.Tipo_Relatorio = h.Frame->GetTipo_Relatorio();
        r.Relatorio_Ref = h.Frame->GetRelatorio_Ref();
        r.Permitir_Acesso = h.Frame->Check();
    }
    return DmUsuario->AlterarRelatorio(lista);
}

bool TfrmUsuario::GravarInclusao()
{
    if (!PermissoesLidas) {
        TExibirMensagem::Exibir(this, kPermissoesNaoLidas);
        return false;
    }
    TfrmGridPadrao::GravarInclusao();
    TClassUsuario u;
    MontarObjetoUsuario(u);
    if (!DmUsuario->Incluir(u)) return false;
    if (!GravarPermissoes()) return false;
    return GravarRelatorios();
}

bool TfrmUsuario::GravarAlteracao()
{
    if (!PermissoesLidas) {
        TExibirMensagem::Exibir(this, kPermissoesNaoLidas);
        return false;
    }
    TfrmGridPadrao::GravarAlteracao();
    TClassUsuario u;
    MontarObjetoUsuario(u);
    if (!DmUsuario->Alterar(u)) return false;
    if (!GravarPermissoes()) return false;
    if (!GravarRelatorios()) return false;
    if (GetConfig() && u.Referencia == GetConfig()->RefUsuario) DmUsuario->AtualizarConfig();
    return true;
}

bool TfrmUsuario::ExcluirRegistro() { return DmUsuario->Excluir(std::to_string(referenciaLinha())); }

std::string TfrmUsuario::ValidarAlteracao(bool isAlteracao, bool isExclusao)
{
    std::string r = TfrmGridPadrao::ValidarAlteracao(isAlteracao, isExclusao);
    if (r.empty() && isExclusao && masterLinha()) r = "Exclusão de Usuário Master Bloqueada!";
    ConfigurarCamposVisualizacao(false);
    return r;
}

void TfrmUsuario::btnExcluirClick(QObject* Sender)
{
    if (GetConfig() && referenciaLinha() == GetConfig()->RefUsuario && referenciaLinha() > 0) {
        TExibirMensagem::Exibir(this, "Alerta#Não é possível excluir o usuário que está logado.");
        return;
    }
    TfrmGridPadrao::btnExcluirClick(Sender);
}

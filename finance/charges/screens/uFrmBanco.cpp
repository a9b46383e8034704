#include "uFrmBanco.h"
#include "uDialogoArquivo.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <filesystem>
#include <optional>

#include "atomic_file.h"
#include "base64.h"
#include "datetime.h"
#include "pem.h"
#include "text.h"
#include "uDmBanco.h"
#include "uDmBoleto.h"
#include "uDmConfiguracao.h"
#include "uExibirMensagem.h"
#include "uFrmBancoMovimento.h"
#include "uFuncoesAdicionais.h"
#include "uFormulariosGlobais.h"
#include "uImagens.h"

namespace fs = std::filesystem;

namespace {

// A certificate or private key of the bank's web service is a few kilobytes: anything much larger
// is another file chosen by mistake, refused before it is read.
constexpr std::uintmax_t kTamanhoMaximoCertificado = std::uintmax_t(1) << 20;

TfrmBanco::TEscolherArquivo& escolherArquivo()
{
    static TfrmBanco::TEscolherArquivo e;
    return e;
}

QLineEdit* entrada(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

QComboBox* lista(QWidget* pai, const char* nome, const QStringList& itens)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    return c;
}

} // namespace

void TfrmBanco::DefinirEscolherArquivo(TEscolherArquivo escolher) { escolherArquivo() = std::move(escolher); }

TfrmBanco::TfrmBanco(QWidget* owner) : TfrmGridPadrao(owner)
{
    setObjectName(QStringLiteral("frmBanco"));
    setWindowTitle(QStringLiteral("Bancos"));

    tbcDados = new QTabWidget(AreaEdicao());
    tbcDados->setObjectName(QStringLiteral("tbcDados"));
    auto* raizEdicao = new QVBoxLayout(AreaEdicao());
    raizEdicao->addWidget(tbcDados);

    criarAbaDados();
    criarAbaBoleto();
    criarPainelEmailAutomatico();
    criarComandosAcessorios();

    // FormCreate, in its order.
    rtgEmailAutomatico->setVisible(false);
    DmBanco = new TDmBanco(this);
    Configurar(DmBanco, 1, 1, "Banco/excluido=false&", "Banco", true, true, true, tbcDados, true);
    ApresentarTitulo(QStringLiteral("Cadastro Bancos / Caixa"));
    AtivarPaginacao(50);
    DmBoleto = new TDmBoleto(this);
    CarregarFiltros("Banco", false, false);
    DmConfiguracao = new TDmConfiguracao(this);
    DmConfiguracao->Buscar("");
    if (Imagens && Imagens->RotuloEdicao() == QLatin1String("Solvanta Simples")) {
        AjustarBotaoComando(btnBancoMovimento.rtg, false);
        AjustarBotaoComando(btnConfiguracaoEmailAutomatico.rtg, false);
    }

    ligarComandos();
}

// "Dados": the account.
void TfrmBanco::criarAbaDados()
{
    auto* dados = new QWidget(tbcDados);
    auto* fd = new QGridLayout(dados);
    cbxStatus = lista(dados, "cbxStatus", {QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    edtNumero = entrada(dados, "edtNumero");
    edtDescricao = entrada(dados, "edtDescricao");
    edtAgencia = entrada(dados, "edtAgencia");
    edtDigitoAg = entrada(dados, "edtDigitoAg");
    edtConta = entrada(dados, "edtConta");
    edtDigitoConta = entrada(dados, "edtDigitoConta");
    edtDigitoAgenciaConta = entrada(dados, "edtDigitoAgenciaConta");
    edtNossoNumero = entrada(dados, "edtNossoNumero");
    for (QWidget* w : {static_cast<QWidget*>(cbxStatus), static_cast<QWidget*>(edtNumero), static_cast<QWidget*>(edtDescricao),
                       static_cast<QWidget*>(edtAgencia), static_cast<QWidget*>(edtConta)})
        SetTag(w, 1);
    SetHint(cbxStatus, "Status");
    SetHint(edtNumero, "Número");
    SetHint(edtDescricao, "Descrição");
    SetHint(edtAgencia, "Agência");
    SetHint(edtConta, "Conta");
    const std::pair<const char*, QWidget*> camposDados[] = {
        {"Status", cbxStatus},   {"Número", edtNumero},           {"Descrição", edtDescricao},
        {"Agência", edtAgencia}, {"Dígito Agência", edtDigitoAg}, {"Conta", edtConta},
        {"Dígito Conta", edtDigitoConta}, {"Dígito Agência/Conta", edtDigitoAgenciaConta},
        {"Nosso Número", edtNossoNumero}};
    int i = 0;
    for (const auto& [titulo, w] : camposDados) {
        fd->addWidget(new QLabel(QString::fromUtf8(titulo), dados), (i / 3) * 2, i % 3);
        fd->addWidget(w, (i / 3) * 2 + 1, i % 3);
        ++i;
    }
    chkEmissaoBoletoAtiva = new QCheckBox(
        QString::fromUtf8("Ativado Emissão Boleto Bancário (Zerar o campo NossoNumero para desativar boleto)"), dados);
    chkEmissaoBoletoAtiva->setObjectName(QStringLiteral("chkEmissaoBoletoAtiva"));
    fd->addWidget(chkEmissaoBoletoAtiva, 6, 0, 1, 3);
    fd->setRowStretch(7, 1);
    tbcDados->addTab(dados, QStringLiteral("Dados"));
}

// "Boleto": the slip settings.
void TfrmBanco::criarAbaBoleto()
{
    lytGeracaoBoleto = new QWidget(tbcDados);
    lytGeracaoBoleto->setObjectName(QStringLiteral("lytGeracaoBoleto"));
    auto* fb = new QGridLayout(lytGeracaoBoleto);
    edtCarteira = entrada(lytGeracaoBoleto, "edtCarteira");
    edtSubcarteira = entrada(lytGeracaoBoleto, "edtSubcarteira");
    edtLocalPagamento = entrada(lytGeracaoBoleto, "edtLocalPagamento");
    edtEspecieDocumento = entrada(lytGeracaoBoleto, "edtEspecieDocumento");
    edtCodigoNoBanco = entrada(lytGeracaoBoleto, "edtCodigoNoBanco");
    edtConvenio = entrada(lytGeracaoBoleto, "edtConvenio");
    edtCodigoTransmissao = entrada(lytGeracaoBoleto, "edtCodigoTransmissao");
    edtChavePix = entrada(lytGeracaoBoleto, "edtChavePix");
    edtGBJurosMes = entrada(lytGeracaoBoleto, "edtGBJurosMes");
    edtGBMulta = entrada(lytGeracaoBoleto, "edtGBMulta");
    edtGBDescontoMes = entrada(lytGeracaoBoleto, "edtGBDescontoMes");
    edtGBTaxaReemissao = entrada(lytGeracaoBoleto, "edtGBTaxaReemissao");
    edtDiasJuros = entrada(lytGeracaoBoleto, "edtDiasJuros");
    edtDiasDesconto = entrada(lytGeracaoBoleto, "edtDiasDesconto");
    edtDiasProtesto = entrada(lytGeracaoBoleto, "edtDiasProtesto");
    edtObs = entrada(lytGeracaoBoleto, "edtObs");
    EXcbxTipoProtesto = lista(lytGeracaoBoleto, "EXcbxTipoProtesto",
                              {QStringLiteral("Protestar dias corridos"), QStringLiteral("Protestar dias úteis"),
                               QStringLiteral("Não protestar")});
    EXcbxTipoDesconto = lista(lytGeracaoBoleto, "EXcbxTipoDesconto",
                              {QStringLiteral("Percentual sobre o valor (dias corridos)"),
                               QStringLiteral("Percentual até a data informada")});
    EXcbxModeloImpBoleto = lista(lytGeracaoBoleto, "EXcbxModeloImpBoleto",
                                 {QStringLiteral("Padrão"), QStringLiteral("Carnê"), QStringLiteral("Fatura"),
                                  QStringLiteral("Padrão Entrega"), QStringLiteral("Recibo Topo"), QStringLiteral("Padrão Entrega 2"),
                                  QStringLiteral("Fatura Detalhada"), QStringLiteral("Térmica 80mm"), QStringLiteral("Padrão PIX"),
                                  QStringLiteral("Prestação de Serviços"), QStringLiteral("Carnê A5")});
    EXcbxLayoutBoleto = lista(lytGeracaoBoleto, "EXcbxLayoutBoleto", {QStringLiteral("CNAB 400"), QStringLiteral("CNAB 240")});
    cbxIndicadorPix = lista(lytGeracaoBoleto, "cbxIndicadorPix", {QStringLiteral("Sim"), QStringLiteral("Não")});
    cbxTipoEnvio = lista(lytGeracaoBoleto, "cbxTipoEnvio", {QStringLiteral("Produção"), QStringLiteral("Homologação")});
    edtGBClientID = entrada(lytGeracaoBoleto, "edtGBClientID");
    edtGBClientSecret = entrada(lytGeracaoBoleto, "edtGBClientSecret");
    edtGBKeyUser = entrada(lytGeracaoBoleto, "edtGBKeyUser");
    edtGBScope = entrada(lytGeracaoBoleto, "edtGBScope");
    // Secrets are never shown.
    edtGBClientSecret->setEchoMode(QLineEdit::Password);
    edtGBKeyUser->setEchoMode(QLineEdit::Password);
    edtarquivo_Crt = entrada(lytGeracaoBoleto, "edtarquivo_Crt");
    edtarquivo_Key = entrada(lytGeracaoBoleto, "edtarquivo_Key");
    edtarquivo_Crt->setReadOnly(true);
    edtarquivo_Key->setReadOnly(true);
    btnArquivoCrt = CriarBotaoComando(lytGeracaoBoleto, "btnArquivoCrt", "lblbtnArquivoCrt", "Certificado...");
    btnArquivoKey = CriarBotaoComando(lytGeracaoBoleto, "btnArquivoKey", "lblbtnArquivoKey", "Chave...");
    AjustarBotaoComando(btnArquivoCrt.rtg, true, 110);
    AjustarBotaoComando(btnArquivoKey.rtg, true, 110);
    const std::pair<const char*, QWidget*> camposBoleto[] = {
        {"Carteira", edtCarteira}, {"Subcarteira", edtSubcarteira}, {"Local de Pagamento", edtLocalPagamento},
        {"Espécie Documento", edtEspecieDocumento}, {"Código no Banco", edtCodigoNoBanco}, {"Convênio", edtConvenio},
        {"Código Transmissão", edtCodigoTransmissao}, {"Chave PIX", edtChavePix}, {"Juros ao Mês (%)", edtGBJurosMes},
        {"Multa (%)", edtGBMulta}, {"Desconto ao Mês", edtGBDescontoMes}, {"Taxa Reemissão (%)", edtGBTaxaReemissao},
        {"Dias Juros", edtDiasJuros}, {"Dias Desconto", edtDiasDesconto}, {"Dias Protesto", edtDiasProtesto},
        {"Tipo Protesto", EXcbxTipoProtesto}, {"Tipo Desconto", EXcbxTipoDesconto}, {"Modelo Impressão", EXcbxModeloImpBoleto},
        {"Layout Remessa", EXcbxLayoutBoleto}, {"Indicador PIX", cbxIndicadorPix}, {"Ambiente", cbxTipoEnvio},
        {"Client ID", edtGBClientID}, {"Client Secret", edtGBClientSecret}, {"Key User", edtGBKeyUser},
        {"Scope", edtGBScope}, {"Observação", edtObs}, {"Certificado (.crt)", edtarquivo_Crt}, {"Chave (.key)", edtarquivo_Key}};
    int i = 0;
    for (const auto& [titulo, w] : camposBoleto) {
        fb->addWidget(new QLabel(QString::fromUtf8(titulo), lytGeracaoBoleto), (i / 4) * 2, i % 4);
        fb->addWidget(w, (i / 4) * 2 + 1, i % 4);
        ++i;
    }
    auto* arquivos = new QHBoxLayout();
    arquivos->addWidget(btnArquivoCrt.rtg);
    arquivos->addWidget(btnArquivoKey.rtg);
    arquivos->addStretch(1);
    fb->addLayout(arquivos, (i / 4) * 2 + 2, 0, 1, 4);
    tbcDados->addTab(lytGeracaoBoleto, QStringLiteral("Boleto"));
}

// The automatic e-mail panel (hidden until opened).
void TfrmBanco::criarPainelEmailAutomatico()
{
    rtgEmailAutomatico = new QFrame(this);
    rtgEmailAutomatico->setObjectName(QStringLiteral("rtgEmailAutomatico"));
    rtgEmailAutomatico->setFrameShape(QFrame::Box);
    auto* le = new QVBoxLayout(rtgEmailAutomatico);
    auto* dias = new QGridLayout();
    chkAntes = new QCheckBox(QStringLiteral("Enviar antes do vencimento"), rtgEmailAutomatico);
    chkAntes->setObjectName(QStringLiteral("chkAntes"));
    chkApos = new QCheckBox(QStringLiteral("Enviar depois do vencimento"), rtgEmailAutomatico);
    chkApos->setObjectName(QStringLiteral("chkApos"));
    chkNoDia = new QCheckBox(QStringLiteral("Enviar no dia do vencimento"), rtgEmailAutomatico);
    chkNoDia->setObjectName(QStringLiteral("chkNoDia"));
    edtDiasAntes = entrada(rtgEmailAutomatico, "edtDiasAntes");
    edtDiasApos = entrada(rtgEmailAutomatico, "edtDiasApos");
    dias->addWidget(chkAntes, 0, 0);
    dias->addWidget(new QLabel(QStringLiteral("Dias antes"), rtgEmailAutomatico), 0, 1);
    dias->addWidget(edtDiasAntes, 0, 2);
    dias->addWidget(chkApos, 1, 0);
    dias->addWidget(new QLabel(QStringLiteral("Dias depois"), rtgEmailAutomatico), 1, 1);
    dias->addWidget(edtDiasApos, 1, 2);
    dias->addWidget(chkNoDia, 2, 0);
    le->addLayout(dias);
    tbcEmail = new QTabWidget(rtgEmailAutomatico);
    tbcEmail->setObjectName(QStringLiteral("tbcEmail"));
    auto aba = [&](const char* titulo, const char* assunto, const char* mensagem, QLineEdit*& a, QPlainTextEdit*& m) {
        auto* w = new QWidget(tbcEmail);
        auto* f = new QFormLayout(w);
        a = entrada(w, assunto);
        m = new QPlainTextEdit(w);
        m->setObjectName(QString::fromLatin1(mensagem));
        f->addRow(QStringLiteral("Assunto"), a);
        f->addRow(QStringLiteral("Mensagem"), m);
        tbcEmail->addTab(w, QString::fromUtf8(titulo));
    };
    aba("Antes do Vencimento", "edtAssuntoAntes", "edtMensagemAntes", edtAssuntoAntes, edtMensagemAntes);
    aba("Depois do Vencimento", "edtAssuntoApos", "edtMensagemApos", edtAssuntoApos, edtMensagemApos);
    aba("No Dia do Vencimento", "edtAssuntoNoDia", "edtMensagemNoDia", edtAssuntoNoDia, edtMensagemNoDia);
    le->addWidget(tbcEmail, 1);
    le->addWidget(new QLabel(QString::fromUtf8("Dados para substituição nos textos:\n@razaosocial@ -> Razão Social do Cliente\n"
                                               "@nossonumero@ -> Nosso Numero do Boleto\n"
                                               "@vencimento@ -> Data de Vencimento do Boleto"),
                             rtgEmailAutomatico));
    auto* be = new QHBoxLayout();
    btnEmailAutomaticoOk = CriarBotaoComando(rtgEmailAutomatico, "btnEmailAutomaticoOk", "lblbtnEmailAutomaticoOk", "Gravar", 0xFF16A085);
    btnEmailAutomaticoCancela =
        CriarBotaoComando(rtgEmailAutomatico, "btnEmailAutomaticoCancela", "lblbtnEmailAutomaticoCancela", "Cancelar", 0xFFE67E22);
    be->addStretch(1);
    be->addWidget(btnEmailAutomaticoOk.rtg);
    be->addWidget(btnEmailAutomaticoCancela.rtg);
    le->addLayout(be);
    lytPrincipalLayout->addWidget(rtgEmailAutomatico);
}

// The list's accessory buttons.
void TfrmBanco::criarComandosAcessorios()
{
    btnBancoMovimento = CriarBotaoComando(pnlAcessorio, "btnBancoMovimento", "lblbtnBancoMovimento", "Movimento");
    btnConfiguracaoEmailAutomatico = CriarBotaoComando(pnlAcessorio, "btnConfiguracaoEmailAutomatico",
                                                       "lblbtnConfiguracaoEmailAutomatico", "E-mail Automático");
    AjustarBotaoComando(btnBancoMovimento.rtg, true, 110);
    AjustarBotaoComando(btnConfiguracaoEmailAutomatico.rtg, true, 140);
    if (pnlAcessorio->layout()) {
        pnlAcessorio->layout()->addWidget(btnBancoMovimento.rtg);
        pnlAcessorio->layout()->addWidget(btnConfiguracaoEmailAutomatico.rtg);
    } else {
        auto* la = new QHBoxLayout(pnlAcessorio);
        la->addWidget(btnBancoMovimento.rtg);
        la->addWidget(btnConfiguracaoEmailAutomatico.rtg);
    }
}

// The commands' and inputs' handlers.
void TfrmBanco::ligarComandos()
{
    auto ligar = [this](TLabelClicavel* l, std::function<void()> corpo) {
        connect(l, &TLabelClicavel::clicked, this, [this, l, corpo] { ExecutarHandler(this, l, corpo); });
    };
    ligar(btnArquivoCrt.lbl, [this] { btnArquivoClick(true); });
    ligar(btnArquivoKey.lbl, [this] { btnArquivoClick(false); });
    ligar(btnBancoMovimento.lbl, [this] { lblbtnBancoMovimentoClick(); });
    ligar(btnConfiguracaoEmailAutomatico.lbl, [this] { lblbtnConfiguracaoEmailAutomaticoClick(); });
    ligar(btnEmailAutomaticoOk.lbl, [this] { lblbtnEmailAutomaticoOkClick(); });
    ligar(btnEmailAutomaticoCancela.lbl, [this] { lblbtnEmailAutomaticoCancelaClick(); });
    connect(chkEmissaoBoletoAtiva, &QCheckBox::clicked, this,
            [this] { ExecutarHandler(this, nullptr, [&] { chkEmissaoBoletoAtivaClick(); }); });
    const std::pair<QComboBox*, const char*> combos[] = {{EXcbxTipoProtesto, "tipoProtesto"},
                                                         {EXcbxTipoDesconto, "tipoDesconto"},
                                                         {EXcbxModeloImpBoleto, "modeloImpBoleto"},
                                                         {EXcbxLayoutBoleto, "layoutBoleto"}};
    for (const auto& [cbx, coluna] : combos) {
        QComboBox* c = cbx;
        const char* col = coluna;
        connect(c, &QComboBox::currentIndexChanged, this, [this, c, col] { ComboBoletoChange(c, col); });
    }
    for (QLineEdit* e : {edtGBJurosMes, edtGBDescontoMes, edtGBMulta, edtGBTaxaReemissao})
        connect(e, &QLineEdit::textEdited, e, [e] { e->setCursorPosition(static_cast<int>(e->text().size())); });
}

void TfrmBanco::VincularCampos()
{
    VincularCamposEdicao(1, "", bdsPadrao);
    // Web-service credentials are stored exactly as typed (no text cleaning on exit).
    for (QLineEdit* e : {edtGBClientID, edtGBClientSecret, edtGBKeyUser, edtGBScope}) Controlador()->Handlers(e).exit = nullptr;
}

std::string TfrmBanco::RetornarFiltroTabela(const std::string& chave, const std::string& tipo)
{
    if (chave == "id") return "referencia";
    if (chave == "nome") return "descricao";
    if (tipo == "DateTime") return "dataCadastro";
    return chave;
}

void TfrmBanco::AntesInserirAlterarVisualizar(bool inserindo, bool editando, bool visualizando)
{
    qv::MemTable* t = DataSet();
    // 1.-2. the slip combos show their column's index; they and the number inputs take no typing
    const std::pair<QComboBox*, const char*> combos[] = {{EXcbxTipoProtesto, "tipoProtesto"},
                                                         {EXcbxTipoDesconto, "tipoDesconto"},
                                                         {EXcbxModeloImpBoleto, "modeloImpBoleto"},
                                                         {EXcbxLayoutBoleto, "layoutBoleto"}};
    for (const auto& [cbx, coluna] : combos) {
        const QSignalBlocker quieto(cbx);
        const int indice = TFuncoesAdicionais::STR_INT(t->field(coluna).asString());
        cbx->setCurrentIndex(indice >= 0 && indice < cbx->count() ? indice : -1);
    }
    for (QLineEdit* e : {edtNumero, edtAgencia, edtDigitoAg, edtConta, edtDigitoConta}) AnexarHandler(e, "edtIntegerKeyDown");
    // 3.-5.
    if (inserindo) {
        t->field("status").setAsString("Ativo");
        t->field("dataCadastro").setAsDateTime(qv::now());
        t->field("tipoEnvio").setAsString("Produção");
    } else if (editando) {
        if (qv::trim(t->field("tipoEnvio").asString()).empty()) t->field("tipoEnvio").setAsString("Produção");
        bloqueioBoletoEmitido();
    } else if (visualizando) {
        bloqueioBoletoEmitido();
    }
    if (inserindo) fBloqueio = false;
    aplicarBloqueio();
    // 6.
    habilitarBoleto();
}

void TfrmBanco::habilitarBoleto()
{
    lytGeracaoBoleto->setEnabled(DataSet()->field("emissaoBoletoAtiva").asBoolean());
}

void TfrmBanco::bloqueioBoletoEmitido()
{
    const std::string ref = DataSet()->field("referencia").asString();
    bool emitido = false;
    if (DmBoleto->Buscar("bancoref=" + ref + "&verificarboletoemitido=S")) {
        qv::MemTable& b = DmBoleto->Tabela();
        for (b.first(); !b.eof() && !emitido; b.next()) emitido = b.field("banco_Ref").asString() == ref;
    }
    fBloqueio = emitido;
}

void TfrmBanco::aplicarBloqueio()
{
    for (QLineEdit* e : {edtNumero, edtAgencia, edtDigitoAg, edtConta, edtDigitoConta}) {
        e->setEnabled(!fBloqueio);
        e->setReadOnly(fBloqueio);
    }
}

// The kit enables the inputs when the edit panel opens; the lock is applied after it.
void TfrmBanco::AoAlterarModoEdicao(bool aberto)
{
    if (aberto && fBloqueio) aplicarBloqueio();
}

bool TfrmBanco::IdentificacaoBloqueada() const { return edtNumero->isReadOnly() && !edtNumero->isEnabled(); }

void TfrmBanco::chkEmissaoBoletoAtivaClick()
{
    // With no nosso número yet the settings follow the box's new state (whether or not the
    // binding already wrote it into the column); once numbering began they stay enabled.
    qv::MemTable* t = DataSet();
    lytGeracaoBoleto->setEnabled(t->field("nossoNumero").asInteger() < 1 ? chkEmissaoBoletoAtiva->isChecked() : true);
}

void TfrmBanco::ComboBoletoChange(QComboBox* cbx, const char* coluna)
{
    qv::MemTable* t = DataSet();
    if (!t || (t->state() != qv::MemTable::State::Edit && t->state() != qv::MemTable::State::Insert)) return;
    t->field(coluna).setAsString(std::to_string(cbx->currentIndex()));
}

void TfrmBanco::btnArquivoClick(bool certificado)
{
    const std::string filtro = certificado ? "*.crt|*.crt|Todos|*.*" : "*.key|*.key|Todos|*.*";
    const std::string arquivo =
        escolherArquivo() ? escolherArquivo()(this, filtro)
                          : Std(EscolherArquivo(this, TDialogoArquivo::Abrir,
                                                certificado ? QStringLiteral("Selecione o certificado")
                                                            : QStringLiteral("Selecione a chave privada"),
                                                {certificado ? QStringLiteral("Certificado (*.crt)")
                                                             : QStringLiteral("Chave privada (*.key)"),
                                                 QStringLiteral("Todos os arquivos (*)")}));
    if (qv::trim(arquivo).empty()) return;
    try {
        // A device or a folder is never read (it may not end): named for what it is.
        const std::string conteudo = qv::readRegularFile(arquivo, kTamanhoMaximoCertificado);
        // Only a certificate (or a chain) and a key that opens without a password are kept: any other
        // file would fail only when the bank is first called.
        if (const auto motivo = certificado ? qv::pemCertificateFault(conteudo) : qv::pemPrivateKeyFault(conteudo)) {
            const std::string nome = fs::path(arquivo).filename().string();
            TExibirMensagem::Exibir(
                this, "Alerta#<S1>",
                {certificado ? "O arquivo " + nome + " não pode ser usado como certificado: " + *motivo +
                                   ". Escolha o certificado (.crt) fornecido pelo banco, em formato PEM (o texto que "
                                   "começa com \"-----BEGIN CERTIFICATE-----\")."
                             : "O arquivo " + nome + " não pode ser usado como chave privada: " + *motivo +
                                   ". Escolha a chave privada (.key) gerada junto com o certificado, em formato PEM e "
                                   "sem senha (o texto que começa com \"-----BEGIN PRIVATE KEY-----\")."});
            return;
        }
        qv::MemTable* t = DataSet();
        // The key must be the certificate's own: a key of another pair fails only at the bank.
        const std::string nome = fs::path(arquivo).filename().string();
        const std::string chaveGuardada = t->field("repositorio_Key").asString();
        const std::string certificadoGuardado = t->field("repositorio_Crt").asString();
        std::optional<std::string> foraDoPar;
        if (certificado && !chaveGuardada.empty()) foraDoPar = qv::pemKeyMatchFault(conteudo, chaveGuardada);
        if (!certificado && !certificadoGuardado.empty()) {
            if (const auto motivo = qv::pemKeyMatchFault(certificadoGuardado, conteudo)) {
                TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                        {"O arquivo " + nome + " não pode ser usado como chave privada: " + *motivo + " escolhido (" +
                                         t->field("arquivo_Crt").asString() +
                                         "). Escolha a chave privada (.key) gerada junto com esse certificado, ou escolha "
                                         "antes o certificado desta chave."});
                return;
            }
        }
        if (t->state() != qv::MemTable::State::Edit && t->state() != qv::MemTable::State::Insert) t->edit();
        t->field(certificado ? "repositorio_Crt" : "repositorio_Key").setValue(qv::Value::bytes(conteudo));
        t->field(certificado ? "arquivo_Crt" : "arquivo_Key").setAsString(nome);
        if (foraDoPar) {
            // A new certificate of another pair: the key of the old one is no longer of use.
            const std::string chaveAntiga = t->field("arquivo_Key").asString();
            t->field("repositorio_Key").setValue(qv::Value());
            t->field("arquivo_Key").setAsString("");
            TExibirMensagem::Exibir(this, "Alerta#<S1>",
                                    {"A chave privada escolhida antes (" + chaveAntiga + ") não é a do certificado " + nome +
                                     " e foi retirada. Escolha a chave privada (.key) gerada junto com este certificado."});
        }
    } catch (const qv::NotARegularFileError& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>.", {e.what()});
    } catch (const qv::FileTooLargeError& e) {
        TExibirMensagem::Exibir(this, "Alerta#<S1>", {e.what()});
    } catch (const std::exception&) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao gravar certificado em repositorio");
    }
}

bool TfrmBanco::GravarInclusao()
{
    TClassBanco o;
    CarregarObjeto(o, 1, bdsPadrao);
    return DmBanco->Incluir(o);
}

bool TfrmBanco::GravarAlteracao()
{
    TClassBanco o;
    CarregarObjeto(o, 1, bdsPadrao);
    return DmBanco->Alterar(o);
}

bool TfrmBanco::ExcluirRegistro() { return DmBanco->Excluir(DataSet()->field("referencia").asString()); }

void TfrmBanco::lblbtnBancoMovimentoClick()
{
    qv::MemTable* t = DataSet();
    if (!t || t->isEmpty()) return;
    TfrmBancoMovimento* mov = TfrmBancoMovimento::CreateBanco(this, t->field("descricao").asString(),
                                                              static_cast<std::int32_t>(t->field("referencia").asInteger()));
    mov->CarregarGridPadrao(false, true, "", "", "", "Movimento Bancos / Caixa", false, true);
    delete mov;
    AtualizarRegistroAtual();
}

void TfrmBanco::lblbtnConfiguracaoEmailAutomaticoClick()
{
    RefAntes = RefApos = RefNodia = 0;
    auto sim = [this](const char* chave) { return qv::toUpperAscii(DmConfiguracao->ObterConfiguracao(chave)) == "S"; };
    chkAntes->setChecked(sim("DIAS ANTES ENVIAR EMAIL"));
    chkApos->setChecked(sim("DIAS DEPOIS ENVIAR EMAIL"));
    chkNoDia->setChecked(sim("DATA VENCIMENTO ENVIAR EMAIL"));
    edtDiasAntes->setText(QStr(DmConfiguracao->ObterConfiguracao("DIAS ANTES EMAIL")));
    edtDiasApos->setText(QStr(DmConfiguracao->ObterConfiguracao("DIAS DEPOIS EMAIL")));
    for (QLineEdit* e : {edtAssuntoAntes, edtAssuntoApos, edtAssuntoNoDia}) e->clear();
    for (QPlainTextEdit* e : {edtMensagemAntes, edtMensagemApos, edtMensagemNoDia}) e->clear();
    if (DmBoleto->BuscarMensagemEmail("")) {
        qv::MemTable& m = DmBoleto->TabelaMensagem();
        for (m.first(); !m.eof(); m.next()) {
            const std::int32_t ref = static_cast<std::int32_t>(m.field("referencia").asInteger());
            if (ref <= 0) continue;
            const QString assunto = QStr(m.field("assunto").asString()), mensagem = QStr(m.field("mensagem").asString());
            switch (m.field("tipoMensagem").asInteger()) {
            case 1: RefAntes = ref, edtAssuntoAntes->setText(assunto), edtMensagemAntes->setPlainText(mensagem); break;
            case 2: RefApos = ref, edtAssuntoApos->setText(assunto), edtMensagemApos->setPlainText(mensagem); break;
            case 3: RefNodia = ref, edtAssuntoNoDia->setText(assunto), edtMensagemNoDia->setPlainText(mensagem); break;
            default: break;
            }
        }
    }
    tbcEmail->setCurrentIndex(0);
    rtgEmailAutomatico->setVisible(true);
    HabilitarPaineis(false);
}

void TfrmBanco::lblbtnEmailAutomaticoOkClick()
{
    DmConfiguracao->SetarConfiguracao("DIAS ANTES ENVIAR EMAIL", chkAntes->isChecked() ? "S" : "N");
    DmConfiguracao->SetarConfiguracao("DIAS DEPOIS ENVIAR EMAIL", chkApos->isChecked() ? "S" : "N");
    DmConfiguracao->SetarConfiguracao("DATA VENCIMENTO ENVIAR EMAIL", chkNoDia->isChecked() ? "S" : "N");
    DmConfiguracao->SetarConfiguracao("DIAS ANTES EMAIL", Std(edtDiasAntes->text()));
    DmConfiguracao->SetarConfiguracao("DIAS DEPOIS EMAIL", Std(edtDiasApos->text()));
    if (!DmConfiguracao->Atualizar()) return;   // the panel stays open
    struct Modelo {
        std::int32_t* ref;
        int tipo;
        QLineEdit* assunto;
        QPlainTextEdit* mensagem;
    };
    for (const Modelo& m : {Modelo{&RefAntes, 1, edtAssuntoAntes, edtMensagemAntes}, Modelo{&RefApos, 2, edtAssuntoApos, edtMensagemApos},
                            Modelo{&RefNodia, 3, edtAssuntoNoDia, edtMensagemNoDia}}) {
        TClassMensagemEmail o;
        o.Referencia = *m.ref;
        o.TipoMensagem = m.tipo;
        o.Assunto = Std(m.assunto->text());
        o.Mensagem = Std(m.mensagem->toPlainText());
        const bool ok = *m.ref <= 0 ? DmBoleto->IncluirMensagemEmail(o) : DmBoleto->AlterarMensagemEmail(o);
        if (!ok) return;   // the panel stays open; what was saved stays saved
        if (*m.ref <= 0) *m.ref = DmBoleto->RefRetornoIncluir;
    }
    HabilitarPaineis(true);
    rtgEmailAutomatico->setVisible(false);
}

void TfrmBanco::lblbtnEmailAutomaticoCancelaClick()
{
    HabilitarPaineis(true);
    rtgEmailAutomatico->setVisible(false);
}

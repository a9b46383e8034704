/*
 * Builds the inputs for the company and its accountant, ties them to one record and writes that
 * record back. A deriving screen first places the groups from CriarGruposEmpresa and then calls
 * BuscarEmpresa; when the data arrives, AoCarregarEmpresa binds the inputs, sets carregada_ and
 * lets the screen load its own settings. From then on the inputs and gravarCampo work on the same
 * data set, held by bdsPadrao. The address logic reaches both through the bundle that endereco()
 * builds, and GravarEmpresa refuses to run until the load has happened.
 */
#include "uFrmGerarArquivoEmpresa.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "classMinhaEmpresa.h"
#include "text.h"
#include "uBindSource.h"
#include "uComponentes.h"
#include "uConfigG.h"
#include "uDmApiExterna.h"
#include "uDmMinhaEmpresa.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uEnderecoCep.h"

namespace {

// The 27 codes appear in the combo in this order. The combo is editable, so a text outside this
// list can still be typed.
const char* const kUfs[] = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                            "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// The object name repeats the member's name because the inputs are later bound to the record by
// name; renaming one without the other would break that link.
QLineEdit* entrada(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

} // namespace

TfrmGerarArquivoEmpresa::TfrmGerarArquivoEmpresa(QWidget* owner, TTextosGeracao textos)
    : TfrmGerarArquivoServidor(owner, std::move(textos))
{
    // The company's data are edited here: the own-company screen's rights apply.
    PermissaoAcesso("MinhaEmpresa", nullptr, 0, 0, "", false, false, false, false);
    DmMinhaEmpresa = new TDmMinhaEmpresa(this);
    DmApiExterna = new TDmApiExterna(this);
}

// Has to run before the record arrives or is saved: the input pointers have no initial value, and
// AoCarregarEmpresa, endereco() and GravarEmpresa use them without a test.
QWidget* TfrmGerarArquivoEmpresa::CriarGruposEmpresa(QWidget* pai)
{
    auto* caixa = new QWidget(pai);
    auto* v = new QVBoxLayout(caixa);
    v->setContentsMargins(0, 0, 0, 0);

    auto* gEmpresa = new QGroupBox(QStringLiteral("Dados da Empresa"), caixa);
    gEmpresa->setObjectName(QStringLiteral("grpDadosEmpresa"));
    auto* ge = new QGridLayout(gEmpresa);
    edtCnpjCpf = entrada(gEmpresa, "edtCnpjCpf");
    edtRazaoSocial = entrada(gEmpresa, "edtRazaoSocial");
    edtInscEstadual = entrada(gEmpresa, "edtInscEstadual");
    ge->addWidget(new QLabel(QStringLiteral("Cnpj"), gEmpresa), 0, 0);
    ge->addWidget(edtCnpjCpf, 0, 1);
    ge->addWidget(new QLabel(QStringLiteral("Inscrição Estadual"), gEmpresa), 0, 2);
    ge->addWidget(edtInscEstadual, 0, 3);
    ge->addWidget(new QLabel(QStringLiteral("Razão Social"), gEmpresa), 1, 0);
    ge->addWidget(edtRazaoSocial, 1, 1, 1, 3);
    v->addWidget(gEmpresa);

    auto* gContador = new QGroupBox(QStringLiteral("Dados do Contador"), caixa);
    gContador->setObjectName(QStringLiteral("grpDadosContador"));
    auto* gc = new QGridLayout(gContador);
    edtContador_Cnpj = entrada(gContador, "edtContador_Cnpj");
    edtContador_Nome = entrada(gContador, "edtContador_Nome");
    edtContador_CEP = entrada(gContador, "edtContador_CEP");
    edtContador_Logradouro = entrada(gContador, "edtContador_Logradouro");
    edtContador_Numero = entrada(gContador, "edtContador_Numero");
    edtContador_Complemento = entrada(gContador, "edtContador_Complemento");
    edtContador_Bairro = entrada(gContador, "edtContador_Bairro");
    edtContador_Cidade = entrada(gContador, "edtContador_Cidade");
    edtContador_Telefone = entrada(gContador, "edtContador_Telefone");
    edtContador_Email = entrada(gContador, "edtContador_Email");
    edtContador_Cpf = entrada(gContador, "edtContador_Cpf");
    edtContador_Crc = entrada(gContador, "edtContador_Crc");
    edtContador_Fax = entrada(gContador, "edtContador_Fax");
    cbxContador_Uf = new QComboBox(gContador);
    cbxContador_Uf->setObjectName(QStringLiteral("cbxContador_Uf"));
    cbxContador_Uf->setEditable(true);
    for (const char* uf : kUfs) cbxContador_Uf->addItem(QString::fromLatin1(uf));
    // The city input and its button share one holder widget so that the pair fills a single grid
    // cell. Adding the input to this layout moves it from the group to the holder.
    auto* cidade = new QWidget(gContador);
    auto* hc = new QHBoxLayout(cidade);
    hc->setContentsMargins(0, 0, 0, 0);
    auto* SearchEditButton1 = new QToolButton(cidade);
    SearchEditButton1->setObjectName(QStringLiteral("SearchEditButton1"));
    SearchEditButton1->setText(QStringLiteral("..."));
    hc->addWidget(edtContador_Cidade, 1);
    hc->addWidget(SearchEditButton1);
    // The order here is the order on screen, filled left to right with two pairs to a row. The
    // labels hold accented letters, hence fromUtf8 below.
    const std::pair<const char*, QWidget*> linhas[] = {
        {"Cnpj ", edtContador_Cnpj},          {"Nome", edtContador_Nome},
        {"Cep", edtContador_CEP},             {"Logradouro", edtContador_Logradouro},
        {"Número", edtContador_Numero},       {"Complemento", edtContador_Complemento},
        {"Bairro", edtContador_Bairro},       {"Cidade", cidade},
        {"Estado", cbxContador_Uf},           {"Telefone", edtContador_Telefone},
        {"Email", edtContador_Email},         {"Cpf", edtContador_Cpf},
        {"Crc", edtContador_Crc},             {"Fax", edtContador_Fax},
    };
    int i = 0;
    // Even positions go to columns 0 and 1, odd ones to columns 2 and 3. "Cidade" is item 7: row 7
    // / 2 = 3, label in column 2 and input in column 3.
    for (const auto& [rotulo, w] : linhas) {
        gc->addWidget(new QLabel(QString::fromUtf8(rotulo), gContador), i / 2, (i % 2) * 2);
        gc->addWidget(w, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    gc->setColumnStretch(1, 1);
    gc->setColumnStretch(3, 1);
    v->addWidget(gContador);

    // editingFinished comes on Enter and when the focus leaves, so the look-up runs once the code
    // is complete, not at each key.
    connect(edtContador_CEP, &QLineEdit::editingFinished, this, [this] { Executar(nullptr, [this] { edtContador_CEPExit(); }); });
    connect(SearchEditButton1, &QToolButton::clicked, this,
            [this, SearchEditButton1] { Executar(SearchEditButton1, [this] { SearchEditButton1Click(); }); });
    // Placed after the inputs exist, since endereco() copies their pointers.
    EsquecerCodigoAoMudarCidade(endereco());
    return caixa;
}

void TfrmGerarArquivoEmpresa::BuscarEmpresa()
{
    DmMinhaEmpresa->Buscar("", [] {}, [this] { AoCarregarEmpresa(); });
}

// Order matters: the data set is assigned before the inputs are bound to it, and the deriving
// screen's settings come last, when campo() already answers from the loaded record.
void TfrmGerarArquivoEmpresa::AoCarregarEmpresa()
{
    bdsPadrao->SetDataSet(&DmMinhaEmpresa->Tabela());
    // Done on the first arrival only; attaching the handlers again on a later load would make each
    // of them run twice per key.
    if (!carregada_) {
        VincularCamposEdicao(TDmMinhaEmpresa::kTabelaMinhaEmpresa, "", bdsPadrao);
        AnexarHandler(edtCnpjCpf, "edtCnpjKeyUp");
        AnexarHandler(edtContador_Cnpj, "edtCnpjKeyUp");
        AnexarHandler(edtContador_Cpf, "edtCpfKeyUp");
        AnexarHandler(edtContador_CEP, "edtCepKeyUp");
        for (QLineEdit* e : {edtContador_Telefone, edtContador_Fax}) {
            AnexarHandler(e, "edtTelefoneKeyUp");
            AnexarHandler(e, "edtTelefoneExit");
        }
        AnexarHandler(edtContador_Email, "edtEmailKeyUp");
        AnexarHandler(edtContador_Email, "edtEmailExit");
    }
    AtivarDesativarFuncao(true);   // the inputs write to the record from now on
    carregada_ = true;
    if (qv::MemTable* t = bdsPadrao->DataSet(); t && t->active() && t->state() == qv::MemTable::State::Browse) t->edit();
    // No look-up here: showing a stored postal code must not overwrite the stored address.
    TratarCep(campo("Contador_CEP"), false);
    CarregarConfiguracoes();
}

std::string TfrmGerarArquivoEmpresa::campo(const char* nome) const { return TextoCampo(bdsPadrao->DataSet(), nome); }

// A write is dropped without a message when there is no open data set or it has no such field.
void TfrmGerarArquivoEmpresa::gravarCampo(const char* nome, const std::string& valor)
{
    qv::MemTable* t = bdsPadrao->DataSet();
    if (!t || !t->active() || t->fieldIndex(nome) < 0) return;
    if (t->state() == qv::MemTable::State::Browse) t->edit();
    // A number field (the municipality code) emptied holds no number.
    if (valor.empty() && t->field(nome).def().type != qv::FieldType::Text) t->field(nome).clear();
    else t->field(nome).setAsString(valor);
}

void TfrmGerarArquivoEmpresa::edtContador_CEPExit() { TratarCep(edtContador_CEP->text().toStdString(), true); }

// Built anew for each use. The two lambdas ask bdsPadrao at the moment they are called, so a
// bundle made before the record arrived still reaches it afterwards; they hold `this`, so a bundle
// must not outlive the screen.
TEnderecoTela TfrmGerarArquivoEmpresa::endereco()
{
    return EnderecoTela(this, edtContador_CEP, edtContador_Logradouro, edtContador_Bairro, edtContador_Cidade,
                        cbxContador_Uf, "Contador_", "Contador_CEP",
                        [this](const char* c) { return campo(c); },
                        [this](const char* c, const std::string& v) { gravarCampo(c, v); }, "Contador_CodMunic");
}

// Only leaving the postal code input passes true; loading and saving pass false.
void TfrmGerarArquivoEmpresa::TratarCep(const std::string& Cep, bool Consultar)
{
    TratarCepEndereco(endereco(), *DmApiExterna, Cep, Consultar, true, Consultar);
}

std::string TfrmGerarArquivoEmpresa::CarregarMunicipio(bool Mostrar) { return CarregarMunicipioEndereco(endereco(), Mostrar); }

void TfrmGerarArquivoEmpresa::SearchEditButton1Click()
{
    const std::string r = CarregarMunicipio(true);
    if (!qv::trim(r).empty()) TExibirMensagem::Exibir(this, "Alerta#<S1>", {r});
}

// Steps in order: flush the focused input, settle the city's code, save, reopen the record for
// editing. A failure at any step returns before the later ones.
bool TfrmGerarArquivoEmpresa::GravarEmpresa()
{
    // The one refusal without a message: the record has not arrived, so there is nothing to save.
    if (!carregada_) return false;
    edtContador_Cnpj->setFocus();   // the input being edited hands its value to the record
    std::string mensagem;
    // A city typed by hand (no CEP, or one the look-up did not know) takes its municipality code
    // from the municipality registration before the row is saved.
    const std::string codigo = qv::trim(campo("Contador_CodMunic"));
    // A filled city is checked when the postal code is blank or the municipality code is blank or
    // "0". With a postal code and a code such as "123" the check is skipped; with no postal code
    // it runs even if a code is present.
    if (!qv::trim(campo("Contador_Cidade")).empty() &&
        (qv::trim(campo("Contador_CEP")).empty() || codigo.empty() || codigo == "0"))
        mensagem = CarregarMunicipio(false);
    if (!mensagem.empty()) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao alterar Dados. <S1>", {mensagem});
        return false;
    }
    bool gravado = false;
    try {
        TClassMinhaEmpresa empresa;
        CarregarObjeto(empresa, TDmMinhaEmpresa::kTabelaMinhaEmpresa, bdsPadrao);
        gravado = DmMinhaEmpresa->Alterar(empresa);
    } catch (const std::exception&) {
        // An exception and a plain false from Alterar end in the same message, which carries no
        // detail.
        gravado = false;
    }
    if (!gravado) {
        TExibirMensagem::Exibir(this, "Alerta#Erro ao alterar Dados. <S1>");
        return false;
    }
    // The screen stays open after a save, so a record left in browse state goes back to edit for
    // further typing.
    if (qv::MemTable* t = bdsPadrao->DataSet(); t && t->active() && t->state() == qv::MemTable::State::Browse) t->edit();
    TratarCep(campo("Contador_CEP"), false);
    return true;
}

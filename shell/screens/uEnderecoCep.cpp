/*
 * Address rules shared by screens through a bundle of inputs plus two callbacks that read and
 * write the record. EnderecoTela builds the bundle; TratarCepEndereco fills the record from a CEP
 * and then decides which inputs stay open; CarregarMunicipioEndereco settles city, state and
 * municipality code. The address values are read from the record through Ler, not from the inputs,
 * so the screen must have stored what was typed before calling.
 */
#include "uEnderecoCep.h"

#include <algorithm>

#include "text.h"
#include "uDmApiExterna.h"
#include "uExibirMensagem.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioTela.h"
#include "uSeletorMunicipio.h"

TEnderecoTela EnderecoTela(QWidget* tela, QLineEdit* cep, QLineEdit* logradouro, QLineEdit* bairro, QLineEdit* cidade,
                           QComboBox* uf, const std::string& Prefixo, const std::string& CampoCep,
                           std::function<std::string(const char*)> ler,
                           std::function<void(const char*, const std::string&)> gravar,
                           const std::string& CampoCodMunicipio)
{
    TEnderecoTela e;
    e.Tela = tela;
    e.Cep = cep;
    e.Logradouro = logradouro;
    e.Bairro = bairro;
    e.Cidade = cidade;
    e.Uf = uf;
    e.CampoCep = CampoCep;
    // With Prefixo "Contador" the street field is "ContadorLogradouro"; the CEP and municipality
    // code fields are passed whole because they need not follow that pattern.
    e.CampoLogradouro = Prefixo + "Logradouro";
    e.CampoBairro = Prefixo + "Bairro";
    e.CampoCidade = Prefixo + "Cidade";
    e.CampoUf = Prefixo + "Uf";
    e.CampoCodMunicipio = CampoCodMunicipio;
    e.Ler = std::move(ler);
    e.Gravar = std::move(gravar);
    return e;
}

void TratarCepEndereco(const TEnderecoTela& e, TDmApiExterna& api, const std::string& Cep, bool Consultar,
                       bool Preencher, bool LimparCep)
{
    std::string digitos = qv::trim(TFuncoesApoio::SoNumero(Cep));
    bool desconhecido = false;
    if (Consultar && !digitos.empty()) {
        bool valido = false;
        try {
            auto m = api.ConsultaCEP(digitos);
            // An answer without a city name counts as not found, even when it brings a street.
            if (m && !qv::trim(m->NomeMunicipio).empty()) {
                valido = true;
                if (Preencher) {
                    e.Gravar(e.CampoLogradouro.c_str(), TFuncoesApoio::TratarStringCompleto(m->Logradouro));
                    e.Gravar(e.CampoBairro.c_str(), TFuncoesApoio::TratarStringCompleto(m->Bairro));
                    e.Gravar(e.CampoCidade.c_str(), TFuncoesApoio::TratarStringCompleto(m->NomeMunicipio));
                    if (!e.CampoCodMunicipio.empty())
                        e.Gravar(e.CampoCodMunicipio.c_str(), qv::trim(TFuncoesApoio::SoNumero(m->CodigoMunicipio)));
                    // MatchFixedString ignores case, so "sp" selects "SP", and the list's own
                    // spelling is what goes to the record.
                    const int i = e.Uf->findText(QString::fromStdString(m->Uf), Qt::MatchFixedString);
                    if (i >= 0) {
                        e.Uf->setCurrentIndex(i);
                        e.Gravar(e.CampoUf.c_str(), e.Uf->itemText(i).toStdString());
                    }
                }
            }
        } catch (const std::exception&) {
            // said below as a CEP without an address
            TFuncoesApoioSistema::GravarLogFalha("TEnderecoCep (consulta do CEP)");
        }
        if (!valido) {
            // The CEP typed stays (a real CEP the look-up does not know); the address is typed by
            // hand and its city picked, which gives the municipality code.
            TFuncoesApoioTela::AvisarCepSemEndereco(e.Tela, Cep);
            // Emptying the digits leads to the branch below that opens all the address inputs,
            // while the flag keeps LimparCep from erasing the CEP that was typed.
            digitos.clear();
            desconhecido = true;
        }
    }
    // A disabled CEP input leaves the locks as they are, but any filling of the record above has
    // already happened.
    if (!e.Cep->isEnabled()) return;
    if (!digitos.empty()) {
        // The locks follow the record after the filling. A CEP that gives city and state but no
        // street or district, on a record where those two are blank, locks the first two and
        // leaves the others open for typing.
        e.Cidade->setEnabled(qv::trim(e.Ler(e.CampoCidade.c_str())).empty());
        e.Logradouro->setEnabled(qv::trim(e.Ler(e.CampoLogradouro.c_str())).empty());
        e.Logradouro->setReadOnly(!qv::trim(e.Ler(e.CampoLogradouro.c_str())).empty());
        e.Bairro->setEnabled(qv::trim(e.Ler(e.CampoBairro.c_str())).empty());
        e.Uf->setEnabled(qv::trim(e.Ler(e.CampoUf.c_str())).empty());
    } else {
        if (LimparCep && !desconhecido) e.Gravar(e.CampoCep.c_str(), "");
        for (QWidget* w : std::initializer_list<QWidget*>{e.Cidade, e.Logradouro, e.Bairro, e.Uf}) w->setEnabled(true);
        e.Logradouro->setReadOnly(false);
    }
}

void EsquecerCodigoAoMudarCidade(const TEnderecoTela& e)
{
    if (e.CampoCodMunicipio.empty()) return;
    // The bundle is captured by copy because the connections outlive this call and the caller's
    // object may be gone by then. Tela is the context object, so the connections end when it is
    // destroyed.
    const auto esquecer = [e] { e.Gravar(e.CampoCodMunicipio.c_str(), ""); };
    // textEdited and activated fire on the user's action only. A city or state set by code, as in
    // a CEP look-up, therefore does not wipe the code just recorded.
    QObject::connect(e.Cidade, &QLineEdit::textEdited, e.Tela, esquecer);
    QObject::connect(e.Uf, &QComboBox::activated, e.Tela, esquecer);
}

std::string CarregarMunicipioEndereco(const TEnderecoTela& e, bool Mostrar, const std::string& CidadePadrao)
{
    std::string cidade = qv::trim(e.Ler(e.CampoCidade.c_str()));
    const std::string uf = qv::trim(e.Ler(e.CampoUf.c_str()));
    // The default city is only a starting point for the picker; in the silent check a blank city
    // stays blank.
    if (Mostrar && cidade.empty()) cidade = CidadePadrao;
    TMunicipioEscolhido m;
    if (!SeletorMunicipio().Selecionar(e.Tela, cidade, uf, Mostrar, m)) {
        e.Cidade->setFocus();
        return {};
    }
    if (!Mostrar) {
        if (!qv::equalsIgnoreCasePt(cidade, m.Nome)) {
            e.Cidade->setFocus();
            return "Cídade inválida. Consulte lista de cidades.";
        }
        const bool estadoDoNome = std::any_of(m.UfsDoNome.begin(), m.UfsDoNome.end(),
                                              [&](const std::string& u) { return u == uf; });
        if (!qv::equalsIgnoreCasePt(uf, m.Uf) && !estadoDoNome) {
            e.Uf->setFocus();
            return "Estado inválido. Consulte lista de estados para esta cidade.";
        }
    }
    if (!m.Nome.empty()) e.Gravar(e.CampoCidade.c_str(), m.Nome);
    // The code is the chosen municipality's, never one left by an earlier CEP look-up.
    if (!e.CampoCodMunicipio.empty()) e.Gravar(e.CampoCodMunicipio.c_str(), qv::trim(TFuncoesApoio::SoNumero(m.Codigo)));
    if (m.Uf.empty()) {
        e.Cidade->setFocus();
        return "Cídade/Estado inválido. Consulte lista de cidades/estados.";
    }
    const int i = e.Uf->findText(QString::fromStdString(m.Uf), Qt::MatchFixedString);
    if (i >= 0) e.Uf->setCurrentIndex(i);
    // A state the box does not list is recorded as the picker gave it, and the box keeps its
    // selection.
    e.Gravar(e.CampoUf.c_str(), i >= 0 ? e.Uf->itemText(i).toStdString() : m.Uf);
    return {};
}

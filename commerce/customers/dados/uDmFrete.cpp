/*
 * Builds the freight routes and reads their answers. FiltroLocalFrete makes the filter that
 * ConsultaFrete and ConsultaFreteValido both send. ConsultaFrete first reads through Buscar into
 * slot 1 and then takes the value from Tabela, so that order matters. The routes that work for a
 * whole company end with the configured reference instead.
 */
#include "uDmFrete.h"

#include "uFuncoesApoioSistema.h"
#include "text.h"
#include "uConfigG.h"
#include "uExibirMensagem.h"
#include "uRestCliente.h"

namespace {

std::string Cliente()
{
    const TConfigG* c = GetConfig();
    // Without a configuration the reference is 0, so the route stays well formed.
    return std::to_string(c ? c->RefCliente : 0);
}

const char* const kSemEntrega = "Alerta#Esta região não é passível de entrega";

} // namespace

bool TDmFreteTipo::CadastrarBairrosAusentes() { return Buscar02("CadastrarBairrosAusentes/" + Cliente(), "", true, false); }

std::string FiltroLocalFrete(const std::string& Cidade, const std::string& Bairro, const std::string& FreteTipo)
{
    std::string f;
    // A part that is blank after trimming is dropped with its key: " Campinas ", "" and "3" give
    // "cidade=Campinas&fretetipo=3", with no stray separator.
    auto par = [&f](const char* chave, const std::string& valor) {
        const std::string v = qv::trim(valor);
        if (v.empty()) return;
        if (!f.empty()) f += '&';
        f += chave;
        f += qv::rest::CodificarComponente(v);
    };
    par("cidade=", Cidade);
    par("bairro=", Bairro);
    par("fretetipo=", FreteTipo);
    return f;
}

bool TDmFreteValor::Buscar(const std::string& Filtro)
{
    return Buscar01(1, kTabela, "ConsultaFrete/" + Filtro, {}, {}, true, true);
}

bool TDmFreteValor::CheckListBairros()
{
    return Buscar01(1, kTabela, "CheckListBairros/" + Cliente(), {}, {}, true, false);
}

double TDmFreteValor::ConsultaFrete(const std::string& Cidade, const std::string& Bairro, const std::string&,
                                    const std::string& FreteTipo, const std::string&, const std::string&)
{
    try {
        if (Buscar(FiltroLocalFrete(Cidade, Bairro, FreteTipo))) {
            // No row reads as 0, as an empty value does.
            qv::MemTable& t = Tabela();
            const double valor = t.active() && t.recordCount() > 0 ? t.field("ValorFrete").asFloat() : 0.0;
            // A negative value, a false read and an exception all fall through to the one message
            // at the end.
            if (valor >= 0) return valor;
        }
    } catch (const std::exception&) {
        // said below as a place with no delivery
        TFuncoesApoioSistema::GravarLogFalha("TDmFreteValor.ConsultaFrete");
    }
    TExibirMensagem::Exibir(this, kSemEntrega);
    return 0;
}

bool TDmFreteValor::ConsultaFreteValido(const std::string& Cidade, const std::string& Bairro)
{
    return Buscar02("ConsultaFreteValido/" + FiltroLocalFrete(Cidade, Bairro) + "&databasecliente=" + Cliente(),
                    kSemEntrega, true, true);
}

/*
 * Asks for confirmation, reads the products and the company's record, builds the XML in memory and
 * only then asks where to save it. Executar holds the dialogue with the user, while Exportar does
 * the work and reports just true or false. The save dialog and the clock are replaceable members,
 * so the export can run without either.
 */
#include "uExportarPrecoSugerido.h"
#include "uDialogoArquivo.h"

#include <QApplication>
#include <QFileDialog>

#include "atomic_file.h"
#include "uDmMinhaEmpresa.h"
#include "uExibirMensagem.h"
#include "uFrmProduto.h"
#include "uFuncoesApoioSistema.h"
#include "uLoading.h"
#include "uXmlPrecoSugerido.h"

namespace {

// Takes the first listed column the table has, even if its value is empty, so the order of names
// is the order of preference. With none present the result is an empty string.
std::string coluna(qv::MemTable& t, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes)
        if (t.fieldIndex(n) >= 0) return t.field(n).asString();
    return {};
}

} // namespace

TExportacaoPrecoSugerido::TExportacaoPrecoSugerido()
    : EscolherArquivo([](QWidget* dono, const QString& proposto) {
          // The leading :: reaches the free function; without it the name would find the member
          // being initialised here.
          return ::EscolherArquivo(dono, TDialogoArquivo::Salvar, QStringLiteral("Salvar XML de Preço Sugerido"),
                                   {QStringLiteral("Arquivos XML (*.xml)")}, proposto);
      }),
      Agora([] { return qv::now(); })
{
}

void TExportacaoPrecoSugerido::Executar(TfrmProduto& tela)
{
    if (TExibirMensagem::ConfirmarPedido(&tela, "Confirma#Deseja realmente exportar o XML de Preço Sugerido?") != mrSim) return;
    if (Exportar(tela))
        TExibirMensagem::Exibir(&tela, "Aviso#Exportação do XML de Preço Sugerido efetuada com sucesso");
    else
        TExibirMensagem::Exibir(&tela, "Alerta#Erro ao gerar a exportação do XML de Preço Sugerido");
}

bool TExportacaoPrecoSugerido::Exportar(TfrmProduto& tela)
{
    // The destructor hides the overlay on each early return and after an exception, so it is gone
    // before Executar shows its closing message.
    struct Overlay {
        explicit Overlay(QWidget* w) { TLoading::Show(w, QStringLiteral("Gerando XML Preço Sugerido...")); }
        ~Overlay() { TLoading::Hide(); }
    } overlay(&tela);
    try {
        TDmProduto& produtos = *tela.DmProdutoValidaCodigoBarras;
        produtos.SetEstoqueReferencia(1);
        if (!produtos.Buscar("precosugerido=s")) return false;
        qv::MemTable* tabela = produtos.RTabela(1, TDmProduto::kTabelaProduto, false);
        if (!tabela) return false;

        TDmMinhaEmpresa empresa;
        if (!empresa.Buscar("")) return false;
        qv::MemTable& e = empresa.Tabela();
        if (!e.active() || e.isEmpty()) return false;
        e.first();
        TDeclarantePrecoSugerido d;
        d.CnpjCpf = coluna(e, {"CnpjCpf"});
        d.InscEstadual = coluna(e, {"InscricaoEstadual", "InscEstadual"});
        d.RazaoSocial = coluna(e, {"RazaoSocial"});
        d.Responsavel = coluna(e, {"Responsavel"});
        d.Telefone = coluna(e, {"Telefone"});
        d.Email = coluna(e, {"Email"});

        // The clock is read once, so the date in the XML and the file name cannot fall on
        // different days around midnight.
        const TDateTime agora = Agora();
        const std::string xml =
            XmlPrecoSugerido(d, *tabela, qv::dateOf(agora), [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        const QString arquivo =
            EscolherArquivo(&tela, QString::fromStdString(NomeArquivoPrecoSugerido(d.CnpjCpf, agora)));
        // An empty path means the dialog was cancelled; the XML exists only in memory at this
        // point, so nothing is left on disk.
        if (arquivo.isEmpty()) return false;
        qv::writeFileAtomically(std::filesystem::path(arquivo.toStdString()), xml);
        return true;
    } catch (const std::exception& e) {
        // The file is written whole or not at all; the button says the export failed.
        TFuncoesApoioSistema::GravarLogLocal(std::string("XML de Preço Sugerido: ") + e.what());
        return false;
    }
}

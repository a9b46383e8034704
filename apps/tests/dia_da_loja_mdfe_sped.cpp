// The shop's day: the transport manifest of the day's invoice, issued and closed, and the month's
// SPED Fiscal file asked of the server (the fixture in uDiaDaLoja.h).
#include <QRegularExpression>

#include <sstream>

#include "uFrmGerarSpedFiscal.h"
#include "uFrmMDFeMotorista.h"
#include "uFrmMDFeVeiculo.h"
#include "uFrmNotaFiscalCompleto.h"
#include "ufrmMDFeCompleto.h"
#include "uAmbienteQtTeste.h"
#include "uDiaDaLoja.h"
#include "uEncaixeTela.h"

namespace {

// The findings of the screen-fit check on `tela` that name one of `comandos` (or the frame it
// sits in): below its minimum, overlapped, below the window, drawn without its button frame.
std::vector<std::string> ProblemasDos(QWidget* tela, const std::vector<QWidget*>& comandos)
{
    std::vector<std::string> r;
    for (const std::string& p : ProblemasEncaixe(tela))
        for (QWidget* c : comandos)
            for (QWidget* w : {c, c->parentWidget()}) {
                if (!w || w->objectName().isEmpty()) continue;
                const std::string nome = w->objectName().toStdString();
                for (std::size_t i = p.find(nome); i != std::string::npos; i = p.find(nome, i + 1)) {
                    const char depois = i + nome.size() < p.size() ? p[i + nome.size()] : ' ';
                    if ((i == 0 || p[i - 1] == ' ') && (depois == ':' || depois == ' ')) {
                        r.push_back(p);
                        break;
                    }
                }
            }
    return r;
}

std::string Juntar(const std::vector<std::string>& v)
{
    std::string r;
    for (const std::string& s : v) r += s + "\n";
    return r;
}

} // namespace

// "MDFe": the manifest of the invoice just issued, with the driver and the truck the shop
// registers on the way, issued ("Emitida") and closed ("Encerrada") on the stand-in.
void DiaDaLoja::MdfeDaNota()
{
    SCOPED_TRACE("MDFe");
    const auto notas = Linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u);
    const std::string chaveNota = Texto(notas[0], "chave");
    ASSERT_EQ(chaveNota.size(), 44u);

    auto* mdfe = AbrirMenu<TfrmMDFeCompleto>("btnMenuMDFe");
    ASSERT_NE(mdfe, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return mdfe->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    EXPECT_EQ(Juntar(ProblemasDos(frmPrincipal, {mdfe->lblEncerrarMDFe, mdfe->lblbtnInserir})), "");   // the list
    Inserir(mdfe);
    // The commands the manifest is made with: buttons, within the window at 1280x720.
    EXPECT_EQ(Juntar(ProblemasDos(mdfe->rtgEdicao, {mdfe->btnInserirDocumento, mdfe->btnInserirTrajeto, mdfe->btnInserirCondutor,
                                                 mdfe->btnEditVeiculo_Ref, mdfe->lblEmitirNF})),
              "");

    // A pick list a command opens as a window of its own, worked while it is open.
    auto naLista = [&](auto* tipo, QWidget* comando, const auto& passos) {
        using T = std::remove_pointer_t<decltype(tipo)>;
        ASSERT_TRUE(NaJanelaLista<T>([&] { Clicar(comando); }, passos)) << comando->objectName().toStdString() << " " << mensagens();
    };
    // "Emitir MDFe" refused before anything is sent, with the text that says what to add.
    auto recusado = [&](const char* texto) {
        gravador->Limpar();
        Clicar(mdfe->lblEmitirNF);
        EXPECT_NE(mensagens().find(texto), std::string::npos) << mensagens();
        EXPECT_TRUE(Linhas("MDFe").empty()) << mensagens();
        EXPECT_TRUE(mdfe->isEmInsersao);
    };

    DigitarTab(mdfe->edtMunicipio_Embarque, QStringLiteral("SAO PAULO"));
    Escolher(mdfe->cbxUf_Embarque, QStringLiteral("SP"));
    DigitarTab(mdfe->edtMunicipio_Despacho, QStringLiteral("SAO PAULO"));
    Escolher(mdfe->cbxUf_Despacho, QStringLiteral("SP"));
    ASSERT_NO_FATAL_FAILURE(recusado("Nenhum documento no MDF-e: clique em \"Inserir Documento\""));

    // The invoice among the documents, picked on the invoice list.
    {
        SCOPED_TRACE("Inserir Documento");
        naLista(static_cast<TfrmNotaFiscalCompleto*>(nullptr), mdfe->btnInserirDocumento, [&](TfrmNotaFiscalCompleto* lista) {
            ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite));
            ClicarLinha(lista->lvwListagem, QStringLiteral("MARIA DA SILVA"));
            Clicar(lista->lblbtnOk);
        });
        ASSERT_EQ(mdfe->ListaMDFeDocumentosFrame.size(), 1u) << mensagens();
        EXPECT_EQ(mdfe->ListaMDFeDocumentosFrame[0].Frame->edtChave->text().toStdString(), chaveNota);
    }
    // The route: the state the load goes through.
    Clicar(mdfe->btnInserirTrajeto);
    ASSERT_EQ(mdfe->ListaMDFeTrajetosFrame.size(), 1u);
    Escolher(mdfe->ListaMDFeTrajetosFrame[0].Frame->cbxUf, QStringLiteral("SP"));
    ASSERT_NO_FATAL_FAILURE(recusado("Nenhum condutor no MDF-e: clique em \"Inserir Condutor\" e escolha o motorista (um "
                                     "motorista novo se cadastra com \"Inserir\" na lista que se abre)."));

    // The driver the shop lacks, registered on the list "Inserir Condutor" opens, then picked.
    {
        SCOPED_TRACE("Inserir Condutor");
        naLista(static_cast<TfrmMDFeMotorista*>(nullptr), mdfe->btnInserirCondutor, [&](TfrmMDFeMotorista* lista) {
            ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite));
            Inserir(lista);
            DigitarTab(lista->edtNome, QStringLiteral("JOSE CARLOS PEREIRA"));
            DigitarTab(lista->edtCpf, QStringLiteral("111.444.777-35"));
            Gravar(lista);
            ClicarLinha(lista->lvwListagem, QStringLiteral("JOSE CARLOS PEREIRA"));
            Clicar(lista->lblbtnOk);
        });
        ASSERT_EQ(mdfe->ListaMDFeCondutoresFrame.size(), 1u) << mensagens();
        EXPECT_EQ(mdfe->ListaMDFeCondutoresFrame[0].Frame->edtNome->text(), QStringLiteral("JOSE CARLOS PEREIRA"));
    }
    ASSERT_NO_FATAL_FAILURE(recusado("Nenhum veículo no MDF-e: clique na lupa de \"Veiculo\" e escolha o veículo de "
                                     "tração (um veículo novo se cadastra com \"Inserir\" na lista que se abre)."));

    // The truck, registered on the list the vehicle's search opens, then picked.
    {
        SCOPED_TRACE("Veiculo");
        naLista(static_cast<TfrmMDFeVeiculo*>(nullptr), mdfe->btnEditVeiculo_Ref, [&](TfrmMDFeVeiculo* lista) {
            ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite));
            Inserir(lista);
            DigitarTab(lista->edtDescricao, QStringLiteral("CAMINHAO BAU"));
            DigitarTab(lista->edtPlaca, QStringLiteral("FRT4E21"));
            Escolher(lista->cbxUf, QStringLiteral("SP"));
            DigitarTab(lista->edtTara, QStringLiteral("4500"));
            DigitarTab(lista->edtCapacidadeKG, QStringLiteral("8000"));
            Gravar(lista);
            ClicarLinha(lista->lvwListagem, QStringLiteral("FRT4E21"));
            Clicar(lista->lblbtnOk);
        });
        EXPECT_EQ(mdfe->edtVeiculo_Desc->text(), QStringLiteral("CAMINHAO BAU")) << mensagens();
    }

    // "Emitir MDFe": saved, issued on the stand-in; the DAMDFE offered and declined.
    SCOPED_TRACE("Emitir MDFe");
    gravador->Limpar();
    gravador->Responder(mrSim);
    gravador->Responder(mrNao);
    Clicar(mdfe->lblEmitirNF);
    ASSERT_TRUE(EsperarAte([&] { return !mdfe->isEmInsersao && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    EXPECT_NE(mensagens().find("MDFe Autorizada."), std::string::npos) << mensagens();
    auto manifestos = Linhas("MDFe");
    ASSERT_EQ(manifestos.size(), 1u) << mensagens();
    const std::string ref = Texto(manifestos[0], "referencia");
    EXPECT_EQ(Texto(manifestos[0], "status"), "Emitida") << mensagens();
    const std::string chave = Texto(manifestos[0], "chave");
    ASSERT_EQ(chave.size(), 44u) << mensagens();
    EXPECT_EQ(chave.substr(20, 2), "58");
    // The authorised document carries the invoice's key and the protocol.
    auto xml = [&](const char* tipo) {
        std::string r;
        for (const auto& x : Linhas("RepositorioXmlMDFe"))
            if (Texto(x, "mDFe_Ref") == ref && Texto(x, "tipo") == tipo) r = Texto(x, "xml");
        return r;
    };
    const std::string autorizado = xml("Retorno_MDFE");
    EXPECT_NE(autorizado.find("<chNFe>" + chaveNota + "</chNFe>"), std::string::npos) << autorizado;
    const auto a = autorizado.find("<nProt>"), b = autorizado.find("</nProt>");
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos) << autorizado;
    EXPECT_EQ(b - a - 7, 15u) << autorizado;
    EXPECT_NE(autorizado.find("<cStat>100</cStat>"), std::string::npos) << autorizado;

    // "Encerrar MDFe" on the issued manifest picked in the list: closed on the stand-in.
    SCOPED_TRACE("Encerrar MDFe");
    ASSERT_TRUE(EsperarAte([&] { return mdfe->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    ClicarLinha(mdfe->lvwListagem, QString::fromStdString(chave));
    gravador->Limpar();
    Clicar(mdfe->lblEncerrarMDFe);
    ASSERT_TRUE(EsperarAte([&] { return !TLoading::Mostrado() && !gravador->Mensagens().empty(); }, kLimite)) << mensagens();
    EXPECT_EQ(mensagens(), "MDFe Encerrada | ");
    manifestos = Linhas("MDFe");
    ASSERT_EQ(manifestos.size(), 1u);
    EXPECT_EQ(Texto(manifestos[0], "status"), "Encerrada") << mensagens();
    const std::string encerramento = xml("Retorno_Encerramento");
    EXPECT_NE(encerramento.find("<tpEvento>110112</tpEvento>"), std::string::npos) << encerramento;
    EXPECT_NE(encerramento.find("<chMDFe>" + chave + "</chMDFe>"), std::string::npos) << encerramento;
    EXPECT_NE(encerramento.find("<cMun>3550308</cMun>"), std::string::npos) << encerramento;
    bool evento = false;
    for (const auto& l : Linhas("LogMDFe")) evento = evento || (Texto(l, "mDFe_Ref") == ref && Texto(l, "cStat") == "135");
    EXPECT_TRUE(evento) << mensagens();
}

// "Nota Fiscal" → "Gerar Sped Fiscal": the file of the invoice's month asked of the server, the
// job followed to its end, the file saved in the user's folder, an EFD ICMS/IPI text of the shop.
void DiaDaLoja::SpedFiscal()
{
    SCOPED_TRACE("Sped Fiscal");
    const auto notas = Linhas("notafiscal");
    ASSERT_EQ(notas.size(), 1u);
    // The invoice's month (the stand-in's date of it, so that a run across midnight asks the right one).
    const QDate dia = QDate::fromString(QString::fromStdString(Texto(notas[0], "dataCadastro").substr(0, 10)), Qt::ISODate);
    ASSERT_TRUE(dia.isValid()) << Texto(notas[0], "dataCadastro");
    const auto empresas = Linhas("minhaempresa");
    ASSERT_EQ(empresas.size(), 1u);
    std::string cnpj;
    for (char c : Texto(empresas[0], "cnpjCpf"))
        if (c >= '0' && c <= '9') cnpj += c;
    ASSERT_EQ(cnpj.size(), 14u) << Texto(empresas[0], "cnpjCpf");

    auto* lista = AbrirMenu<TfrmNotaFiscalCompleto>("btnMenuNotaFiscal");
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(EsperarAte([&] { return lista->btnBuscar->isEnabled() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
    ASSERT_EQ(lista->Comandos.count(QStringLiteral("Gerar Sped Fiscal")), 1u);
    TLabelClicavel* comando = lista->Comandos.at(QStringLiteral("Gerar Sped Fiscal")).lbl;
    lista->scrComandos->ensureWidgetVisible(comando);   // the panel of commands scrolled to it
    gravador->Limpar();
    bool visto = false;
    std::string arquivo;
    {
        AoAbrirModal<TfrmGerarSpedFiscal> tela([&](TfrmGerarSpedFiscal* sped) {
            visto = true;
            struct Fechar {
                QWidget* w;
                ~Fechar() { w->close(); }
            } fechar{sped};
            ASSERT_TRUE(EsperarAte([&] { return sped->EmpresaCarregada() && !TLoading::Mostrado(); }, kLimite)) << mensagens();
            EXPECT_EQ(sped->edtCnpjCpf->text().remove(QRegularExpression(QStringLiteral("\\D"))).toStdString(), cnpj);
            // The month typed over the one the screen proposes (the month before): reached by
            // Tab, its month selected, then its year.
            Ativar(sped->edtMesAno);
            sped->edtMesAno->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(EsperarAte([&] { return sped->edtMesAno->hasFocus(); }, kLimite));
            QTest::keyClicks(sped->edtMesAno, dia.toString(QStringLiteral("MMyyyy")));
            Tab();
            ASSERT_EQ(sped->edtMesAno->date().month(), dia.month()) << sped->edtMesAno->text().toStdString();
            ASSERT_EQ(sped->edtMesAno->date().year(), dia.year()) << sped->edtMesAno->text().toStdString();
            if (sped->chkInventario->isChecked()) Clicar(sped->chkInventario);   // February proposes the inventory
            // The accountant the file names (0100): name, CPF, CRC, e-mail and, from the CEP, the city.
            ASSERT_NO_FATAL_FAILURE(ContadorDoSped(sped));
            // A Simples Nacional shop is asked whether its state requires the file: yes.
            gravador->Responder(mrSim);
            Clicar(sped->lblbtnGravar);
            ASSERT_TRUE(EsperarAte([&] {
                return !sped->Gerando() && !TLoading::Mostrado() &&
                       (mensagens().find("Sped Fiscal gerado") != std::string::npos ||
                        mensagens().find("Erro ao Gerar Sped Fiscal") != std::string::npos);
            }, kLimite)) << mensagens();
            EXPECT_EQ(sped->ProgressBar1->value(), 100) << mensagens();
            arquivo = sped->ArquivoBaixado;
        });
        Clicar(comando);
    }
    ASSERT_TRUE(visto) << mensagens();
    ASSERT_FALSE(arquivo.empty()) << mensagens();
    EXPECT_EQ(mensagens(), "A empresa é do Simples Nacional (Minha Empresa): quem é do Simples Nacional entrega o Sped Fiscal só "
                           "quando o seu estado o exige. Confira com o contador se o estado da empresa o pede. Deseja gerar o "
                           "arquivo assim mesmo? | Sped Fiscal gerado com sucesso. Arquivo disponível no diretório do app. (" +
                               arquivo + "). | Primeiro mês da empresa neste sistema (" +
                               dia.toString(QStringLiteral("MM/yyyy")).toStdString() + "): saldos informados na tela (nenhum). | ");
    // Saved in the user's folder, in the sub-folder of its kind.
    const std::filesystem::path caminho(arquivo);
    EXPECT_EQ(caminho.parent_path(), TFuncoesApoio::PastaUsuario() / "SpedFiscal");
    std::ifstream entrada(caminho, std::ios::binary);
    ASSERT_TRUE(entrada) << arquivo;
    std::string primeira;
    std::getline(entrada, primeira);
    const std::string periodo = dia.toString(QStringLiteral("01MMyyyy")).toStdString() + "|" +
                                QDate(dia.year(), dia.month(), dia.daysInMonth()).toString(QStringLiteral("ddMMyyyy")).toStdString();
    EXPECT_EQ(primeira.rfind("|0000|", 0), 0u) << primeira;
    EXPECT_NE(primeira.find("|" + periodo + "|"), std::string::npos) << primeira;
    EXPECT_NE(primeira.find("|" + cnpj + "|"), std::string::npos) << primeira;
    // The day's invoice in block C; the settings the screen stored, on the server.
    std::stringstream resto;
    resto << entrada.rdbuf();
    EXPECT_NE(resto.str().find("|C100|1|0|"), std::string::npos) << resto.str();
    const std::string chave = Texto(notas[0], "chave");
    EXPECT_NE(resto.str().find(chave), std::string::npos) << resto.str();
    bool perfil = false;
    for (const auto& c : Linhas("config")) perfil = perfil || Texto(c, "descricao") == "SPED_IND_PERFIL";
    EXPECT_TRUE(perfil) << mensagens();
}

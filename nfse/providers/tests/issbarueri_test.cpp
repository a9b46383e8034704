// ISSBarueri: the XML note, the list answer and the fixed-width text form.
#include "apoio_proprios.h"

#include "LeitorISSBarueri.h"

#include <datetime.h>
#include <text.h>

#include <gtest/gtest.h>

#include <string>

using namespace nfse;
using proprios::Ambiente;
using proprios::mensagem;

namespace {

constexpr int kBarueri = 9460001;

// A fixed-width line: the record's first character, then each field written at its character
// position (the line grows with blanks as needed).
struct Linha {
    // Held as code points because the layout counts characters: in UTF-8 bytes, an accented name
    // would push the later fields out of place.
    std::u32string c;
    explicit Linha(char registro) : c(1, char32_t(registro)) {}
    // Positions count from 1, with the record's character at 1. On a new line, Em(13, "20240305")
    // grows it to 20 characters and fills indexes 12 to 19. Writing over a position already filled
    // replaces it, and returning the line itself lets calls be chained.
    Linha& Em(std::size_t posicao, const std::string& valor)
    {
        const std::u32string v = qv::utf8ToCodePoints(valor);
        // The line may grow but must not shrink here, or writing an early field after a later one
        // would cut the later one off.
        if (c.size() < posicao - 1 + v.size()) c.resize(posicao - 1 + v.size(), U' ');
        c.replace(posicao - 1, v.size(), v);
        return *this;
    }
    std::string texto() const { return qv::codePointsToUtf8(c); }
};

// A record "2" with number, date and RPS filled.
Linha nota() { return Linha('2').Em(7, "000010").Em(13, "20240305").Em(55, "0000000077"); }

// Ends every line with CR LF, the last one included.
std::string linhas(std::initializer_list<std::string> l)
{
    std::string r;
    for (const auto& x : l) r += x + "\r\n";
    return r;
}

// The first argument lands inside the service declaration, after Competencia, and the second after
// the whole declaration but still in InfNFe, which is where a cancellation group belongs. Both
// dates are filled because an empty DataEmissao stops the read.
std::string xmlNota(const std::string& declaracao, const std::string& resto = {})
{
    return "<CompNfe><Nfe><InfNFe><NumeroNfe>1</NumeroNfe><DataEmissao>2024-03-05T10:00:00</DataEmissao>"
           "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Competencia>2024-03-01</Competencia>" +
           declaracao + "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>" + resto + "</InfNFe></Nfe></CompNfe>";
}

} // namespace

// The three golden pairs use the same city and pass no hint about the form, so the reader itself
// has to tell a single note, a list answer and text lines apart.
TEST(ISSBarueri, NotaXmlComoOGolden) { proprios::conferirComGolden(kBarueri, "issbarueri_nfse.xml", "issbarueri_nfse.dump"); }

TEST(ISSBarueri, ListaComoOGolden) { proprios::conferirComGolden(kBarueri, "issbarueri_lista.xml", "issbarueri_lista.dump"); }

TEST(ISSBarueri, TextoComoOGolden) { proprios::conferirComGolden(kBarueri, "issbarueri_texto.txt", "issbarueri_texto.dump"); }

TEST(ISSBarueri, ProvedorECodigos)
{
    Ambiente a(kBarueri);
    IFscNFSeXProvider& p = a.Provedor();
    EXPECT_EQ(p.NomeClasse(), "TFscNFSeProviderISSBarueri");
    EXPECT_EQ(p.ConfigGeral().QuebradeLinha, "|");
    EXPECT_TRUE(p.ConfigGeral().UseCertificateHTTP);
    EXPECT_EQ(p.ConfigGeral().FormatoArqRecibo, TFormatoArq::tfaTxt);
    EXPECT_EQ(p.ConfigGeral().NumMaxRpsEnviar, 1000);
    EXPECT_TRUE(p.ConfigGeral().ServicosDisponibilizados.ConsultarServicoTomado);
    EXPECT_FALSE(p.ConfigGeral().ConsultaNFSe);
    EXPECT_EQ(p.ConfigMsgDados().Prefixo, "nfe");
    EXPECT_EQ(p.ConfigMsgDados().LoteRps.DocElemento, "NFeLoteEnviarArquivo");
    EXPECT_EQ(p.ConfigMsgDados().ConsultarNFSe.DocElemento, "ConsultaNFeRecebidaPeriodo");

    struct Situacao {
        const char* codigo;
        TSituacaoLoteRps valor;
        const char* descricao;
    } situacoes[] = {{"-2", TSituacaoLoteRps::sLoteNaoProcessado, "Aguardando Processamento"},
                     {"-1", TSituacaoLoteRps::sLoteEmProcessamento, "Em Processamento"},
                     {"0", TSituacaoLoteRps::sLoteValidado, "Arquivo Validado"},
                     {"1", TSituacaoLoteRps::sLoteImportado, "Arquivo Importado"},
                     {"2", TSituacaoLoteRps::sLoteProcessadoErro, "Arquivo com Erros"}};
    // Each code is converted to the enum and back, so the two tables cannot drift apart unnoticed.
    for (const auto& s : situacoes) {
        bool ok = false;
        EXPECT_EQ(p.StrToSituacaoLoteRps(ok, s.codigo), s.valor) << s.codigo;
        EXPECT_TRUE(ok) << s.codigo;
        EXPECT_EQ(p.SituacaoLoteRpsToStr(s.valor), s.codigo);
        EXPECT_EQ(p.SituacaoLoteRpsToDescr(s.valor), s.descricao);
    }
    bool ok = true;
    // An unknown code gives the same value as "-2", waiting to be processed, so a caller has to
    // look at ok to tell them apart. It starts as true here so that the change to false is really
    // seen.
    EXPECT_EQ(p.StrToSituacaoLoteRps(ok, "3"), TSituacaoLoteRps::sLoteNaoProcessado);
    EXPECT_FALSE(ok);
    // This provider has no code for a batch processed with success, so both the code and the
    // description come out empty.
    EXPECT_EQ(p.SituacaoLoteRpsToStr(TSituacaoLoteRps::sLoteProcessadoSucesso), "");
    EXPECT_EQ(p.SituacaoLoteRpsToDescr(TSituacaoLoteRps::sLoteProcessadoSucesso), "");

    // The order matters: index i must hold the value for code i + 1, so ttTribforaMun at index 1
    // answers to "2".
    const TTipoTributacaoRPS tipos[] = {TTipoTributacaoRPS::ttTribnoMun, TTipoTributacaoRPS::ttTribforaMun,
                                        TTipoTributacaoRPS::ttTribnoMunIsento, TTipoTributacaoRPS::ttTribnoMunSuspensa};
    for (int i = 0; i < 4; ++i) {
        const std::string codigo = std::to_string(i + 1);
        ok = false;
        EXPECT_EQ(p.StrToTipoTributacaoRPS(ok, codigo), tipos[i]) << codigo;
        EXPECT_TRUE(ok);
        EXPECT_EQ(p.TipoTributacaoRPSToStr(tipos[i]), codigo);
    }
    // As with the batch situation, an unknown code falls back to a valid value, here that of "1",
    // and is reported through ok alone.
    EXPECT_EQ(p.StrToTipoTributacaoRPS(ok, "9"), TTipoTributacaoRPS::ttTribnoMun);
    EXPECT_FALSE(ok);
}

TEST(ISSBarueri, FormaDoTexto)
{
    // The root element decides, with its attributes, prefix and what may precede it.
    EXPECT_TRUE(TNFSeR_ISSBarueri::EhXml("<ConsultarNfeServPrestadoResposta xmlns=\"u\">"));
    EXPECT_TRUE(TNFSeR_ISSBarueri::EhXml("<CompNfe xmlns=\"u\"><Nfe/></CompNfe>"));
    EXPECT_TRUE(TNFSeR_ISSBarueri::EhXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<b:CompNfe xmlns:b=\"u\"/>"));
    // The marker counts only as the root: a CompNfe nested in another element, or one inside a
    // text line as in the next check, does not make the input XML. The name is also
    // case-sensitive.
    EXPECT_FALSE(TNFSeR_ISSBarueri::EhXml("<a><CompNfe><x/></CompNfe></a>"));
    EXPECT_FALSE(TNFSeR_ISSBarueri::EhXml("2000001 <CompNfe>"));
    EXPECT_FALSE(TNFSeR_ISSBarueri::EhXml("<compnfe>"));
    EXPECT_EQ(TNFSeR_ISSBarueri::StrToIssRetido("S"), TnfseSituacaoTributaria::stRetencao);
    // The letters must be upper case; a lower-case one is not an error but reads as the normal
    // state.
    EXPECT_EQ(TNFSeR_ISSBarueri::StrToIssRetido("s"), TnfseSituacaoTributaria::stNormal);
    EXPECT_EQ(TNFSeR_ISSBarueri::StrToSituacao("C"), TStatusNFSe::snCancelado);
    EXPECT_EQ(TNFSeR_ISSBarueri::StrToSituacao("c"), TStatusNFSe::snNormal);

    Ambiente a(kBarueri);
    // "<CompNfe>" without a list: the single note; XML without either marker: text lines, all
    // ignored (they start with "<").
    const TNFSe& x = a.Ler(xmlNota(""));
    EXPECT_EQ(x.Numero, "1");
    EXPECT_EQ(x.tpXML, TtpXML::txmlNFSe);
    // The same note in the municipality's namespace is read as XML too, not as empty text lines.
    std::string comNamespace = xmlNota("");
    // Just the opening tag is swapped. The namespace is a default one without a prefix, so the
    // closing tag still matches.
    comNamespace.replace(0, std::string("<CompNfe>").size(), "<CompNfe xmlns=\"http://www.barueri.sp.gov.br/nfe\">");
    const TNFSe& xn = a.Ler(comNamespace);
    EXPECT_EQ(xn.Numero, "1");
    EXPECT_EQ(xn.tpXML, TtpXML::txmlNFSe);
    // The root is CompNfse, not CompNfe, so this is read as text. Of its three lines, only the
    // middle one starts with a record digit, which is why the number is "000010" and not 9.
    const TNFSe& t = a.Ler("<CompNfse><Nfse><Numero>9</Numero>\n" + nota().texto() + "\n</Nfse></CompNfse>");
    EXPECT_EQ(t.Numero, "000010");
    EXPECT_EQ(t.tpXML, TtpXML::txmlNFSe);
}

TEST(ISSBarueri, CasosDoTexto)
{
    Ambiente a(kBarueri);
    // Record "2": time of day, retention and situation letters, cancellation date, a short line.
    struct Caso {
        const char* nome;
        std::string texto;
        // Blank time positions are allowed and leave midnight, so the rows without a time expect
        // the bare date.
        TDateTime emissao;
        TnfseSituacaoTributaria retido;
        TStatusNFSe situacao;
        TDateTime cancelamento;
        const char* tomador;
    } casos[] = {
        {"hora", nota().Em(21, "143000").Em(66, "S").Em(67, "C").texto(), qv::encodeDateTime(2024, 3, 5, 14, 30, 0, 0),
         TnfseSituacaoTributaria::stRetencao, TStatusNFSe::snCancelado, 0, ""},
        {"sem hora, letras minusculas", nota().Em(66, "s").Em(67, "c").texto(), qv::encodeDate(2024, 3, 5),
         TnfseSituacaoTributaria::stNormal, TStatusNFSe::snNormal, 0, ""},
        {"cancelamento", nota().Em(68, "20240410").texto(), qv::encodeDate(2024, 3, 5), TnfseSituacaoTributaria::stNormal,
         TStatusNFSe::snNormal, qv::encodeDate(2024, 4, 10), ""},
        {"linha que acaba dentro do nome", nota().Em(108, "Ana").texto(), qv::encodeDate(2024, 3, 5),
         TnfseSituacaoTributaria::stNormal, TStatusNFSe::snNormal, 0, "Ana"},
        {"acentos antes do campo", nota().Em(108, "José Ção").Em(208, "Rua Á").texto(), qv::encodeDate(2024, 3, 5),
         TnfseSituacaoTributaria::stNormal, TStatusNFSe::snNormal, 0, "José Ção"},
    };
    for (const auto& c : casos) {
        // One loop checks every field for each row, so a letter or date meant for one field cannot
        // disturb another without failing here.
        const TNFSe& n = a.Ler(linhas({c.texto}));
        EXPECT_EQ(n.Numero, "000010") << c.nome;
        EXPECT_EQ(n.IdentificacaoRps.Numero, "0000000077") << c.nome;
        EXPECT_DOUBLE_EQ(n.DataEmissao, c.emissao) << c.nome;
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.retido) << c.nome;
        EXPECT_EQ(n.SituacaoNfse, c.situacao) << c.nome;
        EXPECT_DOUBLE_EQ(n.NfseCancelamento.DataHora, c.cancelamento) << c.nome;
        // The situation letter and the cancellation date are independent. In "hora" the letter C
        // cancels the note although Sucesso stays false, and in "cancelamento" the date sets
        // Sucesso while the situation stays normal.
        EXPECT_EQ(n.NfseCancelamento.Sucesso, c.cancelamento != 0) << c.nome;
        // The document list names a taker without name.
        EXPECT_EQ(n.Tomador.RazaoSocial, *c.tomador ? c.tomador : "Tomador Não Identificado") << c.nome;
        EXPECT_EQ(n.Tomador.Endereco.xMunicipio, "") << c.nome;
    }
    // A field after characters of two and three bytes is still taken by character position.
    std::string cheio;
    // Fifty pairs make 100 characters but 250 bytes, which fills positions 108 to 207 exactly. The
    // street at 208 follows with no blank between, so a cut made by bytes would break both fields.
    for (int i = 0; i < 50; ++i) cheio += "é€";
    const TNFSe& largo = a.Ler(linhas({nota().Em(108, cheio).Em(208, "Rua Á").Em(308, "12").texto()}));
    EXPECT_EQ(largo.Tomador.RazaoSocial, cheio);
    EXPECT_EQ(largo.Tomador.Endereco.Endereco, "Rua Á");
    EXPECT_EQ(largo.Tomador.Endereco.Numero, "12");
    // A line shorter than the record's first field reads empty fields; CR, LF and CR LF end lines.
    const TNFSe& curta = a.Ler("2000\r3\n4990000000000001\r\n");
    EXPECT_EQ(curta.Numero, "");
    EXPECT_DOUBLE_EQ(curta.DataEmissao, 0);
    ASSERT_EQ(curta.Servico.ItemServico.Count(), 1);
    // A blank quantity counts as 1.
    EXPECT_DOUBLE_EQ(curta.Servico.ItemServico.Items(0).Quantidade, 1);
    // Amounts are whole cents, so the final 1 of the record "4" is 0.01.
    EXPECT_DOUBLE_EQ(curta.Servico.ItemServico.Items(0).ValorTotal, 0.01);

    // Records "3" and "4".
    const TNFSe& s = a.Ler(linhas({
        Linha('3').Em(8, "Primeiro|servico").Em(68, "000000701").Em(77, "000000000012345").Em(92, "0200").texto(),
        Linha('4').Em(2, "02").Em(4, "000000000001500").texto(),
        Linha('3').Em(2, "000003").Em(8, "Segundo").Em(68, "0802").Em(77, "000000000001000").Em(92, "0500").texto(),
        Linha('4').Em(2, "99").Em(4, "000000000050000").texto(),
        Linha('4').Em(2, "01").Em(4, "000000000000250").texto(),
    }));
    // All three records "4" go to the first item, including the two that come after the second
    // record "3".
    ASSERT_EQ(s.Servico.ItemServico.Count(), 2);
    const auto& i1 = s.Servico.ItemServico.Items(0);
    EXPECT_DOUBLE_EQ(i1.Quantidade, 1);
    // The 15 digits are cents, so 12345 is 123.45, and the rate has two decimals, so "0200" is
    // 2.0.
    EXPECT_DOUBLE_EQ(i1.ValorUnitario, 123.45);
    EXPECT_DOUBLE_EQ(i1.Aliquota, 2.0);
    // Code 02 is the PIS, 1500 cents, and code 01 the IR, 250 cents. The same amounts reach the
    // note's own totals, checked further down.
    EXPECT_DOUBLE_EQ(i1.ValorPIS, 15.0);
    EXPECT_DOUBLE_EQ(i1.ValorIRRF, 2.5);
    EXPECT_DOUBLE_EQ(i1.ValorTotal, 500.0);   // code 99 replaced it
    // The vertical bar is this provider's line break, and it becomes CR LF in item descriptions as
    // well as in the discrimination.
    EXPECT_EQ(i1.Descricao, "Primeiro\r\nservico");
    EXPECT_EQ(i1.CodServ, "000000701");
    const auto& i2 = s.Servico.ItemServico.Items(1);
    EXPECT_DOUBLE_EQ(i2.Quantidade, 3);
    // No record "4" touches this item, so its total remains quantity times unit value: 3 x 10.00.
    EXPECT_DOUBLE_EQ(i2.ValorTotal, 30.0);
    EXPECT_DOUBLE_EQ(i2.ValorPIS, 0);
    EXPECT_DOUBLE_EQ(s.Servico.Valores.ValorPis, 15.0);
    EXPECT_DOUBLE_EQ(s.Servico.Valores.ValorIr, 2.5);
    // The fields of the service itself are overwritten by each record "3", so the last item wins:
    // its description, its code and its rate of 5.
    EXPECT_EQ(s.Servico.Descricao, "Segundo");
    EXPECT_EQ(s.Servico.CodigoMunicipio, "0802");
    EXPECT_DOUBLE_EQ(s.Servico.Valores.Aliquota, 5.0);

    // Header: the RPS number after "PMB002", or the whole trimmed line; the discrimination breaks
    // at vertical bars.
    struct Cabecalho {
        const char* linha;
        const char* rps;
    } cabecalhos[] = {{"11234567  PMB002000123 PMB002", "000123"}, {"  1234567 lote 5  ", ""}, {"17654321 sem marca  ", "17654321 sem marca"}};
    // The first header has the marker twice, and the number ends before the second one. The second
    // starts with a blank, so it is not a record "1" and gives nothing. The third has no marker,
    // so the whole line is taken, record digit included.
    for (const auto& c : cabecalhos) {
        const TNFSe& n = a.Ler(linhas({c.linha}));
        EXPECT_EQ(n.IdentificacaoRps.Numero, c.rps) << c.linha;
    }
    // The registration is the seven characters after the record digit, here directly followed by
    // the marker.
    EXPECT_EQ(a.Ler(linhas({"11234567PMB0027"})).Prestador.IdentificacaoPrestador.InscricaoMunicipal, "1234567");
    const TNFSe& d = a.Ler(linhas({nota().Em(66, "S").Em(629, "Linha um|Linha dois").texto()}));
    EXPECT_EQ(d.Servico.Discriminacao, "Linha um\r\nLinha dois");
    // No record carries an ISS value, so nothing is invented for the retained one.
    EXPECT_EQ(d.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stRetencao);
    EXPECT_DOUBLE_EQ(d.Servico.Valores.ValorIssRetido, 0);
}

TEST(ISSBarueri, ErrosDoTextoNaoDeixamNota)
{
    Ambiente a(kBarueri);
    auto& lista = a.componente->NotasFiscais();
    struct Erro {
        std::string texto;
        const char* mensagem;
    } erros[] = {
        {"", "Arquivo XML não carregado."},
        {linhas({Linha('4').Em(2, "02").Em(4, "1").texto()}), "Registro 4 na linha 1 sem um registro 3 (item de serviço) antes dele."},
        {linhas({"1", Linha('2').Em(13, "20241340").texto()}),
         "Data inválida no elemento \"registro 2, posições 13-20\": \"20241340\""},
        {linhas({nota().Em(21, "14h300").texto()}), "Hora inválida no registro 2, posições 21-26: \"14:h3:00\""},
        {linhas({nota().Em(21, "250000").texto()}), "Hora inválida no registro 2, posições 21-26: \"25:00:00\""},
        {linhas({nota().Em(21, "1430").texto()}), "Hora inválida no registro 2, posições 21-26: \"14:30:\""},
        {linhas({nota().Em(68, "2024041").texto()}), "Data inválida no elemento \"registro 2, posições 68-75\": \"2024041\""},
    };
    // A blank time or date is accepted, but a partly filled one is not: "1430" leaves the seconds
    // blank and is reported as "14:30:". The messages name the record and its positions, since
    // text lines have no element names.
    for (const auto& e : erros) {
        // Emptied before each load so that the count below speaks for this case alone.
        lista.Clear();
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(e.texto); }), e.mensagem) << e.texto;
        EXPECT_EQ(lista.Count(), 0) << e.texto;
    }
}

TEST(ISSBarueri, CasosDoXml)
{
    Ambiente a(kBarueri);
    // The retention code through the base table: missing reads 0, which that table does not know.
    struct Retido {
        const char* elemento;
        TnfseSituacaoTributaria valor;
    } retidos[] = {{"", TnfseSituacaoTributaria::stRetencao},
                   {"<IssRetido>1</IssRetido>", TnfseSituacaoTributaria::stRetencao},
                   {"<IssRetido>2</IssRetido>", TnfseSituacaoTributaria::stNormal}};
    for (const auto& r : retidos) {
        const TNFSe& n = a.Ler(xmlNota(std::string("<Servico>") + r.elemento + "<ValorServicos>10</ValorServicos></Servico>"));
        EXPECT_EQ(n.Servico.Valores.IssRetido, r.valor) << r.elemento;
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorServicos, 10) << r.elemento;
        // No total is given in the XML, so the note's total comes from the service value.
        EXPECT_DOUBLE_EQ(n.Servico.Valores.ValorTotalNotaFiscal, 10) << r.elemento;
    }
    // A cancellation group without a date does not cancel.
    const TNFSe& c = a.Ler(xmlNota("", "<CancelamentoNFe><DataCancelamento/><MotivoCancelamento>x</MotivoCancelamento></CancelamentoNFe>"));
    EXPECT_EQ(c.SituacaoNfse, TStatusNFSe::snNormal);
    EXPECT_FALSE(c.NfseCancelamento.Sucesso);
    // The reason is dropped together with the cancellation, although the XML does hold "x".
    EXPECT_EQ(c.MotivoCancelamento, "");
    // The declaration of the list answer's form and the provider's CNPJ.
    const TNFSe& l = a.Ler("<CompNfe><Nfe><InfNFe><DataEmissao>2024-03-05</DataEmissao><PrestadorServico><IdentificacaoPrestador>"
                           "<CpfCnpj><Cnpj>1</Cnpj><Cpf>2</Cpf></CpfCnpj></IdentificacaoPrestador></PrestadorServico>"
                           "<DeclaracaoServicoPrestado><InfDeclaracaoServicoPrestado><Competencia>2024-02-01</Competencia>"
                           "<RegimeEspecialTributacao>2</RegimeEspecialTributacao>"
                           "</InfDeclaracaoServicoPrestado></DeclaracaoServicoPrestado></InfNFe></Nfe></CompNfe>");
    // When both documents are present, the CNPJ is taken and the CPF ignored.
    EXPECT_EQ(l.Prestador.IdentificacaoPrestador.CpfCnpj, "1");
    EXPECT_DOUBLE_EQ(l.Competencia, qv::encodeDate(2024, 2, 1));
    // Code 2 goes through a different table here than in the Infisc provider, where it is another
    // regime.
    EXPECT_EQ(l.RegimeEspecialTributacao, TnfseRegimeEspecialTributacao::retEstimativa);

    auto& lista = a.componente->NotasFiscais();
    struct Erro {
        std::string xml;
        const char* mensagem;
    } erros[] = {
        {"<CompNfe></CompNfe>", "Arquivo XML sem o elemento \"InfNFe\"."},
        {"<ConsultarNfeServPrestadoResposta><ListaNfeServPrestado/></ConsultarNfeServPrestadoResposta>",
         "Arquivo XML sem o elemento \"InfNfeServPrestado\"."},
        {"<CompNfe><Nfe><InfNFe><DataEmissao></DataEmissao></InfNFe></Nfe></CompNfe>", "Data não informada no elemento \"DataEmissao\""},
        {"<CompNfe><Nfe><InfNFe><DataEmissao>05/03/2024</DataEmissao></InfNFe></Nfe></CompNfe>",
         "Data inválida no elemento \"DataEmissao\": \"05/03/2024\""},
        {xmlNota("<Rps><DataEmissao>2024-13-01</DataEmissao></Rps>"), "Data inválida no elemento \"DataEmissao\": \"2024-13-01\""},
        {xmlNota("<Servico><IssRetido>sim</IssRetido></Servico>"), "Número inteiro inválido no elemento \"IssRetido\": \"sim\""},
        {xmlNota("<Servico><Fatura><FormaPagamentoFatura>1,5</FormaPagamentoFatura></Fatura></Servico>"),
         "Número inteiro inválido no elemento \"FormaPagamentoFatura\": \"1,5\""},
        {xmlNota("", "<CancelamentoNFe><DataCancelamento>ontem</DataCancelamento></CancelamentoNFe>"),
         "Data inválida no elemento \"DataCancelamento\": \"ontem\""},
    };
    // The element required depends on the root: InfNFe under CompNfe, InfNfeServPrestado in the
    // list answer. An empty DataEmissao is an error, whereas the empty DataCancelamento above was
    // accepted; a filled but unreadable date is refused in both.
    for (const auto& e : erros) {
        lista.Clear();
        EXPECT_EQ(mensagem([&] { lista.LoadFromString(e.xml); }), e.mensagem) << e.xml;
        EXPECT_EQ(lista.Count(), 0) << e.xml;
    }
}

TEST(ISSBarueri, EntradasHostis)
{
    Ambiente a(kBarueri);
    auto& lista = a.componente->NotasFiscais();
    std::string profundo = "<CompNfe><Nfe><InfNFe>";
    // The elements are never closed, so this input is both extremely deep and not well-formed.
    for (int i = 0; i < 100000; ++i) profundo += "<a>";
    struct Caso {
        const char* nome;
        std::string texto;
    } casos[] = {
        {"vazio", ""},
        {"entidade", "<!DOCTYPE CompNfe [<!ENTITY x \"y\">]><CompNfe><Nfe><InfNFe>&x;</InfNFe></Nfe></CompNfe>"},
        {"DTD externo", "<!DOCTYPE CompNfe SYSTEM \"http://127.0.0.1:9/x.dtd\"><CompNfe></CompNfe>"},
        {"truncado", "<CompNfe><Nfe><InfNFe><NumeroNfe>1</Num"},
        {"nao UTF-8", std::string("<CompNfe> \x81\x8D <")},
        {"aninhamento", profundo},
        {"linha de 10 MB", "2" + std::string(10u << 20, '7')},
        {"65 MiB de linhas curtas", [] {
             // Each line is 64 characters plus CR LF and perfectly readable alone, so the refusal
             // has to come from the size of the whole text and not from the limit on a single
             // line.
             std::string t;
             const std::string l = nota().texto() + "\r\n";
             while (t.size() < (65u << 20)) t += l;
             return t;
         }()},
    };
    for (const auto& c : casos) {
        lista.Clear();
        // Only the fact that an error is raised is checked, not its text, because these inputs
        // fail for very different reasons. An exception not derived from std::exception would
        // escape the loop and fail the test.
        bool levantou = false;
        try {
            lista.LoadFromString(c.texto);
        } catch (const std::exception&) {
            levantou = true;
        }
        EXPECT_TRUE(levantou) << c.nome;
        EXPECT_EQ(lista.Count(), 0) << c.nome;
    }
    // Binary bytes in the text form are read by position and come out as UTF-8, never past the
    // line; a line at the limit is still read.
    std::string binario = nota().texto();
    // Padding to 107 puts the next byte at position 108, the start of the taker's name.
    binario.resize(107, ' ');
    // Zero is left out, and CR and LF as well, because they would end the line and split the
    // record.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') binario += static_cast<char>(b);
    const TNFSe& n = a.Ler(linhas({binario}));
    EXPECT_TRUE(qv::isValidUtf8(n.Tomador.RazaoSocial));
    // Positions 108-207 hold the bytes 1-9, 11-12 and 14-102; the controls and the blank are trimmed.
    EXPECT_EQ(qv::utf8ToCodePoints(n.Tomador.RazaoSocial).size(), 70u);
    EXPECT_EQ(n.Numero, "000010");
    // Filled with blanks to exactly kMaxLinha and given no line end, this shows that the limit
    // itself is still accepted and that the last line needs no terminator.
    const std::string noLimite = nota().texto() + std::string(TNFSeR_ISSBarueri::kMaxLinha - nota().texto().size(), ' ');
    EXPECT_EQ(a.Ler(noLimite).Numero, "000010");
}

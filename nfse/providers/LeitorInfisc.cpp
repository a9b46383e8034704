/*
 * Turns an Infisc XML document into the shared NFSe object, one group at a time. LerXmlNfse picks
 * the group that holds the note and hands it to a fixed chain of readers; a reader whose single
 * group is absent returns without touching the note. The readers pass nothing to one another but
 * meet in NFSe, so a later one can replace what an earlier one stored and the order of the calls
 * is part of the result. LerTotal hands its own group on to LerISS and LerRetencoes, and the
 * emitter and the taker share LerEndereco.
 */
#include "LeitorInfisc.h"

#include "FscDFeException.h"
#include "FscNFSeXClass.h"
#include "FscNFSeXProvider.h"
#include "text.h"
#include "text_values.h"

namespace nfse {

namespace {

// The range is checked on the 64-bit value before the cast, so "3000000000", above the INT32_MAX
// of 2147483647, gives 0 instead of a wrapped number. A caller can't tell a real 0 from blank,
// non-numeric or oversized text.
int inteiroOuZero(const std::string& texto)
{
    try {
        int64_t n = qv::wholeNumber(texto);
        return n < INT32_MIN || n > INT32_MAX ? 0 : static_cast<int>(n);
    } catch (const qv::TextValueError&) {
        return 0;   // an optional code the provider left blank or wrote as text: "none"
    }
}

} // namespace

bool TNFSeR_Infisc::LerXmlNfse(qv::XmlNode raiz)
{
    // "NFS-e" wins when both names are present. With neither, the method still returns true and
    // NFSe stays as it was, so the result doesn't tell whether a note was read.
    qv::XmlNode n = raiz.child("NFS-e");
    if (!n) n = raiz.child("infNFSe");
    if (!n) return true;
    LerIdentificacao(n);
    LerEmitente(n);
    LerTomador(n);
    LerDadosObra(n);
    LerDetalhes(n);
    LerTotal(n);
    LerObservacoes(n);
    LerDespesas(n);
    LerTransportadora(n);
    LerFaturas(n);
    LerInformacoesAdicionais(n);
    LerCampoLink();
    return true;
}

void TNFSeR_Infisc::LerIdentificacao(qv::XmlNode no)
{
    qv::XmlNode g = no.child("Id");
    if (!g) return;
    NFSe.cNFSe = Inteiro(g, "cNFS-e");
    // The code is rebuilt from the number, not from the element's text, so leading zeros are lost:
    // "00123" becomes 123 and then "123". The ID further down derives from this string and needs
    // it set first.
    NFSe.CodigoVerificacao = std::to_string(NFSe.cNFSe);
    std::string natureza = Texto(g, "natOp");
    // A code the conversion refuses stops the whole read. The exception is replaced by one that
    // names the element and quotes at most 60 bytes of its text, which keeps the message short
    // when the element holds something long.
    try {
        NFSe.NaturezaOperacao = StrToNaturezaOperacao(natureza);
    } catch (const std::exception&) {
        throw dfe::EFscDFeException("Natureza da operação inválida no elemento \"natOp\": \"" + natureza.substr(0, 60) + "\"");
    }
    NFSe.SeriePrestacao = Texto(g, "serie");
    NFSe.Numero = Texto(g, "nNFS-e");
    NFSe.Competencia = Data(g, "dEmi", dfe::TFscTipoCampo::tcDat);
    NFSe.refNF = Texto(g, "refNF");
    NFSe.infNFSe.ID = qv::lettersAndDigits(NFSe.CodigoVerificacao, true);
    // The issue moment: the day of "dEmi" at the hour and minute of "hEmi".
    std::string hora = Texto(g, "hEmi");
    // The hour is taken from positions 0-1 and the minute from positions 3-4, whatever character
    // separates them: "14:30" gives 14 and 30. The size test protects substr, which throws when
    // its start lies beyond the end of the string; "14" alone therefore means 14:00. Blank or
    // non-numeric parts count as 0, while "25:00" is numeric but out of range and raises the
    // exception below.
    int h = inteiroOuZero(hora.substr(0, 2)), m = hora.size() > 3 ? inteiroOuZero(hora.substr(3, 2)) : 0;
    if (h < 0 || h > 23 || m < 0 || m > 59)
        throw dfe::EFscDFeException("Hora inválida no elemento \"hEmi\": \"" + hora.substr(0, 60) + "\"");
    // Needs Competencia from "dEmi", read above. Only its day is used, and the time is added to it
    // as a fraction of a day.
    NFSe.DataEmissao = qv::dateOf(NFSe.Competencia) + qv::encodeTime(h, m, 0);
    NFSe.Servico.CodigoMunicipio = Texto(g, "cMunFG");
    // A provisional value: LerDetalhes sets it back to 0 and looks for the municipality in the
    // service lines. CodigoMunicipio keeps the "cMunFG" text.
    NFSe.Servico.MunicipioIncidencia = inteiroOuZero(NFSe.Servico.CodigoMunicipio);
    NFSe.ModeloNFSe = Texto(g, "mod");
    NFSe.SituacaoNfse = Texto(g, "cancelada") == "S" ? TStatusNFSe::snCancelado : TStatusNFSe::snNormal;
    NFSe.MotivoCancelamento = Texto(g, "motCanc");
    NFSe.Producao = Texto(g, "ambienteEmi") == "1" ? TnfseSimNao::snSim : TnfseSimNao::snNao;
    NFSe.EmpreitadaGlobal = Texto(g, "empreitadaGlobal") == "1" ? TEmpreitadaGlobal::EgConstrucaoCivil : TEmpreitadaGlobal::EgOutros;
}

void TNFSeR_Infisc::LerEmitente(qv::XmlNode no)
{
    qv::XmlNode g = no.child("emit");
    // "prest" is tried only when "emit" is missing; the fields below have the same names in both.
    if (!g) g = no.child("prest");
    if (!g) return;
    auto& p = NFSe.Prestador;
    p.RazaoSocial = Texto(g, "xNome");
    p.NomeFantasia = Texto(g, "xFant");
    p.IdentificacaoPrestador.CpfCnpj = Texto(g, "CNPJ");
    p.IdentificacaoPrestador.InscricaoMunicipal = Texto(g, "IM");
    p.IdentificacaoPrestador.InscricaoEstadual = Texto(g, "IE");
    if (qv::XmlNode e = g.child("end")) LerEndereco(e, p.Endereco, p.Contato);
    std::string regime = Texto(g, "regimeTrib");
    // 1 is the default for an empty or non-numeric "regimeTrib", so such a note ends as
    // retSimplesNacional. A number other than 1 or 2 is not treated as missing: "3" gives
    // retLucroReal, and so does "0".
    int r = 1;
    try {
        if (!regime.empty()) r = static_cast<int>(qv::wholeNumber(regime));
    } catch (const qv::TextValueError&) {
        r = 1;
    }
    NFSe.RegimeEspecialTributacao = r == 1   ? TnfseRegimeEspecialTributacao::retSimplesNacional
                                    : r == 2 ? TnfseRegimeEspecialTributacao::retMicroempresarioEmpresaPP
                                             : TnfseRegimeEspecialTributacao::retLucroReal;
    // LerEndereco has already stored "fone" and "xEmail" from inside the address. These lines run
    // after it, so the values at the emitter's own level are the ones that stay.
    p.Contato.Telefone = Texto(g, "fone");
    p.Contato.Email = Texto(g, "xEmail");
    p.Contato.xSite = Texto(g, "xSite");
}

// Fills two targets from one group, because the address may also carry a phone and an e-mail.
// Callers check that the group exists before calling.
void TNFSeR_Infisc::LerEndereco(qv::XmlNode g, TEndereco& e, TContato& c)
{
    e.Endereco = Texto(g, "xLgr");
    e.Numero = Texto(g, "nro");
    e.Complemento = Texto(g, "xCpl");
    e.Bairro = Texto(g, "xBairro");
    e.CodigoMunicipio = Texto(g, "cMun");
    e.xMunicipio = Texto(g, "xMun");
    e.UF = Texto(g, "UF");
    e.CEP = Texto(g, "CEP");
    // The name written in the document has priority; the lookup by municipality code runs only
    // when "xMun" is empty. It needs CodigoMunicipio and UF, so it must stay below them.
    if (e.xMunicipio.empty()) NomeMunicipio(e.CodigoMunicipio, e.UF, e.xMunicipio);
    e.CodigoPais = Inteiro(g, "cPais");
    e.xPais = Texto(g, "xPais");
    c.Telefone = Texto(g, "fone");
    c.Email = Texto(g, "xEmail");
}

void TNFSeR_Infisc::LerTomador(qv::XmlNode no)
{
    qv::XmlNode g = no.child("TomS");
    if (!g) return;
    auto& t = NFSe.Tomador;
    t.RazaoSocial = Texto(g, "xNome");
    std::string doc = Texto(g, "CNPJ");
    // The taker may be a company or a person: "CNPJ" is tried first and "CPF" only when that is
    // empty. Both end in the same field, with no mark of which one it was.
    if (doc.empty()) doc = Texto(g, "CPF");
    t.IdentificacaoTomador.CpfCnpj = doc;
    t.IdentificacaoTomador.InscricaoMunicipal = Texto(g, "IM");
    t.IdentificacaoTomador.InscricaoEstadual = Texto(g, "IE");
    if (qv::XmlNode e = g.child("ender")) LerEndereco(e, t.Endereco, t.Contato);
    t.Contato.Telefone = Texto(g, "fone");
    t.Contato.Email = Texto(g, "xEmail");
}

void TNFSeR_Infisc::LerDadosObra(qv::XmlNode no)
{
    qv::XmlNode g = no.child("dadosDaObra");
    if (!g) return;
    auto& c = NFSe.ConstrucaoCivil;
    c.Endereco.Endereco = Texto(g, "xLogObra");
    c.Endereco.Complemento = Texto(g, "xComplObra");
    c.Endereco.Numero = Texto(g, "vNumeroObra");
    c.Endereco.Bairro = Texto(g, "xBairroObra");
    c.Endereco.CEP = Texto(g, "xCepObra");
    c.Endereco.CodigoMunicipio = Texto(g, "cCidadeObra");
    c.Endereco.xMunicipio = Texto(g, "xCidadeObra");
    c.Endereco.UF = Texto(g, "xUfObra");
    c.Endereco.CodigoPais = Inteiro(g, "cPaisObra");
    c.Endereco.xPais = Texto(g, "xPaisObra");
    c.Art = Texto(g, "numeroArt");
    c.nCei = Texto(g, "numeroCei");
    c.nProj = Texto(g, "numeroProj");
    c.nMatri = Texto(g, "numeroMatri");
}

void TNFSeR_Infisc::LerDetalhes(qv::XmlNode no)
{
    auto& s = NFSe.Servico;
    // Cleared so that the zero test in the loop can pick the first line that names a municipality.
    // Without this, the value from "cMunFG" would block the lines' "localTributacao".
    s.MunicipioIncidencia = 0;
    for (qv::XmlNode det : no.children("det")) {
        // Read before the test for "serv", so a "det" with tax groups but no service still
        // contributes them. The target belongs to the note, not to the item, and is the same
        // object for each "det".
        if (qv::XmlNode ibs = det.child("IBSCBS")) LerIBSCBS(ibs, NFSe.IBSCBS);
        qv::XmlNode sv = det.child("serv");
        if (!sv) continue;
        auto& item = s.ItemServico.New();
        // Prefers the amount withheld under Law 10.833 and falls back to the plain retention when
        // that is zero. With 0 in "vRetLei10833-CSLL" and 10.00 in "vRetCSLL", ValorCSLL becomes
        // 10.00; with 8.00 in the first, the second is not read.
        auto retencao = [&](const char* lei, const char* outro) {
            double v = Decimal(sv, lei);
            return v == 0 ? Decimal(sv, outro) : v;
        };
        item.CodServ = Texto(sv, "cServ");
        item.Descricao = item.CodServ + " - " + Texto(sv, "xServ");
        item.Quantidade = Decimal(sv, "qTrib");
        item.ValorUnitario = Decimal(sv, "vUnit");
        item.DescontoIncondicionado = Decimal(sv, "vDesc");
        item.Aliquota = Decimal(sv, "pISS");
        item.ValorISS = Decimal(sv, "vISS");
        item.BaseCalculo = Decimal(sv, "vBCISS");
        item.ValorReducao = Decimal(sv, "vRed");
        item.ValorIRRF = Decimal(sv, "vRetIR");
        item.AliqRetIRRF = Decimal(sv, "pRetIR");
        item.ValorBCRetIRRF = Decimal(sv, "vBCRetIR");
        item.ValorPIS = retencao("vRetLei10833-PIS-PASEP", "vRetPISPASEP");
        item.AliqRetPIS = Decimal(sv, "pRetPISPASEP");
        item.ValorBCPIS = Decimal(sv, "vBCPISPASEP");
        item.ValorCOFINS = retencao("vRetLei10833-COFINS", "vRetCOFINS");
        item.AliqRetCOFINS = Decimal(sv, "pRetCOFINS");
        item.ValorBCCOFINS = Decimal(sv, "vBCCOFINS");
        item.ValorCSLL = retencao("vRetLei10833-CSLL", "vRetCSLL");
        item.AliqRetCSLL = Decimal(sv, "pRetCSLL");
        item.ValorBCCSLL = Decimal(sv, "vBCCSLL");
        item.ValorINSS = Decimal(sv, "vRetINSS");
        item.AliqRetINSS = Decimal(sv, "pRetINSS");
        item.ValorBCINSS = Decimal(sv, "vBCINSS");
        item.CodLCServ = Texto(sv, "cLCServ");
        item.ValorTotal = Decimal(sv, "vServ");
        // With tax substitution the base of "ISSST" replaces the one taken from "vBCISS", so this
        // block must come after that assignment.
        if (qv::XmlNode st = det.child("ISSST")) {
            item.AliqISSST = Decimal(st, "pISSST");
            item.ValorISSST = Decimal(st, "vISSST");
            item.BaseCalculo = Decimal(st, "vBCST");
        }
        item.totalAproxTribServ = Decimal(sv, "totalAproxTribServ");
        // The note has one municipality and one NBS code but may have several lines. For both, the
        // first line with a value wins: lines with 0, 4300000 and 4300001 leave 4300000.
        if (s.MunicipioIncidencia == 0) s.MunicipioIncidencia = static_cast<int>(InteiroEstrito(sv, "localTributacao"));
        if (s.CodigoNBS.empty()) s.CodigoNBS = Texto(sv, "cNBS");
        // Here the last line with a value wins, unlike the two fields above. The empty test keeps
        // a line without the element from replacing an earlier choice.
        if (std::string tp = Texto(sv, "tpRetPisCofins"); !tp.empty()) {
            bool ok = false;
            s.Valores.tribFed.tpRetPisCofins = StrTotpRetPisCofins(ok, tp);
        }
    }
}

void TNFSeR_Infisc::LerTotal(qv::XmlNode no)
{
    qv::XmlNode g = no.child("total");
    if (!g) return;
    auto& v = NFSe.Servico.Valores;
    v.ValorServicos = Decimal(g, "vServ");
    v.DescontoIncondicionado = Decimal(g, "vDesc");
    v.ValorLiquidoNfse = Decimal(g, "vtLiq");
    // Derived, not read: with 1000.00 in services and 50.00 of unconditional discount it gives
    // 950.00 when there is no conditional discount. ValorServicos and DescontoIncondicionado must
    // be set first. The net value, in contrast, is taken from "vtLiq" as written.
    v.ValorTotalNotaFiscal = v.ValorServicos - v.DescontoCondicionado - v.DescontoIncondicionado;
    v.ValorDespesasNaoTributaveis = Decimal(g, "vtDespesas");
    v.totalAproxTrib = Decimal(g, "totalAproxTrib");
    LerISS(g);
    LerRetencoes(g);
}

void TNFSeR_Infisc::LerISS(qv::XmlNode total)
{
    qv::XmlNode g = total.child("ISS");
    if (!g) return;
    auto& v = NFSe.Servico.Valores;
    v.BaseCalculo = Decimal(g, "vBCISS");
    v.ValorIss = Decimal(g, "vISS");
    v.ValorIssRetido = Decimal(g, "vSTISS");
    // The flag is raised by a positive withheld amount and is otherwise left as it was; nothing
    // here sets it back.
    if (v.ValorIssRetido > 0) v.IssRetido = TnfseSituacaoTributaria::stRetencao;
}

void TNFSeR_Infisc::LerRetencoes(qv::XmlNode total)
{
    qv::XmlNode g = total.child("Ret");
    if (!g) return;
    auto& v = NFSe.Servico.Valores;
    v.ValorIr = Decimal(g, "vRetIR");
    v.ValorPis = Decimal(g, "vRetPISPASEP");
    v.ValorCofins = Decimal(g, "vRetCOFINS");
    v.ValorCsll = Decimal(g, "vRetCSLL");
    v.ValorInss = Decimal(g, "vRetINSS");
    // Sums the five amounts read just above, so it belongs after them: 6.50 + 30.00 + 110.00 +
    // 15.00 + 10.00 gives 171.50. ISS withheld is kept apart in LerISS.
    v.RetencoesFederais = v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll;
}

void TNFSeR_Infisc::LerObservacoes(qv::XmlNode no)
{
    if (qv::XmlNode g = no.child("Observacoes")) NFSe.OutrasInformacoes = Texto(g, "xInf");
}

void TNFSeR_Infisc::LerDespesas(qv::XmlNode no)
{
    // The "despesas" elements themselves repeat, one per expense, whereas in LerFaturas a single
    // "faturas" wraps the repeated "fat".
    for (qv::XmlNode d : no.children("despesas")) {
        auto& despesa = NFSe.Despesa.New();
        despesa.nItemDesp = Texto(d, "nItemDesp");
        despesa.xDesp = Texto(d, "xDesp");
        despesa.dDesp = Data(d, "dDesp", dfe::TFscTipoCampo::tcDat);
        despesa.vDesp = Decimal(d, "vDesp");
    }
}

void TNFSeR_Infisc::LerTransportadora(qv::XmlNode no)
{
    qv::XmlNode g = no.child("transportadora");
    if (!g) return;
    bool ok = false;
    auto& t = NFSe.Transportadora;
    t.xNomeTrans = Texto(g, "xNomeTrans");
    t.xCpfCnpjTrans = Texto(g, "xCpfCnpjTrans");
    t.xInscEstTrans = Texto(g, "xInscEstTrans");
    t.xPlacaTrans = Texto(g, "xPlacaTrans");
    t.xEndTrans = Texto(g, "xEndTrans");
    t.cMunTrans = static_cast<int>(InteiroEstrito(g, "cMunTrans"));
    t.xMunTrans = Texto(g, "xMunTrans");
    t.xUFTrans = Texto(g, "xUfTrans");
    t.cPaisTrans = static_cast<int>(InteiroEstrito(g, "cPaisTrans"));
    t.xPaisTrans = Texto(g, "xPaisTrans");
    t.vTipoFreteTrans = StrToFrete(ok, Texto(g, "vTipoFreteTrans"));
}

void TNFSeR_Infisc::LerFaturas(qv::XmlNode no)
{
    qv::XmlNode g = no.child("faturas");
    if (!g) return;
    for (qv::XmlNode f : g.children("fat")) {
        auto& p = NFSe.CondicaoPagamento.Parcelas.New();
        p.Parcela = Texto(f, "nFat");
        p.DataVencimento = Data(f, "dVenc", dfe::TFscTipoCampo::tcDat);
        p.Valor = Decimal(f, "vFat");
    }
}

void TNFSeR_Infisc::LerInformacoesAdicionais(qv::XmlNode no)
{
    std::string texto;
    // The pieces are joined in document order with nothing between them, so "AB" and "CD" give
    // "ABCD". Line breaks are converted once, on the joined text.
    for (qv::XmlNode i : no.children("infAdic")) texto += i.text();
    NFSe.OutrasInformacoes = QuebrasParaCRLF(texto);
    NFSe.infAdicAT = Texto(no, "infAdicAT") == "1" ? TnfseSimNao::snSim : TnfseSimNao::snNao;
}

} // namespace nfse

/*
 * Loads one XML file as an NF-e or, when it holds none, as a CT-e, and answers what the import
 * needs to show and decide. Carregar comes first: it fills one of two lists, and the other methods
 * read item 0 of the filled one. An NF-e is then judged by MotivoRecusa, which checks signature,
 * signer, certificate, protocol and recipient, while AvisoAssinatura covers what could not be
 * checked. A CT-e is judged by MotivosConfirmacao alone. In the methods that answer with text, an
 * empty string means there is nothing to report.
 */
#include "uDocumentoImportacao.h"

#include <atomic_file.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "DFeAssinaturaXML.h"
#include "DFeAutoridadesCertificadoras.h"
#include "FscDFeUtil.h"
#include "base64.h"
#include "datetime.h"
#include "paths.h"
#include "text.h"
#include "uFuncoesAdicionais.h"
#include "uFuncoesApoio.h"
#include "uFuncoesApoioSistema.h"

namespace importacao {

// Brings a CNPJ or CPF to one comparable form: "12.abc.345/01de-35" becomes "12ABC34501DE35". The
// loop variable is unsigned because std::isalnum is undefined for negative values, which accented
// bytes would give with a signed char.
std::string SoDigitosLetras(const std::string& s)
{
    std::string r;
    for (unsigned char c : s)
        if (std::isalnum(c)) r += char(std::toupper(c));
    return r;
}

// The length is taken after the punctuation is stripped: under 14 characters gets the CPF mask, an
// empty value included, and the rest get the CNPJ mask, which also takes letters.
std::string MascararEmitente(const std::string& CnpjCpf)
{
    const std::string v = SoDigitosLetras(CnpjCpf);
    if (v.size() < 14) return TFuncoesApoio::FormatarMascaraEdicao(v, "999.999.999-99;0;_");
    return TFuncoesApoio::FormatarMascaraEdicao(v, "AA.AAA.AAA/AAAA-99;0;_");
}

std::string TextoMoeda(Currency Valor) { return TFuncoesAdicionais::yFLOAT_STR(Valor.toDouble()); }

} // namespace importacao

TDocumentoImportacao::TDocumentoImportacao()
    : FscNFe_(std::make_unique<nfe::TFscNFe>()), FscCTe_(std::make_unique<cte::TFscCTe>())
{
}

TDocumentoImportacao::~TDocumentoImportacao() = default;

// Answers empty when a document was loaded, otherwise "Alerta#" and the message for the user. The
// NF-e loader goes first, and the CT-e loader runs only when it found no note.
std::string TDocumentoImportacao::Carregar(const std::string& Caminho)
{
    nfe::TNotasFiscais& notas = FscNFe_->NotasFiscais();
    cte::TConhecimentos& conhecimentos = FscCTe_->Conhecimentos;
    // Both lists are emptied before either loader runs. IsCTe answers false while a note is
    // present, so a note left from an earlier load would hide a CT-e loaded now.
    notas.Clear();
    conhecimentos.Clear();
    try {
        notas.LoadFromFile(Caminho, false);
    } catch (const qv::FileTooLargeError& e) {
        // No document of either kind is that large: neither loader reads any of it.
        return std::string("Alerta#") + e.what();
    } catch (const qv::NotARegularFileError& e) {
        // A device (/dev/zero), a pipe or a folder: neither loader reads it, it may not end.
        return std::string("Alerta#") + e.what() + ".";
    }
    if (notas.Count() > 0) return {};
    // Kept until the CT-e loader has failed too, because only then is it known that neither kind
    // fits. If both loaders complain of a prefix, the NF-e message is the one shown.
    const std::string erroNFe = notas.Erro();
    conhecimentos.LoadFromFile(qv::paths::fromText(Caminho), false);
    if (conhecimentos.Count() > 0) return {};
    // A document element written with a namespace prefix: the loader names it, and the user can
    // mend the file.
    for (const std::string* erro : {&erroNFe, &conhecimentos.Erro()})
        if (erro->find("prefixo") != std::string::npos) return "Alerta#" + *erro;
    return "Alerta#Este XML não é de uma NFe. Só é permitida a importação de NFe.";
}

bool TDocumentoImportacao::IsNFe() const { return FscNFe_->NotasFiscais().Count() > 0; }
bool TDocumentoImportacao::IsCTe() const { return !IsNFe() && FscCTe_->Conhecimentos.Count() > 0; }
// Needs IsNFe to be true, since item 0 is taken without a test. When a file holds several notes,
// only the first is used.
nfe::TNFe& TDocumentoImportacao::NFe() { return FscNFe_->NotasFiscais().Items(0).NFe(); }
const nfe::TNFe& TDocumentoImportacao::NFe() const { return FscNFe_->NotasFiscais().Items(0).NFe(); }
// Needs IsCTe to be true, for the same reason as NFe().
cte::TCTe& TDocumentoImportacao::CTe() { return FscCTe_->Conhecimentos.Items(0).CTe(); }
const cte::TCTe& TDocumentoImportacao::CTe() const { return FscCTe_->Conhecimentos.Items(0).CTe(); }

const cte::TEmit& TDocumentoImportacao::EmitenteCTe() const { return CTe().emit; }

std::string TDocumentoImportacao::Numero() const
{
    if (IsNFe()) return std::to_string(NFe().Ide.nNF);
    if (IsCTe()) return std::to_string(CTe().ide.nCT);
    return {};
}

// The id as the loader read it. MotivoSemAutorizacao passes it through FiltrarChaveNumerica before
// comparing it with the protocol's key.
std::string TDocumentoImportacao::Chave() const
{
    if (IsNFe()) return NFe().infNFe.ID;
    if (IsCTe()) return CTe().infCTe.Id;
    return {};
}

// Everything comes back as display text, with dates and amounts already formatted. With no
// document loaded, the structure keeps its default values.
TCabecalhoImportacao TDocumentoImportacao::Cabecalho() const
{
    TCabecalhoImportacao c;
    if (IsNFe()) {
        const nfe::TNFe& n = NFe();
        c.DataEmissao = qv::formatDateTime("dd/mm/yyyy hh:nn", n.Ide.dEmi);
        c.Numero = std::to_string(n.Ide.nNF);
        c.NatOp = n.Ide.natOp;
        c.Modelo = std::to_string(n.Ide.modelo);
        c.Serie = std::to_string(n.Ide.serie);
        c.Valor = importacao::TextoMoeda(n.Total.ICMSTot.vNF);
        c.Emitente = importacao::MascararEmitente(n.Emit.CNPJCPF);
        c.EmitenteRazao = n.Emit.xNome;
    } else if (IsCTe()) {
        const cte::TCTe& t = CTe();
        c.DataEmissao = qv::formatDateTime("dd/mm/yyyy hh:nn", t.ide.dhEmi);
        c.Numero = std::to_string(t.ide.nCT);
        c.NatOp = t.ide.natOp;
        c.Modelo = std::to_string(t.ide.modelo);
        c.Serie = std::to_string(t.ide.serie);
        c.Valor = importacao::TextoMoeda(t.vPrest.vTPrest);
        c.Emitente = TFuncoesApoio::FormatarMascaraEdicao(t.emit.CNPJ, "AA.AAA.AAA/AAAA-99;0;_");
        c.EmitenteRazao = t.emit.xNome;
    }
    return c;
}

// An empty list means the import can go on without asking. The parameter is unnamed because the
// answer depends on the loaded document alone.
std::vector<std::string> TDocumentoImportacao::MotivosConfirmacao(const std::string&) const
{
    std::vector<std::string> motivos;
    // An NF-e without its authorisation is refused (MotivoRecusa), never confirmed.
    if (!IsCTe()) return motivos;
    const dfe::TProcDFe& proc = CTe().procCTe;
    // 100 and 150 are the situations accepted as authorisation, as in MotivoSemAutorizacao, so the
    // two lists must change together. Zero is taken as no protocol in the file and gets its own
    // text.
    if (proc.cStat != 100 && proc.cStat != 150) {
        if (proc.cStat == 0)
            motivos.push_back("O XML não traz o protocolo de autorização do documento.");
        else
            motivos.push_back("O protocolo do documento tem a situação " + std::to_string(proc.cStat) +
                              (proc.xMotivo.empty() ? std::string() : " (" + proc.xMotivo + ")") +
                              ", não é uma autorização de uso.");
    }
    return motivos;
}

// No value means that the XML could not be parsed, and only then is erro filled. A missing,
// altered or invalid signature is still a value, told apart by its Situacao. The caller must have
// made sure that a note is loaded.
std::optional<dfe::TVerificacaoAssinatura> TDocumentoImportacao::Assinatura(std::string& erro) const
{
    // The signature is checked on the document as it was read, its signed group the one read.
    qv::XmlDocument doc;
    try {
        doc = qv::XmlDocument::parse(FscNFe_->NotasFiscais().Items(0).XMLOriginal());
    } catch (const qv::XmlError& e) {
        erro = e.what();
        return std::nullopt;
    }
    qv::XmlNode nota = doc.root();
    // The root is either the note itself or a wrapper around it, as in a file that also carries
    // the protocol.
    if (nota.localName() != "NFe") nota = nota.child("NFe");
    return dfe::VerificarAssinaturaXML(nota.child("infNFe"));
}

// A folder set in the configuration wins, and a blank setting falls back to the one under the data
// folder. MotivoSemAutorizacao and AvisoAssinatura both ask here, so they judge by the same
// certificates.
std::filesystem::path TDocumentoImportacao::PastaAutoridades()
{
    const std::string escolhida = qv::trim(TFuncoesApoioSistema::ResgatarConfiguracao("NFE", "PastaAutoridadesICPBrasil"));
    return escolhida.empty() ? qv::paths::dataDir() / "AutoridadesICPBrasil" : qv::paths::fromText(escolhida);
}

std::string TDocumentoImportacao::AvisoAssinatura() const
{
    if (!Carregado() || !IsNFe()) return {};
    std::string erro;
    const std::optional<dfe::TVerificacaoAssinatura> a = Assinatura(erro);
    // Silent for an unreadable or invalid signature, because MotivoRecusa already refuses those
    // notes. Call that method first and this one only for a note it lets through.
    if (!a || !a->Valida()) return {};
    const dfe::TAutoridadesCertificadoras autoridades = dfe::TAutoridadesCertificadoras::DaPasta(PastaAutoridades());
    // Installed, the chain was checked before (MotivoRecusa): nothing is left to ask.
    if (autoridades.Instaladas()) return {};
    return "Assinatura do emitente conferida (certificado do CNPJ " + importacao::MascararEmitente(a->CnpjCertificado) +
           ", que diz ter sido emitido por \"" + a->Emissor + "\"), mas não foi possível conferir se \"" + a->Emissor +
           "\" é mesmo uma autoridade certificadora da ICP-Brasil: os certificados das autoridades não estão instalados"
           " nesta máquina" +
           (autoridades.Erro().empty() ? std::string() : " (" + autoridades.Erro() + ")") +
           ". Qualquer um pode fazer um certificado com esse nome: importe só se tiver certeza de que a nota veio do "
           "fornecedor, ou instale na pasta " + autoridades.Pasta().string() +
           " os certificados das autoridades da ICP-Brasil (o pacote do ITI) para que a cadeia seja conferida.";
}

// The first failed check gives the answer, so the order decides which message the user sees. The
// signature comes first because the later checks compare against the note's content and the
// signature's digest.
std::string TDocumentoImportacao::MotivoSemAutorizacao() const
{
    const nfe::TNFe& n = NFe();
    const std::string numero = std::to_string(n.Ide.nNF);
    const std::string pedir = " Peça ao fornecedor o XML autorizado da nota (o arquivo que ele recebeu da SEFAZ, com o "
                              "protocolo de autorização) e importe esse arquivo.";
    std::string erroLeitura;
    const std::optional<dfe::TVerificacaoAssinatura> conferida = Assinatura(erroLeitura);
    if (!conferida)
        return "O XML da NF " + numero + " não pôde ser lido para conferir a assinatura (" + erroLeitura + ")." + pedir;
    const dfe::TVerificacaoAssinatura& assinatura = *conferida;
    using TSituacao = dfe::TVerificacaoAssinatura::TSituacao;
    // Only Valida leaves the switch, and the other situations return their own message. The code
    // below can therefore count on a verified digest and certificate.
    switch (assinatura.Situacao) {
    case TSituacao::Valida: break;
    case TSituacao::SemAssinatura:
        return "O XML da NF " + numero + " não traz a assinatura digital do fornecedor." + pedir;
    case TSituacao::Alterada:
        return "A assinatura digital da NF " + numero + " não confere: o XML foi alterado depois de assinado. "
               "Não lance esta cópia." + pedir;
    case TSituacao::Invalida:
        return "A assinatura digital da NF " + numero + " não pode ser conferida: " + assinatura.Motivo + "." + pedir;
    }
    // The signer must be the issuer, with a certificate an authority issued, valid when the note was issued.
    const std::string emitente = importacao::SoDigitosLetras(n.Emit.CNPJCPF);
    const std::string titular = assinatura.CnpjCertificado;
    // The first eight characters are enough, so a head office's certificate can sign for a branch:
    // 12345678000195 matches 12345678000276. A certificate without a CNPJ has an empty titular,
    // which fails the comparison and gets its own wording.
    if (emitente.size() == 14 && titular != emitente && titular.substr(0, 8) != emitente.substr(0, 8))
        return "A NF " + numero + " não foi assinada pelo seu emitente (CNPJ " + importacao::MascararEmitente(emitente) +
               "): o certificado da assinatura é " +
               (titular.empty() ? std::string("de quem não se identifica por CNPJ")
                                : "do CNPJ " + importacao::MascararEmitente(titular)) +
               ". Não lance esta cópia." + pedir;
    if (assinatura.AutoAssinado)
        return "A NF " + numero + " foi assinada com um certificado autoassinado, não emitido por uma autoridade "
               "certificadora: a assinatura não identifica o emitente. Não lance esta cópia." + pedir;
    if (n.Ide.dEmi > 0) {
        // Turns a date counted in days into Unix seconds, where day 25569 is 1 January 1970:
        // 25570.5 gives 1.5 * 86400 = 129600. With ValidoDe at 1000000, an emission at 920000
        // passes (1006400 with the margin) and one at 900000 is refused (986400).
        const std::int64_t emissao = static_cast<std::int64_t>((n.Ide.dEmi - 25569.0) * 86400.0);
        // A day of margin: the emission moment is the issuer's wall time, the validity universal time.
        if (emissao + 86400 < assinatura.ValidoDe || emissao - 86400 > assinatura.ValidoAte)
            return "O certificado que assinou a NF " + numero + " não era válido na emissão da nota (" +
                   qv::formatDateBR(n.Ide.dEmi) + "): vale de " +
                   qv::formatDateBR(25569.0 + assinatura.ValidoDe / 86400.0) + " a " +
                   qv::formatDateBR(25569.0 + assinatura.ValidoAte / 86400.0) + "." + pedir;
    }
    // The authority is believed only through the installed authorities' certificates, when the
    // shop installed them: the chain must end in them.
    const dfe::TAutoridadesCertificadoras autoridades = dfe::TAutoridadesCertificadoras::DaPasta(PastaAutoridades());
    // Without installed authorities the note isn't refused here, and AvisoAssinatura puts the
    // question to the user instead.
    if (autoridades.Instaladas()) {
        // The chain is checked for the moment of emission, not for today, so that an old note can
        // still be imported after its certificate has expired. A note without a date uses the
        // current time.
        const std::int64_t momento =
            n.Ide.dEmi > 0 ? static_cast<std::int64_t>((n.Ide.dEmi - 25569.0) * 86400.0) : static_cast<std::int64_t>(std::time(nullptr));
        if (const std::optional<std::string> porque =
                autoridades.ConferirCadeia(assinatura.Certificado, assinatura.OutrosCertificados, momento))
            return "O certificado que assinou a NF " + numero + " (emitido, diz ele, por \"" + assinatura.Emissor +
                   "\") não vem das autoridades certificadoras da ICP-Brasil instaladas nesta máquina (pasta " +
                   autoridades.Pasta().string() + "): " + *porque +
                   (autoridades.Erro().empty() ? std::string() : "; " + autoridades.Erro()) +
                   ". Não lance esta cópia." + pedir;
    }
    const dfe::TProcDFe& proc = n.procNFe;
    // Both must be missing to say that there is no protocol. If either is present, the checks
    // below give a more exact reason.
    if (proc.cStat == 0 && proc.chDFe.empty())
        return "O XML da NF " + numero + " não traz o protocolo de autorização de uso da SEFAZ." + pedir;
    // The id carries a text prefix before the key's digits and the protocol has the digits alone,
    // so the prefix must go before the two are compared.
    const std::string chave = dfe::FiltrarChaveNumerica(n.infNFe.ID);
    if (qv::trim(proc.chDFe) != chave)
        return "O protocolo de autorização do XML é de outra nota (chave " + qv::trim(proc.chDFe) + "), não da NF " +
               numero + " (chave " + chave + ")." + pedir;
    if (proc.cStat != 100 && proc.cStat != 150)
        return "O protocolo da NF " + numero + " tem a situação " + std::to_string(proc.cStat) +
               (proc.xMotivo.empty() ? std::string() : " (" + proc.xMotivo + ")") +
               ", não é uma autorização de uso: a nota não pode ser lançada. Confirme com o fornecedor a situação da nota.";
    // digVal is base64 and Digest holds raw bytes, so it is decoded first: "AQI=" stands for the
    // bytes 1 and 2. Text that can't be decoded counts as a mismatch. This ties the protocol to
    // the note's content, where the key only ties it to its number.
    const std::optional<std::string> digVal = qv::tryBase64Decode(proc.digVal);
    if (!digVal || *digVal != assinatura.Digest)
        return "O protocolo de autorização não corresponde a este XML da NF " + numero +
               ": o resumo autorizado pela SEFAZ (digVal) não é o da assinatura da nota." + pedir;
    return {};
}

// Answers empty for a CT-e or when nothing is loaded, as those aren't refused here.
std::string TDocumentoImportacao::MotivoRecusa(const std::string& CnpjEmpresa) const
{
    if (!Carregado() || !IsNFe()) return {};
    // What the file says is only believed once its signature and authorisation hold.
    if (std::string motivo = MotivoSemAutorizacao(); !motivo.empty()) return motivo;
    // Both sides are stripped of punctuation and put in capitals, so a masked CNPJ equals the same
    // one without a mask. An empty CnpjEmpresa skips the recipient check, but not the signature
    // and authorisation checks above.
    const std::string empresa = importacao::SoDigitosLetras(CnpjEmpresa);
    const std::string destinatario = importacao::SoDigitosLetras(NFe().Dest.CNPJCPF);
    // A consumer invoice may name no recipient: only a named other recipient is refused.
    if (empresa.empty() || destinatario.empty() || destinatario == empresa) return {};
    return "O destinatário da NF (" + importacao::MascararEmitente(destinatario) +
           ") não é a empresa atual. Importe a nota na empresa a que ela se destina.";
}

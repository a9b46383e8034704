// The supplier document an import reads: an NF-e (a supplier's invoice for goods) or, when the
// file holds none, a CT-e (a carrier's freight invoice). Loaded through the NF-e and CT-e
// components; exactly one of the two lists holds the document afterwards, and every step tells
// the kinds apart the same way: NF-e when the NF-e list holds a document, CT-e otherwise.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The CT-e model has a member named "emit", which Qt's keywords define away: the header is read
// without that macro, and Qt code reaches the member through EmitenteCTe().
#ifdef emit
#pragma push_macro("emit")
#undef emit
#define QUORVEL_REPOR_EMIT
#endif
#include "DFeAssinaturaXML.h"
#include "FscCTe.h"
#ifdef QUORVEL_REPOR_EMIT
#pragma pop_macro("emit")
#undef QUORVEL_REPOR_EMIT
#endif
#include "FscNFe.h"

// The header tab's values, as the screen shows them.
struct TCabecalhoImportacao {
    std::string DataEmissao;   // "dd/mm/yyyy hh:nn"
    std::string Numero, NatOp, Modelo, Serie;
    std::string Valor;         // currency text ("1234,5")
    std::string Emitente;      // CNPJ or CPF with its mask
    std::string EmitenteRazao;
};

class TDocumentoImportacao {
public:
    TDocumentoImportacao();
    ~TDocumentoImportacao();
    TDocumentoImportacao(const TDocumentoImportacao&) = delete;
    TDocumentoImportacao& operator=(const TDocumentoImportacao&) = delete;

    // Empties both lists, then loads the file as NF-e, else as CT-e. "" when a document was
    // loaded; otherwise the message to show: the loader's own when it names a document element
    // written with a namespace prefix, "Alerta#Este XML não é de uma NFe. Só é permitida a
    // importação de NFe." for anything else. A malformed document raises the reader's error.
    std::string Carregar(const std::string& Caminho);

    bool Carregado() const { return IsNFe() || IsCTe(); }
    bool IsNFe() const;
    bool IsCTe() const;
    nfe::TNFe& NFe();
    const nfe::TNFe& NFe() const;
    cte::TCTe& CTe();
    const cte::TCTe& CTe() const;
    const cte::TEmit& EmitenteCTe() const;
    nfe::TFscNFe& FscNFe() { return *FscNFe_; }
    cte::TFscCTe& FscCTe() { return *FscCTe_; }

    // Ide.nNF or ide.nCT as text; infNFe.ID or infCTe.Id as written.
    std::string Numero() const;
    std::string Chave() const;
    TCabecalhoImportacao Cabecalho() const;
    // Why a CT-e should be confirmed before it is imported (empty: nothing to confirm): a
    // protocol status other than 100 or 150 (a cancelled or denied document, or none). An NF-e
    // is never confirmed: without its authorisation it is refused (MotivoRecusa).
    std::vector<std::string> MotivosConfirmacao(const std::string& CnpjEmpresa) const;
    // Why the document cannot be imported at all (empty: it can). An NF-e is refused, in this
    // order, when its digital signature over infNFe does not hold (missing, not checkable, or the
    // XML changed after signing), when it carries no authorisation protocol, one of another key,
    // one whose status is not 100 or 150, or one whose digVal is not the signature's digest; and
    // when its signer is not its issuer (the certificate's CNPJ is neither the issuer's nor of its
    // root), the certificate is self-signed (its own key verifies it, whatever issuer it names) or
    // was not valid at the emission date (a key under 2048 bits is a signature that cannot be
    // checked), or, with the authorities' certificates installed (PastaAutoridades), its chain
    // does not end in them; and
    // when it is addressed to another company than CnpjEmpresa (digits compared; a blank one, or
    // an NF-e naming no recipient, is not compared): that company's purchase, never this one's.
    std::string MotivoRecusa(const std::string& CnpjEmpresa) const;

    // What the import says of a loaded NF-e's signature, when it holds and the authorities'
    // certificates are not installed (PastaAutoridades): that it is its issuer's, which authority
    // its certificate names, and that that authority could not be checked. The user is asked with
    // it before the note is loaded to be imported ("Não" by default), and the import's summary
    // repeats it. Empty when the authorities are installed: the certificate's chain was then
    // checked by MotivoRecusa, which refuses a chain that does not end in them.
    std::string AvisoAssinatura() const;
    // The folder of the ICP-Brasil authorities' certificates the shop installed (the ITI's bundle):
    // the setting [NFE] PastaAutoridadesICPBrasil of Configuracao.ini, else
    // "AutoridadesICPBrasil" in the program's data folder.
    static std::filesystem::path PastaAutoridades();

private:
    // The signature and authorisation part of MotivoRecusa, for a loaded NF-e.
    std::string MotivoSemAutorizacao() const;
    // The signature of the loaded NF-e as it was read; nothing (and `erro`) when the text cannot be read.
    std::optional<dfe::TVerificacaoAssinatura> Assinatura(std::string& erro) const;

    std::unique_ptr<nfe::TFscNFe> FscNFe_;
    std::unique_ptr<cte::TFscCTe> FscCTe_;
};

namespace importacao {

// Letters (upper-cased) and digits of a text.
std::string SoDigitosLetras(const std::string& Texto);

// The CNPJ/CPF of an issuer with its mask: fewer than 14 letters-or-digits take the CPF mask
// "999.999.999-99", otherwise the CNPJ mask "AA.AAA.AAA/AAAA-99".
std::string MascararEmitente(const std::string& CnpjCpf);
// The amount as its shortest text with the regional decimal comma and no thousands separator.
std::string TextoMoeda(Currency Valor);

} // namespace importacao

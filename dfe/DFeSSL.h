// Signing driver of the fiscal-document components: holds the certificate, proxy, time-out and
// library settings that the configuration forwards, opens a PKCS#12 certificate (from its bytes
// or from a file) and signs texts with its private key through OpenSSL 3.
//
// Nothing is transmitted from here: the transport settings are only kept. The certificate
// password is held only while a certificate may still have to be opened.
#pragma once

#include <FscDFeException.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace dfe {

enum class TSSLLib : uint8_t { libNone, libOpenSSL, libCapicom, libCapicomDelphiSoap, libWinCrypt, libCustom };
enum class TSSLCryptLib : uint8_t { cryNone, cryOpenSSL, cryCapicom, cryWinCrypt, cryCNGCrypt };
enum class TSSLHttpLib : uint8_t { httpNone, httpWinINet, httpWinHttp, httpOpenSSL, httpIndy };
enum class TSSLXmlSignLib : uint8_t { xsNone, xsXmlSec, xsMsXml, xsMsXmlCapicom, xsLibXml2 };
enum class TSSLType : uint8_t { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };
enum class TSSLDgst : uint8_t { dgstMD5, dgstSHA1, dgstSHA256 };
enum class TSSLHashOutput : uint8_t { outHexa, outBase64, outBinary };

// Called with the text about to be signed; may change it.
using TDFeSSLAntesDeAssinar = std::function<void(std::string& conteudoXML)>;

class TDFeSSL {
public:
    TDFeSSL();
    ~TDFeSSL();
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    // Certificate sources, in the order they are tried: DadosPFX (bytes), ArquivoPFX (path).
    // Changing a source or the password closes the opened certificate.
    void SetURLPFX(const std::string& v) { FURLPFX = v; }
    void SetArquivoPFX(const std::string& v);
    void SetDadosPFX(const std::string& v);
    void SetNumeroSerie(const std::string& v) { FNumeroSerie = v; }
    void SetSenha(const std::string& v);
    const std::string& URLPFX() const { return FURLPFX; }
    const std::string& ArquivoPFX() const { return FArquivoPFX; }
    const std::string& DadosPFX() const { return FDadosPFX; }
    const std::string& NumeroSerie() const { return FNumeroSerie; }

    std::string NameSpaceURI;
    std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
    int TimeOut = 5000;
    bool TimeOutPorThread = false;
    TSSLType SSLType = TSSLType::LT_TLSv1_2;
    TSSLCryptLib SSLCryptLib = TSSLCryptLib::cryNone;
    TSSLHttpLib SSLHttpLib = TSSLHttpLib::httpNone;
    TSSLXmlSignLib SSLXmlSignLib = TSSLXmlSignLib::xsNone;
    TDFeSSLAntesDeAssinar AntesDeAssinar;

    // Opens the certificate when not yet open. EFscDFeException when no source is set, the file
    // cannot be read, the data is no PKCS#12, the password is wrong or it holds no private key.
    void CarregarCertificado();
    void DescarregarCertificado();
    bool CertificadoCarregado() const;

    // Digest of the bytes; with Assinar, the signature of the bytes by the certificate's private
    // key (RSA PKCS#1 v1.5 over that digest). Output as upper-case hexadecimal, Base64 or raw.
    std::string CalcHash(std::string_view dados, TSSLDgst digest, TSSLHashOutput saida, bool assinar);

    // The CNPJ (14 digits) of the certificate's holder, read from its subject name ("NAME:CNPJ")
    // or from the ICP-Brasil alternative name; "" when the certificate cannot be opened or holds
    // none.
    std::string CertCNPJ();
    // The certificate in DER, for checks; "" when not opened.
    std::string CertificadoDER();

private:
    struct Certificado;
    std::string FURLPFX, FArquivoPFX, FDadosPFX, FNumeroSerie, FSenha;
    std::unique_ptr<Certificado> FCert;
};

} // namespace dfe

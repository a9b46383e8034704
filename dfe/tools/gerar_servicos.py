#!/usr/bin/env python3
"""Writes FscNFeServicos.cpp: the built-in NF-e/NFC-e services table (an INI text).

Edit the tables below and run:  python3 tools/gerar_servicos.py > FscNFeServicos.cpp
"""

UFS = ["AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI",
       "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"]

NFE_SVRS = ["AC", "AL", "AP", "CE", "DF", "ES", "PA", "PB", "PI", "RJ", "RN", "RO", "RR", "SC", "SE", "TO"]
NFE_SVAN = ["MA"]
NFCE_SVRS = ["AC", "AL", "AP", "BA", "CE", "DF", "ES", "MA", "PA", "PB", "PE", "PI", "RJ", "RN", "RO", "RR",
             "SC", "SE", "TO"]

SERVICOS = [("NfeInutilizacao", "NFeInutilizacao4"), ("NfeConsultaProtocolo", "NFeConsultaProtocolo4"),
            ("NfeStatusServico", "NFeStatusServico4"), ("NfeConsultaCadastro", "CadConsultaCadastro4"),
            ("RecepcaoEvento", "NFeRecepcaoEvento4"), ("NfeAutorizacao", "NFeAutorizacao4"),
            ("NfeRetAutorizacao", "NFeRetAutorizacao4")]

# Host of each authoriser that serves its own addresses (production, homologation).
HOST_NFE = {
    "AM": ("nfe.sefaz.am.gov.br", "homnfe.sefaz.am.gov.br"),
    "BA": ("nfe.sefaz.ba.gov.br", "hnfe.sefaz.ba.gov.br"),
    "GO": ("nfe.sefaz.go.gov.br", "homolog.sefaz.go.gov.br"),
    "MG": ("nfe.fazenda.mg.gov.br", "hnfe.fazenda.mg.gov.br"),
    "MS": ("nfe.sefaz.ms.gov.br", "hom.nfe.sefaz.ms.gov.br"),
    "MT": ("nfe.sefaz.mt.gov.br", "homologacao.sefaz.mt.gov.br"),
    "PE": ("nfe.sefaz.pe.gov.br", "nfehomolog.sefaz.pe.gov.br"),
    "PR": ("nfe.sefa.pr.gov.br", "homologacao.nfe.sefa.pr.gov.br"),
    "RS": ("nfe.sefazrs.rs.gov.br", "nfe-homologacao.sefazrs.rs.gov.br"),
    "SP": ("nfe.fazenda.sp.gov.br", "homologacao.nfe.fazenda.sp.gov.br"),
    "SVRS": ("nfe.svrs.rs.gov.br", "nfe-homologacao.svrs.rs.gov.br"),
    "SVAN": ("www.sefazvirtual.fazenda.gov.br", "hom.sefazvirtual.fazenda.gov.br"),
    "SVC-AN": ("www.svc.fazenda.gov.br", "hom.svc.fazenda.gov.br"),
    "SVC-RS": ("nfe.svrs.rs.gov.br", "nfe-homologacao.svrs.rs.gov.br"),
}
HOST_NFCE = {
    "AM": ("nfce.sefaz.am.gov.br", "homnfce.sefaz.am.gov.br"),
    "GO": ("nfe.sefaz.go.gov.br", "homolog.sefaz.go.gov.br"),
    "MG": ("nfce.fazenda.mg.gov.br", "hnfce.fazenda.mg.gov.br"),
    "MS": ("nfce.sefaz.ms.gov.br", "hom.nfce.sefaz.ms.gov.br"),
    "MT": ("nfce.sefaz.mt.gov.br", "homologacao.sefaz.mt.gov.br"),
    "PR": ("nfce.sefa.pr.gov.br", "homologacao.nfce.sefa.pr.gov.br"),
    "RS": ("nfce.sefazrs.rs.gov.br", "nfce-homologacao.sefazrs.rs.gov.br"),
    "SP": ("nfce.fazenda.sp.gov.br", "homologacao.nfce.fazenda.sp.gov.br"),
    "SVRS": ("nfce.svrs.rs.gov.br", "nfce-homologacao.svrs.rs.gov.br"),
}

# NFC-e QR-code base address and consultation page of each state (production).
QRCODE = {
    "AC": ("http://www.sefaznet.ac.gov.br/nfce/qrcode", "www.sefaznet.ac.gov.br/nfce/consulta"),
    "AL": ("http://nfce.sefaz.al.gov.br/QRCode/consultarNFCe.jsp", "www.sefaz.al.gov.br/nfce/consulta"),
    "AM": ("https://sistemas.sefaz.am.gov.br/nfceweb/consultarNFCe.jsp", "www.sefaz.am.gov.br/nfce/consulta"),
    "AP": ("https://www.sefaz.ap.gov.br/nfce/nfcep.php", "www.sefaz.ap.gov.br/nfce/consulta"),
    "BA": ("http://nfe.sefaz.ba.gov.br/servicos/nfce/qrcode.aspx", "www.sefaz.ba.gov.br/nfce/consulta"),
    "CE": ("http://nfce.sefaz.ce.gov.br/pages/ShowNFCe.html", "www.sefaz.ce.gov.br/nfce/consulta"),
    "DF": ("http://www.fazenda.df.gov.br/nfce/qrcode", "www.fazenda.df.gov.br/nfce/consulta"),
    "ES": ("http://app.sefaz.es.gov.br/ConsultaNFCe/qrcode.aspx", "www.sefaz.es.gov.br/nfce/consulta"),
    "GO": ("https://nfeweb.sefaz.go.gov.br/nfeweb/sites/nfce/danfeNFCe", "www.sefaz.go.gov.br/nfce/consulta"),
    "MA": ("http://www.nfce.sefaz.ma.gov.br/portal/consultarNFCe.jsp", "www.sefaz.ma.gov.br/nfce/consulta"),
    "MG": ("https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml", "https://portalsped.fazenda.mg.gov.br/portalnfce"),
    "MS": ("http://www.dfe.ms.gov.br/nfce/qrcode", "www.dfe.ms.gov.br/nfce/consulta"),
    "MT": ("http://www.sefaz.mt.gov.br/nfce/consultanfce", "www.sefaz.mt.gov.br/nfce/consultanfce"),
    "PA": ("https://appnfc.sefa.pa.gov.br/portal/view/consultas/nfce/nfceForm.seam", "www.sefa.pa.gov.br/nfce/consulta"),
    "PB": ("http://www.sefaz.pb.gov.br/nfce", "www.sefaz.pb.gov.br/nfce/consulta"),
    "PE": ("http://nfce.sefaz.pe.gov.br/nfce/consulta", "nfce.sefaz.pe.gov.br/nfce/consulta"),
    "PI": ("http://www.sefaz.pi.gov.br/nfce/qrcode", "www.sefaz.pi.gov.br/nfce/consulta"),
    "PR": ("http://www.fazenda.pr.gov.br/nfce/qrcode", "http://www.fazenda.pr.gov.br/nfce/consulta"),
    "RJ": ("https://consultadfe.fazenda.rj.gov.br/consultaNFCe/QRCode", "www.fazenda.rj.gov.br/nfce/consulta"),
    "RN": ("http://nfce.set.rn.gov.br/consultarNFCe.aspx", "www.set.rn.gov.br/nfce/consulta"),
    "RO": ("http://www.nfce.sefin.ro.gov.br/consultanfce/consulta.jsp", "www.sefin.ro.gov.br/nfce/consulta"),
    "RR": ("https://www.sefaz.rr.gov.br/servlet/qrcode", "www.sefaz.rr.gov.br/nfce/consulta"),
    "RS": ("https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx", "www.sefaz.rs.gov.br/nfce/consulta"),
    "SC": ("https://sat.sef.sc.gov.br/nfce/consulta", "https://sat.sef.sc.gov.br/nfce/consulta"),
    "SE": ("http://www.nfce.se.gov.br/nfce/qrcode", "http://www.nfce.se.gov.br/nfce/consulta"),
    "SP": ("https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx", "https://www.nfce.fazenda.sp.gov.br/consulta"),
    "TO": ("http://www.sefaz.to.gov.br/nfce/qrcode", "www.sefaz.to.gov.br/nfce/consulta"),
}


# Homologation QR-code base address and consultation page where the state publishes one that the
# prefix rule below does not give.
QRCODE_H = {
    "SP": ("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx",
           "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"),
}


def homologacao(url):
    """Homologation address of a page: the host gets a "homologacao." prefix."""
    esquema = ""
    if "://" in url:
        esquema, url = url.split("://", 1)
        esquema += "://"
    host, _, resto = url.partition("/")
    if host.startswith("www."):
        host = host[4:]
    return esquema + "homologacao." + host + ("/" + resto if resto else "")


def servicos(host, extra=()):
    linhas = []
    for chave, caminho in SERVICOS:
        linhas.append(f"{chave}_4.00=https://{host}/ws/{caminho}/{caminho}.asmx")
    linhas.extend(extra)
    return linhas


def secao(nome, linhas):
    return [f"[{nome}]"] + list(linhas) + [""]


def main():
    out = ["; Services table of NF-e and NFC-e: section = model_place_environment (P production,",
           "; H homologation). \"Usar\" names the section where a missing key is looked up.", ""]
    soap = [f"{c}_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/{p}" for c, p in SERVICOS]
    out += secao("WSDL_V4", [f"{c}_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/{p}?wsdl" for c, p in SERVICOS])
    out += secao("SOAP_V4", soap)
    out += secao("WSDL_V4_SP", [f"{c}_4.00=https://nfe.fazenda.sp.gov.br/ws/{p.lower()}.asmx?wsdl" for c, p in SERVICOS])
    out += secao("SOAP_V4_SP", soap)
    out += secao("SOAP_V4_BA", [f"{c}_4.00=http://www.portalfiscal.inf.br/nfe/wsdl/{p}/{p[0].lower()}{p[1:]}" for c, p in SERVICOS])
    for amb, i in (("P", 0), ("H", 1)):
        # NF-e, states.
        for uf in UFS:
            pagina = "https://www.nfe.fazenda.gov.br/portal/consultaRecaptcha.aspx"
            qr = "https://www.nfe.fazenda.gov.br/portal/consultaQRCode.aspx"
            if i:
                pagina, qr = pagina.replace("www.nfe", "hom.nfe"), qr.replace("www.nfe", "hom.nfe")
            linhas = []
            if uf in NFE_SVRS:
                linhas.append(f"Usar=NFe_SVRS_{amb}")
            elif uf in NFE_SVAN:
                linhas.append(f"Usar=NFe_SVAN_{amb}")
            else:
                linhas += servicos(HOST_NFE[uf][i])
                linhas.append("WSDL=WSDL_V4_SP" if uf == "SP" else "WSDL=WSDL_V4")
            if uf == "BA":
                linhas.append("SoapAction=SOAP_V4_BA")
            elif uf == "SP":
                linhas.append("SoapAction=SOAP_V4_SP")
            elif uf not in NFE_SVRS and uf not in NFE_SVAN:
                linhas.append("SoapAction=SOAP_V4")
            linhas += [f"URL-QRCode={qr}", f"URL-ConsultaNFe={pagina}"]
            out += secao(f"NFe_{uf}_{amb}", linhas)
        # NF-e, shared authorisers.
        for nome in ("SVRS", "SVAN", "SVC-AN", "SVC-RS"):
            out += secao(f"NFe_{nome}_{amb}", servicos(HOST_NFE[nome][i]) + ["WSDL=WSDL_V4", "SoapAction=SOAP_V4"])
        an = ("www1.nfe.fazenda.gov.br", "hom1.nfe.fazenda.gov.br")[i]
        out += secao(f"NFe_AN_{amb}", [
            f"RecepcaoEvento_4.00=https://{an}/NFeRecepcaoEvento4/NFeRecepcaoEvento4.asmx",
            f"NFeDistribuicaoDFe_1.00=https://{an}/NFeDistribuicaoDFe/NFeDistribuicaoDFe.asmx",
            "WSDL=WSDL_V4", "SoapAction=SOAP_V4"])
        # NFC-e, states.
        for uf in UFS:
            qr, consulta = QRCODE[uf]
            if i:
                qr, consulta = QRCODE_H.get(uf, (homologacao(qr), homologacao(consulta)))
            linhas = []
            if uf in NFCE_SVRS:
                linhas.append(f"Usar=NFCe_SVRS_{amb}")
            else:
                linhas += servicos(HOST_NFCE[uf][i], ["WSDL=WSDL_V4_SP" if uf == "SP" else "WSDL=WSDL_V4",
                                                      "SoapAction=SOAP_V4_SP" if uf == "SP" else "SoapAction=SOAP_V4"])
            linhas += [f"URL-QRCode={qr}", f"URL-ConsultaNFCe={consulta}", f"URL-ConsultaNFCe_2.00={consulta}"]
            out += secao(f"NFCe_{uf}_{amb}", linhas)
        out += secao(f"NFCe_SVRS_{amb}", servicos(HOST_NFCE["SVRS"][i]) + ["WSDL=WSDL_V4", "SoapAction=SOAP_V4"])
        out += secao(f"NFCe_SVAN_{amb}", [])
    texto = "\r\n".join(out)
    print("// Generated by tools/gerar_servicos.py: the built-in NF-e/NFC-e services table. Do not edit.")
    print('#include "FscNFeServicos.h"')
    print("")
    print("#include <string>")
    print()
    print("namespace nfe {")
    print()
    print("namespace {")
    # One raw literal per section keeps each literal short.
    print("constexpr const char* kPartes[] = {")
    for parte in texto.split("\r\n\r\n"):
        print('    R"QVINI(' + parte.replace("\r\n", "\n") + '\n\n)QVINI",')
    print("};")
    print("} // namespace")
    print()
    print("std::string_view RecursoServicos(std::string_view nome)")
    print("{")
    print('    if (nome != "FscNFeServicos") return {};')
    print("    static const std::string texto = [] {")
    print("        std::string t;")
    print("        for (const char* p : kPartes)")
    print("            for (const char* c = p; *c; ++c) {")
    print("                if (*c == '\\n') t += '\\r';")
    print("                t += *c;")
    print("            }")
    print("        return t;")
    print("    }();")
    print("    return texto;")
    print("}")
    print()
    print("} // namespace nfe")


main()

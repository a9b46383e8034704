// The voiding of a range of NF-e/NFC-e numbers as the authority answered it: TRetInutDFe reads
// the answer ("retInutNFe"), the whole record ("ProcInutNFe": the request "inutNFe" and the
// answer) or the request alone; TinutDFe is the record the NF-e component hands to the voiding
// printouts.
#pragma once

#include "FscNFeClasses.h"

#include <FscXmlReader.h>

#include <string>

namespace nfe {

class TRetInutDFe : public dfe::TFscXmlReader {
public:
    std::string Id;   // "ID" followed by the 41 digits of the range (the answer's, else the request's)
    dfe::TFscTipoAmbiente tpAmb = dfe::TFscTipoAmbiente::taProducao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;
    int ano = 0;    // two digits
    std::string CNPJ;
    int Modelo = 0, Serie = 0;
    int nNumIni = 0, nNumFin = 0;
    std::string xJust;   // only the request carries it
    TDateTime dhRecbto = 0;
    std::string nProt;
    std::string versao;

    std::string XmlRetorno;   // the text to read
    // Message of the error that stopped the last read ("" after a complete read).
    std::string Erro;

    // Reads XmlRetorno; false (with Erro) for anything that is not a voiding of the NF-e family.
    // A failed read leaves the fields it had not reached empty.
    bool LerXml() override;
    // Empties the values read (XmlRetorno stays).
    void Limpar();

private:
    void LerInfInut(qv::XmlNode infInut);
};

class TinutDFe {
public:
    // Id of the voided range ("ID" and 41 digits), from the last answer read.
    std::string ID;
    TRetInutDFe RetInutDFe;
    std::string XML;   // the text last read

    // Replaces the record by the voiding in the text; false (the record left empty, the reason in
    // RetInutDFe.Erro) when the text holds no voiding.
    bool LerXMLFromString(const std::string& AXML);
    void Limpar();
};

} // namespace nfe

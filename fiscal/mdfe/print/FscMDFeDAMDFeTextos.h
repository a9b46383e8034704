// The DAMDFE's text formats and the relation of documents of one unloading group, kept apart
// from the drawing so that they can be checked on their own.
#pragma once

#include "FscMDFeClass.h"

#include <string>
#include <vector>

namespace mdfe::damdfe {

// Letters and digits padded on the left with zeros to 11: "999.999.999-99".
std::string FormatarCPF(const std::string& s);
// Letters and digits padded to 14, letters kept: "99.999.999/9999-99", "XT.9CD.VWJ/0001-72".
std::string FormatarCNPJ(const std::string& s);
// 11 letters and digits as CPF, 14 as CNPJ (letters kept), any other length unchanged.
std::string FormatarCNPJouCPF(const std::string& s);
// "99999-999": fewer than 5 digits padded left to 5, exactly 5 padded right to 8, else left to 8.
std::string FormatarCEP(int cep);
// Trimmed, upper case, the first three characters, "-", the next four.
std::string FormatarPlaca(const std::string& s);
// Leading zeros dropped; by digit count 8 "****-****", 9 "*****-****", 10 "(**)****-****"
// ("****-***-****" for a number that began with a zero and whose second and third digits are not
// "00"), 11 "(**)*****-****", 12 "+**(**)****-****", 13 or more "+**(**)*****-****"; other
// counts as the digits.
std::string FormatarFone(const std::string& s);

// The lines of the relation of one unloading group: entries counted from 0 across CT-e, CT,
// NF-e, NF and MDF-e, even ones left and odd ones right, "%s         %s" per row, then " ".
std::vector<std::string> LinhasDocumentos(const TinfMunDescargaCollectionItem& grupo, const std::string& cnpjEmitente);

// The two stamp texts of the observation band for a manifest (first: not sent / homologation;
// second: cancelled, closed, denied or the authority's reason).
struct TMensagensDAMDFE {
    std::string Msg1, Msg2;
};
TMensagensDAMDFE MensagensDAMDFE(const TMDFe& m, bool Cancelada, bool Encerrado);

// The observation text with "&lt;BR&gt;" (any case) and the line-break character as line breaks.
std::string TextoObservacao(const std::string& infCpl, const std::string& quebra);

} // namespace mdfe::damdfe

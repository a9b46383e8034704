// The value formats of the DANFSe, shared by the built-in form and the template driver: amounts,
// money and percent cells, CPF/CNPJ, CEP, phone, dates, shortened texts, the address line and the
// "NIF or CPF/CNPJ" cell. Always pt-BR, never the process locale; texts are cut by characters.
#pragma once

#include "datetime.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nfse {
class TNFSe;
}

namespace nfse::danfse {

// Two decimals, "," decimal and "." thousands separator: 1234.5 -> "1.234,50".
std::string Valor(double v);
// "R$ " + the amount when the value is greater than 0, else "-".
std::string CelulaMoeda(double v);
// The amount + "%" when the value is greater than 0, else "-".
std::string CelulaPercentual(double v);
// Letters and digits only: 11 as ###.###.###-##, 14 as ##.###.###/####-##; any other count gives
// the input unchanged.
std::string CpfCnpj(std::string_view texto);
// The CNPJ mask ##.###.###/####-## of the text's letters and digits padded on the left with zeros
// to 14 (a CPF too); more than 14 gives the input unchanged.
std::string Cnpj(std::string_view texto);
// Empty stays empty; fewer than 12 letters and digits in the CPF mask ###.###.###-## (padded on the
// left to 11), else in the CNPJ mask.
std::string CpfOuCnpj(std::string_view texto);
// The state registration in its state's published mask (chosen by the count of digits, the rural
// producer "P" of SP included); "ISENTO" (any case, blanks around it), an unknown state or a count
// no mask of the state has stay as given.
std::string InscricaoEstadual(std::string_view texto, std::string_view uf);
// Digits only, as #####-###: fewer than 5 digits are padded on the left to 5; 5 digits are padded
// on the right to 8; other counts padded on the left to 8 or cut to the first 8.
std::string Cep(std::string_view texto);
// The parts that are not blank, trimmed, joined by the separator: a missing part never leaves a
// lone separator ("São Vicente", "" -> "São Vicente").
std::string Juntar(std::initializer_list<std::string> partes, const std::string& separador);
// "<city>/<state>"; either part alone when the other is missing, "" when both are.
std::string MunicipioUF(const std::string& municipio, const std::string& uf);
// dd/mm/yyyy and dd/mm/yyyy hh:nn:ss.
std::string Data(TDateTime d);
std::string DataHora(TDateTime d);
// A text longer than n characters: its first n characters followed by "...".
std::string Encurtar(std::string_view texto, std::size_t n);
// The first n characters (never inside a UTF-8 sequence).
std::string Cortar(std::string_view texto, std::size_t n);
// Endereco, Numero, (Complemento,) Bairro joined by ", " and shortened to 77.
std::string LinhaEndereco(const std::string& endereco, const std::string& numero, const std::string& complemento,
                          const std::string& bairro);
// The NIF when not empty, else the CPF/CNPJ format of the document.
std::string NifOuDocumento(const std::string& nif, const std::string& documento);

// The IBS/CBS cells of the national form's tax and total bands, computed once for both drivers
// (the template driver writes them into its text objects of the same meaning).
struct TCelulasIBSCBS {
    std::string CST, cIndOp, ExcRedBC, ValorBC, RedAliquota, AliquotaIBS, AliqEfetIBSMun, ValorApurIBSMun,
        AliqEfetIBSUF, ValorApurIBSUF, ValorApurIBS, AliquotaCBS, AliqEfetCBS, ValorApurCBS, TotalIBSCBS;
};
TCelulasIBSCBS CelulasIBSCBS(const TNFSe& NFSe);
// The template objects that receive those cells ("Memo268" the CST ... "Memo204" the total), with
// their texts, in a fixed order.
std::vector<std::pair<std::string, std::string>> ObjetosIBSCBS(const TCelulasIBSCBS& c);

} // namespace nfse::danfse

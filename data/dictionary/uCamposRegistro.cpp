/*
 * Gives each record class a searchable list of its own and inherited fields, indexed by
 * lower-cased names so that lookups by JSON member or property ignore letter case.
 */
#include "uCamposRegistro.h"
#include "text.h"

#include <stdexcept>

#include "classBase.h"

namespace qv::registro {

ListaObjetosBase::~ListaObjetosBase() = default;

std::string NomeJson(std::string_view nomeCampo)
{
    std::string r(nomeCampo);
    // Just one leading F goes: "FFoto" becomes "Foto", then "foto".
    if (!r.empty() && (r[0] == 'F' || r[0] == 'f')) r.erase(0, 1);
    if (!r.empty() && r[0] >= 'A' && r[0] <= 'Z') r[0] = static_cast<char>(r[0] - 'A' + 'a');
    return r;
}

DescritorClasse::DescritorClasse(std::string nomeClasse, const DescritorClasse* base,
                                 std::vector<CampoRegistro> proprios)
    : nome_(std::move(nomeClasse)), base_(base), proprios_(std::move(proprios))
{
    // These pointers reach into proprios_ and into the base descriptor, so proprios_ must not
    // change afterwards and the base must outlive this object.
    for (const auto& c : proprios_) todos_.push_back(&c);
    if (base_)
        for (const auto* c : base_->Campos()) todos_.push_back(c);
    // A derived field hides a base field of the same name: the first in JSON order wins.
    for (const auto* c : todos_) {
        // emplace leaves an existing key alone; operator[] would let the base field replace the
        // derived one.
        porJson_.emplace(qv::toLowerAscii(c->nomeJson), c);
        porPropriedade_.emplace(qv::toLowerAscii(c->propriedade), c);
    }
}

const CampoRegistro* DescritorClasse::BuscarJson(std::string_view membro) const
{
    auto it = porJson_.find(qv::toLowerAscii(membro));
    return it == porJson_.end() ? nullptr : it->second;
}

const CampoRegistro* DescritorClasse::BuscarPropriedade(std::string_view propriedade) const
{
    auto it = porPropriedade_.find(qv::toLowerAscii(propriedade));
    return it == porPropriedade_.end() ? nullptr : it->second;
}

} // namespace qv::registro

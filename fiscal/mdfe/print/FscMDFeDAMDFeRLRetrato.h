// TfrlDAMDFeRLRetrato ("Manifesto - Retrato"): the A4 portrait DAMDFE on the band engine. Bands:
// manifest data (every page: logo, issuer, title, QR code, model/series/number/sheet/emission/
// states), then on the first page modal and authorisation (quantities, weight, protocol or the
// contingency notice, the key's Code 128 and formatted key, the consultation address), the road
// band (plates, RNTRC, drivers, toll vouchers, insurance) or the waterway band (vessel and
// terminals), the relation titles and one block per unloading group; the observation footer
// with the stamps, the print moment and the system text.
#pragma once

#include "FscMDFeDAMDFeRL.h"

namespace mdfe {

class TfrlDAMDFeRLRetrato : public TfrlDAMDFeRL {
public:
    using TfrlDAMDFeRL::TfrlDAMDFeRL;
    qv::print::PreparedReport Preparar() override;

    // The address shown after "Consulte em:".
    static const char* EnderecoConsulta();

private:
    int FNumItem = 0;   // the line of the relation being printed
};

} // namespace mdfe

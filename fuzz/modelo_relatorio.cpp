// Report templates (".fr3" in our template format, from the server's files or the catalogue):
// the template reader with its expressions.
// Promise: any bytes either load or are refused with PrintError; a loaded template's texts and
// conditions parse again as expressions.
#include "apoio_fuzz.h"

#include <expression.h>
#include <print_types.h>
#include <report.h>
#include <template_loader.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    try {
        qv::print::Report r;
        try {
            qv::print::loadTemplateText(r, std::string(fuzz::Texto(dados, tamanho)), "modelo.fr3");
        } catch (const qv::print::PrintError&) {
            return 0;
        }
        for (auto& b : r.bands) {
            if (!b.visibleWhen.empty()) qv::print::Expression::parse(b.visibleWhen);
            for (auto& o : b.objects)
                if (o.kind != qv::print::ObjectKind::Image || o.text.empty()) qv::print::TextTemplate::parse(o.text);
        }
    } catch (const qv::print::PrintError& e) {
        fuzz::Falhar(std::string("um modelo aceito não se lê de novo: ") + e.what());
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    return 0;
}

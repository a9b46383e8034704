// The pt-BR number and date parsers (a number as read and as typed), the money reader, the exact decimal readers and the typed
// reads of XML text.
// Promise: the optional readers never throw; the throwing ones raise only their documented
// exceptions; what is read prints back to a text that reads to the same value.
#include "apoio_fuzz.h"

#include <currency.h>
#include <datetime.h>
#include <decimal.h>
#include <number_format.h>
#include <xml_reader.h>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, std::size_t tamanho)
{
    const std::string texto(fuzz::Texto(dados, tamanho));
    try {
        if (auto v = qv::parseNumber(texto)) fuzz::Exigir(std::isfinite(*v), "número não finito aceito");
        // A typed number: what it reads is what the text without its thousands separators reads.
        if (auto v = qv::parseTypedNumber(texto)) {
            std::string semMilhar;
            for (char c : texto)
                if (c != '.') semMilhar += c;
            const auto sem = qv::parseNumber(semMilhar);
            fuzz::Exigir(sem && (*sem == *v || (std::isnan(*sem) && std::isnan(*v))), "número digitado lido diferente sem os milhares");
        } else if (auto v = qv::parseNumber(texto)) {
            fuzz::Exigir(texto.find('.') != std::string::npos, "número sem milhares recusado como digitado");
        }
        if (auto v = qv::parseInt64(texto))
            fuzz::Exigir(qv::parseInt64(std::to_string(*v)) == v, "inteiro não volta igual");
        if (auto v = qv::parseInt32(texto)) fuzz::Exigir(qv::parseInt64(texto) == *v, "os dois inteiros discordam");
        if (auto d = qv::parseDateBR(texto)) {
            auto de = qv::parseDateBR(qv::formatDateBR(*d));
            fuzz::Exigir(de && qv::dateOf(*de) == qv::dateOf(*d), "data não volta igual: " + qv::formatDateBR(*d));
        }
        qv::fromIso8601(texto, false);
        qv::fromIso8601(texto, true);
        qv::xmlvalue::toDouble(texto);
        qv::xmlvalue::digitsToInt(texto);
        qv::xmlvalue::digitsToInt64(texto);
        if (auto c = qv::xmlvalue::toCurrency(texto))
            fuzz::Exigir(Currency::parse(c->toString()) == *c, "valor não volta igual: " + c->toString());
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    try {
        std::int64_t raw = 0;
        if (qv::readAmount(texto, ',', raw) == qv::AmountRead::Ok) {
            const std::string escrito = qv::Decimal::of(Currency::fromRaw(raw)).format(4, ',');
            std::int64_t lido = 0;
            fuzz::Exigir(qv::readAmount(escrito, ',', lido) == qv::AmountRead::Ok && lido == raw,
                         "valor exato não volta igual: " + escrito);
        }
        qv::ShortDecimal curto;
        if (qv::readShortDecimal(texto, ',', curto))
            fuzz::Exigir(std::isfinite(static_cast<double>(qv::shortDecimalToLongDouble(curto))), "decimal curto não finito");
        if (auto d = qv::Decimal::parse(texto)) {
            try {
                d->cents();
                d->format(2);
                (*d * *d).percent().toCurrency();
            } catch (const CurrencyOverflow&) {
            }
        }
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    try {
        Currency c = Currency::parse(texto);
        fuzz::Exigir(Currency::parse(c.toString()) == c, "valor não volta igual: " + c.toString());
    } catch (const CurrencyOverflow&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::exception& e) {
        fuzz::ExcecaoInesperada(e);
    }
    for (auto ler : {qv::xmlvalue::toDate, qv::xmlvalue::toDateTime, qv::xmlvalue::toTime}) {
        try {
            ler(texto);
        } catch (const qv::XmlValueError&) {
        } catch (const std::exception& e) {
            fuzz::ExcecaoInesperada(e);
        }
    }
    return 0;
}

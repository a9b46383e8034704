/*
 * Keeps the key and amount of a charge in progress in one small JSON file, and checks the terminal
 * name and the amount that go with it. The file's name joins client, account and terminal, so two
 * terminals do not share a journal. Reading tells a missing file from one that cannot be read,
 * writing replaces the file in one step, and archiving renames it out of the way.
 */
#include "uDiarioRoravIdero.h"
#include "decimal.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include <QUuid>

#include <nlohmann/json.hpp>

#include "atomic_file.h"
#include "currency.h"
#include "paths.h"

namespace fs = std::filesystem;

std::string CaixaRoravIdero()
{
    const char* c = std::getenv("MOEDA_NOBRE_CAIXA");
    if (c && *c) return c;
    const char* n = std::getenv("COMPUTERNAME");
    return n ? n : "";
}

bool CaixaRoravIderoValido(const std::string& caixa)
{
    if (caixa.empty() || caixa.size() > 64) return false;
    // The accepted characters are plain ASCII without dots or separators, because the name becomes
    // part of the journal's file name.
    for (char ch : caixa)
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_'))
            return false;
    return true;
}

void ValidarCaixaRoravIdero(const std::string& caixa)
{
    if (caixa.empty() || caixa.size() > 64)
        throw std::runtime_error("Defina MOEDA_NOBRE_CAIXA neste terminal (1 a 64 caracteres).");
    if (!CaixaRoravIderoValido(caixa))
        throw std::runtime_error("O caixa Rorav Idero deve usar letras, numeros, hifen ou sublinhado.");
}

std::int64_t CentavosRoravIdero(double valor)
{
    const char* const kForaDaFaixa = "Valor Rorav Idero deve estar entre R$ 0,01 e R$ 99.999,99.";
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(valor > -1e12 && valor < 1e12)) throw std::runtime_error(kForaDaFaixa);
    // Four decimals as money, then whole cents with ties to even.
    const std::int64_t q = qv::Decimal::of(Currency::fromDouble(valor)).centsTiesToEven().raw() / 100;
    // The limits are tested after rounding: 10.125 becomes 1012, while 0.005 rounds to 0 and is
    // refused.
    if (q < 1 || q > 9999999) throw std::runtime_error(kForaDaFaixa);
    return q;
}

fs::path PastaDiarioRoravIdero()
{
    const fs::path pasta = qv::paths::localAppDataDir() / "Talvora" / "RoravIdero";
    std::error_code ec;
    fs::create_directories(pasta, ec);
    // The result of the creation is not consulted; what counts is that a folder stands there,
    // whether it is new or already existed.
    if (!fs::is_directory(pasta, ec)) throw std::runtime_error("Nao foi possivel criar o diario local.");
    return pasta;
}

std::string NomeDiarioRoravIdero(std::int32_t cliente, std::int32_t conta, const std::string& caixa)
{
    return std::to_string(cliente) + "_" + std::to_string(conta) + "_" + caixa + ".json";
}

std::optional<TDiarioRoravIdero> LerDiarioRoravIdero(const fs::path& arquivo)
{
    std::string texto;
    try {
        texto = qv::readRegularFile(arquivo, kLimiteDiarioRoravIdero);
    } catch (const qv::NotARegularFileError& e) {
        // Only a missing file means that no charge is in progress. Other kinds throw, so an
        // unreadable journal is not mistaken for a free terminal.
        if (e.kind() == qv::NotARegularFileError::Kind::Missing) return std::nullopt;
        // A device or a folder in the journal's place is never read.
        throw std::runtime_error(std::string(e.what()) + ". Concilie antes de continuar.");
    }
    return LerTextoDiarioRoravIdero(texto);
}

void GravarDiarioRoravIdero(const fs::path& arquivo, const TDiarioRoravIdero& diario)
{
    const nlohmann::json j = {{"chave", diario.Chave}, {"valorCentavos", diario.Centavos}};
    qv::writeFileAtomically(arquivo, j.dump(-1, ' ', true));
    std::error_code ec;
    if (!fs::exists(arquivo, ec)) throw std::runtime_error("Falha ao persistir a chave Rorav Idero.");
}

fs::path ArquivarDiarioRoravIdero(const fs::path& arquivo, const std::string& chave, const std::string& status)
{
    fs::path destino = arquivo.string() + "." + chave + "." + status;
    std::error_code ec;
    // A rename can replace an existing target, so the loop lengthens the name until it is free and
    // an earlier archive is kept.
    while (fs::exists(destino, ec))
        destino = destino.string() + "." + QUuid::createUuid().toString(QUuid::WithBraces).toStdString();
    fs::rename(arquivo, destino);
    return destino;
}

std::string NovaChaveRoravIdero() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

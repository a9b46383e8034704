/*
 * Checks the server, fallback and local logs and the failure helper, with the clock, program name
 * and folders fixed by the fixture so that file names and time stamps can be predicted. A failed
 * server write goes to the fallback log and a failed fallback write goes to the server log under
 * another prefix; the last test shows that this exchange ends without raising. The local log
 * stands apart, with one file per day whatever the program.
 */
#include "uFuncoesApoioSistema.h"

#include "atomic_file.h"
#include "paths.h"
#include "uIdentidadePrograma.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fs = std::filesystem;
using F = TFuncoesApoioSistema;

namespace {

// Fixed clock, program name "Quorvel" and temporary places for one test.
class FuncoesApoioSistemaLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        identidade_ = IdentidadePrograma();
        DefinirIdentidadePrograma({"Quorvel.exe", ""});
        // The lambda reads agora_ at the time of each call, so a test moves the clock by assigning
        // the field.
        F::DefinirRelogioLog([this] { return agora_; });
    }
    void TearDown() override
    {
        // The lambda points at this fixture, which is destroyed after the test, so it must not
        // stay installed.
        F::DefinirRelogioLog({});
        DefinirIdentidadePrograma(identidade_);
    }
    std::string ler(const std::string& nome) { return qv::readWholeFile(F::PastaLog() / nome); }

    qv::paths::ScopedPlacesOverride places_;
    TIdentidadePrograma identidade_;
    TDateTime agora_ = qv::encodeDateTime(2026, 12, 16, 9, 5, 7);
};

} // namespace

TEST_F(FuncoesApoioSistemaLog, ServerLogPerPrefixDayAndProgram)
{
    F::GravarLogServidor("TConexaoDAO.Create>>CRIANDO DMServer", "SV");
    F::GravarLogServidor("segunda", "SV");
    const std::string quorvel =
        "16/12/2026 - 09:05:07'TConexaoDAO.Create>>CRIANDO DMServer\r\n16/12/2026 - 09:05:07'segunda\r\n";
    EXPECT_EQ(ler("SVLog_2026_12_16_Quorvel.txt"), quorvel);

    DefinirIdentidadePrograma({"Caixora", ""});
    F::GravarLogServidor("do caixa", "SV");
    EXPECT_EQ(ler("SVLog_2026_12_16_Caixora.txt"), "16/12/2026 - 09:05:07'do caixa\r\n");

    // The file is chosen by the clock at each write: the next line opens a new file and leaves the
    // earlier day's untouched.
    agora_ = qv::encodeDateTime(2026, 12, 17, 23, 59, 1);
    F::GravarLogServidor("outro dia", "SV");
    EXPECT_EQ(ler("SVLog_2026_12_17_Caixora.txt"), "17/12/2026 - 23:59:01'outro dia\r\n");
    EXPECT_EQ(ler("SVLog_2026_12_16_Quorvel.txt"), quorvel);
}

TEST_F(FuncoesApoioSistemaLog, LocalLogLinesAndDailyFiles)
{
    F::GravarLogLocal("Servidor offline: HTTP 500");
    agora_ = qv::encodeDateTime(2026, 12, 17, 0, 0, 0);
    F::GravarLogLocal("ação");
    // The quote marks tell the logs apart: a local stamp has one on both sides, a server stamp
    // only after it, and a fallback stamp begins with "'-".
    EXPECT_EQ(ler("LogLocal_2026_12_16.txt"), "'16/12/2026 - 09:05:07'Servidor offline: HTTP 500\r\n");
    EXPECT_EQ(ler("LogLocal_2026_12_17.txt"), "'17/12/2026 - 00:00:00'ação\r\n");
}

TEST_F(FuncoesApoioSistemaLog, FailureLogNamesThePlaceAndWhatTheExceptionSays)
{
    try {
        throw std::runtime_error("HTTP 500");
    } catch (const std::exception&) {
        // The text comes from the exception being handled, not from an argument, so the call
        // belongs inside the catch block.
        F::GravarLogFalha("TfrmX.Carregar");
    }
    try {
        // An int has no what(), so the log gets a fixed phrase in place of a message.
        throw 42;
    } catch (...) {
        F::GravarLogFalha("TfrmX.Zerar");
    }
    F::GravarLogFalha("fora de um catch");
    EXPECT_EQ(ler("LogLocal_2026_12_16.txt"), "'16/12/2026 - 09:05:07'TfrmX.Carregar: HTTP 500\r\n"
                                              "'16/12/2026 - 09:05:07'TfrmX.Zerar: exceção sem mensagem\r\n"
                                              "'16/12/2026 - 09:05:07'fora de um catch: falha sem exceção\r\n");
}

TEST_F(FuncoesApoioSistemaLog, FallbackLogDoesNotCreateTheFolderAndHandsOver)
{
    // No log folder yet: the fallback log fails and hands the text to the server log with
    // the prefix "Erro2_", which creates the folder.
    F::GravarLogServidorThread("falha", "Erro_");
    EXPECT_FALSE(fs::exists(F::PastaLog() / "Erro_Log2_2026_12_16_Quorvel.txt"));
    std::string repassado = ler("Erro2_Log_2026_12_16_Quorvel.txt");
    // Searching backwards from position 0 tests only the start of the text. The error after ">>"
    // is left out of the comparison.
    EXPECT_EQ(repassado.rfind("16/12/2026 - 09:05:07'falha>>", 0), 0u) << repassado;

    // The server log has created the folder by now, so the same call succeeds and writes to its
    // own file.
    F::GravarLogServidorThread("de novo", "Erro_");
    EXPECT_EQ(ler("Erro_Log2_2026_12_16_Quorvel.txt"), "'-16/12/2026 - 09:05:07'de novo\r\n");
}

TEST_F(FuncoesApoioSistemaLog, ServerLogFailureGoesToTheFallbackLog)
{
    // A folder under the log's own name makes the append fail even for root, which permission bits
    // would not.
    fs::create_directories(F::PastaLog() / "SVLog_2026_12_16_Quorvel.txt");   // a folder: cannot append
    F::GravarLogServidor("perdido?", "SV");
    std::string fallback = ler("Erro_Log2_2026_12_16_Quorvel.txt");
    EXPECT_EQ(fallback.rfind("'-16/12/2026 - 09:05:07'perdido?>>", 0), 0u) << fallback;
}

TEST_F(FuncoesApoioSistemaLog, UnwritableLogFolderEndsTheChainQuietly)
{
    // The log folder's place is a file: every write fails; the calls return without raising.
    fs::create_directories(F::PastaLog().parent_path());
    qv::writeFileAtomically(F::PastaLog(), "não é pasta");
    // Each log would pass its failure to the other, so the exchange has to stop by itself or these
    // calls would never return.
    EXPECT_NO_THROW(F::GravarLogServidor("x", "SV"));
    EXPECT_NO_THROW(F::GravarLogServidorThread("x", "SV"));
    EXPECT_NO_THROW(F::GravarLogLocal("x"));
    // The file standing in the folder's place must be neither replaced nor appended to.
    EXPECT_EQ(qv::readWholeFile(F::PastaLog()), "não é pasta");
}

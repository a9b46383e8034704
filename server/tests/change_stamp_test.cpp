// The moment a change carries ("ultimaAlteracao") and the change-key filter agree, in a zone
// away from UTC: the stamp is the server's local clock without a zone, and a key made from a
// record's own moment brings that record back while a later key does not.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "datetime.h"
#include "server_fixture.h"

using namespace qv::server;
using namespace qv::server::testing;

namespace {

// Runs the test in a zone three hours behind UTC (a POSIX rule: no zone files needed).
class ZonaLocal {
public:
    ZonaLocal()
    {
        if (const char* tz = std::getenv("TZ")) anterior_ = tz;
        setenv("TZ", "BRT3", 1);
        tzset();
    }
    ~ZonaLocal()
    {
        if (anterior_) setenv("TZ", anterior_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> anterior_;
};

class ChangeStamp : public ServerTest {
protected:
    ZonaLocal zona_;
};

} // namespace

TEST_F(ChangeStamp, UltimaAlteracaoIsTheLocalClockAndTheChangeKeyMatchesIt)
{
    const std::int64_t ref = insert("produto", {{"descricao", "Serrote"}, {"status", "Ativo"}});
    const std::string momento = get("produto/id=" + std::to_string(ref)).json()[0]["ultimaAlteracao"];
    ASSERT_EQ(momento.size(), 23u) << momento;   // "yyyy-mm-ddThh:mm:ss.zzz", no zone
    EXPECT_EQ(momento[10], 'T');
    // Read as a reader that honours zones reads it, it is now on the local clock (a "Z" would
    // move it three hours).
    auto lido = qv::fromIso8601(momento, false);
    ASSERT_TRUE(lido.has_value());
    EXPECT_LT(std::abs(*lido - qv::now()) * 86400.0, 30.0) << momento;

    std::string chave = momento.substr(0, 19);
    chave[10] = ' ';
    Answer a = get("produto/ultalteracao=" + enc(chave) + "&");
    ASSERT_EQ(a.status, 200);
    ASSERT_TRUE(a.json().is_array()) << a.text();
    EXPECT_EQ(a.json()[0]["referencia"], ref);

    // A key one second past the record's moment leaves it out.
    auto depois = qv::fromIso8601(momento.substr(0, 19), true);
    ASSERT_TRUE(depois.has_value());
    std::string seguinte = qv::formatDateTime("yyyy-mm-dd hh:nn:ss", *depois + 1.0 / 86400.0);
    EXPECT_EQ(get("produto/dataa=" + enc(seguinte) + "&").text(), "\"Sem registros!\"");
}

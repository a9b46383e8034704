// Opening a company's local base: a damaged file is kept aside under a dated name and a new base
// is made in its place, the rescue given what was kept; a file that is only busy or on a full
// disk is never taken for a damaged one.
#include "fixture_local.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>

#include "uDanificarBase.h"

namespace {

std::string bytesDe(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

} // namespace

class BaseLocalTest : public LocalTest {
protected:
    void SetUp() override
    {
        LocalTest::SetUp();
        TBaseLocal::DefinirRelogio([] { return qv::encodeDateTime(2026, 12, 19, 16, 54, 7); });
    }
    void TearDown() override
    {
        DefinirResgateBaseLocal({});
        TBaseLocal::DefinirRelogio({});
        qv::SqliteDatabase::setBusyClock({});
        LocalTest::TearDown();
    }
    // A base of a few hundred pages: a table of many rows, as the mirror holds them.
    void encher()
    {
        auto& db = base_->Conexao();
        db.execute("CREATE TABLE TabelaDef_38 (referencia INTEGER, codigo VARCHAR(10), descricao TEXT)");
        db.transaction([&] {
            auto st = db.prepare("INSERT INTO TabelaDef_38 VALUES (?, ?, ?)");
            for (int i = 1; i <= 5000; ++i) {
                st.reset();
                st.bindAll(i, std::to_string(10000000 + i), "Descricao do codigo " + std::to_string(i) + std::string(120, 'd'));
                st.execute();
            }
        });
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        base_.reset();
    }
    std::filesystem::path arquivo() const { return pasta_ / "perfil" / TBaseLocal::NomeArquivo(config_.RefCliente); }
    // Opens the base while another program holds it: the opening is refused with the notice that
    // the base is in use by another program.
    void abrirRecusadaEmUso()
    {
        base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
        try {
            base_->CriarBancoDadosLocal();
            ADD_FAILURE() << "aberta";
        } catch (const std::exception& e) {
            EXPECT_NE(TextoBaseIndisponivel(e, arquivo()).find("em uso por outro programa"), std::string::npos) << e.what();
        }
    }
    std::filesystem::path guardada() const
    {
        return pasta_ / "perfil" / "BasesDanificadas" / "DadosLocal_1_2026-12-19_16-54-07.db";
    }
};

TEST_F(BaseLocalTest, BaseDanificadaGuardadaComDataEFeitaDeNovo)
{
    struct Caso {
        qv::teste::TDano dano;
        bool resgateCompleto;   // what the rescue answers
    };
    const Caso casos[] = {
        {qv::teste::TDano::Truncada, false},
        {qv::teste::TDano::CabecalhoSobrescrito, false},
        {qv::teste::TDano::PaginaEmbaralhada, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(qv::teste::NomeDano(c.dano));
        encher();
        qv::teste::Danificar(arquivo(), c.dano, "TabelaDef_38");
        const std::string danificados = bytesDe(arquivo());
        std::vector<std::filesystem::path> vistos;
        DefinirResgateBaseLocal([&](const std::filesystem::path& p, qv::SqliteDatabase& nova) {
            vistos.push_back(p);
            EXPECT_TRUE(nova.tableExists("VersaoTabela"));
            return TResgateBaseLocal{2, c.resgateCompleto};
        });

        base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
        ASSERT_NO_THROW(base_->CriarBancoDadosLocal());
        ASSERT_TRUE(base_->Refeita().has_value());
        const TBaseRefeita& r = *base_->Refeita();
        EXPECT_EQ(r.Guardada, guardada());
        EXPECT_EQ(vistos, std::vector<std::filesystem::path>{guardada()});
        // The damaged file is kept as it was; the new one is sound and empty.
        EXPECT_EQ(bytesDe(guardada()), danificados);
        EXPECT_FALSE(base_->Conexao().tableExists("TabelaDef_38"));
        EXPECT_TRUE(base_->Conexao().tableExists("VersaoTabela"));
        const std::string texto = TextoBaseRefeita(r);
        EXPECT_NE(texto.find("danificada e foi refeita"), std::string::npos) << texto;
        EXPECT_NE(texto.find("2 vendas feitas sem o servidor"), std::string::npos) << texto;
        EXPECT_EQ(texto.find(guardada().string()) != std::string::npos, !c.resgateCompleto) << texto;

        // Opened again, the new base is not taken for a damaged one.
        base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
        base_->CriarBancoDadosLocal();
        EXPECT_FALSE(base_->Refeita().has_value());
        base_.reset();
        std::filesystem::remove_all(pasta_ / "perfil");
        base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
        base_->CriarBancoDadosLocal();
    }
}

TEST_F(BaseLocalTest, SemResgateOuComResgateQueFalhaDizOndeFicouOArquivo)
{
    encher();
    qv::teste::Danificar(arquivo(), qv::teste::TDano::CabecalhoSobrescrito);
    DefinirResgateBaseLocal([](const std::filesystem::path&, qv::SqliteDatabase&) -> TResgateBaseLocal {
        throw qv::SqliteError("file is not a database", SQLITE_NOTADB);
    });
    base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
    base_->CriarBancoDadosLocal();
    ASSERT_TRUE(base_->Refeita().has_value());
    EXPECT_TRUE(base_->Refeita()->ComResgate);
    EXPECT_FALSE(base_->Refeita()->Resgate.Completo);
    const std::string texto = TextoBaseRefeita(*base_->Refeita());
    EXPECT_NE(texto.find("Não foi possível ler as vendas"), std::string::npos) << texto;
    EXPECT_NE(texto.find(guardada().string()), std::string::npos) << texto;

    // No rescue installed (a program without offline sales): the kept file is named too.
    DefinirResgateBaseLocal({});
    base_.reset();
    qv::teste::Danificar(arquivo(), qv::teste::TDano::CabecalhoSobrescrito);
    base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
    base_->CriarBancoDadosLocal();
    ASSERT_TRUE(base_->Refeita().has_value());
    EXPECT_FALSE(base_->Refeita()->ComResgate);
    // The same second: the second kept file gets a number of its own.
    EXPECT_EQ(base_->Refeita()->Guardada.filename(), "DadosLocal_1_2026-12-19_16-54-07_2.db");
    EXPECT_TRUE(std::filesystem::exists(guardada()));
    EXPECT_NE(TextoBaseRefeita(*base_->Refeita()).find(base_->Refeita()->Guardada.string()), std::string::npos);
}

TEST_F(BaseLocalTest, BaseOcupadaNaoETomadaPorDanificada)
{
    encher();
    // Another program holds the file locked for writing: the open fails and the file stays.
    qv::SqliteDatabase outro(arquivo(), qv::SqliteDatabase::Mode::ReadWrite);
    outro.execute("PRAGMA locking_mode = EXCLUSIVE");
    outro.execute("BEGIN EXCLUSIVE");
    int resgates = 0;
    DefinirResgateBaseLocal([&](const std::filesystem::path&, qv::SqliteDatabase&) {
        ++resgates;
        return TResgateBaseLocal{};
    });
    base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
    EXPECT_THROW(base_->CriarBancoDadosLocal(), qv::SqliteError);
    EXPECT_EQ(resgates, 0);
    EXPECT_FALSE(std::filesystem::exists(pasta_ / "perfil" / "BasesDanificadas"));
    outro.execute("ROLLBACK");
}

// A base that cannot be written or locked at the opening: the cashier's words by what stops it,
// nothing for any other failure (raised as it came).
TEST_F(BaseLocalTest, BaseQueNaoPodeSerGravadaDitaNasPalavrasDoCaixa)
{
    const std::filesystem::path arquivo = "/perfil/DadosLocal_1.db";
    struct Caso {
        const char* nome;
        int codigo;   // 0: a file system error of `errno` below
        int errno_;
        const char* parte;   // "" when no such text is due
    };
    const Caso casos[] = {
        {"somente leitura", SQLITE_READONLY, 0, "não pode ser gravada: o arquivo está protegido contra gravação"},
        {"sem permissão de abrir", SQLITE_CANTOPEN, 0, "pertence a outro usuário deste computador"},
        {"pasta sem permissão", 0, EACCES, "não pode ser gravada"},
        {"travada por outro programa", SQLITE_BUSY, 0, "está em uso por outro programa"},
        {"disco cheio", SQLITE_FULL, 0, "Não há espaço no disco deste computador"},
        {"danificada", SQLITE_CORRUPT, 0, ""},
        {"erro de uso", SQLITE_MISUSE, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qv::SqliteError sqlite(c.nome, c.codigo);
        const std::filesystem::filesystem_error fs(c.nome, arquivo, std::error_code(c.errno_, std::generic_category()));
        const std::exception& e = c.codigo ? static_cast<const std::exception&>(sqlite) : fs;
        const std::string texto = TextoBaseIndisponivel(e, arquivo);
        if (!*c.parte) {
            EXPECT_EQ(texto, "");
            continue;
        }
        EXPECT_NE(texto.find(c.parte), std::string::npos) << texto;
        // What happens to selling and to the waiting sales is said every time; no SQLite text.
        EXPECT_NE(texto.find("Com o servidor ativo, venda normalmente"), std::string::npos) << texto;
        EXPECT_NE(texto.find("continuam no arquivo, sem alteração"), std::string::npos) << texto;
        EXPECT_EQ(texto.find(c.nome), std::string::npos) << texto;
    }
}

// Another program holds the base locked: the opening says so at once (not at the first sale).
TEST_F(BaseLocalTest, BaseTravadaPorOutroProgramaRecusadaNaAbertura)
{
    encher();
    qv::SqliteDatabase outro(arquivo(), qv::SqliteDatabase::Mode::ReadWrite);
    outro.execute("PRAGMA locking_mode = EXCLUSIVE");
    outro.execute("BEGIN EXCLUSIVE");
    abrirRecusadaEmUso();
    EXPECT_FALSE(base_->Aberta());
    outro.execute("ROLLBACK");
}

// Another program writes without pause: the opening's write check keeps trying for the whole
// wait a sale's save gets on the same base, gets in as soon as the lock is let go, and gives the
// notice only once that wait is over. The wait's clock moves 10 ms at each try of the waiting
// connection; the other program lets the lock go at a given try.
TEST_F(BaseLocalTest, BaseEmUsoEsperaOQueUmaVendaEsperaAntesDoAviso)
{
    encher();
    qv::SqliteDatabase outro(arquivo(), qv::SqliteDatabase::Mode::ReadWrite);
    int tentativas = 0;
    int soltarNa = 0;   // 0: never
    qv::SqliteDatabase::setBusyClock([&] {
        ++tentativas;
        if (tentativas == soltarNa) outro.execute("ROLLBACK");
        return std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(10) * tentativas;
    });
    const int tentativasDaEspera = kEsperaBaseOcupadaMs / 10 + 1;

    // Let go four seconds into the wait: the base opens, with no notice due.
    outro.execute("BEGIN IMMEDIATE");
    soltarNa = 400;
    base_ = std::make_unique<TBaseLocal>(pasta_ / "perfil", config_.RefCliente);
    EXPECT_NO_THROW(base_->CriarBancoDadosLocal());
    EXPECT_TRUE(base_->Aberta());
    EXPECT_EQ(tentativas, 400);
    EXPECT_FALSE(outro.inTransaction());

    // A sale's save on the opened base and a worker's connection wait the whole time.
    outro.execute("BEGIN IMMEDIATE");
    soltarNa = 0;
    {
        const std::unique_ptr<qv::SqliteDatabase> doTrabalhador = base_->NovaConexao();
        for (qv::SqliteDatabase* c : {&base_->Conexao(), doTrabalhador.get()}) {
            tentativas = 0;
            try {
                qv::SqliteTransaction venda(*c);
                ADD_FAILURE() << "gravou com a base travada";
            } catch (const qv::SqliteError& e) {
                EXPECT_EQ(e.code() & 0xff, SQLITE_BUSY);
            }
            EXPECT_EQ(tentativas, tentativasDaEspera);
        }
    }
    base_.reset();

    // Never let go: the notice comes after the same wait, and the file is left as it was.
    tentativas = 0;
    abrirRecusadaEmUso();
    EXPECT_EQ(tentativas, tentativasDaEspera);
    EXPECT_FALSE(base_->Aberta());
    qv::SqliteDatabase::setBusyClock({});
    outro.execute("ROLLBACK");
}

TEST_F(BaseLocalTest, FalhasDeDiscoCheioEDeBaseDanificada)
{
    struct Caso {
        const char* nome;
        int codigo;               // 0: an error that is not SQLite's
        std::uintmax_t livres;
        bool discoCheio, danificada;
        int errno_ = 0;   // with codigo 0: a file write refused with this error
    };
    constexpr std::uintmax_t kMuito = 50ull * 1024 * 1024 * 1024;
    const Caso casos[] = {
        {"database or disk is full", SQLITE_FULL, kMuito, true, false},
        {"shared memory that cannot grow", SQLITE_IOERR_SHMSIZE, kMuito, true, false},
        {"write error, disk almost full", SQLITE_IOERR_WRITE, 1024 * 1024, true, false},
        {"write error, room left", SQLITE_IOERR_WRITE, kMuito, false, false},
        {"malformed", SQLITE_CORRUPT, 0, false, true},
        {"not a database", SQLITE_NOTADB, 0, false, true},
        {"busy", SQLITE_BUSY, 0, false, false},
        {"not from SQLite", 0, 0, false, false},
        // A file written beside the base (a report's layout) with no room left, or refused otherwise.
        {"no space left on device", 0, kMuito, true, false, ENOSPC},
        {"permission denied", 0, 0, false, false, EACCES},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const qv::SqliteError sqlite(c.nome, c.codigo);
        const std::runtime_error outro(c.nome);
        const std::system_error arquivo(c.errno_, std::generic_category(), c.nome);
        const std::exception& e = c.codigo   ? static_cast<const std::exception&>(sqlite)
                                  : c.errno_ ? static_cast<const std::exception&>(arquivo)
                                             : outro;
        EXPECT_EQ(ErroDeDiscoCheio(e, c.livres), c.discoCheio);
        EXPECT_EQ(ErroDeBaseDanificada(e), c.danificada);
    }
}

/*
 * Generates the tax file from a tree of records held in ten blocks, and keeps the settings those
 * blocks share. Setters push dates, delimiter, mask and trimming into the blocks, while errors
 * raised by a block come back through relatar. A generation starts with IniciaGeracao, which
 * points the blocks at one temporary file and zeroes the counters; from block A on, each
 * WriteBloco method first writes its predecessor if that is still pending. Along the way the 9900
 * totals build up in Bloco_9, and WriteBloco_9 writes them last and renames the temporary file to
 * the final one. SaveFileTXT runs the whole sequence and empties the tree afterwards, on success
 * and on failure.
 */
#include "efd_sped_pis_cofins.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

TFscSPEDPisCofins::TFscSPEDPisCofins()
{
    // These pointers and the captured this in OnError below are addresses within this object, so
    // they hold only while it stays where it was built.
    Bloco_A.Bloco_0 = Bloco_C.Bloco_0 = Bloco_D.Bloco_0 = Bloco_F.Bloco_0 = &Bloco_0;
    Bloco_I.Bloco_0 = Bloco_M.Bloco_0 = Bloco_P.Bloco_0 = Bloco_1.Bloco_0 = &Bloco_0;
    std::error_code ec;
    // The default folder is the one holding the running executable. If the link cannot be read the
    // path stays empty, and IniciaGeracao refuses to start until one is set.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    SetPath(ec ? std::string() : exe.parent_path().string());
    SetDelimitador("|");
    SetReplaceDelimitador(false);
    SetCurMascara("#0.00");
    SetTrimString(true);
    aplicar([this](TFscSPED& b) { b.OnError = [this](const std::string& m) { relatar(m); }; });
    LimpaRegistros();
}

// The blocks in the order they appear in the file, which is also the order the WriteBloco chain
// follows.
std::vector<TFscSPED*> TFscSPEDPisCofins::blocos()
{
    return {&Bloco_0, &Bloco_A, &Bloco_C, &Bloco_D, &Bloco_F, &Bloco_I, &Bloco_M, &Bloco_P, &Bloco_1, &Bloco_9};
}

void TFscSPEDPisCofins::aplicar(const std::function<void(TFscSPED&)>& f)
{
    for (TFscSPED* b : blocos())
        f(*b);
}

// Keeps path_ either empty or ending in a slash: "/tmp/out" becomes "/tmp/out/". An empty value is
// left empty so that it does not turn into the root folder.
void TFscSPEDPisCofins::SetPath(const std::string& valor)
{
    path_ = efd::Trim(valor);
    if (!path_.empty() && path_.back() != '/')
        path_ += '/';
}

void TFscSPEDPisCofins::SetArquivo(const std::string& valor)
{
    // The comparison is with the bare file name, so passing the current name again leaves the path
    // alone.
    if (valor == arquivo_)
        return;
    std::string texto = valor;
    // Backslashes are not separators for std::filesystem on Linux; without this step a name such
    // as saida\efd.txt would be taken whole as the file name. Converted, it gives the name efd.txt
    // and the path saida/.
    for (char& c : texto)
        if (c == '\\')
            c = '/';
    fs::path p(texto);
    arquivo_ = p.filename().string();
    // A name without a folder keeps the path set earlier.
    if (!p.parent_path().empty())
        SetPath(p.parent_path().string());
}

void TFscSPEDPisCofins::SetDelimitador(const std::string& v) { aplicar([&](TFscSPED& b) { b.Delimitador = v; }); }
void TFscSPEDPisCofins::SetReplaceDelimitador(bool v) { aplicar([&](TFscSPED& b) { b.ReplaceDelimitador = v; }); }
void TFscSPEDPisCofins::SetTrimString(bool v) { aplicar([&](TFscSPED& b) { b.TrimString = v; }); }
void TFscSPEDPisCofins::SetCurMascara(const std::string& v) { aplicar([&](TFscSPED& b) { b.CurMascara = v; }); }

void TFscSPEDPisCofins::SetDT_INI(TDateTime valor)
{
    dtIni_ = valor;
    aplicar([&](TFscSPED& b) { b.DT_INI = valor; });
    Bloco_0.Registro0000->DT_INI = valor;
}

void TFscSPEDPisCofins::SetDT_FIN(TDateTime valor)
{
    dtFin_ = valor;
    aplicar([&](TFscSPED& b) { b.DT_FIN = valor; });
    Bloco_0.Registro0000->DT_FIN = valor;
}

// Records the message and passes it on without throwing, so a generation carries on after a
// reported problem.
void TFscSPEDPisCofins::relatar(const std::string& mensagem)
{
    mensagens_.push_back(mensagem);
    if (OnError)
        OnError(mensagem);
}

void TFscSPEDPisCofins::LimpaRegistros()
{
    // The casts give the list one element type; without them the differing block classes would
    // leave it undeducible.
    for (TFscSPED* b : {static_cast<TFscSPED*>(&Bloco_0), static_cast<TFscSPED*>(&Bloco_1),
                        static_cast<TFscSPED*>(&Bloco_9), static_cast<TFscSPED*>(&Bloco_A),
                        static_cast<TFscSPED*>(&Bloco_C), static_cast<TFscSPED*>(&Bloco_D),
                        static_cast<TFscSPED*>(&Bloco_F), static_cast<TFscSPED*>(&Bloco_I),
                        static_cast<TFscSPED*>(&Bloco_M), static_cast<TFscSPED*>(&Bloco_P)})
        b->LimpaRegistros();
    // The period belongs to the component, not to the tree, so it is put back into record 0000
    // after clearing.
    Bloco_0.Registro0000->DT_INI = dtIni_;
    Bloco_0.Registro0000->DT_FIN = dtFin_;
    // Blocks start out marked as having no data. Whoever fills one must set its IND_MOV to
    // imComDados, or its records get no 9900 totals and SaveFileTXT does not call it directly.
    Bloco_A.RegistroA001->IND_MOV = imSemDados;
    Bloco_C.RegistroC001->IND_MOV = imSemDados;
    Bloco_D.RegistroD001->IND_MOV = imSemDados;
    Bloco_F.RegistroF001->IND_MOV = imSemDados;
    Bloco_I.RegistroI001->IND_MOV = imSemDados;
    Bloco_M.RegistroM001->IND_MOV = imSemDados;
    Bloco_P.RegistroP001->IND_MOV = imSemDados;
    Bloco_1.Registro1001->IND_MOV = imSemDados;
}

// Starts a generation, or does nothing if one is under way. A missing date, path or name throws
// before anything is touched; doubtful dates are only reported.
void TFscSPEDPisCofins::IniciaGeracao()
{
    if (iniciado_)
        return;
    if (dtIni_ == 0)
        throw std::runtime_error("Informe a data inicial das informações contidas no arquivo!");
    if (dtFin_ == 0)
        throw std::runtime_error("Informe a data final das informações contidas no arquivo!");
    if (efd::Trim(arquivo_).empty() || efd::Trim(path_).empty())
        throw std::runtime_error("Caminho ou nome do arquivo não informado!");
    // Cleared ahead of the date checks, so the messages kept are those of this generation.
    mensagens_.clear();
    std::string temporario = ArquivoTemporario();
    std::error_code ec;
    // Removes what an earlier run may have left under the temporary name; the error code keeps a
    // failed removal from throwing here.
    fs::remove(temporario, ec);
    aplicar([&](TFscSPED& b) {
        b.SetNomeArquivo(temporario);
        b.SetLinhasBuffer(linhasBuffer_);
        b.Gravado = false;
        b.Conteudo.clear();
    });
    qv::DateParts ini = qv::decodeDate(dtIni_);
    qv::DateParts fim = qv::decodeDate(dtFin_);
    TDateTime hoje = qv::today();
    if (ini.day != 1)
        relatar("CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!");
    if (dtIni_ > dtFin_)
        relatar("CHECAGEM INICIAL: A data final deve se maior que a data inicial!");
    if (qv::dateOf(dtFin_) > hoje)
        relatar("CHECAGEM INICIAL: A data final \"" + qv::formatDateBR(dtFin_) +
                "\" não pode ser superior a data atual \"" + qv::formatDateBR(hoje) + "\"!");
    // For February 2024 the 29th passes and the 28th is reported.
    if (fim.day != qv::daysInMonth(fim.year, fim.month))
        relatar("CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!");
    // Line counters restart from zero because WriteBloco_9 sums them. A block that is skipped thus
    // adds nothing to the total.
    Bloco_0.Registro0990->QTD_LIN_0 = 0;
    Bloco_1.Registro1990->QTD_LIN_1 = 0;
    Bloco_A.RegistroA990->QTD_LIN_A = 0;
    Bloco_C.RegistroC990->QTD_LIN_C = 0;
    Bloco_D.RegistroD990->QTD_LIN_D = 0;
    Bloco_F.RegistroF990->QTD_LIN_F = 0;
    Bloco_I.RegistroI990->QTD_LIN_I = 0;
    Bloco_M.RegistroM990->QTD_LIN_M = 0;
    Bloco_P.RegistroP990->QTD_LIN_P = 0;
    Bloco_9.Registro9990->QTD_LIN_9 = 0;
    Bloco_9.Registro9999->QTD_LIN = 0;
    Bloco_9.Registro9900.Clear();
    iniciado_ = true;
}

// Drops the records as well as the temporary file; the final file from an earlier generation is
// not touched, and the period dates stay set.
void TFscSPEDPisCofins::CancelaGeracao()
{
    LimpaRegistros();
    std::error_code ec;
    if (!arquivo_.empty())
        fs::remove(ArquivoTemporario(), ec);
    iniciado_ = false;
}

void TFscSPEDPisCofins::SaveFileTXT()
{
    try {
        // Inside the try, so a refused start, such as a missing date, also empties the tree before
        // the exception goes on to the caller.
        IniciaGeracao();
        WriteBloco_0();
        // Blocks without data are not called here, but they are not lost: the next block written,
        // or WriteBloco_9 at the latest, pulls them in through the chain.
        if (Bloco_A.RegistroA001->IND_MOV == imComDados)
            WriteBloco_A(true);
        if (Bloco_C.RegistroC001->IND_MOV == imComDados)
            WriteBloco_C(true);
        if (Bloco_D.RegistroD001->IND_MOV == imComDados)
            WriteBloco_D();
        if (Bloco_F.RegistroF001->IND_MOV == imComDados)
            WriteBloco_F();
        if (Bloco_I.RegistroI001->IND_MOV == imComDados)
            WriteBloco_I();
        if (Bloco_M.RegistroM001->IND_MOV == imComDados)
            WriteBloco_M();
        if (Bloco_P.RegistroP001->IND_MOV == imComDados)
            WriteBloco_P();
        if (Bloco_1.Registro1001->IND_MOV == imComDados)
            WriteBloco_1();
        WriteBloco_9();
    } catch (...) {
        CancelaGeracao();
        throw;
    }
    LimpaRegistros();
    iniciado_ = false;
}

void TFscSPEDPisCofins::adicionar9900(const char* registro, int quantidade)
{
    TRegistro9900* e = Bloco_9.Registro9900.New();
    e->REG_BLC = registro;
    e->QTD_REG_BLC = quantidade;
}

// Record types with a zero count get no 9900 line.
void TFscSPEDPisCofins::adicionarContadores(const ContadoresBloco& contadores)
{
    for (const auto& [registro, quantidade] : contadores)
        if (quantidade > 0)
            adicionar9900(registro, quantidade);
}

// Flushes the block's buffered lines. With fechado false the block stays open, and a later
// WriteBloco call may add to it.
void TFscSPEDPisCofins::gravar(TFscSPED& bloco, bool fechado)
{
    bloco.WriteBuffer();
    bloco.Gravado = fechado;
}

bool TFscSPEDPisCofins::comBlocoI() const { return dtIni_ >= qv::encodeDate(2014, 1, 1); }

// Block P applies to periods starting before 2025. If it is marked as having data, it also needs
// at least one 0145 record counted in block 0.
bool TFscSPEDPisCofins::comBlocoP() const
{
    return dtIni_ < qv::encodeDate(2025, 1, 1) &&
           (Bloco_P.RegistroP001->IND_MOV == imSemDados || Bloco_0.Registro0145Count > 0);
}

void TFscSPEDPisCofins::WriteBloco_0()
{
    if (Bloco_0.Gravado)
        return;
    if (!iniciado_)
        throw std::runtime_error("Métodos \"IniciaGeracao\" não foi executado");
    adicionar9900("0000", 1);
    Bloco_0.WriteRegistro0000();
    Bloco_0.WriteRegistro0001();
    adicionar9900("0001", 1);
    if (Bloco_0.Registro0001->IND_MOV == imComDados)
        adicionarContadores(Bloco_0.Contadores());
    adicionar9900("0990", 1);
    Bloco_0.WriteRegistro0990();
    gravar(Bloco_0, true);
}

// Can be called several times with FechaBloco false to write the block in parts; the closing
// record and the 9900 totals wait for the call that closes it.
void TFscSPEDPisCofins::WriteBloco_A(bool FechaBloco)
{
    if (Bloco_A.Gravado)
        return;
    if (!Bloco_0.Gravado)
        WriteBloco_0();
    Bloco_A.WriteRegistroA001();
    // With no data there is nothing further to wait for, so the block closes at once.
    if (Bloco_A.RegistroA001->IND_MOV == imSemDados)
        FechaBloco = true;
    if (FechaBloco) {
        adicionar9900("A001", 1);
        if (Bloco_A.RegistroA001->IND_MOV == imComDados)
            adicionarContadores(Bloco_A.Contadores());
        adicionar9900("A990", 1);
        Bloco_A.WriteRegistroA990();
    }
    gravar(Bloco_A, FechaBloco);
}

void TFscSPEDPisCofins::WriteBloco_C(bool FechaBloco)
{
    if (Bloco_C.Gravado)
        return;
    // Starting block C closes block A if it was still open, as nothing can be added to A after
    // that. WriteBloco_D does the same to C.
    if (!Bloco_A.Gravado)
        WriteBloco_A(true);
    Bloco_C.WriteRegistroC001();
    if (Bloco_C.RegistroC001->IND_MOV == imSemDados)
        FechaBloco = true;
    if (FechaBloco) {
        adicionar9900("C001", 1);
        if (Bloco_C.RegistroC001->IND_MOV == imComDados)
            adicionarContadores(Bloco_C.Contadores());
        adicionar9900("C990", 1);
        Bloco_C.WriteRegistroC990();
    }
    gravar(Bloco_C, FechaBloco);
}

void TFscSPEDPisCofins::WriteBloco_D()
{
    if (Bloco_D.Gravado)
        return;
    if (!Bloco_C.Gravado)
        WriteBloco_C(true);
    Bloco_D.WriteRegistroD001();
    adicionar9900("D001", 1);
    if (Bloco_D.RegistroD001->IND_MOV == imComDados)
        adicionarContadores(Bloco_D.Contadores());
    adicionar9900("D990", 1);
    Bloco_D.WriteRegistroD990();
    gravar(Bloco_D, true);
}

void TFscSPEDPisCofins::WriteBloco_F()
{
    if (Bloco_F.Gravado)
        return;
    if (!Bloco_D.Gravado)
        WriteBloco_D();
    Bloco_F.WriteRegistroF001();
    adicionar9900("F001", 1);
    if (Bloco_F.RegistroF001->IND_MOV == imComDados)
        adicionarContadores(Bloco_F.Contadores());
    adicionar9900("F990", 1);
    Bloco_F.WriteRegistroF990();
    gravar(Bloco_F, true);
}

void TFscSPEDPisCofins::WriteBloco_I()
{
    // Outside its period the block returns unmarked and without having run block F, which is why
    // WriteBloco_M looks at F itself.
    if (!comBlocoI() || Bloco_I.Gravado)
        return;
    if (!Bloco_F.Gravado)
        WriteBloco_F();
    Bloco_I.WriteRegistroI001();
    adicionar9900("I001", 1);
    if (Bloco_I.RegistroI001->IND_MOV == imComDados)
        adicionarContadores(Bloco_I.Contadores());
    adicionar9900("I990", 1);
    Bloco_I.WriteRegistroI990();
    gravar(Bloco_I, true);
}

void TFscSPEDPisCofins::WriteBloco_M()
{
    if (Bloco_M.Gravado)
        return;
    if (comBlocoI() && !Bloco_I.Gravado)
        WriteBloco_I();
    else if (!Bloco_F.Gravado)
        WriteBloco_F();
    Bloco_M.WriteRegistroM001();
    adicionar9900("M001", 1);
    if (Bloco_M.RegistroM001->IND_MOV == imComDados)
        adicionarContadores(Bloco_M.Contadores());
    adicionar9900("M990", 1);
    Bloco_M.WriteRegistroM990();
    gravar(Bloco_M, true);
}

void TFscSPEDPisCofins::WriteBloco_P()
{
    if (Bloco_P.Gravado)
        return;
    // The predecessor runs before the period test, so block M is written even when P itself is
    // left out.
    if (!Bloco_M.Gravado)
        WriteBloco_M();
    if (!comBlocoP())
        return;
    Bloco_P.WriteRegistroP001();
    adicionar9900("P001", 1);
    if (Bloco_P.RegistroP001->IND_MOV == imComDados)
        adicionarContadores(Bloco_P.Contadores());
    adicionar9900("P990", 1);
    Bloco_P.WriteRegistroP990();
    gravar(Bloco_P, true);
}

void TFscSPEDPisCofins::WriteBloco_1()
{
    if (Bloco_1.Gravado)
        return;
    if (!Bloco_P.Gravado)
        WriteBloco_P();
    Bloco_1.WriteRegistro1001();
    adicionar9900("1001", 1);
    if (Bloco_1.Registro1001->IND_MOV == imComDados)
        adicionarContadores(Bloco_1.Contadores());
    adicionar9900("1990", 1);
    Bloco_1.WriteRegistro1990();
    gravar(Bloco_1, true);
}

void TFscSPEDPisCofins::WriteBloco_9()
{
    if (Bloco_9.Gravado)
        return;
    if (!Bloco_1.Gravado)
        WriteBloco_1();
    adicionar9900("9001", 1);
    Bloco_9.WriteRegistro9001();
    // The 9900 lines also count themselves. Count() already includes the 9001 entry; 1 is added
    // for the entry being made and 2 for the 9990 and 9999 entries below. With 10 entries so far
    // the quantity is 13, the number of entries once all are in.
    adicionar9900("9900", Bloco_9.Registro9900.Count() + 1 + 2);
    adicionar9900("9990", 1);
    adicionar9900("9999", 1);
    Bloco_9.WriteRegistro9900();
    Bloco_9.WriteRegistro9990();
    // Summed only after 9900 and 9990 have been written, when the block counters have their final
    // values, and stored before 9999 is written with it.
    int total = Bloco_9.Registro9999->QTD_LIN + Bloco_0.Registro0990->QTD_LIN_0 +
                Bloco_1.Registro1990->QTD_LIN_1 + Bloco_A.RegistroA990->QTD_LIN_A +
                Bloco_C.RegistroC990->QTD_LIN_C + Bloco_D.RegistroD990->QTD_LIN_D +
                Bloco_F.RegistroF990->QTD_LIN_F + Bloco_M.RegistroM990->QTD_LIN_M +
                Bloco_9.Registro9990->QTD_LIN_9;
    if (comBlocoI())
        total += Bloco_I.RegistroI990->QTD_LIN_I;
    // Tests the date alone, not comBlocoP: a block P skipped for lack of 0145 records still has
    // its counter at zero.
    if (dtIni_ < qv::encodeDate(2025, 1, 1))
        total += Bloco_P.RegistroP990->QTD_LIN_P;
    Bloco_9.Registro9999->QTD_LIN = total;
    Bloco_9.WriteRegistro9999();
    gravar(Bloco_9, true);
    // The file is complete: it replaces the previous one in a single step, and the generation
    // is over (a next one starts afresh).
    fs::rename(ArquivoTemporario(), ArquivoFinal());
    iniciado_ = false;
}

// The EFD-Contribuições file writer component: owns the ten block writers (the record tree of
// one file), shares the settings and the period with them, writes the blocks in file order with
// their 9900 counts and block 9, and puts the file in place only when it is complete.
#pragma once

#include "efd_blocos.h"

#include <functional>
#include <string>
#include <vector>

class TFscSPEDPisCofins {
public:
    TFscSPEDPisCofins();
    TFscSPEDPisCofins(const TFscSPEDPisCofins&) = delete;
    TFscSPEDPisCofins& operator=(const TFscSPEDPisCofins&) = delete;

    // Settings, copied into every block writer when set.
    const std::string& Path() const { return path_; }
    void SetPath(const std::string& valor);
    // A folder part, when given, becomes Path; Arquivo keeps the file name only.
    const std::string& Arquivo() const { return arquivo_; }
    void SetArquivo(const std::string& valor);
    int LinhasBuffer() const { return linhasBuffer_; }
    void SetLinhasBuffer(int valor) { linhasBuffer_ = valor > 0 ? valor : 0; }
    void SetDelimitador(const std::string& valor);
    void SetReplaceDelimitador(bool valor);
    void SetTrimString(bool valor);
    void SetCurMascara(const std::string& valor);
    TDateTime DT_INI() const { return dtIni_; }
    TDateTime DT_FIN() const { return dtFin_; }
    void SetDT_INI(TDateTime valor);
    void SetDT_FIN(TDateTime valor);

    // Receives every check message (the blocks' record checks and the period checks).
    std::function<void(const std::string&)> OnError;
    // Every check message of the current generation, in order, whether or not OnError is set.
    const std::vector<std::string>& MensagensChecagem() const { return mensagens_; }

    TBloco_0 Bloco_0;
    TBloco_A Bloco_A;
    TBloco_C Bloco_C;
    TBloco_D Bloco_D;
    TBloco_F Bloco_F;
    TBloco_I Bloco_I;
    TBloco_M Bloco_M;
    TBloco_P Bloco_P;
    TBloco_1 Bloco_1;
    TBloco_9 Bloco_9;

    // Empties every block (records, counters, pending lines) and sets the openings of blocks
    // A, C, D, F, I, M, P and 1 to imSemDados. Settings, period and file name stay.
    void LimpaRegistros();
    // Starts a file: checks the period and the file name (std::runtime_error), points every
    // block at a temporary file beside the target and runs the period checks.
    void IniciaGeracao();
    // Writes the whole file and empties the tree, also on failure (then the temporary file is
    // removed and the previous file, if any, is left untouched).
    void SaveFileTXT();
    void CancelaGeracao();
    bool Iniciado() const { return iniciado_; }
    // The full path of the file being written (Path + Arquivo) and of its temporary file.
    std::string ArquivoFinal() const { return path_ + arquivo_; }
    std::string ArquivoTemporario() const { return ArquivoFinal() + ".tmp"; }

    // Writing block by block (SaveFileTXT calls them); each first writes the blocks before it.
    // Blocks A and C may be written in several calls with FechaBloco false, adding records
    // between calls; written families are freed. WriteBloco_9 completes the file and renames
    // the temporary file into place.
    void WriteBloco_0();
    void WriteBloco_A(bool FechaBloco);
    void WriteBloco_C(bool FechaBloco);
    void WriteBloco_D();
    void WriteBloco_F();
    void WriteBloco_I();
    void WriteBloco_M();
    void WriteBloco_P();
    void WriteBloco_1();
    void WriteBloco_9();

private:
    std::vector<TFscSPED*> blocos();
    void aplicar(const std::function<void(TFscSPED&)>& f);
    void adicionar9900(const char* registro, int quantidade);
    void adicionarContadores(const ContadoresBloco& contadores);
    void gravar(TFscSPED& bloco, bool fechado);
    void relatar(const std::string& mensagem);
    bool comBlocoI() const;
    bool comBlocoP() const;

    std::string path_;
    std::string arquivo_;
    int linhasBuffer_ = 1000;
    TDateTime dtIni_ = 0;
    TDateTime dtFin_ = 0;
    bool iniciado_ = false;
    std::vector<std::string> mensagens_;
};

// TExtrairTalvora: the installer's only window, a frameless 450 x 280 splash with the edition's
// splash picture. Its timer (2,000 ms, running from the start) does the whole installation on
// its first tick and closes the window, which ends the program, on the second:
//
//   install folder     <all-users folder>/.Brenvik/ (created when missing)
//   temporary archive  <install folder>/Quorvel.zip (the payload carried by the installer)
//   installed programs <install folder>/Quorvel/Quorvel and <install folder>/Quorvel/Caixora
//   shortcuts          "Desktop Quorvel" and "PDV Quorvel" on the user's desktop, started in
//                      the installed programs' folder (a desktop refuses a launcher whose
//                      start-in folder is gone, and the installer's own folder often goes), each
//                      with its program's icon in the user's icon theme folder
//
// While an installed program is open the installer installs nothing: it asks the user to close it
// and goes on once it is closed, or ends when the user declines.
// A failed unpacking shows one message "erro:<cause>" in Portuguese, saying what to do, and leaves
// the earlier installation whole (the technical cause goes to the local log); the shortcuts are
// still written and the back office is still started. A shortcut that cannot be written and a
// start that fails are only written to the local log.
#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class TExtrairTalvora : public QWidget {
    Q_OBJECT
public:
    explicit TExtrairTalvora(QWidget* parent = nullptr);

    QLabel* Image1;
    QTimer* Timer;        // 2,000 ms, then 4,000 ms after the installation
    bool Iniciado = false;

    // What the installation takes from outside; tests replace them.
    std::filesystem::path ArquivoInstalador;               // carries the payload: the running program
    std::function<void(int milissegundos)> Esperar;         // the pause before unpacking (blocking)
    std::function<bool(const QString& programa)> IniciarPrograma;   // starts a program detached
    std::function<bool(const std::filesystem::path& programa)> ProgramaAberto;   // is it running?
    std::uint64_t LimiteBytes = std::uint64_t(4) << 30;     // most an installation may unpack

    void FormCreate();
    void TimerTimer();

    // A desktop shortcut "<ShortcutName>.desktop" shown with the picture Icone (ShortcutFolder is
    // not used).
    static void CreateShortcut(const std::string& FileName, const std::string& Parameters,
                               const std::string& InitialDir, const std::string& ShortcutName,
                               const std::string& ShortcutFolder, const std::string& Icone = {});
    // Unpacks the archive into the folder, swapping the new tree in only when it is whole; true.
    // Errors are raised to the caller.
    bool ExtrairArquivoZip(const std::filesystem::path& zip, const std::filesystem::path& pasta);

    // Whether a process of this user runs the program file (read from /proc).
    static bool ProgramaEmExecucao(const std::filesystem::path& programa);

    static std::filesystem::path PastaInstalacao();
    static std::filesystem::path RetaguardaInstalada();
    static std::filesystem::path PdvInstalado();
};

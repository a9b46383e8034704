// TExtrairTalvora: the installer's only window, a frameless 450 x 280 splash with the edition's
// splash picture. Its timer (2,000 ms, running from the start) does the whole installation on
// its first tick and closes the window, which ends the program, on the second:
//
//   install folder     <all-users folder>/.Brenvik/ (created when missing)
//   temporary archive  <install folder>/Quorvel.zip (the payload carried by the installer)
//   installed programs <install folder>/Quorvel/Quorvel and <install folder>/Quorvel/Caixora
//   shortcuts          "Desktop Quorvel" and "PDV Quorvel" on the user's desktop, started in
//                      the folder the installer was run from
//
// A failed unpacking shows one message "erro:<cause>" and leaves the earlier installation whole;
// the shortcuts are still written and the back office is still started. A shortcut that cannot
// be written and a start that fails are only written to the local log.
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
    std::uint64_t LimiteBytes = std::uint64_t(4) << 30;     // most an installation may unpack

    void FormCreate();
    void TimerTimer();

    // A desktop shortcut "<ShortcutName>.desktop" (ShortcutFolder is not used).
    static void CreateShortcut(const std::string& FileName, const std::string& Parameters,
                               const std::string& InitialDir, const std::string& ShortcutName,
                               const std::string& ShortcutFolder);
    // Unpacks the archive into the folder, swapping the new tree in only when it is whole; true.
    // Errors are raised to the caller.
    bool ExtrairArquivoZip(const std::filesystem::path& zip, const std::filesystem::path& pasta);

    static std::filesystem::path PastaInstalacao();
    static std::filesystem::path RetaguardaInstalada();
    static std::filesystem::path PdvInstalado();
};

// TImagens: the pictures form. Never shown; it carries the pictures other forms share and the
// edition label.
//   ImageList1[0]  the login background (450 x 280)
//   ImageList1[1]  the edition's logo
//   ImageList1[2]  the edition's background picture
//   Label1         the edition label ("Solvanta Simples" hides some commands in several screens)
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <vector>

class TImagens : public QWidget {
    Q_OBJECT
public:
    explicit TImagens(QWidget* parent = nullptr);
    ~TImagens() override;

    std::vector<QPixmap> ImageList1;
    QLabel* Label1;

    // The picture at `indice`, an empty picture when there is none.
    QPixmap Imagem(std::size_t indice) const;
    QString RotuloEdicao() const { return Label1->text(); }
    // The picture drawn for position `indice` of the image list in this build's edition.
    static QPixmap ImagemPadrao(std::size_t indice);

    // Name and accent colour of an edition code ("QV", "TV", "SV", "PM").
    static QString NomeEdicao(const std::string& edicao);
    static QRgb CorDestaqueEdicao(const std::string& edicao);
    // The name the pictures show: the running program's own (the point of sale is "Caixora", not
    // the back office) in the edition the programs are named after, the edition's name otherwise.
    static QString NomePrograma();

    // The icon of the back office (or of the point of sale) in this build's edition, kept as a
    // 256 x 256 PNG in the user's icon theme folder ("<icons>/hicolor/256x256/apps/<edition>.png",
    // "<edition>-pdv.png" for the point of sale) and written only when it differs from the file
    // there. Returns its path; raises when it cannot be written.
    static std::filesystem::path GravarIconePrograma(bool pontoVenda);
};

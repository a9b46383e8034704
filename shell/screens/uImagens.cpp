/*
 * Draws the program's pictures in code, from the edition's name and accent colour, so no image
 * files are loaded. The constructor fills ImageList1 through ImagemPadrao and publishes the object
 * in the global Imagens, which the destructor clears. GravarIconePrograma uses the same logo
 * drawing at a larger size and stores it as a PNG. The static methods need no TImagens object.
 */
#include "uImagens.h"
#include "uIdentidadePrograma.h"

#include <QBuffer>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>

#include "atomic_file.h"
#include "paths.h"
#include "text.h"
#include "uConfigG.h"
#include "uFormulariosGlobais.h"

namespace {
// Paints a dark gradient panel with a 6-pixel accent strip along the bottom; the title, when
// wanted, is centred in the upper 55 percent. The transparent fill comes first because a new
// pixmap has undefined content, which would show at the rounded corners.
QPixmap fundo(int w, int h, QRgb cor, const QString& titulo, bool comTitulo)
{
    QPixmap px(w, h);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(0x1F, 0x2D, 0x3A));
    g.setColorAt(1, QColor(0x34, 0x49, 0x5E));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, w, h), 8, 8);
    p.setBrush(QColor::fromRgba(cor));
    p.drawRect(QRectF(0, h - 6, w, 6));
    if (comTitulo) {
        QFont f(QStringLiteral("DejaVu Sans"), 26, QFont::Bold);
        p.setFont(f);
        p.setPen(QColor::fromRgba(cor));
        p.drawText(QRectF(0, 0, w, h * 0.55), Qt::AlignCenter, titulo);
    }
    return px;
}

// The edition's round logo with its initial, drawn into a square of `lado` pixels; the point of
// sale's icon adds a "PDV" band.
void desenharLogo(QPainter& p, qreal lado, QRgb cor, const QString& titulo, bool pontoVenda = false)
{
    // All measures scale with lado: at 64 the margin is 2 and the circle 60 wide, at 256 they are
    // 8 and 240.
    const qreal margem = lado / 32;
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromRgba(cor));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(margem, margem, lado - 2 * margem, lado - 2 * margem));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(static_cast<int>(lado * 0.55));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x1F, 0x2D, 0x3A));
    // With the band the letter moves up by a tenth of the side, about 26 pixels at 256, to make
    // room below it.
    p.drawText(QRectF(0, pontoVenda ? -lado / 10 : 0, lado, lado), Qt::AlignCenter, titulo.left(1));
    if (pontoVenda) {
        // At 256 pixels the band starts at x 48 and y 168 and measures about 160 by 56.
        const QRectF faixa(lado * 0.1875, lado * 0.656, lado * 0.625, lado * 0.22);
        p.setBrush(QColor(0x1F, 0x2D, 0x3A));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(faixa, lado / 21, lado / 21);
        f.setPixelSize(static_cast<int>(lado * 0.156));
        p.setFont(f);
        p.setPen(QColor::fromRgba(cor));
        p.drawText(faixa, Qt::AlignCenter, QStringLiteral("PDV"));
    }
}

QPixmap logo(QRgb cor, const QString& titulo)
{
    QPixmap px(64, 64);
    px.fill(Qt::transparent);
    QPainter p(&px);
    desenharLogo(p, 64, cor, titulo);
    return px;
}

QImage icone(QRgb cor, const QString& titulo, bool pontoVenda)
{
    QImage img(256, 256, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    desenharLogo(p, 256, cor, titulo, pontoVenda);
    return img;
}
} // namespace

// Encodes the icon in memory first and compares it with the file on disk, so an unchanged icon
// causes no write. The file name is the lower-case edition name: edition "TV" gives "talvora.png",
// or "talvora-pdv.png" for the point of sale.
std::filesystem::path TImagens::GravarIconePrograma(bool pontoVenda)
{
    const std::string& ed = EdicaoSistema();
    const QString nome = NomeEdicao(ed);
    std::string arquivo = qv::toLowerAscii(nome.toStdString()) + (pontoVenda ? "-pdv" : "") + ".png";
    const std::filesystem::path caminho = qv::paths::iconsDir() / "hicolor" / "256x256" / "apps" / arquivo;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icone(CorDestaqueEdicao(ed), nome, pontoVenda).save(&buffer, "PNG");
    const std::string bytes(png.constData(), static_cast<std::size_t>(png.size()));
    std::error_code ec;
    // The error code keeps a failed lookup from throwing; it counts as no file, and the icon is
    // written.
    if (std::filesystem::is_regular_file(caminho, ec)) {
        try {
            if (qv::readWholeFile(caminho) == bytes) return caminho;
        } catch (...) {
            // unreadable: written again below
        }
    }
    // This overload throws on failure, so the caller must expect an exception.
    std::filesystem::create_directories(caminho.parent_path());
    qv::writeFileAtomically(caminho, bytes);
    return caminho;
}

TImagens::TImagens(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Imagens"));
    // The count matches the three pictures ImagemPadrao can draw; a new one needs both places
    // changed.
    for (std::size_t i = 0; i < 3; ++i) ImageList1.push_back(ImagemPadrao(i));
    Label1 = new QLabel(NomeEdicao(EdicaoSistema()), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Imagens = this;
}

TImagens::~TImagens()
{
    // Clears the global only if it still points here, so destroying an older object does not unset
    // a newer one.
    if (Imagens == this) Imagens = nullptr;
}

QString TImagens::NomePrograma()
{
    const std::string& ed = EdicaoSistema();
    const TIdentidadePrograma id = IdentidadePrograma();
    // Only a program whose start named it has a name of its own (tests and tools do not).
    if (ed == "QV" && !id.TituloAplicacao.empty() && !id.NomeArquivo.empty())
        return QString::fromStdString(id.NomeArquivo);
    return NomeEdicao(ed);
}

QPixmap TImagens::ImagemPadrao(std::size_t indice)
{
    const std::string& ed = EdicaoSistema();
    const QString nome = NomePrograma();
    const QRgb cor = CorDestaqueEdicao(ed);
    switch (indice) {
    case 0: return fundo(450, 280, cor, nome, true);
    case 1: return logo(cor, nome);
    case 2: return fundo(1280, 800, cor, nome, false);
    default: return QPixmap();
    }
}

QPixmap TImagens::Imagem(std::size_t indice) const
{
    // An index past the end gives a null pixmap instead of reading outside the vector.
    return indice < ImageList1.size() ? ImageList1[indice] : QPixmap();
}

QString TImagens::NomeEdicao(const std::string& edicao)
{
    if (edicao == "TV") return QStringLiteral("Talvora");
    if (edicao == "QV") return QStringLiteral("Quorvel");
    if (edicao == "PM") return QStringLiteral("Pelmar");
    // "SV" has no test of its own and ends here together with any unlisted code.
    return QStringLiteral("Solvanta");
}

// Values are 0xAARRGGBB. The leading FF makes them opaque and must stay, because the drawing code
// uses QColor::fromRgba, which honours the alpha; with 00 there the accent would be invisible.
QRgb TImagens::CorDestaqueEdicao(const std::string& edicao)
{
    if (edicao == "TV") return 0xFF3498DB;
    if (edicao == "PM") return 0xFF9B59B6;
    if (edicao == "SV") return 0xFF1ABC9C;
    return 0xFFFFD700;  // QV
}

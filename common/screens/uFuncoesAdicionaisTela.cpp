#include "uFuncoesAdicionaisTela.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>

namespace {

QString caminhoQt(const std::string& caminho)
{
    QString r = QString::fromStdString(caminho);
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r;
}

} // namespace

void TFuncoesAdicionaisTela::ConverterJpgParaBmp(const std::string& CaminhoJpg, const std::string& CaminhoBmp)
{
    try {
        const QString origem = caminhoQt(CaminhoJpg);
        const QString destino = caminhoQt(CaminhoBmp);
        QImageReader leitor(origem);
        leitor.setDecideFormatFromContent(true);
        const QImage imagem = leitor.read();
        if (imagem.isNull()) return;

        const QByteArray formato = QFileInfo(destino).suffix().toLower().toLatin1();
        if (formato.isEmpty() || !QImageWriter::supportedImageFormats().contains(formato)) return;

        // Written beside the destination and renamed over it only when complete.
        QSaveFile arquivo(destino);
        if (!arquivo.open(QIODevice::WriteOnly)) return;
        QImageWriter escritor(&arquivo, formato);
        if (!escritor.write(imagem)) {
            arquivo.cancelWriting();
            return;
        }
        arquivo.commit();
    } catch (...) {
        // a failed conversion leaves the destination unwritten
    }
}

// TFuncoesAdicionaisTela: the TFuncoesAdicionais methods that need the user-interface framework
// (pictures). Every TFuncoesAdicionais method is reachable through it as well.
#pragma once

#include <string>

#include "uFuncoesAdicionais.h"

class TFuncoesAdicionaisTela : public TFuncoesAdicionais {
public:
    // Loads the picture CaminhoJpg (any format the framework reads, found from its content) and
    // writes it to CaminhoBmp in the format the destination's extension names (".bmp", ".png",
    // ".jpg"...). Back-slashes in the paths are read as separators. Nothing is reported: when the
    // source cannot be read or the extension names no format that can be written, the destination
    // is not written; it is written whole or not at all (an existing file is then left as it was).
    static void ConverterJpgParaBmp(const std::string& CaminhoJpg, const std::string& CaminhoBmp);
};

// Hostile inputs through every reader of the families Governa to SoftPlan and IPM (the large ones too).
#include "apoio_proprios.h"
#include "entradas_hostis.h"

#include <gtest/gtest.h>

TEST(ProprioHostis, FamiliasDeGovernaAoIPM)
{
    proprios::Ambiente a;
    for (int cidade = 9450001; cidade <= 9450014; ++cidade) {
        a.Cidade(cidade);
        ASSERT_TRUE(a.componente->Provider()) << cidade;
        teste::ConferirEntradasHostis(*a.componente, cidade, true);
    }
}

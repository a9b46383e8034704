// The shared hostile-input table through every reader of the families Governa to SoftPlan, IPM,
// SigISS, SigISSWeb, SmarAPD and Infisc; the large inputs through the readers that clean the
// text up before parsing (IPM's answer cut, IPM 2.04's clean-up) and one reader of the frame.
#include "apoio_proprios.h"
#include "entradas_hostis.h"

#include <gtest/gtest.h>

TEST(ProprioHostis, FamiliasDeGovernaAInfisc)
{
    proprios::Ambiente a;
    for (int cidade = 9450001; cidade <= 9450027; ++cidade) {
        a.Cidade(cidade);
        ASSERT_TRUE(a.componente->Provider()) << cidade;
        teste::ConferirEntradasHostis(*a.componente, cidade, cidade == 9450001 || cidade == 9450011 || cidade == 9450013);
    }
}

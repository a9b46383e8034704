// Readers of the municipal own layouts (the provider table names them with "leitor <class>
// manual"), one unit per layout, on the frame of FscNFSeXLeitorProprio.h.
#pragma once

#include "LeitorAgili.h"
#include "LeitorJsonMunicipal.h"
#include "LeitorGiap.h"
#include "LeitorNotaMaiusculas.h"
#include "LeitorCenti.h"
#include "LeitorISSDSF.h"
#include "LeitorConam.h"
#include "LeitorGoverna.h"
#include "LeitorISSCambe.h"
#include "LeitorISSLencois.h"
#include "LeitorPrescon.h"
#include "LeitorRLZ.h"
#include "LeitorSiappa.h"
#include "LeitorSimple.h"
#include "LeitorSoftPlan.h"
#include "LeitorIPM.h"

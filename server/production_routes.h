// The stand-in server's comanda, break-down and recipe routes ("Adm"):
//
//   GET  Comanda/<filter>          comanda item lines; "status" (true/1: open items) is the
//        lines' "status_Item", "numero_comanda" their comanda number
//   POST RetirarItensComanda/<comanda>/<company>   closes that comanda's open items in one
//        transaction: "{id:<comanda>}"; a comanda without open items: 400
//   PUT/POST DesmembramentoCompleto, ReceitaCompleto   the head ("listaDesmembramento" /
//        "listaReceita", one element) and its items ("listaDesmembramentoItem" /
//        "listaReceitaItem") in one transaction: "{id:<head>}"; the main product's cost and
//        withheld taxes (break-down), its price (recipe) and each item product's cost and price
//        are filled from the products
//   GET  DesmembramentoItem/<filter> ("coddesmembramento"), ReceitaItem/<filter> ("codreceita")
//        the items, with their products' current cost and price; DELETE of both as generic records
//   GET  ReceitaAtualizarCusto/<product>/<company>/<cost in hundredths>   the product's cost
//        set to the whole number / 100: "{id:<product>}"; anything but an integer: 400
#pragma once

namespace qv::server {

class Server;

void registerProductionRoutes(Server& server);

} // namespace qv::server

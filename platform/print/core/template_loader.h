// Report templates: our own declarative XML format, read through the platform's safe XML
// reader. Template files keep the names the catalogue and settings give them (".fr3"). A file
// in any other format is refused with a message naming it. Templates hold no scripts: texts
// are expressions (expression.h) over the data sets and variables the caller binds.
//
//   <report format="quorvel-report" version="1" name="Pedido" unit="px|mm">
//     <info title="..." author="..." subject="..." keywords="..."/>
//     <page width="210" height="297" margin-left="10" margin-top="10" margin-right="10" margin-bottom="10"/>
//     <variable name="PossuiNFe" value="S"/>
//     <band kind="PageHeader|ReportTitle|ColumnHeader|MasterData|DetailData|SubdetailData|
//                 GroupHeader|GroupFooter|ReportSummary|PageFooter|Child"
//           name="..." height="..." dataset="frxDataSet_1" visible="true" visible-when="expr"
//           stretch="false" start-new-page="false" print-on-first-page="true" first-page-only="false"
//           row-count="1" master-field="" detail-field="" condition="expr" child="BandName" tag="0">
//       <text name x y w h font="Arial" size="8" bold italic underline strikeout color="#000000"
//             align="left|center|right|justify" valign="top|center|bottom" wrap clip rotation="0|90"
//             line-spacing min-size format="#,##0.00" frame="ltrb" frame-width frame-color fill stretch
//             stretch-to-band hide-zero tag visible>Total: [frxDataSet_1.Valor]</text>
//       <line name x y w h width color style="solid|dash|dot" stretch-to-band/>
//       <rect name x y w h width color fill radius stretch-to-band/>
//       <image name x y w h keep-aspect field="frxMEmpresa.Logo">optional Base64 picture</image>
//       <barcode name x y w h type="code128|i2of5" color>[frxDataSet_1.Chave]</barcode>
//       <qrcode name x y w h level="L|M|Q|H" color>[frxDataSet_1.QrCode]</qrcode>
//     </band>
//   </report>
// Sizes are pixels at 96 dpi unless unit="mm"; font sizes are points; booleans "true"/"false".
#pragma once

#include "report.h"

#include <filesystem>
#include <string>

namespace qv::print {

// Fills `report` from a template. Throws PrintError("Modelo de relatório inválido: <source>,
// linha N: ...") naming the file and line.
void loadTemplate(Report& report, const std::filesystem::path& file);
void loadTemplateText(Report& report, const std::string& xml, const std::string& sourceName);

} // namespace qv::print

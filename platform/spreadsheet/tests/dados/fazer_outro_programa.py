#!/usr/bin/env python3
# Builds outro_programa.xlsx: a workbook laid out the way other spreadsheet programs write
# theirs (parts written by hand, not by our writer): relations that do not follow the usual
# names, shared strings with rich-text and phonetic runs, inline strings, formulas with cached
# values, date styles, rows and cells without references, gaps and trailing styled blanks.
import zipfile, pathlib

partes = {
"[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/livro.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/folhas/a.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/folhas/b.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/textos.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/></Types>""",
"_rels/.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="/xl/livro.xml"/></Relationships>""",
"xl/livro.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><x:workbookPr/><x:sheets><x:sheet name="Produtos" sheetId="2" r:id="rId7"/><x:sheet name="Outra" sheetId="1" r:id="rId1"/></x:sheets></x:workbook>""",
"xl/_rels/livro.xml.rels": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="folhas/a.xml"/><Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="./folhas/../folhas/b.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="textos.xml"/><Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="/xl/styles.xml"/></Relationships>""",
"xl/textos.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="5" uniqueCount="5"><si><t>Descrição</t></si><si><r><rPr><b/></rPr><t xml:space="preserve">Café </t></r><r><t>Torrado</t></r></si><si><t>漢字</t><rPh sb="0" eb="2"><t>カンジ</t></rPh></si><si><t xml:space="preserve">  espaço  </t></si><si><t>0012</t></si></sst>""",
"xl/styles.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy;@"/><numFmt numFmtId="165" formatCode="&quot;Dias: &quot;0.00"/></numFmts><fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="5"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="165" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="4" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>""",
"xl/folhas/a.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>segunda folha</t></is></c></row></sheetData></worksheet>""",
"xl/folhas/b.xml": """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><dimension ref="A1:Z99"/><sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c></row>
<row r="2"><c r="A2" t="s"><v>3</v></c><c r="B2"><v>12.5</v></c><c r="C2"><f>B2*2</f><v>25</v></c><c r="E2" t="s"><v>4</v></c></row>
<row r="3" spans="1:4"><c r="A3" t="inlineStr"><is><r><t>Pão </t></r><r><rPr><i/></rPr><t>de queijo</t></r></is></c><c r="B3" s="1"><v>46372</v></c><c r="C3" s="2"><v>46372.5</v></c><c r="D3" s="3"><v>10.5</v></c></row>
<row><c t="str"><f>A1&amp;"x"</f><v>abc</v></c><c t="b"><v>1</v></c><c t="e"><v>#DIV/0!</v></c><c s="4"><v>1234.5</v></c><c><f>NOW()</f></c></row>
<row r="6"><c r="A6"><v>-0.25</v></c><c r="AA6"><v>7</v></c></row>
<row r="9"><c r="B9" t="inlineStr"><is><t>último</t></is></c></row>
<row r="10"><c r="A10" s="2"/></row>
<row r="11"><c r="C11" s="1"/></row>
</sheetData></worksheet>""",
}
destino = pathlib.Path(__file__).with_name("outro_programa.xlsx")
with zipfile.ZipFile(destino, "w", zipfile.ZIP_DEFLATED) as z:
    for nome, texto in partes.items():
        info = zipfile.ZipInfo(nome, date_time=(2026, 12, 16, 10, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, texto.encode("utf-8"))

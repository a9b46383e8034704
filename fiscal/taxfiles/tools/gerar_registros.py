#!/usr/bin/env python3
"""Generates the record classes, enumerations and line builders of the EFD-Contribuicoes model
from registros.txt and enums.txt. It rewrites the ../efd_*_gerado.* files, or writes them into the
folder given as its argument (the suite's check compares such a fresh set with the checked-in one)."""
import os, re, sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(HERE)
os.makedirs(OUT, exist_ok=True)

# ---------------------------------------------------------------- enumerations
enums = []  # (name, [(value, code)])
for line in open(os.path.join(HERE, 'enums.txt'), encoding='utf-8'):
    line = line.strip()
    if not line or line.startswith('#'):
        continue
    name, rule, vals = line.split('|')
    items = []
    for i, tok in enumerate(vals.split()):
        if rule == 'ord1':
            items.append((tok, str(i)))
        elif rule == 'ord2':
            items.append((tok, '%02d' % i))
        else:
            v, c = tok.split('=')
            items.append((v, c))
    enums.append((name, items))

cst_codes = ['01', '02', '03', '04', '05', '06', '07', '08', '09', '49', '50', '51', '52', '53', '54',
             '55', '56', '60', '61', '62', '63', '64', '65', '66', '67', '70', '71', '72', '73', '74',
             '75', '98', '99', '']
cst_names = ['ValorAliquotaNormal', 'ValorAliquotaDiferenciada', 'QtdeAliquotaUnidade',
             'MonofaticaAliquotaZero', 'ValorAliquotaPorST', 'AliquotaZero', 'IsentaContribuicao',
             'SemIncidenciaContribuicao', 'SuspensaoContribuicao', 'OutrasOperacoesSaida',
             'OperCredExcRecTribMercInt', 'OperCredExcRecNaoTribMercInt', 'OperCredExcRecExportacao',
             'OperCredRecTribNaoTribMercInt', 'OperCredRecTribMercIntEExportacao',
             'OperCredRecNaoTribMercIntEExportacao', 'OperCredRecTribENaoTribMercIntEExportacao',
             'CredPresAquiExcRecTribMercInt', 'CredPresAquiExcRecNaoTribMercInt',
             'CredPresAquiExcExcRecExportacao', 'CredPresAquiRecTribNaoTribMercInt',
             'CredPresAquiRecTribMercIntEExportacao', 'CredPresAquiRecNaoTribMercIntEExportacao',
             'CredPresAquiRecTribENaoTribMercIntEExportacao', 'OutrasOperacoes_CredPresumido',
             'OperAquiSemDirCredito', 'OperAquiComIsensao', 'OperAquiComSuspensao',
             'OperAquiAliquotaZero', 'OperAqui_SemIncidenciaContribuicao', 'OperAquiPorST',
             'OutrasOperacoesEntrada', 'OutrasOperacoes', 'Nenhum']
enums.append(('TFscCstPis', [('stpis' + n, c) for n, c in zip(cst_names, cst_codes)]))
enums.append(('TFscCstCofins', [('stcofins' + n, c) for n, c in zip(cst_names, cst_codes)]))

sit = ['00', '10', '20', '30', '40', '41', '50', '51', '60', '70', '90']
suf = ['TributadaIntegralmente', 'TributadaComCobracaPorST', 'ComReducao', 'IsentaComCobracaPorST',
       'Isenta', 'NaoTributada', 'Suspensao', 'Diferimento', 'CobradoAnteriormentePorST',
       'ComReducaoPorST', 'Outros']
icms = [('sticmsNenhum', '')]
for s, c in zip(suf, sit):
    icms.append(('sticms' + s, '0' + c))
for s, c in zip(suf, sit):
    icms.append(('sticmsEstrangeiraImportacaoDireta' + s, '1' + c))
for s, c in zip(suf, sit):
    icms.append(('sticmsEstrangeiraAdqMercInt' + s, '2' + c))
for o in range(3, 9):
    for c in sit:
        icms.append(('csticms%d%s' % (o, c), '%d%s' % (o, c)))
for n, c in [('SimplesNacionalTributadaComPermissaoCredito', '101'),
             ('SimplesNacionalTributadaSemPermissaoCredito', '102'),
             ('SimplesNacionalIsencaoPorFaixaReceitaBruta', '103'),
             ('SimplesNacionalTributadaComPermissaoCreditoComST', '201'),
             ('SimplesNacionalTributadaSemPermissaoCreditoComST', '202'),
             ('SimplesNacionalIsencaoPorFaixaReceitaBrutaComST', '203'),
             ('SimplesNacionalImune', '300'), ('SimplesNacionalNaoTributada', '400'),
             ('SimplesNacionalCobradoAnteriormentePorST', '500'), ('SimplesNacionalOutros', '900')]:
    icms.append(('sticms' + n, c))
fuel = [('PropriaCombustives', '02'), ('PropriacomRetencaoCombustiveis', '15'),
        ('RecolhimentoDiferidoCombustiveis', '53'), ('CombustiveisCobradoAnteriormente', '61')]
for pre, o in [('sticmsTributacaoMonofasica', '0'), ('sticmsEstrangeiraImpDiretaTributacaoMonofasica', '1'),
               ('sticmsEstrangeiraAdqMercIntTributacaoMonofasica', '2')]:
    for n, c in fuel:
        icms.append((pre + n, o + c))
assert len(icms) == 122, len(icms)
enums.append(('TFscCstIcms', icms))
enum_names = {e[0] for e in enums}

# ---------------------------------------------------------------- records
records = []  # dict(code, custom, open, last, fields[(name,type,fmt)], children[(kind,code)])
MONEY_PREFIX = ('VL_', 'ALIQ_', 'QUANT_', 'SLD_', 'GT_', 'DET_VALOR', 'REC_BRU_')
BY_NAME = {'CST_PIS': 'TFscCstPis', 'CST_COFINS': 'TFscCstCofins', 'NAT_BC_CRED': 'TFscNatBcCred',
           'IND_ORIG_CRED': 'TFscIndOrigCred', 'IND_PROC': 'TFscOrigemProcesso', 'COD_SIT': 'TFscCodSit'}
DEF_FMT = {'s': 'C', 'i': 'N', 'c': 'V', 'd': 'D', 'v': 'V*', 'f': 'V', 'u': 'U'}
for line in open(os.path.join(HERE, 'registros.txt'), encoding='utf-8'):
    line = line.rstrip('\n')
    if not line.strip() or line.startswith('#'):
        continue
    head, flds, kids = [p.strip() for p in line.split('|')]
    hp = head.split()
    code = hp[0].rstrip('!')
    rec = dict(code=code, custom=hp[0].endswith('!'), open='open' in hp[1:], last='last' in hp[1:],
               fields=[], children=[])
    flds = flds.replace('@proc', 'NUM_PROC IND_PROC')
    for tok in flds.split():
        parts = tok.split(':')
        name = parts[0]
        typ = parts[1] if len(parts) > 1 and parts[1] else None
        fmt = parts[2] if len(parts) > 2 and parts[2] else None
        if typ is None:
            if name in BY_NAME:
                typ = BY_NAME[name]
            elif name.startswith('DT_'):
                typ = 'd'
            elif name.startswith(MONEY_PREFIX):
                typ = 'c'
            else:
                typ = 's'
        if fmt is None:
            fmt = 'E' if typ in enum_names else DEF_FMT[typ]
        if typ not in enum_names and typ not in DEF_FMT:
            raise SystemExit('unknown type %s in %s' % (typ, code))
        rec['fields'].append((name, typ, fmt))
    for tok in kids.split():
        k, c = tok.split(':')
        rec['children'].append((k, c))
    records.append(rec)
by_code = {r['code']: r for r in records}

# The item records of documents, the bulk of a file: an import keeps them in their compact form
# (efd_base.h). Each needs a block list getter Registro<code>Lista() and no children.
COMPACTOS = ['A170', 'C170', 'C175', 'C181', 'C185', 'C191', 'C195', 'C381', 'C385', 'C501', 'C505',
             'C601', 'C605', 'C810', 'C820', 'C880', 'D101', 'D105', 'D201', 'D205', 'D501', 'D505',
             'D601', 'D605']
for code in COMPACTOS:
    assert not by_code[code]['children'] and not by_code[code]['open'] and not by_code[code]['custom'], code

CTYPE = {'s': 'std::string', 'i': 'int', 'c': 'Currency', 'd': 'TDateTime', 'v': 'NumeroOpcional',
         'f': 'double', 'u': 'uint8_t'}
INIT = {'s': '', 'i': ' = 0', 'c': '', 'd': ' = 0', 'v': '', 'f': ' = 0', 'u': ' = 0'}

def ctype(t, name=''):
    if t == 'v' and amount(name):
        return 'MoedaOpcional'
    return CTYPE.get(t, t)

# Optional numbers that are amounts (exact money); the others are rates and quantities.
def amount(name):
    return name.startswith('VL_') or name.startswith('REC_')

def init(t):
    if t in enum_names:
        first = [e for e in enums if e[0] == t][0][1][0][0]
        return ' = ' + first
    return INIT[t]

# ---------------------------------------------------------------- header of enumerations
h = ['// Generated by tools/gerar_registros.py from tools/enums.txt; do not edit by hand.',
     '#pragma once', '', '#include <cstdint>', '#include <string>', '']
for name, items in enums:
    h.append('enum %s : uint8_t {' % name)
    for i in range(0, len(items), 4):
        h.append('    ' + ', '.join(v for v, _ in items[i:i + 4]) + ',')
    h.append('};')
    h.append('inline constexpr int %sCount = %d;' % (name, len(items)))
h.append('')
h.append('// The code of every value in the file, indexed by ordinal.')
for name, items in enums:
    h.append('extern const char* const k%sCodigos[%d];' % (name[1:], len(items)))
h.append('')
for name, _ in enums:
    h.append('std::string Codificar%s(%s valor);' % (name[1:], name))
    h.append('%s Decodificar%s(const std::string& codigo);' % (name, name[1:]))
open(os.path.join(OUT, 'efd_enums_gerado.h'), 'w').write('\n'.join(h) + '\n')

c = ['// Generated by tools/gerar_registros.py from tools/enums.txt; do not edit by hand.',
     '#include "efd_enums_gerado.h"', '']
for name, items in enums:
    c.append('const char* const k%sCodigos[%d] = {%s};' % (name[1:], len(items),
             ', '.join('"%s"' % cd for _, cd in items)))
open(os.path.join(OUT, 'efd_enums_gerado.cpp'), 'w').write('\n'.join(c) + '\n')

# ---------------------------------------------------------------- header of records
order = []
seen = set()
def visit(code):
    if code in seen:
        return
    seen.add(code)
    for _, ch in by_code[code]['children']:
        visit(ch)
    order.append(code)
for r in records:
    visit(r['code'])

h = ['// Generated by tools/gerar_registros.py from tools/registros.txt; do not edit by hand.',
     '// One class per record of the EFD-Contribuicoes layout, fields in line order, children owned.',
     '#pragma once', '', '#include "efd_base.h"', '']
for code in order:
    r = by_code[code]
    base = ' : public TOpenBlocos' if r['open'] else ''
    h.append('struct TRegistro%s%s {' % (code, base))
    for name, typ, fmt in r['fields']:
        h.append('    %s %s%s;' % (ctype(typ, name), name, init(typ)))
    for kind, ch in r['children']:
        if kind == 'L':
            h.append('    TRegistro%sList Registro%s;' % (ch, ch))
        elif kind == 'S':
            h.append('    TRegistro%s Registro%s;' % (ch, ch))
        else:
            h.append('    std::unique_ptr<TRegistro%s> Registro%s;  // created on request' % (ch, ch))
    h.append('};')
    if code in COMPACTOS:
        h.append('template <class R, class F>')
        h.append('    requires std::is_same_v<std::remove_const_t<R>, TRegistro%s>' % code)
        h.append('void CamposEfd(R& r, F&& f)')
        h.append('{')
        for name, typ, fmt in r['fields']:
            h.append('    f(r.%s);' % name)
        h.append('}')
        h.append('// Reads a line kept by a file import back into the record.')
        h.append('void LerLinhaEfd(TRegistro%s& r, std::string_view linha);' % code)
    h.append('using TRegistro%sList = TFscObjectList<TRegistro%s>;' % (code, code))
    h.append('')
open(os.path.join(OUT, 'efd_registros_gerado.h'), 'w').write('\n'.join(h) + '\n')

# ---------------------------------------------------------------- line builders
def emit_field(name, typ, fmt):
    v = 'r.' + name
    m = re.fullmatch(r'C(\d*)(\??)', fmt)
    if m:
        if not m.group(1):
            return 'l.C(%s);' % v
        return 'l.C%s(%s, %s);' % ('q' if m.group(2) else '', v, m.group(1))
    m = re.fullmatch(r'N(\d*)(\??)', fmt)
    if m:
        w = m.group(1) or '0'
        return 'l.N%s(%s, %s);' % ('q' if m.group(2) else '', v, w)
    m = re.fullmatch(r'V(\d*)([?*]?)', fmt)
    if m:
        d = m.group(1) or '-1'
        kind = {'': 'Sempre', '?': 'VazioSeZero', '*': 'VazioSeAusente'}[m.group(2)]
        return 'l.V(%s, %s, Vazio::%s);' % (v, d, kind)
    if fmt == 'D':
        return 'l.D(%s);' % v
    m = re.fullmatch(r'E(\d*)', fmt)
    if m:
        code = 'Codificar%s(%s)' % (typ[1:], v)
        if m.group(1):
            return 'l.C(%s, %s);' % (code, m.group(1))
        return 'l.C(%s);' % code
    if fmt == 'U':
        return 'l.C(%s <= 1 ? std::to_string(%s) : std::string());' % (v, v)
    raise SystemExit('bad format ' + fmt)

h = ['// Generated by tools/gerar_registros.py from tools/registros.txt; do not edit by hand.',
     '#pragma once', '', '#include "efd_registros_gerado.h"', '#include "efd_txt.h"', '']
c = ['// Generated by tools/gerar_registros.py from tools/registros.txt; do not edit by hand.',
     '#include "efd_linhas_gerado.h"', '']
for r in records:
    if r['custom'] or r['open']:
        continue
    extra = ', bool comUltimoCampo' if r['last'] else ''
    sig = 'void EscreverLinha(TFscTXTClass& t, const TRegistro%s& r%s)' % (r['code'], extra)
    h.append(sig + ';')
    c.append(sig)
    c.append('{')
    c.append('    LinhaEfd l = t.NovaLinha("%s");' % r['code'])
    fields = r['fields']
    for i, (name, typ, fmt) in enumerate(fields):
        if fmt == '-':
            continue
        s = emit_field(name, typ, fmt)
        if r['last'] and i == len(fields) - 1:
            s = 'if (comUltimoCampo) ' + s
        c.append('    ' + s)
    c.append('    t.Add(std::move(l));')
    c.append('}')
    c.append('')
open(os.path.join(OUT, 'efd_linhas_gerado.h'), 'w').write('\n'.join(h) + '\n')
open(os.path.join(OUT, 'efd_linhas_gerado.cpp'), 'w').write('\n'.join(c) + '\n')
print('records:', len(records), 'enums:', len(enums))

# ---------------------------------------------------------------- importer (one reading routine per record)
# Fields of type v read as money that an empty field gives as 0, never absent.
MONEY_VARIANT = {('A100', None), ('A120', None), ('A170', None), ('C800', None), ('C870', 'VL_ITEM'),
                 ('C870', 'VL_DESC'), ('C880', 'VL_ITEM'), ('D601', None), ('D605', None),
                 ('1102', None), ('1502', None)}
# Money fields taken as an optional number that must be present.
OPT_TO_MONEY = {('M500', 'VL_CRED_DISP')}
# Fields read only from layout version 3.1.0 on.
VERSIONED = {('M210', 'VL_AJUS_ACRES_BC_PIS'), ('M210', 'VL_AJUS_REDUC_BC_PIS'), ('M210', 'VL_BC_CONT_AJUS'),
             ('M610', 'VL_AJUS_ACRES_BC_COFINS'), ('M610', 'VL_AJUS_REDUC_BC_COFINS'),
             ('M610', 'VL_BC_CONT_AJUS')}

# The decimals a decimal field is written with, as the argument of its reading: "" for a field
# not written back, the layout's places, or the file's money mask. A record built by hand in its
# block writer writes its amounts with the mask and its rates and quantities as it chooses.
def places_arg(fmt, custom=False, name=''):
    if custom:
        return 'TFscSpedPCImportar_Base::kCasasMascara' if amount(name) else ''
    m = re.fullmatch(r'V(\d*)([?*]?)', fmt or '')
    if not m:
        return ''
    return m.group(1) if m.group(1) else 'TFscSpedPCImportar_Base::kCasasMascara'

def reader(code, name, typ, fmt=None, custom=False):
    casas = places_arg(fmt, custom, name)
    if (code, name) == ('D100', 'IND_FRT'):
        # The code table depends on the file's period.
        return 'b.ProximoCampoFreteD100(c)'
    if typ in enum_names:
        return 'b.ProximoCampoCodigo(Decodificar%s)' % typ[1:]
    if typ == 'v':
        if (code, None) in MONEY_VARIANT or (code, name) in MONEY_VARIANT:
            if amount(name):
                return 'MoedaOpcional(b.ProximoCampoMoeda(%s))' % casas
            return 'NumeroOpcional(b.ProximoCampoMoedaNumero())'
        return 'b.ProximoCampoValorOpcional(%s)' % casas if amount(name) else 'b.ProximoCampoOpcional(%s)' % casas
    if typ == 'c':
        if (code, name) in OPT_TO_MONEY:
            return 'b.ProximoCampoOpcionalMoeda(%s)' % casas
        return 'b.ProximoCampoMoeda(%s)' % casas
    return {'s': 'b.ProximoCampo()', 'i': 'b.ProximoCampoInteiro()', 'd': 'b.ProximoCampoData()',
            'f': 'b.ProximoCampoMoedaNumero()', 'u': 'b.ProximoCampoNumeroOuZero()'}[typ]

# Enumerations whose code is not their table entry.
CODE_NOT_TABLE = {'TFscOrigemProcesso', 'TFscVersaoLeiauteSPEDContribuicoes'}

# The condition under which a field's text t = b.UltimoTexto() is the writer's text of the value
# read (with the writer's usual settings: "|" between fields, two decimals for the money mask).
def as_written(code, name, typ, fmt, v):
    t = 'b.UltimoTexto()'
    if fmt == '-':
        return 'false'
    if typ == 's':
        if fmt == 'C':
            return 'efd::ComoEscritoTexto(%s)' % t
        m = re.fullmatch(r'C(\d+)(\??)', fmt)
        if m:
            return 'efd::ComoEscritoLargura(%s, %s, %s)' % (t, m.group(1), 'true' if m.group(2) else 'false')
        return 'false'
    if typ in enum_names:
        m = re.fullmatch(r'E(\d*)', fmt)
        if not m or typ in CODE_NOT_TABLE:
            return 'false'
        return 'efd::ComoEscritoCodigo(%s, k%sCodigos[%s], %s)' % (t, typ[1:], v, m.group(1) or '0')
    if typ == 'i':
        m = re.fullmatch(r'N(\d*)(\??)', fmt)
        if not m:
            return 'false'
        return 'efd::ComoEscritoInteiro(%s, %s, %s, %s)' % (t, v, m.group(1) or '0', 'true' if m.group(2) else 'false')
    if typ == 'd':
        return 'efd::ComoEscritaData(%s, %s)' % (t, v) if fmt == 'D' else 'false'
    if typ == 'u':
        return '(%s == "0" || %s == "1")' % (t, t) if fmt == 'U' else 'false'
    parts = decimal_parts(code, name, typ, fmt)
    if parts is None:
        return 'false'
    casas, max_whole, empty_kept, zero_empty, fix = parts
    check = 'efd::ComoEscritoDecimal(%s, %d, %d, %s, %s)' % (t, casas, max_whole, cpp_bool(empty_kept),
                                                            cpp_bool(zero_empty))
    return '(%s || %s)' % (check, fix % (t, v)) if fix else check

def cpp_bool(b):
    return 'true' if b else 'false'

# How the writer gives a decimal field: (decimals, most whole digits kept exactly, an empty text
# written empty, a zero written empty, the call that puts the writer's text of another text in
# the line or None), or None when a line with the field is never kept.
def decimal_parts(code, name, typ, fmt):
    m = re.fullmatch(r'V(\d*)([?*]?)', fmt)
    if not m or typ not in ('c', 'f', 'v'):
        return None
    casas = int(m.group(1)) if m.group(1) else 2
    kind = {'': 'Sempre', '?': 'VazioSeZero', '*': 'VazioSeAusente'}[m.group(2)]
    if typ == 'c':
        empty_absent, exact_money, double = False, True, False
    elif typ == 'f':
        empty_absent, exact_money, double = False, True, True
    else:  # 'v'
        variant = (code, None) in MONEY_VARIANT or (code, name) in MONEY_VARIANT
        empty_absent = not variant
        exact_money = variant or amount(name)
        double = not amount(name)
    if exact_money and casas > 4:
        return None  # read to four decimals only
    if casas > 6:
        return None
    zero_empty = kind == 'VazioSeZero'
    empty_kept = (kind != 'Sempre') if empty_absent else zero_empty
    # An exact amount in another text (a zero the writer leaves empty, other decimals): the
    # writer's text where it reads back as the same value.
    fix = None if double else 'n.Moeda(%%s, %%s, %d, Vazio::%s, %s)' % (casas, kind, cpp_bool(not empty_absent))
    return casas, 9 if double else 14, empty_kept, zero_empty, fix

# The check of a decimal field, its text taken once: the lines of a checking routine, or None
# for the other fields.
def fused_decimal(code, name, typ, fmt):
    if (code, name) in OPT_TO_MONEY:
        return None
    parts = decimal_parts(code, name, typ, fmt)
    if parts is None:
        return None
    casas, max_whole, empty_kept, zero_empty, fix = parts
    # The value is needed only to put the writer's text of an amount in the line.
    variant = (code, None) in MONEY_VARIANT or (code, name) in MONEY_VARIANT
    casas_arg = places_arg(fmt)
    slow = ('b.ValorOpcionalDe(t, %s)' if typ == 'v' and not variant else 'b.MoedaDe(t, %s)') % casas_arg
    lines = ['    {',
             '        const std::string_view t = b.ProximoCampoTexto();',
             '        if (!efd::ComoEscritoDecimal(t, %d, %d, %s, %s)) {' % (casas, max_whole, cpp_bool(empty_kept),
                                                                         cpp_bool(zero_empty))]
    if fix:
        lines += ['            if (!%s)' % (fix % ('t', slow)),
                  '                return false;']
    else:
        lines += ['            return false;']
    lines += ['        }', '    }']
    return lines

depth = {}
def set_depth(code, d):
    depth[code] = d
    for _, ch in by_code[code]['children']:
        set_depth(ch, d + 1)
for r in records:
    if r['open']:
        set_depth(r['code'], 1)
for r in records:
    depth.setdefault(r['code'], 1)

lidos = [r for r in records if not r['code'].endswith('990') and not r['code'].startswith('9')]
c = ['// Generated by tools/gerar_registros.py from tools/registros.txt; do not edit by hand.',
     '// One reading routine per record: the New operation of its block, then its fields in line order.',
     '#include "efd_importar.h"', '', '#include <algorithm>', '#include <array>', '', 'namespace {', '']
for r in lidos:
    code = r['code']
    blk = code[0]
    c.append('void Reg%s(TFscSpedPCImportar_Base& b, TFscSPEDPisCofins& c)' % code)
    c.append('{')
    if code in COMPACTOS:
        assert not any((code, f[0]) in VERSIONED for f in r['fields']) and code != 'D100', code
        assert not r['last'], code
        c.pop()
        c.pop()
        # Each field converted straight into the compact form, in the order of CamposEfd.
        c.append('void Campos%s(TFscSpedPCImportar_Base& b, efd::Compactador& k)' % code)
        c.append('{')
        for name, typ, fmt in r['fields']:
            if typ == 's':
                c.append('    k.texto(b.ProximoCampoTexto());')
            else:
                c.append('    k(%s(%s));' % (ctype(typ, name), reader(code, name, typ, fmt, r['custom'])))
        c.append('}')
        c.append('')
        # Whether every field's text is the writer's text of its value (or is replaced by it in
        # n); false at the first that is not, whose line is then read into the compact form.
        c.append('bool Escrita%s(TFscSpedPCImportar_Base& b, efd::LinhaEscrita& n)' % code)
        c.append('{')
        for name, typ, fmt in r['fields']:
            if typ == 's':
                c.append('    if (!%s)' % as_written(code, name, typ, fmt, None).replace('b.UltimoTexto()', 'b.ProximoCampoTexto()'))
                c.append('        return false;')
            elif fused_decimal(code, name, typ, fmt):
                c.extend(fused_decimal(code, name, typ, fmt))
            else:
                c.append('    {')
                c.append('        const %s v = %s;' % (ctype(typ, name), reader(code, name, typ, fmt, r['custom'])))
                c.append('        if (!%s)' % as_written(code, name, typ, fmt, 'v'))
                c.append('            return false;')
                c.append('    }')
        c.append('    return true;')
        c.append('}')
        c.append('')
        c.append('void Reg%s(TFscSpedPCImportar_Base& b, TFscSPEDPisCofins& c)' % code)
        c.append('{')
        c.append('    TRegistro%sList& lista = c.Bloco_%s.Registro%sLista();' % (code, blk, code))
        c.append('    if (b.LinhaComoEscrita(%d)) {' % len(r['fields']))
        c.append('        thread_local efd::LinhaEscrita n;')
        c.append('        n.iniciar(b.Linha);')
        c.append('        if (Escrita%s(b, n)) {' % code)
        c.append('            lista.AdicionarLinha(n.texto());')
        c.append('            return;')
        c.append('        }')
        c.append('        b.Indice = 1;  // read again from the first field')
        c.append('    }')
        c.append('    efd::Compactador& k = efd::CompactadorDaLinha();')
        c.append('    Campos%s(b, k);' % code)
        c.append('    lista.AdicionarCompacto(k);')
        c.append('}')
        c.append('')
        continue
    if r['fields'] or r['open']:
        c.append('    TRegistro%s* r = c.Bloco_%s.Registro%sNew();' % (code, blk, code))
    else:
        c.append('    c.Bloco_%s.Registro%sNew();' % (blk, code))
    if r['open']:
        c.append('    r->IND_MOV = DecodificarFscIndMov(b.ProximoCampo());')
    versioned = [f for f in r['fields'] if (code, f[0]) in VERSIONED]
    for name, typ, fmt in r['fields']:
        if (code, name) in VERSIONED:
            if name == versioned[0][0]:
                c.append('    if (b.ComAjustesBase(c)) {')
            c.append('        r->%s = %s;' % (name, reader(code, name, typ, fmt, r['custom'])))
            if name == versioned[-1][0]:
                c.append('    }')
            continue
        if typ == 's':
            # Text is copied straight into the field.
            c.append('    b.ProximoCampo(r->%s);' % name)
        else:
            c.append('    r->%s = %s;' % (name, reader(code, name, typ, fmt, r['custom'])))
    c.append('}')
    c.append('')
c.append('struct Rotina {')
c.append('    uint32_t chave;')
c.append('    void (*ler)(TFscSpedPCImportar_Base&, TFscSPEDPisCofins&);')
c.append('    int nivel;')
c.append('};')
c.append('')
c.append('constexpr uint32_t chave(const char* s)')
c.append('{')
c.append('    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |')
c.append('           uint32_t(uint8_t(s[3]));')
c.append('}')
c.append('')
ordered = sorted(lidos, key=lambda r: [ord(x) for x in r['code']])
c.append('constexpr std::array<Rotina, %d> kRotinas = {{' % len(ordered))
for r in ordered:
    c.append('    {chave("%s"), Reg%s, %d},' % (r['code'], r['code'], depth[r['code']]))
c.append('}};')
c.append('')
c.append('const Rotina* procurarRotina(std::string_view codigo)')
c.append('{')
c.append('    if (codigo.size() != 4)')
c.append('        return nullptr;')
c.append('    uint32_t k = chave(codigo.data());')
c.append('    auto it = std::lower_bound(kRotinas.begin(), kRotinas.end(), k,')
c.append('                               [](const Rotina& r, uint32_t v) { return r.chave < v; });')
c.append('    return it != kRotinas.end() && it->chave == k ? &*it : nullptr;')
c.append('}')
c.append('')
c.append('} // namespace')
c.append('')
for code in COMPACTOS:
    c.append('void LerLinhaEfd(TRegistro%s& r, std::string_view linha)' % code)
    c.append('{')
    c.append('    thread_local efd::Compactador k;')
    c.append('    efd::CompactarLinha(linha, Campos%s, k);' % code)
    c.append('    efd::Descompactar(r, k.dados());')
    c.append('}')
    c.append('')
c.append('bool efd::LerRegistro(std::string_view codigo, TFscSpedPCImportar_Base& b, TFscSPEDPisCofins& c)')
c.append('{')
c.append('    const Rotina* r = procurarRotina(codigo);')
c.append('    if (!r)')
c.append('        return false;')
c.append('    r->ler(b, c);')
c.append('    return true;')
c.append('}')
c.append('')
c.append('int efd::NivelRegistro(std::string_view codigo)')
c.append('{')
c.append('    const Rotina* r = procurarRotina(codigo);')
c.append('    return r ? r->nivel : 0;')
c.append('}')
open(os.path.join(OUT, 'efd_importar_gerado.cpp'), 'w').write('\n'.join(c) + '\n')
print('reading routines:', len(lidos))

# ---------------------------------------------------------------- SPED Fiscal (EFD ICMS/IPI)
# Its records come from the shared layout (efd-icms-ipi/leiaute_018.csv of the fixtures): one
# struct per record with its fields in line order, amounts (format NvD) as optional money written
# with D decimals (empty when absent), every other field as the text of the file; and the
# record's fields as the line writer takes them, its level and its parent.
def fixtures_dir():
    if len(sys.argv) > 2 and sys.argv[2]:
        return sys.argv[2]
    if os.environ.get('QUORVEL_FIXTURES_DIR'):
        return os.environ['QUORVEL_FIXTURES_DIR']
    for c in (os.path.join(HERE, '..', '..', '..', '..', 'shared', 'fixtures'), '/work/shared/fixtures'):
        if os.path.isdir(c):
            return c
    return ''

leiaute = os.path.join(fixtures_dir(), 'efd-icms-ipi', 'leiaute_018.csv')
if not os.path.isfile(leiaute):
    print('SPED Fiscal layout not found: its records are not generated')
    sys.exit(0)
fiscal = {}   # code -> {'nivel', 'pai', 'campos': [(name, decimals or None)]}
fiscal_ordem = []
for n, line in enumerate(open(leiaute, encoding='utf-8')):
    if n == 0:
        continue
    c = line.rstrip('\n').split(';')
    if len(c) < 7:
        continue
    code, nivel, pai, ordem, campo, tipo, formato = c[:7]
    obrigatorio = len(c) > 7 and c[7] == 'true'
    descricao = ';'.join(c[8:]).replace('\\', '').replace('"', "'") if len(c) > 8 else ''
    if code not in fiscal:
        fiscal[code] = {'nivel': int(nivel) if nivel else 0, 'pai': pai, 'campos': [], 'obrigatorios': []}
        fiscal_ordem.append(code)
    if int(ordem) < 2:
        continue
    if obrigatorio:
        fiscal[code]['obrigatorios'].append((int(ordem) - 1, campo.upper(), descricao))
    m = re.fullmatch(r'(\d+)v(\d+)', formato) if tipo == 'numeric' else None
    casas = int(m.group(2)) if m and int(m.group(2)) <= 8 else None
    nome = re.sub(r'[^A-Z0-9_]', '_', campo.upper())
    usados = [x[0] for x in fiscal[code]['campos']]
    if nome in usados:
        nome += '_%d' % int(ordem)
    fiscal[code]['campos'].append((nome, casas))

h = ['// Generated by tools/gerar_registros.py from the shared layout efd-icms-ipi/leiaute_018.csv; do not edit by hand.',
     '// The records of the SPED Fiscal (EFD ICMS/IPI) file: fields in line order, amounts as optional',
     '// money written with the layout\'s decimals (empty when absent), every other field as its text.',
     '#pragma once', '', '#include <optional>', '#include <string>', '#include <vector>', '',
     '#include "currency.h"', '', 'namespace efd_icms {', '',
     'using Valor = std::optional<Currency>;', '',
     '// A record\'s level and parent in the layout (level 0 and "" for a code it does not hold).',
     'struct Lugar {', '    int nivel = 0;', '    const char* pai = "";', '};',
     'Lugar LugarDoRegistro(const std::string& codigo);', '',
     '// The fields the layout marks required in a record: place in the line (1 = the first after',
     '// REG), name and description (none for a code it does not hold). The guide\'s rules by',
     '// profile and operation decide beyond this mark when a field must be filled.',
     'struct Obrigatorio {', '    int campo = 0;', '    const char* nome = "";', '    const char* descricao = "";', '};',
     'const std::vector<Obrigatorio>& ObrigatoriosDoRegistro(const std::string& codigo);', '',
     '// Reading a line back: Ler(b, r) takes the record\'s fields from the cursor of the files\' reader',
     '// (b.AnalisaRegistro over the line\'s fields, efd::DividirCampos) in line order; an amount is',
     '// read as the EFD-Contribuições reader reads one (decimal comma, the layout\'s decimals; empty',
     '// is absent, a field past the end of the line is empty) and a text that is none throws',
     '// EFscException naming the field.', '']
h.insert(h.index('namespace efd_icms {'), 'class TFscSpedPCImportar_Base;')
h.insert(h.index('namespace efd_icms {'), '')
cpp = ['// Generated by tools/gerar_registros.py from the shared layout efd-icms-ipi/leiaute_018.csv; do not edit by hand.',
       '#include "efd_icms_ipi_gerado.h"', '', '#include <map>', '', '#include "efd_importar.h"', '#include "efd_txt.h"', '',
       'namespace efd_icms {', 'namespace {', '',
       'std::string V(const Valor& v, int casas) { return v ? efd::FormatarDecimal(*v, casas) : std::string(); }', '',
       '} // namespace', '']
for code in fiscal_ordem:
    r = fiscal[code]
    h.append('struct TRegistro%s {' % code)
    for nome, casas in r['campos']:
        h.append('    %s %s;' % ('Valor' if casas is not None else 'std::string', nome))
    h.append('};')
    h.append('std::vector<std::string> Campos(const TRegistro%s& r);' % code)
    h.append('void Ler(TFscSpedPCImportar_Base& b, TRegistro%s& r);' % code)
    h.append('')
    cpp.append('std::vector<std::string> Campos(const TRegistro%s& r)' % code)
    cpp.append('{')
    partes = ['"%s"' % code] + [('V(r.%s, %d)' % (nome, casas)) if casas is not None else 'r.%s' % nome
                                for nome, casas in r['campos']]
    cpp.append('    return {%s};' % ', '.join(partes))
    cpp.append('}')
    cpp.append('')
    cpp.append('void Ler(TFscSpedPCImportar_Base&%s, TRegistro%s&%s)' % (' b' if r['campos'] else '', code,
                                                                        ' r' if r['campos'] else ''))
    cpp.append('{')
    for nome, casas in r['campos']:
        cpp.append(('    r.%s = b.ProximoCampoValorOpcional(%d);' % (nome, casas)) if casas is not None
                   else '    b.ProximoCampo(r.%s);' % nome)
    cpp.append('}')
    cpp.append('')
cpp.append('Lugar LugarDoRegistro(const std::string& codigo)')
cpp.append('{')
cpp.append('    static const std::map<std::string, Lugar> lugares = {')
for code in fiscal_ordem:
    cpp.append('        {"%s", {%d, "%s"}},' % (code, fiscal[code]['nivel'], fiscal[code]['pai']))
cpp.append('    };')
cpp.append('    const auto it = lugares.find(codigo);')
cpp.append('    return it == lugares.end() ? Lugar{} : it->second;')
cpp.append('}')
cpp.append('')
cpp.append('const std::vector<Obrigatorio>& ObrigatoriosDoRegistro(const std::string& codigo)')
cpp.append('{')
cpp.append('    static const std::map<std::string, std::vector<Obrigatorio>> obrigatorios = {')
for code in fiscal_ordem:
    itens = ', '.join('{%d, "%s", "%s"}' % (n, nome, d) for n, nome, d in fiscal[code]['obrigatorios'])
    if itens:
        cpp.append('        {"%s", {%s}},' % (code, itens))
cpp.append('    };')
cpp.append('    static const std::vector<Obrigatorio> nenhum;')
cpp.append('    const auto it = obrigatorios.find(codigo);')
cpp.append('    return it == obrigatorios.end() ? nenhum : it->second;')
cpp.append('}')
cpp.append('')
cpp.append('} // namespace efd_icms')
h.append('} // namespace efd_icms')
open(os.path.join(OUT, 'efd_icms_ipi_gerado.h'), 'w').write('\n'.join(h) + '\n')
open(os.path.join(OUT, 'efd_icms_ipi_gerado.cpp'), 'w').write('\n'.join(cpp) + '\n')
print('SPED Fiscal records:', len(fiscal_ordem))

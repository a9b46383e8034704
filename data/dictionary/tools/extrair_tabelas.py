#!/usr/bin/env python3
"""One-time extraction of the table dictionary into tabelas.tsv.

Reads the document that lists every table as one paragraph
("`nome`, id N, client table: yes, K fields. `Campo` Tipo [tamanho] ["Cabeçalho"], atributos; ...")
and writes one row per field. Usage: extrair_tabelas.py <documento.md> <saida.tsv>

The table order is the dictionary's creation order: by id, except that id 67 stands
between ids 5 and 7.
"""
import re
import sys

CABECALHO_TSV = ["tabela_id", "tabela", "cliente", "ordem", "campo", "tipo", "tamanho",
                 "cabecalho", "apresenta", "linha2", "virtual", "propriedade", "inicial", "fonte"]

TIPOS = {"String", "Integer", "Currency", "DateTime", "Double", "Boolean", "Memo",
         "CheckItem", "Blob", "ImagemAuxiliar"}

CORES = {"blue": "FF0000FF", "green": "FF008000", "red": "FFFF0000"}

PARAGRAFO = re.compile(r"^`([^`]+)`, id (\d+), client table: (yes|no), (\d+) fields?\. (.*)$")


def dividir(texto, sep):
    """Splits on sep outside double quotes."""
    partes, atual, aspas = [], [], False
    for ch in texto:
        if ch == '"':
            aspas = not aspas
        if ch == sep and not aspas:
            partes.append("".join(atual))
            atual = []
        else:
            atual.append(ch)
    partes.append("".join(atual))
    return partes


def condicao(attr):
    if attr == "shown":
        return "1"
    m = re.fullmatch(r"shown unless the edition code is `(\w+)`", attr)
    if m:
        return "!EDICAO=" + m.group(1)
    m = re.fullmatch(r"shown when `(\w+)` is true", attr)
    if m:
        return "?" + m.group(1)
    m = re.fullmatch(r'shown when the setting `(\w+)`, upper-cased, is "([^"]*)"', attr)
    if m:
        return "?" + m.group(1) + "=" + m.group(2)
    return None


def campo(texto, tabela):
    texto = texto.strip()
    m = re.match(r'^`([^`]+)` (\w+)(?: (\d+))?(?: "([^"]*)")?(.*)$', texto)
    if not m:
        raise SystemExit(f"campo ilegível em {tabela}: {texto!r}")
    nome, tipo, tamanho, cab, resto = m.groups()
    if tipo not in TIPOS:
        raise SystemExit(f"tipo desconhecido em {tabela}.{nome}: {tipo}")
    linha = {"campo": nome, "tipo": tipo, "tamanho": tamanho or "0", "cabecalho": cab or "",
             "apresenta": "0", "linha2": "0", "virtual": "0", "propriedade": "",
             "inicial": "", "fonte": ""}
    resto = resto.strip()
    # The setting conditions hold a comma of their own: take them out first.
    m = re.search(r'shown when the setting `\w+`, upper-cased, is "[^"]*"', resto)
    attrs = []
    if m:
        attrs.append(m.group(0))
        resto = resto[:m.start()] + resto[m.end():]
    attrs += [a.strip() for a in dividir(resto, ",") if a.strip()]
    for a in attrs:
        c = condicao(a)
        if c is not None:
            linha["apresenta"] = c
        elif a == "line 2":
            linha["linha2"] = "1"
        elif a == "virtual":
            linha["virtual"] = "1"
        elif a.startswith("property "):
            linha["propriedade"] = re.fullmatch(r"property `([^`]+)`", a).group(1)
        elif a.startswith("initial "):
            linha["inicial"] = re.fullmatch(r'initial "([^"]*)"', a).group(1)
        elif a.startswith("font "):
            f = re.fullmatch(r"font(?: (\d+) pt)?(?: (blue|green|red))?( bold)?", a)
            if not f:
                raise SystemExit(f"fonte ilegível em {tabela}.{nome}: {a!r}")
            tam, cor, negrito = f.groups()
            linha["fonte"] = f"{tam or -1}|{CORES[cor] if cor else 'FF000000'}|{'B' if negrito else ''}"
        else:
            raise SystemExit(f"atributo desconhecido em {tabela}.{nome}: {a!r}")
    for k, v in linha.items():
        if "\t" in v or "\n" in v:
            raise SystemExit(f"tabulação em {tabela}.{nome}.{k}")
    return linha


def main():
    entrada, saida = sys.argv[1], sys.argv[2]
    tabelas = []
    with open(entrada, encoding="utf-8") as f:
        for linha in f:
            m = PARAGRAFO.match(linha.rstrip("\n"))
            if not m:
                continue
            nome, ident, cliente, quantos, corpo = m.groups()
            corpo = corpo.strip()
            if corpo.endswith("."):
                corpo = corpo[:-1]
            partes = [p for p in dividir(corpo, ";") if p.strip()]
            campos = [campo(p, nome) for p in partes]
            if len(campos) != int(quantos):
                raise SystemExit(f"{nome} (id {ident}): {len(campos)} campos, o parágrafo diz {quantos}")
            tabelas.append((int(ident), nome, cliente == "yes", campos))
    ordem = sorted(tabelas, key=lambda t: (5.5 if t[0] == 67 else t[0]))
    with open(saida, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(CABECALHO_TSV) + "\n")
        for ident, nome, cliente, campos in ordem:
            for i, c in enumerate(campos, 1):
                f.write("\t".join([str(ident), nome, "1" if cliente else "0", str(i), c["campo"], c["tipo"],
                                   c["tamanho"], c["cabecalho"], c["apresenta"], c["linha2"], c["virtual"],
                                   c["propriedade"], c["inicial"], c["fonte"]]) + "\n")
    print(f"{len(tabelas)} tabelas, {sum(len(t[3]) for t in tabelas)} campos")


if __name__ == "__main__":
    main()

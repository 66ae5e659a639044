#!/usr/bin/env python3
"""Writes Regexp/unicode/tables.cpp from the Unicode Character Database files
that Debian's unicode-data package installs: general categories, scripts,
White_Space, simple case folding orbits and a Latin-1 property byte table.

Usage: python3 tools/gen_unicode_tables.py [--ucd DIR] [--out FILE]

The output depends only on the input files, so running it twice gives
byte-identical results.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

MAX_RUNE = 0x10FFFF

TWO_LETTER_CATEGORIES = (
    "Cc Cf Co Cs Ll Lm Lo Lt Lu Mc Me Mn Nd Nl No "
    "Pc Pd Pe Pf Pi Po Ps Sc Sk Sm So Zl Zp Zs").split()

# Unassigned code points (Cn) belong to no category, so C has only these four.
ONE_LETTER_UNIONS = {
    "C": ["Cc", "Cf", "Co", "Cs"],
    "L": ["Ll", "Lm", "Lo", "Lt", "Lu"],
    "M": ["Mc", "Me", "Mn"],
    "N": ["Nd", "Nl", "No"],
    "P": ["Pc", "Pd", "Pe", "Pf", "Pi", "Po", "Ps"],
    "S": ["Sc", "Sk", "Sm", "So"],
    "Z": ["Zl", "Zp", "Zs"],
}

RANGES_PER_LINE = 6
FOLD_STEPS_PER_LINE = 5
BYTES_PER_LINE = 16


def fail(message):
    sys.exit("gen_unicode_tables: " + message)


def data_lines(path):
    """Yields the fields of each data line of a UCD file, comments removed."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def file_version(path):
    """The version in a UCD file's first line, e.g. "15.0.0" from Scripts-15.0.0.txt."""
    with open(path, encoding="utf-8") as f:
        match = re.match(r"#\s*\w+-(\d+\.\d+\.\d+)\.txt", f.readline())
    if not match:
        fail(f"{path}: no version line")
    return match.group(1)


def parse_code_points(text):
    """A "XXXX" or "XXXX..YYYY" field as an inclusive (lo, hi) pair."""
    lo, _, hi = text.partition("..")
    return int(lo, 16), int(hi or lo, 16)


def merge(ranges):
    """Sorts ranges and joins overlapping or adjacent ones."""
    merged = []
    for lo, hi in sorted(ranges):
        if merged and lo <= merged[-1][1] + 1:
            merged[-1][1] = max(merged[-1][1], hi)
        else:
            merged.append([lo, hi])
    return [tuple(r) for r in merged]


def read_categories(path):
    """Category name -> merged ranges, from UnicodeData.txt."""
    ranges = defaultdict(list)
    range_start = None
    for fields in data_lines(path):
        code, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            range_start = (code, category)
            continue
        if name.endswith(", Last>"):
            if range_start is None or range_start[1] != category:
                fail(f"{path}: unmatched range end at {code:04X}")
            ranges[category].append((range_start[0], code))
            range_start = None
            continue
        ranges[category].append((code, code))
    unknown = set(ranges) - set(TWO_LETTER_CATEGORIES)
    if unknown:
        fail(f"{path}: unexpected categories {sorted(unknown)}")
    tables = {name: merge(ranges[name]) for name in TWO_LETTER_CATEGORIES}
    for union, parts in ONE_LETTER_UNIONS.items():
        tables[union] = merge(r for part in parts for r in tables[part])
    return tables


def read_property(path, wanted):
    """Merged ranges of the code points whose property field equals `wanted`."""
    return merge(parse_code_points(fields[0])
                 for fields in data_lines(path) if fields[1] == wanted)


def read_scripts(path):
    """Script long name -> merged ranges, from Scripts.txt."""
    ranges = defaultdict(list)
    for fields in data_lines(path):
        ranges[fields[1]].append(parse_code_points(fields[0]))
    return {name: merge(r) for name, r in ranges.items()}


def read_fold_orbits(path):
    """Sorted (rune, next) steps of every simple case folding orbit."""
    fold = {}
    for fields in data_lines(path):
        if fields[1] in ("C", "S"):
            fold[int(fields[0], 16)] = int(fields[2], 16)
    members = defaultdict(set)
    for rune, target in fold.items():
        if fold.get(target, target) != target:
            fail(f"{path}: folding of {rune:04X} is not final")
        members[target].update((rune, target))
    steps = []
    for orbit in members.values():
        ordered = sorted(orbit)
        for i, rune in enumerate(ordered):
            steps.append((rune, ordered[(i + 1) % len(ordered)]))
    steps.sort()
    if len({rune for rune, _ in steps}) != len(steps):
        fail(f"{path}: a rune lies in two orbits")
    return steps


def contains(table, rune):
    return any(lo <= rune <= hi for lo, hi in table)


def latin1_properties(categories, white_space):
    """One byte per code point below 0x100: letter, digit and space bits."""
    props = []
    for rune in range(0x100):
        bits = 0
        if contains(categories["L"], rune):
            bits |= 1
        if contains(categories["Nd"], rune):
            bits |= 2
        if contains(white_space, rune):
            bits |= 4
        props.append(bits)
    return props


def check_table(name, table):
    for (lo, hi), (next_lo, _) in zip(table, table[1:]):
        if not lo <= hi < next_lo - 1:
            fail(f"table {name} is not ascending and merged")
    if table and not (0 <= table[0][0] and table[-1][1] <= MAX_RUNE):
        fail(f"table {name} leaves the code point range")


def identifier(prefix, name):
    return prefix + name.replace("_", "")


def rows(items, per_line):
    """Groups formatted items into indented source lines."""
    for i in range(0, len(items), per_line):
        yield "    " + "".join(items[i:i + per_line])


def emit_range_table(out, var, table):
    out.append(f"constexpr Range {var}[] = {{")
    out.extend(rows([f"{{0x{lo:X},0x{hi:X}}}," for lo, hi in table], RANGES_PER_LINE))
    out.append("};")


def emit_named_tables(out, prefix, tables):
    """Emits each table and then the name index, sorted as std::string_view compares."""
    names = sorted(tables, key=lambda n: n.encode("ascii"))
    if len({identifier(prefix, n) for n in names} | {prefix + "Index"}) != len(names) + 1:
        fail(f"two {prefix} tables would get the same C++ name")
    for name in names:
        check_table(name, tables[name])
        emit_range_table(out, identifier(prefix, name), tables[name])
    out.append(f"constexpr NamedTable {prefix}Index[] = {{")
    out.extend(f'    {{"{name}", {identifier(prefix, name)}}},' for name in names)
    out.append("};")
    out.append("")


def render(version, categories, scripts, white_space, fold_steps, latin1):
    out = [
        "// Unicode " + version + " tables for the look-ups in unicode.cpp: general",
        "// categories, scripts, White_Space, simple case folding orbits, Latin-1 bits.",
        "// Generated by `python3 tools/gen_unicode_tables.py` from Debian's",
        "// unicode-data files; do not edit by hand, run the generator again.",
        "#include \"Regexp/unicode/unicode.h\"",
        "",
        "namespace regexp::unicode::detail {",
        "namespace {",
        "",
    ]
    emit_named_tables(out, "Category", categories)
    emit_named_tables(out, "Script", scripts)
    check_table("White_Space", white_space)
    emit_range_table(out, "WhiteSpaceRanges", white_space)
    out.append("")
    out.append("constexpr FoldStep FoldSteps[] = {")
    out.extend(rows([f"{{0x{r:X},0x{n:X}}}," for r, n in fold_steps], FOLD_STEPS_PER_LINE))
    out.append("};")
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("constinit const std::span<const NamedTable> Categories = CategoryIndex;")
    out.append("constinit const std::span<const NamedTable> Scripts = ScriptIndex;")
    out.append("constinit const Table LetterTable = CategoryL;")
    out.append("constinit const Table DecimalDigitTable = CategoryNd;")
    out.append("constinit const Table WhiteSpaceTable = WhiteSpaceRanges;")
    out.append("constinit const std::span<const FoldStep> FoldOrbits = FoldSteps;")
    out.append(f"constinit const Rune MinFoldRune = 0x{fold_steps[0][0]:X};")
    out.append(f"constinit const Rune MaxFoldRune = 0x{fold_steps[-1][0]:X};")
    out.append("")
    out.append("constinit const unsigned char Latin1Properties[256] = {")
    out.extend(rows([f"{b}," for b in latin1], BYTES_PER_LINE))
    out.append("};")
    out.append("")
    out.append("}  // namespace regexp::unicode::detail")
    return "\n".join(out) + "\n"


def main():
    default_out = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                               "..", "Regexp", "unicode", "tables.cpp")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode",
                        help="directory holding UnicodeData.txt and friends")
    parser.add_argument("--out", default=default_out, help="C++ file to write")
    args = parser.parse_args()

    def ucd(name):
        return os.path.join(args.ucd, name)

    versions = {file_version(ucd(n)) for n in ("Scripts.txt", "CaseFolding.txt", "PropList.txt")}
    if len(versions) != 1:
        fail(f"UCD files disagree on the version: {sorted(versions)}")
    version = versions.pop()

    categories = read_categories(ucd("UnicodeData.txt"))
    scripts = read_scripts(ucd("Scripts.txt"))
    white_space = read_property(ucd("PropList.txt"), "White_Space")
    fold_steps = read_fold_orbits(ucd("CaseFolding.txt"))
    latin1 = latin1_properties(categories, white_space)

    text = render(version, categories, scripts, white_space, fold_steps, latin1)
    with open(args.out, "w", encoding="ascii", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    try:
        main()
    except OSError as e:
        fail(f"{e.filename}: {e.strerror} (is Debian's unicode-data package installed?)")

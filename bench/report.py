#!/usr/bin/env python3
# Turns the JSON output of our Google Benchmark binaries into docs/benchmarks.md:
# the machine, the command, and per case the time of each engine and the ratio
# peer time / our time (for matching, find-all, replace and split: throughput,
# and our throughput / the peer's). Benchmark names are <group>/<case>/<engine>.
import argparse
import json
import os
import platform
import subprocess
import sys

OURS = "velmora"

ENGINE_NAMES = {
    "velmora": "Velmora",
    "pcre2": "PCRE2",
    "pcre2_jit": "PCRE2 + JIT",
    "boost": "Boost.Regex",
    "std": "std::regex",
}

# What the find-all, replace and split groups share (told once, under find-all):
# one pass over the whole text, checked against Velmora's result before timing.
WHOLE_TEXT = (
    "Every engine makes one pass over the whole King James text (`bench/data/kjv.txt`, "
    "4,404,412 bytes, 31,102 lines), each search starting where the previous match ended, and "
    "builds the whole result; the throughput is the text's length over the time of the pass. "
    "All engines run on the whole text: the slowest pass, std::regex's, takes about half a "
    "second, so no case needs a smaller slice. A peer whose result differs from "
    "Velmora's in any way is not timed and shows as an error with the first difference "
    "(notes below the table). Patterns use the same syntax in every engine: Perl syntax "
    "flags for Velmora, `PCRE2_UTF | PCRE2_DOLLAR_ENDONLY` for PCRE2, Perl syntax for Boost, "
    "ECMAScript for std::regex."
)

GROUP_TEXT = {
    "compile": (
        "Compile time",
        "Time to compile one pattern, with the Perl syntax flags for Velmora "
        "(`regexp::FullCompile`) and `PCRE2_UTF | PCRE2_DOLLAR_ENDONLY` for PCRE2 "
        "(`pcre2_compile`). *PCRE2 + JIT* is `pcre2_compile` followed by "
        "`pcre2_jit_compile(PCRE2_JIT_COMPLETE)`, that is the full cost of getting "
        "PCRE2's fastest matcher. Every engine frees what it compiled inside the "
        "timed loop. The word lists are made-up English-like words drawn by a "
        "fixed pseudo-random generator in `bench/compile_bench.cpp`, the same on "
        "every run.",
    ),
    "match": (
        "Matching",
        "Throughput of a search, in bytes of text per second, and the ratio **Velmora "
        "throughput / peer throughput** (above 1 Velmora is faster). There is no target yet: "
        "this breadth-first machine is the reference that a later performance effort improves "
        "on.\n\n"
        "The text is the King James Bible (`bench/data/kjv.txt`, 4.4 MB, public domain, "
        "extracted from Debian's `bible-kjv-text` package with its `bible` reader; see "
        "`bench/data/README.md`). A search over a whole multi-megabyte text would stop at its "
        "first match and say little, so the text is split into its verses (one per line, "
        "31,102 of them, about 140 bytes each, line ends left out) and each engine searches "
        "every verse on its own, counting the verses that match; the throughput is the bytes of "
        "all verses over the time of the whole pass, per-call costs included. Each engine stops "
        "at a verse's first match as it sees fit. The *Outcome* column gives Velmora's count; a "
        "peer whose count differs shows its own beside its figure. `nested_star` is a single "
        "search over a run of 100 KB of `a`, which contains no `b`: a linear-time machine "
        "reads it once, a backtracking one may try exponentially many ways to split the run. "
        "PCRE2 answers there within microseconds, as its documented start-up checks (those "
        "that `PCRE2_NO_START_OPTIMIZE` turns off) can see that the text holds no `b`; "
        "Boost.Regex gives up with an error, and std::regex is not run (notes below the table).\n\n"
        "Rows without *(captures)*: Velmora's `MatchString` (only whether it matches); PCRE2 "
        "with match data for group 0 only; `boost::regex_search` and `std::regex_search` "
        "without match results. Rows with *(captures)*: Velmora's `doExecute` with `NumCap` "
        "positions (the leftmost-first match and every group); PCRE2 with match data for every "
        "group; Boost and std with match results. Velmora uses the Perl syntax flags, PCRE2 "
        "`PCRE2_UTF | PCRE2_DOLLAR_ENDONLY` (JIT: `pcre2_jit_compile(PCRE2_JIT_COMPLETE)`, then "
        "`pcre2_match`), Boost.Regex its Perl syntax, std::regex (libstdc++) ECMAScript with "
        "`std::regex::icase` in place of `(?i)`; libstdc++'s std::regex backtracks and "
        "recurses once per character, which verses of a few hundred bytes keep harmless, but "
        "it is left out of `nested_star` (see that row).",
    ),
    "find_all": (
        "Find all",
        "Throughput of listing every match in the whole text, in bytes of text per second, "
        "and the ratio **Velmora throughput / peer throughput**. " + WHOLE_TEXT + "\n\n"
        "Velmora: `FindAllIndex(text, -1)`, which returns a list of {start, end} lists. PCRE2: "
        "a loop of `pcre2_match` calls, each from the end of the previous match (the first call "
        "checks that the text is valid UTF-8, the later ones pass `PCRE2_NO_UTF_CHECK`, as the "
        "PCRE2 manual advises for a text scanned repeatedly). Boost.Regex and std::regex: "
        "`boost::cregex_iterator` and `std::cregex_iterator`. The peers keep each match's start "
        "and end in a vector. Before timing, every peer's list of matches is compared with "
        "Velmora's, match by match. The patterns cannot match the empty string: after an empty "
        "match the engines go on by different rules, which these figures leave aside. The "
        "*Outcome* column gives the number of matches.",
    ),
    "replace": (
        "Replace",
        "Throughput of replacing every match in the whole text with a template that names two "
        "groups, in bytes of text per second, and the ratio **Velmora throughput / peer "
        "throughput**. The text, the pass and the comparison are as under *Find all*.\n\n"
        "Velmora: `ReplaceAllString(text, template)`. PCRE2: `pcre2_substitute` with "
        "`PCRE2_SUBSTITUTE_GLOBAL`, plus `PCRE2_SUBSTITUTE_UNKNOWN_UNSET | "
        "PCRE2_SUBSTITUTE_UNSET_EMPTY` so that a group that took no part yields nothing, as in "
        "Velmora; its output buffer starts a quarter larger than the text. Boost.Regex: "
        "`boost::regex_replace` with `boost::format_perl`. std::regex: `std::regex_replace` "
        "(ECMAScript format). The template is written in Velmora's syntax and translated for "
        "each peer by `bench/peers/template.h`: `$2 $1` becomes `${2} ${1}` for PCRE2 and Boost "
        "and `$02 $01` for std::regex. Before timing, every peer's output is compared with "
        "Velmora's byte for byte. The *Outcome* column gives the number of matches replaced "
        "(counted with `FindAllStringIndex`, untimed) and the output's length.",
    ),
    "split": (
        "Split",
        "Throughput of cutting the whole text into the pieces between the matches of a "
        "separator, in bytes of text per second, and the ratio **Velmora throughput / peer "
        "throughput**. The text, the pass and the comparison are as under *Find all*.\n\n"
        "Velmora: `Split(text, -1)`, a list of views into the text. The peers find their "
        "matches as under *Find all* and cut the text between them by Velmora's rules for the "
        "first and the last piece, keeping each piece as a view; the empty piece behind a "
        "separator at the very end of the text is kept, which `std::regex_token_iterator` "
        "would drop, so it is not used. Before timing, every peer's pieces are compared with "
        "Velmora's, one by one. The *Outcome* column gives the number of pieces.",
    ),
}

# Groups whose figures are throughputs (bytes per second) rather than times.
THROUGHPUT_GROUPS = {"match", "find_all", "replace", "split"}

NS_PER_UNIT = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(paths):
    """Returns (context of the first file, {(group, case): {engine: entry}}, order)."""
    context, results, order = {}, {}, []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        context = context or data.get("context", {})
        entries = data.get("benchmarks", [])
        has_aggregates = any(e.get("run_type") == "aggregate" for e in entries)
        for e in entries:
            # With repetitions the median is the figure; the other aggregates
            # (mean, stddev, cv) only describe its spread.
            if has_aggregates and e.get("aggregate_name") not in ("median", "cv"):
                if not e.get("error_occurred"):
                    continue
            parts = e.get("run_name", e["name"]).split("/")
            if len(parts) != 3:
                continue
            group, case, engine = parts
            slot = results.setdefault((group, case), {})
            if (group, case) not in order:
                order.append((group, case))
            record = slot.setdefault(engine, {})
            if e.get("error_occurred"):
                record["error"] = e.get("error_message", "error")
            elif e.get("aggregate_name") == "cv":
                record["cv"] = e["cpu_time"]
            else:
                record["ns"] = e["cpu_time"] * NS_PER_UNIT[e.get("time_unit", "ns")]
                record["label"] = e.get("label", "")
                if "bytes_per_second" in e:
                    record["bps"] = e["bytes_per_second"]
    return context, results, order


def format_scaled(value, units, base_unit):
    """value with three significant digits in the largest unit it reaches."""
    for unit, scale in units:
        if value >= scale:
            return f"{value / scale:.3g} {unit}"
    return f"{value:.3g} {base_unit}"


def format_time(ns):
    return format_scaled(ns, (("s", 1e9), ("ms", 1e6), ("µs", 1e3)), "ns")


def format_ratio(ratio):
    if ratio >= 100:
        return f"{ratio:.0f}×"
    if ratio >= 10:
        return f"{ratio:.1f}×"
    if ratio >= 1:
        return f"{ratio:.2f}×"
    return f"{ratio:.2g}×"  # two significant digits, so that 0.025× does not show as 0.03×


def cell_time(record):
    if "error" in record:
        return "error: " + record["error"].replace("|", "\\|")
    text = format_time(record["ns"])
    if "cv" in record:
        text += f" ±{record['cv'] * 100:.0f}%"
    return text


def format_throughput(bps):
    return format_scaled(bps, (("GB/s", 1e9), ("MB/s", 1e6), ("kB/s", 1e3)), "B/s")


def split_label(label):
    """A throughput label is "`pattern` — outcome"; returns (pattern, outcome)."""
    pattern, sep, outcome = label.rpartition(" — ")
    return (pattern, outcome) if sep else (label, "")


def cell_throughput(record, ours_outcome, notes, where):
    """The figure of one engine; an error or a skip becomes a numbered note."""
    if "error" in record:
        message = record["error"]
        kind = "skipped" if message.startswith("skipped: ") else "error"
        notes.append(f"{where}: {message.removeprefix('skipped: ')}")
        return f"{kind} ({len(notes)})"
    if "bps" not in record:
        return "—"
    text = format_throughput(record["bps"])
    if "cv" in record:
        text += f" ±{record['cv'] * 100:.0f}%"
    outcome = split_label(record.get("label", ""))[1]
    if outcome and outcome != ours_outcome:
        text += f" ({outcome})"
    return text.replace("|", "\\|")


def cases_and_peers(group, order, results):
    """The cases of a group in run order, and every other engine seen in them."""
    cases = [case for (g, case) in order if g == group]
    peers = []
    for case in cases:
        for engine in results[(group, case)]:
            if engine != OURS and engine not in peers:
                peers.append(engine)
    return cases, peers


def throughput_table(group, order, results):
    cases, peers = cases_and_peers(group, order, results)
    name = lambda e: ENGINE_NAMES.get(e, e)
    header = ["Case", "Pattern", "Outcome", name(OURS)] + [name(p) for p in peers]
    header += [f"{name(OURS)} / {name(p)}" for p in peers]
    rows = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    notes = []
    for case in cases:
        slot = results[(group, case)]
        ours = slot.get(OURS, {"error": "not run"})
        label = ours.get("label") or next((r["label"] for r in slot.values() if r.get("label")), "")
        pattern, outcome = split_label(label)
        title = case[: -len("_captures")] + " (captures)" if case.endswith("_captures") else case
        row = [title, pattern.replace("|", "\\|"), outcome]
        for engine in [OURS] + peers:
            record = slot.get(engine, {"error": "not run"})
            row.append(cell_throughput(record, outcome, notes, f"{name(engine)}, {title}"))
        for p in peers:
            peer = slot.get(p, {})
            if peer.get("bps") and ours.get("bps"):
                row.append(format_ratio(ours["bps"] / peer["bps"]))
            else:
                row.append("—")
        rows.append("| " + " | ".join(row) + " |")
    if notes:
        rows.append("")
        rows += [f"{i}. {note}" for i, note in enumerate(notes, 1)]
    return "\n".join(rows)


def first_line(command):
    try:
        out = subprocess.run(command, capture_output=True, text=True, check=False).stdout
        return out.splitlines()[0].strip() if out else "unknown"
    except OSError:
        return "unknown"


def cpu_model():
    try:
        with open("/proc/cpuinfo", encoding="utf-8") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def os_name():
    try:
        with open("/etc/os-release", encoding="utf-8") as f:
            for line in f:
                if line.startswith("PRETTY_NAME="):
                    return line.split("=", 1)[1].strip().strip('"')
    except OSError:
        pass
    return platform.system()


def machine_section(context):
    caches = ", ".join(
        f"L{c['level']} {c['type'].lower()} {c['size'] // 1024} KiB" for c in context.get("caches", [])
    )
    benchmark_version = first_line(["dpkg-query", "-W", "-f", "${Version}", "libbenchmark-dev"])
    lines = [
        f"- CPU: {cpu_model()}, {context.get('num_cpus', os.cpu_count())} logical cores"
        + (f" at {context['mhz_per_cpu']} MHz" if context.get("mhz_per_cpu") else "")
        + (f"; caches: {caches}" if caches else ""),
        f"- System: {os_name()}, Linux {platform.release()}",
        f"- Compiler (Velmora and the benchmarks): {context.get('compiler', 'unknown')}, "
        f"{context.get('build_type', '?')} build, flags `{context.get('compiler_flags', '').strip()}`",
        f"- PCRE2 {context.get('pcre2_version', 'unknown')} (Debian's libpcre2-8, linked as a shared "
        f"library), JIT: {context.get('pcre2_jit', 'unknown')}",
        f"- Google Benchmark {benchmark_version} (Debian's build reports itself as "
        f"`{context.get('library_build_type', '?')}`, which concerns only the harness's own "
        "loop, not the code measured); CPU frequency scaling "
        + ("on" if context.get("cpu_scaling_enabled") else "off or unknown"),
        "- Load average when the run started: "
        + ", ".join(f"{x:.2f}" for x in context.get("load_avg", [])),
        f"- Run: {context.get('date', 'unknown')}",
    ]
    return "\n".join(lines)


def group_table(group, order, results):
    cases, peers = cases_and_peers(group, order, results)
    name = lambda e: ENGINE_NAMES.get(e, e)
    header = ["Case", "Pattern", name(OURS)] + [name(p) for p in peers]
    header += [f"{name(p)} / {name(OURS)}" for p in peers]
    rows = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    for case in cases:
        slot = results[(group, case)]
        ours = slot.get(OURS, {"error": "not run"})
        label = next((r.get("label") for r in slot.values() if r.get("label")), "")
        row = [case, label.replace("|", "\\|"), cell_time(ours)]
        row += [cell_time(slot.get(p, {"error": "not run"})) for p in peers]
        for p in peers:
            peer = slot.get(p, {})
            if "ns" in peer and "ns" in ours and ours["ns"] > 0:
                row.append(format_ratio(peer["ns"] / ours["ns"]))
            else:
                row.append("—")
        rows.append("| " + " | ".join(row) + " |")
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser(description="Writes docs/benchmarks.md from benchmark JSON.")
    parser.add_argument("--command", required=True, help="the command that reproduces the run")
    parser.add_argument("--repetitions", required=True, help="repetitions per benchmark")
    parser.add_argument("json", nargs="+", help="Google Benchmark JSON output files")
    args = parser.parse_args()

    context, results, order = load(args.json)
    groups = []
    for group, _ in order:
        if group not in groups:
            groups.append(group)
    # The groups in the order the page describes them; unknown ones last.
    known = list(GROUP_TEXT)
    groups.sort(key=lambda g: known.index(g) if g in known else len(known))

    out = [
        "# Benchmarks",
        "",
        "Generated by `scripts/bench.sh` from Google Benchmark runs; do not edit by hand.",
        "",
        "## How to read the figures",
        "",
        "Every engine runs in the same process, one after the other, on the same inputs. "
        f"A time is the median CPU time of {args.repetitions} repetitions (± its coefficient "
        "of variation). A ratio is **peer time / Velmora time**: above 1 Velmora is that many "
        "times faster than the peer, below 1 it is slower (0.50× means it takes twice as long). "
        "Where the figures are throughputs (bytes of text per second, median of the "
        "repetitions) the ratio is **Velmora throughput / peer throughput**, which reads the "
        "same way.",
        "",
        "## Machine",
        "",
        machine_section(context),
        "",
        "## Command",
        "",
        "From the repository root:",
        "",
        "```sh",
        args.command,
        "```",
        "",
        "It builds the `native` preset into `build/native` (or `$BENCH_BUILD_DIR`), runs every "
        "`bench/*_bench` binary with `--benchmark_repetitions="
        f"{args.repetitions} --benchmark_report_aggregates_only=true` and JSON output, and "
        "rewrites this page with `bench/report.py`.",
    ]
    for group in groups:
        title, text = GROUP_TEXT.get(group, (group, ""))
        out += ["", f"## {title}", ""]
        if text:
            out += [text, ""]
        if group in THROUGHPUT_GROUPS:
            out.append(throughput_table(group, order, results))
        else:
            out.append(group_table(group, order, results))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

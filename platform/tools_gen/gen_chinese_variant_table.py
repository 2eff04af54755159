#!/usr/bin/env python3
"""Generates platform/src/chinese_variant_table.cpp, the one-to-one simplified/traditional
character table of the text unit, from the Unihan variants of Debian's unicode-data package.

Run once (the output is committed; the build never runs this):
    apt-get install unicode-data
    python3 platform/tools_gen/gen_chinese_variant_table.py > platform/src/chinese_variant_table.cpp

Unihan lists every variant of a character, so a simplified character often has several
traditional forms (发 -> 發 髮) and the table must pick one. The rules, applied in order:
  simplified -> traditional, for a simplified character that code page 936 holds:
    1. only traditional forms that code page 950 holds are candidates (others cannot be written
       in the target code page anyway);
    2. a form fixed in PREFERRED below wins (a few characters whose everyday use in banking texts
       the frequency data gets wrong);
    3. otherwise the candidate with the best Unihan kFrequency (1 is the most frequent; missing
       counts as 6); on a tie the character itself (when it is its own variant) and then the
       lower code point.
  traditional -> simplified, for a traditional character that code page 936 or 950 holds:
    1. only simplified forms that code page 936 holds are candidates;
    2. a character that is listed as its own simplified variant and belongs to GB2312 (the
       simplified standard set) stays as it is (乾 as in 乾坤, 著 as in 著名);
    3. otherwise prefer the candidate that maps back to this character (so 裡 and 復 become 里 and
       复), then one in GB2312, then the better kFrequency, then the lower code point.
Only characters of the Basic Multilingual Plane take part (both code pages lie inside it), and a
pair that maps a character to itself is left out. Python's cp936/cp950 codecs stand for the code
page tables; they agree with the converters the text unit uses for every Han character.
"""

import bz2
import sys

UNIHAN = "/usr/share/unicode/"

# Simplified character -> the traditional form to use, where rule 3 would pick a form that
# misreads common words: 余额 is 餘額 (identity tie), 只能 stays 只能 (only, not the measure word).
PREFERRED = {
    "余": "餘",
    "只": "只",
}


def read_unihan(file_name, fields):
    out = {f: {} for f in fields}
    with bz2.open(UNIHAN + file_name, "rt", encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#"):
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] in fields:
                out[parts[1]][int(parts[0][2:], 16)] = parts[2]
    return out


def code_points(value):
    # "U+767C U+9AEE" (older files may add "<source" tags after a code point)
    return [int(item.split("<")[0][2:], 16) for item in value.split()]


def encodable(code_point, codec):
    try:
        chr(code_point).encode(codec)
        return True
    except UnicodeEncodeError:
        return False


def main():
    variants = read_unihan("Unihan_Variants.txt.bz2", ["kSimplifiedVariant", "kTraditionalVariant"])
    like = read_unihan("Unihan_DictionaryLikeData.txt.bz2", ["kFrequency"])
    frequency = {cp: int(v) for cp, v in like["kFrequency"].items()}
    traditional_of = {cp: code_points(v) for cp, v in variants["kTraditionalVariant"].items()}
    simplified_of = {cp: code_points(v) for cp, v in variants["kSimplifiedVariant"].items()}

    def freq(cp):
        return frequency.get(cp, 6)

    to_traditional = {}
    for simp, forms in traditional_of.items():
        if simp > 0xFFFF or not encodable(simp, "cp936"):
            continue
        candidates = [t for t in forms if t <= 0xFFFF and encodable(t, "cp950")]
        if not candidates:
            continue
        if chr(simp) in PREFERRED:
            best = ord(PREFERRED[chr(simp)])
        else:
            best = min(candidates, key=lambda t: (freq(t), t != simp, t))
        if best != simp:
            to_traditional[simp] = best

    to_simplified = {}
    for trad, forms in simplified_of.items():
        if trad > 0xFFFF or not (encodable(trad, "cp950") or encodable(trad, "cp936")):
            continue
        candidates = [s for s in forms if s <= 0xFFFF and encodable(s, "cp936")]
        if not candidates or (trad in candidates and encodable(trad, "gb2312")):
            continue
        best = min(candidates, key=lambda s: (to_traditional.get(s) != trad,
                                              not encodable(s, "gb2312"), freq(s), s))
        to_simplified[trad] = best

    write_table(sys.stdout, to_traditional, to_simplified)


def write_pairs(out, name, pairs):
    out.write(f"const VariantPair {name}[] = {{\n")
    items = sorted(pairs.items())
    for i in range(0, len(items), 5):
        row = items[i:i + 5]
        out.write("    " + " ".join(f"{{0x{a:04X}, 0x{b:04X}}}," for a, b in row) + "\n")
    out.write("};\n")
    out.write(f"const size_t {name}Size = std::size({name});\n\n")


def write_table(out, to_traditional, to_simplified):
    out.write("// Generated by platform/tools_gen/gen_chinese_variant_table.py from the Unihan variants of\n"
              "// Debian's unicode-data package. Do not edit; change the generator and run it again.\n"
              "// Pairs {from, to} of BMP code points, sorted by from.\n"
              "// clang-format off\n"
              "#include \"chinese_variant_table.h\"\n\n"
              "#include <iterator>\n\n"
              "namespace platform::detail {\n\n")
    write_pairs(out, "kSimplifiedToTraditional", to_traditional)
    write_pairs(out, "kTraditionalToSimplified", to_simplified)
    out.write("}  // namespace platform::detail\n")


if __name__ == "__main__":
    main()

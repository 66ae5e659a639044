// Fuzz target for template expansion: a fuzzed template, source and positions
// list (pairs outside the source, negative, reversed, an odd count) through
// Expand and ExpandString on a few fixed patterns with named groups. Both must
// append the same text, the one an independent expander gives, and read the
// template's references as the independent reader does.
//
// Input layout: byte 0 picks the pattern; byte 1 is the number of positions
// (low five bits); then one byte per position, a signed offset, except 0x7F
// (INT_MAX), 0x80 (INT_MIN), 0x7E (the source's size) and 0x7D (one past
// it); then the template up to the first 0x00, and the source after it.
// Templates or sources longer than kMaxPart bytes are passed over.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Regexp/ops_internal.h"
#include "Regexp/regexp.h"
#include "fuzz/promise.h"
#include "tests/regexp/oracle/template.h"

namespace {

using regexp::Rune;
using regexp::oracle::OutsidePair;

constexpr std::size_t kMaxPart = 512;

struct Pattern {
  const char* text;
  std::vector<std::string> names;  // the group names the pattern must have, by number
};

// Names repeated (the first that took part counts), a name made of digits, a
// group removed by compilation, group numbers of two digits, no group at all.
const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = {
      {"(?P<word>\\w+)@(?P<host>\\w+)", {"", "word", "host"}},
      {"(a)(?P<x>b)?(?P<x>c)(?P<01>d)", {"", "", "x", "x", "01"}},
      {"(a){0}(?P<n>b)", {"", "", "n"}},
      {"x", {""}},
      {"((((((((((a))))))))))(?P<_>b)", {"", "", "", "", "", "", "", "", "", "", "", "_"}},
  };
  return patterns;
}

struct Input {
  std::string_view tmpl;
  std::string_view src;
  std::vector<int> match;
  const Pattern* pattern;
};

// A name is a run of letters, decimal digits and "_", classified by the
// engine's Unicode tables, which their own tests check against Unicode's data.
using regexp::detail::IsNameRune;

void Require(bool ok, const Input& in, const char* promise, const std::string& detail = {},
             std::source_location where = std::source_location::current()) {
  if (ok) return;
  velmora_fuzz::Broken(
      "expand_fuzzer", promise, detail,
      [&] {
        std::fprintf(stderr, "  pattern: %s\n", in.pattern->text);
        velmora_fuzz::PrintPart("template", in.tmpl);
        velmora_fuzz::PrintPart("source", in.src);
        std::fprintf(stderr, "  positions: %s\n", velmora_fuzz::Describe(in.match).c_str());
      },
      where);
}

template <class T>
void RequireSame(const T& want, const T& got, const Input& in, const char* promise,
                 std::source_location where = std::source_location::current()) {
  if (want == got) return;
  Require(false, in, promise,
          "  want: " + velmora_fuzz::Describe(want) + "\n  got:  " + velmora_fuzz::Describe(got),
          where);
}

int Position(std::uint8_t byte, std::size_t srcSize) {
  const auto size = static_cast<int>(srcSize);
  switch (byte) {
    case 0x7F:
      return INT_MAX;
    case 0x80:
      return INT_MIN;
    case 0x7E:
      return size;
    case 0x7D:
      return size + 1;
    default:
      return static_cast<std::int8_t>(byte);
  }
}

// Whether some pair of the list takes part but does not lie within the source.
bool HasOutsidePair(const std::vector<int>& match, std::size_t srcSize) {
  for (std::size_t k = 0; 2 * k + 1 < match.size(); ++k) {
    const long long lo = match[2 * k];
    const long long hi = match[2 * k + 1];
    if (lo >= 0 && (hi < lo || hi > static_cast<long long>(srcSize))) return true;
  }
  return false;
}

std::string AsString(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

regexp::Bytes AsBytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Both forms append to what the caller passes and agree with the independent
// expander. Where a pair lies outside the source, it yields nothing, and
// either reading of whether it ends a search by name is accepted.
void CheckExpansion(const regexp::Regexp& re, const Input& in) {
  const std::string head = "<>";
  const std::vector<std::uint8_t> dst(head.begin(), head.end());
  const std::string viaString = AsString(re.ExpandString(dst, in.tmpl, in.src, in.match));
  const std::string viaBytes =
      AsString(re.Expand(dst, AsBytes(in.tmpl), AsBytes(in.src), in.match));
  RequireSame(viaString, viaBytes, in, "Expand and ExpandString append the same text");
  const auto& names = in.pattern->names;
  const std::string want =
      head + regexp::oracle::ExpandTemplate(in.tmpl, in.src, in.match, names, IsNameRune);
  if (viaString == want) return;
  Require(
      HasOutsidePair(in.match, in.src.size()), in,
      "a positions list within the source expands as the independent expander does",
      "  want: " + velmora_fuzz::Describe(want) + "\n  got:  " + velmora_fuzz::Describe(viaString));
  const std::string skipping =
      head + regexp::oracle::ExpandTemplate(in.tmpl, in.src, in.match, names, IsNameRune,
                                            OutsidePair::IsSkipped);
  Require(viaString == skipping, in, "a pair outside the source yields nothing",
          "  want: " + velmora_fuzz::Describe(want) + "\n  or:   " +
              velmora_fuzz::Describe(skipping) + "\n  got:  " + velmora_fuzz::Describe(viaString));
}

// detail::extract at every "$" of the template reads what the independent
// reader reads; its name is not empty and lies behind "$" or "${", and the
// rest is the suffix of the text behind the reference.
void CheckReferences(const Input& in) {
  for (std::size_t i = 0; i < in.tmpl.size(); ++i) {
    const std::string_view at = in.tmpl.substr(i);
    const auto got = regexp::detail::extract(at);
    const auto want = regexp::oracle::ReadReference(at, IsNameRune);
    RequireSame(want.has_value(), got.has_value(), in, "extract finds the references there are");
    if (!got) continue;
    const std::size_t nameAt = at[1] == '{' ? 2 : 1;
    Require(!got->name.empty() && got->name.data() == at.data() + nameAt, in,
            "a name is not empty and starts behind $ or ${");
    RequireSame(want->name, got->name, in, "extract reads the whole name");
    RequireSame(want->number, got->num, in, "extract reads the group number");
    Require(got->rest.data() == at.data() + want->length &&
                got->rest.size() == at.size() - want->length,
            in, "the rest is the suffix of the text behind the reference");
  }
  if (!in.tmpl.empty() && in.tmpl.front() != '$') {
    Require(!regexp::detail::extract(in.tmpl), in, "no reference starts elsewhere than at $");
  }
}

const regexp::Regexp& Compiled(std::size_t index) {
  static const std::vector<std::shared_ptr<regexp::Regexp>> compiled = [] {
    std::vector<std::shared_ptr<regexp::Regexp>> out;
    for (const Pattern& p : Patterns()) {
      auto re = regexp::FullCompile(p.text, regexp::Perl, false);
      if (!re || (*re)->SubexpNames() != p.names) {
        std::fprintf(stderr, "expand_fuzzer: pattern %s compiles otherwise than expected\n",
                     p.text);
        __builtin_trap();
      }
      out.push_back(*re);
    }
    return out;
  }();
  return *compiled[index];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return -1;
  const std::size_t which = data[0] % Patterns().size();
  const std::size_t count = data[1] & 0x1F;
  if (size < 2 + count) return -1;
  const std::string_view rest(reinterpret_cast<const char*>(data + 2 + count), size - 2 - count);
  const std::size_t split = rest.find('\0');
  Input in{rest.substr(0, split), {}, {}, &Patterns()[which]};
  if (split != std::string_view::npos) in.src = rest.substr(split + 1);
  // Longer inputs find nothing new and expand to megabytes.
  if (in.tmpl.size() > kMaxPart || in.src.size() > kMaxPart) return -1;
  for (std::size_t i = 0; i < count; ++i) in.match.push_back(Position(data[2 + i], in.src.size()));

  CheckExpansion(Compiled(which), in);
  CheckReferences(in);
  return 0;
}

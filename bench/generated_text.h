// Texts the search benchmarks make in code rather than keep in the
// repository: a mixed Chinese, Cyrillic, Greek and ASCII text; the English
// text with e-mail-like tokens or with dates; and long runs of one letter. All come from
// fixed 64-bit LCGs, so every run and every machine searches the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace velmora::bench {

// A fixed pseudo-random sequence (Knuth's MMIX LCG, high bits).
class Lcg {
 public:
  explicit Lcg(std::uint64_t seed) : state_(seed) {}
  // A number in [0, n).
  std::size_t Below(std::size_t n) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return static_cast<std::size_t>((state_ >> 33) % n);
  }
  // A number in [low, high].
  std::size_t Between(std::size_t low, std::size_t high) { return low + Below(high - low + 1); }

 private:
  std::uint64_t state_;
};

inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// About `size` bytes (ending at a whole token) of tokens separated by spaces
// and punctuation, about 4 in 10 a run of one to four Han ideographs
// (U+4E00-U+9FA5, all in Unicode since 1.1, so every engine's tables agree),
// 4 in 10 a Cyrillic word, 2 in 10 an ASCII word, a line break every dozen
// tokens or so; and a Greek word every 4096 tokens, so that the Greek class
// is a rare one.
inline std::string MixedText(std::size_t size) {
  Lcg lcg(0x6d69786564);
  std::string out;
  out.reserve(size + 64);
  for (std::size_t token = 1; out.size() < size; ++token) {
    const std::size_t kind = token % 4096 == 0 ? 10 : lcg.Below(10);
    if (kind < 4) {
      for (std::size_t n = lcg.Between(1, 4); n > 0; --n) {
        AppendUtf8(out, static_cast<char32_t>(0x4E00 + lcg.Below(0x9FA5 - 0x4E00 + 1)));
      }
      if (lcg.Below(4) == 0) AppendUtf8(out, lcg.Below(2) == 0 ? U'\uFF0C' : U'\u3002');
    } else if (kind < 8) {
      const bool capital = lcg.Below(8) == 0;
      for (std::size_t n = lcg.Between(3, 9), i = 0; i < n; ++i) {
        AppendUtf8(out,
                   static_cast<char32_t>((capital && i == 0 ? 0x0410 : 0x0430) + lcg.Below(32)));
      }
      if (lcg.Below(6) == 0) out += lcg.Below(2) == 0 ? "," : ".";
    } else if (kind < 10) {
      for (std::size_t n = lcg.Between(2, 8); n > 0; --n)
        out += static_cast<char>('a' + lcg.Below(26));
      if (lcg.Below(6) == 0) out += lcg.Below(2) == 0 ? "," : "!";
    } else {
      for (std::size_t n = lcg.Between(4, 8); n > 0; --n) {
        AppendUtf8(out, static_cast<char32_t>(0x03B1 + lcg.Below(0x03C9 - 0x03B1 + 1)));
      }
    }
    out += lcg.Below(12) == 0 ? '\n' : ' ';
  }
  return out;
}

// `english` with an e-mail-like token at the end of about one line in four:
// a user name and a domain drawn from short lists, ".com" in most and
// ".org" or a dotless domain in the rest, which the capture case must skip.
inline std::string EmailText(std::string_view english) {
  static constexpr std::string_view Users[] = {"aaron", "miriam", "eli_7", "ruth",
                                               "boaz",  "naomi",  "jonah", "esther2"};
  static constexpr std::string_view Domains[] = {"example", "shiloh", "bethel", "mail_1"};
  Lcg lcg(0x656d61696c);
  std::string out;
  out.reserve(english.size() + english.size() / 16);
  for (std::size_t start = 0; start < english.size();) {
    std::size_t end = english.find('\n', start);
    end = end == std::string_view::npos ? english.size() : end;
    out.append(english.substr(start, end - start));
    if (lcg.Below(4) == 0) {
      out += ' ';
      out += Users[lcg.Below(std::size(Users))];
      out += '@';
      out += Domains[lcg.Below(std::size(Domains))];
      const std::size_t ending = lcg.Below(8);
      out += ending < 6 ? ".com" : ending == 6 ? ".org" : "";
    }
    if (end < english.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

// `english` with a date at the end of about one line in three, written in
// one of five ways: 2023-04-17, 4/17/2023, April 17, 2023, Apr. 17th, 2023
// and 17 April 2023. Years run from 1900 to 2099.
inline std::string DatedText(std::string_view english) {
  static constexpr std::string_view Months[] = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
  static constexpr std::string_view Ordinals[] = {"th", "st", "nd", "rd"};
  Lcg lcg(0x6461746573);
  std::string out;
  out.reserve(english.size() + english.size() / 8);
  for (std::size_t start = 0; start < english.size();) {
    std::size_t end = english.find('\n', start);
    end = end == std::string_view::npos ? english.size() : end;
    out.append(english.substr(start, end - start));
    if (lcg.Below(3) == 0) {
      const std::size_t year = lcg.Between(1900, 2099);
      const std::size_t month = lcg.Between(1, 12);
      const std::size_t day = lcg.Between(1, 28);
      const std::string_view name = Months[month - 1];
      char date[64];
      switch (lcg.Below(5)) {
        case 0:
          std::snprintf(date, sizeof date, " %04zu-%02zu-%02zu", year, month, day);
          break;
        case 1:
          std::snprintf(date, sizeof date, " %zu/%zu/%zu", month, day, year);
          break;
        case 2:
          std::snprintf(date, sizeof date, " %.*s %zu, %zu", static_cast<int>(name.size()),
                        name.data(), day, year);
          break;
        case 3: {
          const std::string_view ordinal =
              day % 10 < 4 && day / 10 != 1 ? Ordinals[day % 10] : "th";
          std::snprintf(date, sizeof date, " %.3s. %zu%.*s, %zu", name.data(), day,
                        static_cast<int>(ordinal.size()), ordinal.data(), year);
          break;
        }
        default:
          std::snprintf(date, sizeof date, " %zu %.*s %zu", day, static_cast<int>(name.size()),
                        name.data(), year);
      }
      out += date;
    }
    if (end < english.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

// `length` copies of `letter` followed by `tail`: the haystack of the
// pathological cases.
inline std::string Run(char letter, std::size_t length, std::string_view tail) {
  std::string out(length, letter);
  out.append(tail);
  return out;
}

}  // namespace velmora::bench

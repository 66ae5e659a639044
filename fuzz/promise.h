// Broken promises in the fuzz targets of the operations: a message that names
// the promise and shows both values, then a trap, so that libFuzzer keeps
// the input. Values are put into words only when a promise is broken.
#pragma once

#include <cstdio>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora_fuzz {

// Bytes outside printable ASCII as \xHH, so that every byte is visible.
inline std::string Escaped(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    }
  }
  return out;
}

inline void PrintPart(const char* label, std::string_view s) {
  std::fprintf(stderr, "  %s: \"%s\" (%zu bytes)\n", label, Escaped(s).c_str(), s.size());
}

inline std::string Describe(int n) {
  return std::to_string(n);
}
inline std::string Describe(long n) {
  return std::to_string(n);
}
inline std::string Describe(bool b) {
  return b ? "true" : "false";
}
inline std::string Describe(std::string_view s) {
  return "\"" + Escaped(s) + "\"";
}
template <class A, class B>
std::string Describe(const std::pair<A, B>& p) {
  return Describe(p.first) + "-" + Describe(p.second);
}
template <class T>
std::string Describe(const std::optional<T>& value);
template <class T>
std::string Describe(const std::vector<T>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? " " : "") + Describe(items[i]);
  return out + "]";
}
template <class T>
std::string Describe(const std::optional<T>& value) {
  return value ? Describe(*value) : "absent";
}

// Ends the run: `showInput` prints the input's parts after the promise.
template <class ShowInput>
[[noreturn]] void Broken(const char* target, const char* promise, const std::string& detail,
                         ShowInput showInput, std::source_location where) {
  std::fprintf(stderr, "%s:%u: broken promise: %s\n", target, static_cast<unsigned>(where.line()),
               promise);
  showInput();
  if (!detail.empty()) std::fprintf(stderr, "%s\n", detail.c_str());
  __builtin_trap();
}

}  // namespace velmora_fuzz

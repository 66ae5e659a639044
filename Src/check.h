// The logic behind the main window's controls, as plain functions that need
// no window: they take and return texts, flags and verdicts.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "Regexp/regexp.h"

namespace velmora {

// The three option check boxes at the moment of a check.
struct checkOptions {
  bool multiLine = false;   // 多行模式: ^ and $ at line boundaries
  bool singleLine = false;  // 单行模式: . matches newline
  bool ignoreCase = true;   // 忽略大小写 (checked at start-up)
};

// What a check shows: a message box's caption, body and icon style.
struct checkVerdict {
  std::string title;
  std::string text;
  unsigned icon = 0;  // MB_ICONERROR 16, MB_ICONWARNING 48 or MB_ICONINFORMATION 64

  bool operator==(const checkVerdict&) const = default;
};

inline constexpr unsigned IconError = 16;
inline constexpr unsigned IconWarning = 48;
inline constexpr unsigned IconInformation = 64;

// The pattern in standard form: white space trimmed at both ends, every CR,
// LF, ideographic space (U+3000) and blank removed.
std::string getNormalPattern(std::string_view pattern);

// The text that is searched: blanks, then ideographic spaces, trimmed at both
// ends, and every CR removed.
std::string getNormalContent(std::string_view content);

// Perl (212), without OneLine in multi-line mode, plus DotNL and FoldCase.
std::uint16_t getSyntaxFlags(const checkOptions& options);

// Compiles with leftmost-first semantics; nothing more.
std::expected<std::shared_ptr<regexp::Regexp>, regexp::Error> createRegex(std::string_view pattern,
                                                                          std::uint16_t flags);

// The verdict of one press of the verify button. The whole normalised content
// is searched; one longer than regexp::MaxTextSize bytes, which the engine
// does not read, gets the not-matched verdict.
checkVerdict checkPattern(std::string_view pattern, std::string_view content,
                          const checkOptions& options);

// The steps of checkPattern that follow the normalisation, for a pattern and a content already
// in the forms of getNormalPattern and getNormalContent: checkPattern(p, c, o) is
// checkNormalForms(getNormalPattern(p), getNormalContent(c), o).
checkVerdict checkNormalForms(std::string_view normalPattern, std::string_view normalContent,
                              const checkOptions& options);

// The length label's text: "长度为:" and the byte count of `content` with
// every CR removed (a CR LF line break counts 1).
std::string getLengthText(std::string_view content);

// The UTF-8 byte count of the UTF-16 text `content` with every CR removed,
// counted in place without converting it: what getLengthText counts in the
// text's UTF-8 form. A surrogate pair counts 4; a lone surrogate counts 3,
// as the program's conversion turns it into U+FFFD.
std::size_t utf8LengthWithoutCr(std::u16string_view content);
#if WCHAR_MAX == 0xFFFF
// The same over the system's 16-bit wide characters (an edit control's text).
std::size_t utf8LengthWithoutCr(std::wstring_view content);
#endif

// The UTF-8 form of a UTF-16 text (an edit control's), the same as the
// system's converter gives: a surrogate without its partner becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);
#if WCHAR_MAX == 0xFFFF
std::string utf8FromUtf16(std::wstring_view text);
#endif

// The searched form of a UTF-16 text (an edit control's), written in one pass without the whole
// text's UTF-8 form as a step between: the same as getNormalContent(utf8FromUtf16(content)).
std::string getNormalContent(std::u16string_view content);
#if WCHAR_MAX == 0xFFFF
std::string getNormalContent(std::wstring_view content);
#endif

// The length label's text for a UTF-16 text: the same as getLengthText of
// its UTF-8 form.
std::string getLengthText(std::size_t utf8Length);

}  // namespace velmora

// The verify button's logic: the syntax flags chosen by the option boxes, the
// compile step, and the verdict a check shows.
#include "Src/check.h"

#include <string>
#include <utility>

namespace velmora {
namespace {

constexpr std::string_view PatternName = "[正则表达式]";
constexpr std::string_view ContentName = "[检验的内容]";

// Names the empty inputs, the pattern first.
checkVerdict emptyInputVerdict(bool patternEmpty, bool contentEmpty) {
  std::string text = "请填写 ";
  if (patternEmpty) text += PatternName;
  if (contentEmpty) text += ContentName;
  text += " 。";
  return {"关键内容为空", std::move(text), IconWarning};
}

checkVerdict syntaxErrorVerdict(const regexp::Error& error) {
  std::string text(PatternName);
  text += "格式有错，请检查：\r\n\r\n";
  text += error.Text();
  return {"非法内容", std::move(text), IconError};
}

checkVerdict matchVerdict(bool matched) {
  if (matched) return {"匹配成功", "结果正确。\n输入的数据与正则表达式匹配。", IconInformation};
  return {"匹配失败", "结果错误。\n输入的数据与正则表达式不匹配。", IconWarning};
}

}  // namespace

// Multi-line mode drops OneLine so that ^ and $ also match at line breaks.
std::uint16_t getSyntaxFlags(const checkOptions& options) {
  std::uint16_t flags = regexp::Perl;
  if (options.multiLine) flags &= static_cast<std::uint16_t>(~regexp::OneLine);
  if (options.singleLine) flags |= regexp::DotNL;
  if (options.ignoreCase) flags |= regexp::FoldCase;
  return flags;
}

std::expected<std::shared_ptr<regexp::Regexp>, regexp::Error> createRegex(std::string_view pattern,
                                                                          std::uint16_t flags) {
  return regexp::FullCompile(pattern, flags, false);
}

checkVerdict checkPattern(std::string_view pattern, std::string_view content,
                          const checkOptions& options) {
  return checkNormalForms(getNormalPattern(pattern), getNormalContent(content), options);
}

// Empty inputs are reported before anything is compiled, and the options are
// read only once both inputs are there. The whole content is searched; the
// engine answers "no match" for a text longer than regexp::MaxTextSize
// without reading it, so such a text gets the not-matched verdict.
checkVerdict checkNormalForms(std::string_view normalPattern, std::string_view normalContent,
                              const checkOptions& options) {
  if (normalPattern.empty() || normalContent.empty()) {
    return emptyInputVerdict(normalPattern.empty(), normalContent.empty());
  }
  const auto expression = createRegex(normalPattern, getSyntaxFlags(options));
  if (!expression) return syntaxErrorVerdict(expression.error());
  return matchVerdict((*expression)->MatchString(normalContent));
}

}  // namespace velmora

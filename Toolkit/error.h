// Error values of the toolkit: a message text, returned beside results as
// std::expected<T, toolkit::Error>. Nothing in the toolkit throws.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace toolkit {

class Error {
 public:
  explicit Error(std::string text) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

template <class T = void>
using Result = std::expected<T, Error>;

// An error result made from a message text: `return Fail("unknown tool");`.
inline std::unexpected<Error> Fail(std::string text) {
  return std::unexpected<Error>(Error(std::move(text)));
}

// An error result naming a failed system call and the thread's last-error code, read at once
// so that nothing in between can overwrite it.
std::unexpected<Error> FailWithLastError(std::string_view call);

}  // namespace toolkit
